/*
 * Tests for the per-row significance report. Each rating row's checked stakes are summed and
 * compared with the matches and profit expected of stakes of their sizes, by resampling random
 * draws. The p-values are then corrected across rows and turned into verdicts, text cells and a
 * sort order. Helpers build stakes already checked against a draw, combinations with a chosen or
 * random set of matches, and an exact convolution tail that the resampled p-values are measured
 * against. Other tests pin that results do not change with thread count or kernel, that one seed
 * repeats them, and that a throwing progress callback stops the run.
 */
#include "stakes/rating_significance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "stakes/rating_significance_view.h"
#include "stakes/ratings.h"
#include "stakes/stakes_env.h"
#include "util/format.h"

namespace zentrix {
namespace {

using test::PrizeConfig;

// Eight distinct numbers of 1..20: `fixed` first, the rest drawn from `pool`.
TComb RandomComb(std::mt19937& rng, std::vector<int> fixed, std::vector<int> pool) {
    // Shuffling the pool and taking it in order gives a random choice; fixed numbers keep the
    // front slots, so RandomComb(rng, {1, 2, 3}, Range(4, 20)) always holds 1, 2 and 3.
    std::shuffle(pool.begin(), pool.end(), rng);
    for (int n : pool) {
        // Stops at eight numbers; if fixed and pool together hold fewer distinct numbers, the rest
        // of the value-initialised comb stays zero.
        if (fixed.size() == kCombSize) break;
        // Skips pool numbers already fixed, so a pool that overlaps the fixed ones still yields
        // distinct numbers.
        if (std::find(fixed.begin(), fixed.end(), n) == fixed.end()) fixed.push_back(n);
    }
    TComb comb{};
    std::copy(fixed.begin(), fixed.end(), comb.begin());
    return comb;
}

// Inclusive on both ends: Range(4, 20) holds the 17 numbers 4..20.
std::vector<int> Range(int from, int to) {
    std::vector<int> v(to - from + 1);
    std::iota(v.begin(), v.end(), from);
    return v;
}

TStakeRec Checked(const TDraw& draw, const TComb& numbers, const std::string& comment,
                  const TConfigData& config = PrizeConfig()) {
    // A manual stake on the draw's number, then filled against that very draw, so it counts as
    // checked with its matches and profit set.
    TStakeRec s = NewStake(config, kStakeManual, draw.Number, 1, numbers, comment);
    FillStakeResult(s, draw, config);
    return s;
}

TEST(RatingSignificanceMath, ExactExpectationsByStakeSize) {
    // Cost 2.00 a play; 3 matches win 10.00, 4 matches 50.00. A stake of n numbers is
    // Binomial(n, 8) plays: 1, 9 and 45.
    struct TCase {
        int n;
        std::array<int64_t, 9> counts;
        long double mean;
        long double profit;  // currency units, by hand
    };
    // Each counts array sums to 125970, the number of 8-of-20 draws, and counts the draws that hit
    // m of the stake's n numbers; the mean is n × 8 / 20.
    const TCase cases[] = {
        {8, {495, 6336, 25872, 44352, 34650, 12320, 1848, 96, 1}, 3.2L, 152741.1288L},
        {9, {165, 2970, 16632, 38808, 41580, 20790, 4620, 396, 9}, 3.6L, 15846.6302L},
        {10, {45, 1200, 9450, 30240, 44100, 30240, 9450, 1200, 45}, 4.0L, -700952.6078L},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(StakeMatchCounts(c.n), c.counts);
        EXPECT_NEAR(static_cast<double>(ExpectedStakeMatches(c.n)), static_cast<double>(c.mean),
                    1e-12);
        // For n = 8: -2.00 + (10.00 × 44352 + 50.00 × 34650) / 125970 ≈ 15.2741 a play, written in
        // the scaled units used for money.
        EXPECT_NEAR(static_cast<double>(ExpectedStakeProfit(PrizeConfig(), c.n)),
                    static_cast<double>(c.profit), 1e-3);
    }
}

TEST(RatingSignificance, CountsTheRowsStakesAgainstTheirExpectations) {
    const TDraw d1 = test::Draw(1, {1, 2, 3, 4, 5, 6, 7, 8});
    const TDraw d2 = test::Draw(2, {11, 12, 13, 14, 15, 16, 17, 18});
    // Never filled against a draw, so it stays unchecked and adds nothing to the row, though its
    // comment matches.
    TStakeRec unchecked =
        NewStake(PrizeConfig(), kStakeManual, 3, 1, test::Comb({1, 2, 3, 4, 5, 6, 7, 8}), "Test");
    // The three comments differ only in case yet all join row "Test"; the separator, the unchecked
    // stake and the stake whose comment has no rating row are left out.
    const std::vector<TStakeRec> stakes = {
        Checked(d1, test::Comb({1, 2, 3, 4, 11, 12, 13, 14}), "Test"),   // 4: +48.00
        Checked(d1, test::Comb({1, 2, 3, 11, 12, 13, 19, 20}), "TEST"),  // 3: +8.00
        Checked(d2, test::Comb({1, 2, 3, 4, 5, 6, 7, 19}), "test"),      // 0: -2.00
        unchecked,
        SeparatorRecord(),
        Checked(d2, test::Comb({1, 2, 3, 4, 5, 6, 7, 8}), "другой"),
    };
    // The second row has no stakes among those given.
    const TRatingsArray ratings = {test::RatingRow("Test", 9, 9), test::RatingRow("удалён", 1, 1)};
    TSignificanceOptions options;
    options.resamples = 200;
    const auto rows = RatingSignificance(ratings, stakes, PrizeConfig(), options);
    ASSERT_EQ(rows.size(), 2u);
    const TRatingSignificance& r = rows[0];
    EXPECT_EQ(r.Comment, "Test");
    // Three checked stakes on draws 1 and 2: matches 4 + 3 + 0 = 7 against 3 × 3.2 = 9.6, profit
    // 48 + 8 - 2 = 54.
    EXPECT_EQ(r.Stakes, 3);
    EXPECT_EQ(r.Draws, 2);
    EXPECT_EQ(r.Matches, 7);
    EXPECT_NEAR(static_cast<double>(r.ExpectedMatches), 9.6, 1e-12);
    EXPECT_EQ(r.Profit, 54 * kCurrencyScale);
    EXPECT_NEAR(static_cast<double>(r.ExpectedProfit), 3 * 152741.1288, 1e-2);
    // Only bounds: with 200 resamples the value itself depends on sampling.
    EXPECT_GT(r.PMatches, 0);
    EXPECT_LE(r.PMatches, 1);
    // A row whose stakes are gone has nothing to test, and no verdict.
    EXPECT_EQ(rows[1].Stakes, 0);
    EXPECT_EQ(rows[1].PAdjusted, 1);
    EXPECT_EQ(rows[1].Verdict, TChanceVerdict::NoStakes);
    // Cells 3 and 9 hold the mean and the corrected p-value; both are blank for a row without
    // stakes.
    const std::vector<std::string> cells = SignificanceCells(rows[1]);
    EXPECT_EQ(cells[3], "");
    EXPECT_EQ(cells[9], "");
    EXPECT_EQ(cells[kSignificanceVerdictColumn], "нет ставок");
    EXPECT_EQ(VerdictColor(rows[1].Verdict), std::nullopt);
    // A no-stakes row counts neither above nor below chance.
    EXPECT_EQ(CountAboveChance(rows) + CountBelowChance(rows), 0);
}

// P(weight × |Σ (5m - 16)| >= observed5) for one 8-number stake on each of `draws` independent
// random draws, m its matches: the exact tail, by convolution.
long double ExactTail(int draws, int64_t weight, int64_t observed5) {
    // counts[m] / kCombCount is the chance that one random draw gives an 8-number stake m matches.
    const auto counts = StakeMatchCounts(kCombSize);
    // sums[s] is the probability that matches so far total s; before any draw the total is 0 for
    // certain.
    std::vector<long double> sums = {1};
    for (int d = 0; d < draws; ++d) {
        // Each draw adds 0..8 matches, so the support grows by kCombSize.
        std::vector<long double> next(sums.size() + kCombSize, 0);
        for (size_t s = 0; s < sums.size(); ++s)
            for (int m = 0; m <= kCombSize; ++m) next[s + m] += sums[s] * counts[m] / kCombCount;
        sums = std::move(next);
    }
    long double tail = 0;
    for (size_t s = 0; s < sums.size(); ++s)
        if (weight * std::abs(5 * int64_t(s) - 16 * draws) >= observed5) tail += sums[s];
    return tail;
}

// Eight numbers of which the first m are drawn ones (every draw here is 1..8).
TComb WithMatches(int m) {
    std::vector<int> numbers;
    for (int n = 1; n <= m; ++n) numbers.push_back(n);
    // Fillers 9, 10, ... never appear in draws of 1..8; WithMatches(3) is {1, 2, 3, 9, 10, 11, 12,
    // 13}.
    for (int n = 9; int(numbers.size()) < kCombSize; ++n) numbers.push_back(n);
    TComb comb{};
    std::copy(numbers.begin(), numbers.end(), comb.begin());
    return comb;
}

// A row of many stakes whose standardised deviation equals, in exact arithmetic, that of
// one-stake rows on other draws: every tied row gets the same corrected p, the chance that any
// of them goes as far.
TEST(RatingSignificance, RowsTiedExactlyShareTheCorrectedP) {
    struct TCase {
        const char* name;
        std::vector<int> bigMatches;  // per draw of the big row
        int copies;                   // of each of its stakes
        int tiedMatches;              // of each one-stake row
    };
    // Nineteen fours and six threes: 94 matches over 25 draws.
    const std::vector<int> mostlyFour = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                                         4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3};
    const TCase cases[] = {
        // 25 stakes over 25 draws, 94 matches: 5 × 94 - 400 = 70 = 5 × |5 × 6 - 16|.
        {"25 draws", mostlyFour, 1, 6},
        // 25 copies on one draw: 25 × |5 × 1 - 16| over 25 × the one-stake deviation.
        {"25 copies", {1}, 25, 1},
    };
    // Each one-stake row sits on its own draw, so all four rows are independent.
    constexpr int kTiedRows = 3;
    const std::array<int, 8> drawn = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TStakeRec> stakes;
        int number = 0;
        int64_t bigSum = 0;
        for (int m : c.bigMatches) {
            const TDraw draw = test::Draw(++number, drawn);
            // Copies on one draw move together, so their deviation and its spread are both copies
            // times one stake's.
            for (int i = 0; i < c.copies; ++i) stakes.push_back(Checked(draw, WithMatches(m), "A"));
            bigSum += m;
        }
        for (int r = 0; r < kTiedRows; ++r)
            stakes.push_back(Checked(test::Draw(++number, drawn), WithMatches(c.tiedMatches),
                                     "B" + std::to_string(r)));
        TSignificanceOptions options;
        options.resamples = 20000;
        options.seed = 3;
        const auto rows =
            RatingSignificance(RebuildRatings(stakes), stakes, PrizeConfig(), options);
        ASSERT_EQ(rows.size(), size_t{1 + kTiedRows});

