/*
 * Tests the ratings kept per stake comment. AddToRatings and RebuildRatings fold checked stakes
 * into rows holding a stake count, summed matches, a nine-slot histogram indexed by match count
 * and summed profit. SortRatings and CompareRatings order rows by a display column. TRatingsFile
 * stores rows as fixed 312-byte records. A damaged file or a sum that would overflow raises an
 * exception while the whole rows already known are kept. A damaged file is copied to ".bak" before
 * its first overwrite.
 */
#include "stakes/ratings.h"

#include <gtest/gtest.h>

#include <limits>

#include "stakes/stake_check.h"
#include "stakes/stakes_env.h"
#include "util/binary.h"
#include "util/files.h"

namespace zentrix {
namespace {

// Makes a stake on draw 5 already marked checked, with the given match count and profit; a count
// of -1 marks a stake with no result.
TStakeRec Checked(int matches, const std::string& comment, TCurrency profit = -20000) {
    TStakeRec rec = test::Stake(5, {1, 2, 3, 4, 5, 6, 7, 8}, comment);
    rec.Checked = true;
    rec.Matched.Count = matches;
    rec.Profit = profit;
    return rec;
}

TEST(Ratings, RecordLayout) {
    TRatingRec row = test::RatingRow("Ab", 7, 0x0102, -10000);
    row.Histogram = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::string b;
    WriteRatingRecord(b, row);
    // Worked size: 256 bytes for the comment, 4 + 4 for stakes and matches, 36 for the nine
    // histogram slots, 4 zero bytes and 8 for the profit, 312 in all.
    ASSERT_EQ(b.size(), 312u);
    // A length byte, then the comment's bytes, zero-filled up to byte 256.
    EXPECT_EQ(b.substr(0, 3),
              "\x02"
              "Ab");
    EXPECT_EQ(b.substr(3, 253), std::string(253, '\0'));
    TByteReader r(std::string_view(b).substr(256));
    EXPECT_EQ(r.I32(), 7);
    EXPECT_EQ(r.I32(), 0x0102);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(r.I32(), i);
    // A zero 32-bit field sits between the histogram and the 64-bit profit.
    EXPECT_EQ(r.I32(), 0);
    EXPECT_EQ(r.I64(), -10000);
    EXPECT_EQ(ReadRatingRecord(b), row);
}

TEST(Ratings, StakesAccumulateByCommentIgnoringCase) {
    TRatingsArray ratings;
    AddToRatings(ratings, Checked(3, "Test"));
    ASSERT_EQ(ratings.size(), 1u);
    EXPECT_EQ(ratings[0].Stakes, 1);
    EXPECT_EQ(ratings[0].Matches, 3);
    // Three matches land in slot 3.
    EXPECT_EQ(ratings[0].Histogram, (std::array<int32_t, 9>{0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ratings[0].Profit, -20000);
    // "TEST" joins the "Test" row, which keeps its first spelling. Matches become 3 + 5 = 8, and
    // profit becomes -20000 + 480000 = 460000.
    AddToRatings(ratings, Checked(5, "TEST", 480000));
    AddToRatings(ratings, Checked(-1, "Test"));  // unchecked: not counted
    AddToRatings(ratings, Checked(0, "другой"));
    ASSERT_EQ(ratings.size(), 2u);
    EXPECT_EQ(ratings[0].Comment, "Test");
    EXPECT_EQ(ratings[0].Stakes, 2);
    EXPECT_EQ(ratings[0].Matches, 8);
    EXPECT_EQ(ratings[0].Histogram[5], 1);
    EXPECT_EQ(ratings[0].Profit, 460000);
}

// The separator and the two unchecked "a" stakes are skipped. "a" and "A" merge into 2 stakes and
// 3 + 4 = 7 matches, and "b" follows as the second row in order of first appearance.
TEST(Ratings, RebuildCountsCheckedStakesOnly) {
    std::vector<TStakeRec> stakes = {Checked(3, "a"), SeparatorRecord(), Checked(-1, "a"),
                                     Checked(2, "b"), Checked(4, "A")};
    stakes[2].Checked = false;
    const TRatingsArray ratings = RebuildRatings(stakes);
    ASSERT_EQ(ratings.size(), 2u);
    EXPECT_EQ(ratings[0].Stakes, 2);
    EXPECT_EQ(ratings[0].Matches, 7);
    EXPECT_EQ(ratings[1].Comment, "b");
}

// Checking feeds the ratings with each stake it completes.
TEST(Ratings, CheckingFeedsTheRatings) {
    test::TStakesEnv env;
    env.Open();
    AppendStakes(env.file, {test::Stake(5, {1, 2, 3, 11, 12, 13, 14, 15}, "x"),
                            test::Stake(6, {1, 2, 3, 11, 12, 13, 14, 15}, "x")});
    TRatingsArray ratings;
    for (const TStakeRec& r : test::CheckAll(env.file, {test::Draw(5, {1, 2, 3, 4, 5, 6, 7, 8})}))
        AddToRatings(ratings, r);
    ASSERT_EQ(ratings.size(), 1u);
    EXPECT_EQ(ratings[0].Stakes, 1);
    EXPECT_EQ(ratings[0].Profit, 8 * kCurrencyScale);
    // Rebuilding from the file's records gives the same rows as feeding each checked stake, so the
    // two paths must stay in step.
    EXPECT_EQ(RebuildRatings(env.file.ReadAll()), ratings);
}

std::vector<std::string> Comments(const TRatingsArray& ratings) {
    std::vector<std::string> c;
    for (const TRatingRec& r : ratings) c.push_back(r.Comment);
    return c;
}

// Stakes, matches and profit of each row are the RatingRow arguments, so the average column holds
// matches divided by stakes.
TEST(Ratings, SortingByColumns) {
    TRatingsArray ratings = {test::RatingRow("b", 4, 8, 100000), test::RatingRow("a", 2, 7, -30000),
                             test::RatingRow("B", 3, 3, 5000)};
    // A true third argument sorts descending: 3.5, 2, 1.
    SortRatings(ratings, kRatingAverageColumn, true);  // averages 2, 3.5, 1
    EXPECT_EQ(Comments(ratings), (std::vector<std::string>{"a", "b", "B"}));
    // Ascending stakes: 2, 3, 4.
    SortRatings(ratings, 1, false);
    EXPECT_EQ(Comments(ratings), (std::vector<std::string>{"a", "B", "b"}));
    // Descending profit: 100000, 5000, -30000.
    SortRatings(ratings, 4, true);
    EXPECT_EQ(Comments(ratings), (std::vector<std::string>{"b", "B", "a"}));
    // "b" and "B" tie ignoring case and stay in their previous order.
    SortRatings(ratings, 0, false);
    EXPECT_EQ(Comments(ratings), (std::vector<std::string>{"a", "b", "B"}));
    // Differences below a hundredth of the unit count as equal.
    EXPECT_EQ(
        CompareRatings(test::RatingRow("x", 1, 0, 10049), test::RatingRow("y", 1, 0, 10000), 4), 0);
    // On column 15 the two rows, alike but for a profit 99 apart, compare equal; on column 2 a row
    // with no stakes compares equal to one with five.
    EXPECT_EQ(CompareRatings(test::RatingRow("x", 1, 0, 99), test::RatingRow("y", 1, 0, 0), 15), 0);
    EXPECT_EQ(CompareRatings(test::RatingRow("x", 0, 0), test::RatingRow("y", 5, 5), 2), 0);
}

// A damaged file can hold any profit; the comparison of extremes must not overflow.
TEST(Ratings, ExtremeProfitsCompareByTheirOrder) {
    // Subtracting these would overflow TCurrency, yet on both column 4 and column 5 the sign must
    // still put low before high.
    const TCurrency low = std::numeric_limits<TCurrency>::min();
    const TCurrency high = std::numeric_limits<TCurrency>::max();
    const TRatingRec a = test::RatingRow("a", 1, 0, low), b = test::RatingRow("b", 1, 0, high);
    for (int column : {4, 5}) {
        EXPECT_LT(CompareRatings(a, b, column), 0) << column;
        EXPECT_GT(CompareRatings(b, a, column), 0) << column;
    }
}

// A third of the rows have no stakes and so no averages. Each column's comparison must still be
// consistent, since std::sort requires a strict weak ordering. The direction alternates with the
// column.
TEST(Ratings, RowsWithNoStakesNeverBreakTheSort) {
    TRatingsArray ratings;
    for (int i = 0; i < 200; ++i)
        ratings.push_back(test::RatingRow(std::to_string(i), i % 3, (i * 7) % 11));
    for (int column = 0; column < kRatingColumnCount; ++column) {
        SortRatings(ratings, column, column % 2 == 0);
        EXPECT_EQ(ratings.size(), 200u);
    }
}

TEST(Ratings, FileRoundTripAndDamagedFileBackedUpBeforeOverwrite) {
    test::TTempDir dir;
    TRatingsFile file(dir.File("Zentrix_8x20.lrt"));
    TRatingsArray ratings;
    file.Load(ratings);  // missing: empty
    EXPECT_TRUE(ratings.empty());
    // Each row's counts agree: rows[0] has 2 stakes in slots 3 and 4 for 7 matches.
    TRatingsArray rows = {test::RatingRow("a", 2, 7, -30000), test::RatingRow("Б", 3, 3, 5000)};
    rows[0].Histogram = {0, 0, 0, 1, 1, 0, 0, 0, 0};
    rows[1].Histogram = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    // rows[1] becomes three stakes in slots 0, 1 and 2, which makes 0 + 1 + 2 = 3 matches.
    ++rows[1].Histogram[2];
    rows[1].Matches = 3;
    file.Save(rows);
    file.Load(ratings);
    EXPECT_EQ(ratings, rows);

    // Three stray bytes after two whole records make the file damaged.
    const std::string torn = ReadFileBytes(file.Path()) + "xyz";
    AtomicWriteFile(file.Path(), torn);
    TRatingsFile damaged(file.Path());
    // Load throws but still fills ratings with the two whole records.
    EXPECT_THROW(damaged.Load(ratings), EFileError);
    EXPECT_EQ(ratings, rows);  // the whole records stay
    damaged.Save(ratings);
    EXPECT_EQ(ReadFileBytes(file.Path() + ".bak"), torn);
    // After the backup, Save writes exactly two records: 2 × 312 = 624 bytes.
    EXPECT_EQ(FileSize(file.Path()), 624);
    damaged.Save(ratings);
    EXPECT_FALSE(FileExists(file.Path() + ".bak2"));  // only before the first overwrite
}

// Sums refuse to wrap: the row stays as it was and the caller is told.
TEST(Ratings, SumsThatWouldWrapAreRefused) {
    TStakeRec stake = test::Stake(5, {1, 2, 3, 4, 5, 6, 7, 8}, "x");
    stake.Matched.Count = 3;
    const TRatingRec full = [] {
        TRatingRec row = test::RatingRow("x", INT32_MAX, 0);
        row.Histogram[0] = INT32_MAX;
        return row;
    }();
    // The rich row's profit is 5 below INT64_MAX, so a win of 10 units would wrap it; slot 3 holds
    // its one stake to match its 3 matches.
    const TRatingRec rich = [] {
        TRatingRec row = test::RatingRow("x", 1, 3, INT64_MAX - 5);
        row.Histogram[3] = 1;
        return row;
    }();
    TStakeRec winning = stake;
    winning.Profit = 10 * kCurrencyScale;
    for (const auto& [row, added] : {std::pair(full, stake), std::pair(rich, winning)}) {
        TRatingsArray ratings = {row};
        EXPECT_THROW(AddToRatings(ratings, added), EZentrix);
        // After each refusal the row is unchanged.
        EXPECT_EQ(ratings, TRatingsArray{row});
    }
}

// A row whose counts disagree is damage: left out, reported, and the file kept aside before it is
// first overwritten.
TEST(Ratings, RowsWhoseCountsDisagreeAreNotLoaded) {
    // The good row has 2 stakes in slots 2 and 3, which gives 2 + 3 = 5 matches. Each case below
    // breaks that agreement: an empty histogram, a negative stake count, a negative slot, and 6
    // matches against the histogram's 5.
    TRatingRec good = test::RatingRow("good", 2, 5, 100);
    good.Histogram[2] = 1;
    good.Histogram[3] = 1;
    const TRatingRec cases[] = {
        test::RatingRow("no histogram", 2, 5),
        [&] {
            TRatingRec r = good;
            r.Stakes = -1;
            return r;
        }(),
        [&] {
            TRatingRec r = good;
            r.Histogram[8] = -1;
            r.Histogram[0] = 2;
            return r;
        }(),
        [&] {
            TRatingRec r = good;
            r.Matches = 6;
            return r;
        }(),
    };
    for (const TRatingRec& bad : cases) {
        SCOPED_TRACE(bad.Comment);
        test::TTempDir dir;
        const std::string path = dir.File("Zentrix_8x20.lrt");
        // The bad row sits between two good ones, so loading must skip it and go on.
        AtomicWriteFile(path, RatingsFileBytes({good, bad, good}));
        TRatingsFile file(path);
        TRatingsArray ratings;
        try {
            file.Load(ratings);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            // The error names the refused row by its comment.
            EXPECT_NE(std::string(e.what()).find(bad.Comment), std::string::npos);
        }
        EXPECT_EQ(ratings, (TRatingsArray{good, good}));
        file.Save(ratings);
        // The first save keeps the file as it was, bad row included, in ".bak".
        EXPECT_EQ(ReadFileBytes(path + ".bak"), RatingsFileBytes({good, bad, good}));
    }
}

}  // namespace
}  // namespace zentrix
