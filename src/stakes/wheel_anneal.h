#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "stakes/wheel_cover.h"

namespace zentrix {

// The annealing of Nurmela and Östergård on a system one ticket smaller than the best found:
// the cost is the number of t-subsets no ticket covers, kept up to date per move; a move makes
// a ticket cover a random uncovered t-subset by swapping one number, kept by the Metropolis
// rule. The temperature falls in steps from warm to cold and starts again; after a cycle
// without a smaller system the search restarts from the best system with another ticket out.
// Every success takes a ticket out again until the bound.
class TWheelAnnealer {
  public:
    TWheelAnnealer(const TWheelGoal& goal, std::vector<uint32_t> start, int64_t bound,
                   uint64_t seed);

    bool Finished() const { return done_; }
    const std::vector<uint32_t>& Best() const { return best_; }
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

    TWheelCover cover_;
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
