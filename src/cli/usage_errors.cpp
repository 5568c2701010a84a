/*
 * Translates the command-line parser's English error messages into Russian. It tries a fixed,
 * ordered list of regular-expression forms and fills the matching form's Russian template with the
 * captured groups. The form list is compiled once, on first use, and reused by every later call. A
 * translated message then has padded decimals such as "0.000000" shortened. A message that no form
 * matches is returned as it is when it already holds non-ASCII bytes, and otherwise gets a Russian
 * lead. UsageFailureMessage adds a line that names the help commands.
 */
#include "cli/usage_errors.h"

// GCC 12 warns of an uninitialized std::function inside std::regex's compiler, a false alarm of
// that release (GCC bug 105562).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <regex>

namespace zentrix::cli {

namespace {

// One translation rule: the whole message must match the pattern (regex_match, not a search), and
// the Russian text is the format string given to match.format.
struct TForm {
    std::regex pattern;
    const char* russian;  // $1, $2 ... stand for the pattern's groups
};

// The first form that matches wins, so the order of the table matters. A specific message such as
// "Exactly 1 option from [a,b] is required" must come before the generic "(.+) is required", which
// would match it too.
const std::vector<TForm>& Forms() {
    static const std::vector<TForm> forms = [] {
        const std::pair<const char*, const char*> table[] = {
            {"Could not convert: (.+) = (.*)", "Значение параметра $1 не распознано: \"$2\""},
            {"The value (.+) is not an allowed value for (.+)",
             "Значение \"$1\" недопустимо для параметра $2"},
            {"(.+): too many inputs for a flag", "Параметр $1 не принимает значения"},
            {"(.+): Should be true/false or a number",
             "Параметр $1: ожидается true, false или число"},
            {"(.+): Value (.+) not in range (.+) to (.+)",
             "Параметр $1: значение $2 вне диапазона от $3 до $4"},
            {"(.+): (.+) not in \\{(.*)\\}", "Параметр $1: значение \"$2\" не из списка {$3}"},
            {"(.+): File does not exist: (.+)", "Параметр $1: файл \"$2\" не найден"},
            {"(.+): Directory does not exist: (.+)", "Параметр $1: папка \"$2\" не найдена"},
            {"(.+): Path does not exist: (.+)", "Параметр $1: путь \"$2\" не найден"},
            {"A subcommand is required", "Не указана команда"},
            {"Requires at least (\\d+) subcommands", "Нужно указать команд: не меньше $1"},
            {"Exactly 1 option from \\[(.+)\\] is required",
             "Нужно указать ровно один из параметров [$1]"},
            {"At least 1 option from \\[(.+)\\] is required",
             "Нужно указать хотя бы один из параметров [$1]"},
            {"(.+) is required", "Не указан обязательный параметр $1"},
            {"The following arguments? (?:was|were) not expected: (.+)",
             "Лишние или неизвестные аргументы: $1"},
            {"Expected exactly (\\d+) arguments to (.+), got (\\d+)",
             "Параметру $2 нужно значений: $1, указано: $3"},
            {"Expected at least (\\d+) arguments to (.+), got (\\d+)",
             "Параметру $2 нужно значений: не меньше $1, указано: $3"},
            {"(.+): (\\d+) required (.+) missing", "Параметру $1 не указано значение ($3)"},
            {"(.+): At least (\\d+) required but received (\\d+)",
             "Параметру $1 нужно значений: не меньше $2, указано: $3"},
            {"(.+): At Most (\\d+) required but received (\\d+)",
             "Параметру $1 нужно значений: не больше $2, указано: $3"},
            {"(.+) requires (.+)", "Параметр $1 требует параметра $2"},
            {"(.+) excludes (.+)", "Параметр $1 несовместим с параметром $2"},
        };
        std::vector<TForm> built;
        for (const auto& [pattern, russian] : table)
            built.push_back({std::regex(pattern), russian});
        return built;
    }();
    return forms;
}

// The range validator prints its bounds as "0.000000": shown as "0".
std::string ShortNumbers(std::string text) {
    // Drops an all-zero fraction: "0.000000" becomes "0" and "10.000000" becomes "10". Both
    // patterns rewrite every such number in the message, including values echoed from the command
    // line.
    static const std::regex zeros("(\\d)\\.0+\\b");
    // Runs after the zeros pattern, which has already handled all-zero fractions. The lazy digit
    // group stops before the run of zeros at the word's end, so "2.500000" becomes "2.5".
    static const std::regex trailing("(\\d\\.\\d*?)0+\\b");
    text = std::regex_replace(text, zeros, "$1");
    return std::regex_replace(text, trailing, "$1");
}

// Any byte of 0x80 or above counts as non-ASCII, as any UTF-8 Cyrillic byte is. An empty string
// counts as ASCII.
bool Ascii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

std::string RussianUsageError(const std::string& message) {
    // A linear scan over all forms on each call, stopping at the first full match.
    for (const TForm& form : Forms()) {
        std::smatch match;
        if (std::regex_match(message, match, form.pattern))
            return ShortNumbers(match.format(form.russian));
    }
    // The program's own checks already speak Russian.
    if (!Ascii(message)) return message;
    // An unmatched English message keeps its own words after the Russian lead.
    return "Ошибка в командной строке: " + message;
}

std::string UsageFailureMessage(const CLI::App* app, const CLI::Error& error) {
    // A null app falls back to the fixed program name.
    const std::string name = app ? app->get_name() : std::string("zentrix-cli");
    // The result always ends with a newline after the help hint.
    return RussianUsageError(error.what()) + "\nСправка: " + name + " --help или " + name +
           " КОМАНДА --help\n";
}

}  // namespace zentrix::cli
