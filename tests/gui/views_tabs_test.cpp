/*
 * Checks the view tabs "Карта", "Схема" and "Неделя". It covers their toggles in the menu "Вид"
 * and how a toggle is kept in the settings file across a restart, the per-tab options listed below
 * the toggles, and each tab's export button on its tool bar. It also covers filtering the working
 * list from a selection in the draw card, and screenshots of each tab. Each test writes an archive
 * of draws into a temporary folder and opens the main window on it; ModalHooks is reset before
 * every slot.
 */
#include <QAction>
#include <QChartView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "app/session.h"
#include "gui/action_list.h"
#include "gui/card_tab.h"
#include "gui/grid_table.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/layout_tab.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/week_tab.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/program_folder.h"

namespace zentrix::gui {

namespace {

using test::OpenWindow;
using test::WriteArchive;

// Selects the cells from (top, left) to (bottom, right), both corners included, and replaces any
// earlier selection.
void Select(TGridTable* grid, int top, int left, int bottom, int right) {
    QAbstractItemModel* m = grid->model();
    grid->selectionModel()->select(QItemSelection(m->index(top, left), m->index(bottom, right)),
                                   QItemSelectionModel::ClearAndSelect);
}

}  // namespace

class TestViewsTabs : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void tabsFollowTheViewMenu() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 300);
        auto w = OpenWindow(dir.Path());
        QTabWidget* tabs = w->MainPages();
        QCOMPARE(tabs->tabText(tabs->indexOf(w->CardTab())), QString("Карта"));
        QCOMPARE(tabs->tabText(tabs->indexOf(w->LayoutTab())), QString("Схема"));
        QCOMPARE(tabs->tabText(tabs->indexOf(w->WeekTab())), QString("Неделя"));
        QCOMPARE(w->ViewMenu()->title(), QString("Вид"));
        // The card, the scheme, the week, the regular stakes and the systems.
        QCOMPARE(w->TabEntries().size(), size_t(5));
        // The first tab entry is the card's toggle, checked while the tab is shown.
        QAction* card = w->TabEntries()[0].action;
        QCOMPARE(card->text(), QString("Вкладка \"Карта\""));
        QVERIFY(card->isChecked());
        // Triggering hides the tab and unchecks the toggle, and the settings file already holds
        // TabCard=0 before the window closes.
        card->trigger();
        w->Actions().UpdateNow();
        QVERIFY(!tabs->isTabVisible(tabs->indexOf(w->CardTab())));
        QVERIFY(!card->isChecked());
        QVERIFY(ReadFileBytes(ProgramFile(dir.Path(), ".frm")).find("TabCard=0") !=
                std::string::npos);
        w.reset();
        // The next start keeps the tab hidden; showing it makes it the active page.
        w = OpenWindow(dir.Path());
        tabs = w->MainPages();
        QVERIFY(!tabs->isTabVisible(tabs->indexOf(w->CardTab())));
        // The window was reopened, so the toggle is fetched again from the new window's entries.
        w->TabEntries()[0].action->trigger();
        QVERIFY(tabs->isTabVisible(tabs->indexOf(w->CardTab())));
        QCOMPARE(tabs->currentWidget(), static_cast<QWidget*>(w->CardTab()));
        QCOMPARE(w->CardTab()->Grid()->model()->rowCount(), 300);
    }

    // Below the tab toggles the menu "Вид" holds each tab's display options, one group per tab.
    void viewMenuHoldsEachTabsOptions() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 30);
        auto w = OpenWindow(dir.Path());
        QStringList shown;
        // Skips the first action and one toggle per tab entry, keeping the options that follow.
        for (QAction* a : w->ViewMenu()->actions().mid(1 + int(w->TabEntries().size()))) {
            const QString text = a->isSeparator() ? QString("-") : a->text();
            // Separators become "-", and runs of them fold into one, so the result does not depend
            // on how many separators each group adds; the leading one is kept.
            if (text != "-" || shown.isEmpty() || shown.back() != "-") shown << text;
        }
        const QStringList expected = {"-",
                                      "Выделять каналы в карте тиражей",
                                      "Выделять последовательности в карте тиражей",
                                      "-",
                                      "Градиентная раскраска схемы",
                                      "-",
                                      "График по дням недели",
                                      "График / диаграмма"};
        QCOMPARE(shown, expected);
    }

    // The card and the scheme carry their own spreadsheet export on the tool bar.
    void tabsOfferTheirExport() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 30);
        auto w = OpenWindow(dir.Path());
        const std::pair<QWidget*, QString> cases[] = {
            {w->CardTab(), "Экспорт карты тиражей в Microsoft Excel"},
            {w->LayoutTab(), "Экспорт схемы в Microsoft Excel"}};
        for (const auto& [tab, caption] : cases) {
            // A short button for the command: the toolbar keeps it in view on a small screen.
            bool found = false;
            // Only the first tool bar found in each tab is searched, and the tab must have one.
            for (QPushButton* b : tab->findChild<QToolBar*>()->findChildren<QPushButton*>())
                found = found || (b->text() == "Экспорт в Excel" && b->statusTip() == caption);
            QVERIFY2(found, qPrintable(caption));
        }
    }

    void cardFiltersTheWorkingList() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 10000);
        auto w = OpenWindow(dir.Path());
        w->MainPages()->setCurrentWidget(w->CardTab());
        TGridTable* grid = w->CardTab()->Grid();
        // All 10000 draws become rows; the vertical header counts down from 10000 at the top to 1
        // at the bottom.
        QCOMPARE(grid->model()->rowCount(), 10000);
        QCOMPARE(grid->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
                 QString("10000"));
        // The oldest row, far down the virtual grid.
        grid->scrollToBottom();
        QCOMPARE(grid->model()->headerData(9999, Qt::Vertical, Qt::DisplayRole).toString(),
                 QString("1"));
        // Column "E" alone: both filters off.
        Select(grid, 0, 20, 3, 20);
        w->Actions().UpdateNow();
        QVERIFY(!w->CardTab()->ExcludeAction()->isEnabled());
        // Every number of the newest draws: the exclusion leaves what holds none of them.
        Select(grid, 0, 0, 0, 19);
        w->Actions().UpdateNow();
        QVERIFY(w->CardTab()->ExcludeAction()->isEnabled());
        w->CardTab()->ExcludeAction()->trigger();
        // Row 0 holds the newest draw; excluding its eight numbers from the 20 in columns 0 to 19
        // leaves 12, and C(12, 8) = C(12, 4) = 12·11·10·9/24 = 495.
        QCOMPARE(w->Session().Combs().Count(), 495);  // C(12, 8)
        // The filter log names the card as the source of the last filter.
        QCOMPARE(w->Session().Combs().FilterLog().back().applied, std::string("Карта"));
        QVERIFY(ModalHooks().shownMessages.empty());
    }

    void screenshots() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 10000);
        auto w = OpenWindow(dir.Path());
        w->resize(1280, 800);
        w->MainPages()->setCurrentWidget(w->CardTab());
        Select(w->CardTab()->Grid(), 2, 4, 5, 8);
        // Each short wait lets queued layout and paint events run before the grab.
        QTest::qWait(50);
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/views_card.png"));
        w->MainPages()->setCurrentWidget(w->LayoutTab());
        QTest::qWait(50);
        QVERIFY(w->LayoutTab()->CompareList(0)->topLevelItemCount() > 0);
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/views_layout.png"));
        w->MainPages()->setCurrentWidget(w->WeekTab());
        TGridTable* week = w->WeekTab()->Grid();
        // The week grid's current cell is set before the screenshot.
        week->setCurrentIndex(week->model()->index(2, 6));
        QTest::qWait(50);
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/views_week.png"));
        // The chart of number 7 over the weekdays, as a line.
        w->Session().Views().ToggleWeekChartMode();
        w->Session().Views().ToggleWeekChartType();
        QTest::qWait(50);
        QVERIFY(w->WeekTab()->Chart()->grab().save(ZENTRIX_SCREENSHOT_DIR "/views_week_line.png"));
    }
};

ZENTRIX_GUI_TEST(TestViewsTabs);

}  // namespace zentrix::gui

#include "views_tabs_test.moc"
