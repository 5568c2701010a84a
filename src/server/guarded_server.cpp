/*
 * Runs an HTTP/1.1 server on one nonblocking listening socket, optionally over TLS: a single poll
 * loop does all socket I/O, and a fixed pool of worker threads runs the handler. A connection's
 * bytes are parsed into a request and queued; Dispatch hands the request to a worker as a TJob.
 * The worker posts a TDone and writes a byte to the wake pipe, so Collect starts the reply on the
 * loop thread. Only jobs, done and quitting are shared with the workers, guarded by mutex;
 * connections and the per-address counts belong to the loop alone. UseTls, TrustProxy and Bind
 * configure the server before Run.
 */
#include "server/guarded_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/service_reply.h"
#include "util/strings.h"

namespace zentrix::server {

namespace {

using TClock = std::chrono::steady_clock;

// How often the loop looks at the stop flag and the deadlines when nothing happens.
constexpr int kTickMs = 100;
// Bytes read or a file's bytes sent in one step.
constexpr size_t kChunk = 64 * 1024;
// How long a closing connection's last reply is given to reach the client.
constexpr int kLingerSec = 2;

// An address family other than IPv4 or IPv6 gives an empty string, so all such peers share one
// per-peer count.
std::string PeerAddress(const sockaddr_storage& sa) {
    char text[INET6_ADDRSTRLEN] = {};
    if (sa.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(sa).sin_addr, text, sizeof text);
    else if (sa.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(sa).sin6_addr, text,
                  sizeof text);
    return text;
}

// The address in its canonical text, empty when it is none.
std::string CanonicalAddress(std::string_view text) {
    // Parsing and printing again gives each address one spelling, e.g. "0:0::1" becomes "::1",
    // matching what PeerAddress produces.
    const std::string s = Trim(text);
    unsigned char bytes[sizeof(in6_addr)];
    char out[INET6_ADDRSTRLEN] = {};
    if (inet_pton(AF_INET, s.c_str(), bytes) == 1)
        return inet_ntop(AF_INET, bytes, out, sizeof out) ? out : "";
    if (inet_pton(AF_INET6, s.c_str(), bytes) == 1)
        return inet_ntop(AF_INET6, bytes, out, sizeof out) ? out : "";
    return {};
}

std::chrono::seconds Seconds(int s) {
    return std::chrono::seconds(s);
}

}  // namespace

// The length is that of the full body even for HEAD, whose body is not sent.
std::string ReplyHead(int status, const std::string& contentType, uint64_t length, bool keepAlive) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + HttpReason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + std::to_string(length) + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return head;
}

struct TGuardedServer::TTls {
    // SSL_CTX_free accepts null, which is the value left when SSL_CTX_new failed in UseTls.
    SSL_CTX* ctx = nullptr;
    ~TTls() { SSL_CTX_free(ctx); }
};

// The event loop and its workers, for one Run().
struct TGuardedServer::TLoop {
    // Closing: the last reply is out and the sending side shut; what the client still sends is
    // read and dropped for a moment, so that it gets that reply rather than a reset.
    enum class TState { Handshake, Idle, Reading, Queued, Working, Writing, Closing };

    // One client socket with its parse state, its pending output and, for a file reply, the part
    // of the file still to be sent through out in chunks.
    struct TConnection {
        uint64_t id = 0;
        int fd = -1;
        SSL* ssl = nullptr;
        std::string peer, address;
        TState state = TState::Idle;
        TClock::time_point born, deadline;
        std::string in;
        THttpRequestReader reader;
        std::string out;
        // out holds the unsent head and body or the current file chunk; outPos is how much of it
        // has gone.
        size_t outPos = 0;
        int fileFd = -1;
        uint64_t fileLeft = 0;
        // Where the next pread of the reply's file starts.
        off_t fileOffset = 0;
        bool keepAlive = true, continueSent = false;
        bool sslWantsWrite = false, sslWantsRead = false;
        bool peerClosed = false;
        bool headOnly = false;  // a HEAD request: the reply without its body
        bool doomed = false;    // to be closed once its worker is done
        // Replies started on this connection, compared with requestsPerConnection.
        int served = 0;

