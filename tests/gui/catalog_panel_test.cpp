/*
 * GUI tests of the scenario catalog panel in the main window, run against a local catalog server
 * in a temporary user folder. Modal dialogs, questions, text inputs and file choices are not shown
 * but served from queues in the modal hooks, which also record every message shown; init empties
 * them before each test. Commands are run through the action list, which is brought up to date
 * before and after each trigger so that enabled and checked states reflect the last step. The
 * tests publish, rate, view, download and delete an entry, move the account key between two
 * folders with the user dialog, and hide another user's entry and the panel itself, checking what
 * is saved to the .ini and .frm files.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "app/session.h"
#include "gui/action_list.h"
#include "gui/catalog_panel.h"
#include "gui/catalog_user.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/scenario_page.h"
#include "gui/script_props_dialog.h"
#include "gui/script_rates_dialog.h"
#include "gui/user_dialog.h"
#include "scenario/scenario_file.h"
#include "support/catalog_server.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/ini.h"
#include "util/program_folder.h"

namespace zentrix::gui {

namespace {

// The middle line is empty, so the downloaded scenario must keep blank lines and its exact order.
const std::vector<std::string> kLines = {"FULL:0#RAND|TSD1#NUMS:10#LNO:#SF:1| | | | | | |Числа", "",
                                         "FULL:0#RAND| | | | | | | |Второй"};

// A user's folder whose settings point at the catalog and show its panel.
std::unique_ptr<TFormMain> OpenWindow(const std::string& folder, const std::string& url,
                                      const std::string& user) {
    // The catalog settings are written before the window opens, so the panel reads them at start.
    test::UseCatalog(folder, url, user, "ScriptLibraryOn");
    auto w = test::OpenWindow(folder);
    w->resize(1280, 800);
    // The panel sits on the scenario page, which must be current for the panel to count as
    // visible.
    w->MainPages()->setCurrentWidget(w->ScenarioPage());
    return w;
}

QString Cell(QAbstractItemView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
}

QString LastMessage() {
    const auto& shown = ModalHooks().shownMessages;
    // Gives an empty string when no message was shown, so a comparison fails instead of reading
    // past the end.
    return shown.empty() ? QString() : QString::fromStdString(shown.back().text);
}

void Shot(QWidget* widget, const char* name) {
    // QVERIFY in a helper only leaves the helper, so a failed save is reported but the test goes
    // on.
    QVERIFY(widget->grab().save(QString(ZENTRIX_SCREENSHOT_DIR "/") + name));
}

}  // namespace

class TestCatalogPanel : public QObject {
    Q_OBJECT

    // Triggers a command after the actions were brought up to date; false when unavailable.
    static bool Run(TFormMain& w, QAction* action) {
        // The first update sets enabled states from the current selection; the second shows the
        // state left by the command.
        w.Actions().UpdateNow();
        if (!action->isEnabled()) return false;
        action->trigger();
        w.Actions().UpdateNow();
        return true;
    }

  private slots:
    void init() {
        // Assigning a fresh hooks object drops queues and messages left by an earlier test.
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void publishRateViewDownloadAndDelete() {
        test::TCatalogServer server;
        test::TTempDir dir;
        WriteScenarioFile(WorkingScenarioPath(dir.Path()), kLines);
        auto w = OpenWindow(dir.Path(), server.Url(), "ann");
        TCatalogPanel* panel = w->ScenarioPage()->CatalogPanel();
        const TCatalogPanel::TActions& a = panel->Commands();
        TListView* list = panel->List();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->FilterBox()->currentText(), QString("Все, кроме скрытых (по умолчанию)"));
        QCOMPARE(panel->FilterBox()->statusTip(), QString("Фильтр сценариев"));
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(ModalHooks().shownMessages.empty());
        QCOMPARE(list->model()->headerData(7, Qt::Horizontal).toString(), QString("Рейтинг"));
        QCOMPARE(panel->Button(0)->text(), QString("Скачать"));
        QVERIFY(!panel->Button(0)->isEnabled());
        QVERIFY(panel->Button(1)->isEnabled());

        // Publish: an empty title is refused and the dialog stays; then the trimmed title goes.
        bool stayed = false;
        // The first accept has an empty title, so the dialog must refuse it and stay open; the
        // title set next has spaces at both ends and the description two lines.
        ModalHooks().dialogActions.push_back([&stayed](QDialog* d) {
            auto* dialog = static_cast<TFormScriptProps*>(d);
            QCOMPARE(dialog->windowTitle(), QString("Свойства сценария"));
            QCOMPARE(dialog->AuthorEdit()->text(), QString("ann"));
            QCOMPARE(dialog->LanguageCombo()->currentText(), QString("Русский"));
            QVERIFY(dialog->PublicButton()->isChecked());
            QVERIFY(dialog->OnlyHereButton()->isChecked());
            QCOMPARE(dialog->OnlyHereButton()->text(), QString("Только в \"Zentrix_8x20\""));
            QCOMPARE(dialog->OkButton()->statusTip(), QString("Отправить сценарий на сервер"));
            dialog->accept();
            stayed = dialog->isVisible();
            dialog->TitleEdit()->setText("  Горячие числа ");
            dialog->DescrEdit()->setPlainText("Две\nстроки");
            Shot(dialog, "catalog_props_edit.png");
            dialog->accept();
        });
        QVERIFY(Run(*w, a.upload));
        QVERIFY(stayed);
        // Exactly one message, the refusal, is shown during the whole publish.
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(LastMessage(), QString("Название сценария должно быть указано обязательно!"));
        QCOMPARE(list->model()->rowCount(), 1);
        // "Мой" in column 0 marks an entry of the current account; the title is trimmed and the
        // description's line break is shown as a space.
        QCOMPARE(Cell(list, 0, 0), QString("Мой"));
        QCOMPARE(Cell(list, 0, 1), QString("Горячие числа"));
        QCOMPARE(Cell(list, 0, 12), QString("Две строки"));
        QCOMPARE(list->FocusedRow(), 0);
        w->Actions().UpdateNow();
        // The author may replace, delete and download the entry but has no mark to take back, so
        // rate[0] stays off.
        QVERIFY(a.replace->isEnabled() && a.remove->isEnabled() && a.download->isEnabled());
        QVERIFY(!a.rate[0]->isEnabled());

        // The author's own rating is refused; another user's, with a comment, makes the list
        // load again and show it.
        const std::string ini = ProgramFile(dir.Path(), ".ini");
        const std::string annKey = TIniFile(ini).ReadString("USER", "AccountKey", "");
        // The key is stored as 64 characters, which later tests imitate with 64 repeated letters.
        QCOMPARE(annKey.size(), size_t(64));
        // The key is changed in the .ini file directly, so the next command sees another account.
        auto setKey = [&ini](const std::string& key) {
            TIniFile file(ini);
            file.WriteString("USER", "AccountKey", key);
            file.UpdateFile();
        };
        // Switching users saves the name and address through the configuration, then swaps the
        // key.
        auto actAs = [&](const std::string& name, const std::string& key) {
            QVERIFY(w->Session().Config().SaveUser({name, name + "@example.org", ""}).Ok());
            setKey(key);
        };
        // The queued text is the comment asked for with the mark; the author's mark is refused
        // with a message, which is cleared so the next check reads a fresh one.
        ModalHooks().inputs.push_back("Свой");
        QVERIFY(Run(*w, a.rate[5]));
        QVERIFY(LastMessage().contains("не может оценивать свой сценарий"));
        ModalHooks().shownMessages.clear();
        actAs("carl", std::string(64, 'c'));
        ModalHooks().inputs.push_back("Отличный \"сценарий\"");
        // After another account's rating the list is loaded again, still one row, with 5 in column
        // 9 and 1 in column 8.
        QVERIFY(Run(*w, a.rate[5]));
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(Cell(list, 0, 9), QString("5"));
        QCOMPARE(Cell(list, 0, 8), QString("1"));
        // Only the chosen mark is checked, and now there is a mark that rate[0] can take back.
        QVERIFY(a.rate[5]->isChecked());
        QVERIFY(!a.rate[4]->isChecked());
        QVERIFY(a.rate[0]->isEnabled());
        Shot(w.get(), "catalog_panel.png");

        // The ratings of the entry.
        int rated = -1;
        QString comment;
        ModalHooks().dialogActions.push_back([&](QDialog* d) {
            auto* dialog = static_cast<TFormScriptRates*>(d);
            QCOMPARE(dialog->windowTitle(), QString("Оценки пользователей"));
            QCOMPARE(dialog->CloseButton()->text(), QString("Закрыть"));
            rated = dialog->List()->model()->rowCount();
            comment = Cell(dialog->List(), 0, 5);
            QCOMPARE(Cell(dialog->List(), 0, 0), QString("carl"));
            QCOMPARE(Cell(dialog->List(), 0, 1), QString("5"));
            // Clicking the first header sorts the ratings, and that sort is stored in the .frm
            // file once the dialog closes.
            dialog->List()->horizontalHeader()->sectionClicked(0);
            Shot(dialog, "catalog_rates.png");
            dialog->reject();
        });
        QVERIFY(Run(*w, a.rates));
        QCOMPARE(rated, 1);
        QCOMPARE(comment, QString("Отличный \"сценарий\""));
        QVERIFY(!TIniFile(ProgramFile(dir.Path(), ".frm"))
                     .ReadString("TFormScriptRates", "lvRates.SortType", "")
                     .empty());
        // Back under the author's key, a refresh marks the entry as own again.
        actAs("ann", annKey);
        QVERIFY(Run(*w, a.refresh));
        QCOMPARE(Cell(list, 0, 0), QString("Мой"));

        // A double click shows the properties, read-only.
        bool readOnly = false;
        ModalHooks().dialogActions.push_back([&readOnly](QDialog* d) {
            auto* dialog = static_cast<TFormScriptProps*>(d);
            QCOMPARE(dialog->TitleEdit()->text(), QString("Горячие числа"));
            QCOMPARE(dialog->DescrEdit()->toPlainText(), QString("Две\nстроки"));
            readOnly = dialog->TitleEdit()->isReadOnly() && dialog->OkButton()->isHidden() &&
                       !dialog->LanguageCombo()->isEnabled() &&
                       !dialog->UniversalButton()->isEnabled();
            Shot(dialog, "catalog_props_view.png");
            dialog->reject();
        });
        const QPoint at = list->visualRect(list->model()->index(0, 1)).center();
        // A click selects the row before the double click opens its properties; the emptied queue
        // shows the dialog was really opened.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(ModalHooks().dialogActions.empty());
        QVERIFY(readOnly);

        // Downloaded into an emptied scenario: the lines, the list and the working file.
        QVERIFY(w->Session().Scenario().ReplaceLines({}).Ok());
        QCOMPARE(w->ScenarioPage()->List()->model()->rowCount(), 0);
        QVERIFY(Run(*w, a.download));
        QCOMPARE(w->Session().Scenario().Scenario().Lines(), kLines);
        QCOMPARE(w->ScenarioPage()->List()->model()->rowCount(), 3);
        // The download also writes the working scenario file with the same lines.
        QCOMPARE(ReadScenarioFile(WorkingScenarioPath(dir.Path())), kLines);

        // The service refuses to delete an entry of another account: its error, the row stays.
        setKey(std::string(64, 'b'));
        ModalHooks().answers.push_back(TMsgResult::Yes);
        QVERIFY(Run(*w, a.remove));
        // The service's error is shown after a fixed first line and a blank line, under the title
        // "Ошибка", and the entry stays listed.
        QVERIFY(LastMessage().startsWith("Ошибка удаления online-сценария из базы данных!\n\n"));
        QVERIFY(LastMessage().contains("может только её автор"));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages.back().title),
                 QString("Ошибка"));
        QCOMPARE(list->model()->rowCount(), 1);

        // The author deletes it after the question.
        setKey(annKey);
        ModalHooks().answers.push_back(TMsgResult::Yes);
        QVERIFY(Run(*w, a.remove));
        // The deletion succeeds silently, so the last message shown is the confirmation question,
        // whose default button is No.
        const TMessage& question = ModalHooks().shownMessages.back();
        QCOMPARE(QString::fromStdString(question.text),
                 QString("Вы действительно хотите удалить сценарий \"Горячие числа\"?"));
        QCOMPARE(QString::fromStdString(question.title), QString("Подтверждение"));
        QVERIFY(question.defaultButton == TMsgResult::No);
        QCOMPARE(list->model()->rowCount(), 0);
    }

    // "Файл" -> "Пользователь online-каталога...": the name and address are checked and saved,
    // the key goes to a file and comes back from one; the list then shows the key's entries.
    void userDialogMovesTheKey() {
        test::TCatalogServer server;
        test::TTempDir annDir, otherDir;
        WriteScenarioFile(WorkingScenarioPath(annDir.Path()), kLines);
        // The key file is written in ann's folder and later read from carl's window.
        const std::string keyFile = annDir.File("ann.key");
        {
            // The inner block closes ann's window before the second window opens, so both never
            // run at once.
            auto ann = OpenWindow(annDir.Path(), server.Url(), "ann");
            ModalHooks().dialogActions.push_back([](QDialog* d) {
                static_cast<TFormScriptProps*>(d)->TitleEdit()->setText("Переезд");
                d->accept();
            });
            QVERIFY(Run(*ann, ann->ScenarioPage()->CatalogPanel()->Commands().upload));
            // The queued path answers the file choice that the export button asks for.
            ModalHooks().files.push_back(keyFile);
            ModalHooks().dialogActions.push_back([](QDialog* d) {
                auto* dialog = static_cast<TFormUser*>(d);
                QCOMPARE(dialog->windowTitle(), QString("Пользователь online-каталога"));
                QCOMPARE(dialog->NameEdit()->text(), QString("ann"));
                dialog->ExportButton()->click();
                dialog->reject();
            });
            QAction* user = ann->findChild<QAction*>("actUserSettings");
            QVERIFY(user);
            QVERIFY(Run(*ann, user));
            // Publishing and exporting end without any message.
            QVERIFY(ModalHooks().shownMessages.empty());
        }
        auto w = OpenWindow(otherDir.Path(), server.Url(), "carl");
        TListView* list = w->ScenarioPage()->CatalogPanel()->List();
        // Under carl's key the published entry is listed as another account's, "Общий".
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(Cell(list, 0, 0), QString("Общий"));
        bool refused = false;
        ModalHooks().files.push_back(keyFile);
        ModalHooks().dialogActions.push_back([&refused](QDialog* d) {
            auto* dialog = static_cast<TFormUser*>(d);
            // Import reads the key from the queued file; the address "no address" is refused with
            // a message while the dialog stays open.
            dialog->ImportButton()->click();
            dialog->NameEdit()->setText("Анна");
            dialog->EmailEdit()->setText("no address");
            dialog->accept();
            refused = dialog->isVisible() && !ModalHooks().shownMessages.empty();
            dialog->EmailEdit()->setText("anna@example.org");
            dialog->accept();
        });
        QVERIFY(Run(*w, w->findChild<QAction*>("actUserSettings")));
        QVERIFY(refused);
        // With ann's key imported the same entry becomes own, while the name and address saved are
        // the ones typed in the dialog.
        QCOMPARE(Cell(list, 0, 0), QString("Мой"));
        QCOMPARE(w->Session().Config().User().Name, std::string("Анна"));
        QCOMPARE(TIniFile(ProgramFile(otherDir.Path(), ".ini")).ReadString("USER", "Email", ""),
                 std::string("anna@example.org"));
    }

    void othersEntriesHideAndThePanelToggle() {
        test::TCatalogServer server;
        test::TTempDir annDir, bobDir;
        WriteScenarioFile(WorkingScenarioPath(annDir.Path()), kLines);
        {
            // ann publishes an entry in her own folder and closes, so bob sees a foreign entry.
            auto ann = OpenWindow(annDir.Path(), server.Url(), "ann");
            ModalHooks().dialogActions.push_back([](QDialog* d) {
                auto* dialog = static_cast<TFormScriptProps*>(d);
                dialog->TitleEdit()->setText("Чужой");
                dialog->accept();
            });
            QVERIFY(Run(*ann, ann->ScenarioPage()->CatalogPanel()->Commands().upload));
        }
        auto w = OpenWindow(bobDir.Path(), server.Url(), "bob");
        TCatalogPanel* panel = w->ScenarioPage()->CatalogPanel();
        const TCatalogPanel::TActions& a = panel->Commands();
        TListView* list = panel->List();
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(Cell(list, 0, 0), QString("Общий"));
        QCOMPARE(Cell(list, 0, 2), QString("ann"));
        // Commands depend on the selection, so the row is selected and the actions updated before
        // the checks.
        list->selectRow(0);
        w->Actions().UpdateNow();
        QVERIFY(a.download->isEnabled() && a.view->isEnabled() && a.rates->isEnabled());
        // Another account's entry can be downloaded, viewed and rated, but not replaced or
        // deleted, and the third button is off.
        QVERIFY(!a.replace->isEnabled() && !a.remove->isEnabled());
        QVERIFY(!panel->Button(2)->isEnabled());
        // The context menu holds every command in order, ratings in their submenu.
        QCOMPARE(panel->MenuActions().size(), qsizetype(13));
        QCOMPARE(panel->RateMenu()->title(), QString("Оценить"));
        QCOMPARE(panel->RateMenu()->actions().size(), qsizetype(9));
        QCOMPARE(a.rate[3]->statusTip(), QString("Установить оценку \"3\""));

        // Hidden: gone from the default filter, listed under "Скрытые" with its mark.
        QVERIFY(Run(*w, a.hide));
        QCOMPARE(list->model()->rowCount(), 0);
        panel->FilterBox()->setCurrentIndex(0);
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(Cell(list, 0, 9), QString("Скрытый"));
        list->selectRow(0);
        w->Actions().UpdateNow();
        QVERIFY(a.hide->isChecked());
        // rate[0] takes the hidden mark back, so the entry leaves the hidden list again, without
        // any message.
        QVERIFY(Run(*w, a.rate[0]));  // the mark taken back
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(ModalHooks().shownMessages.empty());

        // The toggle hides the panel and keeps that at once; the filter is kept at exit.
        QVERIFY(Run(*w, a.toggle));
        QVERIFY(panel->isHidden());
        QVERIFY(!a.toggle->isChecked());
        QVERIFY(!a.refresh->isEnabled());
        QVERIFY(!TIniFile(ProgramFile(bobDir.Path(), ".frm"))
                     .ReadBool("TFormMain", "ScriptLibraryOn", true));
        QVERIFY(Run(*w, a.toggle));
        QVERIFY(!panel->isHidden());
        // Destroying the window saves the filter, here index 0 chosen above.
        w.reset();
        QCOMPARE(TIniFile(ProgramFile(bobDir.Path(), ".frm"))
                     .ReadInteger("TFormMain", "ScriptLibraryFilter", -1),
                 0);
    }
};

ZENTRIX_GUI_TEST(TestCatalogPanel);

}  // namespace zentrix::gui

#include "catalog_panel_test.moc"
