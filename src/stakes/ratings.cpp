/*
 * Keeps the rating rows. For each comment it holds the number of checked stakes, their summed
 * matches and profit, and a histogram of matches 0..kCombSize. AddToRatings folds one stake into
 * its row with overflow-checked sums, and RebuildRatings replays every checked stake that has a
 * draw. RatingRecordProblem checks a row's totals against its histogram. CompareRatings and
 * SortRatings order rows by a view column. TRatingsFile loads whole fixed-size records, drops rows
 * whose counts disagree and marks the file damaged, so that Save backs it up before overwriting
 * it.
 */
#include "stakes/ratings.h"

#include <algorithm>
#include <cstdlib>

#include "core/archive_file.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/rounding.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// AddChecked depends on this never returning: the sum it was building is then dropped.
[[noreturn]] void Overflow(const TRatingRec& row) {
    throw EZentrix(Format(kRatingOverflow, {row.Comment}));
}

template <typename T>
void AddChecked(T& sum, T value, const TRatingRec& row) {
    // __builtin_add_overflow stores the wrapped result in sum even when it reports overflow, which
    // is why AddToRatings works on a copy.
    if (__builtin_add_overflow(sum, value, &sum)) Overflow(row);
}

}  // namespace

void AddToRatings(TRatingsArray& ratings, const TStakeRec& stake) {
    const int32_t matches = stake.Matches();
    // A match count outside 0..kCombSize would index past the histogram, so such a stake is not
    // counted.
    if (matches < 0 || matches > kCombSize) return;
    // The first row whose comment matches case-insensitively takes the stake.
    for (TRatingRec& row : ratings)
        if (SameText(row.Comment, stake.Comment)) {
            // Checked on a copy: a sum that would wrap leaves the row as it was.
            TRatingRec next = row;
            AddChecked(next.Stakes, int32_t{1}, row);
            AddChecked(next.Matches, matches, row);
            AddChecked(next.Profit, stake.Profit, row);
            AddChecked(next.Histogram[matches], int32_t{1}, row);
            row = next;
            return;
        }
    // No row matched: a new row is appended at the end. For example, a stake with 3 matches starts
    // at Stakes 1, Matches 3 and Histogram[3] 1.
    TRatingRec row;
    row.Comment = stake.Comment;
    row.Stakes = 1;
    row.Matches = matches;
    row.Profit = stake.Profit;
    row.Histogram[matches] = 1;
    ratings.push_back(row);
}

std::string RatingRecordProblem(const TRatingRec& row) {
    if (row.Stakes < 0 || row.Matches < 0) return "отрицательный счётчик";
    // The sums run in int64_t, so int32 counts multiplied by i up to kCombSize cannot wrap. For
    // example, Histogram[0] = 1 and Histogram[3] = 2 must go with Stakes 3 and Matches 6.
    int64_t stakes = 0, matches = 0;
    for (int i = 0; i <= kCombSize; ++i) {
        if (row.Histogram[i] < 0) return "отрицательный счётчик";
        stakes += row.Histogram[i];
        matches += int64_t{row.Histogram[i]} * i;
    }
    if (stakes != row.Stakes || matches != row.Matches) return "счётчики не сходятся";
    return {};
}

std::string RatingsFileBytes(const TRatingsArray& ratings) {
    std::string bytes;
    bytes.reserve(ratings.size() * kRatingRecordSize);
    for (const TRatingRec& row : ratings) WriteRatingRecord(bytes, row);
    return bytes;
}

TRatingsArray RebuildRatings(const std::vector<TStakeRec>& stakes) {
    TRatingsArray ratings;
    for (const TStakeRec& stake : stakes)
        if (stake.Draw >= 0 && stake.Checked) AddToRatings(ratings, stake);
    return ratings;
}

