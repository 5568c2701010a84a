#include <gtest/gtest.h>

#include <array>

#include "core/archive_file.h"
#include "stakes/stakes_env.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {
namespace {

using TLines = std::vector<std::string>;

// Draws 1 and 2 hold 1..8; cost 2.00, 3 matches win 10.00, 4 matches 50.00.
struct CliSignificance : ::testing::Test {
    test::TTempDir dir;

    CliSignificance() {
        const std::array<int, 8> drawn = {1, 2, 3, 4, 5, 6, 7, 8};
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), {test::Draw(1, drawn), test::Draw(2, drawn)});
        WriteTextLines(dir.File("Zentrix_8x20.ini"),
                       {"[STAKES]", "Cost=2", "Profits=2", "Profit_0_Overlap=3",
                        "Profit_0_Profit=10", "Profit_1_Overlap=4", "Profit_1_Profit=50"});
    }
    test::TCliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.Path(), "--lock-wait", "0"});
        return test::RunCommand(args);
    }
};

TEST_F(CliSignificance, PrintsTheRowsAgainstChanceReproducibly) {
    // Four matches on draw 2: 48.00.
    auto added = Run({"stakes", "add", "1;2;3;4;9;10;11;12", "--offset", "1", "--comment", "Моя"});
    ASSERT_EQ(added.status, 0) << added.err;

    const TLines args = {"ratings", "significance", "--resamples", "2000", "--seed", "5"};
    auto r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const TLines lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Комментарий\tСтавок\tТиражей\tСреднее\tОжидание\tp\tПрофит\tОжидаемый профит\t"
              "p профита\tp с поправкой\tВывод");
    const TLines cells = SplitAny(lines[1], "\t");
    ASSERT_EQ(cells.size(), 11u) << lines[1];
    EXPECT_EQ(TLines(cells.begin(), cells.begin() + 5),
              (TLines{"Моя", "1", "1", "4.000", "3.200"}));
    EXPECT_EQ(cells[6], "48.00");
    EXPECT_EQ(cells[7], "15.27");  // -2.00 + (44352 × 10 + 34650 × 50) / 125970
    // P(|M - 3.2| >= 0.8) = 81618 / 125970 for one stake.
    EXPECT_NEAR(static_cast<double>(*TryStrToFloat(cells[5])), 81618.0 / 125970, 0.04);
    EXPECT_EQ(cells[9], cells[5]);
    EXPECT_EQ(cells[10], "как случайно");

    EXPECT_EQ(Run(args).out, r.out);
    TLines comma = args;
    comma.insert(comma.begin(), {"--decimal-separator", ","});
    auto withComma = Run(comma);
    EXPECT_NE(withComma.out.find("\t4,000\t3,200\t"), std::string::npos) << withComma.out;
}

TEST_F(CliSignificance, RefusesABadResampleCount) {
    for (const char* count : {"0", "x", "1000001"}) {
        auto r = Run({"ratings", "significance", "--resamples", count});
        EXPECT_NE(r.status, 0) << count;
        EXPECT_EQ(r.out, "") << count;
    }
}

}  // namespace
}  // namespace zentrix
