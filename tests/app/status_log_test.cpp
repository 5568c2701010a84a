/*
 * Checks how the status log filters and bounds its entries: repeated texts and the percent steps
 * of one long run collapse into one line, empty texts add nothing, and only the newest kCapacity
 * entries are kept.
 */
#include "app/status_log.h"

#include <gtest/gtest.h>

namespace zentrix {
namespace {

std::vector<std::string> Texts(const TStatusLog& log) {
    std::vector<std::string> texts;
    for (const auto& e : log.Entries()) texts.push_back(e.text);
    return texts;
}

// A long run's percent steps leave one line, its last; a cleared line leaves none; other texts
// stay in their order.
TEST(StatusLog, KeepsEachMessageOnceAndAStepsPercentAsItsLast) {
    TStatusLog log;
    log.Add("Создание файла отката...");
    log.Add("");
    // A hundred texts that differ only in the percent, of which only the 100 % line must remain.
    for (int p = 1; p <= 100; ++p)
        log.Add("Удаление из списка комбинаций 3 последних тиражей ( завершено " +
                std::to_string(p) + " % )...");
    log.Add("Удаление из списка 4 последних тиражей");
    log.Add("Удаление из списка 4 последних тиражей");
    EXPECT_EQ(Texts(log),
              (std::vector<std::string>{
                  "Создание файла отката...",
                  "Удаление из списка комбинаций 3 последних тиражей ( завершено 100 % )...",
                  "Удаление из списка 4 последних тиражей"}));
}

TEST(StatusLog, HoldsTheNewestMessagesUpToItsCapacity) {
    TStatusLog log;
    // Texts alternate, so no two neighbours match and none merge; with kCapacity + 3 added,
    // indices 0 to 2 drop, leaving "нечет 3" first.
    for (size_t i = 0; i < TStatusLog::kCapacity + 3; ++i)
        log.Add(i % 2 ? "нечет " + std::to_string(i) : "чет " + std::to_string(i));
    ASSERT_EQ(log.Entries().size(), TStatusLog::kCapacity);
    EXPECT_EQ(log.Entries().front().text, "нечет 3");
    EXPECT_EQ(log.Entries().back().text, "чет " + std::to_string(TStatusLog::kCapacity + 2));
}

}  // namespace
}  // namespace zentrix