        const int draws = static_cast<int>(c.bigMatches.size());
        // In case "25 copies" the observed value is 25 × |5 × 1 - 16| = 275 on one draw.
        const long double big =
            ExactTail(draws, c.copies, c.copies * std::abs(5 * bigSum - 16 * draws));
        const long double one = ExactTail(1, 1, std::abs(5 * c.tiedMatches - 16));
        // The chance that at least one of the four independent rows goes as far as its own tie:
        // one minus the chance that none does.
        const long double expected = 1 - (1 - big) * std::pow(1 - one, kTiedRows);
        for (const TRatingSignificance& row : rows) {
            SCOPED_TRACE(row.Comment);
            // Exact equality: tied rows must share one corrected p, not merely close ones.
            EXPECT_EQ(row.PAdjusted, rows[0].PAdjusted);
            EXPECT_NEAR(static_cast<double>(row.PAdjusted), static_cast<double>(expected), 0.012);
            EXPECT_EQ(row.Verdict, TChanceVerdict::Chance);
        }
    }
}

// Random stakes of every size, with prizes for most match counts: the answer does not depend on
// the thread count nor on which of the two loops sums the stakes.
TEST(RatingSignificance, SameAnswerForAnyThreadCountAndEitherLoop) {
    TConfigData config = PrizeConfig();
    // Prizes for most match counts make profit differ between most stakes, so profit sums are
    // exercised, not just match sums.
    config.Profits = {{1, 1 * kCurrencyScale},   {2, 3 * kCurrencyScale},
                      {3, 10 * kCurrencyScale},  {4, 50 * kCurrencyScale},
                      {5, 500 * kCurrencyScale}, {8, 1000000 * kCurrencyScale}};
    std::mt19937 rng(11);
    std::vector<TStakeRec> stakes;
    // Forty draws of fifteen stakes, comments drawn from twelve names, so up to twelve rows.
    for (int number = 1; number <= 40; ++number) {
        const TComb drawn = RandomComb(rng, {}, Range(1, 20));
        const TDraw draw = test::Draw(number, {drawn[0], drawn[1], drawn[2], drawn[3], drawn[4],
                                               drawn[5], drawn[6], drawn[7]});
        for (int i = 0; i < 15; ++i) {
            TStakeRec s =
                NewStake(config, kStakeManual, draw.Number, 1, RandomComb(rng, {}, Range(1, 20)),
                         "Строка " + std::to_string(rng() % 12));
            // The stake's count is set to 1..8 before its result is filled, giving stakes of every
            // size up to eight.
            s.Numbers.Count = 1 + static_cast<int>(rng() % kCombSize);
            FillStakeResult(s, draw, config);
            stakes.push_back(s);
        }
    }
    const TRatingsArray ratings = RebuildRatings(stakes);
    struct TRun {
        int threads;
        bool portable;
    };
    // One, two and five threads with both kernels; the first run is the reference.
    const TRun runs[] = {{1, true}, {1, false}, {2, false}, {2, true}, {5, false}};
    std::vector<std::vector<TRatingSignificance>> results;
    for (const TRun& run : runs) {
        TSignificanceOptions options;
        options.resamples = 1000;  // not a whole number of batches
        options.seed = 9;
        options.threads = run.threads;
        options.portableKernel = run.portable;
        results.push_back(RatingSignificance(ratings, stakes, config, options));
    }
    const auto& first = results[0];
    ASSERT_EQ(first.size(), ratings.size());
    for (size_t i = 1; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        for (size_t r = 0; r < first.size(); ++r) {
            EXPECT_EQ(results[i][r].Stakes, first[r].Stakes);
            EXPECT_EQ(results[i][r].Profit, first[r].Profit);
            // Exact equality is demanded for every p-value, not nearness.
            EXPECT_EQ(results[i][r].PMatches, first[r].PMatches);
            EXPECT_EQ(results[i][r].PProfit, first[r].PProfit);
            EXPECT_EQ(results[i][r].PAdjusted, first[r].PAdjusted);
            EXPECT_EQ(results[i][r].Verdict, first[r].Verdict);
        }
    }
    // Profits vary by row and by resample: the profit p-values are not all alike.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                            [&](const auto& r) { return r.PProfit != first[0].PProfit; }));
}

