/*
 * Drives the statistics page: it owns the method catalog, the full-set distribution service and
 * the table service, and adds the list positions, the window length and the page's actions. The
 * constructor subscribes to settings and shredding changes, which refill the lists and rebuild or
 * delete distribution files of the affected groups; to the view inputs, which recompute the table;
 * and to the info-rows query, which the catalog answers. Selecting a statistic, entering a window
 * length or toggling options recomputes through CalcStatTable, and selected table rows narrow the
 * working combination list through the combinations controller.
 */
#include "app/stats_controller.h"

#include <algorithm>

#include "stats/custom_stat.h"
#include "stats/favourites_model.h"
#include "stats/filter.h"
#include "stats/help_pages.h"
#include "stats/prefetch_layout.h"
#include "util/files.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

constexpr const char* kStatListName = "cbDrawsStat";
constexpr const char* kChartStatus = "Создание графиков...";

}  // namespace

// The members are declared as catalog_, prefetch_, tables_, so each is built before the one that
// takes a reference to it.
TStatsController::TStatsController(TSessionCore& core, TConfigSettings& config,
                                   TArchiveController& archive, TCombsController& combs)
    : core_(core),
      archive_(archive),
      combs_(combs),
      catalog_(core, archive.Draws(), config),
      prefetch_(core, catalog_),
      tables_(core, catalog_, archive, prefetch_) {
    TChangeChannel& changes = core_.Changes();
    configSubscription_ = changes.Subscribe(
        TReaction::MethodRegistry, {TChange::SettingsApplied, TChange::ShreddingApplied},
        [this](const TChangeNote& n) { return OnConfigChanged(n.config); }, "MethodRegistry");
    viewSubscription_ = changes.Subscribe(
        TReaction::StatTable, ViewInputs(),
        [this](const TChangeNote& n) { Recompute(n.forceViews); }, "StatTable");
    infoRowsSubscription_ = core_.Queries().infoRows.Subscribe(
        [this](const TInfoRowsQuery& q, std::vector<TInfoProperty>& rows) {
            catalog_.AddInfoRows(q, rows);
        });
}

TActionResult TStatsController::InitRegistry() {
    TActionResult result = catalog_.Init();
    ResetCacheKeys();
    FillMethodLists(false, false);
    return result;
}

void TStatsController::FillMethodLists(bool rebuild, bool keepSelection) {
    // Without keepSelection both lists start from their first row.
    const int statsWanted = keepSelection ? position_ : 0;
    const int graphWanted = keepSelection ? graphPosition_ : 0;
    if (rebuild) catalog_.Rebuild();
    catalog_.RefillLists();
    const TMethodLists& lists = catalog_.Lists();
    position_ = KeptListPosition(statsWanted, static_cast<int>(lists.Stats.size()));
    // The statistic the user chose last wins wherever the refilled list holds it.
    const std::string& chosen = core_.Settings().Options().DrawsStatMethod;
    // The scan runs to the end, so the last entry whose code matches wins; an empty stored code
    // leaves the kept position.
    for (int i = 0; !chosen.empty() && i < static_cast<int>(lists.Stats.size()); ++i)
        if (SameText(catalog_.EntryCode(lists.Stats[i].Entry), chosen)) position_ = i;
    graphPosition_ = KeptListPosition(graphWanted, static_cast<int>(lists.Graphs.size()));
    (void)core_.Announce(TChange::RegistryRebuilt);
}

TActionResult TStatsController::SelectPosition(int position) {
    // Anything outside -1..size-1 becomes -1: with 5 statistics, position 7 gives -1, nothing
    // selected.
    if (position < -1 || position >= static_cast<int>(catalog_.Lists().Stats.size())) position = -1;
    position_ = position;
    // The code is saved so that FillMethodLists can restore this choice after a refill.
    if (position_ >= 0)
        core_.Settings().Options().DrawsStatMethod = catalog_.EntryCode(SelectedEntry());
    if (CanDrawsStatCalc()) return CalcStatTable(false);
    return {};
}

int TStatsController::SelectedEntry() const {
    return catalog_.StatsEntry(position_);
}

std::string TStatsController::SelectedCaption() const {
    return catalog_.StatsCaption(position_);
}

int TStatsController::WindowLength() const {
    return std::clamp(core_.Settings().Options().DrawsStatLen, 1, kWindowLengthMax);
}

void TStatsController::SetWindowLength(int length) {
    core_.Settings().Options().DrawsStatLen = std::clamp(length, 1, kWindowLengthMax);
}

void TStatsController::WindowLengthEntered(int64_t value) {
    // Unlike SetWindowLength, a value out of range is ignored, not clamped.
    if (value < 1 || value > kWindowLengthMax) return;
    SetWindowLength(static_cast<int>(value));
    if (CanDrawsStatCalc()) (void)CalcStatTable(false);  // shown; the table stays empty
}

bool TStatsController::NormColumnsShown() const {
    return prefetch_.Enabled();
}

TActionResult TStatsController::CalcStatTable(bool force) {
    return tables_.Calc(SelectedEntry(), WindowLength(), force);
}

void TStatsController::FilterCombs(TCustomStat* stat, bool exclude, const std::vector<int>& rows) {
    if (!HasTable()) return;
    const TStatTable& table = Table();
    // The copy is sorted and rows outside the table are dropped: rows {5, -1, 2} with 4 table rows
    // become {2}.
    std::vector<int> ordered = rows;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::remove_if(ordered.begin(), ordered.end(),
                                 [&](int r) { return r < 0 || r >= table.RowCount(); }),
                  ordered.end());
    const std::vector<TStatDraw> selected = table.SelectedRecords(ordered);
    if (selected.empty()) return;
    std::unique_ptr<TCustomStat> own;
    // Without a scenario method a fresh one is made from the registry and lives only for this
    // call.
    if (!stat) own = Registry().CreateSelected(SelectedEntry(), kStatListName);
    NarrowBySelection(stat ? *stat : *own, exclude, selected, SelectedCaption(),
                      table.SelectionText(ordered));
}

