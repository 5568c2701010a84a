/*
 * Tests the scenario controller of a session built on a temporary folder and a fake UI. Each test
 * drives the controller's commands, then checks the lines in memory, the working file, the
 * line-count panel, and what the fake UI recorded: status texts, message boxes and file dialogs.
 * It also checks the core's change log. The fixture loads the config and the registry, then clears
 * every recording, so a test sees only its own output.
 */
#include "app/scenario_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/session.h"
#include "core/archive_file.h"
#include "core/demo_archive.h"
#include "scenario/scenario_file.h"
#include "support/counting_view.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {
namespace {

using TLines = std::vector<std::string>;

// Three distinct script lines told apart by their last field; only kA has a non-blank filter
// field, and kB's command is read back in the last test as ExcludeDraws 3.
const std::string kA = "FULL:0#RAND|TSD1#NUMS:10#LNO:#SF:1| | | | | | |A";
const std::string kB = "EXCL:3#ALL| | | | | | | |B";
const std::string kC = "CURR:0#NONE| | | | | | | |C";

struct ScenarioTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    // Members are initialized in declaration order, so dir and ui must stay above session, and
    // scenario and changes below it.
    TMainSession session{dir.Path(), ui};
    TScenarioController& scenario = session.Scenario();
    std::string working = dir.File("Zentrix_8x20.lss");
    test::TChangeLog changes{session.Core()};

    ScenarioTest() {
        (void)session.LoadConfig();
        (void)session.InitRegistry();
        // Clearing here drops whatever loading the config and registry put into the UI and change
        // log.
        Clear();
    }
    void Fill(const TLines& lines) {
        // Each added line rewrites the working file and posts a status; Clear afterwards keeps
        // that setup output out of the test's checks.
        for (const std::string& line : lines) (void)scenario.AddScriptLine(line);
        Clear();
    }
    void Clear() {
        ui.Clear();
        changes.Clear();
    }
    // Memory and the working file agree.
    void ExpectLines(const TLines& lines) {
        EXPECT_EQ(scenario.Scenario().Lines(), lines);
        // Reading the file back proves each change was saved, not only applied in memory.
        EXPECT_EQ(ReadScenarioFile(working), lines);
        EXPECT_EQ(scenario.LinesPanelText(), "Строк: " + std::to_string(lines.size()));
    }
    // True when the controller reported ScenarioChanged to the core since the last Clear.
    bool ListRefreshed() const { return changes.Has(TChange::ScenarioChanged); }
};

TEST_F(ScenarioTest, StartReadsTheWorkingFileAfterTheArchive) {
    // The archive file is written first so Initialize has both files to load; the test then checks
    // the order of their status texts.
    WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), MakeDemoDraws(30, 1, 45292));
    WriteScenarioFile(working, {kA, "", kB});
    ASSERT_TRUE(session.Initialize());
    EXPECT_EQ(scenario.Scenario().Lines(), (TLines{kA, "", kB}));
    EXPECT_EQ(scenario.LinesPanelText(), "Строк: 3");
    const TLines status = ui.StatusTexts();
    const auto archive = std::find(status.begin(), status.end(), "Загрузка файла тиражей...");
    const auto lines =
        std::find(status.begin(), status.end(), "Загрузка файла \"" + working + "\"...");
    ASSERT_NE(lines, status.end());
    // lines was asserted to be found, so an archive status that is missing (end()) would also fail
    // this comparison.
    EXPECT_LT(archive, lines);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ScenarioTest, WorkingFileThatDoesNotReadIsReported) {
    // A directory at the working path makes the read fail without removing the path.
    std::filesystem::create_directory(working);  // cannot be read as a file
    (void)scenario.LoadWorkingFile();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Ошибка");
    // rfind at position 0 is a prefix check; the error detail after the blank line is not fixed.
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка чтения файла \"" + working + "\"!\n\n", 0), 0u);
    EXPECT_EQ(scenario.Count(), 0);
    // Even a failed load leaves zero lines and refreshes the list.
    EXPECT_TRUE(ListRefreshed());
}

