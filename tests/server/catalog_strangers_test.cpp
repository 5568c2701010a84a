// What strangers try on a shared catalog, against the real zentrix-server: acting as another
// author, learning who is registered, names that only look alike, stuffed ratings and floods.
#include <gtest/gtest.h>
#include <map>

#include "exchange/http_helpers.h"
#include "exchange/text_extract.h"
#include "support/catalog_server.h"
#include "support/raw_http.h"
#include "util/account_key.h"
#include "util/cp1251.h"
#include "util/service_text.h"

namespace zentrix::server {
namespace {

using TFields = std::multimap<std::string, std::string>;

// A user as the client sends them: name and address escaped single-byte text, a key of its own.
struct TUser {
    std::string name, mail, key = NewAccountKey();
    TFields Fields(TFields more = {}) const {
        more.insert({{"appid", "Zentrix_8x20"},
                     {"appver", "1"},
                     {"hwdid", "h"},
                     {"cl_name", EscapeServiceText(Utf8ToCp1251(name))},
                     {"cl_mail", EscapeServiceText(mail)},
                     {"cl_lcid", "1049"},
                     {"cl_key", key}});
        return more;
    }
};

std::string Error(const std::string& reply) {
    return ExtractBetween(reply, "<error>", "</error>", TMissingEnd::Raise);
}

class Strangers : public ::testing::Test {
  protected:
    explicit Strangers(std::vector<std::string> args = {})
        : server_("", false, false, std::move(args)) {}

    // The reply of a form post from the given loopback address.
    std::string Post(const std::string& script, const TFields& fields,
                     const std::string& from = "127.0.0.1", const std::string& headers = "") {
        std::string body;
        for (const auto& [k, v] : fields)
            body += (body.empty() ? "" : "&") + k + "=" + FormEncode(v);
        test::TRawConnection conn(server_.Port(), from);
        conn.Send(test::FormPostText("/scripts/" + script, body, headers));
        const auto reply = conn.Read();
        EXPECT_EQ(reply.status, 200) << script;
        return reply.body;
    }
    std::string Publish(const TUser& u, const std::string& title, bool isPublic = true,
                        const std::string& script = "FULL:0#RAND| | | | | | | |",
                        const std::string& id = "-1") {
        return Post("scr_putscript.php",
                    u.Fields({{"del_mode", "0"},
                              {"scr_id", id},
                              {"scr_uniapps", "0"},
                              {"scr_publics", isPublic ? "1" : "0"},
                              {"scr_title", EscapeServiceText(Utf8ToCp1251(title))},
                              {"scr_descr", ""},
                              {"scr_script", EscapeServiceText(script)}}));
    }
    std::string Delete(const TUser& u, int64_t id) {
        return Post("scr_putscript.php", u.Fields({{"del_mode", "1"},
                                                   {"scr_id", std::to_string(id)},
                                                   {"scr_uniapps", "0"},
                                                   {"scr_publics", "1"},
                                                   {"scr_title", ""},
                                                   {"scr_descr", ""}}));
    }
    std::string Rate(const TUser& u, const std::string& id, int value,
                     const std::string& from = "127.0.0.1") {
        return Post(
            "scr_setrate.php",
            u.Fields({{"scr_id", id}, {"rate_value", std::to_string(value)}, {"rate_notes", ""}}),
            from);
    }
    static std::string Id(const std::string& reply) {
        return ExtractBetween(reply, "<id_scripts>", "</id_scripts>", TMissingEnd::Raise);
    }
    std::string List(const TUser& u, int filter) {
        return Post("scr_getlist.php", u.Fields({{"fltid", std::to_string(filter)}}));
    }

