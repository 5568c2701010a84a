/*
 * Drives the systems catalog panel against a local catalog server to check listing, downloading,
 * the property dialog, deletion rights, kept column settings and paged, searchable loading. Each
 * test opens a window on a temporary folder bound to the server under a user name and brings the
 * page "Системы" to the front. It then works the panel through its commands. Dialog callbacks and
 * message answers are queued in ModalHooks before a command fires, and the texts shown are read
 * back after it returns. One test object serves every slot, so the server and the folders of ann
 * and bob are shared, and what one user publishes the other sees.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include "app/catalog_controller.h"
#include "app/session.h"
#include "app/systems_catalog_controller.h"
#include "gui/action_list.h"
#include "gui/catalog_user.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/system_dialog.h"
#include "gui/systems_catalog_panel.h"
#include "gui/systems_page.h"
#include "support/catalog_server.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix::gui {

namespace {

// Reads the cell through the model index, so it is the text the view shows; an index out of range
// gives an invalid QVariant and so an empty string.
QString Cell(TSystemsCatalogPanel* panel, int row, int column) {
    return panel->List()->model()->index(row, column).data().toString();
}

// The row showing the title, -1 when none.
int RowOf(TSystemsCatalogPanel* panel, const QString& title) {
    // A linear scan of column 0 in which the first match wins, so with duplicate titles the
    // topmost row is returned.
    for (int r = 0; r < panel->List()->model()->rowCount(); ++r)
        if (Cell(panel, r, 0) == title) return r;
    return -1;
}

// Replaces the selection by whole rows and makes the first listed row current; rows must not be
// empty, since rows.front() is read.
void SelectRows(TSystemsCatalogPanel* panel, const std::vector<int>& rows) {
    TListView* list = panel->List();
    list->clearSelection();
    for (int r : rows)
        list->selectionModel()->select(list->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current index alone and leaves the selection built above as it is.
    list->selectionModel()->setCurrentIndex(list->model()->index(rows.front(), 0),
                                            QItemSelectionModel::NoUpdate);
}

// Only a menu-bar entry that both reads "Системы" and carries a submenu counts; callers check the
// nullptr result with QVERIFY.
QMenu* SystemsMenu(TFormMain& w) {
    for (QAction* m : w.menuBar()->actions())
        if (m->text() == "Системы" && m->menu()) return m->menu();
    return nullptr;
}

// Three lines with mixed separators, typed into the dialog. Later reads show the stored list as
// the first two lines in two-digit form, with the short third line gone, and show nums 9 and csize
// 2.
const char* const kNineLines = "1 2 3 4 5 6 7 8\n2-3-4-5-6-7-8-9\n1 2 3\n";

}  // namespace

class TestSystemsCatalog : public QObject {
    Q_OBJECT

    test::TCatalogServer server_;
    // Separate program folders, so each user has their own settings and their own systems folder.
    test::TTempDir ann_, bob_;

    // Binds the folder to the shared server under the given name before the window opens, so the
    // window reads the catalog as that user.
    std::unique_ptr<TFormMain> Open(const test::TTempDir& dir, const std::string& name) {
        test::UseCatalog(dir.Path(), server_.Url(), name);
        auto w = test::OpenWindow(dir.Path());
        w->resize(1200, 820);
        w->MainPages()->setCurrentWidget(w->SystemsPage());
        return w;
    }

  private slots:
    // Runs before each slot: fresh hooks drop the queued answers, callbacks and recorded messages
    // of the previous slot, and enabled routes modal dialogs and messages to the hooks.
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    // Ann publishes two systems for nine numbers; bob lists, downloads, looks and may not delete;
    // ann deletes her own.
    void listDownloadAddPropertiesDelete() {
        {
            // The inner scope destroys ann's window before bob's opens, so all that bob sees must
            // come from the server.
            auto w = Open(ann_, "ann");
            TSystemsCatalogPanel* panel = w->SystemsPage()->CatalogPanel();
            // A fresh server, so the catalog starts empty.
            QCOMPARE(panel->List()->model()->rowCount(), 0);
            QCOMPARE(panel->List()->objectName(), QString("lvSystems"));
            // The commands in the menu "Системы" and their hints.
            QMenu* menu = SystemsMenu(*w);
            QVERIFY(menu);
            const auto& a = panel->Commands();
            // Each panel command must be the same QAction object that sits in the menu.
            for (QAction* action : panel->Actions()) QVERIFY(menu->actions().contains(action));
            QCOMPARE(a.refresh->statusTip(), QString("Перезагрузить список с сервера"));
            QCOMPARE(a.remove->statusTip(), QString("Удалить свои системы из списка"));
            // UpdateNow brings the enabled states up to date before they are read; with an empty
            // list there is nothing to download.
            w->Actions().UpdateNow();
            QVERIFY(a.add->isEnabled());
            QVERIFY(!a.download->isEnabled());

            // "Добавить" through the dialog: the list is read when it is left; OK checks first.
            bool wasEditable = false;
            QString nums, csize, author, firstProblem;
            // The callback runs inside add->trigger() while the dialog is modal; it captures by
            // reference, so its results are checked after trigger returns.
            ModalHooks().dialogActions.push_back([&](QDialog* d) {
                auto* dialog = static_cast<TFormSystem*>(d);
                wasEditable = dialog->Editable() && dialog->OkButton()->isVisibleTo(dialog);
                author = dialog->AuthorEdit()->text();
                dialog->TitleEdit()->setText("Девять");
                dialog->ListEdit()->setPlainText(kNineLines);
                // NormalizeList fills nums and csize from the list, as leaving the list edit
                // would.
                dialog->NormalizeList();
                nums = dialog->NumsEdit()->text();
                csize = dialog->CsizeEdit()->text();
                dialog->BlockEdit()->setText("3");
                dialog->UrlEdit()->setText("https://example.org/nine");
                // This OK is refused and the dialog stays open; the refusal is the last recorded
                // message, read on the next line.
                dialog->OkButton()->click();  // no description yet
                firstProblem = QString::fromStdString(ModalHooks().shownMessages.back().text);
                dialog->DescrEdit()->setPlainText("Две строки");
                // The screenshot is taken with every field filled, before the accepting click
                // closes the dialog.
                QVERIFY(dialog->grab().save(ZENTRIX_SCREENSHOT_DIR "/system_dialog.png"));
                dialog->OkButton()->click();
            });
            a.add->trigger();
            QVERIFY(wasEditable);
            QCOMPARE(author, QString("ann"));
            QCOMPARE(nums, QString("9"));
            QCOMPARE(csize, QString("2"));
            QCOMPARE(firstProblem, QString("Описание системы должно быть указано обязательно!"));
            QCOMPARE(panel->List()->model()->rowCount(), 1);
            QCOMPARE(Cell(panel, 0, 0), QString("Девять"));
            // Column 2 holds nums as two digits, so 9 becomes "09"; the 3 and 2 that follow match
            // the block and csize entered above.
            QCOMPARE(Cell(panel, 0, 2), QString("09"));
            QCOMPARE(Cell(panel, 0, 3), QString("3"));
            QCOMPARE(Cell(panel, 0, 4), QString("2"));
            QCOMPARE(panel->IconKind(0), 0);  // own, not downloaded
            // The new entry is left selected after adding.
            QCOMPARE(panel->List()->SelectedRows(), std::vector<int>{0});

            // The second system goes through the controller without the dialog, starting from
            // NewSystem's defaults; its list uses CRLF line ends and no block is set.
            TSystemData second = w->Session().SystemsCatalog().NewSystem();
            second.info.title = "Девять-2";
            second.info.descr = "Три строки";
            second.info.nums = 9;
            second.info.csize = 3;
            second.list =
                "01 02 03 04 05 06 07 08\r\n02 03 04 05 06 07 08 09\r\n"
                "01 03 04 05 06 07 08 09\r\n";
            QVERIFY(w->Session().SystemsCatalog().AddSystem(second).value);
        }

        // Bob's own folder and name, so both entries count as another user's.
        auto w = Open(bob_, "bob");
        TSystemsCatalogPanel* panel = w->SystemsPage()->CatalogPanel();
        const auto& a = panel->Commands();
        QCOMPARE(panel->List()->model()->rowCount(), 2);
        // Rows are looked up by title, so the checks do not depend on the sort order.
        const int nine = RowOf(panel, "Девять"), nine2 = RowOf(panel, "Девять-2");
        QVERIFY(nine >= 0 && nine2 >= 0);
        QCOMPARE(Cell(panel, nine, 1), QString("ann"));
        QCOMPARE(Cell(panel, nine, 5).size(), 19);  // yyyy-mm-dd hh:mm:ss
        // Column 6 is the download status, empty until bob downloads.
        QCOMPARE(Cell(panel, nine, 6), QString());
        QCOMPARE(Cell(panel, nine, 10), QString("https://example.org/nine"));
        QCOMPARE(panel->IconKind(nine), 1);  // another's, not downloaded
        // Bob's local systems folder holds nothing yet.
        QCOMPARE(w->SystemsPage()->LocalList()->model()->rowCount(), 0);

        // Both downloaded in list order: the second replaces the first (one system per N) and
        // is deselected; the first selected one stays selected.
        SelectRows(panel, {nine, nine2});
        w->Actions().UpdateNow();
        QVERIFY(a.download->isEnabled());
        QVERIFY(!a.remove->isEnabled());  // not bob's
        a.download->trigger();
        const std::string folder = SystemsFolder(bob_.Path());
        // The file names differ in the block part, "-3" for the first entry and "-0" for the
        // second, which had none set; only the second entry's file is left.
        QVERIFY(!FileExists(folder + "/8-09-3_0001.dat"));
        QVERIFY(FileExists(folder + "/8-09-0_0002.dat"));
        QCOMPARE(Cell(panel, nine, 6), QString());
        QCOMPARE(Cell(panel, nine2, 6), QString("Загружена"));
        QCOMPARE(panel->IconKind(nine), 1);
        QCOMPARE(panel->IconKind(nine2), 4);  // another's, downloaded
        QCOMPARE(panel->List()->SelectedRows(), std::vector<int>{nine});
        // With one system kept per nums, the local list has one row.
        QCOMPARE(w->SystemsPage()->LocalList()->model()->rowCount(), 1);

        // Only the first now.
        a.download->trigger();
        // Now the first entry's file replaces the second entry's, and the icons and status swap.
        QVERIFY(FileExists(folder + "/8-09-3_0001.dat"));
        QVERIFY(!FileExists(folder + "/8-09-0_0002.dat"));
        QCOMPARE(panel->IconKind(nine), 4);
        QCOMPARE(panel->IconKind(nine2), 1);
        QCOMPARE(Cell(panel, nine, 6), QString("Загружена"));
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/systems_catalog.png"));

        // Another user's system opens read-only.
        bool okShown = true, titleReadOnly = false, closeFocused = false, linkEnabled = false;
        QString list;
        // okShown starts true above, so a callback that never runs fails the !okShown check.
        ModalHooks().dialogActions.push_back([&](QDialog* d) {
            auto* dialog = static_cast<TFormSystem*>(d);
            okShown = dialog->OkButton()->isVisibleTo(dialog);
            titleReadOnly = dialog->TitleEdit()->isReadOnly() && dialog->ListEdit()->isReadOnly();
            closeFocused = dialog->focusWidget() == dialog->CloseButton();
            linkEnabled = dialog->OpenUrlButton()->isEnabled();
            list = dialog->ListEdit()->toPlainText();
            QMenu* menu = dialog->ListMenu();
            QVERIFY(!menu->actions()[1]->isEnabled());  // no pasting
            QVERIFY(menu->actions()[2]->isEnabled());   // select all
            // Opening the link is recorded in the hooks' openedDocuments, which is checked after
            // the dialog closes.
            dialog->OpenUrlButton()->click();
            QVERIFY(dialog->grab().save(ZENTRIX_SCREENSHOT_DIR "/system_dialog_readonly.png"));
            dialog->CloseButton()->click();
        });
        SelectRows(panel, {nine});
        w->Actions().UpdateNow();
        QVERIFY(a.properties->isEnabled());
        a.properties->trigger();
        QVERIFY(!okShown);
        QVERIFY(titleReadOnly);
        QVERIFY(closeFocused);
        QVERIFY(linkEnabled);
        // The stored list comes back in two-digit form with plain line breaks and without the
        // short third line typed into the dialog.
        QCOMPARE(list, QString("01 02 03 04 05 06 07 08\n02 03 04 05 06 07 08 09"));
        QCOMPARE(ModalHooks().openedDocuments,
                 std::vector<std::string>{"https://example.org/nine"});

        // Deleting another user's system is refused.
        ModalHooks().shownMessages.clear();
        // DeleteSelected is called directly, so the refusal message is reached even though the
        // remove action is disabled for bob.
        panel->DeleteSelected();
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString("Вы можете удалять только свои системы!"));
        QCOMPARE(panel->List()->model()->rowCount(), 2);

        // Switched off, the list is empty; on again, it is loaded.
        QAction* toggle = nullptr;
        // The systems tab's toggle is found through the window's tab entries.
        for (const TFormMain::TTabEntry& entry : w->TabEntries())
            if (entry.page == w->SystemsPage()) toggle = entry.action;
        // Switching off empties the list; switching back on loads it from the server again, still
        // with two entries.
        toggle->trigger();
        QCOMPARE(panel->List()->model()->rowCount(), 0);
        toggle->trigger();
        QCOMPARE(panel->List()->model()->rowCount(), 2);
        // Bob's window is destroyed before ann's opens on her folder.
        w.reset();

        // Ann deletes her own after the question.
        auto own = Open(ann_, "ann");
        panel = own->SystemsPage()->CatalogPanel();
        SelectRows(panel, {RowOf(panel, "Девять")});
        own->Actions().UpdateNow();
        QVERIFY(panel->Commands().remove->isEnabled());
        ModalHooks().shownMessages.clear();
        // The queued Yes answers the confirmation; the question is recorded with No as its default
        // button.
        ModalHooks().answers.push_back(TMsgResult::Yes);
        panel->Commands().remove->trigger();
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString("Вы действительно хотите удалить систему \"Девять\"?"));
        QCOMPARE(ModalHooks().shownMessages[0].defaultButton, TMsgResult::No);
        // One row is left: "Девять-2".
        QCOMPARE(panel->List()->model()->rowCount(), 1);
        QCOMPARE(RowOf(panel, "Девять"), -1);
    }

    // The list's column widths and sort are kept in the window settings.
    void columnsAndSortAreKept() {
        // A folder of its own, so settings from the other slots do not mix in.
        test::TTempDir dir;
        {
            auto w = Open(dir, "carl");
            TListView* list = w->SystemsPage()->CatalogPanel()->List();
            // The default sort is on column 2.
            QCOMPARE(list->horizontalHeader()->sortIndicatorSection(), 2);
            list->setColumnWidth(0, 333);
            // Emitting sectionClicked acts as a click on header 4 and moves the sort indicator
            // there.
            list->horizontalHeader()->sectionClicked(4);
            // close writes the window settings; the scope then destroys the window before the
            // restart.
            w->close();
        }
        auto w = Open(dir, "carl");
        TListView* list = w->SystemsPage()->CatalogPanel()->List();
        QCOMPARE(list->columnWidth(0), 333);
        QCOMPARE(list->horizontalHeader()->sortIndicatorSection(), 4);
    }

    // The list comes a page at a time as the user scrolls; the search box lists the matching
    // titles and authors only, from the first page again.
    void pagesAsTheUserScrollsAndSearches() {
        // A server of its own that allows more uploads per minute, since 45 systems are added one
        // after another below.
        test::TCatalogServer server(
            test::TCatalogServerOptions{"", false, true, {"--uploads-per-minute", "100"}});
        test::TTempDir dir;
        test::UseCatalog(dir.Path(), server.Url(), "dan");
        auto w = test::OpenWindow(dir.Path());
        w->resize(1200, 600);
        w->MainPages()->setCurrentWidget(w->SystemsPage());
        TSystemsCatalogPanel* panel = w->SystemsPage()->CatalogPanel();
        TSystemsCatalogController& catalog = w->Session().SystemsCatalog();
        // By default the controller asks for pages of kCatalogPageSize entries.
        QCOMPARE(catalog.ListRequest().pageSize, kCatalogPageSize);
        constexpr int kEntries = 45, kPage = 20;
        for (int i = 1; i <= kEntries; ++i) {
            TSystemData data = catalog.NewSystem();
            data.info.title = "Система " + std::to_string(i);
            data.info.descr = "Две строки";
            data.info.nums = 9;
            data.info.csize = 2;
            data.list = "01 02 03 04 05 06 07 08\r\n02 03 04 05 06 07 08 09\r\n";
            QVERIFY(catalog.AddSystem(data).value);
        }
        TListView* list = panel->List();
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(0);
        // Pages of 20 with no search text: 45 entries need three pages, giving 20, then 40, then
        // 45 rows, while Total reports 45 from the first page on.
        catalog.SetListRequest({0, kPage, ""});
        panel->Refresh();
        QCOMPARE(list->model()->rowCount(), kPage);
        QCOMPARE(catalog.Total(), int64_t(kEntries));
        // Each scroll to the end brings a further page, up to the total.
        for (int i = 0; i < 10 && list->model()->rowCount() < kEntries; ++i) {
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
        }
        QCOMPARE(list->model()->rowCount(), kEntries);
        QSet<QString> titles;
        for (int row = 0; row < kEntries; ++row)
            titles.insert(list->model()->index(row, 0).data().toString());
        // 45 distinct titles means no page was loaded twice and none was skipped.
        QCOMPARE(titles.size(), kEntries);

        QLineEdit* search = panel->SearchBox();
        search->setFocus();
        // The search text is upper case and still matches "Система"; Return starts the search.
        search->setText("СИСТЕМА 2");
        QTest::keyClick(search, Qt::Key_Return);
        // "Система 2" and "Система 20".."Система 29".
        QCOMPARE(list->model()->rowCount(), 11);
        QCOMPARE(catalog.Total(), int64_t(11));
        search->clear();
        // Clearing the box reloads from the first page, so at least one page is back and Total is
        // again 45.
        QVERIFY(list->model()->rowCount() >= kPage);
        QCOMPARE(catalog.Total(), int64_t(kEntries));
        // Not one message was shown at any step.
        QVERIFY(ModalHooks().shownMessages.empty());
    }
};

ZENTRIX_GUI_TEST(TestSystemsCatalog);

}  // namespace zentrix::gui

#include "systems_catalog_test.moc"
