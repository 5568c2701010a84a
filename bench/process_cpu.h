#pragma once

#include <sys/resource.h>

namespace zentrix::bench {

// The CPU seconds of every thread of the process so far: with the wall time it tells how much
// of the machine a run used, which a loaded machine's wall time alone does not.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace zentrix::bench
