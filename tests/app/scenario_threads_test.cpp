// A test run on several threads gives what it gives on one: the stakes and ratings files byte
// for byte, the log, every panel text, the boxes and the list left behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/scenario_run.h"
#include "app/session.h"
#include "core/demo_archive.h"
#include "scenario/filter_modes.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/datetime.h"
#include "util/files.h"

namespace zentrix {
namespace {

// Records the page's panels and selected lines in order.
struct TPanels : TScenarioRunObserver {
    TScenarioRun* run = nullptr;
    int stopAtCycle = 0;
    bool reached = false;
    std::vector<std::string> shown;
    void ShowPanel(TScriptPanel panel, const std::string& text) override {
        shown.push_back(std::to_string(static_cast<int>(panel)) + ":" + text);
        if (stopAtCycle > 0 && panel == TScriptPanel::Cycle &&
            text == "Цикл: " + std::to_string(stopAtCycle))
            reached = true;
    }
    void SelectLine(int index) override { shown.push_back("line:" + std::to_string(index)); }
    void Polled() override {
        if (reached && run->CanStop()) run->Stop();
    }
    // The stakes panel between the stakes of one action shows at most every 101 ms, so how
    // often depends on the clock; the count after the action is shown always.
    std::vector<std::string> Steady() const {
        std::vector<std::string> out;
        const std::string stakes = std::to_string(static_cast<int>(TScriptPanel::Stakes)) + ":";
        for (size_t i = 0; i < shown.size(); ++i)
            if (!(shown[i].starts_with(stakes) && i + 1 < shown.size() &&
                  shown[i + 1].starts_with(stakes)))
                out.push_back(shown[i]);
        return out;
    }
};

// A system over the first eight numbers and over the last eight, for any count from 8.
bool TwoTicketSystem(const TByteArray& numbers, TCombsArray& combs, std::string& name) {
    if (numbers.size() < 9) {
        name = "нет системы";
        return false;
    }
    TComb head, tail;
    for (int i = 0; i < 8; ++i) {
        head[i] = numbers[i];
        tail[i] = numbers[numbers.size() - 8 + i];
    }
    combs = {head, tail};
    name = "Две";
    return true;
}

struct TOutcome {
    std::string stakes, ratings, log;
    std::vector<std::string> panels, messages;
    TCombsArray combs;
    size_t filterLog = 0;
    int offset = 0;
    std::vector<int> passes;
};

struct TCase {
    std::string name;
    std::vector<std::string> lines;
    int passes = 6;
    bool checkOnLine = false;
    int stopAtCycle = 0;
    int applied = 6;  // the passes the run finished
};

// A session on a temporary folder with a 90-draw archive, the folder held, the stakes open and
// the scenario's lines in place.
struct TRunSession {
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session{dir.Path(), ui};
    explicit TRunSession(const std::vector<std::string>& lines) {
        (void)session.LoadConfig();
        (void)session.InitRegistry();
        session.Combs().InitArrays();
        session.Archive().Assign(MakeDemoDraws(90, 7, 45292));
        EXPECT_TRUE(session.TryDataLock());
        (void)session.OpenStakes();
        (void)session.Combs().GenerateCombs(false, 0, "");
        for (const std::string& line : lines) (void)session.Scenario().AddScriptLine(line);
    }
};

TOutcome RunWith(const TCase& c, int threads) {
    TRunSession s(c.lines);
    TMainSession& session = s.session;
    test::TFakeUi& ui = s.ui;
    session.Core().Settings().Options().StakesCheckOnLine = c.checkOnLine;
    TScenarioRun& run = session.Run();
    run.SetLogOverride(true);
    run.SetSeed(20261213);
    run.SetThreads(threads);
    run.SetSystemLookup(TwoTicketSystem);
    TPanels panels;
    panels.run = &run;
    panels.stopAtCycle = c.stopAtCycle;
    run.SetObserver(&panels);
    if (c.stopAtCycle > 0) ui.answers.push_back(TMsgResult::Yes);
    SetClock([] { return EncodeDateTime({2026, 12, 13, 1, 2, 3}); });
    (void)run.RunTest(c.passes);
    SetClock({});
    run.SetObserver(nullptr);

    TOutcome out;
    out.stakes = ReadFileBytes(session.Stakes().File().Path());
    if (FileExists(session.Ratings().FilePath()))
        out.ratings = ReadFileBytes(session.Ratings().FilePath());
    if (!run.LogPath().empty()) out.log = ReadFileBytes(run.LogPath());
    out.panels = panels.Steady();
    for (const auto& m : ui.messages) out.messages.push_back(m.title + "|" + m.text);
    out.combs = session.Combs().Combs();
    out.filterLog = session.Combs().FilterLog().size();
    out.offset = session.Archive().DrawsOffset();
    for (const TRunPass& p : run.Passes()) out.passes.push_back(p.stakes);
    return out;
}

TEST(ScenarioThreads, ATestOnSeveralThreadsEqualsItOnOne) {
    const std::string nums = "TSD1#NUMS:10,20#LMV:1-2;1#SF:0";
    const TCase cases[] = {
        {"RAND with variants, NEX against the pass's own stakes",
         {"FULL:0#RAND#NEX|" + nums + "| | | | | | |Случай",
          "FULL:0#RAND#NEX|" + nums + "| | | | | | |Снова"}},
        {"EXCL then CURR, stop rules, check after each line",
         {"EXCL:5#FIRST|TSD1#NUMS:10#LNO:#ST:3|TSF1#EVEN:15#LNO:#SZ:0| | | | | |",
          "CURR:0#LAST|TMD1#NUMS:12#LNO:#SV:4| | | | | | |",
          "CURR:0#RAND|TSD1#NUMS:8#LNO:#SC:20| | | | | | |"},
         6,
         true},
        {"systems and ALL",
         {"EXCL:3#SYSA|TSD1#NUMS:10#LNO:#ST:9| | | | | | |",
          "EXCL:3#SYSC|TSD1#NUMS:10#LNO:#ST:10| | | | | | |",
          "CURR:0#ALL|TSD1#NUMS:10#LNO:#SP:3| | | | | | |"}},
        {"clearing the stakes, then NEX",
         {"FULL:0#FIRST#CLR|TSD1#NUMS:10#LNO:#ST:11| | | | | | |",
          "FULL:0#FIRST#NEX|TSD1#NUMS:10#LNO:#ST:11| | | | | | |"}},
        {"STOP with several combinations left ends the run in its first pass",
         {"FULL:0#RAND|TSD1#NUMS:10#LNO:#ST:12| | | | | | |",
          "FULL:0#STOP|TSD1#NUMS:10#LVA:5#SF:0| | | | | | |"},
         6,
         false,
         0,
         1},
        {"an error in a line ends the run",
         {"FULL:0#FIRST|TSD1#NUMS:10#LNO:#ST:12| | | | | | |",
          "FULL:0#FIRST|TSD1#NUMS:1#LDV:0#SF:0| | | | | | |"},
         6,
         false,
         0,
         1},
        {"a stop asked in the third pass",
         {"FULL:0#RAND|" + nums + "| | | | | | |"},
         8,
         false,
         3,
         2},
    };
    for (const TCase& c : cases) {
        const TOutcome one = RunWith(c, 1);
        ASSERT_EQ(static_cast<int>(one.passes.size()), c.applied) << c.name;
        ASSERT_GT(std::count_if(one.passes.begin(), one.passes.end(), [](int n) { return n > 0; }),
                  0)
            << c.name;
        ASSERT_FALSE(one.log.empty()) << c.name;
        for (int threads : {2, 3, 8}) {
            const TOutcome many = RunWith(c, threads);
            const std::string where = c.name + ", " + std::to_string(threads) + " threads";
            EXPECT_EQ(many.stakes, one.stakes) << where;
            EXPECT_EQ(many.ratings, one.ratings) << where;
            EXPECT_EQ(many.log, one.log) << where;
            EXPECT_EQ(many.panels, one.panels) << where;
            EXPECT_EQ(many.messages, one.messages) << where;
            EXPECT_EQ(many.combs, one.combs) << where;
            EXPECT_EQ(many.filterLog, one.filterLog) << where;
            EXPECT_EQ(many.offset, one.offset) << where;
            EXPECT_EQ(many.passes, one.passes) << where;
        }
    }
}

// Each pass draws from its own generator: RAND picks the same in a pass whether the test ran
// one pass or many before it, and another seed picks otherwise.
TEST(ScenarioThreads, RandDependsOnTheSeedAndThePassOnly) {
    auto stakeOf = [](uint64_t seed, int passes) {
        TRunSession s({"FULL:0#RAND|TSD1#NUMS:10#LNO:#ST:2| | | | | | |"});
        TMainSession& session = s.session;
        TScenarioRun& run = session.Run();
        run.SetLogOverride(false);
        run.SetSeed(seed);
        run.SetThreads(2);
        (void)run.RunTest(passes);
        // The stake of the pass at offset 1 comes last.
        const std::optional<TStakeRec> last = session.Stakes().File().Last();
        EXPECT_TRUE(last.has_value());
        return last ? last->Numbers.Numbers : decltype(last->Numbers.Numbers){};
    };
    EXPECT_EQ(stakeOf(5, 1), stakeOf(5, 4));
    EXPECT_NE(stakeOf(5, 1), stakeOf(6, 1));
}

// A list mode's levels are read once per walk, not once a row; the answers stay the same.
TEST(LevelTestOnce, AnswersAsTheLevelTextSays) {
    struct TRowCase {
        const char* mode;
        std::string level, depth;
        bool passes;
    };
    const TRowCase cases[] = {
        {"LDV", "1-1000000;1", "5", true}, {"LDV", "1-1000000;1", "0", false},
        {"LDV", "2,4,6", "5", false},      {"LDV", "2,4,6", "4", true},
        {"LDV", "2,4,6", "6", true},       {"LDV", "", "4", false},
        {"LDP", "12,13", "13", true},      {"LDP", "12,13", "14", false},
        {"LMV", "4", "5", true},           {"LLV", "4", "5", false},
        {"LMV", "x", "5", false},          {"LNO", "", "x", true},
    };
    for (const TRowCase& c : cases) {
        TStatValues row;
        row.Label = "1";
        row.Depth = row.DepthPercent = c.depth;
        const TLevelTest test(MatchLevelCode(c.mode), c.level);
        EXPECT_EQ(test.Passes(row), c.passes) << c.mode << " " << c.level << " " << c.depth;
        // The same test serves every row.
        EXPECT_EQ(test.Passes(row), c.passes);
    }
}

}  // namespace
}  // namespace zentrix
