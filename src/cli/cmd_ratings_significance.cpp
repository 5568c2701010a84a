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
    cmd->callback([&ctx, options] {
        TCliSession s(ctx, false);
        OpenStakesSession(s);
        const TTextTable table =
            SignificanceTable(RatingsAgainstChance(SignificanceSources(s.session), *options));
        WriteTsv(ctx.out, table.headers, table.rows);
    });
}

}  // namespace zentrix::cli
