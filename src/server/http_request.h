#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrix::server {

// What one request may take. A head past its limits gets 431, a body past its limit 413.
struct THttpRequestLimits {
    size_t headBytes = 16 * 1024;  // request line and headers, trailers of a chunked body too
    size_t headerCount = 64;
    size_t bodyBytes = 8u << 20;
};

struct THttpRequest {
    std::string method, target;
    int minorVersion = 1;                                      // HTTP/1.x
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    bool keepAlive = true;
    bool expectContinue = false;

    // The value of the first header of that (lower-case) name; null when there is none.
    const std::string* Header(std::string_view name) const;
};

// Reads one HTTP/1.x request at a time from the bytes of a connection, strictly: one
// Content-Length (repeated only with the same value), "chunked" as the only transfer coding and
// never beside a Content-Length, chunk extensions skipped and trailers read and dropped. Memory
// stays within the limits whatever the client sends.
class THttpRequestReader {
  public:
    enum class TState { NeedMore, Complete, Failed };

    explicit THttpRequestReader(THttpRequestLimits limits) : limits_(limits) {}

    // Parses from `input`, erasing what it used; bytes of a following request stay there.
    TState Feed(std::string& input);
    // The head has been read (a client waiting for "100 Continue" may be told to go on).
    bool HeadDone() const { return phase_ != TPhase::Head; }
    // Whether body bytes are still expected.
    bool WantsBody() const { return phase_ == TPhase::Body || phase_ == TPhase::ChunkSize; }
    THttpRequest& Request() { return request_; }
    const THttpRequest& Request() const { return request_; }
    // After Failed: the status to answer (400, 413, 431, 501, 505) and why.
    int ErrorStatus() const { return errorStatus_; }
    const std::string& ErrorText() const { return errorText_; }
    // Ready for the next request.
    void Reset();

  private:
    enum class TPhase { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    TState Fail(int status, std::string text);
    TState ParseHead(std::string_view head);
    // Where the head ends (after its empty line), npos while it has not all arrived.
    size_t HeadEnd(std::string_view input);
    // Moves the body bytes that have come (of the body or the chunk); true when all are there.
    bool TakeBody(const std::string& input);
    // One line (without its end) from input at pos_; false when it has not all arrived.
    bool Line(const std::string& input, std::string_view& line, size_t maxLength, bool& tooLong);

    THttpRequestLimits limits_;
    THttpRequest request_;
    TPhase phase_ = TPhase::Head;
    size_t pos_ = 0;
    size_t remaining_ = 0;  // of the body or of the current chunk
    size_t trailerBytes_ = 0, trailerLines_ = 0;
    size_t scanned_ = 0, headLines_ = 0;  // of the head so far
    int errorStatus_ = 0;
    std::string errorText_;
};

// "Bad Request" and the like for a status.
const char* HttpReason(int status);

}  // namespace zentrix::server
