#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/main_window.h"

namespace zentrix::bench {

// The folder the window works on: an archive of `draws` synthetic draws unless it holds one, and
// the benchmark's scenario as the working scenario.
void PrepareFolder(const std::string& folder, int draws);

// One user action of the benchmark: what it does to the open window (returning only when the
// window is idle again and shows the result) and what it leaves for the next.
struct TGuiAction {
    std::string name;
    // Untimed preparation (a selection, a file to write).
    std::function<void(gui::TFormMain&)> prepare;
    std::function<void(gui::TFormMain&)> perform;
    // Throws when the window does not show what the action should have produced.
    std::function<void(gui::TFormMain&)> verify;
};

// The fixed list, in the order it runs on one window (opened by "start").
std::vector<TGuiAction> GuiActions(const std::string& folder);

// Runs posted events, timers due and repaints until nothing is left to do.
void WaitIdle();

// The window settings of a run written afresh; no stakes, no ratings.
void PrepareRun(const std::string& folder);
// Opens the real main window on the folder and waits until it is idle.
std::unique_ptr<gui::TFormMain> OpenBenchWindow(const std::string& folder);

}  // namespace zentrix::bench
