/*
 * A strict, incremental reader of HTTP/1.x requests. Feed is called each time bytes arrive, and it
 * advances a phase machine: Head, then Body for a Content-Length or ChunkSize, ChunkData and
 * ChunkEnd repeated until a zero-size chunk leads to Trailer, then Done. The machine resumes from
 * pos_, remaining_ and scanned_ between calls. ParseHead checks the request line and headers and
 * picks the body framing. HeadEnd, Line and TakeBody consume bytes at pos_, and Feed then erases
 * what was used from the caller's buffer. After Complete or Failed the caller reads Request() or
 * ErrorStatus() and calls Reset before the next request.
 */
#include "server/http_request.h"

#include <algorithm>
#include <charconv>

#include "util/strings.h"

namespace zentrix::server {

namespace {

// A chunk-size line with its extensions.
constexpr size_t kChunkLineMax = 1024;

// The token characters of HTTP, which are the only ones allowed in a method or a header name.
bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Trims spaces and tabs from the front, and also '\r' from the back, so a line still carrying its
// CR trims the same way.
std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Whether the comma-separated list holds the token, letters compared without regard to case.
bool HasToken(std::string_view list, std::string_view token) {
    // The comparison ignores case, so "Keep-Alive, Upgrade" holds "keep-alive".
    for (const auto& part : SplitAny(list, ","))
        if (SameText(TrimSpaces(part), token)) return true;
    return false;
}

}  // namespace

// This is a linear scan that returns the first match. Stored names are lower-cased by ParseHead,
// so a mixed-case name passed here never matches.
const std::string* THttpRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (n == name) return &v;
    return nullptr;
}

const char* HttpReason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            // Any status without a listed phrase still gets a non-empty reason.
            return "Error";
    }
}

void THttpRequestReader::Reset() {
    // Everything per-request goes, including scanned_ and headLines_, because HeadEnd would
    // otherwise resume scanning at an offset of the previous request's head.
    request_ = {};
    phase_ = TPhase::Head;
    pos_ = remaining_ = trailerBytes_ = trailerLines_ = scanned_ = headLines_ = 0;
    errorStatus_ = 0;
    errorText_.clear();
}

THttpRequestReader::TState THttpRequestReader::Fail(int status, std::string text) {
    errorStatus_ = status;
    errorText_ = std::move(text);
    return TState::Failed;
}

