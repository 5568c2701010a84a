/*
 * Runs the scenario forecast and test commands over a 30-draw demo archive and a working scenario
 * file that the fixture writes. The tests check the printed stake table, the per-pass totals, the
 * optional log, and how bad options, a failing line and a held folder end. Scenario rewrites the
 * working scenario file, so a test can replace the fixture's line before running. Run prepends
 * --dir, --lock-wait 0 and the scenario command.
 */
#include <gtest/gtest.h>

#include "core/archive_file.h"
#include "core/demo_archive.h"
#include "scenario/scenario_file.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/strings.h"

namespace zentrix {
namespace {

using test::RunCommand;
using TLines = std::vector<std::string>;

// A 30-draw archive and a one-line scenario that stakes one random combination of the list
// left by deleting the combinations with the most frequent number.
struct CliScenarioRun : ::testing::Test {
    test::TTempDir dir;

    CliScenarioRun() {
        // Fixed arguments give the same 30 draws on every run, so seeded forecasts can be
        // compared.
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), MakeDemoDraws(30, 7, 45292));
        Scenario({"FULL:0#RAND|TSD1#NUMS:10#LNO:#ST:1| | | | | | |Проба"});
    }
    void Scenario(const TLines& lines) {
        WriteScenarioFile(WorkingScenarioPath(dir.Path()), lines);
    }
    test::TCliResult Run(TLines args) {
        args.insert(args.begin(), {"--dir", dir.Path(), "--lock-wait", "0", "scenario"});
        return RunCommand(args);
    }
};

TEST_F(CliScenarioRun, ForecastPrintsItsStakesAndASeedRepeatsThem) {
    auto first = Run({"forecast", "--seed", "5"});
    ASSERT_EQ(first.status, 0) << first.err;
    const TLines lines = SplitLines(first.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("№ тиража\tВид ставки"));
    // The stake is for draw 31, the one after the 30 in the archive.
    EXPECT_TRUE(lines[1].starts_with("31\tСценарий\t")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("\t01.001: Проба @ FULL#RAND + TSD1#NUMS:10#LNO:#ST:1"));
    // An explicit offset 0 gives the same output as no offset.
    auto again = Run({"forecast", "--seed", "5", "--offset", "0"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);  // the same stake once more, printed alone
    auto back = Run({"forecast", "--seed", "5", "--offset", "2"});
    ASSERT_EQ(back.status, 0) << back.err;
    // Each step of offset moves the target back one draw, so offset 2 stakes on draw 29.
    EXPECT_TRUE(SplitLines(back.out).at(1).starts_with("29\tСценарий\t"));
}

TEST_F(CliScenarioRun, TestPrintsEachPassAndTheTotals) {
    auto r = Run({"test", "--passes", "3", "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The passes run from offset 3 down to 1 with one stake each; all three are made and checked,
    // and none is above chance.
    EXPECT_EQ(SplitLines(r.out), (TLines{"offset\tstakes", "3\t1", "2\t1", "1\t1", "made\t3",
                                         "checked\t3", "above-chance\t0"}));
}

TEST_F(CliScenarioRun, ALogIsWrittenWhenAsked) {
    auto r = Run({"forecast", "--log"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string path = Trim(r.err);
    // The log's path is the only text on stderr, and it names a ScriptLog_ file in the data
    // folder.
    EXPECT_TRUE(path.starts_with(dir.File("ScriptLog_"))) << r.err;
    EXPECT_GT(FileSize(path), 0);
}

TEST_F(CliScenarioRun, HostileInputFailsClearly) {
    struct TCase {
        TLines args;
        int status;
        std::string message;
    };
    // Option syntax errors exit with 2; values that parse but do not fit the 30-draw archive exit
    // with 1.
    const TCase cases[] = {
        {{"test"}, 2, "Не указан обязательный параметр --passes"},
        {{"test", "--passes", "0"}, 2, "--passes"},
        {{"test", "--passes", "abc"}, 2, "--passes"},
        {{"test", "--passes", "30"}, 1, "Количество тестов должно быть от 1 до 29"},
        {{"forecast", "--offset", "30"}, 1, "Смещение 30 вне архива тиражей"},
        {{"forecast", "extra"}, 2, "extra"},
        {{"forecast", "--seed", "x"}, 2, ""},
    };
    for (const TCase& c : cases) {
        auto r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        // An empty expected message always matches, so the bad-seed case checks only the status.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args.back() << ": " << r.err;
    }
    // The failed runs leave no non-empty lock file behind.
    EXPECT_FALSE(FileExists(dir.File("Zentrix_8x20.lsk")) &&
                 FileSize(dir.File("Zentrix_8x20.lsk")) > 0);
}

TEST_F(CliScenarioRun, AnErrorThatStopsTheRunExitsWithItsMessageKeepingEarlierStakes) {
    // The second line reads, but its variants are more than a run works through.
    Scenario({"FULL:0#FIRST|TSD1#NUMS:10#LNO:#ST:1| | | | | | |",
              "CURR:0#FIRST|TSD1#NUMS:1-1000;1#LMV:1-200;1#SF:0| | | | | | |"});
    auto r = Run({"forecast"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Вы задали слишком много вариантов фильтров"), std::string::npos) << r.err;
    // The first line's stake is printed before the second line fails, so stdout keeps the header
    // and that one stake.
    EXPECT_EQ(SplitLines(r.out).size(), 2u);  // the first line's stake
    Scenario({});
    auto empty = Run({"forecast"});
    // An empty scenario is itself an error, not an empty forecast.
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("Сценарий не содержит строк"), std::string::npos);
}

TEST_F(CliScenarioRun, AHeldFolderIsLeftAlone) {
    TExclusiveFile hold;
    hold.Open(dir.File("Zentrix_8x20.lsk"));
    for (const TLines& args : {TLines{"forecast"}, TLines{"test", "--passes", "2"}}) {
        auto r = Run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("Невозможно получить монопольный доступ"), std::string::npos) << r.err;
    }
    // The refused runs did not write to the held lock file.
    EXPECT_EQ(FileSize(dir.File("Zentrix_8x20.lsk")), 0);
}

}  // namespace
}  // namespace zentrix
