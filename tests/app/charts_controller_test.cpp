/*
 * Drives the session's charts controller over 40 generated demo draws, counting graph builds by
 * how often the fake UI shows the graph status text. A build follows an announced change only
 * while the tab is shown. It is skipped when nothing changed, unless a session start or a new
 * graph type forces it. The repeats analysis and the sum distribution are checked for progress
 * windows, busy state and totals, and the repeats settings for their ini section.
 */
#include "app/charts_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/session.h"
#include "core/demo_archive.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix {
namespace {

struct ChartsTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session{dir.Path(), ui};
    TArchiveController& archive = session.Archive();
    TStatsController& stats = session.Stats();
    TChartsController& charts = session.Charts();

    // The UI is cleared last so Builds and the event checks see only what each test does.
    ChartsTest() {
        (void)session.LoadConfig();
        (void)session.InitRegistry();
        session.Combs().InitArrays();
        archive.Assign(MakeDemoDraws(40, 3, 45292));
        ui.Clear();
    }
    // The graph list's position of a method code.
    int GraphPosition(const std::string& code) {
        const auto& graphs = stats.MethodLists().Graphs;
        for (size_t i = 0; i < graphs.size(); ++i)
            if (stats.MethodRegistry().EntryCode(graphs[i].Entry) == code)
                return static_cast<int>(i);
        return -1;
    }
    int Builds() const {
        const auto& s = ui.StatusTexts();
        // Each build shows kDrawsGraphStatus once, so this count is the number of builds so far.
        return static_cast<int>(std::count(s.begin(), s.end(), std::string(kDrawsGraphStatus)));
    }
};

TEST_F(ChartsTest, GraphRebuildsOnlyWhenShownAndChangedOrForced) {
    ASSERT_GE(charts.GraphEntry(), 0);  // the graph list's first method is chosen
    // The length is 100 but only 40 draws exist, so the first build holds 40 points per series.
    EXPECT_EQ(charts.GraphLength(), 100);
    (void)session.Core().Announce(TChange::ViewShown);
    EXPECT_EQ(Builds(), 1);
    ASSERT_EQ(charts.Graph().size(), 3u);
    EXPECT_EQ(charts.Graph()[0].Points.size(), 40u);
    (void)session.Core().Announce(TChange::ViewShown);  // nothing changed
    EXPECT_EQ(Builds(), 1);
    (void)session.Core().Announce(TChange::SessionStarted);
    EXPECT_EQ(Builds(), 2);

    charts.SetGraphLength(10);
    (void)session.Core().Announce(TChange::ViewShown);
    EXPECT_EQ(Builds(), 3);
    EXPECT_EQ(charts.Graph()[0].Points.size(), 10u);
    archive.SetDrawsOffset(5);  // refreshes the views itself
    EXPECT_EQ(Builds(), 4);
    // Offset 5 hides the five newest of 40 draws, leaving indices 0 to 34, so the last point is
    // draw 34.
    EXPECT_EQ(charts.Graph()[0].Points.back().X, archive.Draws()[34].Number);
    TDraw next = archive.Draws().back();
    ++next.Number;
    (void)archive.AddDraw(next);
    EXPECT_EQ(Builds(), 5);

    // Another type rebuilds without force; Enter with a value out of bounds does nothing.
    const int sums = GraphPosition("SUMS");
    ASSERT_GE(sums, 0);
    charts.SelectGraphPosition(sums);
    EXPECT_EQ(Builds(), 6);
    EXPECT_EQ(charts.Graph()[0].Title, stats.MethodLists().Graphs[sums].Caption);
    // 0 is out of bounds and 10 equals the current length, so neither builds; 20 differs and
    // builds.
    charts.GraphLengthEntered(0);
    charts.GraphLengthEntered(10);
    EXPECT_EQ(Builds(), 6);
    charts.GraphLengthEntered(20);
    EXPECT_EQ(Builds(), 7);
    EXPECT_EQ(ui.status, "");
    EXPECT_TRUE(session.Core().NotBusy());
}

TEST_F(ChartsTest, HiddenTabNeverBuildsAndShowingItForcesABuild) {
    (void)session.Core().Announce(TChange::ViewShown);
    ASSERT_EQ(Builds(), 1);
    // Hiding stores TabGraphs at once; reading with a default of true proves the write.
    charts.TabGraps();  // hidden, stored at once
    EXPECT_FALSE(charts.TabShown());
    TIniFile stored(session.Core().Settings().Ini().Path());
    EXPECT_FALSE(stored.ReadBool("TFormMain", "TabGraphs", true));
    charts.SetGraphLength(5);
    (void)session.Core().Announce(TChange::SessionStarted);
    // Neither the forcing announce nor a direct draw request builds while hidden; showing the tab
    // builds once with the length 5 set meanwhile.
    charts.DrawsGraphDraw();
    EXPECT_EQ(Builds(), 1);
    charts.TabGraps();
    EXPECT_TRUE(charts.TabShown());
    EXPECT_EQ(Builds(), 2);
    EXPECT_EQ(charts.Graph()[0].Points.size(), 5u);
    EXPECT_TRUE(TIniFile(stored.Path()).ReadBool("TFormMain", "TabGraphs", false));
}

