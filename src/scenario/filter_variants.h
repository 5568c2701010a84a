#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/game.h"
#include "scenario/filter_item.h"
#include "scenario/filter_part.h"
#include "util/errors.h"

namespace zentrix {

inline constexpr const char* kBadFilterText = "Некорректное описание фильтра: %s!";
inline constexpr const char* kTooManyVariants =
    "Вы задали слишком много вариантов фильтров - программа не сможет обработать их все!\n"
    "Пожалуйста, уменьшите в каждом из фильтров количество вариантов длины выборки и глубины, а "
    "затем повторите попытку.";
// More variants than a run could ever work through.
inline constexpr size_t kMaxFilterVariants = 100000;

// A line's variants are too many: the run stops with kTooManyVariants and this text after it.
class ETooManyVariants : public EZentrix {
  public:
    using EZentrix::EZentrix;
};

// The filter-set variants of a line's filled slots (compacted, at most seven), slot 1
// outermost; within a slot the window lengths outside and the level values inside. A per-value
// mode makes one part per level value, any other mode one part per window length.
// Variants are made when asked for: a slot keeps only its value lists, so wide ranges with long
// level lists cost their lists once, not once per variant.
class TFilterVariants {
  public:
    // A slot whose window lengths, or (with a mode) whose level values, give no value raises
    // kBadFilterText with the item's text; more than kMaxFilterVariants raises ETooManyVariants.
    explicit TFilterVariants(const std::vector<TFilterItem>& items);

    size_t Count() const { return count_; }
    // Variant k (0-based) in creation order.
    TFilterVar At(size_t k) const;
    // A variant whose every part has the longest text of its slot (its longest window length and
    // level value), so that its joined text is as long as any variant's.
    TFilterVar Longest() const;

  private:
    struct TSlot {
        TFilterPart base;  // the item's fields and, unless per value, every part's level
        TIntArray lengths;
        TIntArray levels;  // a per-value mode's values; empty: one part per window length
        size_t Count() const { return lengths.size() * std::max<size_t>(levels.size(), 1); }
        TFilterPart Part(size_t i) const;
    };
    std::vector<TSlot> slots_;
    size_t count_ = 0;
};

}  // namespace zentrix
