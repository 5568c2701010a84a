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
                               uint64_t seed, int rotated, int cycles)
    : cover_(goal), rotated_(rotated), bound_(bound), rng_(seed) {
    warm_ = kWarm;
    temperature_ = warm_;
    Cool();
    if (rotated_ == 0) {
        best_ = std::move(start);
        Load(best_);
        Shrink(true);
        return;
    }
    // Orbits numbered in the order of their first t-subset.
    // Turning p places: a number at q < rotated - p in its cycle moves up, the rest wrap.
    for (int p = 0; p < rotated_; ++p) {
        uint32_t stay = 0, wrap = 0;
        for (int c = 0; c < cycles; ++c)
            for (int q = 0; q < rotated_; ++q)
                (q < rotated_ - p ? stay : wrap) |= 1u << (c * rotated_ + q);
        stay_.push_back(stay);
        wrap_.push_back(wrap);
    }
    turned_ = stay_[0];
    orbit_.assign(cover_.Size(), UINT32_MAX);
    for (uint32_t r = 0; r < cover_.Size(); ++r) {
        if (orbit_[r] != UINT32_MAX) continue;
        const auto id = uint32_t(orbitTarget_.size());
        orbitTarget_.push_back(cover_.Target(r));
        for (int p = 0; p < rotated_; ++p) orbit_[cover_.Rank(Turn(cover_.Target(r), p))] = id;
    }
    Load(start);
}

uint32_t TWheelAnnealer::Turn(uint32_t mask, int places) const {
    if (places == 0) return mask;
    return (mask & ~turned_) | ((mask & stay_[size_t(places)]) << places) |
           ((mask & wrap_[size_t(places)]) >> (rotated_ - places));
}

std::vector<uint32_t> TWheelAnnealer::System() const {
    if (rotated_ == 0) return best_;
    std::vector<uint32_t> system;
    for (uint32_t ticket : best_)
        for (int p = 0; p < rotated_; ++p) system.push_back(Turn(ticket, p));
    std::sort(system.begin(), system.end());
    system.erase(std::unique(system.begin(), system.end()), system.end());
    return system;
}

void TWheelAnnealer::Load(const std::vector<uint32_t>& tickets) {
    tickets_ = tickets;
    const size_t slots = orbit_.empty() ? cover_.Size() : orbitTarget_.size();
    counts_.assign(slots, 0);
    for (uint32_t ticket : tickets_) Cover(ticket, +1);
    open_.Reset(slots);
    for (uint32_t r = 0; r < slots; ++r)
        if (counts_[r] == 0) open_.Open(r);
}

void TWheelAnnealer::Adopt(const std::vector<uint32_t>& best) {
    best_ = best;
    failedCycles_ = 0;
    Load(best_);
    Shrink(true);
}

void TWheelAnnealer::Cover(uint32_t ticket, int add) {
    cover_.ForCovered(ticket, [&](uint32_t r) {
        uint16_t& count = counts_[Slot(r)];
        count = uint16_t(count + add);
    });
}

// One ticket out: the one that alone covers the fewest t-subsets, or one at random for a
// restart; done at the bound.
void TWheelAnnealer::Shrink(bool weakest) {
    if (int64_t(tickets_.size()) * std::max(rotated_, 1) <= bound_ || tickets_.size() <= 1) {
        done_ = true;
        return;
    }
    size_t drop = PickIndex(rng_, tickets_.size());
    if (weakest) {
        size_t fewest = SIZE_MAX;
        for (size_t b = 0; b < tickets_.size(); ++b) {
            size_t alone = 0;
            cover_.ForCovered(tickets_[b], [&](uint32_t r) { alone += counts_[Slot(r)] == 1; });
            if (alone < fewest) fewest = alone, drop = b;
        }
    }
    Cover(tickets_[drop], -1);
    cover_.ForCovered(tickets_[drop], [&](uint32_t r) {
        if (counts_[Slot(r)] == 0 && !open_.IsOpen(Slot(r))) open_.Open(Slot(r));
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
            if (++failedCycles_ >= kCyclesPerStart && !best_.empty()) {
                failedCycles_ = 0;
                Load(best_);
                Shrink(false);
            }
        }
        Cool();
    }
    return improved;
}

std::pair<size_t, uint32_t> TWheelAnnealer::Aim() {
    const int k = cover_.Matches();
    const uint32_t slot = open_[PickIndex(rng_, open_.Count())];
    candidates_.clear();
    if (rotated_ == 0) {
        const uint32_t target = cover_.Target(slot);
        for (size_t b = 0; b < tickets_.size(); ++b)
            if (BitCount(tickets_[b] & target) == k - 1) candidates_.push_back(b);
        const size_t b = candidates_.empty() ? PickIndex(rng_, tickets_.size())
                                             : candidates_[PickIndex(rng_, candidates_.size())];
        return {b, target};
    }
    // Any turn of the orbit's t-subset will do: covering it covers the orbit.
    const uint32_t first = orbitTarget_[slot];
    for (int p = 0; p < rotated_; ++p) {
        const uint32_t target = Turn(first, p);
        for (size_t b = 0; b < tickets_.size(); ++b)
            if (BitCount(tickets_[b] & target) == k - 1)
                candidates_.push_back(b * size_t(rotated_) + size_t(p));
    }
    if (candidates_.empty())
        return {PickIndex(rng_, tickets_.size()),
                Turn(first, int(PickIndex(rng_, size_t(rotated_))))};
    const size_t c = candidates_[PickIndex(rng_, candidates_.size())];
    return {c / size_t(rotated_), Turn(first, int(c % size_t(rotated_)))};
}

void TWheelAnnealer::Move() {
    const auto [b, target] = Aim();
    const uint32_t ticket = tickets_[b];
    const uint32_t out = PickBit(rng_, ticket & ~target);
    const uint32_t in = PickBit(rng_, target & ~ticket);
    lost_.clear();
    gained_.clear();
    int delta = 0;
    cover_.ForCommon(ticket & ~out, cover_.Full() & ~(ticket | in), [&](uint32_t common) {
        const uint32_t l = Slot(cover_.Rank(common | out)), g = Slot(cover_.Rank(common | in));
        lost_.push_back(l);
        gained_.push_back(g);
        delta += (counts_[l] == 1) - (counts_[g] == 0);
    });
    auto apply = [&](const std::vector<uint32_t>& less, const std::vector<uint32_t>& more) {
        for (uint32_t l : less)
            if (--counts_[l] == 0) open_.Open(l);
        for (uint32_t g : more)
            if (counts_[g]++ == 0) open_.Close(g);
    };
    // Orbits may repeat among the subsets of one swap: the count above is then only a guess,
    // so the swap is made and its true cost read off.
    const size_t before = open_.Count();
    if (rotated_ > 0) {
        apply(lost_, gained_);
        delta = int(open_.Count()) - int(before);
    }
    if (delta > 0) {
        const double chance = size_t(delta) < kAcceptTable ? accept_[size_t(delta)] : 0;
        if (std::uniform_real_distribution<double>(0, 1)(rng_) >= chance) {
            if (rotated_ > 0) apply(gained_, lost_);
            return;
        }
    }
    if (rotated_ == 0) apply(lost_, gained_);
    tickets_[b] = (ticket & ~out) | in;
}

}  // namespace zentrix
