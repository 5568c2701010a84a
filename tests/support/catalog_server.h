#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrix::test {

// The zentrix-server program on a free port of 127.0.0.1 (its default address) over HTTPS with the
// test CA, on a database in its own folder; stopped with the object.
class TCatalogServer {
  public:
    // updatesDir: served under "/updates/" when not empty. https false: plain HTTP, as behind a
    // reverse proxy. extraArgs: more options of the program (limits, time-outs).
    explicit TCatalogServer(const std::string& updatesDir = "", bool seedExamples = false,
                            bool https = true, const std::vector<std::string>& extraArgs = {});
    ~TCatalogServer();
    TCatalogServer(const TCatalogServer&) = delete;
    TCatalogServer& operator=(const TCatalogServer&) = delete;

    std::string Url() const;
    int Port() const { return port_; }
    int Pid() const { return pid_; }
    const std::string& DbFile() const { return dbFile_; }
    // Stops the program (a later request finds nothing listening).
    void Stop();
    // Defined apart (catalog_server_db.cpp), for the tests that link the server's library.
    // An entry as published before the catalog had accounts: no owner, only its author's address.
    int64_t AddOldEntry(const std::string& title, const std::string& mail, bool isPublic);
    // The one-time code "zentrix-server claim ADDRESS" prints for the address.
    std::string ClaimCode(const std::string& mail) const;

  private:
    std::string folder_, dbFile_;
    int pid_ = -1;
    int port_ = 0;
    bool https_ = true;
};

}  // namespace zentrix::test
