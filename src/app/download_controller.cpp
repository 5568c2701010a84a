/*
 * Brings new draws from the configured site into the archive, in batches that start after the last
 * held draw, and chooses or drops proxies along the way. DrawsDownload is the entry point: it
 * clears the run's state, runs DownloadNewDraws under a busy scope and a wait window, and then
 * announces DownloadFinished. runResult_ keeps the first failure any step reports through
 * NoteFailure. Each page request passes through HttpGetPage, then ApplyProxy (no proxy, a fixed
 * one, or one picked from a fetched candidate list), then the shared client from Client(). Proxy
 * changes made here are written through the config controller.
 */
#include "app/download_controller.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "app/online_services.h"
#include "core/archive.h"
#include "core/draw_dialog.h"
#include "exchange/proxy_list.h"
#include "exchange/site_pages.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/ini.h"
#include "util/strings.h"

namespace zentrix {

namespace {

constexpr const char* kWaitText = "Загрузка архива тиражей...";

}  // namespace

// The real HTTP factory is the default. The client itself is built lazily by Client().
TDownloadController::TDownloadController(TSessionCore& core, TArchiveController& archive,
                                         TConfigController& config)
    : core_(core),
      archive_(archive),
      config_(config),
      factory_(RealHttpFactory()),
      proxy_(config.Proxy()) {}

TDownloadController::~TDownloadController() = default;

// Dropping the client makes the next Client() call build one from the new factory.
void TDownloadController::SetHttpFactory(THttpFactory factory) {
    factory_ = std::move(factory);
    client_.reset();
}

void TDownloadController::SetTimeouts(long connectMs, long readMs) {
    connectMs_ = connectMs;
    readMs_ = readMs;
}

THttpOptions TDownloadController::Options() const {
    THttpOptions o;
    o.caFile = config_.Services().CaFile;
    o.connectTimeoutMs = connectMs_;
    o.readTimeoutMs = readMs_;
    return o;
}

// The shared client keeps cookies between requests. The proxy-list client in SearchProxies is a
// separate one that follows redirects instead.
THttpPort& TDownloadController::Client() {
    // A changed CA file takes effect at the next request.
    if (!client_ || clientCaFile_ != config_.Services().CaFile) {
        THttpOptions o = Options();
        o.keepCookies = true;
        client_.reset();
        client_ = factory_(o);
        clientCaFile_ = o.caFile;
    }
    return *client_;
}

// All trailing slashes are stripped, so OpenLotoSite's added "/" yields exactly one.
std::string TDownloadController::SiteBase() const {
    std::string base = Trim(config_.Services().SiteUrl);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

void TDownloadController::ShowWait(const std::string& detail) {
    core_.Ui().WaitShow(detail.empty() ? std::string(kWaitText)
                                       : Format("%s\n\n%s", {std::string(kWaitText), detail}));
}

// The wait window is closed inside the busy block even after a failure, because the catch does not
// rethrow. runResult_ is moved out, which leaves it empty for the next run.
TActionValue<int> TDownloadController::DrawsDownload() {
    int appended = 0;
    runResult_ = {};
    requests_.clear();
    {
        TBusyScope busy(core_, kWaitText);
        ShowWait({});
        try {
            appended = DownloadNewDraws();
        } catch (const std::exception& e) {
            NoteFailure(core_.Fail(ErrorText(e)));
        }
        core_.Ui().WaitClose();
    }
    // Whatever arrived, the stakes whose draws did are checked; their failure is the run's too.
    NoteFailure(core_.Announce(TChange::DownloadFinished));
    return {std::exchange(runResult_, {}), appended};
}

// Only the first failure of a run is kept; later ones are dropped.
void TDownloadController::NoteFailure(TActionResult result) {
    if (runResult_.Ok()) runResult_ = std::move(result);
}

// Example: with draw 1000 as the last one held, from is 1001 and each batch asks for from through
// from + kBatchSize - 1. The loop ends when from passes last, or when a failure is not retried.
int TDownloadController::DownloadNewDraws() {
    config_.RequireService(TOnlineService::Site);
    failed_ = false;
    int64_t from =
        archive_.Count() == 0 ? kFirstSiteDraw : int64_t{archive_.Draws().back().Number} + 1;
    int64_t last = -1;
    attempt_ = 1;
    int total = 0;
    int unsound = 0;
    // A failed save keeps the draws in memory and the run goes on: the next save writes them
    // all. Its error box is shown once a run.
    bool saveFailed = false;
    int unsavedBatches = 0;
    // unsavedBatches restarts even when the save fails, so the final checkpoint can tell whether
    // anything arrived after the failed save.
    auto save = [&] {
        unsavedBatches = 0;
        TActionResult saved = archive_.SaveArchive(!saveFailed);
        if (!saved.Ok()) saveFailed = true;
        NoteFailure(std::move(saved));
    };
    while (true) {
        try {
            // The site's last draw is fetched once per run. A failure before it is known leaves
            // last at -1, so it is asked for again on the next pass.
            if (last == -1) last = std::min<int64_t>(GetSiteLastDraw(), kMaxDrawNumber);
            if (from > last) break;
            const int64_t to = from + kBatchSize - 1;
            const int n = LoadSiteDraws(static_cast<int>(from), static_cast<int>(to));
            SaveProxyIfChanged();
            if (n > 0) {
                total += n;
                // Saved at checkpoints, not after every batch: each save rewrites the archive
                // whole and flushes it. A kill loses at most the batches since the last one.
                if (++unsavedBatches >= batchesPerSave_) save();
                // Count() - n is the index of the first draw this batch appended.
                archive_.AnnounceAppended(archive_.Count() - n);
            }
            // Only batches that completed are recorded, so a retried batch appears once.
            requests_.push_back({static_cast<int>(from), static_cast<int>(to), n});
            unsound += unsound_;
            unsound_ = 0;
            from += kBatchSize;
        } catch (const std::exception& e) {
            unsound_ = 0;
            ++attempt_;
            if (DropFailedProxy()) continue;
            if (!RetryAfter(e)) {
                failed_ = true;
                break;
            }
        }
    }
    // Clearing the candidates makes the next run search for proxies afresh.
    proxy_.Candidates.reset();
    // The last checkpoint; also what an earlier run could not write, when this one brought
    // nothing new.
    if (archive_.Unsaved() && (!saveFailed || unsavedBatches > 0)) save();
    if (archive_.Unsaved())
        core_.WarningBox(
            "Загруженные тиражи не записаны в файл тиражей: они есть только в памяти программы. "
            "Они будут записаны при следующем сохранении архива тиражей, например при следующей "
            "загрузке тиражей.");
    if (unsound > 0)
        core_.WarningBox(Format(
            "Тиражей с недопустимыми числами пропущено: %d.\n\nТираж состоит из 8 разных чисел от "
            "1 до 20 и дополнительного числа от 1 до 4.",
            {unsound}));
    return total;
}

// Without askRetry_, the failure is recorded and the run stops without asking.
bool TDownloadController::RetryAfter(const std::exception& error) {
    const std::string failure =
        Format("Ошибка загрузки архива тиражей с сайта: \"%s\"", {ErrorText(error)});
    if (!askRetry_) {
        NoteFailure(core_.Fail(failure));
        return false;
    }
    TMessage m;
    m.kind = TMsgKind::Question;
    m.title = "Ошибка";
    m.text = failure + "\n\nПовторить попытку?";
    m.buttons = TMsgButtons::YesNo;
    // A silent or scripted answer must not retry a dead site for ever.
    m.defaultButton = TMsgResult::No;
    return core_.Ui().ShowMessage(m) == TMsgResult::Yes;
}

// An empty page throws NeedChangeProxy, which DownloadNewDraws catches like any request failure:
// the proxy is dropped or the person is asked to retry.
int TDownloadController::GetSiteLastDraw() {
    const std::string body = FetchArchiveTable(SiteArchiveUrl(SiteBase()));
    if (Trim(body).empty()) throw NeedChangeProxy();
    return TableLastDraw(body);
}

// Example: asked for 101-150, a listed draw 99, a second 120, or a 120 already in the archive are
// all skipped. Only the first listing of a number counts.
int TDownloadController::LoadSiteDraws(int from, int to) {
    core_.ShowStatus(Format("Загрузка тиражей %d - %d...", {from, to}));
    const std::vector<TSiteDraw> listed =
        TableDraws(FetchArchiveTable(SiteRangeUrl(SiteBase(), from, to)));
    // Only the draws asked for, each once and not held yet: a mirror that answers with other
    // draws cannot put duplicates into the archive. Records no draw can have are left out (the
    // archive would read back as damaged) and counted for the warning at the end.
    TDrawsArray fresh;
    std::set<int> seen;
    for (const auto& [d, sound] : listed) {
        if (d.Number < from || d.Number > to || !seen.insert(d.Number).second ||
            FindDrawIndex(archive_.Draws(), d.Number) >= 0)
            continue;
        if (!sound) {
            ++unsound_;
            continue;
        }
        fresh.push_back(d);
    }
    // Nothing is appended when nothing passed.
    if (fresh.empty()) return 0;
    archive_.AppendUnsaved(fresh);
    return static_cast<int>(fresh.size());
}

std::string TDownloadController::FetchArchiveTable(const std::string& url) {
    return ArchiveTableBody(HttpGetPage(url, true));
}

// When no proxy could be applied, an empty body comes back and no request is sent. Timeouts are
// set on every request, so a SetTimeouts call reaches the client as it already exists.
std::string TDownloadController::HttpGetPage(const std::string& url, bool utf8) {
    if (!ApplyProxy(url)) return {};
    THttpPort& client = Client();
    client.SetTimeouts(connectMs_, readMs_);
    std::string body = client.Get(url);
    // Lets the front end handle its pending events between requests.
    core_.Ui().ProcessEvents();
    // The program's text is UTF-8: a page in another encoding is converted, never stored raw.
    if (utf8) body = DecodeText(body, DetectTextEncoding(body));
    return body;
}

// Mode 1 uses the stored server or one picked from the candidates, mode 2 always the stored
// server, and any other mode no proxy. False only in mode 1 when no candidate could be picked.
bool TDownloadController::ApplyProxy(const std::string& url) {
    bool applied = true;
    switch (proxy_.Mode) {
        case 1:
            if (proxy_.Server.empty() && !PickAutoProxy(url)) {
                Client().SetProxy({});
                applied = false;
            } else {
                Client().SetProxy({proxy_.Server, proxy_.Port, proxy_.Username, proxy_.Password});
            }
            break;
        case 2:
            Client().SetProxy({proxy_.Server, proxy_.Port, proxy_.Username, proxy_.Password});
            break;
        default:
            Client().SetProxy({});
            break;
    }
    if (proxy_.Mode != 0 && !proxy_.Server.empty())
        ShowWait(Format("Попытка %d, proxy %s : %d", {attempt_, proxy_.Server, proxy_.Port}));
    else
        ShowWait({});
    return applied;
}

// Example: a candidate "host : 8080" gives host "host" and port 8080. No colon, an empty host, or
// a port outside the allowed range throws, is reported, and returns false. The front candidate
// stays in the list; DropFailedProxy removes it. Saved is cleared so that the next completed batch
// writes the choice.
bool TDownloadController::PickAutoProxy(const std::string& url) {
    try {
        if (!proxy_.Candidates || proxy_.Candidates->empty())
            if (!SearchProxies(url)) return false;
        const std::string candidate = proxy_.Candidates->front();
        const size_t colon = candidate.find(':');
        const auto port = colon == std::string::npos
                              ? std::nullopt
                              : TryStrToInt(Trim(candidate.substr(colon + 1)));
        const std::string host = Trim(candidate.substr(0, colon));
        if (!port || host.empty() || *port < kProxyPortMin || *port > kProxyPortMax)
            throw EConvertError(Format("Некорректный адрес proxy-сервера: \"%s\"", {candidate}));
        proxy_.Server = host;
        proxy_.Port = *port;
        proxy_.Username.clear();
        proxy_.Password.clear();
        proxy_.Saved = false;
        return true;
    } catch (const std::exception& e) {
        NoteFailure(core_.ReportFailure("Ошибка автоматического выбора proxy сервера!\n\n%s", e));
        return false;
    }
}

// An https address asks for https proxies only; any other address asks for either kind. The list
// is created before the try, so a failed search leaves it empty, and the next pick searches again.
bool TDownloadController::SearchProxies(const std::string& url) {
    ShowWait("Поиск proxy-серверов");
    if (!proxy_.Candidates) proxy_.Candidates.emplace();
    try {
        TProxyListQuery query;
        query.protocols = IsHttpsUrl(url) ? TProxyListQuery::Https
                                          : TProxyListQuery::Http | TProxyListQuery::Https;
        query.minUptime = 75;
        // Ten seconds: the list takes its limit in seconds.
        query.maxResponseMs = 10000;
        query.wanted = 30;
        THttpOptions o = Options();
        o.followRedirects = true;
        std::unique_ptr<THttpPort> list = factory_(o);
        list->SetTimeouts(connectMs_, readMs_);
        *proxy_.Candidates = FetchProxyList(*list, config_.Services().ProxyListUrl, query);
        if (proxy_.Candidates->empty())
            throw EZentrix("Не найдено ни одного proxy-сервера с заданными параметрами");
        return true;
    } catch (const std::exception& e) {
        NoteFailure(core_.ReportFailure("Ошибка получения списка proxy-серверов!\n\n%s", e));
        return false;
    }
}

// Clears the failed server so that the next ApplyProxy picks again, and removes the front
// candidate. True while others remain, so the loop retries without asking. When none remain,
// RetryAfter asks, and a retry leads PickAutoProxy into a new search.
bool TDownloadController::DropFailedProxy() {
    if (proxy_.Mode != 1) return false;
    proxy_.Server.clear();
    proxy_.Username.clear();
    proxy_.Password.clear();
    proxy_.Port = 0;
    proxy_.Saved = false;
    if (!proxy_.Candidates) return false;
    if (!proxy_.Candidates->empty()) proxy_.Candidates->erase(proxy_.Candidates->begin());
    return !proxy_.Candidates->empty();
}

// Called after each completed batch, so a picked or cleared proxy is written once it has been
// used.
void TDownloadController::SaveProxyIfChanged() {
    if (!proxy_.Saved) NoteFailure(config_.SaveProxy(false));
}

// The dialog's values are saved with the status text shown.
TActionResult TDownloadController::ApplyProxy(const TProxyDialogModel& model) {
    ApplyProxyDialog(model, proxy_);
    return config_.SaveProxy(true);
}

// The announcement's result is ignored; only the stored option matters here.
void TDownloadController::SetAutoDownload(TDownloadOnStart mode) {
    core_.Settings().Options().DownloadDrawsOnStart = mode;
    core_.StoreOption(&TMainOptions::DownloadDrawsOnStart);
    (void)core_.Announce(TChange::ActionsChanged);
}

// The download's result is ignored; its failures have already shown their own boxes.
void TDownloadController::StartupDownload() {
    // Without the site's address the start has nothing to offer.
    if (!ServiceSet(config_.Services(), TOnlineService::Site)) return;
    switch (core_.Settings().Options().DownloadDrawsOnStart) {
        case TDownloadOnStart::Ask:
            if (core_.Confirm("Обновить список тиражей?\n\nДля выполнения обновления необходимо "
                              "действующее подключение к сети Интернет."))
                (void)DrawsDownload();  // the start goes on after its box
            break;
        case TDownloadOnStart::Download:
            (void)DrawsDownload();
            break;
        case TDownloadOnStart::Nothing:
            break;
    }
}

// Enabled only while not busy and when a site address is configured.
bool TDownloadController::CanOpenLotoSite() const {
    return core_.NotBusy() && !SiteBase().empty();
}

void TDownloadController::OpenLotoSite() {
    core_.Ui().OpenDocument(BrowserAddress(SiteBase() + "/"));
}

}  // namespace zentrix
