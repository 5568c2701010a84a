/*
 * Runs GET and form POST requests through one reused libcurl easy handle per client and turns
 * every failure into an EHttpError with text for the user. The constructor sets what stays fixed
 * for the client's life: headers, decoding, allowed protocols, redirects, TLS checks, trust bundle
 * and cookie engine. Perform resets the per-request options on each call, so SetProxy and
 * SetTimeouts apply from the next request on. Each body collects in a TSink capped at
 * kMaxBodyBytes. The file also holds URL helpers that need no client.
 */
#include "exchange/http_client.h"

#include <curl/curl.h>

#include <mutex>

#include "exchange/network_failure.h"
#include "util/files.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// A hostile or broken server must not fill the memory.
constexpr size_t kMaxBodyBytes = 64u << 20;

// curl_global_init has to run before the first curl_easy_init in the process; call_once runs it
// exactly once even when the first clients are built on several threads at the same time.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Per-request buffer handed to WriteBody through CURLOPT_WRITEDATA; tooLarge lets Perform tell the
// size cap apart from a real network write error.
struct TSink {
    std::string body;
    bool tooLarge = false;
};

// libcurl hands over size*count bytes per call, and any return value other than that count aborts
// the transfer. Example: with kMaxBodyBytes - 10 bytes already stored, a 16-byte chunk sets
// tooLarge and returns 0, and the body keeps only what came before it.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<TSink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + n > kMaxBodyBytes) {
        sink->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    sink->body.append(data, n);
    return n;
}

std::string HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const size_t end = url.find_first_of(":/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The user reads the Russian text; libcurl's own words go to the network log.
std::string FailureText(CURLcode code, const char* detail, const std::string& url) {
    // libcurl's error buffer is more specific than the generic text for the code, so it is used
    // when it is not empty. The raw text is also passed on, because NetworkFailureText reads it to
    // tell a stall from other time-outs.
    const std::string raw = detail && *detail ? detail : curl_easy_strerror(code);
    LogNetworkFailure(url, Trim(raw));
    return NetworkFailureText(code, HostOf(url), raw);
}

}  // namespace

// Owns the handle and the memory it points into: libcurl keeps pointers to headers and to
// trustBundle, so both must live as long as curl.
struct THttpClient::TImpl {
    CURL* curl = nullptr;
    THttpOptions options;
    THttpProxy proxy;
    curl_slist* headers = nullptr;

    // PEM text handed to libcurl with CURL_BLOB_NOCOPY; it must not be changed or freed while the
    // handle lives.
    std::string trustBundle;

    // CURLOPT_CAINFO alone would replace the system's authorities: the extra one is added to
    // them in one bundle.
    void TrustExtraAuthority() {
        // An explicit systemCaFile wins; otherwise the bundle path libcurl was built with is used,
        // and system stays empty when libcurl reports none.
        std::string system = options.systemCaFile;
        if (system.empty()) {
            const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
            if (info && info->cainfo) system = info->cainfo;
        }
        std::string extra;
        // The extra file was asked for, so failing to read it is an error; failing to read the
        // system bundle is not.
        try {
            extra = ReadFileBytes(options.caFile);
        } catch (const std::exception& e) {
            throw EHttpError(Format("Не удалось прочитать файл сертификатов \"%s\" (%s)",
                                    {options.caFile, std::string(e.what())}));
        }
        // A missing or empty system bundle is skipped. The newline keeps the last system
        // certificate apart from the first extra one when the bundle has no final line break.
        if (!system.empty() && FileSize(system) > 0) {
            try {
                trustBundle = ReadFileBytes(system) + "\n";
            } catch (const std::exception&) {
                // Without the system's bundle only the extra authority is trusted.
            }
        }
        trustBundle += extra;
        // The blob points straight at trustBundle's buffer, so this must be the last change made
        // to trustBundle.
        curl_blob blob{trustBundle.data(), trustBundle.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }

    // headers is still null if the constructor threw before building it, and curl_slist_free_all
    // accepts null.
    ~TImpl() {
        if (curl) curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
    }

    // form null means GET, otherwise POST with form as the body. The handle keeps options from
    // earlier calls, so every per-request option is set again here. An example is HTTPGET, which
    // switches the method back after a POST.
    std::string Perform(const std::string& url, const std::string* form) {
        TSink sink;
        char error[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // error lives on this stack frame, so it is detached after the transfer; otherwise a later
        // call would have libcurl write into a dead frame.
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        // The read time-out is a stall rule: less than 1 byte per second for readTimeoutMs/1000
        // seconds aborts the transfer. Example: 10000 ms gives 10 s, and 500 ms gives 0, which is
        // raised to 1 s because a time of 0 turns the check off.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, options.readTimeoutMs / 1000));
        if (form) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // The size is set before COPYPOSTFIELDS so libcurl copies exactly that many bytes;
            // after the copy, form may go away.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(form->size()));
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, form->c_str());
        } else {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }
        if (proxy.server.empty()) {
            curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy, not even from the environment
        } else {
            // The proxy is always reached over plain http; libcurl copies string options, so the
            // local address may go out of scope.
            const std::string address = "http://" + proxy.server + ":" + std::to_string(proxy.port);
            curl_easy_setopt(curl, CURLOPT_PROXY, address.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.username.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        }
        const CURLcode code = curl_easy_perform(curl);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
        // This check comes before the result code because an aborted write also shows up as a
        // transfer error and would otherwise get the generic message.
        if (sink.tooLarge) throw EHttpError("Ответ сервера слишком велик");
        if (code != CURLE_OK) throw EHttpError(FailureText(code, error, url));
        long status = 0;
        // status stays 0 if no response code is known. Statuses below 400, including an unfollowed
        // 3xx, return the body.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400) throw EHttpError(HttpStatusText(status));
        return std::move(sink.body);
    }
};

// Options are moved into impl_ first because TrustExtraAuthority reads them. If anything below
// throws, impl_ is already built, so its destructor frees the handle and the header list.
THttpClient::THttpClient(THttpOptions options) : impl_(std::make_unique<TImpl>()) {
    GlobalInit();
    impl_->options = std::move(options);
    impl_->curl = curl_easy_init();
    if (!impl_->curl) throw EHttpError("Не удалось создать HTTP-клиент");
    CURL* c = impl_->curl;
    for (const std::string& h : BrowserHeaders())
        impl_->headers = curl_slist_append(impl_->headers, h.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, impl_->headers);
    // Sets Accept-Encoding itself and decodes what it announces.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    const char* protocols = impl_->options.httpsOnly ? "https" : "http,https";
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR,
                     impl_->options.redirectHttpsOnly ? "https" : protocols);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, impl_->options.followRedirects ? 1L : 0L);
    // The eleventh redirect ends with CURLE_TOO_MANY_REDIRECTS.
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Time-outs then work without signals, which a handle used off the main thread needs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (!impl_->options.caFile.empty()) impl_->TrustExtraAuthority();
    // An empty file name turns on libcurl's in-memory cookie engine without reading a file, so
    // cookies carry over between requests on this handle.
    if (impl_->options.keepCookies) curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
}

