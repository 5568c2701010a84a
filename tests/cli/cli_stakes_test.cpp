/*
 * Runs the stakes, ratings and draws commands against a temporary folder seeded with two archived
 * draws and a prize table. Each test checks printed rows, counts, errors and file bytes. The
 * CliStakes fixture writes those files, and its Run adds --lock-wait 0 so a held folder is refused
 * at once. AddTwo makes the checked, separator and waiting rows that most tests start from.
 * RunWithSizeLimit forks a child with a file-size cap so writes fail as on a full disk, which lets
 * the tests check that listings survive an unsaved ratings file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/archive_file.h"
#include "core/comb_file.h"
#include "stakes/ratings.h"
#include "stakes/stakes_env.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/strings.h"

namespace zentrix {
namespace {

using test::Draw;
using test::RunCommand;
using TLines = std::vector<std::string>;

// Both archived draws hold these same eight numbers.
const std::array<int, 8> kDrawn = {1, 2, 3, 4, 5, 6, 7, 8};
const std::string kHeader =
    "№ тиража\tВид ставки\tМоя ставка\tВыборка\tРезультаты тиража\tСовпадений\tСовпадения\t"
    "Профит\tКомментарий";
// A separator: nine empty columns joined by eight tabs.
const std::string kSeparatorRow(8, '\t');
// Draw 2 with four matches: 50.00 - 2.00.
const std::string kCheckedRow =
    "2\tВручную\t1;2;3;4;9;10;11;12\t0\t1;2;3;4;5;6;7;8\t4\t1 2 3 4\t48.00\tМоя";
// The same stake before its draw: no results or matches, and the profit is minus the 2.00 cost.
const std::string kWaitingRow = "3\tВручную\t1;2;3;4;9;10;11;12\t0\t\t\t\t-2.00\tМоя";

// An archive of draws 1 and 2 and the prize table: cost 2.00, 3 matches 10.00, 4 matches 50.00.
struct CliStakes : ::testing::Test {
    test::TTempDir dir;

    // Each Profit_i pair in the ini gives a match count and its prize; Cost is charged per stake.
    CliStakes() {
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), {Draw(1, kDrawn), Draw(2, kDrawn)});
        WriteTextLines(dir.File("Zentrix_8x20.ini"),
                       {"[STAKES]", "Cost=2", "Profits=2", "Profit_0_Overlap=3",
                        "Profit_0_Profit=10", "Profit_1_Overlap=4", "Profit_1_Profit=50"});
    }
    test::TCliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.Path(), "--lock-wait", "0"});
        return RunCommand(args);
    }
    // A failed listing is recorded, and the test goes on with whatever was printed.
    TLines List() {
        auto r = Run({"stakes", "list"});
        EXPECT_EQ(r.status, 0) << r.err;
        return SplitLines(r.out);
    }
    // A stake for draw 2 (checked at once) and its copy for draw 3 (waiting) after a separator.
    void AddTwo() {
        // The numbers are given unsorted and listed sorted. With the archive ending at draw 2,
        // --offset 1 puts the first stake on draw 2, and --draws 2 adds a copy for draw 3. The
        // printed 2 is the number of stakes made.
        auto r = Run({"stakes", "add", "12;11;10;9;4;3;2;1", "--offset", "1", "--draws", "2",
                      "--comment", "Моя"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "2\n");
    }
};

TEST_F(CliStakes, AddListsAndChecksWhenTheDrawArrives) {
    EXPECT_EQ(List(), TLines{kHeader});
    AddTwo();
    // The draw-2 stake is checked on adding because its draw is already archived.
    EXPECT_EQ(List(), (TLines{kHeader, kCheckedRow, kSeparatorRow, kWaitingRow}));

    // With no new draw, check settles nothing and prints 0.
    auto none = Run({"stakes", "check"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "0\n");
    ASSERT_EQ(Run({"draws", "add", "3", "1;2;3;4;5;6;7;8;1"}).status, 0);
    // Once draw 3 is archived, check settles the one waiting stake.
    auto r = Run({"stakes", "check"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    // Row 3 is the former waiting stake, now with the same matches and profit as the draw-2 row.
    EXPECT_EQ(List().at(3),
              "3\tВручную\t1;2;3;4;9;10;11;12\t0\t1;2;3;4;5;6;7;8\t4\t1 2 3 4\t48.00\tМоя");
}

TEST_F(CliStakes, FromListAndSeededRandomStakes) {
    const std::string lcv = dir.File("a.lcv");
    // Two combinations in the list file make two stakes: a header and two rows, with no separator.
    WriteCombFile(lcv, {test::Comb(kDrawn), test::Comb({9, 10, 11, 12, 13, 14, 15, 16})});
    auto r = Run({"stakes", "from-list", lcv, "--comment", "Список"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    const TLines lines = List();
    ASSERT_EQ(lines.size(), 3u);
    // The draw after the newest; the selection is the file's size.
    EXPECT_EQ(lines[1], "3\tВручную\t1;2;3;4;5;6;7;8\t2\t\t\t\t-2.00\tСписок");

    // The same seed makes the same stakes in another folder.
    auto random = [](test::TTempDir& folder) {
        // Each run uses a fresh folder without the fixture's files. Seed 42 must give the same
        // three stakes, and so the same listing, in both.
        auto made = RunCommand(
            {"--dir", folder.Path(), "stakes", "random", "--count", "3", "--seed", "42"});
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.out, "3\n");
        return RunCommand({"--dir", folder.Path(), "stakes", "list"}).out;
    };
    test::TTempDir a, b;
    const std::string listed = random(a);
    EXPECT_EQ(listed, random(b));
    EXPECT_EQ(SplitLines(listed).size(), 4u);
}

// One deletion: its selector arguments, the count it must print and the rows that must remain.
struct TDeleteCase {
    std::vector<std::string> args;
    std::string deleted;
    size_t rowsLeft;  // under the header
};

TEST_F(CliStakes, DeleteByRowsConditionOrAll) {
    // Each case starts from AddTwo's rows: 1 is the checked stake with 4 matches, 2 the separator,
    // 3 the waiting stake. --all counts the separator among its 3.
    const std::vector<TDeleteCase> cases = {
        {{"--rows", "1-2"}, "2\n", 1},
        {{"--rows", "3"}, "1\n", 2},
        // The waiting stake takes part with -1 matches; the separator stays.
        {{"--where", "<", "1"}, "1\n", 2},
        {{"--where", "=", "4"}, "1\n", 2},
        {{"--all"}, "3\n", 0},
    };
    for (const TDeleteCase& c : cases) {
        // Removing the stakes file resets the rows, so each case deletes from the same three.
        std::filesystem::remove(dir.File("Zentrix_8x20.lsk"));
        AddTwo();
        std::vector<std::string> args = {"stakes", "delete"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("--yes");
        auto r = Run(args);
        // An ASSERT inside the loop stops the whole test at the first failing case.
        ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, c.deleted) << c.args[0];
        EXPECT_EQ(List().size(), c.rowsLeft + 1) << c.args[0];
    }
}

// Counts the ratings listing's rows under its header.
size_t RatingRows(CliStakes& t) {
    auto r = t.Run({"ratings", "list"});
    EXPECT_EQ(r.status, 0) << r.err;
    return SplitLines(r.out).size() - 1;
}

TEST_F(CliStakes, DeletingAllKeepsTheRatingsUnlessTheirRebuildIsAskedFor) {
    AddTwo();
    // Both stakes carry one comment, giving one rating row.
    ASSERT_EQ(RatingRows(*this), 1u);
    // --yes answers the deletion only: the rebuild is a question of its own.
    auto kept = Run({"stakes", "delete", "--all", "--yes"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, "3\n");
    // Deleting every stake still leaves the rating row.
    EXPECT_EQ(RatingRows(*this), 1u);

    AddTwo();
    auto rebuilt = Run({"stakes", "delete", "--all", "--yes", "--rebuild-ratings"});
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
    // With --rebuild-ratings the ratings are rebuilt as well and end with no rows.
    EXPECT_EQ(RatingRows(*this), 0u);

    AddTwo();
    // Used with --rows, the same option makes the command fail, and the listing keeps its four
    // lines.
    auto refused = Run({"stakes", "delete", "--rows", "1", "--yes", "--rebuild-ratings"});
    EXPECT_NE(refused.status, 0);
    EXPECT_EQ(List().size(), 4u);
}

// An input that must be refused, with a part of the error it must print.
struct TBadCase {
    std::vector<std::string> args;
    std::string message;  // a part of the error output
};

TEST_F(CliStakes, BadInputChangesNothing) {
    AddTwo();
    const TLines before = List();
    // Rows 2-4 run past AddTwo's three rows, offset 5 runs past the two archived draws, and
    // to-scenario 2 runs past the single rating row.
    const std::vector<TBadCase> cases = {
        {{"stakes", "add", "1;2;3;4;5;6;7;21"}, "Введена некорректная комбинация!"},
        {{"stakes", "add", "1;2;3;4;5;6;7;8", "--comment", ""}, "Необходимо ввести комментарий!"},
        {{"stakes", "add", "1;2;3;4;5;6;7;8", "--draws", "0"}, "от 1 до 65535"},
        {{"stakes", "add", "1;2;3;4;5;6;7;8", "--offset", "5"}, "Смещение 5 вне архива"},
        {{"stakes", "add", "1;2;3;4;5;6;7;8", "--offset", "x"}, "ожидается целое число"},
        {{"stakes", "random", "--count", "-1"}, "ожидается целое число"},
        {{"stakes", "from-list", dir.File("missing.lcv")}, "missing.lcv"},
        {{"stakes", "delete", "--rows", "2-4", "--yes"}, "Строки 2-4 вне файла ставок"},
        {{"stakes", "delete", "--rows", "2-1", "--yes"}, "Неверный диапазон строк"},
        {{"stakes", "delete", "--rows", "a-b", "--yes"}, "Неверный диапазон строк"},
        {{"stakes", "delete", "--where", "~", "1", "--yes"}, "Неизвестное условие \"~\""},
        {{"stakes", "delete", "--where", "=", "9", "--yes"}, "Неверное число совпадений"},
        {{"stakes", "delete", "--yes"}, "Задайте одно из --rows, --where или --all"},
        {{"stakes", "delete", "--all"}, "--yes"},
        {{"ratings", "list", "--mode", "3"}, "от 0 до 2"},
        {{"ratings", "list", "--order", "Нет"}, "Неизвестный столбец рейтинга \"Нет\""},
        {{"ratings", "to-scenario", "2"}, "Строки 2 нет в рейтинге"},
        {{"ratings", "rebuild"}, "--yes"},
    };
    for (const TBadCase& c : cases) {
        auto r = Run(c.args);
        // Only a nonzero status is required; the exact code is not checked here.
        EXPECT_NE(r.status, 0) << c.args[1] << " " << c.args.back();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args.back() << ": " << r.err;
        // Listing after each case catches a refusal that still wrote something.
        EXPECT_EQ(List(), before) << c.args.back();
    }
}

TEST_F(CliStakes, EveryCommandKeepsOutOfAHeldFolder) {
    AddTwo();
    // The file's bytes before the hold, to prove afterwards that no command wrote to it.
    const std::string stakesBytes = ReadFileBytes(dir.File("Zentrix_8x20.lsk"));
    TExclusiveFile hold;
    hold.Open(dir.File("Zentrix_8x20.lsk"));
    // Listing commands are refused too: every command here needs the exclusive hold, and a start
    // can write the ratings file back.
    for (const TLines& args :
         {TLines{"stakes", "list"}, TLines{"stakes", "check"},
          TLines{"stakes", "add", "1;2;3;4;5;6;7;8"}, TLines{"stakes", "delete", "--all", "--yes"},
          TLines{"ratings", "list"}, TLines{"ratings", "rebuild", "--yes"}}) {
        auto r = Run(args);
        EXPECT_EQ(r.status, 1) << args[1];
        EXPECT_NE(r.err.find("Невозможно получить монопольный доступ к файлам данных в каталоге"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_EQ(ReadFileBytes(dir.File("Zentrix_8x20.lsk")), stakesBytes);
}

TEST_F(CliStakes, RatingsListExportRebuildAndScenarioLines) {
    AddTwo();
    // The output is the header and one row.
    auto list = Run({"ratings", "list", "--mode", "0"});
    ASSERT_EQ(list.status, 0) << list.err;
    const TLines lines = SplitLines(list.out);
    ASSERT_EQ(lines.size(), 2u);
    // The header has 24 tab-separated columns.
    EXPECT_EQ(SplitAny(lines[0], "\t").size(), 24u);
    EXPECT_EQ(lines[0].rfind("Комментарий\tСтавок\tСовпало\tСреднее\t", 0), 0u);
    // One stake is counted: only the checked draw-2 stake adds its 4 matches and 48.00, so the
    // average is 4 / 1 = 4.000.
    EXPECT_EQ(lines[1].rfind("Моя\t1\t4\t4.000\t48.00\t48.00\t0\t0\t0\t0\t1\t", 0), 0u) << lines[1];

    const std::string csv = dir.File("r.csv");
    auto exported = Run({"ratings", "export", csv});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // export prints the number of rows written; the file holds a header and that row.
    EXPECT_EQ(exported.out, "1\n");
    EXPECT_EQ(ReadTextLines(csv).size(), 2u);

    // Sorting by a column is kept in the file.
    ASSERT_EQ(Run({"ratings", "list", "--order", "Комментарий:desc"}).status, 0);

    // Once the checked stake in row 1 is gone, the rebuild finds nothing to rate and prints 0.
    ASSERT_EQ(Run({"stakes", "delete", "--rows", "1-1", "--yes"}).status, 0);
    auto rebuilt = Run({"ratings", "rebuild", "--yes"});
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(rebuilt.out, "0\n");

    AddTwo();
    // The rating row exists, yet it is refused as a scenario line, and 0 lines are added.
    auto refused = Run({"ratings", "to-scenario", "1"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "0\n");
    EXPECT_NE(refused.err.find("невозможно добавить в сценарий!"), std::string::npos)
        << refused.err;
}

// Runs the command line in a child whose files may not grow past `limit` bytes (a full disk, as
// far as the program can tell), the write that would pass it failing.
test::TCliResult RunWithSizeLimit(const std::vector<std::string>& args, rlim_t limit) {
    test::TTempDir outputs;
    const pid_t child = ::fork();
    // In the child, SIGXFSZ is ignored, so a write past the cap fails with an error the program
    // can report instead of ending the process.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered, so the child can raise it again later.
        const struct rlimit cap = {limit, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        const test::TCliResult r = RunCommand(args);
        // The cap is lifted before saving the captured output, which may exceed limit bytes.
        const struct rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &none);
        // The results pass to the parent through files in a folder made before fork, since the
        // child's memory is its own.
        AtomicWriteFile(outputs.File("out"), r.out);
        // _exit next skips destructors and exit handlers, so the child neither deletes the shared
        // temporary folders nor runs the test framework's exit path.
        AtomicWriteFile(outputs.File("err"), r.err);
        ::_exit(r.status);
    }
    // A child that did not exit normally is reported as status -1.
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(outputs.File("out")),
            ReadFileBytes(outputs.File("err"))};
}

// Reading on a full disk: the lists still print when the ratings cannot be saved (their file in
// another order than the one kept for the view, which a start would write back), with the
// failure as a warning, and the ratings file stays as it was.
TEST_F(CliStakes, ListsPrintWhenTheRatingsCannotBeSaved) {
    AddTwo();
    // A second comment makes a second rating row, so the rows have an order to change.
    auto r = Run({"stakes", "add", "1;2;9;10;11;12;13;14", "--offset", "1", "--comment", "Вторая"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ratings = dir.File("Zentrix_8x20.lrt");
    TRatingsFile file(ratings);
    TRatingsArray rows;
    file.Load(rows);
    ASSERT_EQ(rows.size(), 2u);
    // Saving the rows reversed leaves an order that a start sorts back, so every start tries to
    // write.
    std::reverse(rows.begin(), rows.end());
    file.Save(rows);
    const std::string stored = ReadFileBytes(ratings);
    // What the list prints, with the ratings file in its other order.
    const TLines stakes = List();
    // Shows that a normal start rewrote the file, so the runs below do have a write to fail.
    ASSERT_NE(ReadFileBytes(ratings), stored) << "the start sorts the rows back";
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "a read-only ratings file" : "a full disk");
        // Puts back the reversed bytes that the listing above sorted.
        AtomicWriteFile(ratings, stored);
        // One pass fails the save through file permissions; the other keeps write access and fails
        // through the size cap.
        ASSERT_EQ(::chmod(ratings.c_str(), readOnly ? 0444 : 0644), 0);
        const std::vector<std::string> base = {"--dir", dir.Path(), "--lock-wait", "0"};
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"stakes", "list"}, {"ratings", "list"}}) {
            std::vector<std::string> args = base;
            args.insert(args.end(), command.begin(), command.end());
            const test::TCliResult listed =
                readOnly ? RunCommand(args) : RunWithSizeLimit(args, stored.size() - 1);
            // The listing still exits with 0; the failed save only shows as a warning.
            EXPECT_EQ(listed.status, 0) << listed.err;
            EXPECT_NE(listed.err.find("Ошибка записи в файл рейтинга!"), std::string::npos)
                << listed.err;
            if (command[0] == "stakes") {
                EXPECT_EQ(SplitLines(listed.out), stakes);
            } else {
                EXPECT_EQ(SplitLines(listed.out).size(), 3u);
            }
            // The failed save must leave the file byte for byte as it was.
            EXPECT_EQ(ReadFileBytes(ratings), stored);
        }
        // Write access is restored after each pass.
        ASSERT_EQ(::chmod(ratings.c_str(), 0644), 0);
    }
}

// A stakes file whose last record is cut short says so, keeps the whole records and names the
// copy of the file as it was; it is not taken for a file of another version.
TEST_F(CliStakes, ACutStakesFileSaysWhatHappened) {
    AddTwo();
    const std::string path = dir.File("Zentrix_8x20.lsk");
    const std::string whole = ReadFileBytes(path);
    // Appending the first 200 bytes, fewer than the 312 of a record per the message, leaves a
    // partial last record.
    AtomicWriteFile(path, whole + whole.substr(0, 200));
    auto r = Run({"stakes", "list"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Файл ставок обрезан: его последняя запись неполная (200 байт из 312)"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(path + ".bak"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("устаревшей версии"), std::string::npos) << r.err;
    EXPECT_EQ(SplitLines(r.out), (TLines{kHeader, kCheckedRow, kSeparatorRow, kWaitingRow}));
    // The file is written back with only its whole records, the bytes from before the cut.
    EXPECT_EQ(ReadFileBytes(path), whole);
    // The .bak copy keeps the file exactly as it was found, partial record included.
    EXPECT_EQ(ReadFileBytes(path + ".bak"), whole + whole.substr(0, 200));
}

}  // namespace
}  // namespace zentrix
