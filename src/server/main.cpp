// zentrix-server: the scenario and systems catalog and the update files, for a club that runs
// its own service.
#include <CLI/CLI.hpp>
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

namespace {

zentrix::server::TGuardedServer* gServer = nullptr;

void Stop(int) {
    if (gServer) gServer->Stop();
}

// The largest request body read: a scenario of the largest size, every character escaped and
// percent-encoded, with room for the other fields. Each field has its own limit within it.
constexpr size_t kMaxRequestBytes = 6 * zentrix::kCatalogBodyMax + (1u << 20);

}  // namespace

int main(int argc, char** argv) {
    using namespace zentrix::server;
    std::string dbFile, certFile, keyFile, updatesDir, host = "127.0.0.1";
    int port = 0;
    bool seed = false;
    TServerLimits limits;
    CLI::App app("Zentrix catalog service: scenarios, systems and update files", "zentrix-server");
    app.add_option("--db", dbFile, "SQLite database file (created when missing)")->required();
    app.add_option("--port", port, "TCP port")->required()->check(CLI::Range(1, 65535));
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
                   "seconds a reply may take to be taken whole")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    app.add_option("--workers", limits.workers, "requests served at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option("--max-per-address", limits.perAddress,
                   "connections from one client address at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    CLI11_PARSE(app, argc, argv);
    if (certFile.empty() != keyFile.empty()) {
        std::cerr << "zentrix-server: --cert and --key go together\n";
        return 2;
    }
    limits.queued = std::max(limits.queued, limits.workers * 4);
    try {
        TCatalogStore store(dbFile);
        if (seed) SeedExamples(store);
        TGuardedServer server(limits);
        if (!certFile.empty()) server.UseTls(certFile, keyFile);
        server.set_payload_max_length(kMaxRequestBytes);
        for (const auto& path : ServicePaths())
            // Read as a stream: the library's own form parsing stops at 8 KiB.
            server.Post(path, [&store, path](const httplib::Request&, httplib::Response& res,
                                             const httplib::ContentReader& reader) {
                std::string body;
                const bool read = reader([&body](const char* data, size_t size) {
                    if (body.size() + size > kMaxRequestBytes) return false;
                    body.append(data, size);
                    return true;
                });
                res.status = 200;
                if (!read) {
                    res.set_header("Connection", "close");
                    res.set_content(ErrorReply("Запрос слишком велик или передан не полностью"),
                                    "text/plain");
                    return;
                }
                res.set_content(HandleServiceRequest(store, path, ParseForm(body)), "text/plain");
            });
        if (!updatesDir.empty()) {
            const std::string folder = std::filesystem::absolute(updatesDir).string();
            server.Get("/updates/(.*)",
                       [folder](const httplib::Request& req, httplib::Response& res) {
                           const auto content = ReadUpdateFile(folder, req.matches[1].str());
                           if (!content) {
                               res.status = 404;
                               return;
                           }
                           res.set_content(*content, "application/octet-stream");
                       });
        }
        // Every refusal of the library itself (an unknown path, a malformed request) carries an
        // error row as well.
        server.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request&, httplib::Response& res) {
                if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
                res.set_content(ErrorReply("Запрос не принят: HTTP " + std::to_string(res.status)),
                                "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            }));
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                res.status = 500;
                res.set_content(ErrorReply("Ошибка сервера"), "text/plain");
            });
        server.Bind(host, port);
        gServer = &server;
        std::signal(SIGINT, Stop);
        std::signal(SIGTERM, Stop);
        std::signal(SIGPIPE, SIG_IGN);
        std::cout << "zentrix-server: listening on " << host << ":" << port
                  << (certFile.empty() ? " (plain HTTP)" : " (TLS)") << std::endl;
        server.Run();
        gServer = nullptr;
    } catch (const std::exception& e) {
        std::cerr << "zentrix-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
