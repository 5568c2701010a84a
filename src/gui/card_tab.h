#pragma once

#include <QWidget>

#include "app/session_change.h"
#include "gui/page.h"

class QAction;
class QToolBar;

namespace zentrix {
class TSessionCore;
class TViewsController;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TGridModel;
class TGridTable;

// The "Карта" tab: the draw card, newest draw at the top, with its colour options and the
// filters of the working list by the selected numbers.
class TCardTab : public QWidget, public TPage {
    Q_OBJECT
  public:
    TCardTab(QWidget* parent, TSessionCore& core, TViewsController& views, TActionList& actions);

    TGridTable* Grid() const { return grid_; }
    QList<QAction*> Actions() const { return menuActions_; }
    // The tab's display options, also in the view menu.
    QList<QAction*> ViewOptions() const { return viewOptions_; }
    // The tab's spreadsheet export, on its tool bar and at the end of its context menu.
    void AddExport(QAction* exportAction);
    QAction* IncludeAction() const { return include_; }
    QAction* ExcludeAction() const { return exclude_; }

    void RestoreSettings(TWindowSettings&) override {}
    void StoreSettings(TWindowSettings&) override {}

  private:
    void OnChange(const TChangeNote& note);
    TSessionCore& core_;
    TViewsController& views_;
    TGridModel* model_;
    TGridTable* grid_;
    QAction* include_;
    QAction* exclude_;
    QList<QAction*> menuActions_;
    QList<QAction*> viewOptions_;
    QToolBar* toolbar_ = nullptr;
    QAction* export_ = nullptr;
    TSubscription changes_;
};

}  // namespace zentrix::gui
