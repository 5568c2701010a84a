#pragma once

#include <ctime>

namespace zentrix::bench {

// The CPU seconds of every thread of the process so far: with the wall time it tells how much
// of the machine a run used, which a loaded machine's wall time alone does not.
// Precise enough to time one filtering alone.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace zentrix::bench
