/*
 * Maps each settings-file key to a member of TConfigSettings through one table, and drives
 * loading, saving and `config set` from that table. Each row's field is a function pointer held in
 * a variant. The public entry points visit that variant, so the member's C++ type picks a Load,
 * Append or Set overload, and inside an overload the row's type picks the rule. Loading forgives
 * bad stored values by clamping them or falling back, while setting refuses them with
 * EConvertError. The prize entries under STAKES have keys made from their count, so they are read
 * and written together with the Profits row and set through SetPrizeEntry, which needs the count
 * to be set first.
 */
#include "core/config_keys.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/config.h"
#include "core/config_rules.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// Section names the rows refer to; FindConfigKey and SetPrizeEntry match them ignoring case,
// ListedValue matches them exactly.
constexpr const char* kGlobal = "GLOBAL";
constexpr const char* kStakes = "STAKES";
constexpr const char* kCdl = "CDL";
constexpr const char* kShredding = "SHREDDING";
constexpr const char* kServices = "SERVICES";
constexpr const char* kUser = "USER";
constexpr const char* kProxy = "PROXY";
// Named twice in the table: its row, and ProxyMode's default without a key of its own.
constexpr const char* kProxyServer = "ProxyServer";
// Longest name and address; the catalog refuses longer ones.
constexpr size_t kUserNameMax = 64;
constexpr size_t kUserEmailMax = 128;

// No publisher stands behind the program: every service is off until the user sets its address.
constexpr const char* kDefaultSiteUrl = "";
constexpr const char* kDefaultProxyListUrl = "";
constexpr const char* kDefaultUpdateUrl = "";
constexpr const char* kDefaultCatalogUrl = "";

// Fallback of the three FormulaNDigits rows; loading still clamps it into
// kFormulaDigitsMin..kFormulaDigitsMax like any stored value.
constexpr int kDefaultFormulaDigits = 2;

// Wraps an accessor lambda for a table row's field.
template <class F>
constexpr TConfigField Ref(F f) {
    // The unary plus turns a capture-less lambda into a plain function pointer, and its return
    // type then selects the TConfigField alternative; a lambda returning a member type with no
    // alternative would not compile.
    return TConfigField(+f);
}

using S = TConfigSettings;
using G = TConfigGroup;
using T = TConfigType;

