/*
 * Tests the regular-stake controller: the rules file read with the session, adding and deleting
 * rules, making one stake from a rule, and a test run that stakes rules against past draws. Start
 * writes a four-draw archive, an optional rules file and an optional window-settings file that
 * hides the page. It then initializes the session and keeps the messages raised during start in
 * startMessages before clearing the fake UI. FileRules reads the rules file afresh from disk, so
 * tests can check that memory and file agree. Several tests use chmod to make writes fail and
 * check that rules and stakes stay as they were.
 */
#include "app/regulars_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "app/session.h"
#include "core/archive_file.h"
#include "stakes/stakes_env.h"
#include "support/counting_view.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix {
namespace {

using test::Comb;
using test::Draw;

// Builds a rule whose start and current combination are the same.
TRegularRule Rule(const std::string& comment, const std::array<int, 8>& current, int step,
                  bool lastDraw = false) {
    TRegularRule rule;
    rule.Comment = comment;
    rule.UseLastDraw = lastDraw;
    rule.CombStart = rule.CombCurrent = Comb(current);
    rule.Step = step;
    return rule;
}

// Concatenates rule records the way the rules file stores them, so a test can write a file or a
// damaged copy of one.
std::string RulesBytes(const TRegularRules& rules) {
    std::string bytes;
    for (const TRegularRule& rule : rules) WriteRegularRecord(bytes, rule);
    return bytes;
}

// Four draws; the prize table of the stakes tests.
const TDrawsArray kDraws = {Draw(1, {1, 2, 3, 4, 5, 6, 7, 8}), Draw(2, {2, 3, 4, 5, 6, 7, 8, 9}),
                            Draw(3, {11, 12, 13, 14, 15, 16, 17, 18}),
                            Draw(4, {3, 4, 5, 6, 7, 8, 9, 10})};

struct RegularsTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    std::unique_ptr<TMainSession> session = std::make_unique<TMainSession>(dir.Path(), ui);
    std::vector<std::string> startMessages;

    TRegularsController& Regulars() { return session->Regulars(); }
    std::string FilePath() const { return dir.File("Zentrix_8x20.ltb"); }
    // Must run before Regulars is used; an empty rule list writes no rules file, and shown false
    // stores TabTables=0 so the page starts hidden.
    void Start(const TRegularRules& rules = {}, bool shown = true) {
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), kDraws);
        if (!rules.empty()) AtomicWriteFile(FilePath(), RulesBytes(rules));
        if (!shown) WriteTextLines(dir.File("Zentrix_8x20.frm"), {"[TFormMain]", "TabTables=0"});
        (void)session->LoadWindowSettings();
        (void)session->LoadConfig();
        (void)session->Config().ApplyParams(test::PrizeConfig());
        ASSERT_TRUE(session->Initialize());
        startMessages = ui.MessageTexts();
        ui.Clear();
    }
    TRegularRules FileRules() {
        TRegularsFile file(FilePath());
        TRegularRules rules;
        file.Load(rules);
        return rules;
    }
};

// A rule stepping 1..8 up by one each time, and one that takes the last draw and shifts it by -3.
const TRegularRules kTwo = {Rule("Первый", {1, 2, 3, 4, 5, 6, 7, 8}, 1),
                            Rule("Второй", {13, 14, 15, 16, 17, 18, 19, 20}, -3, true)};

TEST_F(RegularsTest, StartLoadsTheFileOnlyWhileThePageIsShown) {
    Start(kTwo);
    EXPECT_TRUE(startMessages.empty());
    EXPECT_EQ(Regulars().Rules(), kTwo);
    // Row cells: comment, the two combinations, step, and the stakes made so far.
    EXPECT_EQ(Regulars().RowCells(1),
              (std::vector<std::string>{"Второй", "13;14;15;16;17;18;19;20",
                                        "13;14;15;16;17;18;19;20", "-3", "0"}));
    // Hidden: dropped; shown again: read again and the status says so.
    EXPECT_FALSE(Regulars().ToggleTab());
    EXPECT_EQ(Regulars().Count(), 0);
    EXPECT_FALSE(Regulars().CanAdd());
    // The change log is attached before the page is shown again, so it records the note the reload
    // raises.
    test::TChangeLog log(session->Core());
    EXPECT_TRUE(Regulars().ToggleTab());
    EXPECT_EQ(Regulars().Rules(), kTwo);
    EXPECT_EQ(ui.StatusTexts().back(), "Загрузка файла регулярных ставок...");
    ASSERT_FALSE(log.notes.empty());
    EXPECT_EQ(log.notes.back().change, TChange::RegularsChanged);
}

