/*
 * Keeps the script catalog in one SQLite file. The constructor lays down the first schema and
 * brings an older file up through two migrations chosen by its user_version. Every public method
 * then takes mutex_, wraps its writes in a transaction, resolves the caller to an account where
 * one is given, and applies the catalog's rules in SQL before reading or writing. Titles stay
 * unique through title_key, which ScopedTitleKey builds and TitleTaken checks. Ratings are keyed
 * by RaterKey, and a hide is stored as rate -1, which the listing reads back as hidden and the
 * averages and rate lists leave out.
 */
#include "server/catalog_store.h"

#include <ctime>

#include "server/name_key.h"
#include "util/strings.h"

namespace zentrix::server {

namespace {

constexpr const char* kSchema = R"sql(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS scripts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    title TEXT NOT NULL, title_key TEXT NOT NULL UNIQUE, descr TEXT NOT NULL,
    script TEXT NOT NULL, author TEXT NOT NULL, author_mail TEXT NOT NULL,
    mail_key TEXT NOT NULL CHECK (mail_key <> ''), lcid INTEGER NOT NULL,
    app_name TEXT NOT NULL, app_ver TEXT NOT NULL, app_guid TEXT NOT NULL,
    universal INTEGER NOT NULL CHECK (universal IN (0, 1)),
    public INTEGER NOT NULL CHECK (public IN (0, 1)),
    created TEXT NOT NULL, downloads INTEGER NOT NULL DEFAULT 0 CHECK (downloads >= 0),
    last_download TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS rates (
    script_id INTEGER NOT NULL REFERENCES scripts(id) ON DELETE CASCADE,
    mail_key TEXT NOT NULL CHECK (mail_key <> ''), name TEXT NOT NULL,
    rate INTEGER NOT NULL CHECK (rate BETWEEN -1 AND 5 AND rate <> 0),
    notes TEXT NOT NULL, created TEXT NOT NULL, app_name TEXT NOT NULL, app_ver TEXT NOT NULL,
    PRIMARY KEY (script_id, mail_key));
CREATE TABLE IF NOT EXISTS systems (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nums INTEGER NOT NULL CHECK (nums BETWEEN 9 AND 20),
    olap INTEGER NOT NULL CHECK (olap BETWEEN 0 AND 7),
    csize INTEGER NOT NULL CHECK (csize > 0),
    title TEXT NOT NULL, title_key TEXT NOT NULL UNIQUE, descr TEXT NOT NULL,
    author TEXT NOT NULL, owner_mail TEXT NOT NULL, mail_key TEXT NOT NULL CHECK (mail_key <> ''),
    url TEXT NOT NULL, clist TEXT NOT NULL, created TEXT NOT NULL,
    downloads INTEGER NOT NULL DEFAULT 0 CHECK (downloads >= 0),
    last_download TEXT NOT NULL DEFAULT '');
)sql";

// Accounts came later: a database of the first layout gets them, its entries stay without an
// owner until their author's account claims the address they were published under, and its
// ratings stay counted under that address.
constexpr const char* kAccountsMigration = R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT, key_hash TEXT NOT NULL UNIQUE, created TEXT NOT NULL);
CREATE TABLE claims (
    kind TEXT NOT NULL CHECK (kind IN ('mail', 'name')), value_key TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id), PRIMARY KEY (kind, value_key));
ALTER TABLE scripts ADD COLUMN owner INTEGER REFERENCES accounts(id);
ALTER TABLE systems ADD COLUMN owner INTEGER REFERENCES accounts(id);
CREATE INDEX scripts_owner ON scripts(owner);
CREATE INDEX systems_owner ON systems(owner);
ALTER TABLE rates RENAME COLUMN mail_key TO rater;
UPDATE rates SET rater = 'mail:' || rater;
PRAGMA user_version = 1;
)sql";

// Against strangers: an address binds nothing any more (its claims go), private titles are
// unique per author only, new accounts remember the client address they came from, uploads are
// counted, and entries from before accounts wait for a claim code.
constexpr const char* kStrangersMigration = R"sql(
ALTER TABLE accounts ADD COLUMN created_from TEXT NOT NULL DEFAULT '';
CREATE INDEX accounts_from ON accounts(created_from, created);
CREATE TABLE uploads (account_id INTEGER NOT NULL REFERENCES accounts(id), at TEXT NOT NULL);
CREATE INDEX uploads_account ON uploads(account_id, at);
CREATE TABLE claim_codes (
    code_hash TEXT PRIMARY KEY, mail_key TEXT NOT NULL, expires TEXT NOT NULL);
