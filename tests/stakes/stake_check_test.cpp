#include "stakes/stake_check.h"

#include <gtest/gtest.h>

#include "stakes/stakes_env.h"
#include "util/files.h"

namespace zentrix {
namespace {

using test::Comb;
using test::Stake;
using test::TStakesEnv;

// Draw 5 holds 1..8.
TDrawsArray Archive() {
    return {test::Draw(4, {11, 12, 13, 14, 15, 16, 17, 18}),
            test::Draw(5, {8, 1, 2, 3, 4, 5, 6, 7})};
}

TEST(StakeChecking, ProfitFollowsThePrizeTable) {
    TStakesEnv env;
    env.Open();
    AppendStakes(env.file, {Stake(5, {1, 2, 3, 4, 11, 12, 13, 14}),    // 4 matches
                            Stake(5, {1, 2, 11, 12, 13, 14, 15, 16}),  // 2
                            Stake(5, {1, 2, 3, 11, 12, 13, 14, 15}),   // 3
                            Stake(6, {1, 2, 3, 4, 5, 6, 7, 8})});      // no draw yet
    const std::vector<TStakeRec> seen = test::CheckAll(env.file, Archive());
    EXPECT_EQ(seen.size(), 3u);
    const auto records = env.file.ReadAll();
    EXPECT_EQ(records[0].Profit, 48 * kCurrencyScale);
    EXPECT_EQ(records[1].Profit, -2 * kCurrencyScale);
    EXPECT_EQ(records[2].Profit, 8 * kCurrencyScale);
    EXPECT_EQ(records[3].Profit, -2 * kCurrencyScale);
    EXPECT_EQ(records[0].Matches(), 4);
    EXPECT_EQ(records[0].Matched.Numbers, Comb({1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(records[0].Result, Comb({8, 1, 2, 3, 4, 5, 6, 7}));  // as drawn
    EXPECT_TRUE(records[0].Checked);
    EXPECT_FALSE(records[3].Checked);
    EXPECT_EQ(records[3].Matches(), -1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], records[0]);

    // Checked once: a second pass changes nothing until the missing draw arrives.
    EXPECT_EQ(test::CheckAll(env.file, Archive()).size(), 0u);
    TDrawsArray later = Archive();
    later.push_back(test::Draw(6, {1, 2, 3, 9, 10, 11, 12, 13}));
    EXPECT_EQ(test::CheckAll(env.file, later).size(), 1u);
    EXPECT_EQ(env.file.Read(3).Profit, 8 * kCurrencyScale);
    EXPECT_EQ(env.file.Read(0), records[0]);
}

TEST(StakeChecking, SeparatorsAndShortStakesAreNoCandidates) {
    TStakeRec shortStake = Stake(5, {1, 2, 3, 4, 5, 6, 7, 8});
    shortStake.Numbers.Count = 7;
    EXPECT_FALSE(IsCheckCandidate(SeparatorRecord()));
    EXPECT_FALSE(IsCheckCandidate(shortStake));
    EXPECT_TRUE(IsCheckCandidate(Stake(5, {1, 2, 3, 4, 5, 6, 7, 8})));
}

TEST(StakeChecking, ProgressStartsAtTheFirstCandidate) {
    TStakesEnv env;
    env.Open();
    TStakeRec done = Stake(5, {1, 2, 3, 4, 5, 6, 7, 8});
    FillStakeResult(done, Archive()[1], test::PrizeConfig());
    std::vector<TStakeRec> records(3, done);
    for (int i = 0; i < 4; ++i) records.push_back(Stake(9, {1, 2, 3, 4, 5, 6, 7, 8}));
    env.file.Append(records);
    std::vector<long double> steps;
    PlanStakeCheck(env.file.ReadAll(), Archive(), test::PrizeConfig(),
                   [&](long double p) { steps.push_back(p); });
    EXPECT_EQ(steps, (std::vector<long double>{0, 25, 50, 75}));
}

// A check cut short at any step is finished when the ratings file is the one its journal names,
// and undone otherwise, so the stakes and the ratings always agree; a journal that does not fit
// the file is moved aside and nothing is changed.
TEST(StakeChecking, ACheckCutShortIsFinishedOrUndoneByTheRatingsFile) {
    enum TStep { JournalOnly, RatingsSaved, HalfWritten, HalfWrittenRatingsOld, Foreign };
    struct TCase {
        const char* name;
        TStep step;
        TCheckRecovery::TOutcome outcome;
    } cases[] = {
        {"the journal only", JournalOnly, TCheckRecovery::Undone},
        {"the ratings saved", RatingsSaved, TCheckRecovery::Completed},
        {"half the records written", HalfWritten, TCheckRecovery::Completed},
        {"records written, the ratings old", HalfWrittenRatingsOld, TCheckRecovery::Undone},
        {"a record changed since", Foreign, TCheckRecovery::SetAside},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TStakesEnv env;
        env.Open();
        AppendStakes(env.file, {Stake(5, {1, 2, 3, 4, 11, 12, 13, 14}, "a"),
                                Stake(5, {1, 2, 11, 12, 13, 14, 15, 16}, "b"),
                                Stake(9, {1, 2, 3, 4, 5, 6, 7, 8}, "c"),
                                Stake(4, {11, 12, 13, 14, 15, 16, 17, 18}, "a")});
        const std::vector<TStakeRec> before = env.file.ReadAll();
        const std::string ratingsPath = env.dir.File("Zentrix_8x20.lrt");
        AtomicWriteFile(ratingsPath, "old ratings");
        const std::vector<TStakeUpdate> updates =
            PlanStakeCheck(before, Archive(), test::PrizeConfig());
        ASSERT_EQ(updates.size(), 3u);
        std::vector<TStakeRec> after = before;
        for (const TStakeUpdate& u : updates) after[u.index] = u.after;

        WriteCheckJournal(env.file, updates, "new ratings");
        if (c.step == RatingsSaved || c.step == HalfWritten)
            AtomicWriteFile(ratingsPath, "new ratings");
        if (c.step == HalfWritten || c.step == HalfWrittenRatingsOld) env.file.Write(0, after[0]);
        if (c.step == Foreign) env.file.Write(1, Stake(5, {1, 2, 3, 4, 5, 6, 7, 9}, "b"));
        const std::vector<TStakeRec> cut = env.file.ReadAll();

        const TCheckRecovery recovery = RecoverCheck(env.file, ratingsPath);
        EXPECT_EQ(recovery.outcome, c.outcome);
        EXPECT_FALSE(FileExists(CheckJournalPath(env.Path())));
        if (c.outcome == TCheckRecovery::Completed) {
            EXPECT_EQ(env.file.ReadAll(), after);
        }
        if (c.outcome == TCheckRecovery::Undone) {
            EXPECT_EQ(env.file.ReadAll(), before);
        }
        if (c.outcome == TCheckRecovery::SetAside) {
            EXPECT_EQ(env.file.ReadAll(), cut);
            EXPECT_TRUE(FileExists(recovery.backup));
        }
        EXPECT_EQ(RecoverCheck(env.file, ratingsPath).outcome, TCheckRecovery::Nothing);
    }
}

TEST(StakeChecking, ADamagedDrawIsNoResult) {
    TDrawsArray draws = Archive();
    draws[1].Numbers[0] = 1;  // 1 twice
    EXPECT_TRUE(
        PlanStakeCheck({Stake(5, {1, 2, 3, 4, 5, 6, 7, 8})}, draws, test::PrizeConfig()).empty());
}

}  // namespace
}  // namespace zentrix
