/*
 * Exercises TArchiveController through a TMainSession in a temp folder, with a fake UI that
 * records panels, status lines, messages and queued answers. The tests cover loading, moving the
 * reference draw, keeping damaged files and backing them up before the first save, failed saves,
 * and adding, editing and deleting rows with their save-then-recompute order. They also cover the
 * sorted display, actions blocked while busy, and info properties. TCountingView records the flag
 * of each recompute call it receives.
 */
#include "app/archive_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/session.h"
#include "core/archive_file.h"
#include "support/counting_view.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix {
namespace {

using test::TCountingView;

// Draws first..last; draw n holds the numbers n % 13 + 1 .. n % 13 + 8 in descending order.
TDrawsArray MakeDraws(int first, int last) {
    TDrawsArray draws;
    for (int n = first; n <= last; ++n) {
        TDraw d;
        d.Number = n;
        // For n = 101, 101 % 13 = 10, so the numbers are 18 down to 11; for n = 104, 104 % 13 = 0
        // gives 8 down to 1.
        for (int i = 0; i < 8; ++i) d.Numbers[i] = static_cast<uint8_t>(n % 13 + 8 - i);
        d.Extra = 1;
        draws.push_back(d);
    }
    return draws;
}

// Members are built in declaration order, so dir and ui exist before session uses them, and
// archive and view refer into session.
struct ArchiveTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session{dir.Path(), ui};
    TArchiveController& archive = session.Archive();
    TCountingView view{session.Core()};
    std::string path = dir.File("Zentrix_8x20.ldr");

    void CopyFixture(const char* name) {
        // copy_file with default options fails when the target exists, so a test copies one
        // fixture at most.
        std::filesystem::copy_file(std::string(ZENTRIX_TEST_DATA) + "/" + name, path);
    }
};

// A missing file loads as an empty archive with no message, and loading does not create the file.
TEST_F(ArchiveTest, MissingFileIsAnEmptyArchive) {
    (void)archive.LoadArchive();
    EXPECT_EQ(archive.Count(), 0);
    EXPECT_EQ(ui.panels[0], "Архив тиражей: 0");
    EXPECT_EQ(ui.panels[1], "Следующий тираж: 1");
    EXPECT_EQ(ui.panels[2], "");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(FileExists(path));
}

// Row 0 is the newest draw; the status shows only the loading line and is cleared afterwards.
TEST_F(ArchiveTest, LoadsNewestFirstWithStatusAndPanels) {
    CopyFixture("archive_3_records.ldr");
    (void)archive.LoadArchive();
    ASSERT_EQ(archive.Count(), 3);
    EXPECT_EQ(archive.RowTexts(0)[0], "103");
    EXPECT_EQ(archive.RowTexts(2)[0], "101");
    EXPECT_EQ(ui.StatusTexts(), (std::vector<std::string>{"Загрузка файла тиражей..."}));
    EXPECT_EQ(ui.status, "");
    EXPECT_TRUE(session.Core().NotBusy());
    EXPECT_EQ(ui.panels[0], "Архив тиражей: 3");
    EXPECT_EQ(ui.panels[1], "Следующий тираж: 104");
    EXPECT_TRUE(ui.messages.empty());
}

// With 5 draws and offset 2 the reference index is 5 - 1 - 2 = 2 (draw 103). Draw 104 is the next
// one, so the panel shows its numbers and NextDrawSet has bits 1..8 set.
TEST_F(ArchiveTest, OffsetMovesTheReferenceDraw) {
    archive.Assign(MakeDraws(101, 105));
    archive.SetDrawsOffset(2);
    EXPECT_EQ(archive.ReferenceIndex(), 2);
    EXPECT_EQ(ui.panels[1], "Следующий тираж: 104");
    EXPECT_EQ(ui.panels[2], "8;7;6;5;4;3;2;1");  // draw 104
    EXPECT_TRUE(archive.NextDrawSet().test(8));
    EXPECT_FALSE(archive.NextDrawSet().test(9));
    EXPECT_EQ(view.calls, (std::vector<bool>{false}));
    archive.SetDrawsOffset(2);  // unchanged: nothing recomputes
    EXPECT_EQ(view.calls.size(), 1u);
    // Clamped to count - 1 = 4, so the reference is index 0 (draw 101) and draw 102 is shown as
    // the next.
    archive.SetDrawsOffset(99);  // the spin's range
    EXPECT_EQ(archive.DrawsOffset(), 4);
    EXPECT_EQ(ui.panels[2], "19;18;17;16;15;14;13;12");  // draw 102
    // Offset 0 makes the newest draw the reference, so there is no next draw to show.
    archive.SetDrawsOffset(0);
    EXPECT_EQ(ui.panels[2], "");
    EXPECT_TRUE(archive.NextDrawSet().none());
}

