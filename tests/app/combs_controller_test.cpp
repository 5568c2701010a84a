/*
 * Drives the session's combinations controller through generating the working list by mode,
 * removing drawn combinations, pasting, copying, deleting rows, narrowing, file open and save, and
 * the keyed buffer. The narrowing steps shown write an undo step and a filter log line, while
 * generating, pasting and opening replace the list and clear both. The fake UI records status
 * texts, panel texts and messages, and supplies clipboard text and file names. Combinations hold 8
 * numbers from 1 to 20, and the full list has C(20,8) = 125970 of them.
 */
#include "app/combs_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/session.h"
#include "core/comb_file.h"
#include "core/comb_text.h"
#include "core/enumerate.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix {
namespace {

struct CombsTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session{dir.Path(), ui};
    TArchiveController& archive = session.Archive();
    TCombsController& combs = session.Combs();

    CombsTest() {
        (void)session.LoadConfig();
        // InitArrays runs before any generation; clearing the UI afterwards leaves each test only
        // its own texts.
        combs.InitArrays();
        ui.Clear();
    }
    // Draws 1..count; draw n holds, in a scrambled order, the n-th combination of the full list.
    void MakeArchive(int count) {
        TDrawsArray draws;
        for (int n = 1; n <= count; ++n) {
            TDraw d;
            d.Number = n;
            // Index n * 997 stays below 125970 only while count is at most 126. Reversing and
            // swapping two numbers leaves the draw unsorted, so the controller must match draws by
            // their numbers, not their order.
            d.Numbers = AllCombs()[n * 997];
            std::reverse(d.Numbers.begin(), d.Numbers.end());
            std::swap(d.Numbers[0], d.Numbers[5]);
            draws.push_back(d);
        }
        archive.Assign(draws);
    }
    // FindComb gets the numbers ascending, the order the generated rows hold.
    bool InList(const TComb& numbers) {
        TComb sorted = numbers;
        std::sort(sorted.begin(), sorted.end());
        return combs.FindComb(sorted);
    }
};

TEST_F(CombsTest, GenerationFillsTheListAndClearsUndoAndLog) {
    combs.AddFilterLog(false, "x", "y");
    (void)combs.GenerateCombs(true, 0, "");
    // Mode 0 with no parameter gives the full list; panel 3 carries its count.
    EXPECT_EQ(combs.Count(), kCombCount);
    EXPECT_EQ(ui.StatusTexts(), (std::vector<std::string>{"Генерация возможных комбинаций..."}));
    EXPECT_EQ(ui.status, "");
    EXPECT_EQ(ui.panels[3], "Комбинаций: 125970");
    EXPECT_TRUE(combs.FilterLog().empty());
    EXPECT_FALSE(combs.CanCombsUndo());

    const std::string file = dir.File("mine.lcv");
    // Both lines hold the same numbers in opposite orders and both are kept, so mode 4 does not
    // merge them.
    WriteTextLines(file, {"1;2;3;4;5;6;7;8", "8;7;6;5;4;3;2;1"});
    (void)combs.GenerateCombs(true, 4, file);
    EXPECT_EQ(combs.Count(), 2);

    ui.Clear();
    (void)combs.GenerateCombs(true, 4, dir.File("missing.lcv"));
    // An unreadable file empties the list, and the single message starts with the quoted name and
    // a blank line.
    EXPECT_EQ(combs.Count(), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind(
                  "Ошибка чтения файла \"" + dir.File("missing.lcv") + "\"!\n\n", 0),
              0u);
}

