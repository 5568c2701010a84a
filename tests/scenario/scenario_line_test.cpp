/*
 * Tests the layout of a stored scenario line: a command, seven filter fields and a comment, joined
 * by bars, with each empty field written as a space. BuildLine makes such a line, and LineCommand,
 * LineFilter, LineFilters and LineComment read it back. IsSeparatorLine spots the empty line, and
 * TypedLine turns a line typed with bare empty fields into the stored form.
 */
#include "scenario/scenario_line.h"

#include <gtest/gtest.h>

namespace zentrix {
namespace {

TEST(ScenarioLine, BuildsAndReadsTheFields) {
    // With no filters, each of the seven filter fields is a single space and the comment is empty.
    EXPECT_EQ(BuildLine("FULL:0#RAND", {}, ""), "FULL:0#RAND| | | | | | | |");
    TFilterTexts filters = {"TSD1#SUMS:10#LMV:3#SF:1", "  "};
    const std::string line = BuildLine("EXCL:3#RAND", filters, "Test");
    // A blank filter text is stored as a space, like a missing one, and the comment follows the
    // eighth bar.
    EXPECT_EQ(line, "EXCL:3#RAND|TSD1#SUMS:10#LMV:3#SF:1| | | | | | |Test");
    EXPECT_EQ(LineCommand(line), "EXCL:3#RAND");
    EXPECT_EQ(LineFilter(line, 1), "TSD1#SUMS:10#LMV:3#SF:1");
    for (int k = 2; k <= 7; ++k) EXPECT_EQ(LineFilter(line, k), "") << k;
    EXPECT_EQ(LineComment(line), "Test");
    // Filters are numbered 1 to 7, so 0 and 8 read as empty.
    EXPECT_EQ(LineFilter(line, 0), "");
    EXPECT_EQ(LineFilter(line, 8), "");

    filters[6] = "TSD1#NUMS:5";
    // A comment of only spaces reads back as empty, and the seventh filter is the last field
    // before the comment.
    const std::string last = BuildLine("FULL:0#ALL", filters, "  ");
    EXPECT_EQ(LineFilter(last, 7), "TSD1#NUMS:5");
    EXPECT_EQ(LineComment(last), "");
    EXPECT_EQ(LineFilters(last),
              (TFilterTexts{"TSD1#SUMS:10#LMV:3#SF:1", "", "", "", "", "", "TSD1#NUMS:5"}));
}

TEST(ScenarioLine, ACommentHoldingABarIsCutThere) {
    const std::string line = BuildLine("FULL:0#RAND", {}, " a | b ");
    // The comment is trimmed and cut at its first bar, so " a | b " reads back as "a".
    EXPECT_EQ(LineComment(line), "a");
}

TEST(ScenarioLine, AnEmptyCommandKeepsTheFieldsInPlace) {
    const std::string line = BuildLine("", {"TSD1#NUMS:5"}, "c");
    EXPECT_EQ(LineCommand(line), "");
    EXPECT_EQ(LineFilter(line, 1), "TSD1#NUMS:5");
    EXPECT_EQ(LineComment(line), "c");
}

TEST(ScenarioLine, SeparatorsAndShortLines) {
    EXPECT_TRUE(IsSeparatorLine(""));
    EXPECT_FALSE(IsSeparatorLine(" "));
    EXPECT_EQ(LineCommand(""), "");
    // Here "x" is read as filter 1, not as the comment.
    EXPECT_EQ(LineComment("FULL:0#RAND|x"), "");
    // Bare empty fields between bars are passed over, so "x" is taken as filter 1. That is why
    // stored lines write an empty field as a space.
    EXPECT_EQ(LineFilter("||FULL:0#RAND|||x", 1), "x");
}

TEST(ScenarioLine, TypedEmptyFieldsKeepTheirPlace) {
    struct TCase {
        const char* typed;
        const char* filter2;
        const char* comment;
    };
    const TCase cases[] = {
        {"FULL#FIRST|TSD1#NUMS:10|||||||C", "", "C"},
        {"FULL#FIRST||TSD1#NUMS:5||||||C", "TSD1#NUMS:5", "C"},
        // Already spaced, as a stored line is: read as before, the tail after the comment cut.
        {"FULL#FIRST| |TSD1#NUMS:5| | | | | |C|tail", "TSD1#NUMS:5", "C"},
        {"FULL#FIRST|x|y", "y", ""},
    };
    for (const TCase& c : cases) {
        // TypedLine spaces out bare empty fields, so each field keeps its position when the line
        // is read.
        const std::string line = TypedLine(c.typed);
        EXPECT_EQ(LineCommand(line), "FULL#FIRST") << c.typed;
        EXPECT_EQ(LineFilter(line, 2), c.filter2) << c.typed;
        EXPECT_EQ(LineComment(line), c.comment) << c.typed;
    }
    // Nothing before the first bar is an empty command, not the first filter moved up.
    EXPECT_EQ(LineFilter(TypedLine("|TSD1#NUMS:5"), 1), "TSD1#NUMS:5");
    // An empty typed line stays empty, so it remains a separator.
    EXPECT_EQ(TypedLine(""), "");
}

}  // namespace
}  // namespace zentrix
