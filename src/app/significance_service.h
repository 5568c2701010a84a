#pragma once

#include <optional>
#include <vector>

#include "app/action_result.h"
#include "stakes/rating_significance.h"

namespace zentrix {

class TConfigController;
class TMainSession;
class TRatingsController;
class TSessionCore;
class TStakesController;

// What the check reads: the open stakes file, the rating rows and the cost and prize table in
// force; the core shows the progress and the outcome.
struct TSignificanceSources {
    TSessionCore& core;
    TStakesController& stakes;
    TRatingsController& ratings;
    TConfigController& config;
};
TSignificanceSources SignificanceSources(TMainSession& session);

inline constexpr const char* kSignificanceStatus = "Проверка рейтинга на случайность...";
inline constexpr const char* kSignificanceFailure =
    "Ошибка проверки рейтинга на случайность!\n\n%s";

// The rating rows against chance over the checked stakes of the open stakes file, with the cost
// and prize table in force. Busy meanwhile; the computation runs on worker threads while the
// progress window shows the share done, and its "Отмена" stops it: nothing then. Raises what
// reading the stakes or the computation raises.
std::optional<std::vector<TRatingSignificance>> RatingsAgainstChance(
    const TSignificanceSources& sources, TSignificanceOptions options = {});

// The end of a scenario test: how many rating rows beat chance after the correction (the status
// line also says how many fall below); nullopt when stopped, or after the error box when that
// could not be found.
TActionValue<std::optional<int>> ReportAboveChance(const TSignificanceSources& sources,
                                                   TSignificanceOptions options = {});

}  // namespace zentrix
