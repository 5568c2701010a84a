/*
 * Tests the check of stake ratings against chance. Show computes rows behind a progress window,
 * each with a verdict against chance and an adjusted p, and those rows are dropped whenever the
 * data they came from changes. The fixture builds twenty identical draws and two stakes over all
 * of them: one hits all eight numbers in every draw and one never hits any. This gives one clear
 * result above chance and one below. The sort tests then reorder those two rows, and a stop from
 * the progress window must leave nothing shown.
 */
#include "app/ratings_chance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/session.h"
#include "core/archive_file.h"
#include "stakes/stakes_env.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace zentrix {
namespace {

// Every archive draw holds these eight numbers, so a stake of exactly them matches all eight in
// each draw.
const std::array<int, 8> kDrawn = {1, 2, 3, 4, 5, 6, 7, 8};

// Twenty draws of 1..8: "Угадано" stakes them each time, "Мимо" stakes 9..16.
struct RatingsChanceTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    std::unique_ptr<TMainSession> session;
    std::unique_ptr<TRatingsChance> chance;

    RatingsChanceTest() {
        TDrawsArray draws;
        for (int n = 1; n <= 20; ++n) draws.push_back(test::Draw(n, kDrawn));
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), draws);
        // The session is created after the archive file is written, so Initialize loads the twenty
        // draws; the prize configuration is applied before Initialize.
        session = std::make_unique<TMainSession>(dir.Path(), ui);
        (void)session->LoadConfig();
        (void)session->Config().ApplyParams(test::PrizeConfig());
        EXPECT_TRUE(session->Initialize());
        // Both stakes start at draw 1 and run for 20 draws, covering the whole archive; 9..16
        // never appear in any draw.
        for (const auto& [numbers, comment] :
             {std::pair{"1;2;3;4;5;6;7;8", "Угадано"}, std::pair{"9;10;11;12;13;14;15;16", "Мимо"}})
            EXPECT_TRUE(Stake(1, 20, numbers, comment));
        // Built only after both stakes exist, from the session's significance sources; ui.Clear
        // then drops the stake-making events.
        chance = std::make_unique<TRatingsChance>(SignificanceSources(*session));
        ui.Clear();
    }
    bool Stake(int64_t draw, int64_t draws, const std::string& numbers,
               const std::string& comment) {
        TStakeDialogFields f;
        f.draw = draw;
        f.draws = draws;
        f.numbers = numbers;
        f.comment = comment;
        return session->Stakes().MakeStake(f).value;
    }
    // Comments of the shown rows in their current display order.
    std::vector<std::string> Comments() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < chance->Count(); ++i) out.push_back(chance->Row(i).Comment);
        return out;
    }
};

TEST_F(RatingsChanceTest, ShowsTheRowsOnAWorkerAndSortsThemByAnyColumn) {
    // Show returns true when the rows were computed and are shown.
    ASSERT_TRUE(chance->Show().value);
    EXPECT_TRUE(chance->Shown());
    EXPECT_EQ(Comments(), (std::vector<std::string>{"Угадано", "Мимо"}));
    EXPECT_EQ(chance->Row(0).Verdict, TChanceVerdict::Above);
    EXPECT_EQ(chance->Row(1).Verdict, TChanceVerdict::Below);
    // One row above and one below chance, out of two rating rows.
    EXPECT_EQ(ui.status,
              "Выше случайного после поправки: 1, ниже случайного: 1 из 2 строк рейтинга");
    // The progress window with its stop, over the resamples.
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(),
                        "progress:Проверка рейтинга на случайность...:10000"),
              ui.events.end());
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(), "progress-close"), ui.events.end());
    EXPECT_TRUE(session->Core().NotBusy());

    chance->SortByClick(0);  // the comment: ascending first
    // Ascending by comment puts "Мимо" before "Угадано", so the first shown row maps back to
    // rating row 1.
    EXPECT_EQ(Comments(), (std::vector<std::string>{"Мимо", "Угадано"}));
    EXPECT_EQ(chance->RatingRow(0), 1u);
    // A second click on the same column reverses the order.
    chance->SortByClick(0);
    EXPECT_EQ(Comments(), (std::vector<std::string>{"Угадано", "Мимо"}));
    chance->SortByClick(9);  // "p с поправкой": descending first
    EXPECT_EQ(chance->SortColumn(), 9);
    EXPECT_TRUE(chance->SortDescending());
    // Descending on column 9 puts the larger adjusted p first.
    EXPECT_GE(chance->Row(0).PAdjusted, chance->Row(1).PAdjusted);
}

// What the rows were computed from changes: they go, and the page is told to show the ratings.
TEST_F(RatingsChanceTest, DroppedWhenTheStakesTheRatingsOrTheCostAndPrizesChange) {
    // Each case changes the session in one way and says whether the shown rows must be dropped.
    struct TCase {
        const char* name;
        std::function<void(TMainSession&)> change;
        bool dropped;
    };
    const TCase cases[] = {
        {"a stake for a draw to come",
         [this](TMainSession&) { ASSERT_TRUE(Stake(21, 1, "1;2;3;4;5;6;7;9", "Угадано")); }, true},
        {"stakes deleted",
         [this](TMainSession& s) {
             // The queued Yes answers the deletion's confirmation box.
             ui.answers.push_back(TMsgResult::Yes);
             ASSERT_GT(s.Stakes().DeleteRows(1, 5).value, 0);
         },
         true},
        {"the cost",
         [](TMainSession& s) {
             TConfigData config = s.Config().Data();
             // The stake cost in currency units scaled by kCurrencyScale.
             config.Cost = 3 * kCurrencyScale;
             (void)s.Config().ApplyParams(config);
         },
         true},
        {"a prize",
         [](TMainSession& s) {
             TConfigData config = s.Config().Data();
             config.Profits.push_back({5, 500 * kCurrencyScale});
             (void)s.Config().ApplyParams(config);
         },
         true},
        {"the ratings' order", [](TMainSession& s) { s.Ratings().SortByClick(1); }, true},
        {"the parameters applied as they were",
         [](TMainSession& s) { (void)s.Config().ApplyParams(s.Config().Data()); }, false},
    };
    // One session carries every case in turn, so the changes add up; each case shows the rows
    // afresh, applies its change, checks and hides again.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(chance->Show().value);
        c.change(*session);
        EXPECT_EQ(chance->Shown(), !c.dropped);
        EXPECT_EQ(chance->Count(), c.dropped ? 0u : 2u);
        chance->Hide();
    }
}

TEST_F(RatingsChanceTest, TheProgressWindowsStopLeavesNothingShown) {
    ui.stopProgress = true;
    const TActionValue<bool> shown = chance->Show();
    // A stop is not an error: the action result is Ok while its value is false, no rows remain, no
    // message box appears and the busy flag is released.
    EXPECT_TRUE(shown.result.Ok());
    EXPECT_FALSE(shown.value);
    EXPECT_FALSE(chance->Shown());
    EXPECT_EQ(chance->Count(), 0u);
    EXPECT_TRUE(ui.MessageTexts().empty());
    EXPECT_TRUE(session->Core().NotBusy());
}

}  // namespace
}  // namespace zentrix
