#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "app/scenario_pass.h"

namespace zentrix {

// What a pass on a worker thread did, in order, to be applied on the run's thread.
struct TPassEvent {
    struct TLog {
        std::string line;
    };
    struct TPanel {
        TScriptPanel panel;
        std::string text;
    };
    struct TSelect {
        int index;
    };
    struct TKnown {  // a NEX question and the answer the pass went on with
        uint64_t key;
        bool known;
    };
    struct TStake {
        TStakeRec stake;
        uint64_t key;
        bool bulk;
    };
    struct TActed {};
    struct TClear {};
    struct TCheck {};
    struct TBox {
        enum { Error, Warning, System } kind;
        std::string text, title;
    };
    struct TStop {};
    std::variant<TLog, TPanel, TSelect, TKnown, TStake, TActed, TClear, TCheck, TBox, TStop> what;
};

// A pass run on a worker thread: its events, the list it left, its trace and the error that
// ended it, if any.
struct TPassResult {
    std::vector<TPassEvent> events;
    TPassList list;
    TRunTrace trace;
    std::exception_ptr error;
};

// Runs one pass on the calling (worker) thread and records it. NEX is answered from the stakes
// the run began with (none after a clearing line of an earlier pass) and the pass's own;
// cancel is the run's stop request as the workers see it.
TPassResult RecordPass(const TPassShared& shared, int offset, bool first,
                       const std::atomic<bool>& cancel, bool trace);

// Whether every NEX answer of the pass is what known (the stakes file before the pass, as the
// run's thread sees it) gives: only then may the pass be applied as recorded.
bool AnswersHold(const TPassResult& pass, const std::function<bool(uint64_t key)>& known);

// Applies the events in order; a NEX answer is not asked again.
void ReplayPass(const TPassResult& pass, TPassSink& sink);

}  // namespace zentrix
