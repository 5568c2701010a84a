#pragma once

#include <cstdint>
#include <functional>

#include "core/game.h"
#include "stakes/wheel_generate.h"

namespace zentrix {

// No system with the guarantee has fewer tickets: the Schönheim bound of the covering for
// "t if t"; for k < t the same bound on the k-subsets every t-subset must hold one of (a
// covering of the complements), shared out over the C(8, k) of a ticket, and the bounds of
// the weaker goals "k-1 if t-1" ... it implies.
int64_t WheelLowerBound(const TWheelGoal& goal);

struct TWheelSearchProgress {
    size_t tickets = 0;  // the best system so far
    int64_t bound = 0;
    uint64_t moves = 0;  // annealing moves made
    double seconds = 0;
};

inline constexpr int kWheelSearchAnnealers = 2;

struct TWheelSearchOptions {
    uint64_t seed = 1;
    // Moves at most (0: no limit) and seconds at most (below 0: no limit); both are looked at
    // only between chunks of a fixed number of moves, so a seed and a move count give the same
    // system whatever the machine.
    uint64_t moves = 0;
    double seconds = 30;
    // Annealers run side by side, one thread each; `moves` counts those of each. A fixed
    // number, not the machine's cores, so that results do not depend on the machine.
    int annealers = kWheelSearchAnnealers;
    // Polled between chunks (and during the greedy start, whose stop raises EZentrix): true ends
    // the search with the best system so far.
    std::function<bool()> cancel;
    // After each chunk and after each ticket saved.
    std::function<void(const TWheelSearchProgress&)> progress;
};

struct TWheelSearchResult {
    TCombsArray system;  // positions 1..N ascending, sorted; passed the exact checker
    int64_t bound = 0;
    uint64_t moves = 0;
    double seconds = 0;
    bool cancelled = false;
};

inline constexpr uint64_t kWheelSearchChunk = 1 << 14;
// Progress during the greedy start: at most this often.
inline constexpr double kWheelProgressSeconds = 0.5;

// The greedy system of GenerateWheel (which keeps to the time and the stop too) improved by
// TWheelAnnealer, one ticket fewer each time everything is covered, with restarts from the best
// system when a size does not give way.
TWheelSearchResult SearchWheel(const TWheelGoal& goal, const TWheelSearchOptions& options);

}  // namespace zentrix
