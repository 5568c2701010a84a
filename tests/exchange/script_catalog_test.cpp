/*
 * Tests the client of the remote script and system catalog against canned replies. The requests
 * cover listing, downloading, rating, putting and removing scripts, the title check, credentials
 * bound to an origin, ratings read independently of the locale, refusal of insecure addresses, and
 * system lists. TCannedService is a local plain-HTTP server that answers every POST under
 * /scripts/ with one fixed reply and records the last body. Tests pass its target to the call
 * under test, then inspect lastBody. Replies have the form <result><row>…</row></result>, with
 * titles carried in base64.
 */
#include "exchange/script_catalog.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "exchange/systems_catalog.h"
#include "support/web_server.h"
#include "util/base64.h"

namespace zentrix {
namespace {

// A plain HTTP service whose every script answers `reply`.
struct TCannedService {
    // The route is added before Start, and baseUrl is read only after Start, once the server has
    // its address.
    explicit TCannedService(std::string text) : reply(std::move(text)) {
        server.Routes().Post(R"(/scripts/.*)",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 lastBody = req.body;
                                 res.set_content(reply, "text/plain");
                             });
        server.Start();
        target.baseUrl = server.Url();
    }
    // lastBody is overwritten by each request, so it always shows the most recent one.
    std::string reply, lastBody;
    test::TWebServer server;
    TServiceTarget target;
};

TServiceIdentity Me() {
    TServiceIdentity id;
    id.appId = "Zentrix_8x20";
    id.userEmail = "me@example.org";
    // The 64-character key appears as cl_key in the requests that act for the user.
    id.accountKey = std::string(64, 'c');
    return id;
}

// key_cl_mail differs from Me's email only in letter case, yet the entry comes back as Mine, so
// the owner match ignores case. The title is base64 for "T".
std::string Entry(const std::string& extra) {
    return "<row><id>7</id><app_name>X</app_name><app_ver>1</app_ver><app_guid>other</app_guid>"
           "<key_cl_name>a</key_cl_name><key_cl_mail>ME@example.org</key_cl_mail>"
           "<key_cl_lcid>1049</key_cl_lcid><publics>1</publics><created></created>"
           "<rating_cnt>2</rating_cnt><downloads></downloads><last_download></last_download>"
           "<title>" +
           Base64Encode("T") + "</title><descr></descr>" + extra + "</row>";
}

// Each case varies one reply field. The rating average may use a comma or a dot, and non-numeric
// text reads as 0. rating_you of −1 marks a hidden rating, shown in column 9. uniapps 1 makes the
// entry both Universal and Compatible.
TEST(ScriptCatalog, ListingReadsEntriesAndLeniently) {
    const struct {
        std::string extra;
        long double rating;
        int myRating;
        bool universal, compatible;
    } cases[] = {
        {"<rating_avg>3,5</rating_avg><rating_you>-1</rating_you><uniapps>0</uniapps>", 3.5L, -1,
         false, false},
        {"<rating_avg>3.5</rating_avg><rating_you>x</rating_you><uniapps>1</uniapps>", 3.5L, 0,
         true, true},
        {"<rating_avg>none</rating_avg>", 0, 0, false, false},
    };
    for (const auto& c : cases) {
        TCannedService service("<result>" + Entry(c.extra) + "</result>");
        std::vector<TScriptInfo> list;
        LoadCatalog(service.target, Me(), 1, 1049, list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].RatingAvg, c.rating) << c.extra;
        EXPECT_EQ(list[0].MyRating, c.myRating);
        EXPECT_EQ(list[0].Universal, c.universal);
        EXPECT_EQ(list[0].Compatible, c.compatible);
        EXPECT_TRUE(list[0].Mine);
        EXPECT_EQ(list[0].MineCompatible, c.compatible);
        EXPECT_EQ(list[0].Title, "T");
        EXPECT_EQ(CatalogRowTexts(list[0])[9], c.myRating < 0 ? "Скрытый" : "");
    }
}