// The progress reports on the calling thread, rising to the total; what it raises stops every
// thread and comes out.
TEST(RatingSignificance, ProgressRisesToTheTotalAndItsStopEndsTheRun) {
    const TDraw draw = test::Draw(1, {1, 2, 3, 4, 5, 6, 7, 8});
    // One stake is enough: only the progress callback is under test.
    const std::vector<TStakeRec> stakes = {Checked(draw, WithMatches(5), "a")};
    const TRatingsArray ratings = RebuildRatings(stakes);
    struct EStop {};
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        std::vector<int> seen;
        TSignificanceOptions options;
        options.resamples = 5000;
        options.threads = 2;
        // seen is pushed without a lock, so the test relies on progress being called from the
        // calling thread only.
        options.progress = [&](int done, int total) {
            EXPECT_EQ(total, 5000);
            seen.push_back(done);
            // Throws once 800 of 5000 are done; the run must let the exception out instead of
            // finishing.
            if (stop && done >= 800) throw EStop{};
        };
        if (stop) {
            EXPECT_THROW(RatingSignificance(ratings, stakes, PrizeConfig(), options), EStop);
            ASSERT_FALSE(seen.empty());
            // The last report is short of the total, so the run stopped early.
            EXPECT_LT(seen.back(), 5000);
        } else {
            (void)RatingSignificance(ratings, stakes, PrizeConfig(), options);
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(seen.back(), 5000);
            // Reports never go down.
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        }
    }
}

