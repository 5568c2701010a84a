/*
 * Shrinks a system of tickets, each a bitmask of positions, while keeping its targets covered; a
 * ticket covers a target when they share at least k numbers. TWheelImprover keeps counts_, the
 * number of tickets covering each target, in step with tickets_, and every step reads those counts
 * to see what a ticket alone covers. Improve runs the steps in order: Recount, DropRedundant,
 * rounds of ReplaceBySwap until a scan finds nothing, then SearchOneFewer until one fails. Each
 * step charges one shared work counter, and a change is kept only when it uncovers no target, so
 * stopping at any point returns a whole system.
 */
#include "stakes/wheel_improve.h"

#include <bit>
#include <cmath>
#include <random>

#include "stakes/bit_subsets.h"

namespace zentrix {

namespace {

// Targets counted over the whole pass, and by one focused search; its moves at most and its
// temperature.
constexpr uint64_t kImproveBudget = 12'000'000;
// Work counts one unit per target examined, not time. Each search's budget starts from the work
// spent so far, so a search may run past kImproveBudget, which is checked only between steps.
constexpr uint64_t kSearchBudget = 4'000'000;
constexpr int kSearchMoves = 20000;
// A move that uncovers delta more targets than it covers is accepted with probability exp(-delta /
// 0.6): about 0.19 for delta 1 and 0.036 for delta 2.
constexpr double kSearchTemperature = 0.6;

class TWheelImprover {
  public:
    TWheelImprover(const TWheelGoal& goal, uint64_t seed, const std::function<bool()>& stop)
        : n_(goal.numbers),
          k_(goal.matches),
          targets_(BitSubsets(goal.numbers, goal.drawn)),
          rng_(seed),
          stop_(stop) {}

    // Adds add (+1 or -1) to the count of each target the ticket covers, and charges one unit for
    // every target examined, covered or not.
    void Count(uint32_t ticket, int add, uint64_t& work) {
        for (size_t j = 0; j < targets_.size(); ++j)
            if (Covers(ticket, targets_[j])) counts_[j] += add;
        work += targets_.size();
    }

    // Tickets every target of which another ticket covers too go, the last first.
    void DropRedundant(uint64_t& work) {
        // Scanning downward means erasing at i does not move the indices still to visit. Counts
        // drop at once, so of two identical tickets the later goes and the earlier, now the sole
        // coverer, stays.
        for (size_t i = tickets_.size(); i-- > 0;) {
            bool needed = false;
            for (size_t j = 0; j < targets_.size() && !needed; ++j)
                needed = counts_[j] == 1 && Covers(tickets_[i], targets_[j]);
            work += targets_.size();
            if (needed) continue;
            Count(tickets_[i], -1, work);
            tickets_.erase(tickets_.begin() + std::ptrdiff_t(i));
        }
    }

    // With ticket r gone, one swap in another ticket that still covers everything; true when
    // made (r is then removed).
    bool ReplaceBySwap(size_t r, uint64_t& work) {
        // r's coverage is taken out first, so the counts below read as if r were gone: 0 marks a
        // target only r covered, and 1 marks a target one other ticket covers.
        Count(tickets_[r], -1, work);
        std::vector<size_t> low;
        for (size_t j = 0; j < targets_.size(); ++j)
            if (counts_[j] <= 1) low.push_back(j);
        work += targets_.size();
        std::vector<uint32_t> need;
        for (size_t a = 0; a < tickets_.size(); ++a) {
            if (a == r) continue;
            const uint32_t ticket = tickets_[a];
            need.clear();
            // Ticket a's replacement must cover the targets nobody covers now and the ones a alone
            // covers. A count-1 target that a does not cover is held by another ticket.
            for (size_t j : low)
                if (counts_[j] == 0 || Covers(ticket, targets_[j])) need.push_back(targets_[j]);
            work += low.size();
            const uint32_t full = (1u << n_) - 1;
            // Every single swap is tried: each number of the ticket goes out against each absent
            // number coming in (ins & -ins is the lowest left). For a ticket of 8 numbers out of
            // 20 that is 8 × 12 = 96 candidates.
            for (uint32_t outs = ticket; outs; outs &= outs - 1) {
                const uint32_t out = outs & -outs;
                for (uint32_t ins = full & ~ticket; ins; ins &= ins - 1) {
                    const uint32_t swapped = (ticket & ~out) | (ins & -ins);
                    bool ok = true;
                    for (uint32_t s : need)
                        if (!Covers(swapped, s)) {
                            ok = false;
                            break;
                        }
                    work += need.size();
                    if (!ok) continue;
                    // Counts move from the old ticket to the swapped one, then r is erased. a
                    // differs from r, so the erase only shifts later indices, and the caller
                    // breaks off its scan right after a true result.
                    Count(ticket, -1, work);
                    Count(swapped, +1, work);
                    tickets_[a] = swapped;
                    tickets_.erase(tickets_.begin() + std::ptrdiff_t(r));
                    return true;
                }
            }
        }
        // No swap worked: r's coverage goes back, leaving the counts as they were on entry.
        Count(tickets_[r], +1, work);
        return false;
    }

    // Needed whenever tickets_ is replaced wholesale: at the start of Improve, and after a failed
    // search restores the saved tickets.
    void Recount(uint64_t& work) {
        counts_.assign(targets_.size(), 0);
        for (uint32_t ticket : tickets_) Count(ticket, +1, work);
    }

