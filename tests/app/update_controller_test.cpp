// The self-update against a local HTTPS server that serves an update folder under "/updates/".
#include "app/update_controller.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>

#include "exchange/update_package.h"
#include "support/fake_ui.h"
#include "support/folder_snapshot.h"
#include "support/tar_writer.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/files.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;
using Snapshot = std::map<std::string, std::string>;

// The own version is one step below the offered version that Describe writes, so the fixture's
// description counts as an update unless a test overrides it.
constexpr const char* kOwn = "1.0.0.57";
constexpr const char* kOffered = "1.0.0.58";

// Members initialize in declaration order, and that order is relied on. updates needs served, core
// needs data and ui, config needs core and settings, update needs core and config, and the server
// must exist before SetUp starts it.
struct UpdateTest : ::testing::Test {
    test::TTempDir data, program, served;
    std::string updates = served.File("updates");
    test::TFakeUi ui;
    TSessionCore core{data.Path(), ui};
    TConfigSettings settings;
    TConfigController config{core, settings};
    TUpdateController update{core, config};
    // The server uses the test certificates. SetUp sets CaFile to their CA, so the controller's
    // TLS check of this server can succeed.
    test::TWebServer server{&test::TestCertificates()};
    // The counter is atomic because the route handler runs on the server's thread while the test
    // body reads and resets it.
    std::atomic<int> packageRequests{0};
    int badPackages = 0;  // first requests of "/flaky.tar.gz" that get damaged bytes
    // The update dialog: what it was shown and its answer.
    std::vector<TUpdateOffer>& offers = ui.offers;
    // These are references into the fake UI, so assigning install sets the dialog's answer. SetUp
    // sets it to true, so offers are accepted unless a test says otherwise.
    std::optional<bool>& install = ui.installOffer;
    // This is the Location that "/moved.cfg" answers with, read at request time so each test can
    // set it before checking.
    std::string redirectTarget;

    void SetUp() override {
        // The notes file is named after the offered version, and its lines reappear as
        // offers[0].notes.
        fs::create_directories(updates + "/UpdDescr");
        // The program folder starts with an old program, a user data file the package does not
        // list, and obsolete.dat, which Describe names under DeleteBefore.
        AtomicWriteFile(program.File("Zentrix_8x20"), "old program");
        AtomicWriteFile(program.File("Zentrix_8x20.ldr"), "user data");
        AtomicWriteFile(program.File("obsolete.dat"), "obsolete");
        // The '0' and '2' in entries follow the tar type flags for a regular file and a symbolic
        // link. The 0755 mode is what the install test later finds as the owner's execute bit.
        WritePackage(
            {{"Zentrix_8x20", "new program", '0', "", 0755}, {"help/guide.html", "guide"}});
        WriteTextLines(updates + "/UpdDescr/UpdDescr_RUS_1.0.0.58.txt",
                       {"Исправления", "строка 2"});
        // The mount point serves the updates folder as static files, so the description, package
        // and notes are all downloadable under "/updates/".
        server.Routes().set_mount_point("/updates", updates);
        server.Routes().Get("/flaky.tar.gz", [this](const httplib::Request&, httplib::Response& a) {
            std::string bytes = ReadFileBytes(updates + "/package.tar.gz");
            // The counter is incremented before the comparison. With badPackages 2, requests 1 and
            // 2 get one bit flipped in the middle, which breaks the checksum, and request 3 gets
            // the intact bytes.
            if (++packageRequests <= badPackages) bytes[bytes.size() / 2] ^= 1;
            a.set_content(bytes, "application/gzip");
        });
        server.Routes().Get("/moved.cfg", [this](const httplib::Request&, httplib::Response& a) {
            // The redirect is set per request from redirectTarget.
            a.set_redirect(redirectTarget);
        });
        server.Start();
        settings.services.CaFile = test::TestCertificates().caFile;
        settings.services.UpdateUrl = Url("/updates/Numerra_AU.cfg");
        update.SetProgramFolder(program.Path());
        update.SetOwnVersion(kOwn);
        update.SetTimeouts(2000, 5000);
        install = true;
    }
    std::string Url(const std::string& path) const { return server.Url() + path; }
    void WritePackage(const std::vector<test::TTarEntry>& entries) {
        test::WriteTarGz(updates + "/package.tar.gz", entries);
    }
    // The description with the package's own sums unless given, and extra lines.
    void Describe(const std::vector<std::string>& extra = {}, const std::string& url = {},
                  bool withSums = true) {
        // The checksums are computed from the package file as it is now. Describe must therefore
        // run after any WritePackage, or the sums describe the previous package.
        const std::string package = updates + "/package.tar.gz";
        std::vector<std::string> lines = {
            "[GlobalOptions]",
            "DeleteBefore=obsolete.dat",
            "[Zentrix_8x20.exe]",
            std::string("VerId=") + kOffered,
            "Description=Версия 58",
            "DownloadUrl=" + (url.empty() ? Url("/updates/package.tar.gz") : url),
            "OriginalFileName=package.tar.gz"};
        if (withSums) {
            lines.push_back("ChecksumCRC32=" + FileCrc32(package));
            lines.push_back("ChecksumSHA256=" + FileSha256(package));
        }
        // Extra lines come after the sums. The "sha" case therefore adds a second ChecksumSHA256
        // line after the correct one, and DeleteAfter lands in the program's section.
        lines.insert(lines.end(), extra.begin(), extra.end());
        WriteTextLines(updates + "/Numerra_AU.cfg", lines);
    }
    // Only the result's value is compared with the controller's k-constants. silent chooses
    // between the start-up behaviour and the menu behaviour.
    int Check(bool silent) { return update.CheckForUpdate(update.Address(), silent, 1049).value; }
    Snapshot Program() const { return test::FolderSnapshot(program.Path()); }
    // Nothing of the check stays in the data folder.
    // Nothing of the update stays behind (the network log keeps the failures' raw texts).
    void ExpectCleanDataFolder() const {
        Snapshot left = test::FolderSnapshot(data.Path());
        left.erase(std::string("Zentrix_8x20") + TSessionCore::kNetworkLogSuffix);
        EXPECT_EQ(left, Snapshot{});
    }
};