THttpRequestReader::TState THttpRequestReader::ParseHead(std::string_view head) {
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        // A head passed in from Feed ends with its empty line, so the last piece always ends in
        // '\n'. The npos branch only covers a head without one.
        const size_t nl = head.find('\n');
        std::string_view line = head.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        head.remove_prefix(nl == std::string_view::npos ? head.size() : nl + 1);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) return Fail(400, "empty request");
    // The request line: METHOD SP target SP HTTP/1.x
    const std::string_view first = lines[0];
    // The target lies between the first and the last space. For "GET / HTTP/1.1", sp1 is 3 and sp2
    // is 5, so the target is "/". A line with one space has sp1 equal to sp2 and is refused.
    const size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return Fail(400, "malformed request line");
    request_.method = std::string(first.substr(0, sp1));
    request_.target = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
    const std::string_view version = first.substr(sp2 + 1);
    if (request_.method.empty() ||
        !std::all_of(request_.method.begin(), request_.method.end(), IsTokenChar))
        return Fail(400, "malformed method");
    // The target cannot be empty, and it cannot contain a space; a space would mean more than two
    // separators in the line.
    if (request_.target.empty() || request_.target.find(' ') != std::string::npos)
        return Fail(400, "malformed target");
    // Only "HTTP/1." followed by one digit passes. "HTTP/2.0" gets 505 because it is still HTTP,
    // while "FOO/1.1" gets 400.
    if (version.size() != 8 || version.substr(0, 7) != "HTTP/1." || version[7] < '0' ||
        version[7] > '9')
        return Fail(version.substr(0, 5) == "HTTP/" ? 505 : 400, "unsupported version");
    request_.minorVersion = version[7] - '0';
    // This counts header lines only, without the request line. HeadEnd's line count already
    // bounded the whole head more loosely.
    if (lines.size() - 1 > limits_.headerCount) return Fail(431, "too many headers");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const size_t colon = line.find(':');
        // A folded line (starting with a blank) is obsolete and refused, as is a blank name.
        if (colon == std::string_view::npos || colon == 0 ||
            !std::all_of(line.begin(), line.begin() + static_cast<long>(colon), IsTokenChar))
            return Fail(400, "malformed header");
        // Values are trimmed on both sides before they are stored, so the later checks compare
        // exact text.
        request_.headers.emplace_back(LowerCase(line.substr(0, colon)),
                                      std::string(TrimSpaces(line.substr(colon + 1))));
    }
    // The body's length: every Content-Length value the same, no other coding than chunked.
    std::string length;
    bool chunked = false;
    for (const auto& [name, value] : request_.headers) {
        if (name == "content-length") {
            // A list such as "5, 5", or repeated headers, is accepted when every value is equal.
            // "5, 6" is refused with 400.
            for (const auto& part : SplitAny(value, ",")) {
                const std::string v(TrimSpaces(part));
                if (v.empty() ||
                    !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    return Fail(400, "malformed Content-Length");
                if (!length.empty() && length != v) return Fail(400, "conflicting Content-Length");
                length = v;
            }
        } else if (name == "transfer-encoding") {
            // A second Transfer-Encoding header, or any coding list other than plain "chunked"
            // (such as "gzip, chunked"), gets 501.
            if (chunked || !SameText(TrimSpaces(value), "chunked"))
                return Fail(501, "unsupported Transfer-Encoding");
            chunked = true;
        } else if (name == "expect") {
            if (!SameText(value, "100-continue")) return Fail(400, "unsupported Expect");
            // An Expect from an HTTP/1.0 client is accepted but never answered with 100 Continue.
            request_.expectContinue = request_.minorVersion >= 1;
        }
    }
    if (chunked && !length.empty()) return Fail(400, "Content-Length beside Transfer-Encoding");
    // HTTP/1.1 keeps the connection open unless it is told "close". HTTP/1.0 closes it unless it
    // is told "keep-alive". A missing header takes each version's default.
    if (const std::string* connection = request_.Header("connection"))
        request_.keepAlive = request_.minorVersion >= 1 ? !HasToken(*connection, "close")
                                                        : HasToken(*connection, "keep-alive");
    else
        request_.keepAlive = request_.minorVersion >= 1;
    // The chunked body's size is unknown here; each chunk is checked against bodyBytes as it
    // arrives.
    if (chunked) {
        phase_ = TPhase::ChunkSize;
        return TState::NeedMore;
    }
    size_t bytes = 0;
    if (!length.empty()) {
        // The value is all digits by now, so from_chars can only fail by overflowing size_t. Such
        // a length is reported as too large rather than malformed.
        const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), bytes);
        if (ec != std::errc() || end != length.data() + length.size())
            return Fail(413, "body too large");
    }
    if (bytes > limits_.bodyBytes) return Fail(413, "body too large");
    // Without any Content-Length the body is empty. Body phase then completes at once, with
    // remaining_ equal to 0.
    remaining_ = bytes;
    phase_ = TPhase::Body;
    return TState::NeedMore;
}

size_t THttpRequestReader::HeadEnd(std::string_view input) {
    // Scans only what arrived since the last call: a head sent a byte at a time costs no more.
    for (size_t i = scanned_; i < input.size(); ++i) {
        if (input[i] != '\n') continue;
        // When the newline is the last byte, or is followed only by '\r', it is not yet known
        // whether the head ends here. scanned_ stays on this newline so that the next call looks
        // at it again.
        if (i + 1 >= input.size() || (input[i + 1] == '\r' && i + 2 >= input.size())) {
            scanned_ = i;
            return std::string_view::npos;
        }
        // headLines_ counts every line end seen, including the request line and the final empty
        // line. Feed compares it with headerCount + 2.
        ++headLines_;
        if (input[i + 1] == '\n') return i + 2;
        // The head ends on "\n\n" or "\n\r\n". For "GET / HTTP/1.1\r\n\r\n", the '\n' at 15 is
        // followed by "\r\n", so the end is 18.
        if (input[i + 1] == '\r' && input[i + 2] == '\n') return i + 3;
    }
    scanned_ = input.size();
    return std::string_view::npos;
}

bool THttpRequestReader::TakeBody(const std::string& input) {
    // Only the bytes of this body or chunk are taken. Anything beyond them, such as the next chunk
    // line or a pipelined request, stays at pos_.
    const size_t take = std::min(remaining_, input.size() - pos_);
    request_.body.append(input, pos_, take);
    pos_ += take;
    remaining_ -= take;
    return remaining_ == 0;
}

bool THttpRequestReader::Line(const std::string& input, std::string_view& line, size_t maxLength,
                              bool& tooLong) {
    const size_t nl = input.find('\n', pos_);
    if (nl == std::string::npos) {
        // A line with no newline yet fails as soon as its pending bytes exceed maxLength. This
        // bounds what a client can make the reader hold.
        tooLong = input.size() - pos_ > maxLength;
        return false;
    }
    line = std::string_view(input).substr(pos_, nl - pos_);
    // The length is checked before the CR is removed. With maxLength 2, a chunk end of "\r\n"
    // passes as a one-byte line.
    tooLong = line.size() > maxLength;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = nl + 1;
    return true;
}

