#include "server/catalog_store.h"

#include <ctime>
#include <limits>
#include <optional>

#include "server/catalog_window.h"
#include "server/name_key.h"
#include "util/strings.h"

namespace zentrix::server {

namespace {

// The first layout. Ids are numbered by the engine ("{serial}").
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS scripts (
    id {serial},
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
    id {serial},
    nums INTEGER NOT NULL CHECK (nums BETWEEN 9 AND 20),
    olap INTEGER NOT NULL CHECK (olap BETWEEN 0 AND 7),
    csize INTEGER NOT NULL CHECK (csize > 0),
    title TEXT NOT NULL, title_key TEXT NOT NULL UNIQUE, descr TEXT NOT NULL,
    author TEXT NOT NULL, owner_mail TEXT NOT NULL, mail_key TEXT NOT NULL CHECK (mail_key <> ''),
    url TEXT NOT NULL, clist TEXT NOT NULL, created TEXT NOT NULL,
    downloads INTEGER NOT NULL DEFAULT 0 CHECK (downloads >= 0),
    last_download TEXT NOT NULL DEFAULT '');
)sql";

// Version 1. Accounts came later: a database of the first layout gets them, its entries stay
// without an owner until their author's account claims the address they were published under,
// and its ratings stay counted under that address.
constexpr const char* kAccountsMigration = R"sql(
CREATE TABLE accounts (id {serial}, key_hash TEXT NOT NULL UNIQUE, created TEXT NOT NULL);
CREATE TABLE claims (
    kind TEXT NOT NULL CHECK (kind IN ('mail', 'name')), value_key TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id), PRIMARY KEY (kind, value_key));
ALTER TABLE scripts ADD COLUMN owner INTEGER REFERENCES accounts(id);
ALTER TABLE systems ADD COLUMN owner INTEGER REFERENCES accounts(id);
CREATE INDEX scripts_owner ON scripts(owner);
CREATE INDEX systems_owner ON systems(owner);
ALTER TABLE rates RENAME COLUMN mail_key TO rater;
UPDATE rates SET rater = 'mail:' || rater;
)sql";

// Version 2. Against strangers: an address binds nothing any more (its claims go), private
// titles are unique per author only, new accounts remember the client address they came from,
// uploads are counted, and entries from before accounts wait for a claim code.
constexpr const char* kStrangersMigration = R"sql(
ALTER TABLE accounts ADD COLUMN created_from TEXT NOT NULL DEFAULT '';
CREATE INDEX accounts_from ON accounts(created_from, created);
CREATE TABLE uploads (account_id INTEGER NOT NULL REFERENCES accounts(id), at TEXT NOT NULL);
CREATE INDEX uploads_account ON uploads(account_id, at);
CREATE TABLE claim_codes (
    code_hash TEXT PRIMARY KEY, mail_key TEXT NOT NULL, expires TEXT NOT NULL);
DELETE FROM claims WHERE kind = 'mail';
)sql";

// Version 3. Listings in pages searched by the database: each entry keeps its search key and
// its size (for the quota) beside it, and the orders and lookups of a page have their indexes.
constexpr const char* kPagesMigration = R"sql(
ALTER TABLE scripts ADD COLUMN search_key TEXT NOT NULL DEFAULT '';
ALTER TABLE scripts ADD COLUMN size_bytes BIGINT NOT NULL DEFAULT 0;
ALTER TABLE systems ADD COLUMN search_key TEXT NOT NULL DEFAULT '';
ALTER TABLE systems ADD COLUMN size_bytes BIGINT NOT NULL DEFAULT 0;
CREATE INDEX systems_order ON systems(nums, id);
CREATE INDEX rates_rater ON rates(rater, rate, script_id);
)sql";

// A rating's rater: the account; none matches nothing.
std::string RaterKey(int64_t account) {
    return account > 0 ? "account:" + std::to_string(account) : std::string("none");
}

std::string TitleKey(const std::string& title) {
    return LowerCase(Trim(title));
}

