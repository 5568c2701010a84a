/*
 * GUI tests of the charts: the graphs tab, the repeats window and the sum distribution window,
 * each opened on an archive written into a temporary folder. Series are read back as QLineSeries
 * in chart order to check names, point counts and colours, and point labels are checked after a
 * forced paint so that any two that would overlap are left out. Dialogs are driven from queued
 * hook actions while the command that opens them runs, and the settings each window writes to the
 * .frm file on closing are checked afterwards. The first test checks the label choice itself on
 * plain rectangles.
 */
#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLineSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "app/session.h"
#include "gui/action_list.h"
#include "gui/chart_commands.h"
#include "gui/graph_window.h"
#include "gui/graphs_tab.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/repeats_window.h"
#include "gui/series_chart.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/program_folder.h"

namespace zentrix::gui {

namespace {

using test::OpenWindow;
using test::WriteArchive;

// Only line series are kept; other series kinds in the chart are skipped, so indexes count lines
// alone.
QList<QLineSeries*> Lines(QChartView* view) {
    QList<QLineSeries*> lines;
    for (QAbstractSeries* s : view->chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(s)) lines.append(line);
    return lines;
}

// The point labels the chart draws when painted.
std::vector<QRectF> DrawnLabels(TSeriesChart* chart) {
    // Labels are placed while painting, so the chart is grabbed first to make the list current.
    chart->grab();
    return chart->DrawnLabels();
}

// Compares each pair once, which is enough for the few labels a chart draws.
bool AnyOverlap(const std::vector<QRectF>& labels) {
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            if (labels[i].intersects(labels[j])) return true;
    return false;
}

void Trigger(TFormMain& w, QAction* action) {
    w.Actions().UpdateNow();
    // A disabled action would not run, so the test fails here instead of at a later check.
    QVERIFY(action->isEnabled());
    action->trigger();
}

}  // namespace

class TestCharts : public QObject {
    Q_OBJECT
  private slots:
    void keptLabelsLeaveOutThoseThatOverlap() {
        // The second rectangle overlaps the first and the fourth overlaps the third, so those two
        // are left out; the rest are kept.
        const std::vector<QRectF> wanted = {{0, 0, 10, 10},  {5, 5, 10, 10}, {20, 0, 10, 10},
                                            {25, 0, 10, 10}, {12, 0, 5, 5},  {0, 20, 10, 10}};
        QCOMPARE(KeptLabels(wanted), (std::vector<bool>{true, false, true, false, true, true}));
    }

    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void graphTabShowsValuesMeanAndMode() {
        test::TTempDir dir;
        // With 300 draws and a window of 100, the first line has 100 points and the last lies at
        // draw 300.
        WriteArchive(dir.Path(), 300);
        auto w = OpenWindow(dir.Path());
        TGraphsTab* tab = w->GraphsTab();
        QCOMPARE(w->MainPages()->tabText(w->MainPages()->indexOf(tab)), QString("Графики"));
        QVERIFY(tab->TypeBox()->count() > 10);
        QCOMPARE(tab->TypeBox()->currentIndex(), 0);
        QCOMPARE(tab->LengthSpin()->value(), 100);
        QList<QLineSeries*> lines = Lines(tab->Chart());
        // Three lines: the chosen values in green, their mean in blue and their most frequent
        // value in red.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0]->name(), tab->TypeBox()->currentText());
        QCOMPARE(lines[0]->count(), 100);
        QCOMPARE(lines[0]->at(99).x(), 300.0);
        QCOMPARE(lines[1]->name(), QString("Среднее значение"));
        QCOMPARE(lines[2]->name(), QString("Наиболее часто встречающееся значение"));
        QCOMPARE(lines[0]->pen().color(), QColor(0, 128, 0));
        QCOMPARE(lines[1]->pen().color(), QColor(0, 0, 255));
        QCOMPARE(lines[2]->pen().color(), QColor(255, 0, 0));
        QVERIFY(tab->Chart()->LegendText().contains("Среднее значение"));
        // Labels are off by default, so painting draws none.
        QVERIFY(DrawnLabels(tab->Chart()).empty());

        // Another type and a shorter window, as the user chooses them.
        const int sums = tab->TypeBox()->findText("Сумма тиража: все значения", Qt::MatchContains);
        QVERIFY(sums >= 0);
        tab->TypeBox()->setCurrentIndex(sums);
        // Setting the index alone does not emit activated, which is the signal a user's choice
        // sends, so it is emitted by hand.
        emit tab->TypeBox()->activated(sums);
        tab->LengthSpin()->setFocus();
        tab->LengthSpin()->setValue(40);
        // The length is applied on Enter, giving 40 points.
        QTest::keyClick(tab->LengthSpin(), Qt::Key_Return);
        lines = Lines(tab->Chart());
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0]->name(), tab->TypeBox()->itemText(sums));
        QCOMPARE(lines[0]->count(), 40);
        tab->LabelsBox()->setChecked(true);
        // The tab is made current so the chart has a real size when labels are drawn.
        w->MainPages()->setCurrentWidget(tab);
        QVERIFY(!DrawnLabels(tab->Chart()).empty());
        QVERIFY(!AnyOverlap(DrawnLabels(tab->Chart())));