// A relative name in mode 4 names a file of the data folder, not of the current folder.
TEST_F(CombsTest, GenerationFromAFileReadsRelativeNamesFromTheDataFolder) {
    test::TTempDir elsewhere;
    struct TCurrentFolder {
        std::filesystem::path before = std::filesystem::current_path();
        // The destructor restores the current folder even when an assertion ends the test early,
        // so later tests start where they expect.
        ~TCurrentFolder() { std::filesystem::current_path(before); }
    } restore;
    std::filesystem::current_path(elsewhere.Path());
    // The two "mine.lcv" files differ in line count, 1 against 2, so the count shows which one
    // mode 4 read.
    WriteTextLines(elsewhere.File("mine.lcv"), {"1;2;3;4;5;6;7;8"});
    WriteTextLines(dir.File("mine.lcv"), {"1;2;3;4;5;6;7;8", "2;3;4;5;6;7;8;9"});
    std::filesystem::create_directories(dir.File("sub"));
    WriteTextLines(dir.File("sub/three.lcv"),
                   {"1;2;3;4;5;6;7;8", "2;3;4;5;6;7;8;9", "3;4;5;6;7;8;9;10"});
    struct TCase {
        std::string name;
        int count;
    };
    const TCase cases[] = {
        {"mine.lcv", 2},
        {"sub/three.lcv", 3},
        {elsewhere.File("mine.lcv"), 1},  // an absolute name stays as it is
    };
    for (const TCase& c : cases) {
        (void)combs.GenerateCombs(true, 4, c.name);
        EXPECT_EQ(combs.Count(), c.count) << c.name;
    }
    EXPECT_TRUE(ui.messages.empty());
    (void)combs.GenerateCombs(true, 4, "missing.lcv");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(dir.File("missing.lcv")), std::string::npos)
        << ui.messages[0].text;
}

TEST_F(CombsTest, GenerationDialogOkSavesTheDefaultsWhenAsked) {
    (void)combs.CombsGenerate(2, "1;2;3;4;5;6;7;8;9", true);
    // Mode 2 with nine numbers gives C(9,8) = 9; the final true stores mode and parameters under
    // GLOBAL, while the call with false below leaves them.
    EXPECT_EQ(combs.Count(), 9);
    EXPECT_FALSE(combs.CanCombsUndo());  // generation leaves no undo step
    const TIniFile ini(dir.File("Zentrix_8x20.ini"));
    EXPECT_EQ(ini.ReadString("GLOBAL", "CombsGenerateMode", ""), "2");
    EXPECT_EQ(ini.ReadString("GLOBAL", "CombsGenerateParameters", ""), "1;2;3;4;5;6;7;8;9");
    (void)combs.CombsGenerate(3, "1", false);
    // 75582 is C(19,8), which agrees with the 19 unique numbers reported below.
    EXPECT_EQ(combs.Count(), 75582);
    EXPECT_EQ(TIniFile(dir.File("Zentrix_8x20.ini")).ReadString("GLOBAL", "CombsGenerateMode", ""),
              "2");

    combs.CombsCheckNums();
    EXPECT_EQ(ui.messages.back().text,
              "В текущем списке комбинаций содержится 19 уникальных номеров");
    EXPECT_EQ(ui.messages.back().title, "Информация");
}

