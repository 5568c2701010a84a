/*
 * Tests THttpClient against local test servers: decompression, redirects, form posts, HTTP errors,
 * timeouts, refused connections, certificate checks, cookies and proxies, plus the small URL
 * helpers. TrustingClient points a client at the test CA file, so the test server's certificate
 * verifies. The HttpClient fixture registers every route on one server before starting it. Most
 * routes echo part of the request (a header, the cookie, the body), so a test can see what the
 * client sent.
 */
#include "exchange/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "support/web_server.h"

namespace zentrix {
namespace {

using test::TestCertificates;
using test::TWebServer;

// The options are taken by value, so the caller's other settings are kept and only caFile is
// replaced.
THttpClient TrustingClient(THttpOptions options = {}) {
    options.caFile = TestCertificates().caFile;
    return THttpClient(options);
}

struct HttpClient : ::testing::Test {
    TWebServer server{&TestCertificates()};
    // Routes must be registered before Start.
    void SetUp() override {
        auto& r = server.Routes();
        // 5000 bytes make the body large enough to compress, and the appended User-Agent lets the
        // test see which agent the client sends.
        r.Get("/page", [](const httplib::Request& q, httplib::Response& a) {
            // cpp-httplib compresses on its own when the request accepts gzip.
            a.set_content(std::string(5000, 'x') + q.get_header_value("User-Agent"), "text/html");
        });
        // This echo shows which encodings the client advertises.
        r.Get("/encoding", [](const httplib::Request& q, httplib::Response& a) {
            a.set_content(q.get_header_value("Accept-Encoding"), "text/plain");
        });
        r.Get("/moved",
              [](const httplib::Request&, httplib::Response& a) { a.set_redirect("/page"); });
        r.Get("/missing", [](const httplib::Request&, httplib::Response& a) { a.status = 404; });
        // The cookie is set only when none was sent. The body echoes the Cookie header, so it is
        // empty on a first visit and shows the cookie on a return.
        r.Get("/cookie", [](const httplib::Request& q, httplib::Response& a) {
            if (!q.has_header("Cookie")) a.set_header("Set-Cookie", "s=1; Path=/");
            a.set_content(q.get_header_value("Cookie"), "text/plain");
        });
        // The 2500 ms sleep outlasts the 1000 ms read timeout used below.
        r.Get("/slow", [](const httplib::Request&, httplib::Response& a) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            a.set_content("late", "text/plain");
        });
        // Content type and body are echoed, joined by a bar.
        r.Post("/form", [](const httplib::Request& q, httplib::Response& a) {
            a.set_content(q.get_header_value("Content-Type") + "|" + q.body, "text/plain");
        });
        server.Start();
    }
};

TEST_F(HttpClient, GetsDecodesFollowsAndPosts) {
    THttpClient client = TrustingClient();
    const std::string page = client.Get(server.Url() + "/page");
    // The first 5000 bytes arrive decompressed, and the agent string follows them.
    EXPECT_EQ(page.substr(0, 5000), std::string(5000, 'x'));
    // The client sends a fixed browser-style User-Agent that contains this version string.
    EXPECT_NE(page.find("Chrome/47.0.2526.80"), std::string::npos);
    EXPECT_EQ(client.Get(server.Url() + "/encoding"), "gzip, deflate");
    // Redirects are followed by default and give the same body as the target page.
    EXPECT_EQ(client.Get(server.Url() + "/moved"), page);
    // The fields are joined with & as given: the already escaped x%20y passes through unchanged.
    EXPECT_EQ(client.PostForm(server.Url() + "/form", {"a=1", "b=x%20y"}),
              "application/x-www-form-urlencoded|a=1&b=x%20y");
}

TEST_F(HttpClient, FailuresRaiseWithAReadableMessage) {
    THttpClient client = TrustingClient();
    try {
        // A 404 status raises EHttpError with the Russian text rather than returning the body.
        client.Get(server.Url() + "/missing");
        FAIL();
    } catch (const EHttpError& e) {
        EXPECT_STREQ(e.what(), "Сервер ответил ошибкой HTTP 404 (страница не найдена)");
    }
    THttpOptions noRedirects;
    noRedirects.followRedirects = false;
    // With redirects off, the redirect answer itself comes back as an empty body, with no
    // exception.
    EXPECT_EQ(TrustingClient(noRedirects).Get(server.Url() + "/moved"), "");

    THttpOptions quick;
    // A 1000 ms read timeout is below the route's 2500 ms delay.
    quick.readTimeoutMs = 1000;
    try {
        TrustingClient(quick).Get(server.Url() + "/slow");
        FAIL();
    } catch (const EHttpError& e) {
        EXPECT_NE(std::string(e.what()).find("Превышено время ожидания"), std::string::npos)
            << e.what();
    }
    // FreeLocalPort gives a port nothing listens on, so the connection is refused.
    const int closed = test::FreeLocalPort();
    try {
        client.Get("https://127.0.0.1:" + std::to_string(closed) + "/");
        FAIL();
    } catch (const EHttpError& e) {
        EXPECT_NE(std::string(e.what()).find("Не удалось подключиться к серверу 127.0.0.1"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(HttpClient, RefusesACertificateItDoesNotTrust) {
    // This server presents certificates that the test CA did not issue.
    TWebServer other(&test::UntrustedCertificates());
    other.Routes().Get("/", [](const httplib::Request&, httplib::Response& a) {
        a.set_content("secret", "text/plain");
    });
    other.Start();
    // Both the test CA file and an empty caFile must reject this server.
    for (const std::string& ca : {TestCertificates().caFile, std::string()}) {
        THttpOptions options;
        options.caFile = ca;
        try {
            THttpClient(options).Get(other.Url() + "/");
            FAIL() << ca;
        } catch (const EHttpError& e) {
            EXPECT_NE(std::string(e.what()).find("Сертификат сервера не прошел проверку"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(HttpClient, KeepsCookiesWhenAsked) {
    THttpOptions keep;
    keep.keepCookies = true;
    THttpClient client = TrustingClient(keep);
    // The first visit carries no cookie. The second sends back s=1, which the server set.
    EXPECT_EQ(client.Get(server.Url() + "/cookie"), "");
    EXPECT_EQ(client.Get(server.Url() + "/cookie"), "s=1");
    THttpClient forgetful = TrustingClient();
    // Without keepCookies, the cookie set on the first visit is not sent on the second.
    forgetful.Get(server.Url() + "/cookie");
    EXPECT_EQ(forgetful.Get(server.Url() + "/cookie"), "");
}

TEST(HttpProxy, CarriesRequestsThroughTinyproxy) {
    TWebServer site(&TestCertificates());
    site.Routes().Get("/archive", [](const httplib::Request&, httplib::Response& a) {
        a.set_content("table", "text/html");
    });
    site.Start();
    TWebServer plain;
    plain.Routes().Get("/list", [](const httplib::Request&, httplib::Response& a) {
        a.set_content("proxies", "text/html");
    });
    plain.Start();
    {
        test::TTinyproxy proxy;
        THttpClient client = TrustingClient();
        client.SetProxy({"127.0.0.1", proxy.Port(), "", ""});
        EXPECT_EQ(client.Get(site.Url() + "/archive"), "table");  // CONNECT tunnel
        EXPECT_EQ(client.Get(plain.Url() + "/list"), "proxies");
        // Each of the two requests passes the proxy once.
        EXPECT_EQ(proxy.RequestCount(), 2);
    }
    // This proxy demands the user name and password given here.
    test::TTinyproxy guarded("user", "pw");
    THttpClient client = TrustingClient();
    client.SetProxy({"127.0.0.1", guarded.Port(), "user", "pw"});
    EXPECT_EQ(client.Get(plain.Url() + "/list"), "proxies");
    EXPECT_EQ(client.Get(site.Url() + "/archive"), "table");
    // A wrong password makes the proxy refuse, which surfaces as EHttpError.
    client.SetProxy({"127.0.0.1", guarded.Port(), "user", "wrong"});
    EXPECT_THROW(client.Get(plain.Url() + "/list"), EHttpError);
}

TEST(HttpUrls, Helpers) {
    // The scheme is compared without regard to case.
    EXPECT_TRUE(IsHttpsUrl("HTTPS://x"));
    EXPECT_FALSE(IsHttpsUrl("http://x"));
    // The base path keeps everything up to the last slash, dropping the file name and query.
    EXPECT_EQ(UrlBasePath("https://a.b/c/d.php?x"), "https://a.b/c/");
    // An & is inserted only when both parts are non-empty.
    EXPECT_EQ(JoinQuery("a=1", "b=2"), "a=1&b=2");
    EXPECT_EQ(JoinQuery("", "b=2"), "b=2");
    EXPECT_EQ(JoinQuery("a=1", ""), "a=1");
}

}  // namespace
}  // namespace zentrix
