#include "stakes/rating_significance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/config.h"
#include "util/errors.h"
#include "util/strings.h"

namespace zentrix {

namespace {

using TWide = __int128;

// The variance of one number's indicator (p = 8/20) and the covariance of two numbers' indicators
// in one random draw, both times 475: 6/25 = 114/475 and 56/380 - 4/25 = -6/475. The variance of
// a sum of matches over one draw, times 475, is then 120 × Σc² - 6 × (Σc)² for the counts c of
// each number among the stakes.
constexpr int64_t kVarianceSquares = 120;
constexpr int64_t kVarianceCross = 6;
constexpr long double kVarianceScale = 475;

int64_t ExactBinomial(int n, int k) {
    if (k < 0 || n < 0 || k > n) return 0;
    int64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// Every draw of 8 out of 20 as the mask of its numbers (bit n - 1 for number n).
const std::vector<uint32_t>& AllDrawMasks() {
    static const std::vector<uint32_t> masks = [] {
        std::vector<uint32_t> all;
        all.reserve(kCombCount);
        uint32_t m = (1u << kCombSize) - 1;
        while (m < (1u << kMaxNumber)) {
            all.push_back(m);
            const uint32_t low = m & (~m + 1);
            const uint32_t ripple = m + low;
            m = ripple | (((m ^ ripple) >> 2) / low);
        }
        return all;
    }();
    return masks;
}

uint64_t Mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The random draws of one resample: a stream of its own, so the result does not depend on the
// order in which resamples run.
class TDrawStream {
  public:
    TDrawStream(uint64_t seed, int resample)
        : state_(Mix64(seed) ^ Mix64(static_cast<uint64_t>(resample) + 0x632BE59BD9B4E019ull)) {}
    uint32_t Next(const std::vector<uint32_t>& all) {
        state_ += 0x9E3779B97F4A7C15ull;
        const uint64_t x = Mix64(state_);
        return all[static_cast<size_t>((static_cast<unsigned __int128>(x) * all.size()) >> 64)];
    }

  private:
    uint64_t state_;
};

}  // namespace

namespace significance_detail {

// A stake as the resampling reads it: its numbers, and its draw with its kind (count of
// numbers) in the low four bits.
struct TSlot {
    uint32_t mask;
    uint32_t drawKind;
};
constexpr int kKindBits = 4;
constexpr int kMatchSlots = kCombSize + 1;

struct TLayout {
    std::vector<uint32_t> rowStart;  // rows + 1
    std::vector<TSlot> slots;        // row by row
    std::vector<TCurrency> profits;  // kind × kMatchSlots + matches
};

// Outside the unnamed namespace: the clones are dispatched through a global symbol.
__attribute__((target_clones("popcnt", "default"))) void SignificanceSumRows(
    const TLayout& layout, const uint32_t* draws, int64_t* matchSums, TCurrency* profitSums) {
    const TSlot* slots = layout.slots.data();
    const TCurrency* profits = layout.profits.data();
    const size_t rows = layout.rowStart.size() - 1;
    for (size_t r = 0; r < rows; ++r) {
        int64_t matches = 0;
        TCurrency profit = 0;
        for (uint32_t i = layout.rowStart[r]; i < layout.rowStart[r + 1]; ++i) {
            const TSlot s = slots[i];
            const int m = __builtin_popcount(s.mask & draws[s.drawKind >> kKindBits]);
            matches += m;
            profit += profits[(s.drawKind & ((1u << kKindBits) - 1)) * kMatchSlots + m];
        }
        matchSums[r] = matches;
        profitSums[r] = profit;
    }
}

}  // namespace significance_detail

using significance_detail::kKindBits;
using significance_detail::kMatchSlots;
using significance_detail::TLayout;
using significance_detail::TSlot;

const char* ChanceVerdictText(TChanceVerdict verdict) {
    switch (verdict) {
        case TChanceVerdict::Above:
            return kVerdictAbove;
        case TChanceVerdict::Below:
            return kVerdictBelow;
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

// What the resampling compares with, per row.
struct TRowNull {
    int64_t expected5 = 0;     // 5 × the expected matches sum
    TWide expectedProfit = 0;  // × kCombCount
    int64_t observed5 = 0;     // |5 × matches - expected5|
    TWide observedProfit = 0;  // |kCombCount × profit - expectedProfit|
    double scale = 0;          // 1 / (5 × standard deviation); 0 without stakes
    double observedZ = 0;
};

struct TCounts {
    std::vector<int64_t> matches, profit, adjusted;
    explicit TCounts(size_t rows) : matches(rows), profit(rows), adjusted(rows) {}
};

}  // namespace

std::vector<TRatingSignificance> RatingSignificance(const TRatingsArray& ratings,
                                                    const std::vector<TStakeRec>& stakes,
                                                    const TConfigData& config,
                                                    const TSignificanceOptions& options) {
    if (options.resamples < 1) throw EZentrix("Число повторов должно быть не меньше 1");
    const size_t rows = ratings.size();
    std::vector<TRatingSignificance> out(rows);
    // The first row of a comment, as the ratings find it.
    std::unordered_map<std::string, size_t> rowOf;
    for (size_t i = 0; i < rows; ++i) {
        out[i].Comment = ratings[i].Comment;
        rowOf.emplace(LowerCase(ratings[i].Comment), i);
    }

    TLayout layout;
    int kindOf[kCombSize + 1];
    std::fill(std::begin(kindOf), std::end(kindOf), -1);
    std::vector<TWide> kindExpectedProfit;
    std::unordered_map<int32_t, uint32_t> drawIndex;
    struct TStake {
        uint32_t mask, draw;
        int count, matches;
    };
    std::vector<std::vector<TStake>> byRow(rows);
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
        if (kindOf[count] < 0) {
            kindOf[count] = static_cast<int>(kindExpectedProfit.size());
            kindExpectedProfit.push_back(ExpectedProfitTimesDraws(config, count));
            for (int m = 0; m <= kCombSize; ++m)
                layout.profits.push_back(StakeResult(config, count, m));
        }
        const auto [it, added] = drawIndex.emplace(s.Draw, static_cast<uint32_t>(drawIndex.size()));
        byRow[lastRow].push_back({mask, it->second, count, s.Matches()});
    }

    std::vector<TRowNull> nulls(rows);
    layout.rowStart.push_back(0);
    for (size_t r = 0; r < rows; ++r) {
        std::vector<TStake>& list = byRow[r];
        std::stable_sort(list.begin(), list.end(),
                         [](const TStake& a, const TStake& b) { return a.draw < b.draw; });
        TRowNull& null = nulls[r];
        TRatingSignificance& row = out[r];
        TWide worstProfit = 0, profit = 0;
        int64_t variance = 0;  // × kVarianceScale
        for (size_t i = 0; i < list.size();) {
            int64_t perNumber[kMaxNumber] = {};
            int64_t total = 0;
            size_t j = i;
            for (; j < list.size() && list[j].draw == list[i].draw; ++j) {
                const TStake& s = list[j];
                const TCurrency* profits = &layout.profits[kindOf[s.count] * kMatchSlots];
                ++row.Stakes;
                row.Matches += s.matches;
                profit += profits[s.matches];
                for (int n = 0; n < kMaxNumber; ++n) perNumber[n] += (s.mask >> n) & 1u;
                total += s.count;
                null.expected5 += 2 * s.count;
                null.expectedProfit += kindExpectedProfit[kindOf[s.count]];
                TWide worst = 0;
                for (int m = 0; m <= kCombSize; ++m) worst = std::max(worst, Abs(profits[m]));
                worstProfit += worst;
                layout.slots.push_back(
                    {s.mask, (s.draw << kKindBits) | static_cast<uint32_t>(kindOf[s.count])});
            }
            int64_t squares = 0;
            for (int64_t c : perNumber) squares += c * c;
            variance += kVarianceSquares * squares - kVarianceCross * total * total;
            ++row.Draws;
            i = j;
        }
        // The resampled sums stay below this bound, so they never wrap.
        if (worstProfit > std::numeric_limits<TCurrency>::max())
            throw EZentrix("Профит строки рейтинга \"" + row.Comment +
                           "\" слишком велик для проверки");
        row.Profit = static_cast<TCurrency>(profit);
        layout.rowStart.push_back(static_cast<uint32_t>(layout.slots.size()));
        row.ExpectedMatches = static_cast<long double>(null.expected5) / 5;
        row.ExpectedProfit = static_cast<long double>(null.expectedProfit) / kCombCount;
        null.observed5 = std::abs(5 * row.Matches - null.expected5);
        null.observedProfit = Abs(TWide{kCombCount} * row.Profit - null.expectedProfit);
        if (variance > 0)
            null.scale = static_cast<double>(
                1 / (5 * std::sqrt(static_cast<long double>(variance) / kVarianceScale)));
        null.observedZ = static_cast<double>(null.observed5) * null.scale;
    }

    // Step-down max-T: the rows by their observed statistic, largest first; the row at rank k is
    // compared with the largest resampled statistic among the rows from rank k on.
    std::vector<size_t> order(rows);
    for (size_t i = 0; i < rows; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&nulls](size_t a, size_t b) {
        return nulls[a].observedZ > nulls[b].observedZ;
    });