TEST_F(CombsTest, RemoveDrawnTakesTheWindowUpToTheReferenceDraw) {
    // Draws 8 to 10 sit at indices 7 to 9; deleting the last three removes exactly their
    // combinations and leaves draw 7.
    MakeArchive(10);
    (void)combs.GenerateCombs(true, 0, "");
    ui.Clear();
    ASSERT_TRUE(combs.CanCombsDelExists(3));
    combs.CombsDelExists(3);
    EXPECT_EQ(combs.Count(), kCombCount - 3);
    for (int i : {7, 8, 9}) EXPECT_FALSE(InList(archive.Draws()[i].Numbers)) << i;
    EXPECT_TRUE(InList(archive.Draws()[6].Numbers));
    ASSERT_EQ(combs.FilterLog().size(), 1u);
    EXPECT_EQ(combs.FilterLog()[0],
              (TFilterLogLine{"Последние тиражи", "3", kCombCount - 3, TFilterMark::Exclusion}));
    EXPECT_EQ(ui.panels[3], "Комбинаций: 125967");

    const std::vector<std::string> statuses = ui.StatusTexts();
    ASSERT_GE(statuses.size(), 4u);
    EXPECT_EQ(statuses[0], "Создание файла отката...");
    EXPECT_EQ(statuses[1], "Удаление из списка комбинаций 3 последних тиражей...");
    EXPECT_EQ(statuses[2],
              "Удаление из списка комбинаций 3 последних тиражей ( завершено 1 % )...");
    EXPECT_EQ(statuses.back(),
              "Удаление из списка комбинаций 3 последних тиражей ( завершено 100 % )...");
    // One undo status, one start status, then one per percent from 1 to 100: 2 + 100 texts.
    EXPECT_EQ(statuses.size(), 2u + 100u);
    EXPECT_EQ(ui.status, "");

    // Undo brings the list back, marks the step undone in the log and is then disabled.
    ASSERT_TRUE(combs.CanCombsUndo());
    // Undo restores the full list and logs a line with the restored count; the consumed step
    // leaves nothing more to undo.
    combs.CombsUndo();
    EXPECT_EQ(combs.Count(), kCombCount);
    ASSERT_EQ(combs.FilterLog().size(), 2u);
    EXPECT_EQ(combs.FilterLog().back(),
              (TFilterLogLine{"Отмена последней операции", "", kCombCount, TFilterMark::Undone}));
    EXPECT_FALSE(combs.CanCombsUndo());

    // With offset 2 the three draws ending two back.
    archive.SetDrawsOffset(2);
    // With 10 draws and offset 2 the window ends before index 8, so indices 5 to 7 go and 4, 8 and
    // 9 stay.
    combs.CombsDelExists(3);
    for (int i : {5, 6, 7}) EXPECT_FALSE(InList(archive.Draws()[i].Numbers)) << i;
    for (int i : {4, 8, 9}) EXPECT_TRUE(InList(archive.Draws()[i].Numbers)) << i;
}

TEST_F(CombsTest, DelExistsNeedsAListAnArchiveAndACount) {
    (void)combs.GenerateCombs(true, 0, "");
    EXPECT_FALSE(combs.CanCombsDelExists(3));  // empty archive
    MakeArchive(3);
    EXPECT_FALSE(combs.CanCombsDelExists(0));
    EXPECT_TRUE(combs.CanCombsDelExists(5));
    // While the core is busy neither deletion nor generation is offered.
    session.Core().BeginBusy();
    EXPECT_FALSE(combs.CanCombsDelExists(5));
    EXPECT_FALSE(combs.CanCombsGen());
    session.Core().EndBusy();
    // More draws than the archive holds: every draw.
    combs.CombsDelExists(1000);
    EXPECT_EQ(combs.Count(), kCombCount - 3);
}

TEST_F(CombsTest, PasteStopsAtAMalformedLineAndRestoresTheList) {
    (void)combs.GenerateCombs(true, 2, "1;2;3;4;5;6;7;8;9");
    combs.AddFilterLog(false, "Сумма", "36");
    const TCombsArray before = combs.Combs();
    // The second line has three numbers; paste stops there and restores the list, log and undo
    // state, though the first line was valid.
    ui.clipboard = "01 02 03 04 05 06 07 08\r\n1 2 3\r\n20 19 18 17 16 15 14 13";
    ASSERT_TRUE(combs.CanCombsPaste());
    combs.CombsPaste();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Некорректная комбинация: \"1 2 3\"!");
    EXPECT_EQ(ui.messages[0].title, "Ошибка");
    EXPECT_EQ(combs.Combs(), before);
    EXPECT_FALSE(combs.CanCombsUndo());
    EXPECT_EQ(combs.FilterLog().size(), 1u);

    // Spaces and commas both separate numbers, and a pasted line keeps its own order; the pasted
    // rows replace the list and clear the log.
    ui.clipboard = "01 02 03 04 05 06 07 08\r\n20,19,18,17,16,15,14,13\r\n";
    combs.CombsPaste();
    ASSERT_EQ(combs.Count(), 2);
    EXPECT_EQ(combs.Combs()[1], (TComb{20, 19, 18, 17, 16, 15, 14, 13}));
    EXPECT_TRUE(combs.FilterLog().empty());
    EXPECT_FALSE(combs.CanCombsUndo());
    EXPECT_EQ(ui.panels[3], "Комбинаций: 2");

    ui.clipboard = "";  // no lines: nothing changes
    combs.CombsPaste();
    EXPECT_EQ(combs.Count(), 2);
    // A reset clipboard holds no text at all, which disables paste, unlike the empty string above.
    ui.clipboard.reset();
    EXPECT_FALSE(combs.CanCombsPaste());
}