// The damaged file still yields its 3 records, and its bytes stay untouched until a save. The
// first save copies the original to .bak and writes 4 records whose leading bytes match the
// original. A later save makes no second backup and shows no new message.
TEST_F(ArchiveTest, DamagedFileKeepsItsRecordsAndIsBackedUpBeforeTheFirstSave) {
    CopyFixture("archive_3_records_10_stray.ldr");
    const std::string original = ReadFileBytes(path);
    (void)archive.LoadArchive();
    ASSERT_EQ(archive.Count(), 3);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Ошибка");
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка чтения файла тиражей!\n\n", 0), 0u);
    EXPECT_EQ(ReadFileBytes(path), original);  // reading changes nothing
    EXPECT_FALSE(FileExists(path + ".bak"));

    TDraw next = archive.NewDrawRecord();
    next.Numbers = {1, 2, 3, 4, 5, 6, 7, 8};
    (void)archive.AddDraw(next);
    EXPECT_EQ(ReadFileBytes(path + ".bak"), original);
    const std::string saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), 4 * kDrawRecordSize);
    EXPECT_EQ(saved.substr(0, 96), original.substr(0, 96));

    (void)archive.SaveArchive();  // the backup is made once
    EXPECT_FALSE(FileExists(path + ".bak2"));
    EXPECT_EQ(ui.messages.size(), 1u);
}

// Records with bad values are loaded and counted in the message, which names the first of them.
// Row 4 of 6 newest-first is index 6 - 1 - 4 = 1, so editing it replaces Draws()[1].
TEST_F(ArchiveTest, RecordsWithBadValuesAreDamageKeptForTheUser) {
    CopyFixture("archive_4_bad_of_6.ldr");
    const std::string original = ReadFileBytes(path);
    (void)archive.LoadArchive();
    ASSERT_EQ(archive.Count(), 6);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Ошибка");
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка чтения файла тиражей!\n\n", 0), 0u);
    EXPECT_NE(ui.messages[0].text.find(": 4, первая из них: тираж № 102."), std::string::npos);
    EXPECT_EQ(archive.RowTexts(4)[3], "175");  // shown as stored, so it can be corrected

    // Correcting one record is the first save: the damaged file is kept aside.
    TDraw fixed = archive.Draws()[1];
    fixed.Numbers = {5, 2, 17, 7, 12, 16, 9, 4};
    (void)archive.EditDraw(4, fixed);
    EXPECT_EQ(ReadFileBytes(path + ".bak"), original);
    TDrawsArray saved = ReadDrawsFile(path).draws;
    ASSERT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved[1], fixed);
    EXPECT_EQ(saved[2].Extra, 241);  // the others stay as they were
}

// Only the message's kind and title change; the text prefix and the backup before the first save
// stay the same.
TEST_F(ArchiveTest, DamageCanBeReportedAsAWarning) {
    CopyFixture("archive_3_records_10_stray.ldr");
    (void)archive.LoadArchive(TArchiveController::TDamageReport::Warning);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, TMsgKind::Warning);
    EXPECT_EQ(ui.messages[0].title, "Предупреждение");
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка чтения файла тиражей!\n\n", 0), 0u);
    (void)archive.AddDraw(archive.NewDrawRecord());
    EXPECT_TRUE(FileExists(path + ".bak"));  // the same backup as after an error box
}

// A directory at the archive path opens but cannot be read. The save then fails because no backup
// can be made, so the directory survives, and the added draw stays in memory.
TEST_F(ArchiveTest, UnreadableFileIsNeverOverwritten) {
    std::filesystem::create_directory(path);  // opens, but does not read
    (void)archive.LoadArchive();
    ASSERT_EQ(ui.messages.size(), 1u);
    (void)archive.AddDraw(archive.NewDrawRecord());
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text.rfind("Ошибка записи в файл тиражей!\n\nНе удалось сохранить "
                                        "резервную копию поврежденного файла",
                                        0),
              0u)
        << ui.messages[1].text;
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(archive.Count(), 1);  // memory keeps the change
}

