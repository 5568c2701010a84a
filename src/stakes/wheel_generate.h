#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/game.h"

namespace zentrix {

// "k if t": whichever t of the N numbers are drawn, some ticket holds at least k of them.
struct TWheelGoal {
    int numbers = 0;  // N, 9..20
    int matches = 0;  // k, 1..7
    int drawn = 0;    // t, k..8
};

// "K-if-T" (also "K if T"); EConvertError with the allowed ranges otherwise.
TWheelGoal ParseWheelGoal(int numbers, const std::string& text);
void CheckWheelGoal(const TWheelGoal& goal);

// The name a generated system is saved under: "8-NN-k_0000.dat", its block being k and its id 0
// (no catalog number).
std::string GeneratedSystemFileName(const TWheelGoal& goal);

// A small system with the guarantee, tickets of positions 1..N ascending, at a bounded cost:
// greedy covering of the t-subsets (each round a ticket grown number by number from an
// uncovered t-subset, the best of a few), then tickets that cover nothing alone go. `stop`
// (optional) is polled between rounds: once it says so, the rounds left try one ticket each, so
// a stopped start is still a whole system, soon. Raises EZentrix when the system would exceed
// kWheelTicketLimit tickets.
inline constexpr size_t kWheelTicketLimit = 20000;
TCombsArray GenerateWheel(const TWheelGoal& goal, uint64_t seed = 1,
                          const std::function<bool()>& stop = {});

// The exact checker's verdict on a system for the goal.
bool MeetsWheelGoal(const TWheelGoal& goal, const TCombsArray& system);

// Tickets given as masks (bit p - 1 for position p) as combinations of positions, sorted.
TCombsArray WheelFromMasks(int numbers, const std::vector<uint32_t>& masks);

}  // namespace zentrix
