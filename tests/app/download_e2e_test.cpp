// The download end to end: the real libcurl client against a local HTTPS site, a real tinyproxy
// and a local proxy-list page.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "app/session.h"
#include "core/archive_file.h"
#include "exchange/proxy_list.h"
#include "support/fake_ui.h"
#include "support/site_html.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/files.h"
#include "util/ini.h"

namespace zentrix {
namespace {

using test::TestCertificates;
using test::TWebServer;

// The first batch's draw number; the fault keys below are the decimal forms of kFirst + 10 and
// kFirst + 20.
constexpr int kFirst = TDownloadController::kFirstSiteDraw;

// The lottery site: "/archive" redirects to the newest draws; range requests answer at once, and
// each may be given one fault for its first request.
class TSite {
  public:
    // None serves the page, NoTable a page without the draws table, Slow the page after 2.2 s
    // (past the 1 s timeouts Configure sets), and Torn half of it.
    enum class TFault { None, Torn, NoTable, Slow };

    // A range request is served by its draws and keyed by its from value. A plain /archive
    // redirects to /archive/latest, which is served as the archive page under the key latest. A
    // logger counts gzip-encoded responses.
    explicit TSite(const test::TTestCertificates& certificates = TestCertificates())
        : server_(&certificates) {
        auto& r = server_.Routes();
        r.Get("/archive", [this](const httplib::Request& q, httplib::Response& a) {
            if (!q.has_param("from")) return a.set_redirect("/archive/latest");
            Serve("/archive?from=" + q.get_param_value("from") + "&to=" + q.get_param_value("to") +
                      "&filter_by=draw",
                  q.get_param_value("from"), a);
        });
        r.Get("/archive/latest", [this](const httplib::Request&, httplib::Response& a) {
            Serve("/archive", "latest", a);
        });
        r.set_logger([this](const httplib::Request&, const httplib::Response& a) {
            if (a.get_header_value("Content-Encoding") == "gzip") ++gzipped;
        });
        server_.Start();
    }

    std::string Url() const { return server_.Url(); }
    // Faults queue per key in the order added; each request takes and removes the first fault
    // matching its key.
    void Fault(const std::string& from, TFault fault) {
        std::lock_guard lock(mutex_);
        faults_.push_back({from, fault});
    }

    TDrawsArray draws = test::SiteDraws(kFirst, kFirst + 24);
    // Changes every page before it is served; set before the first request.
    std::function<void(std::string&)> edit;
    // Written by the server's logger and read by the test thread, so it is atomic.
    std::atomic<int> gzipped{0};

  private:
    void Serve(const std::string& path, const std::string& key, httplib::Response& a) {
        // The fault is looked up and removed under the mutex, as the server may handle requests on
        // several threads.
        TFault fault = TFault::None;
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(faults_.begin(), faults_.end(),
                                   [&](const auto& f) { return f.first == key; });
            if (it != faults_.end()) {
                fault = it->second;
                faults_.erase(it);
            }
        }
        // The page is built and edited before the fault applies, so a Slow page carries any edit
        // too.
        std::string page = test::SitePageFor(draws, path);
        if (edit) edit(page);
        switch (fault) {
            case TFault::None:
                a.set_content(page, "text/html; charset=utf-8");
                break;
            case TFault::NoTable:
                a.set_content("<html><body>Сервис временно недоступен</body></html>", "text/html");
                break;
            case TFault::Slow:
                std::this_thread::sleep_for(std::chrono::milliseconds(2200));
                a.set_content(page, "text/html");
                break;
            case TFault::Torn:
                // Half the page, then the connection is dropped.
                a.set_content_provider(page.size(), "text/html",
                                       [page](size_t, size_t, httplib::DataSink& sink) {
                                           // Writes half, and returning false has the library end
                                           // the response short of its announced length.
                                           sink.write(page.data(), page.size() / 2);
                                           return false;
                                       });
                break;
        }
    }

    TWebServer server_;
    std::mutex mutex_;
    std::vector<std::pair<std::string, TFault>> faults_;
};

struct DownloadE2E : ::testing::Test {
    // Made by each test; it outlives the session, whose client keeps its connection open.
    std::unique_ptr<TSite> site;
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session{dir.Path(), ui};
    TDownloadController& download = session.Download();

