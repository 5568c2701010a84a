/*
 * Registers "ratings significance", which tests each rating row against chance and prints the
 * result as TSV in the ratings' order. The options object is shared with the callback so the
 * parsed --resamples, --seed and --threads values reach RatingsAgainstChance; values not given
 * stay as TSignificanceOptions holds them.
 */
#include <memory>

#include "app/significance_service.h"
#include "cli/cmd_ratings_significance.h"
#include "cli/commands.h"
#include "cli/stakes_open.h"
#include "cli/tsv.h"
#include "stakes/rating_significance_view.h"

namespace zentrix::cli {

void AddRatingsSignificanceCommand(CLI::App& ratings, TCliContext& ctx) {
    auto options = std::make_shared<TSignificanceOptions>();
    CLI::App* cmd = ratings.add_subcommand(
        "significance",
        "Each rating row against chance: exact expectations, resampled p-values and the verdict "
        "after the correction for all rows, as TSV in the ratings' order");
    cmd->add_option("--resamples", options->resamples,
                    "Random draws per checked draw number (default 10000)")
        ->check(IntRange(1, 1000000));
    cmd->add_option("--seed", options->seed,
                    "Seed of the random draws; the same seed gives the same p-values (default 1)");
    cmd->add_option("--threads", options->threads,
                    "Threads sharing the resamples (default: one per core); the output is the "
                    "same for any number")
        ->check(IntRange(1, kMaxSignificanceThreads));
    cmd->callback([&ctx, options] {
        TCliSession s(ctx, false);
        OpenStakesSession(s);
        // Nothing here presses the progress window's stop.
        const auto rows = RatingsAgainstChance(SignificanceSources(s.session), *options);
        // When RatingsAgainstChance returns no value the table is built from an empty list, so
        // only the header row is written.
        const TTextTable table =
            SignificanceTable(rows.value_or(std::vector<TRatingSignificance>{}));
        WriteTsv(ctx.out, table.headers, table.rows);
    });
}

}  // namespace zentrix::cli
