/*
 * Checks the page "Системы" working on local system files. It covers listing and checking a
 * system, playing it into stakes, and switching the page off and on. It also covers building a new
 * system through the build dialog, both run to its end and stopped early. Each test writes an
 * archive of draws and a catalog binding into a temporary folder, opens the window and triggers
 * page commands, with dialog callbacks and message answers queued in ModalHooks beforehand. Built
 * systems are read back from the systems folder and checked against their goal with
 * MeetsWheelGoal, so the saved combinations themselves are tested, not only the messages.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "app/session.h"
#include "gui/action_list.h"
#include "gui/catalog_user.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/stake_dialog.h"
#include "gui/stakes_page.h"
#include "gui/systems_page.h"
#include "gui/wheel_build_dialog.h"
#include "stakes/wheel_generate.h"
#include "support/catalog_server.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix::gui {

namespace {

// Eight consecutive numbers from first upward, for example Comb(2) is 2 to 9.
TComb Comb(int first) {
    TComb c;
    for (int i = 0; i < 8; ++i) c[i] = static_cast<uint8_t>(first + i);
    return c;
}

// The window on a folder of 100 draws with the catalog set up, the page "Системы" in front.
std::unique_ptr<TFormMain> OpenOnSystemsPage(test::TTempDir& dir, test::TCatalogServer& server) {
    test::WriteArchive(dir.Path(), 100);
    test::UseCatalog(dir.Path(), server.Url(), "ann");
    auto w = test::OpenWindow(dir.Path());
    w->MainPages()->setCurrentWidget(w->SystemsPage());
    return w;
}

// nullptr when no tab entry belongs to the systems page.
QAction* ToggleAction(TFormMain& w) {
    for (const TFormMain::TTabEntry& entry : w.TabEntries())
        if (entry.page == w.SystemsPage()) return entry.action;
    return nullptr;
}

}  // namespace

class TestSystemsPage : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void thePageListsTheLocalSystemsChecksThemAndPlays() {
        test::TTempDir dir;
        test::TCatalogServer server;
        test::WriteArchive(dir.Path(), 100);
        test::UseCatalog(dir.Path(), server.Url(), "ann");
        // The file is written before the window opens, so the page lists it from the start.
        EnsureDirectory(SystemsFolder(dir.Path()));
        // Three lines of eight numbers with different separators; the list shows the name without
        // ".dat" and 3 in column 4.
        WriteTextLines(SystemsFolder(dir.Path()) + "/8-10-2_0005.dat",
                       {"8 7 6 5 4 3 2 1", "1-3-5-7-9-2-4-6", "03,04,05,06,07,08,09,10"});
        auto w = test::OpenWindow(dir.Path());
        w->resize(1100, 760);
        QVERIFY(w->Initialized());
        TSystemsPage* page = w->SystemsPage();
        QVERIFY(page);
        QTabWidget* tabs = w->MainPages();
        QCOMPARE(tabs->tabText(tabs->indexOf(page)), QString("Системы"));
        QVERIFY(tabs->isTabVisible(tabs->indexOf(page)));
        QAction* toggle = ToggleAction(*w);
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), QString("Системная игра"));
        QCOMPARE(toggle->shortcut(), QKeySequence("Ctrl+Shift+J"));
        QCOMPARE(page->Commands().playWhole->shortcut(), QKeySequence("Ctrl+Alt+J"));
        QCOMPARE(page->Commands().playFiltered->shortcut(), QKeySequence("Alt+J"));

        tabs->setCurrentWidget(page);
        TListView* local = page->LocalList();
        QCOMPARE(local->model()->rowCount(), 1);
        QCOMPARE(local->model()->index(0, 0).data().toString(), QString("8-10-2_0005"));
        QCOMPARE(local->model()->index(0, 4).data().toString(), QString("3"));
        local->selectRow(0);
        // Selecting the row fills the check table, 10 rows here, and names the system in the
        // caption.
        QCOMPARE(page->CheckTable()->rowCount(), 10);
        QVERIFY(page->CheckCaption()->text().contains("8-10-2_0005"));
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/systems_page.png"));

        // The whole system through the multi-stake dialog, with its default comment.
        w->Session().Combs().Working() = {Comb(1), Comb(2), Comb(3)};
        QString comment;
        // The multi-stake dialog's default comment is read before it is accepted.
        ModalHooks().dialogActions.push_back([&](QDialog* d) {
            auto* dialog = static_cast<TFormStake*>(d);
            comment = dialog->CommentEdit()->text();
            dialog->accept();
        });
        w->Actions().UpdateNow();
        QVERIFY(page->Commands().playWhole->isEnabled());
        page->Commands().playWhole->trigger();
        QCOMPARE(comment, QString("Системная игра для 10 чисел [вся система]: 8-10-2_0005"));
        TListView* grid = w->StakesPage()->Grid();
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("Система"));
        // The last added stake, row 2, is left selected.
        QCOMPARE(grid->SelectedRows(), std::vector<int>{2});

        // The working list as a system of its own.
        page->Commands().checkList->trigger();
        QVERIFY(page->CheckCaption()->text().contains("10 чисел"));

        // Switched off: the tab, the play commands and the list go; the setting is kept.
        toggle->trigger();
        QVERIFY(!tabs->isTabVisible(tabs->indexOf(page)));
        QVERIFY(!page->Commands().playWhole->isVisible());
        // Switching off is saved into the options as SystemsEnabled false.
        QVERIFY(!w->Session().Core().Settings().Options().SystemsEnabled);
        w->Actions().UpdateNow();
        QVERIFY(!page->Commands().playWhole->isEnabled());
        // Switching back shows the tab again and makes it the current page.
        toggle->trigger();
        QVERIFY(tabs->isTabVisible(tabs->indexOf(page)));
        QCOMPARE(tabs->currentWidget(), page);
        QVERIFY(page->Commands().playFiltered->isVisible());
    }

    // "Построить систему": a field that fails keeps the dialog open; the search's result is
    // shown with its guarantees and the bound, then saved on Yes.
    void theBuiltSystemIsShownCheckedThenSaved() {
        test::TTempDir dir;
        test::TCatalogServer server;
        auto w = OpenOnSystemsPage(dir, server);
        QVERIFY(w->Initialized());
        TSystemsPage* page = w->SystemsPage();
        size_t errors = 0;
        // The first accept, with "4-if-3", is refused with a message and the dialog stays open;
        // the second, with "3-if-3", goes through.
        ModalHooks().dialogActions.push_back([&](QDialog* d) {
            auto* dialog = static_cast<TFormWheelBuild*>(d);
            dialog->NumbersEdit()->setText("12");
            dialog->GuaranteeEdit()->setText("4-if-3");
            dialog->SecondsEdit()->setText("5");
            dialog->accept();
            // errors counts the messages after the refused accept, and one is expected.
            errors = ModalHooks().shownMessages.size();
            QVERIFY(dialog->isVisible());
            dialog->GuaranteeEdit()->setText("3-if-3");
            dialog->accept();
        });
        // The progress window runs until the search ends (at the bound); then Yes saves.
        ModalHooks().dialogActions.push_back([](QDialog*) {});
        ModalHooks().answers.push_back(TMsgResult::Yes);
        w->Actions().UpdateNow();
        page->Commands().build->trigger();
        QCOMPARE(errors, size_t(1));
        const std::vector<TMessage>& shown = ModalHooks().shownMessages;
        // Two messages: the field error, then the result with its save question.
        QCOMPARE(shown.size(), size_t(2));
        QVERIFY(QString::fromStdString(shown[1].text)
                    .contains("12 чисел, гарантия \"3 если 3\": 6 комбинаций (нижняя граница 6)"));
        QVERIFY(page->CheckCaption()->text().contains("нижняя граница 6"));
        QCOMPARE(page->CheckTable()->item(3, 1)->text(), QString("3"));
        const std::string path = SystemsFolder(dir.Path()) + "/8-12-3_0000.dat";
        // The file is read back for 12 numbers and checked against the goal {12, 3, 3}.
        QVERIFY(MeetsWheelGoal({12, 3, 3}, ReadSystemFile(path, 12)));
        QCOMPARE(page->LocalList()->model()->rowCount(), 1);
    }
    // "Стоп" at once, while the search still builds its first system: the best system so far
    // is shown with its guarantees and offered for saving, as Ctrl+C keeps it on the command
    // line; no error.

    void stoppingABuildOffersTheBestSystemSoFar() {
        test::TTempDir dir;
        test::TCatalogServer server;
        auto w = OpenOnSystemsPage(dir, server);
        QVERIFY(w->Initialized());
        TSystemsPage* page = w->SystemsPage();
        // 20 numbers, "5-if-5" and 3600 seconds allowed, so the search is still running when
        // "Стоп" is pressed.
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormWheelBuild*>(d);
            dialog->NumbersEdit()->setText("20");
            dialog->GuaranteeEdit()->setText("5-if-5");
            dialog->SecondsEdit()->setText("3600");
            dialog->accept();
        });
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            // The first push button found in the progress window is taken, and its text confirms
            // that it is the stop button.
            QPushButton* stop = d->findChild<QPushButton*>();
            QVERIFY(stop);
            QCOMPARE(stop->text(), QString("Стоп"));
            stop->click();
        });
        ModalHooks().answers.push_back(TMsgResult::Yes);
        w->Actions().UpdateNow();
        page->Commands().build->trigger();
        const std::vector<TMessage>& shown = ModalHooks().shownMessages;
        // Only the save question appears; stopping shows no error.
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(int(shown[0].kind), int(TMsgKind::Question));
        const QString text = QString::fromStdString(shown[0].text);
        QVERIFY2(text.contains("20 чисел, гарантия \"5 если 5\"") &&
                     text.contains("поиск остановлен") && text.contains("Сохранить систему"),
                 qPrintable(text));
        QVERIFY(page->CheckCaption()->text().contains("поиск остановлен"));
        QCOMPARE(page->CheckTable()->item(5, 1)->text(), QString("5"));
        const std::string path = SystemsFolder(dir.Path()) + "/8-20-5_0000.dat";
        // Even the stopped search saves a system that meets "5 if 5" for 20 numbers.
        QVERIFY(MeetsWheelGoal({20, 5, 5}, ReadSystemFile(path, 20)));
        QCOMPARE(page->LocalList()->model()->rowCount(), 1);
    }
};

ZENTRIX_GUI_TEST(TestSystemsPage);

}  // namespace zentrix::gui

#include "systems_page_test.moc"
