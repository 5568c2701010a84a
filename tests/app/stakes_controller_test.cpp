#include "app/stakes_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/log_files.h"
#include "app/session.h"
#include "core/archive_file.h"
#include "core/enumerate.h"
#include "stakes/ratings.h"
#include "stakes/stake_check.h"
#include "stakes/stakes_env.h"
#include "support/counting_view.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/format.h"

#include <sys/stat.h>

namespace zentrix {
namespace {

using test::Comb;
using test::Draw;
using test::Stake;

const std::array<int, 8> kDrawn = {1, 2, 3, 4, 5, 6, 7, 8};
// Four of the drawn numbers: 50.00 - 2.00; three: 10.00 - 2.00.
const std::array<int, 8> kFour = {1, 2, 3, 4, 9, 10, 11, 12};
const std::array<int, 8> kThree = {1, 2, 3, 9, 10, 11, 12, 13};

struct StakesTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    std::unique_ptr<TMainSession> session = std::make_unique<TMainSession>(dir.Path(), ui);
    TStakesController& Stakes() { return session->Stakes(); }
    TRatingsController& Ratings() { return session->Ratings(); }
    std::vector<std::string> startMessages;

    // An archive of draws 1 and 2, the prize table of the stakes tests, the stakes file open.
    void Start() {
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), {Draw(1, kDrawn), Draw(2, kDrawn)});
        (void)session->LoadConfig();
        (void)session->Config().ApplyParams(test::PrizeConfig());
        ASSERT_TRUE(session->Initialize());
        startMessages = ui.MessageTexts();
        ui.Clear();
    }
    TStakeDialogFields Fields(int64_t draw, int64_t draws, const std::string& numbers) {
        TStakeDialogFields f;
        f.draw = draw;
        f.draws = draws;
        f.numbers = numbers;
        f.comment = "Моя";
        return f;
    }
};

TEST_F(StakesTest, StartOpensTheHeldFileChecksItAndLoadsTheRatingsAfterIt) {
    // A stake written while the program was closed, for a draw the archive holds.
    AtomicWriteFile(dir.File("Zentrix_8x20.lsk"), StakeRecordBytes(test::Stake(2, kFour)));
    Start();
    ASSERT_TRUE(Stakes().IsOpen());
    EXPECT_EQ(Stakes().Count(), 1);
    EXPECT_TRUE(Stakes().File().Read(0).Checked);
    EXPECT_EQ(Stakes().RowCells(1).at(7), "48.00");
    ASSERT_EQ(Ratings().Count(), 1);
    EXPECT_EQ(Ratings().Ratings()[0].Stakes, 1);
    EXPECT_EQ(ui.panels[4], "Ставок: 1");
    EXPECT_EQ(ui.panels[5], "Рейтинг: 1");
    EXPECT_TRUE(FileExists(dir.File("Zentrix_8x20.lrt")));

    // The next start reads the ratings back and does not count the stake twice.
    session.reset();
    ui.Clear();
    session = std::make_unique<TMainSession>(dir.Path(), ui);
    (void)session->LoadConfig();
    ASSERT_TRUE(session->Initialize());
    const std::vector<std::string> statuses = ui.StatusTexts();
    const auto stakesAt = std::find(statuses.begin(), statuses.end(), "Загрузка файла ставок...");
    const auto ratingsAt =
        std::find(statuses.begin(), statuses.end(), "Загрузка файла рейтинга...");
    ASSERT_NE(stakesAt, statuses.end());
    EXPECT_LT(stakesAt, ratingsAt);
    EXPECT_EQ(session->Ratings().Ratings().at(0).Stakes, 1);
}

TEST_F(StakesTest, AStakeOfAnotherVersionIsWarnedAboutAndEmptied) {
    AtomicWriteFile(dir.File("Zentrix_8x20.lsk"), "short");
    Start();
    ASSERT_EQ(startMessages.size(), 1u);
    EXPECT_EQ(startMessages[0].rfind(
                  "Обнаружен файл ставок устаревшей версии - имеющиеся в файле ставки будут "
                  "удалены!\n\nПрежнее содержимое сохранено в файле \"",
                  0),
              0u)
        << startMessages[0];
    EXPECT_EQ(Stakes().Count(), 0);
    EXPECT_TRUE(Stakes().IsOpen());
}

