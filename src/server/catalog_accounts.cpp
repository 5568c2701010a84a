#include <openssl/evp.h>

#include "server/catalog_store.h"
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

int64_t TCatalogStore::AccountOf(const TCaller& caller, bool create) {
    const std::string key = Trim(caller.key);
    if (key.empty()) return 0;
    if (!IsAccountKey(key)) throw ERefused("Неверный ключ пользователя каталога");
    const std::string hash = AccountKeyHash(key);
    {
        auto q = db_.Prepare("SELECT id FROM accounts WHERE key_hash = ?1");
        q.Bind(1, hash);
        if (q.Step()) return q.Int(0);
    }
    if (!create) return 0;
    db_.Prepare("INSERT INTO accounts (key_hash, created) VALUES (?1, ?2)")
        .Bind(1, hash)
        .Bind(2, NowText())
        .Run();
    return db_.LastInsertId();
}

int64_t TCatalogStore::NeedAccount(const TCaller& caller) {
    const int64_t account = AccountOf(caller, true);
    if (account == 0)
        throw ERefused(
            "Запрос не содержит ключа пользователя каталога: обновите программу до версии с "
            "учетными записями каталога");
    return account;
}

namespace {

// The account that holds the value, 0 for none.
int64_t Holder(TSqliteDb& db, const char* kind, const std::string& valueKey) {
    auto q = db.Prepare("SELECT account_id FROM claims WHERE kind = ?1 AND value_key = ?2");
    q.Bind(1, kind).Bind(2, valueKey);
    return q.Step() ? q.Int(0) : 0;
}

}  // namespace

void TCatalogStore::CheckName(int64_t account, const std::string& name) {
    const int64_t holder = Holder(db_, "name", MailKey(name));
    if (holder != 0 && holder != account)
        throw ERefused("Имя \"" + Trim(name) + "\" занято другим пользователем каталога");
}

void TCatalogStore::ClaimIdentity(int64_t account, const TCaller& caller, bool publishing) {
    const std::string mail = MailKey(caller.mail);
    const int64_t mailHolder = mail.empty() ? account : Holder(db_, "mail", mail);
    // Deleting claims nothing taken: the entry's owner decides.
    if (mailHolder != 0 && mailHolder != account && publishing)
        throw ERefused("Адрес электронной почты " + Trim(caller.mail) +
                       " закреплен за другим пользователем каталога");
    if (publishing) CheckName(account, caller.name);
    auto claim = [&](const char* kind, const std::string& valueKey) {
        db_.Prepare(
               "INSERT OR IGNORE INTO claims (kind, value_key, account_id) VALUES (?1, ?2, ?3)")
            .Bind(1, kind)
            .Bind(2, valueKey)
            .Bind(3, account)
            .Run();
    };
    if (mailHolder == 0) {
        claim("mail", mail);
        for (const char* table : {"scripts", "systems"})
            db_.Prepare(std::string("UPDATE ") + table +
                        " SET owner = ?1 WHERE owner IS NULL AND mail_key = ?2")
                .Bind(1, account)
                .Bind(2, mail)
                .Run();
    }
    if (publishing && !MailKey(caller.name).empty()) claim("name", MailKey(caller.name));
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