// The same "no update" result is silent through StartupCheck but produces one message through a
// non-silent check.
TEST_F(UpdateTest, NoUpdateIsSilentAtStartAndSaidFromTheMenu) {
    WriteTextLines(updates + "/Numerra_AU.cfg",
                   {"[Zentrix_8x20.exe]", "VerId=2.0.0.57", "DownloadUrl=x"});
    EXPECT_EQ(update.StartupCheck(), TUpdateController::kNothing);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Check(false), TUpdateController::kNothing);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Обновлений не найдено!"}));
    EXPECT_TRUE(offers.empty());
    ExpectCleanDataFolder();
    EXPECT_TRUE(core.NotBusy());
}

TEST_F(UpdateTest, InstallsThePackageIntoTheProgramFolder) {
    Describe();
    const Snapshot before = Program();
    EXPECT_EQ(update.CheckUpdate(), TUpdateController::kInstalled);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].currentVersion, kOwn);
    EXPECT_EQ(offers[0].data.Description, "Версия 58");
    EXPECT_EQ(offers[0].notes, (std::vector<std::string>{"Исправления", "строка 2"}));
    EXPECT_EQ(Program(), (Snapshot{{"Zentrix_8x20", "new program"},
                                   {"Zentrix_8x20.ldr", "user data"},
                                   {"help", "<dir>"},
                                   {"help/guide.html", "guide"}}));
    // The executable bit comes from the package entry's 0755 mode.
    EXPECT_NE(fs::status(program.File("Zentrix_8x20")).permissions() & fs::perms::owner_exec,
              fs::perms::none);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Внимание!");
    EXPECT_EQ(ui.messages[0].text,
              "Установка обновления \"Версия 58\" успешно выполнена.\n\nДля завершения установки "
              "необходимо перезапустить программу!");
    ExpectCleanDataFolder();
    EXPECT_TRUE(core.NotBusy());
    EXPECT_FALSE(core.ProgressShown());
    (void)before;
}

// Without the notes file, the offer carries one placeholder line. Declining returns kNothing, not
// kFailed, and leaves the program folder untouched.
TEST_F(UpdateTest, CancelInstallsNothingAndMissingNotesAreSaid) {
    fs::remove(updates + "/UpdDescr/UpdDescr_RUS_1.0.0.58.txt");
    Describe();
    install = false;
    const Snapshot before = Program();
    EXPECT_EQ(Check(true), TUpdateController::kNothing);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].notes, (std::vector<std::string>{"< Описание обновления не доступно >"}));
    EXPECT_EQ(Program(), before);
    ExpectCleanDataFolder();
}

