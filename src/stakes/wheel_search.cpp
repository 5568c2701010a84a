#include "stakes/wheel_search.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <random>

#include "stakes/bit_subsets.h"
#include "stakes/wheel_check.h"

namespace zentrix {

namespace {

// C(v, k, t) >= ceil(v / k * C(v - 1, k - 1, t - 1)).
int64_t Schonheim(int v, int k, int t) {
    if (t <= 0) return 1;
    const int64_t inner = Schonheim(v - 1, k - 1, t - 1);
    return (int64_t(v) * inner + k - 1) / k;
}

// "k if t" alone: for k = t a covering of the t-subsets by tickets; for k < t the k-subsets
// inside tickets must meet every t-subset, and their complements then cover every
// (N - t)-subset by (N - k)-subsets.
int64_t GoalBound(int n, int k, int t) {
    if (k == t) return Schonheim(n, kCombSize, t);
    const int64_t sets = Schonheim(n, n - k, n - t);
    const int64_t perTicket = Binomial(kCombSize, k);
    return (sets + perTicket - 1) / perTicket;
}

// Annealing moves at one temperature and the cooling per step; a cycle cools from its warm
// start to kCold, then starts again. After a success the next size starts from kReheat times
// the temperature it was found at (at most kWarm): each goal finds its own useful range.
constexpr uint64_t kMovesPerStep = 2000;
constexpr double kCooling = 0.995;
constexpr double kWarm = 1.0;
constexpr double kCold = 0.1;
constexpr double kReheat = 2;

// The search of Nurmela and Östergård: the tickets of a system one smaller than the best
// found, the number of t-subsets no ticket covers as the cost, and moves that make a ticket
// cover a random uncovered t-subset by swapping one number.
class TAnnealer {
  public:
    TAnnealer(const TWheelGoal& goal, std::vector<uint32_t> start, int64_t bound, uint64_t seed)
        : n_(goal.numbers),
          k_(goal.matches),
          t_(goal.drawn),
          bound_(bound),
          best_(start),
          blocks_(std::move(start)),
          rng_(seed) {
        // Pascal's triangle: C(p, i) is 0 for i > p, as the rank needs.
        for (int p = 0; p <= n_; ++p) {
            choose_[p][0] = 1;
            for (int i = 1; i <= kCombSize && p > 0; ++i)
                choose_[p][i] = choose_[p - 1][i - 1] + choose_[p - 1][i];
        }
        // Increasing masks are in the order of Rank.
        targets_ = BitSubsets(n_, t_);
        const size_t targets = targets_.size();
        counts_.assign(targets, 0);
        at_.assign(targets, -1);
        // A swap changes the t-subsets meeting the kept seven in k - 1 and the N - 9 outside
        // numbers in t - k, with the number out (lost) or the number in (gained).
        keptPatterns_ = BitSubsets(kCombSize - 1, k_ - 1);
        restPatterns_ = BitSubsets(n_ - kCombSize - 1, t_ - k_);
        for (int j = k_; j <= std::min(t_, kCombSize); ++j)
            coverPatterns_.push_back(
                {BitSubsets(kCombSize, j), BitSubsets(n_ - kCombSize, t_ - j)});
        for (uint32_t block : blocks_) Cover(block, +1);
        for (size_t r = 0; r < targets; ++r)
            if (counts_[r] == 0) Open(r);
        temperature_ = kWarm;
    }

    bool Finished() const { return done_; }
    const std::vector<uint32_t>& Best() const { return best_; }
    uint64_t Moves() const { return moves_; }

