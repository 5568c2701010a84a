#include "stakes/rating_significance.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    std::shuffle(pool.begin(), pool.end(), rng);
    for (int n : pool) {
        if (fixed.size() == kCombSize) break;
        if (std::find(fixed.begin(), fixed.end(), n) == fixed.end()) fixed.push_back(n);
    }
    TComb comb{};
    std::copy(fixed.begin(), fixed.end(), comb.begin());
    return comb;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> v(to - from + 1);
    std::iota(v.begin(), v.end(), from);
    return v;
}

TStakeRec Checked(const TDraw& draw, const TComb& numbers, const std::string& comment,
                  const TConfigData& config = PrizeConfig()) {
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
        EXPECT_NEAR(static_cast<double>(ExpectedStakeProfit(PrizeConfig(), c.n)),
                    static_cast<double>(c.profit), 1e-3);
    }
}

TEST(RatingSignificance, CountsTheRowsStakesAgainstTheirExpectations) {
    const TDraw d1 = test::Draw(1, {1, 2, 3, 4, 5, 6, 7, 8});
    const TDraw d2 = test::Draw(2, {11, 12, 13, 14, 15, 16, 17, 18});
    TStakeRec unchecked =
        NewStake(PrizeConfig(), kStakeManual, 3, 1, test::Comb({1, 2, 3, 4, 5, 6, 7, 8}), "Test");
    const std::vector<TStakeRec> stakes = {
        Checked(d1, test::Comb({1, 2, 3, 4, 11, 12, 13, 14}), "Test"),   // 4: +48.00
        Checked(d1, test::Comb({1, 2, 3, 11, 12, 13, 19, 20}), "TEST"),  // 3: +8.00
        Checked(d2, test::Comb({1, 2, 3, 4, 5, 6, 7, 19}), "test"),      // 0: -2.00
        unchecked,
        SeparatorRecord(),
        Checked(d2, test::Comb({1, 2, 3, 4, 5, 6, 7, 8}), "другой"),
    };
    const TRatingsArray ratings = {test::RatingRow("Test", 9, 9), test::RatingRow("удалён", 1, 1)};
    TSignificanceOptions options;
    options.resamples = 200;
    const auto rows = RatingSignificance(ratings, stakes, PrizeConfig(), options);
    ASSERT_EQ(rows.size(), 2u);
    const TRatingSignificance& r = rows[0];
    EXPECT_EQ(r.Comment, "Test");
    EXPECT_EQ(r.Stakes, 3);
    EXPECT_EQ(r.Draws, 2);
    EXPECT_EQ(r.Matches, 7);
    EXPECT_NEAR(static_cast<double>(r.ExpectedMatches), 9.6, 1e-12);
    EXPECT_EQ(r.Profit, 54 * kCurrencyScale);
    EXPECT_NEAR(static_cast<double>(r.ExpectedProfit), 3 * 152741.1288, 1e-2);
    EXPECT_GT(r.PMatches, 0);
    EXPECT_LE(r.PMatches, 1);
    // A row whose stakes are gone has nothing to test.
    EXPECT_EQ(rows[1].Stakes, 0);
    EXPECT_EQ(rows[1].PAdjusted, 1);
    EXPECT_EQ(rows[1].Verdict, TChanceVerdict::Chance);
    EXPECT_EQ(SignificanceCells(rows[1])[3], "");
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
        const TComb drawn = RandomComb(rng, {1, 2, 3}, Range(4, 20));
        const TDraw draw = test::Draw(number, {drawn[0], drawn[1], drawn[2], drawn[3], drawn[4],
                                               drawn[5], drawn[6], drawn[7]});
        for (int i = 0; i < 3; ++i) {
            stakes.push_back(Checked(draw, RandomComb(rng, {1, 2, 3}, Range(4, 20)), "1-2-3"));
            stakes.push_back(Checked(draw, test::Comb({9, 10, 11, 12, 13, 14, 15, 16}), "9..16"));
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
    EXPECT_LE(rows[0].PAdjusted, 1.0L / 501);
    EXPECT_EQ(CountAboveChance(rows), 1);
    EXPECT_GT(rows[0].Mean(), rows[0].ExpectedMean());

    // The same seed gives the same answer; the verdicts do not hang on the seed.
    const auto again = RatingSignificance(ratings, stakes, PrizeConfig(), options);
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
        std::mt19937 rng(1000 + run);
        std::vector<TStakeRec> stakes;
        for (int number = 1; number <= 20; ++number) {
            const TComb drawn = RandomComb(rng, {}, Range(1, 20));
            const TDraw draw = test::Draw(number, {drawn[0], drawn[1], drawn[2], drawn[3], drawn[4],
                                                   drawn[5], drawn[6], drawn[7]});
            for (int row = 0; row < kRows; ++row)
                for (int i = 0; i < 2; ++i)
                    stakes.push_back(
                        Checked(draw, RandomComb(rng, {}, Range(1, 20)), std::to_string(row)));
        }
        TSignificanceOptions options;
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
    EXPECT_LE(flagged, kRuns * 5 / 100);
    EXPECT_GT(flaggedRaw, 2 * flagged);
    EXPECT_GT(flaggedRaw, kRuns / 10);
}

TEST(RatingSignificanceView, CellsUseThePrintedDecimalSeparator) {
    TRatingSignificance row;
    row.Comment = "a";
    row.Stakes = 4;
    row.Draws = 2;
    row.Matches = 14;
    row.ExpectedMatches = 12.8L;
    row.Profit = 46 * kCurrencyScale;
    row.ExpectedProfit = 4 * 152741.1288L;
    row.PMatches = 0.25L;
    row.PProfit = 0.5L;
    row.PAdjusted = 0.25L;
    TFormatScope scope;
    scope.SetDecimalSeparator(',');
    EXPECT_EQ(SignificanceCells(row),
              (std::vector<std::string>{"a", "4", "2", "3,500", "3,200", "0,2500", "46,00", "61,10",
                                        "0,5000", "0,2500", "как случайно"}));
    EXPECT_EQ(SignificanceHeaders().size(), size_t{kSignificanceColumnCount});
}

}  // namespace
}  // namespace zentrix
