#pragma once

#include <cstdint>
#include <vector>

namespace zentrix {

// Every mask of `size` bits out of the low `n` (n <= 31), increasing.
inline std::vector<uint32_t> BitSubsets(int n, int size) {
    if (size == 0) return {0};
    std::vector<uint32_t> masks;
    if (size > n) return masks;
    const uint32_t limit = 1u << n;
    for (uint32_t m = (1u << size) - 1; m < limit;) {
        masks.push_back(m);
        const uint32_t low = m & -m;
        const uint32_t ripple = m + low;
        m = ripple | (((m ^ ripple) >> 2) / low);
    }
    return masks;
}

}  // namespace zentrix