TEST(RatingSignificance, PValuesFollowTheExactNullOfOneStake) {
    // One stake: the resampled p-value of its matches against the exact two-sided one.
    struct TCase {
        TComb numbers;
        int resamples;
        double exact;
        double tolerance;
    };
    const TDraw draw = test::Draw(7, {1, 2, 3, 4, 5, 6, 7, 8});
    const TCase cases[] = {
        // 3 matches lie 0.2 from 3.2: every draw is at least as far.
        {test::Comb({1, 2, 3, 11, 12, 13, 14, 15}), 100, 1.0, 0},
        // 5 matches: P(M >= 5) + P(M <= 1) = 21096 / 125970.
        {test::Comb({1, 2, 3, 4, 5, 11, 12, 13}), 10000, 21096.0 / 125970, 0.012},
        // 8 matches: only the same draw is as far, 1 in 125970.
        {test::Comb({1, 2, 3, 4, 5, 6, 7, 8}), 1000, 1.0 / 1001, 1e-12},
    };
    for (const TCase& c : cases) {
        TSignificanceOptions options;
        options.resamples = c.resamples;
        const auto rows = RatingSignificance(
            {test::RatingRow("a", 1, 0)}, {Checked(draw, c.numbers, "a")}, PrizeConfig(), options);
        EXPECT_NEAR(static_cast<double>(rows[0].PMatches), c.exact, c.tolerance);
        // One row: the correction changes nothing.
        EXPECT_EQ(rows[0].PAdjusted, rows[0].PMatches);
    }
}

