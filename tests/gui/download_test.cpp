/*
 * Drives the main window's download commands against a fake HTTP source. The modal hooks answer
 * questions, record messages and run steps inside dialogs. `init` resets the hooks before each
 * test, so queued answers and recorded messages never carry over. Each test opens the window on a
 * temporary folder whose ini holds a site address. The tests cover a successful download with its
 * wait window, the retry question after a failure, the proxy dialog writing its choice to the ini,
 * and the start-up question with the choice of automatic download.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "app/session.h"
#include "gui/download_actions.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/proxy_dialog.h"
#include "gui/qt_ui_port.h"
#include "gui/wait_window.h"
#include "support/fake_http.h"
#include "support/site_html.h"
#include "support/temp_dir.h"
#include "util/ini.h"
#include "util/program_folder.h"

namespace zentrix::gui {

namespace {

using test::OpenWindow;

// The site pages are built from this draw up to kFirst + 14, which makes 15 draws.
constexpr int kFirst = TDownloadController::kFirstSiteDraw;

// Written to the .frm before OpenWindow runs. OpenWindow only fills in values that are missing, so
// a value written here stays.
void WriteWindowOption(const std::string& folder, const char* key, int value) {
    TIniFile frm(ProgramFile(folder, ".frm"));
    frm.WriteInteger("TFormMain", key, value);
    frm.UpdateFile();
}

// The window with the site's address set (the start offers downloads only then).
std::unique_ptr<TFormMain> OpenWithSite(const std::string& folder) {
    // Written before the window opens, because the start reads the address.
    TIniFile ini(ProgramFile(folder, ".ini"));
    ini.WriteString("SERVICES", "SiteUrl", "https://site.test");
    ini.UpdateFile();
    return OpenWindow(folder);
}

}  // namespace

class TestDownload : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each test function and starts it with fresh, enabled hooks.
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void downloadShowsTheWaitWindowAndAppends() {
        test::TTempDir dir;
        auto w = OpenWithSite(dir.Path());
        test::TFakeHttp http;
        const TDrawsArray site = test::SiteDraws(kFirst, kFirst + 14);
        QString waitText;
        // Called for each request while the download runs, so it sees the wait window as the
        // download shows it.
        http.answer = [&](const std::string& url, const THttpProxy&) {
            if (TFormWait* wait = w->Ui().WaitWindow()) {
                waitText = wait->Text();
                // Only one request saves the wait window's screenshot.
                if (url.find("from=491528") != std::string::npos)
                    wait->grab().save(ZENTRIX_SCREENSHOT_DIR "/download_wait.png");
            }
            // Answers with the site page for the part of the URL from "/archive" on.
            return test::SitePageFor(site, url.substr(url.find("/archive")));
        };
        w->Session().Download().SetHttpFactory(http.Factory());
        QAction* download = w->DownloadActions()->Download();
        QCOMPARE(download->text(), QString("Загрузка"));
        QCOMPARE(download->shortcut(), QKeySequence("F3"));
        QVERIFY(download->isEnabled());
        download->trigger();
        // 15 draws were appended, from kFirst to kFirst + 14 inclusive.
        QCOMPARE(w->Session().Archive().Count(), 15);
        QCOMPARE(waitText, QString("Загрузка архива тиражей..."));
        // The wait window is gone once the command returns.
        QVERIFY(!w->Ui().WaitWindow());
        QCOMPARE(w->Panel(TStatusPanel::Archive)->text(), QString("Архив тиражей: 15"));
        QVERIFY(ModalHooks().shownMessages.empty());
    }

    void failureAsksTheRetryQuestion() {
        test::TTempDir dir;
        auto w = OpenWithSite(dir.Path());
        test::TFakeHttp http;
        // Every request fails, so each retry fails too.
        http.answer = [](const std::string&, const THttpProxy&) -> std::string {
            throw EHttpError("Не удалось подключиться к серверу site");
        };
        w->Session().Download().SetHttpFactory(http.Factory());
        // The first Yes retries the download and the No ends it. That makes two requests and two
        // questions.
        ModalHooks().answers = {TMsgResult::Yes, TMsgResult::No};
        w->DownloadActions()->Download()->trigger();
        QCOMPARE(http.requests.size(), size_t(2));
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(2));
        const TMessage& m = ModalHooks().shownMessages[0];
        QCOMPARE(QString::fromStdString(m.title), QString("Ошибка"));
        QVERIFY(m.buttons == TMsgButtons::YesNo);
        QCOMPARE(QString::fromStdString(m.text),
                 QString("Ошибка загрузки архива тиражей с сайта: \"Не удалось подключиться к "
                         "серверу site\"\n\nПовторить попытку?"));
        // Once the user gives up, the core is no longer busy.
        QVERIFY(w->Session().Core().NotBusy());
    }

    void proxyDialogEnablesTheManualFields() {
        test::TTempDir dir;
        auto w = OpenWithSite(dir.Path());
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = qobject_cast<TFormProxy*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString("Параметры proxy-сервера"));
            // The dialog opens in the None mode, where the server field is disabled.
            QVERIFY(dialog->Option(TProxyMode::None)->isChecked());
            QVERIFY(!dialog->ServerEdit()->isEnabled());
            dialog->Option(TProxyMode::Manual)->click();
            QVERIFY(dialog->ServerEdit()->isEnabled());
            QVERIFY(dialog->PasswordEdit()->isEnabled());
            dialog->ServerEdit()->setText("proxy.local");
            dialog->PortSpin()->setValue(3128);
            dialog->UserEdit()->setText("me");
            dialog->PasswordEdit()->setText("secret");
            dialog->show();
            dialog->grab().save(ZENTRIX_SCREENSHOT_DIR "/proxy_dialog.png");
            // Auto disables the port. Manual is chosen again before accept, so Manual and the
            // typed server are what get saved.
            dialog->Option(TProxyMode::Auto)->click();
            QVERIFY(!dialog->PortSpin()->isEnabled());
            dialog->Option(TProxyMode::Manual)->click();
            dialog->accept();
        });
        w->DownloadActions()->EditProxy()->trigger();
        const TIniFile ini(ProgramFile(dir.Path(), ".ini"));
        // The Manual mode is stored as 2.
        QCOMPARE(ini.ReadInteger("PROXY", "ProxyMode", -1), 2);
        QCOMPARE(QString::fromStdString(ini.ReadString("PROXY", "ProxyServer", "")),
                 QString("proxy.local"));
        QCOMPARE(ini.ReadInteger("PROXY", "ProxyPort", 0), 3128);
    }

    void startupModesAndTheSite() {
        test::TTempDir dir;
        // Overrides OpenWindow's default of 2 with 0. Together with the queued No, this makes the
        // start ask whether to update the draws list.
        WriteWindowOption(dir.Path(), "DownloadDrawsOnStart", 0);
        ModalHooks().answers = {TMsgResult::No};
        auto w = OpenWithSite(dir.Path());
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        // The message text must begin with the question, since rfind from position 0 finds it only
        // at the start.
        QVERIFY(ModalHooks().shownMessages[0].text.rfind("Обновить список тиражей?", 0) == 0);
        // Answering No leaves the archive empty.
        QCOMPARE(w->Session().Archive().Count(), 0);

        TDownloadActions* a = w->DownloadActions();
        QVERIFY(a->AutoDownload(0)->isChecked());
        // Choosing mode 2 unchecks mode 0 and writes 2 to the .frm at once.
        a->AutoDownload(2)->trigger();
        QVERIFY(a->AutoDownload(2)->isChecked());
        QVERIFY(!a->AutoDownload(0)->isChecked());
        QCOMPARE(TIniFile(ProgramFile(dir.Path(), ".frm"))
                     .ReadInteger("TFormMain", "DownloadDrawsOnStart", -1),
                 2);
        QCOMPARE(a->AutoDownload(1)->text(), QString("Автоматически"));
        QCOMPARE(a->OpenSite()->text(), QString("Сайт лотереи"));
        QVERIFY(a->OpenSite()->isEnabled());
        // The menu holds the commands.
        bool found = false;
        // The download command must sit under the "Тиражи" top-level menu.
        for (QAction* m : w->menuBar()->actions())
            if (m->text() == "Тиражи" && m->menu()->actions().contains(a->Download())) found = true;
        QVERIFY(found);
    }
};

ZENTRIX_GUI_TEST(TestDownload);

}  // namespace zentrix::gui

#include "download_test.moc"