    // `count` moves (fewer when the bound is reached); true when the best became smaller.
    bool Run(uint64_t count) {
        bool improved = false;
        for (const uint64_t end = moves_ + count; moves_ < end && !done_;) {
            if (uncovered_.empty()) {
                improved |= blocks_.size() < best_.size();
                best_ = blocks_;
                // The next size is looked for from a little above the temperature this one
                // was found at.
                if (improved) warm_ = std::clamp(temperature_ * kReheat, kCold * 2, kWarm);
                temperature_ = warm_;
                Shrink();
                continue;
            }
            Move();
            ++moves_;
            if (++stepMoves_ == kMovesPerStep) {
                stepMoves_ = 0;
                temperature_ *= kCooling;
                if (temperature_ < kCold) temperature_ = warm_;
            }
        }
        return improved;
    }

  private:
    uint32_t Rank(uint32_t subset) const {
        uint32_t rank = 0;
        for (uint32_t i = 1; subset; subset &= subset - 1, ++i)
            rank += choose_[std::countr_zero(subset)][i];
        return rank;
    }
    void Open(size_t r) {
        at_[r] = int32_t(uncovered_.size());
        uncovered_.push_back(uint32_t(r));
    }
    void Close(size_t r) {
        const uint32_t last = uncovered_.back();
        uncovered_[size_t(at_[r])] = last;
        at_[last] = at_[r];
        uncovered_.pop_back();
        at_[r] = -1;
    }
    // The positions of `mask`, lowest first; their number.
    static int Positions(uint32_t mask, uint32_t* out) {
        int count = 0;
        for (; mask; mask &= mask - 1) out[count++] = mask & -mask;
        return count;
    }
    static uint32_t Deposit(uint32_t pattern, const uint32_t* positions) {
        uint32_t mask = 0;
        for (; pattern; pattern &= pattern - 1) mask |= positions[std::countr_zero(pattern)];
        return mask;
    }
    // Every t-subset the block covers.
    template <class F>
    void ForCovered(uint32_t block, F&& f) const {
        uint32_t inside[32], outside[32];
        Positions(block, inside);
        Positions(((1u << n_) - 1) & ~block, outside);
        for (const auto& [in, out] : coverPatterns_)
            for (uint32_t a : in) {
                const uint32_t part = Deposit(a, inside);
                for (uint32_t b : out) f(Rank(part | Deposit(b, outside)));
            }
    }
    void Cover(uint32_t block, int add) {
        ForCovered(block, [&](uint32_t r) { counts_[r] = uint16_t(counts_[r] + add); });
    }

    // The ticket that alone covers the fewest t-subsets leaves; done at the bound.
    void Shrink() {
        if (int64_t(blocks_.size()) <= bound_ || blocks_.size() <= 1) {
            done_ = true;
            return;
        }
        size_t drop = 0, fewest = SIZE_MAX;
        for (size_t b = 0; b < blocks_.size(); ++b) {
            size_t alone = 0;
            ForCovered(blocks_[b], [&](uint32_t r) { alone += counts_[r] == 1; });
            if (alone < fewest) fewest = alone, drop = b;
        }
        Cover(blocks_[drop], -1);
        ForCovered(blocks_[drop], [&](uint32_t r) {
            if (counts_[r] == 0 && at_[r] < 0) Open(r);
        });
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(drop));
    }

    size_t Pick(size_t count) { return PickIndex(rng_, count); }
    uint32_t PickBit(uint32_t mask) { return zentrix::PickBit(rng_, mask); }

