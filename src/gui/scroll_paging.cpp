#include "gui/scroll_paging.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace zentrix::gui {

void LoadMoreAtScrollEnd(QAbstractItemView* list, std::function<void()> more) {
    QScrollBar* bar = list->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, list, [bar, more](int value) {
        if (value > 0 && value >= bar->maximum() - bar->pageStep()) more();
    });
}

}  // namespace zentrix::gui