// A save into a directory fails: the box is shown, memory keeps its 3 draws, and the status and
// busy state are reset.
TEST_F(ArchiveTest, FailedSaveReportsAndKeepsMemory) {
    archive.Assign(MakeDraws(1, 3));
    std::filesystem::create_directory(path);
    EXPECT_FALSE(archive.SaveArchive().Ok());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка записи в файл тиражей!\n\n", 0), 0u);
    EXPECT_EQ(archive.Count(), 3);
    EXPECT_EQ(ui.status, "");
    EXPECT_TRUE(session.Core().NotBusy());
}

// NewDrawRecord numbers the draw one past the last (106). After the save, the views are rebuilt in
// the listed order with a single recompute call flagged false.
TEST_F(ArchiveTest, AddAndEditSaveAndRecomputeTheViews) {
    archive.Assign(MakeDraws(101, 105));
    ui.Clear();
    TDraw added = archive.NewDrawRecord();
    EXPECT_EQ(added.Number, 106);
    added.Numbers = {3, 8, 1, 20, 14, 6, 11, 17};
    added.Extra = 2;
    (void)archive.AddDraw(added);
    // Saved, then the views: the grid views follow the new length.
    EXPECT_EQ(ui.StatusTexts(),
              (std::vector<std::string>{
                  "Сохранение файла тиражей...", "Обновление карты тиражей...",
                  "Построение схемы выпадения номеров...", "Построение схемы выпадения номеров...",
                  "Построение статистики по дням недели..."}));
    EXPECT_EQ(view.calls, (std::vector<bool>{false}));
    EXPECT_EQ(ReadDrawsFile(path).draws.back(), added);
    EXPECT_EQ(ui.panels[0], "Архив тиражей: 6");

    TDraw edited = archive.Draws()[1];
    // Row 4 is index 1 again, and the number 900 does not move the record.
    edited.Number = 900;  // out of sequence: the position stays
    ASSERT_TRUE(archive.CanDrawsEdit(4));
    (void)archive.EditDraw(4, edited);
    EXPECT_EQ(archive.Draws()[1].Number, 900);
    EXPECT_EQ(ReadDrawsFile(path).draws[1].Number, 900);
    EXPECT_EQ(archive.RowTexts(4)[0], "900");
}

TEST_F(ArchiveTest, DeleteAsksAndDeletesTheSelectedRows) {
    archive.Assign(MakeDraws(101, 105));
    ui.Clear();
    // With no answer queued, the fake UI answers No, so nothing is deleted or written.
    EXPECT_FALSE(archive.DeleteDraws({0, 2}).value);  // No is the default answer
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Удалить все выделенные записи (всего будет удалено 2 записи(ей))?");
    EXPECT_EQ(ui.messages[0].title, "Предупреждение");
    EXPECT_EQ(archive.Count(), 5);
    EXPECT_FALSE(FileExists(path));

    ui.Clear();
    ui.answers.push_back(TMsgResult::Yes);
    // Duplicate rows count once: rows 0 and 2 are indexes 4 and 2 (draws 105 and 103), leaving
    // 101, 102 and 104.
    EXPECT_TRUE(archive.DeleteDraws({2, 0, 2}).value);
    EXPECT_EQ(ui.messages[0].text,
              "Удалить все выделенные записи (всего будет удалено 2 записи(ей))?");
    EXPECT_EQ(
        ui.StatusTexts(),
        (std::vector<std::string>{
            "Удаление выделенных тиражей....", "Сохранение файла тиражей...",
            "Обновление карты тиражей...", "Построение схемы выпадения номеров...",
            "Построение схемы выпадения номеров...", "Построение статистики по дням недели..."}));
    std::vector<int> left;
    for (const TDraw& d : ReadDrawsFile(path).draws) left.push_back(d.Number);
    EXPECT_EQ(left, (std::vector<int>{101, 102, 104}));
    EXPECT_EQ(view.calls, (std::vector<bool>{false}));

    ui.Clear();
    ui.answers.push_back(TMsgResult::Yes);
    (void)archive.DeleteDraws({1});
    EXPECT_EQ(ui.messages[0].text, "Удалить выделенную запись?");
    EXPECT_EQ(archive.Count(), 2);
}

// Rows are deleted by position and not by draw number. Draw numbers here are 1, 2, 1, and row 2 is
// index 0, so the newest draw with number 1 survives.
TEST_F(ArchiveTest, RepeatedNumbersDeleteTheRowsSelected) {
    TDrawsArray draws = MakeDraws(1, 3);
    draws[2].Number = 1;  // the newest draw repeats the oldest number
    archive.Assign(draws);
    ui.answers.push_back(TMsgResult::Yes);
    (void)archive.DeleteDraws({2});  // the oldest row
    ASSERT_EQ(archive.Count(), 2);
    EXPECT_EQ(archive.Draws()[0].Number, 2);
    EXPECT_EQ(archive.Draws()[1].Numbers, draws[2].Numbers);
}

