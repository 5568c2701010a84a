/*
 * Holds the parameters dialog's state apart from its window and turns it back into settings.
 * OpenParamsDialog builds the model from stored settings, clamping values to their keys' ranges.
 * The window then edits the model's fields, prize strings and segment grid. Result merges them
 * into a copy of the opened settings, so fields the dialog does not show keep their values.
 * TSegmentGrid keeps one text cell per number 1..kMaxNumber, laid out by the column count, and
 * reads them back as digits.
 */
#include "core/params_dialog.h"

#include <algorithm>

#include "core/config.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// The dialog checks its controls by the keys they edit.
const TConfigKey& MatrixColsKey() {
    // Looked up once and kept by reference, so the returned key must stay valid for every later
    // call.
    static const TConfigKey& key = FindConfigKey("GLOBAL", "MatrixCols");
    return key;
}

int ClampCols(int cols) {
    return ClampIntegerToKey(MatrixColsKey(), cols);
}

uint8_t SegmentOf(const std::string& cell) {
    auto v = TryStrToInt(Trim(cell));
    // An unreadable or out-of-range cell reads as segment 1: both "" and "12" give 1.
    return static_cast<uint8_t>(v && *v >= 1 && *v <= 9 ? *v : 1);
}

// The prize for `overlap` matching numbers as the stake accounting would pay it: the first entry
// for that many matches.
TCurrency PrizeFor(const TConfigData& data, int overlap) {
    // Later entries for the same overlap are ignored, and no entry means a prize of 0.
    for (const TProfit& p : data.Profits)
        if (p.Overlap == overlap) return p.Profit;
    return 0;
}

}  // namespace

std::vector<std::string> PrizeTableRows(const TConfigData& data) {
    std::vector<std::string> rows;
    // One row per overlap 0..kPrizeRows-1, e.g. "4=1.50", so a missing entry shows as 0.00.
    for (int i = 0; i < kPrizeRows; ++i)
        rows.push_back(Format("%d=%.2f", {i, FromCurrency(PrizeFor(data, i))}));
    return rows;
}

std::vector<TProfit> PrizeTableResult(const std::array<std::string, kPrizeRows>& values) {
    std::vector<TProfit> profits;
    for (int i = 0; i < kPrizeRows; ++i) {
        TProfit p;
        p.Overlap = static_cast<uint8_t>(i);
        // A readable value is clamped. An unreadable one leaves the prize as TProfit starts it.
        // Every overlap gets an entry, so the result always has kPrizeRows of them.
        if (auto v = TryStrToFloat(values[i])) p.Profit = ClampMoney(*v);
        profits.push_back(p);
    }
    return profits;
}

bool PrizeValueCharAllowed(char32_t c) {
    // Control characters (below 32, and 127) pass so editing keys keep working. The separator is
    // compared as one byte.
    return c < 32 || c == 127 || (c >= '0' && c <= '9') ||
           c == static_cast<unsigned char>(FormatSettings().decimalSeparator);
}

bool SegmentCharAllowed(char32_t c) {
    return c < 32 || c == 127 || (c >= '0' && c <= '9');
}

// Digits outside 1..9 are shown as 1, the same value SegmentOf reads back.
TSegmentGrid::TSegmentGrid(const std::array<uint8_t, kMaxNumber>& segments, int cols)
    : cols_(ClampCols(cols)) {
    for (int i = 0; i < kMaxNumber; ++i)
        cells_[i] = std::to_string(segments[i] >= 1 && segments[i] <= 9 ? segments[i] : 1);
}

int TSegmentGrid::Rows() const {
    return GroupCount(1, kMaxNumber, cols_);
}

int TSegmentGrid::NumberAt(int row, int col) const {
    // Cells past the last number in the final row, and any negative or too-wide coordinate, have
    // number 0. Cell shows these as empty and SetCell ignores them.
    if (row < 0 || col < 0 || col >= cols_) return 0;
    int n = CellNumber(row, cols_, col);
    return n >= 1 && n <= kMaxNumber ? n : 0;
}

