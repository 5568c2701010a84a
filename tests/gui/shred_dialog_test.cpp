/*
 * Exercises the shredding formulas dialog: its place in the file menu, saving on OK, refusing a
 * formula that does not parse, and leaving everything unchanged on cancel. Each test writes a
 * 30-draw archive into a temporary folder and opens the window there. It then queues a dialog
 * action that edits the formula fields and digit spinners before accepting or rejecting. Results
 * are read back from Zentrix_8x20.ini, the Prefetchs folder, the session config and the statistics
 * registry, whose method entries carry the formulas in their names.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>

#include "app/session.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/shred_dialog.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix::gui {

class TestShredDialog : public QObject {
    Q_OBJECT
  private slots:
    // Resets the hooks before each slot so queued actions and recorded messages from one test
    // never reach the next.
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void openedFromTheFileMenu() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 30);
        auto w = test::OpenWindow(dir.Path());
        // The same action is checked for its texts and then for its presence in the "Файл" menu.
        QAction* action = w->ShreddingAction();
        QCOMPARE(action->text(), QString("Формулы шинковки"));
        QCOMPARE(action->statusTip(), QString("Редактирование формул для методов шинковки"));
        QMenu* file = nullptr;
        for (QAction* top : w->menuBar()->actions())
            if (top->text() == "Файл") file = top->menu();
        QVERIFY(file);
        QVERIFY(file->actions().contains(action));
    }

    void okSavesAndRenamesTheMethods() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 30);
        auto w = test::OpenWindow(dir.Path());
        // The default first formula and the third row's digits (2, at most 5) are checked before
        // the first formula becomes "n1/(p1+1)" with 3 digits.
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormShredding*>(d);
            QCOMPARE(dialog->windowTitle(), QString("Методы шинковки"));
            QCOMPARE(dialog->FormulaEdit(0)->text(), QString("(n1+n2+n3+n4)/(n5+n6+n7+n8)"));
            QCOMPARE(dialog->FormulaEdit(1)->toolTip(), QString("Используемая формула"));
            QCOMPARE(dialog->DigitsSpin(2)->value(), 2);
            QCOMPARE(dialog->DigitsSpin(2)->maximum(), 5);
            dialog->FormulaEdit(0)->setText("n1/(p1+1)");
            dialog->DigitsSpin(0)->setValue(3);
            // Sized to its hint so the screenshot shows the dialog at its natural size.
            dialog->resize(dialog->sizeHint());
            QVERIFY(dialog->grab().save(ZENTRIX_SCREENSHOT_DIR "/shred_dialog.png"));
            dialog->accept();
        });
        w->ShreddingAction()->trigger();
        const TIniFile ini(dir.File("Zentrix_8x20.ini"));
        QCOMPARE(QString::fromStdString(ini.ReadString("SHREDDING", "Formula1", "")),
                 QString("n1/(p1+1)"));
        QCOMPARE(ini.ReadInteger("SHREDDING", "Formula1Digits", 0), 3);
        // After OK a prefetch file for method SHR1 exists, and the registry entry for code SHR1 is
        // renamed with the new formula.
        QVERIFY(FileExists(dir.File("Prefetchs/Zentrix_8x20_SHR1.dfc")));
        const TStatList& registry = w->Session().Stats().Registry();
        QCOMPARE(QString::fromStdString(
                     registry.EntryName(registry.MethodAt(registry.FindCode("SHR1")))),
                 QString("Метод шинковки 1: n1/(p1+1)"));
    }

    // A formula that does not parse keeps the dialog open on it with the error and its position;
    // nothing is stored until it is corrected.
    void okRefusesAFormulaThatDoesNotParse() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 30);
        auto w = test::OpenWindow(dir.Path());
        // Captures dir so the ini can be inspected while the dialog is still open after the
        // refused accept.
        ModalHooks().dialogActions.push_back([&dir](QDialog* d) {
            auto* dialog = static_cast<TFormShredding*>(d);
            // Shown explicitly so the visibility and focus checks below observe the refusal.
            dialog->show();
            dialog->FormulaEdit(1)->setText("((((");
            dialog->accept();
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(dialog->FormulaEdit(1)));
            // The ini may not exist yet; if it does, the unparsable formula must not be in it.
            QVERIFY(
                !FileExists(dir.File("Zentrix_8x20.ini")) ||
                TIniFile(dir.File("Zentrix_8x20.ini")).ReadString("SHREDDING", "Formula2", "") !=
                    "((((");
            dialog->FormulaEdit(1)->setText("n1/(n2+1)");
            dialog->accept();
        });
        w->ShreddingAction()->trigger();
        // Only the refused accept shows a message. Its position 5 is one past the four characters
        // of "((((", i.e. the end of the formula.
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString("Формула 2 \"((((\" не разбирается: Не хватает скобочки в позиции 5 (в "
                         "конце формулы). С такой формулой метод шинковки давал бы 0 для каждого "
                         "тиража."));
        QCOMPARE(QString::fromStdString(w->Session().Config().Settings().formulas[1]),
                 QString("n1/(n2+1)"));
    }

    void cancelChangesNothing() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 30);
        auto w = test::OpenWindow(dir.Path());
        // The window may or may not have written its ini on opening, so the check compares against
        // whichever state it found.
        const bool hadIni = FileExists(dir.File("Zentrix_8x20.ini"));
        const std::string before = hadIni ? ReadFileBytes(dir.File("Zentrix_8x20.ini")) : "";
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormShredding*>(d);
            dialog->FormulaEdit(0)->setText("p1");
            dialog->reject();
        });
        w->ShreddingAction()->trigger();
        QCOMPARE(FileExists(dir.File("Zentrix_8x20.ini")), hadIni);
        if (hadIni) QCOMPARE(ReadFileBytes(dir.File("Zentrix_8x20.ini")), before);
        // The config still holds the default first formula, not the "p1" typed before reject().
        QCOMPARE(QString::fromStdString(w->Session().Config().Settings().formulas[0]),
                 QString("(n1+n2+n3+n4)/(n5+n6+n7+n8)"));
    }
};

ZENTRIX_GUI_TEST(TestShredDialog);

}  // namespace zentrix::gui

#include "shred_dialog_test.moc"
