/*
 * Tests the shredding dialog's model and what applying it does to the config file, the registry
 * captions and the prefetch files. The fixture builds a session over a 60-draw demo archive and
 * clears the fake UI after setup. OpenShredding returns a copy holding three formulas and their
 * digit counts, and ApplyShredding saves it, rebuilds the shredding group's prefetch files and
 * renames its entries. A failed save still keeps the new formulas for the run. A folder snapshot
 * shows that a dropped copy changes no file.
 */
#include "stats/shred_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/session.h"
#include "core/demo_archive.h"
#include "stats/families/shredding.h"
#include "stats/prefetch.h"
#include "stats/stat_table.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix {
namespace {

// Every file of the folder with its contents.
std::string FolderState(const std::string& folder) {
    std::string state;
    // Each regular file adds its path and bytes, so two equal snapshots mean no file was added,
    // removed or changed.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) state += e.path().string() + "\n" + ReadFileBytes(e.path()) + "\n";
    return state;
}

struct ShredDialogTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session{dir.Path(), ui};
    TStatsController& stats = session.Stats();

    ShredDialogTest() {
        (void)session.LoadConfig();
        (void)session.InitRegistry();
        session.Combs().InitArrays();
        session.Archive().Assign(MakeDemoDraws(60, 3, 777));
        // Clearing here means later checks see only the messages and status texts of the test's
        // own actions.
        ui.Clear();
    }
    std::string Caption(const std::string& code) const {
        return stats.Registry().EntryCaption(stats.Registry().FindCode(code), false);
    }
    std::string Prefetch(const std::string& code) const {
        // For example, code SHR1 gives Prefetchs/Zentrix_8x20_SHR1.dfc in the session folder.
        return dir.File("Prefetchs/Zentrix_8x20_" + code + ".dfc");
    }
};

TEST_F(ShredDialogTest, OpensOnTheCurrentFormulas) {
    const TShredDialogModel model = session.Config().OpenShredding();
    EXPECT_EQ(model.formulas[0], "(n1+n2+n3+n4)/(n5+n6+n7+n8)");
    EXPECT_EQ(model.formulas[2], "(n1+n3+n5+n7)/(n2+n4+n6+n8)");
    EXPECT_EQ(model.digits, (std::array<uint8_t, 3>{2, 2, 2}));
    // Row labels count from one, so row index 1 gets formula 2's label.
    EXPECT_EQ(ShredRowLabel(1), "Формула 2:");
    EXPECT_TRUE(session.Config().CanShredding());
}

