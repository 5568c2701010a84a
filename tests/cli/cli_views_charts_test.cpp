/*
 * Runs the views commands (graph, repeats, sums) on seeded demo archives and checks their
 * tab-separated output line by line, along with their refusals. The fixture puts the folder option
 * and a "." decimal separator before every command, so printed means parse with std::stod. Demo
 * fills the archive with a fixed seed, so the same draws come back on every run. One test skips
 * Demo and works on an empty archive.
 */
#include <gtest/gtest.h>

#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/strings.h"

namespace zentrix {
namespace {

using test::RunCommand;

struct CliViewsChartsTest : ::testing::Test {
    test::TTempDir dir;
    test::TCliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.Path(), "--decimal-separator", "."});
        return RunCommand(args);
    }
    void Demo(int draws) {
        ASSERT_EQ(Run({"demo", "--draws", std::to_string(draws), "--seed", "5"}).status, 0);
    }
    // The true argument to SplitAny presumably drops empty cells; cells are indexed from 0.
    std::vector<std::string> Cells(const std::string& line) { return SplitAny(line, "\t", true); }
};

TEST_F(CliViewsChartsTest, GraphPrintsValuesThenMeanAndMode) {
    Demo(50);
    // With 50 draws and offset 5, the window ends at draw 50−5 = 45, and a window of 10 starts at
    // 36. The output is a header, 10 value rows, mean and mode: 13 lines.
    auto r = Run({"views", "graph", "POS1", "--window", "10", "--offset", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "draw\tvalue");
    EXPECT_EQ(Cells(lines[1])[0], "36");
    EXPECT_EQ(Cells(lines[10])[0], "45");
    EXPECT_EQ(Cells(lines[11])[0], "mean");
    EXPECT_EQ(Cells(lines[12])[0], "mode");
    int sum = 0;
    for (size_t i = 1; i <= 10; ++i) {
        const int v = std::stoi(Cells(lines[i])[1]);
        EXPECT_TRUE(v >= 1 && v <= 20);
        sum += v;
    }
    // The printed mean is compared with the sum of the ten values divided by 10, allowing for
    // rounding in the printed digits.
    EXPECT_NEAR(std::stod(Cells(lines[11])[1]), sum / 10.0, 1e-4);

    // A window longer than the archive starts at the first draw.
    auto all = Run({"views", "graph", "sums", "--window", "1000"});
    ASSERT_EQ(all.status, 0) << all.err;
    // 53 lines: the header, all 50 draws, then mean and mode.
    EXPECT_EQ(SplitLines(all.out).size(), 53u);
    EXPECT_EQ(Cells(SplitLines(all.out)[1])[0], "1");
}

TEST_F(CliViewsChartsTest, GraphRefusesBadInput) {
    Demo(20);
    struct TCase {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 1 covers values refused after the archive is read, such as offset 20 with only 20
    // draws. Status 2 covers parser errors. In every case nothing goes to standard output.
    const TCase cases[] = {
        {{"views", "graph", "NOPE"}, 1, "Неизвестный метод расчета статистики: NOPE"},
        {{"views", "graph", "NUMS"}, 1, "Метод NUMS не строит графиков"},
        {{"views", "graph", "POS1", "--offset", "20"}, 1, "Смещение 20 вне архива тиражей"},
        {{"views", "graph", "POS1", "--window", "0"}, 2, "--window"},
        {{"views", "graph", "POS1", "--window", "x"}, 2, "--window"},
        {{"views", "graph"}, 2, "CODE"},
        {{"views"}, 2, "Не указана команда"},
    };
    for (const TCase& c : cases) {
        auto r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// No Demo call here, so the archive is empty. Graph and repeats fail with status 1, but sums still
// lists every possible sum.
TEST_F(CliViewsChartsTest, EmptyArchive) {
    auto graph = Run({"views", "graph", "POS1"});
    EXPECT_EQ(graph.status, 1);
    EXPECT_NE(graph.err.find("Архив тиражей пуст"), std::string::npos) << graph.err;
    EXPECT_EQ(Run({"views", "repeats"}).status, 1);
    auto sums = Run({"views", "sums"});
    ASSERT_EQ(sums.status, 0) << sums.err;
    const std::vector<std::string> lines = SplitLines(sums.out);
    // Sums run from 36 (1+…+8) to 132 (13+…+20): 97 rows plus a header, 98 lines. Row i holds sum
    // 35+i, so sum 84 is row 49.
    ASSERT_EQ(lines.size(), 98u);
    EXPECT_EQ(lines[0], "sum\tcombinations\tdraws\tband");
    EXPECT_EQ(lines[1], "36\t1\t0\t0");
    EXPECT_EQ(lines[84 - 35], "84\t3788\t0\t3");
    EXPECT_EQ(lines[97], "132\t1\t0\t0");
}

TEST_F(CliViewsChartsTest, RepeatsList) {
    Demo(30);
    auto r = Run({"views", "repeats", "--length", "3", "--depth", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    EXPECT_EQ(lines[0], "Тираж\tСовпадений\tКол-во повторов\tСписок тиражей");
    // Depth 1: each of the three newest draws against the one before it.
    ASSERT_LE(lines.size(), 4u);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Cells(lines[i]);
        EXPECT_EQ(cells[2], "1");
        // The only listed draw is the previous one, so its number is the row's draw number minus
        // 1.
        EXPECT_EQ(std::stoi(cells[3]), std::stoi(cells[0]) - 1);
    }
    auto deep = Run({"views", "repeats"});
    ASSERT_EQ(deep.status, 0) << deep.err;
    EXPECT_GT(SplitLines(deep.out).size(), 30u);
    // A depth of 0 and a negative length are parser errors (status 2).
    EXPECT_EQ(Run({"views", "repeats", "--depth", "0"}).status, 2);
    EXPECT_EQ(Run({"views", "repeats", "--length", "-3"}).status, 2);
}

TEST_F(CliViewsChartsTest, SumsCountTheDrawsUpToTheOffset) {
    Demo(40);
    auto count = [&](const std::vector<std::string>& args) {
        auto r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        int draws = 0;
        const std::vector<std::string> lines = SplitLines(r.out);
        for (size_t i = 1; i < lines.size(); ++i) draws += std::stoi(Cells(lines[i])[2]);
        return draws;
    };
    EXPECT_EQ(count({"views", "sums"}), 40);
    // Offset 15 of 40 draws leaves the 25 oldest to count. Offset 40 equals the draw count, leaves
    // no draws, and is refused with status 1.
    EXPECT_EQ(count({"views", "sums", "--offset", "15"}), 25);
    auto bad = Run({"views", "sums", "--offset", "40"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Смещение 40"), std::string::npos);
}

}  // namespace
}  // namespace zentrix
