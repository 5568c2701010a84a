#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/config_data.h"
#include "util/ini.h"

namespace zentrix {

// Which part of the settings file a key belongs to; each part is read and written as a whole.
enum class TConfigGroup { Config, GenerateDefaults, Shredding, Services, User, Proxy };

// How a key's value is read, written and checked.
enum class TConfigType {
    Integer,      // lo..hi; loading moves it into the range
    Flag,         // 0 or 1; loading takes any positive number for 1
    Money,        // lo..hi with `decimals`
    Coefficient,  // lo..hi with `decimals`
    Segments,     // one digit lo..hi per number
    Text,         // cut to maxLength characters
    Formula,      // never empty: empty is the default
    Address,      // empty (the service off) or http(s)://
    File,         // empty or an existing file
    UserText,     // maxLength characters, no marks, no controls
    Email,        // as UserText, with an @ and no space
    ComputerId,   // made by the program; 32 hexadecimal digits
    PrizeCount,   // the number of prize entries; each entry has two keys of its own
    ProxyMode,    // 0..2 set; without the key, 2 when a proxy server is named, else 0
    Port,         // lo..hi set; read as it is
    Host,         // read as it is, set trimmed
    Verbatim,     // read and set as it is
};

// One key of the settings file with its value as written.
struct TConfigEntry {
    TConfigGroup group;
    std::string section;
    std::string key;
    std::string value;
};

// The member a key reads and writes.
template <class T>
using TConfigRef = T& (*)(TConfigSettings&);
using TConfigField =
    std::variant<TConfigRef<int32_t>, TConfigRef<uint8_t>, TConfigRef<bool>, TConfigRef<TCurrency>,
                 TConfigRef<long double>, TConfigRef<std::string>,
                 TConfigRef<std::array<uint8_t, kMaxNumber>>, TConfigRef<std::vector<TProfit>>>;

// One key of the settings file: everything loading, saving, `config set` and the parameters
// dialog know about it.
struct TConfigKey {
    TConfigGroup group;
    const char* section;
    const char* key;
    TConfigType type;
    TConfigField field;
    long double lo = 0, hi = 0;     // numbers and segment digits
    int decimals = 0;               // reals
    size_t maxLength = 0;           // texts
    long double fallback = 0;       // numbers: the value of a missing key
    const char* fallbackText = "";  // texts: the value of a missing or empty key
    bool inParamsDialog = false;  // edited in "Параметры системы", within the same range
    bool secret = false;          // listed as "***" unless empty (the proxy password)
};

// Every key in the file's order (the prize entries follow their count).
std::span<const TConfigKey> ConfigKeys();
// The key by its section and name, ignoring case; EConvertError "Неизвестный параметр" when
// the table has none.
const TConfigKey& FindConfigKey(const std::string& section, const std::string& key);
// A value a listing shows: "***" for a secret key's, unless empty.
std::string ListedValue(const TConfigEntry& entry);

// The value moved into the key's range; a NaN real gives nanValue.
int32_t ClampIntegerToKey(const TConfigKey& key, int64_t value);
long double ClampRealToKey(const TConfigKey& key, long double value, long double nanValue);
// The text a value breaking the key's rule is refused with, naming the key as the user spelt it
// (a segment digit: the digit).
std::string RuleErrorText(const TConfigKey& key, const std::string& name, const std::string& value);

void LoadConfigKey(const TIniFile& ini, const TConfigKey& key, TConfigSettings& settings);
// The key's entries as the file holds them (a prize count adds the entries' keys), reals with
// the given decimal separator.
void AppendConfigKeyEntries(const TConfigKey& key, const TConfigSettings& settings,
                            char decimalSeparator, std::vector<TConfigEntry>& entries);
// Sets the key from its text, checked; raises EConvertError with the reason.
void SetConfigKey(const TConfigKey& key, TConfigSettings& settings, const std::string& name,
                  const std::string& value);
// STAKES Profit_<i>_Overlap / Profit_<i>_Profit, the prize entries (keys made from the count,
// so not in the table); false for any other key.
bool SetPrizeEntry(TConfigSettings& settings, const std::string& section, const std::string& key,
                   const std::string& value);

}  // namespace zentrix
