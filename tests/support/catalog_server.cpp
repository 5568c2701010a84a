/*
 * Starts one or more zentrix-server processes on free loopback ports that share one database, and
 * puts a TTcpBalancer in front when there are several, so that Port and Url name a single entry
 * point. The constructor makes a temporary folder and picks the database, which is a file in that
 * folder unless one is given. It then starts each server through Start, which tries up to five
 * ports. Stop and Kill end processes and mark them with pid -1 so later calls pass them over. The
 * destructor stops all of them, drops the balancer, then removes the folder.
 */
#include "support/catalog_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/tcp_balancer.h"
#include "support/web_server.h"

namespace zentrix::test {

TCatalogServer::TCatalogServer(const std::string& updatesDir, bool seedExamples, bool https,
                               const std::vector<std::string>& extraArgs)
    : TCatalogServer(TCatalogServerOptions{updatesDir, seedExamples, https, extraArgs}) {}

TCatalogServer::TCatalogServer(const TCatalogServerOptions& options) : https_(options.https) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zentrix-catalog").string() + "-XXXXXX";
    // mkdtemp fills in the trailing six X's in place, so pattern then holds the name of the folder
    // it created.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    database_ = options.database.empty() ? folder_ + "/catalog.db" : options.database;
    // std::max means that a servers count of zero or less still starts one server.
    for (int i = 0; i < std::max(1, options.servers); ++i) {
        TCatalogServerOptions one = options;
        // Examples once: the servers would race for the same titles.
        one.seedExamples = options.seedExamples && i == 0;
        servers_.push_back(Start(one));
    }
    // A single server is reached directly; only with two or more does a balancer get their ports.
    if (servers_.size() > 1) {
        std::vector<int> ports;
        for (const auto& s : servers_) ports.push_back(s.port);
        balancer_ = std::make_unique<TTcpBalancer>(ports);
    }
}

std::vector<std::string> TCatalogServer::DatabaseArgs() const {
    const bool postgres = database_.rfind("postgresql://", 0) == 0;
    return {postgres ? "--database" : "--db", database_};
}

TCatalogServer::TProcess TCatalogServer::Start(const TCatalogServerOptions& options) {
    const auto& certs = TestCertificates();
    // Each attempt picks a new port, because the one chosen can be taken between FreeLocalPort and
    // the server binding it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = FreeLocalPort();
        // The program listens on 127.0.0.1 unless extraArgs say otherwise.
        std::vector<std::string> args = {ZENTRIX_SERVER_PROGRAM, "--port", std::to_string(port)};
        for (const auto& a : DatabaseArgs()) args.push_back(a);
        if (options.https)
            args.insert(args.end(), {"--cert", certs.serverCert, "--key", certs.serverKey});
        if (!options.updatesDir.empty()) args.insert(args.end(), {"--updates", options.updatesDir});
        if (options.seedExamples) args.push_back("--seed-examples");
        args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
        const int pid = StartQuietProcess(args);
        // Polls up to 1000 times at 10 ms, about ten seconds, for the port to listen; a child that
        // has already exited ends the wait early.
        for (int i = 0; i < 1000; ++i) {
            if (PortListens(port)) return {pid, port};
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // the port was taken meanwhile
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // WNOHANG gives 0 while the child still runs; such a child is killed and reaped, so no
        // process is left over before the next attempt.
        if (waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    throw std::runtime_error("zentrix-server did not start");
}

void TCatalogServer::Stop() {
    for (auto& s : servers_)
        if (s.pid > 0) {
            // SIGTERM followed by a blocking waitpid, so every process has exited when Stop
            // returns.
            kill(s.pid, SIGTERM);
            waitpid(s.pid, nullptr, 0);
            s.pid = -1;
        }
}

void TCatalogServer::Kill(size_t server) {
    // at() throws std::out_of_range for an index past the started servers.
    auto& s = servers_.at(server);
    if (s.pid > 0) {
        // SIGKILL gives the process no chance to shut down; the balancer then passes over its port
        // once connecting to it fails.
        kill(s.pid, SIGKILL);
        waitpid(s.pid, nullptr, 0);
        s.pid = -1;
    }
}

TCatalogServer::~TCatalogServer() {
    Stop();
    // The balancer is destroyed after the servers stop, which joins its threads, and before the
    // folder holding the database is removed.
    balancer_.reset();
    std::filesystem::remove_all(folder_);
}

int TCatalogServer::Port() const {
    // With a balancer this is its port; otherwise it is the only server's port. ServerUrl below
    // goes to one server directly, past the balancer.
    return balancer_ ? balancer_->Port() : servers_.front().port;
}

std::string TCatalogServer::Url() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(Port());
}

std::string TCatalogServer::ServerUrl(size_t server) const {
    return std::string(https_ ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(servers_.at(server).port);
}

}  // namespace zentrix::test
