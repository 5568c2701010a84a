/*
 * Progress reporting for long work. TWorkerProgress carries steps, text and a stop flag from a
 * worker thread to the window thread. TWindowPoll throttles repaints inside loops on the window
 * thread, and TStopProgressScope ties the progress window and its stop button to a scope.
 * RunWithProgress joins these pieces: the worker runs the work while the window thread wakes every
 * 20 ms, mirrors the progress and passes the stop on.
 */
#include "app/worker_progress.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <thread>

namespace zentrix {

void TWorkerProgress::Step(int n) {
    // The stop is checked before the step is counted, so stopped work never advances the position.
    if (stop_) throw EOperationStopped();
    position_ += n;
}

void TWorkerProgress::SetText(const std::string& text) {
    if (stop_) throw EOperationStopped();
    std::lock_guard lock(textMutex_);
    text_ = text;
}

std::string TWorkerProgress::Text() const {
    std::lock_guard lock(textMutex_);
    return text_;
}

TWindowPoll::TWindowPoll(TUiPort& ui) : ui_(ui), last_(std::chrono::steady_clock::now()) {}

void TWindowPoll::operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(50)) return;
    ui_.ProcessPaintEvents();
    // The time is taken again after painting, so the 50 ms are counted from the end of it.
    last_ = std::chrono::steady_clock::now();
}

TStopProgressScope::TStopProgressScope(TSessionCore& core, const std::string& text, int maximum)
    : core_(core) {
    core_.ShowProgress(text, maximum, true);
}

TStopProgressScope::~TStopProgressScope() {
    core_.CloseProgress();
}

void TStopProgressScope::Step(int n) {
    core_.StepProgress(n);  // lets the events through
    if (core_.Ui().ProgressStopRequested()) throw EOperationStopped();
}

void TStopProgressScope::Poll() {
    core_.Ui().ProcessEvents();
    if (core_.Ui().ProgressStopRequested()) throw EOperationStopped();
}

bool RunWithProgress(TSessionCore& core, const std::string& text, int maximum,
                     const std::function<void(TWorkerProgress&)>& work) {
    TWorkerProgress progress;
    progress.SetText(text);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    core.ShowProgress(text, maximum, true);
    struct TClose {
        TSessionCore& core;
        ~TClose() { core.CloseProgress(); }
    } close{core};
    // A stop that is already pending before the worker starts is passed on to it.
    if (core.Ui().ProgressStopRequested()) progress.RequestStop();
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_one();
    });
    int shownPosition = 0;
    std::string shownText = text;
    auto show = [&] {
        if (std::string t = progress.Text(); t != shownText) {
            shownText = t;
            core.SetProgressText(t);
        }
        if (const int p = progress.Position(); p != shownPosition) {
            // The window receives the difference: a shown position of 3 and a position of 7 give
            // StepProgress(4).
            core.StepProgress(p - shownPosition);
            shownPosition = p;
        }
    };
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) break;
        }
        // The window thread's turn: the progress shown, the events let through.
        show();
        core.Ui().ProcessEvents();
        if (core.Ui().ProgressStopRequested()) progress.RequestStop();
    }
    worker.join();
    // A last update after the join shows the worker's final steps and text.
    show();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const EOperationStopped&) {
            return false;
        }
    }
    return true;
}

}  // namespace zentrix
