#include "stakes/wheel_generate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "stakes/bit_subsets.h"
#include "stakes/wheel_check.h"
#include "stakes/wheel_cover.h"
#include "stakes/wheel_improve.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// Ticket numbers weighed per greedy round: the starts tried are as many as fit (at least one,
// at most kGreedyTries), so that a round's cost is bounded whatever N and the guarantee.
constexpr uint64_t kRoundBudget = 400'000;
constexpr int kGreedyTries = 8;
// Below this many subsets counted per round every ticket is weighed: the true greedy.
constexpr uint64_t kEveryTicketBudget = 1'000'000;

// The greedy start: each round a ticket grown from an uncovered t-subset, one number at a time,
// each the number that covers most of what is still uncovered; of a few such tickets grown from
// different subsets the one covering most is kept (every ticket is weighed when that is cheap).
class TWheelBuilder {
  public:
    TWheelBuilder(const TWheelGoal& goal, uint64_t seed, const std::function<bool()>& stop)
        : cover_(goal), rng_(seed), stop_(stop) {
        // One step weighs each free number by the subsets it would gain.
        const uint64_t perNumber =
            uint64_t(Choose(kCombSize - 1, goal.matches - 1)) *
            uint64_t(Choose(goal.numbers - kCombSize, goal.drawn - goal.matches));
        const uint64_t perTicket =
            uint64_t(std::max(1, kCombSize - goal.drawn)) * uint64_t(goal.numbers) * perNumber;
        tries_ = int(
            std::clamp<uint64_t>(kRoundBudget / std::max<uint64_t>(perTicket, 1), 1, kGreedyTries));
        if (uint64_t(Choose(goal.numbers, kCombSize)) * cover_.PerTicket() <= kEveryTicketBudget)
            every_ = BitSubsets(goal.numbers, kCombSize);
    }

    std::vector<uint32_t> Build() {
        counts_.assign(cover_.Size(), 0);
        open_.Reset(cover_.Size());
        for (uint32_t r = 0; r < cover_.Size(); ++r) open_.Open(r);
        bool stopped = false;
        while (!open_.Empty()) {
            if (tickets_.size() >= kWheelTicketLimit)
                throw EZentrix(
                    Format("Система получается больше %d комбинаций", {int(kWheelTicketLimit)}));
            // Stopped, the rest is covered at the least cost: one ticket grown per round.
            if (!stopped && stop_ && stop_()) stopped = true;
            uint32_t best = 0;
            uint64_t bestGain = 0, ties = 0;
            auto weigh = [&](uint32_t ticket) {
                const uint64_t gain = Gain(ticket);
                if (gain > bestGain) {
                    best = ticket, bestGain = gain, ties = 1;
                } else if (gain == bestGain && gain > 0 && PickIndex(rng_, ++ties) == 0) {
                    best = ticket;
                }
            };
            if (!stopped && !every_.empty()) {
                for (uint32_t ticket : every_) weigh(ticket);
            } else {
                for (int i = 0; i < (stopped ? 1 : tries_); ++i)
                    weigh(Grow(cover_.Target(open_[PickIndex(rng_, open_.Count())])));
            }
            Add(best);
        }
        return tickets_;
    }

