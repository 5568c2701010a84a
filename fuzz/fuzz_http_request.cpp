// The server's request reader: the input arrives in pieces whose sizes its first byte sets; the
// reader never takes more than its limits, whatever comes, and reads requests one after another.
#include "fuzz_support.h"
#include "server/http_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zentrix::server;
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 64;
    const std::string text(zentrix::fuzz::Bytes(data + 1, size - 1));
    THttpRequestLimits limits;
    limits.headBytes = 512;
    limits.headerCount = 8;
    limits.bodyBytes = 256;
    THttpRequestReader reader(limits);
    std::string input;
    for (size_t at = 0; at < text.size(); at += piece) {
        input += text.substr(at, piece);
        auto state = reader.Feed(input);
        while (state == THttpRequestReader::TState::Complete) {
            if (reader.Request().body.size() > limits.bodyBytes ||
                reader.Request().headers.size() > limits.headerCount)
                std::abort();
            reader.Reset();
            state = reader.Feed(input);
        }
        if (state == THttpRequestReader::TState::Failed) {
            if (reader.ErrorStatus() < 400) std::abort();
            break;
        }
        // What waits in the buffer stays within a head, a chunk line or a body's worth.
        if (input.size() > limits.headBytes + limits.bodyBytes + 1024 + piece) std::abort();
    }
    return 0;
}
