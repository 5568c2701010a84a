#pragma once

#include <QWidget>

#include "app/session_change.h"
#include "gui/page.h"

class QAction;
class QChartView;
class QSpinBox;

namespace zentrix {
class TSessionCore;
class TViewsController;
struct TWeekChart;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TGridModel;
class TGridTable;
class TKeptSplitter;

// The "Неделя" tab: the counts of every number on every weekday with their heat colours, the
// chart of the current cell's weekday or number, and the filters by the selected columns.
class TWeekTab : public QWidget, public TPage {
    Q_OBJECT
  public:
    TWeekTab(QWidget* parent, TSessionCore& core, TViewsController& views, TActionList& actions);

    TGridTable* Grid() const { return grid_; }
    QSpinBox* LengthSpin() const { return length_; }
    QChartView* Chart() const { return chart_; }
    QList<QAction*> Actions() const { return menuActions_; }
    // The tab's display options, also in the view menu.
    QList<QAction*> ViewOptions() const { return viewOptions_; }
    QAction* IncludeAction() const { return include_; }
    QAction* ExcludeAction() const { return exclude_; }

    void RestoreSettings(TWindowSettings& settings) override;
    void StoreSettings(TWindowSettings& settings) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnChange(const TChangeNote& note);
    // DrawWeekChart for the grid's current cell.
    void DrawChart();
    void ShowChart(const TWeekChart& chart);

    TSessionCore& core_;
    TViewsController& views_;
    TActionList& actions_;
    QSpinBox* length_;
    TGridModel* model_;
    TGridTable* grid_;
    QChartView* chart_;
    TKeptSplitter* split_;
    QAction* include_;
    QAction* exclude_;
    QList<QAction*> menuActions_;
    QList<QAction*> viewOptions_;
    TSubscription changes_;
};

}  // namespace zentrix::gui
