#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "app/action_result.h"
#include "app/session_events.h"
#include "util/event.h"

namespace zentrix {

// Everything that can change in a session, said once by the part that owns what changed. Each
// value has its rule in session_change.cpp (the build fails without it); a listener subscribes
// to the values it shows. ViewShown stays last: kChangeCount counts through it.
enum class TChange {
    ArchiveLoaded,           // the draws were read from their file, or replaced whole
    ArchiveEdited,           // draws added, changed, deleted or imported, and saved: rows, edit
    ArchiveAppended,         // a download's batch appended (saved at its checkpoint): rows
    DownloadFinished,        // a download ended, whatever arrived
    DrawsOrderToggled,       // the draws' numbers shown sorted or as drawn
    ReferenceDrawMoved,      // DrawsOffset took another value
    WorkingListChanged,      // the working combination list took other contents
    CombsSelected,           // the selection in the working list was set (not by its view)
    FilterLogChanged,        // the filter log under the working list: edit (Added, or Whole)
    SettingsApplied,         // the parameters dialog's configuration: config
    ShreddingApplied,        // the shredding formulas: config
    RegistryRebuilt,         // the statistic method lists were filled anew
    FavouritesApplied,       // the user chose the methods the lists show
    StatTableChanged,        // the statistics table or its chart: method (edit Changed: order)
    DrawCardBuilt,           // the card: recoloured when only its colours changed
    LayoutSchemeBuilt,       // the scheme: recoloured when only its colouring changed
    LayoutComparisonsBuilt,  // the scheme's comparison lists
    WeekTableBuilt,          // the week table: recoloured when only its chart's mode changed
    DrawsGraphBuilt,         // the graph tab's chart, or whether the tab is shown: method
    ScenarioChanged,         // the working scenario's lines: rows, edit, reveal
    StakesChanged,           // stakes opened, added, checked or deleted: rows, edit, reveal
    RatingsChanged,          // the ratings' rows, order or mode
    RegularsChanged,         // the regular stakes' rules: rows, edit
    CatalogChanged,          // the online scenario catalog panel
    SystemsChanged,          // the systems of the folder, or whether the page is on
    ServicesChanged,         // the online services' addresses or CA file were saved
    ActionsChanged,          // what the actions can do now: busy state, a stop request
    SessionStarted,          // the start's loading is done
    RunStarted,              // a scenario run took the session
    RunEnded,                // a scenario run gave the offset back
    ViewShown,               // a page came into sight: the views catch up
};
inline constexpr int kChangeCount = static_cast<int>(TChange::ViewShown) + 1;

// How a list took its change.
enum class TEdit : uint8_t { Whole, Added, Changed, Removed };

// Rows (array indexes, records, lines) first..last of a list; none when last < first.
struct TRows {
    int64_t first = 0;
    int64_t last = -1;
    bool Empty() const { return last < first; }
    bool operator==(const TRows&) const = default;
};

// One announcement: the change and its subject, so a listener does only its part.
struct TChangeNote {
    explicit TChangeNote(TChange c) : change(c) {}
    // A change of rows of a list.
    TChangeNote(TChange c, TEdit e, TRows r, bool toSee = false)
        : change(c), edit(e), rows(r), reveal(toSee) {}
    TChange change;
    TEdit edit = TEdit::Whole;
    TRows rows;
    // The registry entry of the statistics table or the graph shown; -1 for none.
    int method = -1;
    // SettingsApplied and ShreddingApplied: what of the configuration changed.
    TConfigChange config{};
    // Only the colouring of a view changed: its cells stay.
    bool recoloured = false;
    // The person's command made these rows: the page showing them brings them into sight.
    bool reveal = false;
    // From the change's rule: the views' caches no longer hold, they recompute whatever they kept.
    bool forceViews = false;
};

// What the channel knows of each change.
struct TChangeRule {
    const char* name = "";
    // The views (statistics table, charts, grid views) are computed from it.
    bool viewInput = false;
    // It voids every view's cache.
    bool forceViews = false;
};
TChangeRule RuleOf(TChange change);
const char* ChangeName(TChange change);
// The changes the views are computed from, and every change (for a listener such as the
// window's action list, whose availability follows everything).
std::span<const TChange> ViewInputs();
std::span<const TChange> AllChanges();

// Who listens, in the order they are called. The views (statistics table, charts, grid views)
// rest while suspended. The front ends' listeners (pages, status bar, action list) and tests
// come last, once the session's own reactions are done.
enum class TReaction {
    MethodRegistry,  // the method lists and full-set files follow the configuration
    CardColours,     // the draw card's colours follow the channel size
    StatTable,
    Charts,
    GridViews,
    StakesCheck,  // the stakes whose draws arrived are checked
    Watcher,      // a page, the status bar, a front end or a test, after every reaction
};

// The session's one channel of changes: the owner of what changed announces it here, and the
// listeners subscribed to that change are called in TReaction's order.
class TChangeChannel {
  public:
    // A listener that fails returns its failure, which becomes the announcing action's.
    using THandler = std::function<TActionResult(const TChangeNote&)>;

    TChangeChannel() = default;
    TChangeChannel(const TChangeChannel&) = delete;
    TChangeChannel& operator=(const TChangeChannel&) = delete;

    // `handler` takes the TChangeNote and returns a TActionResult, or nothing when it cannot fail.
    // `name` says who listens (for ListenersOf).
    template <class F>
    [[nodiscard]] TSubscription Subscribe(TReaction reaction, std::span<const TChange> changes,
                                          F handler, const char* name = "") {
        return Add(reaction, {changes.begin(), changes.end()}, Wrap(std::move(handler)), name);
    }
    template <class F>
    [[nodiscard]] TSubscription Subscribe(TReaction reaction,
                                          std::initializer_list<TChange> changes, F handler,
                                          const char* name = "") {
        return Add(reaction, changes, Wrap(std::move(handler)), name);
    }

    // The first failure of the listeners; every listener runs.
    TActionResult Announce(TChangeNote note);
    TActionResult Announce(TChange change) { return Announce(TChangeNote{change}); }
    // The listeners a change reaches, in their order (views included while suspended).
    std::vector<TReaction> ReactionsTo(TChange change) const;
    // The names of the listeners a change reaches, in their order.
    std::vector<std::string> ListenersOf(TChange change) const;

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
    TSubscription Add(TReaction reaction, std::vector<TChange> changes, THandler handler,
                      const char* name);

    struct TEntry {
        TReaction reaction;
        std::vector<TChange> changes;
        THandler handler;
        const char* name;
        bool active = true;
    };
    using TEntries = std::vector<std::shared_ptr<TEntry>>;

    std::shared_ptr<TEntries> entries_ = std::make_shared<TEntries>();
    bool viewsSuspended_ = false;
};

}  // namespace zentrix
