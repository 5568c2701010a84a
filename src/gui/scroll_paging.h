#pragma once

#include <functional>
#include <string>

class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace zentrix::gui {

// Calls `more` when the list is scrolled to within a screenful of its end, or when its end is in
// sight after its rows changed: a catalog list loads its next page as the user scrolls.
void LoadMoreAtScrollEnd(QAbstractItemView* list, std::function<void()> more);

// A catalog's search box: `search` gets its text (in UTF-8) on Enter or when the box loses focus
// with a text other than the last one searched for, and at once when it is emptied.
QLineEdit* NewCatalogSearch(QWidget* parent, const char* objectName,
                            std::function<void(const std::string&)> search);

}  // namespace zentrix::gui
