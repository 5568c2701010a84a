/*
 * Drives a main session's statistics controller end to end against a temporary folder and a fake
 * UI that records status texts, messages, progress events and queued answers. Each fixture starts
 * from a loaded config, a registry, a demo archive of 40 draws and a fully generated combination
 * list, with the grid views built and the UI log cleared, so every test sees only its own effects.
 * The tests cover when a statistics table is recomputed, filtering the combination list from
 * selected table rows with its log and undo, building and invalidating the full-set comparison
 * files, and the favourites list.
 */
#include "app/stats_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/session.h"
#include "core/config.h"
#include "core/demo_archive.h"
#include "stats/stat_table.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "views/draws_graph.h"

namespace zentrix {
namespace {

struct StatsTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    // Declared after dir and ui because members initialise in declaration order and the session
    // takes both; the references below are taken from the session, so they must follow it.
    TMainSession session{dir.Path(), ui};
    TArchiveController& archive = session.Archive();
    TCombsController& combs = session.Combs();
    TStatsController& stats = session.Stats();

    StatsTest() {
        (void)session.LoadConfig();
        (void)session.InitRegistry();
        combs.InitArrays();
        archive.Assign(MakeDemoDraws(40, 3, 45292));
        (void)combs.GenerateCombs(false, 0, "");
        session.Views().Recompute(true);  // the grid views as the start builds them
        // Clearing here drops the setup's statuses, so a test can expect exactly the status lines
        // its own calls produce.
        ui.Clear();
    }
    // The table row whose "Значение" reads label.
    int Row(const std::string& label) {
        // Scans every row and returns the first whose value cell matches; -1 means no row matches.
        for (int r = 0; r < stats.Table().RowCount(); ++r)
            if (stats.Table().CellText(r, kColValue) == label) return r;
        return -1;
    }
};

TEST_F(StatsTest, CacheKeysDecideANonForcedRecomputation) {
    ASSERT_EQ(stats.SelectedCaption(), "{ num } Числа тиража [ N ]");
    (void)stats.CalcStatTable(false);
    ASSERT_TRUE(stats.HasTable());
    // A non-forced calculation with no prior table builds one: 20 rows and a window of all 40
    // draws, announced by a single status line.
    EXPECT_EQ(stats.Table().RowCount(), 20);
    EXPECT_EQ(stats.Table().WindowSize(), 40);
    EXPECT_EQ(ui.StatusTexts(), (std::vector<std::string>{kStatCalcStatus}));
    ui.Clear();
    (void)stats.CalcStatTable(false);  // nothing changed
    // No status line means the cache keys matched and no recomputation ran.
    EXPECT_TRUE(ui.StatusTexts().empty());

    // Editing a draw in place changes no key: the old table stays until forced.
    const std::string before = stats.Table().CellText(0, kColCount);
    // A copy of the newest draw, given different numbers and written back, changes the archive's
    // content without changing the table's keys.
    TDraw edited = archive.Draws().back();
    edited.Numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    (void)archive.EditDraw(0, edited);
    // The graph tab, never built before, builds now; the table does not.
    EXPECT_TRUE(ui.StatusTexts() ==
                (std::vector<std::string>{"Сохранение файла тиражей...", kDrawsGraphStatus}));
    ui.Clear();
    // Setting the window length and announcing that the view was shown is enough for the table to
    // pick up the new size.
    stats.SetWindowLength(10);
    (void)session.Core().Announce(TChange::ViewShown);
    EXPECT_EQ(stats.Table().WindowSize(), 10);
    archive.SetDrawsOffset(2);
    EXPECT_EQ(stats.Table().WindowSize(), 10);
    // With 40 draws the last index is 39; an offset of 2 ends the window at 37, and a 10-draw
    // window then starts at 37 - 9 = 28, the 40 - 1 - 2 - 9 below.
    EXPECT_EQ(stats.Table().FirstIndex(), 40 - 1 - 2 - 9);
}

TEST_F(StatsTest, RemovingSelectedValuesFiltersAndLogsAndUndoes) {
    (void)stats.CalcStatTable(true);
    const int row = Row("5");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(stats.CanStatFilter({row}));
    stats.StatFilterExclude({row});
    EXPECT_EQ(combs.Count(), 75582);  // C(19, 8): the combinations without 5
    for (const TComb& c : combs.Combs()) ASSERT_FALSE(InComb(5, c));
    ASSERT_EQ(combs.FilterLog().size(), 1u);
    EXPECT_EQ(combs.FilterLog()[0],
              (TFilterLogLine{"{ num } Числа тиража [ N ]", "5", 75582, TFilterMark::Exclusion}));
    // An accepted filter leaves the status line empty.
    EXPECT_EQ(ui.status, "");

    const int r1 = Row("1"), r2 = Row("2");
    stats.StatFilterInclude({r2, r1});
    // The rows are passed in reverse, but the log joins the values in table row order, so the
    // expected text follows whichever row comes first.
    EXPECT_EQ(combs.FilterLog().back().values, r1 < r2 ? "1; 2" : "2; 1");
    EXPECT_EQ(combs.FilterLog().back().mark, TFilterMark::Inclusion);
    combs.CombsUndo();
    // Undoing the inclusion returns to the 75582 combinations left by the exclusion.
    EXPECT_EQ(combs.Count(), 75582);
    // Undo removes no log line: it appends a third, marked Undone, after the exclusion and the
    // inclusion.
    ASSERT_EQ(combs.FilterLog().size(), 3u);
    EXPECT_EQ(combs.FilterLog().back().mark, TFilterMark::Undone);
}

// Keeping a value no combination of the list carries would empty it: the list stays, said once.
TEST_F(StatsTest, KeepingAValueNoCombinationCarriesKeepsTheList) {
    (void)stats.CalcStatTable(true);
    stats.StatFilterExclude({Row("5")});
    ASSERT_EQ(combs.Count(), 75582);
    ui.Clear();
    stats.StatFilterInclude({Row("5")});
    EXPECT_EQ(combs.Count(), 75582);
    // The rejected inclusion changes neither the list nor the log; only the message box reports
    // it.
    EXPECT_EQ(combs.FilterLog().size(), 1u);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kFilterWouldEmpty});
    combs.CombsUndo();
    // One undo goes back past the rejected step to the full list, so the rejection saved no undo
    // state of its own.
    EXPECT_EQ(combs.Count(), kCombCount);
}

