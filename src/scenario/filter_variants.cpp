/*
 * Expands a scenario line's filter items into the product of their slots' parts without storing
 * that product. Each slot keeps its window lengths, plus its level values when the mode is
 * per-value. The constructor multiplies the slot counts and checks the total. At decodes a variant
 * index in mixed radix, and Longest picks each slot's part with the longest text.
 */
#include "scenario/filter_variants.h"

#include <limits>

#include "core/comb_text.h"
#include "scenario/filter_modes.h"
#include "util/format.h"

namespace zentrix {

namespace {

// Saturates at the maximum instead of wrapping, so a huge product still exceeds kMaxFilterVariants
// and the message can print "более 2^64".
size_t Multiply(size_t a, size_t b) {
    if (a != 0 && b > std::numeric_limits<size_t>::max() / a)
        return std::numeric_limits<size_t>::max();
    return a * b;
}

// The index of the value with the longest decimal text.
size_t LongestValue(const TIntArray& values) {
    size_t best = 0;
    for (size_t i = 1; i < values.size(); ++i)
        if (std::to_string(values[i]).size() > std::to_string(values[best]).size()) best = i;
    return best;
}

}  // namespace

// With levels, i equals lengthIndex × levels + levelIndex. For example, with 2 lengths and 3
// levels, i=4 gives length 1 and level 1.
TFilterPart TFilterVariants::TSlot::Part(size_t i) const {
    TFilterPart part = base;
    if (levels.empty()) {
        part.DrawsLen = lengths[i];
    } else {
        part.DrawsLen = lengths[i / levels.size()];
        part.LevelValue = part.LevelSource = std::to_string(levels[i % levels.size()]);
    }
    return part;
}

TFilterVariants::TFilterVariants(const std::vector<TFilterItem>& items) {
    // A line with no filter fails on its first (empty) slot.
    if (items.empty()) throw EZentrix(Format(kBadFilterText, {std::string()}));
    size_t total = 1;
    for (size_t i = 0; i < items.size() && i < kFilterSlotCount; ++i) {
        const TFilterItem& item = items[i];
        TSlot slot;
        slot.lengths = ParseIntList(item.DrawsLen);
        if (slot.lengths.empty()) throw EZentrix(Format(kBadFilterText, {EncodeFilterItem(item)}));
        if (item.LevelMode != kLevelAll) {
            slot.levels = ParseIntList(item.LevelValue);
            if (slot.levels.empty())
                throw EZentrix(Format(kBadFilterText, {EncodeFilterItem(item)}));
        }
        // Copies only the TFilterSettings part of the item into the slot's base part.
        static_cast<TFilterSettings&>(slot.base) = item;
        slot.base.LevelSource = item.LevelValue;
        // A list mode that is not per-value keeps its whole list as one level text, rejoined with
        // ",". Its levels are then cleared, so the slot gives one part per window length.
        if (!IsPerValueMode(item.LevelMode)) {
            if (IsListMode(item.LevelMode)) slot.base.LevelValue = IntListText(slot.levels, ",");
            slot.levels.clear();
        }
        total = Multiply(total, slot.Count());
        slots_.push_back(std::move(slot));
    }
    if (total > kMaxFilterVariants)
        throw ETooManyVariants(
            Format("Вариантов фильтров: %s, допустимо не более %d.",
                   {total == std::numeric_limits<size_t>::max() ? std::string("более 2^64")
                                                                : std::to_string(total),
                    static_cast<int>(kMaxFilterVariants)}));
    count_ = total;
}

// For example, with slot counts {2,3} and k=4: the last slot takes 4%3=1 and k becomes 1, then the
// first slot takes 1%2=1.
TFilterVar TFilterVariants::At(size_t k) const {
    TFilterVar var{};
    // Mixed radix with the last slot turning fastest.
    for (size_t s = slots_.size(); s-- > 0;) {
        const size_t n = slots_[s].Count();
        var[s] = slots_[s].Part(k % n);
        k /= n;
    }
    return var;
}

TFilterVar TFilterVariants::Longest() const {
    TFilterVar var{};
    for (size_t s = 0; s < slots_.size(); ++s) {
        const TSlot& slot = slots_[s];
        const size_t length = LongestValue(slot.lengths);
        var[s] = slot.Part(
            slot.levels.empty() ? length : length * slot.levels.size() + LongestValue(slot.levels));
    }
    return var;
}

}  // namespace zentrix
