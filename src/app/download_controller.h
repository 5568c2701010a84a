#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/archive_controller.h"
#include "app/config_controller.h"
#include "app/session_core.h"
#include "core/proxy_settings.h"
#include "exchange/http_client.h"

namespace zentrix {

// The draws archive's download from the lottery site: the download loop, the site's pages, the
// proxy settings with the automatic search, the start-up download and the actions of the menu.
// All requests go through an THttpPort, the real libcurl client unless a test gives another.
class TDownloadController {
  public:
    // The first draw the site lists: where an empty archive starts.
    static constexpr int kFirstSiteDraw = 491518;
    // Draw numbers per request.
    static constexpr int kBatchSize = 10;
    // Batches between saves of the archive during a download (and at its end): each save
    // rewrites the archive whole and flushes it.
    static constexpr int kBatchesPerSave = 8;

    TDownloadController(TSessionCore& core, TArchiveController& archive, TConfigController& config);
    ~TDownloadController();

    // Tests: clients made by this factory instead of libcurl ones, and short time-outs.
    void SetHttpFactory(THttpFactory factory);
    void SetTimeouts(long connectMs, long readMs);
    // Without asking, a failure ends the download with an error box (the command line).
    void SetAskRetry(bool ask) { askRetry_ = ask; }
    // How many batches a save waits for (kBatchesPerSave unless a test wants each saved).
    void SetBatchesPerSave(int batches) { batchesPerSave_ = std::max(1, batches); }
    // The requests of the last download, in order: the draws asked for and how many came (an
    // appended batch is also announced as ArchiveAppended, saved or waiting for its checkpoint).
    struct TRequest {
        int from = 0;
        int to = 0;
        int appended = 0;
    };
    const std::vector<TRequest>& Requests() const { return requests_; }

    TProxy& Proxy() { return proxy_; }
    int Attempt() const { return attempt_; }
    // The last run ended on a failure the user did not retry (or was not asked about).
    bool Failed() const { return failed_; }

    // The action DrawsDownload: busy, status and wait window around DownloadNewDraws, then
    // DownloadFinished announced (the stakes get checked). The number of draws appended; failed
    // after the first error box of the run (what arrived before it is kept).
    bool CanDrawsDownload() const { return core_.NotBusy(); }
    TActionValue<int> DrawsDownload();
    // Everything new, ten draw numbers per request; each batch saved and shown at once, and
    // kept when a later one fails. A batch whose save fails stays in memory and the run goes
    // on; the next save writes it, and a warning at the end tells when none did. Returns the
    // count appended.
    int DownloadNewDraws();
    // The newest draw number on the site, 0 when the page lists none.
    int GetSiteLastDraw();
    // Appends to the archive in memory the draws the site lists for from..to; the number
    // appended. DownloadNewDraws saves them.
    int LoadSiteDraws(int from, int to);
    // The body of the archive table of one page; ENeedChangeProxy without it.
    std::string FetchArchiveTable(const std::string& url);
    // GET with the proxy applied; empty when no proxy could be applied.
    std::string HttpGetPage(const std::string& url, bool utf8);

    bool ApplyProxy(const std::string& url);
    bool PickAutoProxy(const std::string& url);
    bool SearchProxies(const std::string& url);
    bool DropFailedProxy();
    // The run's first failure is kept as its result; the run goes on where it can.
    void NoteFailure(TActionResult result);
    void SaveProxyIfChanged();

    // EditProxy: the dialog opens on OpenProxy(); OK applies the model and saves.
    bool CanEditProxy() const { return core_.NotBusy(); }
    TProxyDialogModel OpenProxy() const { return OpenProxyDialog(proxy_); }
    TActionResult ApplyProxy(const TProxyDialogModel& model);

    // AutoDownload0..2: stored at once.
    bool CanAutoDownload() const { return core_.NotBusy(); }
    void SetAutoDownload(TDownloadOnStart mode);
    // At the end of the start: asks, downloads or does nothing, by DownloadDrawsOnStart.
    void StartupDownload();

    // OpenLotoSite: the site's root page in the browser.
    bool CanOpenLotoSite() const;
    void OpenLotoSite();

  private:
    THttpOptions Options() const;
    THttpPort& Client();
    void ShowWait(const std::string& detail);
    std::string SiteBase() const;
    bool RetryAfter(const std::exception& error);

    TSessionCore& core_;
    TArchiveController& archive_;
    TConfigController& config_;
    THttpFactory factory_;
    std::unique_ptr<THttpPort> client_;
    std::string clientCaFile_;
    long connectMs_ = 5000;
    long readMs_ = 10000;
    bool askRetry_ = true;
    bool failed_ = false;
    TActionResult runResult_;
    TProxy& proxy_;  // the configuration's, saved by it
    int attempt_ = 1;
    int unsound_ = 0;  // records of the current batch left out as no draw
    std::vector<TRequest> requests_;
    int batchesPerSave_ = kBatchesPerSave;
};

}  // namespace zentrix