TEST_F(StatsTest, AFilterWhoseCallerSavedNoUndoStillUndoes) {
    (void)stats.CalcStatTable(true);
    ASSERT_FALSE(combs.CanUndo());
    // With a null first argument and no undo saved beforehand, FilterCombs still leaves an undo
    // that restores the full list.
    stats.FilterCombs(nullptr, true, {Row("5")});
    EXPECT_EQ(combs.Count(), 75582);
    ASSERT_TRUE(combs.CanCombsUndo());
    combs.CombsUndo();
    EXPECT_EQ(combs.Count(), kCombCount);
}

TEST_F(StatsTest, NothingToFilterChangesNothing) {
    (void)stats.CalcStatTable(true);
    // Emptying the working list and saving that as the undo state leaves nothing for a filter to
    // act on.
    combs.Working().clear();
    combs.SaveUndo(false);
    EXPECT_FALSE(stats.CanStatFilter({0}));
    stats.FilterCombs(nullptr, false, {0});
    // An empty list is neither filtered nor logged.
    EXPECT_TRUE(combs.FilterLog().empty());
    (void)combs.GenerateCombs(false, 0, "");
    combs.SaveUndo(false);
    stats.FilterCombs(nullptr, false, {});  // no rows selected: the list stays
    EXPECT_EQ(combs.Count(), kCombCount);
    EXPECT_TRUE(combs.FilterLog().empty());
}

