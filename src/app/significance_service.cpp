#include "app/significance_service.h"

#include "app/session.h"
#include "stakes/rating_significance_view.h"
#include "util/format.h"

namespace zentrix {

std::vector<TRatingSignificance> RatingsAgainstChance(TMainSession& session,
                                                      TSignificanceOptions options) {
    TSessionCore& core = session.Core();
    TBusyScope busy(core, kSignificanceStatus);
    const std::vector<TStakeRec> stakes = session.Stakes().File().ReadAll();
    int shown = 0;
    options.progress = [&core, &shown](int done, int total) {
        const int percent = static_cast<int>(int64_t{done} * 100 / total);
        if (percent == shown) return;
        shown = percent;
        core.ShowStatus(Format(kSignificanceProgress, {percent}));
        core.Ui().ProcessEvents();
    };
    return RatingSignificance(session.Ratings().Ratings(), stakes, session.Config().Data(),
                              options);
}

TActionValue<std::optional<int>> ReportAboveChance(TMainSession& session,
                                                   TSignificanceOptions options) {
    std::vector<TRatingSignificance> rows;
    try {
        rows = RatingsAgainstChance(session, std::move(options));
    } catch (const std::exception& e) {
        return {session.Core().ReportFailure(kSignificanceFailure, e), std::nullopt};
    }
    session.Core().ShowStatus(AboveChanceSummary(rows));
    return {{}, CountAboveChance(rows)};
}

}  // namespace zentrix
