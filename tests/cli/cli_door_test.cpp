// Hostile input at the door, through the real command line: what cannot be stored as typed is
// refused with exit status 1 and a Russian message saying why, and no file of the folder
// changes; damaged scenario and settings files are reported and copied aside before a rewrite.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/archive_file.h"
#include "scenario/scenario_file.h"
#include "support/cli_run.h"
#include "support/folder_snapshot.h"
#include "support/make_draw.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix {
namespace {

using TArgs = std::vector<std::string>;
using namespace std::string_literals;

// The archive holds draws 101..110; the settings file a cost and a prize table.
constexpr const char* kSettings =
    "[STAKES]\r\nCost=10\r\nProfits=3\r\nProfit_0_Overlap=6\r\nProfit_0_Profit=100\r\n"
    "Profit_1_Overlap=7\r\nProfit_1_Profit=1000\r\nProfit_2_Overlap=8\r\n"
    "Profit_2_Profit=10000\r\n";
const std::string kGoodFilter = "TSD1#SUMS:10#LNO:#SF:0";
const std::string kGoodLine = "FULL:0#RAND|" + kGoodFilter + "| | | | | | |A";

// Fixture: each test gets a fresh temporary folder holding a ten-draw archive and the settings
// file, both written before any command runs. All ten draws share the same numbers, extra number
// and date, so the numbering tests below depend on draw numbers alone.
struct CliDoor : ::testing::Test {
    test::TTempDir dir;

    void SetUp() override {
        TDrawsArray draws;
        for (int n = 101; n <= 110; ++n)
            draws.push_back(test::MakeDraw(n, {1, 2, 3, 4, 5, 6, 7, 8}, 1, "05.03.2024 19:30"));
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), draws);
        AtomicWriteFile(dir.File("Zentrix_8x20.ini"), kSettings);
    }

    // Takes the arguments by value so that the prepended options never change the caller's vector.
    // Every command runs on this test's folder with a lock wait of 0.
    test::TCliResult Run(TArgs args) {
        args.insert(args.begin(), {"--dir", dir.Path(), "--lock-wait", "0"});
        return test::RunCommand(args);
    }

    // The command is refused with the message, and the folder is as it was (but for the stakes
    // file, made empty when the folder is first taken).
    void ExpectRefused(const TArgs& args, const std::string& message) {
        (void)Run({"stakes", "list"});
        const auto before = test::FolderSnapshot(dir.Path());
        const auto r = Run(args);
        // The last argument, usually the typed value under test, labels any failure so that a
        // table case can be told apart.
        const std::string what = args.back();
        EXPECT_EQ(r.status, 1) << what;
        // The message only has to occur somewhere in the error stream, so the tables pin
        // distinctive fragments rather than whole texts.
        EXPECT_NE(r.err.find(message), std::string::npos) << what << "\n" << r.err;
        EXPECT_EQ(test::FolderSnapshot(dir.Path()), before) << what;
    }

    // Reads the archive back and keeps only the draws; anything else the reader reports is ignored
    // here.
    TDrawsArray Archive() const { return ReadDrawsFile(dir.File("Zentrix_8x20.ldr")).draws; }
};

TEST_F(CliDoor, DrawNumbersAreNeverHeldTwiceAndANewDrawComesAfterTheNewest) {
    struct TCase {
        TArgs args;
        std::string message;
    };
    // Eight numbers followed by the extra number 2, the same layout the draws tests use.
    const std::string line = "1;2;3;4;5;6;7;9;2";
    // 105 and 110 are already held. 10 comes before the last draw, 110. The two edits try to take
    // numbers that other draws already hold, once with new values and once without.
    const TCase refused[] = {
        {{"draws", "add", "105", line}, "Тираж № 105 уже есть в архиве!"},
        {{"draws", "add", "110", line}, "Тираж № 110 уже есть в архиве!"},
        {{"draws", "add", "10", line},
         "Тираж № 10 не может быть добавлен: новый тираж должен идти после последнего тиража "
         "архива (№ 110)"},
        {{"draws", "edit", "110", "--new-number", "101"}, "Тираж № 101 уже есть в архиве!"},
        {{"draws", "edit", "103", line, "--new-number", "107"}, "Тираж № 107 уже есть в архиве!"},
    };
    // Each case reruns the warm-up listing; after the first case that listing writes nothing.
    for (const TCase& c : refused) ExpectRefused(c.args, c.message);

    // An edit that keeps its number, or takes one no draw holds, stays where it is.
    EXPECT_EQ(Run({"draws", "edit", "105", line}).status, 0);
    // After 105 becomes 200, the archive reads 101..104, 200, 106..110, so the draw stays at index
    // 4.
    EXPECT_EQ(Run({"draws", "edit", "105", "--new-number", "200"}).status, 0);
    EXPECT_EQ(Archive()[4].Number, 200);
    // 111 is accepted although 200 is larger. A new draw only has to follow the last draw in file
    // order, which is still 110.
    const auto r = Run({"draws", "add", "111", line});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Archive().back().Number, 111);
}

