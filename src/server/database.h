#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/errors.h"

namespace zentrix::server {

class EDatabaseError : public EZentrix {
  public:
    using EZentrix::EZentrix;
};

// One statement of a driver; values are bound by position (1-based), never spliced into the SQL.
class TQuery {
  public:
    virtual ~TQuery() = default;
    virtual void Bind(int index, std::string_view text) = 0;
    virtual void Bind(int index, int64_t value) = 0;
    // Steps once: true while a row is there.
    virtual bool Step() = 0;
    virtual std::string Text(int column) const = 0;
    virtual int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
};

// A prepared statement: the SQL names its values ?1, ?2...
class TStatement {
  public:
    explicit TStatement(std::unique_ptr<TQuery> query) : query_(std::move(query)) {}

    TStatement& Bind(int index, std::string_view text) {
        query_->Bind(index, text);
        return *this;
    }
    TStatement& Bind(int index, const std::string& text) {
        return Bind(index, std::string_view(text));
    }
    TStatement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    TStatement& Bind(int index, int64_t value) {
        query_->Bind(index, value);
        return *this;
    }
    TStatement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    bool Step() { return query_->Step(); }
    // Runs to the end.
    void Run() {
        while (Step()) {
        }
    }
    std::string Text(int column) const { return query_->Text(column); }
    int64_t Int(int column) const { return query_->Int(column); }
    double Real(int column) const { return query_->Real(column); }

  private:
    std::unique_ptr<TQuery> query_;
};

// One connection to the catalog's database: an SQLite file or a PostgreSQL server. The catalog's
// SQL is written once for both; what differs (a key column's type, the schema's version, locks
// across processes) is asked of the connection.
class TDatabase {
  public:
    virtual ~TDatabase() = default;

    // SQL without values (schema); "{serial}" stands for an auto-numbered key column's type.
    virtual void Exec(std::string_view sql) = 0;
    virtual TStatement Prepare(std::string_view sql) = 0;
    // Rows the last statement changed.
    virtual int64_t Changes() const = 0;
    // A transaction that writes: SQLite takes the write lock at once.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Held until the transaction ends, against other connections and other servers taking the
    // same key: a check and the write it allows stay together.
    virtual void LockKey(std::string_view key) = 0;
    virtual int SchemaVersion() = 0;
    virtual void SetSchemaVersion(int version) = 0;
    // The engine's own check of its files.
    virtual bool IntegrityOk() = 0;
    // The connection is gone (the server went away): it is not used again.
    virtual bool Broken() const { return false; }
};

// A statement put together piece by piece, each value numbered where it stands, so that a
// condition that is left out leaves no value unused.
class TSqlText {
  public:
    TSqlText& operator<<(std::string_view sql) {
        sql_ += sql;
        return *this;
    }
    TSqlText& Value(std::string text);
    TSqlText& Value(int64_t number);
    TStatement Prepare(TDatabase& db) const;

  private:
    std::string sql_;
    std::vector<std::variant<std::string, int64_t>> values_;
};

// "postgresql://..." or "postgres://..."; anything else names an SQLite file.
bool IsPostgresLocation(std::string_view location);
std::unique_ptr<TDatabase> OpenDatabase(const std::string& location);
std::unique_ptr<TDatabase> OpenSqlite(const std::string& fileName);
std::unique_ptr<TDatabase> OpenPostgres(const std::string& url);

// Commits when Commit() ran, else rolls back when it goes out of scope.
class TTransaction {
  public:
    explicit TTransaction(TDatabase& db);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    void Commit();

  private:
    TDatabase& db_;
    bool done_ = false;
};

// Connections to one database, opened as needed up to a number and handed to one caller at a
// time; a broken one is dropped and the next caller gets a new one.
class TDatabasePool {
  public:
    TDatabasePool(std::string location, size_t size);
    ~TDatabasePool();

    class TLease {
      public:
        TLease(TDatabasePool& pool, std::unique_ptr<TDatabase> db)
            : pool_(&pool), db_(std::move(db)) {}
        TLease(TLease&& other) noexcept = default;
        ~TLease();
        TDatabase& operator*() const { return *db_; }
        TDatabase* operator->() const { return db_.get(); }

      private:
        TDatabasePool* pool_;
        std::unique_ptr<TDatabase> db_;
    };
    TLease Acquire();

  private:
    void Return(std::unique_ptr<TDatabase> db);

    const std::string location_;
    const size_t size_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<TDatabase>> idle_;
    size_t open_ = 0;
};

}  // namespace zentrix::server
