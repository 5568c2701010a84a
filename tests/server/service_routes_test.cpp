/*
 * Drives HandleServiceRequest directly against a TCatalogStore in a temporary folder, then starts
 * the real catalog server program and tests it over HTTP. Caller builds one account's form fields,
 * With adds request-specific fields to them, and Error pulls the error text out of a reply, where
 * an empty result means success. The direct tests cover how texts survive encoding, which requests
 * are refused, limits counted in characters, and systems. The program tests cover counts after a
 * concurrent burst, serving update files, the listen address, slow clients and large bodies.
 */
#include "server/service_routes.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "exchange/http_helpers.h"
#include "exchange/text_extract.h"
#include "support/catalog_server.h"
#include "support/temp_dir.h"
#include "support/web_server.h"
#include "util/account_key.h"
#include "util/base64.h"
#include "util/catalog_limits.h"
#include "util/cp1251.h"
#include "util/service_text.h"

namespace zentrix::server {
namespace {

// Fields as the client sends them: single-byte text, escaped where the protocol escapes; the
// account's key made from the name.
TFormFields Caller(const std::string& name) {
    // cl_name travels as escaped cp1251 just as the client sends it, and cl_key is derived from
    // the name, so two calls with the same name act as the same account.
    return {{"appid", "Zentrix_8x20"},
            {"appver", "1"},
            {"hwdid", "h"},
            {"cl_name", EscapeServiceText(Utf8ToCp1251(name))},
            {"cl_mail", name + "@example.org"},
            {"cl_lcid", "1049"},
            {"cl_key", AccountKeyHash(name)}};
}

TFormFields With(TFormFields fields, const TFormFields& more) {
    // A key already in fields is not replaced here, which is why the limits test erases cl_name
    // and cl_key before supplying its own.
    fields.insert(more.begin(), more.end());
    return fields;
}

std::string Error(const std::string& reply) {
    // Returns the text between the error tags; the tests treat an empty string as a reply without
    // an error.
    return ExtractBetween(reply, "<error>", "</error>", TMissingEnd::Raise);
}

class ServiceRoutes : public ::testing::Test {
  protected:
    std::string Post(const std::string& script, const TFormFields& fields) {
        // Calls the handler in-process, with no HTTP in between, and prefixes the script name with
        // "/scripts/".
        return HandleServiceRequest(store_, "/scripts/" + script, fields);
    }
    // dir_ is declared before store_, so it is built first and its folder exists by the time
    // store_ opens catalog.db inside it.
    test::TTempDir dir_;
    TCatalogStore store_{dir_.File("catalog.db")};
};

TEST_F(ServiceRoutes, PublishedTextsComeBackAsBase64OfUtf8) {
    // The script holds a double quote, a backslash, CRLF and Cyrillic text, all of which must
    // survive the escaping and the base64 reply.
    const std::string script = "FULL:0#RAND| | | | | | | |Кавычка \" и \\\r\n";
    // scr_id -1 with del_mode 0 publishes a new entry; the reply carries its id.
    const std::string reply = Post(
        "scr_putscript.php",
        With(Caller("Анна"), {{"del_mode", "0"},
                              {"scr_id", "-1"},
                              {"scr_uniapps", "0"},
                              {"scr_publics", "1"},
                              {"scr_title", EscapeServiceText(Utf8ToCp1251("Мой 'сценарий'?"))},
                              {"scr_descr", EscapeServiceText(Utf8ToCp1251("две\r\nстроки"))},
                              {"scr_script", EscapeServiceText(Utf8ToCp1251(script))}}));
    ASSERT_EQ(Error(reply), "") << reply;
    const std::string id =
        ExtractBetween(reply, "<id_scripts>", "</id_scripts>", TMissingEnd::Raise);
    // A different account lists the catalog: it sees the author's name as plain text, the mail is
    // replaced by the hidden marker, and the address appears nowhere in the reply.
    const std::string list = Post("scr_getlist.php", With(Caller("Борис"), {{"fltid", "1"}}));
    EXPECT_EQ(ExtractBetween(list, "<key_cl_name>", "</key_cl_name>", TMissingEnd::Raise), "Анна");
    EXPECT_EQ(ExtractBetween(list, "<key_cl_mail>", "</key_cl_mail>", TMissingEnd::Raise),
              "(скрыт)");
    EXPECT_EQ(list.find("@example.org"), std::string::npos) << list;
    // The author's own listing does show their mail.
    const std::string own = Post("scr_getlist.php", With(Caller("Анна"), {{"fltid", "1"}}));
    EXPECT_NE(ExtractBetween(own, "<key_cl_mail>", "</key_cl_mail>", TMissingEnd::Raise), "");
    // Title and description are sent as cp1251 but come back as base64 of UTF-8, so they decode to
    // the original UTF-8 text.
    EXPECT_EQ(Base64Decode(ExtractBetween(list, "<title>", "</title>", TMissingEnd::Raise)),
              "Мой 'сценарий'?");
    EXPECT_EQ(Base64Decode(ExtractBetween(list, "<descr>", "</descr>", TMissingEnd::Raise)),
              "две\r\nстроки");
    // Fetching by id returns the script byte for byte, CRLF and quotes included.
    const std::string data = Post("scr_getdata.php", With(Caller("Борис"), {{"scr_id", id}}));
    EXPECT_EQ(Base64Decode(ExtractBetween(data, "<script>", "</script>", TMissingEnd::Raise)),
              script);
}

TEST_F(ServiceRoutes, BadRequestsGetAnErrorReply) {
    // Each case either misses required fields, carries a malformed or unusable value, names an
    // entry that does not exist, or sends an overlong name.
    const struct {
        const char* script;
        TFormFields fields;
    } cases[] = {
        {"nothing.php", {}},
        {"scr_getlist.php", {}},
        {"scr_getlist.php", {{"fltid", "7"}}},
        {"scr_getlist.php", {{"fltid", "1x"}}},
        {"scr_getdata.php", {{"scr_id", "12"}}},
        {"scr_setrate.php", With(Caller("a"), {{"scr_id", "1"}, {"rate_value", "9"}})},
        {"scr_putscript.php", With(Caller("a"), {{"del_mode", "2"}})},
        {"scr_putscript.php", With(Caller("a"), {{"del_mode", "0"}, {"scr_id", "-1"}})},
        {"scr_putscript.php",
         {{"del_mode", "0"}, {"scr_id", "-1"}, {"cl_name", std::string(65, 'n')}}},
        {"scr_putscript.php", With(Caller("a"), {{"del_mode", "1"}, {"scr_id", "5"}})},
        {"scr_chktitle.php", {{"scr_id", "-1"}, {"scr_title", std::string(100, 't')}}},
        {"sys_getdata.php", {{"sys_id", "abc"}}},
        {"sys_putdata.php", With(Caller("a"), {{"del_mode", "0"}, {"sys_id", "0"}})},
        {"sys_putdata.php", With(Caller("<b>"), {{"del_mode", "1"}, {"sys_id", "1"}})},
    };
    for (const auto& c : cases) {
        const std::string reply = Post(c.script, c.fields);
        EXPECT_NE(Error(reply), "") << c.script << ": " << reply;
    }
    // The refused requests must leave the store in a consistent state.
    EXPECT_TRUE(store_.IsConsistent());
}

// Title and author are counted in characters, not in the bytes of their escaped form.
TEST_F(ServiceRoutes, LimitsCountCharactersNotEscapes) {
    // Publishes as the account "x" with the given author name and returns the error text, which is
    // empty when the entry is accepted.
    auto put = [&](const std::string& author, const std::string& title, const std::string& descr,
                   const std::string& script) {
        TFormFields f = Caller("x");
        // With keeps keys that are already present, so the caller's name and key are removed
        // before the replacements go in.
        f.erase("cl_name");
        f.erase("cl_key");
        return Error(Post("scr_putscript.php",
                          With(f, {{"cl_name", EscapeServiceText(Utf8ToCp1251(author))},
                                   {"cl_key", AccountKeyHash("x")},
                                   {"del_mode", "0"},
                                   {"scr_id", "-1"},
                                   {"scr_uniapps", "0"},
                                   {"scr_publics", "1"},
                                   {"scr_title", EscapeServiceText(Utf8ToCp1251(title))},
                                   {"scr_descr", EscapeServiceText(Utf8ToCp1251(descr))},
                                   {"scr_script", EscapeServiceText(script)}})));
    };
    const std::string line = "FULL:0#RAND| | | | | | | |\r\n";
    std::string body;
    while (body.size() + line.size() <= kCatalogBodyMax) body += line;
    // Pads with backslashes up to exactly kCatalogBodyMax characters; the case with one more
    // character must be refused.
    body.append(kCatalogBodyMax - body.size(), '\\');
    auto times = [](const std::string& text, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += text;
        return out;
    };
    // Boundaries at 64 characters for title and author: 63 letters plus a quote, or 32 apostrophes
    // plus 32 Cyrillic letters, still count as 64, and 65 is refused; descriptions are accepted at
    // kCatalogDescrMax and refused one above.
    const struct {
        std::string author, title, descr, script;
        bool accepted;
    } cases[] = {
        {"x", std::string(64, '?'), "", line, true},
        {"x", std::string(63, 'a') + "\"", "", line, true},
        {"x", std::string(32, '\'') + times("я", 32), "", line, true},
        {"x", std::string(65, '?'), "", line, false},
        {"x", times("я", 65), "", line, false},
        {"x", "d", std::string(kCatalogDescrMax, '\\'), line, true},
        {"x", "d2", std::string(kCatalogDescrMax + 1, 'a'), line, false},
        {"x", "b", "", body, true},
        {"x", "b2", "", body + "?", false},
        {std::string(64, '\\'), "n1", "", line, true},
        {std::string(65, '\\'), "n2", "", line, false},
    };
    for (const auto& c : cases) {
        const std::string error = put(c.author, c.title, c.descr, c.script);
        // On failure the message shows the title's start and the sizes of description and script,
        // enough to tell the cases apart.
        EXPECT_EQ(error.empty(), c.accepted) << c.title.substr(0, 8) << " " << c.descr.size() << " "
                                             << c.script.size() << ": " << error;
    }
    // The title check applies the same count: an escaped 64-character title is accepted without
    // any caller fields.
    EXPECT_EQ(
        Error(Post("scr_chktitle.php",
                   {{"scr_id", "-1"}, {"scr_title", EscapeServiceText(std::string(64, '?'))}})),
        "");
}

TEST_F(ServiceRoutes, SystemsListAndData) {
    // Two rows of eight numbers, sent as base64 of the escaped text and expected back unchanged.
    const std::string clist = "01 02 03 04 05 06 07 08\r\n02 03 04 05 06 07 08 09\r\n";
    const std::string put = Post(
        "sys_putdata.php", With(Caller("a"), {{"del_mode", "0"},
                                              {"sys_id", "-1"},
                                              {"nums", "9"},
                                              {"clen", "8"},
                                              {"olap", "3"},
                                              {"title", EscapeServiceText(Utf8ToCp1251("Система"))},
                                              {"descr", "d"},
                                              {"csize", "2"},
                                              {"clist", Base64Encode(EscapeServiceText(clist))},
                                              {"url", "https://example.org/s"}}));
    const std::string id = ExtractBetween(put, "<id_systems>", "</id_systems>", TMissingEnd::Raise);
    // The first system published in a fresh store gets id 1.
    ASSERT_EQ(id, "1") << put;
    const std::string list = Post("sys_getlist.php", Caller("b"));
    EXPECT_EQ(ExtractBetween(list, "<nums>", "</nums>", TMissingEnd::Raise), "9");
    EXPECT_EQ(ExtractBetween(list, "<author>", "</author>", TMissingEnd::Raise), "a");
    // Nobody else's address: the owner gets their own, a client's way of telling its own.
    EXPECT_EQ(ExtractBetween(list, "<cl_mail>", "</cl_mail>", TMissingEnd::Raise), "(скрыт)");
    const std::string own = Post("sys_getlist.php", Caller("a"));
    EXPECT_EQ(ExtractBetween(own, "<cl_mail>", "</cl_mail>", TMissingEnd::Raise), "a@example.org");
    // Fetching data needs no caller fields; the returned clist decodes back to the original rows.
    const std::string data = Post("sys_getdata.php", {{"sys_id", id}});
    EXPECT_EQ(Base64Decode(ExtractBetween(data, "<clist>", "</clist>", TMissingEnd::Raise)), clist);
}

// The real program, over plain HTTP as behind a reverse proxy (TLS handshakes under the
// sanitizers would only slow the load): 20 clients send 1,000 requests at once, publishing,
// rating, downloading, deleting and listing; afterwards every count and average is what the
// clients' own records make it, and the database is sound.
TEST(CatalogServerProgram, ABurstOfConcurrentRequestsLosesNothing) {
    // 20 clients times 50 requests gives 1,000 requests, spread over 5 shared entries.
    constexpr int kClients = 20, kRequests = 50, kShared = 5;
    // The whole burst comes from one address, so the per-address and new-account limits are raised
    // for it.
    test::TCatalogServer server("", false, false,
                                {"--max-per-address", "64", "--new-accounts-per-hour", "100"});
    THttpOptions options;
    // Long time-outs let queued requests wait under the sanitizers instead of failing.
    options.connectTimeoutMs = options.readTimeoutMs = 60000;
    // Any reply without a result row, or with an error, throws; the client thread records the
    // throw as its failure.
    auto post = [&](const std::string& script, const TFormFields& fields) {
        std::vector<std::string> form;
        for (const auto& [k, v] : fields) form.push_back(k + "=" + FormEncode(v));
        const std::string reply =
            HttpPostForm(server.Url() + "/scripts/" + script, form, true, options);
        if (reply.find("<result>") == std::string::npos)
            throw std::runtime_error("no result: " + reply);
        if (!Error(reply).empty()) throw std::runtime_error(script + ": " + reply);
        return reply;
    };
    auto publish = [&](const TFormFields& who, const std::string& title) {
        return ExtractBetween(
            post("scr_putscript.php", With(who, {{"del_mode", "0"},
                                                 {"scr_id", "-1"},
                                                 {"scr_uniapps", "0"},
                                                 {"scr_publics", "1"},
                                                 {"scr_title", title},
                                                 {"scr_descr", ""},
                                                 {"scr_script", "FULL:0#RAND| | | | | | | |"}})),
            "<id_scripts>", "</id_scripts>", TMissingEnd::Raise);
    };
    std::vector<std::string> shared;
    // The shared entries are published before any thread starts, so they are the first entries in
    // the store.
    for (int k = 0; k < kShared; ++k)
        shared.push_back(publish(Caller("owner"), "s" + std::to_string(k)));

    // What each client did, to check the totals against.
    struct TRecord {
        std::map<int, int> lastRate;  // shared entry -> the client's last rating (0: withdrawn)
        std::map<int, int> downloads;
        std::string failure;
    };
    std::vector<TRecord> records(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            const TFormFields me = Caller("u" + std::to_string(c));
            TRecord& rec = records[c];
            std::string ownId;
            try {
                for (int i = 0; i < kRequests; ++i) {
                    // Clients rotate over the shared entries, e.g. client 3 at request 4 targets
                    // entry (3+4)%5 = 2.
                    const int k = (c + i) % kShared;
                    const std::string target = shared[k];
                    // Per ten requests: publish at 0 and 5, delete at 3, rate at 1, 6 and 8,
                    // download at 2 and 7, list ratings at 4, and list the catalog at 9.
                    switch (i % 10) {
                        case 0:
                        case 5:
                            ownId = publish(me, "t" + std::to_string(c) + "-" + std::to_string(i));
                            break;
                        case 3:  // the entry of request i - 3 goes again
                            post("scr_putscript.php", With(me, {{"del_mode", "1"},
                                                                {"scr_id", ownId},
                                                                {"scr_uniapps", "0"},
                                                                {"scr_publics", "1"},
                                                                {"scr_title", ""},
                                                                {"scr_descr", ""}}));
                            break;
                        case 1:
                        case 6:
                        case 8: {
                            // Ratings run from 1 to 5, e.g. client 1 at request 1 gives 1+(7+1)%5
                            // = 4; at request 8, clients divisible by 3 send 0 to withdraw.
                            const int value = i % 10 == 8 && c % 3 == 0 ? 0 : 1 + (c * 7 + i) % 5;
                            post("scr_setrate.php", With(me, {{"scr_id", target},
                                                              {"rate_value", std::to_string(value)},
                                                              {"rate_notes", "n"}}));
                            // Only the latest value per entry is kept, because the checks below
                            // expect at most one rating per client.
                            rec.lastRate[k] = value;
                            break;
                        }
                        case 2:
                        case 7:
                            post("scr_getdata.php", {{"scr_id", target}});
                            ++rec.downloads[k];
                            break;
                        case 4:
                            post("scr_getrates.php", {{"scr_id", target}});
                            break;
                        default:
                            post("scr_getlist.php", With(me, {{"fltid", "1"}}));
                    }
                }
            } catch (const std::exception& e) {
                // The exception is caught inside the thread because one escaping a std::thread
                // would end the whole program.
                rec.failure = e.what();
            }
        });
    for (auto& t : clients) t.join();
    for (const auto& r : records) EXPECT_EQ(r.failure, "");
    // The server is stopped before the database file is opened directly.
    server.Stop();

