/*
 * Drives the services dialog opened from the main window's file menu. It runs against a local
 * catalog server and an HTTPS test site serving a page and an update description. A queued dialog
 * action fills the four fields, presses the check button and reads its three-line report, then
 * tries OK with a non-web site address before OK with the good one. The test then checks what the
 * session and the ini file kept and that the catalog panel drops its off note. A second pass stops
 * the catalog server and cancels, and a second slot checks the download message when no site is
 * set.
 */
#include <httplib.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "app/config_controller.h"
#include "app/services_dialog.h"
#include "app/session.h"
#include "gui/action_list.h"
#include "gui/catalog_panel.h"
#include "gui/download_actions.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/scenario_page.h"
#include "gui/services_dialog.h"
#include "support/catalog_server.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/ini.h"
#include "util/program_folder.h"

namespace zentrix::gui {

namespace {

// Walks the menu bar's top-level actions by caption, then the items of that menu. It returns null
// when either caption is missing, so callers can QVERIFY the result.
QAction* MenuItem(TFormMain& w, const QString& menu, const QString& item) {
    for (QAction* m : w.menuBar()->actions())
        if (m->text() == menu && m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->text() == item) return a;
    return nullptr;
}

// Returns the label's text only while it is visible, else an empty string. An empty result
// therefore means the note is hidden or absent, which is how the test tells the catalog from the
// off note.
QString Note(QWidget* panel, const char* name) {
    auto* label = panel->findChild<QLabel*>(name);
    return label && label->isVisible() ? label->text() : QString();
}

}  // namespace

class TestServicesDialog : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each slot: resetting the hooks drops dialog actions and recorded messages left
    // by the previous slot, so message counts start from zero.
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    // A window user switches the services on in the window: "Файл" → "Online-службы...",
    // "Проверить" says in Russian what each address answered, OK refuses what cannot be kept
    // and saves the rest, and the catalog panel follows at once.
    void servicesAreSetAndCheckedInTheWindow() {
        test::TCatalogServer catalog;
        test::TWebServer site(&test::TestCertificates());
        // The site answers its root with a page, so the check reports the site as answering.
        site.Routes().Get("/", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html>ok</html>", "text/html");
        });
        site.Routes().Get("/Numerra_AU.cfg", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("[Zentrix_8x20.exe]\r\nVerId=1.0.0.99\r\n", "text/plain");
        });
        site.Start();
        test::TTempDir dir;
        {
            // The script library is switched on in the form file before the window opens, so the
            // catalog panel shows its note about the services being off.
            TIniFile frm(ProgramFile(dir.Path(), ".frm"));
            frm.WriteBool("TFormMain", "ScriptLibraryOn", true);
            frm.UpdateFile();
        }
        auto w = test::OpenWindow(dir.Path());
        w->MainPages()->setCurrentWidget(w->ScenarioPage());
        TCatalogPanel* panel = w->ScenarioPage()->CatalogPanel();
        // Off: the panel names the window's dialog, never the command line.
        const QString off = Note(panel, "lbOnlineScriptsNote");
        QVERIFY2(off.contains(kServicesDialogPlace), qPrintable(off));
        QVERIFY(!off.contains("zentrix-cli"));

        QAction* open = MenuItem(*w, "Файл", "Online-службы...");
        QVERIFY(open);
        w->Actions().UpdateNow();
        QStringList checked;
        bool refused = false;
        // The action runs on the dialog the trigger below opens. Results go into locals because a
        // QVERIFY failing inside the lambda returns only from the lambda, and the asserts after
        // the trigger must see them.
        ModalHooks().dialogActions.push_back([&](QDialog* d) {
            auto* dialog = qobject_cast<TFormServices*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString("Online-службы"));
            QVERIFY(dialog->Edit(TServiceField::Site)->text().isEmpty());
            dialog->Edit(TServiceField::Site)->setText(QString::fromStdString(site.Url() + "/"));
            dialog->Edit(TServiceField::Catalog)->setText(QString::fromStdString(catalog.Url()));
            dialog->Edit(TServiceField::Update)
                ->setText(QString::fromStdString(site.Url() + "/Numerra_AU.cfg"));
            dialog->Edit(TServiceField::CaFile)
                ->setText(QString::fromStdString(test::TestCertificates().caFile));
            dialog->CheckButton()->click();
            // The check result holds one line per service: site, catalog, update.
            checked = dialog->CheckResult()->text().split('\n');
            QVERIFY(dialog->grab().save(ZENTRIX_SCREENSHOT_DIR "/services_dialog.png"));
            // A site address that is no web address is refused and the dialog stays.
            const QString good = dialog->Edit(TServiceField::Site)->text();
            dialog->Edit(TServiceField::Site)->setText("ftp://example.org");
            // This accept is refused with one message box and leaves the dialog visible. The good
            // address is then restored and accepted.
            dialog->accept();
            refused = dialog->isVisible();
            dialog->Edit(TServiceField::Site)->setText(good);
            dialog->accept();
        });
        open->trigger();
        QVERIFY(refused);
        QCOMPARE(checked.size(), 3);
        QCOMPARE(checked[0], QString("Сайт лотереи: отвечает."));
        QVERIFY2(checked[1].startsWith("Каталог: отвечает, систем в каталоге:"),
                 qPrintable(checked[1]));
        QCOMPARE(checked[2], QString("Обновления: описание найдено, версия 1.0.0.99."));
        // Only the refused accept produced a message; the check and the second accept added none.
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString("Адрес сайта лотереи должен начинаться с https:// или http://!"));

        // Saved for the next start, and the panel shows the catalog instead of the off note.
        const TServiceSettings& s = w->Session().Config().Services();
        QCOMPARE(s.CatalogUrl, catalog.Url());
        QCOMPARE(s.CaFile, test::TestCertificates().caFile);
        const TIniFile ini(ProgramFile(dir.Path(), ".ini"));
        QCOMPARE(ini.ReadString("SERVICES", "CatalogUrl", ""), catalog.Url());
        QVERIFY(Note(panel, "lbOnlineScriptsNote").isEmpty());

        // Nothing listens at an address: the check says so, in Russian.
        const QString catalogUrl = QString::fromStdString(catalog.Url());
        // Stopping the server makes the saved catalog address refuse connections at the next
        // check.
        catalog.Stop();
        QString shownCatalog;
        checked.clear();
        ModalHooks().dialogActions.push_back([&](QDialog* d) {
            // A plain cast suffices here because the first pass already verified the dialog's
            // type.
            auto* dialog = static_cast<TFormServices*>(d);
            shownCatalog = dialog->Edit(TServiceField::Catalog)->text();
            // Clearing the site makes the first check line report the address as unset; reject()
            // below discards the change.
            dialog->Edit(TServiceField::Site)->clear();
            dialog->CheckButton()->click();
            checked = dialog->CheckResult()->text().split('\n');
            dialog->reject();
        });
        w->Actions().UpdateNow();
        QVERIFY(open->isEnabled());
        open->trigger();
        QCOMPARE(shownCatalog, catalogUrl);
        QCOMPARE(checked.size(), 3);
        QCOMPARE(checked[0], QString("Сайт лотереи: адрес не задан, загрузка тиражей выключена."));
        QVERIFY2(checked[1].startsWith("Каталог: не отвечает: "), qPrintable(checked[1]));
        // The site saved by the first OK survives because this second dialog was rejected.
        QCOMPARE(w->Session().Config().Services().SiteUrl, site.Url() + "/");  // cancelled
    }

    // F3 without a site address: the message names the dialog, never the command line.
    void theDownloadWithoutASiteNamesTheDialog() {
        // A fresh folder has no services configured, so the download runs without a site address
        // and must show exactly one message.
        test::TTempDir dir;
        auto w = test::OpenWindow(dir.Path());
        w->Actions().UpdateNow();
        QAction* download = w->DownloadActions()->Download();
        QVERIFY(download->isEnabled());
        download->trigger();
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        const QString text = QString::fromStdString(ModalHooks().shownMessages[0].text);
        QVERIFY2(text.contains(kServicesDialogPlace), qPrintable(text));
        QVERIFY(!text.contains("zentrix-cli"));
    }
};

ZENTRIX_GUI_TEST(TestServicesDialog);

}  // namespace zentrix::gui

#include "services_dialog_test.moc"
