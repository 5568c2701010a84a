#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "app/session_core.h"
#include "util/errors.h"

namespace zentrix {

// The stop of the progress window, heard by the work at its next step.
class EOperationStopped : public EZentrix {
  public:
    EOperationStopped() : EZentrix("Операция прервана") {}
};

// What work on a worker thread reports to the window thread: its steps and its text. Step raises
// EOperationStopped once the person pressed the progress window's stop.
class TWorkerProgress {
  public:
    void Step(int n = 1);
    void SetText(const std::string& text);
    // Read by the window thread.
    int Position() const { return position_.load(); }
    std::string Text() const;
    void RequestStop() { stop_ = true; }

  private:
    std::atomic<int> position_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex textMutex_;
    std::string text_;
};

// For a long loop on the window thread: each call lets pending repaints and timers through when
// 50 ms have passed since the last time, so the window repaints while the loop runs; the
// person's input waits until it ends.
class TWindowPoll {
  public:
    explicit TWindowPoll(TUiPort& ui);
    void operator()();

  private:
    TUiPort& ui_;
    std::chrono::steady_clock::time_point last_;
};

// The progress window with its stop button for work on the window thread, closed at the end of
// the scope. Step moves it on and Poll only looks: each lets the window's events through (the
// stop among them) and raises EOperationStopped once the stop was pressed.
class TStopProgressScope {
  public:
    TStopProgressScope(TSessionCore& core, const std::string& text, int maximum);
    ~TStopProgressScope();
    TStopProgressScope(const TStopProgressScope&) = delete;
    TStopProgressScope& operator=(const TStopProgressScope&) = delete;
    void Step(int n = 1);
    void Poll();

  private:
    TSessionCore& core_;
};

// Runs `work` on a worker thread while the window thread shows the progress window (with its
// stop button), keeps it current and lets pending events through at least every 20 ms, so the
// window repaints and the stop is heard while the work runs. The work must touch nothing the
// window thread uses. False when the person stopped it; the work's own failure is raised here.
bool RunWithProgress(TSessionCore& core, const std::string& text, int maximum,
                     const std::function<void(TWorkerProgress&)>& work);

}  // namespace zentrix
