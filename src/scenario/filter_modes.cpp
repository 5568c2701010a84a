/*
 * Describes the 32 row-selection modes and 6 stop rules as tables indexed by mode number. Each
 * mode row gives its filter code, dialog item, tested column, cell kind, comparison and fallback.
 * Index lookups return empty or kOutOfTableText outside a table, and MatchPrefix reads a code from
 * the front of a word. TLevelTest reads the level text once in its constructor: a sorted integer
 * list for list modes, or one integer bound for at-least and at-most modes. Passes then converts
 * each row's cell through CellNumber and compares it, so one test object can run over a whole
 * table.
 */
#include "scenario/filter_modes.h"

#include <algorithm>
#include <optional>

#include "core/comb_text.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// How a cell is read: None is never read (LNO), Integer is trimmed then read by TryStrToInt,
// Number is read untrimmed by TryStrToFloat, and Value takes the row's parsed Value.
enum class TCell { None, Integer, Number, Value };
enum class TTest { All, AtLeast, AtMost, InList };

struct TLevelMode {
    const char* code;
    const char* item;
    // A pointer to the TStatValues text member the mode tests; null for LNO and LVA.
    std::string TStatValues::*column;
    TCell cell;
    TTest test;
    long double fallback;  // what an unconvertible cell counts as
};

using S = TStatValues;
// The fallback of most at-most modes: an unreadable cell passes such a test only when the bound is
// at least this value.
constexpr long double kHigh = 65535;

// clang-format off
const TLevelMode kLevelModes[kLevelModeCount] = {
    {"LNO", "Весь список (без условий)", nullptr, TCell::None, TTest::All, 0},
    {"LMV", "\"Глубина\": не менее заданного значения", &S::Depth, TCell::Integer, TTest::AtLeast, 0},
    {"LMP", "\"Глубина\": не менее заданного процента", &S::DepthPercent, TCell::Number, TTest::AtLeast, 0},
    {"LLV", "\"Глубина\": не более заданного значения", &S::Depth, TCell::Integer, TTest::AtMost, kHigh},
    {"LLP", "\"Глубина\": не более заданного процента", &S::DepthPercent, TCell::Number, TTest::AtMost, kHigh},
    {"LDV", "\"Глубина\": из заданного списка значений", &S::Depth, TCell::Integer, TTest::InList, 0},
    {"LDP", "\"Глубина\": из заданного списка процентов", &S::DepthPercent, TCell::Number, TTest::InList, 0},
    {"DMV", "\"Отклонение\": не менее заданного значения", &S::Deviation, TCell::Integer, TTest::AtLeast, 0},
    {"DMP", "\"Отклонение\": не менее заданного процента", &S::DeviationPercent, TCell::Number, TTest::AtLeast, 0},
    {"DLV", "\"Отклонение\": не более заданного значения", &S::Deviation, TCell::Integer, TTest::AtMost, kHigh},
    {"DLP", "\"Отклонение\": не более заданного процента", &S::DeviationPercent, TCell::Number, TTest::AtMost, kHigh},
    {"DDV", "\"Отклонение\": из заданного списка значений", &S::Deviation, TCell::Integer, TTest::InList, 0},
    {"DDP", "\"Отклонение\": из заданного списка процентов", &S::DeviationPercent, TCell::Number, TTest::InList, 0},
    {"CMV", "\"Количество\": не менее заданного значения", &S::Count, TCell::Integer, TTest::AtLeast, 0},
    {"CMP", "\"Количество\": не менее заданного процента", &S::CountPercent, TCell::Number, TTest::AtLeast, 0},
    {"CLV", "\"Количество\": не более заданного значения", &S::Count, TCell::Integer, TTest::AtMost, kHigh},
    {"CLP", "\"Количество\": не более заданного процента", &S::CountPercent, TCell::Number, TTest::AtMost, kHigh},
    {"CDV", "\"Количество\": из заданного списка значений", &S::Count, TCell::Integer, TTest::InList, 0},
    {"CDP", "\"Количество\": из заданного списка процентов", &S::CountPercent, TCell::Number, TTest::InList, 0},
    {"WMV", "\"Вес\": не менее заданного значения", &S::Weight, TCell::Number, TTest::AtLeast, 0},
    {"WLV", "\"Вес\": не более заданного значения", &S::Weight, TCell::Number, TTest::AtMost, 0},
    {"WDV", "\"Вес\": из заданного списка значений", &S::Weight, TCell::Number, TTest::InList, 0},
    {"PIM", "\"Период min\": не менее заданного значения", &S::PeriodMin, TCell::Integer, TTest::AtLeast, 0},
    {"PIL", "\"Период min\": не более заданного значения", &S::PeriodMin, TCell::Integer, TTest::AtMost, kHigh},
    {"PIR", "\"Период min\": из заданного списка значений", &S::PeriodMin, TCell::Integer, TTest::InList, 0},
    {"PAM", "\"Период\": не менее заданного значения", &S::Period, TCell::Number, TTest::AtLeast, 0},
    {"PAL", "\"Период\": не более заданного значения", &S::Period, TCell::Number, TTest::AtMost, 0},
    {"PAR", "\"Период\": из заданного списка значений", &S::Period, TCell::Number, TTest::InList, 0},
    {"PXM", "\"Период max\": не менее заданного значения", &S::PeriodMax, TCell::Integer, TTest::AtLeast, 0},
    {"PXL", "\"Период max\": не более заданного значения", &S::PeriodMax, TCell::Integer, TTest::AtMost, kHigh},
    {"PXR", "\"Период max\": из заданного списка значений", &S::PeriodMax, TCell::Integer, TTest::InList, 0},
    {"LVA", "\"Значения\": из заданного списка значений", nullptr, TCell::Value, TTest::InList, 0},
};

