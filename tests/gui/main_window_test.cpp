/*
 * Drives the main window end to end over archives written into temporary folders. It covers the
 * status panels, the draw dialog's refusals, the parameter grid, filtering the combination list
 * from the statistics table and undoing it, favourites, the first-run dialog, the comparison build
 * and its cancel, a second copy refused, and a screenshot. No dialog waits for a person: each test
 * queues actions on ModalHooks that run when the next dialog opens, and reads from shownMessages
 * what the window would have said. Results are checked right after each trigger returns.
 * Actions().UpdateNow refreshes command state before a command is checked or triggered.
 */
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>

#include "app/combs_controller.h"
#include "app/session.h"
#include "core/config_keys.h"
#include "core/draw_dialog.h"
#include "gui/action_list.h"
#include "gui/combs_page.h"
#include "gui/draw_dialog.h"
#include "gui/draws_page.h"
#include "gui/favourites_dialog.h"
#include "gui/generate_dialog.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/params_dialog.h"
#include "gui/stats_tab.h"
#include "stats/stat_table.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/format.h"
#include "util/program_folder.h"

namespace zentrix::gui {

namespace {

using test::OpenWindow;
using test::WriteArchive;

// Every entry of the folder with its size and time of change.
std::string FolderState(const std::string& folder) {
    // Builds one line per entry with path, size and modification time to the nanosecond. Two
    // snapshots therefore match only if no entry was added, removed, resized or touched. lstat
    // describes a link itself, not its target.
    std::string state;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        state += e.path().string() + " " + std::to_string(st.st_size) + " " +
                 std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) +
                 "\n";
    }
    return state;
}

// A new working list of the combinations made of 1..9 only, through the generation dialog.
void GenerateOneToNine(TFormMain& w) {
    // The action is queued before the trigger because the generation dialog opens inside it. The
    // action picks mode index 2, enters the numbers 1 to 9 and accepts.
    ModalHooks().dialogActions.push_back([](QDialog* d) {
        auto* dialog = static_cast<TFormGenerate*>(d);
        dialog->ModeBox()->setCurrentIndex(2);
        dialog->ParameterEdit()->setText("1;2;3;4;5;6;7;8;9");
        dialog->accept();
    });
    // The later checks show the result: nine combinations, each leaving out one of the nine
    // numbers.
    w.CombsPage()->GenerateAction()->trigger();
}

