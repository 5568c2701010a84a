#pragma once

#include <string>
#include <string_view>

namespace zentrix::test {

// A plain TCP connection to a local server, for requests a real client would never send: bytes
// as given, at the pace the test sets, from any loopback source address.
class TRawConnection {
  public:
    // Raises std::runtime_error when the connection is refused.
    explicit TRawConnection(int port, const std::string& source = "127.0.0.1");
    ~TRawConnection();
    TRawConnection(const TRawConnection&) = delete;
    TRawConnection& operator=(const TRawConnection&) = delete;

    // False when the server has closed the connection.
    bool Send(std::string_view bytes);

    struct TReply {
        int status = 0;  // 0: none came whole within the time
        std::string head, body;
    };
    // The next reply (head, and a body of its Content-Length).
    TReply Read(int timeoutMs = 20000);
    // Whether the server closes the connection within the time; what it sends is dropped.
    bool ClosedWithin(int timeoutMs);
    int Fd() const { return fd_; }

  private:
    // Waits for bytes; false at the end of the time or of the connection.
    bool Fill(int timeoutMs);

    int fd_ = -1;
    std::string buffer_;
    bool closed_ = false;
};

// A form post as text: request line, Host, the extra header lines (each ending in CR LF),
// Content-Length and the body.
std::string FormPostText(const std::string& path, const std::string& body,
                         const std::string& extraHeaders = "");

}  // namespace zentrix::test