TEST_F(StatsTest, ComparisonBuildsTheFullSetFilesWithProgress) {
    (void)stats.CalcStatTable(true);
    // Before the comparison is switched on, the norm column shows a dash.
    EXPECT_EQ(stats.Table().CellText(0, kColNorm), "-");
    (void)stats.TogglePrefetchsEnabled();
    EXPECT_TRUE(stats.NormColumnsShown());
    EXPECT_TRUE(FileExists(dir.File("Prefetchs/Zentrix_8x20_NUMS.dfc")));
    EXPECT_TRUE(FileExists(dir.File("Prefetchs/Zentrix_8x20_POS8.dfc")));
    EXPECT_FALSE(FileExists(dir.File("Prefetchs/Zentrix_8x20_KNM2.dfc")));  // no flag N
    ASSERT_FALSE(ui.events.empty());
    // The progress window is opened with the registry's method count as its total.
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(),
                        "progress:Создание файлов для полного набора комбинаций...:" +
                            std::to_string(stats.Registry().MethodCount())),
              ui.events.end());
    // The last event is a status line, so it comes after the progress window closes.
    EXPECT_EQ(ui.events.back().rfind("status:", 0), 0u);
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(), "progress-close"), ui.events.end());
    // Every number occurs in 50388 combinations; scaled to the window it is uniform.
    EXPECT_NE(stats.Table().CellText(0, kColNorm), "-");
    EXPECT_TRUE(session.Core().Settings().Options().PrefetchsEnabled);
    // The switch is persisted to the settings file as well as held in memory.
    EXPECT_NE(ReadFileBytes(dir.File("Zentrix_8x20.frm")).find("PrefetchsEnabled=1"),
              std::string::npos);
}

// The files are built on other threads while the window hears its stop: a stop leaves the
// comparison off, the settings file and the folder of the files as they were.
TEST_F(StatsTest, AStoppedComparisonLeavesItOffAndAddsNoFiles) {
    (void)stats.CalcStatTable(true);
    // Returns the settings file's bytes, or an empty string when the file does not exist, so the
    // comparison at the end holds either way.
    auto settings = [&] {
        const std::string path = dir.File("Zentrix_8x20.frm");
        return FileExists(path) ? ReadFileBytes(path) : std::string();
    };
    const std::string before = settings();
    // The fake UI presses stop on the progress window; the switch still returns Ok and reports
    // through the status line, not a message box.
    ui.stopProgress = true;
    EXPECT_TRUE(stats.TogglePrefetchsEnabled().Ok());
    EXPECT_TRUE(ui.progressWithStop);
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(), "progress-close"), ui.events.end());
    EXPECT_EQ(ui.status, kPrefetchBuildStopped);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(stats.NormColumnsShown());
    EXPECT_FALSE(session.Core().Settings().Options().PrefetchsEnabled);
    EXPECT_EQ(settings(), before);
    const std::filesystem::path folder = dir.File("Prefetchs");
    // Any .dfc left in the folder would mean the stopped build wrote a file; the folder itself may
    // not exist.
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_NE(entry.path().extension(), ".dfc") << entry.path();
    EXPECT_EQ(stats.Table().CellText(0, kColNorm), "-");

    // Without a stop the switch builds them all.
    ui.Clear();
    ui.stopProgress = false;
    EXPECT_TRUE(stats.TogglePrefetchsEnabled().Ok());
    EXPECT_TRUE(stats.NormColumnsShown());
    EXPECT_TRUE(FileExists(dir.File("Prefetchs/Zentrix_8x20_NUMS.dfc")));
    EXPECT_TRUE(FileExists(dir.File("Prefetchs/Zentrix_8x20_POS8.dfc")));
    EXPECT_NE(stats.Table().CellText(0, kColNorm), "-");
}

TEST_F(StatsTest, ADamagedFullSetFileIsReportedAndTheTableHasNoNorms) {
    (void)stats.TogglePrefetchsEnabled();
    // Overwrites a built file with bytes that cannot be read as one, then forces a recomputation
    // that must read it.
    AtomicWriteFile(dir.File("Prefetchs/Zentrix_8x20_NUMS.dfc"), "garbage!");
    ui.Clear();
    (void)stats.CalcStatTable(true);
    // Exactly one box names the file; the table is still built, only without norms.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind(
                  "Ошибка открытия файла данных для полного набора вариантов!\n\nИмя файла: ", 0),
              0u);
    EXPECT_EQ(stats.Table().CellText(0, kColNorm), "-");
}

