/*
 * Sets up a read-only table view that selects whole rows, and adds helpers around it. They give
 * the sorted selected rows and the focused row, and widen a column to its contents. Column widths
 * are saved to and read from an ini section under the view's object name. A tooltip shows a cell's
 * full text when the cell is too narrow for it.
 */
#include "gui/list_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QToolTip>

#include <algorithm>

#include "app/window_placement.h"

namespace zentrix::gui {

TListView::TListView(QWidget* parent, const QString& name) : QTableView(parent) {
    setObjectName(name);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows of the font height plus 4 pixels, so rows need no per-row measuring.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
}

std::vector<int> TListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel()) return rows;
    // Ranges instead of per-index lists: a full selection of 125970 rows stays cheap.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
    // Ranges can overlap or come in any order, so rows are sorted and duplicates dropped. With no
    // selection model or no selection, the vector is empty.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TListView::FocusedRow() const {
    QModelIndex index = currentIndex();
    // -1 when there is no current index.
    return index.isValid() ? index.row() : -1;
}

bool TListView::HasSelection() const {
    return selectionModel() && selectionModel()->hasSelection();
}

void TListView::WidenToContents(int column) {
    // Only widens: a column already wider than its contents keeps its width.
    setColumnWidth(column, std::max(columnWidth(column), sizeHintForColumn(column)));
}

void TListView::RestoreColumns(const TIniFile& ini, const std::string& section) {
    if (!model()) return;
    const std::string name = objectName().toStdString();
    for (int c = 0; c < model()->columnCount(); ++c) {
        // The default -1 marks a missing entry, and then the column keeps its current width.
        int width = ReadColumnWidth(ini, section, name, c, -1);
        if (width >= 0) setColumnWidth(c, width);
    }
}

void TListView::StoreColumns(TIniFile& ini, const std::string& section) const {
    if (!model()) return;
    const std::string name = objectName().toStdString();
    for (int c = 0; c < model()->columnCount(); ++c)
        WriteColumnWidth(ini, section, name, c, columnWidth(c));
}

bool TListView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // A tip of the model's own stands; otherwise only a cut value gets one.
        if (index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
            const QRect cell = visualRect(index);
            // Example: a cell 80 wide holding text that wants 120 shows the tip; text that fits
            // hides any tip shown before.
            if (cell.width() < sizeHintForIndex(index).width())
                QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), cell);
            else
                QToolTip::hideText();
            // Returning true ends the event here, whether a tip was shown or hidden.
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

}  // namespace zentrix::gui