TEST_F(UpdateTest, AChecksumThatFailsTwiceThenPassesIsInstalled) {
    Describe({}, Url("/flaky.tar.gz"));
    badPackages = 2;
    // Two damaged downloads followed by one good one: success after exactly three requests shows
    // that a checksum failure leads to another download.
    EXPECT_EQ(Check(true), TUpdateController::kInstalled);
    EXPECT_EQ(packageRequests, 3);
    EXPECT_EQ(ReadFileBytes(program.File("Zentrix_8x20")), "new program");
}

// A program run from its own folder keeps its data there; a package made from such a folder
// brings data files along, and the user's stay as they are.
TEST_F(UpdateTest, ThePackagesDataFilesNeverReplaceTheUsers) {
    // Here the program folder is the data folder, the case in which the package's data files could
    // collide with the user's.
    update.SetProgramFolder(data.Path());
    AtomicWriteFile(data.File("Zentrix_8x20"), "old program");
    AtomicWriteFile(data.File("Zentrix_8x20.ldr"), "user draws");
    AtomicWriteFile(data.File("Zentrix_8x20.lsk"), "user stakes");
    WritePackage({{"Zentrix_8x20", "new program", '0', "", 0755},
                  {"Zentrix_8x20.ldr", "packaged draws"},
                  {"Zentrix_8x20.lsk", "packaged stakes"},
                  {"Zentrix_8x20.lrt", "packaged ratings"}});
    // DeleteAfter names the user's stakes file, yet it stays. The package's ratings file, absent
    // from the folder, is not created either.
    Describe({"DeleteAfter=Zentrix_8x20.lsk"});
    EXPECT_EQ(update.CheckUpdate(), TUpdateController::kInstalled);
    EXPECT_EQ(test::FolderSnapshot(data.Path()), (Snapshot{{"Zentrix_8x20", "new program"},
                                                           {"Zentrix_8x20.ldr", "user draws"},
                                                           {"Zentrix_8x20.lsk", "user stakes"}}));
}

