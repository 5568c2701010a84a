#pragma once

#include <string>
#include <vector>

#include "stakes/rating_rec.h"
#include "stakes/stake_rec.h"

namespace zentrix {

inline constexpr int kRatingColumnCount = 24;
inline constexpr int kRatingAverageColumn = 3;

inline constexpr const char* kRatingOverflow =
    "Строка рейтинга \"%s\" переполнена: её суммы не могут больше расти. Пересчитайте рейтинг "
    "по текущим ставкам.";
inline constexpr const char* kBadRatingRows =
    "%s: строка рейтинга \"%s\" повреждена (%s) и не загружена";

// Counts a checked stake in the row of its comment, appending the row when there is none.
// Does not sort. A sum that would wrap raises EZentrix kRatingOverflow and changes nothing.
void AddToRatings(TRatingsArray& ratings, const TStakeRec& stake);
// Empty when the row's counts agree (none negative, the histogram adding up to its stakes and
// matches), else what is wrong.
std::string RatingRecordProblem(const TRatingRec& row);
// The file's content for the rows, in their order.
std::string RatingsFileBytes(const TRatingsArray& ratings);
// The ratings of the checked stakes for a draw, in file order.
TRatingsArray RebuildRatings(const std::vector<TStakeRec>& stakes);

// Comments as the sort orders them: negative when a goes first ascending.
int CompareComments(const std::string& a, const std::string& b);
// The sort's comparison of two rows by a view column: negative when a goes first ascending. A
// row with no stakes compares equal to every row.
int CompareRatings(const TRatingRec& a, const TRatingRec& b, int column);
// Sorts in place; nothing happens for fewer than two rows or a negative column.
void SortRatings(TRatingsArray& ratings, int column, bool descending);

// The ratings file: whole records back to back. A file that did not read whole is copied aside
// before it is first overwritten.
class TRatingsFile {
  public:
    explicit TRatingsFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    // Every whole record (none for a missing file); raises EFileError after keeping what was
    // read in `ratings`. Rows whose counts disagree are damage: left out and reported.
    void Load(TRatingsArray& ratings);
    // Raises EFileError; the previous file stays whole then.
    void Save(const TRatingsArray& ratings);
    bool Damaged() const { return damaged_; }

  private:
    std::string path_;
    bool damaged_ = false;
    int bad_ = 0;
};

}  // namespace zentrix
