#pragma once

#include <QWidget>

#include "app/session_change.h"
#include "gui/page.h"

class QAction;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QTabWidget;

namespace zentrix {
class TChartsController;
class TSessionCore;
class TStatsController;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TSeriesChart;

// The "Графики" tab: the per-draw value of a graph method over a window of draws, with its mean
// and its most frequent value. The tab hides and shows itself on its tab widget (TabGraps).
class TGraphsTab : public QWidget, public TPage {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Графики";

    TGraphsTab(QTabWidget* tabs, TSessionCore& core, TStatsController& stats,
               TChartsController& charts, TActionList& actions);

    QComboBox* TypeBox() const { return types_; }
    QSpinBox* LengthSpin() const { return length_; }
    QCheckBox* LabelsBox() const { return labels_; }
    TSeriesChart* Chart() const { return chart_; }
    QAction* DrawAction() const { return draw_; }
    // TabGraps, for the view menu.
    QAction* TabAction() const { return tab_; }

    void RestoreSettings(TWindowSettings& settings) override;
    void StoreSettings(TWindowSettings& settings) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnChange(const TChangeNote& note);
    void FillTypes();
    void ShowGraph();
    void ShowTab();

    TSessionCore& core_;
    QTabWidget* tabs_;
    TStatsController& stats_;
    TChartsController& charts_;
    TActionList& actions_;
    QComboBox* types_;
    QSpinBox* length_;
    QCheckBox* labels_;
    TSeriesChart* chart_;
    QAction* draw_;
    QAction* tab_;
    int graphVersion_ = -1;
    TSubscription changes_;
};

}  // namespace zentrix::gui
