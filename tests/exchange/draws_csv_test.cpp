/*
 * Tests reading and writing draws as semicolon-separated text, and the commands that move an
 * archive through such a file. SplitCsvFields cuts one line into fields. DrawsCsvBytes writes
 * draws as quoted lines ending in CR LF, encoded as Windows-1251. ParseDrawsCsv reads a whole file
 * against an existing archive and returns the new draws in ascending order, a count of lines it
 * already held, and the skipped lines with their reasons, which SkippedLinesText sums up. The
 * CsvCommands fixture runs the export and import commands on a demo archive in a temporary
 * directory.
 */
#include "exchange/draws_csv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/archive_file.h"
#include "support/cli_run.h"
#include "support/make_draw.h"
#include "support/temp_dir.h"
#include "util/cp1251.h"
#include "util/files.h"

namespace zentrix {
namespace {

using test::MakeDraw;
using namespace std::string_literals;

// Quoted fields keep their semicolons, and a doubled quote collapses to one. Blanks at the edges
// of an unquoted field are trimmed. A trailing semicolon adds an empty last field, while an empty
// line yields no field at all.
TEST(DrawsCsv, SplitsFieldsAtSemicolonsQuotedOrNot) {
    struct TCase {
        const char* line;
        std::vector<std::string> fields;
    };
    const TCase cases[] = {
        {"1;\"05.03.2024 19:30\";3", {"1", "05.03.2024 19:30", "3"}},
        {"  \t1 ; 2 ;3", {"1", "2", "3"}},
        {"\"a\"\"b\";x", {"a\"b", "x"}},
        {"1;2;", {"1", "2", ""}},
        {"1;;3", {"1", "", "3"}},
        {"1 2;3", {"1 2", "3"}},                               // a blank inside a field stays in it
        {"05.03.2024 19:30;1", {"05.03.2024 19:30", "1"}},     // a date read as if quoted
        {"\"05.03.2024\" 19:30;1", {"05.03.202419:30", "1"}},  // what follows a quote stays
        {"\"open;quote", {"open;quote"}},                      // an unclosed quote runs to the end
        {"", {}},
    };
    // Streaming the line makes a failing case name itself.
    for (const TCase& c : cases) EXPECT_EQ(SplitCsvFields(c.line), c.fields) << c.line;
}

TEST(DrawsCsv, ExportLinesAreQuotedCrLfAndWindows1251) {
    // The eight numbers are written in the order given (3;8;1;20…), not sorted. The last argument
    // is the date text.
    TDraw d = MakeDraw(101, {3, 8, 1, 20, 14, 6, 11, 17}, 2, "05.03.2024 19:30");
    // The quote in the date comes out doubled, and the Cyrillic is converted to Windows-1251. The
    // first line is pure ASCII, so its bytes are the same in either encoding.
    TDraw quote = MakeDraw(102, {1, 2, 3, 4, 5, 6, 7, 8}, 0, "пн \"1\"");
    EXPECT_EQ(DrawsCsvBytes({d, quote}),
              "101;\"05.03.2024 19:30\";3;8;1;20;14;6;11;17;2\r\n" +
                  Utf8ToCp1251("102;\"пн \"\"1\"\"\";1;2;3;4;5;6;7;8;0\r\n"));
}

TEST(DrawsCsv, ImportAppendsWhatTheArchiveLacks) {
    TDrawsArray archive;
    // The archive ends at draw 1000, so a line without a number gets the next number after that.
    for (int n = 1; n <= 1000; ++n) archive.push_back(MakeDraw(n, {1, 2, 3, 4, 5, 6, 7, 8}));
    // Each line shows a separate rule. Traced: the second line has 10 fields, so it takes number
    // 1000+1. The third line gets 1002 and an empty date, and its empty extra field reads as 0.
    const std::string file =
        "5;\"old\";1;2;3;4;5;6;7;8;1\r\n"              // held: passed over, not checked
        "\"01.02.2024 10:00\";1;2;3;4;5;6;7;8;1\r\n"   // 10 fields: 1001
        "\"\";1;2;3;4;5;6;7;8;\r\n"                    // 1002, empty extra is 0
        "2000;05.03.2024 19:30;1;2;3;4;5;6;7;8;1\r\n"  // an unquoted date
        "\r\n   \r\n"
        "2005;\"01.02.2024 10:00\";8;7;6;5;4;3;2;1;4";  // no line end at the end
    // Only new draws land in r.draws. A line whose number the archive already has is counted in
    // r.held and is not validated.
    const TCsvImport r = ParseDrawsCsv(file, archive);
    ASSERT_EQ(r.draws.size(), 4u);
    EXPECT_EQ(r.draws[0], MakeDraw(1001, {1, 2, 3, 4, 5, 6, 7, 8}, 1, "01.02.2024 10:00"));
    EXPECT_EQ(r.draws[1].Number, 1002);
    EXPECT_EQ(r.draws[1].Extra, 0);
    // Numbers may jump ahead: 2000 follows 1002 with no complaint about the gap.
    EXPECT_EQ(r.draws[2], MakeDraw(2000, {1, 2, 3, 4, 5, 6, 7, 8}, 1, "05.03.2024 19:30"));
    // The last line has no line end and is still read. The blank lines are dropped without being
    // reported, since skipped stays empty.
    EXPECT_EQ(r.draws[3], MakeDraw(2005, {8, 7, 6, 5, 4, 3, 2, 1}, 4, "01.02.2024 10:00"));
    EXPECT_TRUE(r.skipped.empty());
    EXPECT_EQ(r.held, 1);
    // The same lines once more hold nothing new; numbers of the file itself count as held.
    TDrawsArray grown = archive;
    grown.insert(grown.end(), r.draws.begin(), r.draws.end());
    // 2005 is now the archive's last draw, so the same number adds nothing.
    EXPECT_TRUE(ParseDrawsCsv("2005;\"\";1;2;3;4;5;6;7;8;1\r\n", grown).draws.empty());
    // With an empty archive, the second line numbered 7 counts as held even though its numbers
    // differ, so only the first line is kept.
    EXPECT_EQ(
        ParseDrawsCsv("7;\"\";1;2;3;4;5;6;7;8;1\r\n7;\"\";1;2;3;4;5;6;7;9;1", {}).draws.size(), 1u);
    // A file newest first comes in ascending.
    const TCsvImport reversed =
        ParseDrawsCsv("3;\"\";1;2;3;4;5;6;7;8;1\r\n2;\"\";1;2;3;4;5;6;7;8;1\r\n", {});
    ASSERT_EQ(reversed.draws.size(), 2u);
    EXPECT_EQ(reversed.draws[0].Number, 2);
}

// Every line that cannot be imported is skipped with its number and the reason.
TEST(DrawsCsv, LinesThatCannotBeImportedAreNamedWithTheirReason) {
    struct TCase {
        std::string line;
        std::string reason;
    };
    // Eight valid numbers and extra 1, so each case varies only the field under test.
    const std::string numbers = ";1;2;3;4;5;6;7;8;1";
    // Reasons are matched as substrings. The first case of each kind carries the full wording, and
    // the later ones check only the part naming the value. The s-suffix keeps the embedded NUL,
    // which the reason shows escaped as \x00. Draw numbers must lie in 1..2147483646, so
    // 2147483647 is refused. Numbers must lie in 1..20 and the extra in 0..4.
    const TCase cases[] = {
        {"11;\"x\"" + numbers, "дата \"x\" не в виде \"дд.мм.гггг чч:мм\" или такой даты нет"},
        {"11;\"31.02.2024 25:61\"" + numbers, "дата \"31.02.2024 25:61\""},
        {"11;\"29.02.2023 10:00\"" + numbers, "дата \"29.02.2023 10:00\""},
        {"11;\"01.02.2024 10:00 \"" + numbers, "дата \"01.02.2024 10:00 \""},
        {"11;\"01.02.2024\0 10:00\""s + numbers, "дата \"01.02.2024\\x00 10:00\""},
        {"11;\"\";1;2;3;4;5;6;7;8;1;9", "полей 12, а нужно 10 (без номера тиража) или 11"},
        {"11;\"\";1;2;3", "полей 5"},
        {"\x8f\x01\xff\xfe", "полей 1"},
        {"x1;\"\"" + numbers, "номер тиража \"x1\" не является числом от 1 до 2147483646"},
        {"-4;\"\"" + numbers, "номер тиража \"-4\""},
        {"2147483647;\"\"" + numbers, "номер тиража \"2147483647\""},
        {"11;\"\";-1;2;3;4;5;6;7;8;1", "число 1 тиража \"-1\" не является числом от 1 до 20"},
        {"11;\"\";1;2;3;4;5;6;7;99999999999;1", "число 8 тиража \"99999999999\""},
        {"11;\"\";1;2;3;4;5;6;7;276;1", "число 8 тиража \"276\""},
        {"11;\"\";1;2;3;4;5;6;7;;1", "число 8 тиража \"\""},
        {"11;\"\";1;2;3;4;5;6;7;7;1", "числа тиража повторяются"},
        {"11;\"\";1;2;3;4;5;6;7;8;5", "дополнительное число \"5\" не является числом от 0 до 4"},
        {"5;\"\"" + numbers, "тираж № 5 не после последнего тиража архива (№ 10)"},
    };
    // The gap at 5 shows that a number absent from the archive but below its last draw (10) is
    // refused, not filled in.
    TDrawsArray archive;  // draws 1..10 but 5
    for (int n = 1; n <= 10; ++n)
        if (n != 5) archive.push_back(MakeDraw(n, {1, 2, 3, 4, 5, 6, 7, 8}));
    for (const TCase& c : cases) {
        const TCsvImport r =
            ParseDrawsCsv("12;\"\";1;2;3;4;5;6;7;8;1\r\n" + c.line + "\r\n", archive);
        ASSERT_EQ(r.skipped.size(), 1u) << c.line;
        EXPECT_EQ(r.skipped[0].line, 2) << c.line;
        EXPECT_NE(r.skipped[0].reason.find(c.reason), std::string::npos) << c.line << "\n"
                                                                         << r.skipped[0].reason;
        ASSERT_EQ(r.draws.size(), 1u) << c.line;  // the sound line is taken all the same
    }
    std::vector<TCsvSkipped> skipped;
    for (int i = 1; i <= 7; ++i) skipped.push_back({i * 2, "причина " + std::to_string(i)});
    // Only the first five skips are listed. The final line counts the remaining 2 (7 − 5), and
    // each listed reason ends with a period.
    EXPECT_EQ(SkippedLinesText(skipped),
              "Пропущено строк: 7.\nСтрока 2: причина 1.\nСтрока 4: причина 2.\nСтрока 6: причина "
              "3.\nСтрока 8: причина 4.\nСтрока 10: причина 5.\n... и еще строк: 2.");
}

// Each line end is read: CR LF, LF and CR alone (as older Mac programs write), mixed too.
TEST(DrawsCsv, ReadsEveryLineEnd) {
    // A doubled end makes an empty line that must be passed over, for each kind of ending alone.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const std::string file = std::string("1;\"\";1;2;3;4;5;6;7;8;1") + end +
                                 "2;\"\";1;2;3;4;5;6;7;9;2" + end + end +
                                 "3;\"01.01.2024 00:00\";1;2;3;4;5;6;7;10;3" + end;
        const TCsvImport r = ParseDrawsCsv(file, {});
        // The label calls both CR LF and CR alone "CR", since only the first character is checked.
        ASSERT_EQ(r.draws.size(), 3u) << (end[0] == '\r' ? "CR" : "LF");
        EXPECT_EQ(r.draws[2], MakeDraw(3, {1, 2, 3, 4, 5, 6, 7, 10}, 3, "01.01.2024 00:00"));
    }
    // A single file mixing a lone CR with a LF still gives both draws.
    EXPECT_EQ(
        ParseDrawsCsv("1;\"\";1;2;3;4;5;6;7;8;1\r2;\"\";1;2;3;4;5;6;7;9;2\n", {}).draws.size(), 2u);
}

// Every command is pointed at the temporary directory and told not to wait for a lock.
struct CsvCommands : ::testing::Test {
    test::TTempDir dir;
    test::TCliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.Path(), "--lock-wait", "0"});
        return test::RunCommand(args);
    }
};

