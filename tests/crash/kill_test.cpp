// zentrix-cli killed (SIGKILL) at random moments of every kind of write: the next start must find
// each file whole, old or new, with no temporary left behind and nothing to report.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/archive_file.h"
#include "stakes/ratings.h"
#include "stakes/regular_rule.h"
#include "stakes/stake_check.h"
#include "stakes/stake_rec.h"
#include "support/folder_snapshot.h"
#include "support/site_html.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/files.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;
using TSnapshot = std::map<std::string, std::string>;

constexpr int kKillsPerKind = 20;
constexpr unsigned kSeed = 20261211;

struct TRun {
    int status = -1;
    bool killed = false;
    std::string out, err;
    double seconds = 0;
};

// How a run is stopped besides a time: a condition looked at every few milliseconds, the signal
// sent, and a limit to the size of the files the program writes.
struct TStopWhen {
    std::function<bool()> condition;
    int signal = SIGKILL;
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// Runs the built zentrix-cli with "--dir folder" first; SIGKILLs it after `killAfter` seconds
// when given and it has not ended by then.
TRun RunCli(const std::string& folder, std::vector<std::string> args,
            std::optional<double> killAfter = std::nullopt, const TStopWhen& stop = {}) {
    args.insert(args.begin(), {ZENTRIX_CLI_PROGRAM, "--dir", folder});
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        if (stop.fileSizeLimit != RLIM_INFINITY) {
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit cap = {stop.fileSizeLimit, stop.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &cap);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    TRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    bool signalled = false;
    while (open > 0) {
        int wait = -1;
        if (killAfter && !run.killed) {
            const double left =
                *killAfter -
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (left <= 0) {
                ::kill(pid, SIGKILL);
                run.killed = true;
            } else {
                wait = static_cast<int>(left * 1000) + 1;
            }
        }
        if (stop.condition && !signalled) {
            if (stop.condition()) {
                ::kill(pid, stop.signal);
                signalled = true;
            } else {
                wait = wait < 0 ? 5 : std::min(wait, 5);
            }
        }
        if (::poll(fds, 2, wait) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What a killed write may leave of one file besides its old and its new version.
using TPartial = std::function<bool(const std::string& name, const std::string& oldBytes,
                                    const std::string& newBytes, const std::string& seen)>;

// An append of records: the old content followed by whole records of the new one, `step` records
// at a time (the batches of a download).
TPartial RecordPrefix(const std::string& fileName, size_t recordSize, size_t step = 1) {
    return [=](const std::string& name, const std::string& oldBytes, const std::string& newBytes,
               const std::string& seen) {
        if (name != fileName || newBytes.compare(0, oldBytes.size(), oldBytes) != 0) return false;
        if (seen.size() < oldBytes.size() || newBytes.compare(0, seen.size(), seen) != 0)
            return false;
        const size_t added = seen.size() - oldBytes.size();
        return added % (recordSize * step) == 0;
    };
}

using TCommand = std::vector<std::string>;

struct TKind {
    std::string name;
    // Commands that make the old folder, in order.
    std::vector<TCommand> prepare;
    TCommand write;
    TPartial partial = nullptr;
    // Run on the old folder after the commands.
    std::function<void(const std::string& folder)> adjust = nullptr;
    // What must hold in the folder after the write and after every next start.
    std::function<void(const std::string& folder)> invariant = nullptr;
    // After each kill the folder is copied elsewhere (other inodes, as a backup restored or a
    // folder moved to another disk) and the next start runs on the copy.
    bool copyAfterKill = false;
    // The signal that stops the write (SIGINT: Ctrl+C).
    int signal = SIGKILL;
    int kills = kKillsPerKind;
};

struct KillTest : ::testing::Test {
    test::TTempDir work;
    std::string old = work.File("old"), data = work.File("data");
    // A folder of the user's own files, outside the data folder.
    std::string oldOutside = work.File("old-outside"), outside = work.File("outside");
    std::mt19937 random{kSeed};

    // The next start: holds the folder, opens every file, removes what killed saves left.
    TRun NextStart() { return RunCli(data, {"stakes", "list"}); }

    void Restore() {
        for (const auto& [from, to] : {std::pair(old, data), std::pair(oldOutside, outside)}) {
            fs::remove_all(to);
            fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        }
    }

    // The data folder, and the user's files outside it by "outside/" names. A temporary a killed
    // save leaves beside a file the user named is not the next start's to remove (it removes
    // only those of the data folder's own files), so those are left out.
    TSnapshot Snapshot(const std::string& dataFolder, const std::string& outsideFolder) {
        TSnapshot all = test::FolderSnapshot(dataFolder);
        for (const auto& [name, bytes] : test::FolderSnapshot(outsideFolder))
            if (!SaveTemporaryTarget(fs::path(name).filename().string()))
                all["outside/" + name] = bytes;
        return all;
    }

    void Check(const TKind& kind) {
        SCOPED_TRACE(kind.name + " (seed " + std::to_string(kSeed) + ")");
        fs::create_directories(old);
        fs::create_directories(oldOutside);
        for (const auto& command : kind.prepare) {
            const TRun r = RunCli(old, command);
            ASSERT_EQ(r.status, 0) << command[0] << ": " << r.err;
        }
        if (kind.adjust) kind.adjust(old);
        ASSERT_EQ(RunCli(old, {"stakes", "list"}).status, 0);
        const TSnapshot before = Snapshot(old, oldOutside);

        Restore();
        const TRun full = RunCli(data, kind.write);
        ASSERT_EQ(full.status, 0) << full.err;
        const TRun settled = NextStart();
        ASSERT_EQ(settled.status, 0) << settled.err;
        if (kind.invariant) kind.invariant(data);
        const TSnapshot after = Snapshot(data, outside);
        ASSERT_NE(before, after) << "the write changed nothing";

        std::uniform_real_distribution<double> delay(0, full.seconds);
        const std::string copy = work.File("copy");
        for (int attempt = 0; attempt < kind.kills; ++attempt) {
            Restore();
            const double killAfter = delay(random);
            SCOPED_TRACE("killed after " + std::to_string(killAfter) + " s");
            if (kind.signal == SIGKILL) {
                RunCli(data, kind.write, killAfter);
            } else {
                const auto start = std::chrono::steady_clock::now();
                RunCli(data, kind.write, std::nullopt,
                       {[&] {
                            return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                                 start)
                                       .count() >= killAfter;
                        },
                        kind.signal});
            }
            std::string folder = data;
            if (kind.copyAfterKill) {
                fs::remove_all(copy);
                fs::copy(data, copy, fs::copy_options::recursive);
                fs::remove_all(data);
                folder = copy;
            }
            const TRun next = RunCli(folder, {"stakes", "list"});
            EXPECT_EQ(next.status, 0);
            EXPECT_EQ(next.err, "");
            if (kind.invariant) kind.invariant(folder);
            const TSnapshot seen = Snapshot(folder, outside);
            for (const auto& [name, bytes] : seen) {
                const auto o = before.find(name);
                const auto n = after.find(name);
                const bool whole = (o != before.end() && o->second == bytes) ||
                                   (n != after.end() && n->second == bytes);
                // A file the write makes grows from nothing.
                const bool partial =
                    kind.partial && n != after.end() &&
                    kind.partial(name, o != before.end() ? o->second : "", n->second, bytes);
                EXPECT_TRUE(whole || partial) << name << ": neither the old nor the new version ("
                                              << bytes.size() << " bytes)";
            }
            for (const auto& [name, bytes] : before)
                EXPECT_TRUE(seen.count(name) || !after.count(name)) << name << " is gone";
            if (HasFailure()) return;
        }
    }
};

const char* const kArchive = "Zentrix_8x20.ldr";

// The ratings count exactly the stakes marked checked, as an uninterrupted run would have: the
// rows of the file against the rows rebuilt from the stakes (the folders start with no ratings
// and nothing is deleted). Whatever the order of the file's rows, each comment's counts agree.
void RatingsCountTheCheckedStakes(const std::string& folder) {
    const std::string stakesBytes = ReadFileBytes(folder + "/Zentrix_8x20.lsk");
    std::vector<TStakeRec> stakes;
    for (size_t at = 0; at + kStakeRecordSize <= stakesBytes.size(); at += kStakeRecordSize)
        stakes.push_back(ReadStakeRecord(std::string_view(stakesBytes).substr(at)));
    std::map<std::string, TRatingRec> expected, stored;
    for (const TRatingRec& row : RebuildRatings(stakes)) expected[row.Comment] = row;
    TRatingsFile file(folder + "/Zentrix_8x20.lrt");
    TRatingsArray rows;
    file.Load(rows);
    for (const TRatingRec& row : rows) stored[row.Comment] = row;
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(FileExists(folder + "/Zentrix_8x20.~chk"));
}

// The stakes file and the ratings file are checked by the invariant, not by their versions: a
// test run appends and checks stakes pass after pass.
bool StakesAndRatings(const std::string& name, const std::string&, const std::string&,
                      const std::string&) {
    return name == "Zentrix_8x20.lsk" || name == "Zentrix_8x20.lrt";
}
const TCommand kDemo = {"demo", "--draws", "800"};

TEST_F(KillTest, ArchiveAdd) {
    Check({"draws add",
           {kDemo},
           {"draws", "add", "801", "1;2;3;4;5;6;7;8;1", "--date", "01.06.2026 10:00"}});
}

TEST_F(KillTest, ArchiveEdit) {
    Check({"draws edit", {kDemo}, {"draws", "edit", "400", "2;4;6;8;10;12;14;16;3"}});
}

TEST_F(KillTest, ArchiveImport) {
    const std::string csv = work.File("draws.csv");
    Check({"draws import",
           {{"demo", "--draws", "2000"}, {"draws", "export", csv}},
           {"draws", "import", csv},
           nullptr,
           [&](const std::string& folder) {
               fs::remove(folder + "/" + kArchive);
               RunCli(folder, kDemo);
           }});
}

TEST_F(KillTest, StakesAppend) {
    Check({"stakes random",
           {kDemo},
           {"stakes", "random", "--count", "300", "--seed", "7"},
           RecordPrefix("Zentrix_8x20.lsk", kStakeRecordSize)});
}

// The stakes wait for draw 801, which is put into the archive behind the program's back; the
// check then completes all of them at once.
TEST_F(KillTest, StakesCheck) {
    Check({"stakes check",
           {kDemo, {"stakes", "random", "--count", "3000", "--seed", "4"}},
           {"stakes", "check"},
           nullptr,
           [](const std::string& folder) {
               TDrawsArray draws = ReadDrawsFile(folder + "/" + kArchive).draws;
               TDraw next = draws.back();
               next.Number += 1;
               draws.push_back(next);
               WriteDrawsFile(folder + "/" + kArchive, draws);
           },
           RatingsCountTheCheckedStakes});
}

TEST_F(KillTest, ScenarioTest) {
    Check({"scenario test",
           {kDemo, {"scenario", "add", "FULL#RAND|TSD1#NUMS:10,20#LMV:1-3;1#SF:1|||||||Проба"}},
           {"scenario", "test", "--passes", "15", "--seed", "9"},
           StakesAndRatings,
           nullptr,
           RatingsCountTheCheckedStakes});
}

TEST_F(KillTest, RatingsRebuild) {
    Check({"ratings rebuild",
           {kDemo,
            {"stakes", "random", "--count", "200", "--offset", "100", "--seed", "3"},
            {"stakes", "check"}},
           {"ratings", "rebuild", "--yes"},
           nullptr,
           [](const std::string& folder) { fs::remove(folder + "/Zentrix_8x20.lrt"); }});
}

TEST_F(KillTest, ScenarioSave) {
    Check({"scenario add",
           {kDemo, {"scenario", "add", "CURR"}},
           {"scenario", "add", "excl:3#all#nex|TSD2#nums:10|  |BSD1#sums:1;2| | | | |Проба"}});
}

TEST_F(KillTest, SettingsSet) {
    Check({"config set", {kDemo}, {"config", "set", "GLOBAL", "MatrixCols", "6"}});
}

TEST_F(KillTest, CombinationFile) {
    const std::string file = outside + "/list.lcv";
    Check({"combs remove-drawn",
           {kDemo},
           {"combs", "remove-drawn", "300", "--in", file, "--out", file},
           nullptr,
           [&](const std::string& folder) {
               ASSERT_EQ(
                   RunCli(folder, {"combs", "generate", "--out", oldOutside + "/list.lcv"}).status,
                   0);
           }});
}

TEST_F(KillTest, FullSetFiles) {
    Check({"prefetch build", {kDemo}, {"prefetch", "build", "NUMS"}});
}

TEST_F(KillTest, DownloadAppendsBatches) {
    test::TWebServer site{&test::TestCertificates()};
    const TDrawsArray draws = test::SiteDraws(491518, 491539);
    site.Routes().Get("/archive", [&](const httplib::Request& q, httplib::Response& a) {
        std::string path = "/archive";
        if (q.has_param("from"))
            path += "?from=" + q.get_param_value("from") + "&to=" + q.get_param_value("to");
        a.set_content(test::SitePageFor(draws, path), "text/html");
    });
    site.Start();
    Check({"draws download",
           {{"config", "set", "SERVICES", "SiteUrl", site.Url()},
            {"config", "set", "SERVICES", "CaFile", test::TestCertificates().caFile}},
           {"draws", "download"},
           RecordPrefix(kArchive, kDrawRecordSize, 10)});
}

// Draw 801 put into the archive behind the program's back, as for KillTest.StakesCheck (whose
// definition stays as it is).
void AppendTheNextDraw(const std::string& folder) {
    TDrawsArray draws = ReadDrawsFile(folder + "/" + kArchive).draws;
    TDraw next = draws.back();
    next.Number += 1;
    draws.push_back(next);
    WriteDrawsFile(folder + "/" + kArchive, draws);
}

// A killed check or deletion keeps its journal when the folder is copied (other inodes) before
// the next start, which finishes it there: the ratings count exactly the checked stakes, and a
// deletion leaves the old stakes or the new ones, never some twice.
TEST_F(KillTest, JournalsTravelWithACopiedFolder) {
    TKind check{"stakes check, then a copy",
                {kDemo, {"stakes", "random", "--count", "3000", "--seed", "4"}},
                {"stakes", "check"},
                nullptr,
                AppendTheNextDraw,
                RatingsCountTheCheckedStakes};
    check.copyAfterKill = true;
    check.kills = 12;
    Check(check);
    if (HasFailure()) return;
    fs::remove_all(old);
    TKind remove{"stakes delete, then a copy",
                 {kDemo,
                  {"stakes", "random", "--count", "20000", "--offset", "10", "--seed", "5"},
                  {"stakes", "check"}},
                 {"stakes", "delete", "--where", "<", "2", "--yes"}};
    remove.copyAfterKill = true;
    remove.kills = 12;
    Check(remove);
}

// Every rule's count equals its stakes in the file (kind 2, the rule's comment).
void RulesCountTheirStakes(const std::string& folder) {
    TRegularRules rules;
    TRegularsFile(folder + "/Zentrix_8x20.ltb").Load(rules);
    const std::string bytes = ReadFileBytes(folder + "/Zentrix_8x20.lsk");
    std::map<std::string, int> stakes;
    for (size_t at = 0; at + kStakeRecordSize <= bytes.size(); at += kStakeRecordSize) {
        const TStakeRec rec = ReadStakeRecord(std::string_view(bytes).substr(at));
        if (rec.Kind == kStakeRegular) ++stakes[rec.Comment];
    }
    ASSERT_EQ(rules.size(), 2u);
    for (const TRegularRule& rule : rules)
        EXPECT_EQ(rule.StakesMade, stakes[rule.Comment]) << rule.Comment;
}

bool StakesRulesAndRatings(const std::string& name, const std::string&, const std::string&,
                           const std::string&) {
    return name == "Zentrix_8x20.lsk" || name == "Zentrix_8x20.ltb" || name == "Zentrix_8x20.lrt";
}

// A regular stakes test killed (or stopped by Ctrl+C) at any moment: the rules move on in step with
// the stakes written, so a rule's count always equals its stakes.
TEST_F(KillTest, RegularTest) {
    for (const int signal : {SIGKILL, SIGINT}) {
        fs::remove_all(old);
        TKind kind{
            signal == SIGKILL ? "regular test, killed" : "regular test, Ctrl+C",
            {kDemo,
             {"regular", "add", "--start", "1;2;3;4;5;6;7;8", "--step", "3", "--comment", "Шаг"},
             {"regular", "add", "--last-draw", "--comment", "Прошлый"}},
            {"regular", "test", "1", "2", "--passes", "799"},
            StakesRulesAndRatings,
            nullptr,
            [](const std::string& folder) {
                RulesCountTheirStakes(folder);
                RatingsCountTheCheckedStakes(folder);
            }};
        kind.signal = signal;
        kind.kills = 10;
        Check(kind);
        if (HasFailure()) return;
    }
}

// A regular stakes test whose stakes cannot all be written (the file size limit stops an append
// part way): the rules count exactly the stakes that were.
TEST_F(KillTest, RegularTestWithAFailedAppend) {
    fs::create_directories(data);
    for (const TCommand& command :
         {kDemo, TCommand{"regular", "add", "--start", "1;2;3;4;5;6;7;8", "--comment", "Шаг"},
          TCommand{"regular", "add", "--last-draw", "--comment", "Прошлый"}})
        ASSERT_EQ(RunCli(data, command).status, 0);
    const TRun r = RunCli(data, {"regular", "test", "1", "2", "--passes", "799"}, std::nullopt,
                          {nullptr, SIGKILL, 312 * 700 + 100});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Ошибка добавления записи в файл ставок!"), std::string::npos) << r.err;
    EXPECT_EQ(RunCli(data, {"stakes", "list"}).status, 0);
    RulesCountTheirStakes(data);
    RatingsCountTheCheckedStakes(data);
}

// Killed between two checkpoints of a scenario test (checked every eighth pass): what the last
// checkpoint wrote is on disk, checked and counted. The killed program's later passes stay too (the
// system wrote them) and the next start says nothing; after a crash of the system (the journal
// from another boot, the file cut where the disk stopped) the next start keeps exactly the
// checkpoint's stakes and says how many passes that is. Checked, the stakes kept are those of the
// uninterrupted test.
TEST_F(KillTest, ScenarioTestKilledBetweenCheckpoints) {
    const TCommand test = {"scenario", "test", "--passes", "20", "--seed", "9"};
    fs::create_directories(old);
    fs::create_directories(oldOutside);
    for (const TCommand& command :
         {kDemo,
          TCommand{"scenario", "add", "FULL#RAND|TSD1#NUMS:10,20#LMV:1-3;1#SF:1|||||||Проба"}})
        ASSERT_EQ(RunCli(old, command).status, 0);
    AtomicWriteFile(old + "/Zentrix_8x20.frm", "[TFormMain]\r\nStakesCheckOnLine=0\r\n");
    // The uninterrupted test: every record as it ends up.
    Restore();
    ASSERT_EQ(RunCli(data, test).status, 0);
    const std::string full = ReadFileBytes(data + "/Zentrix_8x20.lsk");
    const std::string stakes = data + "/Zentrix_8x20.lsk";

    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "after a crash of the system" : "the program killed");
        Restore();
        RunCli(data, test, std::nullopt, {[&] {
                   const std::optional<TCheckJournal> journal = ReadCheckJournal(stakes);
                   if (!journal || journal->passesKept < 8) return false;
                   // A checkpoint done, and a later pass written (and marked finished) after it.
                   const std::string bytes = ReadFileBytes(stakes);
                   return bytes.size() > static_cast<size_t>(journal->countAfter * 312) &&
                          bytes.size() % 312 == 0 && bytes[bytes.size() - 312] == 2;
               }});
        // The journal as the kill left it.
        std::optional<TCheckJournal> journal = ReadCheckJournal(stakes);
        ASSERT_TRUE(journal);
        const int64_t checkpoint = journal->countAfter;
        ASSERT_GT(checkpoint, 0);
        if (crash) {
            // Another boot, and what the disk kept of the passes after the checkpoint: part of one.
            journal->bootId = "a boot before this one";
            StoreCheckJournal(stakes, *journal);
            fs::resize_file(stakes, static_cast<uintmax_t>(checkpoint * 312 + 100));
        }
        const TRun next = NextStart();
        EXPECT_EQ(next.status, 0) << next.err;
        RatingsCountTheCheckedStakes(data);
        const size_t kept = ReadFileBytes(stakes).size();
        if (crash) {
            EXPECT_EQ(kept, static_cast<size_t>(checkpoint * 312));
            EXPECT_NE(next.err.find("Тест сценария был прерван сбоем или выключением компьютера: "
                                    "сохранены ставки " +
                                    std::to_string(journal->passesKept) + " проходов из 20"),
                      std::string::npos)
                << next.err;
        } else {
            EXPECT_EQ(next.err, "");
            EXPECT_GT(kept, static_cast<size_t>(checkpoint * 312));
        }
        // Checked now, the stakes kept are the uninterrupted test's.
        ASSERT_EQ(RunCli(data, {"stakes", "check"}).status, 0);
        EXPECT_EQ(ReadFileBytes(stakes), full.substr(0, kept));
        RatingsCountTheCheckedStakes(data);
    }
}

}  // namespace
}  // namespace zentrix
