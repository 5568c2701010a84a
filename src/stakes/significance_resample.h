#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/config_data.h"

// The resampling behind RatingSignificance: what it needs of each rating row, and the counts of
// resamples at least as extreme as what was observed.
namespace zentrix::significance_detail {

using TWide = __int128;

// Resamples run in batches of this many, one lane each: a stake's matches over a batch are one
// vector operation.
inline constexpr int kLanes = 16;
inline constexpr int kMatchSlots = 16;  // profit table row per stake size: 0..8 matches, padded
inline constexpr int kKindShift = 24;   // a slot's stake size index sits above its numbers

// A stake as the resampling reads it: its numbers (bit n - 1 for number n) with the index of
// its size's profit row above kKindShift, and the index of its draw.
struct TSlot {
    uint32_t mask;
    uint32_t draw;
};

struct TLayout {
    std::vector<uint32_t> rowStart;  // rows + 1
    std::vector<TSlot> slots;        // row by row
    std::vector<TCurrency> profits;  // size index × kMatchSlots + matches
    uint32_t draws = 0;              // distinct draws
};

// A standardised deviation |S - E| / sd as an exact fraction of integers: its square is
// 19 × square / variance for square = (5 × |S - E|)² and variance = 475 × sd². A row whose sum
// cannot vary has square 0.
struct TDeviation {
    uint64_t square = 0;
    uint64_t variance = 1;
};

// a >= b, exactly: two rows tied in theory are tied here, whatever their sizes.
inline bool AtLeast(const TDeviation& a, const TDeviation& b) {
    using TU = unsigned __int128;
    return TU{a.square} * b.variance >= TU{b.square} * a.variance;
}

// What a resample is compared with, per row.
struct TRowNull {
    int64_t expected5 = 0;  // 5 × the expected matches sum
    int64_t observed5 = 0;  // |5 × matches - expected5|
    // 475 × the variance of the matches sum (an integer); 0 when the sum cannot vary.
    int64_t variance = 0;
    // A resampled profit sum p is as extreme as the observed one when p >= profitHigh or
    // p <= profitLow.
    TWide profitHigh = 0, profitLow = 0;
    TDeviation observed;

    TDeviation Standardised(int64_t deviation5) const {
        if (variance <= 0) return {};
        const auto d = static_cast<uint64_t>(deviation5);
        return {d * d, static_cast<uint64_t>(variance)};
    }
};

struct TResampleCounts {
    std::vector<int64_t> matches, profit;
    std::vector<int64_t> adjusted;  // by rank of the observed deviation, largest first
    explicit TResampleCounts(size_t rows) : matches(rows), profit(rows), adjusted(rows) {}
};

enum class TKernel { Best, Portable };

struct TResampleRun {
    uint64_t seed = 0;
    int resamples = 1;
    int threads = 1;
    TKernel kernel = TKernel::Best;
    // On the calling thread, between batches: the resamples done so far. What it raises stops
    // every thread and comes out of CountResamples.
    std::function<void(int done, int total)> progress;
};

// Every resample draws one random draw per draw index from a stream of its own (so neither the
// order nor the thread it runs on changes it) and counts, per row, whether its matches and its
// profit lie as far from expectation as observed, and per rank, whether the largest
// standardised deviation among the rows from that rank on reaches the observed one of the row
// at that rank (`order`: rows by observed deviation, largest first). Integer counts only, so
// the result is the same for any thread count.
TResampleCounts CountResamples(const TLayout& layout, const std::vector<TRowNull>& nulls,
                               const std::vector<size_t>& order, const TResampleRun& run);

}  // namespace zentrix::significance_detail