// Draws that always hold 1, 2 and 3; rows staking them, staking 9..16, and staking at random.
TEST(RatingSignificance, FindsAPlantedSignalBothWays) {
    std::mt19937 rng(35);
    std::vector<TStakeRec> stakes;
    for (int number = 1; number <= 40; ++number) {
        // Every draw holds 1, 2, 3 and five of 4..20.
        const TComb drawn = RandomComb(rng, {1, 2, 3}, Range(4, 20));
        const TDraw draw = test::Draw(number, {drawn[0], drawn[1], drawn[2], drawn[3], drawn[4],
                                               drawn[5], drawn[6], drawn[7]});
        for (int i = 0; i < 3; ++i) {
            // Expected matches 3 + 5 × 5 / 17 ≈ 4.47 a stake, above 3.2.
            stakes.push_back(Checked(draw, RandomComb(rng, {1, 2, 3}, Range(4, 20)), "1-2-3"));
            // 9..16 are eight of the 17 numbers 4..20, so about 8 × 5 / 17 ≈ 2.35 matches, below
            // 3.2.
            stakes.push_back(Checked(draw, test::Comb({9, 10, 11, 12, 13, 14, 15, 16}), "9..16"));
            // A uniformly random stake expects 8 × 8 / 20 = 3.2 matches whatever the draws.
            stakes.push_back(Checked(draw, RandomComb(rng, {}, Range(1, 20)), "случайно"));
        }
    }
    const TRatingsArray ratings = RebuildRatings(stakes);
    TSignificanceOptions options;
    options.resamples = 500;
    options.seed = 7;
    const auto rows = RatingSignificance(ratings, stakes, PrizeConfig(), options);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Verdict, TChanceVerdict::Above);
    EXPECT_EQ(rows[1].Verdict, TChanceVerdict::Below);
    EXPECT_EQ(rows[2].Verdict, TChanceVerdict::Chance);
    // 1/501 is the smallest p that 500 resamples allow, so no resample of this row went as far.
    EXPECT_LE(rows[0].PAdjusted, 1.0L / 501);
    EXPECT_EQ(CountAboveChance(rows), 1);
    EXPECT_GT(rows[0].Mean(), rows[0].ExpectedMean());

    // The same seed gives the same answer; the verdicts do not hang on the seed.
    const auto again = RatingSignificance(ratings, stakes, PrizeConfig(), options);
    // Another seed may move the p-values, but every verdict must stay.
    options.seed = 8;
    const auto other = RatingSignificance(ratings, stakes, PrizeConfig(), options);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(again[i].PMatches, rows[i].PMatches);
        EXPECT_EQ(again[i].PProfit, rows[i].PProfit);
        EXPECT_EQ(again[i].PAdjusted, rows[i].PAdjusted);
        EXPECT_EQ(other[i].Verdict, rows[i].Verdict);
    }
}