    // A ticket fewer, then moves that each swap one number of a ticket for one of a target
    // still uncovered, kept when they uncover no more than they cover (now and then also when
    // they do, so the search leaves a dead end); true once everything is covered.
    bool SearchOneFewer(uint64_t& work) {
        std::vector<uint32_t> saved = tickets_;
        // The ticket that alone covers the fewest targets goes.
        size_t drop = 0, fewest = SIZE_MAX;
        for (size_t i = 0; i < tickets_.size(); ++i) {
            size_t alone = 0;
            for (size_t j = 0; j < targets_.size(); ++j)
                alone += counts_[j] == 1 && Covers(tickets_[i], targets_[j]);
            work += targets_.size();
            // The strict < keeps the first of equally cheap tickets.
            if (alone < fewest) fewest = alone, drop = i;
        }
        Count(tickets_[drop], -1, work);
        tickets_.erase(tickets_.begin() + std::ptrdiff_t(drop));
        std::vector<size_t> open;
        // open lists the uncovered target indices, and at[j] is j's place in open or -1. A target
        // thus enters or leaves in constant time; closed moves the last entry into the freed
        // place.
        std::vector<ptrdiff_t> at(targets_.size(), -1);
        auto opened = [&](size_t j) {
            at[j] = ptrdiff_t(open.size());
            open.push_back(j);
        };
        auto closed = [&](size_t j) {
            const size_t last = open.back();
            open[size_t(at[j])] = last;
            at[last] = at[j];
            open.pop_back();
            at[j] = -1;
        };
        for (size_t j = 0; j < targets_.size(); ++j)
            if (counts_[j] == 0) opened(j);
        std::uniform_real_distribution<double> chance(0, 1);
        const uint64_t limit = work + kSearchBudget;
        for (int move = 0; move < kSearchMoves && !open.empty() && work < limit; ++move) {
            // The stop is polled from move 0, then every 256 moves, so a search begun after a stop
            // ends at once and fails.
            if (move % 256 == 0 && Stopped()) break;
            const uint32_t target = targets_[open[Pick(open.size())]];
            const size_t b = Pick(tickets_.size());
            const uint32_t ticket = tickets_[b];
            // An open target cannot lie inside the ticket, since the ticket would then cover it,
            // so target & ~ticket always has a number to bring in. The number taken out comes from
            // outside the target when the ticket has one there, so the overlap with the target
            // grows by one.
            const uint32_t outs = ticket & ~target ? ticket & ~target : ticket;
            const uint32_t swapped = (ticket & ~PickBit(outs)) | PickBit(target & ~ticket);
            // delta is the sole-covered targets this ticket would lose minus the open ones it
            // would newly cover. For example, losing one and closing three gives -2, which is
            // always accepted.
            int delta = 0;
            for (size_t j = 0; j < targets_.size(); ++j) {
                const bool before = Covers(ticket, targets_[j]);
                const bool after = Covers(swapped, targets_[j]);
                if (before && !after && counts_[j] == 1) ++delta;
                if (after && !before && counts_[j] == 0) --delta;
            }
            work += targets_.size();
            if (delta > 0 && chance(rng_) >= std::exp(-delta / kSearchTemperature)) continue;
            for (size_t j = 0; j < targets_.size(); ++j) {
                const int change =
                    int(Covers(swapped, targets_[j])) - int(Covers(ticket, targets_[j]));
                if (change == 0) continue;
                counts_[j] += change;
                if (counts_[j] == 0) opened(j);
                // A count that reaches 1 by an increase was 0, so the target was open and now
                // closes. A count that falls to 0 opens its target.
                if (counts_[j] == 1 && change > 0) closed(j);
            }
            work += targets_.size();
            tickets_[b] = swapped;
        }
        // Success means one ticket fewer with every target covered again. On failure the saved
        // tickets and a recount leave the system exactly as before the search.
        if (open.empty()) return true;
        tickets_ = std::move(saved);
        Recount(work);
        return false;
    }

  public:
    std::vector<uint32_t> Improve(std::vector<uint32_t> tickets) {
        tickets_ = std::move(tickets);
        uint64_t work = 0;
        Recount(work);
        DropRedundant(work);
        // Each success restarts the scan from the last ticket, after DropRedundant clears tickets
        // the swap made redundant. A full scan without a success, or the budget, ends this phase.
        for (bool improved = true; improved && work < kImproveBudget;) {
            improved = false;
            for (size_t r = tickets_.size(); r-- > 0 && work < kImproveBudget;) {
                if (Stopped()) return std::move(tickets_);
                if (ReplaceBySwap(r, work)) {
                    DropRedundant(work);
                    improved = true;
                    break;
                }
            }
        }
        // Each successful search removes one ticket. The first failure, a single ticket left, or
        // the spent budget ends the pass.
        while (tickets_.size() > 1 && work < kImproveBudget && SearchOneFewer(work)) {
        }
        return std::move(tickets_);
    }

  private:
    bool Covers(uint32_t ticket, uint32_t target) const {
        return std::popcount(ticket & target) >= k_;
    }
    bool Stopped() const { return stop_ && stop_(); }
    size_t Pick(size_t count) { return PickIndex(rng_, count); }
    uint32_t PickBit(uint32_t mask) { return zentrix::PickBit(rng_, mask); }

    int n_;
    int k_;
    std::vector<uint32_t> targets_;
    std::vector<uint32_t> tickets_;
    std::vector<int> counts_;
    std::mt19937_64 rng_;
    // A reference to the caller's function, which must outlive the improver. ImproveWheel's
    // improver lives only within the call, so its argument does. An empty function never stops.
    const std::function<bool()>& stop_;
};

}  // namespace

// A fresh improver per call, so tickets, counts and random state never carry over between calls,
// and each call's draws start from seed.
std::vector<uint32_t> ImproveWheel(const TWheelGoal& goal, std::vector<uint32_t> tickets,
                                   uint64_t seed, const std::function<bool()>& stop) {
    return TWheelImprover(goal, seed, stop).Improve(std::move(tickets));
}

}  // namespace zentrix