    test::TCatalogServer server_;
    TUser ann_{"Анна", "anna@example.org"}, bob_{"Борис", "bob@example.org"};
};

// Entries from before accounts stay read-only until their author proves the address with the
// operator's code: a stranger who types the address neither deletes nor reads them, and does
// not take the address away from its owner.
TEST_F(Strangers, OldEntriesPassOnlyWithTheOperatorsCode) {
    const int64_t pub = server_.AddOldEntry("Старый", ann_.mail, true);
    const int64_t priv = server_.AddOldEntry("Тайный", ann_.mail, false);
    TUser stranger{"Чужой", ann_.mail};
    EXPECT_NE(Error(Delete(stranger, pub)), "");
    EXPECT_NE(Error(Delete(stranger, priv)), "");
    EXPECT_EQ(List(stranger, 0).find("<id>" + std::to_string(priv) + "<"), std::string::npos);
    EXPECT_NE(Error(Post("scr_getdata.php", stranger.Fields({{"scr_id", std::to_string(priv)}}))),
              "");
    // The real author keeps the address; the entries still wait.
    EXPECT_EQ(Error(Publish(ann_, "Новый")), "");
    EXPECT_NE(Error(Delete(ann_, pub)), "");
    // A wrong code does nothing; the right one once.
    const std::string code = server_.ClaimCode(ann_.mail);
    ASSERT_EQ(code.size(), 23u) << code;
    EXPECT_NE(
        Error(Post("acc_claim.php", stranger.Fields({{"claim_code", "00000-00000-00000-00000"}}))),
        "");
    const std::string claimed = Post("acc_claim.php", ann_.Fields({{"claim_code", code}}));
    EXPECT_EQ(ExtractBetween(claimed, "<claimed>", "</claimed>", TMissingEnd::Raise), "2")
        << claimed;
    EXPECT_NE(Error(Post("acc_claim.php", stranger.Fields({{"claim_code", code}}))), "");
    EXPECT_NE(List(ann_, 2).find("<id>" + std::to_string(priv) + "<"), std::string::npos);
    EXPECT_EQ(Error(Delete(ann_, priv)), "");
    EXPECT_EQ(Error(Delete(ann_, pub)), "");
}

// Nothing in a reply tells whether an address is registered or another's private title exists.
TEST_F(Strangers, RepliesTellNothingOfOthers) {
    ASSERT_EQ(Error(Publish(ann_, "Первый")), "");
    // Another account under Ann's address is answered as anyone else.
    TUser sameMail{"Ольга", ann_.mail};
    EXPECT_EQ(Error(Publish(sameMail, "Второй")), "");
    TUser freshMail{"Пётр", "nobody@example.org"};
    EXPECT_EQ(Error(Publish(freshMail, "Третий")), "");
    // A private title is the author's own: another may use it, publicly or not.
    ASSERT_EQ(Error(Publish(ann_, "Тайна", false)), "");
    auto check = [&](const TUser* u, const std::string& title, bool isPublic) {
        TFields f = {{"scr_id", "-1"},
                     {"scr_title", EscapeServiceText(Utf8ToCp1251(title))},
                     {"scr_publics", isPublic ? "1" : "0"}};
        const std::string reply = Post("scr_chktitle.php", u ? u->Fields(f) : f);
        return ExtractBetween(reply, "<ret_code>", "</ret_code>", TMissingEnd::Raise);
    };
    EXPECT_EQ(check(nullptr, "Тайна", true), "0");
    EXPECT_EQ(check(&bob_, "тайна", false), "0");
    EXPECT_EQ(check(&ann_, "Тайна", true), "1");
    EXPECT_EQ(check(&ann_, "Тайна", false), "1");
    EXPECT_EQ(check(&bob_, "Первый", true), "1");
    EXPECT_EQ(Error(Publish(bob_, "Тайна")), "");
    EXPECT_NE(Error(Publish(ann_, "тайна ")), "");
}

// A name is compared after normalisation: look-alikes of "Анна" are refused as "Анна" is.
TEST_F(Strangers, LookAlikeNamesAreTheSameName) {
    ASSERT_EQ(Error(Publish(ann_, "Её")), "");
    const struct {
        const char* what;
        std::string name;
        bool accepted;
    } cases[] = {
        {"a no-break space", "Анна\u00A0", false},
        {"a soft hyphen", "Ан\u00ADна", false},
        {"a Latin A", "Aнна", false},
        {"Latin a and capitals", "AHHa", false},
        {"capitals", "АННА", false},
        {"a tab inside", "Ан\tна", false},
        {"another name", "Анна Петрова", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        TUser u{c.name, "x" + std::to_string(n) + "@example.org"};
        const std::string error = Error(Publish(u, "Её " + std::to_string(n++)));
        EXPECT_EQ(error.empty(), c.accepted) << c.what << ": " << error;
    }
}

// No rating of one's own entry; a system's link is a web address.
TEST_F(Strangers, NoOwnRatingsAndOnlyWebLinks) {
    const std::string id = Id(Publish(ann_, "Оценки"));
    EXPECT_NE(Error(Rate(ann_, id, 5)), "");
    EXPECT_EQ(Error(Rate(bob_, id, 5)), "");
    auto system = [&](const std::string& title, const std::string& url) {
        return Error(Post("sys_putdata.php", ann_.Fields({{"del_mode", "0"},
                                                          {"sys_id", "-1"},
                                                          {"nums", "9"},
                                                          {"clen", "8"},
                                                          {"olap", "3"},
                                                          {"title", title},
                                                          {"descr", "d"},
                                                          {"csize", "1"},
                                                          {"clist", "MSAyIDMgNCA1IDYgNyA4DQo="},
                                                          {"url", url}})));
    };
    EXPECT_NE(system("s1", "javascript:alert(1)"), "");
    EXPECT_NE(system("s2", "file:///etc/passwd"), "");
    EXPECT_EQ(system("s3", "https://example.org/s"), "");
    EXPECT_EQ(system("s4", "HTTP://example.org/s"), "");
    EXPECT_EQ(system("s5", ""), "");
}

class StrangerFloods : public Strangers {
  protected:
    StrangerFloods()
        : Strangers({"--new-accounts-per-hour", "3", "--uploads-per-minute", "4", "--quota-mb", "1",
                     "--trusted-proxy", "127.0.0.1"}) {}
};

// Fresh keys from one address make only a few accounts an hour, so they cannot stuff ratings;
// behind a trusted proxy the address is the forwarded one, from anyone else it is not.
TEST_F(StrangerFloods, NewAccountsPerAddressAreLimited) {
    const std::string id = Id(Publish(ann_, "Цель"));
    int accepted = 0;
    for (int i = 0; i < 6; ++i)
        accepted += Error(Rate(TUser{"u" + std::to_string(i), "u@example.org"}, id, 5, "127.0.0.2"))
                        .empty();
    EXPECT_EQ(accepted, 3);
    // Through the proxy: each forwarded address has its own count; from elsewhere the header
    // is the client's own word and counts for nothing.
    auto viaProxy = [&](int i, const std::string& from, const std::string& forwarded) {
        std::string body;
        for (const auto& [k, v] : TUser{"p" + std::to_string(i), "p@example.org"}.Fields(
                 {{"scr_id", id}, {"rate_value", "4"}, {"rate_notes", ""}}))
            body += (body.empty() ? "" : "&") + k + "=" + FormEncode(v);
        test::TRawConnection conn(server_.Port(), from);
        conn.Send(test::FormPostText("/scripts/scr_setrate.php", body,
                                     "X-Forwarded-For: " + forwarded + "\r\n"));
        return Error(conn.Read().body).empty();
    };
    int forwarded = 0;
    for (int i = 0; i < 4; ++i)
        forwarded += viaProxy(i, "127.0.0.1", "192.0.2." + std::to_string(i));
    EXPECT_EQ(forwarded, 4);
    int spoofed = 0;
    for (int i = 4; i < 8; ++i) spoofed += viaProxy(i, "127.0.0.3", "192.0.2." + std::to_string(i));
    EXPECT_EQ(spoofed, 3);
}

// One account's uploads are limited per minute and in bytes; a replacement counts without the
// entry it replaces.
TEST_F(StrangerFloods, UploadsAreLimitedInRateAndSize) {
    const std::string big(600 * 1024, 'x');
    const std::string first = Id(Publish(ann_, "big1", true, big));
    EXPECT_NE(Error(Publish(ann_, "big2", true, big)), "");
    EXPECT_EQ(Error(Publish(ann_, "big1", true, big + "y", first)), "");
    EXPECT_EQ(Error(Publish(ann_, "small1")), "");
    EXPECT_EQ(Error(Publish(ann_, "small2")), "");
    // Four uploads in this minute (the refused one not counted): the fifth is refused.
    EXPECT_NE(Error(Publish(ann_, "small3")), "");
    EXPECT_EQ(Error(Publish(bob_, "small4")), "");
}

}  // namespace
}  // namespace zentrix::server
