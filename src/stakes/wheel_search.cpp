#include "stakes/wheel_search.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "stakes/bit_subsets.h"
#include "stakes/wheel_anneal.h"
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
// (N - t)-subset by (N - k)-subsets; or, when stronger, the count of t-subsets over the most
// one ticket can cover.
int64_t GoalBound(int n, int k, int t) {
    if (k == t) return Schonheim(n, kCombSize, t);
    const int64_t sets = Schonheim(n, n - k, n - t);
    const int64_t perTicket = Choose(kCombSize, k);
    int64_t covered = 0;
    for (int j = k; j <= std::min(t, kCombSize); ++j)
        covered += Choose(kCombSize, j) * Choose(n - kCombSize, t - j);
    return std::max((sets + perTicket - 1) / perTicket, (Choose(n, t) + covered - 1) / covered);
}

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
    TWheelSearchProgress progress{0, result.bound, 0, 0};
    // The greedy start keeps to the time too: stopped, it covers what is left at once.
    double shown = 0;
    auto stopStart = [&] {
        const double now = elapsed();
        if (options.progress && now >= shown + kWheelProgressSeconds) {
            shown = now;
            progress.seconds = now;
            options.progress(progress);
        }
        if (options.cancel && options.cancel()) return result.cancelled = true;
        return options.seconds > 0 && now >= options.seconds;
    };
    result.system = GenerateWheel(goal, options.seed, stopStart);
    progress = {result.system.size(), result.bound, 0, elapsed()};
    if (options.progress) options.progress(progress);
    // Annealers side by side, each with its own seed, in step chunk by chunk, so that a seed, a
    // move count and the number of annealers give the same system anywhere.
    const int annealers = std::max(1, options.annealers);
    uint64_t moves = 0;  // of the first annealer, over both stages
    std::vector<std::unique_ptr<TWheelAnnealer>> pool;
    // One stage: false once the search is over (time, moves, stop).
    auto stage = [&](uint64_t stageMoves, bool cyclic) {
        for (uint64_t done = 0; done < stageMoves;) {
            if (std::any_of(pool.begin(), pool.end(), [](const auto& a) { return a->Finished(); }))
                return true;
            if (options.moves > 0 && moves >= options.moves) return false;
            if (options.seconds >= 0 && elapsed() >= options.seconds) return false;
            if (options.cancel && options.cancel()) {
                result.cancelled = true;
                return false;
            }
            uint64_t chunk = std::min(kWheelSearchChunk, stageMoves - done);
            if (options.moves > 0) chunk = std::min(chunk, options.moves - moves);
            {
                std::vector<std::jthread> others;
                for (size_t i = 1; i < pool.size(); ++i)
                    others.emplace_back([&, i] { pool[i]->Run(chunk); });
                pool.front()->Run(chunk);
            }
            done += chunk;
            moves += chunk;
            const auto best =
                std::min_element(pool.begin(), pool.end(), [](const auto& a, const auto& b) {
                    return a->System().size() - 1 < b->System().size() - 1;  // none is largest
                });
            const std::vector<uint32_t> system = (*best)->System();
            if (!system.empty() && system.size() < result.system.size()) {
                TCombsArray better = WheelFromMasks(goal.numbers, system);
                // Only what the exact checker passes replaces the best.
                if (MeetsWheelGoal(goal, better)) result.system = std::move(better);
            }
            // One that falls behind takes up the best system, so the cores share the descent.
            if (!cyclic)
                for (auto& a : pool)
                    if (a->Best().size() > (*best)->Best().size()) a->Adopt((*best)->Best());
            progress = {result.system.size(), result.bound, moves, elapsed()};
            if (options.progress) options.progress(progress);
        }
        return true;
    };
    // Larger goals first search cyclic systems from tickets at random: the first annealer turns
    // cycles of three numbers, the second two cycles of half the numbers. Their best, when
    // smaller, is the start of the plain search.
    bool going = true;
    if (goal.numbers >= kWheelCyclicFrom && goal.matches == kWheelCyclicGuarantee &&
        goal.drawn == kWheelCyclicGuarantee) {
        for (int i = 0; i < annealers; ++i) {
            const int rotated = i % 2 == 0 ? 3 : goal.numbers / 2;
            const int cycles = goal.numbers / rotated;
            std::mt19937_64 rng(options.seed + uint64_t(i));
            std::vector<uint32_t> start(
                std::max<size_t>(1, result.system.size() / size_t(rotated)));
            for (uint32_t& ticket : start)
                while (BitCount(ticket) < kCombSize)
                    ticket |= 1u << PickIndex(rng, size_t(goal.numbers));
            pool.push_back(std::make_unique<TWheelAnnealer>(
                goal, start, result.bound, options.seed + uint64_t(i), rotated, cycles));
        }
        going = stage(kWheelCyclicMoves, true);
        pool.clear();
    }
    for (int i = 0; i < annealers && going; ++i)
        pool.push_back(std::make_unique<TWheelAnnealer>(goal, Masks(result.system), result.bound,
                                                        options.seed + uint64_t(i)));
    if (going) stage(UINT64_MAX, false);
    result.moves = moves;
    result.seconds = elapsed();
    return result;
}

}  // namespace zentrix
