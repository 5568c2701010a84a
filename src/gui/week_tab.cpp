/*
 * Builds the weekday statistics tab: a spin box for the number of draws, a fixed-shape grid read
 * from views.Week(), and a chart of the grid's current cell, with their commands registered in the
 * shared action list. The grid model reads through views_ whenever it is painted, so the tab holds
 * no copy of the table. When the core announces WeekTableBuilt, OnChange repaints the grid and
 * redraws the chart, and a change of the current cell also redraws the chart. RestoreSettings and
 * StoreSettings carry the spin box value and the splitter height to and from the window settings.
 */
#include "gui/week_tab.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/session_core.h"
#include "app/views_controller.h"
#include "gui/action_list.h"
#include "gui/grid_table.h"
#include "gui/kept_splitter.h"
#include "gui/qt_ui_port.h"
#include "gui/virtual_model.h"

namespace zentrix::gui {

TWeekTab::TWeekTab(QWidget* parent, TSessionCore& core, TViewsController& views,
                   TActionList& actions)
    : QWidget(parent), core_(core), views_(views), actions_(actions) {
    setObjectName("tsWeek");

    length_ = new QSpinBox(this);
    length_->setObjectName("edWeekLen");
    length_->setRange(1, kViewLengthMax);
    length_->setValue(views.WeekLen());
    length_->setToolTip("Количество тиражей, использующихся для расчета статистики");
    length_->setStatusTip(length_->toolTip());
    // The filter catches Enter in the spin box; see eventFilter.
    length_->installEventFilter(this);
    // Every value change, arrow steps included, goes straight to SetWeekLen; Enter additionally
    // calls WeekLenEntered.
    connect(length_, &QSpinBox::valueChanged, this,
            [this](int value) { views_.SetWeekLen(value); });

    TGridModel::TSource source;
    // The week table has a fixed shape, so its row and column counts are constants instead of live
    // queries.
    source.rows = [] { return TWeekTable::kRows; };
    source.columns = [] { return TWeekTable::kColumns; };
    // These lambdas capture the controller by reference, so it must outlive the model.
    source.text = [&views](int row, int column) { return views.Week().Text(row, column); };
    source.color = [&views](int row, int column) { return views.Week().Color(row, column); };
    model_ = new TGridModel(this, std::move(source));
    grid_ = new TGridTable(this, "sgWeek", 30, 22);
    grid_->setModel(model_);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

    chart_ = new QChartView(this);
    chart_->setObjectName("chWeek");
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->chart()->legend()->hide();
    chart_->chart()->setMargins(QMargins(4, 4, 4, 4));

    // The range is read at each enable check and each run, so the filters always use the selection
    // as it is at that moment.
    auto range = [this] { return grid_->Range(); };
    // o refers to the live options, so the check lambdas below report the option's current value
    // each time they are asked.
    const TMainOptions& o = core_.Settings().Options();
    QAction* calc = actions_.Add(
        "Обновить", "Пересчитать статистику по выбранным параметрам", {},
        [&views] { return views.CanWeekStatCalc(); }, [&views] { views.WeekStatCalc(); });
    // Include and exclude share one enable check and differ only in the flag passed to Filter:
    // false keeps the matching combinations, true removes them.
    include_ = actions_.Add(
        "Оставить выделенные", "В списке комбинаций оставить комбинации с выделенными значениями",
        {}, [&views, range] { return views.CanFilter(TGridView::Week, range()); },
        [&views, range] { views.Filter(TGridView::Week, false, range()); });
    exclude_ = actions_.Add(
        "Удалить выделенные", "Из списка комбинаций удалить комбинации с выделенными значениями",
        {}, [&views, range] { return views.CanFilter(TGridView::Week, range()); },
        [&views, range] { views.Filter(TGridView::Week, true, range()); });
    QAction* mode = actions_.AddCheck(
        "График по дням недели", "Режим графика на вкладке \"дни недели\"",
        [&views] { return views.CanToggleWeekChart(); },
        [&o] { return o.WeekChartMode == TWeekChartMode::NumberOverDays; },
        [&views] { views.ToggleWeekChartMode(); });
    QAction* type = actions_.AddCheck(
        "График / диаграмма", "Вид графика на вкладке \"Дни недели\"",
        [&views] { return views.CanToggleWeekChart(); }, [&o] { return o.WeekChartType; },
        [&views] { views.ToggleWeekChartType(); });
    // These two checkable actions are also returned by ViewOptions for the view menu.
    viewOptions_ = {mode, type};
    menuActions_ = QList<QAction*>{calc, include_, exclude_, nullptr} + viewOptions_;

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addWidget(new QLabel(" Тиражей: ", this));
    toolbar->addWidget(length_);
    toolbar->addActions({calc, include_, exclude_});
    actions_.AttachContextMenu(grid_, {include_, exclude_, nullptr, mode, type});
    actions_.AttachContextMenu(chart_, {mode, type});
    // The filters' enabled state depends on the selection, so a selection change only requests an
    // action update.
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, &actions_,
            &TActionList::RequestUpdate);
    // A new current cell means a new chart subject, so the chart is drawn again through
    // actions_.Run.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { actions_.Run([this] { DrawChart(); }); });