struct TStopRule {
    const char* code;
    const char* item;
};

// The row order matches TStopMode: kStopNone is "SF", kStopCombs is "SC", and so on through
// kStopPercent, "SP".
const TStopRule kStopRules[kStopModeCount] = {
    {"SF", "Обработать все записи"},
    {"SC", "Количеству оставшихся комбинаций"},
    {"SZ", "Пока список не будет пуст и откатить на шаг"},
    {"ST", "Количеству шагов"},
    {"SV", "Значению в списке статистики"},
    {"SP", "Процентному соотношению в списке статистики"},
};
// clang-format on

bool InTable(int mode, int count) {
    return mode >= 0 && mode < count;
}

// Scans in table order and returns the first code that starts the word, ignoring case, so "lmv:5"
// yields LMV. A code listed earlier that is a prefix of a later code would always win over it.
template <typename T, size_t N>
int MatchPrefix(const T (&table)[N], std::string_view word) {
    for (size_t i = 0; i < N; ++i) {
        std::string_view code = table[i].code;
        if (word.size() >= code.size() && SameText(word.substr(0, code.size()), code))
            return static_cast<int>(i);
    }
    return -1;
}

const std::pair<std::string TStatValues::*, const char*> kColumnNames[] = {
    {&S::Count, "Количество"},     {&S::CountPercent, "Кол-во в %"},
    {&S::Deviation, "Отклонение"}, {&S::DeviationPercent, "Откл-ие в %"},
    {&S::Depth, "Глубина"},        {&S::DepthPercent, "Глубина в %"},
    {&S::Weight, "Вес"},           {&S::PeriodMin, "Период min"},
    {&S::Period, "Период"},        {&S::PeriodMax, "Период max"},
};

// Used only in conversion error messages; an unlisted or null column gives an empty name.
std::string ColumnName(std::string TStatValues::*column) {
    for (const auto& [member, name] : kColumnNames)
        if (member == column) return name;
    return {};
}

// The cell as a number. An unconvertible cell counts as the mode's fallback; the list modes have
// none, so such a cell is an error that stops the run rather than a row silently passed over.
long double CellNumber(const TLevelMode& m, const TStatValues& row) {
    // LVA reads the statistic's own parsed label value, so no text conversion can fail here.
    if (m.cell == TCell::Value) return row.Value;
    const std::string& text = row.*(m.column);
    if (m.cell == TCell::Integer) {
        if (auto v = TryStrToInt(Trim(text))) return *v;
    } else if (auto v = TryStrToFloat(text)) {
        return *v;
    }
    // With fallback 0, an unreadable cell fails an at-least test whose bound is positive. With
    // kHigh, it fails an at-most test whose bound is below kHigh.
    if (m.test != TTest::InList) return m.fallback;
    // The message names the cell text, its column caption and the row label, and says whether an
    // integer or a number was expected.
    throw EConvertError(
        Format("Значение \"%s\" в столбце \"%s\" (строка [%s]) не является %s",
               {text, ColumnName(m.column), row.Label,
                std::string(m.cell == TCell::Integer ? "целым числом" : "числом")}));
}

}  // namespace

