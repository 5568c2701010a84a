/*
 * Builds the texts a refused settings value is reported with, and the checks that raise them as
 * EConvertError, plus a clamp for money read from the file. Each check returns the parsed value
 * only when it passes, so callers assign after the check and a refusal changes nothing.
 */
#include "core/config_rules.h"

#include <algorithm>
#include <cmath>

#include "core/config.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// True when the value is what its text with `decimals` decimals reads back as.
bool FitsDecimals(long double value, int decimals) {
    // Formats with the allowed decimals and parses back; e.g. 1.5 with one decimal comes back as
    // 1.5 and fits, while 1.25 comes back as a one-decimal value that differs, so it does not fit.
    const auto back = TryStrToFloat(FloatToStrF(value, decimals));
    return back && *back == value;
}

const char* DecimalsText(int decimals) {
    static constexpr const char* kTexts[] = {"нулем знаков", "одним знаком", "двумя знаками",
                                             "тремя знаками"};
    // The index is clamped, so more than three decimals use the last phrase and a negative count
    // uses the first.
    return kTexts[std::clamp(decimals, 0, 3)];
}

}  // namespace

TCurrency ClampMoney(long double value) {
    // NaN is mapped to 0 before clamping because std::clamp would pass NaN through.
    if (std::isnan(value)) return 0;
    return ToCurrency(std::clamp<long double>(value, 0, kMoneyMax));
}

std::string IntegerRangeText(const std::string& key, const std::string& text, int32_t lo,
                             int32_t hi) {
    return Format("Недопустимое значение %s=%s: нужно целое число от %d до %d",
                  {key, text, lo, hi});
}

std::string RealRangeText(const std::string& key, const std::string& text, long double lo,
                          long double hi, int decimals) {
    // The bounds are printed with no decimals.
    return Format(
        "Недопустимое значение %s=%s: нужно число от %s до %s не более чем с %s после запятой",
        {key, text, FloatToStrF(lo, 0), FloatToStrF(hi, 0), DecimalsText(decimals)});
}

std::string DigitRangeText(const std::string& text, int lo, int hi) {
    return Format("Некорректное значение: %s!\n\nУкажите любое число от %d до %d", {text, lo, hi});
}

std::string EmptyFormulaText(const std::string& key) {
    return Format("Недопустимое значение %s: формула не может быть пустой", {key});
}

int32_t CheckedInteger(const std::string& key, const std::string& text, int32_t lo, int32_t hi) {
    // The text is trimmed before parsing, while the error echoes it as given.
    auto v = TryStrToInt(Trim(text));
    if (!v || *v < lo || *v > hi) throw EConvertError(IntegerRangeText(key, text, lo, hi));
    return *v;
}

long double CheckedReal(const std::string& key, const std::string& text, long double lo,
                        long double hi, int decimals) {
    // NaN is refused explicitly, since every comparison with it is false and the range test alone
    // would let it through.
    const auto v = TryStrToFloat(text);
    if (!v || std::isnan(*v) || *v < lo || *v > hi || !FitsDecimals(*v, decimals))
        throw EConvertError(RealRangeText(key, text, lo, hi, decimals));
    return *v;
}

TCurrency CheckedMoney(const std::string& key, const std::string& text) {
    // Money uses the fixed range 0..kMoneyMax and kMoneyDecimals.
    return ToCurrency(CheckedReal(key, text, 0, kMoneyMax, kMoneyDecimals));
}

std::string CheckedFormula(const std::string& key, const std::string& text) {
    // Only a blank formula is refused; a valid one is returned untrimmed.
    if (Trim(text).empty()) throw EConvertError(EmptyFormulaText(key));
    return text;
}

}  // namespace zentrix