TEST_F(ShredDialogTest, OkSavesRebuildsTheFullSetFilesAndTheNames) {
    // A stale file of the group and one of another group that must stay.
    session.Stats().BuildPrefetchFiles(true, {});
    AtomicWriteFile(Prefetch("SHR1"), "stale");
    const std::string nums = ReadFileBytes(Prefetch("NUMS"));
    ui.Clear();

    TShredDialogModel model = session.Config().OpenShredding();
    model.formulas[0] = "n1/10";
    model.SetDigits(1, 9);  // the spin stops at 5
    model.SetDigits(2, 0);  // and at 1
    // Only the edited rows change; row 0 keeps its 2.
    EXPECT_EQ(model.digits, (std::array<uint8_t, 3>{2, 5, 1}));
    (void)session.Config().ApplyShredding(model);

    const TIniFile ini(dir.File("Zentrix_8x20.ini"));
    EXPECT_EQ(ini.ReadString("SHREDDING", "Formula1", ""), "n1/10");
    // Formula 2 was not edited, yet the file holds it: the save writes all three formulas with
    // their digits.
    EXPECT_EQ(ini.ReadString("SHREDDING", "Formula2", ""), "(n5+n6+n7+n8)/(n1+n2+n3+n4)");
    EXPECT_EQ(ini.ReadInteger("SHREDDING", "Formula2Digits", 0), 5);
    EXPECT_EQ(ini.ReadInteger("SHREDDING", "Formula3Digits", 0), 1);
    const std::vector<std::string> status = ui.StatusTexts();
    EXPECT_NE(std::find(status.begin(), status.end(), "Сохранение файла конфигурации..."),
              status.end());
    EXPECT_NE(std::find(status.begin(), status.end(),
                        "Создание файла предварительной выборки Zentrix_8x20_SHR1.dfc..."),
              status.end());

    EXPECT_EQ(Caption("SHR1"), "{ shr } Метод шинковки 1: n1/10");
    TstShreddingStat fresh(stats.Registry(), 1);
    // The stale file is replaced by exactly what a fresh statistic over the new formula computes.
    EXPECT_EQ(ReadPrefetchFile(Prefetch("SHR1")), ComputePrefetch(fresh));
    EXPECT_EQ(ReadPrefetchFile(Prefetch("SHR1")).Records.size(), 10u);
    // Five digits for formula 2 now: its distribution has more values than 100.
    EXPECT_GT(ReadPrefetchFile(Prefetch("SHR2")).Records.size(), 100u);
    // NUMS is byte-for-byte unchanged, so only the shredding group is rebuilt.
    EXPECT_EQ(ReadFileBytes(Prefetch("NUMS")), nums);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ShredDialogTest, CancelLeavesEverythingAsItWas) {
    (void)session.Config().ApplyShredding(session.Config().OpenShredding());
    const std::string before = FolderState(dir.Path());
    const std::string caption = Caption("SHR1");
    {
        // The window edits its own copy; Cancel drops it.
        TShredDialogModel model = session.Config().OpenShredding();
        model.formulas[0] = "p1";
        model.SetDigits(0, 4);
    }
    EXPECT_EQ(FolderState(dir.Path()), before);
    EXPECT_EQ(Caption("SHR1"), caption);
    EXPECT_EQ(session.Config().Settings().formulas[0], "(n1+n2+n3+n4)/(n5+n6+n7+n8)");
    EXPECT_EQ(session.Config().Settings().formulaDigits[0], 2);
}

TEST_F(ShredDialogTest, AWriteFailureKeepsTheNewFormulasForTheRun) {
    // A directory at the config file's path makes the write fail.
    std::filesystem::create_directory(dir.File("Zentrix_8x20.ini"));
    TShredDialogModel model = session.Config().OpenShredding();
    model.formulas[2] = "n8/7";
    (void)session.Config().ApplyShredding(model);
    ASSERT_FALSE(ui.messages.empty());
    // rfind with position 0 returning 0 means the message starts with the write-error prefix.
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка записи в файл конфигурации!\n\n", 0), 0u);
    // The failed save still renames the entry with the new formula.
    EXPECT_EQ(Caption("SHR3"), "{ shr } Метод шинковки 3: n8/7");
}

// The table over the demo archive: every value is a two-digit class, and the first draw, which
// has no draws before it, still counts.
TEST_F(ShredDialogTest, TableOfAShreddingMethod) {
    TShredDialogModel model = session.Config().OpenShredding();
    model.formulas[0] = "(n1+n2)/(p1+p2+1)";
    (void)session.Config().ApplyShredding(model);
    const int entry = stats.Registry().FindCode("SHR1");
    const auto& items = stats.MethodLists().Stats;
    const auto item = std::find_if(items.begin(), items.end(),
                                   [entry](const TMethodListItem& i) { return i.Entry == entry; });
    ASSERT_NE(item, items.end());
    (void)stats.SelectPosition(static_cast<int>(item - items.begin()));
    // A window of 1000 exceeds the 60 demo draws, so every draw enters the table.
    stats.SetWindowLength(1000);
    (void)stats.CalcStatTable(true);
    ASSERT_TRUE(stats.HasTable());
    int64_t total = 0;
    for (int r = 0; r < stats.Table().RowCount(); ++r) {
        const int v = std::stoi(stats.Table().CellText(r, kColValue));
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 100);
        total += std::stoi(stats.Table().CellText(r, kColCount));
    }
    // The counts sum to 60, one per demo draw.
    EXPECT_EQ(total, 60);
}

}  // namespace
}  // namespace zentrix