    // Writes the INI with the site URL and the test CA file plus any extra text, loads it, sets
    // 1000 ms timeouts and initializes, then clears the UI.
    void Configure(const std::string& siteUrl, const std::string& more = {}) {
        AtomicWriteFile(dir.File("Zentrix_8x20.ini"),
                        "[SERVICES]\r\nSiteUrl=" + siteUrl +
                            "\r\nCaFile=" + TestCertificates().caFile + "\r\n" + more);
        (void)session.LoadConfig();
        download.SetTimeouts(1000, 1000);
        ASSERT_TRUE(session.Initialize());
        ui.Clear();
    }
    TDrawsArray OnDisk() const { return ReadDrawsFile(dir.File("Zentrix_8x20.ldr")).draws; }
    // Yes/no question texts only, without their titles.
    std::vector<std::string> Questions() const {
        std::vector<std::string> q;
        for (const TMessage& m : ui.messages)
            if (m.buttons == TMsgButtons::YesNo) q.push_back(m.text);
        return q;
    }
};

TEST_F(DownloadE2E, BatchesOverHttpsWithGzipAndARedirect) {
    site = std::make_unique<TSite>();
    Configure(site->Url());
    // All 25 draws come over HTTPS through the redirect, and at least one response arrives
    // compressed.
    EXPECT_EQ(download.DrawsDownload().value, 25);
    EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts().front();
    EXPECT_EQ(OnDisk(), site->draws);
    EXPECT_GT(site->gzipped.load(), 0);
}

TEST_F(DownloadE2E, FaultsAskAndRetriesCompleteTheArchive) {
    site = std::make_unique<TSite>();
    // The second batch's first request is torn. The third batch's first request lacks the table
    // and its retry is slow, so three questions are asked and the third Yes completes the archive.
    site->Fault("491528", TSite::TFault::Torn);
    site->Fault("491538", TSite::TFault::NoTable);
    site->Fault("491538", TSite::TFault::Slow);
    Configure(site->Url());
    ui.answers = {TMsgResult::Yes, TMsgResult::Yes, TMsgResult::Yes};
    EXPECT_EQ(download.DrawsDownload().value, 25);
    const auto q = Questions();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_NE(q[0].find("Ошибка передачи данных"), std::string::npos) << q[0];
    EXPECT_NE(q[1].find("Не удалось загрузить список тиражей!"), std::string::npos) << q[1];
    EXPECT_NE(q[2].find("Превышено время ожидания ответа сервера"), std::string::npos) << q[2];
    EXPECT_EQ(OnDisk(), site->draws);
}

TEST_F(DownloadE2E, NoKeepsTheBatchesAlreadySaved) {
    site = std::make_unique<TSite>();
    site->Fault("491528", TSite::TFault::Torn);
    Configure(site->Url());
    ui.answers = {TMsgResult::No};
    // No after the torn second batch keeps the first ten.
    EXPECT_EQ(download.DrawsDownload().value, 10);
    EXPECT_EQ(OnDisk(), TDrawsArray(site->draws.begin(), site->draws.begin() + 10));
    // The next run goes on from there.
    EXPECT_EQ(download.DrawsDownload().value, 15);
    EXPECT_EQ(OnDisk(), site->draws);
}

TEST_F(DownloadE2E, ARowShowingANumberNoDrawCanHaveIsLeftOut) {
    site = std::make_unique<TSite>();
    const TDraw odd = site->draws[3];
    // Its first number plus 256: cut to a byte, the row would read as the draw itself.
    site->edit = [odd](std::string& page) {
        // Finds the draw's row by its data attribute and replaces the first matching list item
        // after it; pages without that row are left alone.
        const size_t row = page.find("data-drawid=\"" + std::to_string(odd.Number) + "\"");
        if (row == std::string::npos) return;
        const std::string item = "<li>" + std::to_string(odd.Numbers[0]) + "</li>";
        page.replace(page.find(item, row), item.size(),
                     "<li>" + std::to_string(odd.Numbers[0] + 256) + "</li>");
    };
    Configure(site->Url());
    // 24 draws come through; the row with the out-of-range number is dropped and counted in the
    // single message.
    EXPECT_EQ(download.DrawsDownload().value, 24);
    TDrawsArray expected = site->draws;
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(OnDisk(), expected);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Тиражей с недопустимыми числами пропущено: 1."),
              std::string::npos)
        << ui.messages[0].text;
}