TEST_F(CombsTest, CopyPutsTheSelectedRowsInRowOrder) {
    (void)combs.GenerateCombs(true, 2, "1;2;3;4;5;6;7;8;9");
    ASSERT_TRUE(combs.CanCombsCopy());
    // Rows go out in list order whatever the selection order, as two-digit numbers joined by
    // spaces, with CRLF between lines and none after the last.
    combs.CombsCopy({8, 0});
    EXPECT_EQ(ui.clipboard, "01 02 03 04 05 06 07 08\r\n02 03 04 05 06 07 08 09");
    EXPECT_EQ(ui.StatusTexts().back(), "Подождите пожалуйста...");
}

TEST_F(CombsTest, DeleteSelectedLogsTheCount) {
    (void)combs.GenerateCombs(true, 2, "1;2;3;4;5;6;7;8;9");
    ASSERT_FALSE(combs.CanCombsDelSelected({}));
    ASSERT_TRUE(combs.CanCombsDelSelected({0, 2}));
    // The duplicate 2 and row 50, past the end, are dropped, so two rows go and 9 - 2 = 7 remain;
    // row 1, holding 1 to 7 and 9, becomes row 0.
    combs.CombsDelSelected({0, 2, 2, 50});
    EXPECT_EQ(combs.Count(), 7);
    EXPECT_EQ(combs.Combs()[0], (TComb{1, 2, 3, 4, 5, 6, 7, 9}));
    EXPECT_EQ(combs.FilterLog().back(),
              (TFilterLogLine{"Выделенные комбинации", "2", 7, TFilterMark::Exclusion}));
    EXPECT_NE(std::find(ui.StatusTexts().begin(), ui.StatusTexts().end(),
                        "Удаление выделенных комбинаций..."),
              ui.StatusTexts().end());
    combs.CombsUndo();
    EXPECT_EQ(combs.Count(), 9);
}

// A filter of values that no combination of the list passes is refused with a warning: the list,
// its log and its undo step stay; a deletion of every selected row still empties the list.
TEST_F(CombsTest, AFilterThatWouldEmptyTheListKeepsIt) {
    (void)combs.GenerateCombs(true, 2, "1;2;3;4;5;6;7;8;9");
    // The narrowing function gets the current list and fills kept with the rows that survive; here
    // the 8 rows starting with 1.
    combs.Narrow({"Отбор...", false, "Первый номер", "1", true},
                 [](const TCombsArray& source, TCombsArray& kept) {
                     for (const TComb& c : source)
                         if (c[0] == 1) kept.push_back(c);
                 });
    ASSERT_EQ(combs.Count(), 8);
    const TCombsArray before = combs.Combs();
    ui.messages.clear();
    const TNarrowFn keepsNothing = [](const TCombsArray&, TCombsArray&) {};
    combs.Narrow({"Отбор...", false, "Сумма", "9:8:7:6", true}, keepsNothing);
    EXPECT_EQ(combs.Combs(), before);
    EXPECT_EQ(combs.FilterLog().size(), 1u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kFilterWouldEmpty);
    combs.CombsUndo();  // the undo step is still the one before the kept filter
    EXPECT_EQ(combs.Count(), 9);

    combs.Narrow({"Удаление...", true, "Выделенные комбинации", "9"}, keepsNothing);
    EXPECT_EQ(combs.Count(), 0);
}