        w->MainPages()->setCurrentWidget(tab);
        w->resize(1280, 800);
        QTest::qWait(50);
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/graphs_tab.png"));
        // Closing writes the chosen length, 40, to the .frm file.
        w->close();
        TIniFile frm(ProgramFile(dir.Path(), ".frm"));
        QCOMPARE(frm.ReadInteger("TFormMain", "DrawsGraphLen", 0), 40);
    }

    void tabCanBeHiddenAndShown() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 50);
        auto w = OpenWindow(dir.Path());
        TGraphsTab* tab = w->GraphsTab();
        QTabWidget* pages = w->MainPages();
        QAction* toggle = tab->TabAction();
        QCOMPARE(toggle->text(), QString("Вкладка \"Графики\""));
        w->Actions().UpdateNow();
        QVERIFY(toggle->isChecked());
        // The toggle hides the tab, clears its check mark, and when triggered again shows the tab
        // and makes it current with its three lines.
        Trigger(*w, toggle);
        QVERIFY(!pages->isTabVisible(pages->indexOf(tab)));
        w->Actions().UpdateNow();
        QVERIFY(!toggle->isChecked());
        Trigger(*w, toggle);
        QVERIFY(pages->isTabVisible(pages->indexOf(tab)));
        QCOMPARE(pages->currentWidget(), tab);
        QCOMPARE(Lines(tab->Chart()).size(), 3);
        // Hidden at the next start.
        Trigger(*w, toggle);
        w.reset();
        auto again = OpenWindow(dir.Path());
        QTabWidget* next = again->MainPages();
        QVERIFY(!next->isTabVisible(next->indexOf(again->GraphsTab())));
    }

    void repeatsWindow() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 300);
        auto w = OpenWindow(dir.Path());
        w->Session().Charts().SeedColors(3);
        int rows = 0;
        ModalHooks().dialogActions.push_back([&rows](QDialog* d) {
            auto* dialog = static_cast<TFormRepeats*>(d);
            QCOMPARE(dialog->windowTitle(), QString("Количество повторов в зависимости от тиража"));
            QCOMPARE(dialog->LengthSpin()->value(), 100);
            QCOMPARE(dialog->DepthSpin()->value(), 100);
            // With length and depth both 100 there are more than 100 rows, the first for draw 300.
            rows = dialog->List()->model()->rowCount();
            QVERIFY(rows > 100);
            QCOMPARE(dialog->List()->model()->index(0, 0).data().toString(), QString("300"));
            const QList<QLineSeries*> lines = Lines(dialog->Chart());
            QVERIFY(lines.size() >= 5);
            QCOMPARE(lines[0]->name(), QString("Совпадений: 1"));
            dialog->resize(900, 640);
            QTest::qWait(50);
            QVERIFY(dialog->grab().save(ZENTRIX_SCREENSHOT_DIR "/repeats_window.png"));
            // Enter in a field computes again.
            dialog->DepthSpin()->setValue(1);
            QTest::keyClick(dialog->DepthSpin(), Qt::Key_Return);
            QVERIFY(dialog->List()->model()->rowCount() <= 100);
            QVERIFY(dialog->isVisible());
            dialog->reject();
        });
        Trigger(*w, w->ChartCommands()->RepeatsAction());
        QVERIFY(ModalHooks().dialogActions.empty());
        QVERIFY(ModalHooks().shownMessages.empty());
        // The dialog ends no longer busy, and its length, depth, position and first column width
        // are in the .frm file.
        QVERIFY(w->Session().Core().NotBusy());
        TIniFile frm(ProgramFile(dir.Path(), ".frm"));
        QCOMPARE(frm.ReadInteger("TFormRepeats", "DrawsDeep", 0), 1);
        QCOMPARE(frm.ReadInteger("TFormRepeats", "DrawsLength", 0), 100);
        QVERIFY(frm.ValueExists("TFormRepeats", "NormPos"));
        QVERIFY(frm.ValueExists("TFormRepeats", "lvRepeats.Column0"));
    }

    void sumDistributionWindow() {
        test::TTempDir dir;
        // 2000 draws give the sum distribution enough points for labels to crowd.
        WriteArchive(dir.Path(), 2000);
        auto w = OpenWindow(dir.Path());
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* graph = static_cast<TFormGraph*>(d);
            QCOMPARE(graph->windowTitle(),
                     QString("Распределение сумм тиражей и всех возможных комбинаций"));
            const QList<QLineSeries*> lines = Lines(graph->ChartView());
            // Five lines: the actual distribution first, then lines for three ranges whose titles
            // carry their sums.
            QCOMPARE(lines.size(), 5);
            QCOMPARE(lines[0]->name(), QString("Фактическое распределение сумм (по тиражам)"));
            QCOMPARE(lines[0]->pen().color(), QColor(255, 0, 0));
            QCOMPARE(lines[1]->pen().color(), QColor(128, 0, 0));
            QCOMPARE(lines[2]->name(),
                     QString("Диапазон 1 (от 1/3 и выше по оси Y) - суммы 65-103"));
            QCOMPARE(lines[4]->pen().color(), QColor(255, 0, 255));
            // Long titles wrap in the legend instead of being cut.
            QVERIFY(graph->ChartView()->LegendText().contains(
                "Диапазон 3 (от 2/3 и выше по оси Y) - суммы 72-96"));
            QVERIFY(graph->LabelsBox()->isChecked());
            graph->resize(1000, 620);
            QTest::qWait(50);
            QVERIFY(graph->grab().save(ZENTRIX_SCREENSHOT_DIR "/sum_distribution.png"));
            // Labels that would pile up are left out: some drawn, none over another.
            const std::vector<QRectF> drawn = DrawnLabels(graph->ChartView());
            QVERIFY(!drawn.empty());
            // Fewer labels than points are drawn, none over another; unchecking the box removes
            // them all.
            QVERIFY(drawn.size() < size_t(lines[0]->count()));
            QVERIFY(!AnyOverlap(drawn));
            graph->LabelsBox()->setChecked(false);
            QVERIFY(DrawnLabels(graph->ChartView()).empty());
            graph->reject();
        });
        Trigger(*w, w->ChartCommands()->SumsAction());
        QVERIFY(ModalHooks().dialogActions.empty());
        QVERIFY(ModalHooks().shownMessages.empty());
        TIniFile frm(ProgramFile(dir.Path(), ".frm"));
        QVERIFY(frm.ValueExists("TFormGraph", "NormPos"));
    }
};

ZENTRIX_GUI_TEST(TestCharts);

}  // namespace zentrix::gui

#include "charts_test.moc"