std::string_view LevelModeCode(int mode) {
    return InTable(mode, kLevelModeCount) ? kLevelModes[mode].code : "";
}

std::string_view StopModeCode(int mode) {
    return InTable(mode, kStopModeCount) ? kStopRules[mode].code : "";
}

std::string LevelModeItem(int mode) {
    return InTable(mode, kLevelModeCount) ? kLevelModes[mode].item : kOutOfTableText;
}

std::string StopModeItem(int mode) {
    return InTable(mode, kStopModeCount) ? kStopRules[mode].item : kOutOfTableText;
}

int MatchLevelCode(std::string_view word) {
    return MatchPrefix(kLevelModes, word);
}

int MatchStopCode(std::string_view word) {
    return MatchPrefix(kStopRules, word);
}

// Hard-coded rather than taken from the table. Modes 0, 5, 6, 11, 12, 17, 18 and 31 are outside.
// Within 19..30, the list modes WDV, PIR, PAR and PXR also count as per-value.
bool IsPerValueMode(int mode) {
    return (mode >= 1 && mode <= 4) || (mode >= 7 && mode <= 10) || (mode >= 13 && mode <= 16) ||
           (mode >= 19 && mode <= 30);
}

// True for the rows whose test is a value list, LVA included; false outside the table.
bool IsListMode(int mode) {
    return InTable(mode, kLevelModeCount) && kLevelModes[mode].test == TTest::InList;
}

// Returns null for LNO, for LVA and for any index outside the table.
std::string TStatValues::*LevelModeField(int mode) {
    return InTable(mode, kLevelModeCount) ? kLevelModes[mode].column : nullptr;
}

// Builds a one-off test, so the level text is parsed again on every call; TLevelTest avoids this
// across many rows.
bool LevelTest(int mode, const TStatValues& row, std::string_view level) {
    return TLevelTest(mode, level).Passes(row);
}

// An out-of-range mode leaves both list and bound empty, so Passes refuses every row.
TLevelTest::TLevelTest(int mode, std::string_view level) : mode_(mode) {
    if (!InTable(mode, kLevelModeCount)) return;
    const TTest test = kLevelModes[mode].test;
    if (test == TTest::InList) {
        // Sorted so Passes can binary-search; duplicates do no harm to that search.
        TIntArray list = ParseIntList(level);
        list_.assign(list.begin(), list.end());
        std::sort(list_.begin(), list_.end());
    } else if (test != TTest::All) {
        // A level that does not read as an integer leaves bound_ empty, and then no row passes.
        bound_ = TryStrToInt(Trim(level));
    }
}

bool TLevelTest::Passes(const TStatValues& row) const {
    if (!InTable(mode_, kLevelModeCount)) return false;
    const TLevelMode& m = kLevelModes[mode_];
    if (m.test == TTest::All) return true;
    // For list modes this can throw EConvertError, which ends the table scan instead of skipping
    // the row.
    const long double cell = CellNumber(m, row);
    if (m.test == TTest::InList) {
        // Only a whole number within the list's range can equal one of its values.
        if (list_.empty() || !(cell >= list_.front() && cell <= list_.back())) return false;
        // The range check also keeps this cast within int32_t. For example, with list {3,5,10},
        // cell 5.0 casts to 5 and is found, while cell 5.5 casts to 5 and fails the equality test.
        const auto whole = static_cast<int32_t>(cell);
        return whole == cell && std::binary_search(list_.begin(), list_.end(), whole);
    }
    // CellNumber has already run, so an unreadable cell in a non-list mode reaches this point with
    // its fallback value.
    if (!bound_) return false;
    return m.test == TTest::AtLeast ? cell >= *bound_ : cell <= *bound_;
}

}  // namespace zentrix