    split_ = new TKeptSplitter(Qt::Vertical, 1, this);
    split_->setObjectName("splWeek");
    split_->addWidget(grid_);
    split_->addWidget(chart_);
    // When the tab is resized, the extra space goes to the chart while the grid keeps its size.
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    split_->setSizes({200, 400});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(split_);
    // The subscription lives in changes_ for as long as the tab, and only WeekTableBuilt notes
    // reach OnChange.
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::WeekTableBuilt},
        [this](const TChangeNote& note) { OnChange(note); }, "WeekTab");
}

bool TWeekTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == length_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // interpretText commits any typed text first, so value() below returns the number just
            // typed instead of the last applied one.
            length_->interpretText();
            actions_.Run([this] { views_.WeekLenEntered(length_->value()); });
            // Returning true consumes the key, so Enter goes no further than the spin box.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TWeekTab::RestoreSettings(TWindowSettings& settings) {
    split_->SetKeptSize(settings.Options().WeekHeight);
    // The blocker keeps the valueChanged handler, and so SetWeekLen, from running while the stored
    // value is put back.
    QSignalBlocker block(length_);
    length_->setValue(views_.WeekLen());
}

void TWeekTab::StoreSettings(TWindowSettings& settings) {
    TMainOptions& o = settings.Options();
    o.WeekLen = length_->value();
    o.WeekHeight = split_->KeptSize(o.WeekHeight);
}

void TWeekTab::OnChange(const TChangeNote& note) {
    (void)note;
    // A repaint with the defaults rereads every row while keeping the grid's selection and scroll
    // position.
    model_->Repaint();
    DrawChart();
}

void TWeekTab::DrawChart() {
    const auto [column, row] = grid_->CurrentCell();
    ShowChart(views_.WeekChart(column, row));
}

void TWeekTab::ShowChart(const TWeekChart& week) {
    QChart* c = chart_->chart();
    // The old series and axes are cleared before each draw; axes are deleted by hand because
    // removeAxis only detaches them from the chart.
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    const TChartSeries& s = week.series;
    // The model always gives both colours; the fallbacks only keep the chart drawable.
    const QColor color = ToQColor(s.Color.value_or(TColor{0, 0, 255}));
    const QColor markerColor = s.MarkerColor ? ToQColor(*s.MarkerColor) : color;
    // maxY starts at 1, so an empty or all-zero series still gets a nonzero Y range.
    double maxY = 1;
    for (const TChartPoint& p : s.Points) maxY = std::max(maxY, static_cast<double>(p.Y));
    auto* axisY = new QValueAxis(c);
    axisY->setLabelFormat("%d");
    axisY->setRange(0, maxY);
    axisY->applyNiceNumbers();
    c->addAxis(axisY, Qt::AlignLeft);
    // In bar mode each point becomes one bar and its label becomes a category, so the points' X
    // values are not used.
    if (!week.line) {
        auto* set = new QBarSet(Q(s.Title));
        set->setColor(color);
        set->setBorderColor(color);
        QStringList labels;
        for (const TChartPoint& p : s.Points) {
            set->append(static_cast<double>(p.Y));
            labels << Q(p.Label);
        }
        auto* bars = new QBarSeries(c);
        bars->append(set);
        bars->setLabelsVisible(false);
        auto* axisX = new QBarCategoryAxis(c);
        axisX->append(labels);
        c->addSeries(bars);
        c->addAxis(axisX, Qt::AlignBottom);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
        return;
    }
    // In line mode the category axis places each point's label at that point's X value.
    auto* axisX = new QCategoryAxis(c);
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* line = new QLineSeries(c);
    QPen pen(color);
    pen.setWidth(s.Width);
    line->setPen(pen);
    auto* markers = new QScatterSeries(c);
    markers->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    // The markers are drawn 2 pixels larger than the series' MarkerSize.
    markers->setMarkerSize(s.MarkerSize + 2);
    markers->setColor(markerColor);
    markers->setBorderColor(markerColor);
    for (const TChartPoint& p : s.Points) {
        const auto x = static_cast<double>(p.X), y = static_cast<double>(p.Y);
        line->append(x, y);
        markers->append(x, y);
        axisX->append(Q(p.Label), x);
    }
    // Half a unit of padding is added at each end, so points at X 1..7 give the range 0.5..7.5;
    // the first and last points set the ends, and an empty series gets 0..1.
    axisX->setRange(s.Points.empty() ? 0 : static_cast<double>(s.Points.front().X) - 0.5,
                    s.Points.empty() ? 1 : static_cast<double>(s.Points.back().X) + 0.5);
    c->addAxis(axisX, Qt::AlignBottom);
    // Each series is added to the chart before its axes are attached, as QtCharts requires; both
    // series share the same two axes.
    for (QXYSeries* series : {static_cast<QXYSeries*>(line), static_cast<QXYSeries*>(markers)}) {
        c->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
}

}  // namespace zentrix::gui