// One row per key, in the file's order; the rest of this file reads, writes and checks by it.
// clang-format off
constexpr TConfigKey kConfigKeys[] = {
    {.group = G::Config, .section = kGlobal, .key = "MatrixCols", .type = T::Integer,
     .field = Ref([](S& s) -> auto& { return s.data.MatrixCols; }),
     .lo = kMatrixColsMin, .hi = kMatrixColsMax, .fallback = 4, .inParamsDialog = true},
    {.group = G::Config, .section = kGlobal, .key = "MatrixSegments", .type = T::Segments,
     .field = Ref([](S& s) -> auto& { return s.data.MatrixSegments; }),
     .lo = 1, .hi = 9, .inParamsDialog = true},
    {.group = G::Config, .section = kGlobal, .key = "ChannelSize", .type = T::Integer,
     .field = Ref([](S& s) -> auto& { return s.data.ChannelSize; }),
     .lo = kChannelSizeMin, .hi = kChannelSizeMax, .fallback = 4, .inParamsDialog = true},
    {.group = G::GenerateDefaults, .section = kGlobal, .key = "CombsGenerateMode",
     .type = T::Integer,
     .field = Ref([](S& s) -> auto& { return s.generateMode; }),
     .lo = 0, .hi = kGenerateModeMax},
    {.group = G::GenerateDefaults, .section = kGlobal, .key = "CombsGenerateParameters",
     .type = T::Text,
     .field = Ref([](S& s) -> auto& { return s.generateParameters; }),
     .maxLength = kGenerateParametersMax},
    {.group = G::Config, .section = kStakes, .key = "Cost", .type = T::Money,
     .field = Ref([](S& s) -> auto& { return s.data.Cost; }),
     .lo = 0, .hi = kMoneyMax, .decimals = kMoneyDecimals, .inParamsDialog = true},
    {.group = G::Config, .section = kStakes, .key = "MaxStake", .type = T::Integer,
     .field = Ref([](S& s) -> auto& { return s.data.MaxStake; }),
     .lo = INT32_MIN, .hi = INT32_MAX, .fallback = 8},
    {.group = G::Config, .section = kStakes, .key = "Profits", .type = T::PrizeCount,
     .field = Ref([](S& s) -> auto& { return s.data.Profits; }),
     .lo = 0, .hi = kMaxProfits},
    {.group = G::Config, .section = kCdl, .key = "Count", .type = T::Coefficient,
     .field = Ref([](S& s) -> auto& { return s.data.CDL.Count; }),
     .lo = -kCoefficientMax, .hi = kCoefficientMax, .decimals = kCoefficientDecimals,
     .fallback = 0, .inParamsDialog = true},
    {.group = G::Config, .section = kCdl, .key = "Deviation", .type = T::Coefficient,
     .field = Ref([](S& s) -> auto& { return s.data.CDL.Deviation; }),
     .lo = -kCoefficientMax, .hi = kCoefficientMax, .decimals = kCoefficientDecimals,
     .fallback = -1, .inParamsDialog = true},
    {.group = G::Config, .section = kCdl, .key = "Level", .type = T::Coefficient,
     .field = Ref([](S& s) -> auto& { return s.data.CDL.Level; }),
     .lo = -kCoefficientMax, .hi = kCoefficientMax, .decimals = kCoefficientDecimals,
     .fallback = 1, .inParamsDialog = true},
    {.group = G::Config, .section = kCdl, .key = "UsePercents", .type = T::Flag,
     .field = Ref([](S& s) -> auto& { return s.data.CDL.UsePercents; }),
     .lo = 0, .hi = 1, .inParamsDialog = true},
    {.group = G::Config, .section = kCdl, .key = "UseAbsValues", .type = T::Flag,
     .field = Ref([](S& s) -> auto& { return s.data.CDL.UseAbsValues; }),
     .lo = 0, .hi = 1, .inParamsDialog = true},
    {.group = G::Shredding, .section = kShredding, .key = "Formula1", .type = T::Formula,
     .field = Ref([](S& s) -> auto& { return s.formulas[0]; }),
     .fallbackText = "(n1+n2+n3+n4)/(n5+n6+n7+n8)"},
    {.group = G::Shredding, .section = kShredding, .key = "Formula2", .type = T::Formula,
     .field = Ref([](S& s) -> auto& { return s.formulas[1]; }),
     .fallbackText = "(n5+n6+n7+n8)/(n1+n2+n3+n4)"},
    {.group = G::Shredding, .section = kShredding, .key = "Formula3", .type = T::Formula,
     .field = Ref([](S& s) -> auto& { return s.formulas[2]; }),
     .fallbackText = "(n1+n3+n5+n7)/(n2+n4+n6+n8)"},
    {.group = G::Shredding, .section = kShredding, .key = "Formula1Digits", .type = T::Integer,
     .field = Ref([](S& s) -> auto& { return s.formulaDigits[0]; }),
     .lo = kFormulaDigitsMin, .hi = kFormulaDigitsMax, .fallback = kDefaultFormulaDigits},
    {.group = G::Shredding, .section = kShredding, .key = "Formula2Digits", .type = T::Integer,
     .field = Ref([](S& s) -> auto& { return s.formulaDigits[1]; }),
     .lo = kFormulaDigitsMin, .hi = kFormulaDigitsMax, .fallback = kDefaultFormulaDigits},
    {.group = G::Shredding, .section = kShredding, .key = "Formula3Digits", .type = T::Integer,
     .field = Ref([](S& s) -> auto& { return s.formulaDigits[2]; }),
     .lo = kFormulaDigitsMin, .hi = kFormulaDigitsMax, .fallback = kDefaultFormulaDigits},
    {.group = G::Services, .section = kServices, .key = "SiteUrl", .type = T::Address,
     .field = Ref([](S& s) -> auto& { return s.services.SiteUrl; }),
     .fallbackText = kDefaultSiteUrl},
    {.group = G::Services, .section = kServices, .key = "ProxyListUrl", .type = T::Address,
     .field = Ref([](S& s) -> auto& { return s.services.ProxyListUrl; }),
     .fallbackText = kDefaultProxyListUrl},
    {.group = G::Services, .section = kServices, .key = "UpdateUrl", .type = T::Address,
     .field = Ref([](S& s) -> auto& { return s.services.UpdateUrl; }),
     .fallbackText = kDefaultUpdateUrl},
    {.group = G::Services, .section = kServices, .key = "CatalogUrl", .type = T::Address,
     .field = Ref([](S& s) -> auto& { return s.services.CatalogUrl; }),
     .fallbackText = kDefaultCatalogUrl},
    {.group = G::Services, .section = kServices, .key = "CaFile", .type = T::File,
     .field = Ref([](S& s) -> auto& { return s.services.CaFile; })},
    {.group = G::User, .section = kUser, .key = "Name", .type = T::UserText,
     .field = Ref([](S& s) -> auto& { return s.user.Name; }),
     .maxLength = kUserNameMax},
    {.group = G::User, .section = kUser, .key = "Email", .type = T::Email,
     .field = Ref([](S& s) -> auto& { return s.user.Email; }),
     .maxLength = kUserEmailMax},
    {.group = G::User, .section = kUser, .key = "ComputerId", .type = T::ComputerId,
     .field = Ref([](S& s) -> auto& { return s.user.ComputerId; })},
    {.group = G::Proxy, .section = kProxy, .key = "ProxyMode", .type = T::ProxyMode,
     .field = Ref([](S& s) -> auto& { return s.proxy.Mode; }),
     .lo = 0, .hi = 2},
    {.group = G::Proxy, .section = kProxy, .key = kProxyServer, .type = T::Host,
     .field = Ref([](S& s) -> auto& { return s.proxy.Server; })},
    {.group = G::Proxy, .section = kProxy, .key = "ProxyPort", .type = T::Port,
     .field = Ref([](S& s) -> auto& { return s.proxy.Port; }),
     .lo = kProxyPortMin, .hi = kProxyPortMax, .fallback = 80},
    {.group = G::Proxy, .section = kProxy, .key = "ProxyUsername", .type = T::Verbatim,
     .field = Ref([](S& s) -> auto& { return s.proxy.Username; })},
    {.group = G::Proxy, .section = kProxy, .key = "ProxyPassword", .type = T::Verbatim,
     .field = Ref([](S& s) -> auto& { return s.proxy.Password; }),
     .secret = true},
};
// clang-format on

