/*
 * Runs the session's chart views: the draws graph built from the selected statistic over the
 * archive, the repeats analysis and the sum distribution. The graph is rebuilt when the change bus
 * signals one of its view inputs, when its length or type changes, and when the tab is shown; the
 * graph cache decides whether a request really rebuilds. Each rebuild clears the graph and
 * announces it, builds under a busy scope, then announces again, with graphVersion_ bumped at both
 * steps so that views can tell builds apart.
 */
#include "app/charts_controller.h"

#include <algorithm>
#include <cstdint>

#include "stats/custom_stat.h"

namespace zentrix {

namespace {

constexpr const char* kGraphListName = "cbDrawsGraphType";

// The repeats window's keys, each named once: its member and its least value.
struct TRepeatsKey {
    // Each key pairs a settings name with a pointer to its member and a lower bound, so Read and
    // Write walk one list. The INT32_MIN bound lets GraphHeight keep any stored value, its -1
    // default included.
    const char* key;
    int TRepeatsSettings::*member;
    int least;
};
constexpr TRepeatsKey kRepeatsKeys[] = {
    {"DrawsLength", &TRepeatsSettings::DrawsLength, 1},
    {"DrawsDeep", &TRepeatsSettings::DrawsDeep, 1},
    {"GraphHeight", &TRepeatsSettings::GraphHeight, INT32_MIN},
};

}  // namespace

void TRepeatsSettings::Read(const TIniFile& ini) {
    for (const TRepeatsKey& k : kRepeatsKeys)
        this->*k.member = std::max(k.least, ini.ReadInteger(kSection, k.key, this->*k.member));
}

void TRepeatsSettings::Write(TIniFile& ini) const {
    for (const TRepeatsKey& k : kRepeatsKeys) ini.WriteInteger(kSection, k.key, this->*k.member);
}

TChartsController::TChartsController(TSessionCore& core, TArchiveController& archive,
                                     TStatsController& stats)
    : core_(core), archive_(archive), stats_(stats) {
    // Each notification about the view inputs recomputes the graph, forced when the note's
    // forceViews flag is set.
    viewSubscription_ = core_.Changes().Subscribe(
        TReaction::Charts, ViewInputs(), [this](const TChangeNote& n) { Recompute(n.forceViews); },
        "Charts");
}

int TChartsController::GraphLength() const {
    const int stored = core_.Settings().Options().DrawsGraphLen;
    // A stored value below 1, such as an unset 0, reads as the default.
    return stored < 1 ? kDrawsGraphLenDefault : stored;
}

void TChartsController::SetGraphLength(int length) {
    core_.Settings().Options().DrawsGraphLen = std::clamp(length, 1, kGraphLengthMax);
}

void TChartsController::GraphLengthEntered(int64_t value) {
    // Out-of-range input is ignored here, while SetGraphLength would clamp it.
    if (value < 1 || value > kGraphLengthMax) return;
    SetGraphLength(static_cast<int>(value));
    if (CanDrawsGraphDraw()) BuildDrawsGraph(false);
}

void TChartsController::SelectGraphPosition(int position) {
    // Any position outside the graph list, other than -1, is turned into -1, meaning no graph
    // type.
    if (position < -1 || position >= static_cast<int>(stats_.MethodLists().Graphs.size()))
        position = -1;
    stats_.SetGraphPosition(position);
    if (CanDrawsGraphDraw()) BuildDrawsGraph(false);
}

int TChartsController::GraphEntry() const {
    const auto& graphs = stats_.MethodLists().Graphs;
    const int position = stats_.GraphPosition();
    return position >= 0 && position < static_cast<int>(graphs.size()) ? graphs[position].Entry
                                                                       : -1;
}

bool TChartsController::TabShown() const {
    return core_.Settings().Options().TabGraphs;
}

bool TChartsController::CanDrawsGraphDraw() const {
    return core_.NotBusy() && archive_.Count() > 0 && GraphEntry() >= 0;
}

void TChartsController::BuildDrawsGraph(bool forced) {
    const int entry = GraphEntry();
    const TDrawsGraphKeys keys{archive_.Count(), archive_.DrawsOffset(), GraphLength(), entry};
    // The cache decides from the force flag, the tab's visibility and these keys whether anything
    // is rebuilt.
    if (!cache_.NeedsBuild(forced, TabShown(), keys)) return;
    // The old graph is cleared and announced before the busy build, so views drop it at once; the
    // second bump and announcement follow the build.
    graph_ = {};
    ++graphVersion_;
    GraphChanged(entry);
    // With no graph type or an empty archive, the graph stays cleared.
    if (entry < 0 || archive_.Count() == 0) return;
    TBusyScope busy(core_, kDrawsGraphStatus);
    const auto stat = stats_.Registry().CreateSelected(entry, kGraphListName);
    const auto* graphStat = dynamic_cast<const TCustomGraphStat*>(stat.get());
    // A registry entry that is not a graph statistic also leaves the graph cleared, with the
    // version already bumped.
    if (!graphStat) return;
    const auto& graphs = stats_.MethodLists().Graphs;
    graph_ = zentrix::BuildDrawsGraph(*graphStat, archive_.Draws(), archive_.ReferenceIndex(),
                                      GraphLength(), archive_.SortedDraws(),
                                      graphs[stats_.GraphPosition()].Caption);
    ++graphVersion_;
    GraphChanged(entry);
}

void TChartsController::GraphChanged(int entry) {
    TChangeNote note{TChange::DrawsGraphBuilt};
    note.method = entry;
    (void)core_.Announce(note);
}

void TChartsController::TabGraps() {
    TMainOptions& o = core_.Settings().Options();
    o.TabGraphs = !o.TabGraphs;
    core_.StoreOption(&TMainOptions::TabGraphs);
    // The announcement comes first, so the view follows the tab change even when hiding it means
    // nothing is built.
    GraphChanged(GraphEntry());
    if (o.TabGraphs) BuildDrawsGraph(true);
}

bool TChartsController::CanAnalyzeRepeats() const {
    return core_.NotBusy() && archive_.Count() > 0;
}

TRepeatsResult TChartsController::AnalyzeRepeats(int length, int depth) {
    TRepeatsResult result;
    // Busy is begun and ended by hand, the catch ending it before rethrowing, so that both
    // progress scopes sit inside one busy period; the collecting scope closes before the chart
    // scope opens.
    core_.BeginBusy();
    try {
        const TDrawsArray& draws = archive_.Draws();
        {
            TProgressScope progress(core_, kRepeatsCollectText, RepeatsDrawCount(draws, length));
            result.Rows =
                zentrix::AnalyzeRepeats(draws, length, depth, [this] { core_.StepProgress(); });
        }
        TProgressScope progress(core_, kRepeatsChartText, static_cast<int>(result.Rows.size()));
        result.Chart = RepeatsChart(result.Rows, random_, [this] { core_.StepProgress(); });
    } catch (...) {
        core_.EndBusy();
        throw;
    }
    core_.EndBusy();
    return result;
}

TSumDistribution TChartsController::TotalSumCombs() {
    TBusyScope busy(core_, kSumDistributionStatus);
    return SumDistribution(archive_.Draws(), archive_.Count() - 1);
}

}  // namespace zentrix
