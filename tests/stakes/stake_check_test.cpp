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

        const TCheckRecovery recovery = RecoverCheck(env.file);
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
        EXPECT_EQ(RecoverCheck(env.file).outcome, TCheckRecovery::Nothing);
    }
}

// Four stakes, three of them for draws of the archive; the ratings file "old ratings".
struct TJournalCase {
    TStakesEnv env;
    std::vector<TStakeRec> before, after;
    std::vector<TStakeUpdate> updates;
    std::string ratingsPath = env.dir.File("Zentrix_8x20.lrt");

    TJournalCase() {
        env.Open();
        AppendStakes(env.file, {Stake(5, {1, 2, 3, 4, 11, 12, 13, 14}, "a"),
                                Stake(5, {1, 2, 11, 12, 13, 14, 15, 16}, "b"),
                                Stake(9, {1, 2, 3, 4, 5, 6, 7, 8}, "c"),
                                Stake(4, {11, 12, 13, 14, 15, 16, 17, 18}, "a")});
        before = env.file.ReadAll();
        AtomicWriteFile(ratingsPath, "old ratings");
        updates = PlanStakeCheck(before, Archive(), test::PrizeConfig());
        after = before;
        for (const TStakeUpdate& u : updates) after[u.index] = u.after;
    }
    // The stakes file, its journal and the ratings in another folder, opened there.
    std::vector<TStakeRec> RecoverInACopy(TCheckRecovery& recovery) {
        test::TTempDir copy;
        for (const char* name : {"Zentrix_8x20.lsk", "Zentrix_8x20.~chk", "Zentrix_8x20.lrt"})
            if (FileExists(env.dir.File(name)))
                AtomicWriteFile(copy.File(name), ReadFileBytes(env.dir.File(name)));
        TExclusiveFile hold;
        hold.Open(copy.File("Zentrix_8x20.lsk"));
        TStakesFile file;
        file.Open(hold, [&](TStakesFile& f) {
            recovery = RecoverCheck(f);
            return true;
        });
        EXPECT_FALSE(FileExists(copy.File("Zentrix_8x20.~chk")));
        return file.ReadAll();
    }
};

// The journal names its stakes file by what the file holds: a folder copied, restored or moved
// to another disk after a killed check keeps the check, finished or undone as in place.
TEST(StakeChecking, ACheckJournalTravelsWithItsFolder) {
    for (const bool ratingsSaved : {false, true}) {
        SCOPED_TRACE(ratingsSaved);
        TJournalCase c;
        WriteCheckJournal(c.env.file, c.updates, "new ratings");
        if (ratingsSaved) AtomicWriteFile(c.ratingsPath, "new ratings");
        c.env.file.Write(0, c.after[0]);
        TCheckRecovery recovery;
        EXPECT_EQ(c.RecoverInACopy(recovery), ratingsSaved ? c.after : c.before);
        EXPECT_EQ(recovery.outcome,
                  ratingsSaved ? TCheckRecovery::Completed : TCheckRecovery::Undone);
    }
}

// The records the journal does not name are part of the identity too: a file that agrees at the
// journal's records but differs elsewhere is another file, and its journal is moved aside.
TEST(StakeChecking, AJournalOfAnotherFileWithTheSameRecordsIsSetAside) {
    TJournalCase c;
    WriteCheckJournal(c.env.file, c.updates, "new ratings");
    c.env.file.Write(2, Stake(9, {1, 2, 3, 4, 5, 6, 7, 9}, "c"));  // named by no update
    const std::vector<TStakeRec> cut = c.env.file.ReadAll();
    const TCheckRecovery recovery = RecoverCheck(c.env.file);
    EXPECT_EQ(recovery.outcome, TCheckRecovery::SetAside);
    EXPECT_EQ(c.env.file.ReadAll(), cut);
}