TEST_F(CsvCommands, RoundTripRestoresTheArchive) {
    // The demo command creates Zentrix_8x20.ldr holding 300 draws.
    ASSERT_EQ(Run({"demo", "--draws", "300"}).status, 0);
    const std::string archive = ReadFileBytes(dir.File("Zentrix_8x20.ldr"));
    const std::string csv = dir.File("out/draws.csv");
    // The output directory is made before the export writes into it.
    EnsureDirectory(dir.File("out"));
    test::TCliResult r = Run({"draws", "export", csv});
    ASSERT_EQ(r.status, 0) << r.err;
    // Both commands print the number of draws they moved.
    EXPECT_EQ(r.out, "300\n");
    // With the archive gone, the import starts from nothing and must rebuild every draw.
    std::filesystem::remove(dir.File("Zentrix_8x20.ldr"));
    r = Run({"draws", "import", csv});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "300\n");
    // Byte equality shows the file carries everything the archive stores for a draw.
    EXPECT_EQ(ReadFileBytes(dir.File("Zentrix_8x20.ldr")), archive);
    r = Run({"draws", "import", csv});
    // A second import finds every number already held and adds 0.
    EXPECT_EQ(r.out, "0\n");
}

TEST_F(CsvCommands, RefusalsLeaveTheFilesAsTheyWere) {
    ASSERT_EQ(Run({"demo", "--draws", "20"}).status, 0);
    const std::string archive = ReadFileBytes(dir.File("Zentrix_8x20.ldr"));
    // Exporting over the program's own settings file is refused, with a message naming the
    // program's data files.
    test::TCliResult r = Run({"draws", "export", dir.File("Zentrix_8x20.ini")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("файлов данных программы"), std::string::npos) << r.err;
    r = Run({"draws", "import", dir.File("missing.csv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.csv"), std::string::npos) << r.err;
    // Both device paths are refused with status 1: reading from /dev/zero and writing to
    // /dev/null.
    r = Run({"draws", "import", "/dev/zero"});
    EXPECT_EQ(r.status, 1);
    r = Run({"draws", "export", "/dev/null"});
    EXPECT_EQ(r.status, 1);
    // None of the refusals touched the archive.
    EXPECT_EQ(ReadFileBytes(dir.File("Zentrix_8x20.ldr")), archive);
}

}  // namespace
}  // namespace zentrix
