/*
 * Turns the catalog's engine-neutral SQL into what a connection runs, and shares connections among
 * threads. ExpandSql replaces the {serial} and {rowid} words, and DollarPlaceholders rewrites ?N
 * for PostgreSQL. TSqlText numbers each value as it is appended, so Prepare binds every value at
 * the position its placeholder names. TTransaction begins on construction and rolls back unless
 * Commit ran. TDatabasePool counts open connections under one mutex and wakes one waiter whenever
 * a connection is returned or fails to open.
 */
#include "server/database.h"

#include "server/database_sql.h"

namespace zentrix::server {

std::string ExpandSql(std::string_view sql, const TSqlWords& words) {
    std::string out;
    size_t from = 0;
    // A '{' that starts neither word is copied alone and the scan resumes right after it: "a{b"
    // comes out as "a{b".
    for (size_t at; (at = sql.find('{', from)) != std::string_view::npos;) {
        out.append(sql.substr(from, at - from));
        const std::string_view rest = sql.substr(at);
        std::string_view word = "{";
        if (rest.rfind("{serial}", 0) == 0)
            out.append(words.serial), word = "{serial}";
        else if (rest.rfind("{rowid}", 0) == 0)
            out.append(words.rowid), word = "{rowid}";
        else
            out += '{';
        from = at + word.size();
    }
    return out.append(sql.substr(from));
}

std::string DollarPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    // Inside quotes a ? is kept; only the character that opened the quote closes it, so a ' inside
    // a "..." name does not end it.
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            c = '$';
        }
        out += c;
    }
    return out;
}

bool IsPostgresLocation(std::string_view location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<TDatabase> OpenDatabase(const std::string& location) {
    return IsPostgresLocation(location) ? OpenPostgres(location) : OpenSqlite(location);
}

TSqlText& TSqlText::Value(std::string text) {
    values_.emplace_back(std::move(text));
    // Writing ?N right after the push makes N the value's 1-based position: the third Value call
    // writes ?3.
    sql_ += "?" + std::to_string(values_.size());
    return *this;
}

TSqlText& TSqlText::Value(int64_t number) {
    values_.emplace_back(number);
    sql_ += "?" + std::to_string(values_.size());
    return *this;
}

TStatement TSqlText::Prepare(TDatabase& db) const {
    TStatement q = db.Prepare(sql_);
    for (size_t i = 0; i < values_.size(); ++i)
        std::visit([&](const auto& v) { q.Bind(static_cast<int>(i + 1), v); }, values_[i]);
    return q;
}

TTransaction::TTransaction(TDatabase& db) : db_(db) {
    db_.Begin();
}

TTransaction::~TTransaction() {
    // Rollback errors are swallowed because a destructor that throws during stack unwinding would
    // terminate the program.
    if (!done_) try {
            db_.Rollback();
        } catch (const std::exception&) {
        }
}

void TTransaction::Commit() {
    db_.Commit();
    done_ = true;
}

TDatabasePool::TDatabasePool(std::string location, size_t size)
    : location_(std::move(location)), size_(size < 1 ? 1 : size) {
    // The first connection now, so that a database that cannot be opened fails at start.
    open_ = 1;
    Return(OpenDatabase(location_));
}

TDatabasePool::~TDatabasePool() = default;

TDatabasePool::TLease TDatabasePool::Acquire() {
    std::unique_lock lock(mutex_);
    // Waits until a connection is idle or another may be opened: with size 2 and both leased, a
    // third caller sleeps until a Return or a failed open notifies.
    returned_.wait(lock, [this] { return !idle_.empty() || open_ < size_; });
    if (!idle_.empty()) {
        auto db = std::move(idle_.back());
        idle_.pop_back();
        return TLease(*this, std::move(db));
    }
    // The slot is claimed under the lock, then the open runs unlocked so a slow connect does not
    // hold up other callers.
    ++open_;
    lock.unlock();
    try {
        return TLease(*this, OpenDatabase(location_));
    } catch (...) {
        lock.lock();
        --open_;
        returned_.notify_one();
        throw;
    }
}

void TDatabasePool::Return(std::unique_ptr<TDatabase> db) {
    {
        std::lock_guard lock(mutex_);
        // A broken or null connection is destroyed when it goes out of scope here, and its slot is
        // freed so Acquire may open a new one.
        if (db && !db->Broken())
            idle_.push_back(std::move(db));
        else
            --open_;
    }
    returned_.notify_one();
}

TDatabasePool::TLease::~TLease() {
    // A moved-from lease holds a null pointer and returns nothing.
    if (db_) pool_->Return(std::move(db_));
}

}  // namespace zentrix::server
