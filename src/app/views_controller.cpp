/*
 * Keeps three grid views of the draw archive up to date (the draw card, the layout scheme with its
 * comparison lists, and the week statistics) and turns a selection of cells into a statistics
 * filter. Builds are started by the change subscriptions made in the constructor, by tab toggles
 * and by length entries. Each build asks its rebuild key whether to run, given the tab's
 * visibility, the force flag and inputs such as the archive's count, offset and length. After a
 * build, or after an option that only changes the display, Built announces a change note, with
 * recoloured set in the display-only case. Options live in the session settings, and each toggle
 * stores its option at once.
 */
#include "app/views_controller.h"

#include <algorithm>

#include "util/errors.h"

namespace zentrix {

namespace {

constexpr int kDesignedLayoutLen = 100;
// One default length per comparison list; the index is the list number.
constexpr int kDesignedCompareLen[kLayoutLists] = {50, 100, 200, 300, 400};
constexpr int kDesignedWeekLen = 1000;
constexpr const char* kLayoutStatus = "Построение схемы выпадения номеров...";
constexpr const char* kWeekStatus = "Построение статистики по дням недели...";

// A stored value below 1 means the default: stored 0 with a default of 100 gives 100, while stored
// 7 stays 7.
int KeptLength(int stored, int designed) {
    return stored >= 1 ? stored : designed;
}

// Accepts 1 to kViewLengthMax inclusive; anything else is ignored by the entry handlers.
bool InLengthBounds(int64_t value) {
    return value >= 1 && value <= kViewLengthMax;
}

}  // namespace

TViewsController::TViewsController(TSessionCore& core, TConfigController& config,
                                   TArchiveController& archive, TCombsController& combs,
                                   TStatsController& stats)
    : core_(core),
      config_(config),
      archive_(archive),
      combs_(combs),
      stats_(stats),
      card_(archive.Draws()) {
    // The subscriptions are held in members of this controller.
    TChangeChannel& changes = core_.Changes();
    // New channel sizes change the card's colours: it is rebuilt (forced) after the dialog.
    configSubscription_ = changes.Subscribe(
        TReaction::CardColours, {TChange::SettingsApplied, TChange::ShreddingApplied},
        [this](const TChangeNote&) { RebuildCard(true); }, "CardColours");
    // Whether the views are forced comes from the note itself, via forceViews.
    viewSubscription_ = changes.Subscribe(
        TReaction::GridViews, ViewInputs(),
        [this](const TChangeNote& n) { Recompute(n.forceViews); }, "GridViews");
}

void TViewsController::Built(TChange view, bool recoloured) {
    TChangeNote note{view};
    note.recoloured = recoloured;
    (void)core_.Announce(note);
}

// Every view is offered a build; each one decides for itself through its key.
void TViewsController::Recompute(bool force) {
    RebuildCard(force);
    BuildLayout(force);
    BuildLayoutComparisons(force);
    BuildWeekStats(force);
}

// Returns a pointer to the tab's option member; Week, and any value not listed, maps to TabWeek.
bool TMainOptions::*TViewsController::TabOption(TGridView view) {
    switch (view) {
        case TGridView::Card:
            return &TMainOptions::TabCard;
        case TGridView::Layout:
            return &TMainOptions::TabLayout;
        case TGridView::Week:
            break;
    }
    return &TMainOptions::TabWeek;
}

bool TViewsController::Visible(TGridView view) const {
    return core_.Settings().Options().*TabOption(view);
}

bool TViewsController::ToggleTab(TGridView view) {
    // A reference into the options, so the toggle changes the setting itself before it is stored.
    bool& shown = core_.Settings().Options().*TabOption(view);
    shown = !shown;
    core_.StoreOption(TabOption(view));
    // Hiding a tab builds nothing; showing one forces its views to build, since they may be stale.
    if (!shown) return false;
    switch (view) {
        case TGridView::Card:
            RebuildCard(true);
            break;
        case TGridView::Layout:
            BuildLayout(true);
            BuildLayoutComparisons(true);
            break;
        case TGridView::Week:
            BuildWeekStats(true);
            break;
    }
    return true;
}

void TViewsController::RebuildCard(bool force) {
    // The card's key only tracks the archive count, so otherwise it rebuilds only when forced, for
    // example after the settings dialog.
    if (!cardKey_.NeedsRebuild(Visible(TGridView::Card), force, {archive_.Count()})) return;
    TBusyScope busy(core_, "Обновление карты тиражей...");
    card_.Rebuild();
    Built(TChange::DrawCardBuilt, false);
}

TCardOptions TViewsController::CardOptions() const {
    const TMainOptions& o = core_.Settings().Options();
    // The channel size comes from the configuration data rather than from the main options.
    return {o.ColorCard, o.ColorCardSequences, config_.Data().ChannelSize};
}

void TViewsController::ToggleColorCard() {
    TMainOptions& o = core_.Settings().Options();
    o.ColorCard = !o.ColorCard;
    core_.StoreOption(&TMainOptions::ColorCard);
    // Only the colours change, so no rebuild happens; the note with recoloured set tells the views
    // to redraw.
    Built(TChange::DrawCardBuilt, true);
}

void TViewsController::ToggleColorCardSequences() {
    TMainOptions& o = core_.Settings().Options();
    o.ColorCardSequences = !o.ColorCardSequences;
    core_.StoreOption(&TMainOptions::ColorCardSequences);
    Built(TChange::DrawCardBuilt, true);
}

int TViewsController::LayoutLen() const {
    return KeptLength(core_.Settings().Options().LayoutLen, kDesignedLayoutLen);
}

void TViewsController::SetLayoutLen(int length) {
    // Clamped from below only: 0 or -5 is stored as 1. The upper limit is checked by
    // LayoutLenEntered.
    core_.Settings().Options().LayoutLen = std::max(1, length);
}

int TViewsController::LayoutCompareLen(int list) const {
    // An index outside the lists gives 1 rather than reading past the arrays.
    if (list < 0 || list >= kLayoutLists) return 1;
    return KeptLength(core_.Settings().Options().LayoutCompareLen[list], kDesignedCompareLen[list]);
}

void TViewsController::SetLayoutCompareLen(int list, int length) {
    if (list < 0 || list >= kLayoutLists) return;
    core_.Settings().Options().LayoutCompareLen[list] = std::max(1, length);
}

void TViewsController::BuildLayout(bool force) {
    if (!layoutKey_.NeedsRebuild(Visible(TGridView::Layout), force,
                                 {archive_.Count(), archive_.DrawsOffset(), LayoutLen()}))
        return;
    TBusyScope busy(core_, kLayoutStatus);
    layout_ = TLayoutScheme::Build(archive_.Draws(), archive_.DrawsOffset(), LayoutLen());
    Built(TChange::LayoutSchemeBuilt, false);
}

void TViewsController::BuildLayoutComparisons(bool force) {
    if (!listsKey_.NeedsRebuild(Visible(TGridView::Layout), force,
                                {archive_.Count(), archive_.DrawsOffset()}))
        return;
    TBusyScope busy(core_, kLayoutStatus);
    // All lists are rebuilt together, each with its own length.
    for (int k = 0; k < kLayoutLists; ++k)
        lists_[k] =
            BuildLayoutComparison(archive_.Draws(), archive_.DrawsOffset(), LayoutCompareLen(k));
    Built(TChange::LayoutComparisonsBuilt, false);
}

bool TViewsController::CanLayoutCalc() const {
    // The button needs a visible scheme and at least one draw.
    return core_.NotBusy() && Visible(TGridView::Layout) && archive_.Count() > 0;
}

void TViewsController::LayoutLenEntered(int64_t value) {
    // Out-of-range input is dropped silently, for example 0.
    if (!InLengthBounds(value)) return;
    SetLayoutLen(static_cast<int>(value));
    BuildLayout(false);
}

void TViewsController::LayoutCompareLenEntered(int list, int64_t value) {
    if (!InLengthBounds(value)) return;
    SetLayoutCompareLen(list, static_cast<int>(value));
    // Forced, because the comparison key's inputs leave out the lengths.
    BuildLayoutComparisons(true);
}

void TViewsController::ToggleLayoutGradient() {
    TMainOptions& o = core_.Settings().Options();
    o.LayoutGradient = !o.LayoutGradient;
    core_.StoreOption(&TMainOptions::LayoutGradient);
    Built(TChange::LayoutSchemeBuilt, true);
}

int TViewsController::WeekLen() const {
    return KeptLength(core_.Settings().Options().WeekLen, kDesignedWeekLen);
}

void TViewsController::SetWeekLen(int length) {
    core_.Settings().Options().WeekLen = std::max(1, length);
}

void TViewsController::BuildWeekStats(bool force) {
    if (!weekKey_.NeedsRebuild(Visible(TGridView::Week), force,
                               {archive_.Count(), archive_.DrawsOffset(), WeekLen()}))
        return;
    TBusyScope busy(core_, kWeekStatus);
    week_ = BuildWeekTable(archive_.Draws(), archive_.DrawsOffset(), WeekLen());
    Built(TChange::WeekTableBuilt, false);
}

bool TViewsController::CanWeekStatCalc() const {
    return core_.NotBusy() && Visible(TGridView::Week) && archive_.Count() > 0;
}

void TViewsController::WeekLenEntered(int64_t value) {
    if (!InLengthBounds(value)) return;
    SetWeekLen(static_cast<int>(value));
    BuildWeekStats(false);
}

TWeekChart TViewsController::WeekChart(int column, int row) {
    TBusyScope busy(core_, kWeekStatus);
    const TMainOptions& o = core_.Settings().Options();
    // The mode is passed on as a single flag: true for NumberOverDays.
    return WeekChartOf(week_, column, row, o.WeekChartMode == TWeekChartMode::NumberOverDays,
                       o.WeekChartType);
}

void TViewsController::ToggleWeekChartMode() {
    TMainOptions& o = core_.Settings().Options();
    // Flips between the two modes only; no rebuild follows, just a display note.
    o.WeekChartMode = o.WeekChartMode == TWeekChartMode::DayOverNumbers
                          ? TWeekChartMode::NumberOverDays
                          : TWeekChartMode::DayOverNumbers;
    core_.StoreOption(&TMainOptions::WeekChartMode);
    Built(TChange::WeekTableBuilt, true);
}

void TViewsController::ToggleWeekChartType() {
    TMainOptions& o = core_.Settings().Options();
    o.WeekChartType = !o.WeekChartType;
    core_.StoreOption(&TMainOptions::WeekChartType);
    Built(TChange::WeekTableBuilt, true);
}

const char* TViewsController::Caption(TGridView view) {
    switch (view) {
        case TGridView::Card:
            return "Карта";
        case TGridView::Layout:
            return "Схема";
        case TGridView::Week:
            break;
    }
    return "Неделя";
}

TViewSelection TViewsController::Selection(TGridView view, const TGridRange& range) const {
    switch (view) {
        case TGridView::Card:
            // Only columns 1 to kMaxNumber give text, so any other column adds no numbers.
            return NumbersInCells(range, [this](int row, int column) {
                return column >= 1 && column <= kMaxNumber ? card_.Text(row, column)
                                                           : std::string();
            });
        case TGridView::Layout:
            return NumbersInCells(range, [this](int row, int column) {
                // Row 0 and column 0 give empty text, so they add no numbers.
                return row >= 1 && column >= 1 ? layout_.Text(row, column) : std::string();
            });
        case TGridView::Week:
            break;
    }
    // The week view takes its numbers from the selected columns.
    return NumbersOfColumns(range);
}

bool TViewsController::CanFilter(TGridView view, const TGridRange& range) const {
    if (!core_.NotBusy() || combs_.Count() == 0 || !Visible(view) || range.Empty()) return false;
    // The card and the scheme filter from their number columns only.
    if (view != TGridView::Week) return range.left > 0 && range.right <= kMaxNumber;
    return true;
}

void TViewsController::Filter(TGridView view, bool exclude, const TGridRange& range) {
    const TViewSelection selection = Selection(view, range);
    if (selection.numbers.empty()) throw EZentrix(kNoFilterValues);
    // The numbers as values of "Числа тиража": the statistics filter's own test and narrowing.
    TStatList& registry = stats_.Registry();
    // The filter is looked up by its code; if it is missing, that is an error rather than a silent
    // no-op.
    const int entry = registry.FindCode("NUMS");
    if (entry < 0) throw EZentrix("Метод \"Числа тиража\" не зарегистрирован");
    const std::unique_ptr<TCustomStat> nums = registry.CreateStat(entry);
    std::vector<TStatDraw> values(selection.numbers.size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i].Key.K[0] = static_cast<int16_t>(selection.numbers[i]);
    stats_.NarrowBySelection(*nums, exclude, values, Caption(view), selection.text);
}

}  // namespace zentrix