// Deleting 3 of 5 leaves 2 draws, so offset 4 drops to count - 1 = 1, the reference becomes index
// 0, and the next draw is 2.
TEST_F(ArchiveTest, ShrinkingArchivePullsTheOffsetIn) {
    archive.Assign(MakeDraws(1, 5));
    archive.SetDrawsOffset(4);
    ui.answers.push_back(TMsgResult::Yes);
    (void)archive.DeleteDraws({0, 1, 2});
    EXPECT_EQ(archive.DrawsOffset(), 1);
    EXPECT_EQ(archive.ReferenceIndex(), 0);
    EXPECT_EQ(ui.panels[1], "Следующий тираж: 2");
}

// Sorting changes only the row texts: the stored numbers and the archive file stay as they were,
// while the setting is written to the .frm file at once. The recompute flag is true for this
// change.
TEST_F(ArchiveTest, SortedDrawsChangesTheDisplayOnlyAndIsStoredAtOnce) {
    archive.Assign(MakeDraws(1, 2));
    (void)archive.SaveArchive();
    const std::string file = ReadFileBytes(path);
    ASSERT_TRUE(archive.CanDrawsSorted());
    archive.ToggleSortedDraws();
    EXPECT_TRUE(archive.SortedDraws());
    EXPECT_EQ(archive.RowTexts(0)[1], "3");  // ascending
    EXPECT_EQ(archive.Draws()[1].Numbers[0], 10);
    EXPECT_EQ(ReadFileBytes(path), file);
    EXPECT_EQ(TIniFile(dir.File("Zentrix_8x20.frm")).ReadString("TFormMain", "SortedDraws", ""),
              "1");
    EXPECT_EQ(view.calls.back(), true);
    archive.ToggleSortedDraws();
    EXPECT_EQ(archive.RowTexts(0)[1], "10");
}

// Edit and info need a row in 0..count - 1. Delete needs a non-empty selection and passes here
// even with row 7 listed. While busy, every action is refused.
TEST_F(ArchiveTest, ActionsNeedTheirRowsAndAnIdleProgram) {
    archive.Assign(MakeDraws(1, 3));
    EXPECT_TRUE(archive.CanDrawsAdd());
    EXPECT_FALSE(archive.CanDrawsEdit(-1));
    EXPECT_FALSE(archive.CanDrawsEdit(3));
    EXPECT_TRUE(archive.CanDrawsInfo(2));
    EXPECT_FALSE(archive.CanDrawsDel({}));
    EXPECT_TRUE(archive.CanDrawsDel({7, 1}));
    session.Core().BeginBusy();
    EXPECT_FALSE(archive.CanDrawsAdd());
    EXPECT_FALSE(archive.CanDrawsEdit(0));
    EXPECT_FALSE(archive.CanDrawsDel({0}));
    EXPECT_FALSE(archive.CanDrawsInfo(0));
    EXPECT_FALSE(archive.CanDrawsSorted());
    session.Core().EndBusy();
}

// Row 2 is index 0, the only draw with a date; rows without a date leave the date property out.
TEST_F(ArchiveTest, InformationPropertiesJoinTheStatisticRows) {
    TDrawsArray draws = MakeDraws(1, 3);
    draws[0].SetDateText("07.03.2024 19:30");
    archive.Assign(draws);
    EXPECT_EQ(
        archive.InfoProperties(2),
        (std::vector<TInfoProperty>{{"Номер тиража:", "1"}, {"Дата тиража:", "07.03.2024 19:30"}}));
    // The subscription lasts while rows is in scope, and its handler adds a line built from the
    // query's fields.
    TSubscription rows = session.Core().Queries().infoRows.Subscribe(
        [](const TInfoRowsQuery& q, std::vector<TInfoProperty>& out) {
            out.push_back({"Сумма", std::to_string(q.numbers[0]) + "@" +
                                        std::to_string(q.position) + (q.sorted ? "s" : "") +
                                        (q.isDraw ? "" : "c")});
        });
    // Row 0 is index 2 (draw 3, numbers 11 down to 4 as stored), hence "11@2": unsorted and marked
    // as a draw.
    EXPECT_EQ(archive.InfoProperties(0).back(), (TInfoProperty{"Сумма", "11@2"}));
    EXPECT_EQ(archive.InfoProperties(0).size(), 2u);  // no date: left out
}

}  // namespace
}  // namespace zentrix
