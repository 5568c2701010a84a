/*
 * Checks the exclusive lock on the program's ".lsk" file in the data folder. A second holder is
 * refused with ELockBusy, or waits up to a given timeout for the first one to close. Through the
 * session, a busy folder is refused quietly by TryDataLock and with one message by
 * AcquireDataLock. A folder that cannot be written gives a permission error without creating the
 * lock file. Leftover temporaries of the program's own files are removed only once the lock is
 * taken.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "app/session.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/file_lock.h"
#include "util/files.h"
#include "util/program_folder.h"

namespace zentrix {
namespace {

using namespace std::chrono_literals;

TEST(DataLock, WaitsForAnotherHolderToLetGo) {
    test::TTempDir dir;
    TExclusiveFile holder;
    holder.Open(ProgramFile(dir.Path(), ".lsk"));
    TExclusiveFile waiter;
    // Without a timeout the open fails at once while the holder keeps the file.
    EXPECT_THROW(waiter.Open(ProgramFile(dir.Path(), ".lsk")), ELockBusy);
    // Releases the lock from another thread after 200 ms, well inside the 60 s the waiter allows.
    std::thread release([&holder] {
        std::this_thread::sleep_for(200ms);
        holder.Close();
    });
    EXPECT_NO_THROW(waiter.Open(ProgramFile(dir.Path(), ".lsk"), 60s));
    release.join();
    EXPECT_TRUE(waiter.IsOpen());
}

TEST(DataLock, RefusalIsFinalAndShowsThePlatformsMessage) {
    test::TTempDir dir;
    test::TFakeUi ui;
    TExclusiveFile holder;
    holder.Open(ProgramFile(dir.Path(), ".lsk"));
    TMainSession session(dir.Path(), ui);
    EXPECT_FALSE(session.TryDataLock());
    EXPECT_TRUE(session.DataLockBusy());
    EXPECT_TRUE(ui.messages.empty());
    holder.Close();
    // The copy that found the folder taken does not take it later.
    EXPECT_FALSE(session.AcquireDataLock());
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    const std::string text = ui.MessageTexts()[0];
    EXPECT_EQ(text.rfind("Невозможно получить монопольный доступ к файлам данных!", 0), 0u);
    // The message text names neither the platform nor a drive path.
    EXPECT_EQ(text.find("Windows"), std::string::npos);
    EXPECT_EQ(text.find("c:\\"), std::string::npos);
}

TEST(DataLock, ReadOnlyFolderIsAPermissionError) {
    test::TTempDir dir;
    test::TFakeUi ui;
    ::chmod(dir.Path().c_str(), 0555);
    // With the folder at mode 0555, readable but not writable, the lock file cannot be created.
    TMainSession session(dir.Path(), ui);
    EXPECT_FALSE(session.TryDataLock());
    EXPECT_FALSE(session.DataLockBusy());
    EXPECT_NE(session.DataLockError().find(SystemErrorText(EACCES)), std::string::npos)
        << session.DataLockError();
    EXPECT_FALSE(std::filesystem::exists(ProgramFile(dir.Path(), ".lsk")));
}

TEST(DataLock, StaleTemporariesOfOwnFilesGoOnceTheHoldIsOurs) {
    test::TTempDir dir;
    std::filesystem::create_directory(dir.File("Prefetchs"));
    // Each stale name is a dot, one of the program's file names and a six-character suffix, some
    // under Prefetchs. Each kept name differs in one detail: no leading dot, a foreign base name,
    // a five-character suffix, or an extension not in the stale set.
    const std::vector<std::string> stale = {
        ".Zentrix_8x20.ldr.aB3xY9", ".Zentrix_8x20.ini.000000", ".Zentrix_8x20.ldr.bak2.Qw3rTy",
        ".Zentrix_8x20.~tmp.k1LLed", ".Zentrix_8x20.~chk.k1LLed",
        "Prefetchs/.Zentrix_8x20_NUMS.dfc.zzzzzz", "Prefetchs/.Zentrix_8x20_layout.txt.C4AGcr"};
    const std::vector<std::string> kept = {"Zentrix_8x20.ldr",
                                           ".mine.lcv.aB3xY9",
                                           ".Zentrix_8x20.ldr.aB3xY",
                                           ".Zentrix_8x20.lcv.aB3xY9",
                                           "Prefetchs/.other.dfc.aB3xY9",
                                           "Prefetchs/Zentrix_8x20_N.dfc"};
    for (const std::string& name : stale) AtomicWriteFile(dir.File(name), "x");
    for (const std::string& name : kept) AtomicWriteFile(dir.File(name), "x");
    // A link with a temporary's name is not a file of ours to remove.
    ASSERT_EQ(::symlink(dir.File("Zentrix_8x20.ldr").c_str(),
                        dir.File(".Zentrix_8x20.frm.l1nk00").c_str()),
              0);
    {
        // Not while another copy holds the folder: its save may be under way.
        test::TFakeUi ui;
        TExclusiveFile holder;
        holder.Open(ProgramFile(dir.Path(), ".lsk"));
        TMainSession session(dir.Path(), ui);
        EXPECT_FALSE(session.TryDataLock());
        for (const std::string& name : stale) EXPECT_TRUE(FileExists(dir.File(name))) << name;
    }
    test::TFakeUi ui;
    TMainSession session(dir.Path(), ui);
    ASSERT_TRUE(session.TryDataLock());
    for (const std::string& name : stale) EXPECT_FALSE(FileExists(dir.File(name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(FileExists(dir.File(name))) << name;
    // The link itself stays in place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(".Zentrix_8x20.frm.l1nk00")));
}

}  // namespace
}  // namespace zentrix
