/*
 * Tests TCatalogStore, the database behind the shared catalog of scripts and systems, by calling
 * it as a server would. Each test gets a fresh database file in a temporary folder and a clock
 * that returns now_, so assigning now_ moves the time the store records. Callers are TCaller
 * values, and authorship follows the account key rather than the name or address; Impostor copies
 * a caller with a new key. Refusals surface as ERefused, and IsConsistent checks the stored data
 * after the longer sequences.
 */
#include "server/catalog_store.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/temp_dir.h"
#include "util/account_key.h"

namespace zentrix::server {
namespace {

// Each call makes a fresh account key, and the address is built from the name, so every user
// differs in both.
TCaller User(const std::string& name) {
    TCaller c;
    c.name = name;
    c.mail = name + "@example.org";
    c.appId = "Zentrix_8x20";
    c.appVersion = "1";
    c.lcid = 1049;
    c.key = NewAccountKey();
    return c;
}

// Another account that types the user's name and address into its settings.
TCaller Impostor(const TCaller& victim) {
    TCaller c = victim;
    // Only the key differs, so any check that passes for the victim and fails here is tied to the
    // key.
    c.key = NewAccountKey();
    return c;
}

class CatalogStore : public ::testing::Test {
  protected:
    // A minimal entry with a one-line script; isPublic decides whether other callers see it.
    TScriptPut Script(const std::string& title, bool isPublic = true) {
        TScriptPut p;
        p.title = title;
        p.descr = "d";
        p.script = "FULL:0#RAND| | | | | | | |\r\n";
        p.isPublic = isPublic;
        return p;
    }
    std::vector<std::string> Titles(TScriptFilter filter, const TCaller& caller) {
        std::vector<std::string> titles;
        for (const auto& e : store_.ListScripts(filter, caller)) titles.push_back(e.title);
        return titles;
    }

    test::TTempDir dir_;
    std::string now_ = "2026-01-10 12:00:00";
    // dir_ is declared before store_, so the folder exists when the store opens its file. The
    // lambda reads now_ at each call, so later assignments change the recorded time.
    TCatalogStore store_{dir_.File("catalog.db"), [this] { return now_; }};
    TCaller ann_ = User("ann"), bob_ = User("bob"), carl_ = User("carl");
};

TEST_F(CatalogStore, OnlyTheAuthorReplacesOrDeletes) {
    const int64_t id = store_.PutScript(Script("A"), ann_);
    auto replaced = Script("A2");
    replaced.id = id;
    EXPECT_THROW(store_.PutScript(replaced, bob_), ERefused);
    EXPECT_THROW(store_.RemoveScript(id, bob_), ERefused);
    TCaller annUpper = ann_;
    annUpper.mail = " ANN@example.org ";
    // Same key with a differently written address, so the replacement is accepted and keeps the
    // entry's id.
    EXPECT_EQ(store_.PutScript(replaced, annUpper), id);
    EXPECT_EQ(Titles(TScriptFilter::All, bob_), std::vector<std::string>{"A2"});
    store_.RemoveScript(id, ann_);
    // A second delete of an entry that is gone is refused, not quietly accepted.
    EXPECT_THROW(store_.RemoveScript(id, ann_), ERefused);
    EXPECT_TRUE(Titles(TScriptFilter::All, ann_).empty());
}

TEST_F(CatalogStore, TitlesAreUniqueWithoutRegardToCaseAndBlanks) {
    const int64_t id = store_.PutScript(Script("Горячие"), ann_);
    // Titles clash after trimming and case folding, even between different authors.
    EXPECT_THROW(store_.PutScript(Script("  горячие "), bob_), ERefused);
    EXPECT_FALSE(store_.IsTitleFree(-1, "ГОРЯЧИЕ"));
    // IsTitleFree passes over the entry given by id, so an entry may keep its own title, while -1
    // names no entry.
    EXPECT_TRUE(store_.IsTitleFree(id, "Горячие"));
    EXPECT_THROW(store_.PutScript(Script("  "), ann_), ERefused);
    TCaller noMail = ann_;
    noMail.mail = "";
    // An empty address is refused even with a valid key.
    EXPECT_THROW(store_.PutScript(Script("B"), noMail), ERefused);
}

TEST_F(CatalogStore, OneRatingPerUserAndHiddenEntriesLeaveThatUsersList) {
    const int64_t id = store_.PutScript(Script("A"), ann_);
    store_.PutScript(Script("B"), ann_);
    store_.RateScript(id, 2, "meh", bob_);
    // Bob's second rating replaces his first, leaving two ratings, 4 from bob and 5 from carl,
    // which average 4.5.
    store_.RateScript(id, 4, "better", bob_);
    store_.RateScript(id, 5, "", carl_);
    // An author does not rate their own entry.
    EXPECT_THROW(store_.RateScript(id, 5, "", ann_), ERefused);
    auto list = store_.ListScripts(TScriptFilter::All, bob_);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ratingCount, 2);
    EXPECT_DOUBLE_EQ(list[0].ratingAvg, 4.5);
    EXPECT_EQ(list[0].myRating, 4);
    EXPECT_EQ(store_.ScriptRates(id, bob_).size(), 2u);

