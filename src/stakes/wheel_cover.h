#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "stakes/wheel_generate.h"

namespace zentrix {

// The t-subsets of the N numbers that a system for "k if t" must cover, numbered by their colex
// rank, and the walks over them that the greedy start and the annealing share. Tickets and
// subsets are masks (bit p - 1 for position p).
class TWheelCover {
  public:
    explicit TWheelCover(const TWheelGoal& goal);

    int Numbers() const { return n_; }
    int Matches() const { return k_; }
    int Drawn() const { return t_; }
    uint32_t Full() const { return (1u << n_) - 1; }
    size_t Size() const { return targets_.size(); }
    uint32_t Target(size_t rank) const { return targets_[rank]; }
    uint32_t Rank(uint32_t subset) const {
        uint32_t rank = 0;
        for (uint32_t i = 1; subset; subset &= subset - 1, ++i)
            rank += choose_[std::countr_zero(subset)][i];
        return rank;
    }
    bool Covers(uint32_t ticket, uint32_t target) const {
        return std::popcount(ticket & target) >= k_;
    }
    // How many t-subsets one ticket of eight covers.
    uint64_t PerTicket() const { return perTicket_; }

    // Every t-subset a ticket of eight covers, by rank.
    template <class F>
    void ForCovered(uint32_t ticket, F&& f) const {
        uint32_t inside[32], outside[32];
        Positions(ticket, inside);
        Positions(Full() & ~ticket, outside);
        for (const TPatternPair& pair : coverPatterns_) {
            Deposited(pair.in, inside, deposited_);
            Deposited(pair.out, outside, depositedRest_);
            for (uint32_t a : deposited_)
                for (uint32_t b : depositedRest_) f(Rank(a | b));
        }
    }

    // The t-subsets a ticket gains by taking number `x` (a mask of one bit) beside `kept`, with
    // `rest` the numbers free to fill it up: each holds x, exactly k - 1 of kept and t - k of
    // rest. Called with the common part (without x) so that one walk serves a swap's lost and
    // gained subsets alike.
    template <class F>
    void ForCommon(uint32_t kept, uint32_t rest, F&& f) const {
        uint32_t keptAt[32], restAt[32];
        const int keptCount = Positions(kept, keptAt);
        const int restCount = Positions(rest, restAt);
        if (keptCount < k_ - 1 || restCount < t_ - k_) return;
        Deposited(keptPatterns_[size_t(keptCount)], keptAt, deposited_);
        Deposited(restPatterns_[size_t(restCount)], restAt, depositedRest_);
        for (uint32_t a : deposited_)
            for (uint32_t b : depositedRest_) f(a | b);
    }

  private:
    struct TPatternPair {
        std::vector<uint32_t> in, out;
    };
    // The positions of `mask` as one-bit masks, lowest first; their number.
    static int Positions(uint32_t mask, uint32_t* out) {
        int count = 0;
        for (; mask; mask &= mask - 1) out[count++] = mask & -mask;
        return count;
    }
    static void Deposited(const std::vector<uint32_t>& patterns, const uint32_t* positions,
                          std::vector<uint32_t>& out) {
        out.clear();
        for (uint32_t pattern : patterns) {
            uint32_t mask = 0;
            for (; pattern; pattern &= pattern - 1) mask |= positions[std::countr_zero(pattern)];
            out.push_back(mask);
        }
    }

    int n_, k_, t_;
    std::vector<uint32_t> targets_;
    uint32_t choose_[32][kCombSize + 2]{};
    uint64_t perTicket_ = 0;
    std::vector<TPatternPair> coverPatterns_;
    std::vector<std::vector<uint32_t>> keptPatterns_, restPatterns_;
    // Scratch of the walks (one cover per thread).
    mutable std::vector<uint32_t> deposited_, depositedRest_;
};

// The t-subsets no ticket covers, as a list with each one's place in it: open, close and pick
// at random in constant time.
class TOpenTargets {
  public:
    void Reset(size_t size) {
        list_.clear();
        at_.assign(size, -1);
    }
    bool Empty() const { return list_.empty(); }
    size_t Count() const { return list_.size(); }
    uint32_t operator[](size_t i) const { return list_[i]; }
    bool IsOpen(uint32_t rank) const { return at_[rank] >= 0; }
    void Open(uint32_t rank) {
        at_[rank] = int32_t(list_.size());
        list_.push_back(rank);
    }
    void Close(uint32_t rank) {
        const uint32_t last = list_.back();
        list_[size_t(at_[rank])] = last;
        at_[last] = at_[rank];
        list_.pop_back();
        at_[rank] = -1;
    }

  private:
    std::vector<uint32_t> list_;
    std::vector<int32_t> at_;
};

}  // namespace zentrix
