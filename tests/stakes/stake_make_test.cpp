/*
 * Checks how stake records are made and appended: copies of a stake for consecutive draws with
 * separators between them, batch appends that are refused whole, written in steps or taken back,
 * the test for an existing stake, stakes taken from a combination list, and the draw a new stake
 * is for. TStakesEnv gives each test a fresh held stakes file. Draws flattens records to their
 * draw numbers, where a separator shows as -1.
 */
#include "stakes/stake_make.h"

#include <gtest/gtest.h>

#include "stakes/stakes_env.h"
#include "util/files.h"

namespace zentrix {
namespace {

using test::Comb;
using test::Stake;
using test::TStakesEnv;

std::vector<int> Draws(const std::vector<TStakeRec>& records) {
    std::vector<int> draws;
    for (const TStakeRec& r : records) draws.push_back(r.Draw);
    return draws;
}

TEST(StakeMaking, MultiDrawCopiesAreSeparated) {
    TStakesEnv env;
    env.Open();
    AppendStake(env.file, Stake(10, {1, 2, 3, 4, 5, 6, 7, 8}), 2);
    // Two draws from 10 give the copies for 10 and 11 with a separator between them.
    EXPECT_EQ(Draws(env.file.ReadAll()), (std::vector<int>{10, -1, 11}));
    AppendStake(env.file, Stake(20, {1, 2, 3, 4, 5, 6, 7, 8}), 2);
    // A separator also parts the earlier group from the next multi-draw append.
    EXPECT_EQ(Draws(env.file.ReadAll()), (std::vector<int>{10, -1, 11, -1, 20, -1, 21}));
    AppendStake(env.file, Stake(30, {1, 2, 3, 4, 5, 6, 7, 8}));
    // A single-draw append adds no separator, so 30 follows 21 directly.
    EXPECT_EQ(Draws(env.file.ReadAll()), (std::vector<int>{10, -1, 11, -1, 20, -1, 21, 30}));
    EXPECT_TRUE(env.file.Read(1).IsSeparator());
    // Record 6 is the copy for draw 21 and carries the same numbers as the first copy.
    EXPECT_EQ(env.file.Read(6).Numbers, env.file.Read(0).Numbers);
}

TEST(StakeMaking, CheckedStakeIsRefusedAndNothingIsWritten) {
    TStakesEnv env;
    env.Open();
    TStakeRec checked = Stake(10, {1, 2, 3, 4, 5, 6, 7, 8});
    checked.Checked = true;
    try {
        // The unchecked stake ahead of the checked one is not written either: the refusal comes
        // before any write.
        AppendStakes(env.file, {Stake(9, {1, 2, 3, 4, 5, 6, 7, 8}), checked});
        FAIL();
    } catch (const EZentrix& e) {
        EXPECT_STREQ(e.what(), kCheckedStakeAppend);
    }
    EXPECT_EQ(env.file.Count(), 0);
}

// Copies for many draws are written as they are made, and the same records as one batch would be;
// copies that would pass the largest draw number are refused before anything is written.
TEST(StakeMaking, CopiesForManyDrawsAreWrittenAsMadeAndNeverOverflow) {
    TStakesEnv env;
    env.Open();
    const std::vector<TStakeRec> stakes = {Stake(10, {1, 2, 3, 4, 5, 6, 7, 8}),
                                           Stake(12, {2, 3, 4, 5, 6, 7, 8, 9})};
    AppendStakes(env.file, stakes, 3000);
    EXPECT_EQ(env.file.ReadAll(), StakeCopies(stakes, 3000, nullptr));
    // 2 stakes for 3000 draws make 6000 copies, and the count shows 5999 separators with them.
    EXPECT_EQ(env.file.Count(), 2 * 3000 * 2 - 1);

    const int64_t count = env.file.Count();
    // Each pair would pass 2147483647: a second draw after 2147483647; 2147483000 + 648 =
    // 2147483648 for the 649th copy; 2 + 2147483646 for the last copy. The harmless draw-1 stake
    // ahead of them is not written.
    for (const auto& [draw, draws] :
         {std::pair(2147483647, 2), std::pair(2147483000, 649), std::pair(2, 2147483647)}) {
        try {
            AppendStakes(
                env.file,
                {Stake(1, {1, 2, 3, 4, 5, 6, 7, 8}), Stake(draw, {1, 2, 3, 4, 5, 6, 7, 8})}, draws);
            ADD_FAILURE() << draw << " + " << draws;
        } catch (const EZentrix& e) {
            EXPECT_NE(std::string(e.what()).find("2147483647"), std::string::npos);
        }
        EXPECT_EQ(env.file.Count(), count);
    }
    // 648 copies end exactly at 2147483000 + 647 = 2147483647, the largest draw accepted.
    AppendStake(env.file, Stake(2147483000, {1, 2, 3, 4, 5, 6, 7, 8}), 648);
    EXPECT_EQ(env.file.Last()->Draw, 2147483647);
}

// What the step raises after some pieces are written takes the whole append back: the file holds
// the bytes it held before, and an append after it continues from there.
TEST(StakeMaking, AStepThatRaisesTakesTheWholeAppendBack) {
    TStakesEnv env;
    env.Open();
    AppendStake(env.file, Stake(5, {1, 2, 3, 4, 5, 6, 7, 8}));
    const std::string before = ReadFileBytes(env.file.Path());
    const std::vector<TStakeRec> stakes = {Stake(10, {1, 2, 3, 4, 5, 6, 7, 8}),
                                           Stake(12, {2, 3, 4, 5, 6, 7, 8, 9})};
    // The file already holds a stake, so a separator also goes ahead of the first copy: 40000
    // copies and 40000 separators, one more than the empty-file count above.
    ASSERT_EQ(AppendedCount(stakes, 20000, env.file), 2 * 20000 * 2);
    std::vector<int64_t> steps;
    try {
        AppendStakes(env.file, stakes, 20000, [&](int64_t written) {
            steps.push_back(written);
            // Throwing on the second progress call stops the append after some pieces were
            // written, to show they are removed again.
            if (steps.size() == 2) throw EZentrix("stop");
        });
        FAIL();
    } catch (const EZentrix& e) {
        EXPECT_STREQ(e.what(), "stop");
    }
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_LT(steps[0], steps[1]);
    EXPECT_EQ(env.file.Count(), 1);
    EXPECT_EQ(ReadFileBytes(env.file.Path()), before);

    steps.clear();
    // With the file back as it was, the same append runs to the end; its last progress report is
    // the full 80000.
    AppendStakes(env.file, stakes, 20000, [&](int64_t written) { steps.push_back(written); });
    EXPECT_GT(steps.size(), 2u);
    EXPECT_EQ(steps.back(), 2 * 20000 * 2);
    EXPECT_EQ(env.file.Count(), 1 + 2 * 20000 * 2);
}

TEST(StakeMaking, GroupSeparatorOnlyAfterAStake) {
    TStakesEnv env;
    env.Open();
    // On an empty file the separator is dropped, and after one separator a second call adds
    // nothing.
    AppendGroupSeparator(env.file);
    EXPECT_EQ(env.file.Count(), 0);
    AppendStake(env.file, Stake(10, {1, 2, 3, 4, 5, 6, 7, 8}));
    AppendGroupSeparator(env.file);
    AppendGroupSeparator(env.file);
    EXPECT_EQ(Draws(env.file.ReadAll()), (std::vector<int>{10, -1}));
}

TEST(StakeMaking, ExistsIgnoresOrderAndNeedsTheDraw) {
    TStakesEnv env;
    env.Open();
    AppendStake(env.file, Stake(10, {1, 2, 3, 4, 5, 6, 7, 8}));
    const TCountedNumbers shuffled = TCountedNumbers::FromComb(Comb({8, 7, 6, 5, 4, 3, 2, 1}));
    // The same numbers in another order match; another draw or a changed number does not.
    EXPECT_TRUE(StakeExists(env.file, 10, shuffled));
    EXPECT_FALSE(StakeExists(env.file, 11, shuffled));
    EXPECT_FALSE(
        StakeExists(env.file, 10, TCountedNumbers::FromComb(Comb({1, 2, 3, 4, 5, 6, 7, 9}))));
}

TEST(StakeMaking, FromTheListRandomSelectedAndAll) {
    const TConfigData config = test::PrizeConfig();
    const TCombsArray list = {Comb({1, 2, 3, 4, 5, 6, 7, 8}), Comb({9, 8, 7, 6, 5, 4, 3, 2}),
                              Comb({11, 12, 13, 14, 15, 16, 17, 18})};
    // The picker returns n - 2, index 1 of the three rows, so the stake gets the second
    // combination, sorted ascending.
    const TStakeRec random = RandomStake(config, 42, list, [](size_t n) { return n - 2; });
    EXPECT_EQ(random.Numbers.Numbers, Comb({2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(random.Selection, 3);
    EXPECT_EQ(random.Draw, 42);
    EXPECT_EQ(random.Comment, kManualStakeComment);
    // An empty list has nothing to pick from and raises EZentrix.
    EXPECT_THROW(RandomStake(config, 1, {}, SystemRandomIndex()), EZentrix);

    // Rows are taken in the order given, 2 before 0, each with the given comment.
    const auto selected = StakesForCombs(config, 42, list, {2, 0}, "моя");
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].Numbers.Numbers, list[2]);
    EXPECT_EQ(selected[1].Comment, "моя");
    EXPECT_EQ(StakesForCombs(config, 42, list, AllRows(list), "x").size(), 3u);
}

TEST(StakeMaking, StakeIsForTheDrawAfterTheReference) {
    TDrawsArray draws = {test::Draw(7, {1, 2, 3, 4, 5, 6, 7, 8}),
                         test::Draw(8, {1, 2, 3, 4, 5, 6, 7, 8})};
    // Index 0 names the newest draw, 8, so the stake is for 9; index 1 names draw 7 and gives 8;
    // with no draws the stake is for draw 1.
    EXPECT_EQ(StakeDraw(draws, 0), 9);
    EXPECT_EQ(StakeDraw(draws, 1), 8);
    EXPECT_EQ(StakeDraw({}, 0), 1);
}

}  // namespace
}  // namespace zentrix