THttpClient::~THttpClient() = default;

// Stored only; Perform applies it on the next request.
void THttpClient::SetProxy(const THttpProxy& proxy) {
    impl_->proxy = proxy;
}

void THttpClient::SetTimeouts(long connectMs, long readMs) {
    impl_->options.connectTimeoutMs = connectMs;
    impl_->options.readTimeoutMs = readMs;
}

std::string THttpClient::Get(const std::string& url) {
    return impl_->Perform(url, nullptr);
}

// Fields are joined with '&' exactly as given; nothing is encoded here.
std::string THttpClient::PostForm(const std::string& url, const std::vector<std::string>& fields) {
    const std::string form = Join(fields, "&");
    return impl_->Perform(url, &form);
}

THttpFactory RealHttpFactory() {
    return [](const THttpOptions& options) -> std::unique_ptr<THttpPort> {
        return std::make_unique<THttpClient>(options);
    };
}

std::string BrowserAddress(const std::string& address) {
    for (const char* scheme : {"http://", "https://", "ftp://", "ftps://"}) {
        const std::string_view s(scheme);
        if (address.size() >= s.size() &&
            SameText(std::string_view(address).substr(0, s.size()), s))
            return address;
    }
    return "http://" + address;
}

std::vector<std::string> BrowserHeaders() {
    return {"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
            "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like "
            "Gecko) Chrome/47.0.2526.80 Safari/537.36"};
}

bool IsHttpsUrl(const std::string& url) {
    return url.size() >= 8 && SameText(std::string_view(url).substr(0, 8), "https://");
}

bool IsWebUrl(const std::string& url) {
    return IsHttpsUrl(url) ||
           (url.size() >= 7 && SameText(std::string_view(url).substr(0, 7), "http://"));
}

bool IsLoopbackHttpUrl(const std::string& url) {
    if (url.size() < 7 || !SameText(std::string_view(url).substr(0, 7), "http://")) return false;
    const size_t start = 7;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority =
        LowerCase(url.substr(start, end == std::string::npos ? end : end - start));
    if (authority.find('@') != std::string::npos) return false;
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(0, close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8, written as four decimal parts.
    const auto parts = SplitAny(host, ".", true);
    if (parts.size() != 4 || parts[0] != "127") return false;
    for (const auto& p : parts) {
        if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(p) > 255)
            return false;
    }
    return true;
}

std::string UrlBasePath(const std::string& url) {
    const size_t slash = url.rfind('/');
    return slash == std::string::npos ? std::string() : url.substr(0, slash + 1);
}

std::string JoinQuery(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "&" + b;
}

}  // namespace zentrix