TEST_F(StakesTest, MakeStakeRefusesBadInputAndAppendsForEachDraw) {
    Start();
    EXPECT_FALSE(Stakes().MakeStake(Fields(3, 1, "1;2;3;4;5;6;7;21")).value);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kBadStakeNumbers});
    EXPECT_EQ(Stakes().Count(), 0);

    ui.Clear();
    // Draw 2 is in the archive, draw 3 is not yet.
    ASSERT_TRUE(Stakes().MakeStake(Fields(2, 2, "12;11;10;9;4;3;2;1")).value);
    EXPECT_TRUE(ui.MessageTexts().empty());
    ASSERT_EQ(Stakes().Count(), 3);
    EXPECT_EQ(Stakes().RowCells(1).at(0), "2");
    EXPECT_EQ(Stakes().RowCells(1).at(2), "1;2;3;4;9;10;11;12");
    EXPECT_EQ(Stakes().RowCells(1).at(5), "4");
    EXPECT_TRUE(Stakes().File().Read(1).IsSeparator());
    EXPECT_EQ(Stakes().RowCells(3).at(5), "");
    // The panel counts the stakes, not the blank row between the groups.
    EXPECT_EQ(ui.panels[4], "Ставок: 2");
    EXPECT_EQ(Stakes().StakeCount(), 2);
    EXPECT_EQ(Ratings().Count(), 1);

    // The draw's arrival completes the waiting stake.
    ui.Clear();
    (void)session->Archive().AppendDraws({Draw(3, kDrawn)});
    EXPECT_EQ(Stakes().RowCells(3).at(5), "4");
    EXPECT_EQ(Ratings().Ratings().at(0).Stakes, 2);
    const std::vector<std::string> statuses = ui.StatusTexts();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Проверка результатов ставок..."),
              statuses.end());
}

// The stakes and the ratings change together: a check whose ratings cannot be saved leaves the
// stakes unchecked, and the next check counts them once.
TEST_F(StakesTest, ACheckWhoseRatingsCannotBeSavedChangesNothing) {
    Start();
    ASSERT_TRUE(Stakes().MakeStake(Fields(2, 1, "1;2;3;4;9;10;11;12")).value);
    ASSERT_TRUE(Stakes().MakeStake(Fields(3, 1, "1;2;3;4;9;10;11;12")).value);
    const std::string ratings = dir.File("Zentrix_8x20.lrt");
    const std::string before = ReadFileBytes(ratings);
    ASSERT_EQ(::chmod(ratings.c_str(), 0444), 0);
    ui.Clear();
    (void)session->Archive().AppendDraws({Draw(3, kDrawn)});
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_EQ(ui.MessageTexts()[0].rfind("Ошибка проверки ставок!", 0), 0u);
    EXPECT_FALSE(Stakes().File().Read(1).Checked);
    EXPECT_EQ(ReadFileBytes(ratings), before);
    EXPECT_EQ(Ratings().Ratings().at(0).Stakes, 1);
    EXPECT_FALSE(FileExists(CheckJournalPath(dir.File("Zentrix_8x20.lsk"))));

    // The user's check says what it did in the status line, and says nothing after a failure.
    ASSERT_EQ(::chmod(ratings.c_str(), 0444), 0);
    ui.status.clear();
    EXPECT_EQ(Stakes().CheckCommand().value, 0);
    EXPECT_EQ(ui.status, "");
    ASSERT_EQ(::chmod(ratings.c_str(), 0644), 0);
    EXPECT_EQ(Stakes().CheckCommand().value, 1);
    EXPECT_EQ(ui.status, "Проверка ставок: проверено ставок: 1");
    EXPECT_TRUE(Stakes().File().Read(1).Checked);
    EXPECT_EQ(Ratings().Ratings().at(0).Stakes, 2);
    EXPECT_EQ(RebuildRatings(Stakes().File().ReadAll()), Ratings().Ratings());
    EXPECT_EQ(Stakes().CheckCommand().value, 0);
    EXPECT_EQ(ui.status.rfind("Проверка ставок: проверять нечего", 0), 0u) << ui.status;
}

