#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "app/action_result.h"
#include "app/session_events.h"
#include "app/ui_port.h"
#include "util/event.h"

namespace zentrix {

// Everything that can change in a session, said once by the part that changed it. The table in
// session_change.cpp gives each change the UI parts it repaints.
enum class TChange {
    ArchiveLoaded,       // the draws array was read from its file or replaced whole
    ArchiveEdited,       // a draw added, changed, deleted or imported, and saved
    ArchiveAppended,     // a download's draws appended and saved
    DownloadFinished,    // a download ended, whatever arrived
    DrawsListChanged,    // the draws list's rows or the offset's range, the draws unchanged
    DrawsOrderToggled,   // the draws' numbers shown sorted or as drawn
    ReferenceDrawMoved,  // DrawsOffset took another value
    WorkingListChanged,  // the working combination list took other contents
    FilterLogChanged,    // the filter log under the working list
    SettingsApplied,     // the parameters dialog's configuration
    ShreddingApplied,    // the shredding formulas
    RegistryRebuilt,     // the statistic method lists were filled anew
    FavouritesApplied,   // the user chose the methods the lists show
    StatTableChanged,    // the statistics table or its chart
    DrawCardBuilt,
    LayoutSchemeBuilt,
    LayoutComparisonsBuilt,
    WeekTableBuilt,
    DrawsGraphBuilt,
    ScenarioChanged,  // the working scenario's lines
    StakesChanged,    // stakes added, checked or deleted
    RatingsChanged,   // the ratings' rows, order or mode
    RegularsChanged,  // the regular stakes' rules
    CatalogChanged,   // the online scenario catalog panel
    ActionsChanged,   // what the actions can do now: busy state, a run, a stop request
    SessionStarted,   // the start's loading is done
    RunEnded,         // a scenario run gave the offset back
    ViewShown,        // a page came into sight: the views catch up
};
inline constexpr int kChangeCount = static_cast<int>(TChange::ViewShown) + 1;

// One announcement. config is set for SettingsApplied and ShreddingApplied.
struct TChangeNote {
    TChange change;
    TConfigChange config{};
    // The views' caches no longer hold: they recompute whatever they kept.
    bool forceViews = false;
};

// Who reacts to changes, in the order the reactions run. The views (statistics table, charts,
// grid views) rest while suspended.
enum class TReaction {
    MethodRegistry,  // the method lists and full-set files follow the configuration
    CardColours,     // the draw card's colours follow the channel size
    StatTable,
    Charts,
    GridViews,
    StakesCheck,  // the stakes whose draws arrived are checked
    Watcher,      // a front end or a test that only watches, after every reaction
};

// The changes the views are computed from.
inline constexpr TChange kViewInputs[] = {
    TChange::ArchiveEdited,      TChange::ArchiveAppended, TChange::DrawsOrderToggled,
    TChange::ReferenceDrawMoved, TChange::SettingsApplied, TChange::FavouritesApplied,
    TChange::SessionStarted,     TChange::RunEnded,        TChange::ViewShown,
};

// The UI parts a change repaints.
std::span<const TUiPart> RepaintsOf(TChange change);
const char* ChangeName(TChange change);

// The session's one channel of changes: a part that changed something announces it here; the
// parts that react subscribe with their place in TReaction's order; then the UI parts the
// change repaints are invalidated.
class TChangeChannel {
  public:
    // A reaction that fails has shown its error and says so.
    using THandler = std::function<TActionResult(const TChangeNote&)>;

    explicit TChangeChannel(TUiPort& ui) : ui_(ui) {}
    TChangeChannel(const TChangeChannel&) = delete;
    TChangeChannel& operator=(const TChangeChannel&) = delete;

    // `handler` takes the TChangeNote and returns a TActionResult, or nothing when it cannot fail.
    template <class F>
    [[nodiscard]] TSubscription Subscribe(TReaction reaction, std::span<const TChange> changes,
                                          F handler) {
        return Add(reaction, {changes.begin(), changes.end()}, Wrap(std::move(handler)));
    }
    template <class F>
    [[nodiscard]] TSubscription Subscribe(TReaction reaction,
                                          std::initializer_list<TChange> changes, F handler) {
        return Add(reaction, changes, Wrap(std::move(handler)));
    }

    // The first failure of the reactions; every reaction runs.
    TActionResult Announce(TChange change, const TConfigChange& config = {});
    // The reactions a change runs, in their order (views included while suspended).
    std::vector<TReaction> ReactionsTo(TChange change) const;

    // While a run moves the offset the views rest; its end announces RunEnded.
    void SuspendViews(bool suspended) { viewsSuspended_ = suspended; }

  private:
    template <class F>
    static THandler Wrap(F handler) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const TChangeNote&>>)
            return [h = std::move(handler)](const TChangeNote& n) mutable {
                h(n);
                return TActionResult();
            };
        else
            return handler;
    }
    TSubscription Add(TReaction reaction, std::vector<TChange> changes, THandler handler);

    struct TEntry {
        TReaction reaction;
        std::vector<TChange> changes;
        THandler handler;
        bool active = true;
    };
    using TEntries = std::vector<std::shared_ptr<TEntry>>;

    TUiPort& ui_;
    std::shared_ptr<TEntries> entries_ = std::make_shared<TEntries>();
    bool viewsSuspended_ = false;
};

}  // namespace zentrix
