#pragma once

#include <QTabWidget>
#include <QWidget>

#include <memory>

#include "app/session_change.h"
#include "app/window_settings.h"

namespace zentrix::gui {

// One page of the main window. The frame keeps its pages in a list: it restores their settings
// at the start and stores them at exit. What a page shows it follows itself: it subscribes to
// the session's changes it shows (TChangeChannel), as TReaction::Watcher, in its constructor.
class TPage {
  public:
    virtual ~TPage() = default;

    // Reads the page's kept sizes, list columns and options once the window settings are loaded.
    virtual void RestoreSettings(TWindowSettings& settings) = 0;
    // Puts them back into the settings before the "at exit" options are written.
    virtual void StoreSettings(TWindowSettings& settings) = 0;
};

// Makes `page` the current tab of the tab widget holding it, when one does.
inline void BringToFront(QWidget* page) {
    for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            if (tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
            return;
        }
}

// A page a scenario run works with is disabled while the run goes on, and given back as it was.
inline TSubscription DisabledDuringRuns(QWidget* page, TChangeChannel& changes, const char* name) {
    auto disabled = std::make_shared<bool>(false);
    return changes.Subscribe(
        TReaction::Watcher, {TChange::RunStarted, TChange::RunEnded},
        [page, disabled](const TChangeNote& note) {
            if (note.change == TChange::RunStarted) {
                *disabled = page->isEnabled();
                if (*disabled) page->setEnabled(false);
            } else if (*disabled) {
                *disabled = false;
                page->setEnabled(true);
            }
        },
        name);
}

}  // namespace zentrix::gui