// A command that opened the stakes without the ratings (a download) adds to the ratings file,
// never over it.
TEST_F(StakesTest, ACheckBeforeTheRatingsWereLoadedAddsToThem) {
    Start();
    ASSERT_TRUE(Stakes().MakeStake(Fields(2, 1, "1;2;3;4;9;10;11;12")).value);
    ASSERT_TRUE(Stakes().MakeStake(Fields(3, 1, "1;2;3;4;9;10;11;12")).value);
    ASSERT_EQ(Ratings().Ratings().at(0).Stakes, 1);
    session.reset();
    session = std::make_unique<TMainSession>(dir.Path(), ui);
    (void)session->LoadConfig();
    ASSERT_TRUE(session->TryDataLock());
    ASSERT_TRUE(session->OpenStakes().value);
    (void)session->Archive().LoadArchive();
    (void)session->Archive().AppendDraws({Draw(3, kDrawn)});
    TRatingsFile file(dir.File("Zentrix_8x20.lrt"));
    TRatingsArray stored;
    file.Load(stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Stakes, 2);
}

TEST_F(StakesTest, CommandsWaitWhileBusyAndForRecords) {
    Start();
    EXPECT_TRUE(Stakes().CanMakeStake());
    EXPECT_FALSE(Stakes().CanCheck());
    EXPECT_FALSE(Stakes().CanClearAll());
    ASSERT_TRUE(Stakes().MakeStake(Fields(5, 1, "1;2;3;4;5;6;7;8")).value);
    EXPECT_TRUE(Stakes().CanCheck());
    EXPECT_TRUE(Stakes().CanDeleteRows(1, 1));
    EXPECT_FALSE(Stakes().CanDeleteRows(1, 2));
    EXPECT_FALSE(Stakes().CanDeleteRows(0, 1));
    session->Core().BeginBusy();
    EXPECT_FALSE(Stakes().CanMakeStake());
    EXPECT_FALSE(Stakes().CanCheck());
    EXPECT_FALSE(Ratings().CanRebuild(true));
    session->Core().EndBusy();
}

// The first `count` combinations of the full set, as a list to stake on.
TCombsArray FirstCombs(size_t count) {
    return TCombsArray(AllCombs().begin(), AllCombs().begin() + count);
}

// Above a thousand stakes the window asks first with their number and cost; No writes nothing.
TEST_F(StakesTest, ManyStakesAreConfirmedWithTheirNumberAndCost) {
    struct TCase {
        size_t combs;
        int64_t draws;
        const char* question;  // none: made without asking
        int64_t records;       // separators between the copies of a stake for several draws
    };
    const TCase cases[] = {
        {1000, 1, nullptr, 1000},
        {1001, 1,
         "Будет сделано ставок: 1001 (комбинаций: 1001, тиражей: 1) на общую сумму 2002.00.\n\n"
         "Продолжить?",
         1001},
        {501, 2,
         "Будет сделано ставок: 1002 (комбинаций: 501, тиражей: 2) на общую сумму 2004.00.\n\n"
         "Продолжить?",
         501 * 4 - 1},
    };
    Start();
    for (const TCase& c : cases) {
        Stakes().ClearRecords();
        const TCombsArray list = FirstCombs(c.combs);
        const std::string before = ReadFileBytes(dir.File("Zentrix_8x20.lsk"));
        if (c.question) {
            ui.Clear();
            ui.answers = {TMsgResult::No};
            const TActionValue<bool> refused =
                Stakes().MakeStakesForList(list, AllRows(list), Fields(3, c.draws, ""), true);
            EXPECT_FALSE(refused.value);
            EXPECT_TRUE(refused.result.Ok());
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.question);
            EXPECT_EQ(ui.messages[0].buttons, TMsgButtons::YesNo);
            EXPECT_EQ(ui.messages[0].defaultButton, TMsgResult::No);
            EXPECT_EQ(ReadFileBytes(dir.File("Zentrix_8x20.lsk")), before);
            EXPECT_EQ(Stakes().Count(), 0);
            ui.answers = {TMsgResult::Yes};
        }
        ui.Clear();
        const TActionValue<bool> made =
            Stakes().MakeStakesForList(list, AllRows(list), Fields(3, c.draws, ""), true);
        EXPECT_TRUE(made.value) << c.combs;
        EXPECT_EQ(ui.messages.size(), c.question ? 1u : 0u) << c.combs;
        EXPECT_EQ(Stakes().Count(), c.records);
        // The command line asks nobody: what it was told to make, it makes.
        ui.Clear();
        EXPECT_TRUE(Stakes().MakeStakesForList(list, AllRows(list), Fields(3, 1, "")).value);
        EXPECT_TRUE(ui.messages.empty());
    }
}