    // A rating of -1 hides the entry from bob's own lists and is not counted, so ann then sees
    // only carl's rating.
    store_.RateScript(id, -1, "", bob_);
    EXPECT_EQ(Titles(TScriptFilter::NotHidden, bob_), std::vector<std::string>{"B"});
    EXPECT_EQ(Titles(TScriptFilter::Hidden, bob_), std::vector<std::string>{"A"});
    EXPECT_EQ(Titles(TScriptFilter::NotHidden, ann_), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(store_.ListScripts(TScriptFilter::All, ann_)[0].ratingCount, 1);
    // A rating of 0 clears bob's mark, and the entry shows in his list again.
    store_.RateScript(id, 0, "", bob_);
    EXPECT_EQ(Titles(TScriptFilter::NotHidden, bob_), (std::vector<std::string>{"A", "B"}));
    // A value above 5 and an unknown id are both refused.
    EXPECT_THROW(store_.RateScript(id, 6, "", bob_), ERefused);
    EXPECT_THROW(store_.RateScript(999, 3, "", bob_), ERefused);
    EXPECT_TRUE(store_.IsConsistent());
}

TEST_F(CatalogStore, FiltersAndPrivateEntries) {
    // Old is created earlier than the rest, so the New filter leaves it out; the rating comes at
    // the latest time.
    now_ = "2026-01-01 00:00:00";
    const int64_t old = store_.PutScript(Script("Old"), ann_);
    now_ = "2026-01-10 11:00:00";
    store_.PutScript(Script("Private", false), ann_);
    store_.PutScript(Script("Bobs"), bob_);
    now_ = "2026-01-10 12:00:00";
    store_.RateScript(old, 3, "", bob_);
    const struct {
        TScriptFilter filter;
        std::vector<std::string> forBob, forAnn;
    } cases[] = {
        {TScriptFilter::All, {"Old", "Bobs"}, {"Old", "Private", "Bobs"}},
        {TScriptFilter::Mine, {"Bobs"}, {"Old", "Private"}},
        {TScriptFilter::Public, {"Old", "Bobs"}, {"Old", "Bobs"}},
        {TScriptFilter::RatedByMe, {"Old"}, {}},
        {TScriptFilter::NotRatedByMe, {"Bobs"}, {"Old", "Private", "Bobs"}},
        {TScriptFilter::New, {"Bobs"}, {"Private", "Bobs"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Titles(c.filter, bob_), c.forBob) << static_cast<int>(c.filter);
        EXPECT_EQ(Titles(c.filter, ann_), c.forAnn) << static_cast<int>(c.filter);
    }
    // Mine lists ann's entries as Old then Private, so index 1 is the private one.
    const int64_t priv = store_.ListScripts(TScriptFilter::Mine, ann_)[1].id;
    // A private entry downloads for its author only, and others get an empty result.
    EXPECT_EQ(store_.DownloadScript(priv, bob_), std::nullopt);
    EXPECT_TRUE(store_.DownloadScript(priv, ann_).has_value());
    const auto after = store_.ListScripts(TScriptFilter::Mine, ann_);
    // The author's own download is counted and stamped with the clock's time.
    EXPECT_EQ(after[1].downloads, 1);
    EXPECT_EQ(after[1].lastDownload, now_);
}

TEST_F(CatalogStore, SystemsAreCheckedAndOwned) {
    TSystemPut good;
    good.title = "S";
    good.descr = "d";
    good.nums = 9;
    good.olap = 3;
    good.csize = 2;
    // Two combinations of eight numbers, one separated by spaces and one by commas, matching csize
    // 2.
    good.clist = "01 02 03 04 05 06 07 08\r\n2,3,4,5,6,7,8,9\r\n";
    struct TCase {
        const char* what;
        void (*spoil)(TSystemPut&);
    };
    // Each case spoils one field of the valid system, so every refusal is due to that field alone.
    const TCase bad[] = {
        {"nums", [](TSystemPut& p) { p.nums = 21; }},
        {"olap", [](TSystemPut& p) { p.olap = 8; }},
        {"clen", [](TSystemPut& p) { p.clen = 6; }},
        {"csize", [](TSystemPut& p) { p.csize = 3; }},
        {"position", [](TSystemPut& p) { p.clist = "1 2 3 4 5 6 7 10\r\n2 3 4 5 6 7 8 9"; }},
        {"words", [](TSystemPut& p) { p.clist = "1 2 3\r\n2 3 4 5 6 7 8 9"; }},
        {"title", [](TSystemPut& p) { p.title = " "; }},
        {"descr", [](TSystemPut& p) { p.descr = ""; }},
    };
    for (const auto& c : bad) {
        TSystemPut p = good;
        c.spoil(p);
        EXPECT_THROW(store_.PutSystem(p, ann_), ERefused) << c.what;
    }
    // None of the spoiled systems was stored.
    EXPECT_TRUE(store_.ListSystems(ann_).empty());
    const int64_t id = store_.PutSystem(good, ann_);
    EXPECT_THROW(store_.PutSystem(good, bob_), ERefused);  // the title is taken
    TSystemPut edit = good;
    edit.id = id;
    EXPECT_THROW(store_.PutSystem(edit, bob_), ERefused);
    EXPECT_THROW(store_.RemoveSystem(id, bob_), ERefused);
    // DownloadSystem takes no caller and returns the stored list unchanged, yet it still counts
    // the download.
    EXPECT_EQ(store_.DownloadSystem(id), good.clist);
    EXPECT_EQ(store_.ListSystems(bob_).at(0).downloads, 1);
    store_.RemoveSystem(id, ann_);
    EXPECT_EQ(store_.DownloadSystem(id), std::nullopt);
}

TEST_F(CatalogStore, TheAccountNotTheTypedAddressMakesTheAuthor) {
    const int64_t id = store_.PutScript(Script("A"), ann_);
    TSystemPut system;
    system.title = "S";
    system.descr = "d";
    system.nums = 9;
    system.csize = 1;
    // A single combination, matching csize 1.
    system.clist = "1 2 3 4 5 6 7 8\r\n";
    const int64_t sys = store_.PutSystem(system, ann_);
    const TCaller fake = Impostor(ann_);
    TCaller noKey = ann_;
    // One caller without a key, and one with a key of a form the store does not accept.
    noKey.key.clear();
    TCaller badKey = ann_;
    badKey.key = "1234";
    auto replaced = Script("A2");
    replaced.id = id;
    TSystemPut otherSystem = system;
    otherSystem.id = sys;
    TCaller sameNameOtherMail = Impostor(ann_);
    // Ann's name under another key and another address.
    sameNameOtherMail.mail = "other@example.org";
    const struct {
        const char* what;
        std::function<void()> act;
    } refused[] = {
        {"replace", [&] { store_.PutScript(replaced, fake); }},
        {"delete", [&] { store_.RemoveScript(id, fake); }},
        {"publish under the address", [&] { store_.PutScript(Script("B"), fake); }},
        {"publish under the name", [&] { store_.PutScript(Script("C"), sameNameOtherMail); }},
        {"rate under the name", [&] { store_.RateScript(id, 1, "", sameNameOtherMail); }},
        {"replace a system", [&] { store_.PutSystem(otherSystem, fake); }},
        {"delete a system", [&] { store_.RemoveSystem(sys, fake); }},
        {"delete without a key", [&] { store_.RemoveScript(id, noKey); }},
        {"rate without a key", [&] { store_.RateScript(id, 5, "", noKey); }},
        {"publish without a key", [&] { store_.PutScript(Script("D"), noKey); }},
        {"a key of the wrong form", [&] { store_.RateScript(id, 5, "", badKey); }},
    };
    // Every act is refused, whichever of key, name or address fails to match.
    for (const auto& c : refused) EXPECT_THROW(c.act(), ERefused) << c.what;
    // The refused acts left no trace: the title is still A and no rating was stored.
    EXPECT_EQ(Titles(TScriptFilter::All, bob_), std::vector<std::string>{"A"});
    EXPECT_EQ(store_.ListScripts(TScriptFilter::All, bob_).at(0).ratingCount, 0);
    // mine follows the key, so the impostor with ann's name and address does not own the entry.
    EXPECT_FALSE(store_.ListScripts(TScriptFilter::All, fake).at(0).mine);
    EXPECT_TRUE(store_.ListScripts(TScriptFilter::All, ann_).at(0).mine);
    // Without a key a caller owns nothing.
    EXPECT_TRUE(Titles(TScriptFilter::Mine, noKey).empty());
    EXPECT_EQ(store_.ListSystems(ann_).size(), 1u);
    EXPECT_TRUE(store_.ListSystems(ann_).at(0).mine);
    EXPECT_FALSE(store_.ListSystems(fake).at(0).mine);
    // The key is the user, whatever address the settings hold now.
    TCaller moved = ann_;
    moved.mail = "ann@new.example.org";
    // With the same key and a new address, ann still replaces and removes her own entries.
    EXPECT_EQ(store_.PutScript(replaced, moved), id);
    store_.RemoveScript(id, moved);
    store_.RemoveSystem(sys, moved);
    EXPECT_TRUE(store_.IsConsistent());
}

TEST_F(CatalogStore, PrivateEntriesAndTheirRatingsReachTheAuthorOnly) {
    const int64_t priv = store_.PutScript(Script("Private", false), ann_);
    const int64_t pub = store_.PutScript(Script("Public"), ann_);
    EXPECT_THROW(store_.ScriptRates(priv, bob_), ERefused);
    EXPECT_THROW(store_.ScriptRates(priv, Impostor(ann_)), ERefused);
    EXPECT_THROW(store_.RateScript(priv, 1, "", bob_), ERefused);
    EXPECT_THROW(store_.RemoveScript(priv, bob_), ERefused);
    EXPECT_TRUE(store_.ScriptRates(priv, ann_).empty());
    // The author may hide an own entry from the own list, not rate it.
    store_.RateScript(priv, -1, "", ann_);
    EXPECT_THROW(store_.RateScript(priv, 5, "my own note", ann_), ERefused);
    EXPECT_EQ(store_.DownloadScript(priv, Impostor(ann_)), std::nullopt);
    EXPECT_TRUE(store_.DownloadScript(priv, ann_).has_value());
    // One account, many addresses: still one rating.
    for (int i = 0; i < 6; ++i) {
        TCaller again = bob_;
        again.mail = "bob" + std::to_string(i) + "@example.org";
        // Six ratings alternate 5 and 4 under one key. Only the last one is kept (i = 5 gives 4),
        // so the count is 1 and the average 4.
        store_.RateScript(pub, 5 - i % 2, "", again);
    }
    const auto list = store_.ListScripts(TScriptFilter::All, bob_);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].ratingCount, 1);
    EXPECT_DOUBLE_EQ(list[0].ratingAvg, 4);
}

// A database of the layout before accounts: its entries and ratings stay, read-only, until the
// author enters the code the operator sent to the old address; publishing under that address
// claims nothing.
TEST_F(CatalogStore, ADatabaseWithoutAccountsIsTakenOver) {
    const std::string file = dir_.File("old.db");
    {
        // The block closes this connection before TCatalogStore opens the same file.
        TSqliteDb db(file);
        // Tables in the address-keyed layout, holding one entry by ann and one rating of 4 by
        // carl.
        db.Exec(R"sql(
            CREATE TABLE scripts (
                id INTEGER PRIMARY KEY AUTOINCREMENT,
                title TEXT NOT NULL, title_key TEXT NOT NULL UNIQUE, descr TEXT NOT NULL,
                script TEXT NOT NULL, author TEXT NOT NULL, author_mail TEXT NOT NULL,
                mail_key TEXT NOT NULL CHECK (mail_key <> ''), lcid INTEGER NOT NULL,
                app_name TEXT NOT NULL, app_ver TEXT NOT NULL, app_guid TEXT NOT NULL,
                universal INTEGER NOT NULL CHECK (universal IN (0, 1)),
                public INTEGER NOT NULL CHECK (public IN (0, 1)),
                created TEXT NOT NULL, downloads INTEGER NOT NULL DEFAULT 0,
                last_download TEXT NOT NULL DEFAULT '');
            CREATE TABLE rates (
                script_id INTEGER NOT NULL REFERENCES scripts(id) ON DELETE CASCADE,
                mail_key TEXT NOT NULL CHECK (mail_key <> ''), name TEXT NOT NULL,
                rate INTEGER NOT NULL CHECK (rate BETWEEN -1 AND 5 AND rate <> 0),
                notes TEXT NOT NULL, created TEXT NOT NULL, app_name TEXT NOT NULL,
                app_ver TEXT NOT NULL, PRIMARY KEY (script_id, mail_key));
            INSERT INTO scripts (title, title_key, descr, script, author, author_mail, mail_key,
                lcid, app_name, app_ver, app_guid, universal, public, created)
                VALUES ('Old', 'old', 'd', 'x', 'ann', 'ann@example.org', 'ann@example.org',
                1049, 'Zentrix_8x20', '1', 'Zentrix_8x20', 0, 1, '2025-01-01 00:00:00');
            INSERT INTO rates VALUES (1, 'carl@example.org', 'carl', 4, '', '2025-01-02 00:00:00',
                'Zentrix_8x20', '1');
        )sql");
    }
    // Opening the store takes over the old tables without losing the entry or the rating.
    TCatalogStore store(file);
    auto list = store.ListScripts(TScriptFilter::All, bob_);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].ratingCount, 1);
    // Ann's key does not own the old entry, which waits for a claim.
    EXPECT_FALSE(store.ListScripts(TScriptFilter::All, ann_)[0].mine);
    store.RateScript(list[0].id, 2, "", bob_);
    // Bob's 2 joins carl's old 4, giving an average of 3.
    EXPECT_DOUBLE_EQ(store.ListScripts(TScriptFilter::All, bob_)[0].ratingAvg, 3);
    store.PutScript(Script("New"), ann_);
    // Publishing under the old address claims nothing; index 0 is still the old entry, now beside
    // ann's new one.
    EXPECT_FALSE(store.ListScripts(TScriptFilter::All, ann_)[0].mine);
    EXPECT_THROW(store.RemoveScript(list[0].id, Impostor(ann_)), ERefused);
    EXPECT_THROW(store.RemoveScript(list[0].id, ann_), ERefused);
    // The code is issued for the address written with blanks and capitals, and it reports one
    // entry waiting.
    const TClaimCode code = store.IssueClaimCode(" ANN@example.org");
    EXPECT_EQ(code.waiting, 1);
    EXPECT_THROW(store.ClaimEntries("0000", ann_), ERefused);
    // The right code hands the one entry to ann's key, and the same code then fails for any other
    // key.
    EXPECT_EQ(store.ClaimEntries(code.code, ann_), 1);
    EXPECT_THROW(store.ClaimEntries(code.code, Impostor(ann_)), ERefused);
    EXPECT_TRUE(store.ListScripts(TScriptFilter::All, ann_)[0].mine);
    store.RemoveScript(list[0].id, ann_);
    EXPECT_TRUE(store.IsConsistent());
}

