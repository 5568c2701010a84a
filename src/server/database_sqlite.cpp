// The catalog's database in one SQLite file.
#include <sqlite3.h>

#include "server/database.h"
#include "server/database_sql.h"

namespace zentrix::server {

namespace {

// A null handle means the open could not even allocate a connection, so no SQLite message is there
// to read.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw EDatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// The SQLite words for ExpandSql: {serial} becomes an autoincrementing integer key, {rowid}
// SQLite's implicit row number.
constexpr TSqlWords kWords = {"INTEGER PRIMARY KEY AUTOINCREMENT", "rowid"};

class TSqliteQuery : public TQuery {
  public:
    TSqliteQuery(sqlite3* db, std::string_view sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
            SQLITE_OK)
            Fail(db, "prepare");
    }
    ~TSqliteQuery() override { sqlite3_finalize(stmt_); }

    void Bind(int index, std::string_view text) override {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view may end as soon as
        // Bind returns.
        if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(db_, "bind");
    }
    void Bind(int index, int64_t value) override {
        if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
    }
    // Any result other than a row or done, such as SQLITE_BUSY after the busy timeout, throws.
    bool Step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, "step");
    }
    std::string Text(int column) const override {
        const auto* p = sqlite3_column_text(stmt_, column);
        // A NULL column comes back as an empty string; the byte count keeps text with embedded
        // zero bytes whole.
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }
    int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double Real(int column) const override { return sqlite3_column_double(stmt_, column); }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class TSqliteDb : public TDatabase {
  public:
    explicit TSqliteDb(const std::string& fileName) {
        // A failed open may still leave a handle that holds the error message, so the message is
        // read first and the handle then closed.
        if (sqlite3_open_v2(fileName.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw EDatabaseError("open " + fileName + ": " + message);
        }
        // A statement waits up to five seconds for another connection's lock before it reports
        // busy.
        sqlite3_busy_timeout(db_, 5000);
        // Readers go on while one connection writes.
        Exec("PRAGMA journal_mode = WAL");
        // SQLite enforces foreign keys per connection, so each new connection turns them on.
        Exec("PRAGMA foreign_keys = ON");
    }
    ~TSqliteDb() override { sqlite3_close(db_); }

    void Exec(std::string_view sql) override {
        char* error = nullptr;
        const std::string text = ExpandSql(sql, kWords);
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "exec";
            sqlite3_free(error);
            throw EDatabaseError(message);
        }
    }
    TStatement Prepare(std::string_view sql) override {
        return TStatement(std::make_unique<TSqliteQuery>(db_, ExpandSql(sql, kWords)));
    }
    int64_t Changes() const override { return sqlite3_changes64(db_); }
    // IMMEDIATE takes the write lock at Begin, so two writers collide there rather than midway
    // through a transaction that started as a reader.
    void Begin() override { Exec("BEGIN IMMEDIATE"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override { Exec("ROLLBACK"); }
    // One writer at a time already.
    void LockKey(std::string_view) override {}
    int SchemaVersion() override {
        auto q = Prepare("PRAGMA user_version");
        // An empty result counts as version zero.
        return q.Step() ? static_cast<int>(q.Int(0)) : 0;
    }
    void SetSchemaVersion(int version) override {
        Exec("PRAGMA user_version = " + std::to_string(version));
    }
    bool IntegrityOk() override {
        auto q = Prepare("PRAGMA integrity_check");
        // A clean check returns the single row "ok"; any other first row, or none, counts as a
        // failure.
        return q.Step() && q.Text(0) == "ok";
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<TDatabase> OpenSqlite(const std::string& fileName) {
    return std::make_unique<TSqliteDb>(fileName);
}

}  // namespace zentrix::server