// Whether another entry than `id` holds the title for an entry of the account, public or not:
// a public entry's title clashes with a public title or the author's own; a private one's only
// with the author's own.
bool TitleTaken(TDatabase& db, int64_t id, const std::string& title, bool isPublic,
                int64_t account) {
    auto q = db.Prepare(
        "SELECT 1 FROM scripts WHERE id <> ?1 AND ((public = 1 AND title_key = ?2 AND "
        "(?3 = 1 OR owner = ?4)) OR (public = 0 AND owner = ?5 AND title_key = ?6))");
    q.Bind(1, id).Bind(2, TitleKey(title)).Bind(3, isPublic ? 1 : 0);
    q.Bind(4, account).Bind(5, account).Bind(6, ScopedTitleKey(title, false, account));
    return q.Step();
}

void StrangersMigration(TDatabase& db) {
    db.Exec(kStrangersMigration);
    for (const char* sql : {"UPDATE scripts SET title_key = 'owner ' || owner || ?1 || title_key "
                            "WHERE public = 0 AND owner IS NOT NULL",
                            "UPDATE scripts SET title_key = 'mail ' || mail_key || ?1 || title_key "
                            "WHERE public = 0 AND owner IS NULL"})
        db.Prepare(sql).Bind(1, "\n").Run();
    // Names are compared by their look-alike key now; of two that meet, the older claim stays.
    std::vector<std::pair<std::string, int64_t>> names;
    {
        auto q = db.Prepare(
            "SELECT value_key, account_id FROM claims WHERE kind = 'name' ORDER BY {rowid}");
        while (q.Step()) names.emplace_back(q.Text(0), q.Int(1));
    }
    db.Exec("DELETE FROM claims WHERE kind = 'name'");
    for (const auto& [name, account] : names)
        db.Prepare(
              "INSERT INTO claims (kind, value_key, account_id) VALUES ('name', ?1, ?2) "
              "ON CONFLICT DO NOTHING")
            .Bind(1, NameKey(name))
            .Bind(2, account)
            .Run();
}

void PagesMigration(TDatabase& db) {
    db.Exec(kPagesMigration);
    struct TRow {
        int64_t id;
        std::string key;
        int64_t bytes;
    };
    for (const char* table : {"scripts", "systems"}) {
        const bool scripts = std::string_view(table) == "scripts";
        std::vector<TRow> rows;
        {
            auto q = db.Prepare(std::string("SELECT id, title, author, descr, ") +
                                (scripts ? "script, ''" : "clist, url") + " FROM " + table);
            while (q.Step())
                rows.push_back({q.Int(0), SearchKey(q.Text(1), q.Text(2)),
                                static_cast<int64_t>(q.Text(1).size() + q.Text(3).size() +
                                                     q.Text(4).size() + q.Text(5).size())});
        }
        for (const auto& r : rows)
            db.Prepare(std::string("UPDATE ") + table +
                       " SET search_key = ?1, size_bytes = ?2 WHERE id = ?3")
                .Bind(1, r.key)
                .Bind(2, r.bytes)
                .Bind(3, r.id)
                .Run();
    }
}

// Makes the schema or brings it up to the current version, in one transaction that servers
// starting together on one database take one after another.
void MigrateSchema(TDatabase& db) {
    TTransaction t(db);
    db.LockKey("schema");
    db.Exec(kSchema);
    const int version = db.SchemaVersion();
    if (version > kSchemaVersion)
        throw EDatabaseError("the database has schema version " + std::to_string(version) +
                             ", newer than this program's " + std::to_string(kSchemaVersion));
    if (version < 1) db.Exec(kAccountsMigration);
    if (version < 2) StrangersMigration(db);
    if (version < 3) PagesMigration(db);
    if (version < kSchemaVersion) db.SetSchemaVersion(kSchemaVersion);
    t.Commit();
}

// "yyyy-mm-dd hh:nn:ss" as seconds since 1970, UTC.
std::optional<int64_t> UtcSeconds(const std::string& text) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    if (!end || *end) return std::nullopt;
    return static_cast<int64_t>(timegm(&tm));
}

std::string UtcText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

}  // namespace

std::string ScopedTitleKey(const std::string& title, bool isPublic, int64_t owner) {
    return isPublic ? TitleKey(title) : "owner " + std::to_string(owner) + "\n" + TitleKey(title);
}

void NeedMail(const TCaller& caller) {
    if (MailKey(caller.mail).empty())
        throw ERefused("Не указан адрес электронной почты пользователя");
}