// Random draws and random stakes: the correction keeps runs that flag any row to about 5%,
// where the uncorrected p-values flag far more.
TEST(RatingSignificance, PureNoiseRarelyFlagsAnyRow) {
    constexpr int kRuns = 1000;
    constexpr int kRows = 5;
    int flagged = 0, flaggedRaw = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Each run has its own generator and seed, so the runs are independent.
        std::mt19937 rng(1000 + run);
        std::vector<TStakeRec> stakes;
        for (int number = 1; number <= 20; ++number) {
            const TComb drawn = RandomComb(rng, {}, Range(1, 20));
            const TDraw draw = test::Draw(number, {drawn[0], drawn[1], drawn[2], drawn[3], drawn[4],
                                                   drawn[5], drawn[6], drawn[7]});
            // Five rows, two random stakes each per draw, over twenty draws: forty stakes a row.
            for (int row = 0; row < kRows; ++row)
                for (int i = 0; i < 2; ++i)
                    stakes.push_back(
                        Checked(draw, RandomComb(rng, {}, Range(1, 20)), std::to_string(row)));
        }
        TSignificanceOptions options;
        // 99 resamples give p-values in steps of 1/100.
        options.resamples = 99;
        options.seed = static_cast<uint64_t>(run);
        const auto rows =
            RatingSignificance(RebuildRatings(stakes), stakes, PrizeConfig(), options);
        ASSERT_EQ(rows.size(), size_t{kRows});
        flagged += std::any_of(rows.begin(), rows.end(),
                               [](const auto& r) { return r.Verdict != TChanceVerdict::Chance; });
        flaggedRaw += std::any_of(rows.begin(), rows.end(),
                                  [](const auto& r) { return r.PMatches <= kFamilyErrorRate; });
    }
    // At most 50 of the 1000 runs may flag any row after correction.
    EXPECT_LE(flagged, kRuns * 5 / 100);
    // Uncorrected p-values, across five rows, must flag more than twice as many runs and over a
    // tenth of all runs.
    EXPECT_GT(flaggedRaw, 2 * flagged);
    EXPECT_GT(flaggedRaw, kRuns / 10);
}

