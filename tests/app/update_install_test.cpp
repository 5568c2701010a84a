/*
 * Exercises InstallUpdateFiles, which moves files from a plan's work folder into its program
 * folder, deleting deleteBefore names beforehand and deleteAfter names afterwards, and returns the
 * relative paths it wrote. A fault hook called for each change lets the tests fail the install at
 * every step and expect the folder restored. Some inputs are refused as EUpdateError before any
 * change: a folder or link where a file goes, names escaping the folder, and a read-only folder.
 * When dataFolder is the program folder, the user's data files are left alone.
 */
#include "app/update_install.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/update_description.h"
#include "support/folder_snapshot.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

struct Install : ::testing::Test {
    test::TTempDir dir;
    // The plan starts with empty lists, and each test sets what it needs.
    TInstallPlan plan{dir.File("work"), dir.File("program"), {}, {}, {}};

    // The work folder stands for the unpacked package. The program folder holds files the package
    // replaces (the program and notes.txt), one it does not list (user data) and one a test may
    // delete.
    void SetUp() override {
        Put(plan.workFolder, "Zentrix_8x20", "new program");
        Put(plan.workFolder, "help/guide.html", "new guide");
        Put(plan.workFolder, "notes.txt", "new notes");
        Put(plan.programFolder, "Zentrix_8x20", "old program");
        Put(plan.programFolder, "notes.txt", "old notes");
        Put(plan.programFolder, "obsolete.dat", "obsolete");
        Put(plan.programFolder, "Zentrix_8x20.ldr", "user data");
    }
    // Parent folders are created first, so nested names such as help/guide.html can be put.
    static void Put(const std::string& folder, const std::string& name, const std::string& text) {
        const fs::path path = fs::path(folder) / name;
        fs::create_directories(path.parent_path());
        AtomicWriteFile(path.string(), text);
    }
    Snapshot Program() const { return test::FolderSnapshot(plan.programFolder); }
};

TEST_F(Install, ReplacesAddsAndDeletesTheListedFiles) {
    // missing.txt does not exist and must not stop the install. notes.txt is written and then
    // removed by deleteAfter, yet it still appears in the returned list.
    plan.deleteBefore = {"obsolete.dat", "missing.txt"};
    plan.deleteAfter = {"notes.txt"};
    EXPECT_EQ(InstallUpdateFiles(plan),
              (std::vector<std::string>{"Zentrix_8x20", "help/guide.html", "notes.txt"}));
    EXPECT_EQ(Program(), (Snapshot{{"Zentrix_8x20", "new program"},
                                   {"Zentrix_8x20.ldr", "user data"},
                                   {"help", "<dir>"},
                                   {"help/guide.html", "new guide"}}));
}

TEST_F(Install, AFailureInTheMiddleLeavesTheFolderAsItWas) {
    plan.deleteBefore = {"obsolete.dat"};
    const Snapshot before = Program();
    // Each change of the folder in turn fails: whatever was done before it is undone.
    for (int failAt = 1; failAt <= 9; ++failAt) {
        // The counter is declared inside the loop, so it restarts for each attempt. With failAt 3,
        // the hook lets two changes pass and throws on the third.
        int changes = 0;
        const TInstallFaultHook fault = [&](const std::string& path) {
            if (++changes == failAt) throw EFileError("сбой: " + path);
        };
        EXPECT_THROW(InstallUpdateFiles(plan, fault), EFileError) << failAt;
        EXPECT_EQ(Program(), before) << failAt;
    }
}

