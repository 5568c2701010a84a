#include "stakes/wheel_anneal.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "stakes/bit_subsets.h"

namespace zentrix {

namespace {

// Temperatures are in uncovered t-subsets. A cycle cools from its warm start by kCooling every
// kMovesPerStep moves down to kCold; after a success the next size starts from kReheat times
// the temperature it was found at (at most kWarm), so each goal finds its own useful range.
constexpr double kWarm = 1.0;
constexpr double kCold = 0.1;
constexpr double kCooling = 0.995;
constexpr uint64_t kMovesPerStep = 2000;
constexpr double kReheat = 2;
// Cycles at one size without success before a restart from the best system.
constexpr int kCyclesPerStart = 4;
constexpr size_t kAcceptTable = 64;

}  // namespace

TWheelAnnealer::TWheelAnnealer(const TWheelGoal& goal, std::vector<uint32_t> start, int64_t bound,
                               uint64_t seed)
    : cover_(goal), bound_(bound), best_(std::move(start)), rng_(seed) {
    Load(best_);
    warm_ = kWarm;
    temperature_ = warm_;
    Cool();
    Shrink(true);
}

void TWheelAnnealer::Load(const std::vector<uint32_t>& tickets) {
    tickets_ = tickets;
    counts_.assign(cover_.Size(), 0);
    for (uint32_t ticket : tickets_) Cover(ticket, +1);
    open_.Reset(cover_.Size());
    for (uint32_t r = 0; r < cover_.Size(); ++r)
        if (counts_[r] == 0) open_.Open(r);
}

void TWheelAnnealer::Adopt(const std::vector<uint32_t>& best) {
    best_ = best;
    failedCycles_ = 0;
    Load(best_);
    Shrink(true);
}

void TWheelAnnealer::Cover(uint32_t ticket, int add) {
    cover_.ForCovered(ticket, [&](uint32_t r) { counts_[r] = uint16_t(counts_[r] + add); });
}

// One ticket out: the one that alone covers the fewest t-subsets, or one at random for a
// restart; done at the bound.
void TWheelAnnealer::Shrink(bool weakest) {
    if (int64_t(tickets_.size()) <= bound_ || tickets_.size() <= 1) {
        done_ = true;
        return;
    }
    size_t drop = PickIndex(rng_, tickets_.size());
    if (weakest) {
        size_t fewest = SIZE_MAX;
        for (size_t b = 0; b < tickets_.size(); ++b) {
            size_t alone = 0;
            cover_.ForCovered(tickets_[b], [&](uint32_t r) { alone += counts_[r] == 1; });
            if (alone < fewest) fewest = alone, drop = b;
        }
    }
    Cover(tickets_[drop], -1);
    cover_.ForCovered(tickets_[drop], [&](uint32_t r) {
        if (counts_[r] == 0 && !open_.IsOpen(r)) open_.Open(r);
    });
    tickets_.erase(tickets_.begin() + std::ptrdiff_t(drop));
}

void TWheelAnnealer::Cool() {
    accept_.resize(kAcceptTable);
    for (size_t d = 0; d < kAcceptTable; ++d) accept_[d] = std::exp(-double(d) / temperature_);
}

bool TWheelAnnealer::Run(uint64_t count) {
    bool improved = false;
    for (const uint64_t end = moves_ + count; moves_ < end && !done_;) {
        if (open_.Empty()) {
            improved = true;
            best_ = tickets_;
            failedCycles_ = 0;
            // The next size is looked for from a little above the temperature this one was
            // found at.
            warm_ = std::clamp(temperature_ * kReheat, kCold * 2, kWarm);
            temperature_ = warm_;
            Cool();
            Shrink(true);
            continue;
        }
        Move();
        ++moves_;
        if (++stepMoves_ < kMovesPerStep) continue;
        stepMoves_ = 0;
        temperature_ *= kCooling;
        if (temperature_ < kCold) {
            temperature_ = warm_;
            if (++failedCycles_ >= kCyclesPerStart) {
                failedCycles_ = 0;
                Load(best_);
                Shrink(false);
            }
        }
        Cool();
    }
    return improved;
}

void TWheelAnnealer::Move() {
    const int k = cover_.Matches();
    const uint32_t target = cover_.Target(open_[PickIndex(rng_, open_.Count())]);
    // Tickets one number short of covering it, else any.
    candidates_.clear();
    for (size_t b = 0; b < tickets_.size(); ++b)
        if (std::popcount(tickets_[b] & target) == k - 1) candidates_.push_back(b);
    const size_t b = candidates_.empty() ? PickIndex(rng_, tickets_.size())
                                         : candidates_[PickIndex(rng_, candidates_.size())];
    const uint32_t ticket = tickets_[b];
    const uint32_t out = PickBit(rng_, ticket & ~target);
    const uint32_t in = PickBit(rng_, target & ~ticket);
    lost_.clear();
    gained_.clear();
    int delta = 0;
    cover_.ForCommon(ticket & ~out, cover_.Full() & ~(ticket | in), [&](uint32_t common) {
        const uint32_t l = cover_.Rank(common | out), g = cover_.Rank(common | in);
        lost_.push_back(l);
        gained_.push_back(g);
        delta += (counts_[l] == 1) - (counts_[g] == 0);
    });
    if (delta > 0) {
        const double chance = size_t(delta) < kAcceptTable ? accept_[size_t(delta)] : 0;
        if (std::uniform_real_distribution<double>(0, 1)(rng_) >= chance) return;
    }
    for (uint32_t l : lost_)
        if (--counts_[l] == 0) open_.Open(l);
    for (uint32_t g : gained_)
        if (counts_[g]++ == 0) open_.Close(g);
    tickets_[b] = (ticket & ~out) | in;
}

}  // namespace zentrix
