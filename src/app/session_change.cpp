/*
 * Gives each change a rule (name, view input, cache void) through one constexpr switch, and from
 * those rules builds the list of every change and of the view inputs at compile time. The channel
 * keeps its entries sorted by reaction. Announce walks a copy of them, calls each active entry
 * listing the change, skips view reactions while suspended, and returns the first failure.
 */
#include "app/session_change.h"

#include <algorithm>
#include <array>

namespace zentrix {

namespace {

// Returned only for a value outside the switch's cases; its empty name is what the static_assert
// below detects.
constexpr TChangeRule kPlain{};

// The rule of each change. A change without one does not compile.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
constexpr TChangeRule Rule(TChange change) {
    using C = TChange;
    switch (change) {
        // Fields follow TChangeRule's order: {"ArchiveEdited", true} is only a view input, while
        // {"SessionStarted", true, true} also voids every view's cache.
        case C::ArchiveLoaded:
            return {"ArchiveLoaded"};
        case C::ArchiveEdited:
            return {"ArchiveEdited", true};
        case C::ArchiveAppended:
            return {"ArchiveAppended", true};
        case C::DownloadFinished:
            return {"DownloadFinished"};
        case C::DrawsOrderToggled:
            return {"DrawsOrderToggled", true, true};
        case C::ReferenceDrawMoved:
            return {"ReferenceDrawMoved", true};
        case C::WorkingListChanged:
            return {"WorkingListChanged"};
        case C::CombsSelected:
            return {"CombsSelected"};
        case C::FilterLogChanged:
            return {"FilterLogChanged"};
        case C::SettingsApplied:
            return {"SettingsApplied", true, true};
        case C::ShreddingApplied:
            return {"ShreddingApplied"};
        case C::RegistryRebuilt:
            return {"RegistryRebuilt"};
        case C::FavouritesApplied:
            return {"FavouritesApplied", true, true};
        case C::StatTableChanged:
            return {"StatTableChanged"};
        case C::DrawCardBuilt:
            return {"DrawCardBuilt"};
        case C::LayoutSchemeBuilt:
            return {"LayoutSchemeBuilt"};
        case C::LayoutComparisonsBuilt:
            return {"LayoutComparisonsBuilt"};
        case C::WeekTableBuilt:
            return {"WeekTableBuilt"};
        case C::DrawsGraphBuilt:
            return {"DrawsGraphBuilt"};
        case C::ScenarioChanged:
            return {"ScenarioChanged"};
        case C::StakesChanged:
            return {"StakesChanged"};
        case C::RatingsChanged:
            return {"RatingsChanged"};
        case C::RegularsChanged:
            return {"RegularsChanged"};
        case C::CatalogChanged:
            return {"CatalogChanged"};
        case C::SystemsChanged:
            return {"SystemsChanged"};
        case C::ActionsChanged:
            return {"ActionsChanged"};
        case C::SessionStarted:
            return {"SessionStarted", true, true};
        case C::RunStarted:
            return {"RunStarted"};
        case C::RunEnded:
            return {"RunEnded", true};
        case C::ViewShown:
            return {"ViewShown", true};
    }
    return kPlain;
}
#pragma GCC diagnostic pop

// Packs the kept values, in enum order, into the front of a full-size array and returns it with
// their count. Slots past the count stay value-initialized and lie outside the spans handed out.
template <class Keep>
constexpr auto Changes(Keep keep) {
    std::array<TChange, kChangeCount> all{};
    size_t n = 0;
    for (int c = 0; c < kChangeCount; ++c)
        if (keep(static_cast<TChange>(c))) all[n++] = static_cast<TChange>(c);
    return std::pair{all, n};
}

constexpr auto kAll = Changes([](TChange) { return true; });
constexpr auto kViewInputs = Changes([](TChange c) { return Rule(c).viewInput; });
// If kChangeCount reached past the last case, Rule would return kPlain, and its empty name fails
// this check at build time.
static_assert(Rule(static_cast<TChange>(kChangeCount - 1)).name[0] != '\0',
              "kChangeCount counts through the last change");

// The reactions Announce skips while views are suspended.
bool IsView(TReaction r) {
    return r == TReaction::StatTable || r == TReaction::Charts || r == TReaction::GridViews;
}

}  // namespace

TChangeRule RuleOf(TChange change) {
    return Rule(change);
}

const char* ChangeName(TChange change) {
    return Rule(change).name;
}

std::span<const TChange> ViewInputs() {
    return {kViewInputs.first.data(), kViewInputs.second};
}

std::span<const TChange> AllChanges() {
    return {kAll.first.data(), kAll.second};
}

TSubscription TChangeChannel::Add(TReaction reaction, std::vector<TChange> changes,
                                  THandler handler, const char* name) {
    auto entry =
        std::make_shared<TEntry>(TEntry{reaction, std::move(changes), std::move(handler), name});
    // Kept in reaction order; equal reactions in the order they subscribed.
    auto at = std::upper_bound(entries_->begin(), entries_->end(), reaction,
                               [](TReaction r, const auto& e) { return r < e->reaction; });
    // upper_bound finds the first entry of a later reaction, so a new entry goes after all of its
    // own. Two Watchers run in subscription order, and a later StakesCheck still runs before them.
    entries_->insert(at, entry);
    return ListSubscription(entries_, entry);
}

TActionResult TChangeChannel::Announce(TChangeNote note) {
    // The rule's flag overrides whatever the announcer set.
    note.forceViews = Rule(note.change).forceViews;
    // A listener may announce changes of its own or end subscriptions meanwhile.
    const TEntries snapshot = *entries_;
    TActionResult result;
    // A listener subscribed during the loop waits for the next announcement. An entry ended
    // meanwhile is seen through its shared active flag and skipped.
    for (const auto& e : snapshot) {
        if (!e->active || (viewsSuspended_ && IsView(e->reaction))) continue;
        if (std::find(e->changes.begin(), e->changes.end(), note.change) != e->changes.end())
            result = FirstFailure(std::move(result), e->handler(note));
    }
    return result;
}

// Walks the live list and ignores the suspension, so view reactions are listed even while they
// rest.
std::vector<TReaction> TChangeChannel::ReactionsTo(TChange change) const {
    std::vector<TReaction> out;
    for (const auto& e : *entries_)
        if (std::find(e->changes.begin(), e->changes.end(), change) != e->changes.end())
            out.push_back(e->reaction);
    return out;
}

// A listener subscribed without a name gives an empty string.
std::vector<std::string> TChangeChannel::ListenersOf(TChange change) const {
    std::vector<std::string> out;
    for (const auto& e : *entries_)
        if (std::find(e->changes.begin(), e->changes.end(), change) != e->changes.end())
            out.emplace_back(e->name);
    return out;
}

}  // namespace zentrix
