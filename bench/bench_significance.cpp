// The ratings against chance on a large stakes file: 1,000 rows, 100,000 checked stakes over 500
// draws, 10,000 (and 100,000) resamples of the draws, on 1 and 2 threads. Time is wall time;
// "CPU" is the process's, all threads; peak_rss_mb is the process's peak resident memory, the
// 100,000 stake records of the fixture included.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <random>

#include "core/draw.h"
#include "stakes/rating_significance.h"
#include "stakes/ratings.h"
#include "stakes/stake_check.h"
#include "stakes/stake_make.h"

namespace zentrix {

namespace {

// Builds everything the benchmark reads before timing starts: a config with a stake cost and four
// prize entries, random draws, stakes spread over those draws and checked against them, and the
// ratings rebuilt from the checked stakes.
struct TSignificanceBench {
    TConfigData config;
    std::vector<TStakeRec> stakes;
    TRatingsArray ratings;

    TSignificanceBench(int rows, int stakeCount, int drawCount) {
        // The cost and every prize are given as multiples of kCurrencyScale.
        config.Cost = 2 * kCurrencyScale;
        config.Profits = {{3, 10 * kCurrencyScale},
                          {4, 50 * kCurrencyScale},
                          {5, 500 * kCurrencyScale},
                          {8, 1000000 * kCurrencyScale}};
        // A fixed seed, so every run builds the same draws, the same stakes and the same spread of
        // comments.
        std::mt19937 rng(35);
        std::array<uint8_t, kMaxNumber> numbers;
        for (int i = 0; i < kMaxNumber; ++i) numbers[i] = uint8_t(i + 1);
        // Each call shuffles all kMaxNumber numbers and copies the first kCombSize, so a
        // combination never repeats a number and is left in shuffled order.
        auto randomComb = [&] {
            std::shuffle(numbers.begin(), numbers.end(), rng);
            TComb comb;
            std::copy_n(numbers.begin(), kCombSize, comb.begin());
            return comb;
        };
        std::vector<TDraw> draws(drawCount);
        for (int d = 0; d < drawCount; ++d) {
            draws[d].Number = d + 1;
            draws[d].Numbers = randomComb();
        }
        stakes.reserve(stakeCount);
        for (int i = 0; i < stakeCount; ++i) {
            // Stake i goes to draw i mod drawCount: 100,000 stakes over 500 draws give each draw
            // 200 stakes.
            const TDraw& draw = draws[size_t(i) % draws.size()];
            TStakeRec s = NewStake(config, kStakeScenario, draw.Number, 1, randomComb(),
                                   "Вариант " + std::to_string(rng() % rows));
            FillStakeResult(s, draw, config);
            stakes.push_back(s);
        }
        // Rebuilt only after every stake has been checked.
        ratings = RebuildRatings(stakes);
    }
};

}  // namespace

static void BM_RatingSignificance(benchmark::State& state) {
    // The arguments in ArgNames order; the fixture is built outside the timed loop.
    const TSignificanceBench bench(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    TSignificanceOptions options;
    options.resamples = int(state.range(3));
    options.threads = int(state.range(4));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RatingSignificance(bench.ratings, bench.stakes, bench.config, options).size());
    // ru_maxrss counts kilobytes on Linux, so dividing by 1024 gives megabytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_RatingSignificance)
    ->ArgNames({"rows", "stakes", "draws", "resamples", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Args({1000, 100000, 500, 10000, 1})
    ->Args({1000, 100000, 500, 10000, 2})
    ->Args({1000, 100000, 500, 100000, 1})
    ->Args({1000, 100000, 500, 100000, 2})
    ->Args({1000, 100000, 500, 1000, 2});

}  // namespace zentrix
