/*
 * Builds the information dialog's data: property rows for a draw, and a card that lays out the
 * numbers 1..kMaxNumber in a grid with channel colours.
 */
#include "present/info_dialog.h"

#include <algorithm>

#include "core/config.h"

namespace zentrix {

std::vector<TInfoProperty> DrawInfoProperties(const TDraw& draw) {
    std::vector<TInfoProperty> props{{"Номер тиража:", std::to_string(draw.Number)}};
    const std::string date = draw.DateText();
    if (!date.empty()) props.push_back({"Дата тиража:", date});
    return props;
}

TInfoCard MakeInfoCard(const TComb& numbers, int cols, int channelSize) {
    TInfoCard card;
    // Columns are clamped to the allowed range before the row count is derived from them.
    card.cols = std::clamp(cols, kMatrixColsMin, kMatrixColsMax);
    card.rows = GroupCount(1, kMaxNumber, card.cols);
    card.cells.resize(static_cast<size_t>(card.cols * card.rows));
    for (int r = 0; r < card.rows; ++r)
        for (int c = 0; c < card.cols; ++c) {
            const int n = CellNumber(r, card.cols, c);
            // Cells of the last row that lie beyond kMaxNumber keep number 0 and get no colour.
            if (n < 1 || n > kMaxNumber) continue;
            TInfoCardCell& cell = card.cells[r * card.cols + c];
            cell.number = n;
            cell.color = ChannelColor(n, channelSize);
        }
    for (uint8_t n : numbers) {
        if (n < 1 || n > kMaxNumber) continue;  // a combination read from a file may hold any byte
        const TCell at = CellOf(n, card.cols);
        // Only the numbers of the combination get text; every real cell already has its colour.
        card.cells[at.row * card.cols + at.col].text = std::to_string(n);
    }
    return card;
}

}  // namespace zentrix
