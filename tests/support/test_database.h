#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zentrix::test {

// The catalog's two stores, which the server's tests run against alike.
enum class TStoreKind { Sqlite, Postgres };
// "SQLite", "PostgreSQL": the suffix of a parameterised test's name.
std::string StoreName(TStoreKind kind);
inline std::ostream& operator<<(std::ostream& out, TStoreKind kind) {
    return out << StoreName(kind);
}

// The address of the test cluster's "postgres" database. The test run's cluster (ctest starts it,
// named by ZENTRIX_TEST_PG_STATE) when there is one, else a cluster of this process's own,
// started on first use and stopped at its exit.
const std::string& TestPostgres();

// A fresh, empty catalog database of the kind, gone with the object: an SQLite file in a folder of
// its own, or a database of its own in the test cluster.
class TTestDatabase {
  public:
    explicit TTestDatabase(TStoreKind kind);
    ~TTestDatabase();
    TTestDatabase(const TTestDatabase&) = delete;
    TTestDatabase& operator=(const TTestDatabase&) = delete;

    TStoreKind Kind() const { return kind_; }
    // A file name or a "postgresql://" address, as the store and the server take it.
    const std::string& Location() const { return location_; }

  private:
    TStoreKind kind_;
    std::string folder_, name_, location_;
};

// A catalog as the server tests run it: on a store, served by one program or by several on one
// database behind a balancer.
struct TServedCatalog {
    TStoreKind store = TStoreKind::Sqlite;
    int servers = 1;
};
// "SQLite", "PostgreSQL", "PostgreSQLTwoServers".
std::string ServedName(const TServedCatalog& catalog);
inline std::ostream& operator<<(std::ostream& out, const TServedCatalog& catalog) {
    return out << ServedName(catalog);
}
// Every way the catalog tests run.
std::vector<TServedCatalog> ServedCatalogs();

}  // namespace zentrix::test
