#include "core/draw_dialog.h"

#include <gtest/gtest.h>

#include "util/errors.h"
#include "util/format.h"

namespace zentrix {
namespace {

TEST(DrawDialog, LineCheck) {
    struct TCase {
        const char* line;
        bool accepted;
    };
    const TCase cases[] = {
        {"1;2;3;4;5;6;7;8;2", true},
        {" 20 , 1;2; 3;4;5;6;7 ; 4 ", true},  // both separators, blanks trimmed
        {"1;2;3;4;5;6;7;7;2", false},         // a repeated main number
        {"1;2;3;4;5;6;7;21;2", false},        // 21 is no number of the game
        {"0;2;3;4;5;6;7;8;2", false},
        {"1;2;3;4;5;6;7;8;5", false},  // the extra number is 1..4
        {"1;2;3;4;5;6;7;8;0", false},
        {"1;2;3;4;5;6;7;8", false},  // no extra number
        {"1;2;3;4;5;6;7;8;2;3", false},
        {"1;2;3;4;5;6;7;x;2", false},
        {"1;2;3;4;5;6;7;8.0;2", false},
        {"", false},
    };
    for (const TCase& c : cases) EXPECT_EQ(ParseDrawLine(c.line).has_value(), c.accepted) << c.line;
    auto typed = ParseDrawLine("9;3;1;20;14;6;11;17;3");
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->numbers, (TComb{9, 3, 1, 20, 14, 6, 11, 17}));  // the order typed
    EXPECT_EQ(typed->extra, 3);
}

TEST(DrawDialog, OpensOnTheRecordAndGivesTheResult) {
    SetClock([] { return EncodeDate(2024, 5, 6) + EncodeTime(21, 15, 40); });
    TDraw blank;
    blank.Number = 106;
    TDrawDialogFields f = DrawDialogFields(blank);
    EXPECT_EQ(f.number, 106);
    EXPECT_EQ(f.numbersLine, "0;0;0;0;0;0;0;0;0");
    EXPECT_EQ(DateTimeText(f.date), "06.05.2024 21:15");  // now, for a record without a date
    EXPECT_THROW(DrawDialogResult(f), EConvertError);
    try {
        DrawDialogResult(f);
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Введена некорректная комбинация!");
    }

    TDraw stored;
    stored.Number = 105;
    stored.Numbers = {3, 8, 1, 20, 14, 6, 11, 17};
    stored.Extra = 2;
    stored.SetDateText("07.03.2024 19:30");
    f = DrawDialogFields(stored);
    EXPECT_EQ(f.numbersLine, "3;8;1;20;14;6;11;17;2");
    EXPECT_EQ(DrawDialogResult(f), stored);

    // Eight sound numbers without the extra one: the message says what is missing.
    f.numbersLine = "3;8;1;20;14;6;11;17";
    try {
        DrawDialogResult(f);
        ADD_FAILURE() << "no extra number accepted";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), Format(kMissingExtraNumber, {kExtraMax}).c_str());
    }
    for (const char* bad : {"3;8;1;20;14;6;11;11", "3;8;1;20;14;6;11;21", "3;8;1;20;14;6;11"}) {
        f.numbersLine = bad;
        EXPECT_THROW(
            {
                try {
                    DrawDialogResult(f);
                } catch (const EConvertError& e) {
                    EXPECT_STREQ(e.what(), kBadDrawLine) << bad;
                    throw;
                }
            },
            EConvertError);
    }
    f = DrawDialogFields(stored);

    // The date picker gives the date, the time picker the time.
    f.date = EncodeDate(2024, 3, 8) + EncodeTime(1, 2, 0);
    f.time = EncodeDate(1999, 1, 1) + EncodeTime(20, 45, 0);
    EXPECT_EQ(DrawDialogResult(f).DateText(), "08.03.2024 20:45");

    stored.SetDateText("99.99.9999 99:99");  // a damaged date opens on now
    EXPECT_EQ(DateTimeText(DrawDialogFields(stored).date), "06.05.2024 21:15");
    SetClock({});
}

