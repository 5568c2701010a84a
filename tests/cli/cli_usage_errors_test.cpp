/*
 * Runs the command-line front end on malformed command lines and checks that each usage error is
 * reported in Russian. The first test pins the start of each message, exit status 2, the pointer
 * to the help command, and the absence of any leftover English hint. The second test calls
 * RussianUsageError directly. With a message it has no rule for, it keeps the original words after
 * a generic Russian lead. With the "requires" form, it rewrites the whole message.
 */
#include <gtest/gtest.h>

#include "cli/usage_errors.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace zentrix {
namespace {

using test::RunCommand;

// Real command lines: each usage error reads in Russian and says where the help is.
TEST(CliUsageErrors, ParserErrorsInRussian) {
    test::TTempDir dir;
    // Some expected texts end without a newline because the message goes on with bounds or details
    // that are not pinned here.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "Не указана команда\n"},
        {{"--dir", dir.Path(), "demo", "--seed", "abc"},
         "Значение параметра --seed не распознано: \"abc\"\n"},
        {{"--lock-wait", "5000", "game"},
         "Параметр --lock-wait: значение 5000 вне диапазона от 0 до 3600\n"},
        {{"--lock-wait", "nan", "game"}, "--lock-wait: ожидается число, задано \"nan\"\n"},
        {{"--lock-wait", "abc", "draws", "list"}, "--lock-wait: ожидается число, задано \"abc\"\n"},
        {{"--dir", dir.Path(), "systems", "generate", "--numbers", "12", "--guarantee", "3-if-3",
          "--seconds", "nan"},
         "--seconds: ожидается число, задано \"nan\"\n"},
        {{"--dir", dir.Path(), "systems", "generate", "--numbers", "12", "--guarantee", "3-if-3",
          "--moves", "-5"},
         "--moves: ожидается целое число от 0 до "},
        {{"game", "extra"}, "Лишние или неизвестные аргументы: extra\n"},
        {{"--decimal-separator", "ab", "game"}, "--decimal-separator: ожидается \".\" или \",\"\n"},
        {{"--dir", dir.Path(), "demo", "--draws"}, "Параметру --draws не указано значение ("},
        {{"draws", "add"}, "Не указан обязательный параметр NUMBER\n"},
    };
    for (const auto& [args, expected] : cases) {
        const test::TCliResult r = RunCommand(args);
        EXPECT_EQ(r.status, 2) << expected;
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with the expected text.
        EXPECT_EQ(r.err.rfind(expected, 0), 0u) << expected << " / " << r.err;
        EXPECT_NE(r.err.find("Справка: zentrix-cli --help"), std::string::npos) << r.err;
        // No untranslated "Run with" hint may remain in the error text.
        EXPECT_EQ(r.err.find("Run with"), std::string::npos) << r.err;
    }
}

TEST(CliUsageErrors, UnknownFormsKeepTheirWordsAfterARussianLead) {
    EXPECT_EQ(cli::RussianUsageError("Something new"), "Ошибка в командной строке: Something new");
    EXPECT_EQ(cli::RussianUsageError("--x requires --y"), "Параметр --x требует параметра --y");
}

}  // namespace
}  // namespace zentrix
