/*
 * Converts combinations, draws and integer lists to and from text. The output helpers all build on
 * JoinNumbers. The input helpers split text at kNumberSeparators and turn an unreadable number
 * into 0 instead of failing. The exceptions are ParseComb, which throws on a wrong word count, and
 * ParseIntList, which falls back to range syntax when the text does not read as a list.
 */
#include "core/comb_text.h"

#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// A range list longer than this is refused rather than eating the memory.
constexpr int64_t kMaxRangeEntries = 1000000;

std::string JoinNumbers(const uint8_t* numbers, int count, std::string_view separator,
                        bool twoDigits) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += separator;
        // Pads with a leading zero only in two-digit mode: 5 becomes "05".
        if (twoDigits && numbers[i] < 10) out += '0';
        out += std::to_string(numbers[i]);
    }
    return out;
}

TIntArray ParseRange(std::string_view text) {
    // The hyphen search starts at index 1, so a leading minus sign belongs to the lower bound:
    // "-5-5;1" reads as lo -5, hi 5.
    size_t hyphen = text.find('-', 1);
    if (text.empty() || hyphen == std::string_view::npos) return {};
    std::string_view rest = text.substr(hyphen + 1);
    size_t stop = rest.find_first_of(";,");
    // A step after ";" or "," is required; "1-10" alone is not a range.
    if (stop == std::string_view::npos) return {};
    auto lo = TryStrToInt(Trim(text.substr(0, hyphen)));
    auto hi = TryStrToInt(Trim(rest.substr(0, stop)));
    auto step = TryStrToInt(Trim(rest.substr(stop + 1)));
    if (!lo || !hi || !step || *step == 0) return {};
    // A descending range with a positive step is refused. An ascending range with a negative step
    // is refused below, where its count comes out negative: "1-10;-1" gives -8.
    if (*hi<*lo&& * step> 0) return {};
    // Computed in 64 bits so that hi - lo cannot overflow. "1-10;3" gives 9/3+1 = 4 entries (1, 4,
    // 7, 10); "10-1;-3" gives 4 entries (10, 7, 4, 1).
    int64_t count = (static_cast<int64_t>(*hi) - *lo) / *step + 1;
    if (count <= 0 || count > kMaxRangeEntries) return {};
    TIntArray list;
    list.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) list.push_back(static_cast<int32_t>(*lo + i * *step));
    return list;
}

}  // namespace

std::string NumbersText(const TComb& comb) {
    return JoinNumbers(comb.data(), kCombSize, ";", false);
}

std::string CombText(const TComb& comb) {
    return JoinNumbers(comb.data(), kCombSize, " ", true);
}

std::string CountedNumbersText(const TCountedNumbers& set, std::string_view separator) {
    // Clamps Count to 0..kCombSize, so a bad count never reads past the numbers array.
    int count = set.Count < 0 ? 0 : set.Count > kCombSize ? kCombSize : set.Count;
    return JoinNumbers(set.Numbers.data(), count, separator, false);
}

std::string DrawText(const TDraw& draw) {
    std::string values = NumbersText(draw.Numbers) + " e:" + std::to_string(draw.Extra);
    return Format("Тираж № %d от %s, значения: %s", {draw.Number, draw.DateText(), values});
}

uint8_t CombByte(std::string_view word) {
    int32_t v = StrToIntDef(Trim(word), 0);
    // A value outside 0..255 becomes 0 instead of wrapping in the uint8_t cast.
    return static_cast<uint8_t>(v >= 0 && v <= 255 ? v : 0);
}

std::vector<std::string> NumberWords(std::string_view text) {
    return SplitAny(text, kNumberSeparators);
}

TComb ParseComb(std::string_view text) {
    std::vector<std::string> words = NumberWords(text);
    if (words.size() != kCombSize)
        throw EConvertError(Format("Некорректная комбинация: \"%s\"!", {text}));
    TComb comb{};
    for (int i = 0; i < kCombSize; ++i) comb[i] = CombByte(words[i]);
    return comb;
}

TIntArray ParseIntList(std::string_view text) {
    std::string trimmed = Trim(text);
    if (trimmed.empty()) return {};
    TIntArray list;
    bool ok = true;
    for (const std::string& word : SplitAny(trimmed, ",;", true)) {
        // Blanks separate too, as in the paste; the hyphen is the range's.
        const std::vector<std::string> numbers = SplitAny(word, " \t");
        // A word with no numbers after the blank split marks the text as not a list.
        ok = !numbers.empty();
        for (const std::string& number : numbers) {
            const auto v = TryStrToInt(number);
            if (!v) ok = false;
            if (!ok) break;
            list.push_back(*v);
        }
        if (!ok) break;
    }
    // For example, "1-10;2" fails as a list because "1-10" is not a number, and then reads as a
    // range.
    return ok ? list : ParseRange(trimmed);
}

std::string IntListText(const TIntArray& list, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += separator;
        out += std::to_string(list[i]);
    }
    return out;
}

std::string SignedDifference(std::string_view text, int64_t fact) {
    auto v = TryStrToInt64(text);
    // An explicit sign is refused even when it parses. For example, with fact 5, "7" gives "+2",
    // "3" gives "-2" and "+7" gives "-".
    if (!v || *v < 0 || text.empty() || text[0] == '+' || text[0] == '-') return "-";
    int64_t d = *v - fact;
    return d > 0 ? "+" + std::to_string(d) : std::to_string(d);
}

std::string StakeKindName(int kind) {
    switch (kind) {
        case 1:
            return "Вручную";
        case 2:
            return "Регуляр";
        case 3:
            return "Сценарий";
        case 4:
            return "Система";
        default:
            return {};
    }
}

}  // namespace zentrix