TEST_F(CombsTest, NarrowingOwnsUndoLogAndRefresh) {
    (void)combs.GenerateCombs(true, 2, "1;2;3;4;5;6;7;8;9");
    int changed = 0;
    // The watcher counts WorkingListChanged notes, so the narrowing must announce the new list
    // exactly once.
    TSubscription changes = session.Core().Changes().Subscribe(
        TReaction::Watcher, {TChange::WorkingListChanged}, [&](const TChangeNote&) { ++changed; });
    ui.Clear();
    combs.Narrow({"Отбор...", false, "Первый номер", "1"},
                 [](const TCombsArray& source, TCombsArray& kept) {
                     for (const TComb& c : source)
                         if (c[0] == 1) kept.push_back(c);
                 });
    EXPECT_EQ(combs.Count(), 8);
    // With the second field false the line is marked Inclusion, and it records the list size after
    // the filter.
    EXPECT_EQ(combs.FilterLog().back(),
              (TFilterLogLine{"Первый номер", "1", 8, TFilterMark::Inclusion}));
    EXPECT_EQ(ui.StatusTexts(), (std::vector<std::string>{"Создание файла отката...", "Отбор..."}));
    EXPECT_EQ(ui.panels[3], "Комбинаций: 8");
    EXPECT_EQ(changed, 1);

    // A narrowing that fails leaves the list, its log and its undo step as they were.
    EXPECT_THROW(combs.Narrow({"Отбор...", true, "x", "x"},
                              [](const TCombsArray&, TCombsArray& kept) {
                                  // Writing into kept before throwing shows that a partial result
                                  // is never applied.
                                  kept.push_back({});
                                  throw EZentrix("stop");
                              }),
                 EZentrix);
    EXPECT_EQ(combs.Count(), 8);
    EXPECT_EQ(combs.FilterLog().size(), 1u);
    combs.CombsUndo();
    EXPECT_EQ(combs.Count(), 9);
    // The earlier undo step survives the failure, and undoing it appends a line marked Undone.
    EXPECT_EQ(combs.FilterLog().back().mark, TFilterMark::Undone);
}

TEST_F(CombsTest, OpenAndSaveFiles) {
    (void)combs.GenerateCombs(true, 2, "1;2;3;4;5;6;7;8;9");
    const std::string name = dir.File("nine.lcv");
    // The queued name answers the save dialog.
    ui.files.push_back(name);
    ASSERT_TRUE(combs.CanCombsSave());
    combs.CombsSave();
    // Saving shows a status naming the file and ends by clearing the status.
    EXPECT_EQ(ui.events.back(), "status:");
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(),
                        "status:Сохранение файла \"" + name + "\"..."),
              ui.events.end());
    EXPECT_EQ(ReadTextLines(name).size(), 9u);

    (void)combs.GenerateCombs(true, 0, "");
    combs.AddFilterLog(true, "x", "1");
    ui.files.push_back(name);
    combs.CombsOpen();
    EXPECT_EQ(combs.Count(), 9);
    EXPECT_TRUE(combs.FilterLog().empty());
    EXPECT_FALSE(combs.CanCombsUndo());

    // A failed open brings the previous list back.
    ui.Clear();
    (void)combs.OpenCombFile(dir.File("missing.lcv"));
    // The failed load keeps the 9 rows and leaves no undo step.
    EXPECT_EQ(combs.Count(), 9);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(combs.CanCombsUndo());
    EXPECT_EQ(ui.StatusTexts()[1], "Загрузка файла \"" + dir.File("missing.lcv") + "\"...");

    (void)combs.WriteCombFile(dir.File("no/such/folder/x.lcv"));
    // A missing folder makes the write fail with an error message.
    EXPECT_EQ(ui.messages.back().text.rfind("Ошибка записи в файл \"", 0), 0u);
}

TEST_F(CombsTest, KeyedBuffer) {
    (void)combs.GenerateCombs(true, 2, "1;2;3;4;5;6;7;8;9");
    EXPECT_FALSE(combs.LoadBuffer(-1, -1));  // empty
    (void)combs.StoreBuffer(4, 7);
    // The buffer holds the 9 rows under the key pair, and keeps them after the list changes.
    EXPECT_EQ(combs.BufferCount(), 9);
    (void)combs.GenerateCombs(false, 2, "1;2;3;4;5;6;7;8;9;10");
    (void)combs.StoreBuffer(4, 7);  // same keys: the buffer stays
    EXPECT_EQ(combs.BufferCount(), 9);
    // Loading needs both keys to match; on a mismatch the 45 rows, C(10,8), stay.
    EXPECT_FALSE(combs.LoadBuffer(4, 8));
    EXPECT_EQ(combs.Count(), 45);
    EXPECT_TRUE(combs.LoadBuffer(4, 7));
    EXPECT_EQ(combs.Count(), 9);
    EXPECT_EQ(ui.StatusTexts().back(), "Загрузка буфера комбинаций...");
    combs.InvalidateBuffer();
    // After invalidation the keys are -1, -1, and loading with them fails, as it did before
    // anything was stored.
    EXPECT_FALSE(combs.LoadBuffer(-1, -1));
    EXPECT_EQ(combs.BufferKeys(), (std::pair<int, int>{-1, -1}));
}

