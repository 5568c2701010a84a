/*
 * Runs the program's game and demo commands and checks their output and exit status, with no
 * fixture. game prints the constants and the distribution of matches; usage mistakes exit with 2;
 * demo writes a seeded archive and example prices into a temporary folder.
 */
#include <gtest/gtest.h>

#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix {
namespace {

using test::RunCommand;
using TRun = test::TCliResult;

TEST(CliGame, PrintsConstantsAndMatchDistribution) {
    TRun r = RunCommand({"--decimal-separator", ".", "game"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("CombCount\t125970\n"), std::string::npos);
    // Each row gives k matches, the number of combinations with k matches and their share of
    // 125970: 495 / 125970 rounds to 0.003929507025, and 1 / 125970 rounds to 0.000007938398.
    EXPECT_NE(r.out.find("\nk\tcombinations\tprobability\n0\t495\t0.003929507025\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("\n8\t1\t0.000007938398\n"), std::string::npos);
    // The separator changes only the decimal sign in printed numbers.
    EXPECT_NE(RunCommand({"--decimal-separator", ",", "game"}).out.find("0,003929507025"),
              std::string::npos);
}

TEST(CliGame, UsageErrorsExitWithTwoAndHelpWithZero) {
    // No arguments, an unknown command and a separator longer than one character are all usage
    // errors.
    EXPECT_EQ(RunCommand({}).status, 2);
    EXPECT_EQ(RunCommand({"nonsense"}).status, 2);
    EXPECT_EQ(RunCommand({"--decimal-separator", "ab", "game"}).status, 2);
    TRun help = RunCommand({"demo", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--seed"), std::string::npos);
}

// A demo folder gets example prices, so profits and ratings show something; prices the user
// set stay.
TEST(CliDemo, WritesExamplePricesOnlyWhereNoneAreSet) {
    test::TTempDir dir;
    ASSERT_EQ(RunCommand({"--dir", dir.Path(), "demo", "--draws", "20"}).status, 0);
    std::string shown = RunCommand({"--dir", dir.Path(), "config", "show"}).out;
    EXPECT_NE(shown.find("STAKES\tCost\t100\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("STAKES\tProfit_4_Overlap\t8\n"), std::string::npos) << shown;
    ASSERT_EQ(RunCommand({"--dir", dir.Path(), "config", "set", "STAKES", "Cost", "30"}).status, 0);
    // --force rewrites the archive but keeps the Cost the user set.
    ASSERT_EQ(RunCommand({"--dir", dir.Path(), "demo", "--draws", "20", "--force"}).status, 0);
    shown = RunCommand({"--dir", dir.Path(), "config", "show"}).out;
    EXPECT_NE(shown.find("STAKES\tCost\t30\n"), std::string::npos) << shown;
}

TEST(CliDemo, WritesReproducibleArchiveAndKeepsAnExistingOne) {
    test::TTempDir dir;
    TRun r = RunCommand({"--dir", dir.Path(), "demo", "--draws", "100", "--seed", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "100\n");
    const std::string path = dir.File("Zentrix_8x20.ldr");
    std::string first = ReadFileBytes(path);
    // 100 draws at 32 bytes each.
    EXPECT_EQ(first.size(), 3200u);

    TRun again = RunCommand({"--dir", dir.Path(), "demo", "--draws", "50"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("--force"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), first);

    // The same seed reproduces the same bytes, so a forced rewrite with seed 3 leaves the file
    // identical.
    ASSERT_EQ(RunCommand({"--dir", dir.Path(), "demo", "--draws", "100", "--seed", "3", "--force"})
                  .status,
              0);
    EXPECT_EQ(ReadFileBytes(path), first);
}

}  // namespace
}  // namespace zentrix