// --- loading ---

// A stored integer moved into its range; a number too large for 32 bits is still on its side of
// the range.
int32_t ReadClamped(const TIniFile& ini, const char* section, const std::string& key,
                    int32_t fallback, int64_t lo, int64_t hi) {
    // The raw text is read, so a number beyond 32 bits can still be parsed as a 64-bit integer and
    // clamped instead of being replaced by the fallback.
    const std::string text = ini.ReadString(section, key, "");
    // When the text is no 64-bit integer, StrToIntDef supplies the value, with the given fallback;
    // value_or evaluates that argument every time, which only costs a second parse.
    const int64_t v = TryStrToInt64(text).value_or(StrToIntDef(text, fallback));
    // Clamping happens in 64 bits before narrowing; e.g. the MaxStake row reading "9999999999"
    // gives INT32_MAX, and "-9999999999" gives INT32_MIN.
    return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

// Uses the row's own key, fallback and range, whose bounds are held as long double in the row.
int32_t ReadClamped(const TIniFile& ini, const TConfigKey& k) {
    return ReadClamped(ini, k.section, k.key, static_cast<int32_t>(k.fallback),
                       static_cast<int64_t>(k.lo), static_cast<int64_t>(k.hi));
}

// Accepts lowercase hexadecimal only, so callers lower the text first; the length must be exactly
// 32.
bool IsComputerId(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Key name of prize entry i, e.g. 0 and "Overlap" give "Profit_0_Overlap"; ProfitKeyOf parses the
// same shape back.
std::string ProfitKey(int i, const char* field) {
    return Format("Profit_%d_%s", {i, field});
}

// A port is read as stored, without clamping; every other 32-bit integer goes through the row's
// range.
void Load(const TIniFile& ini, const TConfigKey& k, int32_t& v) {
    v = k.type == T::Port ? ini.ReadInteger(k.section, k.key, static_cast<int32_t>(k.fallback))
                          : ReadClamped(ini, k);
}
void Load(const TIniFile& ini, const TConfigKey& k, uint8_t& v) {
    // Other byte-sized rows are clamped into their range; a stored proxy mode is only clamped to
    // 0..255 so that it fits the byte, e.g. 300 becomes 255.
    if (k.type != T::ProxyMode) {
        v = static_cast<uint8_t>(ReadClamped(ini, k));
    } else if (ini.ValueExists(k.section, k.key)) {
        // Any other value than 0..2 counts as none, as it was stored.
        v = static_cast<uint8_t>(std::clamp(ini.ReadInteger(k.section, k.key, 0), 0, 255));
    } else {
        // Reads the ProxyServer key from the file rather than from the loaded field, so the result
        // does not depend on the order in which rows are loaded.
        v = ini.ReadString(k.section, kProxyServer, "").empty() ? 0 : 2;
    }
}
// Any stored value above zero is true, so 2 reads as true and -1 as false; a missing key takes the
// row's fallback.
void Load(const TIniFile& ini, const TConfigKey& k, bool& v) {
    v = ini.ReadInteger(k.section, k.key, static_cast<int32_t>(k.fallback)) > 0;
}
// The amount is clamped as a real and only then scaled to TCurrency; a NaN read gives the row's
// fallback.
void Load(const TIniFile& ini, const TConfigKey& k, TCurrency& v) {
    v = ToCurrency(ClampRealToKey(k, ini.ReadFloat(k.section, k.key, k.fallback), k.fallback));
}
// Coefficients keep the clamped real as it is, with NaN turned into the fallback.
void Load(const TIniFile& ini, const TConfigKey& k, long double& v) {
    v = ClampRealToKey(k, ini.ReadFloat(k.section, k.key, k.fallback), k.fallback);
}
void Load(const TIniFile& ini, const TConfigKey& k, std::array<uint8_t, kMaxNumber>& v) {
    // No range check happens here; whatever the stored digit text holds is handed to
    // ParseSegmentsText.
    v = ParseSegmentsText(ini.ReadString(k.section, k.key, ""));
}
void Load(const TIniFile& ini, const TConfigKey& k, std::vector<TProfit>& v) {
    // More entries than the range holds are not read: a damaged count must not stall the start.
    const int count = ReadClamped(ini, k);
    // The vector is rebuilt from the stored entries, so nothing held before loading survives.
    v.clear();
    for (int i = 0; i < count; ++i) {
        TProfit p;
        // A missing overlap key reads as 0, and any stored overlap is clamped into 0..kOverlapMax.
        p.Overlap = static_cast<uint8_t>(
            ReadClamped(ini, k.section, ProfitKey(i, "Overlap"), 0, 0, kOverlapMax));
        // A missing prize key reads as 0; ClampMoney turns NaN into 0 and moves other values into
        // 0..kMoneyMax.
        p.Profit = ClampMoney(ini.ReadFloat(k.section, ProfitKey(i, "Profit"), 0));
        v.push_back(p);
    }
}
// The text is read once, and the row's type decides how it is cleaned.
void Load(const TIniFile& ini, const TConfigKey& k, std::string& v) {
    const std::string text = ini.ReadString(k.section, k.key, "");
    switch (k.type) {
        case T::Text:
            // Free text is cut to maxLength characters but kept untrimmed.
            v = Utf8Left(text, k.maxLength);
            break;
        case T::Host:
        case T::Verbatim:
            v = text;
            break;
        case T::Formula:
            // A blank formula takes the row's default; a non-blank one is kept with its
            // surrounding spaces.
            v = Trim(text).empty() ? std::string(k.fallbackText) : text;
            break;
        case T::UserText:
        case T::Email:
            // Names and addresses are trimmed and cut here, but only setting refuses marks and
            // controls.
            v = Utf8Left(Trim(text), k.maxLength);
            break;
        case T::ComputerId: {
            // A stored identifier that is not 32 hexadecimal digits counts as none.
            const std::string id = LowerCase(Trim(text));
            // Lowering first lets a stored identifier in uppercase hexadecimal load as its
            // lowercase form.
            v = IsComputerId(id) ? id : "";
            break;
        }
        // Address and File rows: trimmed, with a blank value replaced by fallbackText, which is
        // empty for every service address and for CaFile.
        default: {
            const std::string trimmed = Trim(text);
            v = trimmed.empty() ? std::string(k.fallbackText) : trimmed;
        }
    }
}

// --- saving ---

using TEntries = std::vector<TConfigEntry>;

// The char parameter is the decimal separator, used only by the real-valued overloads; texts are
// cut again on save, so an over-long text in memory is not written in full.
void Append(const TConfigKey& k, TEntries& e, char, const std::string& v) {
    e.push_back({k.group, k.section, k.key, k.type == T::Text ? Utf8Left(v, k.maxLength) : v});
}
void Append(const TConfigKey& k, TEntries& e, char, int32_t v) {
    e.push_back({k.group, k.section, k.key, std::to_string(v)});
}
void Append(const TConfigKey& k, TEntries& e, char, uint8_t v) {
    e.push_back({k.group, k.section, k.key, std::to_string(v)});
}
void Append(const TConfigKey& k, TEntries& e, char, bool v) {
    e.push_back({k.group, k.section, k.key, v ? "1" : "0"});
}
void Append(const TConfigKey& k, TEntries& e, char sep, TCurrency v) {
    // The amount is written unscaled, in FloatToStrShortest's form with the caller's separator.
    e.push_back({k.group, k.section, k.key, FloatToStrShortest(FromCurrency(v), sep)});
}
void Append(const TConfigKey& k, TEntries& e, char sep, long double v) {
    e.push_back({k.group, k.section, k.key, FloatToStrShortest(v, sep)});
}
void Append(const TConfigKey& k, TEntries& e, char, const std::array<uint8_t, kMaxNumber>& v) {
    e.push_back({k.group, k.section, k.key, SegmentsText(v)});
}
// The count goes first, then two keys per prize in index order; e.g. two prizes give Profits=2,
// Profit_0_Overlap, Profit_0_Profit, Profit_1_Overlap, Profit_1_Profit.
void Append(const TConfigKey& k, TEntries& e, char sep, const std::vector<TProfit>& v) {
    e.push_back({k.group, k.section, k.key, std::to_string(v.size())});
    for (size_t i = 0; i < v.size(); ++i) {
        const int n = static_cast<int>(i);
        e.push_back({k.group, k.section, ProfitKey(n, "Overlap"), std::to_string(v[i].Overlap)});
        e.push_back({k.group, k.section, ProfitKey(n, "Profit"),
                     FloatToStrShortest(FromCurrency(v[i].Profit), sep)});
    }
}

// --- setting ---

bool StartsWithText(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           SameText(std::string_view(text).substr(0, prefix.size()), prefix);
}

// A name or address goes into the catalog's replies between marks: no marks, no controls.
std::string CheckedUserText(const std::string& name, const std::string& value, size_t limit) {
    const std::string v = Trim(value);
    // Bytes are tested as unsigned, so UTF-8 bytes above 127 pass and only ASCII controls, tab and
    // newline among them, and the two marks are refused.
    const bool clean = std::none_of(v.begin(), v.end(), [](char c) {
        return c == '<' || c == '>' || static_cast<unsigned char>(c) < 32;
    });
    // The length is counted in characters of the trimmed text, not in bytes; the error echoes the
    // value as the user gave it.
    if (!clean || !IsValidUtf8(v) || Utf8Length(v) > limit)
        throw EConvertError(Format("Недопустимое значение %s=%s: не более %d символов, без < и >",
                                   {name, value, static_cast<int>(limit)}));
    return v;
}

int32_t CheckedKeyInteger(const TConfigKey& k, const std::string& name, const std::string& value) {
    // The row's bounds are narrowed to 32 bits; the MaxStake row's bounds are exactly the 32-bit
    // limits, so they survive the cast.
    return CheckedInteger(name, value, static_cast<int32_t>(k.lo), static_cast<int32_t>(k.hi));
}

void Set(const TConfigKey& k, const std::string& name, const std::string& value, int32_t& v) {
    v = CheckedKeyInteger(k, name, value);
}
void Set(const TConfigKey& k, const std::string& name, const std::string& value, uint8_t& v) {
    v = static_cast<uint8_t>(CheckedKeyInteger(k, name, value));
}
void Set(const TConfigKey& k, const std::string& name, const std::string& value, bool& v) {
    // The flag rows' range 0..1 lets only "0" or "1" through.
    v = CheckedKeyInteger(k, name, value) != 0;
}
void Set(const TConfigKey& k, const std::string& name, const std::string& value, TCurrency& v) {
    // The text is checked against the range and decimals before it is scaled to TCurrency.
    v = ToCurrency(CheckedReal(name, value, k.lo, k.hi, k.decimals));
}
void Set(const TConfigKey& k, const std::string& name, const std::string& value, long double& v) {
    v = CheckedReal(name, value, k.lo, k.hi, k.decimals);
}
void Set(const TConfigKey& k, const std::string&, const std::string& value,
         std::array<uint8_t, kMaxNumber>& v) {
    // At most one digit per number.
    if (value.size() > kMaxNumber)
        throw EConvertError(Format("Недопустимое значение %s=%s: не более %d цифр",
                                   {std::string(k.key), value, kMaxNumber}));
    // Each character must be a digit from lo to hi; with lo 1 and hi 9, "0" or a letter is
    // refused, naming the offending character.
    for (char c : value)
        if (c < '0' + k.lo || c > '0' + k.hi)
            throw EConvertError(RuleErrorText(k, k.key, std::string(1, c)));
    v = ParseSegmentsText(value);
}
void Set(const TConfigKey& k, const std::string& name, const std::string& value,
         std::vector<TProfit>& v) {
    const size_t old = v.size();
    // Resizing keeps the existing entries; new ones get prize 0 and an overlap equal to their
    // index, e.g. growing from 2 to 4 gives entries 2 and 3 overlaps 2 and 3, while shrinking
    // drops the last entries.
    v.resize(static_cast<size_t>(CheckedKeyInteger(k, name, value)));
    for (size_t i = old; i < v.size(); ++i) v[i].Overlap = static_cast<uint8_t>(i);
}
void Set(const TConfigKey& k, const std::string& name, const std::string& value, std::string& v) {
    // Types handled here return; Address, File and any other type fall through to the trimmed
    // check below.
    switch (k.type) {
        case T::Text:
            // Free text is cut, not checked or trimmed.
            v = Utf8Left(value, k.maxLength);
            return;
        case T::Formula:
            v = CheckedFormula(name, value);
            return;
        case T::UserText:
            v = CheckedUserText(name, value, k.maxLength);
            return;
        case T::Email: {
            const std::string email = CheckedUserText(name, value, k.maxLength);
            // An empty address is allowed and clears it; a non-empty one needs an @ and no space.
            if (!email.empty() &&
                (email.find('@') == std::string::npos || email.find(' ') != std::string::npos))
                throw EConvertError(Format("Недопустимый адрес электронной почты: %s", {value}));
            v = email;
            return;
        }
        case T::ComputerId:
            // Always refused: only loading or the program fills this field.
            throw EConvertError("Идентификатор компьютера создается программой и не изменяется");
        case T::Host:
            // The host is trimmed but not otherwise checked.
            v = Trim(value);
            return;
        case T::Verbatim:
            v = value;
            return;
        default:
            break;
    }
    const std::string trimmed = Trim(value);
    if (!trimmed.empty()) {
        // Existence is checked only for a non-empty name; a negative FileSize is taken as missing.
        if (k.type == T::File && FileSize(trimmed) < 0)
            throw EConvertError(Format("Файл \"%s\" не найден!", {trimmed}));
        // Only the scheme is checked; the rest of the address is not parsed.
        if (k.type == T::Address && !StartsWithText(trimmed, "https://") &&
            !StartsWithText(trimmed, "http://"))
            throw EConvertError(RuleErrorText(k, name, value));
    }
    // An empty address switches the service off.
    v = trimmed.empty() ? std::string(k.fallbackText) : trimmed;
}

// "Profit_<i>_Overlap" / "Profit_<i>_Profit": the entry index and whether it is the prize.
std::optional<std::pair<int, bool>> ProfitKeyOf(const std::string& key) {
    // Lowering makes the match ignore case; 7 is the length of "profit_".
    const std::string lower = LowerCase(key);
    if (lower.rfind("profit_", 0) != 0) return std::nullopt;
    // The first underscore after the prefix ends the index, e.g. "Profit_3_Profit" gives index
    // text "3" and field "profit", so the result is (3, true).
    const size_t sep = lower.find('_', 7);
    if (sep == std::string::npos) return std::nullopt;
    auto index = TryStrToInt(lower.substr(7, sep - 7));
    const std::string field = lower.substr(sep + 1);
    // A non-numeric or negative index, or any field other than the two, means the key is not a
    // prize entry.
    if (!index || *index < 0 || (field != "overlap" && field != "profit")) return std::nullopt;
    return std::make_pair(*index, field == "profit");
}

}  // namespace

// Every row in the table's order, which is the order keys are written.
std::span<const TConfigKey> ConfigKeys() {
    return kConfigKeys;
}

const TConfigKey& FindConfigKey(const std::string& section, const std::string& key) {
    // Linear search; the first row matching both names ignoring case wins.
    for (const TConfigKey& k : kConfigKeys)
        if (SameText(section, k.section) && SameText(key, k.key)) return k;
    throw EConvertError(Format("Неизвестный параметр: [%s] %s", {section, key}));
}

int32_t ClampIntegerToKey(const TConfigKey& key, int64_t value) {
    // Clamps in 64 bits before narrowing, so values beyond 32 bits land on the nearest bound.
    return static_cast<int32_t>(
        std::clamp(value, static_cast<int64_t>(key.lo), static_cast<int64_t>(key.hi)));
}

long double ClampRealToKey(const TConfigKey& key, long double value, long double nanValue) {
    // Needed because comparisons with NaN are false, so std::clamp would hand NaN back unchanged.
    if (std::isnan(value)) return nanValue;
    return std::clamp(value, key.lo, key.hi);
}

std::string ListedValue(const TConfigEntry& entry) {
    // Matches exactly, not ignoring case; entries built by AppendConfigKeyEntries carry the
    // table's own spellings. An empty secret stays empty, so a listing still shows that it is
    // unset.
    for (const TConfigKey& k : kConfigKeys)
        if (k.secret && entry.section == k.section && entry.key == k.key)
            return entry.value.empty() ? std::string() : "***";
    return entry.value;
}

std::string RuleErrorText(const TConfigKey& key, const std::string& name,
                          const std::string& value) {
    // All integer-like types share one range text; a segment error names only the digit, and a
    // formula is only ever refused for being blank.
    switch (key.type) {
        case T::Integer:
        case T::Flag:
        case T::PrizeCount:
        case T::ProxyMode:
        case T::Port:
            return IntegerRangeText(name, value, static_cast<int32_t>(key.lo),
                                    static_cast<int32_t>(key.hi));
        case T::Money:
        case T::Coefficient:
            return RealRangeText(name, value, key.lo, key.hi, key.decimals);
        case T::Segments:
            return DigitRangeText(value, static_cast<int>(key.lo), static_cast<int>(key.hi));
        case T::Formula:
            return EmptyFormulaText(name);
        case T::Address:
            return Format(
                "Недопустимое значение %s=%s: адрес должен начинаться с https:// или http://",
                {name, value});
        default:
            return Format("Недопустимое значение %s=%s", {name, value});
    }
}

void LoadConfigKey(const TIniFile& ini, const TConfigKey& key, TConfigSettings& settings) {
    // The accessor yields a reference to the member, and overload resolution on its type picks the
    // Load overload.
    std::visit([&](auto ref) { Load(ini, key, ref(settings)); }, key.field);
}

void AppendConfigKeyEntries(const TConfigKey& key, const TConfigSettings& settings,
                            char decimalSeparator, std::vector<TConfigEntry>& entries) {
    // The accessor only reads here.
    auto& s = const_cast<TConfigSettings&>(settings);
    // The member's type picks the Append overload, the same way LoadConfigKey picks Load.
    std::visit([&](auto ref) { Append(key, entries, decimalSeparator, ref(s)); }, key.field);
}

void SetConfigKey(const TConfigKey& key, TConfigSettings& settings, const std::string& name,
                  const std::string& value) {
    // Every Set overload checks before it writes, so a refused value leaves the settings
    // unchanged.
    std::visit([&](auto ref) { Set(key, name, value, ref(settings)); }, key.field);
}

bool SetPrizeEntry(TConfigSettings& settings, const std::string& section, const std::string& key,
                   const std::string& value) {
    // Returning false lets the caller go on to look the key up in the table.
    if (!SameText(section, kStakes)) return false;
    const auto profit = ProfitKeyOf(key);
    if (!profit) return false;
    std::vector<TProfit>& profits = settings.data.Profits;
    // The entry must already exist, so the count comes first; e.g. with Profits=2, Profit_2_Profit
    // is refused.
    if (profit->first >= static_cast<int>(profits.size()))
        throw EConvertError(
            Format("Записи выигрыша %d нет: сначала задайте STAKES Profits", {profit->first}));
    TProfit& p = profits[profit->first];
    // A prize is checked as money in 0..kMoneyMax; an overlap is checked as an integer in
    // 0..kCombSize.
    if (profit->second)
        p.Profit = CheckedMoney(key, value);
    else
        p.Overlap = static_cast<uint8_t>(CheckedInteger(key, value, 0, kCombSize));
    return true;
}

}  // namespace zentrix