  private:
    uint64_t Gain(uint32_t ticket) const {
        uint64_t gain = 0;
        cover_.ForCovered(ticket, [&](uint32_t r) { gain += counts_[r] == 0; });
        return gain;
    }
    void Add(uint32_t ticket) {
        tickets_.push_back(ticket);
        cover_.ForCovered(ticket, [&](uint32_t r) {
            if (counts_[r]++ == 0) open_.Close(r);
        });
    }
    // The target's numbers (t <= 8), then each time the number gaining most, ties at random.
    uint32_t Grow(uint32_t ticket) {
        while (std::popcount(ticket) < kCombSize) {
            uint32_t best = 0;
            uint64_t bestGain = 0, ties = 0;
            for (uint32_t free = cover_.Full() & ~ticket; free; free &= free - 1) {
                const uint32_t x = free & -free;
                uint64_t gain = 0;
                cover_.ForCommon(ticket, cover_.Full() & ~(ticket | x), [&](uint32_t common) {
                    gain += counts_[cover_.Rank(common | x)] == 0;
                });
                if (best == 0 || gain > bestGain) {
                    best = x, bestGain = gain, ties = 1;
                } else if (gain == bestGain && PickIndex(rng_, ++ties) == 0) {
                    best = x;
                }
            }
            ticket |= best;
        }
        return ticket;
    }
    TWheelCover cover_;
    std::mt19937_64 rng_;
    const std::function<bool()>& stop_;
    int tries_ = 1;
    std::vector<uint32_t> every_;  // every ticket, when weighing them all is cheap
    std::vector<uint32_t> tickets_;
    std::vector<uint32_t> counts_;
    TOpenTargets open_;
};

}  // namespace

void CheckWheelGoal(const TWheelGoal& goal) {
    if (goal.numbers < 9 || goal.numbers > kMaxNumber)
        throw EConvertError(Format("Количество чисел системы %d: допустимо от 9 до %d",
                                   {goal.numbers, kMaxNumber}));
    if (goal.matches < 1 || goal.matches > kCombSize - 1 || goal.drawn < goal.matches ||
        goal.drawn > kCombSize)
        throw EConvertError(
            Format("Гарантия \"%d если %d\": допустимо K если T с 1 <= K <= 7, "
                   "K <= T <= 8",
                   {goal.matches, goal.drawn}));
}

TWheelGoal ParseWheelGoal(int numbers, const std::string& text) {
    const std::string lower = LowerCase(Trim(text));
    for (const char* joint : {"-if-", " if ", "if"}) {
        const size_t at = lower.find(joint);
        if (at == std::string::npos) continue;
        const std::optional<int32_t> k = TryStrToInt(Trim(lower.substr(0, at)));
        const std::optional<int32_t> t =
            TryStrToInt(Trim(lower.substr(at + std::string_view(joint).size())));
        if (!k || !t) break;
        TWheelGoal goal{numbers, *k, *t};
        CheckWheelGoal(goal);
        return goal;
    }
    throw EConvertError(Format("Неверная гарантия \"%s\": ожидается K-if-T, например 3-if-3",
                               {Utf8Left(text, 40)}));
}

std::string GeneratedSystemFileName(const TWheelGoal& goal) {
    return Format("%d-%.2d-%d_%.4d.dat", {kCombSize, goal.numbers, goal.matches, 0});
}

TCombsArray WheelFromMasks(int numbers, const std::vector<uint32_t>& masks) {
    TCombsArray system;
    for (uint32_t mask : masks) {
        TComb ticket{};
        size_t i = 0;
        for (int p = 0; p < numbers && i < ticket.size(); ++p)
            if (mask & (1u << p)) ticket[i++] = uint8_t(p + 1);
        system.push_back(ticket);
    }
    std::sort(system.begin(), system.end());
    return system;
}

bool MeetsWheelGoal(const TWheelGoal& goal, const TCombsArray& system) {
    return !system.empty() &&
           CheckWheel(goal.numbers, system).rows[size_t(goal.drawn)].guaranteed >= goal.matches;
}

TCombsArray GenerateWheel(const TWheelGoal& goal, uint64_t seed,
                          const std::function<bool()>& stop) {
    CheckWheelGoal(goal);
    const TCombsArray system = WheelFromMasks(
        goal.numbers, ImproveWheel(goal, TWheelBuilder(goal, seed, stop).Build(), seed, stop));
    // The checker has the last word: a system short of its guarantee is never handed out.
    if (!MeetsWheelGoal(goal, system))
        throw EZentrix("Построенная система не дает заданной гарантии");
    return system;
}

}  // namespace zentrix
