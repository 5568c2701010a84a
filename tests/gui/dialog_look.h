#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace zentrix::test {

// The texts a window shows cut, one "what: text" per line: a label or button narrower than its
// text, a date field narrower than its date, a list header narrower than its caption, a tab
// narrower than its caption, and a list column narrower than a value in it. Empty when everything
// shows whole.
QString CutTexts(QWidget* window);

// A top-level window's frame outside the available area of its screen, or empty.
QString OutsideTheScreen(QWidget* window);

// What a dialog showed when it opened: its frame outside the screen and its texts cut.
struct TDialogLook {
    explicit TDialogLook(QString shotName) : name(std::move(shotName)) {}
    QString name;  // of its screenshot, "<name>.png" in the build folder
    bool shown = false;
    QString problems;
};

// Looks at the next dialog run through ExecDialog: records what it shows outside the screen or
// cut, saves its screenshot, runs `then` on it (to fill it or open a nested dialog) and closes it.
void LookAtNextDialog(TDialogLook& look, std::function<void(QDialog*)> then = {});

}  // namespace zentrix::test
