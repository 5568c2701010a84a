// zentrix-server against clients that are slow, many, greedy or malformed: the real program on a
// free local port, over raw connections where a real client would not behave that way.
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "exchange/http_helpers.h"
#include "exchange/text_extract.h"
#include "support/catalog_server.h"
#include "support/raw_http.h"
#include "support/temp_dir.h"
#include "support/web_server.h"

namespace zentrix::server {
namespace {

using test::TRawConnection;

const std::string kList = test::FormPostText("/scripts/scr_getlist.php", "fltid=1");

bool IsResult(const std::string& body) {
    return body.rfind("<result>", 0) == 0 &&
           ExtractBetween(body, "<error>", "</error>", TMissingEnd::Raise).empty();
}

// A source address of the loopback range per client: "127.0.1.N".
std::string Source(int n) {
    return "127.0.1." + std::to_string(n + 1);
}

// The server's resident memory in KiB, from /proc.
long ResidentKib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Thirty-two clients, each from its own address, send requests a byte every half second and
// begin the next as soon as one is done: every worker would be theirs if reading held one.
// Another user's listing is answered at once all the same.
TEST(ServerGuards, SlowClientsDoNotStallOthers) {
    test::TCatalogServer server("", false, false);
    constexpr int kSlow = 32;
    std::vector<std::unique_ptr<TRawConnection>> slow;
    for (int i = 0; i < kSlow; ++i)
        slow.push_back(std::make_unique<TRawConnection>(server.Port(), Source(i)));
    std::atomic<bool> done{false};
    std::thread dribble([&] {
        // Bounded: the test ends it long before.
        for (size_t at = 0; at < 200 && !done; ++at) {
            for (auto& c : slow) c->Send(std::string(1, kList[at % kList.size()]));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (int attempt = 0; attempt < 3; ++attempt) {
        TRawConnection other(server.Port(), "127.0.0.1");
        ASSERT_TRUE(other.Send(kList));
        const auto reply = other.Read(3000);
        EXPECT_EQ(reply.status, 200) << attempt;
        EXPECT_TRUE(IsResult(reply.body)) << reply.body;
    }
    done = true;
    dribble.join();
}

// A connection has one life: a client that keeps it busy with one request after another is
// closed at the end of --connection-time; one that says nothing, after --idle-timeout.
TEST(ServerGuards, AConnectionEndsWithItsLifeAndWhenIdle) {
    test::TCatalogServer server("", false, false,
                                {"--connection-time", "2", "--idle-timeout", "1"});
    TRawConnection busy(server.Port());
    bool closed = false;
    int answered = 0;
    for (int i = 0; i < 40 && !closed; ++i) {
        if (!busy.Send(kList) || busy.Read(5000).status != 200) {
            closed = true;
            break;
        }
        ++answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(closed);
    EXPECT_GE(answered, 1);
    EXPECT_LT(answered, 20);
    TRawConnection idle(server.Port());
    EXPECT_TRUE(idle.ClosedWithin(5000));
}

// Sockets that never begin their TLS handshake are dropped within five seconds.
TEST(ServerGuards, HandshakesThatNeverCome) {
    test::TCatalogServer server;
    std::vector<std::unique_ptr<TRawConnection>> silent;
    for (int i = 0; i < 10; ++i)
        silent.push_back(std::make_unique<TRawConnection>(server.Port(), Source(i)));
    const auto start = std::chrono::steady_clock::now();
    for (auto& c : silent) EXPECT_TRUE(c->ClosedWithin(9000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
}

// Twenty requests from one address at once: the ones over the per-address limit wait their
// turn, none is refused.
TEST(ServerGuards, ParallelRequestsFromOneAddressWaitTheirTurn) {
    test::TCatalogServer server("", false, false);
    std::vector<std::unique_ptr<TRawConnection>> clients;
    for (int i = 0; i < 20; ++i)
        clients.push_back(std::make_unique<TRawConnection>(server.Port(), "127.0.0.1"));
    for (auto& c : clients) EXPECT_TRUE(c->Send(kList));
    int served = 0;
    for (auto& c : clients) {
        const auto reply = c->Read();
        served += reply.status == 200 && IsResult(reply.body);
    }
    EXPECT_EQ(served, 20);
}

// Request heads are bounded in count and size (431); replies say why in an error row.
TEST(ServerGuards, HeadsPastTheirLimitsAre431) {
    test::TCatalogServer server("", false, false);
    auto headers = [](int count, size_t size) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "X-H" + std::to_string(i) + ": " + std::string(size, 'v') + "\r\n";
        return text;
    };
    const struct {
        const char* what;
        std::string extra;
        int status;
    } cases[] = {
        {"60 headers", headers(60, 10), 200},           {"65 headers", headers(65, 10), 431},
        {"a 15 KB head", headers(1, 15000), 200},       {"a 17 KB head", headers(1, 17000), 431},
        {"20 headers of 8 KB", headers(20, 8192), 431},
    };
    for (const auto& c : cases) {
        TRawConnection conn(server.Port());
        conn.Send(test::FormPostText("/scripts/scr_getlist.php", "fltid=1", c.extra));
        const auto reply = conn.Read();
        EXPECT_EQ(reply.status, c.status) << c.what;
        if (c.status == 431) {
            EXPECT_NE(reply.body.find("<error>"), std::string::npos) << c.what;
            EXPECT_TRUE(conn.ClosedWithin(5000)) << c.what;
        }
    }
}

// Large update files go out a piece at a time from disk: two slow downloads of a 96 MiB file
// leave the server's memory far below the file's size.
TEST(ServerGuards, UpdateFilesAreStreamedFromDisk) {
    test::TTempDir updates;
    constexpr size_t kSize = 96u << 20;
    {
        std::ofstream out(updates.File("big.bin"), std::ios::binary);
        std::string block(1 << 20, 'z');
        for (size_t i = 0; i < kSize / block.size(); ++i) {
            block[0] = static_cast<char>('a' + i % 26);
            out << block;
        }
    }
    test::TCatalogServer server(updates.Path(), false, false);
    const long before = ResidentKib(server.Pid());
    std::vector<std::unique_ptr<TRawConnection>> downloads;
    for (int i = 0; i < 2; ++i) {
        downloads.push_back(std::make_unique<TRawConnection>(server.Port()));
        downloads.back()->Send("GET /updates/big.bin HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    // The replies have begun and wait for readers that do not read.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long during = ResidentKib(server.Pid());
    EXPECT_LT(during - before, 48 * 1024) << before << " -> " << during << " KiB";
    // One download taken whole is the file.
    auto& conn = *downloads[0];
    const auto reply = conn.Read(120000);
    ASSERT_EQ(reply.status, 200);
    ASSERT_EQ(reply.body.size(), kSize);
    for (size_t i = 0; i < kSize; i += 1 << 20)
        ASSERT_EQ(reply.body[i], static_cast<char>('a' + (i >> 20) % 26)) << i;
}

// A kept-alive connection is not held back by delayed acknowledgements: a hundred requests one
// after another take far less than the 40 ms each that a reply in two writes costs.
TEST(ServerGuards, KeptAliveRequestsAreNotDelayed) {
    test::TCatalogServer server("", false, false);
    TRawConnection conn(server.Port());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(conn.Send(kList));
        ASSERT_EQ(conn.Read().status, 200) << i;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

// The edges of a request: one length, a chunked body with an extension and a trailer, nothing
// hidden served.
TEST(ServerGuards, RequestsAreReadStrictly) {
    test::TTempDir updates;
    std::ofstream(updates.File("SelfUpdates.inf")) << "inf";
    std::ofstream(updates.File(".secret")) << "secret";
    std::filesystem::create_directories(updates.File(".git"));
    std::ofstream(updates.File(".git/config")) << "config";
    test::TCatalogServer server(updates.Path(), false, false);
    const std::string head = "POST /scripts/scr_getlist.php HTTP/1.1\r\nHost: x\r\n";
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"two lengths", head + "Content-Length: 7\r\nContent-Length: 8\r\n\r\nfltid=1x", 400},
        {"one length twice", head + "Content-Length: 7\r\nContent-Length: 7\r\n\r\nfltid=1", 200},
        {"a length list", head + "Content-Length: 7, 8\r\n\r\nfltid=1x", 400},
        {"length and chunked", head + "Content-Length: 7\r\nTransfer-Encoding: chunked\r\n\r\n",
         400},
        {"chunked, extension and trailer",
         head + "Transfer-Encoding: chunked\r\n\r\n3;name=value\r\nflt\r\n4\r\nid=1\r\n0\r\n"
                "X-Trailer: 1\r\n\r\n",
         200},
        {"another coding", head + "Transfer-Encoding: gzip\r\n\r\n", 501},
        {"a folded header", head + "X-A: 1\r\n continued\r\nContent-Length: 0\r\n\r\n", 400},
        {"served", "GET /updates/SelfUpdates.inf HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"a dot-file", "GET /updates/.secret HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"in a dot-folder", "GET /updates/.git/config HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"an escaped dot-file", "GET /updates/%2esecret HTTP/1.1\r\nHost: x\r\n\r\n", 404},
    };
    for (const auto& c : cases) {
        TRawConnection conn(server.Port());
        conn.Send(c.request);
        const auto reply = conn.Read();
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        if (c.status == 200 && c.request[0] == 'P') {
            EXPECT_TRUE(IsResult(reply.body)) << c.what;
        }
    }
}

// TLS 1.2 offers forward secrecy with authenticated encryption only; TLS 1.3 stays.
TEST(ServerGuards, TlsOffersOnlyEcdheWithAead) {
    test::TCatalogServer server;
    auto handshake = [&](const char* ciphers, int maxVersion) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_max_proto_version(ctx, maxVersion);
        // The client offers what the test names, weak or not.
        if (ciphers) SSL_CTX_set_cipher_list(ctx, (std::string(ciphers) + ":@SECLEVEL=0").c_str());
        TRawConnection conn(server.Port());
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, conn.Fd());
        const bool ok = SSL_connect(ssl) == 1;
        SSL_free(ssl);
        SSL_CTX_free(ctx);
        ERR_clear_error();
        return ok;
    };
    const struct {
        const char* ciphers;
        int version;
        bool accepted;
    } cases[] = {
        {"ECDHE-RSA-AES128-GCM-SHA256", TLS1_2_VERSION, true},
        {"ECDHE-RSA-CHACHA20-POLY1305", TLS1_2_VERSION, true},
        {"ECDHE-RSA-AES128-SHA", TLS1_2_VERSION, false},     // CBC with SHA-1
        {"ECDHE-RSA-AES128-SHA256", TLS1_2_VERSION, false},  // CBC
        {"AES128-GCM-SHA256", TLS1_2_VERSION, false},        // static RSA
        {"AES256-SHA", TLS1_2_VERSION, false},
        {"DHE-RSA-AES128-GCM-SHA256", TLS1_2_VERSION, false},
        {nullptr, TLS1_3_VERSION, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handshake(c.ciphers, c.version), c.accepted) << (c.ciphers ? c.ciphers : "1.3");
}

}  // namespace
}  // namespace zentrix::server
