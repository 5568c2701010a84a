/*
 * Tests the scenario page: loading the working scenario at start and reporting a line it cannot
 * run, adding a line through the line dialog and its nested filter dialog, and the refusals of
 * both. It also covers moving, cloning and removing lines, a test run stopped midway, the thread
 * setting kept between starts, and screenshots. Each window opens over a 300-draw archive, after a
 * scenario file is written where a test needs one. Dialogs are answered by actions queued on
 * ModalHooks in the order they open. A filter dialog opened from inside a line dialog takes the
 * next queued action while the first is still running.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/scenario_run.h"
#include "app/session.h"
#include "gui/action_list.h"
#include "gui/combs_page.h"
#include "gui/draws_page.h"
#include "gui/filter_item_dialog.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/scenario_page.h"
#include "gui/script_command_dialog.h"
#include "scenario/scenario_file.h"
#include "support/temp_dir.h"
#include "util/program_folder.h"

namespace zentrix::gui {

namespace {

// Five lines whose fields are split by "|" with the comment last. The third line is empty, and the
// fourth names a statistic, Xyz, in its second filter slot that the program lacks. The fourth
// line's text is split over two adjacent literals, which are joined into one string.
const std::vector<std::string> kLines = {
    "EXCL:5#RAND|TSD1#NUMS:100#LMV:3#SF:1|BSF2#EVEN:50#LNO:#ST:2| | | | | |Прогноз по числам",
    "FULL:0#ALL#NEX|TMD1#POS3:10,20#CDV:1;2#SV:5| | | | | | |Проверка позиций",
    "",
    "CURR:0#NONE|TSD8#KNM2:30#WMV:5#SP:10#1.5:0.25:1:1:0|TSD1#Xyz:9#LNO:#SF:0| | | | | |"
    "Неизвестная статистика",
    "EXCL:3#SYSA#CLR|TSF1#PRIM:200#LDV:0,1#SF:1| | | | | | |Системная игра",
};

// Hides test::OpenWindow in this file and writes a fresh 300-draw archive each time. The reopening
// in threadsAreTheWindowSetting calls test::OpenWindow directly.
std::unique_ptr<TFormMain> OpenWindow(const std::string& folder) {
    test::WriteArchive(folder, 300);
    return test::OpenWindow(folder);
}

QString Cell(TScenarioPage* page, int row, int column) {
    return page->List()->model()->index(row, column).data().toString();
}

}  // namespace

class TestScenarioPage : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        // Qt Test runs init before every test slot; fresh hooks keep the message counts below
        // about the current test only.
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void showsTheWorkingScenarioAtStart() {
        test::TTempDir dir;
        WriteScenarioFile(WorkingScenarioPath(dir.Path()), kLines);
        auto w = OpenWindow(dir.Path());
        QVERIFY(w->Initialized());
        TScenarioPage* page = w->ScenarioPage();
        QCOMPARE(w->MainPages()->tabText(w->MainPages()->indexOf(page)), QString("Сценарий"));
        // The empty line counts as a row too, so all five are listed.
        QCOMPARE(page->List()->model()->rowCount(), 5);
        QCOMPARE(page->LinesPanel()->text(), QString("Строк: 5"));
        QCOMPARE(Cell(page, 0, 0), QString("Прогноз по числам"));
        // Column 1 describes the line's first field in words.
        QCOMPARE(Cell(page, 0, 1),
                 QString("Исключить 5 тиражей; Случайно; Все создаваемые ставки"));
        // Row 3, the fourth line, shows its second filter slot unchanged in column 3.
        QCOMPARE(Cell(page, 3, 3), QString("TSD1#Xyz:9#LNO:#SF:0"));
        // The empty line gives an empty description.
        QCOMPARE(Cell(page, 2, 1), QString(""));
        // The line with a statistic the program lacks is listed, and reported at the start.
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QVERIFY(QString::fromStdString(ModalHooks().shownMessages[0].text)
                    .contains("строка 4: Фильтр 2 \"TSD1#Xyz:9#LNO:#SF:0\": статистики \"Xyz\" в "
                              "программе нет"));
    }

    void addThroughBothDialogs() {
        test::TTempDir dir;
        auto w = OpenWindow(dir.Path());
        TScenarioPage* page = w->ScenarioPage();
        // The exclude value 4 set on the combinations page becomes the new line's default, which
        // shows in the dialog and as FULL:4 in the saved line.
        w->CombsPage()->ExcludeSpin()->setValue(4);
        bool filterShown = false;
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormScriptLine*>(d);
            QCOMPARE(dialog->windowTitle(), QString("Создание новой строки"));
            QCOMPARE(dialog->ExcludeSpin()->value(), 4);
            dialog->CommentEdit()->setText("Новая");
            // The click opens the filter dialog inside this action; the second queued action
            // handles that dialog before the click returns.
            dialog->FilterButton(1)->click();
            dialog->accept();
        });
        ModalHooks().dialogActions.push_back([&filterShown](QDialog* d) {
            auto* dialog = static_cast<TFormFilterItem*>(d);
            filterShown = true;
            QVERIFY(!dialog->OverrideBox()->isEnabled());
            // Only level mode index 19 enables the override box, and the override in turn enables
            // the coefficient edits.
            dialog->LevelModeCombo()->setCurrentIndex(19);
            QVERIFY(dialog->OverrideBox()->isEnabled());
            QVERIFY(!dialog->CoefEdit(0)->isEnabled());
            dialog->OverrideBox()->click();
            QVERIFY(dialog->CoefEdit(0)->isEnabled());
            dialog->OverrideBox()->click();
            QVERIFY(!dialog->CoefEdit(0)->isEnabled());
            dialog->LevelModeCombo()->setCurrentIndex(0);
            // Keys outside the value-list set are discarded.
            dialog->DrawsLenEdit()->clear();
            QTest::keyClicks(dialog->DrawsLenEdit(), "0a.");
            // Of the typed keys only 0 is kept; the letter and the dot are dropped.
            QCOMPARE(dialog->DrawsLenEdit()->text(), QString("0"));
            dialog->accept();
            // A lone 0 is refused as a range, which records the message. The dialog stays open
            // until "0,5" is accepted and saved as NUMS:0,5.
            QVERIFY(dialog->isVisible());
            dialog->DrawsLenEdit()->setText("0,5");
            dialog->accept();
        });
        page->Commands().add->trigger();
        QVERIFY(filterShown);
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString("Введен некорректный диапазон значений!"));
        TScenarioController& scenario = w->Session().Scenario();
        QCOMPARE(scenario.Count(), 1);
        const std::string filter = "TSD1#NUMS:0,5#LNO:#SF:1";
        // FilterButton(1) is the second slot, so the saved line has a blank first slot, the filter
        // second, and the comment last.
        QCOMPARE(QString::fromStdString(scenario.Scenario().Line(0)),
                 QString::fromStdString("FULL:4#RAND| |" + filter + "| | | | | |Новая"));
        // The new line becomes the focused row.
        QCOMPARE(page->List()->FocusedRow(), 0);
        QCOMPARE(page->LinesPanel()->text(), QString("Строк: 1"));
    }

    // A slot typed by hand with a statistic the program lacks, or a comment that the file cannot
    // hold, keeps the dialog open with the reason; the scenario gets only the corrected line.
    void lineDialogRefusesWhatWouldNotRun() {
        test::TTempDir dir;
        auto w = OpenWindow(dir.Path());
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormScriptLine*>(d);
            // NOPE is no statistic of the program, so accept keeps the dialog open.
            dialog->FilterEdit(0)->setText("TSD1#NOPE:1#LNO:#SF:0");
            dialog->accept();
            QVERIFY(dialog->isVisible());
            dialog->FilterEdit(0)->setText("TSD1#NUMS:10#LNO:#SF:0");
            // The refusal message names this character by its code point, which is checked below.
            dialog->CommentEdit()->setText("Шаг \xF0\x9F\x98\x80");
            dialog->accept();
            QVERIFY(dialog->isVisible());
            dialog->CommentEdit()->setText("Шаг");
            // Only the fully corrected line reaches the scenario.
            dialog->accept();
        });
        w->ScenarioPage()->Commands().add->trigger();
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(2));
        QVERIFY(QString::fromStdString(ModalHooks().shownMessages[0].text)
                    .contains(
                        "Фильтр 1 \"TSD1#NOPE:1#LNO:#SF:0\": статистики \"NOPE\" в программе нет"));
        QVERIFY(QString::fromStdString(ModalHooks().shownMessages[1].text).contains("(U+1F600)"));
        TScenarioController& scenario = w->Session().Scenario();
        QCOMPARE(scenario.Count(), 1);
        QCOMPARE(QString::fromStdString(scenario.Scenario().Line(0)),
                 QString("FULL:0#RAND|TSD1#NUMS:10#LNO:#SF:0| | | | | | |Шаг"));
    }

    void listCommandsKeepTheSelection() {
        test::TTempDir dir;
        WriteScenarioFile(WorkingScenarioPath(dir.Path()), kLines);
        auto w = OpenWindow(dir.Path());
        TScenarioPage* page = w->ScenarioPage();
        TScenarioController& scenario = w->Session().Scenario();
        w->MainPages()->setCurrentWidget(page);
        page->List()->selectRow(0);
        w->Actions().UpdateNow();
        // The top row cannot move up, so that command is off.
        QVERIFY(!page->Commands().moveUp->isEnabled());
        page->Commands().moveDown->trigger();
        // The moved line is now at row 1, and the focus followed it.
        QCOMPARE(page->List()->FocusedRow(), 1);
        QCOMPARE(QString::fromStdString(scenario.Scenario().Line(1)),
                 QString::fromStdString(kLines[0]));
        // Cloning leaves the line it was made from and appends the dialog's result.
        ModalHooks().dialogActions.push_back([](QDialog* d) { d->accept(); });
        w->Actions().UpdateNow();
        page->Commands().clone->trigger();
        QCOMPARE(scenario.Count(), 6);
        // The clone goes to the end, row 5 of the six lines, and takes the focus.
        QCOMPARE(page->List()->FocusedRow(), 5);
        QCOMPARE(QString::fromStdString(scenario.Scenario().Line(1)),
                 QString::fromStdString(kLines[0]));
        // Two selected rows: the plural question, answered Yes.
        page->List()->selectRow(2);
        // Adds row 3 to the row 2 that selectRow chose, giving the two selected rows.
        page->List()->selectionModel()->select(
            page->List()->model()->index(3, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w->Actions().UpdateNow();
        // The Yes answers the removal's confirmation question.
        ModalHooks().answers.push_back(TMsgResult::Yes);
        page->Commands().remove->trigger();
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages.back().text),
                 QString("Удалить все выделенные записи (всего будет удалено 2 записи(ей))?"));
        QCOMPARE(scenario.Count(), 4);
        QCOMPARE(page->LinesPanel()->text(), QString("Строк: 4"));
        // The removal is written to the working file at once.
        QCOMPARE(ReadScenarioFile(WorkingScenarioPath(dir.Path())), scenario.Scenario().Lines());
    }

    // A long test keeps the window alive: the stop command is the one live action, the pages it
    // works on are disabled, and a stop ends the run after the pass under way.
    void testRunsAndStops() {
        test::TTempDir dir;
        WriteScenarioFile(WorkingScenarioPath(dir.Path()),
                          {"FULL:0#RAND|TSD1#NUMS:50,100#LMV:5,10#ST:2| | | | | | |Тест"});
        auto w = OpenWindow(dir.Path());
        w->resize(1024, 768);
        TScenarioPage* page = w->ScenarioPage();
        w->MainPages()->setCurrentWidget(page);
        TScenarioRun& run = w->Session().Run();
        // The queued input 250 answers the run's prompt. The later check that fewer than 250
        // passes ran shows that the stop cut the run short.
        ModalHooks().inputs.push_back("250");
        ModalHooks().answers.push_back(TMsgResult::Yes);  // "Остановить выполнение сценария?"
        // othersDead starts true and the other flags start false; only the poll below can change
        // them.
        bool sawRunning = false, stopLive = false, pagesDisabled = false, othersDead = true;
        // Once a pass is done, however loaded the machine: a stop during the first pass would
        // leave none to check.
        QTimer poll;
        poll.setInterval(20);
        // Fires every 20 ms while the run keeps the trigger call busy. It acts only once a pass
        // has finished, then stops itself, records the window's state, saves a screenshot and
        // presses stop.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (run.Passes().empty()) return;
            poll.stop();
            sawRunning = run.Running();
            w->Actions().UpdateNow();
            stopLive = page->Commands().stop->isEnabled();
            othersDead =
                !page->Commands().forecast->isEnabled() && !page->Commands().add->isEnabled();
            pagesDisabled = !w->DrawsPage()->isEnabled() && !page->List()->isEnabled();
            QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/scenario_run.png"));
            page->Commands().stop->trigger();
        });
        poll.start();
        w->Actions().UpdateNow();
        // Returns only when the run has ended, after the poll has pressed stop.
        page->Commands().test->trigger();
        QVERIFY(sawRunning);
        QVERIFY(stopLive);
        QVERIFY(othersDead);
        QVERIFY(pagesDisabled);
        QVERIFY(!run.Running());
        QVERIFY(!run.Passes().empty());
        QVERIFY(run.Passes().size() < 250u);
        // After the run, the pages that were disabled work again.
        QVERIFY(w->DrawsPage()->isEnabled());
        QVERIFY(page->List()->isEnabled());
        QVERIFY(page->Panel(TScriptPanel::Cycle)->text().startsWith("Цикл: "));
        // The combination list, left alone while the run narrowed it, shows the list it left.
        QCOMPARE(w->CombsPage()->List()->model()->rowCount(), w->Session().Combs().Count());
        QCOMPARE(w->CombsPage()->FilterLog()->model()->rowCount(),
                 int(w->Session().Combs().FilterLog().size()));

        // The offset stays where the test stopped; the status says so and the offset field is
        // marked until it is changed.
        const int offset = w->Session().Archive().DrawsOffset();
        // A positive offset shows that the run had moved back through the archive when it stopped.
        QVERIFY(offset > 0);
        QCOMPARE(page->Panel(TScriptPanel::Text)->text(),
                 QString("Тест остановлен: смещение назад %1").arg(offset));
        QSpinBox* spin = w->DrawsPage()->OffsetSpin();
        QCOMPARE(spin->value(), offset);
        // The stopped offset is marked by a property, a background style and a tooltip.
        QVERIFY(spin->property("stoppedOffset").toBool());
        QVERIFY(spin->styleSheet().contains("background"));
        QVERIFY(spin->toolTip().contains("остановлен"));
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/scenario_stopped.png"));
        // Changing the offset applies it to the archive and clears all three marks.
        spin->setValue(offset - 1);
        QCOMPARE(w->Session().Archive().DrawsOffset(), offset - 1);
        QVERIFY(!spin->property("stoppedOffset").toBool());
        QVERIFY(spin->styleSheet().isEmpty());
        QVERIFY(!spin->toolTip().contains("остановлен"));
    }

    void threadsAreTheWindowSetting() {
        test::TTempDir dir;
        auto w = OpenWindow(dir.Path());
        auto* threads = w->ScenarioPage()->findChild<QSpinBox*>("seScriptThreads");
        QVERIFY(threads);
        // The spin box shows this text for its default value.
        QCOMPARE(threads->text(), QString("все ядра"));
        threads->setValue(2);
        // The run takes its thread count from this setting.
        QCOMPARE(w->Session().Run().ThreadsFor(250), 2);
        // The window is destroyed before the reopen, so the setting written for the next start can
        // be read back.
        w.reset();
        // Kept for the next start.
        auto again = test::OpenWindow(dir.Path());
        QCOMPARE(again->ScenarioPage()->findChild<QSpinBox*>("seScriptThreads")->value(), 2);
    }

    void screenshot() {
        test::TTempDir dir;
        WriteScenarioFile(WorkingScenarioPath(dir.Path()), kLines);
        auto w = OpenWindow(dir.Path());
        w->resize(1280, 800);
        w->MainPages()->setCurrentWidget(w->ScenarioPage());
        w->ScenarioPage()->List()->selectRow(1);
        // The short wait lets the resize and selection paint before the window is grabbed.
        QTest::qWait(50);
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/scenario_page.png"));
        // The two dialogs on that line and its first filter.
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            QTest::qWait(20);
            QVERIFY(d->grab().save(ZENTRIX_SCREENSHOT_DIR "/script_line_dialog.png"));
            // Opens the line's first filter in the filter dialog, which the next queued action
            // handles, before this dialog is rejected.
            static_cast<TFormScriptLine*>(d)->FilterButton(0)->click();
            d->reject();
        });
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            QTest::qWait(20);
            QVERIFY(d->grab().save(ZENTRIX_SCREENSHOT_DIR "/filter_item_dialog.png"));
            d->reject();
        });
        w->Actions().UpdateNow();
        w->ScenarioPage()->Commands().edit->trigger();
        // An empty queue shows that both dialogs opened and each took its action.
        QVERIFY(ModalHooks().dialogActions.empty());
    }
};

ZENTRIX_GUI_TEST(TestScenarioPage);

}  // namespace zentrix::gui

#include "scenario_page_test.moc"