// A folder in place of the archive file makes a save fail; each batch is saved before it is
// announced.
struct DownloadSaveFault : DownloadE2E {
    // One batch per save, so every batch is written before it is announced.
    DownloadSaveFault() { download.SetBatchesPerSave(1); }
    std::string path = dir.File("Zentrix_8x20.ldr");
    void BreakFile() {
        std::filesystem::rename(path, path + ".aside");
        std::filesystem::create_directory(path);
    }
    // Calls `f` with the first draw number of each batch appended (and saved, or not).
    TSubscription AfterEachBatch(std::function<void(int)> f) {
        return session.Core().Changes().Subscribe(
            TReaction::Watcher, {TChange::ArchiveAppended}, [this, f](const TChangeNote& n) {
                // n.rows.first indexes the first appended row in the archive.
                f(session.Archive().Draws()[size_t(n.rows.first)].Number);
            });
    }
    void MendFile() {
        std::filesystem::remove(path);
        std::filesystem::rename(path + ".aside", path);
    }
};

TEST_F(DownloadSaveFault, AFailedSaveKeepsTheBatchAndTheNextSaveWritesIt) {
    site = std::make_unique<TSite>();
    Configure(site->Url());
    TSubscription batches = AfterEachBatch([&](int from) {
        if (from == kFirst) BreakFile();      // the second batch's save fails
        if (from == kFirst + 10) MendFile();  // the third one's writes all
    });
    // The failed save is reported once rather than asked about, and the download goes on.
    EXPECT_EQ(download.DrawsDownload().value, 25);
    EXPECT_TRUE(Questions().empty()) << Questions().front();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.starts_with("Ошибка записи в файл тиражей!\n\n"))
        << ui.messages[0].text;
    EXPECT_EQ(session.Archive().Draws(), site->draws);
    EXPECT_EQ(OnDisk(), site->draws);
}

TEST_F(DownloadSaveFault, DrawsNoSaveCouldWriteWaitInMemoryForTheNextRun) {
    site = std::make_unique<TSite>();
    Configure(site->Url());
    TSubscription batches = AfterEachBatch([&](int from) {
        if (from == kFirst + 10) BreakFile();  // the third batch's save fails
    });
    EXPECT_EQ(download.DrawsDownload().value, 25);
    // One message for the failed save and one warning that some draws exist only in memory.
    ASSERT_EQ(ui.messages.size(), 2u) << ui.MessageTexts().back();
    EXPECT_TRUE(ui.messages[0].text.starts_with("Ошибка записи в файл тиражей!\n\n"));
    EXPECT_EQ(ui.messages[1].kind, TMsgKind::Warning);
    EXPECT_NE(ui.messages[1].text.find("есть только в памяти программы"), std::string::npos)
        << ui.messages[1].text;
    EXPECT_EQ(session.Archive().Draws(), site->draws);
    MendFile();
    // The first two batches' 20 draws are on disk; the last five stay in memory.
    EXPECT_EQ(OnDisk(), TDrawsArray(site->draws.begin(), site->draws.begin() + 20));

    // Nothing new on the site: the run still writes what waited.
    batches.Reset();
    ui.Clear();
    // Nothing new arrives, yet the draws waiting in memory are written, with no message.
    EXPECT_EQ(download.DrawsDownload().value, 0);
    EXPECT_TRUE(ui.messages.empty()) << ui.MessageTexts().front();
    EXPECT_EQ(OnDisk(), site->draws);
}

