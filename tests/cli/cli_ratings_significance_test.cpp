/*
 * Runs ratings significance on two identical draws of 1..8 with fixed prices. The command compares
 * each rating row's average matches and profit with what chance gives over all 125970
 * combinations, and the p values come from resampling. Stakes are added through the program first,
 * and Run prepends --dir and --lock-wait 0. The tests pin the column layout, the reproducibility
 * of the output under a seed and across thread counts, the limits on options, and the empty
 * verdict of a row left without stakes.
 */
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
        // There are two prize tiers: Profit_0 pays 10 for 3 matches and Profit_1 pays 50 for 4.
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
    // The stake matches 4 numbers of draw 2, and the chance average is 8 × 8 / 20 = 3.2 matches
    // for an 8-number stake against 8 numbers drawn from 20.
    EXPECT_EQ(TLines(cells.begin(), cells.begin() + 5),
              (TLines{"Моя", "1", "1", "4.000", "3.200"}));
    // Profit is the 50.00 win for 4 matches less the 2.00 cost.
    EXPECT_EQ(cells[6], "48.00");
    // 443520 + 1732500 = 2176020, which divided by 125970 gives 17.27; less the 2.00 cost, that is
    // 15.27.
    EXPECT_EQ(cells[7], "15.27");  // -2.00 + (44352 × 10 + 34650 × 50) / 125970
    // P(|M - 3.2| >= 0.8) = 81618 / 125970 for one stake.
    EXPECT_NEAR(static_cast<double>(*TryStrToFloat(cells[5])), 81618.0 / 125970, 0.04);
    // With a single row, the corrected p equals the plain p.
    EXPECT_EQ(cells[9], cells[5]);
    EXPECT_EQ(cells[10], "как случайно");

    // A repeated run with the same seed prints the same bytes, and the comma separator changes
    // only the decimal sign.
    EXPECT_EQ(Run(args).out, r.out);
    TLines comma = args;
    comma.insert(comma.begin(), {"--decimal-separator", ","});
    auto withComma = Run(comma);
    EXPECT_NE(withComma.out.find("\t4,000\t3,200\t"), std::string::npos) << withComma.out;
}

TEST_F(CliSignificance, RefusesABadResampleOrThreadCount) {
    // Rejected values: zero or non-numeric resamples, resamples one above 1000000, and thread
    // counts of 0, -1 or one above 1024. None of them may print anything to stdout.
    const TLines bad[] = {{"--resamples", "0"}, {"--resamples", "x"}, {"--resamples", "1000001"},
                          {"--threads", "0"},   {"--threads", "-1"},  {"--threads", "1025"}};
    for (const TLines& option : bad) {
        TLines args = {"ratings", "significance"};
        args.insert(args.end(), option.begin(), option.end());
        auto r = Run(args);
        EXPECT_NE(r.status, 0) << option[0] << " " << option[1];
        EXPECT_EQ(r.out, "") << option[0] << " " << option[1];
    }
}

// The resamples split over any number of threads: the same bytes; a row whose stakes were
// deleted gets no verdict.
TEST_F(CliSignificance, TheThreadCountChangesNothingAndARowWithoutStakesHasNoVerdict) {
    for (const char* numbers : {"1;2;3;4;9;10;11;12", "1;2;3;4;5;6;7;8"})
        ASSERT_EQ(Run({"stakes", "add", numbers, "--offset", "1", "--comment", numbers}).status, 0);
    const TLines args = {"ratings", "significance", "--resamples", "1000"};
    std::string first;
    for (const char* threads : {"1", "2", "7"}) {
        TLines withThreads = args;
        withThreads.insert(withThreads.end(), {"--threads", threads});
        auto r = Run(withThreads);
        ASSERT_EQ(r.status, 0) << r.err;
        // The one-thread output is the reference; 2 and 7 threads, and the run with no --threads,
        // must match it byte for byte.
        if (first.empty()) first = r.out;
        EXPECT_EQ(r.out, first) << threads;
    }
    EXPECT_EQ(Run(args).out, first);

    // Deleting stakes row 1 keeps its rating row, now with zero stakes, so three lines remain.
    ASSERT_EQ(Run({"stakes", "delete", "--rows", "1-1", "--yes"}).status, 0);
    auto r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const TLines lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    int without = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const TLines cells = SplitAny(lines[i], "\t", true);
        ASSERT_EQ(cells.size(), 11u) << lines[i];
        // Only the row with a stake count of 0 is checked: it gets the no-stakes verdict and empty
        // p cells.
        if (cells[1] != "0") continue;
        ++without;
        EXPECT_EQ(cells[10], "нет ставок");
        EXPECT_EQ(cells[5], "");
        EXPECT_EQ(cells[9], "");
    }
    EXPECT_EQ(without, 1) << r.out;
}

}  // namespace
}  // namespace zentrix
