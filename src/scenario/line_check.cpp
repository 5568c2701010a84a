/*
 * Checks scenario lines before a run and raises EConvertError with a Russian reason that names the
 * failing field. A line splits on "|" into a command, up to seven filter texts and a comment.
 * CheckCommandText and CheckFilterText check each "#"-separated word in a fixed order, and
 * CheckScenarioLine prefixes the reason with the command or filter slot. CheckStakeCommentLength
 * expands the line's filters to their longest variant to make sure the stake comment fits its
 * limit. FindLineProblems checks every line and lists the first five problems.
 */
#include "scenario/line_check.h"

#include <algorithm>
#include <optional>

#include "core/comb_text.h"
#include "scenario/filter_item.h"
#include "scenario/filter_item_dialog.h"
#include "scenario/filter_modes.h"
#include "scenario/filter_variants.h"
#include "scenario/scenario_line.h"
#include "stats/stat_list.h"
#include "stats/stat_table.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// Command, seven filters, comment.
constexpr size_t kLineFields = 2 + kFilterSlotCount;
// The words of a filter: flags, statistic, level, stop rule and weights.
constexpr size_t kFilterWords = 5;
// How many problems of a file are listed one by one.
constexpr size_t kProblemsShown = 5;

// Every check raises EConvertError, because CheckScenarioLine and FindLineProblems catch only that
// type to add context and count the line.
[[noreturn]] void Refuse(const std::string& reason) {
    throw EConvertError(reason);
}

// A word and its value after ":", as the decoders read them (consecutive ":" count as one); a
// second value is refused, since the decoders would drop it.
struct TCodeWord {
    std::string head;
    std::optional<std::string> value;
};

// For example, "LMV:5" gives head "LMV" and value "5", a bare "LMV" gives no value, and "LMV:5:6"
// is refused.
TCodeWord SplitCodeWord(std::string_view word) {
    const std::vector<std::string> parts = SplitAny(word, ":");
    TCodeWord split;
    if (parts.empty()) return split;
    split.head = Trim(parts[0]);
    if (parts.size() > 1) split.value = Trim(parts[1]);
    if (parts.size() > 2) Refuse(Format("лишнее \":%s\" в \"%s\"", {parts[2], std::string(word)}));
    return split;
}

// A whole number 0..2147483647, digits only.
bool IsCount(std::string_view text) {
    // The leading-digit test refuses signs and spaces that the integer parser might otherwise
    // accept. The parser bounds the value to int32_t.
    return !text.empty() && text[0] >= '0' && text[0] <= '9' && TryStrToInt(text).has_value();
}

// A coefficient as the dialog writes it: an optional "-", digits, and a "." or "," with digits.
bool IsCoefficient(std::string_view text) {
    // The first "." or "," is skipped and any later one is refused. For example, "-1.5" and "2,25"
    // pass, "1.2.3" fails, and "-" or "." fails for lack of digits.
    size_t i = text.starts_with('-') ? 1 : 0;
    size_t digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if ((text[i] == '.' || text[i] == ',') && points++ == 0)
            continue;
        else
            return false;
    }
    return digits > 0;
}

// Lists every token of a table, for the "допустимы" part of the messages.
template <class TToken>
std::string Tokens(int count, TToken token) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.emplace_back(token(i));
    return Join(names, ", ");
}

// Needs an exact, case-insensitive match, unlike the prefix matching in MatchLevelCode.
int FindToken(std::string_view word, int count, std::string_view (*token)(int)) {
    for (int i = 0; i < count; ++i)
        if (SameText(word, token(i))) return i;
    return -1;
}

// For example, "TSD1" means direction T, selection S, mode D and sort column 1. The column must
// fall within the statistics table's captions.
void CheckFlagsWord(const std::string& word) {
    const int columns = static_cast<int>(StatColumnCaptions().size());
    const bool flags = word.size() >= 4 && (word[0] == 'T' || word[0] == 'B') &&
                       (word[1] == 'S' || word[1] == 'M') && (word[2] == 'D' || word[2] == 'F');
    const std::optional<int32_t> column =
        flags ? TryStrToInt(std::string_view(word).substr(3)) : std::nullopt;
    // A leading "+" or "-" on the column is refused even when it would parse as an integer.
    if (!column || *column < 0 || *column >= columns || word[3] == '+' || word[3] == '-')
        Refuse(
            Format("первое слово \"%s\" должно состоять из направления (T или B), выделения (S "
                   "или M), режима (D или F) и номера столбца сортировки от 0 до %d, например "
                   "TSD1",
                   {word, columns - 1}));
}

// The registry entry of the statistic word; refused when the registry has none by that code.
const TStatMethod& CheckStatisticWord(const std::string& word, const TStatList& registry) {
    const TCodeWord split = SplitCodeWord(word);
    const int entry = registry.FindCode(split.head);
    if (entry < 0) Refuse(Format("статистики \"%s\" в программе нет", {split.head}));
    const TStatMethod& method = registry.MethodAt(entry);
    // A statistic word without ":" and window lengths is refused, as are lengths that
    // BadWindowLengths rejects.
    if (!split.value || BadWindowLengths(*split.value))
        Refuse(
            Format("длины выборки \"%s\" статистики %s должны быть списком чисел, например 10 "
                   "или 5-50;5",
                   {split.value.value_or(""), method.Class->CodeOf(method.Index)}));
    return method;
}