DELETE FROM claims WHERE kind = 'mail';
UPDATE scripts SET title_key = 'owner ' || owner || char(10) || title_key
    WHERE public = 0 AND owner IS NOT NULL;
UPDATE scripts SET title_key = 'mail ' || mail_key || char(10) || title_key
    WHERE public = 0 AND owner IS NULL;
PRAGMA user_version = 2;
)sql";

// A rating's rater: the account; none matches nothing.
std::string RaterKey(int64_t account) {
    // Account 42 gives "account:42". A caller without an account gets "none", which matches
    // neither those rows nor the "mail:" rows the first migration left, so a keyless caller finds
    // no rating of its own.
    return account > 0 ? "account:" + std::to_string(account) : std::string("none");
}

// Same trimming and lower-casing as MailKey: " Lotto Plan " and "lotto plan" give one key.
std::string TitleKey(const std::string& title) {
    return LowerCase(Trim(title));
}

// Whether another entry than `id` holds the title for an entry of the account, public or not:
// a public entry's title clashes with a public title or the author's own; a private one's only
// with the author's own.
bool TitleTaken(TSqliteDb& db, int64_t id, const std::string& title, bool isPublic,
                int64_t account) {
    // ?4 is compared with IS so that a NULL owner (an entry from before accounts) acts as a plain
    // value instead of making the test unknown. Traced for account 3 and title "Plan": as public
    // it clashes with any public "plan" and with account 3's private "owner 3\nplan". As private,
    // ?3 = 0 leaves only account 3's own public "plan" and that private key.
    auto q = db.Prepare(
        "SELECT 1 FROM scripts WHERE id <> ?1 AND ((public = 1 AND title_key = ?2 AND "
        "(?3 = 1 OR owner IS ?4)) OR (public = 0 AND owner IS ?4 AND title_key = ?5))");
    q.Bind(1, id).Bind(2, TitleKey(title)).Bind(3, isPublic ? 1 : 0);
    q.Bind(4, account).Bind(5, ScopedTitleKey(title, false, account));
    return q.Step();
}

}  // namespace

// The private key carries the owner, so two authors can each keep a private "Plan": owner 7 gives
// "owner 7\nplan", while public gives "plan". The strangers migration writes the same "owner N"
// plus newline prefix, so old and new private rows compare alike, and the UNIQUE title_key column
// backs up TitleTaken.
std::string ScopedTitleKey(const std::string& title, bool isPublic, int64_t owner) {
    return isPublic ? TitleKey(title) : "owner " + std::to_string(owner) + "\n" + TitleKey(title);
}

void NeedMail(const TCaller& caller) {
    // A mail of only blanks trims to empty and is refused like a missing one.
    if (MailKey(caller.mail).empty())
        throw ERefused("Не указан адрес электронной почты пользователя");
}

std::string MailKey(const std::string& mail) {
    return LowerCase(Trim(mail));
}

// The fixed-width, zero-padded format sorts as text in time order, which ListScripts relies on
// when it compares created with a cutoff string. The result is 19 characters, well inside the
// buffer.
std::string UtcNowText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

// The migrations use ALTER TABLE ADD COLUMN, which fails when repeated, so user_version chooses
// them: 0 (a new file or the first layout) runs both, 1 runs only Migrate, and 2 runs neither.
// Each migration sets the version in the same transaction as its changes.
TCatalogStore::TCatalogStore(const std::string& fileName, TClock clock)
    : db_(fileName), clock_(std::move(clock)) {
    db_.Exec("PRAGMA journal_mode = WAL");
    db_.Exec(kSchema);
    const int64_t version = [this] {
        auto q = db_.Prepare("PRAGMA user_version");
        return q.Step() ? q.Int(0) : 0;
    }();
    if (version == 0) {
        TTransaction t(db_);
        db_.Exec(kAccountsMigration);
        t.Commit();
    }
    if (version <= 1) Migrate();
}