TEST(ScriptCatalog, RepliesWithoutRowsOrWithRefusals) {
    std::vector<TScriptInfo> list;
    // An empty reply, a non-XML reply and an empty result all yield no rows.
    for (const char* empty : {"", "nothing", "<result></result>"}) {
        TCannedService service(empty);
        LoadCatalog(service.target, Me(), 1, 1049, list);
        EXPECT_TRUE(list.empty()) << empty;
        std::vector<std::string> lines = {"kept"};
        // A download with no row returns false and leaves the caller's lines untouched.
        EXPECT_FALSE(DownloadScript(service.target, Me(), 1, lines));
        EXPECT_EQ(lines, std::vector<std::string>{"kept"});
    }
    {
        // A row carrying <error> raises EServiceRefusal for both listing and putting.
        TCannedService service("<result><row><error>нельзя</error></row></result>");
        EXPECT_THROW(LoadCatalog(service.target, Me(), 1, 1049, list), EServiceRefusal);
        EXPECT_THROW(PutScript(service.target, Me(), {}, {"a"}), EServiceRefusal);
    }
    {
        TCannedService service("<result></result>");
        try {
            // A rating with no row at all is refused with return code −1.
            RateScript(service.target, Me(), 1, 3, 1049, "");
            FAIL();
        } catch (const EServiceRefusal& e) {
            EXPECT_STREQ(e.what(), "Код возврата: -1");
        }
    }
    {
        // A non-numeric id raises EConvertError, while the unclosed tag below raises EZentrix.
        TCannedService service("<result><row><id>x</id></row></result>");
        EXPECT_THROW(LoadCatalog(service.target, Me(), 1, 1049, list), EConvertError);
    }
    {
        TCannedService service("<result><row><id>5</row></result>");
        EXPECT_THROW(LoadCatalog(service.target, Me(), 1, 1049, list), EZentrix);
    }
    // A failed listing keeps the rows read before the failure.
    TCannedService service("<result>" + Entry("") + "<row><id>x</id></row></result>");
    list.clear();
    EXPECT_THROW(LoadCatalog(service.target, Me(), 1, 1049, list), EConvertError);
    EXPECT_EQ(list.size(), 1u);
}

TEST(ScriptCatalog, RequestsEscapeAndEncodeTheirFields) {
    TCannedService service("<result><row><id_scripts>4</id_scripts></row></result>");
    TScriptData data;
    data.Title = "a&b?";
    data.Author = "Я";
    // The reply's id_scripts 4 is what PutScript returns. A new script is sent with scr_id=-1. The
    // title's & and ? are percent-escaped, with a backslash placed before the ?. Line breaks in
    // the script are sent as a literal backslash-r backslash-n after each line.
    EXPECT_EQ(PutScript(service.target, Me(), data, {"x", "y"}), 4);
    EXPECT_NE(
        service.lastBody.find("del_mode=0&scr_id=-1&scr_uniapps=0&scr_publics=1&"
                              "scr_title=a%26b%5C%3F&scr_descr=&scr_script=x%5Cr%5Cny%5Cr%5Cn"),
        std::string::npos)
        << service.lastBody;
    // "Я" is sent as a single escaped byte, not as two UTF-8 bytes.
    EXPECT_NE(service.lastBody.find("cl_name=%DF&"), std::string::npos);  // single-byte text
    EXPECT_EQ(RemoveScript(service.target, Me(), data), 4);
    // A removal sends no script text.
    EXPECT_EQ(service.lastBody.find("scr_script"), std::string::npos);
}

