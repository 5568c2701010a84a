#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace zentrix::cli {

// A usage error of the command-line parser in Russian, as every other error of the program:
// the parser's English message translated form by form; a form not known keeps its words
// after a Russian lead.
std::string RussianUsageError(const std::string& message);
// The parser's failure formatter: the Russian message and where the help is.
std::string UsageFailureMessage(const CLI::App* app, const CLI::Error& error);

}  // namespace zentrix::cli
