#include "stakes/rating_significance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <unordered_map>

#include "core/config.h"
#include "stakes/significance_resample.h"
#include "util/errors.h"
#include "util/strings.h"

namespace zentrix {

namespace {

using significance_detail::AtLeast;
using significance_detail::kKindShift;
using significance_detail::kMatchSlots;
using significance_detail::TLayout;
using significance_detail::TRowNull;
using significance_detail::TWide;

// The variance of one number's indicator (p = 8/20) and the covariance of two numbers' indicators
// in one random draw, both times 475: 6/25 = 114/475 and 56/380 - 4/25 = -6/475. The variance of
// a sum of matches over one draw, times 475, is then 120 × Σc² - 6 × (Σc)² for the counts c of
// each number among the stakes.
constexpr int64_t kVarianceSquares = 120;
constexpr int64_t kVarianceCross = 6;

// Above this many stakes a row's exact comparisons could outgrow 128 bits.
constexpr int64_t kMaxRowStakes = 50'000'000;

int64_t ExactBinomial(int n, int k) {
    if (k < 0 || n < 0 || k > n) return 0;
    int64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

TWide FloorDiv(TWide a, TWide b) {
    const TWide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

TWide CeilDiv(TWide a, TWide b) {
    const TWide q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

}  // namespace

const char* ChanceVerdictText(TChanceVerdict verdict) {
    switch (verdict) {
        case TChanceVerdict::Above:
            return kVerdictAbove;
        case TChanceVerdict::Below:
            return kVerdictBelow;
        case TChanceVerdict::NoStakes:
            return kVerdictNoStakes;
        case TChanceVerdict::Chance:
            break;
    }
    return kVerdictChance;
}

std::array<int64_t, kCombSize + 1> StakeMatchCounts(int count) {
    std::array<int64_t, kCombSize + 1> counts{};
    for (int m = 0; m <= kCombSize; ++m)
        counts[m] = ExactBinomial(count, m) * ExactBinomial(kMaxNumber - count, kCombSize - m);
    return counts;
}

long double ExpectedStakeMatches(int count) {
    return static_cast<long double>(kCombSize) * count / kMaxNumber;
}

namespace {

// The expected profit of a stake times kCombCount: an exact integer.
TWide ExpectedProfitTimesDraws(const TConfigData& config, int count) {
    const auto counts = StakeMatchCounts(count);
    TWide sum = 0;
    for (int m = 0; m <= kCombSize; ++m) sum += TWide{counts[m]} * StakeResult(config, count, m);
    return sum;
}

TWide Abs(TWide v) {
    return v < 0 ? -v : v;
}

}  // namespace

long double ExpectedStakeProfit(const TConfigData& config, int count) {
    return static_cast<long double>(ExpectedProfitTimesDraws(config, count)) / kCombCount;
}

namespace {

// The stake's numbers as a mask; 0 when they are not 1..8 distinct numbers of 1..20.
uint32_t NumbersMask(const TCountedNumbers& numbers) {
    if (numbers.Count < 1 || numbers.Count > kCombSize) return 0;
    uint32_t mask = 0;
    for (int i = 0; i < numbers.Count; ++i) {
        const int n = numbers.Numbers[i];
        if (n < 1 || n > kMaxNumber || (mask & (1u << (n - 1)))) return 0;
        mask |= 1u << (n - 1);
    }
    return mask;
}

bool CountsAsChecked(const TStakeRec& s) {
    return !s.IsSeparator() && s.Checked && s.Draw > 0 && s.Matches() >= 0 &&
           s.Matches() <= std::min(s.Numbers.Count, kCombSize);
}

// A row's stake with its draw's index among the checked draws.
struct TStake {
    uint32_t mask, draw;
    int count, matches;
};

// The stakes of every row, each list sorted by draw, and the layout's profit tables.
struct TRowStakes {
    std::vector<std::vector<TStake>> byRow;
    int kindOf[kCombSize + 1];
    std::vector<TWide> kindExpectedProfit;  // × kCombCount
    TLayout layout;
};

TRowStakes GatherStakes(const TRatingsArray& ratings, const std::vector<TStakeRec>& stakes,
                        const TConfigData& config) {
    TRowStakes out;
    out.byRow.resize(ratings.size());
    std::fill(std::begin(out.kindOf), std::end(out.kindOf), -1);
    // The first row of a comment, as the ratings find it.
    std::unordered_map<std::string, size_t> rowOf;
    for (size_t i = 0; i < ratings.size(); ++i) rowOf.emplace(LowerCase(ratings[i].Comment), i);
    std::unordered_map<int32_t, uint32_t> drawIndex;
    const std::string* lastComment = nullptr;
    size_t lastRow = 0;
    bool lastFound = false;
    for (const TStakeRec& s : stakes) {
        if (!CountsAsChecked(s)) continue;
        const uint32_t mask = NumbersMask(s.Numbers);
        if (mask == 0) continue;
        if (lastComment == nullptr || *lastComment != s.Comment) {
            const auto it = rowOf.find(LowerCase(s.Comment));
            lastFound = it != rowOf.end();
            if (lastFound) lastRow = it->second;
            lastComment = &s.Comment;
        }
        if (!lastFound) continue;
        const int count = s.Numbers.Count;
        if (out.kindOf[count] < 0) {
            out.kindOf[count] = static_cast<int>(out.kindExpectedProfit.size());
            out.kindExpectedProfit.push_back(ExpectedProfitTimesDraws(config, count));
            for (int m = 0; m < kMatchSlots; ++m)
                out.layout.profits.push_back(m <= count ? StakeResult(config, count, m) : 0);
        }
        const auto [it, added] = drawIndex.emplace(s.Draw, static_cast<uint32_t>(drawIndex.size()));
        out.byRow[lastRow].push_back({mask, it->second, count, s.Matches()});
    }
    out.layout.draws = static_cast<uint32_t>(drawIndex.size());
    for (auto& list : out.byRow)
        std::stable_sort(list.begin(), list.end(),
                         [](const TStake& a, const TStake& b) { return a.draw < b.draw; });
    return out;
}

// The row's counts and exact expectations, its stakes appended to the layout, and what its
// resamples are compared with.
TRowNull SumRow(const std::vector<TStake>& list, TRowStakes& all, TRatingSignificance& row) {
    TRowNull null;
    TLayout& layout = all.layout;
    if (static_cast<int64_t>(list.size()) > kMaxRowStakes)
        throw EZentrix("В строке рейтинга \"" + row.Comment +
                       "\" слишком много ставок для проверки");
    TWide worstProfit = 0, profit = 0, expectedProfit = 0;
    for (size_t i = 0; i < list.size();) {
        int64_t perNumber[kMaxNumber] = {};
        int64_t total = 0;
        size_t j = i;
        for (; j < list.size() && list[j].draw == list[i].draw; ++j) {
            const TStake& s = list[j];
            const int kind = all.kindOf[s.count];
            const TCurrency* profits = &layout.profits[kind * kMatchSlots];
            ++row.Stakes;
            row.Matches += s.matches;
            profit += profits[s.matches];
            for (int n = 0; n < kMaxNumber; ++n) perNumber[n] += (s.mask >> n) & 1u;
            total += s.count;
            null.expected5 += 2 * s.count;
            expectedProfit += all.kindExpectedProfit[kind];
            TWide worst = 0;
            for (int m = 0; m <= s.count; ++m) worst = std::max(worst, Abs(profits[m]));
            worstProfit += worst;
            layout.slots.push_back({s.mask | (static_cast<uint32_t>(kind) << kKindShift), s.draw});
        }
        int64_t squares = 0;
        for (int64_t c : perNumber) squares += c * c;
        null.variance += kVarianceSquares * squares - kVarianceCross * total * total;
        ++row.Draws;
        i = j;
    }
    // The resampled sums stay below this bound, so they never wrap.
    if (worstProfit > std::numeric_limits<TCurrency>::max())
        throw EZentrix("Профит строки рейтинга \"" + row.Comment + "\" слишком велик для проверки");
    layout.rowStart.push_back(static_cast<uint32_t>(layout.slots.size()));
    row.Profit = static_cast<TCurrency>(profit);
    row.ExpectedMatches = static_cast<long double>(null.expected5) / 5;
    row.ExpectedProfit = static_cast<long double>(expectedProfit) / kCombCount;
    null.observed5 = std::abs(5 * row.Matches - null.expected5);
    null.observed = null.Standardised(null.observed5);
    // |kCombCount × p - expectedProfit| >= observed, solved for the integer p.
    const TWide observedProfit = Abs(TWide{kCombCount} * row.Profit - expectedProfit);
    null.profitHigh = CeilDiv(expectedProfit + observedProfit, kCombCount);
    null.profitLow = FloorDiv(expectedProfit - observedProfit, kCombCount);
    return null;
}

int ThreadCount(int threads) {
    if (threads > 0) return threads;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

std::vector<TRatingSignificance> RatingSignificance(const TRatingsArray& ratings,
                                                    const std::vector<TStakeRec>& stakes,
                                                    const TConfigData& config,
                                                    const TSignificanceOptions& options) {
    if (options.resamples < 1) throw EZentrix("Число повторов должно быть не меньше 1");
    const size_t rows = ratings.size();
    std::vector<TRatingSignificance> out(rows);
    TRowStakes all = GatherStakes(ratings, stakes, config);
    std::vector<TRowNull> nulls(rows);
    all.layout.rowStart.push_back(0);
    for (size_t r = 0; r < rows; ++r) {
        out[r].Comment = ratings[r].Comment;
        nulls[r] = SumRow(all.byRow[r], all, out[r]);
        all.byRow[r] = {};
    }

    // Step-down max-T: the rows by their observed standardised deviation, largest first; the
    // row at rank k is compared with the largest resampled one among the rows from rank k on.
    // Rows tied exactly share their adjusted p-value, whatever their order here.
    std::vector<size_t> order(rows);
    for (size_t i = 0; i < rows; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&nulls](size_t a, size_t b) {
        return !AtLeast(nulls[b].observed, nulls[a].observed);
    });

    significance_detail::TResampleRun run;
    run.seed = options.seed;
    run.resamples = options.resamples;
    run.threads = ThreadCount(options.threads);
    run.kernel = options.portableKernel ? significance_detail::TKernel::Portable
                                        : significance_detail::TKernel::Best;
    run.progress = options.progress;
    const significance_detail::TResampleCounts counts =
        significance_detail::CountResamples(all.layout, nulls, order, run);

    const int total = options.resamples;
    const auto pValue = [total](int64_t count) {
        return static_cast<long double>(count + 1) / (total + 1);
    };
    long double previous = 0;
    for (size_t j = 0; j < rows; ++j) {
        const size_t k = order[j];
        TRatingSignificance& row = out[k];
        if (row.Stakes == 0) {
            row.Verdict = TChanceVerdict::NoStakes;
            continue;
        }
        row.PMatches = pValue(counts.matches[k]);
        row.PProfit = pValue(counts.profit[k]);
        // Adjusted p-values never fall as the observed deviation falls.
        previous = std::max(previous, pValue(counts.adjusted[j]));
        row.PAdjusted = previous;
        const int64_t diff = 5 * row.Matches - nulls[k].expected5;
        if (row.PAdjusted <= kFamilyErrorRate && diff != 0)
            row.Verdict = diff > 0 ? TChanceVerdict::Above : TChanceVerdict::Below;
    }
    return out;
}

int CountAboveChance(const std::vector<TRatingSignificance>& rows) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const auto& r) {
        return r.Verdict == TChanceVerdict::Above;
    }));
}

int CountBelowChance(const std::vector<TRatingSignificance>& rows) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const auto& r) {
        return r.Verdict == TChanceVerdict::Below;
    }));
}

}  // namespace zentrix