// Many stakes show the progress window with its stop; a stop takes back every record the command
// wrote, also those of the pieces already on disk, and is no failure.
TEST_F(StakesTest, AStoppedMakingOfManyStakesLeavesTheFileAsItWas) {
    Start();
    ASSERT_TRUE(Stakes().MakeStake(Fields(3, 1, "1;2;3;4;5;6;7;8")).value);
    const std::string before = ReadFileBytes(dir.File("Zentrix_8x20.lsk"));
    const TCombsArray list = FirstCombs(5000);  // on disk before the stop is heard

    ui.Clear();
    ui.answers = {TMsgResult::Yes};
    ui.stopProgress = true;
    const TActionValue<bool> stopped =
        Stakes().MakeStakesForList(list, AllRows(list), Fields(3, 1, ""), true);
    EXPECT_FALSE(stopped.value);
    EXPECT_TRUE(stopped.result.Ok());
    EXPECT_EQ(ui.MessageTexts().size(), 1u);  // the question only
    EXPECT_EQ(ReadFileBytes(dir.File("Zentrix_8x20.lsk")), before);
    EXPECT_EQ(Stakes().Count(), 1);
    EXPECT_EQ(ui.panels[4], "Ставок: 1");
    EXPECT_EQ(ui.status, std::string(kStakesMakingStopped));
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(), "progress:Создание ставок...:5000"),
              ui.events.end());
    EXPECT_TRUE(ui.progressWithStop);
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(), "progress-close"), ui.events.end());

    ui.Clear();
    ui.answers = {TMsgResult::Yes};
    ui.stopProgress = false;
    ASSERT_TRUE(Stakes().MakeStakesForList(list, AllRows(list), Fields(3, 1, ""), true).value);
    EXPECT_EQ(Stakes().Count(), 5001);
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(), "progress-step:5000"), ui.events.end());
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(), "progress-close"), ui.events.end());
    // A few stakes go without the window.
    ui.Clear();
    ASSERT_TRUE(Stakes().MakeStakesForList(list, {0, 1}, Fields(3, 1, ""), true).value);
    EXPECT_EQ(std::count_if(ui.events.begin(), ui.events.end(),
                            [](const std::string& e) { return e.rfind("progress", 0) == 0; }),
              0);
}

TEST_F(StakesTest, DeletingAsksFirstAndClearingOffersTheRebuild) {
    Start();
    ASSERT_TRUE(Stakes().MakeStake(Fields(1, 2, "1;2;3;4;9;10;11;12")).value);
    ASSERT_EQ(Stakes().Count(), 3);
    ui.Clear();
    ui.answers = {TMsgResult::No};
    EXPECT_EQ(Stakes().DeleteRows(1, 2).value, 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Удалить все выделенные записи (всего будет удалено 2 "
                                       "записи(ей))?"});
    ui.answers = {TMsgResult::Yes};
    EXPECT_EQ(Stakes().DeleteRows(1, 1).value, 1);
    EXPECT_EQ(Stakes().Count(), 2);
    EXPECT_EQ(Stakes().DeleteWhere(TStakeCondition::Equal, 4).value, 1);
    EXPECT_EQ(Stakes().Count(), 1);  // the separator stays
    EXPECT_EQ(Stakes().StakeCount(), 0);
    ASSERT_TRUE(Stakes().MakeStake(Fields(1, 2, "1;2;3;4;9;10;11;13")).value);
    EXPECT_EQ(Stakes().StakeCount(), 2);

    // "Удалить все" asks about all the stakes, counted without the separators; the ratings
    // keep the deleted stakes until rebuilt.
    ui.Clear();
    ui.answers = {TMsgResult::Yes, TMsgResult::No};
    EXPECT_TRUE(Stakes().ClearAll().value);
    EXPECT_EQ(Stakes().Count(), 0);
    EXPECT_EQ(Stakes().StakeCount(), 0);
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"Удалить все ставки (всего 2)?", kRebuildRatingsQuestion}));
    EXPECT_EQ(Ratings().Count(), 1);
    ui.answers = {TMsgResult::Yes};
    EXPECT_TRUE(Ratings().Rebuild(Stakes().File()).Ok());
    EXPECT_EQ(Ratings().Count(), 0);
    EXPECT_EQ(ui.panels[5], "Рейтинг: 0");
}

