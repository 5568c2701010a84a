/*
 * Turns the chance-test results of rating rows into an 11-column text table, a background colour
 * for the verdict cell, a one-line summary and a sort order for the view. SignificanceTable builds
 * each row through SignificanceCells, which leaves the averages and p-values blank for a row
 * without stakes. SignificanceOrder sorts row indices with CompareSignificance. That compares the
 * comment column as text and every other column through an array of long double sort keys per row,
 * with verdicts ranked below, chance, above.
 */
#include "stakes/rating_significance_view.h"

#include <algorithm>
#include <array>

#include "stakes/ratings.h"
#include "util/format.h"

namespace zentrix {

namespace {

// Gives the formatted value only when shown is true, otherwise an empty cell; SignificanceCells
// passes whether the row has any stakes.
std::string Real(const char* format, long double value, bool shown) {
    return shown ? Format(format, {value}) : std::string();
}

// Divides by kCurrencyScale and prints two decimals. Profit and ExpectedProfit always go through
// here, so those two cells are filled even for a row without stakes.
std::string MoneyText(long double currencyUnits) {
    return Format("%.2f", {currencyUnits / kCurrencyScale});
}

}  // namespace

const std::vector<std::string>& SignificanceHeaders() {
    static const std::vector<std::string> headers = {
        "Комментарий", "Ставок",           "Тиражей",   "Среднее",       "Ожидание", "p",
        "Профит",      "Ожидаемый профит", "p профита", "p с поправкой", "Вывод"};
    return headers;
}

// The cells must follow the order of SignificanceHeaders, with the verdict text last at
// kSignificanceVerdictColumn.
std::vector<std::string> SignificanceCells(const TRatingSignificance& row) {
    const bool any = row.Stakes > 0;
    return {row.Comment,
            std::to_string(row.Stakes),
            std::to_string(row.Draws),
            Real("%.3f", row.Mean(), any),
            Real("%.3f", row.ExpectedMean(), any),
            Real("%.4f", row.PMatches, any),
            MoneyText(row.Profit),
            MoneyText(row.ExpectedProfit),
            Real("%.4f", row.PProfit, any),
            Real("%.4f", row.PAdjusted, any),
            ChanceVerdictText(row.Verdict)};
}

TTextTable SignificanceTable(const std::vector<TRatingSignificance>& rows) {
    TTextTable table;
    table.headers = SignificanceHeaders();
    // Numbers are right-aligned; only the comment and the verdict are left-aligned and get wider
    // columns (400 and 120 against 80).
    table.alignments.assign(kSignificanceColumnCount, TCellAlign::Right);
    table.alignments[0] = TCellAlign::Left;
    table.alignments[kSignificanceVerdictColumn] = TCellAlign::Left;
    table.widths.assign(kSignificanceColumnCount, 80);
    table.widths[0] = 400;
    table.widths[kSignificanceVerdictColumn] = 120;
    for (const TRatingSignificance& row : rows) table.rows.push_back(SignificanceCells(row));
    return table;
}

// NoStakes shares the no-colour result with Chance, so only a departure from chance is tinted.
std::optional<TColor> VerdictColor(TChanceVerdict verdict) {
    switch (verdict) {
        case TChanceVerdict::Above:
            return TColor{200, 240, 200};
        case TChanceVerdict::Below:
            return TColor{255, 210, 210};
        case TChanceVerdict::NoStakes:
        case TChanceVerdict::Chance:
            break;
    }
    return std::nullopt;
}

// The total counts every row, including rows without stakes.
std::string ChanceSummary(const std::vector<TRatingSignificance>& rows) {
    return Format(kChanceSummaryText,
                  {CountAboveChance(rows), CountBelowChance(rows), static_cast<int>(rows.size())});
}

namespace {

// Below chance, as chance, above chance: the direction the verdict points.
int VerdictRank(TChanceVerdict verdict) {
    // NoStakes ranks with Chance at 1, so sorting by the verdict column puts both between Below
    // and Above.
    switch (verdict) {
        case TChanceVerdict::Below:
            return 0;
        case TChanceVerdict::Above:
            return 2;
        case TChanceVerdict::Chance:
        case TChanceVerdict::NoStakes:
            break;
    }
    return 1;
}

// What each column after the comment sorts by (a long double holds every count and sum exactly).
std::array<long double, kSignificanceColumnCount> SortValues(const TRatingSignificance& r) {
    // Index 0 is a placeholder: CompareSignificance compares the comment as text and never reads
    // it. The other entries line up with the cells of SignificanceCells, so a column number sorts
    // by the quantity that column shows.
    return {0,
            static_cast<long double>(r.Stakes),
            static_cast<long double>(r.Draws),
            r.Mean(),
            r.ExpectedMean(),
            r.PMatches,
            static_cast<long double>(r.Profit),
            r.ExpectedProfit,
            r.PProfit,
            r.PAdjusted,
            static_cast<long double>(VerdictRank(r.Verdict))};
}

int CompareSignificance(const TRatingSignificance& a, const TRatingSignificance& b, int column) {
    if (column == 0) return CompareComments(a.Comment, b.Comment);
    // A column out of range compares equal, so SignificanceOrder only moves stakeless rows last
    // and keeps the rest in index order.
    if (column < 0 || column >= kSignificanceColumnCount) return 0;
    // Both arrays are built in full on each comparison, though only one entry is read.
    const long double va = SortValues(a)[column], vb = SortValues(b)[column];
    return va < vb ? -1 : vb < va ? 1 : 0;
}

}  // namespace

std::vector<size_t> SignificanceOrder(const std::vector<TRatingSignificance>& rows, int column,
                                      bool descending) {
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t ia, size_t ib) {
        const TRatingSignificance& a = rows[ia];
        const TRatingSignificance& b = rows[ib];
        // This test comes before the column and the direction, so descending order does not bring
        // stakeless rows to the front. Two stakeless rows fall through to the column comparison.
        if ((a.Stakes == 0) != (b.Stakes == 0)) return b.Stakes == 0;
        const int c = CompareSignificance(a, b, column);
        // Descending flips the strict test instead of reversing the result, so stable_sort keeps
        // equal rows in index order in both directions.
        return descending ? c > 0 : c < 0;
    });
    return order;
}

}  // namespace zentrix