    void Move() {
        const uint32_t target = targets_[uncovered_[Pick(uncovered_.size())]];
        // Tickets one number short of covering it, else any.
        candidates_.clear();
        for (size_t b = 0; b < blocks_.size(); ++b)
            if (std::popcount(blocks_[b] & target) == k_ - 1) candidates_.push_back(b);
        const size_t b =
            candidates_.empty() ? Pick(blocks_.size()) : candidates_[Pick(candidates_.size())];
        const uint32_t block = blocks_[b];
        const uint32_t out = PickBit(block & ~target);
        const uint32_t in = PickBit(target & ~block);
        uint32_t kept[kCombSize], rest[32];
        Positions(block & ~out, kept);
        Positions(((1u << n_) - 1) & ~(block | in), rest);
        lost_.clear();
        gained_.clear();
        int delta = 0;
        for (uint32_t a : keptPatterns_) {
            const uint32_t part = Deposit(a, kept);
            for (uint32_t c : restPatterns_) {
                const uint32_t common = part | Deposit(c, rest);
                const uint32_t l = Rank(common | out), g = Rank(common | in);
                lost_.push_back(l);
                gained_.push_back(g);
                delta += (counts_[l] == 1) - (counts_[g] == 0);
            }
        }
        if (delta > 0 &&
            std::uniform_real_distribution<double>(0, 1)(rng_) >= std::exp(-delta / temperature_))
            return;
        for (uint32_t l : lost_)
            if (--counts_[l] == 0) Open(l);
        for (uint32_t g : gained_)
            if (counts_[g]++ == 0) Close(g);
        blocks_[b] = (block & ~out) | in;
    }

    int n_, k_, t_;
    int64_t bound_;
    std::vector<uint32_t> best_;
    std::vector<uint32_t> blocks_;
    std::vector<uint32_t> targets_;
    std::vector<uint16_t> counts_;
    std::vector<uint32_t> uncovered_;
    std::vector<int32_t> at_;
    uint32_t choose_[kMaxNumber + 1][kCombSize + 1]{};
    std::vector<uint32_t> keptPatterns_, restPatterns_;
    std::vector<std::pair<std::vector<uint32_t>, std::vector<uint32_t>>> coverPatterns_;
    std::vector<size_t> candidates_;
    std::vector<uint32_t> lost_, gained_;
    std::mt19937_64 rng_;
    double temperature_ = kWarm;
    double warm_ = kWarm;
    uint64_t stepMoves_ = 0;
    uint64_t moves_ = 0;
    bool done_ = false;
};

std::vector<uint32_t> Masks(const TCombsArray& system) {
    std::vector<uint32_t> masks;
    for (const TComb& ticket : system) masks.push_back(PositionMask(ticket));
    return masks;
}

}  // namespace

int64_t WheelLowerBound(const TWheelGoal& goal) {
    CheckWheelGoal(goal);
    int64_t bound = 1;
    for (int j = 0; j < goal.matches; ++j)
        bound = std::max(bound, GoalBound(goal.numbers, goal.matches - j, goal.drawn - j));
    return bound;
}

TWheelSearchResult SearchWheel(const TWheelGoal& goal, const TWheelSearchOptions& options) {
    using TClock = std::chrono::steady_clock;
    const TClock::time_point started = TClock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(TClock::now() - started).count(); };
    TWheelSearchResult result;
    result.bound = WheelLowerBound(goal);
    result.system = GenerateWheel(goal, options.seed, options.cancel);
    TWheelSearchProgress progress{result.system.size(), result.bound, 0, elapsed()};
    if (options.progress) options.progress(progress);
    TAnnealer annealer(goal, Masks(result.system), result.bound, options.seed);
    while (!annealer.Finished()) {
        if (options.moves > 0 && annealer.Moves() >= options.moves) break;
        if (options.seconds >= 0 && elapsed() >= options.seconds) break;
        if (options.cancel && options.cancel()) {
            result.cancelled = true;
            break;
        }
        uint64_t chunk = kWheelSearchChunk;
        if (options.moves > 0) chunk = std::min(chunk, options.moves - annealer.Moves());
        if (annealer.Run(chunk)) {
            TCombsArray better = WheelFromMasks(goal.numbers, annealer.Best());
            // Only what the exact checker passes replaces the best.
            if (MeetsWheelGoal(goal, better)) result.system = std::move(better);
        }
        progress = {result.system.size(), result.bound, annealer.Moves(), elapsed()};
        if (options.progress) options.progress(progress);
    }
    result.moves = annealer.Moves();
    result.seconds = elapsed();
    return result;
}

}  // namespace zentrix