TEST_F(StakesTest, RatingsRowsWithoutFiltersAreRefusedAsScenarioLines) {
    Start();
    ASSERT_TRUE(Stakes().MakeStake(Fields(1, 1, "1;2;3;4;9;10;11;12")).value);
    ui.Clear();
    EXPECT_EQ(Ratings().ToScenario({0}).value, 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Строку\n\nМоя\n\nневозможно добавить в сценарий!"});
    EXPECT_EQ(session->Scenario().Count(), 0);

    Ratings().SetEffMode(TEffMode::Relative);
    EXPECT_EQ(Ratings().EffMode(), TEffMode::Relative);
}

TEST_F(StakesTest, TheRatingsSortOfAHeaderClickIsKeptForTheNextStart) {
    Start();
    ASSERT_TRUE(Stakes().MakeStake(Fields(1, 1, "1;2;3;4;9;10;11;12")).value);
    TStakeDialogFields other = Fields(1, 1, "1;2;3;9;10;11;12;13");
    other.comment = "Другая";
    ASSERT_TRUE(Stakes().MakeStake(other).value);
    ASSERT_EQ(Ratings().Count(), 2);
    EXPECT_EQ(Ratings().SortColumn(), kRatingAverageColumn);
    EXPECT_TRUE(Ratings().SortDescending());
    // Another column starts descending, the same column reverses, the comment starts ascending,
    // an "E" column does not sort.
    const struct {
        int click, column;
        bool descending;
    } clicks[] = {{1, 1, true}, {1, 1, false}, {0, 0, false}, {0, 0, true}, {15, 0, true}};
    for (const auto& c : clicks) {
        Ratings().SortByClick(c.click);
        EXPECT_EQ(Ratings().SortColumn(), c.column) << c.click;
        EXPECT_EQ(Ratings().SortDescending(), c.descending) << c.click;
    }
    Ratings().SortByClick(2);
    EXPECT_EQ(Ratings().Ratings().front().Comment, "Моя");

    session.reset();
    session = std::make_unique<TMainSession>(dir.Path(), ui);
    (void)session->LoadWindowSettings();
    (void)session->LoadConfig();
    ASSERT_TRUE(session->Initialize());
    EXPECT_EQ(session->Ratings().SortColumn(), 2);
    EXPECT_TRUE(session->Ratings().SortDescending());
}

TEST_F(StakesTest, TheGridMarksMatchedNumbersAndTheGraphsNeedDraws) {
    Start();
    EXPECT_FALSE(Stakes().ProfitGraph().value);
    test::TChangeLog log(session->Core());
    ASSERT_TRUE(Stakes().MakeStake(Fields(2, 2, "1;2;3;4;9;10;11;12")).value);
    ASSERT_EQ(Stakes().Count(), 3);
    EXPECT_EQ(Stakes().RowColour(1), (TColor{234, 255, 234}));
    EXPECT_FALSE(Stakes().RowColour(2));
    EXPECT_TRUE(Stakes().RowNumberMarks(1, kStakeNumbersColumn)[0].matched);
    // The records the command made, its blank row included, for the stakes page to bring into
    // sight.
    const TChangeNote* made = log.Last(TChange::StakesChanged);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->edit, TEdit::Added);
    EXPECT_EQ(made->rows, (TRows{0, 2}));
    EXPECT_TRUE(made->reveal);
    const auto profit = Stakes().ProfitGraph().value;
    ASSERT_TRUE(profit);
    EXPECT_EQ(GraphSeries(*profit).size(), 3u);
    // One checked draw is too few for the graphs of the rating rows.
    ui.Clear();
    EXPECT_FALSE(Stakes().RatingGraph({0}, false).value);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kTooFewGraphDraws});
    EXPECT_EQ(Ratings().MatchGraph({0}).size(), 18u);
}

TEST_F(StakesTest, DeletingTheStakeLogsLeavesOtherFiles) {
    Start();
    WriteTextLines(dir.File("Zentrix_8x20-3.log"), {"a"});
    WriteTextLines(dir.File("Zentrix_8x20-x.log"), {"b"});
    WriteTextLines(dir.File("Zentrix_8x20.log"), {"c"});
    WriteTextLines(dir.File("ScriptLog_1.txt"), {"d"});
    EXPECT_EQ(Stakes().DeleteLogs(), 2);
    EXPECT_FALSE(FileExists(dir.File("Zentrix_8x20-3.log")));
    EXPECT_FALSE(FileExists(dir.File("Zentrix_8x20-x.log")));
    EXPECT_TRUE(FileExists(dir.File("Zentrix_8x20.log")));
    EXPECT_TRUE(FileExists(dir.File("ScriptLog_1.txt")));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, TMsgKind::Information);
    ui.Clear();
    EXPECT_EQ(Stakes().DeleteLogs(), 0);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kNoLogFiles});
}

