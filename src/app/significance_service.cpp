#include "app/significance_service.h"

#include "app/session.h"
#include "stakes/rating_significance_view.h"
#include "util/format.h"

namespace zentrix {

TSignificanceSources SignificanceSources(TMainSession& session) {
    return {session.Core(), session.Stakes(), session.Ratings(), session.Config()};
}

std::vector<TRatingSignificance> RatingsAgainstChance(const TSignificanceSources& sources,
                                                      TSignificanceOptions options) {
    TSessionCore& core = sources.core;
    TBusyScope busy(core, kSignificanceStatus);
    const std::vector<TStakeRec> stakes = sources.stakes.File().ReadAll();
    int shown = 0;
    options.progress = [&core, &shown](int done, int total) {
        const int percent = static_cast<int>(int64_t{done} * 100 / total);
        if (percent == shown) return;
        shown = percent;
        core.ShowStatus(Format(kSignificanceProgress, {percent}));
        core.Ui().ProcessEvents();
    };
    return RatingSignificance(sources.ratings.Ratings(), stakes, sources.config.Data(), options);
}

TActionValue<std::optional<int>> ReportAboveChance(const TSignificanceSources& sources,
                                                   TSignificanceOptions options) {
    std::vector<TRatingSignificance> rows;
    try {
        rows = RatingsAgainstChance(sources, std::move(options));
    } catch (const std::exception& e) {
        return {sources.core.ReportFailure(kSignificanceFailure, e), std::nullopt};
    }
    sources.core.ShowStatus(AboveChanceSummary(rows));
    return {{}, CountAboveChance(rows)};
}

}  // namespace zentrix