namespace {

int Sign(int64_t v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

// Case decides only between texts equal without it, a small letter first (as the system's
// word sort does).
int CompareComments(const std::string& a, const std::string& b) {
    // For example, "abc" against "ABC": CompareText gives 0, a.compare(b) is positive because 'a'
    // sorts after 'A', and negating it puts "abc" first.
    if (int c = CompareText(a, b); c != 0) return c;
    return -a.compare(b);
}

int CompareRatings(const TRatingRec& a, const TRatingRec& b, int column) {
    // Returning here also keeps the average columns from dividing by zero stakes.
    if (a.Stakes == 0 || b.Stakes == 0) return 0;
    const long double sa = a.Stakes, sb = b.Stakes;
    switch (column) {
        case 0:
            return CompareComments(a.Comment, b.Comment);
        case 1:
            return Sign(int64_t{a.Stakes} - b.Stakes);
        case 2:
            return Sign(int64_t{a.Matches} - b.Matches);
        case 3:
            // Averages are compared to two decimals. A gap under 0.005 rounds to 0 and counts as
            // equal: 3.124 against 3.120 gives 0.4, which rounds to 0.
            return Sign(RoundHalfEven((a.Matches / sa - b.Matches / sb) * 100));
        case 4:
            // Apart in long double: a damaged file's extremes overflow an integer difference.
            return Sign(RoundHalfEven(
                (static_cast<long double>(a.Profit) - static_cast<long double>(b.Profit)) / 100));
        // Profit per stake is compared in steps of 100 currency units; a smaller gap counts as
        // equal.
        case 5:
            return Sign(RoundHalfEven((a.Profit / sa - b.Profit / sb) / 100));
        default:
            // Columns 6..14 are histogram entries 0..8.
            if (column >= 6 && column <= 14)
                return Sign(int64_t{a.Histogram[column - 6]} - b.Histogram[column - 6]);
            return 0;
    }
}

// A merge sort: it asks nothing of the comparison (rows with no stakes equal everything),
// where the standard sorts may run out of range.
void SortRatings(TRatingsArray& ratings, int column, bool descending) {
    if (ratings.size() < 2 || column < 0) return;
    auto before = [&](const TRatingRec& a, const TRatingRec& b) {
        const int c = CompareRatings(a, b, column);
        return descending ? c > 0 : c < 0;
    };
    // The merge works bottom-up. Runs of width 1, 2, 4 and so on are merged from ratings into
    // buffer, then the two swap, so ratings holds the merged runs after each pass. Five rows take
    // three passes.
    TRatingsArray buffer(ratings.size());
    for (size_t width = 1; width < ratings.size(); width *= 2) {
        for (size_t lo = 0; lo < ratings.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, ratings.size());
            const size_t hi = std::min(lo + 2 * width, ratings.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = before(ratings[j], ratings[i]) ? ratings[j++] : ratings[i++];
            while (i < mid) buffer[k++] = ratings[i++];
            while (j < hi) buffer[k++] = ratings[j++];
        }
        ratings.swap(buffer);
    }
}

void TRatingsFile::Load(TRatingsArray& ratings) {
    ratings.clear();
    bad_ = 0;
    // A missing file gives no rows and no error, and leaves damaged_ unchanged.
    if (NothingAt(path_)) return;
    std::string error;
    const std::string bytes = ReadAvailableBytes(path_, error);
    if (!error.empty()) error = path_ + ": " + error;
    // Only whole kRatingRecordSize records are read; a partial record at the end is reported only
    // when nothing else went wrong.
    for (size_t at = 0; at + kRatingRecordSize <= bytes.size(); at += kRatingRecordSize) {
        TRatingRec row = ReadRatingRecord(std::string_view(bytes).substr(at));
        const std::string problem = RatingRecordProblem(row);
        if (problem.empty()) {
            ratings.push_back(std::move(row));
        } else if (bad_++ == 0 && error.empty()) {
            error = Format(kBadRatingRows, {path_, row.Comment, problem});
        }
    }
    if (bad_ > 1) error += Format(" (всего таких строк: %d)", {bad_});
    if (error.empty() && bytes.size() % kRatingRecordSize != 0)
        error = path_ + ": файл содержит неполную запись";
    if (error.empty()) return;
    // The file is marked damaged before throwing so that the next Save backs it up first. The good
    // rows stay in ratings.
    damaged_ = true;
    throw EFileError(error);
}

void TRatingsFile::Save(const TRatingsArray& ratings) {
    const std::string bytes = RatingsFileBytes(ratings);
    // The damaged file is copied aside before the atomic write replaces it. damaged_ clears only
    // after the write returns, so a write that throws leaves it set.
    if (damaged_) BackupDamagedFile(path_);
    AtomicWriteFile(path_, bytes);
    damaged_ = false;
}

}  // namespace zentrix