    const std::vector<uint32_t>& all = AllDrawMasks();
    const int total = options.resamples;
    const int step = std::max(1, total / 100);
    std::vector<uint32_t> draws(drawIndex.size());
    std::vector<int64_t> matchSums(rows);
    std::vector<TCurrency> profitSums(rows);
    std::vector<double> z(rows);
    TCounts counts(rows);
    for (int r = 0; r < total; ++r) {
        TDrawStream stream(options.seed, r);
        for (uint32_t& d : draws) d = stream.Next(all);
        SignificanceSumRows(layout, draws.data(), matchSums.data(), profitSums.data());
        for (size_t k = 0; k < rows; ++k) {
            const TRowNull& null = nulls[k];
            const int64_t deviation = std::abs(5 * matchSums[k] - null.expected5);
            counts.matches[k] += deviation >= null.observed5;
            counts.profit[k] +=
                Abs(TWide{kCombCount} * profitSums[k] - null.expectedProfit) >= null.observedProfit;
            z[k] = static_cast<double>(deviation) * null.scale;
        }
        double largest = 0;
        for (size_t j = rows; j-- > 0;) {
            const size_t k = order[j];
            largest = std::max(largest, z[k]);
            counts.adjusted[j] += largest >= nulls[k].observedZ;
        }
        if (options.progress && (r + 1) % step == 0) options.progress(r + 1, total);
    }

    const auto pValue = [total](int64_t count) {
        return static_cast<long double>(count + 1) / (total + 1);
    };
    long double previous = 0;
    for (size_t j = 0; j < rows; ++j) {
        TRatingSignificance& row = out[order[j]];
        if (row.Stakes == 0) continue;
        row.PMatches = pValue(counts.matches[order[j]]);
        row.PProfit = pValue(counts.profit[order[j]]);
        // Adjusted p-values never fall as the observed statistic falls.
        previous = std::max(previous, pValue(counts.adjusted[j]));
        row.PAdjusted = previous;
        const int64_t diff = 5 * row.Matches - nulls[order[j]].expected5;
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

}  // namespace zentrix
