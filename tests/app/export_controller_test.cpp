/*
 * Drives the export controller against a temporary data folder and a fake user interface. The
 * tests check the export table registry, how a job is opened from a table's defaults and a list
 * selection, and what Export, the options-file commands and the file chooser do. Each test opens a
 * job with Open, may edit its options, and queues in ui.files the path the fake chooser returns;
 * it then calls Export or an options-file method. Outcomes are read back from the fake UI's
 * events, messages and status line, from the written workbook's cells and from the settings file.
 */
#include "app/export_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/session.h"
#include "core/archive_file.h"
#include "stakes/stakes_env.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "support/xlsx_read.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix {
namespace {

// The settings section used for the draws table; both the job's Section() and the ini-file checks
// compare against it.
constexpr const char* kSection = "EXPORT_EXCEL_FORMMAIN.LVDRAWS";

struct ExportControllerTest : ::testing::Test {
    // Sets the decimal separator to a comma for the fixture's lifetime, which is why field widths
    // read as "12,00".
    test::TFormatGuard guard{','};
    test::TTempDir dir;
    test::TFakeUi ui;
    // Members initialize in declaration order: the session needs dir and ui, and the exporter
    // needs the session, so this order must stay.
    TMainSession session{dir.Path(), ui};
    TExportController exporter{session};
    // Dereferenced without a check; FindExportTable returns nullptr for an unknown name, so this
    // relies on "draws" being registered.
    const TExportTableEntry& draws = *FindExportTable("draws");
    std::string out = dir.File("книга.xlsx");

    // Writes four archive draws, draw n holding n..n+7, and loads them; ui.Clear then drops the
    // loading events so each test sees only what it caused.
    ExportControllerTest() {
        TDrawsArray array;
        for (int n = 1; n <= 4; ++n)
            array.push_back(test::Draw(n, {n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7}));
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), array);
        (void)session.Archive().LoadArchive();
        ui.Clear();
    }
};

TEST_F(ExportControllerTest, TablesAndTheirCommands) {
    std::vector<std::string> controls;
    for (const TExportTableEntry& e : ExportTables()) controls.push_back(e.control);
    // The registry order is fixed: seven tables, each keyed by the list or grid control it
    // exports.
    EXPECT_EQ(controls, (std::vector<std::string>{"lvDraws", "lvCombs", "lvDrawsStat", "sgStakes",
                                                  "lvRatings", "sgCard", "sgLayout"}));
    EXPECT_EQ(draws.caption, "Экспорт тиражей в Microsoft Excel");
    EXPECT_EQ(draws.hint, "Экспорт списка тиражей в Microsoft Excel");
    EXPECT_TRUE(FindExportTable("stakes")->grid);
    EXPECT_EQ(FindExportTable("nothing"), nullptr);
    EXPECT_TRUE(exporter.CanExport(draws));
    EXPECT_FALSE(exporter.CanExport(*FindExportTable("combs")));  // no working list yet
    EXPECT_FALSE(exporter.CanExport(*FindExportTable("ratings")));
    // While the core is busy no table can be exported, even one that has rows.
    session.Core().BeginBusy();
    EXPECT_FALSE(exporter.CanExport(draws));
    session.Core().EndBusy();
}

TEST_F(ExportControllerTest, OpensWithTheTablesDefaultsAndSelection) {
    TExportJob job = exporter.Open(draws, {3, 1, 9}, {{"Тираж", 96}}).value;
    EXPECT_EQ(job.Section(), kSection);
    EXPECT_EQ(job.options.title, "Архив тиражей");
    EXPECT_EQ(job.options.sheetName, "Архив тиражей");
    // Two selected rows give row mode 1; with the single selected row at the end of this test the
    // mode is 0.
    EXPECT_EQ(job.options.rowMode, 1);
    EXPECT_EQ(job.selected, (std::vector<size_t>{1, 3}));  // sorted, out-of-range dropped
    // RowCount(0) counts every row of the list (4), RowCount(1) only the selected ones (2).
    EXPECT_EQ(job.RowCount(0), 4u);
    EXPECT_EQ(job.RowCount(1), 2u);
    ASSERT_EQ(job.options.fields.size(), 12u);
    // The width is written with the comma set by the fixture's format guard.
    EXPECT_EQ(job.options.fields[0].width, "12,00");
    EXPECT_EQ(job.options.fields.back().caption, "Дата тиража");
    EXPECT_EQ(job.options.fields.back().alignment, 0);
    EXPECT_EQ(job.options.fields[1].alignment, 1);
    EXPECT_EQ(exporter.Open(draws, {2}).value.options.rowMode, 0);
}