TEST_F(RegularsTest, AHiddenPageNeitherReadsNorWritesTheFile) {
    // The page starts hidden, so the file is neither read nor rewritten; it stays on disk exactly
    // as written.
    Start(kTwo, false);
    EXPECT_EQ(Regulars().Count(), 0);
    for (const std::string& s : ui.StatusTexts())
        EXPECT_NE(s, "Загрузка файла регулярных ставок...");
    EXPECT_FALSE(Regulars().CanAdd());
    EXPECT_EQ(FileRules(), kTwo);
}

TEST_F(RegularsTest, ADamagedFileIsReportedKeptAndBackedUpAtTheFirstSave) {
    WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), kDraws);
    // Two complete records followed by four stray bytes.
    const std::string damaged = RulesBytes(kTwo) + "half";
    AtomicWriteFile(FilePath(), damaged);
    // Set up without Start, so the read error raised during Initialize is still in ui.
    ASSERT_TRUE(session->Initialize());
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_EQ(ui.MessageTexts()[0].rfind("Ошибка чтения файла регулярных ставок!\n\n", 0), 0u);
    // The complete records before the damage are kept.
    EXPECT_EQ(Regulars().Rules(), kTwo);
    ui.Clear();
    ui.answers = {TMsgResult::Yes};
    // The first save after the damaged read copies the file's old bytes to .bak, then writes the
    // one remaining rule.
    EXPECT_EQ(Regulars().Delete({0}).value, 1);
    EXPECT_EQ(ReadFileBytes(FilePath() + ".bak"), damaged);
    EXPECT_EQ(FileRules(), TRegularRules{kTwo[1]});
}

