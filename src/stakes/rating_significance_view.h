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
inline constexpr const char* kAboveChanceText =
    "Выше случайного после поправки: %d из %d строк рейтинга";

const std::vector<std::string>& SignificanceHeaders();
// The 11 cell texts of a row; the averages and p-values are empty for a row without stakes.
std::vector<std::string> SignificanceCells(const TRatingSignificance& row);
TTextTable SignificanceTable(const std::vector<TRatingSignificance>& rows);
// The verdict cell's background: green above chance, red below, none as chance.
std::optional<TColor> VerdictColor(TChanceVerdict verdict);
// kAboveChanceText for the rows.
std::string AboveChanceSummary(const std::vector<TRatingSignificance>& rows);

}  // namespace zentrix
