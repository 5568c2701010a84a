#pragma once

#include <dlfcn.h>

#include <optional>

namespace zentrix::bench {

// The flush shim (bench/flush_shim, preloaded with LD_PRELOAD) when this run has it: it counts
// the process's fsync and fdatasync calls and can add a delay to each or leave them out.
class TFlushShim {
  public:
    static std::optional<TFlushShim> Loaded() {
        TFlushShim shim;
        shim.calls_ =
            reinterpret_cast<long long (*)()>(dlsym(RTLD_DEFAULT, "zentrix_flush_shim_calls"));
        shim.set_ =
            reinterpret_cast<void (*)(double, int)>(dlsym(RTLD_DEFAULT, "zentrix_flush_shim_set"));
        if (!shim.calls_ || !shim.set_) return std::nullopt;
        return shim;
    }
    long long Calls() const { return calls_(); }
    // Each flush takes `delayMs` more; with `skip` it never reaches the disk.
    void Set(double delayMs, bool skip) const { set_(delayMs, skip ? 1 : 0); }

  private:
    long long (*calls_)() = nullptr;
    void (*set_)(double, int) = nullptr;
};

inline constexpr const char* kFlushShimMissing =
    "run under the flush shim: LD_PRELOAD=<build>/bench/flush_shim/libzentrix_flush_shim.so";

}  // namespace zentrix::bench