        explicit TConnection(THttpRequestLimits limits) : reader(limits) {}
        ~TConnection() {
            if (fileFd >= 0) ::close(fileFd);
            if (ssl) {
                SSL_shutdown(ssl);
                SSL_free(ssl);
                ERR_clear_error();
            }
            if (fd >= 0) ::close(fd);
        }
        // Bytes held before dispatch, unparsed input plus the body gathered so far; Run sums these
        // over all connections against bufferedBytes.
        size_t Buffered() const { return in.size() + reader.Request().body.size(); }
    };

    // What crosses to a worker: the request moved out of the reader, with the client address the
    // handler sees.
    struct TJob {
        uint64_t id;
        THttpRequest request;
        std::string address;
    };
    struct TDone {
        uint64_t id;
        TServerReply reply;
    };

    TGuardedServer& server;
    const TServerLimits& limits;
    std::map<uint64_t, std::unique_ptr<TConnection>> connections;
    // perPeer counts open connections by socket peer for connectionsPerAddress; perAddressBusy
    // counts running requests by client address, after X-Forwarded-For, for perAddress.
    std::map<std::string, size_t> perPeer, perAddressBusy;
    // Ids of Queued connections in arrival order; ids that are closed or no longer Queued are
    // dropped by Dispatch.
    std::deque<uint64_t> queued;
    uint64_t nextId = 1;
    // Jobs handed to workers and not yet collected; Dispatch keeps it at or below limits.workers.
    size_t busy = 0;
    // A pipe whose read end is polled, so that a worker finishing a job interrupts the loop's
    // poll.
    int wake[2] = {-1, -1};

    std::mutex mutex;
    std::condition_variable jobReady;
    std::deque<TJob> jobs;
    std::vector<TDone> done;
    bool quitting = false;
    std::vector<std::thread> workers;

    TLoop(TGuardedServer& s) : server(s), limits(s.limits_) {
        // Nonblocking, so a worker's write never blocks and Collect's read loop stops once the
        // pipe is empty.
        if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        for (size_t i = 0; i < limits.workers; ++i) workers.emplace_back([this] { Work(); });
    }

    // Workers run any jobs still queued, then exit; replies nobody collected still own their
    // files, closed here, and clearing connections closes every socket.
    ~TLoop() {
        {
            std::lock_guard lock(mutex);
            quitting = true;
        }
        jobReady.notify_all();
        for (auto& t : workers) t.join();
        for (auto& [id, c] : done)
            if (c.fileFd >= 0) ::close(c.fileFd);
        connections.clear();
        ::close(wake[0]);
        ::close(wake[1]);
    }

