#pragma once

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace zentrix {

// C(n, k), 0 when k is outside 0..n.
inline int64_t Choose(int n, int k) {
    if (k < 0 || k > n) return 0;
    int64_t c = 1;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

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

// A uniform index below `count` (> 0), and a uniform set bit of `mask` (non-zero) as a mask.
inline size_t PickIndex(std::mt19937_64& rng, size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(rng);
}
inline uint32_t PickBit(std::mt19937_64& rng, uint32_t mask) {
    for (size_t skip = PickIndex(rng, size_t(std::popcount(mask))); skip > 0; --skip)
        mask &= mask - 1;
    return mask & -mask;
}

}  // namespace zentrix
