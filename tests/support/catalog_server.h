#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zentrix::test {

class TTcpBalancer;

// How the zentrix-server programs of a test run.
struct TCatalogServerOptions {
    std::string updatesDir;  // served under "/updates/" when not empty
    bool seedExamples = false;
    bool https = true;                   // false: plain HTTP, as behind a reverse proxy
    std::vector<std::string> extraArgs;  // more options of the program (limits, time-outs)
    // The database: an SQLite file or a "postgresql://" address; empty: an SQLite file in the
    // server's own folder.
    std::string database;
    // More than one: so many programs on the one database, behind a TCP balancer that hands
    // each connection to the next of them.
    int servers = 1;
};

// The zentrix-server program on a free port of 127.0.0.1 (its default address) over HTTPS with the
// test CA, on a database in its own folder; stopped with the object.
class TCatalogServer {
  public:
    explicit TCatalogServer(const std::string& updatesDir = "", bool seedExamples = false,
                            bool https = true, const std::vector<std::string>& extraArgs = {});
    explicit TCatalogServer(const TCatalogServerOptions& options);
    ~TCatalogServer();
    TCatalogServer(const TCatalogServer&) = delete;
    TCatalogServer& operator=(const TCatalogServer&) = delete;

    // The balancer's address when there are several servers.
    std::string Url() const;
    int Port() const;
    // One of the servers itself.
    std::string ServerUrl(size_t server) const;
    int Pid(size_t server = 0) const { return servers_.at(server).pid; }
    size_t Servers() const { return servers_.size(); }
    int ServerPort(size_t server) const { return servers_.at(server).port; }
    // The database as the store takes it (for a single server on its own file: that file).
    const std::string& DbFile() const { return database_; }
    // Stops the programs (a later request finds nothing listening).
    void Stop();
    // Kills one server at once, as a crash would.
    void Kill(size_t server);
    // Defined apart (catalog_server_db.cpp), for the tests that link the server's library.
    // An entry as published before the catalog had accounts: no owner, only its author's address.
    int64_t AddOldEntry(const std::string& title, const std::string& mail, bool isPublic);
    // The one-time code "zentrix-server claim ADDRESS" prints for the address.
    std::string ClaimCode(const std::string& mail) const;
    // The program's options that name the database.
    std::vector<std::string> DatabaseArgs() const;

  private:
    struct TProcess {
        int pid = -1;
        int port = 0;
    };
    TProcess Start(const TCatalogServerOptions& options);

    std::string folder_, database_;
    std::vector<TProcess> servers_;
    std::unique_ptr<TTcpBalancer> balancer_;
    bool https_ = true;
};

}  // namespace zentrix::test
