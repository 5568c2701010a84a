/*
 * Runs the command-line catalog and systems commands end to end against a local HTTPS test catalog
 * server. Each TUser is a separate data folder whose settings point at the server. Its helpers run
 * commands with --dir, read and write the working scenario file, and pick one row out of the
 * tab-separated list output. The tests publish, list, download, rate, replace, delete and claim
 * entries as different users. They check that the account key stays local and that only a
 * per-catalog credential is sent. They also check how downloaded systems files are named and which
 * ones are replaced.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>

#include "exchange/http_helpers.h"
#include "exchange/service_protocol.h"
#include "scenario/scenario_file.h"
#include "support/catalog_server.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix {
namespace {

using test::RunCommand;
using TRun = test::TCliResult;

// Two raw scenario lines used as published content; downloads are compared with them verbatim.
const std::vector<std::string> kLines = {"FULL:0#RAND|TSD1#NUMS:10#LNO:#SF:1| | | | | | |A",
                                         "FULL:0#RAND| | | | | | | |B"};

// One user of the catalog: a data folder whose settings point at the test server.
struct TUser {
    // Writes the catalog URL, the test CA file, a name and an address into the folder's settings,
    // one "config set" command per value.
    TUser(const std::string& url, const std::string& name) {
        for (const std::vector<std::string>& set :
             {std::vector<std::string>{"SERVICES", "CatalogUrl", url},
              {"SERVICES", "CaFile", test::TestCertificates().caFile},
              {"USER", "Name", name},
              {"USER", "Email", name + "@example.org"}}) {
            std::vector<std::string> args = {"config", "set"};
            args.insert(args.end(), set.begin(), set.end());
            EXPECT_EQ(Run(args).status, 0) << Run(args).err;
        }
    }
    TRun Run(std::vector<std::string> args) const {
        // Prepends --dir so every command works in this user's own folder.
        args.insert(args.begin(), {"--dir", dir.Path()});
        return RunCommand(args);
    }
    void SetScenario(const std::vector<std::string>& lines) const {
        WriteScenarioFile(WorkingScenarioPath(dir.Path()), lines);
    }
    std::vector<std::string> Scenario() const {
        return ReadScenarioFile(WorkingScenarioPath(dir.Path()));
    }
    std::string Publish(const std::string& title, std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {"catalog", "publish", "--title", title};
        args.insert(args.end(), more.begin(), more.end());
        TRun r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // The first line printed by "catalog publish" is the new entry's id.
        return r.out.substr(0, r.out.find('\n'));
    }
    // The list's row of the entry, or empty.
    std::string Row(const std::string& id, const std::string& filter = "1") const {
        TRun r = Run({"catalog", "list", "--filter", filter});
        EXPECT_EQ(r.status, 0) << r.err;
        // The id must start a line and be followed by a tab. So id 1 does not match a row of id
        // 12, and the first output line is never taken as a row.
        const size_t at = r.out.find("\n" + id + "\t");
        return at == std::string::npos ? ""
                                       : r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    }
    // Built before the constructor body runs, so the config commands there already have a folder.
    test::TTempDir dir;
};

// The server is declared before ann and bob, so its Url is ready when they are built.
struct CliCatalog : ::testing::Test {
    test::TCatalogServer server;
    TUser ann{server.Url(), "ann"}, bob{server.Url(), "bob"};
};

TEST_F(CliCatalog, PublishListDownloadAndRate) {
    ann.SetScenario(kLines);
    const std::string id = ann.Publish("Горячие числа", {"--descr", "Две строки"});
    // On a fresh server the first entry gets id 1.
    EXPECT_EQ(id, "1");
    // After the id come the ownership mark, title, author name and application name. The author
    // sees the entry marked as their own.
    EXPECT_NE(ann.Row(id).find("\tМой\tГорячие числа\tann\tZentrix_8x20\t"), std::string::npos)
        << ann.Row(id);
    const std::string seen = bob.Row(id);
    // Another user sees the same entry marked as shared, with its language column.
    EXPECT_NE(seen.find("\tОбщий\tГорячие числа\tann\t"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\tRUS\t"), std::string::npos);

    TRun d = bob.Run({"catalog", "download", id});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(bob.Scenario(), kLines);
    ASSERT_EQ(bob.Run({"catalog", "rate", id, "4", "--comment", "Хорошо \"весьма\""}).status, 0);
    const std::string rated = bob.Row(id);
    // Rating (the printed decimal separator), count, my rating, downloads.
    const bool comma = rated.find("\t4,000\t1\t4\t1\t") != std::string::npos;
    // This fixture fixes no separator, so both 4,000 and 4.000 are accepted.
    EXPECT_TRUE(comma || rated.find("\t4.000\t1\t4\t1\t") != std::string::npos) << rated;
    EXPECT_NE(bob.Row(id, "5"), "");  // rated by me
    EXPECT_EQ(bob.Row(id, "6"), "");  // not rated by me
    EXPECT_EQ(bob.Row(id, "3"), "");  // only mine
    EXPECT_NE(ann.Row(id, "3"), "");
    // A rating of 6 is out of range and is refused as a bad argument with status 2, not as a
    // failed request with status 1.
    EXPECT_EQ(bob.Run({"catalog", "rate", id, "6"}).status, 2);

    // The computer identifier was made once and kept.
    const std::string ini = ReadFileBytes(bob.dir.File("Zentrix_8x20.ini"));
    const size_t at = ini.find("ComputerId=");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of "ComputerId=". The check asks for at least 32 characters after it.
    EXPECT_EQ(ini.substr(at + 11, 32).size(), 32u);
    bob.Run({"catalog", "list"});
    // Listing again must leave the settings byte for byte, so the identifier is not made anew.
    EXPECT_EQ(ReadFileBytes(bob.dir.File("Zentrix_8x20.ini")), ini);
}

TEST_F(CliCatalog, OnlyTheAuthorReplacesOrDeletes) {
    ann.SetScenario(kLines);
    const std::string id = ann.Publish("Своё");
    bob.SetScenario({"FULL:0#RAND| | | | | | | |чужое"});
    const struct {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"catalog", "replace", id}, "Изменять можно только свои"},
        {{"catalog", "delete", id, "--yes"}, "Удалять можно только свои"},
        {{"catalog", "publish", "--title", "  своё "},
         "Сценарий с таким названием уже существует!"},
        {{"catalog", "download", "99"}, "Сценарий #99 не найден"},
    };
    // Bob runs each refused command, which must exit with 1 and print the listed message. The
    // title clash matches "Своё" although case and surrounding spaces differ. The server holds
    // only the entry just published, so 99 is unknown.
    for (const auto& c : refused) {
        TRun r = bob.Run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(ann.Run({"catalog", "delete", id}).status, 1);  // not confirmed
    // The unconfirmed delete left the entry listed.
    EXPECT_NE(ann.Row(id), "");

    ann.SetScenario({kLines[1]});
    // Replace uploads the author's current working scenario, now only the second line, and bob's
    // download shows the new content.
    ASSERT_EQ(ann.Run({"catalog", "replace", id}).status, 0);
    ASSERT_EQ(bob.Run({"catalog", "download", id}).status, 0);
    EXPECT_EQ(bob.Scenario(), std::vector<std::string>{kLines[1]});
    ASSERT_EQ(ann.Run({"catalog", "delete", id, "--yes"}).status, 0);
    EXPECT_EQ(ann.Row(id), "");
}

TEST_F(CliCatalog, PrivateEntriesAndHiddenOnes) {
    ann.SetScenario(kLines);
    // --private keeps the entry out of everyone's list but the author's.
    const std::string id = ann.Publish("Личное", {"--private"});
    EXPECT_NE(ann.Row(id), "");
    EXPECT_EQ(bob.Row(id), "");
    // Knowing the id does not let bob download it either.
    EXPECT_EQ(bob.Run({"catalog", "download", id}).status, 1);
    // The author gets their own private entry back.
    ann.SetScenario({kLines[1]});
    // The working scenario was changed first, so getting both lines back shows the download really
    // wrote the file.
    TRun d = ann.Run({"catalog", "download", id});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(ann.Scenario(), kLines);
}

// Typing another user's name and address into one's settings makes nobody that user.
TEST_F(CliCatalog, AnotherUsersAddressInTheSettingsActsForNobody) {
    ann.SetScenario(kLines);
    const std::string id = ann.Publish("Чужое");
    // Same name and address as ann, but a new folder and so a different account key.
    TUser fake(server.Url(), "ann");
    fake.SetScenario({kLines[1]});
    // It sees ann's entry only as shared.
    EXPECT_NE(fake.Row(id).find("\tОбщий\t"), std::string::npos) << fake.Row(id);
    // Deleting, replacing and publishing with ann's name and address are all refused for this
    // folder.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"catalog", "delete", id, "--yes"},
          {"catalog", "replace", id},
          {"catalog", "publish", "--title", "Под чужим именем"}})
        EXPECT_EQ(fake.Run(args).status, 1) << args[1];
    // Bob still downloads the original lines, so none of the refused commands changed the entry.
    ASSERT_EQ(bob.Run({"catalog", "download", id}).status, 0);
    EXPECT_EQ(bob.Scenario(), kLines);
}

// The account's key moves to another computer through a file: there the same user replaces
// and deletes their entries; the shown settings never hold the key.
TEST_F(CliCatalog, TheAccountKeyMovesThroughAFile) {
    ann.SetScenario(kLines);
    const std::string id = ann.Publish("Переезд");
    const std::string file = ann.dir.File("ann.key");
    ASSERT_EQ(ann.Run({"catalog", "key", "export", file}).status, 0);
    // The exported key file must be readable and writable by its owner only, with no group or
    // other bits set.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string ini = ReadFileBytes(ann.dir.File("Zentrix_8x20.ini"));
    // 11 is the length of "AccountKey="; the key itself is 64 characters.
    const std::string key = ini.substr(ini.find("AccountKey=") + 11, 64);
    EXPECT_NE(ReadFileBytes(file).find(key), std::string::npos);
    // The key may sit in the exported file, but "config show" must not print it.
    EXPECT_EQ(ann.Run({"config", "show"}).out.find(key), std::string::npos);
    EXPECT_EQ(std::filesystem::status(ann.dir.File("Zentrix_8x20.ini")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A second folder with the same name stands for the other computer; before the import it is
    // not the author.
    TUser laptop(server.Url(), "ann");
    EXPECT_NE(laptop.Row(id).find("\tОбщий\t"), std::string::npos);
    const std::string notKey = laptop.dir.File("not.key");
    // A text file without a key is refused with status 1 and a message saying no key is contained.
    WriteTextLines(notKey, {"Zentrix", "0123"});
    TRun bad = laptop.Run({"catalog", "key", "import", notKey});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("не содержит ключа"), std::string::npos) << bad.err;
    ASSERT_EQ(laptop.Run({"catalog", "key", "import", file}).status, 0);
    // After the real file is imported, the entry shows as this folder's own.
    EXPECT_NE(laptop.Row(id).find("\tМой\t"), std::string::npos) << laptop.Row(id);
    laptop.SetScenario({kLines[1]});
    ASSERT_EQ(laptop.Run({"catalog", "replace", id}).status, 0);
    ASSERT_EQ(laptop.Run({"catalog", "delete", id, "--yes"}).status, 0);
    // The delete made from the second folder removed the entry for the first one too.
    EXPECT_EQ(ann.Row(id), "");
}

// The catalog's listing of the user's own entries ("mine") as the given account key sends it.
std::string MineAsSentBy(const test::TCatalogServer& server, const std::string& key) {
    // Goes to the server directly, bypassing the command line, so the test decides exactly which
    // cl_key is sent.
    THttpOptions options;
    options.caFile = test::TestCertificates().caFile;
    // The reply is the raw response text, which callers search for an <id> tag.
    return HttpPostForm(server.Url() + "/scripts/scr_getlist.php", {"fltid=2", "cl_key=" + key},
                        true, options);
}

// The account key never leaves the computer: each catalog gets a credential of its own, and
// what one catalog sees opens nothing on another.
TEST_F(CliCatalog, EachCatalogGetsACredentialOfItsOwn) {
    ann.SetScenario(kLines);
    const std::string id = ann.Publish("Тайное", {"--private"});
    const std::string key =
        TIniFile(ann.dir.File("Zentrix_8x20.ini")).ReadString("USER", "AccountKey", "");
    // The settings hold the 64-character account key itself.
    ASSERT_EQ(key.size(), 64u);
    // Another catalog that records what it is sent.
    test::TWebServer spy(&test::TestCertificates());
    // Shared so that the handler, which the server calls, and the test both reach the recorded
    // body.
    auto seen = std::make_shared<std::string>();
    spy.Routes().Post("/scripts/scr_getlist.php",
                      [seen](const httplib::Request& r, httplib::Response& a) {
                          *seen = r.body;
                          // An empty result is enough for the list command to succeed.
                          a.set_content("<result></result>", "text/plain");
                      });
    spy.Start();
    ASSERT_EQ(ann.Run({"config", "set", "SERVICES", "CatalogUrl", spy.Url()}).status, 0);
    ASSERT_EQ(ann.Run({"catalog", "list"}).status, 0);
    // The raw key must appear nowhere in the request body.
    EXPECT_EQ(seen->find(key), std::string::npos) << *seen;
    const size_t at = seen->find("cl_key=");
    ASSERT_NE(at, std::string::npos) << *seen;
    // 7 is the length of "cl_key="; the 64 characters after it are the credential that was sent.
    const std::string sent = seen->substr(at + 7, 64);
    // The credential comes from the key and the catalog's URL, so another URL gives another
    // credential.
    EXPECT_EQ(sent, CatalogCredential(key, spy.Url()));
    // What the other catalog saw is nobody on the club's; the club's own credential is Ann.
    EXPECT_EQ(MineAsSentBy(server, sent).find("<id>" + id + "<"), std::string::npos);
    // The raw key itself does not list the private entry either.
    EXPECT_EQ(MineAsSentBy(server, key).find("<id>" + id + "<"), std::string::npos);
    // Only the credential made for this server's URL lists it.
    EXPECT_NE(MineAsSentBy(server, CatalogCredential(key, server.Url())).find("<id>" + id + "<"),
              std::string::npos);
}

// A key of an older program, which sent it raw: the catalog it went to moves the account over
// to the credential the first time, and the raw key opens nothing there afterwards.
TEST_F(CliCatalog, AnAccountOfARawKeyMovesToTheCredential) {
    // A fixed 64-character key, sent as is, plays the part of an older program's key.
    const std::string key(64, 'd');
    THttpOptions options;
    options.caFile = test::TestCertificates().caFile;
    // Publishes directly with the raw key in cl_key, without the command line, the way such a
    // program would.
    const std::string put =
        HttpPostForm(server.Url() + "/scripts/scr_putscript.php",
                     {"del_mode=0", "scr_id=-1", "scr_uniapps=0", "scr_publics=0", "scr_title=old",
                      "scr_descr=", "scr_script=FULL:0%23RAND|%20|%20|%20|%20|%20|%20|%20|",
                      "appid=Zentrix_8x20", "appver=1", "hwdid=h", "cl_name=olga",
                      "cl_mail=olga@example.org", "cl_lcid=1049", "cl_key=" + key},
                     true, options);
    const size_t at = put.find("<id_scripts>");
    ASSERT_NE(at, std::string::npos) << put;
    // 12 is the length of "<id_scripts>"; the id runs up to the next '<'.
    const std::string id = put.substr(at + 12, put.find('<', at + 12) - at - 12);
    // Before the move, the raw key lists the entry as its owner's.
    ASSERT_NE(MineAsSentBy(server, key).find("<id>" + id + "<"), std::string::npos);

    TUser olga(server.Url(), "olga");
    {
        TIniFile ini(olga.dir.File("Zentrix_8x20.ini"));
        ini.WriteString("USER", "AccountKey", key);
        ini.UpdateFile(true);
    }
    // The first listing through the command line shows the entry as olga's own.
    EXPECT_NE(olga.Row(id).find("\tМой\t"), std::string::npos) << olga.Row(id);
    // The command line records the move under AccountKeyCatalog, here as "-".
    EXPECT_EQ(
        TIniFile(olga.dir.File("Zentrix_8x20.ini")).ReadString("USER", "AccountKeyCatalog", ""),
        "-");
    // After the move the raw key lists nothing, while the delete below still works through the
    // credential.
    EXPECT_EQ(MineAsSentBy(server, key).find("<id>" + id + "<"), std::string::npos);
    ASSERT_EQ(olga.Run({"catalog", "delete", id, "--yes"}).status, 0);
}

// Entries from before accounts become their author's with the code the operator sends to the
// address they were published under; anyone else's attempt with it fails.
TEST_F(CliCatalog, OldEntriesAreClaimedWithTheOperatorsCode) {
    // An entry from before accounts, recorded under ann's address.
    const int64_t old = server.AddOldEntry("Давнее", "ann@example.org", false);
    const std::string id = std::to_string(old);
    // Ann's default list does not show it before it is claimed.
    EXPECT_EQ(ann.Row(id), "");
    const std::string code = server.ClaimCode("ann@example.org");
    ASSERT_FALSE(code.empty());
    // A well-formed but unknown code is refused with status 1 and the "wrong or expired" message.
    TRun wrong = bob.Run({"catalog", "claim", "12345-67890-abcde-f0123"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("неверен или устарел"), std::string::npos) << wrong.err;
    TRun claim = ann.Run({"catalog", "claim", code});
    ASSERT_EQ(claim.status, 0) << claim.err;
    // A successful claim prints 1 on its own line.
    EXPECT_EQ(claim.out, "1\n");
    EXPECT_NE(ann.Row(id).find("\tМой\t"), std::string::npos) << ann.Row(id);
    // The same code, tried afterwards by bob, fails.
    EXPECT_EQ(bob.Run({"catalog", "claim", code}).status, 1);
}

// Bodies far past the HTTP library's 8 KiB form limit: a 200-line scenario and a system of 1,000
// combinations go to the catalog and come back whole.
TEST_F(CliCatalog, LargeScenariosAndSystemsArePublished) {
    std::vector<std::string> lines;
    // Each line carries its index, a quote and a question mark, characters that a form body must
    // encode.
    for (int i = 0; i < 200; ++i)
        lines.push_back("FULL:0#RAND|TSD1#NUMS:10#LNO:#SF:1|TSD1#SUMS:10#LMV:3#SF:1| | | | | |\"" +
                        std::to_string(i) + "?\"");
    ann.SetScenario(lines);
    const std::string id = ann.Publish("Двести строк");
    ASSERT_EQ(bob.Run({"catalog", "download", id}).status, 0);
    EXPECT_EQ(bob.Scenario(), lines);

    std::vector<std::string> combs;
    std::vector<int> c = {1, 2, 3, 4, 5, 6, 7, 8};
    // Builds 1,000 combinations of 8 numbers from 1..20 in lexicographic order, well over 8 KiB of
    // text.
    while (combs.size() < 1000) {
        std::string line;
        for (int n : c) line += (line.empty() ? "" : " ") + std::to_string(n);
        combs.push_back(line);
        int i = 7;
        while (c[i] == 20 - 7 + i) --i;
        ++c[i];
        // The positions after i restart just above it, so that example becomes 1 2 3 4 5 6 8 9.
        for (int j = i + 1; j < 8; ++j) c[j] = c[j - 1] + 1;
    }
    const std::string file = ann.dir.File("big.txt");
    WriteTextLines(file, combs);
    TRun p = ann.Run({"systems", "publish", file, "--title", "Тысяча"});
    ASSERT_EQ(p.status, 0) << p.err;
    // A download prints the path of the file it wrote on its first line.
    TRun d = bob.Run({"systems", "download", p.out.substr(0, p.out.find('\n'))});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(ReadTextLines(d.out.substr(0, d.out.find('\n'))).size(), 1000u);
}

TEST_F(CliCatalog, AnUnreachableServerIsReported) {
    const std::string before = ReadFileBytes(ann.dir.File("Zentrix_8x20.ini"));
    // Points the catalog at a local port the test picks as free, so both commands below fail to
    // reach it.
    ASSERT_EQ(ann.Run({"config", "set", "SERVICES", "CatalogUrl",
                       "https://127.0.0.1:" + std::to_string(test::FreeLocalPort())})
                  .status,
              0);
    ann.SetScenario(kLines);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"catalog", "list"}, {"catalog", "publish", "--title", "x"}}) {
        TRun r = ann.Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Ошибка загрузки каталога online-сценариев!"), std::string::npos)
            << r.err;
    }
    // The failed publish left the working scenario as it was.
    EXPECT_EQ(ann.Scenario(), kLines);
}

TEST_F(CliCatalog, SystemsArePublishedAndDownloadedOnePerN) {
    const std::string file = ann.dir.File("nine.txt");
    // Dashes work as separators, but the three-number line and the empty line are dropped, so the
    // entry holds 2 combinations.
    WriteTextLines(file, {"1 2 3 4 5 6 7 8", "2-3-4-5-6-7-8-9", "1 2 3", ""});
    TRun p = ann.Run({"systems", "publish", file, "--title", "Девять", "--block", "3"});
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, "1\n");
    // The title clash ignores case and holds even for another user.
    TRun dup = bob.Run({"systems", "publish", file, "--title", "девять"});
    EXPECT_EQ(dup.status, 1);
    EXPECT_NE(dup.err.find("Система с таким названием уже существует!"), std::string::npos);

    TRun list = bob.Run({"systems", "catalog"});
    ASSERT_EQ(list.status, 0) << list.err;
    // The row shows N as 09 and the block as 3, and 2 matches the two combinations kept.
    EXPECT_NE(list.out.find("\n1\tДевять\tann\t09\t3\t2\t"), std::string::npos) << list.out;
    TRun d = bob.Run({"systems", "download", "1"});
    ASSERT_EQ(d.status, 0) << d.err;
    // The file name carries N as 09, the block 3 and the catalog id as 0001.
    const std::string first = bob.dir.File("Systems/8-09-3_0001.dat");
    EXPECT_EQ(d.out, first + "\n");
    // Numbers are written two digits wide and separated by spaces.
    EXPECT_EQ(ReadTextLines(first),
              (std::vector<std::string>{"01 02 03 04 05 06 07 08", "02 03 04 05 06 07 08 09"}));
    EXPECT_NE(bob.Run({"systems", "catalog"}).out.find("\tЗагружена\t"), std::string::npos);

    WriteTextLines(file, {"1 2 3 4 5 6 7 8", "2 3 4 5 6 7 8 9", "1 3 4 5 6 7 8 9"});
    // Published without --block, which appears as 0 in the file name.
    ASSERT_EQ(ann.Run({"systems", "publish", file, "--title", "Девять-2"}).status, 0);
    ASSERT_EQ(bob.Run({"systems", "download", "2"}).status, 0);
    // Downloading another system for N 9 removed the earlier downloaded file.
    EXPECT_FALSE(FileExists(first));
    EXPECT_TRUE(FileExists(bob.dir.File("Systems/8-09-0_0002.dat")));
}

// Only the catalog's own systems for N give way to a download: one the user generated or made
// by hand stays.
TEST_F(CliCatalog, ADownloadReplacesOnlyDownloadedSystems) {
    const std::string file = ann.dir.File("nine.txt");
    WriteTextLines(file, {"1 2 3 4 5 6 7 8", "2 3 4 5 6 7 8 9"});
    ASSERT_EQ(ann.Run({"systems", "publish", file, "--title", "A", "--block", "3"}).status, 0);
    ASSERT_EQ(ann.Run({"systems", "publish", file, "--title", "B", "--block", "2"}).status, 0);
    // Bob first generates his own N 9 system, whose file carries 0000 in place of a catalog id.
    TRun g = bob.Run({"systems", "generate", "--numbers", "9", "--guarantee", "2-if-2"});
    ASSERT_EQ(g.status, 0) << g.err;
    const std::string generated = bob.dir.File("Systems/8-09-2_0000.dat");
    // Same folder and prefix, but no numeric id.
    const std::string handMade = bob.dir.File("Systems/8-09-x_mine.dat");
    WriteTextLines(handMade, {"1 2 3 4 5 6 7 8"});
    const std::string kept = ReadFileBytes(generated);

    ASSERT_EQ(bob.Run({"systems", "download", "1"}).status, 0);
    ASSERT_EQ(bob.Run({"systems", "download", "2"}).status, 0);
    // Downloading system 2 removed the just-downloaded system 1, while the generated and hand-made
    // files stay byte for byte.
    EXPECT_FALSE(FileExists(bob.dir.File("Systems/8-09-3_0001.dat")));
    EXPECT_TRUE(FileExists(bob.dir.File("Systems/8-09-2_0002.dat")));
    ASSERT_TRUE(FileExists(generated));
    ASSERT_TRUE(FileExists(handMade));
    EXPECT_EQ(ReadFileBytes(generated), kept);
    EXPECT_EQ(ReadTextLines(handMade), (std::vector<std::string>{"1 2 3 4 5 6 7 8"}));
}

// A service that answers without any result: the list's placeholder row, as the window shows it.
TEST(CliSystemsCatalog, NoResultGivesThePlaceholderRow) {
    test::TWebServer site(&test::TestCertificates());
    site.Routes().Post("/scripts/sys_getlist.php",
                       [](const httplib::Request&, httplib::Response& a) {
                           // The reply holds no result element at all.
                           a.set_content("Сервис временно недоступен", "text/plain");
                       });
    site.Start();
    TUser carl(site.Url(), "carl");
    TRun r = carl.Run({"systems", "catalog"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Skips the header line; what is left is a single placeholder row with id -1 and every other
    // column empty.
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1),
              "-1\tСписок систем не доступен!\t\t\t\t\t\t\t\t\t\t\n");
}

}  // namespace
}  // namespace zentrix
