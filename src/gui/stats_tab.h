/*
 * Declares the statistics tab: a page with a method box, a window-length spin box, a virtual grid
 * with a chart beneath it in a kept splitter, and the filter actions. The accessors hand out the
 * widgets and the include, exclude and prefetch actions. The private members hold the controller
 * references, the widgets, the last chart version drawn and the two change subscriptions the
 * constructor takes.
 */
#pragma once

#include <QWidget>

#include "app/session_change.h"
#include "gui/page.h"

class QAction;
class QComboBox;
class QSpinBox;
class QSplitter;

namespace zentrix {
class TSessionCore;
class TStatsController;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TKeptSplitter;
class TListView;
class TSeriesChart;
class TVirtualModel;

// The "Статистика" tab: the method list, the window length, the table of values with its chart,
// and the filters of the working list by the selected rows.
class TStatsTab : public QWidget, public TPage {
    Q_OBJECT
  public:
    TStatsTab(QWidget* parent, TSessionCore& core, TStatsController& stats, TActionList& actions);

    QComboBox* MethodBox() const { return methods_; }
    QSpinBox* WindowSpin() const { return window_; }
    TListView* Table() const { return table_; }
    TSeriesChart* Chart() const { return chart_; }
    TKeptSplitter* Splitter() const { return split_; }
    QList<QAction*> Actions() const { return menuActions_; }
    QAction* IncludeAction() const { return include_; }
    QAction* ExcludeAction() const { return exclude_; }
    QAction* PrefetchsAction() const { return prefetchs_; }

    void RestoreSettings(TWindowSettings& settings) override;
    void StoreSettings(TWindowSettings& settings) override;

  protected:
    // Watches the window spin box so that Return and Enter run the window-length command.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillMethods();
    void ShowTable();
    void ShowHelp();
    void ShowFavourites();

    TSessionCore& core_;
    TStatsController& stats_;
    TActionList& actions_;
    QComboBox* methods_;
    QSpinBox* window_;
    TVirtualModel* model_;
    TListView* table_;
    TSeriesChart* chart_;
    TKeptSplitter* split_;
    QAction* include_;
    QAction* exclude_;
    QAction* prefetchs_;
    QList<QAction*> menuActions_;
    // Chart version last drawn. ShowTable redraws the chart only when the controller reports a
    // different one.
    int chartVersion_ = -1;
    // Subscription to the registry and table change notes.
    TSubscription changes_;
    // Subscription from DisabledDuringRuns, taken for this tab.
    TSubscription runs_;
};

}  // namespace zentrix::gui
