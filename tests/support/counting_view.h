#pragma once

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
              TReaction::Watcher, kViewInputs,
              [this](const TChangeNote& n) { calls.push_back(n.forceViews); })) {}
};

}  // namespace zentrix::test
