#include <openssl/evp.h>

#include "server/catalog_store.h"
#include "server/name_key.h"
#include "util/account_key.h"
#include "util/strings.h"

namespace zentrix::server {

std::string AccountKeyHash(const std::string& key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(key.data(), key.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw EZentrix("SHA-256 failed");
    return LowerHex(digest, size);
}

int64_t TCatalogStore::AccountOf(TDatabase& db, const TCaller& caller, bool create) {
    const std::string key = Trim(caller.key);
    if (key.empty()) return 0;
    if (!IsAccountKey(key)) throw ERefused("Неверный ключ пользователя каталога");
    const std::string hash = AccountKeyHash(key);
    const auto find = [&]() -> int64_t {
        auto q = db.Prepare("SELECT id FROM accounts WHERE key_hash = ?1");
        q.Bind(1, hash);
        return q.Step() ? q.Int(0) : 0;
    };
    if (const int64_t id = find(); id != 0 || !create) return id;
    // Fresh keys from one address would stuff ratings: only a few new accounts an hour each,
    // counted over every server of the catalog.
    if (!caller.address.empty()) {
        db.LockKey("address " + caller.address);
        auto q =
            db.Prepare("SELECT COUNT(*) FROM accounts WHERE created_from = ?1 AND created > ?2");
        q.Bind(1, caller.address).Bind(2, UtcTextShifted(NowText(), -3600));
        if (q.Step() && q.Int(0) >= rules_.newAccountsPerHour)
            throw ERefused(
                "С вашего адреса создано слишком много новых пользователей каталога: повторите "
                "через час");
    }
    // The same new key may arrive at two servers at once: one of them makes the account.
    auto q = db.Prepare(
        "INSERT INTO accounts (key_hash, created, created_from) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key_hash) DO NOTHING RETURNING id");
    q.Bind(1, hash).Bind(2, NowText()).Bind(3, caller.address);
    const int64_t id = q.Step() ? q.Int(0) : 0;
    q.Run();
    return id != 0 ? id : find();
}

int64_t TCatalogStore::NeedAccount(TDatabase& db, const TCaller& caller) {
    const int64_t account = AccountOf(db, caller, true);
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
int64_t Holder(TDatabase& db, const char* kind, const std::string& valueKey) {
    auto q = db.Prepare("SELECT account_id FROM claims WHERE kind = ?1 AND value_key = ?2");
    q.Bind(1, kind).Bind(2, valueKey);
    return q.Step() ? q.Int(0) : 0;
}

}  // namespace

void TCatalogStore::CheckName(TDatabase& db, int64_t account, const std::string& name) {
    const int64_t holder = Holder(db, "name", NameKey(Trim(name)));
    if (holder != 0 && holder != account)
        throw ERefused("Имя \"" + Trim(name) + "\" занято другим пользователем каталога");
}

void TCatalogStore::ClaimName(TDatabase& db, int64_t account, const std::string& name) {
    CheckName(db, account, name);
    const std::string key = NameKey(Trim(name));
    if (key.empty()) throw ERefused("Имя автора должно быть указано обязательно!");
    db.Prepare(
          "INSERT INTO claims (kind, value_key, account_id) VALUES ('name', ?1, ?2) "
          "ON CONFLICT DO NOTHING")
        .Bind(1, key)
        .Bind(2, account)
        .Run();
    // Another server may have bound the name in the meantime.
    CheckName(db, account, name);
}

void TCatalogStore::CheckUpload(TDatabase& db, int64_t account, const char* table, int64_t replaced,
                                int64_t bytes) {
    // The account's uploads through every server are counted one after another.
    db.LockKey("account " + std::to_string(account));
    const std::string now = NowText();
    db.Prepare("DELETE FROM uploads WHERE account_id = ?1 AND at <= ?2")
        .Bind(1, account)
        .Bind(2, UtcTextShifted(now, -60))
        .Run();
    {
        auto q = db.Prepare("SELECT COUNT(*) FROM uploads WHERE account_id = ?1");
        q.Bind(1, account);
        if (q.Step() && q.Int(0) >= rules_.uploadsPerMinute)
            throw ERefused("Слишком много публикаций за минуту: повторите позже");
    }
    // Bytes as stored, the entry being replaced left out.
    auto q = db.Prepare(R"sql(
        SELECT COALESCE((SELECT SUM(size_bytes) FROM scripts
                         WHERE owner = ?1 AND NOT (?2 = 'scripts' AND id = ?3)), 0) +
               COALESCE((SELECT SUM(size_bytes) FROM systems
                         WHERE owner = ?4 AND NOT (?5 = 'systems' AND id = ?6)), 0))sql");
    q.Bind(1, account).Bind(2, table).Bind(3, replaced);
    q.Bind(4, account).Bind(5, table).Bind(6, replaced);
    if (q.Step() && q.Int(0) + bytes > rules_.quotaBytes)
        throw ERefused("Превышен объем хранилища пользователя каталога (" +
                       std::to_string(rules_.quotaBytes >> 20) + " МБ)");
    db.Prepare("INSERT INTO uploads (account_id, at) VALUES (?1, ?2)")
        .Bind(1, account)
        .Bind(2, now)
        .Run();
}

TClaimCode TCatalogStore::IssueClaimCode(const std::string& mail) {
    const std::string mailKey = MailKey(mail);
    if (mailKey.empty()) throw ERefused("Не указан адрес электронной почты");
    TClaimCode result;
    // 80 random bits in groups, easy to type.
    const std::string random = NewAccountKey().substr(0, 20);
    for (size_t i = 0; i < random.size(); i += 5)
        result.code += (i ? "-" : "") + random.substr(i, 5);
    auto db = pool_.Acquire();
    TTransaction t(*db);
    const std::string now = NowText();
    db->Prepare("DELETE FROM claim_codes WHERE expires <= ?1").Bind(1, now).Run();
    db->Prepare("INSERT INTO claim_codes (code_hash, mail_key, expires) VALUES (?1, ?2, ?3)")
        .Bind(1, ClaimCodeHash(result.code))
        .Bind(2, mailKey)
        .Bind(3, UtcTextShifted(now, int64_t(kClaimCodeDays) * 24 * 3600))
        .Run();
    auto q = db->Prepare(
        "SELECT (SELECT COUNT(*) FROM scripts WHERE owner IS NULL AND mail_key = ?1) + "
        "(SELECT COUNT(*) FROM systems WHERE owner IS NULL AND mail_key = ?2)");
    q.Bind(1, mailKey).Bind(2, mailKey);
    if (q.Step()) result.waiting = q.Int(0);
    t.Commit();
    return result;
}

int64_t TCatalogStore::ClaimEntries(const std::string& code, const TCaller& caller) {
    auto db = pool_.Acquire();
    TTransaction t(*db);
    const int64_t account = NeedAccount(*db, caller);
    std::string mailKey;
    {
        // Taken and used up in one step: a code entered at two servers at once counts once.
        auto q = db->Prepare(
            "DELETE FROM claim_codes WHERE code_hash = ?1 AND expires > ?2 RETURNING mail_key");
        q.Bind(1, ClaimCodeHash(code)).Bind(2, NowText());
        if (!q.Step()) throw ERefused("Код подтверждения адреса неверен или устарел");
        mailKey = q.Text(0);
        q.Run();
    }
    int64_t moved = 0;
    for (const char* table : {"scripts", "systems"}) {
        db->Prepare(std::string("UPDATE ") + table +
                    " SET owner = ?1 WHERE owner IS NULL AND mail_key = ?2")
            .Bind(1, account)
            .Bind(2, mailKey)
            .Run();
        moved += db->Changes();
    }
    // Private titles waited under the address; now they are the author's. One that meets a title
    // the author already has keeps its old key, and stays unique all the same.
    std::vector<std::pair<int64_t, std::string>> waiting;
    {
        auto q = db->Prepare(
            "SELECT id, title_key FROM scripts WHERE owner = ?1 AND public = 0 AND "
            "title_key LIKE 'mail %'");
        q.Bind(1, account);
        while (q.Step()) waiting.emplace_back(q.Int(0), q.Text(1));
    }
    for (const auto& [id, key] : waiting) {
        const std::string own = "owner " + std::to_string(account) + key.substr(key.find('\n'));
        db->Prepare(
              "UPDATE scripts SET title_key = ?1 WHERE id = ?2 AND NOT EXISTS "
              "(SELECT 1 FROM scripts WHERE title_key = ?3)")
            .Bind(1, own)
            .Bind(2, id)
            .Bind(3, own)
            .Run();
    }
    t.Commit();
    return moved;
}

bool TCatalogStore::MoveAccount(const std::string& oldKey, const TCaller& caller) {
    const std::string key = Trim(LowerCase(oldKey));
    if (!IsAccountKey(key) || !IsAccountKey(Trim(caller.key)))
        throw ERefused("Неверный ключ пользователя каталога");
    auto db = pool_.Acquire();
    TTransaction t(*db);
    if (AccountOf(*db, caller, false) != 0) return false;
    db->Prepare("UPDATE accounts SET key_hash = ?2 WHERE key_hash = ?1")
        .Bind(1, AccountKeyHash(key))
        .Bind(2, AccountKeyHash(Trim(caller.key)))
        .Run();
    const bool moved = db->Changes() > 0;
    t.Commit();
    return moved;
}

void TCatalogStore::CheckOwner(TDatabase& db, const char* table, int64_t id, int64_t account,
                               const char* notFound) {
    auto q = db.Prepare(std::string("SELECT CASE WHEN owner = ?2 THEN 1 ELSE 0 END, ") +
                        (std::string_view(table) == "scripts" ? "public" : "1") + " FROM " + table +
                        " WHERE id = ?1");
    q.Bind(1, id).Bind(2, account);
    // Another's private entry is not there for the caller.
    if (!q.Step() || (q.Int(0) == 0 && q.Int(1) == 0)) throw ERefused(notFound);
    if (q.Int(0) == 0) throw ERefused("Изменять и удалять запись каталога может только её автор");
}

}  // namespace zentrix::server