// The level mode of the word.
int CheckLevelWord(const std::string& word, const TStatMethod& method) {
    const TCodeWord split = SplitCodeWord(word);
    const int mode = FindToken(split.head, kLevelModeCount, LevelModeCode);
    if (mode < 0)
        Refuse(Format("неизвестный режим выделения \"%s\"; допустимы %s",
                      {split.head, Tokens(kLevelModeCount, LevelModeCode)}));
    // Checked in the dialog's order: unknown mode, then value-list support, then the value list.
    if (mode == kLevelByValue && !method.Class->CanParse()) Refuse(kNoValueListMode);
    if (mode != kLevelAll && ParseIntList(split.value.value_or("")).empty())
        Refuse(Format("значения \"%s\" режима %s должны быть списком чисел",
                      {split.value.value_or(""), split.head}));
    return mode;
}

int CheckStopWord(const std::string& word) {
    const TCodeWord split = SplitCodeWord(word);
    const int mode = FindToken(split.head, kStopModeCount, StopModeCode);
    if (mode < 0)
        Refuse(Format("неизвестное условие остановки \"%s\"; допустимы %s",
                      {split.head, Tokens(kStopModeCount, StopModeCode)}));
    // Every stop rule needs a count, including SF.
    if (!split.value || !IsCount(*split.value))
        Refuse(Format("число условия остановки %s \"%s\" должно быть от 0 до %d",
                      {split.head, split.value.value_or(""), kMaxStopValue}));
    return mode;
}

void CheckWeightsWord(const std::string& word) {
    const std::vector<std::string> parts = SplitAny(word, ":");
    bool ok = parts.size() == 5;
    for (size_t i = 0; ok && i < 3; ++i) ok = IsCoefficient(Trim(parts[i]));
    // The three coefficients are trimmed, but the two flags must be exactly "0" or "1" with no
    // spaces.
    for (size_t i = 3; ok && i < 5; ++i) ok = parts[i] == "0" || parts[i] == "1";
    if (!ok)
        Refuse(
            Format("веса \"%s\" должны быть тремя числами и двумя флагами 0 или 1 через \":\", "
                   "например 1.5:0.25:1:1:0",
                   {word}));
}

// The stake comment before it is cut.
std::string StakeCommentText(int line, int variant, const std::string& comment,
                             const TScriptCommand& command, const TFilterVar& parts) {
    // The line and variant numbers, then the comment, then the short command text and the joined
    // filter parts after " @ ".
    std::string text = Format("%.2d.%.3d:", {line, variant});
    if (!comment.empty()) text += " " + comment;
    text += " @ " + ShortCommandText(command) + " + " + JoinFilterParts(parts);
    return text;
}

}  // namespace

void CheckCommandText(std::string_view text) {
    // The first word is the start list with an optional draw count. The second is the action, and
    // any further words are flags.
    const std::vector<std::string> words = SplitAny(text, "#");
    if (words.empty() || Trim(words[0]).empty())
        Refuse("не задан начальный список комбинаций (FULL, EXCL или CURR)");
    const TCodeWord base = SplitCodeWord(words[0]);
    if (FindToken(base.head, kStartCombsCount, StartCombsToken) < 0)
        Refuse(Format("неизвестный начальный список \"%s\"; допустимы %s",
                      {base.head, Tokens(kStartCombsCount, StartCombsToken)}));
    if (base.value && !IsCount(*base.value))
        Refuse(Format("количество тиражей \"%s\" должно быть числом от 0 до %d",
                      {*base.value, kMaxStopValue}));
    if (words.size() > 1 && FindToken(Trim(words[1]), kResultCombsCount, ResultCombsToken) < 0)
        Refuse(Format("неизвестное действие \"%s\"; допустимы %s",
                      {Trim(words[1]), Tokens(kResultCombsCount, ResultCombsToken)}));
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string flag = Trim(words[i]);
        // Empty flag words, such as those left by a trailing "#", are allowed.
        if (!flag.empty() && !SameText(flag, "CLR") && !SameText(flag, "NEX"))
            Refuse(Format("неизвестный флаг \"%s\"; допустимы CLR и NEX", {flag}));
    }
}

