/*
 * Checks how rating rows become scenario script lines. RatingScriptLine takes the filters after "
 * @ " in a comment, which are separated by " + ", and joins them with '|'. It pads them with
 * single-space fields to eight fields and ends the line with the text before " @ ".
 * RatingsToScript does this for the chosen row indices and refuses, with a message, each row whose
 * line would not run.
 */
#include "stakes/ratings_script.h"

#include <gtest/gtest.h>

#include "scenario/scenario_line.h"
#include "stats/stats_env.h"

namespace zentrix {
namespace {

// Only the comment varies between rows; the stake count is fixed at one.
TRatingRec Row(const std::string& comment) {
    TRatingRec row;
    row.Comment = comment;
    row.Stakes = 1;
    return row;
}

TEST(RatingsScript, ScenarioCommentBecomesTheVariantsLine) {
    const std::string line =
        RatingScriptLine("01.002: суммы @ FULL:0#RAND + TSD1#SUMS:10#LMV:3#SF:1 + TSD1#NUMS:5");
    EXPECT_EQ(line, "FULL:0#RAND|TSD1#SUMS:10#LMV:3#SF:1|TSD1#NUMS:5| | | | | |01.002: суммы");
    EXPECT_EQ(LineCommand(line), "FULL:0#RAND");
    EXPECT_EQ(LineFilter(line, 2), "TSD1#NUMS:5");
    // Unused slots hold a single space and read back as empty.
    EXPECT_EQ(LineFilter(line, 7), "");
    EXPECT_EQ(LineComment(line), "01.002: суммы");
    // With no " @ " the whole text is the command, and the comment field stays empty.
    EXPECT_EQ(RatingScriptLine("FULL:0#RAND"), "FULL:0#RAND| | | | | | | |");
}

TEST(RatingsScript, RowsWithoutAFilterAreRefused) {
    test::TStatsEnv env;
    const TRatingsArray ratings = {Row("Ставка \"вручную\""),
                                   Row("x @ FULL:0#RAND + TSD1#NUMS:10#LMV:3#SF:1"),
                                   Row("y @ FULL:0#RAND + TSD1#NOSUCH:1")};
    // Indices are taken in the listed order and errors follow that order. So errors[0] belongs to
    // row 0, whose comment has no " @ " at all, and row 2 is refused for its unknown filter.
    const TRatingsScript script = RatingsToScript(ratings, {1, 0, 2}, env.list);
    EXPECT_EQ(script.lines,
              std::vector<std::string>{"FULL:0#RAND|TSD1#NUMS:10#LMV:3#SF:1| | | | | | |x"});
    ASSERT_EQ(script.errors.size(), 2u);
    EXPECT_EQ(script.errors[0], "Строку\n\nСтавка \"вручную\"\n\nневозможно добавить в сценарий!");
}

// A comment cut at 255 characters by an older run, or another filter the line would not run as
// written, is refused with the reason; the other rows' lines are made.
TEST(RatingsScript, RowsWhoseLineWouldNotRunAreRefusedWithTheReason) {
    test::TStatsEnv env;
    const TRatingsArray ratings = {
        Row("01.001: a @ FULL#RAND + TSD1#NUMS:10#LMV:3#SF:1 + TSD1#NUMS:5#LM"),
        Row("01.002: b @ FULL#RAND + TSD1#NUMS:10#LMV:3#SF:1 + TSD1#NUMS:x#LNO:#SF:0"),
        Row("01.003: c @ FULL#RAND + TSD1#NUMS:10#LMV:3#SF:1")};
    // The reason names a filter by its place counted from 1 after the command, so row 0's
    // "TSD1#NUMS:5#LM" is filter 2.
    const TRatingsScript script = RatingsToScript(ratings, {0, 1, 2}, env.list);
    EXPECT_EQ(script.lines,
              std::vector<std::string>{"FULL#RAND|TSD1#NUMS:10#LMV:3#SF:1| | | | | | |01.003: c"});
    ASSERT_EQ(script.errors.size(), 2u);
    EXPECT_NE(script.errors[0].find("невозможно добавить в сценарий!\n\nФильтр 2 "
                                    "\"TSD1#NUMS:5#LM\": неизвестный режим выделения \"LM\""),
              std::string::npos)
        << script.errors[0];
    EXPECT_NE(script.errors[1].find("длины выборки \"x\""), std::string::npos) << script.errors[1];
}

}  // namespace
}  // namespace zentrix
