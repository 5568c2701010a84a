#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/config_data.h"

namespace zentrix {

// The valid values of the configuration; the table of keys (config_keys.h) gives each key its
// range from these. Loading moves a stored value to the nearest valid one; `config set` refuses
// an invalid one.

inline constexpr int kMatrixColsMin = 1, kMatrixColsMax = 20;
inline constexpr int kChannelSizeMin = 2, kChannelSizeMax = 20;
inline constexpr size_t kGenerateParametersMax = 255;
inline constexpr int kGenerateModeMax = 4;
inline constexpr int kFormulaDigitsMin = 1, kFormulaDigitsMax = 5;
// More prize entries than this are not read: a damaged count must not stall the start.
inline constexpr int kMaxProfits = 256;
inline constexpr int kOverlapMax = 255;  // what a prize entry's byte holds
// The stake cost and the prizes: 0 .. kMoneyMax, two decimals.
inline constexpr int64_t kMoneyMax = 1'000'000'000'000;
inline constexpr int kMoneyDecimals = 2;
// The weight coefficients: -kCoefficientMax .. kCoefficientMax, three decimals.
inline constexpr int64_t kCoefficientMax = 1'000'000'000;
inline constexpr int kCoefficientDecimals = 3;

// The nearest valid prize; a NaN gives 0.
TCurrency ClampMoney(long double value);

// The texts a value outside its range is refused with, naming the key as the user spelt it.
std::string IntegerRangeText(const std::string& key, const std::string& text, int32_t lo,
                             int32_t hi);
std::string RealRangeText(const std::string& key, const std::string& text, long double lo,
                          long double hi, int decimals);
// A segment digit that is not lo..hi.
std::string DigitRangeText(const std::string& text, int lo, int hi);
std::string EmptyFormulaText(const std::string& key);

// A typed value checked; EConvertError with the text above.
int32_t CheckedInteger(const std::string& key, const std::string& text, int32_t lo, int32_t hi);
long double CheckedReal(const std::string& key, const std::string& text, long double lo,
                        long double hi, int decimals);
// A prize: 0 .. kMoneyMax with kMoneyDecimals.
TCurrency CheckedMoney(const std::string& key, const std::string& text);
std::string CheckedFormula(const std::string& key, const std::string& text);

}  // namespace zentrix
