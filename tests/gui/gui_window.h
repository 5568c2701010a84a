#pragma once

#include <memory>
#include <string>

#include "gui/main_window.h"

namespace zentrix::test {

// Opens the real main window on a folder and waits for its start to finish. Unless the window
// settings say otherwise, the start downloads nothing and the systems page is off.
std::unique_ptr<gui::TFormMain> OpenWindow(const std::string& folder);

// The window's command with this caption, or null.
QAction* CommandNamed(gui::TFormMain& window, const QString& caption);

// At the window's next turn of events (the first a long action lets through) presses "Отмена"
// of the progress window, which must be shown by then; `pressed` tells whether it was.
void StopProgressWhenShown(gui::TFormMain& window, bool& pressed);

// A demo archive of `draws` draws in the folder.
void WriteArchive(const std::string& folder, int draws);

}  // namespace zentrix::test
