/*
 * Checks the catalog list's sort helper, the catalog dialogs' language and caption helpers and the
 * rates list. It then drives the session's scenario catalog controller against a local test
 * catalog server. The fixture builds a session in a temporary folder, points its catalog address
 * and CA file at that server, and saves a user and a one-line scenario so Publish can post
 * entries. The panel test publishes, refreshes, selects, rates and sorts, stores the options in
 * the .frm file and reads them back in a second session sharing that folder.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/catalog_dialogs.h"
#include "app/list_sort.h"
#include "app/session.h"
#include "support/catalog_server.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/account_key.h"
#include "util/ini.h"

namespace zentrix {
namespace {

TEST(CatalogListSort, OrdersByTheColumnsTexts) {
    using TRow = std::vector<std::string>;
    // "9,5" and "9.5" compare equal in column 1, and descending does not reverse ties, so A stays
    // before a both ways; "x" is not a number and sorts after the numbers.
    const std::vector<TRow> rows = {{"b", "10"}, {"A", "9,5"}, {"c", "x"}, {"a", "9.5"}};
    const struct {
        int column;
        bool descending;
        std::vector<std::string> firsts;
    } cases[] = {
        {0, false, {"A", "a", "b", "c"}},  // case ignored, ties keep their order
        {0, true, {"c", "b", "A", "a"}},
        {1, false, {"A", "a", "b", "c"}},  // numbers as numbers, "," a decimal point
        {1, true, {"c", "b", "A", "a"}},
        {5, false, {"b", "A", "c", "a"}},  // a missing column: all equal, order kept
    };
    for (const auto& c : cases) {
        std::vector<TRow> sorted = rows;
        // The helper sorts in place, so each case starts from a fresh copy of rows; the projection
        // hands each row over as its own cell texts.
        SortRowsByTexts(sorted, c.column, c.descending, [](const TRow& r) { return r; });
        std::vector<std::string> firsts;
        for (const TRow& r : sorted) firsts.push_back(r[0]);
        EXPECT_EQ(firsts, c.firsts) << c.column << " " << c.descending;
    }
}

TEST(CatalogDialogs, LanguagesAndCaptions) {
    const struct {
        int32_t lcid, fallback;
        int index;
    } languages[] = {{1049, 1049, 0}, {1033, 1049, 0}, {1033, 1058, -1}};
    for (const auto& c : languages)
        EXPECT_EQ(CatalogLanguageIndex(c.lcid, c.fallback), c.index) << c.lcid;
    EXPECT_EQ(CatalogLanguages().at(0).name, "Русский");
    EXPECT_EQ(CatalogLanguageAt(0, 1033), 1049);
    // A negative index returns the second argument unchanged.
    EXPECT_EQ(CatalogLanguageAt(-1, 1033), 1033);
    // Only the program file's stem is kept, so a Unix path and a Windows path with ".exe" give the
    // same quoted name.
    EXPECT_EQ(OnlyInProgramCaption("/opt/zentrix/Zentrix_8x20"), "Только в \"Zentrix_8x20\"");
    EXPECT_EQ(OnlyInProgramCaption("C:\\Numerra\\Zentrix_8x20.exe"), "Только в \"Zentrix_8x20\"");
}

TEST(CatalogDialogs, RatesListSortsByHeaderClicks) {
    // The third field is numeric; with 0 RowTexts shows an empty cell, as the expected row shows.
    TScriptRate a{"bob", "4", 0, "Zentrix_8x20", "1.0", "Хорошо"};
    TScriptRate b{"Ann", "5", 0, "Other", "2.0", ""};
    TScriptRatesList list({a, b});
    EXPECT_EQ(list.RowTexts(0),
              (std::vector<std::string>{"bob", "4", "", "Zentrix_8x20", "1.0", "Хорошо"}));
    EXPECT_EQ(list.SortColumn(), -1);
    // A first click sorts the column ascending with case ignored, putting "Ann" before "bob". A
    // second click on the same column turns it descending, and a click on another column starts
    // ascending again.
    list.SortByClick(0);
    EXPECT_EQ(list.RowTexts(0)[0], "Ann");
    list.SortByClick(0);
    EXPECT_TRUE(list.SortDescending());
    EXPECT_EQ(list.RowTexts(0)[0], "bob");
    list.SortByClick(1);
    EXPECT_FALSE(list.SortDescending());
    EXPECT_EQ(list.RowTexts(0)[1], "4");
    EXPECT_TRUE(list.RowTexts(2).empty());
}

// The panel's controller against the real service: its order, selection, toggle and options.
struct CatalogPanelModel : ::testing::Test {
    test::TCatalogServer server;
    test::TTempDir dir;
    test::TFakeUi ui;
    // Declared after dir and ui so both exist when the session is built; the server comes first so
    // its address is ready in SetUp.
    std::unique_ptr<TMainSession> session = std::make_unique<TMainSession>(dir.Path(), ui);

    void SetUp() override {
        (void)session->LoadWindowSettings();
        (void)session->LoadConfig();
        TServiceSettings services = session->Config().Services();
        services.CatalogUrl = server.Url();
        services.CaFile = test::TestCertificates().caFile;
        ASSERT_TRUE(session->Config().SaveServices(services).Ok());
        ASSERT_TRUE(session->Config().SaveUser({"ann", "ann@example.org", ""}).Ok());
        (void)session->Scenario().ReplaceLines({"FULL:0#RAND| | | | | | | |A"});
    }
    TCatalogController& ScenarioCatalog() { return session->ScenarioCatalog(); }
    void Publish(const std::string& title) {
        TScriptData data = ScenarioCatalog().NewScriptData();
        data.Title = title;
        // A false result means the data passed the checks, so the test stops on any complaint
        // before publishing.
        ASSERT_FALSE(ScenarioCatalog().CheckScriptData(data));
        ASSERT_TRUE(ScenarioCatalog().Publish(data).value);
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (const TScriptInfo& e : ScenarioCatalog().Entries()) titles.push_back(e.Title);
        return titles;
    }
};

TEST_F(CatalogPanelModel, SortKeepsTheSelectionAndTheOptionsAreKept) {
    for (const char* title : {"Бета", "альфа", "Гамма"}) Publish(title);
    (void)ScenarioCatalog().RefreshCatalog();
    ASSERT_EQ(ScenarioCatalog().Entries().size(), 3u);
    ASSERT_TRUE(ScenarioCatalog().SelectId(ScenarioCatalog().Entries()[0].Id));
    const int32_t chosen = ScenarioCatalog().SelectedEntry()->Id;
    // Another user rates it (an author does not rate their own entries); then Ann again.
    const std::string annKey =
        TIniFile(dir.File("Zentrix_8x20.ini")).ReadString("USER", "AccountKey", "");
    // The first user's key is read from the .ini beforehand so that user can be restored.
    // Switching writes the user record and AccountKey, then flushes the file, so the next catalog
    // call uses them.
    auto actAs = [&](const std::string& name, const std::string& key) {
        ASSERT_TRUE(session->Config().SaveUser({name, name + "@example.org", ""}).Ok());
        TIniFile ini(dir.File("Zentrix_8x20.ini"));
        ini.WriteString("USER", "AccountKey", key);
        ini.UpdateFile(true);
    };
    actAs("bob", NewAccountKey());
    // The other user rates the selected entry, which makes it the only rated one.
    ASSERT_TRUE(ScenarioCatalog().Rate(4, "хорошо").value);
    actAs("ann", annKey);
    // "Рейтинг" ascending at first: the rated entry last, the selection still on it.
    EXPECT_EQ(ScenarioCatalog().SortColumn(), 7);
    EXPECT_EQ(ScenarioCatalog().Entries().back().Id, chosen);
    EXPECT_EQ(ScenarioCatalog().SelectedEntry()->Id, chosen);
    // Column 1 holds the titles, compared with case ignored, so "альфа" sorts before "Бета".
    ScenarioCatalog().SortByClick(1);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"альфа", "Бета", "Гамма"}));
    ScenarioCatalog().SortByClick(1);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Гамма", "Бета", "альфа"}));
    EXPECT_EQ(ScenarioCatalog().SelectedEntry()->Id, chosen);

    ScenarioCatalog().SetFilterIndex(3);
    (void)ScenarioCatalog().StoreOptions();
    session->Core().Settings().StoreExitOptions();
    session->Core().Settings().Save();
    TIniFile frm(dir.File("Zentrix_8x20.frm"));
    // The sort is stored as "column,descending".
    EXPECT_EQ(frm.ReadString("TFormMain", "lvOnlineScripts.SortType", ""), "1,1");
    EXPECT_EQ(frm.ReadInteger("TFormMain", "ScriptLibraryFilter", 0), 3);

    // The toggle writes ScriptLibraryOn at once; a hidden panel lists nothing.
    ScenarioCatalog().TogglePanel();
    EXPECT_FALSE(ScenarioCatalog().PanelShown());
    EXPECT_TRUE(ScenarioCatalog().Entries().empty());
    EXPECT_FALSE(ScenarioCatalog().CanRefresh());
    // Read with a default of true, so false proves the toggle wrote the key before any explicit
    // save.
    EXPECT_FALSE(
        TIniFile(dir.File("Zentrix_8x20.frm")).ReadBool("TFormMain", "ScriptLibraryOn", true));

    // The next start reads them back.
    test::TFakeUi otherUi;
    TMainSession next(dir.Path(), otherUi);
    (void)next.LoadWindowSettings();
    // The second session has its own UI but the same folder, so RestoreOptions sees what the first
    // stored.
    next.ScenarioCatalog().RestoreOptions();
    EXPECT_FALSE(next.ScenarioCatalog().PanelShown());
    EXPECT_EQ(next.ScenarioCatalog().FilterIndex(), 3);
    EXPECT_EQ(next.ScenarioCatalog().SortColumn(), 1);
    EXPECT_TRUE(next.ScenarioCatalog().SortDescending());
    ScenarioCatalog().TogglePanel();
    EXPECT_TRUE(ScenarioCatalog().PanelShown());
    EXPECT_EQ(ScenarioCatalog().Entries().size(), 3u);  // only mine: all three are
    EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST_F(CatalogPanelModel, BadStoredOptionsGiveTheDefaults) {
    TIniFile frm(dir.File("Zentrix_8x20.frm"));
    // Both values are out of range; RestoreOptions falls back to filter 2 and column 7, and the
    // descending flag is dropped with the bad column.
    frm.WriteString("TFormMain", "ScriptLibraryFilter", "12");
    frm.WriteString("TFormMain", "lvOnlineScripts.SortType", "40,1");
    frm.UpdateFile();
    (void)session->LoadWindowSettings();
    ScenarioCatalog().RestoreOptions();
    EXPECT_EQ(ScenarioCatalog().FilterIndex(), 2);
    EXPECT_EQ(ScenarioCatalog().SortColumn(), 7);
    EXPECT_FALSE(ScenarioCatalog().SortDescending());
}

}  // namespace
}  // namespace zentrix
