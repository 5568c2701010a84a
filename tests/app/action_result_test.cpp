/*
 * Runs session actions and checks that their TActionResult agrees with what the fake UI showed.
 * Each failing action shows exactly one error box and its result carries that box's text, while a
 * success shows nothing and carries an empty error. Separate tests cover a damaged archive
 * reported as a warning or as an error, quiet failures that note a line instead of showing a box,
 * and FirstFailure's choice between two results.
 */
#include "app/action_result.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/session.h"
#include "core/archive_file.h"
#include "support/fake_ui.h"
#include "support/make_draw.h"
#include "support/temp_dir.h"
#include "util/errors.h"

namespace zentrix {
namespace {

// A failed action's result carries exactly the text of the error box it showed; a success shows
// none and carries none.
TEST(ActionResult, FailureCarriesTheTextOfItsErrorBox) {
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session(dir.Path(), ui);
    ASSERT_TRUE(session.LoadConfig().Ok());
    // A path under folders that do not exist in the temp folder, so every read or write aimed at
    // it fails.
    const std::string nowhere = dir.File("no/such/folder/file");
    struct TCase {
        const char* name;
        std::function<TActionResult()> action;
        bool fails;
    };
    // The fails flag states the expected outcome in a fresh folder: the last two actions must
    // succeed there, and the rest must fail.
    const std::vector<TCase> cases = {
        {"comb file read", [&] { return session.Combs().ReadCombFile(nowhere + ".lcv"); }, true},
        {"comb file written", [&] { return session.Combs().WriteCombFile(nowhere + ".lcv"); },
         true},
        {"archive exported", [&] { return session.Archive().ExportDraws(nowhere + ".csv"); }, true},
        {"archive imported", [&] { return session.Archive().ImportDraws(nowhere + ".csv").result; },
         true},
        {"scenario opened", [&] { return session.Scenario().OpenFile(nowhere + ".lsc"); }, true},
        {"stake without the stakes file",
         [&] { return session.Stakes().MakeStake(session.Stakes().NewStakeFields({})).result; },
         true},
        {"generation", [&] { return session.Combs().GenerateCombs(false, 2, "1;2;3;4;5;6;7;8"); },
         false},
        {"archive saved", [&] { return session.Archive().SaveArchive(); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so that the count of messages below belongs to this action alone.
        ui.Clear();
        const TActionResult result = c.action();
        EXPECT_EQ(result.Ok(), !c.fails);
        if (!c.fails) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(result.Error(), "");
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Ошибка");
        EXPECT_EQ(result.Error(), ui.messages[0].text);
    }
}

// A damaged archive read for a change is a warning, not a failure; read to be shown it is one.
TEST(ActionResult, DamageFailsOnlyWhenReportedAsAnError) {
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session(dir.Path(), ui);
    WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), {test::MakeDraw(1, {1, 2, 3, 4, 5, 6, 7, 8}),
                                                  test::MakeDraw(2, {2, 3, 4, 5, 6, 7, 8, 9})});
    // Cutting the file short leaves it damaged, so the load reports it.
    std::filesystem::resize_file(dir.File("Zentrix_8x20.ldr"), 40);
    const TActionResult shown = session.Archive().LoadArchive();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(shown.Error(), ui.messages[0].text);
    ui.Clear();
    // The same damaged file read with the Warning report: one message of warning kind, and the
    // result still counts as a success.
    const TActionResult warned =
        session.Archive().LoadArchive(TArchiveController::TDamageReport::Warning);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, TMsgKind::Warning);
    EXPECT_TRUE(warned.Ok());
}

// Failures noted quietly (at the start) show no box; the result carries the noted line.
TEST(ActionResult, QuietFailureCarriesTheNotedLine) {
    test::TTempDir dir;
    test::TFakeUi ui;
    TSessionCore core(dir.Path(), ui);
    // With quiet failures on, ReportFailure shows no box and keeps the line for TakeNotes.
    core.SetQuietFailures(true);
    const TActionResult result =
        core.ReportFailure("Ошибка поиска обновлений!\n\n%s", EFileError("нет связи"));
    EXPECT_TRUE(ui.messages.empty());
    const std::vector<std::string> notes = core.TakeNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Error(), notes[0]);
}

TEST(ActionResult, FirstFailureKeepsTheEarlierOne) {
    // FirstFailure returns the first of its two results that failed; a default result is a
    // success, so two defaults give a success.
    const TActionResult a = TActionResult::Failed("a");
    const TActionResult b = TActionResult::Failed("b");
    EXPECT_EQ(FirstFailure(a, b).Error(), "a");
    EXPECT_EQ(FirstFailure({}, b).Error(), "b");
    EXPECT_TRUE(FirstFailure({}, {}).Ok());
}

}  // namespace
}  // namespace zentrix