// Every request that acts for the user carries the account's key as its last field; the
// Part's fields keep their order before it.
TEST(ScriptCatalog, RequestsCarryTheAccountKeyLast) {
    TCannedService service(
        "<result><row><id_scripts>4</id_scripts><res_code>0</res_code>"
        "<id_systems>4</id_systems></row></result>");
    const std::string key = "&cl_key=" + std::string(64, 'c');
    auto endsWithKey = [&] {
        // The strict size check fails a body that holds only the key.
        return service.lastBody.size() > key.size() &&
               service.lastBody.substr(service.lastBody.size() - key.size()) == key;
    };
    std::vector<TScriptInfo> list;
    std::vector<std::string> lines;
    TSystemData system;
    std::vector<TSystemInfo> systems;
    // Each case names the request, makes it, and gives the prefix its body must start with.
    const struct {
        const char* what;
        std::function<void()> post;
        const char* start;
    } cases[] = {
        {"list", [&] { LoadCatalog(service.target, Me(), 1, 1049, list); }, "fltid=1&appid="},
        {"download", [&] { DownloadScript(service.target, Me(), 9, lines); }, "scr_id=9&cl_key"},
        {"rate", [&] { RateScript(service.target, Me(), 9, 5, 1049, ""); }, "scr_id=9&rate_value"},
        {"rates", [&] { LoadScriptRates(service.target, Me(), 9); }, "scr_id=9&cl_key"},
        {"put", [&] { PutScript(service.target, Me(), {}, {"x"}); }, "del_mode=0&"},
        {"remove", [&] { RemoveScript(service.target, Me(), {}); }, "del_mode=1&"},
        {"systems", [&] { LoadSystemList(service.target, Me(), systems); }, "comblen=8&"},
        {"put system", [&] { PutSystem(service.target, Me(), system, false); }, "del_mode=0&"},
    };
    for (const auto& c : cases) {
        // Clearing the body first makes a request that sends nothing fail the check.
        service.lastBody.clear();
        try {
            c.post();
        } catch (const EZentrix&) {
            // The canned reply does not suit every request; what was sent is the point.
        }
        EXPECT_TRUE(endsWithKey()) << c.what << ": " << service.lastBody;
        // rfind at position 0 is a prefix test.
        EXPECT_EQ(service.lastBody.rfind(c.start, 0), 0u) << c.what << ": " << service.lastBody;
    }
}

