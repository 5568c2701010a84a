/*
 * Tests the text of the ratings list. RatingCells gives 24 cells per row: comment, stakes,
 * matches, average matches, profit, average profit, nine histogram counts, and nine "E" columns
 * whose content depends on TEffMode. RatingsTable adds the headers, and the CSV export writes the
 * same cells separated by ';' in Windows-1251 with CRLF line ends. TFormatGuard fixes the decimal
 * separator the expected strings use.
 */
#include "stakes/ratings_view.h"

#include <gtest/gtest.h>

#include "exchange/draws_csv.h"
#include "stakes/stakes_env.h"
#include "support/temp_dir.h"
#include "util/cp1251.h"
#include "util/files.h"
#include "util/strings.h"

namespace zentrix {
namespace {

TEST(RatingsView, CellTextsOfEachMode) {
    test::TFormatGuard format('.');
    // From these numbers the expected count of three-match stakes among 1000 is 352.08. Expected
    // mode shows it rounded to 352. Absolute mode shows (360 - 352.08) / 1000 = 0.792%, and
    // Relative mode shows 360 / 352.08 = 102.248%.
    TRatingRec row = test::RatingRow("x", 1000, 3000, -12345);
    row.Histogram[3] = 360;
    struct TCase {
        TEffMode mode;
        const char* e3;
    };
    for (const TCase& c : {TCase{TEffMode::Expected, "352"}, TCase{TEffMode::Absolute, "0.792%"},
                           TCase{TEffMode::Relative, "102.248%"}}) {
        const auto cells = RatingCells(row, c.mode);
        ASSERT_EQ(cells.size(), 24u);
        EXPECT_EQ(cells[15 + 3], c.e3);
    }
    const auto cells = RatingCells(row, TEffMode::Absolute);
    EXPECT_EQ(cells[0], "x");
    EXPECT_EQ(cells[1], "1000");
    EXPECT_EQ(cells[2], "3000");
    EXPECT_EQ(cells[3], "3.000");
    // Profit is shown in units with two decimals: -12345 becomes -1.23.
    EXPECT_EQ(cells[4], "-1.23");
    EXPECT_EQ(cells[6 + 3], "360");
    EXPECT_EQ(cells[15], "-0.393%");  // none of the 0.393% expected with no match
}

TEST(RatingsView, NoStakesLeaveTheAveragesEmpty) {
    test::TFormatGuard format(',');
    const auto cells = RatingCells(test::RatingRow("x", 0, 0, 0), TEffMode::Relative);
    // With no stakes both averages and every E column are left empty, while the profit still
    // shows.
    EXPECT_EQ(cells[3], "");
    EXPECT_EQ(cells[4], "0,00");
    EXPECT_EQ(cells[5], "");
    EXPECT_EQ(cells[23], "");
    const TTextTable table = RatingsTable({test::RatingRow("a", 3, 4, 0)}, TEffMode::Relative);
    EXPECT_EQ(table.headers.size(), 24u);
    EXPECT_EQ(table.headers[5], "Ср. профит");
    EXPECT_EQ(table.headers[23], "E8");
    ASSERT_EQ(table.rows.size(), 1u);
    // Average matches 4 / 3, with three decimals and the comma set by the guard.
    EXPECT_EQ(table.rows[0][3], "1,333");
}

// Each row has as many fields as the header, the "E" columns in the list's mode.
TEST(RatingsView, CsvRowsHaveTheHeadersFields) {
    test::TFormatGuard format(',');
    test::TTempDir dir;
    const std::string path = dir.File("r.csv");
    TRatingRec row = test::RatingRow("Он сказал \"да\"; и ушел", 3, 4, 25000);
    row.Histogram[1] = 2;
    ExportRatingsCsv(path, {row}, TEffMode::Expected);
    const std::string bytes = ReadFileBytes(path);
    // The file is in Windows-1251 and is converted before it is split into lines.
    const std::vector<std::string> lines = SplitLines(Cp1251ToUtf8(bytes));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    EXPECT_EQ(SplitCsvFields(lines[0]).size(), 24u);
    EXPECT_EQ(lines[0].rfind("\"Комментарий\";\"Ставок\";", 0), 0u);
    const std::vector<std::string> fields = SplitCsvFields(lines[1]);
    ASSERT_EQ(fields.size(), 24u);
    // A field with quotes and ';' is quoted, with its inner quotes doubled.
    EXPECT_EQ(fields[0], "Он сказал \"да\"; и ушел");
    // Worked row: profit 25000 shows as 2,50, and the average profit is 2,50 / 3 = 0,83. Slot 1
    // holds 2, followed by the nine E columns in Expected mode.
    EXPECT_EQ(lines[1],
              "\"Он сказал \"\"да\"\"; и ушел\";3;4;1,333;2,50;0,83;0;2;0;0;0;0;0;0;0;"
              "0;0;1;1;1;0;0;0;0");  // E0..E8: the stakes expected with each match count
    // The other modes give the same number of fields.
    for (TEffMode mode : {TEffMode::Absolute, TEffMode::Relative})
        EXPECT_EQ(SplitCsvFields(RatingsCsvLines({row}, mode)[1]).size(), 24u);
}

}  // namespace
}  // namespace zentrix
