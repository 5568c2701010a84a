/*
 * Keeps catalog accounts and what they may do. An account is found by the SHA-256 of its key and
 * is made on first use, within a per-address hourly limit. It holds claimed author names and
 * entries, and uploads are limited per minute and by stored bytes. A mailed claim code, kept only
 * as a hash, moves entries waiting under a mail key to the account that presents it, and an
 * account can be moved to a new key. IssueClaimCode, ClaimEntries and MoveAccount take mutex_ and
 * a transaction; the other methods take neither themselves.
 */
#include <openssl/evp.h>

#include "server/catalog_store.h"
#include "server/name_key.h"
#include "util/account_key.h"
#include "util/strings.h"

namespace zentrix::server {

// Returns lowercase hex digits of the SHA-256 digest. The shown queries store and compare only
// this hash of a key or claim code.
std::string AccountKeyHash(const std::string& key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(key.data(), key.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw EZentrix("SHA-256 failed");
    return LowerHex(digest, size);
}

int64_t TCatalogStore::AccountOf(const TCaller& caller, bool create) {
    const std::string key = Trim(caller.key);
    // A caller with no key is anonymous and gets account 0, whatever create says.
    if (key.empty()) return 0;
    if (!IsAccountKey(key)) throw ERefused("Неверный ключ пользователя каталога");
    const std::string hash = AccountKeyHash(key);
    {
        auto q = db_.Prepare("SELECT id FROM accounts WHERE key_hash = ?1");
        q.Bind(1, hash);
        // An existing account is returned before any limit is applied, so a known key is never
        // refused by the hourly limit.
        if (q.Step()) return q.Int(0);
    }
    if (!create) return 0;
    // Fresh keys from one address would stuff ratings: only a few new accounts an hour each.
    if (!caller.address.empty()) {
        auto q = db_.Prepare(
            "SELECT COUNT(*) FROM accounts WHERE created_from = ?1 AND "
            "created > datetime(?2, '-1 hour')");
        q.Bind(1, caller.address).Bind(2, NowText());
        if (q.Step() && q.Int(0) >= rules_.newAccountsPerHour)
            throw ERefused(
                "С вашего адреса создано слишком много новых пользователей каталога: повторите "
                "через час");
    }
    db_.Prepare("INSERT INTO accounts (key_hash, created, created_from) VALUES (?1, ?2, ?3)")
        .Bind(1, hash)
        .Bind(2, NowText())
        .Bind(3, caller.address)
        .Run();
    return db_.LastInsertId();
}

int64_t TCatalogStore::NeedAccount(const TCaller& caller) {
    const int64_t account = AccountOf(caller, true);
    // With create set, AccountOf gives 0 only for an empty key, so only callers that send no key
    // are refused here.
    if (account == 0)
        throw ERefused(
            "Запрос не содержит ключа пользователя каталога: обновите программу до версии с "
            "учетными записями каталога");
    return account;
}

namespace {

// A claim code as compared: its hexadecimal digits, whatever the user typed between them.
std::string ClaimCodeHash(const std::string& code) {
    std::string digits;
    for (char c : LowerCase(code))
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) digits += c;
    return AccountKeyHash(digits);
}

// The account that holds the value, 0 for none.
int64_t Holder(TSqliteDb& db, const char* kind, const std::string& valueKey) {
    auto q = db.Prepare("SELECT account_id FROM claims WHERE kind = ?1 AND value_key = ?2");
    q.Bind(1, kind).Bind(2, valueKey);
    return q.Step() ? q.Int(0) : 0;
}

}  // namespace

void TCatalogStore::CheckName(int64_t account, const std::string& name) {
    const int64_t holder = Holder(db_, "name", NameKey(Trim(name)));
    // A name nobody holds, or one held by this same account, passes.
    if (holder != 0 && holder != account)
        throw ERefused("Имя \"" + Trim(name) + "\" занято другим пользователем каталога");
}

void TCatalogStore::ClaimName(int64_t account, const std::string& name) {
    CheckName(account, name);
    const std::string key = NameKey(Trim(name));
    if (key.empty()) throw ERefused("Имя автора должно быть указано обязательно!");
    // INSERT OR IGNORE makes a claim on a name the account already holds a no-op.
    db_.Prepare(
           "INSERT OR IGNORE INTO claims (kind, value_key, account_id) VALUES ('name', ?1, ?2)")
        .Bind(1, key)
        .Bind(2, account)
        .Run();
}

void TCatalogStore::CheckUpload(int64_t account, const char* table, int64_t replaced,
                                int64_t bytes) {
    const std::string now = NowText();
    // Old records are deleted first, so the count below covers only the last minute.
    db_.Prepare("DELETE FROM uploads WHERE at <= datetime(?1, '-1 minute')").Bind(1, now).Run();
    {
        auto q = db_.Prepare("SELECT COUNT(*) FROM uploads WHERE account_id = ?1");
        q.Bind(1, account);
        if (q.Step() && q.Int(0) >= rules_.uploadsPerMinute)
            throw ERefused("Слишком много публикаций за минуту: повторите позже");
    }
    // Bytes as stored, the entry being replaced left out.
    auto q = db_.Prepare(R"sql(
        SELECT COALESCE((SELECT SUM(length(CAST(title AS BLOB)) + length(CAST(descr AS BLOB)) +
                                    length(CAST(script AS BLOB)))
                         FROM scripts WHERE owner = ?1 AND NOT (?2 = 'scripts' AND id = ?3)), 0) +
               COALESCE((SELECT SUM(length(CAST(title AS BLOB)) + length(CAST(descr AS BLOB)) +
                                    length(CAST(clist AS BLOB)) + length(CAST(url AS BLOB)))
                         FROM systems WHERE owner = ?1 AND NOT (?2 = 'systems' AND id = ?3)), 0))sql");
    q.Bind(1, account).Bind(2, table).Bind(3, replaced);
    // Example: with quotaBytes at 10485760 (reported as 10 МБ), 10000000 bytes stored and 600000
    // new give 10600000, which is refused. When an entry is being replaced, its own bytes are left
    // out of the sum.
    if (q.Step() && q.Int(0) + bytes > rules_.quotaBytes)
        throw ERefused("Превышен объем хранилища пользователя каталога (" +
                       std::to_string(rules_.quotaBytes >> 20) + " МБ)");
    // The upload is recorded only after both checks pass, so refused attempts do not use up the
    // minute's allowance.
    db_.Prepare("INSERT INTO uploads (account_id, at) VALUES (?1, ?2)")
        .Bind(1, account)
        .Bind(2, now)
        .Run();
}

TClaimCode TCatalogStore::IssueClaimCode(const std::string& mail) {
    std::lock_guard lock(mutex_);
    const std::string mailKey = MailKey(mail);
    if (mailKey.empty()) throw ERefused("Не указан адрес электронной почты");
    TClaimCode result;
    // 80 random bits in groups, easy to type.
    const std::string random = NewAccountKey().substr(0, 20);
    // Five-character groups joined by "-": "0123456789abcdef0123" becomes
    // "01234-56789-abcde-f0123".
    for (size_t i = 0; i < random.size(); i += 5)
        result.code += (i ? "-" : "") + random.substr(i, 5);
    TTransaction t(db_);
    const std::string now = NowText();
    db_.Prepare("DELETE FROM claim_codes WHERE expires <= ?1").Bind(1, now).Run();
    // Only the code's hash is kept, with the mail key and an expiry kClaimCodeDays after now; the
    // plain code leaves only in the result. Expired codes for every address were removed just
    // before.
    db_.Prepare(
           "INSERT INTO claim_codes (code_hash, mail_key, expires) "
           "VALUES (?1, ?2, datetime(?3, '+" +
           std::to_string(kClaimCodeDays) + " days'))")
        .Bind(1, ClaimCodeHash(result.code))
        .Bind(2, mailKey)
        .Bind(3, now)
        .Run();
    // waiting counts the unowned scripts and systems filed under this mail key, which are the
    // entries the code can claim.
    auto q = db_.Prepare(
        "SELECT (SELECT COUNT(*) FROM scripts WHERE owner IS NULL AND mail_key = ?1) + "
        "(SELECT COUNT(*) FROM systems WHERE owner IS NULL AND mail_key = ?1)");
    q.Bind(1, mailKey);
    if (q.Step()) result.waiting = q.Int(0);
    t.Commit();
    return result;
}

int64_t TCatalogStore::ClaimEntries(const std::string& code, const TCaller& caller) {
    std::lock_guard lock(mutex_);
    TTransaction t(db_);
    // The account is found or made inside the same transaction as the claim.
    const int64_t account = NeedAccount(caller);
    std::string mailKey;
    {
        auto q =
            db_.Prepare("SELECT mail_key FROM claim_codes WHERE code_hash = ?1 AND expires > ?2");
        q.Bind(1, ClaimCodeHash(code)).Bind(2, NowText());
        if (!q.Step()) throw ERefused("Код подтверждения адреса неверен или устарел");
        mailKey = q.Text(0);
    }
    // The code is deleted once it matches, so it works only once.
    db_.Prepare("DELETE FROM claim_codes WHERE code_hash = ?1").Bind(1, ClaimCodeHash(code)).Run();
    int64_t moved = 0;
    for (const char* table : {"scripts", "systems"}) {
        db_.Prepare(std::string("UPDATE ") + table +
                    " SET owner = ?1 WHERE owner IS NULL AND mail_key = ?2")
            .Bind(1, account)
            .Bind(2, mailKey)
            .Run();
        // Changes() is read after each table's update, so moved is the sum over scripts and
        // systems.
        moved += db_.Changes();
    }
    // Private titles waited under the address; now they are the author's. One that meets a title
    // the author already has keeps its old key, and stays unique all the same.
    db_.Prepare(
           "UPDATE OR IGNORE scripts SET title_key = 'owner ' || owner || char(10) || "
           "substr(title_key, instr(title_key, char(10)) + 1) "
           "WHERE owner = ?1 AND public = 0 AND title_key LIKE 'mail %'")
        .Bind(1, account)
        .Run();
    t.Commit();
    return moved;
}

bool TCatalogStore::MoveAccount(const std::string& oldKey, const TCaller& caller) {
    std::lock_guard lock(mutex_);
    const std::string key = Trim(LowerCase(oldKey));
    if (!IsAccountKey(key) || !IsAccountKey(Trim(caller.key)))
        throw ERefused("Неверный ключ пользователя каталога");
    TTransaction t(db_);
    // A new key that already has an account is never moved onto, and the caller gets false.
    if (AccountOf(caller, false) != 0) return false;
    db_.Prepare("UPDATE accounts SET key_hash = ?2 WHERE key_hash = ?1")
        .Bind(1, AccountKeyHash(key))
        .Bind(2, AccountKeyHash(Trim(caller.key)))
        .Run();
    // The old account keeps its id and everything it owns; only the key that finds it changes. An
    // unknown old key matches no row, which gives false.
    const bool moved = db_.Changes() > 0;
    t.Commit();
    return moved;
}

void TCatalogStore::CheckOwner(const char* table, int64_t id, int64_t account,
                               const char* notFound) {
    auto q = db_.Prepare(std::string("SELECT owner IS ?2, ") +
                         (std::string_view(table) == "scripts" ? "public" : "1") + " FROM " +
                         table + " WHERE id = ?1");
    q.Bind(1, id).Bind(2, account);
    // Another's private entry is not there for the caller.
    if (!q.Step() || (q.Int(0) == 0 && q.Int(1) == 0)) throw ERefused(notFound);
    if (q.Int(0) == 0) throw ERefused("Изменять и удалять запись каталога может только её автор");
}

}  // namespace zentrix::server
