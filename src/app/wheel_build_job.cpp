/*
 * Turns the build dialog's typed fields into a search request, words the progress and result
 * texts, and runs one wheel search on a thread of its own. The thread writes progress_, then
 * result_ or failure_, under mutex_. The window thread reads progress through Progress and reads
 * the outcome once Done is true. Stop and the destructor set the stop_ flag, which the search
 * polls through its cancel callback.
 */
#include "app/wheel_build_job.h"

#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

TWheelBuildRequest AcceptWheelBuild(const TWheelBuildFields& fields) {
    const std::optional<int32_t> numbers = TryStrToInt(Trim(fields.numbers));
    // The count is checked before the guarantee is parsed, so its message comes first; surrounding
    // spaces are trimmed, so " 12 " passes as 12.
    if (!numbers || *numbers < 9 || *numbers > kMaxNumber)
        throw EZentrix(Format("Количество чисел системы: допустимо от 9 до %d", {kMaxNumber}));
    TWheelBuildRequest request;
    request.goal = ParseWheelGoal(*numbers, fields.guarantee);
    const std::optional<int32_t> seconds = TryStrToInt(Trim(fields.seconds));
    if (!seconds || *seconds < 0 || *seconds > 86400)
        throw EZentrix("Время поиска: допустимо от 0 до 86400 секунд");
    request.seconds = *seconds;
    return request;
}

std::string WheelProgressText(const TWheelSearchProgress& p) {
    // Zero tickets reads as the start, before any system has been reported.
    if (p.tickets == 0) return "Начальная система...";
    return Format("Лучшая система: %d комбинаций (нижняя граница %d)\nПрошло %d с, шагов поиска: ",
                  {int(p.tickets), int(p.bound), int(p.seconds)}) +
           std::to_string(p.moves);
}

std::string WheelResultText(const TWheelGoal& goal, const TWheelSearchResult& r) {
    return Format("%d чисел, гарантия \"%d если %d\": %d комбинаций (нижняя граница %d)%s",
                  {goal.numbers, goal.matches, goal.drawn, int(r.system.size()), int(r.bound),
                   r.cancelled ? std::string(", поиск остановлен") : std::string()});
}

TWheelBuildJob::TWheelBuildJob(const TWheelBuildRequest& request, uint64_t seed)
    : request_(request) {
    thread_ = std::thread([this, seed] {
        TWheelSearchOptions options;
        options.seed = seed;
        options.seconds = request_.seconds;
        options.cancel = [this] { return bool(stop_); };
        options.progress = [this](const TWheelSearchProgress& p) {
            std::lock_guard<std::mutex> lock(mutex_);
            progress_ = p;
        };
        try {
            TWheelSearchResult result = SearchWheel(request_.goal, options);
            std::lock_guard<std::mutex> lock(mutex_);
            result_ = std::move(result);
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(mutex_);
            failure_ = ErrorText(e);
        }
        // done_ is stored only after result_ or failure_ has been written, so a reader that sees
        // Done true finds one of them set.
        done_ = true;
    });
}

TWheelBuildJob::~TWheelBuildJob() {
    // The stop comes before the join so that a running search ends early; the join keeps the
    // thread from outliving the members it uses.
    stop_ = true;
    Wait();
}

void TWheelBuildJob::Wait() {
    if (thread_.joinable()) thread_.join();
}

TWheelSearchProgress TWheelBuildJob::Progress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

}  // namespace zentrix