void CheckFilterText(std::string_view text, const TStatList& registry) {
    // An empty slot is a valid unused filter.
    if (Trim(text).empty()) return;
    const std::vector<std::string> words = SplitAny(text, "#");
    // Only separators ("#", " # "): no word at all.
    if (words.empty()) Refuse("не задана статистика");
    if (words.size() > kFilterWords)
        Refuse(Format("лишнее слово \"%s\": в фильтре не более пяти слов через \"#\"",
                      {words[kFilterWords]}));
    const std::string flags = Trim(words[0]);
    CheckFlagsWord(flags);
    if (words.size() < 2) Refuse("не задана статистика");
    const TStatMethod& method = CheckStatisticWord(words[1], registry);
    if (words.size() > 2) CheckLevelWord(words[2], method);
    // The multi-select refusal applies only when a stop word is present and its rule is SC.
    // CheckFlagsWord has already made sure that flags holds at least four characters.
    if (words.size() > 3 && CheckStopWord(words[3]) == kStopCombs && flags.size() > 1 &&
        flags[1] == 'M')
        Refuse(kMultiSelectStopRefused);
    if (words.size() > 4) CheckWeightsWord(words[4]);
}

void CheckScenarioLine(std::string_view line, const TStatList& registry) {
    // Separator lines carry no command or filters and are never checked.
    if (IsSeparatorLine(line)) return;
    RequireCp1251Text("Комментарий", LineComment(line));
    RequireCp1251Text("Строка сценария", line);
    const std::vector<std::string> fields = SplitAny(line, "|");
    // Names the first surplus field so the user can find it.
    if (fields.size() > kLineFields)
        Refuse(
            Format("В строке сценария полей больше %d (команда, 7 фильтров и комментарий): "
                   "лишнее \"%s\"",
                   {static_cast<int64_t>(kLineFields), fields[kLineFields]}));
    try {
        CheckCommandText(LineCommand(line));
    } catch (const EConvertError& e) {
        // Prefixes the reason with the command text, so the reason says which field failed.
        Refuse(Format("Команда \"%s\": %s", {LineCommand(line), std::string(e.what())}));
    }
    // Slots are numbered from 1, as in the message shown to the user.
    for (int slot = 1; slot <= kFilterSlotCount; ++slot) {
        const std::string filter = LineFilter(line, slot);
        try {
            CheckFilterText(filter, registry);
        } catch (const EConvertError& e) {
            Refuse(Format("Фильтр %d \"%s\": %s", {slot, filter, std::string(e.what())}));
        }
    }
}

std::string ScenarioStakeComment(int line, int variant, const std::string& comment,
                                 const TScriptCommand& command, const TFilterVar& parts) {
    // Cut by UTF-8 characters, not bytes, to the stake file's comment limit.
    return Utf8Left(StakeCommentText(line, variant, comment, command, parts),
                    kScenarioStakeCommentLimit);
}

void CheckStakeCommentLength(std::string_view line, const TStatList& registry, int lineNumber) {
    if (IsSeparatorLine(line)) return;
    std::vector<TFilterItem> items;
    for (const std::string& filter : LineFilters(line))
        if (!filter.empty()) items.push_back(DecodeFilterItem(filter, registry));
    // With no filters there is one variant and no parts.
    TFilterVar longest{};
    size_t variants = 1;
    if (!items.empty()) {
        try {
            const TFilterVariants expanded(items);
            longest = expanded.Longest();
            variants = expanded.Count();
        } catch (const ETooManyVariants& e) {
            // Turned into EConvertError so that FindLineProblems counts this line like any other
            // problem.
            Refuse(std::string(kTooManyVariants) + "\n\n" + e.what());
        }
    }
    const std::string comment = LineComment(line);
    // The variant count is passed as the variant number because it is the largest number, so its
    // text is at least as long as any variant's.
    const size_t length =
        Utf8Length(StakeCommentText(lineNumber, static_cast<int>(variants), comment,
                                    DecodeCommand(LineCommand(line)), longest));
    if (length > kScenarioStakeCommentLimit)
        Refuse(Format(
            "Комментарий ставки этой строки займет до %d символов, а в файле ставок для него %d: "
            "часть была бы отрезана, и рейтинг смешал бы варианты, различающиеся только ею. "
            "Сократите комментарий строки (в нем %d символов) или фильтры.",
            {static_cast<int64_t>(length), static_cast<int64_t>(kScenarioStakeCommentLimit),
             static_cast<int64_t>(Utf8Length(comment))}));
}

// For example, a count of 8 with 5 listed adds "... и еще строк с ошибками: 3".
std::string TLineProblems::Text() const {
    std::string text = Join(shown, "\n");
    if (count > static_cast<int>(shown.size()))
        text +=
            Format("\n... и еще строк с ошибками: %d", {count - static_cast<int>(shown.size())});
    return text;
}

// Every line is checked. Line numbers in the messages count from 1, and only the first
// kProblemsShown problems are kept as text, though all of them are counted.
TLineProblems FindLineProblems(const std::vector<std::string>& lines, const TStatList& registry) {
    TLineProblems problems;
    for (size_t i = 0; i < lines.size(); ++i) {
        try {
            CheckScenarioLine(lines[i], registry);
        } catch (const EConvertError& e) {
            if (problems.shown.size() < kProblemsShown)
                problems.shown.push_back(
                    Format("строка %d: %s", {static_cast<int64_t>(i + 1), std::string(e.what())}));
            ++problems.count;
        }
    }
    return problems;
}

}  // namespace zentrix
