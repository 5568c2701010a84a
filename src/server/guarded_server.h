#pragma once

#include <httplib.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zentrix::server {

// How long and how many: the guards that keep slow or idle clients from starving the others.
struct TServerLimits {
    int readTimeoutSec = 30;   // a request arrives whole within this, from its first byte
    int writeTimeoutSec = 30;  // a reply is taken whole within this
    int idleTimeoutSec = 5;    // a kept-alive connection waits this long for its next request
    int requestsPerConnection = 100;
    size_t workers = 32;
    size_t perAddress = 8;  // connections from one client address, served or waiting
    size_t queued = 256;    // connections served or waiting in all
};

// cpp-httplib's request handling (routes, handlers) over connections of its own: it accepts
// them, refuses those over the limits, and reads and writes each under deadlines, so that a
// client sending its request a byte at a time holds a worker no longer than the read time-out.
// TLS, when asked for, is OpenSSL's with TLS 1.2 or newer.
class TGuardedServer : public httplib::Server {
  public:
    explicit TGuardedServer(TServerLimits limits);
    ~TGuardedServer() override;

    // The PEM certificate (chain) and private key; raises std::runtime_error when unusable.
    void UseTls(const std::string& certFile, const std::string& keyFile);
    // Raises std::runtime_error when the address cannot be listened on.
    void Bind(const std::string& host, int port);
    // Serves until Stop().
    void Run();
    // May be called from a signal handler.
    void Stop() { stopping_ = true; }

  private:
    class TConnection;
    void Serve(int fd, const std::string& address);
    void Release(const std::string& address);

    TServerLimits limits_;
    int listenFd_ = -1;
    std::atomic<bool> stopping_{false};
    struct TTls;
    std::unique_ptr<TTls> tls_;
    std::mutex mutex_;
    std::map<std::string, size_t> perAddress_;
    size_t open_ = 0;
};

}  // namespace zentrix::server
