/*
 * Provides the databases the catalog tests run on: a temporary SQLite file, or a fresh database in
 * a shared PostgreSQL test cluster that is dropped afterwards. TestPostgres finds the cluster's
 * address once per process, either from the state file of the run's cluster or by starting a
 * TOwnCluster. TTestDatabase builds each PostgreSQL address from it with WithDatabase.
 * ServedCatalogs lists the store and server-count combinations that the parameterised tests go
 * through.
 */
#include "support/test_database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "server/database.h"

namespace zentrix::test {

namespace {

std::string StateUrl(const std::string& stateFile) {
    // The state file holds the folder on its first line and the address on its second; a missing
    // file gives an empty address.
    std::ifstream in(stateFile);
    std::string folder, url;
    std::getline(in, folder);
    std::getline(in, url);
    return url;
}

// A cluster of this process's own, for a test binary run by hand.
class TOwnCluster {
  public:
    TOwnCluster() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zentrix-pgstate").string() + "-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        state_ = folder_ + "/state";
        // std::system returns the script's status; "start" must end with 0, having written the
        // state file, before the address is read from it.
        if (std::system(Command("start").c_str()) != 0)
            throw std::runtime_error("the test PostgreSQL cluster did not start");
        url_ = StateUrl(state_);
    }
    ~TOwnCluster() {
        (void)std::system(Command("stop").c_str());
        std::filesystem::remove_all(folder_);
    }
    const std::string& Url() const { return url_; }

  private:
    std::string Command(const char* what) const {
        return std::string(ZENTRIX_PG_CLUSTER_SCRIPT) + " " + what + " '" + state_ + "'";
    }
    std::string folder_, state_, url_;
};

// The address with another database name: the last "/postgres", as the user's name comes first.
std::string WithDatabase(const std::string& url, const std::string& name) {
    const size_t at = url.rfind("/postgres");
    if (at == std::string::npos) throw std::runtime_error("unexpected test cluster address");
    // 9 is the length of "/postgres". The slash and anything after the name are kept, so
    // ".../postgres?x" with name "zt_1_0_7" becomes ".../zt_1_0_7?x".
    return url.substr(0, at + 1) + name + url.substr(at + 9);
}

}  // namespace

std::string StoreName(TStoreKind kind) {
    return kind == TStoreKind::Sqlite ? "SQLite" : "PostgreSQL";
}

std::string ServedName(const TServedCatalog& catalog) {
    // A catalog with two servers gives "PostgreSQL2Servers".
    return StoreName(catalog.store) +
           (catalog.servers > 1 ? std::to_string(catalog.servers) + "Servers" : "");
}

std::vector<TServedCatalog> ServedCatalogs() {
    return {{TStoreKind::Sqlite, 1}, {TStoreKind::Postgres, 1}, {TStoreKind::Postgres, 2}};
}

const std::string& TestPostgres() {
    // The lambda runs once per process. `own` is a function-local static, so a cluster started
    // here lives until the process exits, and its destructor stops it then.
    static const std::string url = [] {
        const char* state = std::getenv("ZENTRIX_TEST_PG_STATE");
        if (state && std::filesystem::exists(state)) return StateUrl(state);
        static TOwnCluster own;
        return own.Url();
    }();
    return url;
}

TTestDatabase::TTestDatabase(TStoreKind kind) : kind_(kind) {
    if (kind == TStoreKind::Sqlite) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zentrix-db").string() + "-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        location_ = folder_ + "/catalog.db";
        return;
    }
    static std::atomic<int> counter{0};
    // The process id, a per-process counter and a random number keep names apart across parallel
    // test processes and within one process, for example "zt_4242_0_31337".
    name_ = "zt_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
            std::to_string(std::random_device()() % 100000);
    // A copy of the empty template's files: quicker than writing it through the log.
    server::OpenPostgres(TestPostgres())
        ->Exec("CREATE DATABASE " + name_ + " TEMPLATE template0 STRATEGY FILE_COPY");
    location_ = WithDatabase(TestPostgres(), name_);
}

TTestDatabase::~TTestDatabase() {
    // An SQLite test removes its folder; a PostgreSQL database is dropped WITH (FORCE), which ends
    // connections still open, and errors are swallowed so that the destructor never throws.
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    if (!name_.empty()) try {
            server::OpenPostgres(TestPostgres())->Exec("DROP DATABASE " + name_ + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
}

}  // namespace zentrix::test
