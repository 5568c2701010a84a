/*
 * Builds and queries lists of 8-number combinations. GenerateFromNumbers produces the working list
 * whole or filtered by the user's numbers. TDrawnSet indexes a window of archive draws as a bit
 * table keyed by each draw's 20-bit number mask, so Contains and PositionsIn answer "was this
 * drawn" without scanning every draw. Draws that do not have 8 distinct numbers in 1..20 are kept
 * aside and checked by CommonCount pair counting. FindCombInDraws scans the whole archive, newest
 * draw first.
 */
#include "core/comb_list.h"

#include <algorithm>

#include "core/comb_rank.h"
#include "core/comb_text.h"
#include "core/enumerate.h"
#include "util/bits.h"
#include "util/strings.h"

namespace zentrix {

// Indexed by the mode number: 0 is the full list, 1 to 3 filter by numbers and 4 loads a file.
const char* const kGenerateModeNames[kGenerateModes] = {
    "Полный список (все возможные для данного лото варианты)",
    "Мои числа - должно присутствовать любое из указанных",
    "Мои числа - комбинации только из списка указанных",
    "Мои числа - исключить комбинации с любым из указанных",
    "Загрузить список из заранее подготовленного файла комбинаций (*.lcv)",
};

std::bitset<256> GenerateNumberSet(std::string_view parameter) {
    std::bitset<256> set;
    for (const std::string& word : NumberWords(parameter)) {
        // A word that is not a number reads as 0 and sets bit 0.
        int32_t v = StrToIntDef(Trim(word), 0);
        if (v >= 0 && v <= 255) set.set(static_cast<size_t>(v));
    }
    return set;
}

void GenerateFromNumbers(int mode, std::string_view parameter, TCombsArray& out) {
    out.clear();
    // Mode 0, mode 4 and any other value outside 1..3 all give the full list.
    if (mode < 1 || mode > 3) {
        out = AllCombs();
        return;
    }
    const std::bitset<256> set = GenerateNumberSet(parameter);
    // Counts how many of the combination's numbers are in the set, once per position, so a
    // repeated number counts each time.
    auto inSet = [&set](const TComb& c) {
        int count = 0;
        for (uint8_t n : c) count += set.test(n);
        return count;
    };
    switch (mode) {
        case 1:
            // Mode 1 keeps combinations with at least one chosen number, mode 2 those made only of
            // chosen numbers, and mode 3 those with none of them.
            EnumerateCombs([&](const TComb& c) { return inSet(c) > 0; }, out);
            break;
        case 2:
            EnumerateCombs([&](const TComb& c) { return inSet(c) == kCombSize; }, out);
            break;
        default:
            EnumerateCombs([&](const TComb& c) { return inSet(c) == 0; }, out);
            break;
    }
}

uint32_t CombMask(const TComb& numbers) {
    uint32_t mask = 0;
    for (uint8_t n : numbers) {
        // A number outside 1..20 gives 0 at once. A repeated number sets the same bit twice, so
        // fewer than 8 bits are set and the result is also 0. For example, {1,1,2,3,4,5,6,7} gives
        // 7 bits and returns 0. A valid mask always has 8 bits set, so it is never 0.
        if (n < 1 || n > kMaxNumber) return 0;
        mask |= 1u << (n - 1);
    }
    return BitCount(mask) == kCombSize ? mask : 0;
}

TDrawnSet::TDrawnSet(const TDrawsArray& draws, int first, int last) {
    // Clamps the window to the array: first -5 and last 100 over 10 draws become 0..9.
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(draws.size()) - 1);
    if (first > last) return;
    begin_ = draws.data() + first;
    end_ = draws.data() + last + 1;
    // The table is allocated only for a non-empty window: 2^20 bits in 16384 words. Bit mask&63 of
    // word mask>>6 stands for one mask.
    bits_.assign((size_t{1} << kMaxNumber) / 64, 0);
    for (const TDraw* d = begin_; d != end_; ++d) {
        if (uint32_t mask = CombMask(d->Numbers))
            bits_[mask >> 6] |= uint64_t{1} << (mask & 63);
        else
            odd_.push_back(d);
    }
}

bool TDrawnSet::Contains(const TComb& comb) const {
    // Also needed because bits_ is empty for an empty window, so indexing it would be out of
    // range.
    if (begin_ == end_) return false;
    if (uint32_t mask = CombMask(comb)) {
        // Distinct numbers on both sides: the pair count is 8 exactly when the masks are equal.
        if (bits_[mask >> 6] & (uint64_t{1} << (mask & 63))) return true;
        // A well-formed combination can still pair fully with a draw that has repeated or
        // out-of-range numbers, so those draws are checked too.
        for (const TDraw* d : odd_)
            if (CommonCount(*d, comb) == kCombSize) return true;
        return false;
    }
    // Repeated or out-of-range bytes can still give 8 pairs: count them against every draw.
    for (const TDraw* d = begin_; d != end_; ++d)
        if (CommonCount(*d, comb) == kCombSize) return true;
    return false;
}

namespace {

// Byte 1 most significant: the words compare as the combinations do.
uint64_t OrderWord(const TComb& c) {
    return __builtin_bswap64(CombWord(c));
}

}  // namespace

bool IsCanonicalList(std::span<const TComb> list) {
    // Uses & rather than && and never exits early. The strict > makes the list strictly ascending,
    // so duplicates fail. Because previous starts at 0, the first word must be nonzero.
    bool ok = true;
    uint64_t previous = 0;
    for (const TComb& c : list) {
        const uint64_t w = OrderWord(c);
        ok &= IsCanonicalComb(c) & (w > previous);
        previous = w;
    }
    return ok;
}

bool TDrawnSet::PositionsIn(std::span<const TComb> list, std::vector<size_t>& positions,
                            bool canonical) const {
    positions.clear();
    // Draws kept aside in odd_ can only be matched by pair counting, which binary search cannot
    // do, so the method gives up. Passing canonical = true skips the linear check of the list.
    if (!odd_.empty() || !(canonical || IsCanonicalList(list))) return false;
    for (const TDraw* d = begin_; d != end_; ++d) {
        // The draw's numbers are sorted into the ascending form that a canonical list holds.
        // lower_bound then compares the arrays lexicographically, which follows the same order as
        // the list.
        TComb numbers = d->Numbers;
        std::sort(numbers.begin(), numbers.end());
        const auto at = std::lower_bound(list.begin(), list.end(), numbers);
        if (at != list.end() && *at == numbers) positions.push_back(at - list.begin());
    }
    // Several draws can hold the same combination, so the positions are sorted and their
    // duplicates removed.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return true;
}

std::vector<std::string> FindCombInDraws(const TDrawsArray& draws, const TComb& comb) {
    std::vector<std::string> lines;
    // The archive is stored oldest first, so walking it in reverse gives the newest draws first.
    for (auto d = draws.rbegin(); d != draws.rend(); ++d) {
        if (CommonCount(*d, comb) != kCombSize) continue;
        lines.push_back(DrawText(*d));
        // The loop stops only after the count exceeds kSearchLinesMax, so up to kSearchLinesMax +
        // 1 lines come back. The extra line tells the caller that the list was cut.
        if (static_cast<int>(lines.size()) > kSearchLinesMax) break;
    }
    return lines;
}

}  // namespace zentrix