    TCatalogStore store(server.DbFile());
    EXPECT_TRUE(store.IsConsistent());
    TCaller reader;
    const auto list = store.ListScripts(TScriptFilter::All, reader);
    // Five publications a client stay, five were deleted again.
    EXPECT_EQ(list.size(), static_cast<size_t>(kShared + kClients * kRequests / 10));
    for (int k = 0; k < kShared; ++k) {
        int count = 0, sum = 0, downloads = 0;
        for (const auto& r : records) {
            const auto it = r.lastRate.find(k);
            // A last value of 0 is a withdrawal and adds neither to the count nor to the sum.
            if (it != r.lastRate.end() && it->second > 0) {
                ++count;
                sum += it->second;
            }
            const auto d = r.downloads.find(k);
            if (d != r.downloads.end()) downloads += d->second;
        }
        // This relies on the listing putting the shared entries first, in publication order; the
        // id check confirms it.
        const auto& e = list.at(static_cast<size_t>(k));
        EXPECT_EQ(std::to_string(e.id), shared[k]);
        EXPECT_EQ(e.ratingCount, count) << k;
        // The average is sum over count, e.g. ratings 4 and 2 give 3.0; with no ratings it is 0.
        EXPECT_DOUBLE_EQ(e.ratingAvg, count ? static_cast<double>(sum) / count : 0) << k;
        EXPECT_EQ(e.downloads, downloads) << k;
        EXPECT_EQ(store.ScriptRates(e.id, reader).size(), static_cast<size_t>(count));
    }
}

TEST(CatalogServerProgram, ServesUpdateFilesReadOnlyInsideTheirFolder) {
    test::TTempDir updates;
    std::filesystem::create_directories(updates.File("UpdDescr"));
    std::ofstream(updates.File("UpdDescr/notes.txt")) << "notes";
    std::ofstream(updates.File("SelfUpdates.inf")) << "inf";
    // Links placed inside the folder lead nowhere, inside or out.
    test::TTempDir outside;
    std::ofstream(outside.File("secret.txt")) << "secret";
    // Three links: one to a file outside the folder, one to a folder outside it, and one to a file
    // inside it; all three must be refused.
    std::filesystem::create_symlink(outside.File("secret.txt"), updates.File("link.txt"));
    std::filesystem::create_directory_symlink(outside.Path(), updates.File("linkdir"));
    std::filesystem::create_symlink(updates.File("SelfUpdates.inf"), updates.File("inner.inf"));
    test::TCatalogServer server(updates.Path());
    THttpOptions options;
    // This server speaks TLS, so the client trusts the test CA.
    options.caFile = test::TestCertificates().caFile;
    EXPECT_EQ(HttpGetText(server.Url() + "/updates/SelfUpdates.inf", true, options), "inf");
    EXPECT_EQ(HttpGetText(server.Url() + "/updates/UpdDescr/notes.txt", true, options), "notes");
    // Refused paths: traversal written plainly and escaped, a missing file, a path outside
    // /updates/, each link, a folder, and the folder's root.
    for (const char* path :
         {"/updates/../catalog.db", "/updates/%2e%2e/catalog.db", "/updates/missing.txt",
          "/catalog.db", "/updates/link.txt", "/updates/linkdir/secret.txt", "/updates/inner.inf",
          "/updates/UpdDescr", "/updates/"})
        EXPECT_THROW(HttpGetText(server.Url() + path, true, options), EHttpError) << path;
    // Update files are read-only, so a POST to one is refused as well.
    EXPECT_THROW(HttpPostForm(server.Url() + "/updates/SelfUpdates.inf", {"a=b"}, true, options),
                 EHttpError);
}

// A connection from a loopback source address to the server's port; -1 when refused.
int ConnectFrom(const char* source, const char* target, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    inet_pton(AF_INET, target, &to.sin_addr);
    to.sin_port = htons(static_cast<uint16_t>(port));
    // A failed bind or a refused connect closes the socket and returns -1, so callers only have to
    // check for that value.
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(CatalogServerProgram, ListensOnTheLoopbackAddressUnlessToldOtherwise) {
    {
        test::TCatalogServer server("", false, false);
        const int fd = ConnectFrom("127.0.0.1", "127.0.0.2", server.Port());
        EXPECT_EQ(fd, -1);
        if (fd >= 0) close(fd);
    }
    test::TCatalogServer server("", false, false, {"--host", "0.0.0.0"});
    const int fd = ConnectFrom("127.0.0.1", "127.0.0.2", server.Port());
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
}

// Forty connections from one address that send their request a byte at a time: the server takes
// a few of them, drops the rest at once, closes the ones it took at their read time-out, and a
// normal request from elsewhere is answered meanwhile.
TEST(CatalogServerProgram, SlowClientsNeitherStarveOthersNorStay) {
    test::TCatalogServer server(
        "", false, false, {"--read-timeout", "2", "--workers", "8", "--max-per-address", "4"});
    std::vector<int> slow;
    for (int i = 0; i < 40; ++i) {
        const int fd = ConnectFrom("127.0.0.2", "127.0.0.1", server.Port());
        ASSERT_GE(fd, 0);
        // A head with no terminating blank line, so the request never completes.
        const std::string start = "POST /scripts/scr_getlist.php HTTP/1.1\r\nHost: x\r\n";
        send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    THttpOptions options;
    options.connectTimeoutMs = options.readTimeoutMs = 5000;
    const std::string reply =
        HttpPostForm(server.Url() + "/scripts/scr_getlist.php", {"fltid=1"}, true, options);
    EXPECT_EQ(Error(reply), "") << reply;

    // Each slow connection keeps sending a header byte now and then until the server closes it;
    // the bound only keeps a broken server from hanging the test.
    size_t closed = 0;
    // At most 100 rounds of 200 ms, about 20 s, before the test gives up.
    for (int round = 0; round < 100 && closed < slow.size(); ++round) {
        for (int& fd : slow) {
            if (fd < 0) continue;
            // Whatever the server answered is read; then its end shows.
            char buffer[4096];
            ssize_t n;
            // Non-blocking reads drain any reply; the loop ends with 0 when the peer has closed or
            // -1 otherwise.
            while ((n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
            }
            // 0 means closed; an error other than EAGAIN or EWOULDBLOCK, such as a reset, also
            // means the server has dropped the connection.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                close(fd);
                fd = -1;
                ++closed;
                continue;
            }
            // A still-open connection gets one more header byte, so it stays busy sending without
            // ever finishing its request.
            send(fd, "X", 1, MSG_NOSIGNAL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(closed, slow.size());
    for (int fd : slow)
        if (fd >= 0) close(fd);
}

// Bodies past the HTTP library's 8 KiB form limit are read; one past the service's own limit
// gets a refusal row, not a bare HTTP error.
TEST(CatalogServerProgram, LargeBodiesAreReadAndTooLargeOnesRefusedInARow) {
    test::TCatalogServer server("", false, false);
    auto post = [&](const std::string& script) {
        std::vector<std::string> form;
        for (const auto& [k, v] : With(Caller("big"), {{"del_mode", "0"},
                                                       {"scr_id", "-1"},
                                                       {"scr_uniapps", "0"},
                                                       {"scr_publics", "1"},
                                                       {"scr_title", std::to_string(script.size())},
                                                       {"scr_descr", ""},
                                                       {"scr_script", script}}))
            form.push_back(k + "=" + FormEncode(v));
        return HttpPostForm(server.Url() + "/scripts/scr_putscript.php", form, true);
    };
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "FULL:0#RAND|TSD1#NUMS:10#LNO:#SF:1| | | | | | |" + std::to_string(i) + "\\r\\n";
    const std::string ok = post(lines);
    EXPECT_EQ(Error(ok), "") << ok.substr(0, 200);
    // An 8 MiB script is far above the service's body limit and must come back as an error row.
    const std::string tooLarge = post(std::string(8u << 20, 'a'));
    EXPECT_NE(Error(tooLarge), "") << tooLarge.substr(0, 200);
    // What the HTTP layer refuses carries a row too.
    httplib::Client raw("127.0.0.1", server.Port());
    const auto unknown =
        raw.Post("/scripts/nothing.php", "a=b", "application/x-www-form-urlencoded");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_NE(Error(unknown->body), "");
}

}  // namespace
}  // namespace zentrix::server