TEST_F(Install, RefusesWhatItCannotReplaceBeforeChangingAnything) {
    struct TCase {
        void (*prepare)(const std::string& program);
        std::vector<std::string> deleteAfter;
        const char* message;
    };
    // The cases are a folder where notes.txt must be written, help turned into a symbolic link to
    // /etc, and deleteAfter names that climb out of the folder or are absolute.
    const TCase cases[] = {
        {[](const std::string& p) {
             fs::remove(p + "/notes.txt"), fs::create_directory(p + "/notes.txt");
         },
         {},
         "папка"},
        {[](const std::string& p) { fs::create_symlink("/etc", p + "/help"); }, {}, "ссылка"},
        {[](const std::string&) {}, {"../outside.txt"}, "Недопустимое имя"},
        {[](const std::string&) {}, {"/etc/passwd"}, "Недопустимое имя"},
    };
    for (const TCase& c : cases) {
        // The program folder is rebuilt for each case. SetUp's writes into the work folder only
        // repeat the same contents.
        fs::remove_all(plan.programFolder);
        SetUp();
        c.prepare(plan.programFolder);
        plan.deleteAfter = c.deleteAfter;
        const Snapshot before = Program();
        try {
            InstallUpdateFiles(plan);
            ADD_FAILURE() << c.message;
        } catch (const EUpdateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(Program(), before);
    }
}

// A package made from a folder the program ran in, installed where the program keeps its data:
// the user's files are neither written, created, deleted nor moved, the program files are.
TEST_F(Install, TheDataFoldersFilesAreNeverTouched) {
    // The data folder is the program folder, so the work folder's data files name the user's own.
    plan.dataFolder = plan.programFolder;
    const std::vector<std::string> data = {"Zentrix_8x20.ldr",
                                           "Zentrix_8x20.lsk",
                                           "Zentrix_8x20.ini",
                                           "Zentrix_8x20.flt",
                                           "Zentrix_8x20.frm",
                                           "Zentrix_8x20.lrt",
                                           "Zentrix_8x20.lss",
                                           "Zentrix_8x20.ltb",
                                           "Zentrix_8x20.ldr.bak",
                                           "Zentrix_8x20.~tmp",
                                           "Prefetchs/Zentrix_8x20_NUMS.dfc",
                                           "Systems/8-12-3_0042.dat"};
    // Each data name goes into the package. Only even indices get a user copy: Zentrix_8x20.ldr (i
    // 0) exists in the folder, Zentrix_8x20.lsk (i 1) does not.
    for (size_t i = 0; i < data.size(); ++i) {
        Put(plan.workFolder, data[i], "package");
        // Every other one is missing in the folder: an update does not create it either.
        if (i % 2 == 0) Put(plan.programFolder, data[i], "user " + data[i]);
    }
    // Both delete lists name data files that must survive. obsolete.dat is the only file actually
    // deleted.
    plan.deleteBefore = {"Zentrix_8x20.ldr", "Prefetchs/Zentrix_8x20_NUMS.dfc", "obsolete.dat"};
    plan.deleteAfter = {"Zentrix_8x20.~tmp", "Systems/8-12-3_0042.dat", "Zentrix_8x20.lss"};
    // The expected result is the current folder with the program-file changes applied, so the data
    // files, present or absent, must end up as they were.
    Snapshot expected = Program();
    expected.erase("obsolete.dat");
    expected["Zentrix_8x20"] = "new program";
    expected["notes.txt"] = "new notes";
    expected["help"] = "<dir>";
    expected["help/guide.html"] = "new guide";
    // The returned list names only the three program files, none of the data files.
    EXPECT_EQ(InstallUpdateFiles(plan),
              (std::vector<std::string>{"Zentrix_8x20", "help/guide.html", "notes.txt"}));
    EXPECT_EQ(Program(), expected);
}

TEST_F(Install, AReadOnlyProgramFolderIsReportedWithAdvice) {
    const Snapshot before = Program();
    // The folder is left readable and enterable but not writable. Permissions are restored after
    // the try so the snapshot comparison and temp-dir cleanup can proceed.
    fs::permissions(plan.programFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::others_read);
    try {
        InstallUpdateFiles(plan);
        ADD_FAILURE();
    } catch (const EUpdateError& e) {
        EXPECT_NE(std::string(e.what()).find("Нет прав на запись в папку программы"),
                  std::string::npos);
        EXPECT_NE(std::string(e.what()).find("для всех пользователей"), std::string::npos);
    }
    fs::permissions(plan.programFolder, fs::perms::owner_all);
    EXPECT_EQ(Program(), before);
}

}  // namespace
}  // namespace zentrix
