/*
 * Tests the Export menu and the Excel export dialog on a demo archive of 30 draws. The modal hooks
 * give the path to save to and run steps inside each dialog. A nested step for the field dialog is
 * queued from within the outer step. The hooks also record the documents that get opened. After an
 * export, the test reads the workbook's parts to check that numbers ignore the locale, and reads
 * the ini for the saved settings. The cancel test shows that nothing is written unless the dialog
 * is accepted.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <clocale>
#include <regex>

#include "app/session.h"
#include "gui/export_commands.h"
#include "gui/export_dialog.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "support/temp_dir.h"
#include "support/xlsx_read.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix::gui {

namespace {

// Finds the top-level menu captioned "Экспорт", or returns null. Callers verify the result before
// using it.
QMenu* ExportMenu(TFormMain& w) {
    for (QAction* top : w.menuBar()->actions())
        if (top->text() == "Экспорт") return top->menu();
    return nullptr;
}

}  // namespace

class TestExportDialog : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void commandsInTheExportMenu() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 30);
        auto w = test::OpenWindow(dir.Path());
        QMenu* menu = ExportMenu(*w);
        QVERIFY(menu);
        QStringList captions;
        for (QAction* a : menu->actions()) captions << a->text();
        // The order matters: the tests below reach commands by index 0, 3 and 4.
        QCOMPARE(
            captions,
            QStringList(
                {"Экспорт тиражей в Microsoft Excel", "Экспорт комбинаций в Microsoft Excel",
                 "Экспорт статистики в Microsoft Excel", "Экспорт ставок в Microsoft Excel",
                 "Экспорт рейтинга в Microsoft Excel", "Экспорт карты тиражей в Microsoft Excel",
                 "Экспорт схемы в Microsoft Excel"}));
        QCOMPARE(menu->actions()[0]->statusTip(),
                 QString("Экспорт списка тиражей в Microsoft Excel"));
        QVERIFY(menu->actions()[0]->isEnabled());
        QVERIFY(!menu->actions()[3]->isEnabled());  // no stakes
        QVERIFY(!menu->actions()[4]->isEnabled());  // no ratings
    }

    void dialogEditsAndExports() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 30);
        auto w = test::OpenWindow(dir.Path());
        const std::string out = dir.File("draws.xlsx");
        // Queued as the path that the export saves to.
        ModalHooks().files.push_back(out);
        bool shown = false;
        ModalHooks().dialogActions.push_back([&shown](QDialog* d) {
            // A static cast: the first dialog this command opens must be the export dialog.
            auto* dialog = static_cast<TFormExportExcel*>(d);
            shown = true;
            QCOMPARE(dialog->windowTitle(), QString("Экспорт в Microsoft Excel"));
            QCOMPARE(dialog->TitleEdit()->text(), QString("Архив тиражей"));
            QCOMPARE(dialog->SheetNameEdit()->text(), QString("Архив тиражей"));
            QCOMPARE(dialog->FontSizeSpin()->value(), 8);
            QVERIFY(dialog->DateLineCheck()->isChecked());
            QVERIFY(dialog->SaveCheck()->isChecked());
            QCOMPARE(dialog->RowModeBox()->currentIndex(), 0);
            // The row count starts at the archive's 30. The second row mode shows 0, and mode 0 is
            // chosen again before exporting.
            QCOMPARE(dialog->RowCountEdit()->text(), QString("30"));
            dialog->RowModeBox()->setCurrentIndex(1);
            QCOMPARE(dialog->RowCountEdit()->text(), QString("0"));
            dialog->RowModeBox()->setCurrentIndex(0);
            dialog->NotesEdit()->setText("Проверка");
            // Enlarged to at least 560x420 for the screenshot.
            dialog->resize(dialog->sizeHint().expandedTo(QSize(560, 420)));
            QVERIFY(dialog->grab().save(ZENTRIX_SCREENSHOT_DIR "/export_dialog_sheet.png"));

            dialog->Pages()->setCurrentIndex(1);
            QTreeWidget* list = dialog->FieldList();
            QCOMPARE(list->topLevelItemCount(), 12);
            QCOMPARE(list->topLevelItem(0)->text(0), QString("Тираж"));
            // Up is disabled while the first field is current.
            QVERIFY(!dialog->UpAction()->isEnabled());
            // The first field unchecked goes last.
            list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            // Lets the dialog react to the unchecked box before the list order is checked.
            QCoreApplication::processEvents();
            // Unchecking "Тираж" moves it to index 11, the last of 12. The field "1" moves up to
            // index 0.
            QCOMPARE(list->topLevelItem(11)->text(0), QString("Тираж"));
            QCOMPARE(list->topLevelItem(11)->checkState(0), Qt::Unchecked);
            // Properties of the selected field.
            list->setCurrentItem(list->topLevelItem(0));
            // Queued inside this step, so it is in place before the properties command opens the
            // field dialog. That dialog edits item 0, which is now "1".
            ModalHooks().dialogActions.push_back([](QDialog* f) {
                auto* field = static_cast<TFormExportField*>(f);
                QCOMPARE(field->windowTitle(), QString("Параметры поля"));
                QCOMPARE(field->CaptionEdit()->text(), QString("1"));
                field->CaptionEdit()->setText("Первое");
                field->AlignmentBox()->setCurrentIndex(2);
                field->WidthSpin()->setValue(6.5);
                field->accept();
            });
            dialog->PropertiesAction()->trigger();
            QCOMPARE(list->topLevelItem(0)->text(0), QString("Первое"));
            QCOMPARE(list->topLevelItem(0)->text(1), QString("по центру"));
            // The width column shows the same text that ExportWidthText gives for 6.5.
            QCOMPARE(list->topLevelItem(0)->text(2), QString::fromStdString(ExportWidthText(6.5)));
            list->setCurrentItem(list->topLevelItem(1));
            // Moving item 1, "2", up puts it first.
            dialog->UpAction()->trigger();
            QCOMPARE(list->topLevelItem(0)->text(0), QString("2"));
            QVERIFY(dialog->grab().save(ZENTRIX_SCREENSHOT_DIR "/export_dialog_fields.png"));
            dialog->accept();
        });
        QMenu* menu = ExportMenu(*w);
        QVERIFY(menu);
        menu->actions()[0]->trigger();
        QVERIFY(shown);
        QVERIFY(FileExists(out));
        // Only the exported file was opened, once.
        QCOMPARE(ModalHooks().openedDocuments, std::vector<std::string>{out});
        // The window runs under the user's locale (ru_RU.UTF-8 in CI): the workbook's XML still
        // holds numbers with a full stop, and the draws' numbers are numbers.
        QCOMPARE(QString(std::setlocale(LC_NUMERIC, nullptr)), QString("C"));
        const std::string sheet = test::XlsxPart(out, "xl/worksheets/sheet1.xml");
        QVERIFY(!sheet.empty());
        // A quoted number with a decimal comma in the sheet XML would mean the locale's separator
        // leaked into the workbook.
        QVERIFY2(!std::regex_search(sheet, std::regex("=\"-?[0-9]+,[0-9]+\"")), sheet.c_str());
        // Column widths must also use a full stop.
        for (const std::string& width : test::ColumnWidths(out))
            QVERIFY2(width.find(',') == std::string::npos, width.c_str());
        const std::vector<std::string> cells = test::SheetCells(out);
        QVERIFY2(std::any_of(cells.begin(), cells.end(),
                             [](const std::string& c) { return c.rfind("A6=#", 0) == 0; }),
                 sheet.c_str());
        // The dialog's settings are saved under a section named for the exported list.
        const TIniFile ini(dir.File("Zentrix_8x20.ini"));
        QCOMPARE(
            QString::fromStdString(ini.ReadString("EXPORT_EXCEL_FORMMAIN.LVDRAWS", "Notes", "")),
            QString("Проверка"));
        // Item_1 keeps the caption "Первое", alignment index 2 and width 6.5, as set in the field
        // dialog.
        QCOMPARE(
            QString::fromStdString(ini.ReadString("EXPORT_EXCEL_FORMMAIN.LVDRAWS", "Item_1", "")),
            QString::fromStdString("1;1;Первое;-1;2;" + ExportWidthText(6.5)));
    }

    // A rejected dialog writes no file, opens no document and saves no settings section.
    void cancelExportsNothing() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 30);
        auto w = test::OpenWindow(dir.Path());
        ModalHooks().files.push_back(dir.File("x.xlsx"));
        ModalHooks().dialogActions.push_back([](QDialog* d) { d->reject(); });
        ExportMenu(*w)->actions()[0]->trigger();
        QVERIFY(!FileExists(dir.File("x.xlsx")));
        QVERIFY(ModalHooks().openedDocuments.empty());
        const TIniFile ini(dir.File("Zentrix_8x20.ini"));
        QVERIFY(!ini.SectionExists("EXPORT_EXCEL_FORMMAIN.LVDRAWS"));
    }
};

ZENTRIX_GUI_TEST(TestExportDialog);

}  // namespace zentrix::gui

#include "export_dialog_test.moc"