const std::string& TSegmentGrid::Cell(int row, int col) const {
    static const std::string kNone;
    int n = NumberAt(row, col);
    return n ? cells_[n - 1] : kNone;
}

std::optional<std::string> TSegmentGrid::SetCell(int row, int col, const std::string& text) {
    int n = NumberAt(row, col);
    if (!n) return std::nullopt;
    // The accepted range comes from the MatrixSegments key, not from the 1..9 that SegmentOf uses.
    static const TConfigKey& key = FindConfigKey("GLOBAL", "MatrixSegments");
    auto v = TryStrToInt(text);
    // An empty cell is allowed while typing and stored as empty, and Segments reads it as 1. A bad
    // text is stored as "1" and its error text returned for the window to show.
    const bool bad = !text.empty() && (!v || *v < key.lo || *v > key.hi);
    std::optional<std::string> error;
    if (bad) error = RuleErrorText(key, key.key, text);
    cells_[n - 1] = bad ? std::string("1") : std::string(text);
    return error;
}

void TSegmentGrid::SetCols(int cols) {
    // Digits are read before the column count changes, then each cell is rewritten as its plain
    // digit, so an empty cell becomes "1".
    const std::array<uint8_t, kMaxNumber> digits = Segments();
    cols_ = ClampCols(cols);
    for (int i = 0; i < kMaxNumber; ++i) cells_[i] = std::to_string(digits[i]);
}

std::array<uint8_t, kMaxNumber> TSegmentGrid::Segments() const {
    std::array<uint8_t, kMaxNumber> digits;
    for (int i = 0; i < kMaxNumber; ++i) digits[i] = SegmentOf(cells_[i]);
    return digits;
}

int TParamsDialogModel::MatrixRows() const {
    return GroupCount(1, kMaxNumber, matrixCols);
}

void TParamsDialogModel::SetMatrixCols(int cols) {
    matrixCols = ClampCols(cols);
    // Keeps the grid's column count equal to the model's.
    segments.SetCols(matrixCols);
}

TConfigData TParamsDialogModel::Result() const {
    // Starting from the opened settings keeps every field the dialog does not edit.
    TConfigData d = original;
    d.MatrixCols = ClampCols(matrixCols);
    d.ChannelSize = ClampIntegerToKey(FindConfigKey("GLOBAL", "ChannelSize"), channelSize);
    // The third argument is the value used when the cost cannot be used, 0 here.
    d.Cost = ToCurrency(ClampRealToKey(FindConfigKey("STAKES", "Cost"), FromCurrency(cost), 0));
    d.Profits = PrizeTableResult(prizeValues);
    // The whole CDL block is copied first, then its three weights are clamped to their keys.
    d.CDL = cdl;
    // A weight the dialog cannot read keeps the value it opened with.
    auto weight = [](const char* key, long double value, long double old) {
        return ClampRealToKey(FindConfigKey("CDL", key), value, old);
    };
    d.CDL.Count = weight("Count", cdl.Count, original.CDL.Count);
    d.CDL.Deviation = weight("Deviation", cdl.Deviation, original.CDL.Deviation);
    d.CDL.Level = weight("Level", cdl.Level, original.CDL.Level);
    d.MatrixSegments = segments.Segments();
    return d;
}

TParamsDialogModel OpenParamsDialog(const TConfigData& data) {
    TParamsDialogModel m;
    m.original = data;
    m.matrixCols = ClampCols(data.MatrixCols);
    m.channelSize = ClampIntegerToKey(FindConfigKey("GLOBAL", "ChannelSize"), data.ChannelSize);
    m.cost = data.Cost;
    for (int i = 0; i < kPrizeRows; ++i)
        m.prizeValues[i] = Format("%.2f", {FromCurrency(PrizeFor(data, i))});
    m.cdl = data.CDL;
    m.segments = TSegmentGrid(data.MatrixSegments, m.matrixCols);
    return m;
}

}  // namespace zentrix
