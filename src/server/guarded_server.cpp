#include "server/guarded_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace zentrix::server {

namespace {

using TClock = std::chrono::steady_clock;

// How often the waits look at the stop flag.
constexpr int kPollSliceMs = 200;

std::string PeerAddress(const sockaddr_storage& sa) {
    char text[INET6_ADDRSTRLEN] = {};
    if (sa.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(sa).sin_addr, text, sizeof text);
    else if (sa.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(sa).sin6_addr, text,
                  sizeof text);
    return text;
}

std::pair<std::string, int> Endpoint(int fd, bool peer) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    const int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len)
                        : getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    if (rc != 0) return {"", 0};
    const int port = sa.ss_family == AF_INET
                         ? ntohs(reinterpret_cast<const sockaddr_in&>(sa).sin_port)
                         : ntohs(reinterpret_cast<const sockaddr_in6&>(sa).sin6_port);
    return {PeerAddress(sa), port};
}

}  // namespace

struct TGuardedServer::TTls {
    SSL_CTX* ctx = nullptr;
    ~TTls() { SSL_CTX_free(ctx); }
};

// One connection: a non-blocking socket, TLS over it or not, every wait bounded by the current
// deadline and the stop flag.
class TGuardedServer::TConnection : public httplib::Stream {
  public:
    TConnection(int fd, SSL* ssl, const TServerLimits& limits, const std::atomic<bool>& stopping)
        : fd_(fd), ssl_(ssl), limits_(limits), stopping_(stopping) {}

    ~TConnection() override {
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
            ERR_clear_error();
        }
        ::close(fd_);
    }

    // The TLS handshake within the read time-out.
    bool Handshake() {
        deadline_ = TClock::now() + std::chrono::seconds(limits_.readTimeoutSec);
        while (true) {
            const int rc = SSL_accept(ssl_);
            if (rc == 1) return true;
            if (!WaitFor(SSL_get_error(ssl_, rc))) return false;
        }
    }

    // Waits at most the idle time-out for the next request; then its read time-out starts.
    bool NextRequest() {
        deadline_ = TClock::now() + std::chrono::seconds(limits_.idleTimeoutSec);
        writing_ = false;
        if (!(ssl_ && SSL_pending(ssl_) > 0) && !Wait(POLLIN)) return false;
        deadline_ = TClock::now() + std::chrono::seconds(limits_.readTimeoutSec);
        return true;
    }

    bool is_readable() const override {
        return (ssl_ && SSL_pending(ssl_) > 0) || const_cast<TConnection*>(this)->Wait(POLLIN);
    }

    bool is_writable() const override { return const_cast<TConnection*>(this)->Wait(POLLOUT); }

    // A wait ran out of its time: the connection is closed after the request's reply.
    bool Expired() const { return expired_; }

    ssize_t read(char* ptr, size_t size) override {
        const int n = static_cast<int>(std::min<size_t>(size, 1 << 20));
        while (true) {
            if (ssl_) {
                const int rc = SSL_read(ssl_, ptr, n);
                if (rc > 0) return rc;
                const int error = SSL_get_error(ssl_, rc);
                if (error == SSL_ERROR_ZERO_RETURN) return 0;
                if (!WaitFor(error)) return -1;
            } else {
                const ssize_t rc = recv(fd_, ptr, static_cast<size_t>(n), 0);
                if (rc >= 0) return rc;
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
                if (!Wait(POLLIN)) return -1;
            }
        }
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!writing_) {
            writing_ = true;
            deadline_ = TClock::now() + std::chrono::seconds(limits_.writeTimeoutSec);
        }
        const int n = static_cast<int>(std::min<size_t>(size, 1 << 20));
        while (true) {
            if (ssl_) {
                const int rc = SSL_write(ssl_, ptr, n);
                if (rc > 0) return rc;
                if (!WaitFor(SSL_get_error(ssl_, rc))) return -1;
            } else {
                const ssize_t rc = send(fd_, ptr, static_cast<size_t>(n), MSG_NOSIGNAL);
                if (rc >= 0) return rc;
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
                if (!Wait(POLLOUT)) return -1;
            }
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        std::tie(ip, port) = Endpoint(fd_, true);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        std::tie(ip, port) = Endpoint(fd_, false);
    }
    socket_t socket() const override { return fd_; }

  private:
    // Waits for the socket until the deadline; false when it passed, the server stops or the
    // socket failed.
    bool Wait(short events) {
        while (!stopping_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - TClock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, events, 0};
            const int rc =
                poll(&p, 1, static_cast<int>(std::min<long>(left.count(), kPollSliceMs)));
            if (rc > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
            if (rc < 0 && errno != EINTR) return false;
        }
        return false;
    }
    bool WaitFor(int sslError) {
        if (sslError == SSL_ERROR_WANT_READ) return Wait(POLLIN);
        if (sslError == SSL_ERROR_WANT_WRITE) return Wait(POLLOUT);
        ERR_clear_error();
        return false;
    }

    int fd_;
    SSL* ssl_;
    const TServerLimits& limits_;
    const std::atomic<bool>& stopping_;
    TClock::time_point deadline_ = TClock::now();
    bool writing_ = false;
    bool expired_ = false;
};

