#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/config_data.h"
#include "core/game.h"
#include "stakes/rating_rec.h"
#include "stakes/stake_rec.h"

namespace zentrix {

// Does a rating row beat chance? The null: every checked draw is a uniform random 8 of 20,
// independent of the stakes. Expectations are exact; p-values come from resampling the checked
// draws (one random draw per draw number, shared by every stake of every row, so rows stay as
// dependent as they really are), and the Westfall–Young step-down max-T over the same resamples
// holds the family-wise error over all rows at 5%.

inline constexpr int kDefaultResamples = 10000;
inline constexpr uint64_t kDefaultResampleSeed = 1;
inline constexpr long double kFamilyErrorRate = 0.05L;
inline constexpr int kMaxSignificanceThreads = 1024;

// NoStakes: the row has no checked stakes left in the stakes file, so nothing to judge.
enum class TChanceVerdict { Chance, Above, Below, NoStakes };
inline constexpr const char* kVerdictAbove = "выше случайного";
inline constexpr const char* kVerdictBelow = "ниже случайного";
inline constexpr const char* kVerdictChance = "как случайно";
inline constexpr const char* kVerdictNoStakes = "нет ставок";
const char* ChanceVerdictText(TChanceVerdict verdict);

// How many of the kCombCount draws give a stake of `count` numbers (1..20) exactly m matches,
// m = 0..8 (hypergeometric).
std::array<int64_t, kCombSize + 1> StakeMatchCounts(int count);
// The mean matches of such a stake: 8 × count / 20.
long double ExpectedStakeMatches(int count);
// Its mean profit in currency units (value × 10000) with the cost and the prize table in force.
long double ExpectedStakeProfit(const TConfigData& config, int count);

struct TSignificanceOptions {
    int resamples = kDefaultResamples;  // at least 1
    uint64_t seed = kDefaultResampleSeed;
    // Threads sharing the resamples; 0: one per core. The result is the same for any number.
    int threads = 0;
    // The plain loop even where the processor has the vector one (they agree; for tests).
    bool portableKernel = false;
    // Called on the calling thread now and then with the resamples done so far; what it raises
    // stops the computation and comes out of RatingSignificance.
    std::function<void(int done, int total)> progress;
};

// One rating row against chance, over the checked stakes of the stakes file that carry its
// comment (case-insensitively); a row whose stakes were deleted has none.
struct TRatingSignificance {
    std::string Comment;
    int64_t Stakes = 0;
    int64_t Draws = 0;                // distinct draws its stakes were checked against
    int64_t Matches = 0;              // the sum of their matches
    long double ExpectedMatches = 0;  // of that sum under the null
    TCurrency Profit = 0;             // with the prize table in force
    long double ExpectedProfit = 0;   // currency units
    long double PMatches = 1;         // two-sided, of the mean matches
    long double PProfit = 1;          // two-sided, of the profit; per row only
    long double PAdjusted = 1;        // of the mean matches, over all rows
    TChanceVerdict Verdict = TChanceVerdict::Chance;

    long double Mean() const {
        return Stakes == 0 ? 0 : static_cast<long double>(Matches) / Stakes;
    }
    long double ExpectedMean() const { return Stakes == 0 ? 0 : ExpectedMatches / Stakes; }
};

// One result per rating row, in the ratings' order. Raises EZentrix when a row's profits could
// outgrow the money type or it holds more than 50 million stakes.
std::vector<TRatingSignificance> RatingSignificance(const TRatingsArray& ratings,
                                                    const std::vector<TStakeRec>& stakes,
                                                    const TConfigData& config,
                                                    const TSignificanceOptions& options = {});

// How many rows beat chance after the correction, and how many fall below it.
int CountAboveChance(const std::vector<TRatingSignificance>& rows);
int CountBelowChance(const std::vector<TRatingSignificance>& rows);

}  // namespace zentrix