void NeedStorableText(const std::string& text, const char* field) {
    if (text.find('\0') != std::string::npos)
        throw ERefused(std::string("Недопустимые символы в поле \"") + field + "\"");
}

std::string MailKey(const std::string& mail) {
    return LowerCase(Trim(mail));
}

std::string UtcNowText() {
    return UtcText(static_cast<int64_t>(std::time(nullptr)));
}

std::string UtcTextShifted(const std::string& text, int64_t seconds) {
    const auto at = UtcSeconds(text);
    return at ? UtcText(*at + seconds) : std::string();
}

std::string SearchKey(const std::string& title, const std::string& author) {
    return FoldedText(Trim(title)) + "\n" + FoldedText(Trim(author));
}

std::string SearchPattern(const std::string& text) {
    const std::string folded = FoldedText(Trim(text));
    if (folded.empty()) return {};
    std::string pattern = "%";
    for (char c : folded) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

namespace {
// LIMIT of a whole listing.
constexpr int64_t kWholeListing = std::numeric_limits<int64_t>::max();
}  // namespace

void AddWindow(TSqlText& sql, const TListWindow& window, const char* order, bool counting) {
    const std::string pattern = SearchPattern(window.search);
    if (!pattern.empty()) sql << " AND s.search_key LIKE ";
    if (!pattern.empty()) sql.Value(pattern) << " ESCAPE '\\'";
    if (counting) return;
    sql << " ORDER BY " << order << " LIMIT ";
    sql.Value(window.page < 0 ? kWholeListing : window.pageSize);
    sql << " OFFSET ";
    sql.Value(window.page < 0 ? 0 : window.page * window.pageSize);
}

void CheckWindow(const TListWindow& window) {
    if (window.page >= 0 && (window.pageSize < 1 || window.pageSize > kMaxPageSize))
        throw ERefused("Размер страницы каталога должен быть от 1 до " +
                       std::to_string(kMaxPageSize));
    if (window.page > std::numeric_limits<int64_t>::max() / kMaxPageSize)
        throw ERefused("Неверный номер страницы каталога");
}

int64_t CountRows(TDatabase& db, const TSqlText& sql) {
    auto q = sql.Prepare(db);
    return q.Step() ? q.Int(0) : 0;
}

TCatalogStore::TCatalogStore(const std::string& location, TClock clock, size_t connections)
    : pool_(location, connections), clock_(std::move(clock)) {
    MigrateSchema(*pool_.Acquire());
}

void TCatalogStore::SetRules(const TCatalogRules& rules) {
    rules_ = rules;
}

std::string TCatalogStore::NowText() const {
    return clock_ ? clock_() : UtcNowText();
}

int TCatalogStore::SchemaVersion() {
    return pool_.Acquire()->SchemaVersion();
}

std::vector<TScriptEntry> TCatalogStore::ListScripts(TScriptFilter filter, const TCaller& caller) {
    return ScriptsPage(filter, caller, {}).rows;
}

TListPage<TScriptEntry> TCatalogStore::ScriptsPage(TScriptFilter filter, const TCaller& caller,
                                                   const TListWindow& window) {
    CheckWindow(window);
    auto db = pool_.Acquire();
    const int64_t account = AccountOf(*db, caller, false);
    const std::string rater = RaterKey(account);
    // Which entries: those the caller may see, then the filter's, then the search's.
    const auto where = [&](TSqlText& sql) {
        sql << " FROM scripts s WHERE (s.public = 1 OR s.owner = ";
        sql.Value(account) << ")";
        const auto mineRated = [&](const char* rates) {
            sql << " s.id IN (SELECT script_id FROM rates WHERE rater = ";
            sql.Value(rater) << rates << ")";
        };
        switch (filter) {
            case TScriptFilter::Hidden:
                sql << " AND";
                mineRated(" AND rate = -1");
                break;
            case TScriptFilter::All:
                break;
            case TScriptFilter::NotHidden:
                sql << " AND NOT";
                mineRated(" AND rate = -1");
                break;
            case TScriptFilter::Mine:
                sql << " AND s.owner = ";
                sql.Value(account);
                break;
            case TScriptFilter::Public:
                sql << " AND s.public = 1 AND NOT";
                mineRated(" AND rate = -1");
                break;
            case TScriptFilter::RatedByMe:
                sql << " AND";
                mineRated(" AND rate > 0");
                break;
            case TScriptFilter::NotRatedByMe:
                sql << " AND NOT";
                mineRated("");
                break;
            case TScriptFilter::New:
                sql << " AND s.created >= ";
                sql.Value(UtcTextShifted(NowText(), -24 * 3600)) << " AND NOT";
                mineRated(" AND rate = -1");
                break;
        }
    };
    TListPage<TScriptEntry> page;
    TSqlText count;
    count << "SELECT COUNT(*)";
    where(count);
    AddWindow(count, window, "", true);
    page.total = CountRows(*db, count);
    TSqlText sql;
    sql << R"sql(
        SELECT s.id, s.title, s.descr, s.author, s.lcid, s.app_name, s.app_ver,
               s.app_guid, s.universal, s.public, s.created, s.last_download, s.downloads,
               COALESCE((SELECT AVG(rate) FROM rates r WHERE r.script_id = s.id AND r.rate > 0), 0),
               (SELECT COUNT(*) FROM rates r WHERE r.script_id = s.id AND r.rate > 0),
               COALESCE((SELECT rate FROM rates r WHERE r.script_id = s.id AND r.rater = )sql";
    sql.Value(rater) << "), 0), CASE WHEN s.owner = ";
    sql.Value(account) << " THEN 1 ELSE 0 END";
    where(sql);
    AddWindow(sql, window, "s.id", false);
    auto q = sql.Prepare(*db);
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
        page.rows.push_back(std::move(e));
    }
    return page;
}

bool TCatalogStore::ScriptVisible(TDatabase& db, int64_t id, int64_t account) {
    auto q = db.Prepare("SELECT 1 FROM scripts WHERE id = ?1 AND (public = 1 OR owner = ?2)");
    q.Bind(1, id).Bind(2, account);
    return q.Step();
}

std::optional<std::string> TCatalogStore::DownloadScript(int64_t id, const TCaller& caller) {
    auto db = pool_.Acquire();
    TTransaction t(*db);
    auto q = db->Prepare("SELECT script FROM scripts WHERE id = ?1 AND (public = 1 OR owner = ?2)");
    q.Bind(1, id).Bind(2, AccountOf(*db, caller, false));
    if (!q.Step()) return std::nullopt;
    std::string script = q.Text(0);
    auto u = db->Prepare(
        "UPDATE scripts SET downloads = downloads + 1, last_download = ?2 WHERE id = ?1");
    u.Bind(1, id).Bind(2, NowText()).Run();
    t.Commit();
    return script;
}

bool TCatalogStore::IsTitleFree(int64_t id, const std::string& title, const TCaller& caller,
                                bool isPublic) {
    auto db = pool_.Acquire();
    return !TitleTaken(*db, id, title, isPublic, AccountOf(*db, caller, false));
}

int64_t TCatalogStore::PutScript(const TScriptPut& put, const TCaller& caller) {
    NeedMail(caller);
    const std::string title = Trim(put.title), author = Trim(caller.name);
    if (title.empty()) throw ERefused("Название сценария должно быть указано обязательно!");
    if (author.empty()) throw ERefused("Имя автора должно быть указано обязательно!");
    if (Trim(put.script).empty()) throw ERefused("Сценарий не содержит ни одной строки");
    NeedStorableText(title, "scr_title");
    NeedStorableText(put.descr, "scr_descr");
    NeedStorableText(put.script, "scr_script");
    const int64_t bytes = static_cast<int64_t>(title.size() + put.descr.size() + put.script.size());
    auto db = pool_.Acquire();
    TTransaction t(*db);
    const int64_t account = NeedAccount(*db, caller);
    ClaimName(*db, account, caller.name);
    const bool isNew = put.id <= 0;
    if (!isNew) CheckOwner(*db, "scripts", put.id, account, "Сценарий не найден в каталоге");
    // Two servers checking the same title at once take turns.
    db->LockKey("title " + TitleKey(title));
    if (TitleTaken(*db, isNew ? 0 : put.id, title, put.isPublic, account))
        throw ERefused("Сценарий с таким названием уже существует!");
    CheckUpload(*db, account, "scripts", isNew ? 0 : put.id, bytes);
    auto q = db->Prepare(
        isNew ? "INSERT INTO scripts (title, title_key, descr, script, author, author_mail, "
                "mail_key, lcid, app_name, app_ver, app_guid, universal, public, created, "
                "search_key, size_bytes, owner) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                "?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17) RETURNING id"
              : "UPDATE scripts SET title = ?1, title_key = ?2, descr = ?3, script = ?4, "
                "author = ?5, author_mail = ?6, mail_key = ?7, lcid = ?8, app_name = ?9, "
                "app_ver = ?10, app_guid = ?11, universal = ?12, public = ?13, created = ?14, "
                "search_key = ?15, size_bytes = ?16 WHERE id = ?17 RETURNING id");
    q.Bind(1, title).Bind(2, ScopedTitleKey(title, put.isPublic, account));
    q.Bind(3, put.descr).Bind(4, put.script);
    q.Bind(5, author).Bind(6, Trim(caller.mail)).Bind(7, MailKey(caller.mail));
    q.Bind(8, caller.lcid).Bind(9, caller.appId).Bind(10, caller.appVersion);
    q.Bind(11, caller.appId).Bind(12, put.universal ? 1 : 0).Bind(13, put.isPublic ? 1 : 0);
    q.Bind(14, NowText()).Bind(15, SearchKey(title, author)).Bind(16, bytes);
    q.Bind(17, isNew ? account : put.id);
    if (!q.Step()) throw EDatabaseError("the entry was not written");
    const int64_t id = q.Int(0);
    q.Run();
    t.Commit();
    return id;
}

