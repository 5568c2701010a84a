/*
 * Tests for the text forms of combinations, draws and integer lists, for the 32-byte draw record
 * and for the seeded demo archive. Each test feeds literal input to one group of functions and
 * compares the result with a literal expectation. The tests share no state, so they run in any
 * order. Parsing tests pair each accepted spelling with the combination it yields, and each
 * refused spelling with the EConvertError it must throw.
 */
#include "core/comb_text.h"

#include <gtest/gtest.h>

#include "core/archive_file.h"
#include "core/demo_archive.h"
#include "util/errors.h"

namespace zentrix {
namespace {

TEST(CombText, FormsAndParsing) {
    TComb c{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(CombText(c), "01 02 03 04 05 06 07 08");
    EXPECT_EQ(NumbersText(TComb{1, 5, 7, 11, 12, 15, 18, 20}), "1;5;7;11;12;15;18;20");
    EXPECT_EQ(ParseComb(CombText(c)), c);
    EXPECT_EQ(ParseComb("8,7,6,5,4,3,2,1"), (TComb{8, 7, 6, 5, 4, 3, 2, 1}));
    // A trailing token that is no number still lets the parse succeed: the eighth slot comes back
    // as 0, as it does for 300 on the next line.
    EXPECT_EQ(ParseComb("1\t2|3:4.5-6;7 x"), (TComb{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(ParseComb("1, 2, 3, 4, 5, 6, 7, 300"), (TComb{1, 2, 3, 4, 5, 6, 7, 0}));
    try {
        // Three numbers are refused, and the message quotes the input exactly as given; nine
        // numbers are refused on the line after the catch.
        ParseComb("1 2 3");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Некорректная комбинация: \"1 2 3\"!");
    }
    EXPECT_THROW(ParseComb("1 2 3 4 5 6 7 8 9"), EConvertError);
    // With a count of 3, all three listed numbers are joined with the given separator.
    TCountedNumbers s{3, {4, 9, 12}};
    EXPECT_EQ(CountedNumbersText(s, ", "), "4, 9, 12");
}

TEST(CombText, DrawText) {
    TDraw d;
    d.Number = 105;
    d.Numbers = {3, 8, 1, 20, 14, 6, 11, 17};
    d.Extra = 2;
    d.SetDateText("07.03.2024 19:30");
    // The numbers keep their stored order rather than being sorted, and the extra number follows
    // "e:".
    EXPECT_EQ(DrawText(d), "Тираж № 105 от 07.03.2024 19:30, значения: 3;8;1;20;14;6;11;17 e:2");
}

TEST(CombText, IntLists) {
    struct TCase {
        const char* text;
        TIntArray expected;
    };
    // A part "a-b;s" expands from a with step s and stops before passing b, so "1-10;2" ends at 9.
    // A leading minus is a sign, so "-5--1;2" runs from -5 to -1. Any part that is refused makes
    // the whole list empty.
    const TCase cases[] = {
        {"3;5;9", {3, 5, 9}},
        {" 3 , 5 ;9 ", {3, 5, 9}},
        {"3 5 9", {3, 5, 9}},  // blanks separate, as in the paste
        {"3\t5,  9", {3, 5, 9}},
        {"5", {5}},
        {"-5", {-5}},
        {"2-10;4", {2, 6, 10}},
        {"1-10;2", {1, 3, 5, 7, 9}},
        {"1-10,3", {1, 4, 7, 10}},
        {"-5--1;2", {-5, -3, -1}},
        {"-3-3;3", {-3, 0, 3}},
        {"10-1;-3", {10, 7, 4, 1}},
        {"a;b", {}},
        {"1-10", {}},    // no step
        {"1-10;0", {}},  // zero step
        {"10-1;2", {}},  // descending with a positive step
        {"5-4;3", {}},
        {"", {}},
        {"1;;2", {}},
        {"1-2000000000;1", {}},  // would not fit in memory
    };
    // The case text is streamed into the failure message, so a failure names the input that caused
    // it.
    for (const TCase& c : cases) EXPECT_EQ(ParseIntList(c.text), c.expected) << c.text;
    EXPECT_EQ(IntListText({3, -5, 9}, ","), "3,-5,9");
    EXPECT_EQ(IntListText({}, ","), "");
}

TEST(CombText, SignedDifferenceAndKinds) {
    // The first argument minus the second gets an explicit sign: 24 - 21 gives "+3". Text that is
    // not a non-negative whole number gives "-".
    EXPECT_EQ(SignedDifference("24", 21), "+3");
    EXPECT_EQ(SignedDifference("21", 21), "0");
    EXPECT_EQ(SignedDifference("18", 21), "-3");
    EXPECT_EQ(SignedDifference("-", 21), "-");
    EXPECT_EQ(SignedDifference("-4", 1), "-");
    EXPECT_EQ(SignedDifference("2,5", 1), "-");
    EXPECT_EQ(StakeKindName(1), "Вручную");
    EXPECT_EQ(StakeKindName(4), "Система");
    EXPECT_EQ(StakeKindName(0), "");
}

TEST(DrawRecord, ThirtyTwoBytesFieldByField) {
    TDraw d;
    d.Number = 0x01020304;
    d.Numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    d.Extra = 3;
    d.SetDateText("07.03.2024 19:30");
    std::string bytes;
    WriteDrawRecord(bytes, d);
    ASSERT_EQ(bytes.size(), 32u);
    // 0x01020304 is stored low byte first. Byte 12 holds the extra number, byte 13 the date
    // length, and bytes 14 to 29 the date text.
    EXPECT_EQ(bytes.substr(0, 4), "\x04\x03\x02\x01");
    EXPECT_EQ(bytes[12], 3);
    EXPECT_EQ(bytes[13], 16);
    EXPECT_EQ(bytes.substr(14, 16), "07.03.2024 19:30");
    EXPECT_EQ(ReadDrawRecord(bytes), d);
    d.SetDateText("01234567890123456789");  // at most 18 characters are kept
    EXPECT_EQ(d.DateText(), "012345678901234567");
    // A length of 200 is read as 18, the bytes from 14 to the record's last byte, 31.
    bytes[13] = static_cast<char>(200);  // a damaged length byte
    EXPECT_EQ(ReadDrawRecord(bytes).DateText().size(), 16u + 2u);
}

TEST(DemoArchive, ReproducibleAndValid) {
    TDrawsArray a = MakeDemoDraws(500, 7, 45292);
    // The same arguments give byte-identical archives, and changing the second argument changes
    // the result.
    EXPECT_EQ(SerializeDraws(a), SerializeDraws(MakeDemoDraws(500, 7, 45292)));
    EXPECT_NE(SerializeDraws(a), SerializeDraws(MakeDemoDraws(500, 8, 45292)));
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Number, static_cast<int>(i) + 1);
        // Bit n marks number n. Numbers 1 to 20 fit in 32 bits, and a repeated number finds its
        // bit already set.
        uint32_t seen = 0;
        for (uint8_t n : a[i].Numbers) {
            ASSERT_TRUE(n >= 1 && n <= 20);
            ASSERT_FALSE(seen & (1u << n));
            seen |= 1u << n;
        }
        ASSERT_TRUE(a[i].Extra >= 1 && a[i].Extra <= 4);
    }
    EXPECT_EQ(a[0].DateText(), "01.01.2024 00:00");
    // Draws are 15 minutes apart: index 5 is 5 × 15 = 75 minutes, and index 96 is 96 × 15 minutes,
    // one day.
    EXPECT_EQ(a[5].DateText(), "01.01.2024 01:15");
    EXPECT_EQ(a[96].DateText(), "02.01.2024 00:00");
}

}  // namespace
}  // namespace zentrix