void TCatalogStore::Migrate() {
    TTransaction t(db_);
    db_.Exec(kStrangersMigration);
    // Names are compared by their look-alike key now; of two that meet, the older claim stays.
    std::vector<std::pair<std::string, int64_t>> names;
    {
        // rowid order is claim order, oldest first. Re-inserting in that order with INSERT OR
        // IGNORE keeps the first of any names that NameKey maps to one key and drops the later
        // ones.
        auto q = db_.Prepare(
            "SELECT value_key, account_id FROM claims WHERE kind = 'name' ORDER BY rowid");
        while (q.Step()) names.emplace_back(q.Text(0), q.Int(1));
    }
    db_.Exec("DELETE FROM claims WHERE kind = 'name'");
    for (const auto& [name, account] : names)
        db_.Prepare(
               "INSERT OR IGNORE INTO claims (kind, value_key, account_id) VALUES ('name', ?1, ?2)")
            .Bind(1, NameKey(name))
            .Bind(2, account)
            .Run();
    // The strangers migration, its version 2 and the rekeyed names are committed together.
    t.Commit();
}

void TCatalogStore::SetRules(const TCatalogRules& rules) {
    // Takes the lock so new limits do not change in the middle of another call.
    std::lock_guard lock(mutex_);
    rules_ = rules;
}

std::string TCatalogStore::NowText() const {
    // A given clock must return the same "yyyy-mm-dd hh:nn:ss" form, since stored times are
    // compared and sorted as text.
    return clock_ ? clock_() : UtcNowText();
}

std::vector<TScriptEntry> TCatalogStore::ListScripts(TScriptFilter filter, const TCaller& caller) {
    std::lock_guard lock(mutex_);
    const int64_t account = AccountOf(caller, false);
    std::string since;
    if (filter == TScriptFilter::New) {
        // The clock reading shifted back one day gives a cutoff in the same form as created, so
        // the New filter's string comparison keeps the entries of the last 24 hours.
        auto q = db_.Prepare("SELECT datetime(?1, '-1 day')");
        q.Bind(1, NowText());
        if (q.Step()) since = q.Text(0);
    }
    // The SQL already limits rows to public entries and the caller's own, and the filter below
    // works on those. The average and count take only positive rates, so a hide neither lowers the
    // mean nor counts as a rating. The caller's own rate, hide included, comes back through the
    // rater key, with 0 meaning none.
    auto q = db_.Prepare(R"sql(
        SELECT s.id, s.title, s.descr, s.author, s.lcid, s.app_name, s.app_ver,
               s.app_guid, s.universal, s.public, s.created, s.last_download, s.downloads,
               COALESCE((SELECT AVG(rate) FROM rates r WHERE r.script_id = s.id AND r.rate > 0), 0),
               (SELECT COUNT(*) FROM rates r WHERE r.script_id = s.id AND r.rate > 0),
               COALESCE((SELECT rate FROM rates r WHERE r.script_id = s.id AND r.rater = ?1), 0),
               s.owner IS ?2
        FROM scripts s WHERE s.public = 1 OR s.owner IS ?2 ORDER BY s.id)sql");
    q.Bind(1, RaterKey(account)).Bind(2, account);
    std::vector<TScriptEntry> entries;
    while (q.Step()) {
        TScriptEntry e;
        e.id = q.Int(0);
        e.title = q.Text(1);
        e.descr = q.Text(2);
        e.author = q.Text(3);
        e.lcid = static_cast<int>(q.Int(4));
        e.appName = q.Text(5);
        e.appVersion = q.Text(6);
        e.appGuid = q.Text(7);
        e.universal = q.Int(8) != 0;
        e.isPublic = q.Int(9) != 0;
        e.created = q.Text(10);
        e.lastDownload = q.Text(11);
        e.downloads = q.Int(12);
        e.ratingAvg = q.Real(13);
        e.ratingCount = q.Int(14);
        e.myRating = static_cast<int>(q.Int(15));
        e.mine = q.Int(16) != 0;
        // By default hidden entries are dropped. All, Hidden, Mine and the two rated filters set
        // take themselves, so Mine also lists the caller's own hidden entries and All lists
        // everything visible.
        const bool hidden = e.myRating < 0;
        bool take = !hidden;
        switch (filter) {
            case TScriptFilter::Hidden:
                take = hidden;
                break;
            case TScriptFilter::All:
                take = true;
                break;
            case TScriptFilter::NotHidden:
                break;
            case TScriptFilter::Mine:
                take = e.mine;
                break;
            case TScriptFilter::Public:
                take = !hidden && e.isPublic;
                break;
            case TScriptFilter::RatedByMe:
                take = e.myRating > 0;
                break;
            case TScriptFilter::NotRatedByMe:
                take = e.myRating == 0;
                break;
            case TScriptFilter::New:
                take = !hidden && e.created >= since;
                break;
        }
        if (take) entries.push_back(std::move(e));
    }
    return entries;
}