    void Work() {
        while (true) {
            TJob job;
            {
                std::unique_lock lock(mutex);
                jobReady.wait(lock, [this] { return quitting || !jobs.empty(); });
                // Returns only once no job is left, so jobs queued before quitting still run.
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            TServerReply reply;
            try {
                reply = server.handler_(job.request, job.address);
            } catch (const std::exception&) {
                reply = {};
                reply.status = 500;
                reply.body = ErrorReply("Ошибка сервера");
            }
            {
                std::lock_guard lock(mutex);
                done.push_back({job.id, std::move(reply)});
            }
            // One byte per job is enough: Collect drains every pending byte and takes the whole
            // done list at once, and a write to a full pipe loses nothing, since unread bytes
            // already wake the loop.
            const char byte = 1;
            (void)!::write(wake[1], &byte, 1);
        }
    }

    // A connection with a worker is only marked doomed, so that Collect can still find it and
    // release its per-address busy count before closing it.
    void Close(uint64_t id) {
        auto it = connections.find(id);
        if (it == connections.end()) return;
        if (it->second->state == TState::Working) {
            it->second->doomed = true;
            return;
        }
        // Erasing the entry runs the TConnection destructor, which shuts TLS down and closes the
        // socket and any open file.
        if (--perPeer[it->second->peer] == 0) perPeer.erase(it->second->peer);
        connections.erase(it);
    }

    void Accept() {
        // At most 64 accepts per wakeup, so a burst of connects does not hold up existing
        // connections; at the connection limit the rest wait in the backlog.
        for (int i = 0; i < 64 && connections.size() < limits.connections; ++i) {
            sockaddr_storage sa{};
            socklen_t len = sizeof sa;
            const int fd = accept4(server.listenFd_, reinterpret_cast<sockaddr*>(&sa), &len,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
            // EAGAIN, meaning nothing is left to accept, or any other accept error ends this
            // round.
            if (fd < 0) return;
            const std::string peer = PeerAddress(sa);
            size_t& mine = perPeer[peer];
            // Trusted proxies are exempt, since many clients can arrive through one proxy's
            // address.
            if (mine >= limits.connectionsPerAddress && !server.trustedProxies_.count(peer)) {
                ::close(fd);
                continue;
            }
            ++mine;
            const int yes = 1;
            // Replies go out as soon as they are written, not after the peer's delayed ACK.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto c = std::make_unique<TConnection>(limits.request);
            c->id = nextId;
            c->fd = fd;
            c->peer = c->address = peer;
            c->born = TClock::now();
            if (server.tls_) {
                c->ssl = SSL_new(server.tls_->ctx);
                // The connection is added before Close so that Close's per-peer decrement balances
                // the increment above; the id is consumed either way.
                if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) {
                    connections.emplace(nextId, std::move(c));
                    Close(nextId++);
                    continue;
                }
                c->state = TState::Handshake;
                // Until the handshake completes the connection runs on the handshake deadline;
                // Handshake switches it to the idle one.
                c->deadline = c->born + Seconds(limits.handshakeTimeoutSec);
            } else {
                c->deadline = c->born + Seconds(limits.idleTimeoutSec);
            }
            connections.emplace(nextId++, std::move(c));
        }
    }

    // Handles an OpenSSL failure: false when the connection is done for.
    static bool SslRetry(TConnection& c, int rc) {
        // WANT_READ or WANT_WRITE means OpenSSL needs the socket in that direction, and Events
        // then polls for just that, whatever the state wants.
        const int error = SSL_get_error(c.ssl, rc);
        c.sslWantsRead = error == SSL_ERROR_WANT_READ;
        c.sslWantsWrite = error == SSL_ERROR_WANT_WRITE;
        if (c.sslWantsRead || c.sslWantsWrite) return true;
        ERR_clear_error();
        return false;
    }

    bool Handshake(TConnection& c) {
        c.sslWantsRead = c.sslWantsWrite = false;
        // SSL_accept is called again on each wakeup until it returns 1.
        const int rc = SSL_accept(c.ssl);
        if (rc == 1) {
            c.state = TState::Idle;
            c.deadline = TClock::now() + Seconds(limits.idleTimeoutSec);
            return true;
        }
        return SslRetry(c, rc);
    }

    // Reads what has come, as far as the current request needs; false when the connection ends.
    bool Read(TConnection& c) {
        char buffer[kChunk];
        while (true) {
            ssize_t n;
            if (c.ssl) {
                c.sslWantsRead = c.sslWantsWrite = false;
                const int rc = SSL_read(c.ssl, buffer, sizeof buffer);
                if (rc <= 0) {
                    // A close_notify from the client ends the connection; other failures go
                    // through SslRetry.
                    if (SSL_get_error(c.ssl, rc) == SSL_ERROR_ZERO_RETURN) return false;
                    return SslRetry(c, rc);
                }
                n = rc;
            } else {
                n = recv(c.fd, buffer, sizeof buffer, 0);
                if (n == 0) return false;
                // EAGAIN means everything available has been read; EINTR also returns true, and
                // the loop polls again.
                if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            }
            c.in.append(buffer, static_cast<size_t>(n));
            if (!Parse(c)) return false;
            // Reading stops once a request is queued or a reply has started, leaving any further
            // bytes for the Parse that follows the reply.
            if (c.state != TState::Reading && c.state != TState::Idle) return true;
        }
    }

    // Feeds the reader; a complete request queues, a malformed one is answered and closes.
    bool Parse(TConnection& c) {
        // With no bytes and no head yet there is nothing to parse, so an idle connection stays
        // Idle on its idle deadline rather than switching to the read deadline.
        if (c.in.empty() && !c.reader.HeadDone()) return true;
        if (c.state == TState::Idle) {
            c.state = TState::Reading;
            // The read deadline starts at the first byte of a request and bounds how long the
            // client may take to send it whole.
            c.deadline = TClock::now() + Seconds(limits.readTimeoutSec);
        }
        const auto result = c.reader.Feed(c.in);
        if (result == THttpRequestReader::TState::Failed) {
            const int status = c.reader.ErrorStatus();
            // A body past the limit is refused in a row the client shows, as a refusal.
            if (status == 413)
                StartReply(c, 200, ErrorReply("Запрос слишком велик или передан не полностью"),
                           false);
            else
                StartReply(c, status,
                           ErrorReply("Запрос не принят: HTTP " + std::to_string(status)), false);
            // True so that the refusal is written; keepAlive false then closes the connection
            // after it.
            return true;
        }
        if (result == THttpRequestReader::TState::Complete) {
            auto& request = c.reader.Request();
            c.keepAlive = request.keepAlive;
            c.address = c.peer;
            // X-Forwarded-For is used only from a trusted proxy, and only its last entry, the one
            // that proxy appended; an entry that is not an IP address leaves the peer address in
            // place.
            if (server.trustedProxies_.count(c.peer)) {
                if (const std::string* forwarded = request.Header("x-forwarded-for")) {
                    const size_t comma = forwarded->rfind(',');
                    const std::string client = CanonicalAddress(
                        comma == std::string::npos ? *forwarded : forwarded->substr(comma + 1));
                    if (!client.empty()) c.address = client;
                }
            }
            c.headOnly = request.method == "HEAD";
            c.state = TState::Queued;
            queued.push_back(c.id);
            return true;
        }
        // The 100 Continue is queued once, and only while the reader still wants the body; it goes
        // out when the socket is writable.
        if (c.reader.HeadDone() && c.reader.Request().expectContinue && !c.continueSent &&
            c.reader.WantsBody()) {
            c.continueSent = true;
            c.out = "HTTP/1.1 100 Continue\r\n\r\n";
            c.outPos = 0;
        }
        return true;
    }

    void StartReply(TConnection& c, int status, std::string body, bool keepAlive) {
        TServerReply reply;
        reply.status = status;
        reply.body = std::move(body);
        c.keepAlive = keepAlive;
        StartReply(c, std::move(reply));
    }

    void StartReply(TConnection& c, TServerReply reply) {
        const bool head = c.headOnly;
        // ++c.served counts this reply: with requestsPerConnection 3, the third reply carries
        // Connection: close. Stopping, or a connection older than connectionTimeSec, also ends
        // keep-alive.
        const bool keepAlive = c.keepAlive && ++c.served < limits.requestsPerConnection &&
                               !server.stopping_ &&
                               TClock::now() < c.born + Seconds(limits.connectionTimeSec);
        c.keepAlive = keepAlive;
        const uint64_t length = reply.fileFd >= 0 ? reply.fileSize : reply.body.size();
        // Head and body in one piece: one write, one packet for a short reply. A "100 Continue"
        // not yet sent whole goes first.
        c.out =
            c.out.substr(c.outPos) + ReplyHead(reply.status, reply.contentType, length, keepAlive);
        if (!head) c.out += reply.body;
        c.outPos = 0;
        // A file body is not copied into out; Write reads it in chunks once the head is sent. For
        // HEAD the file is closed at once.
        if (reply.fileFd >= 0 && !head) {
            c.fileFd = reply.fileFd;
            c.fileLeft = reply.fileSize;
            c.fileOffset = 0;
        } else if (reply.fileFd >= 0) {
            ::close(reply.fileFd);
        }
        c.state = TState::Writing;
        c.deadline = TClock::now() + Seconds(limits.writeTimeoutSec);
    }

    // Sends what is waiting; false when the connection ends.
    bool Write(TConnection& c) {
        while (true) {
            // Once out is fully sent, the next chunk of the file, up to kChunk bytes, is read into
            // it: a 100 KiB file goes out as 64 KiB, then 36 KiB.
            if (c.outPos == c.out.size() && c.fileLeft > 0) {
                c.out.resize(static_cast<size_t>(std::min<uint64_t>(kChunk, c.fileLeft)));
                const ssize_t n = pread(c.fileFd, c.out.data(), c.out.size(), c.fileOffset);
                if (n <= 0) return false;  // the file shrank: the reply cannot be completed
                c.out.resize(static_cast<size_t>(n));
                c.outPos = 0;
                c.fileOffset += n;
                c.fileLeft -= static_cast<uint64_t>(n);
            }
            if (c.outPos == c.out.size()) break;
            const size_t size = std::min(c.out.size() - c.outPos, kChunk);
            ssize_t n;
            if (c.ssl) {
                c.sslWantsRead = c.sslWantsWrite = false;
                const int rc = SSL_write(c.ssl, c.out.data() + c.outPos, static_cast<int>(size));
                if (rc <= 0) return SslRetry(c, rc);
                n = rc;
            } else {
                n = send(c.fd, c.out.data() + c.outPos, size, MSG_NOSIGNAL);
                if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            }
            c.outPos += static_cast<size_t>(n);
            // Each bit of progress renews the write deadline, so the deadline bounds a stall
            // rather than the whole transfer; a 100 Continue sent while Reading leaves the read
            // deadline alone.
            if (c.state == TState::Writing)
                c.deadline = TClock::now() + Seconds(limits.writeTimeoutSec);
        }
        c.out.clear();
        c.outPos = 0;
        // Output sent outside Writing was only a 100 Continue, and the request is still being
        // read.
        if (c.state != TState::Writing) return true;
        // The reply is out.
        if (c.fileFd >= 0) {
            ::close(c.fileFd);
            c.fileFd = -1;
        }
        if (!c.keepAlive) {
            // A half-close: the client sees the end of the reply, while Closing keeps reading its
            // leftover bytes so they do not provoke a reset.
            if (c.ssl) SSL_shutdown(c.ssl);
            shutdown(c.fd, SHUT_WR);
            c.state = TState::Closing;
            c.deadline = TClock::now() + std::chrono::seconds(kLingerSec);
            return true;
        }
        c.reader.Reset();
        c.continueSent = false;
        c.state = TState::Idle;
        c.deadline = TClock::now() + Seconds(limits.idleTimeoutSec);
        // A request that came along with the last one is read now.
        return Parse(c);
    }

    // Drops what comes until the client closes; false then.
    bool Drain(TConnection& c) {
        char buffer[kChunk];
        // At most 16 reads per pass, so a client that keeps sending cannot hold the loop; the
        // linger deadline closes it regardless.
        for (int i = 0; i < 16; ++i) {
            const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n == 0) return false;
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        return true;
    }

    // One pass over a connection after poll; false when it is to be closed.
    bool Step(TConnection& c, short revents) {
        if (revents & (POLLERR | POLLNVAL)) return false;
        if (c.state == TState::Handshake) return Handshake(c);
        // A hang-up while Closing means the client is gone and nothing is left to wait for.
        if (c.state == TState::Closing) return !(revents & POLLHUP) && Drain(c);
        // POLLIN also drives Write, because TLS may have to read before it can write.
        if (!c.out.empty() && (revents & (POLLOUT | POLLIN)))
            if (!Write(c)) return false;
        if ((c.state == TState::Idle || c.state == TState::Reading) &&
            (revents & (POLLIN | POLLHUP)))
            return Read(c);
        // A hang-up while a reply is pending is only remembered; Expire closes the connection once
        // out is empty.
        if (revents & POLLHUP) c.peerClosed = true;
        return true;
    }

    short Events(const TConnection& c, bool readPaused) const {
        if (c.state == TState::Closing) return POLLIN;
        if (c.sslWantsRead) return POLLIN;
        if (c.sslWantsWrite) return POLLOUT;
        short events = 0;
        if (!c.out.empty()) events |= POLLOUT;
        // Past the buffer budget reading stops, but output still flows, so replies can go out and
        // free memory.
        if ((c.state == TState::Idle || c.state == TState::Reading) && !readPaused)
            events |= POLLIN;
        if (c.state == TState::Handshake || c.state == TState::Closing) events |= POLLIN;
        return events;
    }

    void Dispatch() {
        // Queued connections are served in arrival order while workers are free; one whose address
        // already has perAddress requests running is skipped, not dropped, and tried again next
        // pass.
        for (auto it = queued.begin(); it != queued.end() && busy < limits.workers;) {
            auto found = connections.find(*it);
            if (found == connections.end() || found->second->state != TState::Queued) {
                it = queued.erase(it);
                continue;
            }
            TConnection& c = *found->second;
            size_t& mine = perAddressBusy[c.address];
            if (mine >= limits.perAddress) {
                ++it;
                continue;
            }
            ++mine;
            ++busy;
            c.state = TState::Working;
            {
                std::lock_guard lock(mutex);
                // The request is moved out to the worker; the reader is reset only after the reply
                // has been written.
                jobs.push_back({*it, std::move(c.reader.Request()), c.address});
            }
            jobReady.notify_one();
            it = queued.erase(it);
        }
    }

    void Collect() {
        char drain[256];
        while (::read(wake[0], drain, sizeof drain) > 0) {
        }
        std::vector<TDone> finished;
        {
            std::lock_guard lock(mutex);
            finished.swap(done);
        }
        for (auto& d : finished) {
            // busy drops for every finished job, even when its connection is gone, since the job
            // did occupy a worker.
            --busy;
            auto it = connections.find(d.id);
            // A reply whose connection is gone still owns its file, and no TConnection will close
            // it.
            if (it == connections.end()) {
                if (d.reply.fileFd >= 0) ::close(d.reply.fileFd);
                continue;
            }
            TConnection& c = *it->second;
            if (--perAddressBusy[c.address] == 0) perAddressBusy.erase(c.address);
            if (c.doomed) {
                if (d.reply.fileFd >= 0) ::close(d.reply.fileFd);
                // Leaving Working lets Close erase the connection instead of marking it again.
                c.state = TState::Writing;
                Close(d.id);
                continue;
            }
            StartReply(c, std::move(d.reply));
            // Writing at once lets a short reply go out without waiting for the next poll.
            if (!Write(c)) Close(d.id);
        }
    }

    void Expire() {
        const auto now = TClock::now();
        std::vector<uint64_t> expired;
        for (const auto& [id, c] : connections) {
            // Working connections have no deadline, and Close would only mark them.
            if (c->state == TState::Working) continue;
            const bool lifeOver = now >= c->born + Seconds(limits.connectionTimeSec);
            // A Queued request waits for a worker without a deadline, but connectionTimeSec still
            // applies.
            const bool stateOver = c->state != TState::Queued && now >= c->deadline;
            if (lifeOver || stateOver || (c->peerClosed && c->out.empty())) expired.push_back(id);
        }
        for (uint64_t id : expired) Close(id);
    }

    void Run() {
        std::vector<pollfd> fds;
        std::vector<uint64_t> ids;
        while (!server.stopping_) {
            size_t buffered = 0;
            for (const auto& [id, c] : connections) buffered += c->Buffered();
            // Past the budget, requests already begun wait for their bytes until it frees.
            const bool readPaused = buffered > limits.bufferedBytes;
            fds.clear();
            ids.clear();
            fds.push_back({wake[0], POLLIN, 0});
            // The listener is polled only below the connection limit, so extra connects wait in
            // the backlog instead of waking the loop over and over.
            fds.push_back({server.listenFd_,
                           static_cast<short>(connections.size() < limits.connections ? POLLIN : 0),
                           0});
            bool pending = false;
            for (const auto& [id, c] : connections) {
                const short events = Events(*c, readPaused);
                // OpenSSL may hold bytes already read off the socket.
                if (c->ssl && (c->state == TState::Idle || c->state == TState::Reading) &&
                    !readPaused && SSL_pending(c->ssl) > 0)
                    pending = true;
                // A request in the workers' hands waits unwatched: a hang-up would wake the
                // loop over and over.
                const bool watched = c->state != TState::Queued && c->state != TState::Working;
                // A descriptor of -1 makes poll skip the entry while keeping fds aligned with ids.
                fds.push_back({watched ? c->fd : -1, events, 0});
                ids.push_back(id);
            }
            // Bytes OpenSSL has already buffered would not wake poll, so poll does not wait while
            // any exist.
            const int rc = poll(fds.data(), fds.size(), pending ? 0 : kTickMs);
            if (rc < 0 && errno != EINTR) break;
            if (fds[0].revents) Collect();
            for (size_t i = 0; i < ids.size(); ++i) {
                auto it = connections.find(ids[i]);
                if (it == connections.end()) continue;
                TConnection& c = *it->second;
                // Offset by 2 for the wake pipe and the listener at the front of fds.
                short revents = fds[i + 2].revents;
                if (c.ssl && !readPaused && SSL_pending(c.ssl) > 0) revents |= POLLIN;
                if (revents && !Step(c, revents)) Close(ids[i]);
            }
            // Accepting after the pass over ids keeps new connections out of this round.
            if (fds[1].revents & POLLIN) Accept();
            Expire();
            // Dispatch runs after Expire, so ids of connections just closed are dropped from
            // queued rather than handed out.
            Dispatch();
        }
    }
};

TGuardedServer::TGuardedServer(TServerLimits limits, TRequestHandler handler)
    : limits_(limits), handler_(std::move(handler)) {}

TGuardedServer::~TGuardedServer() {
    if (listenFd_ >= 0) ::close(listenFd_);
}

void TGuardedServer::UseTls(const std::string& certFile, const std::string& keyFile) {
    // The context is built in full and installed only when every step succeeds, so a failure
    // leaves the server as it was.
    auto tls = std::make_unique<TTls>();
    tls->ctx = SSL_CTX_new(TLS_server_method());
    // TLS 1.2 suites: forward secrecy (ECDHE) and authenticated encryption only.
    constexpr const char* kTls12Ciphers =
        "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
        "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
        "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";
    if (!tls->ctx || SSL_CTX_set_min_proto_version(tls->ctx, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_cipher_list(tls->ctx, kTls12Ciphers) != 1 ||
        SSL_CTX_use_certificate_chain_file(tls->ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls->ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(tls->ctx) != 1) {
        ERR_clear_error();
        throw std::runtime_error("the certificate or key cannot be used");
    }
    // The server's cipher order wins over the client's, and renegotiation is refused.
    SSL_CTX_set_options(tls->ctx, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
    // Partial writes let SSL_write report a chunk sent in part, and a moving buffer lets a retry
    // pass a new pointer after out is reallocated; released buffers save memory on idle
    // connections.
    SSL_CTX_set_mode(tls->ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                                   SSL_MODE_RELEASE_BUFFERS);
    tls_ = std::move(tls);
}

void TGuardedServer::TrustProxy(const std::string& address) {
    // Stored in canonical form, so it matches the text PeerAddress produces for peers.
    const std::string canonical = CanonicalAddress(address);
    if (canonical.empty()) throw std::runtime_error("not an IP address: " + address);
    trustedProxies_.insert(canonical);
}

void TGuardedServer::Bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // AI_NUMERICSERV because the port is given as a number; the first address that both binds and
    // listens is used.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        throw std::runtime_error("unknown address " + host);
    for (addrinfo* a = found; a && listenFd_ < 0; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        const int yes = 1;
        // SO_REUSEADDR lets a restarted server bind while old connections on the port are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 512) == 0)
            listenFd_ = fd;
        else
            ::close(fd);
    }
    freeaddrinfo(found);
    if (listenFd_ < 0)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
}

void TGuardedServer::Run() {
    // The loop and its worker threads live only for this call; the loop ends on stopping_ or a
    // poll error, and its destructor joins the workers.
    TLoop loop(*this);
    loop.Run();
}

}  // namespace zentrix::server
