/*
 * Checks the tables of level and stop modes: the code and item text for each mode number, the
 * reverse lookup from a code, and which modes are per-value or list modes. It also checks
 * LevelTest, which judges one row of statistic values against a mode and its level text. That
 * check runs under a comma decimal separator. List modes must throw when a cell they read is not a
 * number, while modes with a fallback take such a cell as that fallback.
 */
#include "scenario/filter_modes.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/errors.h"

namespace zentrix {
namespace {

TEST(FilterModes, CodesItemsAndGroups) {
    EXPECT_EQ(LevelModeCode(0), "LNO");
    EXPECT_EQ(LevelModeCode(19), "WMV");
    EXPECT_EQ(LevelModeCode(31), "LVA");
    // Mode 32 is past the table and gives an empty code, while an item out of range gives the
    // error marker text.
    EXPECT_EQ(LevelModeCode(32), "");
    EXPECT_EQ(LevelModeItem(22), "\"Период min\": не менее заданного значения");
    EXPECT_EQ(LevelModeItem(-1), "# ERROR #");
    EXPECT_EQ(StopModeCode(kStopPercent), "SP");
    EXPECT_EQ(StopModeItem(kStopEmpty), "Пока список не будет пуст и откатить на шаг");
    EXPECT_EQ(StopModeItem(6), "# ERROR #");
    // Case is ignored and the ":1" after the code is not part of it, but a shortened "LN" matches
    // nothing.
    EXPECT_EQ(MatchLevelCode("pxr:1"), 30);
    EXPECT_EQ(MatchLevelCode("LN"), -1);
    EXPECT_EQ(MatchStopCode("sz"), kStopEmpty);

    std::string perValue, list;
    for (int m = 0; m < kLevelModeCount; ++m) {
        if (IsPerValueMode(m)) perValue += std::to_string(m) + " ";
        if (IsListMode(m)) list += std::to_string(m) + " ";
    }
    // Modes 21, 24, 27 and 30 are in both lists.
    EXPECT_EQ(perValue, "1 2 3 4 7 8 9 10 13 14 15 16 19 20 21 22 23 24 25 26 27 28 29 30 ");
    EXPECT_EQ(list, "5 6 11 12 17 18 21 24 27 30 31 ");
}

TEST(FilterModes, RowTests) {
    // The guard sets ',' as the decimal separator for this test, so "12,5" and "3,25" are read as
    // numbers.
    test::TFormatGuard comma(',');
    TStatValues row;
    row.Value = 12;
    row.Count = "4";
    row.CountPercent = "12,5";
    row.Depth = "-";  // never occurred: unconvertible
    row.DepthPercent = "";
    row.Weight = "1.5";
    row.Period = "3,25";
    struct TCase {
        int mode;
        const char* level;
        bool passes;
    };
    // Against Count "4", mode 13 passes level "4" and fails "5". A non-numeric level "x", an empty
    // level, and the out-of-range mode 32 all fail without throwing.
    const TCase cases[] = {
        {0, "", true},      {13, "4", true},     {13, "5", false},      {15, "4", true},
        {15, "3", false},   {17, "1;4", true},   {17, "1-3;1", false},  {14, "12", true},
        {16, "12", false},  {18, "12", false},   {1, "0", true},        {1, "1", false},
        {3, "65535", true}, {3, "65534", false}, {19, "1", true},       {20, "1", false},
        {26, "3", false},   {25, "3", true},     {31, "10-14;2", true}, {31, "13", false},
        {13, "x", false},   {13, "", false},     {32, "1", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LevelTest(c.mode, row, c.level), c.passes) << c.mode << " " << c.level;
}

TEST(FilterModes, AListModeStopsAtACellThatIsNoNumber) {
    test::TFormatGuard comma(',');
    TStatValues row;
    row.Label = "7";
    row.Depth = "-";
    row.DepthPercent = "";
    row.PeriodMin = "2,5";  // a number, but not the integer the mode wants
    row.Period = "x";
    struct TCase {
        int mode;
        const char* message;
    };
    const TCase cases[] = {
        {5, "Значение \"-\" в столбце \"Глубина\" (строка [7]) не является целым числом"},
        {6, "Значение \"\" в столбце \"Глубина в %\" (строка [7]) не является числом"},
        {24, "Значение \"2,5\" в столбце \"Период min\" (строка [7]) не является целым числом"},
        {27, "Значение \"x\" в столбце \"Период\" (строка [7]) не является числом"},
    };
    // Each list mode throws EConvertError naming the value, the column and the row label. Integer
    // modes refuse "2,5" even though it is a number.
    for (const TCase& c : cases) {
        try {
            LevelTest(c.mode, row, "0;1");
            ADD_FAILURE() << c.mode << " passed without an error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The modes with a fallback take such a cell as their fallback.
    EXPECT_TRUE(LevelTest(1, row, "0"));
    EXPECT_TRUE(LevelTest(3, row, "65535"));
}

}  // namespace
}  // namespace zentrix
