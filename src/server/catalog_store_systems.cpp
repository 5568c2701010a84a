/*
 * Validates and stores combination systems in the same way as scripts. Each call takes the store's
 * mutex, writes run in one transaction, and the caller's account decides who may replace or
 * delete. Systems have no private form, so the listing returns every row with a mine flag, and a
 * download is counted without checking the caller. CheckSystem runs before the transaction, so a
 * malformed put is refused before any account is touched.
 */
#include <string_view>

#include "server/catalog_store.h"
#include "util/strings.h"

namespace zentrix::server {

namespace {

// The characters that separate the positions of a system's combination line.
constexpr std::string_view kSystemSeparators = " *+,-./:;=\\_|~";

// The checks run in a fixed order, and the first failure is the refusal given. Each line of clist
// must split into exactly 8 numbers in 1..nums: with nums 12, "1 2 3 4 5 6 7 12" passes and
// "1,2,3,4,5,6,7,13" fails on 13.
void CheckSystem(const TSystemPut& put) {
    if (Trim(put.title).empty())
        throw ERefused("Название системы должно быть указано обязательно!");
    if (put.nums < 9 || put.nums > 20)
        throw ERefused("Указано недопустмое количество используемых чисел!");
    if (put.olap < 0 || put.olap > 7) throw ERefused("Указан недопустмый размер блока!");
    if (put.clen != 8) throw ERefused("Недопустимая длина комбинации системы");
    if (Trim(put.descr).empty())
        throw ERefused("Описание системы должно быть указано обязательно!");
    const auto lines = SplitLines(put.clist);
    if (lines.empty()) throw ERefused("Содержимое системы должно быть указано обязательно!");
    // The number of lines must equal csize; since the list is not empty, this also keeps csize
    // above 0 as the table requires.
    if (static_cast<int>(lines.size()) != put.csize)
        throw ERefused("Количество комбинаций системы не совпадает с указанным");
    for (const auto& line : lines) {
        const auto words = SplitAny(line, kSystemSeparators);
        bool good = words.size() == 8;
        for (const auto& w : words) {
            const auto p = TryStrToInt(w);
            // good stays false once any word fails, and a word that is not a number fails too.
            good = good && p && *p >= 1 && *p <= put.nums;
        }
        if (!good) throw ERefused("Недопустимая строка системы: " + line);
    }
    // A link is opened by the users' programs: only a web address.
    const std::string url = LowerCase(Trim(put.url));
    // Lower-casing is only for this test; the stored link keeps its case, and an empty link is
    // allowed.
    if (!url.empty() && url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
        throw ERefused("Ссылка системы должна начинаться с https:// или http://");
}

}  // namespace

std::vector<TSystemEntry> TCatalogStore::ListSystems(const TCaller& caller) {
    std::lock_guard lock(mutex_);
    // Ordered by nums, then id, so systems of the same size sit together.
    auto q = db_.Prepare(
        "SELECT id, nums, olap, csize, title, descr, author, owner IS ?1, url, created, "
        "last_download, downloads FROM systems ORDER BY nums, id");
    q.Bind(1, AccountOf(caller, false));
    std::vector<TSystemEntry> entries;
    while (q.Step()) {
        TSystemEntry e;
        e.id = q.Int(0);
        e.nums = static_cast<int>(q.Int(1));
        e.olap = static_cast<int>(q.Int(2));
        e.csize = static_cast<int>(q.Int(3));
        e.title = q.Text(4);
        e.descr = q.Text(5);
        e.author = q.Text(6);
        e.mine = q.Int(7) != 0;
        e.url = q.Text(8);
        e.created = q.Text(9);
        e.lastDownload = q.Text(10);
        e.downloads = q.Int(11);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::optional<std::string> TCatalogStore::DownloadSystem(int64_t id) {
    std::lock_guard lock(mutex_);
    TTransaction t(db_);
    // There is no owner test: every system is readable. The count is written in the same
    // transaction as the read, and an unknown id gives nothing.
    auto q = db_.Prepare("SELECT clist FROM systems WHERE id = ?1");
    q.Bind(1, id);
    if (!q.Step()) return std::nullopt;
    std::string clist = q.Text(0);
    db_.Prepare("UPDATE systems SET downloads = downloads + 1, last_download = ?2 WHERE id = ?1")
        .Bind(1, id)
        .Bind(2, NowText())
        .Run();
    t.Commit();
    return clist;
}

int64_t TCatalogStore::PutSystem(const TSystemPut& put, const TCaller& caller) {
    std::lock_guard lock(mutex_);
    NeedMail(caller);
    CheckSystem(put);
    if (Trim(caller.name).empty()) throw ERefused("Имя автора должно быть указано обязательно!");
    TTransaction t(db_);
    const int64_t account = NeedAccount(caller);
    ClaimName(account, caller.name);
    const bool isNew = put.id <= 0;
    if (!isNew) CheckOwner("systems", put.id, account, "Система не найдена в каталоге");
    {
        // Titles are unique across all systems, not per author. The key is the trimmed lower-case
        // title, and a new system passes 0, which no row has.
        auto q = db_.Prepare("SELECT 1 FROM systems WHERE title_key = ?1 AND id <> ?2");
        q.Bind(1, LowerCase(Trim(put.title))).Bind(2, isNew ? int64_t(0) : put.id);
        if (q.Step()) throw ERefused("Система с таким названием уже существует!");
    }
    // The size here includes the link: 10 + 30 + 400 + 20 gives 460.
    CheckUpload(account, "systems", isNew ? 0 : put.id,
                static_cast<int64_t>(put.title.size() + put.descr.size() + put.clist.size() +
                                     put.url.size()));
    auto q = db_.Prepare(
        isNew ? "INSERT INTO systems (nums, olap, csize, title, title_key, descr, author, "
                "owner_mail, mail_key, url, clist, created, owner) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"
              : "UPDATE systems SET nums = ?1, olap = ?2, csize = ?3, title = ?4, title_key = ?5, "
                "descr = ?6, author = ?7, owner_mail = ?8, mail_key = ?9, url = ?10, clist = ?11, "
                "created = ?12 WHERE id = ?13");
    q.Bind(1, put.nums).Bind(2, put.olap).Bind(3, put.csize).Bind(4, Trim(put.title));
    q.Bind(5, LowerCase(Trim(put.title))).Bind(6, put.descr).Bind(7, Trim(caller.name));
    q.Bind(8, Trim(caller.mail)).Bind(9, MailKey(caller.mail)).Bind(10, Trim(put.url));
    // ?13 is the owner for an insert and the row id for an update, so a replacement keeps its
    // owner while created becomes now.
    q.Bind(11, put.clist).Bind(12, NowText()).Bind(13, isNew ? account : put.id);
    q.Run();
    const int64_t id = isNew ? db_.LastInsertId() : put.id;
    t.Commit();
    return id;
}

void TCatalogStore::RemoveSystem(int64_t id, const TCaller& caller) {
    std::lock_guard lock(mutex_);
    TTransaction t(db_);
    const int64_t account = NeedAccount(caller);
    // CheckOwner comes before the delete, so only an entry that passes it is removed.
    CheckOwner("systems", id, account, "Система не найдена в каталоге");
    db_.Prepare("DELETE FROM systems WHERE id = ?1").Bind(1, id).Run();
    t.Commit();
}

}  // namespace zentrix::server