TEST_F(RegularsTest, AFolderInTheFilesPlaceIsReportedAndStays) {
    // A directory stands where the rules file belongs: reading fails and no rule can be saved.
    std::filesystem::create_directory(FilePath());
    Start();
    ASSERT_EQ(startMessages.size(), 1u);
    EXPECT_EQ(startMessages[0].rfind("Ошибка чтения файла регулярных ставок!\n\n", 0), 0u);
    const TRegularAddDialog none = Regulars().OpenAdd({});
    TRegularDialogFields fields = none.Initial();
    fields.useLastDraw = true;
    // Add returns -1 when it refuses or fails.
    EXPECT_EQ(Regulars().Add(none, fields).value, -1);
    EXPECT_EQ(Regulars().Count(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(FilePath()));
}

TEST_F(RegularsTest, AddOneOrOnePerSelectedCombinationAndRefusals) {
    Start(kTwo);
    const TCombsArray& list = session->Combs().Combs();
    ASSERT_GE(list.size(), 4u);
    // Three selected, the constant start.
    const TRegularAddDialog three = Regulars().OpenAdd({0, 2, 3});
    // One rule is made per selected combination.
    EXPECT_EQ(Regulars().Add(three, three.Initial()).value, 3);
    ASSERT_EQ(Regulars().Count(), 5);
    // Default comments number the selected list row from one: rows 0, 2 and 3 give (1), (3) and
    // (4).
    EXPECT_EQ(Regulars().Rules()[2].Comment, "Регулярная ставка (1)");
    EXPECT_EQ(Regulars().Rules()[3].Comment, "Регулярная ставка (3)");
    EXPECT_EQ(Regulars().Rules()[4].Comment, "Регулярная ставка (4)");
    // The rule made for list row 2 starts from that row's combination.
    EXPECT_EQ(Regulars().Rules()[3].CombCurrent, list[2]);
    EXPECT_EQ(FileRules(), Regulars().Rules());
    const std::vector<std::string> statuses = ui.StatusTexts();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Создание регулярных ставок..."),
              statuses.end());
    EXPECT_EQ(statuses.back(), "Сохранение файла регулярных ставок...");

    // A comment already used is refused in an error box; nothing changes.
    const TRegularAddDialog one = Regulars().OpenAdd({1});
    TRegularDialogFields fields = one.Initial();
    // Differs from "Первый" only in case and is still refused as a duplicate.
    fields.comment = "первый";
    ui.Clear();
    EXPECT_EQ(Regulars().Add(one, fields).value, -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Ошибка");
    EXPECT_EQ(ui.messages[0].text,
              "Запись с таким комментарией уже присутствует в списке!\nВыберите другой "
              "комментарий.");
    EXPECT_EQ(Regulars().Count(), 5);
}

TEST_F(RegularsTest, AFailedSaveKeepsTheRulesAsTheyWere) {
    Start(kTwo);
    ::chmod(dir.Path().c_str(), 0555);
    // The data folder is read-only here, so both saves fail; permissions are restored before any
    // check, so the temp folder can still be removed if a check fails.
    const TRegularAddDialog none = Regulars().OpenAdd({});
    TRegularDialogFields fields = none.Initial();
    fields.useLastDraw = true;
    const int added = Regulars().Add(none, fields).value;
    ui.answers = {TMsgResult::Yes};
    const int deleted = Regulars().Delete({0}).value;
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(added, -1);
    EXPECT_EQ(deleted, 0);
    // The error of the add, the deletion question, the error of the delete.
    const std::vector<std::string> texts = ui.MessageTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].rfind("Ошибка записи в файл регулярных ставок!\n\n", 0), 0u);
    EXPECT_EQ(texts[2].rfind("Ошибка записи в файл регулярных ставок!\n\n", 0), 0u);
    // Neither the failed add nor the failed delete changes the rules, in memory or on disk.
    EXPECT_EQ(Regulars().Rules(), kTwo);
    EXPECT_EQ(FileRules(), kTwo);
}

