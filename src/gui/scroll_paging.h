#pragma once

#include <functional>

class QAbstractItemView;

namespace zentrix::gui {

// Calls `more` when the list is scrolled to within a screenful of its end: a catalog list loads
// its next page as the user scrolls.
void LoadMoreAtScrollEnd(QAbstractItemView* list, std::function<void()> more);

}  // namespace zentrix::gui
