/*
 * Runs the command-line program with RunCommand against a fresh temporary data folder and checks
 * its scenario commands. These are show, for the working scenario or a named file, and add,
 * delete, clear, append, save and open, which change the working scenario file. Each test seeds
 * files with WriteScenarioFile, runs commands, then compares exit status, printed rows, error text
 * and the file read back with ReadScenarioFile. Edits go through the CliScenarioEdit fixture,
 * whose Run puts the folder option and the scenario command in front of the arguments. A refused
 * edit is expected to exit with 1 and leave the working file as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "scenario/scenario_file.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/strings.h"

namespace zentrix {
namespace {

using test::RunCommand;

// Ten columns joined by nine tabs: number, options, seven filters and comment. An empty row is
// therefore its number followed by nine tabs.
const char* const kHeader =
    "number\toptions\tfilter 1\tfilter 2\tfilter 3\tfilter 4\tfilter 5\tfilter 6\tfilter "
    "7\tcomment";

TEST(CliScenario, ShowsTheWorkingScenarioAsItsListDoes) {
    test::TTempDir dir;
    // With no working file yet, show still succeeds and prints only the header.
    auto empty = RunCommand({"--dir", dir.Path(), "scenario", "show"});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(SplitLines(empty.out), std::vector<std::string>{kHeader});

    // The first line has ten bar-separated fields, one more than options, seven filters and a
    // comment. The empty second string stores a separator line.
    WriteScenarioFile(WorkingScenarioPath(dir.Path()),
                      {"excl:3#all#clr#nex|tsd2#nums:10|  |Xyz:5#cdv:1;2| | | |bmf1#pos3:5#st:x|"
                       "Проба|хвост",
                       ""});
    // A line that would not run is listed as the list shows it, and reported.
    auto r = RunCommand({"--dir", dir.Path(), "scenario", "show"});
    // The over-long line gives status 1 even though the listing is still printed.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("строка 1: В строке сценария полей больше 9"), std::string::npos) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kHeader);
    // The expected row shows the tenth field dropped, Xyz:5 and bmf1 shown as TSD1, st:x gone, cdv
    // kept as typed, and LNO and SF added to each filled filter.
    EXPECT_EQ(lines[1],
              "1\tИсключить 3 тиражей; Все; Удалить ставки; Только новые ставки\t"
              "TSD2#NUMS:10#LNO:#SF:0\t\tTSD1#cdv:1;2#LNO:#SF:0\t\t\t\tTSD1#POS3:5#LNO:#SF:0\t"
              "Проба");
    // The separator lists as its number and nine empty columns.
    EXPECT_EQ(lines[2], "2\t\t\t\t\t\t\t\t\t");
}

TEST(CliScenario, ShowsAFileAndFailsOnOneThatDoesNotRead) {
    test::TTempDir dir;
    const std::string file = dir.File("my.lsc");
    WriteScenarioFile(file, {"FULL:0#RAND| | | | | | | |"});
    auto r = RunCommand({"--dir", dir.Path(), "scenario", "show", "--file", file});
    ASSERT_EQ(r.status, 0) << r.err;
    // Every filter and the comment are empty, so the options text is followed by eight tabs.
    EXPECT_EQ(SplitLines(r.out).at(1),
              "1\tИсходный список; Случайно; Все создаваемые ставки" + std::string(8, '\t'));

    const std::string missing = dir.File("missing.lsc");
    auto bad = RunCommand({"--dir", dir.Path(), "scenario", "show", "--file", missing});
    EXPECT_EQ(bad.status, 1);
    // rfind at position 0 matches only a prefix, so the error must begin with the read message
    // naming the path.
    EXPECT_EQ(bad.err.rfind("Ошибка чтения файла \"" + missing + "\"!", 0), 0u) << bad.err;
}

using TLines = std::vector<std::string>;

// working is declared after dir, so its initializer can call dir.Path(). Swapping the two members
// would read a folder not yet made.
struct CliScenarioEdit : ::testing::Test {
    test::TTempDir dir;
    std::string working = WorkingScenarioPath(dir.Path());

    // args is a copy, so the prefix goes into it and not into the caller's vector.
    test::TCliResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.Path(), "scenario"});
        return RunCommand(args);
    }
    // Reads the file back on each call, so checks see what is on disk rather than what was
    // printed.
    TLines Working() const { return ReadScenarioFile(working); }
};

TEST_F(CliScenarioEdit, AddStoresTheCanonicalLine) {
    auto r = Run({"add", "excl:3#all#nex|TSD2#nums:10|  |BSD1#sums:1;2| | | | |Проба"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Options and filter words are upper-cased, LNO and SF are appended to each filter, and the
    // two-space field becomes one space.
    const std::string line =
        "EXCL:3#ALL#NEX|TSD2#NUMS:10#LNO:#SF:0| |BSD1#SUMS:1;2#LNO:#SF:0| | | | |Проба";
    // add prints the new line's 1-based index, a tab and the stored line.
    EXPECT_EQ(r.out, "1\t" + line + "\n");
    EXPECT_EQ(Working(), TLines{line});
    // Its bytes on disk: Windows-1251 with CR LF.
    const std::string bytes = ReadFileBytes(working);
    // The last eight bytes are the bar, the comment's five single-byte characters, and CR LF.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "|\xCF\xF0\xEE\xE1\xE0\r\n");

    // An empty line is accepted here because the file already holds a line.
    ASSERT_EQ(Run({"add", ""}).out, "2\t\n");
    // A bare CURR is filled out to full options, seven blank filters and an empty comment.
    EXPECT_EQ(Run({"add", "CURR"}).out, "3\tCURR:0#RAND| | | | | | | |\n");
    EXPECT_EQ(Working(), (TLines{line, "", "CURR:0#RAND| | | | | | | |"}));
}

TEST_F(CliScenarioEdit, AnEmptyFieldTypedAsNothingKeepsItsPlace) {
    auto r = Run({"add", "FULL#FIRST|TSD1#NUMS:10#LMV:3#SF:1|||||||Мой комментарий"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each empty field between bars is stored as one space, which keeps the comment in ninth
    // place.
    const TLines stored = {"FULL:0#FIRST|TSD1#NUMS:10#LMV:3#SF:1| | | | | | |Мой комментарий"};
    EXPECT_EQ(Working(), stored);
    // One bar short puts the comment in filter 7: refused, as it is no filter.
    r = Run({"add", "FULL#FIRST|TSD1#NUMS:10#LMV:3#SF:1||||||Мой комментарий"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Фильтр 7 \"Мой комментарий\": первое слово"), std::string::npos) << r.err;
    EXPECT_EQ(Working(), stored);
}

TEST_F(CliScenarioEdit, SeparatorNeedsLines) {
    // An empty first record is refused, and no working file is created.
    auto r = Run({"add", ""});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Разделитель"), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(working));
}

TEST_F(CliScenarioEdit, DeleteAndClearAskFirst) {
    // Records 1 and 3 are the non-empty lines, with a separator between them.
    WriteScenarioFile(working, {"FULL:0#RAND| | | | | | | |A", "", "CURR:0#NONE| | | | | | | |C"});
    // Without --yes, delete only reports how many records would go and exits with 1.
    auto refused = Run({"delete", "1", "3"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("всего будет удалено 2 записи(ей)"), std::string::npos)
        << refused.err;
    EXPECT_EQ(Working().size(), 3u);

    // An index past the last record is refused even with --yes.
    auto outside = Run({"delete", "4", "--yes"});
    EXPECT_EQ(outside.status, 1);
    EXPECT_NE(outside.err.find("Запись со индексом 4 в файле данных не найдена!"),
              std::string::npos)
        << outside.err;
    EXPECT_EQ(Working().size(), 3u);

    // Indexes may come in any order; the count deleted is printed, and the separator stays.
    auto r = Run({"delete", "3", "1", "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    EXPECT_EQ(Working(), TLines{""});

    EXPECT_EQ(Run({"clear"}).status, 1);
    EXPECT_EQ(Working(), TLines{""});
    auto cleared = Run({"clear", "--yes"});
    ASSERT_EQ(cleared.status, 0) << cleared.err;
    // clear prints how many records it removed (here the lone separator) and leaves an empty file.
    EXPECT_EQ(cleared.out, "1\n");
    EXPECT_EQ(Working(), TLines{});
}

TEST_F(CliScenarioEdit, OpenAppendAndSave) {
    const std::string user = dir.File("user.lsc"), saved = dir.File("saved.lsc");
    WriteScenarioFile(user, {"CURR:0#ALL| | | | | | | |B"});
    WriteScenarioFile(working, {"FULL:0#RAND| | | | | | | |A"});
    // The appended line follows a separator; the printed 3 matches the working file's line count
    // afterwards.
    auto appended = Run({"append", user});
    ASSERT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(appended.out, "3\n");
    EXPECT_EQ(Working(), (TLines{"FULL:0#RAND| | | | | | | |A", "", "CURR:0#ALL| | | | | | | |B"}));

    auto save = Run({"save", saved});
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(ReadScenarioFile(saved), Working());

    auto opened = Run({"open", user});
    ASSERT_EQ(opened.status, 0) << opened.err;
    // open replaces the working lines with the file's and prints their count.
    EXPECT_EQ(opened.out, "1\n");
    EXPECT_EQ(Working(), TLines{"CURR:0#ALL| | | | | | | |B"});

    // A file that does not read: the error, and the scenario as it was.
    const std::string missing = dir.File("missing.lsc");
    auto bad = Run({"open", missing});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Ошибка чтения файла \"" + missing + "\"!"), std::string::npos)
        << bad.err;
    EXPECT_EQ(Working(), TLines{"CURR:0#ALL| | | | | | | |B"});
    // A path inside a missing folder fails with the write error.
    auto badSave = Run({"save", dir.File("no/such.lsc")});
    EXPECT_EQ(badSave.status, 1);
    EXPECT_NE(badSave.err.find("Ошибка записи в файл"), std::string::npos) << badSave.err;
}

TEST_F(CliScenarioEdit, ChangesKeepOutOfAHeldFolderAndAnUnreadableWorkingFile) {
    WriteScenarioFile(working, {"FULL:0#RAND| | | | | | | |A"});
    {
        // The exclusive hold on the folder's Zentrix_8x20.lsk lasts until the closing brace, so
        // the add after the block fails only because the working file is unreadable.
        TExclusiveFile hold;
        hold.Open(dir.File("Zentrix_8x20.lsk"));
        // --lock-wait 0 gives up at once instead of waiting for the hold to end.
        auto r = RunCommand({"--dir", dir.Path(), "--lock-wait", "0", "scenario", "add", "CURR"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Невозможно получить монопольный доступ к файлам данных в каталоге"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(Working(), TLines{"FULL:0#RAND| | | | | | | |A"});
        // Reading needs no hold.
        EXPECT_EQ(Run({"show"}).status, 0);
    }
    // A working file that does not read is not overwritten.
    std::filesystem::remove(working);
    // A directory at the working path cannot be read as a scenario file.
    std::filesystem::create_directory(working);
    auto r = Run({"add", "CURR"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Ошибка чтения файла"), std::string::npos) << r.err;
    // The directory still being there shows that nothing was written in its place.
    EXPECT_TRUE(std::filesystem::is_directory(working));
}

}  // namespace
}  // namespace zentrix
