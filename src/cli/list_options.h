#pragma once

#include <CLI/CLI.hpp>

#include "cli/context.h"
#include "exchange/service_protocol.h"

namespace zentrix::cli {

// A catalog listing's options --page, --page-size and --search, into the request.
void AddListOptions(CLI::App& list, TListRequest& request);
// After a page: which page of how many, on the error stream (the listing stays plain TSV).
void PrintPageLine(TCliContext& ctx, const TListRequest& request, int64_t total);

}  // namespace zentrix::cli