TEST_F(CombsTest, FilterLogMarks) {
    (void)combs.GenerateCombs(true, 2, "1;2;3;4;5;6;7;8;9");
    combs.AddFilterLog(false, "Сумма", "40");
    // The undo line carries the current count, 9, and no value.
    combs.AddUndoLog();
    EXPECT_EQ(combs.FilterLog()[0].mark, TFilterMark::Inclusion);
    EXPECT_EQ(combs.FilterLog()[1],
              (TFilterLogLine{"Отмена последней операции", "", 9, TFilterMark::Undone}));
}

TEST_F(CombsTest, ArchiveSearchAndInformation) {
    MakeArchive(5);
    (void)combs.GenerateCombs(true, 0, "");
    TComb drawn = archive.Draws()[3].Numbers;
    std::sort(drawn.begin(), drawn.end());
    // The row is found by searching the generated list for the sorted draw.
    const int row = static_cast<int>(std::find(combs.Combs().begin(), combs.Combs().end(), drawn) -
                                     combs.Combs().begin());
    ASSERT_TRUE(combs.CanCombsFindInDraws(row));
    combs.CombsFindInDraws(row);
    // Draw number 4 is at index 3; nothing follows "от" because MakeArchive sets only the number
    // and the numbers.
    EXPECT_EQ(ui.messages.back().text,
              "Выделенная комбинация найдена в следующих тиражах:\n\nТираж № 4 от , значения: " +
                  NumbersText(archive.Draws()[3].Numbers) + " e:0");
    EXPECT_EQ(ui.StatusTexts().back(), "Поиск по архиву тиражей...");
    combs.CombsFindInDraws(0);
    EXPECT_EQ(ui.messages.back().text, "Выделенная комбинация не найдена в архиве тиражей!");

    archive.SetDrawsOffset(2);
    // Info rows come from subscribers to this query; the controller sends isDraw false, the row's
    // numbers and a position, which is 2 here with offset 2.
    TSubscription rows = session.Core().Queries().infoRows.Subscribe(
        [](const TInfoRowsQuery& q, std::vector<TInfoProperty>& out) {
            EXPECT_FALSE(q.isDraw);
            out.push_back({"Первое", std::to_string(q.numbers[0])});
            out.push_back({"Позиция", std::to_string(q.position)});
        });
    EXPECT_EQ(combs.InfoProperties(0),
              (std::vector<TInfoProperty>{{"Первое", "1"}, {"Позиция", "2"}}));
    EXPECT_FALSE(combs.CanCombsInfo(-1));
}

TEST_F(CombsTest, SessionInitializationGeneratesFromTheSavedDefaults) {
    // The saved defaults are mode 1 with parameter 1, and Initialize generates C(19,7) = 50388
    // rows from them.
    WriteTextLines(dir.File("Zentrix_8x20.ini"),
                   {"[GLOBAL]", "CombsGenerateMode=1", "CombsGenerateParameters=1"});
    test::TFakeUi ui2;
    TMainSession fresh(dir.Path(), ui2);
    (void)fresh.LoadWindowSettings();
    (void)fresh.LoadConfig();
    fresh.Initialize();
    EXPECT_EQ(fresh.Combs().Count(), 50388);
    EXPECT_EQ(ui2.panels[3], "Комбинаций: 50388");
    // Panel 0 carries the archive count, 0 with no draws.
    EXPECT_EQ(ui2.panels[0], "Архив тиражей: 0");
    EXPECT_TRUE(ui2.messages.empty());
    EXPECT_EQ(ui2.status, "");
}

}  // namespace
}  // namespace zentrix