TEST_F(StatsTest, ParametersRebuildKeepsTheSelectedMethod) {
    (void)stats.SelectPosition(3);
    const std::string caption = stats.SelectedCaption();
    TConfigData data = session.Config().Data();
    data.MatrixCols = 5;
    (void)session.Config().ApplyParams(data);
    EXPECT_EQ(stats.SelectedCaption(), caption);
    EXPECT_TRUE(FileExists(dir.File("Zentrix_8x20.flt")));
}

// The files the statistics wrote while the parameters were applied, by code.
std::vector<std::string> BuiltFiles(const test::TFakeUi& ui) {
    const std::string prefix = "Создание файла предварительной выборки Zentrix_8x20_";
    std::vector<std::string> codes;
    for (const std::string& s : ui.StatusTexts())
        if (s.rfind(prefix, 0) == 0)
            codes.push_back(s.substr(prefix.size(), s.find('.') - prefix.size()));
    return codes;
}

TEST_F(StatsTest, ALayoutChangeRebuildsTheFullSetFilesOfItsGroup) {
    // Each case edits one layout parameter, names the codes whose files must be rebuilt, and names
    // one code whose file is then checked against a freshly computed one.
    struct TCase {
        void (*change)(TConfigData&);
        std::vector<std::string> rebuilt;  // in registry order
        const char* checked;               // a file that must now fit the layout
    };
    const TCase cases[] = {
        {[](TConfigData& d) { d.ChannelSize = 3; },
         {"CHAN", "CHNV", "CHNC", "CHN1", "CHN2", "CHN3", "CHN4", "CHN5", "CHN6", "CHN7"},
         "CHNV"},
        {[](TConfigData& d) { d.MatrixCols = 7; },
         {"COLS", "ROWS", "COLV", "ROWV", "COLN", "ROWN", "COLM", "ROWM", "COLA", "ROWA", "COLC",
          "ROWC", "COL1", "COL2", "COL3", "COL4", "COL5", "COL6", "COL7", "ROW1", "ROW2", "ROW3"},
         "ROWV"},
        {[](TConfigData& d) { d.MatrixSegments = ParseSegmentsText("12121212121212121212"); },
         {"SGMS", "SGMV", "SGMC", "SGM1", "SGM2"},
         "SGMV"},
    };
    (void)stats.TogglePrefetchsEnabled();  // every file of the old layouts
    for (const TCase& c : cases) {
        // Each change starts from the parameters the previous case applied, since the cases share
        // one session.
        TConfigData data = session.Config().Data();
        c.change(data);
        ui.Clear();
        (void)session.Config().ApplyParams(data);
        // Only the files of the changed group are rebuilt, and only because the comparison was
        // switched on above.
        EXPECT_EQ(BuiltFiles(ui), c.rebuilt) << c.checked;
        const int entry = stats.Registry().FindCode(c.checked);
        ASSERT_GE(entry, 0);
        // The file on disk must equal what the statistic built for the new layout computes.
        EXPECT_EQ(ReadPrefetchFile(PrefetchFileName(dir.Path(), stats.Registry(), entry)),
                  ComputePrefetch(*stats.Registry().CreateStat(entry)))
            << c.checked;
    }
    // The entries follow the layout; the favourites list file keeps them.
    EXPECT_GE(stats.Registry().FindCode("CHN7"), 0);
    // ROW4 is gone while CHN7 stays, matching the ROW1 to ROW3 and CHN1 to CHN7 codes rebuilt
    // above.
    EXPECT_LT(stats.Registry().FindCode("ROW4"), 0);
}

