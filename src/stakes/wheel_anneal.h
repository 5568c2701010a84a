#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "stakes/wheel_cover.h"

namespace zentrix {

// The annealing of Nurmela and Östergård on a system one ticket smaller than the best found:
// the cost is the number of t-subsets no ticket covers, kept up to date per move; a move makes
// a ticket cover a random uncovered t-subset by swapping one number, kept by the Metropolis
// rule. The temperature falls in steps from warm to cold and starts again; after a cycle
// without a smaller system the search restarts from the best system with another ticket out.
// Every success takes a ticket out again until the bound.
//
// With a cycle length `rotated` it searches cyclic systems instead: each ticket stands for itself
// turned 0..rotated-1 places round each of `cycles` cycles of that length (numbers 1..rotated,
// the next `rotated`, ...; those beyond stay), and the
// cost counts the orbits of t-subsets under the turn that no ticket covers. The search space is
// `rotated` times smaller, so that it reaches sizes the plain search does not for larger N;
// `start` is then any set of tickets, Best() is empty until one covers everything and holds the
// tickets standing for the system System() spells out.
class TWheelAnnealer {
  public:
    TWheelAnnealer(const TWheelGoal& goal, std::vector<uint32_t> start, int64_t bound,
                   uint64_t seed, int rotated = 0, int cycles = 1);

    bool Finished() const { return done_; }
    const std::vector<uint32_t>& Best() const { return best_; }
    // The best system, every ticket spelled out.
    std::vector<uint32_t> System() const;
    uint64_t Moves() const { return moves_; }
    // `count` moves (fewer at the bound); true when the best became smaller.
    bool Run(uint64_t count);
    // Goes on from another annealer's smaller best system, one ticket out.
    void Adopt(const std::vector<uint32_t>& best);

  private:
    void Load(const std::vector<uint32_t>& tickets);
    void Cover(uint32_t ticket, int add);
    void Shrink(bool weakest);
    void Cool();
    void Move();
    uint32_t Turn(uint32_t mask, int places) const;
    uint32_t Slot(uint32_t rank) const { return orbit_.empty() ? rank : orbit_[rank]; }
    // A target of the open slot, and a ticket one number short of covering it where there is one
    // (else any): the ticket's index, the target.
    std::pair<size_t, uint32_t> Aim();

    TWheelCover cover_;
    int rotated_ = 0;
    uint32_t turned_ = 0;                // the numbers that turn
    std::vector<uint32_t> stay_, wrap_;  // by places turned
    std::vector<uint32_t> orbit_;        // rank -> orbit, for a cyclic search
    std::vector<uint32_t> orbitTarget_;
    int64_t bound_;
    std::vector<uint32_t> best_;
    std::vector<uint32_t> tickets_;
    std::vector<uint16_t> counts_;
    TOpenTargets open_;
    std::vector<size_t> candidates_;
    std::vector<uint32_t> lost_, gained_;
    std::mt19937_64 rng_;
    // exp(-d / temperature) for cost rises d = 1..: the Metropolis rule without exp per move.
    std::vector<double> accept_;
    double temperature_ = 0;
    double warm_ = 0;
    uint64_t stepMoves_ = 0;
    uint64_t moves_ = 0;
    int failedCycles_ = 0;
    bool done_ = false;
};

}  // namespace zentrix
