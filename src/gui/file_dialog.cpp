/*
 * Widens Qt's own file dialog so its texts fit. In the detail view, the name column stretches and
 * every other column follows its contents. The places list gets room for its names, up to a third
 * of the wanted width. The dialog then grows to at least 900 by 540 and is fitted into the screen.
 */
#include "gui/file_dialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>

#include <algorithm>

#include "gui/window_geometry.h"

namespace zentrix::gui {

namespace {

// Room for a long name beside a size, a type and a date and time.
constexpr QSize kWanted{900, 540};

}  // namespace

void FitFileDialog(QFileDialog& dialog) {
    // findChild returns null when the dialog has no such child widget, and then this step is
    // skipped.
    if (auto* details = dialog.findChild<QTreeView*>("treeView")) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    if (auto* places = dialog.findChild<QListView*>("sidebar")) {
        // Example: names 180 wide and a frame of 1 give 190, which is below the cap of 900 / 3 =
        // 300, so 190 is used.
        const int names = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8;
        places->setMinimumWidth(std::min(names, kWanted.width() / 3));
    }
    // expandedTo only grows each side, so a dialog already larger than 900 by 540 keeps its size.
    dialog.resize(dialog.size().expandedTo(kWanted));
    FitIntoScreen(&dialog);
}

}  // namespace zentrix::gui