// Records written since the last flush (a test's passes between checkpoints) are carried whole by
// the journal: a power failure that lost or tore them does not lose the check.
TEST(StakeChecking, RecordsAPowerFailureLostAreWrittenBackFromTheJournal) {
    TStakesEnv env;
    env.Open();
    const TStakeRec first = Stake(4, {11, 12, 13, 14, 15, 16, 17, 18}, "a");
    AppendStakes(env.file, {first});
    env.file.Append({SeparatorRecord(), Stake(5, {1, 2, 3, 4, 11, 12, 13, 14}, "b"),
                     Stake(9, {1, 2, 3, 4, 5, 6, 7, 8}, "c")},
                    false);
    EXPECT_EQ(env.file.DurableCount(), 1);
    const std::vector<TStakeRec> before = env.file.ReadAll();
    const std::vector<TStakeUpdate> updates =
        PlanStakeCheck(before, Archive(), test::PrizeConfig());
    std::vector<TStakeRec> after = before;
    for (const TStakeUpdate& u : updates) after[u.index] = u.after;
    const std::string ratingsPath = env.dir.File("Zentrix_8x20.lrt");
    WriteCheckJournal(env.file, updates, "new ratings");
    AtomicWriteFile(ratingsPath, "new ratings");
    // What a power failure may leave: the flushed record and part of the next one.
    const std::string kept = ReadFileBytes(env.Path()).substr(0, 312 + 100);
    env.file.Close();
    env.hold.Close();
    AtomicWriteFile(env.Path(), kept);
    TCheckRecovery recovery;
    env.hold.Open(env.Path());
    const TStakesOpenReport report = env.file.Open(env.hold, [&](TStakesFile& f) {
        recovery = RecoverCheck(f);
        return true;
    });
    EXPECT_EQ(recovery.outcome, TCheckRecovery::Completed);
    EXPECT_FALSE(report.cut);
    EXPECT_EQ(env.file.ReadAll(), after);
}

// Records a test of rules makes are appended with the rules file as the committing file: saved
// rules keep them, old rules take them out again.
TEST(StakeChecking, AppendedRecordsStandOrFallWithTheRulesFile) {
    for (const bool rulesSaved : {false, true}) {
        SCOPED_TRACE(rulesSaved);
        TStakesEnv env;
        env.Open();
        const TStakeRec a = Stake(9, {1, 2, 3, 4, 5, 6, 7, 8}, "a");
        AppendStakes(env.file, {a});
        const std::string rulesPath = env.dir.File("Zentrix_8x20.ltb");
        AtomicWriteFile(rulesPath, "old rules");
        const std::vector<TStakeRec> made = {Stake(9, {1, 2, 3, 4, 5, 6, 7, 9}, "r"),
                                             Stake(10, {1, 2, 3, 4, 5, 6, 7, 10}, "r")};
        const TCheckJournal journal =
            MakeCheckJournal(env.file, {}, made, TCommitFile::Rules, "new rules");
        WriteCheckJournal(env.file, journal);
        env.file.Append({made[0]}, false);  // killed part way
        if (rulesSaved) AtomicWriteFile(rulesPath, "new rules");
        const TCheckRecovery recovery = RecoverCheck(env.file);
        EXPECT_EQ(recovery.outcome,
                  rulesSaved ? TCheckRecovery::Completed : TCheckRecovery::Undone);
        EXPECT_EQ(env.file.ReadAll(), rulesSaved ? (std::vector<TStakeRec>{a, made[0], made[1]})
                                                 : std::vector<TStakeRec>{a});
    }
}

// A test's journal names how many of its passes its checkpoint kept. After a crash of the system
// (another boot) what later passes wrote is dropped and the start says so; after a killed program
// (the same boot) everything written stays, and nothing is said.
TEST(StakeChecking, ATestsJournalAfterACrashKeepsItsCheckpoint) {
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash);
        TJournalCase c;
        TCheckJournal journal =
            MakeCheckJournal(c.env.file, c.updates, {}, TCommitFile::Ratings, "new ratings");
        journal.runPasses = 20;
        journal.passesKept = 8;
        if (crash) journal.bootId = "another boot";
        WriteCheckJournal(c.env.file, journal);
        AtomicWriteFile(c.ratingsPath, "new ratings");
        ApplyCheck(c.env.file, journal, true);
        const TStakeRec later = Stake(5, {1, 2, 3, 4, 5, 6, 7, 9}, "later");
        c.env.file.Append({SeparatorRecord(), later}, false);
        const TCheckRecovery recovery = RecoverCheck(c.env.file);
        EXPECT_EQ(recovery.outcome, TCheckRecovery::Completed);
        std::vector<TStakeRec> expected = c.after;
        if (!crash) expected.insert(expected.end(), {SeparatorRecord(), later});
        EXPECT_EQ(c.env.file.ReadAll(), expected);
        EXPECT_EQ(recovery.runPasses, crash ? 20 : 0);
        EXPECT_EQ(recovery.passesKept, crash ? 8 : 0);
        EXPECT_EQ(recovery.recordsDropped, crash ? 2 : 0);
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
