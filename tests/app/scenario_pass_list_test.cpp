#include <gtest/gtest.h>

#include <stdexcept>

#include "app/scenario_pass.h"

namespace zentrix {
namespace {

TCombsArray Combs(int count) {
    TCombsArray combs;
    for (int i = 0; i < count; ++i) {
        TComb c{};
        for (int k = 0; k < kCombSize; ++k) c[k] = static_cast<uint8_t>(i + k + 1);
        combs.push_back(c);
    }
    return combs;
}

// Keeps every other combination.
const TNarrowFn kHalve = [](const TCombsArray& source, TCombsArray& kept) {
    for (size_t i = 0; i < source.size(); i += 2) kept.push_back(source[i]);
};

// A variant narrows the shared base list without writing it: the list and its undo step read as
// if the base had been copied, and the base is the same for the next variant or pass.
TEST(PassList, NarrowingASharedBaseLeavesTheBaseAsItWas) {
    const auto base = std::make_shared<const TCombsArray>(Combs(6));
    const TCombsArray original = *base;
    TPassList list;
    list.Share(base);
    EXPECT_EQ(list.Combs(), original);
    EXPECT_FALSE(list.HasUndo());

    list.Narrow(true, "NUMS", "1", kHalve);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.HasUndo());
    ASSERT_EQ(list.log.size(), 1u);
    EXPECT_EQ(list.log[0].count, 3);
    list.Narrow(true, "NUMS", "2", kHalve);
    EXPECT_EQ(list.Count(), 2);
    list.RestoreUndo();
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(*base, original);

    // Undone back to the base itself, then taken out by the session.
    TPassList again;
    again.Share(base);
    again.Narrow(false, "EVEN", "0", [](const TCombsArray&, TCombsArray&) {});
    EXPECT_EQ(again.Count(), 0);
    again.RestoreUndo();
    EXPECT_EQ(again.Combs(), original);
    again.Narrow(true, "NUMS", "1", kHalve);
    EXPECT_EQ(again.TakeUndo(), original);
    EXPECT_EQ(again.TakeCombs().size(), 3u);
    EXPECT_EQ(*base, original);
}

TEST(PassList, AFailedNarrowingLeavesTheListAndItsUndoStep) {
    const auto base = std::make_shared<const TCombsArray>(Combs(4));
    const TNarrowFn fails = [](const TCombsArray&, TCombsArray& kept) {
        kept.push_back(TComb{});
        throw std::runtime_error("no memory");
    };
    TPassList list;
    list.Share(base);
    EXPECT_THROW(list.Narrow(true, "NUMS", "1", fails), std::runtime_error);
    EXPECT_EQ(list.Combs(), *base);
    EXPECT_FALSE(list.HasUndo());
    list.Narrow(true, "NUMS", "1", kHalve);
    const TCombsArray halved = list.Combs();
    EXPECT_THROW(list.Narrow(true, "NUMS", "2", fails), std::runtime_error);
    EXPECT_EQ(list.Combs(), halved);
    list.RestoreUndo();
    EXPECT_EQ(list.Combs(), *base);
    EXPECT_EQ(list.log.size(), 1u);
}

// The EXCL buffer: the narrowed list is kept shared, moved rather than copied, and the step
// before it can still be undone.
TEST(PassList, ShareCombsKeepsTheListAndItsUndoStep) {
    const auto base = std::make_shared<const TCombsArray>(Combs(6));
    TPassList list;
    list.Share(base);
    list.Narrow(true, "Удаление", "10", kHalve);
    const TCombsArray narrowed = list.Combs();
    const auto buffer = list.ShareCombs();
    EXPECT_EQ(*buffer, narrowed);
    EXPECT_EQ(list.Combs(), narrowed);
    EXPECT_TRUE(list.HasUndo());
    list.RestoreUndo();
    EXPECT_EQ(list.Combs(), *base);

    // No list to share is an empty one.
    list.Share(nullptr);
    EXPECT_EQ(list.Count(), 0);
    list.Narrow(true, "NUMS", "1", kHalve);
    EXPECT_EQ(list.log.size(), 1u);  // nothing narrowed: no line
}

}  // namespace
}  // namespace zentrix