// The archive is saved (rewritten whole and flushed) once every few batches and at the end, not
// after every batch: a kill loses at most the batches since the last save.
TEST_F(DownloadE2E, TheArchiveIsSavedAtCheckpointsNotAfterEveryBatch) {
    site = std::make_unique<TSite>();
    Configure(site->Url());
    std::vector<int64_t> onDisk;  // draws in the archive file after each batch
    TSubscription batches = session.Core().Changes().Subscribe(
        TReaction::Watcher, {TChange::ArchiveAppended}, [&](const TChangeNote&) {
            // Divides the file size by 32 bytes per draw; max turns any negative size into zero.
            onDisk.push_back(std::max<int64_t>(0, FileSize(dir.File("Zentrix_8x20.ldr"))) / 32);
        });
    // Two batches per save: after batch one nothing is on disk, after batch two 20, and the third
    // announcement still sees 20 because the final save follows it.
    download.SetBatchesPerSave(2);
    EXPECT_EQ(download.DrawsDownload().value, 25);
    EXPECT_EQ(onDisk, (std::vector<int64_t>{0, 20, 20}));
    EXPECT_EQ(OnDisk(), site->draws);
    // The default between saves is eight batches.
    EXPECT_EQ(TDownloadController::kBatchesPerSave, 8);
}

TEST_F(DownloadE2E, ACertificateNotTrustedIsRefused) {
    // Served with certificates outside the configured CA file.
    site = std::make_unique<TSite>(test::UntrustedCertificates());
    Configure(site->Url());
    EXPECT_EQ(download.DrawsDownload().value, 0);
    ASSERT_EQ(Questions().size(), 1u);
    // The refusal is asked about once and nothing is written.
    EXPECT_NE(Questions()[0].find("Сертификат сервера не прошел проверку: соединение не защищено"),
              std::string::npos)
        << Questions()[0];
    EXPECT_FALSE(FileExists(dir.File("Zentrix_8x20.ldr")));
}

TEST_F(DownloadE2E, ThroughTinyproxyWithAndWithoutAUser) {
    site = std::make_unique<TSite>();
    {
        // A proxy without a user, set in manual mode through the INI.
        test::TTinyproxy proxy;
        Configure(site->Url(), "[PROXY]\r\nProxyMode=2\r\nProxyServer=127.0.0.1\r\nProxyPort=" +
                                   std::to_string(proxy.Port()) + "\r\n");
        EXPECT_EQ(download.DrawsDownload().value, 25);
        EXPECT_GT(proxy.RequestCount(), 0);
    }
    // This proxy requires a user name and password.
    test::TTinyproxy guarded("reader", "s3cret");
    // Ten more draws on the site, so the next run gets exactly 10.
    site->draws = test::SiteDraws(kFirst, kFirst + 34);
    // The dialog opens with the manual settings loaded earlier; only the port and the user change.
    TProxyDialogModel m = download.OpenProxy();
    m.port = guarded.Port();
    m.username = "reader";
    m.password = "s3cret";
    ASSERT_TRUE(download.ApplyProxy(m).Ok());
    EXPECT_EQ(download.DrawsDownload().value, 10);
    EXPECT_GT(guarded.RequestCount(), 0);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(OnDisk(), site->draws);
}

TEST_F(DownloadE2E, AutomaticModeSkipsADeadProxyFromTheList) {
    site = std::make_unique<TSite>();
    test::TTinyproxy proxy;
    // A free port with nothing listening, listed first so the first attempt fails.
    const int dead = test::FreeLocalPort();
    TWebServer list;
    list.Routes().Get("/", [&](const httplib::Request&, httplib::Response& a) {
        a.set_content(ProxyListPage({{"127.0.0.1", dead}, {"127.0.0.1", proxy.Port()}}, 1000),
                      "text/html");
    });
    list.Start();
    // ProxyListUrl continues the SERVICES section before PROXY begins.
    Configure(site->Url(), "ProxyListUrl=" + list.Url() + "\r\n[PROXY]\r\nProxyMode=1\r\n");
    EXPECT_EQ(download.DrawsDownload().value, 25);
    EXPECT_TRUE(Questions().empty()) << Questions().front();
    EXPECT_EQ(OnDisk(), site->draws);
    const TIniFile ini(dir.File("Zentrix_8x20.ini"));
    // The working proxy, second in the list, is saved.
    EXPECT_EQ(ini.ReadInteger("PROXY", "ProxyPort", 0), proxy.Port());
    EXPECT_EQ(ini.ReadString("PROXY", "ProxyServer", ""), "127.0.0.1");
}

}  // namespace
}  // namespace zentrix
