/*
 * Tests RunWithProgress, which shows a progress window through the session core's UI, runs the
 * given work on another thread and hands it a TWorkerProgress for text and steps. The fake UI
 * records each call as an event string and can ask for a stop. The tests therefore read back what
 * was shown, how often the window closed, and how a stop or a thrown error reached the calling
 * thread.
 */
#include "app/worker_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace zentrix {
namespace {

struct WorkerProgressTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    // Declared after dir and ui because it is built from both, and members are built in
    // declaration order.
    TSessionCore core{dir.Path(), ui};

    bool Shown(const std::string& event) const {
        return std::find(ui.events.begin(), ui.events.end(), event) != ui.events.end();
    }
};

TEST_F(WorkerProgressTest, WorkRunsOffTheWindowThreadAndItsProgressIsShown) {
    const std::thread::id window = std::this_thread::get_id();
    std::thread::id worker;
    const bool done = RunWithProgress(core, "Работа...", 10, [&](TWorkerProgress& progress) {
        worker = std::this_thread::get_id();
        progress.SetText("Вторая часть...");
        progress.Step(10);
    });
    EXPECT_TRUE(done);
    EXPECT_NE(worker, window);
    // The window opens with the title and the total number of steps.
    EXPECT_TRUE(Shown("progress:Работа...:10"));
    // What the work reported last is shown before the window closes.
    EXPECT_TRUE(Shown("progress-step:10"));
    EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), "progress-close"), 1);
    EXPECT_FALSE(core.ProgressShown());
}

TEST_F(WorkerProgressTest, StopEndsTheWorkAtItsNextStep) {
    ui.stopProgress = true;
    int steps = 0;
    const bool done = RunWithProgress(core, "Работа...", 1000000, [&](TWorkerProgress& progress) {
        // The loop never looks at what Step returns. With a stop already requested, the first Step
        // must leave the work by itself, which is why steps stays 0.
        for (; steps < 1000000; ++steps) progress.Step();
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(std::count(ui.events.begin(), ui.events.end(), "progress-close"), 1);
}

TEST_F(WorkerProgressTest, TheWorksFailureIsRaisedOnTheWindowThread) {
    // The work's own exception type, not a wrapper, must reach the caller, and the progress window
    // must be gone afterwards.
    EXPECT_THROW(RunWithProgress(core, "Работа...", 1,
                                 [](TWorkerProgress&) { throw EFileError("нет места"); }),
                 EFileError);
    EXPECT_FALSE(core.ProgressShown());
}

}  // namespace
}  // namespace zentrix
