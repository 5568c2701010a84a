/*
 * Tests how scenario files are read from and written to disk, and how their lines load into a
 * TScenario. Lines go out through WriteScenarioFile or AtomicWriteFile and come back through
 * ReadScenarioFile or ReadCheckedScenarioFile. The checked read also reports a cut last line, and
 * lines that would not run against the statistics list from TStatsEnv. File failures surface as
 * EFileError, whose text FailureText captures, and bad indexes on TScenario as EZentrix. Each test
 * works in its own TTempDir.
 */
#include "scenario/scenario_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "scenario/scenario.h"
#include "stats/stats_env.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {
namespace {

using test::TStatsEnv;
using test::TTempDir;
using TLines = std::vector<std::string>;

// The text of the EFileError that work raises.
template <class TWork>
std::string FailureText(TWork work) {
    try {
        work();
    } catch (const EFileError& e) {
        return e.what();
    }
    // Reached when work returns without throwing. The empty string then also fails the caller's
    // substring or prefix check.
    ADD_FAILURE() << "no EFileError";
    return {};
}

// A command line with one filter, an empty separator line, and a line with only a command. The
// non-ASCII comment shows how text is encoded on disk.
const TLines kLines = {"FULL:0#RAND|TSD1#NUMS:5#LNO:#SF:0| | | | | | |Проба", "",
                       "CURR:0#NONE| | | | | | | |"};

TEST(ScenarioFile, WindowsTextWithCrLfOnDisk) {
    TTempDir dir;
    // WorkingScenarioPath places a fixed file name in the given folder.
    const std::string path = WorkingScenarioPath(dir.Path());
    EXPECT_EQ(path, dir.File("Zentrix_8x20.lss"));
    WriteScenarioFile(path, kLines);
    const std::string bytes = ReadFileBytes(path);
    // The last line is written with its own CRLF, so the file ends with the final empty field, the
    // bar and the line end.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "| |\r\n");
    // The comment is stored in a single-byte form, one byte per letter rather than UTF-8. The
    // separator line becomes a bare CRLF between the comment and the next command.
    EXPECT_NE(bytes.find("|\xCF\xF0\xEE\xE1\xE0\r\n\r\nCURR"), std::string::npos);  // Проба
    EXPECT_EQ(ReadScenarioFile(path), kLines);
}

TEST(ScenarioFile, ARewriteGivesBackEveryByte) {
    TTempDir dir;
    const std::string path = dir.File("all.lsc");
    std::string comment;
    // Every byte from 0x80 to 0xFF, 128 in all, so each high byte must survive the trip into text
    // and back.
    for (int b = 0x80; b < 256; ++b) comment += static_cast<char>(b);
    const std::string bytes = "FULL:0#RAND| | | | | | | |" + comment + "\r\n";
    AtomicWriteFile(path, bytes);
    // Read and written back unchanged, the file must match byte for byte, so neither conversion
    // loses a value.
    WriteScenarioFile(path, ReadScenarioFile(path));
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST(ScenarioFile, LoadReplacesAndAppendAddsOneSeparator) {
    TTempDir dir;
    const std::string a = dir.File("a.lsc"), b = dir.File("b.lsc"), empty = dir.File("e.lsc");
    WriteScenarioFile(a, {"FULL:0#RAND| | | | | | | |A"});
    WriteScenarioFile(b, {"CURR:0#ALL| | | | | | | |B", "FULL:0#NONE| | | | | | | |C"});
    WriteScenarioFile(empty, {});
    TScenario s;
    s.AppendLines(ReadScenarioFile(a));  // into an empty scenario: no separator
    EXPECT_EQ(s.Count(), 1);
    // Appending to a non-empty scenario puts one empty line first, giving four lines: A, the
    // separator, and b's two.
    s.AppendLines(ReadScenarioFile(b));
    EXPECT_EQ(s.Lines(), (TLines{"FULL:0#RAND| | | | | | | |A", "", "CURR:0#ALL| | | | | | | |B",
                                 "FULL:0#NONE| | | | | | | |C"}));
    s.AppendLines(ReadScenarioFile(empty));  // an empty file changes nothing
    EXPECT_EQ(s.Count(), 4);
    s.Add("");
    s.AppendLines(ReadScenarioFile(a));  // the last line is a separator already
    // Count goes from 4 to 5 with the Add, then to 6 with a's one line and no extra separator.
    EXPECT_EQ(s.Count(), 6);
    EXPECT_EQ(s.Line(5), "FULL:0#RAND| | | | | | | |A");
    // Assign drops all six lines and keeps only b's two.
    s.Assign(ReadScenarioFile(b));
    EXPECT_EQ(s.Count(), 2);
}

TEST(ScenarioFile, AFileThatDoesNotReadRaises) {
    TTempDir dir;
    TStatsEnv env;
    const std::string missing = dir.File("missing.lsc");
    // A missing file must raise, and the message must carry the system's text for ENOENT.
    const std::string message =
        FailureText([&] { (void)ReadCheckedScenarioFile(missing, env.list); });
    EXPECT_NE(message.find(SystemErrorText(ENOENT)), std::string::npos) << message;
    // A folder does not read as a file.
    EXPECT_THROW((void)ReadCheckedScenarioFile(dir.Path(), env.list), EFileError);
}

// A scenario file is damaged when it is cut (its last line has no line end: that line is not
// taken) or holds lines that would not run (taken, to be corrected or deleted).
TEST(ScenarioFile, ACheckedReadSaysWhatIsWrongWithTheFile) {
    TTempDir dir;
    TStatsEnv env;
    struct TCase {
        std::string bytes;
        TLines lines;
        std::string damage;
    };
    const std::string good = "FULL:0#RAND|TSD1#NUMS:5#LNO:#SF:0| | | | | | |A";
    // The cases are a clean file ending in an empty line, and an empty file. Then come two files
    // whose last line lacks an end, where the bare LF case shows LF alone still ends the first
    // line. Last is an unknown command that is reported but still taken.
    const TCase cases[] = {
        {good + "\r\n\r\n", {good, ""}, ""},
        {"", {}, ""},
        {good + "\r\nFULL:0#RAND|TSD1#NUMS:1",
         {good},
         "Файл обрезан: последняя строка не завершена и не загружена: "
         "\"FULL:0#RAND|TSD1#NUMS:1\"."},
        {good + "\n" + good, {good}, "Файл обрезан"},
        {"XYZ\r\n" + good + "\r\n",
         {"XYZ", good},
         "Строк, которые не выполнятся: 1.\nстрока 1: Команда \"XYZ\": неизвестный начальный "
         "список "
         "\"XYZ\"; допустимы FULL, EXCL, CURR"},
    };
    for (const TCase& c : cases) {
        const std::string path = dir.File("s.lsc");
        AtomicWriteFile(path, c.bytes);
        const TScenarioFileRead read = ReadCheckedScenarioFile(path, env.list);
        EXPECT_EQ(read.lines, c.lines) << c.bytes;
        // A damage text is checked only as a prefix (rfind at 0), so the message may go on after
        // it.
        if (c.damage.empty())
            EXPECT_EQ(read.damage, "") << c.bytes;
        else
            EXPECT_EQ(read.damage.rfind(c.damage, 0), 0u) << c.bytes << "\n" << read.damage;
    }
}

TEST(ScenarioFile, AFailedWriteKeepsMemoryAndTheOldFile) {
    TTempDir dir;
    TScenario s;
    for (const std::string& line : kLines) s.Add(line);
    // A path inside folders that do not exist, so the write fails before any file is replaced.
    const std::string nowhere = dir.File("no/such/folder/x.lsc");
    const std::string message = FailureText([&] { s.SaveFile(nowhere); });
    // The message starts with the write error naming the path and then a blank line; the rest is
    // not checked.
    EXPECT_EQ(message.rfind("Ошибка записи в файл \"" + nowhere + "\"!\n\n", 0), 0u) << message;
    EXPECT_EQ(s.Lines(), kLines);

    // A target that cannot be replaced: the old content stays whole.
    const std::string blocked = dir.File("blocked.lsc");
    // The target name is a folder holding a file, so it cannot be replaced as a file. The inner
    // file then shows that nothing inside the folder was touched.
    EnsureDirectory(blocked);
    WriteScenarioFile(dir.File("blocked.lsc/inner"), {"old"});
    EXPECT_THROW(s.SaveFile(blocked), EFileError);
    EXPECT_EQ(ReadScenarioFile(dir.File("blocked.lsc/inner")), TLines{"old"});
    EXPECT_EQ(s.Lines(), kLines);
}

TEST(ScenarioFile, LinesByIndex) {
    TScenario s;
    // Add returns the index of the new line.
    EXPECT_EQ(s.Add("a"), 0);
    EXPECT_EQ(s.Add("b"), 1);
    // After the swap the lines are b, a, and Set then replaces index 1.
    s.Swap(0, 1);
    s.Set(1, "c");
    EXPECT_EQ(s.Lines(), (TLines{"b", "c"}));
    try {
        // Index 2 equals Count, one past the end, and is refused with the "not found" text.
        s.Set(2, "x");
        FAIL();
    } catch (const EZentrix& e) {
        EXPECT_STREQ(e.what(), "Запись со индексом 2 в файле данных не найдена!");
    }
    // Negative and past-the-end indexes raise for reading and for removing as well.
    EXPECT_THROW(s.Line(-1), EZentrix);
    EXPECT_THROW(s.Remove(2), EZentrix);
    s.Remove(0);
    EXPECT_EQ(s.Lines(), TLines{"c"});
}

}  // namespace
}  // namespace zentrix
