#include "support/catalog_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/sqlite_db.h"
#include "support/web_server.h"

namespace zentrix::test {

TCatalogServer::TCatalogServer(const std::string& updatesDir, bool seedExamples, bool https,
                               const std::vector<std::string>& extraArgs)
    : https_(https) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zentrix-catalog").string() + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    dbFile_ = folder_ + "/catalog.db";
    const auto& certs = TestCertificates();
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        port_ = FreeLocalPort();
        // The program listens on 127.0.0.1 unless extraArgs say otherwise.
        std::vector<std::string> args = {ZENTRIX_SERVER_PROGRAM, "--db", dbFile_, "--port",
                                         std::to_string(port_)};
        if (https) args.insert(args.end(), {"--cert", certs.serverCert, "--key", certs.serverKey});
        if (!updatesDir.empty()) args.insert(args.end(), {"--updates", updatesDir});
        if (seedExamples) args.push_back("--seed-examples");
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        const int pid = fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            freopen("/dev/null", "w", stdout);
            execv(argv[0], argv.data());
            _exit(127);
        }
        for (int i = 0; i < 1000; ++i) {
            if (PortListens(port_)) {
                pid_ = pid;
                break;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // the port was taken meanwhile
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid_ < 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    if (pid_ < 0) throw std::runtime_error("zentrix-server did not start");
}

void TCatalogServer::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

TCatalogServer::~TCatalogServer() {
    Stop();
    std::filesystem::remove_all(folder_);
}

int64_t TCatalogServer::AddOldEntry(const std::string& title, const std::string& mail,
                                    bool isPublic) {
    server::TSqliteDb db(dbFile_);
    auto q = db.Prepare(
        "INSERT INTO scripts (title, title_key, descr, script, author, author_mail, mail_key, "
        "lcid, app_name, app_ver, app_guid, universal, public, created) VALUES (?1, ?2, '', "
        "'FULL:0#RAND| | | | | | | |', 'ann', ?3, ?3, 1049, 'Zentrix_8x20', '1', "
        "'Zentrix_8x20', 0, ?4, '2024-01-01 00:00:00')");
    q.Bind(1, title).Bind(2, isPublic ? title : "mail " + mail + "\n" + title);
    q.Bind(3, mail).Bind(4, isPublic ? 1 : 0).Run();
    return db.LastInsertId();
}

std::string TCatalogServer::ClaimCode(const std::string& mail) const {
    const std::string command =
        std::string(ZENTRIX_SERVER_PROGRAM) + " --db " + dbFile_ + " claim " + mail;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pclose(pipe) != 0) return "";
    const size_t at = out.find(": ");
    return at == std::string::npos ? "" : out.substr(at + 2, out.find('\n') - at - 2);
}

std::string TCatalogServer::Url() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

}  // namespace zentrix::test
