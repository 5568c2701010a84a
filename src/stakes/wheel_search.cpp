#include "stakes/wheel_search.h"

#include <algorithm>
#include <chrono>
#include <memory>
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
    // Annealers side by side from the same start, each with its own seed, in step chunk by
    // chunk: one that falls behind takes up the best system, so the cores share the descent
    // and a seed, a move count and the number of annealers give the same system anywhere.
    const int annealers = std::max(1, options.annealers);
    std::vector<std::unique_ptr<TWheelAnnealer>> pool;
    for (int i = 0; i < annealers; ++i)
        pool.push_back(std::make_unique<TWheelAnnealer>(goal, Masks(result.system), result.bound,
                                                        options.seed + uint64_t(i)));
    TWheelAnnealer& first = *pool.front();
    while (!result.cancelled) {
        if (std::any_of(pool.begin(), pool.end(), [](const auto& a) { return a->Finished(); }))
            break;
        if (options.moves > 0 && first.Moves() >= options.moves) break;
        if (options.seconds >= 0 && elapsed() >= options.seconds) break;
        if (options.cancel && options.cancel()) {
            result.cancelled = true;
            break;
        }
        uint64_t chunk = kWheelSearchChunk;
        if (options.moves > 0) chunk = std::min(chunk, options.moves - first.Moves());
        {
            std::vector<std::jthread> others;
            for (size_t i = 1; i < pool.size(); ++i)
                others.emplace_back([&, i] { pool[i]->Run(chunk); });
            first.Run(chunk);
        }
        const auto best = std::min_element(
            pool.begin(), pool.end(),
            [](const auto& a, const auto& b) { return a->Best().size() < b->Best().size(); });
        if ((*best)->Best().size() < result.system.size()) {
            TCombsArray better = WheelFromMasks(goal.numbers, (*best)->Best());
            // Only what the exact checker passes replaces the best.
            if (MeetsWheelGoal(goal, better)) result.system = std::move(better);
        }
        for (auto& a : pool)
            if (a->Best().size() > (*best)->Best().size()) a->Adopt((*best)->Best());
        progress = {result.system.size(), result.bound, first.Moves(), elapsed()};
        if (options.progress) options.progress(progress);
    }
    result.moves = first.Moves();
    result.seconds = elapsed();
    return result;
}

}  // namespace zentrix
