/*
 * Checks that every command writing an output file refuses a path that names one of the program
 * folder's own data files, and still writes a file elsewhere. SetUp fills the folder through demo,
 * a settings change, a scenario file and FillOwnFiles. It also puts an input combination file in a
 * second folder. For each writer, every target from OwnFileTargets must fail with status 1 and the
 * data-file message while both folders stay byte-identical. A write to the user's own file in the
 * second folder must then succeed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/comb_file.h"
#include "scenario/scenario_file.h"
#include "support/cli_run.h"
#include "support/folder_snapshot.h"
#include "support/own_files.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/program_folder.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;
using test::RunCommand;
using TRun = test::TCliResult;

// A folder with every kind of data file filled, and a folder outside it.
struct CliWriters : ::testing::Test {
    // dir is the program folder under test; other lies outside it and holds the input file and the
    // user's own output.
    test::TTempDir dir, other;

    void SetUp() override {
        ASSERT_EQ(Run({"demo", "--draws", "30"}).status, 0);
        ASSERT_EQ(Run({"config", "set", "global", "matrixcols", "6"}).status, 0);
        WriteScenarioFile(WorkingScenarioPath(dir.Path()), {"FULL:0#RAND| | | | | | | |A"});
        test::FillOwnFiles(dir.Path());
        WriteCombFile(other.File("in.lcv"), {TComb{1, 2, 3, 4, 5, 6, 7, 8}});
    }
    TRun Run(std::vector<std::string> args) {
        // --lock-wait 0 goes before every command together with the folder.
        args.insert(args.begin(), {"--dir", dir.Path(), "--lock-wait", "0"});
        return RunCommand(args);
    }
};

TEST_F(CliWriters, NoCommandWritesOverTheFoldersOwnFiles) {
    using TArgs = std::vector<std::string>;
    // The lambdas capture nothing, so they convert to plain function pointers. Each takes the
    // input path and the output path and builds one writer's arguments, but only remove-drawn uses
    // the input path.
    const std::vector<TArgs (*)(const std::string& in, const std::string& out)> writers = {
        [](const std::string&, const std::string& out) {
            return TArgs{"draws", "export", out};
        },
        [](const std::string&, const std::string& out) {
            return TArgs{"export", "draws", "--out", out};
        },
        [](const std::string&, const std::string& out) {
            return TArgs{"combs", "generate", "--mode", "0", "--out", out};
        },
        [](const std::string& in, const std::string& out) {
            return TArgs{"combs", "remove-drawn", "1", "--in", in, "--out", out};
        },
        [](const std::string&, const std::string& out) {
            return TArgs{"scenario", "save", out};
        },
        [](const std::string&, const std::string& out) {
            return TArgs{"ratings", "export", out};
        },
        [](const std::string&, const std::string& out) {
            return TArgs{"systems",     "generate", "--numbers", "9",
                         "--guarantee", "2-if-2",   "--out",     out};
        },
    };
    // The target list comes from the helper given both folder paths and is the same for every
    // writer.
    const std::vector<std::string> targets = test::OwnFileTargets(dir.Path(), other.Path());
    const auto folderBefore = test::FolderSnapshot(dir.Path());
    const auto otherBefore = test::FolderSnapshot(other.Path());
    for (auto* writer : writers) {
        for (const std::string& target : targets) {
            const std::vector<std::string> args = writer(other.File("in.lcv"), target);
            TRun r = Run(args);
            EXPECT_EQ(r.status, 1) << args[0] << " " << args[1] << " " << target;
            EXPECT_NE(r.err.find("Это один из файлов данных программы"), std::string::npos)
                << args[0] << " " << args[1] << " " << target << ": " << r.err;
        }
        // The snapshots are taken after all targets of one writer, so a partial write by any
        // refused call fails here.
        EXPECT_EQ(test::FolderSnapshot(dir.Path()), folderBefore);
        EXPECT_EQ(test::FolderSnapshot(other.Path()), otherBefore);
        // And a file of the user's own is written.
        const std::vector<std::string> args = writer(other.File("in.lcv"), other.File("mine"));
        TRun r = Run(args);
        EXPECT_EQ(r.status, 0) << args[0] << " " << args[1] << ": " << r.err;
        EXPECT_TRUE(FileExists(other.File("mine"))) << args[0] << " " << args[1];
        // Removing the file lets the next writer's FileExists check prove that that writer created
        // it.
        fs::remove(other.File("mine"));
    }
}

}  // namespace
}  // namespace zentrix
