/*
 * Tests the wheel-build dialog's field checks and the background search job. AcceptWheelBuild
 * turns the three text fields (numbers, guarantee, seconds) into a TWheelBuildRequest, or throws
 * EZentrix with a message about the field it refused. The job test starts TWheelBuildJob with such
 * a request on its own thread and stops it once progress shows a checked ticket. It then checks
 * the kept system against MeetsWheelGoal and checks the wording of the result and progress texts.
 */
#include "app/wheel_build_job.h"

#include <gtest/gtest.h>

#include <thread>

#include "util/errors.h"

namespace zentrix {
namespace {

TEST(WheelBuildDialog, FieldsAreCheckedInOrder) {
    struct TCase {
        TWheelBuildFields fields;
        const char* error;  // part of the message, or nothing
    };
    const TCase cases[] = {
        {{"12", "3-if-3", "30"}, nullptr},
        {{" 20 ", "2 if 4", "0"}, nullptr},
        {{"8", "3-if-3", "30"}, "от 9 до 20"},
        {{"x", "3-if-3", "30"}, "от 9 до 20"},
        {{"12", "4-if-3", "30"}, "K если T"},
        {{"12", "3", "30"}, "K-if-T"},
        {{"12", "3-if-3", "-5"}, "Время поиска"},
        {{"12", "3-if-3", ""}, "Время поиска"},
        // The dialog's own words, as its result box says them.
        {{"12", "3 если 3", "30"}, nullptr},
        {{"12", "2-если-4", "30"}, nullptr},
        {{"12", "3 из 3", "30"}, "K если T"},
    };
    // Each case must either pass, or throw EZentrix whose message contains the listed part. A case
    // that throws nothing is reported through ADD_FAILURE, and an exception of any other type
    // escapes the test.
    for (const TCase& c : cases) {
        if (!c.error) {
            EXPECT_NO_THROW(AcceptWheelBuild(c.fields)) << c.fields.numbers;
            continue;
        }
        try {
            AcceptWheelBuild(c.fields);
            ADD_FAILURE() << c.error;
        } catch (const EZentrix& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // Empty fields are accepted at all, and come back filled with the dialog's values.
    EXPECT_EQ(AcceptWheelBuild(TWheelBuildFields{}).goal.drawn, 3);  // the dialog's default
    // The Russian form "3 если 4" splits into matches 3 and drawn 4, just as "3-if-4" would, and
    // the third field becomes the search time.
    const TWheelBuildRequest r = AcceptWheelBuild({"14", "3 если 4", "7"});
    EXPECT_EQ(r.goal.numbers, 14);
    EXPECT_EQ(r.goal.matches, 3);
    EXPECT_EQ(r.goal.drawn, 4);
    EXPECT_EQ(r.seconds, 7);
}

// The search on its own thread: Stop ends it with the best checked system, whose text names
// its size and the bound.
TEST(WheelBuildDialog, StopKeepsTheBestSystem) {
    TWheelBuildJob job(TWheelBuildRequest{{14, 3, 3}, 3600});
    while (job.Progress().tickets == 0 && !job.Done()) std::this_thread::yield();
    job.Stop();
    job.Wait();
    ASSERT_TRUE(job.Done());
    ASSERT_TRUE(job.Result()) << job.Failure();
    const TWheelSearchResult& r = *job.Result();
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(MeetsWheelGoal({14, 3, 3}, r.system));
    // The expected text is built from the kept system's own size, so it holds whatever size the
    // search had reached when it was stopped.
    EXPECT_EQ(WheelResultText({14, 3, 3}, r),
              "14 чисел, гарантия \"3 если 3\": " + std::to_string(r.system.size()) +
                  " комбинаций (нижняя граница 7), поиск остановлен");
    EXPECT_NE(WheelProgressText(job.Progress()).find("нижняя граница 7"), std::string::npos);
}

}  // namespace
}  // namespace zentrix