THttpRequestReader::TState THttpRequestReader::Feed(std::string& input) {
    TState state = TState::NeedMore;
    while (state == TState::NeedMore) {
        if (phase_ == TPhase::Head) {
            // Blank lines before a request are tolerated.
            if (pos_ == 0 && scanned_ == 0) {
                const size_t start = input.find_first_not_of("\r\n");
                input.erase(0, start == std::string::npos ? input.size() : start);
            }
            const size_t end = HeadEnd(input);
            const size_t headSize = end == std::string::npos ? input.size() : end;
            // A head that has not ended is measured by everything buffered so far. An oversized
            // head therefore fails without waiting for its end.
            if (headSize > limits_.headBytes || headLines_ > limits_.headerCount + 2)
                return Fail(431, "request head too large");
            if (end == std::string::npos) break;
            state = ParseHead(std::string_view(input).substr(0, end));
            // pos_ stays 0 throughout the head phase, so scanned_ remains a valid offset into
            // input. Only now do the body bytes start at pos_.
            pos_ = end;
            // If ParseHead failed, the loop ends and the head is erased before Failed is returned.
            continue;
        }
        if (phase_ == TPhase::Body) {
            if (!TakeBody(input)) break;
            phase_ = TPhase::Done;
            state = TState::Complete;
            continue;
        }
        std::string_view line;
        bool tooLong = false;
        if (phase_ == TPhase::ChunkSize) {
            if (!Line(input, line, kChunkLineMax, tooLong)) {
                if (tooLong) return Fail(400, "chunk line too long");
                break;
            }
            if (tooLong) return Fail(400, "chunk line too long");
            // Extensions after ';' are ignored, and the size is read as hex. For "1a;x=y", 26
            // bytes follow.
            std::string_view size = TrimSpaces(line.substr(0, line.find(';')));
            size_t bytes = 0;
            const auto [end, ec] =
                std::from_chars(size.data(), size.data() + size.size(), bytes, 16);
            if (size.empty() || ec != std::errc() || end != size.data() + size.size())
                return ec == std::errc::result_out_of_range ? Fail(413, "body too large")
                                                            : Fail(400, "malformed chunk size");
            // The check subtracts rather than adds, so it cannot overflow; body.size() never
            // exceeds bodyBytes. With 8 MiB allowed and 8 MiB minus 10 already read, a chunk of
            // 0x10 gets 413.
            if (bytes > limits_.bodyBytes - request_.body.size())
                return Fail(413, "body too large");
            remaining_ = bytes;
            // A zero-size chunk ends the data, and only the trailer remains.
            phase_ = bytes == 0 ? TPhase::Trailer : TPhase::ChunkData;
        } else if (phase_ == TPhase::ChunkData) {
            if (!TakeBody(input)) break;
            phase_ = TPhase::ChunkEnd;
        } else if (phase_ == TPhase::ChunkEnd) {
            if (!Line(input, line, 2, tooLong)) {
                if (tooLong) return Fail(400, "malformed chunk end");
                break;
            }
            // The line after a chunk's data must be empty. Data longer than the announced size
            // fails here.
            if (!line.empty()) return Fail(400, "malformed chunk end");
            phase_ = TPhase::ChunkSize;
        } else if (phase_ == TPhase::Trailer) {
            if (!Line(input, line, limits_.headBytes, tooLong)) {
                if (tooLong) return Fail(431, "trailer too large");
                break;
            }
            // The 2 added for each line counts its line end. The final empty line is counted both
            // in bytes and as one of the headerCount + 1 lines allowed.
            trailerBytes_ += line.size() + 2;
            if (tooLong || trailerBytes_ > limits_.headBytes ||
                ++trailerLines_ > limits_.headerCount + 1)
                return Fail(431, "trailer too large");
            // Trailer fields are checked for a colon and then dropped; they never reach
            // request_.headers.
            if (line.empty()) {
                phase_ = TPhase::Done;
                state = TState::Complete;
            } else if (line.find(':') == std::string_view::npos) {
                return Fail(400, "malformed trailer");
            }
        } else {
            break;
        }
    }
    // What was used goes, so that a long chunked body does not keep its framing.
    input.erase(0, pos_);
    // Resetting pos_ keeps it relative to the erased buffer. Bytes of a pipelined request stay at
    // the front of input for the next Feed after Reset.
    pos_ = 0;
    return state;
}

}  // namespace zentrix::server
