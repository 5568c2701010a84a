#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "app/online_services.h"
#include "app/services_dialog.h"
#include "app/session.h"
#include "gui/action_list.h"
#include "gui/catalog_panel.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/scenario_page.h"
#include "gui/systems_catalog_panel.h"
#include "gui/systems_page.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/program_folder.h"

namespace zentrix::gui {

namespace {

// The window with the settings a new user has: every option at its default (the start asks
// about downloads, looks for updates, shows the catalog panel and the systems page).
std::unique_ptr<TFormMain> OpenAsNewUser(const std::string& folder) {
    auto window = std::make_unique<TFormMain>(TStartupSwitches{}, folder);
    QSignalSpy ready(window.get(), &TFormMain::initializationFinished);
    window->resize(1366, 768);
    window->show();
    if (!window->Initialized()) ready.wait(60000);
    return window;
}

QString NoteOf(QWidget* panel, const char* name) {
    auto* note = panel->findChild<QLabel*>(name);
    return note && note->isVisibleTo(panel) ? note->text() : QString();
}

}  // namespace

class TestStart : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    // A fresh folder with only an archive: the main window and nothing else; the panels of the
    // services say they are off and how to switch them on.
    void freshFolderShowsTheWindowAlone() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 2000);
        int dialogs = 0;
        ModalHooks().dialogActions.push_back([&dialogs](QDialog* d) {
            ++dialogs;
            d->reject();
        });
        auto w = OpenAsNewUser(dir.Path());
        QVERIFY(w->Initialized());
        QCOMPARE(dialogs, 0);
        QVERIFY(ModalHooks().shownMessages.empty());
        QVERIFY(w->StartNotes().empty());
        const QString off =
            QString::fromStdString(ServiceOffText(TOnlineService::Catalog, TFrontEnd::Window));
        QVERIFY(off.contains("zentrix-server"));
        // The window names its own dialog, never the command line.
        QVERIFY(off.contains(kServicesDialogPlace));
        QVERIFY(!off.contains("zentrix-cli"));
        QCOMPARE(NoteOf(w->ScenarioPage()->findChild<TCatalogPanel*>(), "lbOnlineScriptsNote"),
                 off);
        w->MainPages()->setCurrentWidget(w->SystemsPage());
        QTest::qWait(50);
        QCOMPARE(NoteOf(w->SystemsPage()->CatalogPanel(), "lbSystemsNote"), off);
        QVERIFY(!w->SystemsPage()->CatalogPanel()->Commands().refresh->isEnabled());
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/start_fresh_1366.png"));
        w->MainPages()->setCurrentWidget(w->ScenarioPage());
        QTest::qWait(50);
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/start_catalog_off_1366.png"));
        // Qt's file dialog names folders in Russian too.
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
                 QString("Папка"));
    }

    // Services set but unreachable: one line in the status bar and in the panels, no box; the
    // boxes come back for what the user starts.
    void unreachableServicesGiveOneStatusLine() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 100);
        const std::string closed = "https://127.0.0.1:" + std::to_string(test::FreeLocalPort());
        TIniFile ini(ProgramFile(dir.Path(), ".ini"));
        ini.WriteString("SERVICES", "CatalogUrl", closed);
        ini.WriteString("SERVICES", "UpdateUrl", closed + "/Numerra_AU.cfg");
        ini.UpdateFile();
        TIniFile frm(ProgramFile(dir.Path(), ".frm"));
        frm.WriteInteger("TFormMain", "DownloadDrawsOnStart", 2);
        frm.UpdateFile();
        auto w = OpenAsNewUser(dir.Path());
        QVERIFY(ModalHooks().shownMessages.empty());
        // The catalog, the systems list and the update check.
        QCOMPARE(w->StartNotes().size(), size_t(3));
        const QString status = w->Panel(TStatusPanel::Status)->text();
        QVERIFY2(status.contains("Ошибка загрузки каталога online-сценариев: "),
                 qPrintable(status));
        QVERIFY(!status.contains('\n'));
        const QString note =
            NoteOf(w->ScenarioPage()->findChild<TCatalogPanel*>(), "lbOnlineScriptsNote");
        QVERIFY(note.startsWith("Ошибка загрузки каталога online-сценариев: "));
        // Asked for, the failure is a box again.
        w->Actions().UpdateNow();
        w->ScenarioPage()->findChild<TCatalogPanel*>()->Commands().refresh->trigger();
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QVERIFY(ModalHooks().shownMessages[0].text.rfind(
                    "Ошибка загрузки каталога online-сценариев!", 0) == 0);
    }
};

ZENTRIX_GUI_TEST(TestStart);

}  // namespace zentrix::gui

#include "start_test.moc"
