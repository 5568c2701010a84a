/*
 * Accepts loopback connections on its own thread, connects each one to the next backend port in
 * turn, and starts a Pipe thread that copies bytes between the two sockets. stopping_ is shared by
 * the acceptor and every pipe, and each of them checks it at least every 100 ms, because every
 * poll waits no longer than that. The destructor sets it, joins the acceptor before closing the
 * listening socket, then joins the pipes, each of which closes its own two sockets.
 */
#include "support/tcp_balancer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zentrix::test {

namespace {

int ConnectLocal(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returns the connected socket, or -1 after closing it when the socket or the connect fails.
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

// Passes bytes both ways until either side closes, then closes both.
void Pipe(int a, int b, const std::atomic<bool>& stopping) {
    char buffer[64 * 1024];
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    while (!stopping) {
        if (poll(fds, 2, 100) < 0) break;
        bool done = false;
        for (int i = 0; i < 2 && !done; ++i) {
            // POLLHUP and POLLERR also lead to a read, which then returns 0 or -1 and ends the
            // pipe.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                done = true;
                break;
            }
            // write may take only part of the chunk, so the loop goes on from `sent` until the
            // whole chunk is written.
            for (ssize_t sent = 0; sent < n && !done;) {
                const ssize_t w =
                    write(fds[1 - i].fd, buffer + sent, static_cast<size_t>(n - sent));
                if (w <= 0) done = true;
                sent += w;
            }
        }
        if (done) break;
    }
    close(a);
    close(b);
}

}  // namespace

TTcpBalancer::TTcpBalancer(std::vector<int> backendPorts) : backends_(std::move(backendPorts)) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding port 0 lets the system choose one; getsockname reads the chosen port back into sa.
    socklen_t size = sizeof sa;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        listen(listenFd_, 128) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &size) != 0)
        throw std::runtime_error("the balancer cannot listen");
    port_ = ntohs(sa.sin_port);
    // The thread starts last, once listenFd_ and port_ are set.
    acceptor_ = std::thread([this] { Accept(); });
}

TTcpBalancer::~TTcpBalancer() {
    stopping_ = true;
    acceptor_.join();
    close(listenFd_);
    for (auto& t : pipes_) t.join();
}

void TTcpBalancer::Accept() {
    // next carries over between connections: with ports A and B, connections go A, B, A. If A
    // refuses, that connection goes to B, next moves to 2, and the next connection tries A again.
    size_t next = 0;
    pollfd fd = {listenFd_, POLLIN, 0};
    while (!stopping_) {
        if (poll(&fd, 1, 100) <= 0) continue;
        const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // The next backend that answers; one that is down is passed over, as balancers do.
        int backend = -1;
        // At most one try per backend; when all of them refuse, the client is closed.
        for (size_t tries = 0; tries < backends_.size() && backend < 0; ++tries)
            backend = ConnectLocal(backends_[next++ % backends_.size()]);
        if (backend < 0) {
            close(client);
            continue;
        }
        // The threads are joined only in the destructor, so pipes_ grows by one for each
        // connection.
        pipes_.emplace_back(Pipe, client, backend, std::cref(stopping_));
    }
}

}  // namespace zentrix::test
