/*
 * Runs the check of the rating rows against chance and reports its outcome. SignificanceSources
 * gathers the session's core, stakes, ratings and configuration parts. RatingsAgainstChance copies
 * the stakes, rating rows and configuration, then runs the computation under the progress window.
 * ReportAboveChance turns the outcome into a status line and a count, or into the error box when
 * the check raises.
 */
#include "app/significance_service.h"

#include "app/config_controller.h"
#include "app/ratings_controller.h"
#include "app/session.h"
#include "app/stakes_controller.h"
#include "app/worker_progress.h"
#include "stakes/rating_significance_view.h"

namespace zentrix {

TSignificanceSources SignificanceSources(TMainSession& session) {
    return {session.Core(), session.Stakes(), session.Ratings(), session.Config()};
}

std::optional<std::vector<TRatingSignificance>> RatingsAgainstChance(
    const TSignificanceSources& sources, TSignificanceOptions options) {
    TSessionCore& core = sources.core;
    TBusyScope busy(core, kSignificanceStatus);
    // Copies: the window thread goes on while the worker reads them.
    const std::vector<TStakeRec> stakes = sources.stakes.File().ReadAll();
    const TRatingsArray ratings = sources.ratings.Ratings();
    const TConfigData config = sources.config.Data();
    std::vector<TRatingSignificance> rows;
    const bool finished = RunWithProgress(
        core, kSignificanceStatus, options.resamples, [&](TWorkerProgress& progress) {
            int shown = 0;
            // The computation reports a running total of resamples done, while the progress takes
            // steps, so only the difference from the last report is passed. For example, reports
            // of 10 and then 25 give steps of 10 and 15.
            options.progress = [&progress, &shown](int done, int) {
                progress.Step(done - shown);
                shown = done;
            };
            rows = RatingSignificance(ratings, stakes, config, options);
        });
    // When the run did not finish, the rows filled so far are dropped and the caller gets nothing
    // rather than partial rows.
    if (!finished) return std::nullopt;
    return rows;
}

TActionValue<std::optional<int>> ReportAboveChance(const TSignificanceSources& sources,
                                                   TSignificanceOptions options) {
    std::optional<std::vector<TRatingSignificance>> rows;
    try {
        rows = RatingsAgainstChance(sources, std::move(options));
    } catch (const std::exception& e) {
        return {sources.core.ReportFailure(kSignificanceFailure, e), std::nullopt};
    }
    // A stopped check gives neither an error nor a count, and the status line is left alone.
    if (!rows) return {{}, std::nullopt};
    sources.core.ShowStatus(ChanceSummary(*rows));
    return {{}, CountAboveChance(*rows)};
}

}  // namespace zentrix
