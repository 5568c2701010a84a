/*
 * Formats rating rows for the list and the CSV export, 24 cells per row. A row holds the comment,
 * the stake and match counts, the average matches, the profit, the average profit and the
 * histogram 0..kCombSize, then one "E" column per match count in the chosen TEffMode. RatingsTable
 * and RatingsCsvLines both build rows with RatingCells, so the file holds what the list shows.
 */
#include "stakes/ratings_view.h"

#include "core/game.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/rounding.h"

namespace zentrix {

namespace {

std::string Money(long double valueTimes10000) {
    return Format("%.2f", {valueTimes10000 / kCurrencyScale});
}

std::string Average(const TRatingRec& row) {
    return row.Stakes == 0 ? std::string()
                           : Format("%.3f", {static_cast<long double>(row.Matches) / row.Stakes});
}

// The average profit is rounded half-to-even to whole currency units before it is divided by
// kCurrencyScale for display.
std::string AverageProfit(const TRatingRec& row) {
    if (row.Stakes == 0) return {};
    return Money(
        static_cast<long double>(RoundHalfEven(static_cast<long double>(row.Profit) / row.Stakes)));
}

// p comes from MatchTables for i matches. Expected gives s × p. Absolute gives the row's share of
// i matches minus p, in percentage points, and Relative gives that share divided by p, as a
// percentage. For example, 100 stakes, p = 0.25 and 30 stakes with i matches give 25, 5.000% and
// 120.000%.
std::string Effectiveness(const TRatingRec& row, int i, TEffMode mode) {
    if (row.Stakes == 0) return {};
    const long double s = row.Stakes;
    const long double p = MatchTables().probabilities[i];
    switch (mode) {
        case TEffMode::Expected:
            return std::to_string(RoundHalfEven(s * p));
        case TEffMode::Absolute:
            return Format("%.3f%%", {row.Histogram[i] * 100.0L / s - p * 100});
        case TEffMode::Relative:
            return Format("%.3f%%", {row.Histogram[i] * 100.0L / (s * p)});
    }
    return {};
}

// Doubles each quote inside the text and wraps the whole text in quotes, so a"b becomes "a""b".
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

const std::array<std::string, kRatingColumnCount>& RatingHeaders() {
    // Columns 6..14 are titled with the match counts and columns 15..23 with E and the same
    // counts.
    static const std::array<std::string, kRatingColumnCount> headers = [] {
        std::array<std::string, kRatingColumnCount> h = {"Комментарий", "Ставок", "Совпало",
                                                         "Среднее",     "Профит", "Ср. профит"};
        for (int i = 0; i <= kCombSize; ++i) {
            h[6 + i] = std::to_string(i);
            h[15 + i] = "E" + std::to_string(i);
        }
        return h;
    }();
    return headers;
}

std::vector<std::string> RatingCells(const TRatingRec& row, TEffMode mode) {
    // An EZentrix raised while formatting turns the whole row into kBadRatingRow with blank cells,
    // so one bad row does not stop the table or the export.
    try {
        std::vector<std::string> cells = {
            row.Comment,  std::to_string(row.Stakes), std::to_string(row.Matches),
            Average(row), Money(row.Profit),          AverageProfit(row)};
        for (int32_t count : row.Histogram) cells.push_back(std::to_string(count));
        for (int i = 0; i <= kCombSize; ++i) cells.push_back(Effectiveness(row, i, mode));
        return cells;
    } catch (const EZentrix&) {
        std::vector<std::string> cells(kRatingColumnCount);
        cells[0] = kBadRatingRow;
        return cells;
    }
}

TTextTable RatingsTable(const TRatingsArray& ratings, TEffMode mode) {
    TTextTable table;
    table.headers.assign(RatingHeaders().begin(), RatingHeaders().end());
    table.alignments.assign(kRatingColumnCount, TCellAlign::Right);
    table.alignments[0] = TCellAlign::Left;
    table.widths.assign(kRatingColumnCount, 60);
    table.widths[0] = 400;
    for (const TRatingRec& row : ratings) table.rows.push_back(RatingCells(row, mode));
    return table;
}

std::vector<std::string> RatingsCsvLines(const TRatingsArray& ratings, TEffMode mode) {
    auto line = [](const std::vector<std::string>& fields, bool quoteAll) {
        std::string text;
        for (size_t i = 0; i < fields.size(); ++i)
            text += (i == 0 ? "" : ";") + (quoteAll || i == 0 ? Quoted(fields[i]) : fields[i]);
        return text;
    };
    std::vector<std::string> lines{line({RatingHeaders().begin(), RatingHeaders().end()}, true)};
    // The rows as the list shows them: every column of the header, the "E" ones in its mode.
    for (const TRatingRec& row : ratings) lines.push_back(line(RatingCells(row, mode), false));
    return lines;
}

void ExportRatingsCsv(const std::string& path, const TRatingsArray& ratings, TEffMode mode) {
    WriteTextLines(path, RatingsCsvLines(ratings, mode));
}

}  // namespace zentrix