TEST_F(ScenarioTest, EveryChangeRewritesTheWorkingFile) {
    // value is the index the new line took: 0 here, then 1 and 2 below.
    EXPECT_EQ(scenario.AddScriptLine(kA).value, 0);
    EXPECT_EQ(ui.StatusTexts(), TLines{"Сохранение файла \"" + working + "\"..."});
    EXPECT_TRUE(ListRefreshed());
    EXPECT_TRUE(session.Core().NotBusy());
    ExpectLines({kA});
    EXPECT_EQ(scenario.AddSeparator().value, 1);
    EXPECT_EQ(scenario.AddScriptLine(kB).value, 2);
    ExpectLines({kA, "", kB});
    (void)scenario.SetScriptLine(2, kC);
    ExpectLines({kA, "", kC});
    // {A, "", C} becomes {"", A, C}; A's new index 1 is returned.
    EXPECT_EQ(scenario.MoveDown(0).value, 1);
    ExpectLines({"", kA, kC});
    // From {"", A, C}, C moves to index 1, giving {"", C, A}.
    EXPECT_EQ(scenario.MoveUp(2).value, 1);
    ExpectLines({"", kC, kA});
    // Three lines give valid indices 0..2, so 3 and -1 both throw and the lines stay as they were.
    EXPECT_THROW(scenario.SetScriptLine(3, kB), EZentrix);
    try {
        (void)scenario.SetScriptLine(-1, kB);
    } catch (const EZentrix& e) {
        EXPECT_STREQ(e.what(), "Запись со индексом -1 в файле данных не найдена!");
    }
    ExpectLines({"", kC, kA});
}

TEST_F(ScenarioTest, AvailabilityOfTheCommands) {
    // An empty scenario allows only opening, adding and appending.
    EXPECT_TRUE(scenario.CanOpen() && scenario.CanAdd() && scenario.CanAppend());
    EXPECT_FALSE(scenario.CanSave() || scenario.CanAddSeparator() || scenario.CanDeleteAll());
    EXPECT_FALSE(scenario.CanDelete({}) || scenario.CanEdit(0) || scenario.CanMoveDown(0));
    Fill({kA, "", kB});
    EXPECT_TRUE(scenario.CanSave() && scenario.CanAddSeparator() && scenario.CanDeleteAll());
    EXPECT_TRUE(scenario.CanEdit(0) && scenario.CanClone(2));
    // Index 1 is the separator, which cannot be edited or cloned; index 3 is past the end.
    EXPECT_FALSE(scenario.CanEdit(1) || scenario.CanClone(1) || scenario.CanEdit(3));  // separator
    EXPECT_TRUE(scenario.CanDelete({1}));
    // The first line cannot move up and the last cannot move down; the middle one can do both.
    EXPECT_FALSE(scenario.CanMoveUp(0));
    EXPECT_TRUE(scenario.CanMoveUp(1) && scenario.CanMoveDown(1));
    EXPECT_FALSE(scenario.CanMoveDown(2));
    // Nothing while busy or while a scenario runs.
    auto anything = [&] {
        return scenario.CanOpen() || scenario.CanSave() || scenario.CanAdd() ||
               scenario.CanAddSeparator() || scenario.CanAppend() || scenario.CanClone(0) ||
               scenario.CanEdit(0) || scenario.CanDelete({0}) || scenario.CanDeleteAll() ||
               scenario.CanMoveUp(1) || scenario.CanMoveDown(1);
    };
    // Busy core and a running scenario each disable every command; clearing both brings them back.
    session.Core().BeginBusy();
    EXPECT_FALSE(anything());
    session.Core().EndBusy();
    scenario.SetRunning(true);
    EXPECT_FALSE(anything());
    scenario.SetRunning(false);
    EXPECT_TRUE(anything());
}

TEST_F(ScenarioTest, DeleteAsksFirstAndRemovesTheSelectedLines) {
    Fill({kA, "", kB, kC});
    // A No answer makes DeleteLines return false and remove nothing; No is also the default
    // button.
    ui.answers = {TMsgResult::No};
    EXPECT_FALSE(scenario.DeleteLines({1}).value);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Предупреждение");
    EXPECT_EQ(ui.messages[0].text, "Удалить выделенную запись?");
    EXPECT_EQ(ui.messages[0].defaultButton, TMsgResult::No);
    EXPECT_EQ(scenario.Count(), 4);
    Clear();

    ui.answers = {TMsgResult::Yes};
    // Indices may come unordered: removing 3, 0 and 1 from {A, "", B, C} leaves {B}, and the
    // question names the count 3.
    EXPECT_TRUE(scenario.DeleteLines({3, 0, 1}).value);
    EXPECT_EQ(ui.MessageTexts(),
              TLines{"Удалить все выделенные записи (всего будет удалено 3 записи(ей))?"});
    EXPECT_EQ(ui.StatusTexts().front(), "Удаление строк...");
    ExpectLines({kB});

    Clear();
    ui.answers = {TMsgResult::Yes};
    // DeleteAll asks with the single-record wording.
    EXPECT_TRUE(scenario.DeleteAll().value);
    EXPECT_EQ(ui.MessageTexts(), TLines{"Удалить выделенную запись?"});
    ExpectLines({});
}

