/*
 * Checks that each file-writing action of the window refuses to write over one of the program's
 * own data files. The refusal may come as an error message or as an EZentrix exception, and
 * neither the program folder nor the other folder may change. The fixture gives every writer
 * something to write. The test then runs each writer against every target from OwnFileTargets, and
 * finally against a file of the user's in the other folder, which must be written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/export_controller.h"
#include "app/session.h"
#include "app/window_files.h"
#include "core/archive_file.h"
#include "core/comb_file.h"
#include "stakes/stakes_env.h"
#include "support/fake_ui.h"
#include "support/folder_snapshot.h"
#include "support/own_files.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/program_folder.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;

// The refusal text is matched as a substring of either the last message shown or the exception
// text.
constexpr const char* kRefusal = "Это один из файлов данных программы";

// A session with something to write for every writer: draws, a working list, a scenario, ratings
// and the method registry.
struct UserFiles : ::testing::Test {
    test::TTempDir dir, other;
    test::TFakeUi ui;
    TMainSession session{dir.Path(), ui};

    // Draw n holds n to n+7, so draw 1 is 1–8 and draw 4 is 4–11. The setup loads the draws,
    // registry and ratings, reads one combination, adds a scenario line, then clears the UI so
    // setup messages are not mistaken for refusals.
    UserFiles() {
        TDrawsArray draws;
        for (int n = 1; n <= 4; ++n)
            draws.push_back(test::Draw(n, {n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7}));
        WriteDrawsFile(ProgramFile(dir.Path(), ".ldr"), draws);
        test::FillOwnFiles(dir.Path());
        WriteCombFile(other.File("in.lcv"), {TComb{1, 2, 3, 4, 5, 6, 7, 8}});

        (void)session.Archive().LoadArchive();
        (void)session.InitRegistry();
        (void)session.Ratings().Load();
        (void)session.Combs().ReadCombFile(other.File("in.lcv"));
        (void)session.Scenario().AddScriptLine("FULL:0#RAND| | | | | | | |A");
        ui.Clear();
    }
};

TEST_F(UserFiles, NoWindowActionWritesOverTheFoldersOwnFiles) {
    TExportController exporter(session);
    TExportJob job = exporter.Open(*FindExportTable("draws"), {}).value;
    job.allowStored = false;  // the options stay out of the settings file, which must not change
    TFavouritesModel favourites(session.Stats().Registry());
    // Each writer as the window runs it; the file is chosen in the file dialog where it has one.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> writers = {
        {"draws export", [&](const std::string&) { session.Archive().DrawsExport(); }},
        {"combination file", [&](const std::string&) { session.Combs().CombsSave(); }},
        {"scenario", [&](const std::string&) { session.Scenario().Save(); }},
        {"ratings", [&](const std::string&) { session.Ratings().Export(); }},
        {"workbook", [&](const std::string&) { (void)exporter.Export(job); }},
        {"export options", [&](const std::string& f) { (void)exporter.SaveOptionsFile(job, f); }},
        {"method names",
         [&](const std::string& f) {
             std::string message;
             if (!ExportFavouriteNames(session.Core(), favourites, f, message))
                 session.Core().ErrorBox(message);
         }},
        {"system list",
         [&](const std::string& f) { SaveSystemListFile(session.Core(), f, "1 2 3 4 5 6 7 8\n"); }},
        {"generated system",
         [&](const std::string& f) {
             session.Systems().Generate({9, 2, 2}, f);
         }},
    };
    const std::vector<std::string> targets = test::OwnFileTargets(dir.Path(), other.Path());
    const auto folderBefore = test::FolderSnapshot(dir.Path());
    const auto otherBefore = test::FolderSnapshot(other.Path());
    for (const auto& [what, write] : writers) {
        for (const std::string& target : targets) {
            // The UI is cleared for each target, so only that attempt's messages are seen.
            ui.Clear();
            ui.files.push_back(target);
            std::string refusal;
            try {
                write(target);
                // A writer that reports through a message box leaves its refusal as the last
                // message. One that throws is caught below.
                refusal = ui.MessageTexts().empty() ? "" : ui.MessageTexts().back();
            } catch (const EZentrix& e) {
                refusal = e.what();
            }
            EXPECT_NE(refusal.find(kRefusal), std::string::npos)
                << what << ": " << target << ": " << refusal;
            // The busy state must be released after a refusal too.
            EXPECT_TRUE(session.Core().NotBusy()) << what;
        }
        // Both folders are compared after all targets of one writer, so any partial or temporary
        // file left by a refused write shows up here.
        EXPECT_EQ(test::FolderSnapshot(dir.Path()), folderBefore) << what;
        EXPECT_EQ(test::FolderSnapshot(other.Path()), otherBefore) << what;
        // A file of the user's own is written.
        ui.Clear();
        // The same writer must still write to an ordinary file. The file is removed afterwards so
        // the next writer's snapshots and check start clean.
        ui.files.push_back(other.File("mine"));
        write(other.File("mine"));
        EXPECT_TRUE(FileExists(other.File("mine")))
            << what << ": " << ::testing::PrintToString(ui.MessageTexts());
        fs::remove(other.File("mine"));
    }
}

}  // namespace
}  // namespace zentrix
