/*
 * Feeds random garbled text to the scenario decoders and checks that a damaged scenario file still
 * loads. The text is built from the tokens scenario lines use plus random bytes. For each text,
 * the filter item, command and line splitters must not throw. Their outputs must also settle into
 * a form that decoding and encoding again leaves unchanged. The file test reads a malformed data
 * file through the checked reader and inspects the damage report. It then checks that every loaded
 * line, refused ones included, still decodes in its command and all seven filter slots.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "scenario/filter_item.h"
#include "scenario/scenario.h"
#include "scenario/scenario_file.h"
#include "scenario/scenario_line.h"
#include "scenario/script_command.h"
#include "stats/stats_env.h"

namespace zentrix {
namespace {

using test::TStatsEnv;

// Every field a decoded item carries. The statistic word is left out when a method matched
// (its canonical form is the code and the window lengths).
std::string Fields(const TFilterItem& item) {
    std::ostringstream out;
    // Coefficients are compared through their CoefText form, and the two modes are cast to int so
    // they print as numbers.
    out << item.Enabled << '|' << (item.Method ? "" : item.StatText) << '|' << item.Method.Code()
        << '|' << item.DrawsLen << '|' << item.DrawsSortOrder << item.BottomUp << item.MultiSelect
        << item.KeepSelected << '|' << int(item.LevelMode) << ':' << item.LevelValue << '|'
        << item.CDLOverride << ':' << CoefText(item.CoefCount) << ':'
        << CoefText(item.CoefDeviation) << ':' << CoefText(item.CoefLevel) << ':'
        << item.CoefPercents << item.CoefAbs << '|' << int(item.StopMode) << ':' << item.StopValue;
    return out.str();
}

// Garbled text made of the pieces scenario text is made of, and of stray bytes.
std::string RandomText(std::mt19937& rng) {
    static const char* const kPieces[] = {
        "#",
        ":",
        "|",
        ";",
        ",",
        ".",
        "-",
        " ",
        "TSD",
        "BMF",
        "bmf",
        "NUMS",
        "nums",
        "POS3",
        "SUMS",
        "LMV",
        "lva",
        "WDV",
        "SF",
        "st",
        "SZ",
        "1",
        "0",
        "12",
        "-5",
        "1-10;2",
        "0.125",
        "0,5",
        "1e5",
        "FULL",
        "EXCL",
        "curr",
        "RAND",
        "all",
        "CLR",
        "nex",
        "Проба",
        "\xFF",
        "\xC3",
        "\t",
        "\r",
        "99999999999",
        "1.5:0.25:1:1:0",
    };
    // Zero pieces is allowed, so the empty string is among the inputs.
    std::uniform_int_distribution<int> count(0, 24);
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    for (int n = count(rng); n > 0; --n) {
        // About one pick in eight is a raw byte from 0 to 255, which can be a NUL or a lone byte
        // of a multibyte sequence.
        if (rng() % 8 == 0)
            text += static_cast<char>(byte(rng));
        else
            text += kPieces[piece(rng)];
    }
    return text;
}

TEST(ScenarioDecoders, GarbledTextDecodesToAStableCanonicalForm) {
    TStatsEnv env;
    // The fixed seed gives the same 600 texts on every run, so a failure reproduces, and
    // SCOPED_TRACE prints the text that failed.
    std::mt19937 rng(20240307);
    for (int i = 0; i < 600; ++i) {
        const std::string text = RandomText(rng);
        SCOPED_TRACE(text);

        TFilterItem item;
        ASSERT_NO_THROW(item = DecodeFilterItem(text, env.list));
        // The first decode may change the text; only its encoding is required to survive a second
        // decode and encode unchanged.
        const std::string canonical = EncodeFilterItem(item);
        const TFilterItem again = DecodeFilterItem(canonical, env.list);
        EXPECT_EQ(EncodeFilterItem(again), canonical);
        // Fields are compared only when the first decode found a statistic; for other texts only
        // the encoded form must be stable.
        if (item.Method || !item.StatText.empty()) {
            EXPECT_EQ(Fields(again), Fields(item));
        }

        TScriptCommand command;
        ASSERT_NO_THROW(command = DecodeCommand(text));
        EXPECT_EQ(DecodeCommand(EncodeCommand(command)), command);
        EXPECT_NO_THROW(DescribeCommand(command));

        // Rebuilding a line from its three parts must give a line that splits back into the same
        // parts, though the text itself may differ.
        const TFilterTexts filters = LineFilters(text);
        const std::string line = BuildLine(LineCommand(text), filters, LineComment(text));
        EXPECT_EQ(LineCommand(line), LineCommand(text));
        EXPECT_EQ(LineFilters(line), filters);
        EXPECT_EQ(LineComment(line), LineComment(text));
    }
}

TEST(ScenarioDecoders, AMalformedFileLoadsSaysWhichLinesWouldNotRunAndEveryLineDecodes) {
    TStatsEnv env;
    TScenarioFileRead read;
    ASSERT_NO_THROW(
        read = ReadCheckedScenarioFile(ZENTRIX_TEST_DATA "/scenario_malformed.lsc", env.list));
    // Every line is taken, to be corrected or deleted; the report names those that would not run.
    EXPECT_EQ(read.damage.substr(0, read.damage.find('\n')), "Строк, которые не выполнятся: 6.");
    // The report names its first five problem lines and counts the rest, so six bad lines give
    // five named and a closing count of 1.
    for (const char* named :
         {"строка 3: Команда \"XYZ#??\"", "строка 5: Фильтр 1 \"TSD1\": не задана",
          "... и еще строк с ошибками: 1"})
        EXPECT_NE(read.damage.find(named), std::string::npos) << named << "\n" << read.damage;
    // Report line numbers start at 1, while scenario.Line indexes from 0; the first line is good
    // and must not be named.
    EXPECT_EQ(read.damage.find("строка 1:"), std::string::npos);
    TScenario scenario;
    scenario.Assign(read.lines);
    // All eight lines are kept, bad ones included, and the blank separator at index 1 stays empty.
    ASSERT_EQ(scenario.Count(), 8);
    EXPECT_EQ(scenario.Line(1), "");
    EXPECT_EQ(DescribeCommand(DecodeCommand(LineCommand(scenario.Line(0)))),
              "Исключить 3 тиражей; Все; Удалить ставки; Только новые ставки");
    EXPECT_EQ(CanonicalFilterText(LineFilter(scenario.Line(0), 1), env.list),
              "BSF2#NUMS:10,20#CDV:1-3;1#ST:2");
    EXPECT_EQ(LineComment(scenario.Line(0)), "Проба");
    // Lines the report refused must still decode without throwing, in the command and in every
    // filter slot from 1 to 7.
    for (const std::string& line : scenario.Lines()) {
        EXPECT_NO_THROW(DecodeCommand(LineCommand(line)));
        for (int k = 1; k <= 7; ++k)
            EXPECT_NO_THROW(CanonicalFilterText(LineFilter(line, k), env.list));
    }
}

}  // namespace
}  // namespace zentrix
