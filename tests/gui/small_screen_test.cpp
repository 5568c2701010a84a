/*
 * Checks that the main window, its tabs and the program's dialogs fit a small screen and show
 * their texts whole. Helpers find tab captions that are clipped or lie outside the bar, and
 * toolbars with their overflow button showing. They also name screenshots and dialog looks after
 * the primary screen's size, and trigger an action only after refreshing and asserting its enabled
 * state. Dialog checks go through test::TDialogLook: LookAtNextDialog arms a look for the next
 * dialog, and afterwards its shown flag and problems text report whether it opened and what did
 * not fit. The last slot creates stakes first, then opens each dialog from a table of named cases
 * and gathers every failure into one message.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/session.h"
#include "app/update_controller.h"
#include "gui/action_list.h"
#include "gui/chart_commands.h"
#include "gui/combs_page.h"
#include "gui/dialog_look.h"
#include "gui/download_actions.h"
#include "gui/draws_page.h"
#include "gui/file_dialog.h"
#include "gui/first_run_dialog.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/regulars_page.h"
#include "gui/scenario_page.h"
#include "gui/script_command_dialog.h"
#include "gui/stake_dialog.h"
#include "gui/stakes_page.h"
#include "gui/stats_tab.h"
#include "gui/system_dialog.h"
#include "gui/update_dialog.h"
#include "gui/window_geometry.h"
#include "stakes/stakes_env.h"
#include "stats/favourites_model.h"
#include "support/temp_dir.h"
#include "util/help_files.h"
#include "util/ini.h"
#include "util/program_folder.h"

namespace zentrix::gui {

namespace {

// Every tab's caption whole and every tab within the bar (no scroll arrows).
QString TabProblems(QTabWidget* tabs) {
    QString problems;
    QTabBar* bar = tabs->tabBar();
    // A tab whose rectangle leaves the bar's width sits behind scroll arrows; one narrower than
    // its caption's horizontal advance has its caption cut. Tabs made invisible are skipped.
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        const QRect r = bar->tabRect(i);
        if (r.right() > bar->width() || r.left() < 0) problems += bar->tabText(i) + " (вне), ";
        if (r.width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
            problems += bar->tabText(i) + " (обрезана), ";
    }
    return problems;
}

// A toolbar that hides commands behind its "››" button.
QString HiddenCommands(QWidget* page) {
    QString hidden;
    for (QToolBar* bar : page->findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        // The object name used for a toolbar's extension button, which shows when the toolbar's
        // actions do not all fit.
        auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        if (more && more->isVisible()) hidden += bar->objectName() + "; ";
    }
    return hidden;
}

// "1366x768": the screen the tests run on (ctest runs the class on more than one).
QString ScreenName() {
    // For a 1366 by 768 primary screen this yields "1366x768", so screenshots and looks from
    // different screens do not overwrite each other.
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QString("%1x%2").arg(size.width()).arg(size.height());
}

// "dialog_1366x768_<name>": a look named by the screen it was taken on.
test::TDialogLook Look(const QString& name) {
    return test::TDialogLook(QString("dialog_%1_%2").arg(ScreenName(), name));
}

// Refreshes enabled states before checking. A disabled action fails with its caption rather than
// silently doing nothing, though a failing QVERIFY returns only from this helper.
void Trigger(TFormMain& w, QAction* action) {
    QVERIFY(action);
    w.Actions().UpdateNow();
    QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    action->trigger();
}

// Five checked stakes with prizes: the profit graph has something to show.
void MakeStakes(TFormMain& w) {
    // A prize configuration is applied first so the stakes have prizes to show in the profit
    // graph.
    QVERIFY(w.Session().Config().ApplyParams(test::PrizeConfig()).Ok());
    TListView* combs = w.CombsPage()->List();
    // Selects rows 0 through 4 of the combinations list, the five stakes.
    combs->selectionModel()->select(
        QItemSelection(combs->model()->index(0, 0), combs->model()->index(4, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Answers the stake dialog with the archive's last draw number, captured by value when the
    // action is queued.
    ModalHooks().dialogActions.push_back(
        [last = w.Session().Archive().Draws().back().Number](QDialog* d) {
            static_cast<TFormStake*>(d)->DrawSpin()->setValue(last);
            static_cast<TFormStake*>(d)->CommentEdit()->setText("Пять");
            d->accept();
        });
    // Runs in this order: the stakes made by the first command must exist before the second one
    // checks them.
    Trigger(w, w.StakesPage()->Commands().selected);
    Trigger(w, w.StakesPage()->Commands().check);
}

}  // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    // At 1366x768 every tab shows its whole caption, every command of its toolbars and its
    // labels and list headers whole.
    void everyTabFitsAt1366() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 3000);
        auto w = test::OpenWindow(dir.Path());
        // Resized and given a short wait so layouts settle before geometry is measured.
        w->resize(1366, 768);
        QTest::qWait(50);
        QVERIFY2(TabProblems(w->MainPages()).isEmpty(), qPrintable(TabProblems(w->MainPages())));
        QVERIFY2(TabProblems(w->LeftPages()).isEmpty(), qPrintable(TabProblems(w->LeftPages())));
        for (QTabWidget* tabs : {w->LeftPages(), w->MainPages()})
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                // Each visible tab is made current so its widgets are laid out before CutTexts and
                // HiddenCommands measure them.
                tabs->setCurrentIndex(i);
                QTest::qWait(20);
                const QString hidden = HiddenCommands(tabs->widget(i));
                const QString cut = test::CutTexts(tabs->widget(i));
                QVERIFY2(cut.isEmpty(), qPrintable(tabs->tabText(i) + ":\n" + cut));
                QVERIFY2(hidden.isEmpty(), qPrintable(tabs->tabText(i) + ": " + hidden));
                QVERIFY(w->grab().save(QString(ZENTRIX_SCREENSHOT_DIR "/tab_1366_%1_%2.png")
                                           .arg(tabs == w->MainPages() ? "main" : "left")
                                           .arg(i)));
            }
        // Switching through every tab must not have raised a message box.
        QVERIFY(ModalHooks().shownMessages.empty());
    }

    // The main window opens with its frame (title bar included) inside the screen's available
    // area: at the first start, and with a placement stored on a larger screen.
    void theMainWindowOpensWithItsFrameInsideTheScreen_data() {
        // An empty value means no form file is written, which is the first start; the other rows
        // store a NormPos placement.
        QTest::addColumn<QString>("stored");
        QTest::newRow("first start") << QString();
        QTest::newRow("larger screen") << QString("0,-20,1600,1000");
        QTest::newRow("below the screen") << QString("200,700,1400,1500");
    }
    void theMainWindowOpensWithItsFrameInsideTheScreen() {
        QFETCH(QString, stored);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        test::TTempDir dir;
        if (!stored.isEmpty()) {
            TIniFile frm(ProgramFile(dir.Path(), ".frm"));
            // The stored placement is written together with the screen's logical DPI and a show
            // command, as the window reads them on opening.
            frm.WriteInteger("TFormMain", "PixelsPerInch",
                             static_cast<int>(screen->logicalDotsPerInch()));
            frm.WriteInteger("TFormMain", "ShowCmd", 1);
            frm.WriteString("TFormMain", "NormPos", stored.toStdString());
            frm.UpdateFile();
        }
        auto w = test::OpenWindow(dir.Path());
        QTest::qWait(20);
        const QRect frame = w->frameGeometry();
        // The failure message gives the frame as x,y and width x height.
        QVERIFY2(area.contains(frame), qPrintable(QString("%1,%2 %3x%4")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        // Room for a window manager's title bar, whatever frame it draws.
        QVERIFY(w->geometry().top() - area.top() >= 20);
    }

    // A dialog larger than the screen or placed off it opens inside it, its frame included.
    void aDialogTooLargeOrOffTheScreenIsFittedIntoIt_data() {
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<bool>("moved");
        // With moved false only the size is set and placement is left to the dialog code; with
        // true the whole rectangle is set.
        QTest::newRow("larger than any screen") << QRect(0, 0, 3000, 3000) << false;
        QTest::newRow("off the bottom") << QRect(200, 500, 900, 799) << true;
        QTest::newRow("off the left and top") << QRect(-400, -300, 600, 400) << true;
    }
    void aDialogTooLargeOrOffTheScreenIsFittedIntoIt() {
        QFETCH(QRect, placed);
        QFETCH(bool, moved);
        QWidget parent;
        // The parent fills the available area less a margin, so the dialog has a visible owner to
        // open over.
        parent.setGeometry(
            QGuiApplication::primaryScreen()->availableGeometry().adjusted(20, 40, -20, -20));
        parent.show();
        QDialog dialog(&parent);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QTextEdit(&dialog), 1);
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Close, &dialog));
        if (moved)
            dialog.setGeometry(placed);
        else
            dialog.resize(placed.size());
        // The look is named after the data row, so each row gets its own screenshot and report.
        test::TDialogLook seen = Look(QString("fitted_%1").arg(QTest::currentDataTag()));
        // Armed before ExecDialog so the look inspects this dialog when it opens.
        test::LookAtNextDialog(seen);
        ExecDialog(dialog);
        QVERIFY(seen.shown);
        QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems));
    }

    // A list value its column cuts (the draws of a repeat) shows whole in a tip; a whole one
    // gets none.
    void aCutListValueShowsWholeInATip() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 3000);
        auto w = test::OpenWindow(dir.Path());
        test::TDialogLook look = Look("repeats_tip");
        QString cutTip, wholeTip, value;
        test::LookAtNextDialog(look, [&](QDialog* d) {
            auto* list = d->findChild<TListView*>();
            QVERIFY(list);
            // Sends a ToolTip help event at the cell's centre, as hovering would, and reports the
            // tip text only if a tip became visible.
            auto tipAt = [list](const QModelIndex& index) {
                const QPoint at = list->visualRect(index).center();
                QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
                QApplication::sendEvent(list->viewport(), &help);
                return QToolTip::isVisible() ? QToolTip::text() : QString();
            };
            // Stops at the first row whose column 3 cell is narrower than its content's size hint;
            // rows that fit are skipped.
            for (int row = 0; row < list->model()->rowCount() && value.isEmpty(); ++row) {
                const QModelIndex draws = list->model()->index(row, 3);
                if (list->visualRect(draws).width() >= list->sizeHintForIndex(draws).width())
                    continue;
                value = draws.data().toString();
                // The whole one first: a tip once shown fades out only after a while.
                wholeTip = tipAt(list->model()->index(row, 0));
                cutTip = tipAt(draws);
            }
        });
        Trigger(*w, w->ChartCommands()->RepeatsAction());
        QVERIFY(look.shown);
        // If no row's value is cut, value stays empty and the tip checks would prove nothing.
        QVERIFY2(!value.isEmpty(), "no value is cut");
        QCOMPARE(cutTip, value);
        QCOMPARE(wholeTip, QString());
    }

    // Qt's own dialogs speak Russian and show their sizes, types and dates whole.
    void qtDialogsShowRussianAndWholeDates() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 50);
        auto w = test::OpenWindow(dir.Path());
        QDialogButtonBox box(QDialogButtonBox::Close);
        // The Close button's caption shows that Qt's own texts are translated into Russian.
        QCOMPARE(box.button(QDialogButtonBox::Close)->text(), QString("Закрыть"));

        // The dialog as the program opens it (the desktop's own dialog aside), with its details.
        QFileDialog files(w.get(), "Открыть", QString::fromStdString(dir.Path()));
        // Qt's own dialog rather than the desktop's is used, so its tree view can be found and
        // measured.
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setViewMode(QFileDialog::Detail);
        // Applies the program's own fitting before showing, so the dialog is measured as the
        // program opens it.
        FitFileDialog(files);
        files.show();
        auto* details = files.findChild<QTreeView*>("treeView");
        QVERIFY(details);
        // Polls until the file model lists at least three entries of the folder, so the detail
        // columns have content to measure.
        QTRY_VERIFY(details->model()->rowCount(details->rootIndex()) >= 3);
        QTest::qWait(50);
        QVERIFY2(test::OutsideTheScreen(&files).isEmpty(),
                 qPrintable(test::OutsideTheScreen(&files)));
        QVERIFY2(test::CutTexts(&files).isEmpty(), qPrintable(test::CutTexts(&files)));
        QVERIFY(files.grab().save(
            QString(ZENTRIX_SCREENSHOT_DIR "/qt_file_dialog_%1.png").arg(ScreenName())));

        // The date field's calendar.
        QDateEdit date(QDate(2026, 12, 13));
        date.setCalendarPopup(true);
        date.show();
        // The calendar is shown directly so its header and day cells can be checked without
        // clicking the field.
        date.calendarWidget()->show();
        QTest::qWait(50);
        QVERIFY2(test::CutTexts(date.calendarWidget()).isEmpty(),
                 qPrintable(test::CutTexts(date.calendarWidget())));
        QVERIFY(date.calendarWidget()->grab().save(
            QString(ZENTRIX_SCREENSHOT_DIR "/qt_calendar_%1.png").arg(ScreenName())));
    }

    // Every dialog of the program opens with its frame inside the screen's available area and
    // shows its texts whole.
    void everyDialogOpensInsideTheScreen() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 3000);
        auto w = test::OpenWindow(dir.Path());
        // The window fills the available area before the dialogs open over it.
        w->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        QTest::qWait(20);
        QVERIFY(w->grab().save(QString(ZENTRIX_SCREENSHOT_DIR "/window_%1.png").arg(ScreenName())));
        // Stakes, a selected draw and a selected combination give dialogs that need them something
        // to work on.
        MakeStakes(*w);
        w->DrawsPage()->List()->selectRow(0);
        w->CombsPage()->List()->selectRow(0);
        TStakesPage::TActions stakes = w->StakesPage()->Commands();
        struct TCase {
            QString name;
            std::function<void(TFormMain&)> open;
        };
        // Adapts a function that finds an action into a case that triggers it.
        auto command = [](QAction* (*find)(TFormMain&)) {
            return [find](TFormMain& w) { Trigger(w, find(w)); };
        };
        // Adapts a command caption into a case that looks the command up by name and triggers it.
        auto menu = [](const char* text) {
            return [text](TFormMain& w) { Trigger(w, test::CommandNamed(w, text)); };
        };
        const std::vector<TCase> cases = {
            {"sums", command([](TFormMain& w) { return w.ChartCommands()->SumsAction(); })},
            {"profit", [&stakes](TFormMain& w) { Trigger(w, stakes.profitGraph); }},
            {"repeats", command([](TFormMain& w) { return w.ChartCommands()->RepeatsAction(); })},
            {"draw_info", menu("Сведения о тираже")},
            {"draw", command([](TFormMain& w) { return w.DrawsPage()->AddAction(); })},
            {"params", command([](TFormMain& w) { return w.ParamsAction(); })},
            {"shredding", command([](TFormMain& w) { return w.ShreddingAction(); })},
            {"generate", command([](TFormMain& w) { return w.CombsPage()->GenerateAction(); })},
            {"proxy", command([](TFormMain& w) { return w.DownloadActions()->EditProxy(); })},
            {"user", menu("Пользователь online-каталога...")},
            {"about", menu("О программе")},
            {"help",
             [](TFormMain& w) {
                 // The help folder is pointed at the help sources for this case and restored
                 // afterwards, so later cases see the folder as before.
                 const std::string saved = HelpFolder();
                 SetHelpFolder(ZENTRIX_HELP_SOURCE);
                 Trigger(w, w.HelpAction());
                 SetHelpFolder(saved);
             }},
            {"favourites", menu(kFavouritesAction)},
            {"stake", [&stakes](TFormMain& w) { Trigger(w, stakes.make); }},
            {"delete_where", [&stakes](TFormMain& w) { Trigger(w, stakes.removeWhere); }},
            {"regular", [](TFormMain& w) { Trigger(w, w.RegularsPage()->Commands().add); }},
            {"export",
             [](TFormMain& w) {
                 // Triggers the first item of the "Экспорт" menu.
                 for (QAction* top : w.menuBar()->actions())
                     if (top->text() == "Экспорт") Trigger(w, top->menu()->actions()[0]);
             }},
            {"first_run",
             [](TFormMain& w) {
                 // Dialogs without an action of their own are built directly and run through
                 // ExecDialog, which the armed look still sees.
                 TFormFirstRun dialog(&w, w.Ui(), [] {});
                 ExecDialog(dialog);
             }},
            {"update",
             [](TFormMain& w) {
                 TUpdateOffer offer;
                 offer.currentVersion = "1.0.0";
                 TfrmUpdateInformer dialog(&w, offer);
                 ExecDialog(dialog);
             }},
            {"system",
             [](TFormMain& w) {
                 TFormSystem dialog(&w, w.Session().Core(), TSystemData{}, true);
                 ExecDialog(dialog);
             }},
        };
        QString failures;
        // Failures are collected rather than asserted, so one broken dialog does not hide the
        // rest.
        for (const TCase& c : cases) {
            test::TDialogLook seen = Look(c.name);
            test::LookAtNextDialog(seen);
            c.open(*w);
            ModalHooks().dialogActions.clear();  // one that did not open leaves its look behind
            if (!seen.shown) failures += c.name + ": не открылся\n";
            if (!seen.problems.isEmpty()) failures += c.name + ":\n" + seen.problems;
        }
        // The scenario line and the filter it opens.
        test::TDialogLook line = Look("script_line"), filter = Look("filter_item");
        // The line dialog's action arms the filter look and clicks filter button 1, so the filter
        // dialog opened from inside it is inspected too.
        test::LookAtNextDialog(line, [&filter](QDialog* d) {
            test::LookAtNextDialog(filter);
            static_cast<TFormScriptLine*>(d)->FilterButton(1)->click();
        });
        Trigger(*w, w->ScenarioPage()->Commands().add);
        for (const test::TDialogLook* seen : {&line, &filter}) {
            if (!seen->shown) failures += seen->name + ": не открылся\n";
            if (!seen->problems.isEmpty()) failures += seen->name + ":\n" + seen->problems;
        }
        // One assertion reports every dialog that failed to open or did not fit.
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }
};

ZENTRIX_GUI_TEST(TestSmallScreen);

}  // namespace zentrix::gui

#include "small_screen_test.moc"
