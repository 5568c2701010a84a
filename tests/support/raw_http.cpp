#include "support/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace zentrix::test {

TRawConnection::TRawConnection(int port, const std::string& source) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    // The source address is what the socket binds to; port 0 in `from` lets the system pick the
    // source port.
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        if (fd_ >= 0) close(fd_);
        throw std::runtime_error("cannot connect from " + source);
    }
}

TRawConnection::~TRawConnection() {
    close(fd_);
}

bool TRawConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE;
        // after a partial send the loop sends the remaining bytes.
        const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool TRawConnection::Fill(int timeoutMs) {
    if (closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout or a poll error returns false without setting closed_, so a later call can still
    // read.
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char chunk[65536];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    // 0 means the peer closed the connection and a negative value means an error; both mark the
    // connection closed for good.
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
}

TRawConnection::TReply TRawConnection::Read(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Recomputes the milliseconds left until `end` on each call, clamped at 0 so that poll never
    // receives a negative, wait-forever timeout.
    auto left = [&] {
        return static_cast<int>(
            std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count()));
    };
    size_t headEnd;
    while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
        if (!Fill(left())) return {};
    TReply reply;
    reply.head = buffer_.substr(0, headEnd + 4);
    // Characters 9 to 11 of the status line: "HTTP/1.1 404 Not Found" gives 404.
    reply.status = std::stoi(reply.head.substr(9, 3));
    size_t length = 0;
    const size_t at = reply.head.find("Content-Length:");
    // 15 is the length of "Content-Length:", and stoul skips the spaces after it; with no such
    // header the body is empty.
    if (at != std::string::npos) length = std::stoul(reply.head.substr(at + 15));
    while (buffer_.size() < headEnd + 4 + length)
        if (!Fill(left())) return {};
    reply.body = buffer_.substr(headEnd + 4, length);
    buffer_.erase(0, headEnd + 4 + length);
    return reply;
}

bool TRawConnection::ClosedWithin(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!closed_ && std::chrono::steady_clock::now() < end) {
        Fill(50);
        // Clearing after every round drops whatever the server sent.
        buffer_.clear();
    }
    return closed_;
}

std::string FormPostText(const std::string& path, const std::string& body,
                         const std::string& extraHeaders) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace zentrix::test
