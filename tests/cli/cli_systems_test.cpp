/*
 * Runs the systems commands against a temporary folder set up for them. It holds two archived
 * draws, a prize table paying only for eight matches, one system for 10 numbers in Systems, and a
 * list whose combinations cover 1 to 10. Tests check the systems listing, playing a system as
 * stakes, the guarantee table printed by check, and generate with its search limits and early
 * refusals. Results are read back through printed rows, the stakes listing and ReadSystemFile. The
 * count of numbers a system covers comes from a file name, a list or --numbers.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/archive_file.h"
#include "core/comb_file.h"
#include "stakes/stakes_env.h"
#include "stakes/system_file.h"
#include "stakes/wheel_check.h"
#include "stakes/wheel_generate.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/strings.h"

namespace zentrix {
namespace {

using test::RunCommand;
using TLines = std::vector<std::string>;

const std::array<int, 8> kDrawn = {1, 2, 3, 4, 5, 6, 7, 8};

// Eight consecutive numbers from first. Comb(1) to Comb(3) together cover 1..10, and Comb(1) with
// Comb(5) covers 1..12.
TComb Comb(int first) {
    TComb c;
    for (int i = 0; i < 8; ++i) c[i] = static_cast<uint8_t>(first + i);
    return c;
}

// An archive of two draws, a system for 10 numbers and a list of the numbers 1..10.
struct CliSystems : ::testing::Test {
    test::TTempDir dir;
    // Declared after dir, so dir.File works in its initializer.
    std::string list = dir.File("a.lcv");

    CliSystems() {
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"),
                       {test::Draw(1, kDrawn), test::Draw(2, kDrawn)});
        WriteTextLines(
            dir.File("Zentrix_8x20.ini"),
            {"[STAKES]", "Cost=2", "Profits=1", "Profit_0_Overlap=8", "Profit_0_Profit=1000"});
        EnsureDirectory(SystemsFolder(dir.Path()));
        // The three tickets are written with spaces, dashes and zero-padded commas; the listing
        // counts all 3.
        WriteTextLines(dir.File("Systems/8-10-2_0005.dat"),
                       {"8 7 6 5 4 3 2 1", "1-3-5-7-9-2-4-6", "03,04,05,06,07,08,09,10"});
        WriteCombFile(list, {Comb(1), Comb(2), Comb(3)});
    }
    test::TCliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.Path(), "--lock-wait", "0"});
        return RunCommand(args);
    }
};

TEST_F(CliSystems, ListShowsTheLocalSystems) {
    // A system whose only line has three positions is listed with its error and no combination
    // count.
    WriteTextLines(dir.File("Systems/8-12-3_0042.dat"), {"1 2 3"});
    const auto r = Run({"systems", "list"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Numbers, block and number come from the file name: 8-10-2_0005 lists as 10, 2 and 5.
    EXPECT_EQ(
        SplitLines(r.out),
        (TLines{"Система\tЧисла\tБлок\tНомер\tКомбинаций\tОшибка", "8-10-2_0005\t10\t2\t5\t3\t",
                "8-12-3_0042\t12\t3\t42\t\tФайл \"8-12-3_0042.dat\", строка 1: в строке 3 "
                "позиций вместо восьми"}));
}

TEST_F(CliSystems, PlayStakesTheWholeSystemOrItsCombinationsInTheList) {
    // --whole stakes all three tickets. --filtered stakes only those in the list: 1..8 and 3..10
    // are, 1-3-5-7-9-2-4-6 is not, hence 2.
    auto r = Run({"systems", "play", "--list", list, "--whole"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3\n");
    r = Run({"systems", "play", "--list", list, "--filtered", "--offset", "1", "--comment", "Моя"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    r = Run({"stakes", "list"});
    const TLines rows = SplitLines(r.out);
    ASSERT_EQ(rows.size(), 7u);  // header, three, separator, two
    // The whole-system stake goes to draw 3. Its selection is the list's 3 combinations, and its
    // comment names the system.
    EXPECT_EQ(rows[1],
              "3\tСистема\t1;2;3;4;5;6;7;8\t3\t\t\t\t-2.00\tСистемная игра для 10 чисел [вся "
              "система]: 8-10-2_0005");
    // The filtered draw-2 stake is checked at once: 8 matches pay 1000.00, less the 2.00 cost,
    // giving 998.00.
    EXPECT_EQ(rows[5],
              "2\tСистема\t1;2;3;4;5;6;7;8\t3\t1;2;3;4;5;6;7;8\t8\t1 2 3 4 5 6 7 8\t998.00\tМоя");
}

TEST_F(CliSystems, PlayRefusesWithoutAModeOrASystem) {
    // Neither mode, or both modes, is refused.
    EXPECT_NE(Run({"systems", "play", "--list", list}).status, 0);
    EXPECT_NE(Run({"systems", "play", "--list", list, "--whole", "--filtered"}).status, 0);
    // A list covering 1..12 needs a system for 12 numbers, which Systems lacks.
    WriteCombFile(list, {Comb(1), Comb(5)});
    const auto r = Run({"systems", "play", "--list", list, "--whole"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Система для 12 чисел не найдена"), std::string::npos) << r.err;
    // Only the header is listed: nothing was staked.
    EXPECT_EQ(SplitLines(Run({"stakes", "list"}).out).size(), 1u);
}

TEST_F(CliSystems, CheckPrintsTheGuaranteeTable) {
    // The full system over 9: every drawn number is guaranteed.
    TCombsArray full;
    // Each ticket leaves out one of 1..9, so all nine eight-number sets of 9 are present.
    for (int skip = 1; skip <= 9; ++skip) {
        TComb c{};
        size_t i = 0;
        for (int p = 1; p <= 9; ++p)
            if (p != skip) c[i++] = uint8_t(p);
        full.push_back(c);
    }
    WriteTextLines(dir.File("full9.dat"), SystemFileLines(full));
    // The name does not tell N: --numbers does.
    auto r = Run(
        {"--decimal-separator", ".", "systems", "check", dir.File("full9.dat"), "--numbers", "9"});
    ASSERT_EQ(r.status, 0) << r.err;
    TLines rows = SplitLines(r.out);
    // The header, one row for each t from 0 to 8, and a final row for all.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], "t\tГарантия\t0\t1\t2\t3\t4\t5\t6\t7\t8\tТиражей");
    // For t=8 each of the 9 ways to draw 8 of 9 misses one number, and the ticket that skips it
    // holds all eight, so the guarantee is 8 every time.
    EXPECT_EQ(rows[9],
              "8\t8\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t"
              "0.000000\t1.000000\t9");
    // The all row's guarantee is 0, as t=0 leaves nothing to match.
    EXPECT_EQ(rows[10].rfind("все\t0\t", 0), 0u) << rows[10];

    // The list as a system over its ten numbers.
    r = Run({"--decimal-separator", ".", "systems", "check", list});
    ASSERT_EQ(r.status, 0) << r.err;
    rows = SplitLines(r.out);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[1].rfind("0\t0\t", 0), 0u) << rows[1];
    // The t=8 guarantee is 6: when both undrawn numbers lie in 3..8, every ticket loses both,
    // since all three hold 3..8.
    EXPECT_EQ(rows[9].rfind("8\t6\t", 0), 0u) << rows[9];

    WriteTextLines(dir.File("bad.dat"), {"1 2 3 4 5 6 7 x"});
    r = Run({"systems", "check", dir.File("bad.dat"), "--numbers", "9"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("строка 1"), std::string::npos) << r.err;
    EXPECT_EQ(Run({"systems", "check", dir.File("missing.dat"), "--numbers", "9"}).status, 1);
}

TEST_F(CliSystems, GenerateWritesACheckedSystem) {
    auto r = Run({"systems", "generate", "--numbers", "12", "--guarantee", "3-if-3", "--out",
                  dir.File("g.dat")});
    ASSERT_EQ(r.status, 0) << r.err;
    const TCombsArray system = ReadSystemFile(dir.File("g.dat"), 12);
    // The greedy system meets the bound of 6: no search moves.
    EXPECT_EQ(r.out, std::to_string(system.size()) + "\t" + dir.File("g.dat") + "\t6\t0\n");
    // Row 3 is three numbers drawn; at least 3 of them must be guaranteed.
    EXPECT_GE(CheckWheel(12, system).rows[3].guaranteed, 3);

    // Into the folder under its own name, once per count.
    r = Run({"systems", "generate", "--numbers", "12", "--guarantee", "3-if-3"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Systems/8-12-3_0000.dat"), std::string::npos) << r.out;
    r = Run({"systems", "generate", "--numbers", "12", "--guarantee", "2-if-2"});
    // The second run is refused, and its error names the file already written.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("8-12-3_0000"), std::string::npos) << r.err;

    // 8 numbers, a negative time and a 9-if-3 guarantee are each refused.
    EXPECT_NE(Run({"systems", "generate", "--numbers", "8", "--guarantee", "3-if-3"}).status, 0);
    EXPECT_NE(
        Run({"systems", "generate", "--numbers", "12", "--guarantee", "3-if-3", "--seconds", "-1"})
            .status,
        0);
    EXPECT_NE(Run({"systems", "generate", "--numbers", "12", "--guarantee", "9-if-3"}).status, 0);
}

// The search stops at --seconds or at --moves; a seed and a move count give the same file.
TEST_F(CliSystems, GenerateSearchesForTheTimeOrTheMovesGiven) {
    const TWheelGoal goal{14, 3, 3};
    // --seconds 0 leaves no time to search, so the file equals the greedy system.
    auto r = Run({"systems", "generate", "--numbers", "14", "--guarantee", "3-if-3", "--seconds",
                  "0", "--out", dir.File("greedy.dat")});
    ASSERT_EQ(r.status, 0) << r.err;
    const TCombsArray greedy = ReadSystemFile(dir.File("greedy.dat"), 14);
    EXPECT_EQ(greedy, GenerateWheel(goal));
    EXPECT_NE(r.err.find("нижняя граница 7"), std::string::npos) << r.err;

    // A one-second search may shrink the system but must keep the guarantee.
    r = Run({"systems", "generate", "--numbers", "14", "--guarantee", "3-if-3", "--seconds", "1",
             "--out", dir.File("timed.dat")});
    ASSERT_EQ(r.status, 0) << r.err;
    const TCombsArray timed = ReadSystemFile(dir.File("timed.dat"), 14);
    EXPECT_TRUE(MeetsWheelGoal(goal, timed));
    EXPECT_LE(timed.size(), greedy.size());

    // The same seed and move count twice: each run reports bound 7 and 40000 moves, and the files
    // must match.
    for (const char* name : {"a.dat", "b.dat"}) {
        r = Run({"systems", "generate", "--numbers", "14", "--guarantee", "3-if-3", "--seed", "5",
                 "--moves", "40000", "--out", dir.File(name)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::to_string(ReadSystemFile(dir.File(name), 14).size()) + "\t" +
                             dir.File(name) + "\t7\t40000\n");
    }
    EXPECT_EQ(ReadTextFile(dir.File("a.dat")), ReadTextFile(dir.File("b.dat")));
    EXPECT_TRUE(MeetsWheelGoal(goal, ReadSystemFile(dir.File("a.dat"), 14)));
}

// Refused before any search, each with its reason, and nothing written or replaced.
TEST_F(CliSystems, GenerateRefusesABadTargetBeforeTheSearch) {
    // Files that the refused runs must leave untouched.
    WriteTextLines(dir.File("taken.dat"), {"kept"});
    EnsureDirectory(dir.File("ro"));
    WriteTextLines(dir.File("Systems/8-12-3_0000.dat"), {"kept"});
    const std::string dataFile = dir.File("Systems/8-12-3_0000.dat");
    struct TCase {
        std::vector<std::string> extra;
        const char* message;
    };
    const TCase cases[] = {
        {{"--out", dir.File("taken.dat")}, "уже существует"},
        // A name that tells another N would be played for the wrong numbers.
        {{"--out", dir.File("8-14-3_0000.dat")}, "для системы на 14 чисел"},
        {{"--out", dir.File("no/such/folder/w.dat")}, "не найдена"},
        // --replace never replaces a file inside the data folder.
        {{"--out", dataFile, "--replace"}, "в папке данных программы не заменяется"},
        {{"--out", dir.File("Zentrix_8x20.ini"), "--replace"}, "один из файлов данных программы"},
    };
    for (const TCase& c : cases) {
        // An hour of search: only a refusal before it ends the command at once.
        std::vector<std::string> args = {"systems",     "generate", "--numbers", "12",
                                         "--guarantee", "4-if-4",   "--seconds", "3600"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = Run(args);
        EXPECT_EQ(r.status, 1) << c.extra[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.extra[1] << "\n" << r.err;
        // The search's progress text must be absent, since the refusal came first.
        EXPECT_EQ(r.err.find("Построение системы:"), std::string::npos) << r.err;
    }
    // WriteTextLines ended the line with CR LF; the bytes are unchanged.
    EXPECT_EQ(ReadTextFile(dir.File("taken.dat")), "kept\r\n");
    EXPECT_EQ(ReadTextFile(dataFile), "kept\r\n");
    EXPECT_FALSE(FileExists(dir.File("8-14-3_0000.dat")));

    // Allowed, --replace puts a checked system in place of a file outside the data folder.
    test::TTempDir elsewhere;
    WriteTextLines(elsewhere.File("w.dat"), {"old"});
    const auto r = Run({"systems", "generate", "--numbers", "12", "--guarantee", "3-if-3", "--out",
                        elsewhere.File("w.dat"), "--replace"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(MeetsWheelGoal({12, 3, 3}, ReadSystemFile(elsewhere.File("w.dat"), 12)));
    // A name for the same N is fine.
    EXPECT_EQ(Run({"systems", "generate", "--numbers", "12", "--guarantee", "3-if-3", "--out",
                   elsewhere.File("8-12-3_0007.dat")})
                  .status,
              0);
}

// N comes from the name or from --numbers: a system for 12 that never uses position 12 is
// checked as one for 12, not for 11.
TEST_F(CliSystems, CheckTakesNFromTheNameOrFromNumbers) {
    // The four tickets 1..8 through 4..11 use only numbers up to 11.
    TCombsArray eleven;
    for (int first = 1; first <= 4; ++first) eleven.push_back(Comb(first));  // positions 1..11
    WriteTextLines(dir.File("w.dat"), SystemFileLines(eleven));
    WriteTextLines(dir.File("8-12-0_0001.dat"), SystemFileLines(eleven));
    struct TCase {
        std::vector<std::string> args;
        int status;
        const char* found;  // in the output or the error
    };
    // Row "1\t0\t" is t=1 with guarantee 0. Over 11 numbers every single drawn number is in some
    // ticket, giving "1\t1\t".
    const TCase cases[] = {
        {{dir.File("w.dat")}, 1, "задайте --numbers"},
        // Over 12 numbers, a drawn 12 is never in a ticket: one drawn, guarantee 0.
        {{dir.File("w.dat"), "--numbers", "12"}, 0, "1\t0\t"},
        {{dir.File("w.dat"), "--numbers", "11"}, 0, "1\t1\t"},
        {{dir.File("8-12-0_0001.dat")}, 0, "1\t0\t"},
        {{dir.File("8-12-0_0001.dat"), "--numbers", "12"}, 0, "1\t0\t"},
        {{dir.File("8-12-0_0001.dat"), "--numbers", "13"}, 1, "система на 12 чисел, а не на 13"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args = {"systems", "check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = Run(args);
        EXPECT_EQ(r.status, c.status) << c.args.size() << " " << r.err;
        EXPECT_NE((r.out + r.err).find(c.found), std::string::npos) << c.args.back() << "\n"
                                                                    << r.out << r.err;
    }
}

// A line of nine positions is no ticket of the system: the whole file is refused.
TEST_F(CliSystems, ALineOfMoreThanEightPositionsIsRefused) {
    WriteTextLines(dir.File("Systems/8-10-2_0005.dat"), {"1 2 3 4 5 6 7 8", "1 2 3 4 5 6 7 8 9"});
    auto r = Run({"systems", "check", dir.File("Systems/8-10-2_0005.dat")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("строка 2: в строке 9 позиций вместо восьми"), std::string::npos) << r.err;
    // play --whole reads the same system for 10 numbers, so it fails too and stakes nothing.
    r = Run({"systems", "play", "--list", list, "--whole"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(SplitLines(Run({"stakes", "list"}).out).size(), 1u);
}

}  // namespace
}  // namespace zentrix
