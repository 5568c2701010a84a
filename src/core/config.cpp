/*
 * Loads, saves and edits the settings by walking the ConfigKeys table. Each key carries a group,
 * so one part can be loaded or saved alone. The defaults are produced by loading an empty file.
 * The file also provides currency conversion, stake results that saturate instead of overflowing,
 * the segment-digit text, and a saved copy of the weight coefficients that a scenario can override
 * and restore.
 */
#include "core/config.h"

#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "util/errors.h"
#include "util/format.h"
#include "util/rounding.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// Every key of the part, read from the file.
void LoadGroup(const TIniFile& ini, TConfigSettings& settings, TConfigGroup group) {
    // Loads only the keys whose group matches; the others are left as they are.
    for (const TConfigKey& k : ConfigKeys())
        if (k.group == group) LoadConfigKey(ini, k, settings);
}

}  // namespace

TConfigSettings DefaultConfigSettings() {
    TConfigSettings s;
    // With an empty file, every key takes its default value.
    LoadConfigSettings(TIniFile::FromText({}), s);
    return s;
}

void LoadConfigSettings(const TIniFile& ini, TConfigSettings& settings) {
    for (const TConfigKey& k : ConfigKeys()) LoadConfigKey(ini, k, settings);
    settings.proxy.Saved = true;
}

std::string SegmentsText(const std::array<uint8_t, kMaxNumber>& segments) {
    std::string text;
    // Any value outside 1..9 is written as '1', the same value that ParseSegmentsText reads for
    // bad input.
    for (uint8_t s : segments) text += static_cast<char>('0' + (s >= 1 && s <= 9 ? s : 1));
    return text;
}

std::array<uint8_t, kMaxNumber> ParseSegmentsText(const std::string& text) {
    std::array<uint8_t, kMaxNumber> segments;
    for (int i = 0; i < kMaxNumber; ++i) {
        // A text shorter than 20 characters is padded with 1s.
        char c = i < static_cast<int>(text.size()) ? text[i] : '1';
        segments[i] = static_cast<uint8_t>(c >= '1' && c <= '9' ? c - '0' : 1);
    }
    return segments;
}

void LoadConfig(const TIniFile& ini, TConfigData& data) {
    TConfigSettings settings;
    // The group loader works on whole settings, so data is moved into a temporary settings object,
    // filled there, and moved back.
    settings.data = std::move(data);
    LoadGroup(ini, settings, TConfigGroup::Config);
    data = std::move(settings.data);
}

void LoadGenerateDefaults(const TIniFile& ini, TConfigSettings& settings) {
    LoadGroup(ini, settings, TConfigGroup::GenerateDefaults);
}

void LoadShredding(const TIniFile& ini, TConfigSettings& settings) {
    LoadGroup(ini, settings, TConfigGroup::Shredding);
}

void LoadServices(const TIniFile& ini, TConfigSettings& settings) {
    LoadGroup(ini, settings, TConfigGroup::Services);
}

void LoadUser(const TIniFile& ini, TConfigSettings& settings) {
    LoadGroup(ini, settings, TConfigGroup::User);
}

std::string NewComputerId() {
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // Each of the 32 digits takes 4 random bits, 128 bits in all.
    for (int i = 0; i < 32; ++i) id += kHex[random() & 15];
    return id;
}

std::vector<TConfigEntry> ConfigEntries(const TConfigSettings& settings) {
    return ConfigEntries(settings, FormatSettings().fileDecimalSeparator);
}

std::vector<TConfigEntry> ConfigEntries(const TConfigSettings& settings, char decimalSeparator) {
    std::vector<TConfigEntry> entries;
    for (const TConfigKey& k : ConfigKeys())
        AppendConfigKeyEntries(k, settings, decimalSeparator, entries);
    return entries;
}

void SaveConfigGroup(TIniFile& ini, const TConfigSettings& settings, TConfigGroup group) {
    // Builds every entry and then writes only those of the requested group, so values come out
    // formatted exactly as ConfigEntries gives them.
    for (const TConfigEntry& e : ConfigEntries(settings))
        if (e.group == group) ini.WriteString(e.section, e.key, e.value);
}

TConfigGroup SetConfigValue(TConfigSettings& settings, const std::string& section,
                            const std::string& key, const std::string& value) {
    // Control characters are refused before the key is even looked up.
    RequireNoControlChars(Format("[%s] %s", {section, key}), value);
    // Prize entries are tried first and always belong to the Config part. Other keys go through
    // FindConfigKey, which raises on an unknown key.
    if (SetPrizeEntry(settings, section, key, value)) return TConfigGroup::Config;
    const TConfigKey& k = FindConfigKey(section, key);
    SetConfigKey(k, settings, key, value);
    return k.group;
}

TCurrency ToCurrency(long double value) {
    const long double units = value * kCurrencyScale;
    // The largest magnitude that still converts exactly to a 64-bit integer.
    constexpr long double kLimit = 9.2e18L;
    // kLimit stays just below 2^63 (about 9.223e18), so the rounded value fits in the currency
    // type. NaN and infinity are refused as well.
    if (!std::isfinite(units) || std::fabs(units) > kLimit)
        throw EConvertError(Format("Недопустимая денежная сумма: %s", {FloatToStrShortest(value)}));
    // Ties round to even: 0.5 units becomes 0 and 1.5 units becomes 2.
    return RoundHalfEven(units);
}

long double FromCurrency(TCurrency value) {
    return static_cast<long double>(value) / kCurrencyScale;
}

TCurrency StakeResult(const TConfigData& data, int count, int matches) {
    constexpr TCurrency kMax = std::numeric_limits<TCurrency>::max();
    TCurrency loss;
    // The cost is multiplied by the number of plays. For example, Binomial(10, 8) = 45 plays at
    // cost 100 give 4500. On overflow the product saturates to ±max with the sign of the cost.
    if (__builtin_mul_overflow(data.Cost, Binomial(count, kCombSize), &loss))
        loss = data.Cost > 0 ? kMax : -kMax;
    loss = -loss;
    // A negative matches value gives only the cost, with no prize looked up.
    if (matches < 0) return loss;
    // Only the first Profits entry for that overlap counts; with no such entry the result is the
    // cost alone.
    for (const TProfit& p : data.Profits)
        if (p.Overlap == matches) {
            TCurrency sum;
            if (__builtin_add_overflow(loss, p.Profit, &sum)) sum = p.Profit > 0 ? kMax : -kMax;
            return sum;
        }
    return loss;
}

void SaveWeights(TConfigSettings& settings) {
    settings.savedCDL = settings.data.CDL;
}

void RestoreWeights(TConfigSettings& settings) {
    settings.data.CDL = settings.savedCDL;
}

void SetWeights(TConfigSettings& settings, bool useOwn, const TCDLParams& own) {
    // With useOwn false, the weights saved by SaveWeights come back.
    settings.data.CDL = useOwn ? own : settings.savedCDL;
}

}  // namespace zentrix