TGuardedServer::TGuardedServer(TServerLimits limits) : limits_(limits) {}

TGuardedServer::~TGuardedServer() {
    if (listenFd_ >= 0) ::close(listenFd_);
}

void TGuardedServer::UseTls(const std::string& certFile, const std::string& keyFile) {
    auto tls = std::make_unique<TTls>();
    tls->ctx = SSL_CTX_new(TLS_server_method());
    if (!tls->ctx || SSL_CTX_set_min_proto_version(tls->ctx, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(tls->ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls->ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(tls->ctx) != 1) {
        ERR_clear_error();
        throw std::runtime_error("the certificate or key cannot be used");
    }
    tls_ = std::move(tls);
}

void TGuardedServer::Bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        throw std::runtime_error("unknown address " + host);
    for (addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        const int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 128) == 0)
            listenFd_ = fd;
        else
            ::close(fd);
    }
    freeaddrinfo(found);
    if (listenFd_ < 0)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
}

void TGuardedServer::Run() {
    httplib::ThreadPool pool(limits_.workers);
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (poll(&p, 1, kPollSliceMs) <= 0) continue;
        sockaddr_storage sa{};
        socklen_t len = sizeof sa;
        const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) continue;
        const std::string address = PeerAddress(sa);
        {
            std::lock_guard lock(mutex_);
            size_t& mine = perAddress_[address];
            if (mine >= limits_.perAddress || open_ >= limits_.queued) {
                if (mine == 0) perAddress_.erase(address);
                ::close(fd);
                continue;
            }
            ++mine;
            ++open_;
        }
        pool.enqueue([this, fd, address] {
            Serve(fd, address);
            Release(address);
        });
    }
    pool.shutdown();
}

void TGuardedServer::Release(const std::string& address) {
    std::lock_guard lock(mutex_);
    --open_;
    if (--perAddress_[address] == 0) perAddress_.erase(address);
}

void TGuardedServer::Serve(int fd, const std::string&) {
    SSL* ssl = nullptr;
    if (tls_) {
        ssl = SSL_new(tls_->ctx);
        if (!ssl || SSL_set_fd(ssl, fd) != 1) {
            SSL_free(ssl);
            ::close(fd);
            return;
        }
    }
    TConnection connection(fd, ssl, limits_, stopping_);
    if (ssl && !connection.Handshake()) return;
    for (int i = 0; i < limits_.requestsPerConnection && !stopping_ && !connection.Expired(); ++i) {
        if (!connection.NextRequest()) return;
        bool closed = false;
        const bool last = i + 1 == limits_.requestsPerConnection;
        if (!process_request(connection, last, closed,
                             [ssl](httplib::Request& req) { req.ssl = ssl; }) ||
            closed)
            return;
    }
}

}  // namespace zentrix::server