TEST(DrawDialog, RefusesADrawNumberThatLeavesNoNextOne) {
    TDrawDialogFields f;
    f.numbersLine = "1;2;3;4;5;6;7;8;2";
    f.number = kMaxDrawNumber;
    EXPECT_EQ(DrawDialogResult(f).Number, 2147483646);
    for (int32_t bad : {INT32_MAX, 0}) {
        f.number = bad;
        EXPECT_THROW(DrawDialogResult(f), EConvertError) << bad;
    }
    EXPECT_THROW(CheckDrawNumber(int64_t{INT32_MAX}), EConvertError);
}

TEST(DrawDialog, ChangedDrawKeepsWhatIsNotGiven) {
    TDraw stored;
    stored.Number = 7;
    stored.Numbers = {3, 8, 1, 20, 14, 6, 11, 17};
    stored.Extra = 0;  // unknown
    EXPECT_EQ(ChangedDraw(stored, {}), stored);

    TDraw renumbered = ChangedDraw(stored, {9, std::nullopt, std::nullopt});
    EXPECT_EQ(renumbered.Number, 9);
    EXPECT_EQ(renumbered.Extra, 0);
    EXPECT_EQ(renumbered.DateText(), "");  // no date stays none

    TDraw dated = ChangedDraw(stored, {std::nullopt, std::nullopt, "08.03.2024 20:45"});
    EXPECT_EQ(dated.DateText(), "08.03.2024 20:45");
    EXPECT_EQ(dated.Numbers, stored.Numbers);
    EXPECT_EQ(ChangedDraw(dated, {std::nullopt, std::nullopt, ""}).DateText(), "");

    TDraw relined = ChangedDraw(dated, {std::nullopt, "1;2;3;4;5;6;7;8;3", std::nullopt});
    EXPECT_EQ(relined.Numbers, (TComb{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(relined.Extra, 3);
    EXPECT_EQ(relined.DateText(), "08.03.2024 20:45");

    // What is given is checked as the dialog checks it.
    const TDrawChange bad[] = {
        {std::nullopt, "1;2;3;4;5;6;7;8;0", std::nullopt},  // a typed extra number is 1..4
        {int64_t{INT32_MAX}, std::nullopt, std::nullopt},
        {int64_t{INT32_MAX} + 1, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, "08.03.2024 9:30"},
    };
    for (const TDrawChange& c : bad) EXPECT_THROW(ChangedDraw(stored, c), EConvertError);
}

// A number the archive holds is refused for any draw; a new draw must come after the newest,
// an edit keeps its place.
TEST(DrawDialog, DrawPlaceInTheArchive) {
    TDrawsArray draws;
    for (int n : {101, 102, 105}) {
        TDraw d;
        d.Number = n;
        draws.push_back(d);
    }
    struct TCase {
        int64_t number;
        int editIndex;
        const char* refusal;  // nullptr: accepted
    };
    const TCase cases[] = {
        {106, -1, nullptr},
        {2000, -1, nullptr},
        {105, -1, "Тираж № 105 уже есть в архиве!"},
        {101, -1, "Тираж № 101 уже есть в архиве!"},
        {103, -1,
         "Тираж № 103 не может быть добавлен: новый тираж должен идти после последнего "
         "тиража архива (№ 105), его номер должен быть больше."},
        {1, -1, "Тираж № 1 не может быть добавлен"},
        {102, 1, nullptr},  // the edited draw keeps its own number
        {103, 1, nullptr},  // or takes one no draw holds
        {1, 0, nullptr},
        {105, 0, "Тираж № 105 уже есть в архиве!"},
        {101, 2, "Тираж № 101 уже есть в архиве!"},
    };
    for (const TCase& c : cases) {
        try {
            CheckDrawPlace(draws, c.number, c.editIndex);
            EXPECT_EQ(c.refusal, nullptr) << c.number << " accepted";
        } catch (const EConvertError& e) {
            ASSERT_NE(c.refusal, nullptr) << c.number << ": " << e.what();
            EXPECT_TRUE(std::string(e.what()).starts_with(c.refusal)) << e.what();
        }
    }
    EXPECT_NO_THROW(CheckDrawPlace({}, 1));  // an empty archive takes any first draw
}

}  // namespace
}  // namespace zentrix
