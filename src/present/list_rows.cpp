/*
 * Turns draws and combinations into row texts, headers and cell colours for the virtual lists.
 * Draw rows run newest first, so row 0 is the last element of the array. Rows out of range give
 * empty texts and no colour.
 */
#include "present/list_rows.h"

#include "core/archive.h"

namespace zentrix {

namespace {

bool ValidRow(size_t size, int row) {
    // A negative row fails the first test, so the unsigned index below never wraps.
    return row >= 0 && row < static_cast<int>(size);
}

const TDraw& DrawAtRow(const TDrawsArray& draws, int row) {
    // For example, with 5 draws, row 0 reads index 4 and row 4 reads index 0.
    return draws[draws.size() - 1 - static_cast<size_t>(row)];
}

std::vector<std::string> NumberHeaders() {
    std::vector<std::string> h;
    for (int i = 1; i <= kCombSize; ++i) h.push_back(std::to_string(i));
    return h;
}

}  // namespace

std::vector<std::string> DrawsListHeader() {
    std::vector<std::string> h{"Тираж"};
    for (std::string& n : NumberHeaders()) h.push_back(std::move(n));
    // The header order matches DrawsListRow: the draw number, the kCombSize numbers, Extra, the
    // sum, then the date.
    h.insert(h.end(), {"E", "S", "Дата тиража"});
    return h;
}

std::vector<std::string> DrawsListRow(const TDrawsArray& draws, int row, bool sorted) {
    if (!ValidRow(draws.size(), row)) return {};
    const TDraw& d = DrawAtRow(draws, row);
    const TComb numbers = DrawNumbers(d, sorted);
    std::vector<std::string> cells{std::to_string(d.Number)};
    for (uint8_t n : numbers) cells.push_back(std::to_string(n));
    cells.push_back(std::to_string(d.Extra));
    cells.push_back(std::to_string(NumbersSum(numbers)));
    cells.push_back(d.DateText());
    return cells;
}

std::optional<TColor> DrawsListCellColor(const TDrawsArray& draws, int row, int column, int offset,
                                         bool sorted, bool colorDraws, int channelSize) {
    if (!ValidRow(draws.size(), row)) return std::nullopt;
    // The row at offset is the reference row.
    const bool reference = row == offset;
    // Without draw colouring, only the reference row gets a colour.
    if (!colorDraws) return reference ? std::optional<TColor>(kReferenceRowColor) : std::nullopt;
    // Column 0 holds the draw number, so columns 1..kCombSize map to the numbers in the same order
    // the row shows.
    if (column >= 1 && column <= kCombSize)
        return ChannelColor(DrawNumbers(DrawAtRow(draws, row), sorted)[column - 1], channelSize);
    // The other columns (draw number, E, S, date) are white, or the reference colour on the
    // reference row.
    return reference ? kReferenceRowColor : kWhite;
}

std::vector<std::string> CombListHeader() {
    std::vector<std::string> h{"№ п.п."};
    for (std::string& n : NumberHeaders()) h.push_back(std::move(n));
    h.push_back("S");
    return h;
}

std::vector<std::string> CombListRow(const TCombsArray& combs, int row) {
    if (!ValidRow(combs.size(), row)) return {};
    const TComb& c = combs[row];
    // The first cell is the 1-based position in the list, not a stored number.
    std::vector<std::string> cells{std::to_string(row + 1)};
    for (uint8_t n : c) cells.push_back(std::to_string(n));
    cells.push_back(std::to_string(NumbersSum(c)));
    return cells;
}

std::optional<TColor> CombListCellColor(const TCombsArray& combs, int row, int column,
                                        bool colorCombs, int channelSize) {
    if (!colorCombs || !ValidRow(combs.size(), row)) return std::nullopt;
    if (column >= 1 && column <= kCombSize)
        return ChannelColor(combs[row][column - 1], channelSize);
    // With colouring on, the columns that are not numbers are white.
    return kWhite;
}

}  // namespace zentrix
