#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "stakes/wheel_search.h"

namespace zentrix {

// The dialog "Построить систему" without its widgets: the fields as typed, what they ask for,
// and the texts of the progress window and of the result shown before it is saved.
struct TWheelBuildFields {
    std::string numbers = "12";
    std::string guarantee = "3 если 3";
    std::string seconds = "30";
};

struct TWheelBuildRequest {
    TWheelGoal goal;
    double seconds = 30;
};

// OK: the request, or the message of the first field that fails (EZentrix).
TWheelBuildRequest AcceptWheelBuild(const TWheelBuildFields& fields);

std::string WheelProgressText(const TWheelSearchProgress& progress);
// "N чисел, гарантия ...: M комбинаций (нижняя граница B)" and how the search ended.
std::string WheelResultText(const TWheelGoal& goal, const TWheelSearchResult& result);

// One search on a thread of its own, so the window stays live: its latest progress, a stop
// that keeps the best system so far, and the result or the failure once done.
class TWheelBuildJob {
  public:
    explicit TWheelBuildJob(const TWheelBuildRequest& request, uint64_t seed = 1);
    ~TWheelBuildJob();
    TWheelBuildJob(const TWheelBuildJob&) = delete;
    TWheelBuildJob& operator=(const TWheelBuildJob&) = delete;

    void Stop() { stop_ = true; }
    bool Done() const { return done_; }
    // Blocks until done.
    void Wait();
    TWheelSearchProgress Progress() const;
    const TWheelBuildRequest& Request() const { return request_; }
    // Once done: the result, or nothing with the failure's text.
    const std::optional<TWheelSearchResult>& Result() const { return result_; }
    const std::string& Failure() const { return failure_; }

  private:
    TWheelBuildRequest request_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    TWheelSearchProgress progress_;
    std::optional<TWheelSearchResult> result_;
    std::string failure_;
    std::thread thread_;
};

}  // namespace zentrix
