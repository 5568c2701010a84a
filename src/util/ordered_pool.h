#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zentrix {

// Numbered jobs 0..count-1 run on worker threads; their results are taken in number order. At
// most `window` jobs are started and not yet taken, so the results waiting for the taker (and
// the memory they hold) stay bounded whatever the speed of the workers. A job must not throw.
template <class TResult>
class TOrderedPool {
  public:
    using TJob = std::function<TResult(int index)>;

    TOrderedPool(int threads, int window, int count, TJob job)
        : job_(std::move(job)), count_(count), window_(std::max(1, window)) {
        for (int t = 0; t < std::max(1, threads); ++t)
            workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
    }
    // Jobs not started are dropped; running ones finish (a job polls its own cancel flag).
    ~TOrderedPool() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        for (std::jthread& w : workers_) w.request_stop();
    }
    TOrderedPool(const TOrderedPool&) = delete;
    TOrderedPool& operator=(const TOrderedPool&) = delete;

    // The result of the next number once it is there, waiting at most `wait`.
    std::optional<TResult> TryTake(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, wait, [&] { return ready_.count(taken_) > 0; }))
            return std::nullopt;
        auto found = ready_.find(taken_);
        std::optional<TResult> result(std::move(found->second));
        ready_.erase(found);
        ++taken_;
        lock.unlock();
        changed_.notify_all();  // room in the window
        return result;
    }

  private:
    void Work(std::stop_token stop) {
        for (;;) {
            int index = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return closed_ || stop.stop_requested() || next_ >= count_ ||
                           next_ < taken_ + window_;
                });
                if (closed_ || stop.stop_requested() || next_ >= count_) return;
                index = next_++;
            }
            TResult result = job_(index);
            {
                std::lock_guard lock(mutex_);
                ready_.emplace(index, std::move(result));
            }
            changed_.notify_all();
        }
    }

    TJob job_;
    const int count_;
    const int window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int next_ = 0;
    int taken_ = 0;
    bool closed_ = false;
    std::map<int, TResult> ready_;
    // Last, so the workers stop and join before the state above goes.
    std::vector<std::jthread> workers_;
};

}  // namespace zentrix
