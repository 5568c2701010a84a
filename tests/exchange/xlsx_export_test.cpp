/*
 * Tests for writing a table to an xlsx workbook and for reading cell texts as numbers. A fixture
 * builds a three-column sample table, default export options and a path in a temporary folder;
 * each test changes options or rows, writes the workbook, and reads the cells back from the file.
 * Cells are listed as "A1=text", and a "#" before the value marks a numeric cell. The tests cover
 * the layout of title, notes, creation line and header, the choice and order of columns and rows,
 * widths, the page orientation, the sheet name, the progress steps, dropped control characters,
 * number formats, and failures that must leave any earlier file untouched.
 */
#include "exchange/xlsx_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_dir.h"
#include "support/xlsx_read.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {
namespace {

using test::SheetCells;

// The second row has only two cells, and "<&>" holds each character that must be escaped in the
// sheet's XML.
TTextTable SampleTable() {
    TTextTable table;
    table.headers = {"Тираж", "1", "Дата тиража"};
    table.alignments = {TCellAlign::Right, TCellAlign::Right, TCellAlign::Left};
    table.widths = {70, 32, 110};
    table.rows = {{"3", "5", "01.01.2024 10:00"}, {"2", "<&>"}, {"1", "9", "x"}};
    return table;
}

bool Has(const std::vector<std::string>& cells, const std::string& cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// Each test gets a fresh temporary folder and options built from the sample table; the fourth
// argument is the sheet name, which holds a "/".
struct XlsxExportTest : ::testing::Test {
    test::TFormatGuard guard{','};
    test::TTempDir dir;
    std::string path = dir.File("out.xlsx");
    TExportOptions options =
        DefaultExportOptions(SampleTable(), false, "Архив тиражей", "Архив/тиражей");
};

TEST_F(XlsxExportTest, WritesTitleHeaderCellsAndWidths) {
    options.notes = "Заметка";
    // The same width is written with a comma and with a full stop; the third is larger than a
    // column may be.
    options.fields[0].width = "12,50";
    options.fields[1].width = "12.50";
    options.fields[2].width = "300";
    options.fields[2].caption = "Дата";
    std::vector<std::string> steps;
    // Rows are passed by index into the table, and the callback records every progress step text.
    WriteExportWorkbook(path, options, SampleTable(), {0, 1, 2}, "Отчет построен: 1.",
                        [&steps](const std::string& text) { steps.push_back(text); });
    const std::vector<std::string> cells = SheetCells(path);
    // With notes present the title, notes and creation line take rows 1 to 3, row 4 stays blank,
    // the header is on row 5 and data starts on row 6. Whole numbers are written as numbers, dates
    // and "<&>" as text.
    const std::vector<std::string> expected = {"A1=Архив тиражей",
                                               "A2=Заметка",
                                               "A3=Отчет построен: 1.",
                                               "A5=Тираж",
                                               "B5=1",
                                               "C5=Дата",
                                               "A6=#3",
                                               "B6=#5",
                                               "C6=01.01.2024 10:00",
                                               "A7=#2",
                                               "B7=<&>",
                                               "A8=#1",
                                               "B8=#9",
                                               "C8=x"};
    for (const std::string& cell : expected) EXPECT_TRUE(Has(cells, cell)) << cell;
    // The second row has no third cell text: written empty.
    EXPECT_FALSE(Has(cells, "C7=x"));
    const std::vector<std::string> widths = test::ColumnWidths(path);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[0], widths[1]);  // comma and full stop read alike
    // A width of 300 is capped, so the stored width starts with 255.7.
    EXPECT_EQ(widths[2].rfind("255.7", 0), 0u) << widths[2];
    // The "/" in the sheet name is replaced with "-", since a sheet name may not hold "/".
    EXPECT_NE(test::XlsxPart(path, "xl/workbook.xml").find("name=\"Архив-тиражей\""),
              std::string::npos);
    // 2 x fields + rows + 5 steps.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), std::string()), ExportStepCount(options, 3));
    EXPECT_EQ(ExportStepCount(options, 3), 14);
}

TEST_F(XlsxExportTest, OnlyCheckedFieldsAndGivenRowsInTheirOrder) {
    // With no creation line and no notes the header moves up to row 3.
    options.showCreateTime = false;
    options.fields[0].checked = false;
    // The unchecked first field is moved behind the checked ones, so the columns are "1" and the
    // date.
    PutCheckedFirst(options.fields);
    options.pageOrientation = 2;
    // Only the third row is written, and the creation text is ignored because showCreateTime is
    // off.
    WriteExportWorkbook(path, options, SampleTable(), {2}, "unused");
    const std::vector<std::string> cells = SheetCells(path);
    EXPECT_TRUE(Has(cells, "A3=1"));
    EXPECT_TRUE(Has(cells, "B3=Дата тиража"));
    // The single row lands on row 4 with the values of table row 2, and the first row's 5 appears
    // nowhere.
    EXPECT_TRUE(Has(cells, "A4=#9"));
    EXPECT_TRUE(Has(cells, "B4=x"));
    EXPECT_FALSE(Has(cells, "A4=#5"));
    for (const std::string& c : cells) EXPECT_EQ(c.find("unused"), std::string::npos);
    EXPECT_EQ(test::ColumnWidths(path).size(), 2u);
    // Page orientation 2 is written as landscape in the sheet's page setup.
    EXPECT_NE(test::XlsxPart(path, "xl/worksheets/sheet1.xml").find("orientation=\"landscape\""),
              std::string::npos);
}

TEST_F(XlsxExportTest, FailuresLeaveTheOldFile) {
    // Row index 7 does not exist in a three-row table, so the export throws and the file written
    // here must keep its bytes.
    AtomicWriteFile(path, "old");
    EXPECT_THROW(WriteExportWorkbook(path, options, SampleTable(), {7}, ""), EZentrix);
    EXPECT_EQ(ReadFileBytes(path), "old");

    // A folder in place of the file and a missing parent folder both end in a file error.
    std::filesystem::create_directory(dir.File("folder.xlsx"));
    EXPECT_THROW(WriteExportWorkbook(dir.File("folder.xlsx"), options, SampleTable(), {0}, ""),
                 EFileError);
    EXPECT_THROW(WriteExportWorkbook(dir.File("missing/out.xlsx"), options, SampleTable(), {0}, ""),
                 EFileError);

    const std::string locked = dir.File("locked");
    std::filesystem::create_directory(locked);
    // Mode 0555 removes write permission, so no file can be created in the folder; 0755 afterwards
    // lets the temporary folder be removed.
    chmod(locked.c_str(), 0555);
    EXPECT_THROW(WriteExportWorkbook(locked + "/out.xlsx", options, SampleTable(), {0}, ""),
                 EFileError);
    chmod(locked.c_str(), 0755);
    EXPECT_FALSE(FileExists(locked + "/out.xlsx"));
}

TEST_F(XlsxExportTest, ControlCharactersAreDropped) {
    TTextTable table = SampleTable();
    // Byte 0x01 is not allowed in sheet XML, so it is left out and "a", "b" join.
    table.rows[0][2] = std::string("a\x01") + "b";
    WriteExportWorkbook(path, options, table, {0}, "");
    // Without notes the header is on row 4 and the first data row is 5.
    EXPECT_TRUE(Has(SheetCells(path), "C5=ab")) << test::XlsxPart(path, "xl/worksheets/sheet1.xml");
}

TEST(CellNumber, NumbersAsTheWindowShowsThem) {
    struct TCase {
        const char* text;
        bool number;
        double value;
        const char* format;
    };
    // A text is a number only in plain decimal form, with one comma or full stop and an optional
    // "%" right after it. The format has as many zeros after the point as the text has digits
    // there, and leading zeros are kept: "05" gets "00". A percentage is divided by 100, so
    // "12,5%" is 0.125 with "0.0%". A dangling separator, sixteen digits, a space before "%",
    // letters and an exponent all keep the text a text.
    const TCase cases[] = {
        {"12", true, 12, "0"},
        {"-3,50", true, -3.5, "0.00"},
        {"7.25", true, 7.25, "0.00"},
        {"12,5%", true, 0.125, "0.0%"},
        {"05", true, 5, "00"},
        {"0,001", true, 0.001, "0.000"},
        {"01.01.2024 10:00", false},
        {"1 2 3", false},
        {"", false},
        {"-", false},
        {"1,", false},
        {",5", false},
        {"1234567890123456", false},
        {"12 %", false},
        {"x1", false},
        {"1e5", false},
    };
    for (const TCase& c : cases) {
        const std::optional<TCellNumber> n = CellNumber(c.text);
        ASSERT_EQ(n.has_value(), c.number) << c.text;
        if (!n) continue;
        EXPECT_DOUBLE_EQ(n->value, c.value) << c.text;
        EXPECT_EQ(n->format, c.format) << c.text;
    }
}

// Numbers go out as numbers with the digits the window shows; texts stay texts.
TEST_F(XlsxExportTest, NumbersAreNumbersWithTheirFormat) {
    TTextTable table = SampleTable();
    // The second cell holds a number with a comma and two decimals.
    table.rows[0] = {"3", "12,50", "01.01.2024 10:00"};
    WriteExportWorkbook(path, options, table, {0}, "");
    const std::vector<std::string> cells = SheetCells(path);
    EXPECT_TRUE(Has(cells, "A5=#3"));
    // "12,50" is stored as 12.5 and shown through a "0.00" format in the styles part.
    EXPECT_TRUE(Has(cells, "B5=#12.5"));
    EXPECT_TRUE(Has(cells, "C5=01.01.2024 10:00"));
    EXPECT_NE(test::XlsxPart(path, "xl/styles.xml").find("formatCode=\"0.00\""), std::string::npos);
}

}  // namespace
}  // namespace zentrix
