/*
 * Checks that THttpRequestReader parses requests incrementally from a growing buffer. After each
 * piece the test calls Feed with everything received so far, and the reader answers NeedMore until
 * it reaches Complete or Failed. The tests check three things: the result does not depend on how
 * the text is split; bytes after a finished request stay in the buffer for the next request after
 * Reset; and malformed or oversized input fails with the status that ErrorStatus reports.
 */
#include "server/http_request.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zentrix::server {
namespace {

using TState = THttpRequestReader::TState;

// Feeds the text in pieces of the given size; the state after the last piece.
TState FeedInPieces(THttpRequestReader& reader, const std::string& text, size_t piece,
                    std::string& input, size_t& fed) {
    // Starting at NeedMore makes the loop run at least once for any non-empty text.
    TState state = TState::NeedMore;
    // The loop stops as soon as the reader leaves NeedMore, so nothing past that piece is
    // appended; fed ends just past the last piece handed over, e.g. 1000 for a single piece of
    // 1000.
    for (fed = 0; fed < text.size() && state == TState::NeedMore; fed += piece) {
        input += text.substr(fed, piece);
        state = reader.Feed(input);
    }
    // Clamps an overshoot such as 1000 down to the text's length, so the caller's text.substr(fed)
    // is empty rather than out of range.
    fed = std::min(fed, text.size());
    return state;
}

TEST(HttpRequestReader, ReadsTheSameWhateverThePieces) {
    // The text has several traps: a bare CRLF before the request line, a header name in upper
    // case, "Close" in mixed case, and a 7-byte body "fltid=1" followed directly by a second
    // request.
    const std::string text =
        "\r\nPOST /scripts/x.php?a=1 HTTP/1.1\r\nHost: h\r\nCONTENT-LENGTH: 7\r\n"
        "Connection: Close\r\n\r\nfltid=1GET /next HTTP/1.0\r\n\r\n";
    // One byte at a time, pieces of 3 that split CRLFs and tokens, and the whole text at once.
    for (size_t piece : {size_t(1), size_t(3), size_t(1000)}) {
        THttpRequestReader reader({});
        std::string input;
        size_t fed = 0;
        ASSERT_EQ(FeedInPieces(reader, text, piece, input, fed), TState::Complete) << piece;
        const auto& r = reader.Request();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/scripts/x.php?a=1");
        EXPECT_EQ(r.body, "fltid=1");
        // Connection: Close turns keep-alive off whatever the value's case.
        EXPECT_FALSE(r.keepAlive);
        // A lower-case lookup finds the header that was sent as CONTENT-LENGTH.
        ASSERT_NE(r.Header("content-length"), nullptr);
        // The next request stays for the next turn.
        reader.Reset();
        // Bytes the reader left in input come first, then what was never fed; with pieces of 1000
        // the second request is already in input and the substring is empty.
        input += text.substr(fed);
        EXPECT_EQ(reader.Feed(input), TState::Complete) << piece;
        EXPECT_EQ(reader.Request().target, "/next");
        EXPECT_FALSE(reader.Request().keepAlive);  // HTTP/1.0 without keep-alive
    }
}

TEST(HttpRequestReader, ChunkedBodiesWithExtensionsAndTrailers) {
    const std::string text =
        "POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\nExpect: 100-continue\r\n\r\n"
        "5;name=\"v\"\r\nhello\r\nA\r\n, world!!!\r\n0;last\r\nX-Sum: 1\r\nX-B: 2\r\n\r\n";
    for (size_t piece : {size_t(1), size_t(7), size_t(1000)}) {
        THttpRequestReader reader({});
        std::string input;
        size_t fed = 0;
        ASSERT_EQ(FeedInPieces(reader, text, piece, input, fed), TState::Complete) << piece;
        EXPECT_EQ(reader.Request().body, "hello, world!!!");
        EXPECT_TRUE(reader.Request().expectContinue);
        // Feed removes every consumed byte, up to the trailer's closing CRLF, so nothing is left
        // behind.
        EXPECT_TRUE(input.empty());
    }
}

TEST(HttpRequestReader, RefusesWhatIsAmbiguousOrTooLarge) {
    THttpRequestLimits limits;
    // With a limit of 100: a length of 101 fails, a chunk of hex 65 (101) fails, and two chunks of
    // hex 40 (64 each, 128 in all) fail at the second.
    limits.bodyBytes = 100;
    const std::string many = [] {
        std::string h;
        for (int i = 0; i < 65; ++i) h += "X-" + std::to_string(i) + ": v\r\n";
        return h;
    }();
    const struct {
        const char* what;
        std::string text;
        int status;
    } cases[] = {
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"a length list", "POST / HTTP/1.1\r\nContent-Length: 2, 3\r\n\r\n", 400},
        {"a signed length", "POST / HTTP/1.1\r\nContent-Length: +2\r\n\r\n", 400},
        {"length and chunked",
         "POST / HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"chunked twice",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n",
         501},
        {"gzip", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", 501},
        {"a folded line", "GET / HTTP/1.1\r\nA: 1\r\n  2\r\n\r\n", 400},
        {"a space before the colon", "GET / HTTP/1.1\r\nA : 1\r\n\r\n", 400},
        {"HTTP/2", "GET / HTTP/2.0\r\n\r\n", 505},
        {"no version", "GET /\r\n\r\n", 400},
        {"65 headers", "GET / HTTP/1.1\r\n" + many + "\r\n", 431},
        {"a long head", "GET / HTTP/1.1\r\nA: " + std::string(17000, 'a'), 431},
        {"a large body", "POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n", 413},
        {"a huge length", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         413},
        {"a large chunk", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n65\r\n", 413},
        {"chunks past the limit",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'a') +
             "\r\n40\r\n",
         413},
        {"a bad chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"a chunk without its end",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", 400},
        {"an endless trailer",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nT: " + std::string(17000, 't'),
         431},
    };
    for (const auto& c : cases) {
        THttpRequestReader reader(limits);
        std::string input = c.text;
        // Each case gets the whole text at once; several cases never finish (a long head, a chunk
        // without data), so the failure must come from a limit before any end is seen.
        EXPECT_EQ(reader.Feed(input), TState::Failed) << c.what;
        EXPECT_EQ(reader.ErrorStatus(), c.status) << c.what;
    }
}

}  // namespace
}  // namespace zentrix::server