TEST_F(StatsTest, ALayoutChangeWithoutTheComparisonDeletesTheFilesOfItsGroup) {
    (void)stats.TogglePrefetchsEnabled();
    (void)stats.TogglePrefetchsEnabled();  // off again, the files stay
    ASSERT_TRUE(FileExists(dir.File("Prefetchs/Zentrix_8x20_CHNV.dfc")));
    TConfigData data = session.Config().Data();
    data.ChannelSize = 5;
    ui.Clear();
    (void)session.Config().ApplyParams(data);
    // With the comparison off, nothing is rebuilt; the changed group's files are deleted and other
    // groups keep theirs.
    EXPECT_TRUE(BuiltFiles(ui).empty());
    EXPECT_FALSE(FileExists(dir.File("Prefetchs/Zentrix_8x20_CHNV.dfc")));
    EXPECT_FALSE(FileExists(dir.File("Prefetchs/Zentrix_8x20_CHN1.dfc")));
    EXPECT_TRUE(FileExists(dir.File("Prefetchs/Zentrix_8x20_COLV.dfc")));  // another group
    // The next comparison builds the file for four channels.
    (void)stats.TogglePrefetchsEnabled();
    const int entry = stats.Registry().FindCode("CHNV");
    EXPECT_EQ(ReadPrefetchFile(dir.File("Prefetchs/Zentrix_8x20_CHNV.dfc")),
              ComputePrefetch(*stats.Registry().CreateStat(entry)));
    EXPECT_LT(stats.Registry().FindCode("CHN5"), 0);
}

TEST_F(StatsTest, AllFavouritesAsksFirst) {
    stats.Registry().ParseFavourites("NUMS,POS1");
    stats.FillMethodLists(false, false);
    ASSERT_EQ(stats.MethodLists().Stats.size(), 2u);
    // Queued answers are taken by the confirmation boxes in order: No keeps the two favourites,
    // Yes resets the list to every method.
    ui.answers.push_back(TMsgResult::No);
    stats.AllFavourites();
    EXPECT_EQ(stats.MethodLists().Stats.size(), 2u);
    ui.answers.push_back(TMsgResult::Yes);
    stats.AllFavourites();
    EXPECT_EQ(static_cast<int>(stats.MethodLists().Stats.size()), stats.Registry().MethodCount());
    EXPECT_EQ(ui.messages.back().text,
              "Вы действительно хотите сбросить список избранных фильтров?");
}

TEST_F(StatsTest, FavouritesNamingNoMethodMeanAll) {
    WriteTextLines(dir.File("Zentrix_8x20.flt"), {"[FILTERS]", "Favorites=COL7,NOPE"});
    (void)session.InitRegistry();
    EXPECT_EQ(static_cast<int>(stats.MethodLists().Stats.size()), stats.Registry().MethodCount());
    WriteTextLines(dir.File("Zentrix_8x20.flt"), {"[FILTERS]", "Favorites=POS2"});
    (void)session.InitRegistry();
    ASSERT_EQ(stats.MethodLists().Stats.size(), 1u);
    EXPECT_EQ(stats.SelectedCaption(), "{ num } Число в 2 позиции тиража [ SNG ]");
}

TEST_F(StatsTest, InformationDialogListsTheGraphValues) {
    TDraw d;
    d.Number = 41;
    d.Numbers = {2, 1, 4, 3, 6, 5, 8, 7};
    d.Extra = 3;
    (void)archive.AddDraw(d);
    auto props = archive.InfoProperties(0);
    auto find = [&](const std::string& name) {
        for (const TInfoProperty& p : props)
            if (p.name == name) return p.value;
        // Returns "?" for a name with no property, which the last check relies on.
        return std::string("?");
    };
    EXPECT_EQ(find("Количество четных чисел в тираже (Ч:Н)"), "4");
    EXPECT_EQ(find("Число в 1 позиции тиража"), "2");
    EXPECT_EQ(find("Extra (Bonus, Star...) - число (!без фильтра!)"), "3");
    EXPECT_EQ(find("Числа тиража"), "?");  // not a graph method
}

}  // namespace
}  // namespace zentrix
