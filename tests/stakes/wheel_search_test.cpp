#include "stakes/wheel_search.h"

#include <gtest/gtest.h>

#include "stakes/wheel_check.h"
#include "util/errors.h"

namespace zentrix {
namespace {

TWheelSearchOptions Moves(uint64_t moves, uint64_t seed = 1) {
    TWheelSearchOptions options;
    options.seed = seed;
    options.moves = moves;
    options.seconds = -1;
    return options;
}

TEST(WheelSearch, LowerBounds) {
    struct TCase {
        TWheelGoal goal;
        int64_t bound;
    };
    const TCase cases[] = {
        {{12, 4, 4}, 11},  // ceil(12/8 ceil(11/7 ceil(10/6 ceil(9/5))))
        {{16, 3, 3}, 14},
        {{12, 3, 3}, 6},
        {{20, 1, 1}, 3},
        {{9, 7, 8}, 1},
        // Any two drawn, one of them in a ticket: the tickets hold 19 of the 20 numbers.
        {{20, 1, 2}, 3},
        // "2 if 3" on 10 implies "1 if 2": nine of the ten numbers in tickets.
        {{10, 2, 3}, 2},
        // The 3-subsets inside tickets meet every 4-subset: at least 378 of them (a covering
        // of the 16-subsets by 17-subsets), 56 per ticket.
        {{20, 3, 4}, 7},
        // Counting is stronger here: a ticket holds 4 of 896 of the 15,504 5-subsets.
        {{20, 4, 5}, 18},
        // "1 if 4" follows: the tickets hold 17 of the 20 numbers.
        {{20, 2, 5}, 3},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WheelLowerBound(c.goal), c.bound)
            << c.goal.numbers << " " << c.goal.matches << " " << c.goal.drawn;
    EXPECT_THROW(WheelLowerBound({8, 3, 3}), EConvertError);
}

// Small goals, "t if t" and "k if t" with k < t: what the search returns always passes the
// exact checker, is never larger than the greedy start and never below the bound.
TEST(WheelSearch, EveryResultPassesTheChecker) {
    const TWheelGoal goals[] = {{10, 2, 2}, {11, 3, 3}, {12, 4, 4}, {10, 2, 3},
                                {12, 3, 4}, {13, 2, 4}, {11, 4, 6}, {9, 5, 7}};
    for (const TWheelGoal& goal : goals) {
        const TWheelSearchResult r = SearchWheel(goal, Moves(40000));
        SCOPED_TRACE(testing::Message()
                     << goal.numbers << " " << goal.matches << "-if-" << goal.drawn);
        EXPECT_TRUE(MeetsWheelGoal(goal, r.system));
        EXPECT_LE(r.system.size(), GenerateWheel(goal).size());
        EXPECT_GE(int64_t(r.system.size()), r.bound);
        EXPECT_FALSE(r.cancelled);
    }
}

TEST(WheelSearch, ReachesTheBoundWhereTheGreedyDoesNot) {
    const TWheelGoal goal{16, 3, 3};
    ASSERT_GT(GenerateWheel(goal).size(), 14u);
    const TWheelSearchResult r = SearchWheel(goal, Moves(8'000'000));
    EXPECT_EQ(r.system.size(), 14u);
    EXPECT_EQ(r.bound, 14);
    EXPECT_TRUE(MeetsWheelGoal(goal, r.system));
    // At the bound nothing smaller exists: the search ends there.
    EXPECT_LT(r.moves, 8'000'000u);
}

TEST(WheelSearch, ASeedAndAMoveCountGiveTheSameSystem) {
    const TWheelGoal goal{12, 4, 4};
    const TWheelSearchResult a = SearchWheel(goal, Moves(50000, 7));
    const TWheelSearchResult b = SearchWheel(goal, Moves(50000, 7));
    EXPECT_EQ(a.moves, 50000u);
    EXPECT_EQ(a.system, b.system);
    // Whatever the chunking of the same moves.
    TWheelSearchOptions stepwise = Moves(50000, 7);
    stepwise.progress = [](const TWheelSearchProgress&) {};
    EXPECT_EQ(SearchWheel(goal, stepwise).system, a.system);
}

TEST(WheelSearch, ACancelKeepsTheBestSoFar) {
    const TWheelGoal goal{12, 4, 4};
    size_t greedy = 0, calls = 0;
    TWheelSearchOptions options = Moves(0);
    // Progress while the greedy start runs (no system yet) is not counted.
    options.progress = [&](const TWheelSearchProgress& p) {
        if (p.tickets > 0 && calls++ == 0) greedy = p.tickets;
    };
    // Ends once some chunks ran.
    options.cancel = [&] { return calls > 5; };
    const TWheelSearchResult r = SearchWheel(goal, options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_GT(r.moves, 0u);
    EXPECT_LE(r.system.size(), greedy);
    EXPECT_TRUE(MeetsWheelGoal(goal, r.system));
    // Zero seconds: the greedy system alone.
    TWheelSearchOptions none;
    none.seconds = 0;
    EXPECT_EQ(SearchWheel(goal, none).system, GenerateWheel(goal));
}

// A stop while the greedy start is still under way (20 numbers "5 if 5" is the largest start of
// the four-to-five range) still gives a whole system the checker passes, at once.
TEST(WheelSearch, AStopDuringTheGreedyStartStillGivesACheckedSystem) {
    for (const TWheelGoal goal : {TWheelGoal{20, 5, 5}, TWheelGoal{20, 4, 6}}) {
        TWheelSearchOptions options = Moves(0);
        int polls = 0;
        options.cancel = [&] { return ++polls > 3; };
        const TWheelSearchResult r = SearchWheel(goal, options);
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(r.moves, 0u);
        EXPECT_TRUE(MeetsWheelGoal(goal, r.system)) << goal.numbers << " " << goal.drawn;
        // A stop from the first poll on: the cheapest start.
        EXPECT_TRUE(MeetsWheelGoal(goal, GenerateWheel(goal, 1, [] { return true; })));
    }
}

}  // namespace
}  // namespace zentrix
