/*
 * Builds a three-draw archive in a temporary folder, runs the program's export subcommands on it
 * and reads the written workbook back cell by cell through the xlsx test helpers. The fixture
 * writes the archive in its constructor, so every test starts from the same draws. Run prepends
 * --dir so the program works in that folder. The tests cover the default layout, an options file
 * with row selection, the other tables, and bad arguments that must fail without leaving an output
 * file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/archive_file.h"
#include "core/comb_file.h"
#include "stakes/stakes_env.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "support/xlsx_read.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix {
namespace {

using test::RunCommand;

// Cells come back as "address=text" strings, so a lookup must match both the address and the text
// exactly.
bool Has(const std::vector<std::string>& cells, const std::string& cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// Draws 1..3 (draw n holds n..n+7) and stakes checked against them.
struct CliExport : ::testing::Test {
    test::TTempDir dir;
    // Every test writes this workbook, and the failure test checks that it never appears.
    std::string out = dir.File("out.xlsx");

    CliExport() {
        TDrawsArray draws;
        for (int n = 1; n <= 3; ++n)
            draws.push_back(test::Draw(n, {n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7}));
        // Draw 1 holds 1..8, draw 2 holds 2..9 and draw 3 holds 3..10.
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), draws);
    }
    test::TCliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.Path()});
        return RunCommand(args);
    }
};

TEST_F(CliExport, DrawsAllRowsNewestFirst) {
    const auto r = Run({"export", "draws", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // The program prints the number of exported rows, 3 here.
    EXPECT_EQ(r.out, "3\n");
    const std::vector<std::string> cells = test::SheetCells(out);
    EXPECT_TRUE(Has(cells, "A1=Архив тиражей"));
    EXPECT_TRUE(Has(cells, "A4=Тираж"));
    // Rows run newest first from row 5, under the header on row 4: A5 is draw 3, B5 is its first
    // number 3, and draw 1 lands on A7.
    EXPECT_TRUE(Has(cells, "A5=#3"));
    EXPECT_TRUE(Has(cells, "B5=#3"));
    EXPECT_TRUE(Has(cells, "A7=#1"));
    EXPECT_NE(test::XlsxPart(out, "xl/workbook.xml").find("name=\"Архив тиражей\""),
              std::string::npos);
    // The command line does not change the stored options.
    EXPECT_FALSE(
        TIniFile(dir.File("Zentrix_8x20.ini")).SectionExists("EXPORT_EXCEL_FORMMAIN.LVDRAWS"));
}

TEST_F(CliExport, SelectedRowsAndAParameterFile) {
    WriteTextLines(dir.File("p.exp"),
                   {"[EXPORT_EXCEL_FORMMAIN.LVDRAWS]", "Title=Мой отчет", "ShowCreateTime=0",
                    "Item_0=0;Тираж;Номер;-1;0;10", "Item_1=1;1;Первое;0;0;10"});
    // --selected counts table rows as shown, newest first, so "1, 3" picks draws 3 and 1 and skips
    // draw 2.
    const auto r = Run(
        {"export", "draws", "--out", out, "--options", dir.File("p.exp"), "--selected", "1, 3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    const std::vector<std::string> cells = test::SheetCells(out);
    EXPECT_TRUE(Has(cells, "A1=Мой отчет"));
    // With the creation time turned off, the header sits on row 3 and the data starts on row 4,
    // one row above the default layout.
    EXPECT_TRUE(Has(cells, "A3=Номер"));
    EXPECT_TRUE(Has(cells, "B3=2"));  // "1" unchecked: the next column follows
    EXPECT_TRUE(Has(cells, "A4=#3"));
    EXPECT_TRUE(Has(cells, "A5=#1"));
    EXPECT_FALSE(Has(cells, "A6=#2"));
}

TEST_F(CliExport, CombsStatsAndStakes) {
    WriteCombFile(dir.File("l.lcv"), {test::Comb({1, 2, 3, 4, 5, 6, 7, 8})});
    auto r = Run({"export", "combs", "--in", dir.File("l.lcv"), "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // The single combination 1..8 ends with its eighth number, 8, in column I.
    EXPECT_TRUE(Has(test::SheetCells(out), "I5=#8"));

    r = Run({"export", "stats", "--method", "NUMS", "--window", "3", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(test::SheetCells(out), "A1=Статистика"));

    // The stakes export fails on an empty table (see the bad-input cases), so one stake is added
    // first.
    ASSERT_EQ(Run({"stakes", "add", "1;2;3;4;5;6;7;9", "--offset", "1"}).status, 0);
    r = Run({"export", "stakes", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    EXPECT_TRUE(Has(test::SheetCells(out), "A4=№ тиража"));
    r = Run({"export", "ratings", "--out", out});
    EXPECT_EQ(r.status, 0) << r.err;
}

// The grids export as the tabs show them: the card newest draw first.
TEST_F(CliExport, CardAndScheme) {
    auto r = Run({"export", "card", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3\n");
    std::vector<std::string> cells = test::SheetCells(out);
    EXPECT_TRUE(Has(cells, "A1=Карта"));
    EXPECT_TRUE(Has(cells, "A5=#3"));
    EXPECT_TRUE(Has(cells, "D5=#3"));
    // Draw numbers fill column A, then the columns run number by number, so D holds 3 and K holds
    // 10, the last number of draw 3.
    EXPECT_TRUE(Has(cells, "K5=#10"));
    r = Run({"export", "scheme", "--out", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(test::SheetCells(out), "A1=Схема"));
}

TEST_F(CliExport, BadInputFailsClearly) {
    struct TCase {
        std::vector<std::string> args;
        std::string message;
    };
    // Mode 0555 makes writing the output inside this folder fail; the mode is set back at the end
    // so the temporary folder can be removed.
    std::filesystem::create_directory(dir.File("locked"));
    chmod(dir.File("locked").c_str(), 0555);
    WriteTextLines(dir.File("bad.exp"), {"garbage", "[OTHER]"});
    // Each case fails at a different stage: an unknown table, an unwritable or missing output
    // folder, a row list that is out of range, reversed or empty, an unparsable options file, or a
    // missing required option.
    const TCase cases[] = {
        {{"export", "cards", "--out", out}, "Неизвестная таблица \"cards\""},
        {{"export", "draws", "--out", dir.File("locked/x.xlsx")},
         "Ошибка экспорта данных в Microsoft Excel!"},
        {{"export", "draws", "--out", dir.File("none/x.xlsx")},
         "Ошибка экспорта данных в Microsoft Excel!"},
        {{"export", "draws", "--out", out, "--selected", "0"}, "Неверный номер строки \"0\""},
        {{"export", "draws", "--out", out, "--selected", "2-9"}, "строки таблицы от 1 до 3"},
        {{"export", "draws", "--out", out, "--selected", "3-1"}, "Неверный диапазон строк"},
        {{"export", "draws", "--out", out, "--selected", ","}, "Пустой список строк"},
        {{"export", "draws", "--out", out, "--options", dir.File("bad.exp")},
         "Ошибка загрузки параметров экспорта из файла"},
        {{"export", "combs", "--out", out}, "нужен --in"},
        {{"export", "stats", "--out", out}, "нужен --method"},
        {{"export", "stakes", "--out", out}, "пуста"},
    };
    for (const TCase& c : cases) {
        const auto r = Run(c.args);
        EXPECT_NE(r.status, 0) << c.args[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // No failure may leave a partial or empty workbook behind.
        EXPECT_FALSE(FileExists(out)) << c.args[1];
    }
    chmod(dir.File("locked").c_str(), 0755);
    // Loading an options file does not rewrite it, even when it cannot be parsed.
    EXPECT_EQ(ReadTextLines(dir.File("bad.exp")), (std::vector<std::string>{"garbage", "[OTHER]"}));
}

}  // namespace
}  // namespace zentrix