// A code expires; one account's key moves to a credential once, and the old key opens nothing.
TEST_F(CatalogStore, ClaimCodesExpireAndAccountsMoveToCredentials) {
    const TClaimCode code = store_.IssueClaimCode("old@example.org");
    // The clock moves eight days and a second past the issue, which the code does not outlive.
    now_ = "2026-01-18 12:00:01";
    EXPECT_THROW(store_.ClaimEntries(code.code, ann_), ERefused);
    const int64_t id = store_.PutScript(Script("Mine", false), ann_);
    TCaller moved = ann_;
    moved.key = NewAccountKey();
    EXPECT_TRUE(store_.MoveAccount(ann_.key, moved));
    // A second move from ann's key, or a move of bob's key onto the same target, returns false
    // rather than raising.
    EXPECT_FALSE(store_.MoveAccount(ann_.key, moved));
    EXPECT_EQ(Titles(TScriptFilter::Mine, moved), std::vector<std::string>{"Mine"});
    EXPECT_TRUE(Titles(TScriptFilter::Mine, ann_).empty());
    EXPECT_FALSE(store_.MoveAccount(bob_.key, moved));
    // A source key of the wrong form raises instead.
    EXPECT_THROW(store_.MoveAccount("1234", moved), ERefused);
    store_.RemoveScript(id, moved);
}

TEST_F(CatalogStore, ReopeningKeepsWhatWasStored) {
    store_.PutScript(Script("Kept"), ann_);
    // A second store on the same file sees what the first one wrote.
    TCatalogStore again(dir_.File("catalog.db"));
    EXPECT_EQ(again.ListScripts(TScriptFilter::All, bob_).at(0).title, "Kept");
}

}  // namespace
}  // namespace zentrix::server