void TCatalogStore::RemoveScript(int64_t id, const TCaller& caller) {
    auto db = pool_.Acquire();
    TTransaction t(*db);
    const int64_t account = NeedAccount(*db, caller);
    CheckOwner(*db, "scripts", id, account, "Сценарий не найден в каталоге");
    db->Prepare("DELETE FROM scripts WHERE id = ?1").Bind(1, id).Run();
    t.Commit();
}

void TCatalogStore::RateScript(int64_t id, int value, const std::string& notes,
                               const TCaller& caller) {
    if (value < -1 || value > 5) throw ERefused("Недопустимая оценка");
    NeedStorableText(notes, "rate_notes");
    auto db = pool_.Acquire();
    TTransaction t(*db);
    const int64_t account = NeedAccount(*db, caller);
    CheckName(*db, account, caller.name);
    if (!ScriptVisible(*db, id, account)) throw ERefused("Сценарий не найден в каталоге");
    if (value > 0) {
        auto own = db->Prepare("SELECT 1 FROM scripts WHERE id = ?1 AND owner = ?2");
        own.Bind(1, id).Bind(2, account);
        if (own.Step()) throw ERefused("Автор не может оценивать свой сценарий");
    }
    if (value == 0) {
        db->Prepare("DELETE FROM rates WHERE script_id = ?1 AND rater = ?2")
            .Bind(1, id)
            .Bind(2, RaterKey(account))
            .Run();
    } else {
        auto q = db->Prepare(
            "INSERT INTO rates (script_id, rater, name, rate, notes, created, app_name, "
            "app_ver) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (script_id, rater) "
            "DO UPDATE SET name = ?3, rate = ?4, notes = ?5, created = ?6, app_name = ?7, "
            "app_ver = ?8");
        q.Bind(1, id).Bind(2, RaterKey(account)).Bind(3, Trim(caller.name)).Bind(4, value);
        q.Bind(5, value < 0 ? std::string() : notes).Bind(6, NowText());
        q.Bind(7, caller.appId).Bind(8, caller.appVersion).Run();
    }
    t.Commit();
}

std::vector<TRateEntry> TCatalogStore::ScriptRates(int64_t id, const TCaller& caller) {
    auto db = pool_.Acquire();
    if (!ScriptVisible(*db, id, AccountOf(*db, caller, false)))
        throw ERefused("Сценарий не найден в каталоге");
    auto q = db->Prepare(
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
    auto db = pool_.Acquire();
    if (!db->IntegrityOk()) return false;
    auto orphans =
        db->Prepare("SELECT COUNT(*) FROM rates WHERE script_id NOT IN (SELECT id FROM scripts)");
    return orphans.Step() && orphans.Int(0) == 0;
}

}  // namespace zentrix::server
