// zentrix-server: the scenario and systems catalog and the update files, for a club that runs
// its own service.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "server/catalog_store.h"
#include "server/guarded_server.h"
#include "server/seed_examples.h"
#include "server/service_reply.h"
#include "server/service_routes.h"
#include "server/update_files.h"
#include "util/catalog_limits.h"
#include "util/strings.h"

namespace {

using namespace zentrix::server;

// This lets the signal handler reach the running server. It is only set while Run is going on.
TGuardedServer* gServer = nullptr;

// This only raises the server's atomic stop flag, which is all a signal handler may safely do
// here.
void Stop(int) {
    if (gServer) gServer->Stop();
}

// The largest request body read: a scenario of the largest size, every character escaped and
// percent-encoded, with room for the other fields. Each field has its own limit within it.
constexpr size_t kMaxRequestBytes = 6 * zentrix::kCatalogBodyMax + (1u << 20);

// The reply to one request: the service's scripts by POST, the update files by GET.
TServerReply Answer(TCatalogStore& store, const std::string& updatesFolder,
                    const THttpRequest& request, const std::string& address) {
    TServerReply reply;
    // The query is cut off before matching, so "/updates/a.bin?v=2" is served as "/updates/a.bin".
    const std::string path = request.target.substr(0, request.target.find('?'));
    // HEAD is routed like GET, so it finds the same files and the same 404.
    const bool get = request.method == "GET" || request.method == "HEAD";
    const auto& paths = ServicePaths();
    if (request.method == "POST" && std::find(paths.begin(), paths.end(), path) != paths.end()) {
        // The status and content type keep their defaults of 200 and plain text. Service errors
        // travel inside the body.
        reply.body = HandleServiceRequest(store, path, ParseForm(request.body), address);
        return reply;
    }
    // The "/updates/" prefix is tested only when a folder was given. rfind from position 0 matches
    // only at the start.
    if (get && !updatesFolder.empty() && path.rfind("/updates/", 0) == 0) {
        // 9 is the length of "/updates/". A name that does not decode yields no file and falls
        // through to 404.
        const auto name = PercentDecodePath(std::string_view(path).substr(9));
        if (const auto file = name ? OpenUpdateFile(updatesFolder, *name) : std::nullopt) {
            reply.contentType = "application/octet-stream";
            // The open descriptor passes to the reply, and the server sends the file a piece at a
            // time and closes it.
            reply.fileFd = file->fd;
            reply.fileSize = file->size;
            return reply;
        }
    }
    // A known method on an unknown path gets 404; any other method gets 405.
    reply.status = get || request.method == "POST" ? 404 : 405;
    reply.body = ErrorReply("Запрос не принят: HTTP " + std::to_string(reply.status));
    return reply;
}

// "zentrix-server --db FILE claim ADDRESS": a one-time code for the entries published under the
// address before accounts existed.
int IssueClaimCode(const std::string& dbFile, const std::string& address) {
    // Run by root on a service's database: SQLite gives the journal files it makes to the
    // database file's owner, so the database stays the service's.
    TCatalogStore store(dbFile);
    // The code, and the count of entries waiting under the address, come from the store.
    const auto code = store.IssueClaimCode(address);
    std::cout << "Code for " << zentrix::Trim(address) << ": " << code.code << "\n"
              << "Entries waiting under that address: " << code.waiting << "\n"
              << "Send the code to that address; its owner enters it with\n"
              << "  zentrix-cli catalog claim " << code.code << "\n"
              << "within " << zentrix::server::kClaimCodeDays << " days.\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zentrix::server;
    std::string dbFile, certFile, keyFile, updatesDir, host = "127.0.0.1", claimAddress;
    std::vector<std::string> trustedProxies;
    int port = 0;
    bool seed = false;
    TServerLimits limits;
    TCatalogRules rules;
    // The default quota is shown to the user in MiB, and is converted back to bytes only after
    // parsing.
    int quotaMb = static_cast<int>(rules.quotaBytes >> 20);
    // Bodies are allowed up to kMaxRequestBytes instead of the reader's default of 8 MiB.
    limits.request.bodyBytes = kMaxRequestBytes;
    CLI::App app("Zentrix catalog service: scenarios, systems and update files", "zentrix-server");
    app.add_option("--db", dbFile, "SQLite database file (created when missing)")->required();
    // Port stays 0 when not given. It is checked after parsing because the claim subcommand needs
    // no port.
    app.add_option("--port", port, "TCP port")->check(CLI::Range(1, 65535));
    app.add_option("--host", host, "address to listen on (0.0.0.0: every interface)")
        ->capture_default_str();
    app.add_option("--cert", certFile,
                   "TLS certificate chain (PEM); without it plain HTTP, for a local test or "
                   "behind a TLS proxy only")
        ->check(CLI::ExistingFile);
    app.add_option("--key", keyFile, "TLS private key (PEM)")->check(CLI::ExistingFile);
    app.add_option("--updates", updatesDir, "folder served read-only under /updates/")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--seed-examples", seed, "load a few example scenarios and one system");
    app.add_option("--read-timeout", limits.readTimeoutSec,
                   "seconds a request may take to arrive whole")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    app.add_option("--write-timeout", limits.writeTimeoutSec,
                   "seconds a reply may go without being taken further")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    app.add_option("--idle-timeout", limits.idleTimeoutSec,
                   "seconds a connection waits for its (next) request")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    app.add_option("--connection-time", limits.connectionTimeSec,
                   "seconds a connection lives at most, whatever it does")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400));
    app.add_option("--workers", limits.workers, "requests handled at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--max-per-address", limits.perAddress,
                   "requests of one client address handled at once (more wait their turn)")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--trusted-proxy", trustedProxies,
                   "address of a reverse proxy whose X-Forwarded-For names the client "
                   "(may be repeated)");
    app.add_option("--new-accounts-per-hour", rules.newAccountsPerHour,
                   "new accounts one client address may make in an hour")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    app.add_option("--uploads-per-minute", rules.uploadsPerMinute,
                   "publications and replacements of one account in a minute")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    app.add_option("--quota-mb", quotaMb, "MiB of entries one account may keep")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000000));
    auto* claim =
        app.add_subcommand("claim",
                           "print a one-time code that gives the entries published under an e-mail "
                           "address before accounts existed to the account that enters it");
    claim->add_option("address", claimAddress, "the author's e-mail address")->required();
    CLI11_PARSE(app, argc, argv);
    // Claiming only touches the database; no server is made and no port is needed.
    if (claim->parsed()) {
        try {
            return IssueClaimCode(dbFile, claimAddress);
        } catch (const std::exception& e) {
            std::cerr << "zentrix-server: " << e.what() << "\n";
            return 1;
        }
    }
    // Exit code 2 marks a usage error, and 1 marks a failure at run time.
    if (port == 0) {
        std::cerr << "zentrix-server: --port is required\n";
        return 2;
    }
    if (certFile.empty() != keyFile.empty()) {
        std::cerr << "zentrix-server: --cert and --key go together\n";
        return 2;
    }
    // The cast to 64 bits comes before the shift. 1000000 MiB shifted by 20 would overflow an int.
    rules.quotaBytes = static_cast<int64_t>(quotaMb) << 20;
    try {
        TCatalogStore store(dbFile);
        store.SetRules(rules);
        if (seed) SeedExamples(store);
        const std::string folder =
            updatesDir.empty() ? std::string() : std::filesystem::absolute(updatesDir).string();
        TGuardedServer server(
            limits, [&store, folder](const THttpRequest& request, const std::string& address) {
                return Answer(store, folder, request, address);
            });
        if (!certFile.empty()) server.UseTls(certFile, keyFile);
        for (const auto& proxy : trustedProxies) server.TrustProxy(proxy);
        // UseTls and TrustProxy come before Bind, and any of the three may throw into the catch
        // below.
        server.Bind(host, port);
        // gServer is set before the handlers are installed, so a signal arriving then finds the
        // server.
        gServer = &server;
        std::signal(SIGINT, Stop);
        std::signal(SIGTERM, Stop);
        // With SIGPIPE ignored, writing to a socket the client has closed returns an error instead
        // of ending the process.
        std::signal(SIGPIPE, SIG_IGN);
        std::cout << "zentrix-server: listening on " << host << ":" << port
                  << (certFile.empty() ? " (plain HTTP)" : " (TLS)") << std::endl;
        server.Run();
        // gServer is cleared before the server goes out of scope, so a late signal finds no
        // pointer to it.
        gServer = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "zentrix-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