bool TCatalogStore::ScriptVisible(int64_t id, int64_t account) {
    // Takes no lock: its callers, RateScript and ScriptRates, already hold mutex_.
    auto q = db_.Prepare("SELECT 1 FROM scripts WHERE id = ?1 AND (public = 1 OR owner IS ?2)");
    q.Bind(1, id).Bind(2, account);
    return q.Step();
}

std::optional<std::string> TCatalogStore::DownloadScript(int64_t id, const TCaller& caller) {
    std::lock_guard lock(mutex_);
    // The read and the count share one transaction, so a download is counted only when the text
    // was found. An unknown id and another's private entry both give nothing and are not counted.
    TTransaction t(db_);
    auto q =
        db_.Prepare("SELECT script FROM scripts WHERE id = ?1 AND (public = 1 OR owner IS ?2)");
    q.Bind(1, id).Bind(2, AccountOf(caller, false));
    if (!q.Step()) return std::nullopt;
    std::string script = q.Text(0);
    auto u = db_.Prepare(
        "UPDATE scripts SET downloads = downloads + 1, last_download = ?2 WHERE id = ?1");
    u.Bind(1, id).Bind(2, NowText()).Run();
    t.Commit();
    return script;
}

bool TCatalogStore::IsTitleFree(int64_t id, const std::string& title, const TCaller& caller,
                                bool isPublic) {
    std::lock_guard lock(mutex_);
    // SQLite's AUTOINCREMENT ids start at 1, so an id of -1 or 0 excludes no entry and every
    // holder of the title counts.
    return !TitleTaken(db_, id, title, isPublic, AccountOf(caller, false));
}

int64_t TCatalogStore::PutScript(const TScriptPut& put, const TCaller& caller) {
    std::lock_guard lock(mutex_);
    // The caller's fields are checked before the transaction and before any account is made.
    NeedMail(caller);
    const std::string title = Trim(put.title), author = Trim(caller.name);
    if (title.empty()) throw ERefused("Название сценария должно быть указано обязательно!");
    if (author.empty()) throw ERefused("Имя автора должно быть указано обязательно!");
    if (Trim(put.script).empty()) throw ERefused("Сценарий не содержит ни одной строки");
    TTransaction t(db_);
    // From here each refusal throws before Commit, so none of the work since the transaction began
    // is committed.
    const int64_t account = NeedAccount(caller);
    ClaimName(account, caller.name);
    const bool isNew = put.id <= 0;
    if (!isNew) CheckOwner("scripts", put.id, account, "Сценарий не найден в каталоге");
    // An update passes its own id so the entry does not clash with its current title; a new entry
    // passes 0, which no row has.
    if (TitleTaken(db_, isNew ? 0 : put.id, title, put.isPublic, account))
        throw ERefused("Сценарий с таким названием уже существует!");
    // The size is the sum of the byte lengths of title, description and script: 6 + 40 + 900 gives
    // 946. Because this comes after the owner and title checks, a put refused by those is not
    // counted as an upload.
    CheckUpload(account, "scripts", isNew ? 0 : put.id,
                static_cast<int64_t>(title.size() + put.descr.size() + put.script.size()));
    auto q = db_.Prepare(
        isNew ? "INSERT INTO scripts (title, title_key, descr, script, author, author_mail, "
                "mail_key, lcid, app_name, app_ver, app_guid, universal, public, created, owner) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"
              : "UPDATE scripts SET title = ?1, title_key = ?2, descr = ?3, script = ?4, "
                "author = ?5, author_mail = ?6, mail_key = ?7, lcid = ?8, app_name = ?9, "
                "app_ver = ?10, app_guid = ?11, universal = ?12, public = ?13, created = ?14 "
                "WHERE id = ?15");
    // title_key is scoped by the new public flag, so turning an entry private moves its key under
    // the owner.
    q.Bind(1, title).Bind(2, ScopedTitleKey(title, put.isPublic, account));
    q.Bind(3, put.descr).Bind(4, put.script);
    q.Bind(5, author).Bind(6, Trim(caller.mail)).Bind(7, MailKey(caller.mail));
    q.Bind(8, caller.lcid).Bind(9, caller.appId).Bind(10, caller.appVersion);
    q.Bind(11, caller.appId).Bind(12, put.universal ? 1 : 0).Bind(13, put.isPublic ? 1 : 0);
    // ?15 is the owner for an insert but the row id for an update, so a replacement keeps its
    // owner while created is reset to now.
    q.Bind(14, NowText()).Bind(15, isNew ? account : put.id);
    q.Run();
    // LastInsertId is read on the same connection before Commit, while the lock keeps other
    // inserts out.
    const int64_t id = isNew ? db_.LastInsertId() : put.id;
    t.Commit();
    return id;
}

