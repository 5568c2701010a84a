#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "server/http_request.h"

namespace zentrix::server {

// How long and how many: the guards that keep slow, idle or greedy clients from starving the
// others and the server's memory from growing with what clients send.
struct TServerLimits {
    int handshakeTimeoutSec = 5;  // a TLS handshake is done within this
    int readTimeoutSec = 30;      // a request arrives whole within this, from its first byte
    int idleTimeoutSec = 5;       // a connection waits this long for its (next) request
    int connectionTimeSec = 600;  // a connection's whole life
    int writeTimeoutSec = 30;     // a reply that takes nothing for this long is dropped
    int requestsPerConnection = 100;
    size_t workers = 32;    // requests handled at once
    size_t perAddress = 8;  // requests of one client address handled at once
    size_t connectionsPerAddress = 256;
    size_t connections = 1024;          // open connections in all
    size_t bufferedBytes = 256u << 20;  // request bytes held at once, over all connections
    THttpRequestLimits request;
};

// What a handler answers. The body is text, or the content of an open file that the server
// sends a piece at a time and closes.
struct TServerReply {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    int fileFd = -1;
    uint64_t fileSize = 0;
};

// A complete request and the client's address (the forwarded one behind a trusted proxy).
using TRequestHandler = std::function<TServerReply(const THttpRequest&, const std::string&)>;

// An HTTP/1.1 server whose connections live on one event loop: accepting, TLS handshakes,
// reading requests and writing replies never hold a worker, so a client that sends or takes its
// bytes slowly costs a buffer, not a thread. Only complete requests go to the workers, at most
// `perAddress` of one client address at once; the others wait their turn. Every connection has
// deadlines for its handshake, its idle time, each request's arrival, its replies' progress and
// its whole life. TLS, when asked for, is OpenSSL's: TLS 1.2 with ECDHE key exchange and AEAD
// ciphers only, or TLS 1.3.
class TGuardedServer {
  public:
    TGuardedServer(TServerLimits limits, TRequestHandler handler);
    ~TGuardedServer();
    TGuardedServer(const TGuardedServer&) = delete;
    TGuardedServer& operator=(const TGuardedServer&) = delete;

    // The PEM certificate (chain) and private key; raises std::runtime_error when unusable.
    void UseTls(const std::string& certFile, const std::string& keyFile);
    // A reverse proxy whose X-Forwarded-For names the client; raises for a malformed address.
    void TrustProxy(const std::string& address);
    // Raises std::runtime_error when the address cannot be listened on.
    void Bind(const std::string& host, int port);
    // Serves until Stop().
    void Run();
    // May be called from a signal handler.
    void Stop() { stopping_ = true; }

  private:
    struct TLoop;
    struct TTls;

    TServerLimits limits_;
    TRequestHandler handler_;
    std::set<std::string> trustedProxies_;
    int listenFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::unique_ptr<TTls> tls_;
};

// The reply text for a status: the body an error row, "Connection" as asked.
std::string ReplyHead(int status, const std::string& contentType, uint64_t length, bool keepAlive);

}  // namespace zentrix::server
