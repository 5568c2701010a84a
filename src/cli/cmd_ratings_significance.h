#pragma once

#include <CLI/CLI.hpp>

#include "cli/context.h"

namespace zentrix::cli {

// "ratings significance": the rows against chance.
void AddRatingsSignificanceCommand(CLI::App& ratings, TCliContext& ctx);

}  // namespace zentrix::cli
