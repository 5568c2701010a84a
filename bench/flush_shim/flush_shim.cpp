// A preloaded library (LD_PRELOAD) that stands between the program and the disk's flushes: it
// counts every fsync and fdatasync, can add a fixed delay to each, as a laptop's SSD or a spinning
// disk takes far longer to flush than this machine's virtual disk, and can leave the flush out,
// which gives the time of the same work without flushes. The benchmark reads and sets it through
// the functions below (found with dlsym, so a run without the library simply has none).
//
//   ZENTRIX_FLUSH_DELAY_MS=2   the delay at load time (a real number, default 0)
//   ZENTRIX_FLUSH_SKIP=1       flushes return at once without reaching the disk

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using TFlush = int (*)(int);

std::atomic<long long> gCalls{0};
std::atomic<long long> gDelayMicroseconds{-1};  // -1: not read from the environment yet
std::atomic<int> gSkip{-1};

long long DelayMicroseconds() {
    long long delay = gDelayMicroseconds.load();
    if (delay >= 0) return delay;
    const char* text = std::getenv("ZENTRIX_FLUSH_DELAY_MS");
    delay = text ? static_cast<long long>(std::strtod(text, nullptr) * 1000) : 0;
    if (delay < 0) delay = 0;
    long long unset = -1;
    gDelayMicroseconds.compare_exchange_strong(unset, delay);
    return gDelayMicroseconds.load();
}

bool Skip() {
    int skip = gSkip.load();
    if (skip >= 0) return skip != 0;
    const char* text = std::getenv("ZENTRIX_FLUSH_SKIP");
    skip = text && *text && *text != '0' ? 1 : 0;
    int unset = -1;
    gSkip.compare_exchange_strong(unset, skip);
    return gSkip.load() != 0;
}

int Flush(const char* name, int fd) {
    static TFlush fsyncReal = reinterpret_cast<TFlush>(dlsym(RTLD_NEXT, "fsync"));
    static TFlush fdatasyncReal = reinterpret_cast<TFlush>(dlsym(RTLD_NEXT, "fdatasync"));
    const TFlush real = name[1] == 's' ? fsyncReal : fdatasyncReal;
    gCalls.fetch_add(1);
    const int savedErrno = errno;
    if (const long long delay = DelayMicroseconds(); delay > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
    errno = savedErrno;
    if (Skip()) return 0;
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd);
}

}  // namespace

extern "C" {

int fsync(int fd) {
    return Flush("fsync", fd);
}

int fdatasync(int fd) {
    return Flush("fdatasync", fd);
}

// For the benchmark.
long long zentrix_flush_shim_calls() {
    return gCalls.load();
}

void zentrix_flush_shim_set(double delayMilliseconds, int skip) {
    gDelayMicroseconds =
        delayMilliseconds > 0 ? static_cast<long long>(delayMilliseconds * 1000) : 0;
    gSkip = skip ? 1 : 0;
}
}
