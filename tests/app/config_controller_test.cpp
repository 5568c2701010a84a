/*
 * Exercises the configuration controller against a real INI file in a temporary folder. Loading
 * fills the data and the settings and keeps defaults for keys the file lacks, and each kind of
 * save writes only its own keys. A folder placed where the file should be makes both the read and
 * the write fail; each failure is shown once and is also returned as the result's error. Saves
 * announce themselves through the session's change events, and the tests subscribe to them to see
 * which groups were flagged.
 */
#include "app/config_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/counting_view.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix {
namespace {

using test::TCountingView;

struct ConfigTest : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    // Constructed with ','; the prize text checked later, "100,00", carries that comma as its
    // decimal separator.
    test::TFormatGuard guard{','};
    // The controller alone: what reacts to its changes subscribes to the session's events.
    TSessionCore core{dir.Path(), ui};
    TConfigSettings settings;
    TConfigController config{core, settings};
    std::string path = dir.File("Zentrix_8x20.ini");
};

TEST_F(ConfigTest, LoadsUnderItsStatusAndKeepsDefaultsForMissingKeys) {
    WriteTextLines(path, {"[GLOBAL]", "MatrixCols=5", "CombsGenerateMode=3"});
    (void)config.LoadConfig();
    EXPECT_EQ(ui.StatusTexts(), (std::vector<std::string>{"Загрузка файла конфигурации..."}));
    EXPECT_EQ(ui.status, "");
    EXPECT_EQ(config.Data().MatrixCols, 5);
    // ChannelSize is absent from the file, so the 4 here is the default kept, the same value the
    // unreadable-file test sees.
    EXPECT_EQ(config.Data().ChannelSize, 4);
    EXPECT_EQ(config.Settings().generateMode, 3);
    EXPECT_EQ(config.Settings().formulaDigits[2], 2);
}

TEST_F(ConfigTest, UnreadableFileReportsAndLeavesTheDefaults) {
    // A directory under the INI file's name makes reading fail even though the path exists.
    std::filesystem::create_directory(path);
    const TActionResult loaded = config.LoadConfig();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Ошибка");
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка чтения файла конфигурации!\n\n", 0), 0u);
    EXPECT_FALSE(loaded.Ok());
    EXPECT_EQ(loaded.Error(), ui.messages[0].text);
    EXPECT_EQ(config.Data().MatrixCols, 4);
    EXPECT_EQ(config.Data().ChannelSize, 4);

    // Saving then fails too, and the folder in the file's place stays.
    TConfigData data = config.Data();
    data.ChannelSize = 5;
    const TActionResult applied = config.ApplyParams(data);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text.rfind("Ошибка записи в файл конфигурации!\n\n", 0), 0u);
    EXPECT_EQ(applied.Error(), ui.messages[1].text);
    EXPECT_EQ(config.Data().ChannelSize, 5);  // memory stays as edited
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(ConfigTest, ParamsOkSavesRebuildsAndRecomputes) {
    WriteTextLines(path, {"[PROXY]", "ProxyServer=proxy.example", "[STAKES]", "Profits=1",
                          "Profit_0_Overlap=5", "Profit_0_Profit=100"});
    (void)config.LoadConfig();
    TCountingView view(core);
    test::TChangeLog log(core);
    std::vector<TConfigChange> changes;
    TSubscription subscription = core.Changes().Subscribe(
        TReaction::Watcher, {TChange::SettingsApplied, TChange::ShreddingApplied},
        [&](const TChangeNote& n) { changes.push_back(n.config); });
    // Cleared after loading so that only the save's status text is compared below.
    ui.Clear();

    ASSERT_TRUE(config.CanParams());
    TParamsDialogModel dialog = config.OpenParams();
    EXPECT_EQ(dialog.prizeValues[5], "100,00");
    // Only the matrix width and one segment cell change and the channel size is left alone, so the
    // note below flags those two groups and not channelSize.
    dialog.SetMatrixCols(6);
    dialog.segments.SetCell(0, 0, "2");
    (void)config.ApplyParams(dialog.Result());

    EXPECT_EQ(ui.StatusTexts(), (std::vector<std::string>{"Сохранение файла конфигурации..."}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].matrixCols);
    EXPECT_FALSE(changes[0].channelSize);
    EXPECT_TRUE(changes[0].segments);
    // The counting view records a single call, with true, for the one apply.
    EXPECT_EQ(view.calls, (std::vector<bool>{true}));
    EXPECT_TRUE(log.Has(TChange::SettingsApplied));

    const TIniFile ini(path);
    // The file held one profit row at overlap 5; the save writes nine rows, one per overlap from 0
    // to 8, and keeps 100 at overlap 5.
    EXPECT_EQ(ini.ReadString("STAKES", "Profits", ""), "9");
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(ini.ReadInteger("STAKES", "Profit_" + std::to_string(i) + "_Overlap", -1), i);
    EXPECT_EQ(ini.ReadString("STAKES", "Profit_5_Profit", ""), "100");
    EXPECT_EQ(ini.ReadString("GLOBAL", "MatrixCols", ""), "6");
    // The edited first segment cell is 2 and the other nineteen stay at 1.
    EXPECT_EQ(ini.ReadString("GLOBAL", "MatrixSegments", ""), "21111111111111111111");
    // Keys the dialog does not edit, such as the proxy server, survive the rewrite.
    EXPECT_EQ(ini.ReadString("PROXY", "ProxyServer", ""), "proxy.example");
    EXPECT_FALSE(ini.SectionExists("SHREDDING"));

    // Nothing changed: the event is still raised (the method list), with no group to rebuild.
    (void)config.ApplyParams(config.Data());
    EXPECT_FALSE(changes[1].matrixCols || changes[1].channelSize || changes[1].segments);
}

TEST_F(ConfigTest, GeneratorDefaultsAndShreddingSaveTheirOwnKeys) {
    (void)config.LoadConfig();
    std::vector<TConfigChange> changes;
    TSubscription subscription = core.Changes().Subscribe(
        TReaction::Watcher, {TChange::SettingsApplied, TChange::ShreddingApplied},
        [&](const TChangeNote& n) { changes.push_back(n.config); });
    // No INI file exists here, so the save creates one holding just the two generator keys, and no
    // change event is raised.
    EXPECT_TRUE(config.SaveGenerateDefaults(1, "3;5").Ok());
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("GLOBAL", "CombsGenerateMode", ""), "1");
    EXPECT_EQ(ini.ReadString("GLOBAL", "CombsGenerateParameters", ""), "3;5");
    EXPECT_FALSE(ini.ValueExists("GLOBAL", "MatrixCols"));
    EXPECT_TRUE(changes.empty());

    (void)config.ApplyShredding({"n1", "n2", "n3"}, {1, 2, 3});
    ini = TIniFile(path);
    // Formula3 holds the third of the three formulas passed.
    EXPECT_EQ(ini.ReadString("SHREDDING", "Formula3", ""), "n3");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].shredding);
}

}  // namespace
}  // namespace zentrix
