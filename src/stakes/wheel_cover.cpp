#include "stakes/wheel_cover.h"

#include <algorithm>

#include "stakes/bit_subsets.h"

namespace zentrix {

TWheelCover::TWheelCover(const TWheelGoal& goal)
    : n_(goal.numbers), k_(goal.matches), t_(goal.drawn) {
    CheckWheelGoal(goal);
    // Pascal's triangle: C(p, i) is 0 for i > p, as the rank needs.
    for (int p = 0; p < 32; ++p) {
        choose_[p][0] = 1;
        for (int i = 1; i <= kCombSize + 1 && p > 0; ++i)
            choose_[p][i] = choose_[p - 1][i - 1] + choose_[p - 1][i];
    }
    // Increasing masks are in the order of Rank.
    targets_ = BitSubsets(n_, t_);
    for (int j = k_; j <= std::min(t_, kCombSize); ++j) {
        coverPatterns_.push_back({BitSubsets(kCombSize, j), BitSubsets(n_ - kCombSize, t_ - j)});
        perTicket_ += coverPatterns_.back().in.size() * coverPatterns_.back().out.size();
    }
    for (int size = 0; size <= kCombSize; ++size) keptPatterns_.push_back(BitSubsets(size, k_ - 1));
    for (int size = 0; size <= n_; ++size) restPatterns_.push_back(BitSubsets(size, t_ - k_));
}

}  // namespace zentrix