TEST_F(ScenarioTest, OpenAppendAndSaveThroughTheFileDialog) {
    const std::string user = dir.File("user.lsc"), missing = dir.File("missing.lsc");
    WriteScenarioFile(user, {kB, kC});
    Fill({kA});

    ui.files = {user};
    // Append puts a separator between the old and the appended lines: {A} plus {B, C} gives {A,
    // "", B, C}. Open replaces them.
    scenario.Append();
    EXPECT_EQ(ui.events.front(), "open-file:Файлы сценариев (*.lsc)|*.lsc");
    ExpectLines({kA, "", kB, kC});
    ui.files = {user};
    scenario.Open();
    ExpectLines({kB, kC});

    // A read failure keeps the lines, and the working file is written with them.
    std::filesystem::remove(working);
    Clear();
    ui.files = {missing};
    scenario.Open();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка чтения файла \"" + missing + "\"!\n\n", 0), 0u);
    ExpectLines({kB, kC});
    Clear();
    (void)scenario.AppendFile(missing);
    EXPECT_EQ(ui.messages.size(), 1u);
    ExpectLines({kB, kC});

    const std::string saved = dir.File("saved.lsc");
    Clear();
    ui.files = {saved};
    scenario.Save();
    EXPECT_EQ(ui.events.front(), "save-file:Файлы сценариев (*.lsc)|*.lsc");
    EXPECT_EQ(ui.StatusTexts(), TLines{"Сохранение файла \"" + saved + "\"..."});
    EXPECT_EQ(ReadScenarioFile(saved), (TLines{kB, kC}));
    // A cancelled dialog does nothing.
    Clear();
    scenario.Open();
    EXPECT_EQ(ui.StatusTexts(), TLines{});
}

TEST_F(ScenarioTest, WriteFailuresAreReportedAndMemoryStaysAsItIs) {
    Fill({kA});
    const std::string folder = dir.File("sub");
    const std::string bad = folder + "/x.lsc";  // no such folder
    // SaveFile returns a status instead of throwing; memory is unchanged.
    EXPECT_FALSE(scenario.SaveFile(bad).Ok());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка записи в файл \"" + bad + "\"!\n\n", 0), 0u);
    EXPECT_EQ(scenario.Scenario().Lines(), TLines{kA});

    // The working file cannot be replaced: the line is kept in memory, the old file stays whole.
    std::filesystem::remove(working);
    // A non-empty directory at the working path cannot be replaced by the new file.
    std::filesystem::create_directory(working);
    std::filesystem::create_directory(working + "/keep");
    Clear();
    // The add still succeeds in memory and returns index 1; the core is not left busy.
    EXPECT_EQ(scenario.AddScriptLine(kB).value, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка записи в файл \"" + working + "\"!\n\n", 0), 0u);
    EXPECT_EQ(scenario.Scenario().Lines(), (TLines{kA, kB}));
    EXPECT_TRUE(ListRefreshed());
    EXPECT_TRUE(session.Core().NotBusy());
}

TEST_F(ScenarioTest, RowsShowTheCanonicalTextsAndUnknownWordsAsRead) {
    // Lowercase words come back in canonical form and missing parts are filled in. The unknown
    // word Xyz stays as written, and the comment field is the row's first text.
    Fill({"excl:2#first#nex|tsd3#nums:5|TSD1#Xyz:7#cdv:1| | | | | |Проба", ""});
    EXPECT_EQ(scenario.RowTexts(0),
              (TLines{"Проба", "Исключить 2 тиражей; Первая; Только новые ставки",
                      "TSD3#NUMS:5#LNO:#SF:0", "TSD1#Xyz:7#CDV:1#SF:0", "", "", "", "", ""}));
    // A separator row is nine empty texts.
    EXPECT_EQ(scenario.RowTexts(1), TLines(9));
}

TEST_F(ScenarioTest, DialogDefaultsComeFromTheMainWindow) {
    // The window length and selected position set on the statistics page become the filter
    // dialog's defaults.
    session.Stats().SetWindowLength(77);
    (void)session.Stats().SelectPosition(2);
    const TFilterDialogContext context = scenario.FilterContext();
    EXPECT_EQ(context.registry, &session.Stats().Registry());
    EXPECT_EQ(context.stats.size(), session.Stats().MethodLists().Stats.size());
    EXPECT_EQ(context.currentPosition, 2);
    EXPECT_EQ(context.windowLength, 77);
    EXPECT_EQ(context.weights, session.Config().Data().CDL);
    // The argument lands in the command, and the filter fields are left blank.
    EXPECT_EQ(ScriptLineResult(scenario.NewLineFields(4)), "FULL:4#RAND| | | | | | | |");
    Fill({kB});
    EXPECT_EQ(scenario.LineFields(0).command.ExcludeDraws, 3);
}

}  // namespace
}  // namespace zentrix