TEST_F(RegularsTest, DeleteAsksAndRemovesTheSelectedRules) {
    Start({kTwo[0], kTwo[1], Rule("Третий", {1, 3, 5, 7, 9, 11, 13, 15}, 2)});
    // Answering No to the question deletes nothing.
    ui.answers = {TMsgResult::No};
    EXPECT_EQ(Regulars().Delete({0, 2}).value, 0);
    EXPECT_EQ(Regulars().Count(), 3);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Предупреждение");
    EXPECT_EQ(ui.messages[0].defaultButton, TMsgResult::No);
    // The question gives the number of selected rows (2).
    EXPECT_EQ(ui.messages[0].text,
              "Удалить все выделенные записи (всего будет удалено 2 записи(ей))?");
    ui.answers = {TMsgResult::Yes};
    // The selection may come unsorted; both rows are removed and the file is saved.
    EXPECT_EQ(Regulars().Delete({2, 0}).value, 2);
    EXPECT_EQ(Regulars().Rules(), TRegularRules{kTwo[1]});
    EXPECT_EQ(FileRules(), TRegularRules{kTwo[1]});
    // An index outside the list.
    ui.Clear();
    // An index past the end is reported and nothing is deleted.
    EXPECT_EQ(Regulars().Delete({5}).value, 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Запись со индексом 5 в файле данных не найдена!"});
}

TEST_F(RegularsTest, StakeFromARuleOnOkOnlyAndAsKindTwo) {
    Start(kTwo);
    // Only the first selected row (0) is used.
    std::optional<TRegularStakeDraft> draft = Regulars().PrepareStake({0, 1}).value;
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->row, 0u);
    // Draw 5 follows the last archive draw, 4; rule 0 steps its current 1..8 up by one to 2..9.
    EXPECT_EQ(draft->fields.draw, 5);
    EXPECT_EQ(draft->fields.numbers, "2;3;4;5;6;7;8;9");
    EXPECT_EQ(draft->fields.comment, "Первый");
    // Cancel: nothing prepared is kept.
    EXPECT_EQ(Regulars().Rules(), kTwo);
    // Preparing alone changes neither the rules nor the stakes.
    EXPECT_EQ(session->Stakes().Count(), 0);
    // A refused dialog changes nothing either.
    TStakeDialogFields bad = draft->fields;
    bad.numbers = "1;2;3";
    // Three numbers fail the stake dialog's check, so nothing is committed.
    EXPECT_FALSE(Regulars().CommitStake(*draft, bad).value);
    EXPECT_EQ(Regulars().Rules(), kTwo);
    EXPECT_EQ(session->Stakes().Count(), 0);

    // On commit the rule's current combination becomes the staked one, its count rises, the rules
    // file is saved and a stake of the regular kind is added.
    ASSERT_TRUE(Regulars().CommitStake(*draft, draft->fields).value);
    EXPECT_EQ(Regulars().Rules()[0].CombCurrent, Comb({2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Regulars().Rules()[0].StakesMade, 1);
    EXPECT_EQ(FileRules(), Regulars().Rules());
    ASSERT_EQ(session->Stakes().Count(), 1);
    const TStakeRec stake = session->Stakes().File().Read(0);
    EXPECT_EQ(stake.Kind, kStakeRegular);
    EXPECT_EQ(stake.Draw, 5);
    EXPECT_EQ(stake.Comment, "Первый");
    EXPECT_EQ(session->Stakes().RowCells(1).at(1), "Регуляр");
}

TEST_F(RegularsTest, TestStakesEachOffsetFromTheOldestAndRestoresTheOffset) {
    Start(kTwo);
    // A non-zero offset set before the run must be restored after it.
    session->Archive().SetDrawsOffset(1);
    ui.Clear();
    // Two rules over three offsets give six stakes, one per rule per offset, in offset order.
    EXPECT_EQ(Regulars().RunTest({0, 1}, 3).value, 6);
    EXPECT_EQ(session->Archive().DrawsOffset(), 1);
    ASSERT_EQ(session->Stakes().Count(), 6);
    // The constant rule walks 1..8 up by one; the other shifts the draw before each down by 3.
    const struct {
        int draw;
        std::array<int, 8> numbers;
    } expected[] = {
        {2, {2, 3, 4, 5, 6, 7, 8, 9}},   {2, {5, 18, 19, 20, 1, 2, 3, 4}},
        {3, {3, 4, 5, 6, 7, 8, 9, 10}},  {3, {19, 20, 1, 2, 3, 4, 5, 6}},
        {4, {4, 5, 6, 7, 8, 9, 10, 11}}, {4, {8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (int i = 0; i < 6; ++i) {
        const TStakeRec stake = session->Stakes().File().Read(i);
        TComb numbers = Comb(expected[i].numbers);
        // Stake numbers are compared in sorted order.
        SortComb(numbers);
        EXPECT_EQ(stake.Kind, kStakeRegular) << i;
        EXPECT_EQ(stake.Draw, expected[i].draw) << i;
        EXPECT_EQ(stake.Numbers.Numbers, numbers) << i;
        // Every draw is in the archive: checked at once, and counted in the ratings.
        EXPECT_TRUE(stake.Checked) << i;
    }
    EXPECT_EQ(Regulars().Rules()[0].StakesMade, 3);
    EXPECT_EQ(Regulars().Rules()[0].CombCurrent, Comb({4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(FileRules(), Regulars().Rules());
    EXPECT_EQ(session->Ratings().Count(), 2);
    const std::vector<std::string> statuses = ui.StatusTexts();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                        "Создание ставок по регулярным табличным ставкам..."),
              statuses.end());
}

TEST_F(RegularsTest, TestStopsAtTheFirstRuleThatCannotMove) {
    // Eight equal numbers, which the step cannot move.
    TRegularRule broken = Rule("Битый", {1, 1, 1, 1, 1, 1, 1, 1}, 1);
    Start({kTwo[0], broken});
    // The first rule stakes for the first offset, then the broken rule stops the run: one stake, a
    // message naming the rule, the broken rule unchanged and the offset back at 0.
    EXPECT_EQ(Regulars().RunTest({0, 1}, 3).value, 1);
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(ui.MessageTexts()[0].find("Битый"), std::string::npos);
    EXPECT_EQ(Regulars().Rules()[0].StakesMade, 1);
    EXPECT_EQ(Regulars().Rules()[1], broken);
    EXPECT_EQ(session->Archive().DrawsOffset(), 0);
}

// Stopped (Ctrl+C) or failing to write, the test leaves each rule's count equal to its stakes: the
// stakes and the rules that made them are written together.
TEST_F(RegularsTest, ATestStoppedOrFailingKeepsTheRulesInStepWithTheStakes) {
    // Stopped before its second offset: the first one's stakes are written with their rules.
    Start(kTwo);
    // The stop callback is asked once per offset: false on its first call and true on its second,
    // so only the first offset is made.
    int offsets = 0;
    EXPECT_EQ(Regulars().RunTest({0, 1}, 3, [&] { return offsets++ == 1; }).value, 2);
    EXPECT_EQ(session->Stakes().Count(), 2);
    EXPECT_EQ(Regulars().Rules()[0].StakesMade, 1);
    EXPECT_EQ(Regulars().Rules()[1].StakesMade, 1);
    EXPECT_EQ(FileRules(), Regulars().Rules());
    // No check journal is left beside the stakes file after the stop.
    EXPECT_FALSE(FileExists(CheckJournalPath(dir.File("Zentrix_8x20.lsk"))));

    // The stakes file refuses writing: no stake, and the rules as they were.
    const TRegularRules before = Regulars().Rules();
    // With the stakes file read-only the run adds nothing and raises one error box.
    ASSERT_EQ(::chmod(dir.File("Zentrix_8x20.lsk").c_str(), 0444), 0);
    ui.Clear();
    EXPECT_EQ(Regulars().RunTest({0, 1}, 3).value, 0);
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_EQ(ui.MessageTexts()[0].rfind("Ошибка добавления записи в файл ставок!", 0), 0u);
    EXPECT_EQ(session->Stakes().Count(), 2);
    EXPECT_EQ(Regulars().Rules(), before);
    EXPECT_EQ(FileRules(), before);
    ASSERT_EQ(::chmod(dir.File("Zentrix_8x20.lsk").c_str(), 0644), 0);

    // The rules file cannot be saved: the stakes go again.
    ASSERT_EQ(::chmod(FilePath().c_str(), 0444), 0);
    // With the rules file read-only, the stakes made by the run are removed again, so the count
    // stays at 2.
    ui.Clear();
    EXPECT_EQ(Regulars().RunTest({0, 1}, 3).value, 0);
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_EQ(ui.MessageTexts()[0].rfind("Ошибка записи в файл регулярных ставок!", 0), 0u);
    EXPECT_EQ(session->Stakes().Count(), 2);
    EXPECT_EQ(Regulars().Rules(), before);
    EXPECT_FALSE(FileExists(CheckJournalPath(dir.File("Zentrix_8x20.lsk"))));
}

TEST_F(RegularsTest, TheTestCountQuestion) {
    Start(kTwo);
    // Cancel and 0 end; a count out of range asks again.
    ui.inputs = {std::nullopt};
    // Cancelling the count question ends with no stakes.
    EXPECT_EQ(Regulars().Test({0}).value, 0);
    ui.inputs = {std::string("0")};
    // A count of 0 ends without a message.
    EXPECT_EQ(Regulars().Test({0}).value, 0);
    EXPECT_TRUE(ui.messages.empty());
    // 4 is outside the allowed 1..3 and the question is asked again; 2 is accepted, and with one
    // selected rule it makes two stakes.
    ui.inputs = {std::string("4"), std::string("2")};
    EXPECT_EQ(Regulars().Test({0}).value, 2);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"Количество тестов должно быть от 1 до 3!"});
}

}  // namespace
}  // namespace zentrix
