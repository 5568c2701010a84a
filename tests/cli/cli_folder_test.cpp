/*
 * Checks how the command-line program treats its data folder: the folder must already exist,
 * writers must take an exclusive hold through the .lsk file, and permission errors must be
 * reported as such. Output paths that land on the program's own data files are refused, and so is
 * anything that is not a regular file standing where a data file should be. SetUp fills the folder
 * with a 30-draw demo archive and keeps the archive path, so a test can compare the archive's
 * bytes before and after a refused command. Run prepends --dir, and tests that must not wait for
 * the hold pass --lock-wait 0 themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "core/archive_file.h"
#include "core/demo_archive.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/program_folder.h"

namespace zentrix {
namespace {

using test::RunCommand;
using TRun = test::TCliResult;

struct CliFolder : ::testing::Test {
    test::TTempDir dir;
    std::string archive = ProgramFile(dir.Path(), ".ldr");

    void SetUp() override {
        // Each archive record takes 32 bytes, so this archive is 960 bytes, and later checks
        // compare against 30 * 32.
        ASSERT_EQ(RunCommand({"--dir", dir.Path(), "demo", "--draws", "30"}).status, 0);
    }
    TRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", dir.Path()});
        return RunCommand(args);
    }
};

TEST_F(CliFolder, MissingFolderIsAnErrorExceptForDemo) {
    const std::string missing = dir.File("none");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"draws", "list"},
          {"stats", "table", "NUMS"},
          {"config", "set", "global", "matrixcols", "6"},
          {"combs", "generate", "--mode", "0", "--out", dir.File("a.lcv")}}) {
        // Each command must exit with 1, name the missing folder and leave it uncreated, including
        // the commands that would write.
        args.insert(args.begin(), {"--dir", missing});
        TRun r = RunCommand(args);
        EXPECT_EQ(r.status, 1) << args[2];
        EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(missing)) << args[2];
    }
    EXPECT_FALSE(FileExists(dir.File("a.lcv")));
    // Only demo may start a new folder; its five draws make a 160-byte archive.
    TRun r = RunCommand({"--dir", missing, "demo", "--draws", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FileSize(ProgramFile(missing, ".ldr")), 5 * 32);
}

TEST_F(CliFolder, WritersKeepOutWhileTheFolderIsHeld) {
    const std::string before = ReadFileBytes(archive);
    TExclusiveFile holder;
    // Holding the folder's .lsk file exclusively makes every writer below find the folder taken.
    holder.Open(ProgramFile(dir.Path(), ".lsk"));
    for (std::vector<std::string> args :
         {std::vector<std::string>{"demo", "--force", "--draws", "5"},
          {"combs", "generate", "--mode", "0", "--out", dir.File("a.lcv")},
          {"combs", "remove-drawn", "1", "--in", dir.File("a.lcv"), "--out", dir.File("b.lcv")},
          {"draws", "delete", "1"}}) {
        // --lock-wait 0 makes each writer give up at once instead of waiting for the hold.
        args.insert(args.begin(), {"--lock-wait", "0"});
        TRun r = Run(args);
        EXPECT_EQ(r.status, 1) << args[3];
        EXPECT_NE(r.err.find("монопольный доступ"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(dir.Path()), std::string::npos) << r.err;
        // The message names the folder and contains neither a platform name nor a line about the
        // program closing.
        EXPECT_EQ(r.err.find("Windows"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Программа будет закрыта"), std::string::npos) << r.err;
    }
    // None of the refused writers reached the archive or the output file.
    EXPECT_EQ(ReadFileBytes(archive), before);
    EXPECT_FALSE(FileExists(dir.File("a.lcv")));
    // A combination file outside the folder needs no hold; reading needs none either.
    test::TTempDir other;
    TRun r =
        Run({"--lock-wait", "0", "combs", "generate", "--mode", "0", "--out", other.File("a.lcv")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Reading needs no hold, so draws list still succeeds while the holder keeps the folder.
    EXPECT_EQ(Run({"draws", "list"}).status, 0);
}

TEST_F(CliFolder, WriterWaitsForTheHold) {
    TExclusiveFile holder;
    holder.Open(ProgramFile(dir.Path(), ".lsk"));
    // The hold is dropped after 300 ms, well inside the 60-second wait, so demo must wait and then
    // succeed.
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.Close();
    });
    TRun r = Run({"--lock-wait", "60", "demo", "--force", "--draws", "7"});
    release.join();
    ASSERT_EQ(r.status, 0) << r.err;
    // Seven draws at 32 bytes each give 224 bytes.
    EXPECT_EQ(FileSize(archive), 7 * 32);
}

TEST_F(CliFolder, ReadOnlyFolderGivesThePermissionError) {
    ::chmod(dir.Path().c_str(), 0555);
    TRun r = Run({"--lock-wait", "0", "demo", "--force", "--draws", "5"});
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(SystemErrorText(EACCES)), std::string::npos) << r.err;
    // The failure carries the system's permission error text rather than a busy-folder message,
    // and the 960-byte archive is left as it was.
    EXPECT_EQ(r.err.find("занят"), std::string::npos) << r.err;
    EXPECT_EQ(FileSize(archive), 30 * 32);
}

TEST_F(CliFolder, NoCombinationFileOverTheFoldersOwnFiles) {
    test::TTempDir other;
    std::filesystem::create_directory(dir.File("sub"));
    // This link lies outside the folder but points at the archive, so it must be judged by its
    // target.
    ASSERT_EQ(::symlink(archive.c_str(), other.File("link.lcv").c_str()), 0);
    // Setting an option creates the .ini, which gives the test settings bytes to compare
    // afterwards.
    ASSERT_EQ(Run({"config", "set", "global", "matrixcols", "6"}).status, 0);
    const std::string archiveBefore = ReadFileBytes(archive);
    const std::string settingsBefore = ReadFileBytes(ProgramFile(dir.Path(), ".ini"));
    // Each path reaches one of the folder's own files: directly, through "..", through "./",
    // through the link, inside Prefetchs, or by extension (.frm, .lss).
    for (const std::string& out :
         {archive, ProgramFile(dir.Path(), ".ini"), dir.File("sub/../Zentrix_8x20.ldr"),
          dir.Path() + "/./Zentrix_8x20.lss", other.File("link.lcv"), dir.File("Prefetchs/a.lcv"),
          ProgramFile(dir.Path(), ".frm")}) {
        TRun r = Run({"combs", "generate", "--mode", "0", "--out", out});
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_NE(r.err.find("файлов данных программы"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFileBytes(archive), archiveBefore);
    EXPECT_EQ(ReadFileBytes(ProgramFile(dir.Path(), ".ini")), settingsBefore);
    // The refused .lss target must not be created, and the link must not be replaced by a regular
    // file.
    EXPECT_FALSE(std::filesystem::exists(ProgramFile(dir.Path(), ".lss")));
    EXPECT_TRUE(std::filesystem::is_symlink(other.File("link.lcv")));
    TRun r = Run({"combs", "generate", "--mode", "0", "--out", dir.File("mine.lcv")});
    ASSERT_EQ(r.status, 0) << r.err;
    // A plain output file inside the folder is allowed; mode 0 writes 125970 combinations.
    EXPECT_EQ(r.out, "125970\n");
    // remove-drawn applies the same check to --out, so the archive cannot be its target either.
    r = Run({"combs", "remove-drawn", "1", "--in", dir.File("mine.lcv"), "--out", archive});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFileBytes(archive), archiveBefore);
}

// What stands in place of a data file and is no file is refused with the read error, never read
// as "no file yet" nor waited for, and stays where it is.
TEST_F(CliFolder, ANonFileInPlaceOfADataFileIsRefused) {
    struct TReader {
        const char* extension;
        std::vector<std::string> command;
    };
    const TReader readers[] = {
        {".ldr", {"draws", "list"}},    {".lrt", {"ratings", "list"}},
        {".lss", {"scenario", "show"}}, {".lss", {"scenario", "add", "FULL:0#RAND"}},
        {".ltb", {"regular", "list"}},  {".ini", {"config", "show"}},
    };
    struct TKind {
        const char* name;
        void (*make)(const std::string& path);
        std::string reason;
    };
    const TKind kinds[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "это не обычный файл"},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         SystemErrorText(EISDIR)},
        {"dangling link",
         [](const std::string& p) { ASSERT_EQ(::symlink("/nonexistent/x", p.c_str()), 0); },
         "символическая ссылка указывает на несуществующий файл"},
    };
    // Every reader meets every kind: six commands times three kinds gives eighteen runs, each on a
    // freshly cleared path.
    for (const TReader& reader : readers)
        for (const TKind& kind : kinds) {
            const std::string what = reader.command[0] + " " + reader.command[1] + ", " +
                                     reader.extension + " " + kind.name;
            const std::string path = ProgramFile(dir.Path(), reader.extension);
            std::filesystem::remove_all(path);
            kind.make(path);
            // The type is recorded before the run, so the later comparison shows the command
            // neither removed nor replaced the entry.
            const auto type = std::filesystem::symlink_status(path).type();
            TRun r = Run(reader.command);
            EXPECT_EQ(r.status, 1) << what << ": " << r.out;
            // The error names the full path and gives the kind's reason: a fixed text for the fifo
            // and the dangling link, and the system's EISDIR text for a folder.
            EXPECT_NE(r.err.find(path), std::string::npos) << what << ": " << r.err;
            EXPECT_NE(r.err.find(kind.reason), std::string::npos) << what << ": " << r.err;
            EXPECT_EQ(std::filesystem::symlink_status(path).type(), type) << what;
            std::filesystem::remove_all(path);
        }
    // Once the odd entries are removed, demo can rebuild the archive and the folder reads normally
    // again.
    ASSERT_EQ(Run({"demo", "--force", "--draws", "30"}).status, 0);
    EXPECT_EQ(Run({"draws", "list"}).status, 0);
}

}  // namespace
}  // namespace zentrix
