/*
 * Tests the reading and writing of system files. ParseSystemLine turns one text line into eight
 * positions or throws EConvertError with a reason. ParseSystemFileName reads the count of numbers,
 * the block and the id from a "8-NN-B_ID.dat" name. FindLocalSystem picks the file whose count
 * matches the numbers given and maps each line's positions onto those numbers in order.
 * SystemFileLines writes tickets back out, and the fixture builds files in a temporary folder
 * before each search.
 */
#include "stakes/system_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {
namespace {

// Positions 1 to 8, which every well-formed line in the separator test must give.
const TComb kFirst = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(SystemFile, EveryOneOfTheFourteenSeparatorsSplitsPositions) {
    // Each line spells the same eight positions with one separator or with leading zeros. The last
    // line shows that mixed runs of separators and blanks split once and that both ends are
    // trimmed.
    const char* lines[] = {
        "1 2 3 4 5 6 7 8", "01 02 03 04 05 06 07 08", "1*2*3*4*5*6*7*8", "1+2+3+4+5+6+7+8",
        "1,2,3,4,5,6,7,8", "1-2-3-4-5-6-7-8",         "1.2.3.4.5.6.7.8", "1/2/3/4/5/6/7/8",
        "1:2:3:4:5:6:7:8", "1;2;3;4;5;6;7;8",         "1=2=3=4=5=6=7=8", "1\\2\\3\\4\\5\\6\\7\\8",
        "1_2_3_4_5_6_7_8", "1|2|3|4|5|6|7|8",         "1~2~3~4~5~6~7~8", "  1 ,, 2;-3  4|5~6 7 8 ",
    };
    for (const char* line : lines) {
        const std::optional<TComb> comb = ParseSystemLine(line, 9);
        ASSERT_TRUE(comb.has_value()) << line;
        EXPECT_EQ(*comb, kFirst) << line;
    }
    // A line with no position at all gives no value instead of throwing.
    EXPECT_FALSE(ParseSystemLine("", 9).has_value());
    EXPECT_FALSE(ParseSystemLine(" ,;- ", 9).has_value());
}

TEST(SystemFile, AMalformedLineIsReportedWithItsReason) {
    struct TCase {
        const char* line;
        const char* message;
    };
    // A message names the wrong count, the out-of-range or repeated position, or quotes the token.
    // A tab is no separator, so "1\t2" stays one token, and a long token is quoted as its first
    // twenty characters followed by "...".
    const TCase cases[] = {
        {"1 2 3", "в строке 3 позиций вместо восьми"},
        // A ninth position is no part of an eight-number ticket: the line is not cut to fit.
        {"1 2 3 4 5 6 7 8 9", "в строке 9 позиций вместо восьми"},
        {"1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8", "в строке 16 позиций вместо восьми"},
        {"1 2 3 4 5 6 7 10", "позиция 10 вне диапазона 1..9"},
        {"0 2 3 4 5 6 7 8", "позиция 0 вне диапазона 1..9"},
        {"1 1 3 4 5 6 7 8", "позиция 1 повторяется"},
        {"1 2 x 4 5 6 7 8", "\"x\" не является номером позиции"},
        {"1\t2 3 4 5 6 7 8 9", "\"1\t2\" не является номером позиции"},
        {"99999999999999999999999 2 3 4 5 6 7 8",
         "\"99999999999999999999...\" не является номером позиции"},
    };
    for (const TCase& c : cases) {
        try {
            // The 9 is the count of numbers, so valid positions run from 1 to 9.
            ParseSystemLine(c.line, 9);
            ADD_FAILURE() << c.line;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.line;
        }
    }
}

TEST(SystemFile, NamesTellNumbersBlockAndId) {
    struct TCase {
        const char* name;
        bool local;
        int numbers, block, id;
    };
    // A non-numeric block and id still make a local name, with -1 for each. A missing id, a
    // one-digit count, a leading digit other than 8, another extension or a non-numeric count
    // reject the name.
    const TCase cases[] = {
        {"8-12-3_0042.dat", true, 12, 3, 42}, {"8-09-0_0000.dat", true, 9, 0, 0},
        {"8-20-x_abc.dat", true, 20, -1, -1}, {"8-12-3.dat", false, 0, 0, 0},
        {"8-1-3_0042.dat", false, 0, 0, 0},   {"7-12-3_0042.dat", false, 0, 0, 0},
        {"8-12-3_0042.txt", false, 0, 0, 0},  {"8-ab-3_0042.dat", false, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        const std::optional<TLocalSystem> s = ParseSystemFileName(c.name);
        ASSERT_EQ(s.has_value(), c.local) << c.name;
        if (!s) continue;
        EXPECT_EQ(s->numbers, c.numbers) << c.name;
        EXPECT_EQ(s->block, c.block) << c.name;
        EXPECT_EQ(s->id, c.id) << c.name;
    }
}

struct SystemFolder : ::testing::Test {
    test::TTempDir dir;
    std::string folder = SystemsFolder(dir.Path());
    // The folder is made before each write, since a fresh temporary directory need not hold it.
    void Write(const std::string& name, const std::vector<std::string>& lines) {
        EnsureDirectory(folder);
        WriteTextLines(JoinPath(folder, name), lines);
    }
};

TEST_F(SystemFolder, PositionsMapOntoTheNumbersInTheirOrder) {
    // The blank line is skipped. The 10-number file is chosen by its count, so "3;4;...;10" picks
    // numbers[2..9], giving 1,9,2,4,5,6,8,10.
    Write("8-10-2_0007.dat", {"1 2 3 4 5 6 7 8", "", "3;4;5;6;7;8;9;10"});
    Write("8-12-3_0042.dat", {"1 2 3 4 5 6 7 8"});
    Write("notes.txt", {"x"});
    const TByteArray numbers = {3, 7, 1, 9, 2, 4, 5, 6, 8, 10};
    TCombsArray combs;
    std::string name;
    // The name comes back without its extension.
    ASSERT_TRUE(FindLocalSystem(folder, numbers, combs, name));
    EXPECT_EQ(name, "8-10-2_0007");
    ASSERT_EQ(combs.size(), 2u);
    EXPECT_EQ(combs[0], (TComb{3, 7, 1, 9, 2, 4, 5, 6}));
    EXPECT_EQ(combs[1], (TComb{1, 9, 2, 4, 5, 6, 8, 10}));

    // Only the two .dat files are listed, and notes.txt is not.
    const std::vector<TLocalSystem> local = ListLocalSystems(folder);
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(local[0].name, "8-10-2_0007");
    EXPECT_EQ(local[1].numbers, 12);
}

TEST_F(SystemFolder, AMissingSystemGivesTheMessageAndABadFileFailsWhole) {
    TCombsArray combs;
    std::string text;
    // With no file for 9 numbers, the call returns false and puts the message in text.
    EXPECT_FALSE(FindLocalSystem(folder, TByteArray{1, 2, 3, 4, 5, 6, 7, 8, 9}, combs, text));
    EXPECT_EQ(text, "Система для 9 чисел не найдена или не загружена на компьютер!");

    // The error carries the file name and the line number, and combs stays empty, so no lines of a
    // bad file are kept.
    Write("8-09-1_0001.dat", {"1 2 3 4 5 6 7 8", "1 2 3 4 5 6 7 10"});
    try {
        FindLocalSystem(folder, TByteArray{1, 2, 3, 4, 5, 6, 7, 8, 9}, combs, text);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Файл \"8-09-1_0001.dat\", строка 2: позиция 10 вне диапазона 1..9");
    }
    EXPECT_TRUE(combs.empty());

    // A file holding only blank lines throws instead of giving an empty system.
    Write("8-09-1_0001.dat", {"", " "});
    EXPECT_THROW(FindLocalSystem(folder, TByteArray{1, 2, 3, 4, 5, 6, 7, 8, 9}, combs, text),
                 EZentrix);
    // A folder in place of the file is reported, not followed.
    std::filesystem::remove(JoinPath(folder, "8-09-1_0001.dat"));
    std::filesystem::create_directory(JoinPath(folder, "8-09-1_0001.dat"));
    // A directory bearing the file's name makes the search return false.
    EXPECT_FALSE(FindLocalSystem(folder, TByteArray{1, 2, 3, 4, 5, 6, 7, 8, 9}, combs, text));
}

TEST_F(SystemFolder, LinesAreWrittenAsTwoDigitPositions) {
    // Each position is padded to two digits, and positions are separated by single spaces.
    EXPECT_EQ(SystemFileLines({TComb{1, 2, 3, 4, 5, 6, 7, 12}}),
              std::vector<std::string>{"01 02 03 04 05 06 07 12"});
}

}  // namespace
}  // namespace zentrix
