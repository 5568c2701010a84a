/*
 * Checks the manual-stake dialog's field handling: the defaults NewStakeFields fills in, how typed
 * numbers are read by StakeNumbersSum, ParseStakeNumbers and GenerateFromNumbers, and the
 * validation in StakeDialogResult and CheckMultiStakeFields. A refused field comes back as an
 * EConvertError carrying a fixed message.
 */
#include "stakes/stake_dialog.h"

#include <gtest/gtest.h>

#include "core/comb_list.h"
#include "stakes/stakes_env.h"

namespace zentrix {
namespace {

TEST(StakeDialog, DefaultsAndSum) {
    // The numbers keep the order given, joined by semicolons; with no combination the field is
    // empty.
    const TStakeDialogFields fields = NewStakeFields(42, test::Comb({3, 1, 2, 4, 5, 6, 7, 20}));
    EXPECT_EQ(fields.draw, 42);
    EXPECT_EQ(fields.draws, 1);
    EXPECT_EQ(fields.numbers, "3;1;2;4;5;6;7;20");
    EXPECT_EQ(fields.comment, "Ставка \"вручную\"");
    EXPECT_EQ(NewStakeFields(1, std::nullopt).numbers, "");
    // The sum skips what is not a number: 1 + 2 + 30 = 33, with the x left out.
    EXPECT_EQ(StakeNumbersSum("1; 2,x;30"), 33);
}

// Wherever numbers are typed, the separators the paste accepts are accepted.
TEST(StakeDialog, NumbersTypedWithThePastesSeparators) {
    // Each string holds 1 to 8 with different separators, so the sum is 36 and exactly one
    // combination comes out.
    for (const char* typed : {"1 2 3 4 5 6 7 8", "1\t2 3|4:5.6-7;8", "1,  2 ,3 4 5 6 7 8"}) {
        EXPECT_EQ(StakeNumbersSum(typed), 36) << typed;
        EXPECT_EQ(ParseStakeNumbers(typed), test::Comb({1, 2, 3, 4, 5, 6, 7, 8})) << typed;
        TCombsArray mine;
        GenerateFromNumbers(2, typed, mine);
        EXPECT_EQ(mine.size(), 1u) << typed;
    }
}

TEST(StakeDialog, OkAcceptsEightDifferentNumbersAndAComment) {
    struct TCase {
        const char* numbers;
        const char* comment;
        const char* error;  // nullptr: accepted
    };
    // Accepted: eight different numbers from 1 to 20 in any order. Refused: seven or nine numbers,
    // a repeat, 21, a non-number (which the sum alone would skip), and a comment of only spaces.
    const TCase cases[] = {
        {"8;7;6;5;4;3;2;1", "c", nullptr},          {"8, 7, 6, 5, 4, 3, 1, 20", "c", nullptr},
        {"8;7;6;5;4;3;2", "c", kBadStakeNumbers},   {"8;7;6;5;4;3;2;1;9", "c", kBadStakeNumbers},
        {"8;7;6;5;4;3;2;2", "c", kBadStakeNumbers}, {"8;7;6;5;4;3;2;21", "c", kBadStakeNumbers},
        {"8;7;6;5;4;3;2;x", "c", kBadStakeNumbers}, {"8;7;6;5;4;3;2;1", "  ", kNoStakeComment},
    };
    for (const TCase& c : cases) {
        TStakeDialogFields fields = NewStakeFields(9, std::nullopt);
        fields.numbers = c.numbers;
        fields.comment = c.comment;
        fields.draws = 3;
        try {
            const TStakeDialogResult result = StakeDialogResult(fields, test::PrizeConfig(), 50);
            EXPECT_EQ(c.error, nullptr) << c.numbers;
            EXPECT_EQ(result.draws, 3);
            EXPECT_EQ(result.stake.Draw, 9);
            EXPECT_EQ(result.stake.Selection, 50);
            // The numbers come back sorted: both accepted inputs start with 8, but their smallest
            // number, 1, is first.
            EXPECT_EQ(result.stake.Numbers.Numbers[0], 1);
            EXPECT_EQ(result.stake.Profit, -20000);
        } catch (const EConvertError& e) {
            ASSERT_NE(c.error, nullptr) << c.numbers;
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // A comment is taken as typed or refused: a cut one would share a rating row with another.
    TStakeDialogFields fields = NewStakeFields(9, std::nullopt);
    fields.comment = std::string(64, 'x');
    // 64 characters is the longest comment taken, and it comes back unchanged.
    EXPECT_EQ(CheckMultiStakeFields(fields), std::string(64, 'x'));
    fields.comment = std::string(70, 'x');
    try {
        CheckMultiStakeFields(fields);
        ADD_FAILURE() << "a comment of 70 characters was taken";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Поле \"Комментарий\" длиннее 64 символов (введено символов: 70)");
    }
}

}  // namespace
}  // namespace zentrix
