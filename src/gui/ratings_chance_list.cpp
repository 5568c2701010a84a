/*
 * Shows a TRatingsChance through a virtual model whose callbacks read chance_ on each request, so
 * a Reload is all the view needs after the rows change. Column headers, alignments and widths come
 * from the significance table built with no rows. Show, Hide and Sync keep the selection, sort
 * indicator and visibility in step with chance_.
 */
#include "gui/ratings_chance_list.h"

#include <QHeaderView>

#include "gui/list_view.h"
#include "gui/virtual_model.h"
#include "stakes/rating_significance_view.h"

namespace zentrix::gui {

TRatingsChanceList::TRatingsChanceList(QWidget* parent, const TSignificanceSources& sources)
    : chance_(sources) {
    // Built with no rows only to get headers, alignments and widths.
    const TTextTable frame = SignificanceTable({});
    TVirtualModel::TSource source;
    source.header = frame.headers;
    for (TCellAlign a : frame.alignments)
        source.alignment.push_back(a == TCellAlign::Left ? Qt::AlignLeft : Qt::AlignRight);
    source.rowCount = [this] { return static_cast<int>(chance_.Count()); };
    source.rowTexts = [this](int row) { return SignificanceCells(chance_.Row(size_t(row))); };
    source.cellColor = [this](int row, int column) -> std::optional<TColor> {
        // Only the verdict column is coloured; other cells keep the view's colours.
        if (column != kSignificanceVerdictColumn) return std::nullopt;
        return VerdictColor(chance_.Row(size_t(row)).Verdict);
    };
    // Both model and view are parented to the given widget, which deletes them.
    model_ = new TVirtualModel(parent, std::move(source));
    list_ = new TListView(parent, "lvRatingsChance");
    list_->setModel(model_);
    list_->setShowGrid(true);
    list_->setColumnWidth(0, 240);
    for (int c = 1; c < int(frame.widths.size()); ++c)
        list_->setColumnWidth(
            c, std::max(frame.widths[c], list_->horizontalHeader()->sectionSizeHint(c)));
    QHeaderView* header = list_->horizontalHeader();
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionClicked, list_, [this](int column) {
        chance_.SortByClick(column);
        // The selection is cleared before reloading because view rows are positions in the sorted
        // order; kept, they would mark other rows.
        list_->clearSelection();
        model_->Reload();
        ShowSortIndicator();
    });
    // Hidden until Show; Sync makes it visible only while chance_ is shown.
    list_->hide();
}

std::vector<size_t> TRatingsChanceList::SelectedRatingRows() const {
    std::vector<size_t> rows;
    for (int r : list_->SelectedRows())
        if (r >= 0 && size_t(r) < chance_.Count()) rows.push_back(chance_.RatingRow(size_t(r)));
    return rows;
}

bool TRatingsChanceList::Show() {
    const bool shown = chance_.Show().value;
    Sync();
    return shown;
}

void TRatingsChanceList::Hide() {
    chance_.Hide();
    Sync();
}

void TRatingsChanceList::Sync() {
    list_->clearSelection();
    model_->Reload();
    ShowSortIndicator();
    list_->setVisible(chance_.Shown());
}

void TRatingsChanceList::ShowSortIndicator() {
    QHeaderView* header = list_->horizontalHeader();
    // A negative sort column means unsorted, and the indicator is hidden.
    header->setSortIndicatorShown(chance_.SortColumn() >= 0);
    if (chance_.SortColumn() >= 0)
        header->setSortIndicator(chance_.SortColumn(), chance_.SortDescending()
                                                           ? Qt::DescendingOrder
                                                           : Qt::AscendingOrder);
}

}  // namespace zentrix::gui
