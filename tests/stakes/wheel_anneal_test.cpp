#include "stakes/wheel_anneal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "stakes/wheel_generate.h"

namespace zentrix {
namespace {

// Position p (1-based) turned one place round its cycle of `length` among the first
// `cycles * length` positions; the rest stay.
uint8_t Turned(uint8_t p, int length, int cycles) {
    if (p > length * cycles) return p;
    const int at = p - 1, start = at / length * length;
    return uint8_t(start + (at - start + 1) % length + 1);
}

// A cyclic search from tickets at random: what it finds passes the exact checker and holds every
// ticket turned one place (so all turns) round its cycle, numbers beyond the cycles left alone.
TEST(WheelAnneal, CyclicSystemsAreWholeAndPassTheChecker) {
    struct TCase {
        TWheelGoal goal;
        int length, cycles;
        size_t start;  // tickets, so many times `length` above the bound
    };
    const TCase cases[] = {
        {{12, 3, 3}, 3, 4, 4},   // every number turns
        {{13, 3, 3}, 6, 2, 4},   // one number stays
        {{11, 2, 3}, 11, 1, 4},  // "k if t" with k < t, one long cycle
        {{14, 4, 4}, 3, 4, 12},  // two numbers stay
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.goal.numbers << " " << c.goal.matches << "-if-"
                                        << c.goal.drawn << " by " << c.length);
        const std::vector<uint32_t> start(c.start, 0xFFu);  // copies of numbers 1..8
        TWheelAnnealer annealer(c.goal, start, 1, 5, c.length, c.cycles);
        for (int chunk = 0; chunk < 200 && annealer.Best().empty(); ++chunk) annealer.Run(10000);
        ASSERT_FALSE(annealer.Best().empty());
        const TCombsArray system = WheelFromMasks(c.goal.numbers, annealer.System());
        EXPECT_TRUE(MeetsWheelGoal(c.goal, system));
        for (const TComb& ticket : system) {
            TComb turned{};
            std::transform(ticket.begin(), ticket.end(), turned.begin(),
                           [&](uint8_t p) { return Turned(p, c.length, c.cycles); });
            std::sort(turned.begin(), turned.end());
            EXPECT_TRUE(std::binary_search(system.begin(), system.end(), turned));
        }
    }
}

}  // namespace
}  // namespace zentrix
