#include "stakes/stakes_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

#include "stakes/stakes_env.h"
#include "util/files.h"
#include "util/journal_file.h"

namespace zentrix {
namespace {

using test::Stake;
using test::TStakesEnv;

TStakeRec Numbered(int n) {
    return Stake(n, {1, 2, 3, 4, 5, 6, 7, 8}, "ставка " + std::to_string(n));
}

// Runs `body` in a child process whose files may not grow past `limit` bytes, with SIGXFSZ as
// `action` (by default a write past the limit kills the child; ignored, the write fails). The
// child's wait status; its exit code is what `body` returns (1 when it throws).
int InChildWithSizeLimit(rlim_t limit, sighandler_t action, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::signal(SIGXFSZ, action);
        const struct rlimit cap = {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        int code = 1;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(StakesFile, CreatedWhenMissingAndAppendsReadBack) {
    TStakesEnv env;
    EXPECT_FALSE(env.Open().damaged);
    EXPECT_EQ(FileSize(env.Path()), 0);
    EXPECT_FALSE(env.file.Last());
    const TStakeRec a = Stake(5, {1, 2, 3, 4, 5, 6, 7, 8});
    const TStakeRec b = Stake(6, {9, 10, 11, 12, 13, 14, 15, 16}, "другая");
    env.file.Append({a, SeparatorRecord(), b});
    EXPECT_EQ(FileSize(env.Path()), 3 * 312);
    EXPECT_EQ(env.file.ReadAll(), (std::vector<TStakeRec>{a, SeparatorRecord(), b}));
    EXPECT_EQ(env.file.Read(0), a);
    EXPECT_EQ(*env.file.Last(), b);
    EXPECT_THROW(env.file.Read(3), EFileError);
}

TEST(StakesFile, WorksOnTheHoldItself) {
    TStakesEnv env;
    env.Open();
    TExclusiveFile second;
    EXPECT_THROW(second.Open(env.Path()), ELockBusy);  // the stakes file is the folder's lock
}

// Another version: the content is copied aside, then the file is emptied.
TEST(StakesFile, DamagedFileIsBackedUpBeforeTruncation) {
    std::string oldVersion = StakeRecordBytes(Stake(5, {1, 2, 3, 4, 5, 6, 7, 8}));
    oldVersion[0] = 1;
    std::string oldVersionCut = oldVersion + "abc";
    for (const std::string& bytes : {oldVersion, oldVersionCut}) {
        TStakesEnv env;
        AtomicWriteFile(env.Path(), bytes);
        const TStakesOpenReport report = env.Open();
        EXPECT_TRUE(report.damaged);
        EXPECT_FALSE(report.cut);
        EXPECT_FALSE(report.problem.empty());
        EXPECT_EQ(report.backup, env.Path() + ".bak");
        EXPECT_EQ(ReadFileBytes(report.backup), bytes);
        EXPECT_EQ(FileSize(env.Path()), 0);
    }
}

// Stakes of this version whose last record is cut short (a copy that stopped, a full disk, what a
// crash of the system kept): the file is copied aside, the whole records stay, and the opening
// says how much of the last one there was.
TEST(StakesFile, ACutFileKeepsItsWholeRecordsAfterABackup) {
    const std::string whole = StakeRecordBytes(Stake(5, {1, 2, 3, 4, 5, 6, 7, 8})) +
                              StakeRecordBytes(Stake(6, {1, 2, 3, 4, 5, 6, 7, 9}));
    const struct {
        std::string bytes;
        int64_t kept;
        int64_t cutBytes;
    } cases[] = {
        {whole + "abc", 2, 3},
        {whole.substr(0, 312 + 200), 1, 200},
        {whole.substr(0, 100), 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        TStakesEnv env;
        AtomicWriteFile(env.Path(), c.bytes);
        const TStakesOpenReport report = env.Open();
        EXPECT_TRUE(report.cut);
        EXPECT_FALSE(report.damaged);
        EXPECT_EQ(report.kept, c.kept);
        EXPECT_EQ(report.cutBytes, c.cutBytes);
        EXPECT_EQ(report.backup, env.Path() + ".bak");
        EXPECT_EQ(ReadFileBytes(report.backup), c.bytes);
        EXPECT_EQ(ReadFileBytes(env.Path()), whole.substr(0, c.kept * 312));
    }
}

// The sum of the records' hashes, the identity the journals name the file by, follows every
// change; records appended without a flush are not counted as on disk until one.
TEST(StakesFile, TheContentSumFollowsEveryChange) {
    TStakesEnv env;
    env.Open();
    auto recounted = [&] {
        const std::string bytes = ReadFileBytes(env.Path());
        uint64_t sum = 0;
        for (size_t at = 0; at < bytes.size(); at += 312)
            sum += StakeRecordHash(static_cast<int64_t>(at / 312),
                                   std::string_view(bytes).substr(at, 312));
        return sum;
    };
    const std::function<void()> changes[] = {
        [&] {
            env.file.Append({Numbered(1), Numbered(2), Numbered(3)});
        },
        [&] { env.file.Append({Numbered(4)}, false); },
        [&] { env.file.Write(1, Numbered(7)); },
        [&] {
            env.file.Rewrite({Numbered(2), Numbered(1)});
        },
        [&] {
            env.file.Append({Numbered(5), Numbered(6)}, false);
        },
        [&] { env.file.TruncateTo(3); },
        [&] { env.file.Clear(); },
    };
    for (const auto& change : changes) {
        change();
        EXPECT_EQ(env.file.ContentSum(), recounted());
    }
    env.file.Append({Numbered(1)});
    EXPECT_EQ(env.file.DurableCount(), 1);
    env.file.Append({Numbered(2), Numbered(3)}, false);
    EXPECT_EQ(env.file.DurableCount(), 1);
    env.file.Flush();
    EXPECT_EQ(env.file.DurableCount(), 3);
    env.file.Close();
    env.Open();
    EXPECT_EQ(env.file.ContentSum(), recounted());
    EXPECT_EQ(StakeRecordHash(0, StakeRecordBytes(Numbered(1))),
              StakeRecordHash(0, StakeRecordBytes(Numbered(1))));
    EXPECT_NE(StakeRecordHash(0, StakeRecordBytes(Numbered(1))),
              StakeRecordHash(1, StakeRecordBytes(Numbered(1))));
}

// Only records that carry the unfinished mark, or the start of one at the very end, are what a
// killed append left; every other tail is damage, copied aside before anything is cut.
TEST(StakesFile, OnlyMarkedUnfinishedRecordsAreCutSilently) {
    const std::string whole = StakeRecordBytes(Stake(5, {1, 2, 3, 4, 5, 6, 7, 8}));
    const std::string unfinished = UnfinishedStakeBytes(Stake(6, {1, 2, 3, 4, 5, 6, 7, 8}));
    std::string versionZero = whole;
    versionZero[0] = 0;
    std::string randomTail(312, '\0');
    std::mt19937 random(5);
    for (char& c : randomTail) c = static_cast<char>(random());
    randomTail[0] = 0;
    struct TCase {
        const char* name;
        std::string tail;
        bool cut;
    } cases[] = {
        {"marked records", unfinished + unfinished, true},
        {"a marked record and the start of one", unfinished + unfinished.substr(0, 100), true},
        {"the first bytes of a marked record", unfinished.substr(0, 3), true},
        {"version 0 without the mark", versionZero, false},
        {"random bytes after a 0", randomTail, false},
        {"zeros", std::string(312, '\0'), false},
        {"a marked record before zeros", unfinished + std::string(312, '\0'), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TStakesEnv env;
        AtomicWriteFile(env.Path(), whole + c.tail);
        const TStakesOpenReport report = env.Open();
        EXPECT_EQ(ReadFileBytes(env.Path()), whole);
        EXPECT_EQ(report.badRecords == 0 && !report.damaged, c.cut);
        EXPECT_EQ(FileExists(env.Path() + ".bak"), !c.cut);
        if (!c.cut) {
            EXPECT_EQ(ReadFileBytes(env.Path() + ".bak"), whole + c.tail);
        }
    }
}

// A damaged record never reaches the checking or the ratings: the file is copied aside and the
// record taken out, the sound ones stay, and the opening says which record and why.
TEST(StakesFile, RecordsNoStakeCanHaveAreTakenOutAfterABackup) {
    const TStakeRec a = Stake(5, {1, 2, 3, 4, 5, 6, 7, 8});
    const TStakeRec b = Stake(6, {9, 10, 11, 12, 13, 14, 15, 16});
    auto with = [&](auto change) {
        TStakeRec rec = a;
        change(rec);
        return StakeRecordBytes(rec);
    };
    std::string checkedByte = StakeRecordBytes(a);
    checkedByte[8] = 7;
    const std::string cases[] = {
        with([](TStakeRec& r) { r.Kind = 9; }),
        with([](TStakeRec& r) { r.Numbers.Count = 2000000000; }),
        with([](TStakeRec& r) { r.Numbers.Numbers[7] = 21; }),
        with([](TStakeRec& r) { r.Numbers.Numbers[7] = 1; }),
        with([](TStakeRec& r) { r.Profit = INT64_MAX; }),
        with([](TStakeRec& r) { r.Matched.Count = 3; }),  // matches on an unchecked stake
        with([](TStakeRec& r) {
            r.Checked = true;
            r.Matched = {9, {}};
        }),
        with([](TStakeRec& r) { r.Version = 0; }),
        checkedByte,
    };
    for (const std::string& bad : cases) {
        TStakesEnv env;
        const std::string bytes = StakeRecordBytes(a) + bad + StakeRecordBytes(b) + bad;
        AtomicWriteFile(env.Path(), bytes);
        const TStakesOpenReport report = env.Open();
        EXPECT_FALSE(report.damaged);
        EXPECT_EQ(report.badRecords, 2);
        EXPECT_EQ(report.firstBadRecord, 1);
        EXPECT_FALSE(report.badProblem.empty());
        EXPECT_EQ(ReadFileBytes(report.backup), bytes);
        EXPECT_EQ(env.file.ReadAll(), (std::vector<TStakeRec>{a, b}));
    }
}

// No write bit: refused like every other file, and the file stays as it was.
TEST(StakesFile, AReadOnlyFileIsNeverWritten) {
    TStakesEnv env;
    env.Open();
    const TStakeRec a = Stake(5, {1, 2, 3, 4, 5, 6, 7, 8});
    env.file.Append({a, a});
    ASSERT_EQ(::chmod(env.Path().c_str(), 0444), 0);
    const std::string before = ReadFileBytes(env.Path());
    const std::function<void()> writes[] = {
        [&] { env.file.Append({a}); },           [&] { env.file.Write(0, a); },
        [&] { env.file.Rewrite({a}); },          [&] { env.file.Clear(); },
        [&] { AppendStakes(env.file, {a}, 3); },
    };
    for (const auto& write : writes) {
        EXPECT_THROW(write(), EFileError);
        EXPECT_EQ(ReadFileBytes(env.Path()), before);
    }
    EXPECT_FALSE(FileExists(env.file.JournalPath()));
}

// A write that fails part way (here at the file size limit) keeps the records written whole before
// the failure, finished, and says how many.
TEST(StakesFile, AFailedAppendKeepsTheRecordsBeforeTheFailure) {
    TStakesEnv env;
    env.Open();
    env.file.Append({Numbered(1)});
    const int status = InChildWithSizeLimit(312 * 4 + 100, SIG_IGN, [&] {
        std::vector<TStakeRec> batch;
        for (int i = 2; i <= 10; ++i) batch.push_back(Numbered(i));
        try {
            env.file.Append(batch);
        } catch (const EFileError& e) {
            return std::string(e.what()).find("записано записей: 3 из 9") != std::string::npos ? 0
                                                                                               : 2;
        }
        return 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(FileSize(env.Path()), 4 * 312);
    env.file.Close();
    const TStakesOpenReport report = env.Open();
    EXPECT_EQ(report.badRecords, 0);
    EXPECT_EQ(env.file.ReadAll(),
              (std::vector<TStakeRec>{Numbered(1), Numbered(2), Numbered(3), Numbered(4)}));
}

TEST(StakesFile, RewriteKeepsTheHoldAndAJournalFinishesAtOpening) {
    TStakesEnv env;
    env.Open();
    const TStakeRec a = Stake(5, {1, 2, 3, 4, 5, 6, 7, 8});
    const TStakeRec b = Stake(6, {1, 2, 3, 4, 5, 6, 7, 9});
    env.file.Append({a, b, a});
    env.file.Rewrite({b});
    EXPECT_EQ(env.file.ReadAll(), std::vector<TStakeRec>{b});
    EXPECT_FALSE(FileExists(env.file.JournalPath()));
    TExclusiveFile second;
    EXPECT_THROW(second.Open(env.Path()), ELockBusy);

    // A rewrite cut short after its journal was saved is completed by the next opening.
    WriteJournal(env.file.JournalPath(), kStakesRewriteJournal,
                 RewriteJournalPayload(ReadFileBytes(env.Path()),
                                       StakeRecordBytes(a) + StakeRecordBytes(a)));
    env.file.Close();
    env.Open();
    EXPECT_EQ(env.file.ReadAll(), (std::vector<TStakeRec>{a, a}));
    EXPECT_FALSE(FileExists(env.file.JournalPath()));
}

// The journal names the content it replaces by its records, not by the file's device and inode:
// a folder copied, restored or moved after a killed deletion finishes it, whether the kill came
// before the rewrite began, part way (new records up to a point, the one there torn at a page of
// the system's cache) or after it.
TEST(StakesFile, ARewriteJournalFinishesInACopyOfTheFolder) {
    std::vector<TStakeRec> old;
    for (int i = 1; i <= 40; ++i) old.push_back(Numbered(i));
    std::vector<TStakeRec> kept;
    for (int i = 1; i <= 40; ++i)
        if (i % 3 != 0) kept.push_back(Numbered(i));
    std::string oldBytes, newBytes;
    for (const TStakeRec& r : old) WriteStakeRecord(oldBytes, r);
    for (const TStakeRec& r : kept) WriteStakeRecord(newBytes, r);
    auto mixed = [&](size_t at) { return newBytes.substr(0, at) + oldBytes.substr(at); };
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"before the rewrite", oldBytes},
        {"new up to a record", mixed(312 * 7)},
        {"torn at a page's end", mixed(4096 * 2)},
        {"written, not yet cut", mixed(newBytes.size())},
        {"done", newBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStakesEnv env;
        AtomicWriteFile(env.Path(), c.file);
        WriteJournal(env.dir.File("Zentrix_8x20.~tmp"), kStakesRewriteJournal,
                     RewriteJournalPayload(oldBytes, newBytes));
        // Another folder, other inodes: a copy.
        test::TTempDir copy;
        for (const char* name : {"Zentrix_8x20.lsk", "Zentrix_8x20.~tmp"})
            AtomicWriteFile(copy.File(name), ReadFileBytes(env.dir.File(name)));
        TExclusiveFile hold;
        hold.Open(copy.File("Zentrix_8x20.lsk"));
        TStakesFile file;
        const TStakesOpenReport report = file.Open(hold);
        EXPECT_EQ(report.journalProblem, "");
        EXPECT_EQ(file.ReadAll(), kept);
        EXPECT_FALSE(FileExists(copy.File("Zentrix_8x20.~tmp")));
    }
}

// Whatever stands at the journal's name and is not a finished rewrite of this very file is moved
// aside as it is (a link stays a link, a FIFO is not waited on), reported, and never carried out.
TEST(StakesFile, OnlyAFinishedJournalOfThisFileIsCarriedOut) {
    const TStakeRec a = Stake(5, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::string records = StakeRecordBytes(a);
    std::mt19937 random(3);
    std::string noise(312 * 2, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    struct TCase {
        const char* name;
        std::function<void(const TStakesEnv&, const std::string& journal)> make;
    } cases[] = {
        {"an empty file", [](auto&, const std::string& j) { AtomicWriteFile(j, ""); }},
        {"random bytes", [&](auto&, const std::string& j) { AtomicWriteFile(j, noise); }},
        {"bare records", [&](auto&, const std::string& j) { AtomicWriteFile(j, records); }},
        {"a journal cut short",
         [&](const TStakesEnv& env, const std::string& j) {
             WriteJournal(j, kStakesRewriteJournal,
                          RewriteJournalPayload(ReadFileBytes(env.Path()), records));
             const std::string bytes = ReadFileBytes(j);
             AtomicWriteFile(j, bytes.substr(0, bytes.size() - 1));
         }},
        {"another file's journal",
         [&](const TStakesEnv&, const std::string& j) {
             const std::string other = StakeRecordBytes(Stake(7, {1, 2, 3, 4, 5, 6, 7, 8}));
             WriteJournal(j, kStakesRewriteJournal,
                          RewriteJournalPayload(other + other + other, records));
         }},
        {"a journal of the earlier form, bare records",
         [&](const TStakesEnv&, const std::string& j) {
             WriteJournal(j, kStakesRewriteJournal, records);
         }},
        {"a journal of damaged records",
         [&](const TStakesEnv& env, const std::string& j) {
             WriteJournal(j, kStakesRewriteJournal,
                          RewriteJournalPayload(ReadFileBytes(env.Path()), noise));
         }},
        {"a link to a file outside",
         [&](const TStakesEnv& env, const std::string& j) {
             const std::string outside = env.dir.File("outside.bin");
             WriteJournal(outside, kStakesRewriteJournal,
                          RewriteJournalPayload(ReadFileBytes(env.Path()), records));
             ASSERT_EQ(::symlink(outside.c_str(), j.c_str()), 0);
         }},
        {"a FIFO", [](auto&, const std::string& j) { ASSERT_EQ(::mkfifo(j.c_str(), 0644), 0); }},
        {"a folder", [](auto&, const std::string& j) { ASSERT_EQ(::mkdir(j.c_str(), 0755), 0); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TStakesEnv env;
        env.Open();
        env.file.Append({a, a, a});
        const std::string before = ReadFileBytes(env.Path());
        c.make(env, env.file.JournalPath());
        env.file.Close();
        const TStakesOpenReport report = env.Open();
        EXPECT_EQ(ReadFileBytes(env.Path()), before);
        EXPECT_FALSE(report.journalProblem.empty());
        EXPECT_EQ(report.journalBackup, env.file.JournalPath() + ".bak");
        struct stat st {};
        EXPECT_NE(::lstat(env.file.JournalPath().c_str(), &st), 0);
        EXPECT_EQ(::lstat(report.journalBackup.c_str(), &st), 0);
    }
}

// A deletion whose journal name is taken by a link replaces the link, never the file behind it.
TEST(StakesFile, ARewriteNeverWritesThroughALinkAtTheJournalName) {
    TStakesEnv env;
    env.Open();
    const TStakeRec a = Stake(5, {1, 2, 3, 4, 5, 6, 7, 8});
    env.file.Append({a, a});
    const std::string outside = env.dir.File("outside.txt");
    AtomicWriteFile(outside, "the user's own file");
    ASSERT_EQ(::symlink(outside.c_str(), env.file.JournalPath().c_str()), 0);
    env.file.Rewrite({a});
    EXPECT_EQ(ReadFileBytes(outside), "the user's own file");
    EXPECT_EQ(env.file.ReadAll(), std::vector<TStakeRec>{a});
    struct stat st {};
    EXPECT_NE(::lstat(env.file.JournalPath().c_str(), &st), 0);
}

// A child appends batches in a loop and is killed at random moments; the file must hold whole
// records, each one a record the child appended, in order.
TEST(StakesFile, FirstAppendKilledBeforeItsMarksLeavesAnEmptyFile) {
    const std::string unfinished = UnfinishedStakeBytes(Stake(6, {1, 2, 3, 4, 5, 6, 7, 8}));
    std::string versionZero = StakeRecordBytes(Stake(6, {1, 2, 3, 4, 5, 6, 7, 8}));
    versionZero[0] = 0;
    struct TCase {
        std::string bytes;
        bool damaged;
    } cases[] = {
        {unfinished, false},
        {unfinished + unfinished, false},
        {std::string(312, '\0'), true},  // zeros are not an append: kept aside
        {unfinished + std::string(312, '\0'), true},
        {versionZero + versionZero, true},  // no mark: not an append, so the old-version warning
    };
    for (const TCase& c : cases) {
        TStakesEnv env;
        AtomicWriteFile(env.Path(), c.bytes);
        const TStakesOpenReport report = env.Open();
        EXPECT_EQ(report.damaged, c.damaged) << c.bytes.size();
        EXPECT_EQ(FileSize(env.Path()), 0);
        EXPECT_EQ(FileExists(env.Path() + ".bak"), c.damaged);
    }
}

TEST(StakesFile, KillDuringAppendLeavesWholeRecords) {
    TStakesEnv env;
    env.Open();
    env.file.Append({Numbered(1)});
    env.file.Close();
    env.hold.Close();
    std::mt19937 random(12345);
    int killsDuringAppend = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                TExclusiveFile hold;
                hold.Open(env.Path(), std::chrono::seconds(10));
                TStakesFile file;
                file.Open(hold);
                int next = static_cast<int>(file.Count()) + 1;
                std::mt19937 sizes(static_cast<unsigned>(round));
                for (;;) {
                    std::vector<TStakeRec> batch;
                    const int size = 1 + static_cast<int>(sizes() % 500);
                    for (int i = 0; i < size; ++i) batch.push_back(Numbered(next++));
                    file.Append(batch);
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        ::usleep(20000 + random() % 60000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) ++killsDuringAppend;

        TExclusiveFile hold;
        hold.Open(env.Path(), std::chrono::seconds(10));
        TStakesFile file;
        const TStakesOpenReport report = file.Open(hold);
        EXPECT_FALSE(report.damaged) << "round " << round;
        EXPECT_EQ(report.badRecords, 0) << "round " << round;
        EXPECT_EQ(FileSize(env.Path()) % 312, 0) << "round " << round;
        const std::vector<TStakeRec> records = file.ReadAll();
        for (size_t i = 0; i < records.size(); ++i)
            ASSERT_EQ(records[i], Numbered(static_cast<int>(i) + 1)) << "round " << round;
    }
    EXPECT_EQ(killsDuringAppend, 30);
    EXPECT_GT(FileSize(env.Path()), 0);
}

// The file size limit stops a write part way and the next write kills the writer: a kill in the
// middle of a record, at a byte the test chooses.
TEST(StakesFile, KillAtTheSizeLimitLeavesWholeRecords) {
    for (int64_t limit : {312 * 3 + 100, 312 * 7 + 1, 312 * 40 + 311, 4096 * 3 + 17}) {
        TStakesEnv env;
        env.Open();
        env.file.Append({Numbered(1)});
        const int status = InChildWithSizeLimit(static_cast<rlim_t>(limit), SIG_DFL, [&] {
            int next = 2;
            for (int size = 1;; ++size) {
                std::vector<TStakeRec> batch;
                for (int i = 0; i < size; ++i) batch.push_back(Numbered(next++));
                env.file.Append(batch);
            }
            return 1;
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << limit;
        const TStakesOpenReport report = env.file.Open(env.hold);
        EXPECT_FALSE(report.damaged || report.badRecords > 0) << limit;
        EXPECT_EQ(FileSize(env.Path()) % 312, 0) << limit;
        const std::vector<TStakeRec> records = env.file.ReadAll();
        EXPECT_GE(records.size(), 1u);
        for (size_t i = 0; i < records.size(); ++i)
            ASSERT_EQ(records[i], Numbered(static_cast<int>(i) + 1)) << limit;
    }
}

}  // namespace
}  // namespace zentrix