TEST_F(CliDoor, CsvImportChecksEachLineAndNamesTheLinesItSkips) {
    const std::string csv = dir.File("in.csv");
    AtomicWriteFile(csv,
                    "112;\"06.03.2024 19:30\";1;2;3;4;5;6;7;8;1\r\n"  // taken
                    "111;06.03.2024 19:30;8;7;6;5;4;3;2;1;2\r\n"      // taken: a date unquoted
                    "113;\"x\";1;2;3;4;5;6;7;8;1\r\n"
                    "114;\"31.02.2024 25:61\";1;2;3;4;5;6;7;8;1\r\n"
                    "115;\"06.03.2024\0 19:30\";1;2;3;4;5;6;7;8;1\r\n"
                    "116;\"\";1;2;3;4;5;6;7;8;1;9\r\n"
                    "117;\"\";-1;2;3;4;5;6;7;8;1\r\n"
                    "118;\"\";99999999999;2;3;4;5;6;7;8;1\r\n"
                    "\x8f\x01\xff\xfe;;\xc0\r\n"
                    "105;\"\";1;2;3;4;5;6;7;8;1\r\n"  // held: passed over
                    "50;\"\";1;2;3;4;5;6;7;8;1\r\n"
                    "\r\n"s);
    const auto before = Archive();
    const auto r = Run({"draws", "import", csv});
    // The status is 1 because lines were skipped, even though two draws were stored and their
    // count, 2, is printed.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "2\n");
    for (const char* text :
         {"Пропущено строк: 8.", "Строка 3: дата \"x\" не в виде",
          "Строка 4: дата \"31.02.2024 25:61\"", "Строка 5: дата \"06.03.2024\\x00 19:30\"",
          "Строка 6: полей 12, а нужно 10", "Строка 7: число 1 тиража \"-1\"",
          "... и еще строк: 3."})
        EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
    const auto after = Archive();
    // Ten held draws plus the two taken ones makes twelve.
    ASSERT_EQ(after.size(), before.size() + 2);
    // Ascending after the newest, whatever the file's order; the unquoted date read as quoted.
    EXPECT_EQ(after[10], test::MakeDraw(111, {8, 7, 6, 5, 4, 3, 2, 1}, 2, "06.03.2024 19:30"));
    EXPECT_EQ(after[11].Number, 112);
}

