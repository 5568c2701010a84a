#pragma once

#include <optional>
#include <string>
#include <vector>

#include "present/palette.h"
#include "present/text_table.h"
#include "stakes/rating_significance.h"

namespace zentrix {

inline constexpr int kSignificanceColumnCount = 11;
inline constexpr int kSignificanceVerdictColumn = 10;
inline constexpr const char* kChanceSummaryText =
    "Выше случайного после поправки: %d, ниже случайного: %d из %d строк рейтинга";

const std::vector<std::string>& SignificanceHeaders();
// The 11 cell texts of a row; the averages and p-values are empty for a row without stakes.
std::vector<std::string> SignificanceCells(const TRatingSignificance& row);
TTextTable SignificanceTable(const std::vector<TRatingSignificance>& rows);
// The verdict cell's background: green above chance, red below, none as chance.
std::optional<TColor> VerdictColor(TChanceVerdict verdict);
// kChanceSummaryText for the rows.
std::string ChanceSummary(const std::vector<TRatingSignificance>& rows);

// The rows' indices in the order of a view column, ascending or descending; equal rows keep
// their order, and rows without stakes (nothing to compare) come last either way.
std::vector<size_t> SignificanceOrder(const std::vector<TRatingSignificance>& rows, int column,
                                      bool descending);

}  // namespace zentrix