// A credential is bound to the catalog's origin: the same catalog however its address is
// written, another one for another host, port or scheme; never the key itself.
TEST(ScriptCatalog, CredentialsAreBoundToTheCatalogsOrigin) {
    // Normalisation lowercases the host and drops the default port (443 for https, 80 for http),
    // the path and query, surrounding blanks and user info. A non-default port is kept.
    const struct {
        const char* url;
        const char* origin;
    } origins[] = {
        {"https://Catalog.Example.org", "https://catalog.example.org"},
        {"https://catalog.example.org:443/", "https://catalog.example.org"},
        {"https://catalog.example.org/club/?x=1", "https://catalog.example.org"},
        {"https://catalog.example.org:8443", "https://catalog.example.org:8443"},
        {"http://127.0.0.1:80", "http://127.0.0.1"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {" https://user@catalog.example.org ", "https://catalog.example.org"},
    };
    for (const auto& o : origins) EXPECT_EQ(CatalogOrigin(o.url), o.origin) << o.url;
    const std::string key(64, 'a');
    // The credential is 64 characters long and differs from the key it comes from.
    const std::string club = CatalogCredential(key, "https://catalog.example.org");
    EXPECT_EQ(club.size(), 64u);
    EXPECT_NE(club, key);
    // The address is reduced to its origin first, so another spelling of the same origin gives the
    // same credential.
    EXPECT_EQ(CatalogCredential(key, "https://CATALOG.example.org:443/scripts"), club);
    for (const char* other : {"https://catalog.example.org:8443", "http://catalog.example.org",
                              "https://catalog.example.net"})
        EXPECT_NE(CatalogCredential(key, other), club) << other;
    EXPECT_NE(CatalogCredential(std::string(64, 'b'), "https://catalog.example.org"), club);
    // HMAC-SHA256 as any implementation computes it (RFC 4231's second case, as a check).
    EXPECT_EQ(CatalogCredential("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

// The title check names the entry's visibility and the account, after the Part's fields.
TEST(ScriptCatalog, TheTitleCheckSendsVisibilityAndCredential) {
    TCannedService service("<result><row><ret_code>0</ret_code></row></result>");
    // The title is trimmed and sent in a single-byte encoding. false becomes scr_publics=0, and
    // the reply's ret_code 0 gives true.
    EXPECT_TRUE(IsTitleFree(service.target, Me(), -1, " Тайна ", false));
    EXPECT_EQ(service.lastBody,
              "scr_id=-1&scr_title=%D2%E0%E9%ED%E0&scr_publics=0&cl_key=" + std::string(64, 'c'));
}

// The reply's "2.625" is the same number whatever the user's locale says of the decimal point.
TEST(ScriptCatalog, RatingsReadTheSameUnderARussianLocale) {
    // The old locale is saved to be restored. The Russian locale may be missing, so its result
    // only labels failures.
    const std::string was = std::setlocale(LC_ALL, nullptr);
    const bool russian = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
    // Leading and trailing blanks and a comma as the decimal point are all accepted.
    for (const char* text : {"2.625", "2,625", " 2.625 "})
        EXPECT_EQ(LenientRating(text), 2.625L) << text << (russian ? " ru_RU" : " C");
    TCannedService service("<result>" + Entry("<rating_avg>2.625</rating_avg>") + "</result>");
    std::vector<TScriptInfo> list;
    LoadCatalog(service.target, Me(), 1, 1049, list);
    // The locale is restored before any ASSERT can end the test early.
    std::setlocale(LC_ALL, was.c_str());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].RatingAvg, 2.625L);
}

// The catalog is reached over HTTPS; plain HTTP only to this computer, and never by a redirect.
TEST(ScriptCatalog, OnlySecureAddressesOrThisComputer) {
    std::vector<TScriptInfo> list;
    TServiceTarget plain;
    for (const char* url : {"http://example.org", "http://127.0.0.1.example.org:1",
                            "http://user@127.0.0.1:1", "ftp://127.0.0.1", "127.0.0.1"}) {
        plain.baseUrl = url;
        try {
            LoadCatalog(plain, Me(), 1, 1049, list);
            ADD_FAILURE() << url;
        } catch (const EHttpError& e) {
            EXPECT_NE(std::string(e.what()).find("не защищен"), std::string::npos) << e.what();
        }
    }
    // Any 127.x.x.x address, localhost and [::1] count as loopback, and the scheme may be in any
    // case.
    for (const char* url :
         {"http://127.0.0.1:8080/x", "http://localhost", "HTTP://[::1]:80", "http://127.1.2.3"})
        EXPECT_TRUE(IsLoopbackHttpUrl(url)) << url;

    // A service, secure or local, that sends the client on to a plain address is not followed.
    test::TWebServer plainSite;
    plainSite.Routes().Post(R"(/scripts/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<result></result>", "text/plain");
    });
    plainSite.Start();
    for (const bool https : {true, false}) {
        // A null certificate set gives a plain-HTTP server on this computer, which the catalog
        // accepts directly.
        test::TWebServer redirecting(https ? &test::TestCertificates() : nullptr);
        const std::string to = plainSite.Url() + "/scripts/scr_getlist.php";
        redirecting.Routes().Post(
            R"(/scripts/.*)",
            [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to, 307); });
        redirecting.Start();
        TServiceTarget target;
        target.baseUrl = redirecting.Url();
        // The test CA lets the HTTPS case pass certificate checks and fail only on the redirect.
        target.options.caFile = test::TestCertificates().caFile;
        EXPECT_THROW(LoadCatalog(target, Me(), 1, 1049, list), EHttpError) << https;
    }
}

TEST(SystemsCatalog, DownloadCountAndListNormalisation) {
    // The reply's clist holds one system line in base64.
    TCannedService service("<result><row><clist>" + Base64Encode("1 2 3 4 5 6 7 8\r\n") +
                           "</clist></row></result>");
    TSystemInfo info;
    info.id = 3;
    info.csize = 2;
    // A csize of 2 against one delivered line raises EZentrix, and a csize of 1 matches.
    EXPECT_THROW(DownloadSystemLines(service.target, info), EZentrix);
    info.csize = 1;
    EXPECT_EQ(DownloadSystemLines(service.target, info).size(), 1u);

    // Dashes, blanks and commas all separate numbers. Output numbers are zero-padded to two
    // digits. The three-number line and the blank line are dropped, and csize counts the two kept
    // lines.
    const TNormalizedList n =
        NormalizeSystemList("5-6-7-8-9-10-11-12\r\n1 2 3\r\n\r\n1,2,3,4,5,6,7,8");
    EXPECT_EQ(n.text, "05 06 07 08 09 10 11 12\r\n01 02 03 04 05 06 07 08\r\n");
    EXPECT_EQ(n.csize, 2);
    EXPECT_EQ(n.nums, 12);
    // Empty text gives nums 0.
    EXPECT_EQ(NormalizeSystemList("").nums, 0);
}

}  // namespace
}  // namespace zentrix
