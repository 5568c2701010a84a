/*
 * Checks that the information dialog shows every property name, value and header whole, in two
 * ways: opened from the main window's draw and combination commands over a 10000-draw archive, and
 * built directly with one very long value and one one-digit value. Each case first registers a
 * dialog look under a screenshot name, together with a reader of the property values. It then
 * opens the dialog and checks that the look saw it, reported no problems, and read the expected
 * first value.
 */
#include <QDialog>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "app/session.h"
#include "gui/action_list.h"
#include "gui/combs_page.h"
#include "gui/dialog_look.h"
#include "gui/draws_page.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/info_dialog.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "support/temp_dir.h"

namespace zentrix::gui {

namespace {

// The values of the property list of "Подробная информация".
std::function<void(QDialog*)> ReadValues(QStringList& values) {
    // The lambda holds a reference to the caller's list, so that list must outlive the dialog it
    // reads. It collects column 1 of each top-level row of the tree named lvProperties. If there
    // is no such tree it adds nothing, and the callers' non-empty checks then fail.
    return [&values](QDialog* d) {
        auto* list = d->findChild<QTreeWidget*>("lvProperties");
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            values << list->topLevelItem(i)->text(1);
    };
}

}  // namespace

class TestInfoDialog : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs init before every test slot. Replacing the hooks with a default value keeps one
    // test's queued actions and recorded messages out of the next.
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    // Draw 10000 (the newest, first in the list) and a combination: every name, value and header
    // of the list whole.
    void drawAndCombinationShowEveryTextWhole() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 10000);
        auto w = test::OpenWindow(dir.Path());
        w->DrawsPage()->List()->selectRow(0);
        w->CombsPage()->List()->selectRow(0);
        // UpdateNow refreshes the commands after both selections, so the isEnabled check below
        // sees their current state.
        w->Actions().UpdateNow();
        const struct {
            const char* command;
            const char* shot;
            const char* first;  // the first value, where known
        } cases[] = {{"Сведения о тираже", "info_draw", "10000"},
                     {"Сведения о комбинации", "info_comb", nullptr}};
        for (const auto& c : cases) {
            test::TDialogLook look(c.shot);
            QStringList values;
            // The look and the reader are registered before trigger because the dialog opens and
            // closes inside that call, and look.shown is read right after it.
            test::LookAtNextDialog(look, ReadValues(values));
            QAction* command = test::CommandNamed(*w, c.command);
            QVERIFY(command && command->isEnabled());
            command->trigger();
            QVERIFY2(look.shown, c.command);
            QVERIFY2(look.problems.isEmpty(),
                     qPrintable(QString(c.command) + ":\n" + look.problems));
            QVERIFY(!values.isEmpty());
            // Only the draw has a fixed first value: row 0 is the newest draw, 10000.
            if (c.first) QCOMPARE(values.front(), QString(c.first));
        }
    }

    // A value longer than any of the program's, and values of one digit under their header.
    void longAndShortValuesShowWhole_data() {
        // Each row runs the test slot once with its value, and its data tag ("long" or "short")
        // also names the screenshot.
        QTest::addColumn<QString>("value");
        QTest::newRow("long") << "99999999 (12345678901234567890)";
        QTest::newRow("short") << "9";
    }
    void longAndShortValuesShowWhole() {
        QFETCH(QString, value);
        const std::vector<TInfoProperty> properties = {
            {"Номер тиража:", value.toStdString()},
            {"Количество одинаковых разностей между соседними позициями", "1"}};
        // The dialog is built directly with two properties, the first holding the fetched value,
        // so the first value read back must equal it exactly.
        TFormInfo dialog(nullptr, properties, TComb{1, 2, 3, 4, 5, 6, 7, 8}, 5, 4);
        test::TDialogLook look(QString("info_value_%1").arg(QTest::currentDataTag()));
        QStringList values;
        test::LookAtNextDialog(look, ReadValues(values));
        ExecDialog(dialog);
        QVERIFY(look.shown);
        QVERIFY2(look.problems.isEmpty(), qPrintable(look.problems));
        QCOMPARE(values.front(), value);
    }
};

ZENTRIX_GUI_TEST(TestInfoDialog);

}  // namespace zentrix::gui

#include "info_dialog_test.moc"