TRatingSignificance ViewRow(const std::string& comment, int64_t stakes, int64_t matches,
                            long double p, TChanceVerdict verdict) {
    TRatingSignificance row;
    row.Comment = comment;
    row.Stakes = stakes;
    row.Draws = stakes;
    row.Matches = matches;
    // Expected mean is 3.25 for every row with stakes, so that column ties.
    row.ExpectedMatches = 3.25L * stakes;
    row.Profit = matches * kCurrencyScale;
    row.ExpectedProfit = stakes * 15.27L * kCurrencyScale;
    row.PMatches = p;
    // Runs opposite to PMatches, so sorting by PProfit reverses the PMatches order.
    row.PProfit = 1 - p;
    // The corrected p is twice the raw one, capped at 1.
    row.PAdjusted = std::min(1.0L, 2 * p);
    row.Verdict = verdict;
    return row;
}

// Any column sorts, numbers as numbers; a row without stakes stays last either way.
TEST(RatingSignificanceView, SortsByAnyColumnRowsWithoutStakesLast) {
    using V = TChanceVerdict;
    const std::vector<TRatingSignificance> rows = {
        ViewRow("b", 10, 40, 0.02L, V::Above),    // 0: mean 4.0
        ViewRow("нет", 0, 0, 1, V::NoStakes),     // 1
        ViewRow("A", 9, 18, 0.003L, V::Below),    // 2: mean 2.0
        ViewRow("c", 100, 320, 0.9L, V::Chance),  // 3: mean 3.2
    };
    struct TCase {
        int column;
        bool descending;
        std::vector<size_t> order;
    };
    // Stakes 9, 10, 100 sort as numbers, where as text "100" would precede "9"; verdicts sort
    // Below, Chance, Above ascending.
    const TCase cases[] = {
        {0, false, {2, 0, 3, 1}},
        {0, true, {3, 0, 2, 1}},
        {1, false, {2, 0, 3, 1}},
        {1, true, {3, 0, 2, 1}},
        {2, false, {2, 0, 3, 1}},
        {3, false, {2, 3, 0, 1}},
        {3, true, {0, 3, 2, 1}},
        {5, false, {2, 0, 3, 1}},
        {6, true, {3, 0, 2, 1}},
        {7, false, {2, 0, 3, 1}},
        {8, false, {3, 0, 2, 1}},
        {9, false, {2, 0, 3, 1}},
        {kSignificanceVerdictColumn, false, {2, 3, 0, 1}},
        {kSignificanceVerdictColumn, true, {0, 3, 2, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << (c.descending ? " desc" : " asc"));
        EXPECT_EQ(SignificanceOrder(rows, c.column, c.descending), c.order);
    }
    // "Ожидание" ties everywhere: the ratings' order stays.
    EXPECT_EQ(SignificanceOrder(rows, 4, true), (std::vector<size_t>{0, 2, 3, 1}));
    // One Above and one Below row out of all four, the no-stakes row included.
    EXPECT_EQ(ChanceSummary(rows),
              "Выше случайного после поправки: 1, ниже случайного: 1 из 4 строк рейтинга");
}

TEST(RatingSignificanceView, CellsUseThePrintedDecimalSeparator) {
    TRatingSignificance row;
    row.Comment = "a";
    row.Stakes = 4;
    row.Draws = 2;
    row.Matches = 14;
    // Mean 14 / 4 = 3.5 and expected 12.8 / 4 = 3.2 fill cells 3 and 4, with three decimals.
    row.ExpectedMatches = 12.8L;
    row.Profit = 46 * kCurrencyScale;
    // Four times 152741.1288 scaled units prints as 61,10.
    row.ExpectedProfit = 4 * 152741.1288L;
    row.PMatches = 0.25L;
    row.PProfit = 0.5L;
    row.PAdjusted = 0.25L;
    // The comma set here is used by the cells formatted below.
    TFormatScope scope;
    scope.SetDecimalSeparator(',');
    // Verdict is left at its default, which gives the last cell; p-values take four decimals,
    // money two.
    EXPECT_EQ(SignificanceCells(row),
              (std::vector<std::string>{"a", "4", "2", "3,500", "3,200", "0,2500", "46,00", "61,10",
                                        "0,5000", "0,2500", "как случайно"}));
    EXPECT_EQ(SignificanceHeaders().size(), size_t{kSignificanceColumnCount});
}

}  // namespace
}  // namespace zentrix
