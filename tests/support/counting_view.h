#pragma once

#include <algorithm>
#include <vector>

#include "app/session_core.h"

namespace zentrix::test {

// Watches the changes the views are computed from, as a view would, recording each one's force
// flag.
struct TCountingView {
    std::vector<bool> calls;
    TSubscription subscription;
    explicit TCountingView(TSessionCore& core)
        : subscription(core.Changes().Subscribe(
              TReaction::Watcher, ViewInputs(),
              [this](const TChangeNote& n) { calls.push_back(n.forceViews); })) {}
};

// Every announcement of the session, in order, as a listener after all the others gets it.
struct TChangeLog {
    std::vector<TChangeNote> notes;
    TSubscription subscription;
    explicit TChangeLog(TSessionCore& core)
        : subscription(core.Changes().Subscribe(
              TReaction::Watcher, AllChanges(),
              [this](const TChangeNote& n) { notes.push_back(n); }, "TChangeLog")) {}
    bool Has(TChange change) const {
        return std::any_of(notes.begin(), notes.end(),
                           [change](const TChangeNote& n) { return n.change == change; });
    }
    // The last announcement of `change`; ADD_FAILURE when there was none.
    const TChangeNote* Last(TChange change) const {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->change == change) return &*it;
        return nullptr;
    }
    void Clear() { notes.clear(); }
};

}  // namespace zentrix::test
