#include "stakes/rating_significance_view.h"

#include "util/format.h"

namespace zentrix {

namespace {

std::string Real(const char* format, long double value, bool shown) {
    return shown ? Format(format, {value}) : std::string();
}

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
    table.alignments.assign(kSignificanceColumnCount, TCellAlign::Right);
    table.alignments[0] = TCellAlign::Left;
    table.alignments[kSignificanceVerdictColumn] = TCellAlign::Left;
    table.widths.assign(kSignificanceColumnCount, 80);
    table.widths[0] = 400;
    table.widths[kSignificanceVerdictColumn] = 120;
    for (const TRatingSignificance& row : rows) table.rows.push_back(SignificanceCells(row));
    return table;
}

std::optional<TColor> VerdictColor(TChanceVerdict verdict) {
    switch (verdict) {
        case TChanceVerdict::Above:
            return TColor{200, 240, 200};
        case TChanceVerdict::Below:
            return TColor{255, 210, 210};
        case TChanceVerdict::Chance:
            break;
    }
    return std::nullopt;
}

std::string AboveChanceSummary(const std::vector<TRatingSignificance>& rows) {
    return Format(kAboveChanceText, {CountAboveChance(rows), static_cast<int>(rows.size())});
}

}  // namespace zentrix