TEST_F(ExportControllerTest, ExportStoresChoosesWritesAndOpens) {
    // Rows 0 and 2 are selected, so the job starts in the selected-rows mode and two data rows are
    // written.
    TExportJob job = exporter.Open(draws, {0, 2}).value;
    job.options.notes = "Пояснение";
    job.options.fields[0].caption = "Номер";
    ui.files.push_back(out);
    // Export takes the path queued in ui.files as the chooser's answer.
    ASSERT_TRUE(exporter.Export(job).value);
    ASSERT_GE(ui.events.size(), 2u);
    // Opening the saved book is the second-to-last UI event.
    EXPECT_EQ(ui.events[ui.events.size() - 2], "open:" + out);
    EXPECT_EQ(ui.status, "Книга сохранена в файле \"" + out + "\"");
    // 2 x 12 fields + 2 rows + 5 steps.
    EXPECT_NE(
        std::find(ui.events.begin(), ui.events.end(), "progress:Экспорт в Microsoft Excel...:31"),
        ui.events.end());
    // The progress window is closed exactly once, and the busy flag is released after the export.
    EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), "progress-close"), 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(session.Core().NotBusy());
    const std::vector<std::string> cells = test::SheetCells(out);
    // Row 5 holds the header with the edited caption; rows 6 and 7 are list rows 0 and 2, holding
    // draws 4 and 2, so draw 1 is never written.
    EXPECT_NE(std::find(cells.begin(), cells.end(), "A5=Номер"), cells.end());
    EXPECT_NE(std::find(cells.begin(), cells.end(), "A6=#4"), cells.end());
    EXPECT_NE(std::find(cells.begin(), cells.end(), "A7=#2"), cells.end());
    EXPECT_EQ(std::find(cells.begin(), cells.end(), "A8=#1"), cells.end());

    // Stored in the program's settings and restored at the next opening.
    const TIniFile ini(dir.File("Zentrix_8x20.ini"));
    // Export stores the job's options in the program's ini file under kSection with
    // RestoreParameters set, and the next Open of the same table reads them back instead of the
    // defaults.
    EXPECT_EQ(ini.ReadString(kSection, "RestoreParameters", ""), "1");
    EXPECT_EQ(ini.ReadString(kSection, "Notes", ""), "Пояснение");
    const TExportJob again = exporter.Open(draws, {}).value;
    EXPECT_EQ(again.options.notes, "Пояснение");
    EXPECT_EQ(again.options.fields[0].caption, "Номер");
}

TEST_F(ExportControllerTest, CancelledChoiceWritesNothing) {
    const TExportJob job = exporter.Open(draws, {}).value;
    // Nothing is queued in ui.files, so the chooser yields no file: Export returns false with no
    // file and no error box.
    EXPECT_FALSE(exporter.Export(job).value);
    EXPECT_FALSE(FileExists(out));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ExportControllerTest, WritingFailureShowsTheExportError) {
    const TExportJob job = exporter.Open(draws, {}).value;
    // The folder "missing" does not exist in the temp dir, so writing the book fails after the
    // progress window has opened.
    ui.files.push_back(dir.File("missing/x.xlsx"));
    EXPECT_FALSE(exporter.Export(job).value);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Ошибка");
    // Only the fixed first line of the error text is checked; the detail after the newline is not.
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка экспорта данных в Microsoft Excel!\n", 0), 0u);
    EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), "progress-close"), 1);
    EXPECT_TRUE(session.Core().NotBusy());
    // A failed export never tries to open the book.
    for (const std::string& e : ui.events) EXPECT_NE(e.rfind("open:", 0), 0u);
}