TEST_F(ChartsTest, NoSelectionOrNoDrawsClearTheChart) {
    (void)session.Core().Announce(TChange::ViewShown);
    ASSERT_FALSE(charts.Graph().empty());
    const int version = charts.GraphVersion();
    charts.SelectGraphPosition(-1);
    EXPECT_FALSE(charts.CanDrawsGraphDraw());
    (void)session.Core().Announce(TChange::ViewShown);
    EXPECT_TRUE(charts.Graph().empty());
    // Clearing counts as a change, so the version rises although no graph was built.
    EXPECT_GT(charts.GraphVersion(), version);
    charts.BuildDrawsGraph(true);  // no selection raises nothing
    EXPECT_TRUE(charts.Graph().empty());

    charts.SelectGraphPosition(0);
    // An empty archive disables drawing even with a graph selected; building anyway leaves the
    // chart empty without a message.
    archive.Assign({});
    EXPECT_FALSE(charts.CanDrawsGraphDraw());
    charts.BuildDrawsGraph(false);
    EXPECT_TRUE(charts.Graph().empty());
    EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST_F(ChartsTest, RepeatsShowTwoProgressWindows) {
    charts.SeedColors(1);
    // The first window counts 5 collection steps, the first argument; the second counts the result
    // rows, and both are closed.
    const TRepeatsResult r = charts.AnalyzeRepeats(5, 3);
    ASSERT_FALSE(r.Rows.empty());
    EXPECT_EQ(r.Rows.front().Draw, archive.Draws().back().Number);
    int largest = 0;
    for (const TRepeatsRow& row : r.Rows) largest = std::max(largest, row.Matches);
    EXPECT_EQ(static_cast<int>(r.Chart.size()), largest);
    EXPECT_EQ(ui.events.front(), "progress:Идет сбор статистики....:5");
    const std::string chart = "progress:Создание графиков...:" + std::to_string(r.Rows.size());
    EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), chart), 1);
    EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), "progress-close"), 2);
    EXPECT_EQ(ui.events.back(), "progress-close");
    EXPECT_TRUE(session.Core().NotBusy());
    EXPECT_FALSE(session.Core().ProgressShown());
}

TEST_F(ChartsTest, RepeatsFailureLeavesTheBusyState) {
    // A progress window already open makes AnalyzeRepeats throw, yet the busy state and cursor are
    // still released.
    session.Core().ShowProgress("другой", 3);
    EXPECT_THROW(charts.AnalyzeRepeats(5, 3), EZentrix);
    EXPECT_TRUE(session.Core().NotBusy());
    EXPECT_FALSE(ui.busyCursor);
    EXPECT_TRUE(session.Core().ProgressShown());  // the other's window stays
}

TEST_F(ChartsTest, RepeatsNeedDraws) {
    EXPECT_TRUE(charts.CanAnalyzeRepeats());
    archive.Assign({});
    EXPECT_FALSE(charts.CanAnalyzeRepeats());
    // Sum totals need no draws: the draw side is 0 while the combination side is filled.
    EXPECT_TRUE(charts.CanTotalSumCombs());
    const TSumDistribution d = charts.TotalSumCombs();
    EXPECT_EQ(d.MaxCombs, 3788);
    EXPECT_EQ(d.MaxDraws, 0);
}

TEST_F(ChartsTest, SumsCountTheWholeArchive) {
    archive.SetDrawsOffset(10);
    ui.Clear();
    // All 40 draws are counted although offset 10 is set, unlike the graph, which follows the
    // offset.
    const TSumDistribution d = charts.TotalSumCombs();
    int drawn = 0;
    for (const TKeyCount& kc : d.Draws) drawn += kc.Count;
    EXPECT_EQ(drawn, 40);
    EXPECT_EQ(ui.StatusTexts(), (std::vector<std::string>{kSumDistributionStatus}));
    EXPECT_EQ(ui.status, "");
}

TEST(RepeatsSettings, ReadAndWrittenInTheirSection) {
    TIniFile ini = TIniFile::FromText("[TFormRepeats]\r\nDrawsLength=0\r\nDrawsDeep=7\r\n");
    TRepeatsSettings s;
    s.Read(ini);
    // A DrawsLength below 1 becomes 1, GraphHeight is -1 when its key is absent, and an empty file
    // gives 100 for both draw values.
    EXPECT_EQ(s.DrawsLength, 1);  // raised to the least
    EXPECT_EQ(s.DrawsDeep, 7);
    EXPECT_EQ(s.GraphHeight, -1);
    s.GraphHeight = 250;
    s.Write(ini);
    TRepeatsSettings back;
    back.Read(ini);
    EXPECT_EQ(back.GraphHeight, 250);
    TRepeatsSettings defaults;
    defaults.Read(TIniFile::FromText(""));
    EXPECT_EQ(defaults.DrawsLength, 100);
    EXPECT_EQ(defaults.DrawsDeep, 100);
}

}  // namespace
}  // namespace zentrix