// What a start makes of a stakes folder that a kill, a crash of the system, a copy or a full
// disk left behind: the stakes and the ratings agree, and the user is told what was kept.
struct StakesRestartTest : StakesTest {
    std::vector<TMessage> startBoxes;

    std::string StakesPath() const { return dir.File("Zentrix_8x20.lsk"); }
    std::string RatingsPath() const { return dir.File("Zentrix_8x20.lrt"); }

    // A session over `folder` started as the window starts it, the start's messages kept.
    void Restart(const std::string& folder) {
        session.reset();
        ui.Clear();
        session = std::make_unique<TMainSession>(folder, ui);
        (void)session->LoadConfig();
        ASSERT_TRUE(session->Initialize());
        startMessages = ui.MessageTexts();
        startBoxes = ui.messages;
        ui.Clear();
    }
    // A fresh folder, started as by Start.
    void StartAfresh() {
        session.reset();
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        session = std::make_unique<TMainSession>(dir.Path(), ui);
        Start();
    }
    // The session's ratings file.
    TRatingsArray StoredRatings() {
        TRatingsArray rows;
        TRatingsFile(Ratings().FilePath()).Load(rows);
        return rows;
    }
    // The ratings, shown and stored, count each checked stake once.
    void ExpectRatingsCountTheCheckedStakes() {
        auto byComment = [](TRatingsArray rows) {
            std::sort(rows.begin(), rows.end(), [](const TRatingRec& a, const TRatingRec& b) {
                return a.Comment < b.Comment;
            });
            return rows;
        };
        EXPECT_EQ(byComment(Ratings().Ratings()),
                  byComment(RebuildRatings(Stakes().File().ReadAll())));
        EXPECT_EQ(byComment(Ratings().Ratings()), byComment(StoredRatings()));
    }
};

// A test keeps its journal from checkpoint to checkpoint. Its program killed, everything it wrote
// stays and the start says nothing; after a crash of the system (another boot, the file cut where
// the disk stopped) the start keeps the last checkpoint's stakes and says how many passes that is.
TEST_F(StakesRestartTest, AStartAfterATestCutShortBetweenCheckpoints) {
    struct TCase {
        const char* name;
        bool crash;
        int64_t kept;
        int ratedStakes;
    } cases[] = {{"the program killed", false, 4, 2}, {"the system down", true, 2, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        StartAfresh();
        // Pass 8's checkpoint, then a pass written without a flush.
        Stakes().AppendRecords({Stake(2, kFour), Stake(3, kFour)}, 1, false);
        EXPECT_EQ(Stakes().Checkpoint(0, {20, 8}).value, 1);
        Stakes().AppendRecords({SeparatorRecord(), Stake(2, kThree)}, 1, false);
        std::optional<TCheckJournal> journal = ReadCheckJournal(StakesPath());
        ASSERT_TRUE(journal);
        EXPECT_EQ(journal->countAfter, 2);
        if (c.crash) {
            journal->bootId = "a boot before this one";
            StoreCheckJournal(StakesPath(), *journal);
        }
        session.reset();
        if (c.crash) std::filesystem::resize_file(StakesPath(), 2 * 312 + 100);

        Restart(dir.Path());
        EXPECT_EQ(startMessages, c.crash ? std::vector<std::string>{Format(kRunCutByCrash, {8, 20})}
                                         : std::vector<std::string>{});
        EXPECT_EQ(Stakes().Count(), c.kept);
        ASSERT_EQ(Ratings().Count(), 1);
        EXPECT_EQ(Ratings().Ratings()[0].Stakes, c.ratedStakes);
        ExpectRatingsCountTheCheckedStakes();
        EXPECT_FALSE(FileExists(CheckJournalPath(StakesPath())));
    }
}

// A check killed at any step leaves its journal; the folder copied elsewhere (other inodes, as a
// backup restored or a folder moved to another disk) still finishes or undoes it at the start,
// and the ratings count each checked stake once.
TEST_F(StakesRestartTest, AKilledCheckIsFinishedInACopyOfTheFolder) {
    enum TStep { JournalWritten, RatingsSaved, AStakeWritten };
    for (const TStep step : {JournalWritten, RatingsSaved, AStakeWritten}) {
        SCOPED_TRACE(step);
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        StartAfresh();
        Stakes().AppendRecords({Stake(3, kFour), Stake(3, kThree)});
        // The check of draw 3, killed after `step`.
        TDrawsArray draws = session->Archive().Draws();
        draws.push_back(Draw(3, kDrawn));
        const std::vector<TStakeUpdate> updates =
            PlanStakeCheck(Stakes().File().ReadAll(), draws, test::PrizeConfig());
        ASSERT_EQ(updates.size(), 2u);
        std::vector<TStakeRec> checked;
        for (const TStakeUpdate& u : updates) checked.push_back(u.after);
        const std::string ratings = TRatingsController::FileBytes(Ratings().WithChecked(checked));
        WriteCheckJournal(Stakes().File(), updates, ratings);
        session.reset();
        if (step != JournalWritten) AtomicWriteFile(RatingsPath(), ratings);
        if (step == AStakeWritten) {
            std::string bytes = ReadFileBytes(StakesPath());
            bytes.replace(0, 312, StakeRecordBytes(checked[0]));
            AtomicWriteFile(StakesPath(), bytes);
        }
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), draws);

        test::TTempDir copy;
        std::filesystem::copy(dir.Path(), copy.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        Restart(copy.Path());
        EXPECT_EQ(startMessages, std::vector<std::string>{});
        EXPECT_EQ(Stakes().File().ReadAll(), checked);
        ASSERT_EQ(Ratings().Count(), 1);
        EXPECT_EQ(Ratings().Ratings()[0].Stakes, 2);
        ExpectRatingsCountTheCheckedStakes();
        EXPECT_FALSE(FileExists(CheckJournalPath(copy.File("Zentrix_8x20.lsk"))));
        session.reset();
    }
}

