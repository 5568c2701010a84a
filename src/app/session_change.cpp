#include "app/session_change.h"

#include <algorithm>
#include <array>

namespace zentrix {

namespace {

using P = TUiPart;

struct TChangeRule {
    TChange change;
    const char* name;
    std::vector<TUiPart> repaints;
    bool forceViews = false;
};

// One row per change, in TChange's order.
const std::array<TChangeRule, kChangeCount>& Rules() {
    static const std::array<TChangeRule, kChangeCount> rules{{
        {TChange::ArchiveLoaded, "ArchiveLoaded", {P::DrawsList, P::DrawsOffset}},
        {TChange::ArchiveEdited, "ArchiveEdited", {P::DrawsList, P::DrawsOffset}},
        {TChange::ArchiveAppended, "ArchiveAppended", {P::DrawsList, P::DrawsOffset}},
        {TChange::DownloadFinished, "DownloadFinished", {P::StakesList, P::Actions}},
        {TChange::DrawsListChanged, "DrawsListChanged", {P::DrawsList, P::DrawsOffset}},
        {TChange::DrawsOrderToggled, "DrawsOrderToggled", {P::DrawsList}, true},
        {TChange::ReferenceDrawMoved, "ReferenceDrawMoved", {P::DrawsOffset, P::DrawsList}},
        {TChange::WorkingListChanged, "WorkingListChanged", {P::CombList}},
        {TChange::FilterLogChanged, "FilterLogChanged", {P::FilterLog}},
        {TChange::SettingsApplied, "SettingsApplied", {P::DrawsList, P::CombList}, true},
        {TChange::ShreddingApplied, "ShreddingApplied", {}},
        {TChange::RegistryRebuilt, "RegistryRebuilt", {P::MethodLists}},
        {TChange::FavouritesApplied, "FavouritesApplied", {}, true},
        {TChange::StatTableChanged, "StatTableChanged", {P::StatTable}},
        {TChange::DrawCardBuilt, "DrawCardBuilt", {P::DrawCard}},
        {TChange::LayoutSchemeBuilt, "LayoutSchemeBuilt", {P::LayoutScheme}},
        {TChange::LayoutComparisonsBuilt, "LayoutComparisonsBuilt", {P::LayoutComparisons}},
        {TChange::WeekTableBuilt, "WeekTableBuilt", {P::WeekTable}},
        {TChange::DrawsGraphBuilt, "DrawsGraphBuilt", {P::DrawsGraph}},
        {TChange::ScenarioChanged, "ScenarioChanged", {P::ScenarioList}},
        {TChange::StakesChanged, "StakesChanged", {P::StakesList}},
        {TChange::RatingsChanged, "RatingsChanged", {P::RatingsList, P::Actions}},
        {TChange::RegularsChanged, "RegularsChanged", {P::RegularsList}},
        {TChange::CatalogChanged, "CatalogChanged", {P::ScenarioCatalog, P::Actions}},
        {TChange::ActionsChanged, "ActionsChanged", {P::Actions}},
        {TChange::SessionStarted, "SessionStarted", {}, true},
        {TChange::RunEnded, "RunEnded", {}},
        {TChange::ViewShown, "ViewShown", {}},
    }};
    return rules;
}

const TChangeRule& RuleOf(TChange change) {
    return Rules()[static_cast<size_t>(change)];
}

bool IsView(TReaction r) {
    return r == TReaction::StatTable || r == TReaction::Charts || r == TReaction::GridViews;
}

}  // namespace

std::span<const TUiPart> RepaintsOf(TChange change) {
    return RuleOf(change).repaints;
}

const char* ChangeName(TChange change) {
    return RuleOf(change).name;
}

TSubscription TChangeChannel::Add(TReaction reaction, std::vector<TChange> changes,
                                  THandler handler) {
    auto entry = std::make_shared<TEntry>(TEntry{reaction, std::move(changes), std::move(handler)});
    // Kept in reaction order; equal reactions in the order they subscribed.
    auto at = std::upper_bound(entries_->begin(), entries_->end(), reaction,
                               [](TReaction r, const auto& e) { return r < e->reaction; });
    entries_->insert(at, entry);
    return ListSubscription(entries_, entry);
}

TActionResult TChangeChannel::Announce(TChange change, const TConfigChange& config) {
    const TChangeNote note{change, config, RuleOf(change).forceViews};
    // A reaction may announce changes of its own or end subscriptions meanwhile.
    const TEntries snapshot = *entries_;
    TActionResult result;
    for (const auto& e : snapshot) {
        if (!e->active || (viewsSuspended_ && IsView(e->reaction))) continue;
        if (std::find(e->changes.begin(), e->changes.end(), change) != e->changes.end())
            result = FirstFailure(std::move(result), e->handler(note));
    }
    for (TUiPart part : RepaintsOf(change)) ui_.Invalidate(part);
    return result;
}

std::vector<TReaction> TChangeChannel::ReactionsTo(TChange change) const {
    std::vector<TReaction> out;
    for (const auto& e : *entries_)
        if (std::find(e->changes.begin(), e->changes.end(), change) != e->changes.end())
            out.push_back(e->reaction);
    return out;
}

}  // namespace zentrix