TEST_F(ExportControllerTest, StopOfTheProgressWindowWritesNothing) {
    const TExportJob job = exporter.Open(draws, {}).value;
    ui.files.push_back(out);
    // The fake progress window reports a stop, so Export abandons the book before saving it and
    // sets the stopped status.
    ui.stopProgress = true;
    EXPECT_FALSE(exporter.Export(job).value);
    EXPECT_FALSE(FileExists(out));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.status, kExportStopped);
    EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), "progress-close"), 1);
    EXPECT_TRUE(session.Core().NotBusy());
    for (const std::string& e : ui.events) EXPECT_NE(e.rfind("open:", 0), 0u);
}

TEST_F(ExportControllerTest, DataFilesAreNeverWrittenOver) {
    const std::string archive = dir.File("Zentrix_8x20.ldr");
    const std::string before = ReadFileBytes(archive);
    const TExportJob job = exporter.Open(draws, {}).value;
    // Choosing the archive itself as the target is refused before any writing, with a message
    // calling it a program data file; SaveOptionsFile to the same path fails with its own error
    // box.
    ui.files.push_back(archive);
    EXPECT_FALSE(exporter.Export(job).value);
    EXPECT_FALSE(exporter.SaveOptionsFile(job, archive).Ok());
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[0].text.find("Это один из файлов данных программы"), std::string::npos);
    EXPECT_EQ(ui.messages[1].text.rfind("Ошибка сохранения параметров экспорта в файле", 0), 0u);
    // Both refusals leave the archive byte for byte as it was.
    EXPECT_EQ(ReadFileBytes(archive), before);
}

TEST_F(ExportControllerTest, ParameterFilesThroughTheDialogCommands) {
    TExportJob job = exporter.Open(draws, {}).value;
    job.options.title = "Из файла";
    ASSERT_TRUE(exporter.SaveOptionsFile(job, dir.File("a.exp")).Ok());
    TExportJob other = exporter.Open(draws, {}).value;
    // An options file saved from one job loads into another job of the same table.
    ASSERT_TRUE(exporter.LoadOptionsFile(other, dir.File("a.exp")).value);
    EXPECT_EQ(other.options.title, "Из файла");

    // Two bytes that do not form a valid options file.
    AtomicWriteFile(dir.File("bad.exp"), "\x01\x02");
    EXPECT_FALSE(exporter.LoadOptionsFile(other, dir.File("bad.exp")).value);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(
        ui.messages[0].text.rfind(
            "Ошибка загрузки параметров экспорта из файла \"" + dir.File("bad.exp") + "\"!", 0),
        0u);
    // A failed load leaves the job's options as they were before it.
    EXPECT_EQ(other.options.title, "Из файла");

    ui.files.push_back(dir.File("b.exp"));
    // ChooseOptionsFile returns the path queued in the fake chooser.
    EXPECT_EQ(exporter.ChooseOptionsFile(true), dir.File("b.exp"));
}

// No program opens workbooks: the book is saved all the same and the status line says so.
TEST_F(ExportControllerTest, SaysWhenNoProgramOpensTheBook) {
    TExportJob job = exporter.Open(draws, {}).value;
    ui.files.push_back(out);
    // The fake UI reports that no program opened the file; Export still succeeds and the status
    // line gains the note.
    ui.opens = false;
    ASSERT_TRUE(exporter.Export(job).value);
    EXPECT_TRUE(FileExists(out));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.status, "Книга сохранена в файле \"" + out +
                             "\"; программа для открытия книг Excel (.xlsx) не найдена");
}

}  // namespace
}  // namespace zentrix