// The statistics table's row whose value reads `value`, or -1.
int TableRow(TStatsTab* tab, const QString& value) {
    // Scans column 0 top to bottom and returns the first exact text match, so callers do not
    // depend on the table's order.
    QAbstractItemModel* model = tab->Table()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == value) return r;
    return -1;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        // Qt Test runs init before every test slot. A default hooks value keeps earlier queued
        // actions and messages from skewing the message counts checked below.
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void statusPanelsAfterStart() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 105);
        auto w = OpenWindow(dir.Path());
        QVERIFY(w->Initialized());
        QCOMPARE(w->Panel(TStatusPanel::Archive)->text(), QString("Архив тиражей: 105"));
        // At offset 0 the next draw follows the newest: 105 draws give 106, and its numbers are
        // not known yet, so the next panel stays empty.
        QCOMPARE(w->Panel(TStatusPanel::NextDraw)->text(), QString("Следующий тираж: 106"));
        QCOMPARE(w->Panel(TStatusPanel::NextDrawNumbers)->text(), QString(""));
        QCOMPARE(w->Panel(TStatusPanel::Combs)->text(), QString("Комбинаций: 125970"));
        QVERIFY(w->windowTitle().startsWith("Zentrix 8x20 версия "));
        QCOMPARE(w->DrawsPage()->List()->model()->rowCount(), 105);
        // The reference draw two back: panel 2 shows the numbers of the draw after it.
        w->DrawsPage()->OffsetSpin()->setValue(2);
        // Offset 2 makes draw 103 the reference, so the next draw is 104, which the archive holds,
        // and its numbers appear.
        QCOMPARE(w->Panel(TStatusPanel::NextDraw)->text(), QString("Следующий тираж: 104"));
        QVERIFY(!w->Panel(TStatusPanel::NextDrawNumbers)->text().isEmpty());
    }

    // Moving the reference draw changes only the rows' colours: the list keeps its rows and the
    // draws the person selected.
    void movingTheReferenceDrawKeepsTheSelectedDraws() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 30);
        auto w = OpenWindow(dir.Path());
        TListView* list = w->DrawsPage()->List();
        // Row 7 is selected before the offset changes, so the check below shows that the selection
        // survives the change.
        list->selectRow(7);
        QCOMPARE(list->SelectedRows(), std::vector<int>{7});
        w->DrawsPage()->OffsetSpin()->setValue(4);
        QCOMPARE(w->Session().Archive().DrawsOffset(), 4);
        QCOMPARE(list->SelectedRows(), std::vector<int>{7});
        QCOMPARE(list->model()->rowCount(), 30);
    }

    void addDrawThroughTheDialog() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 5);
        auto w = OpenWindow(dir.Path());
        // A refused line keeps the dialog open with the error; then a good line is accepted.
        // Eight numbers without the extra one are told what is missing.
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormDraw*>(d);
            // The first line is refused with the general message. After a refused accept the
            // dialog stays visible instead of closing.
            dialog->NumbersEdit()->setText("1;2;3;4;5;6;7;8;5");
            dialog->accept();
            QVERIFY(dialog->isVisible());
            dialog->NumbersEdit()->setText("1;2;3;4;5;6;7;8");
            dialog->accept();
            QVERIFY(dialog->isVisible());
            dialog->NumbersEdit()->setText("1;2;3;4;5;6;7;8;2");
            // The third line is accepted, which closes the dialog and adds the draw.
            dialog->accept();
        });
        w->DrawsPage()->AddAction()->trigger();
        // Exactly one message is recorded per refused accept; the accepted line adds none.
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(2));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString("Введена некорректная комбинация!"));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[1].text),
                 QString::fromStdString(Format(kMissingExtraNumber, {kExtraMax})));
        // Five draws plus the new one make 6, and the new draw takes the number after the newest,
        // 6.
        QCOMPARE(w->Panel(TStatusPanel::Archive)->text(), QString("Архив тиражей: 6"));
        QCOMPARE(w->Session().Archive().Draws().back().Number, 6);
        QCOMPARE(w->DrawsPage()->List()->model()->rowCount(), 6);
    }

    // A number the archive holds, or one before the newest, keeps the dialog open on the number;
    // an edit may not take another draw's number either.
    void drawDialogRefusesANumberTheArchiveHolds() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 5);
        auto w = OpenWindow(dir.Path());
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormDraw*>(d);
            dialog->show();
            dialog->NumbersEdit()->setText("1;2;3;4;5;6;7;8;2");
            // 3 lies inside the archive and 5 is its newest. Each refusal must keep the dialog
            // open and return focus to the number field.
            for (int held : {3, 5}) {
                dialog->NumberEdit()->setValue(held);
                dialog->accept();
                QVERIFY(dialog->isVisible());
                QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(dialog->NumberEdit()));
            }
            // 9 is past the newest, so the draw is accepted with a gap after 5.
            dialog->NumberEdit()->setValue(9);
            dialog->accept();
        });
        w->DrawsPage()->AddAction()->trigger();
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(2));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString("Тираж № 3 уже есть в архиве!"));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[1].text),
                 QString("Тираж № 5 уже есть в архиве!"));
        QCOMPARE(w->Session().Archive().Draws().back().Number, 9);

        // Editing the newest draw (row 0) into draw 2's number.
        w->DrawsPage()->List()->selectRow(0);
        // Row 0 is the newest draw, now 9. Renumbering it to the held 2 is refused, and reject
        // then closes the dialog with nothing changed.
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormDraw*>(d);
            dialog->NumberEdit()->setValue(2);
            dialog->accept();
            QVERIFY(dialog->isVisible());
            dialog->reject();
        });
        // The refresh follows the selection so the page's commands reflect it before one is
        // triggered.
        w->Actions().UpdateNow();
        w->DrawsPage()->Actions()[1]->trigger();
        // The edit's refusal adds a third message, and the newest draw keeps number 9.
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(3));
        QCOMPARE(w->Session().Archive().Draws().back().Number, 9);
    }

    void parametersKeepSegmentDigits() {
        test::TTempDir dir;
        auto w = OpenWindow(dir.Path());
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormParams*>(d);
            // The spin boxes offer the ranges of the keys they edit.
            auto* channel = dialog->findChild<QSpinBox*>("edChannelSize");
            // The spin box limits are read from the config key table, so the widgets and the keys
            // they edit must agree.
            QCOMPARE(channel->maximum(), int(FindConfigKey("GLOBAL", "ChannelSize").hi));
            QCOMPARE(channel->minimum(), int(FindConfigKey("GLOBAL", "ChannelSize").lo));
            auto* cost = dialog->findChild<QDoubleSpinBox*>("edCost");
            QCOMPARE(cost->maximum(), double(FindConfigKey("STAKES", "Cost").hi));
            QCOMPARE(cost->decimals(), FindConfigKey("STAKES", "Cost").decimals);
            QTableWidget* grid = dialog->SegmentGrid();
            QCOMPARE(grid->columnCount(), 4);
            // With 4 columns the grid fills row by row, so row 4, column 3 is index 4*4+3 = 19,
            // which is number 20.
            grid->item(4, 3)->setText("7");   // number 20
            // Row 0, column 1 is number 2. 12 lies outside 1 to 9, so the cell returns to its old
            // 1 and the error message is recorded.
            grid->item(0, 1)->setText("12");  // refused: back to 1 with the error
            QCOMPARE(grid->item(0, 1)->text(), QString("1"));
            // With 6 columns, 20 numbers need 4 rows. Index 19 lands at row 3, column 1 (3*6+1),
            // and row 3, column 2 would be index 20, number 21.
            dialog->ColsSpin()->setValue(6);
            QCOMPARE(grid->columnCount(), 6);
            QCOMPARE(grid->rowCount(), 4);
            QCOMPARE(grid->item(3, 1)->text(), QString("7"));  // 20 moved with its digit
            QVERIFY(!(grid->item(3, 2)->flags() & Qt::ItemIsSelectable));  // 21 is no number
            dialog->accept();
        });
        w->ParamsAction()->trigger();
        // The single message comes from the refused 12; accepting the dialog adds none.
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString("Некорректное значение: 12!\n\nУкажите любое число от 1 до 9"));
        const TConfigData& config = w->Session().Config().Data();
        QCOMPARE(config.MatrixCols, 6);
        // Index 19 holds number 20, which kept the digit 7 given before the column change.
        QCOMPARE(int(config.MatrixSegments[19]), 7);
    }

    void generateFilterFromTheTableAndUndo() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 200);
        auto w = OpenWindow(dir.Path());
        GenerateOneToNine(*w);
        // Nine combinations, and no undo step yet right after generation.
        QCOMPARE(w->Panel(TStatusPanel::Combs)->text(), QString("Комбинаций: 9"));
        QVERIFY(!w->CombsPage()->UndoAction()->isEnabled());

        // Remove the combinations holding 5: only 1..4,6..9 is left.
        TStatsTab* tab = w->StatsTab();
        QCOMPARE(tab->MethodBox()->currentText(), QString("{ num } Числа тиража [ N ]"));
        QCOMPARE(tab->Table()->model()->rowCount(), 20);
        const int row = TableRow(tab, "5");
        QVERIFY(row >= 0);
        tab->Table()->selectRow(row);
        // The refresh after the selection is what lets the Exclude command report enabled.
        w->Actions().UpdateNow();
        QVERIFY(tab->ExcludeAction()->isEnabled());
        tab->ExcludeAction()->trigger();
        // Only one of the nine combinations lacks 5, namely 1,2,3,4,6,7,8,9, so one is left, and
        // its column 5 reads 6.
        QCOMPARE(w->Panel(TStatusPanel::Combs)->text(), QString("Комбинаций: 1"));
        QCOMPARE(w->CombsPage()->List()->model()->index(0, 5).data().toString(), QString("6"));
        QAbstractItemModel* log = w->CombsPage()->FilterLog()->model();
        // The log row records the excluded value in column 1 and the count left in column 2.
        QCOMPARE(log->rowCount(), 1);
        QCOMPARE(log->index(0, 1).data().toString(), QString("5"));
        QCOMPARE(log->index(0, 2).data().toString(), QString("1"));

        w->Actions().UpdateNow();
        QVERIFY(w->CombsPage()->UndoAction()->isEnabled());
        // Undo restores all nine and appends its own log row instead of removing the filter's;
        // that row's count column reads 9.
        w->CombsPage()->UndoAction()->trigger();
        QCOMPARE(w->Panel(TStatusPanel::Combs)->text(), QString("Комбинаций: 9"));
        QCOMPARE(log->rowCount(), 2);
        QCOMPARE(log->index(1, 0).data().toString(), QString("Отмена последней операции"));
        QCOMPARE(log->index(1, 2).data().toString(), QString("9"));
        w->Actions().UpdateNow();
        // Only one step was stored, so after the undo the command is off again.
        QVERIFY(!w->CombsPage()->UndoAction()->isEnabled());
    }

    // Keeping a value that no combination of the list carries would empty the list: the
    // window says so and the list, its log and its undo step stay as they were.
    void aFilterThatWouldEmptyTheListKeepsIt() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 200);
        auto w = OpenWindow(dir.Path());
        GenerateOneToNine(*w);
        QCOMPARE(w->Panel(TStatusPanel::Combs)->text(), QString("Комбинаций: 9"));
        TStatsTab* tab = w->StatsTab();
        // No combination built from 1 to 9 carries 20, so keeping only those with 20 would leave
        // the list empty.
        const int row = TableRow(tab, "20");
        QVERIFY(row >= 0);
        tab->Table()->selectRow(row);
        w->Actions().UpdateNow();
        QVERIFY(tab->IncludeAction()->isEnabled());
        tab->IncludeAction()->trigger();
        // One message is recorded, and the count, rows, log and undo state all stay as before.
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString::fromStdString(kFilterWouldEmpty));
        QCOMPARE(w->Panel(TStatusPanel::Combs)->text(), QString("Комбинаций: 9"));
        QCOMPARE(w->CombsPage()->List()->model()->rowCount(), 9);
        QCOMPARE(w->CombsPage()->FilterLog()->model()->rowCount(), 0);
        w->Actions().UpdateNow();
        QVERIFY(!w->CombsPage()->UndoAction()->isEnabled());
    }

    void favouritesManagerChoosesTheListedMethods() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 50);
        auto w = OpenWindow(dir.Path());
        QComboBox* methods = w->StatsTab()->MethodBox();
        // The full count is remembered to check later that an empty choice brings every method
        // back.
        const int all = methods->count();
        QVERIFY(all > 30);
        // Clicks each push button whose caption matches, and none if no caption matches.
        auto click = [](QDialog* d, const QString& caption) {
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == caption) b->click();
        };
        // Only the first method stays marked.
        ModalHooks().dialogActions.push_back([click](QDialog* d) {
            click(d, "Сбросить все");
            auto* dialog = static_cast<TFormFavourites*>(d);
            // The first child of the first top-level group is the first method listed in the box,
            // which is checked below.
            QTreeWidgetItem* first = dialog->Tree()->topLevelItem(0)->child(0);
            first->setCheckState(0, Qt::Checked);
            dialog->accept();
        });
        // The action at index 8 opens the favourites dialog that the queued action handles.
        w->StatsTab()->Actions()[8]->trigger();
        QCOMPARE(methods->count(), 1);
        QCOMPARE(methods->currentText(), QString("{ num } Числа тиража [ N ]"));
        // The choice is written to the .flt file under the Favorites key, so it outlasts the
        // window.
        QVERIFY(ReadFileBytes(dir.File("Zentrix_8x20.flt")).find("Favorites=NUMS") !=
                std::string::npos);
        // Choosing none means all.
        ModalHooks().dialogActions.push_back([click](QDialog* d) {
            click(d, "Сбросить все");
            static_cast<TFormFavourites*>(d)->accept();
        });
        w->StatsTab()->Actions()[8]->trigger();
        QCOMPARE(methods->count(), all);
    }

    void firstRunDialogCanBeTurnedOff() {
        test::TTempDir dir;
        // The settings file says FirstRun=1, so the first-run dialog opens while the window opens.
        // That is why the action is queued before OpenWindow.
        AtomicWriteFile(dir.File("Zentrix_8x20.frm"), "[TFormMain]\r\nFirstRun=1\r\n");
        bool shown = false;
        ModalHooks().dialogActions.push_back([&shown](QDialog* d) {
            shown = d->objectName() == "FormFirstRun";
            // Checking the box and then rejecting is enough for the window to write FirstRun=0.
            d->findChild<QCheckBox*>()->setChecked(true);
            d->reject();
        });
        auto w = OpenWindow(dir.Path());
        QVERIFY(shown);
        QVERIFY(ReadFileBytes(dir.File("Zentrix_8x20.frm")).find("FirstRun=0") !=
                std::string::npos);
    }

    void comparisonRepaintsWhileFilesAreBuilt() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 500);
        auto w = OpenWindow(dir.Path());
        TListView* table = w->StatsTab()->Table();
        // The comparison column stays hidden until the files have been built.
        QVERIFY(table->isColumnHidden(kColNorm));
        // Building the files lets the window repaint while the table is being replaced.
        w->StatsTab()->PrefetchsAction()->trigger();
        QVERIFY(w->StatsTab()->PrefetchsAction()->isChecked());
        QVERIFY(!table->isColumnHidden(kColNorm));
        QCOMPARE(table->model()->rowCount(), 20);
        // A "-" would mean the row has no comparison value.
        QVERIFY(table->model()->index(0, kColNorm).data().toString() != "-");
        QVERIFY(ModalHooks().shownMessages.empty());
    }

    // The files are built with the progress window at once; its "Отмена" leaves the comparison
    // off and no file of the build behind.
    void comparisonStopsAtCancel() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 300);
        auto w = OpenWindow(dir.Path());
        QAction* comparison = w->StatsTab()->PrefetchsAction();
        QVERIFY(!comparison->isChecked());
        bool pressed = false;
        // Presses the progress window's cancel as soon as it shows and sets pressed, which proves
        // the progress window appeared.
        test::StopProgressWhenShown(*w, pressed);
        comparison->trigger();
        QVERIFY(pressed);
        w->Actions().UpdateNow();
        QVERIFY(!comparison->isChecked());
        QVERIFY(w->StatsTab()->Table()->isColumnHidden(kColNorm));
        QCOMPARE(w->Panel(TStatusPanel::Status)->text(), QString(kPrefetchBuildStopped));
        const std::filesystem::path folder = dir.File("Prefetchs");
        // The layout note may stay: it is whole, and it describes the files a later build makes.
        QString left;
        // The folder may not exist if the build stopped before creating it. Only .dfc files count
        // as leftovers of the build.
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().extension() == ".dfc")
                    left += QString::fromStdString(entry.path().filename().string()) + " ";
        QVERIFY2(left.isEmpty(), qPrintable(left));
        // After cancel, the progress window is gone as well.
        QVERIFY(!w->findChild<QDialog*>("FormProgress"));
        QVERIFY(ModalHooks().shownMessages.empty());
    }

    void secondCopyIsRefused() {
        test::TTempDir dir;
        // The first window takes the folder's data files, and the second copy must fail to get
        // them.
        auto first = OpenWindow(dir.Path());
        QVERIFY(first->Initialized());
        // Without window settings a copy writes its first-start keys: the second must not.
        std::filesystem::remove(ProgramFile(dir.Path(), ".frm"));
        const std::string before = FolderState(dir.Path());
        auto second = std::make_unique<TFormMain>(TStartupSwitches{}, dir.Path());
        second->show();
        // Polls for up to 10 seconds, processing events, until the refused copy hides itself.
        QTRY_VERIFY_WITH_TIMEOUT(!second->isVisible(), 10000);
        QVERIFY(!second->Initialized());
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        // rfind(text, 0) == 0 tests that the message starts with this text; more may follow it.
        QVERIFY(ModalHooks().shownMessages[0].text.rfind(
                    "Невозможно получить монопольный доступ к файлам данных!", 0) == 0);
        QVERIFY(first->isVisible());
        // Destroying the refused window must not write either, so the folder is compared only
        // after reset.
        second.reset();
        QCOMPARE(FolderState(dir.Path()), before);
    }

    void screenshot() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 10000);
        auto w = OpenWindow(dir.Path());
        w->resize(1280, 800);
        // The short wait lets pending resize and paint events run before the window is grabbed.
        QTest::qWait(50);
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/main_window.png"));
    }
};

ZENTRIX_GUI_TEST(TestMainWindow);

}  // namespace zentrix::gui

#include "main_window_test.moc"
