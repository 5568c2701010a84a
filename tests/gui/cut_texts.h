#pragma once

#include <QString>

class QWidget;

namespace zentrix::test {

// The texts a window shows cut, one "what: text" per line: a label or button narrower than its
// text, a list header narrower than its caption, a tab narrower than its caption, and a list
// column narrower than a value in it. Empty when everything shows whole.
QString CutTexts(QWidget* window);

// A top-level window's frame outside the available area of its screen, or empty.
QString OutsideTheScreen(QWidget* window);

}  // namespace zentrix::test
