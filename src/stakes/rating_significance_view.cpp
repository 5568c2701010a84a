#include "stakes/rating_significance_view.h"

#include "stakes/ratings_view.h"
#include "util/format.h"

namespace zentrix {

namespace {

std::string Real(const char* format, long double value, bool shown) {
    return shown ? Format(format, {value}) : std::string();
}

}  // namespace

const std::vector<std::string>& SignificanceHeaders() {
    static const std::vector<std::string> headers = {
        "Комментарий", "Ставок",           "Тиражей",   "Среднее",       "Ожидание", "p",
        "Профит",      "Ожидаемый профит", "p профита", "p с поправкой", "Вывод"};
    return headers;
}

std::vector<std::string> SignificanceCells(const TRatingSignificance& row) {
    const bool any = row.Stakes > 0;
    return {row.Comment,
            std::to_string(row.Stakes),
            std::to_string(row.Draws),
            Real("%.3f", row.Mean(), any),
            Real("%.3f", row.ExpectedMean(), any),
            Real("%.4f", row.PMatches, any),
            Money(row.Profit),
            Money(row.ExpectedProfit),
            Real("%.4f", row.PProfit, any),
            Real("%.4f", row.PAdjusted, any),
            ChanceVerdictText(row.Verdict)};
}

TTextTable SignificanceTable(const std::vector<TRatingSignificance>& rows) {
    TTextTable table;
    table.headers = SignificanceHeaders();
    table.alignments.assign(kSignificanceColumnCount, TCellAlign::Right);
    table.alignments[0] = TCellAlign::Left;
    table.alignments[kSignificanceVerdictColumn] = TCellAlign::Left;
    table.widths.assign(kSignificanceColumnCount, 80);
    table.widths[0] = 400;
    table.widths[kSignificanceVerdictColumn] = 120;
    for (const TRatingSignificance& row : rows) table.rows.push_back(SignificanceCells(row));
    return table;
}

TColor VerdictColor(TChanceVerdict verdict) {
    switch (verdict) {
        case TChanceVerdict::Above:
            return {0, 128, 0};
        case TChanceVerdict::Below:
            return {192, 0, 0};
        case TChanceVerdict::Chance:
            break;
    }
    return {110, 110, 110};
}

std::string AboveChanceSummary(const std::vector<TRatingSignificance>& rows) {
    return Format(kAboveChanceText, {CountAboveChance(rows), static_cast<int>(rows.size())});
}

}  // namespace zentrix
