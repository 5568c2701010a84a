/*
 * Builds the graphs tab: a graph type combo, a draw-count spin, a redraw action, a labels check
 * box and the chart, all wired to the charts and stats controllers. Choosing a type and pressing
 * Enter in the spin go through the action list's Run, while plain spin changes set the length
 * directly. Subscribed change notes refill the type combo when the registry is rebuilt, and
 * re-show the tab and the chart when a graph is built. ShowGraph repaints only when the
 * controller's graph version moves.
 */
#include "gui/graphs_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/charts_controller.h"
#include "app/session_core.h"
#include "app/stats_controller.h"
#include "gui/action_list.h"
#include "gui/qt_ui_port.h"
#include "gui/series_chart.h"

namespace zentrix::gui {

TGraphsTab::TGraphsTab(QTabWidget* tabs, TSessionCore& core, TStatsController& stats,
                       TChartsController& charts, TActionList& actions)
    : QWidget(tabs), core_(core), tabs_(tabs), stats_(stats), charts_(charts), actions_(actions) {
    setObjectName("tsGraphs");

    types_ = new QComboBox(this);
    types_->setObjectName("cbDrawsGraphType");
    types_->setToolTip("Тип графика");
    types_->setStatusTip(types_->toolTip());
    types_->setMinimumContentsLength(24);
    types_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    length_ = new QSpinBox(this);
    length_->setObjectName("edDrawsGraphLen");
    // The spin's range is 1..kGraphLengthMax, and its starting value is the controller's current
    // length.
    length_->setRange(1, TChartsController::kGraphLengthMax);
    length_->setValue(charts.GraphLength());
    length_->setToolTip("Количество тиражей, использующихся для построения графиков");
    length_->setStatusTip(length_->toolTip());
    // Key presses on the spin pass through eventFilter, so Enter commits the typed length as an
    // entered value.
    length_->installEventFilter(this);
    labels_ = new QCheckBox("Отображать метки на графике", this);
    labels_->setObjectName("cbDrawsGraphMarks");
    chart_ = new TSeriesChart(this, "chDrawsGraph", {false, false});
    // Labels start hidden, matching the unchecked box; later toggles reach SetLabelsShown through
    // the connection below.
    chart_->SetLabelsShown(false);

    draw_ = actions_.Add(
        "Обновить", "Построить графики по выбранным параметрам", {},
        [&charts] { return charts.CanDrawsGraphDraw(); }, [&charts] { charts.DrawsGraphDraw(); });
    tab_ = actions_.AddCheck(
        kTabGraphsCaption, kTabGraphsHint, [&charts] { return charts.CanTabGraps(); },
        [&charts] { return charts.TabShown(); },
        [this, &charts] {
            charts.TabGraps();
            // The tab is made current only when the toggle leaves it shown.
            if (charts.TabShown()) tabs_->setCurrentWidget(this);
        });

    auto* drawButton = new QToolButton(this);
    drawButton->setDefaultAction(draw_);
    auto* top = new QHBoxLayout;
    top->addWidget(types_, 1);
    top->addWidget(new QLabel("Тиражей:", this));
    top->addWidget(length_);
    top->addWidget(drawButton);
    top->addWidget(labels_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(chart_, 1);

    // activated fires only on a user choice, so FillTypes' own setCurrentIndex never reselects a
    // position through the controller.
    connect(types_, &QComboBox::activated, this, [this](int index) {
        actions_.Run([this, index] { charts_.SelectGraphPosition(index); });
    });
    connect(length_, &QSpinBox::valueChanged, this,
            [this](int value) { charts_.SetGraphLength(value); });
    connect(labels_, &QCheckBox::toggled, chart_, &TSeriesChart::SetLabelsShown);
    FillTypes();
    // graphVersion_ starts at -1, so this first call shows the graph the controller already holds
    // unless its version is also -1.
    ShowGraph();
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::RegistryRebuilt, TChange::DrawsGraphBuilt},
        [this](const TChangeNote& note) { OnChange(note); }, "GraphsTab");
}

bool TGraphsTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == length_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // interpretText first commits text still being typed so value() matches the display.
        // Returning true keeps the spin from also handling the key.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            length_->interpretText();
            actions_.Run([this] { charts_.GraphLengthEntered(length_->value()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TGraphsTab::RestoreSettings(TWindowSettings&) {
    // Blocked so that writing back the controller's own length does not call SetGraphLength with
    // it again.
    QSignalBlocker block(length_);
    length_->setValue(charts_.GraphLength());
    ShowTab();
}

void TGraphsTab::StoreSettings(TWindowSettings& settings) {
    settings.Options().DrawsGraphLen = length_->value();
}

void TGraphsTab::OnChange(const TChangeNote& note) {
    if (note.change == TChange::RegistryRebuilt) FillTypes();
    if (note.change == TChange::DrawsGraphBuilt) {
        ShowTab();
        ShowGraph();
    }
}

void TGraphsTab::FillTypes() {
    const TStatsController& stats = stats_;
    // Blocked so clearing and refilling the combo emits no index changes while the list is half
    // built.
    QSignalBlocker block(types_);
    types_->clear();
    for (const TMethodListItem& item : stats.MethodLists().Graphs) types_->addItem(Q(item.Caption));
    types_->setCurrentIndex(stats.GraphPosition());
}

void TGraphsTab::ShowGraph() {
    const TChartsController& charts = charts_;
    // Notes that arrive without a new graph version leave the chart as it is.
    if (charts.GraphVersion() == graphVersion_) return;
    graphVersion_ = charts.GraphVersion();
    chart_->Show(charts.Graph());
}

void TGraphsTab::ShowTab() {
    const int index = tabs_->indexOf(this);
    // indexOf gives -1 while this tab is not on the tab widget, and then nothing changes.
    if (index >= 0) tabs_->setTabVisible(index, charts_.TabShown());
}

}  // namespace zentrix::gui