// Reading the ratings writes their file only when the sort put the rows in another order; when
// that write fails (a read-only file, a full disk) the rows are still read and shown, with a
// warning, and the file stays as it was.
TEST_F(StakesRestartTest, ReadingTheRatingsWritesOnlyAnOrderTheSortChanged) {
    struct TCase {
        const char* name;
        bool inOrder;
        bool readOnly;
        bool rewritten;
        bool warned;
    } cases[] = {{"in order, read-only", true, true, false, false},
                 {"out of order", false, false, true, false},
                 {"out of order, read-only", false, true, false, true}};
    StartAfresh();
    // Sorted by the average profit, descending.
    TStakeRec other = Stake(2, kThree);
    other.Comment = "Другая";
    Stakes().AppendRecords({Stake(2, kFour), other});
    ASSERT_EQ(Stakes().CheckStakes().value, 2);
    const TRatingsArray sorted = Ratings().Ratings();
    ASSERT_EQ(sorted.size(), 2u);
    ASSERT_EQ(sorted[0].Comment, kManualStakeComment);
    session.reset();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRatingsArray rows = sorted;
        if (!c.inOrder) std::reverse(rows.begin(), rows.end());
        TRatingsFile(RatingsPath()).Save(rows);
        const std::string stored = ReadFileBytes(RatingsPath());
        ASSERT_EQ(::chmod(RatingsPath().c_str(), c.readOnly ? 0444 : 0644), 0);
        Restart(dir.Path());
        EXPECT_EQ(Ratings().Ratings(), sorted);
        if (c.warned) {
            ASSERT_EQ(startBoxes.size(), 1u);
            EXPECT_EQ(startBoxes[0].kind, TMsgKind::Warning);
            EXPECT_EQ(startMessages[0].rfind("Ошибка записи в файл рейтинга!", 0), 0u)
                << startMessages[0];
        } else {
            EXPECT_EQ(startMessages, std::vector<std::string>{});
        }
        EXPECT_EQ(ReadFileBytes(RatingsPath()) == stored, !c.rewritten);
        if (c.rewritten) EXPECT_EQ(StoredRatings(), sorted);
        session.reset();
        ASSERT_EQ(::chmod(RatingsPath().c_str(), 0644), 0);
    }
}

}  // namespace
}  // namespace zentrix