TEST_F(CliDoor, ScenarioLinesRunAsTypedOrAreRefused) {
    struct TCase {
        std::string line;
        std::string message;
    };
    // Seven empty fields and no comment after the filter.
    const std::string tail = "| | | | | | |";
    // Each case breaks exactly one token of an otherwise valid line, so the message must name that
    // token.
    const TCase refused[] = {
        {"XXXX#RAND|" + kGoodFilter + tail, "неизвестный начальный список \"XXXX\""},
        {"FULL:0#RND|" + kGoodFilter + tail, "неизвестное действие \"RND\""},
        {"FULL:0#RAND#CLX|" + kGoodFilter + tail, "неизвестный флаг \"CLX\""},
        {"EXCL:x#RAND|" + kGoodFilter + tail, "количество тиражей \"x\""},
        {"FULL:0#RAND|TSD1#NOPE:1" + tail, "статистики \"NOPE\" в программе нет"},
        {"FULL:0#RAND|TSD1#SUMS:abc" + tail, "длины выборки \"abc\" статистики SUMS"},
        {"FULL:0#RAND|TSD1#SUMS" + tail, "длины выборки \"\" статистики SUMS"},
        {"FULL:0#RAND|bmf1#SUMS:10" + tail, "первое слово \"bmf1\""},
        {"FULL:0#RAND|TSD99#SUMS:10" + tail, "первое слово \"TSD99\""},
        {"FULL:0#RAND|TSD1#SUMS:10#LXX:3" + tail, "неизвестный режим выделения \"LXX\""},
        {"FULL:0#RAND|TSD1#SUMS:10#LMV:abc" + tail, "значения \"abc\" режима LMV"},
        {"FULL:0#RAND|TSD1#SUMS:10#LNO:#SX:1" + tail, "неизвестное условие остановки \"SX\""},
        {"FULL:0#RAND|TSD1#SUMS:10#LNO:#SF:x" + tail, "число условия остановки SF \"x\""},
        {"FULL:0#RAND|TMD1#SUMS:10#LNO:#SC:5" + tail, "В режиме мультивыделения"},
        {"FULL:0#RAND|" + kGoodFilter + "#1:2:3:1" + tail, "веса \"1:2:3:1\""},
        {"FULL:0#RAND|" + kGoodFilter + "#1:2:3:1:0#x" + tail, "лишнее слово \"x\""},
        {"FULL:0#RAND|" + kGoodFilter + "|||||||a|b", "лишнее \"b\""},
    };
    for (const TCase& c : refused) ExpectRefused({"scenario", "add", c.line}, c.message);

    // Lowercase tokens, a command without its count and action, weights with a comma all run.
    const auto r = Run({"scenario", "add", "excl#all#nex|TSD2#sums:5-15;5#LMV:3#ST:2#1,5:0:1:1:0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\tEXCL:0#ALL#NEX|TSD2#SUMS:5-15;5#LMV:3#ST:2#1.5:0:1:1:0| | | | | | |\n");

    // A scenario file with a line that would not run comes in whole or not at all.
    const std::string file = dir.File("user.lsc");
    WriteScenarioFile(file, {kGoodLine, "FULL:0#RAND|TSD1#NOPE:1| | | | | | |B"});
    // Opening must refuse the file and must not keep the valid first line. The message names the
    // line and the filter within it.
    ExpectRefused({"scenario", "open", file}, "строка 2: Фильтр 1 \"TSD1#NOPE:1\"");
    ExpectRefused({"scenario", "append", file}, "статистики \"NOPE\" в программе нет");
}

TEST_F(CliDoor, CommentsAreStoredAsTypedOrRefused) {
    struct TCase {
        TArgs args;
        std::string message;
    };
    const std::string stake = "1;2;3;4;5;6;7;8";
    // One character over the 64-character limit, so the message can report 65.
    const std::string longComment(65, 'x');
    // The comment is the last field of a scenario line, after the filter and the seven empty
    // fields.
    auto scenarioLine = [](const std::string& comment) {
        return "FULL:0#RAND|" + kGoodFilter + "| | | | | | |" + comment;
    };
    // Refused in turn: a character outside Windows-1251, named with its code point; U+2028; bytes
    // that are not valid UTF-8; 65 characters. The same checks apply to regular stakes, and to
    // scenario lines, whose stake comment size is bounded separately.
    const TCase refused[] = {
        {{"stakes", "add", stake, "--comment", "Удача \xF0\x9F\x98\x80"},
         "Поле \"Комментарий\" содержит символ \"\xF0\x9F\x98\x80\" (U+1F600), которого нет в "
         "кодировке Windows-1251"},
        {{"stakes", "add", stake, "--comment", "a\xE2\x80\xA8z"},
         "Поле \"Комментарий\" содержит символ U+2028"},
        {{"stakes", "add", stake, "--comment", "a\xFF\xFEz"}, "неверная кодировка UTF-8"},
        {{"stakes", "add", stake, "--comment", longComment},
         "Поле \"Комментарий\" длиннее 64 символов (введено символов: 65)"},
        {{"regular", "add", "--start", stake, "--comment", "\xE2\x9C\x93"}, "(U+2713)"},
        {{"regular", "add", "--start", stake, "--comment", longComment}, "длиннее 64 символов"},
        {{"scenario", "add", scenarioLine("Шаг \xF0\x9F\x98\x80")}, "(U+1F600)"},
        {{"scenario", "add", scenarioLine(std::string(5000, 'x'))},
         "Комментарий ставки этой строки займет до"},
    };
    for (const TCase& c : refused) ExpectRefused(c.args, c.message);

    // 64 characters of Cyrillic fit the stake's field, and two such comments stay apart.
    std::string cyrillic;
    // Each character is two bytes in UTF-8 but one in Windows-1251. The limit counts characters,
    // so 128 input bytes still fit the 64-character field.
    for (int i = 0; i < 64; ++i) cyrillic += "ж";
    EXPECT_EQ(Run({"stakes", "add", stake, "--comment", cyrillic}).status, 0);
    const auto r = Run({"stakes", "list"});
    // The comment must end its row, which shows it was stored whole and not cut short.
    EXPECT_NE(r.out.find(cyrillic + "\n"), std::string::npos) << r.out;
}

TEST_F(CliDoor, ShreddingFormulasThatDoNotParseAreRefusedWithTheirPosition) {
    struct TCase {
        std::string formula;
        std::string message;
    };
    // Positions are 1-based. For "((((", position 5 is one past its four characters. In
    // "(n1+n2))*(n3", position 8 is the surplus closing bracket. In the last case, position 6 is
    // the first character after "n1 + ".
    const TCase refused[] = {
        {"((((",
         "Формула 1 \"((((\" не разбирается: Не хватает скобочки в позиции 5 (в конце "
         "формулы)"},
        {"n9+1", "Синтаксическая ошибка в позиции 1 (\"n9+1\")"},
        {"n1+", "Синтаксическая ошибка в позиции 4 (в конце формулы)"},
        {"(n1+n2))*(n3", "Синтаксическая ошибка в позиции 8 (\")*(n3\")"},
        {")n1(", "Синтаксическая ошибка в позиции 1"},
        {"n1 + \xD1\x84(n2)", "Синтаксическая ошибка в позиции 6 (\"\xD1\x84(n2)\")"},
    };
    for (const TCase& c : refused)
        ExpectRefused({"config", "set", "SHREDDING", "Formula1", c.formula}, c.message);
    // Only parsing is checked at the door, so "1/0" is accepted.
    for (const char* good : {"(n1+n2)/(p1+p2)", "n1/-n2", "-n1/n2", "1/0", "SQRT(n1)*PI"}) {
        // "--": a formula may begin with a minus.
        const auto r = Run({"config", "set", "SHREDDING", "Formula2", "--", good});
        EXPECT_EQ(r.status, 0) << good << "\n" << r.err;
    }
}

TEST_F(CliDoor, DamagedScenarioFilesAreReportedAndCopiedAsideBeforeARewrite) {
    struct TCase {
        const char* what;
        std::string bytes;
        std::string message;
        std::vector<std::string> kept;  // the lines taken
    };
    // A complete line with its CRLF ending, the prefix of the damaged files.
    const std::string good = kGoodLine + "\r\n";
    // cut: the last line has no line end. random: unreadable bytes. another program's: a
    // settings-style file in place of a scenario.
    const TCase cases[] = {
        {"cut",
         good + "FULL:0#RAND|TSD1#SUMS:1",
         "Файл обрезан: последняя строка не завершена",
         {kGoodLine}},
        {"random", good + "\x8f\x01\xff|\xfe#\r\n", "Строк, которые не выполнятся: 1", {}},
        {"another program's",
         "[Desktop Entry]\r\nName=Zentrix\r\n",
         "строка 1: Команда \"[Desktop Entry]\"",
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The working scenario path that the command line itself uses in this folder.
        const std::string working = WorkingScenarioPath(dir.Path());
        AtomicWriteFile(working, c.bytes);
        // Removes any backup left by the previous case, so the check below sees only the copy made
        // by this case.
        std::filesystem::remove(working + ".bak");
        auto r = Run({"scenario", "show"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A change says the same as a warning, keeps the file as it was beside it and goes on.
        r = Run({"scenario", "add", kGoodLine});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFileBytes(working + ".bak"), c.bytes);
        // A cut line is not taken: what is written is what was complete, and the new line.
        if (c.kept.size() == 1) {
            EXPECT_EQ(ReadScenarioFile(working), (TArgs{kGoodLine, kGoodLine}));
        }
        // Forecasts and tests do not run a damaged scenario.
        AtomicWriteFile(working, c.bytes);
        EXPECT_EQ(Run({"scenario", "forecast"}).status, 1);
    }
}

TEST_F(CliDoor, DamagedSettingsFilesAreReportedAndCopiedAsideBeforeARewrite) {
    const std::string ini = dir.File("Zentrix_8x20.ini");
    const std::string full = kSettings;
    struct TCase {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // Cutting nine characters into "Profit_2_Profit" leaves "Profit_2_" without a line end.
    // Cutting before "Profit_2_Overlap" leaves Profits=3 with only two prize entries, so 1 of the
    // 3 is missing.
    const TCase cases[] = {
        {"cut in a line", full.substr(0, full.find("Profit_2_Profit") + 9),
         "файл обрезан: после последней строки нет конца строки"},
        {"cut after a line", full.substr(0, full.find("Profit_2_Overlap")),
         "в разделе [STAKES] Profits=3, а записей выигрышей (Profit_N_Overlap и Profit_N_Profit) "
         "нет у 1 из них"},
        {"random", "\x8f\x01\xff\xfe\r\n\x03\x04=\x05\r\n",
         "строк, которые не являются строками файла настроек"},
        {"another program's", "[Desktop Entry]\r\nName=Zentrix\r\nExec=zentrix\r\n",
         "это файл настроек другой программы"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        AtomicWriteFile(ini, c.bytes);
        // Clears the previous case's backup so that the comparison below is this case's own.
        std::filesystem::remove(ini + ".bak");
        auto r = Run({"config", "show"});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Stake checks need the prize table, so they are refused while the settings are damaged.
        EXPECT_EQ(Run({"stakes", "check"}).status, 1);  // nothing is computed from it
        // Reading a damaged file leaves it byte for byte as written.
        EXPECT_EQ(ReadFileBytes(ini), c.bytes);
        // A change warns, keeps the damaged file beside it and is then written.
        r = Run({"config", "set", "STAKES", "Cost", "20"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFileBytes(ini + ".bak"), c.bytes);
        // The rewritten file now reads cleanly.
        EXPECT_EQ(Run({"config", "show"}).status, 0);
    }
}

}  // namespace
}  // namespace zentrix