void TStatsController::NarrowBySelection(TCustomStat& stat, bool exclude,
                                         std::span<const TStatDraw> selected,
                                         const std::string& caption,
                                         const std::string& valuesText) {
    if (selected.empty()) return;
    const TNarrowing how{kStatFilterStatus, exclude, caption, valuesText};
    combs_.Narrow(how, [&](const TCombsArray& source, TCombsArray& kept) {
        // A negative reference index is treated as 0.
        const int refIndex = std::max(0, archive_.ReferenceIndex());
        FilterCombList(stat, selected, refIndex, archive_.SortedDraws(), exclude, source, kept);
    });
}

bool TStatsController::CanDrawsStatCalc() const {
    return core_.NotBusy() && archive_.Count() > 0 && SelectedEntry() >= 0;
}

bool TStatsController::CanStatFilter(const std::vector<int>& rows) const {
    return core_.NotBusy() && combs_.Count() > 0 && !rows.empty() && HasTable();
}

void TStatsController::StatFilterInclude(const std::vector<int>& rows) {
    FilterCombs(nullptr, false, rows);
}

void TStatsController::StatFilterExclude(const std::vector<int>& rows) {
    FilterCombs(nullptr, true, rows);
}

bool TStatsController::CanFiltersInfo() const {
    return core_.NotBusy() && SelectedEntry() >= 0;
}

std::string TStatsController::SelectedHelpTopic() const {
    const int entry = SelectedEntry();
    if (entry < 0) return {};
    const TStatMethod& m = Registry().MethodAt(entry);
    return MethodHelpTopic(*m.Class, m.Index);
}

std::string TStatsController::SelectedMethodName() const {
    const int entry = SelectedEntry();
    return entry < 0 ? std::string() : Registry().EntryName(Registry().MethodAt(entry));
}

TActionResult TStatsController::TogglePrefetchsEnabled() {
    TMainOptions& o = core_.Settings().Options();
    o.PrefetchsEnabled = !o.PrefetchsEnabled;
    core_.StoreOption(&TMainOptions::PrefetchsEnabled);
    // Files are built before the forced recompute so an enabled comparison has distributions to
    // read; the build's result is passed first to FirstFailure.
    TActionResult built = BuildPrefetchFiles(false, {});
    // The norm columns shown or hidden.
    tables_.Changed(SelectedEntry(), TEdit::Whole);
    TActionResult calculated = CalcStatTable(true);
    return FirstFailure(std::move(built), std::move(calculated));
}

bool TStatsController::CanToggleShowTotalLine() const {
    return core_.NotBusy() && core_.Settings().Options().PrefetchsEnabled;
}

void TStatsController::ToggleShowTotalLine() {
    TMainOptions& o = core_.Settings().Options();
    o.ShowTotalLine = !o.ShowTotalLine;
    core_.StoreOption(&TMainOptions::ShowTotalLine);
    // Clearing bumps the chart version, and the forced recompute under the chart status derives
    // the chart with the new total-line setting.
    tables_.ClearChart();
    tables_.Changed(SelectedEntry(), TEdit::Whole);
    TBusyScope busy(core_, kChartStatus);
    (void)CalcStatTable(true);  // shown; the table stays empty
}

void TStatsController::AllFavourites() {
    if (!core_.Confirm(kAllMethodsQuestion)) return;
    Registry().SetAllFavourite();
    catalog_.SaveMethodList();
    // The lists are rebuilt from the saved method list without keeping the selection.
    FillMethodLists(true, false);
}

void TStatsController::FavouritesApplied() {
    TBusyScope busy(core_, "Подождите пожалуйста...");
    catalog_.SaveMethodList();
    FillMethodLists(true, false);
    (void)core_.Announce(TChange::FavouritesApplied);
}

TActionResult TStatsController::OnConfigChanged(const TConfigChange& change) {
    TGroupSet groups;
    // Each changed setting marks one group of distribution files; the lists are refilled whether
    // or not any group is marked.
    if (change.channelSize) groups.set(3);
    if (change.matrixCols) groups.set(4);
    if (change.segments) groups.set(5);
    if (change.shredding) groups.set(12);
    FillMethodLists(true, true);
    if (groups.none()) return {};
    TActionResult result;
    // New formulas: their files are rebuilt whether the comparison is shown or not, as OK in the
    // formulas window promises.
    if (change.shredding) {
        // Example: shredding and segments both changed: group 12 is rebuilt with force here,
        // leaving group 5 to be rebuilt or deleted by the comparison state below.
        TGroupSet shredding;
        shredding.set(12);
        result = BuildPrefetchFiles(true, shredding);
        groups.reset(12);
        if (groups.none()) return result;
    }
    // The distributions of these groups no longer fit the layout. With the comparison on they
    // are rebuilt now; with it off they are deleted, and the comparison builds them when it is
    // next asked for, so no table is compared with a stale file.
    if (NormColumnsShown())
        result = FirstFailure(std::move(result), BuildPrefetchFiles(false, groups));
    else
        RemovePrefetchFiles(Registry(), core_.Folder(), groups);
    DropStaleLayoutFiles(Registry(), core_.Folder());  // and the layouts written down
    return result;
}

}  // namespace zentrix