void TCatalogStore::RemoveScript(int64_t id, const TCaller& caller) {
    std::lock_guard lock(mutex_);
    TTransaction t(db_);
    const int64_t account = NeedAccount(caller);
    CheckOwner("scripts", id, account, "Сценарий не найден в каталоге");
    // The entry's ratings and hides go with it through ON DELETE CASCADE, since foreign keys were
    // turned on for this connection.
    db_.Prepare("DELETE FROM scripts WHERE id = ?1").Bind(1, id).Run();
    t.Commit();
}

void TCatalogStore::RateScript(int64_t id, int value, const std::string& notes,
                               const TCaller& caller) {
    std::lock_guard lock(mutex_);
    // The range is checked before any transaction or account work.
    if (value < -1 || value > 5) throw ERefused("Недопустимая оценка");
    TTransaction t(db_);
    const int64_t account = NeedAccount(caller);
    CheckName(account, caller.name);
    // Another's private entry is refused like an unknown one, so the reply does not tell them
    // apart.
    if (!ScriptVisible(id, account)) throw ERefused("Сценарий не найден в каталоге");
    // Only positive rates are refused on one's own entry; an author may still hide it (-1) or take
    // a rating back.
    if (value > 0) {
        auto own = db_.Prepare("SELECT 1 FROM scripts WHERE id = ?1 AND owner IS ?2");
        own.Bind(1, id).Bind(2, account);
        if (own.Step()) throw ERefused("Автор не может оценивать свой сценарий");
    }
    if (value == 0) {
        // Value 0 stores nothing: it removes the caller's row, whether a hide or a rating.
        db_.Prepare("DELETE FROM rates WHERE script_id = ?1 AND rater = ?2")
            .Bind(1, id)
            .Bind(2, RaterKey(account))
            .Run();
    } else {
        // There is one row per entry and rater: a second rating replaces the first, and a hide
        // replaces a rating.
        auto q = db_.Prepare(
            "INSERT INTO rates (script_id, rater, name, rate, notes, created, app_name, "
            "app_ver) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (script_id, rater) "
            "DO UPDATE SET name = ?3, rate = ?4, notes = ?5, created = ?6, app_name = ?7, "
            "app_ver = ?8");
        q.Bind(1, id).Bind(2, RaterKey(account)).Bind(3, Trim(caller.name)).Bind(4, value);
        // A hide keeps no notes, so an empty string is stored instead.
        q.Bind(5, value < 0 ? std::string() : notes).Bind(6, NowText());
        q.Bind(7, caller.appId).Bind(8, caller.appVersion).Run();
    }
    t.Commit();
}

std::vector<TRateEntry> TCatalogStore::ScriptRates(int64_t id, const TCaller& caller) {
    std::lock_guard lock(mutex_);
    if (!ScriptVisible(id, AccountOf(caller, false)))
        throw ERefused("Сценарий не найден в каталоге");
    // rate > 0 leaves hides out, so those who hid the entry are not listed.
    auto q = db_.Prepare(
        "SELECT name, rate, created, app_name, app_ver, notes FROM rates WHERE script_id = ?1 "
        "AND rate > 0 ORDER BY created, name");
    q.Bind(1, id);
    std::vector<TRateEntry> rates;
    while (q.Step())
        rates.push_back(
            {q.Text(0), static_cast<int>(q.Int(1)), q.Text(2), q.Text(3), q.Text(4), q.Text(5)});
    return rates;
}

bool TCatalogStore::IsConsistent() {
    std::lock_guard lock(mutex_);
    auto ok = db_.Prepare("PRAGMA integrity_check");
    // integrity_check answers a single "ok" row when it finds nothing wrong; any other first row
    // fails the check.
    if (!ok.Step() || ok.Text(0) != "ok") return false;
    auto orphans =
        db_.Prepare("SELECT COUNT(*) FROM rates WHERE script_id NOT IN (SELECT id FROM scripts)");
    return orphans.Step() && orphans.Int(0) == 0;
}

}  // namespace zentrix::server