// Every refusal leaves the program folder as it was, is shown also after a silent check, and
// leaves nothing in the data folder.
TEST_F(UpdateTest, RefusedInstallationsChangeNothing) {
    // prepare damages the setup in one way, and message is a substring the error text must
    // contain.
    struct TCase {
        const char* name;
        std::function<void(UpdateTest&)> prepare;
        const char* message;
    };
    const TCase cases[] = {
        {"crc", [](UpdateTest& t) { t.Describe({}, t.Url("/flaky.tar.gz")), t.badPackages = 9; },
         "Неверная контрольная сумма скачанного файла."},
        {"sha", [](UpdateTest& t) { t.Describe({"ChecksumSHA256=" + std::string(64, 'a')}); },
         "Неверная контрольная сумма SHA-256 скачанного файла."},
        {"no sha", [](UpdateTest& t) { t.Describe({}, {}, false); }, "ChecksumSHA256"},
        {"exec", [](UpdateTest& t) { t.Describe({"ExecAfter=setup.sh"}); }, "setup.sh"},
        {"dotdot",
         [](UpdateTest& t) {
             // The check after Check looks for evil.txt in the served folder to confirm that
             // nothing was written outside.
             t.WritePackage({{"Zentrix_8x20", "new"}, {"../evil.txt", "x"}});
             t.Describe();
         },
         "\"..\""},
        {"absolute",
         [](UpdateTest& t) {
             t.WritePackage({{"/tmp/evil.txt", "x"}});
             t.Describe();
         },
         "абсолютный путь"},
        {"symlink",
         [](UpdateTest& t) {
             t.WritePackage({{"Zentrix_8x20", "", '2', "/bin/sh"}});
             t.Describe();
         },
         "ссылки"},
        {"plain http", [](UpdateTest& t) { t.Describe({}, "http://127.0.0.1:1/package.tar.gz"); },
         "https://"},
        {"read-only",
         [](UpdateTest& t) {
             t.Describe();
             // Write permission is removed here and restored right after Check. The restore comes
             // before the ASSERT that could end the test early, so snapshots and temp-dir cleanup
             // still work.
             fs::permissions(t.program.Path(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Нет прав на запись в папку программы"},
        // A folder stands where the second file goes: refused before the program file is
        // touched.
        {"a folder in place of a file",
         [](UpdateTest& t) {
             t.Describe();
             fs::create_directories(t.program.File("help/guide.html"));
         },
         "на его месте папка"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // State is reset for each case. The package is rewritten because earlier cases replace or
        // corrupt it, and prepare runs after that so it can override it.
        ui.messages.clear();
        badPackages = 0;
        packageRequests = 0;
        WritePackage({{"Zentrix_8x20", "new program"}, {"help/guide.html", "guide"}});
        c.prepare(*this);
        // The snapshot is taken after prepare, so a case's own changes, such as the folder at
        // help/guide.html, count as the state to keep.
        const Snapshot before = Program();
        EXPECT_EQ(Check(true), TUpdateController::kFailed);
        fs::permissions(program.Path(), fs::perms::owner_all);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Ошибка");
        // rfind with position 0 equals 0 only when the text starts with the prefix.
        EXPECT_EQ(ui.messages[0].text.rfind("Ошибка установки обновления!\n\n", 0), 0u);
        EXPECT_NE(ui.messages[0].text.find(c.message), std::string::npos) << ui.messages[0].text;
        EXPECT_EQ(Program(), before);
        EXPECT_FALSE(fs::exists(served.File("evil.txt")));
        ExpectCleanDataFolder();
        EXPECT_TRUE(core.NotBusy());
    }
}

TEST_F(UpdateTest, AnUnreachableServerIsSilentAtStart) {
    // The address points at a port with no server behind it.
    settings.services.UpdateUrl =
        "https://127.0.0.1:" + std::to_string(test::FreeLocalPort()) + "/updates/Numerra_AU.cfg";
    EXPECT_EQ(update.StartupCheck(), TUpdateController::kFailed);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Check(false), TUpdateController::kFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Ошибка поиска обновлений!\n\n", 0), 0u);
    EXPECT_TRUE(core.NotBusy());
    EXPECT_FALSE(core.ProgressShown());
    ExpectCleanDataFolder();
}

// Three separate refusals are tested: a plain http address, a redirect from the TLS server to a
// plain server, and an empty CaFile that leaves the test certificate unverified. Each adds one
// message, giving the total of three.
TEST_F(UpdateTest, ThePlainAddressAndAnUntrustedServerAreRefused) {
    Describe();
    settings.services.UpdateUrl = "http://127.0.0.1:" + std::to_string(server.Port()) + "/x";
    EXPECT_EQ(Check(false), TUpdateController::kFailed);
    // A redirect from the TLS server to a plain one.
    test::TWebServer plain;
    plain.Routes().set_mount_point("/updates", updates);
    plain.Start();
    redirectTarget = plain.Url() + "/updates/Numerra_AU.cfg";
    settings.services.UpdateUrl = Url("/moved.cfg");
    EXPECT_EQ(Check(false), TUpdateController::kFailed);
    settings.services.UpdateUrl = Url("/updates/Numerra_AU.cfg");
    settings.services.CaFile.clear();
    EXPECT_EQ(Check(false), TUpdateController::kFailed);
    EXPECT_EQ(ui.messages.size(), 3u);
    EXPECT_TRUE(offers.empty());
}

// The description and package are given as folder paths rather than URLs. The notes are still
// found, and the package is still installed.
TEST_F(UpdateTest, ADescriptionInAFolderIsCopied) {
    Describe({}, updates + "/package.tar.gz");
    EXPECT_EQ(update.CheckForUpdate(updates + "/Numerra_AU.cfg", true, 1049).value,
              TUpdateController::kInstalled);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].notes.front(), "Исправления");
    EXPECT_EQ(ReadFileBytes(program.File("Zentrix_8x20")), "new program");
}

TEST_F(UpdateTest, StartupCheckOnlyWhenAutomaticUpdatingIsOn) {
    Describe();
    // With AutoUpdates off, StartupCheck returns kNothing before offering anything.
    // SetAutoUpdates(true) switches the same check on.
    core.Settings().Options().AutoUpdates = false;
    EXPECT_EQ(update.StartupCheck(), TUpdateController::kNothing);
    EXPECT_TRUE(offers.empty());
    update.SetAutoUpdates(true);
    EXPECT_EQ(update.StartupCheck(), TUpdateController::kInstalled);
}

}  // namespace
}  // namespace zentrix
