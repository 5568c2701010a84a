/*
 * Checks which scenario lines CheckScenarioLine takes and which it refuses, and the text of each
 * refusal. A Refusal helper turns an EConvertError into its message, or an empty string when the
 * line is taken. Other tests cover the LVA mode needing a statistic that parses its labels, and
 * the stake comment length check measured on the longest variant. A last test covers the summary
 * FindLineProblems gives for a whole file.
 */
#include "scenario/line_check.h"

#include <gtest/gtest.h>

#include "scenario/filter_variants.h"
#include "scenario/scenario_line.h"
#include "stats/stats_env.h"
#include "util/errors.h"

namespace zentrix {
namespace {

using test::TStatsEnv;

// The refusal's text; empty when the line is taken.
template <class TCheck>
std::string Refusal(TCheck check) {
    // Only EConvertError is caught; any other exception escapes and fails the test.
    try {
        check();
        return {};
    } catch (const EConvertError& e) {
        return e.what();
    }
}

// Every word of a line is read as written or the line is refused: the decoders would take
// defaults for what they do not know, and the scenario would run something else.
TEST(LineCheck, ALineRunsAsWrittenOrIsRefused) {
    TStatsEnv env;
    struct TCase {
        std::string line;
        std::string refusal;  // the start of the message; empty: taken
    };
    // f is a filter the checker takes. tail leaves filter slots 2 to 7 blank, so text after it
    // lands in the comment, the ninth field.
    const std::string f = "TSD1#NUMS:10#LNO:#SF:0";
    const std::string tail = "| | | | | | |";
    // A case passes when the refusal contains the expected text, so most entries give only a
    // distinctive part of the message.
    const TCase cases[] = {
        {"", ""},  // a separator
        {"FULL:0#RAND|" + f + tail + "Коммент", ""},
        {"FULL#RAND|" + f, ""},
        {"excl:3#all#clr#nex|BMF19#nums:1-10;2#LDV:1,2#ST:3#-1.5:0,25:1:1:0", ""},
        {"CURR|TSD1#NUMS:0,5#CDV:1;2#SV:0", ""},
        {"FULL:0#NONE" + tail + "|", ""},  // no filter at all
        {"FULL:0#RAND|" + f + "|" + f + "|" + f + "|" + f + "|" + f + "|" + f + "|" + f + "|Ком",
         ""},
        {" " + tail, "Команда \"\": не задан начальный список"},
        {"XXXX#RAND|" + f, "Команда \"XXXX#RAND\": неизвестный начальный список \"XXXX\""},
        {"FULLX:0#RAND|" + f, "Команда \"FULLX:0#RAND\": неизвестный начальный список"},
        {"FULL:0:1#RAND|" + f, "Команда \"FULL:0:1#RAND\": лишнее \":1\""},
        {"EXCL:-3#RAND|" + f, "Команда \"EXCL:-3#RAND\": количество тиражей \"-3\""},
        {"EXCL:99999999999#RAND|" + f, "Команда \"EXCL:99999999999#RAND\": количество тиражей"},
        {"FULL:0#RANDOM|" + f, "Команда \"FULL:0#RANDOM\": неизвестное действие"},
        {"FULL:0#RAND#NEXT|" + f, "Команда \"FULL:0#RAND#NEXT\": неизвестный флаг \"NEXT\""},
        {"FULL:0#RAND|TSD1#NOPE:1",
         "Фильтр 1 \"TSD1#NOPE:1\": статистики \"NOPE\" в программе нет"},
        {"FULL:0#RAND|TSD1#NUMSX:1", "Фильтр 1 \"TSD1#NUMSX:1\": статистики \"NUMSX\""},
        {"FULL:0#RAND| |TSD1#NUMS:abc", "Фильтр 2 \"TSD1#NUMS:abc\": длины выборки \"abc\""},
        {"FULL:0#RAND|TSD1#NUMS:0", "Фильтр 1 \"TSD1#NUMS:0\": длины выборки \"0\""},
        {"FULL:0#RAND|TSD1#NUMS:1:2", "Фильтр 1 \"TSD1#NUMS:1:2\": лишнее \":2\""},
        {"FULL:0#RAND|TSD1", "Фильтр 1 \"TSD1\": не задана статистика"},
        {"FULL:0#RAND| # ", "Фильтр 1 \"#\": не задана статистика"},
        {"FULL:0#RAND|Комментарий", "Фильтр 1 \"Комментарий\": первое слово"},
        {"FULL:0#RAND|tsd1#NUMS:10", "Фильтр 1 \"tsd1#NUMS:10\": первое слово"},
        {"FULL:0#RAND|TSDx#NUMS:10", "Фильтр 1 \"TSDx#NUMS:10\": первое слово"},
        {"FULL:0#RAND|TSD20#NUMS:10", "Фильтр 1 \"TSD20#NUMS:10\": первое слово"},
        {"FULL:0#RAND|TSD-1#NUMS:10", "Фильтр 1 \"TSD-1#NUMS:10\": первое слово"},
        {"FULL:0#RAND|TSD1#NUMS:10#XYZ:1",
         "неизвестный режим выделения \"XYZ\"; допустимы LNO, LMV"},
        {"FULL:0#RAND|TSD1#NUMS:10#LMV", "значения \"\" режима LMV должны быть списком чисел"},
        {"FULL:0#RAND|TSD1#NUMS:10#LDV:1;x", "значения \"1;x\" режима LDV"},
        {"FULL:0#RAND|TSD1#NUMS:10#LNO:#SZZ:1", "неизвестное условие остановки \"SZZ\""},
        {"FULL:0#RAND|TSD1#NUMS:10#LNO:#ST", "число условия остановки ST \"\""},
        {"FULL:0#RAND|TSD1#NUMS:10#LNO:#ST:-1", "число условия остановки ST \"-1\""},
        {"FULL:0#RAND|TMD1#NUMS:10#LNO:#SC:5", "В режиме мультивыделения"},
        {"FULL:0#RAND|" + f + "#1:2:3:1:2", "веса \"1:2:3:1:2\""},
        {"FULL:0#RAND|" + f + "#1e3:2:3:1:0", "веса \"1e3:2:3:1:0\""},
        {"FULL:0#RAND|" + f + "#1:2:3:1:0#", ""},  // consecutive "#" count as one
        {"FULL:0#RAND|" + f + "#1:2:3:1:0#x", "лишнее слово \"x\""},
        {"FULL:0#RAND|" + f + tail + "A|B", "В строке сценария полей больше 9"},
        {"FULL:0#RAND|" + f + tail + "Смайл \xF0\x9F\x98\x80",
         "Поле \"Комментарий\" содержит символ"},
        {"FULL:0#RAND|" + f + tail + "a\xC2\x98z", "Поле \"Комментарий\" содержит управляющий"},
        {"FULL:0#RAND|" + f + "\xFF" + tail, "Поле \"Строка сценария\" содержит байты"},
    };
    for (const TCase& c : cases) {
        const std::string refusal = Refusal([&] { CheckScenarioLine(c.line, env.list); });
        // An empty expected refusal means the line must be taken with no message at all.
        if (c.refusal.empty())
            EXPECT_EQ(refusal, "") << c.line;
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.line << "\n" << refusal;
    }
}

// LVA needs a statistic that reads its value labels back.
TEST(LineCheck, ValueListModeNeedsAStatisticThatParsesItsLabels) {
    TStatsEnv env;
    int parsing = -1, notParsing = -1;
    // Keeps the last method that can parse and the last that cannot; both must exist in the test
    // environment.
    for (int i = 0; i < env.list.MethodCount(); ++i) {
        const TStatMethod& m = env.list.MethodAt(i);
        (m.Class->CanParse() ? parsing : notParsing) = i;
    }
    ASSERT_GE(parsing, 0);
    ASSERT_GE(notParsing, 0);
    // Both lines use the method's own code, so the only difference between them is whether the
    // statistic can parse.
    auto line = [&](int entry) {
        const TStatMethod& m = env.list.MethodAt(entry);
        return "FULL:0#RAND|TSD1#" + m.Class->CodeOf(m.Index) + ":10#LVA:1";
    };
    EXPECT_EQ(Refusal([&] { CheckScenarioLine(line(parsing), env.list); }), "");
    EXPECT_NE(Refusal([&] {
                  CheckScenarioLine(line(notParsing), env.list);
              }).find("не доступен режим выделения по списку значений"),
              std::string::npos);
}

// The stake comment of every variant fits its field: its longest variant is measured.
TEST(LineCheck, StakeCommentsOfEveryVariantFitTheirField) {
    TStatsEnv env;
    const std::string f = "TSD1#NUMS:10#LNO:#SF:0";
    auto withComment = [&](size_t length) {
        return "FULL:0#RAND|" + f + "| | | | | | |" + std::string(length, 'x');
    };
    // "01.001: " + comment + " @ FULL#RAND + " + filter: 8 + 15 + 22 characters besides it.
    const size_t room = kScenarioStakeCommentLimit - 8 - 15 - f.size();
    EXPECT_EQ(Refusal([&] { CheckStakeCommentLength(withComment(room), env.list, 1); }), "");
    EXPECT_NE(Refusal([&] {
                  CheckStakeCommentLength(withComment(room + 1), env.list, 1);
              }).find("займет до 256 символов, а в файле ставок для него 255"),
              std::string::npos);
    // Line 100 takes one digit more.
    EXPECT_NE(Refusal([&] { CheckStakeCommentLength(withComment(room), env.list, 100); }), "");
    // The longest window length and level value count, not the first ones.
    const std::string wide =
        "FULL:0#RAND|TSD1#NUMS:1,100000#LMV:1,2,1000000#SF:0| | | | | | |" + std::string(205, 'x');
    // The first variant, with window 1 and level 1, would fit. But window 100000 and level 1000000
    // push the longest variant's comment over the limit, while the same 205 characters fit in the
    // narrow line.
    EXPECT_NE(Refusal([&] { CheckStakeCommentLength(wide, env.list, 1); }), "");
    const std::string narrow =
        "FULL:0#RAND|TSD1#NUMS:1,2#LMV:1,2#SF:0| | | | | | |" + std::string(205, 'x');
    EXPECT_EQ(Refusal([&] { CheckStakeCommentLength(narrow, env.list, 1); }), "");
    // What is measured is what a run writes for that variant.
    const TFilterVariants variants(
        {DecodeFilterItem("TSD1#NUMS:1,100000#LMV:1,2,1000000#SF:0", env.list)});
    // Longest() must give a comment at least as long as that of every variant At(k).
    const std::string longest =
        ScenarioStakeComment(1, 6, "", DecodeCommand("FULL:0#RAND"), variants.Longest());
    for (size_t k = 0; k < variants.Count(); ++k)
        EXPECT_LE(
            ScenarioStakeComment(1, 6, "", DecodeCommand("FULL:0#RAND"), variants.At(k)).size(),
            longest.size());
}

TEST(LineCheck, FileProblemsNameTheFirstLines) {
    TStatsEnv env;
    std::vector<std::string> lines = {"FULL:0#RAND|TSD1#NUMS:10", ""};
    for (int i = 0; i < 7; ++i) lines.push_back("BAD" + std::to_string(i));
    const TLineProblems problems = FindLineProblems(lines, env.list);
    // Seven bad lines are counted; the good first line and the empty separator are not.
    EXPECT_EQ(problems.count, 7);
    ASSERT_EQ(problems.shown.size(), 5u);
    EXPECT_EQ(problems.shown[0].rfind("строка 3: Команда \"BAD0\"", 0), 0u) << problems.shown[0];
    EXPECT_NE(problems.Text().find("\n... и еще строк с ошибками: 2"), std::string::npos);
    EXPECT_EQ(FindLineProblems({lines[0], lines[1]}, env.list).count, 0);
}

}  // namespace
}  // namespace zentrix
