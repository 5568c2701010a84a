// The catalog server under load, SQLite and PostgreSQL side by side: the real zentrix-server
// program, one per store, on plain HTTP (as behind a TLS proxy), each on a catalog of 10,000
// scenarios with 20,000 ratings.
//
//   zentrix_server_bench --benchmark_counters_tabular=true
//
// FirstPage: the window's first page (100 entries, the default filter) by 8 clients, each on
// a kept-alive connection (a new one when the server ends it after 100 requests). Connections200:
// 200 clients at once, each on its own connection, 10 first pages each; p50 and p99 of a request's
// time. Uploads: 8 clients publishing new scenarios, each its own account. The PostgreSQL cluster
// is a throwaway one with fsync on (scripts/pg-cluster.sh --durable); the SQLite file is in /tmp
// with the server's own settings (WAL). The load average of the machine is printed before and
// after.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "server/catalog_store.h"
#include "support/raw_http.h"
#include "support/web_server.h"
#include "util/account_key.h"
#include "util/base64.h"
#include "util/strings.h"

namespace {

using namespace zentrix;
using TClock = std::chrono::steady_clock;

// With kRatingsPerEntry this gives 10,000 × 2 = 20,000 rating rows, and Seed sizes its account
// rows from it too.
constexpr int kEntries = 10000;
constexpr int kRatingsPerEntry = 2;

// The first three fields of /proc/loadavg, the 1, 5 and 15 minute load averages, joined by spaces.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Percent-encodes a form value byte by byte: ASCII letters, digits, '-', '_' and '.' stay, and
// every other byte becomes upper-case %XX, so a space gives %20 and '@' gives %40. Each byte of a
// UTF-8 Cyrillic title gets its own %XX.
std::string Encode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The client fields sent after a body's own fields; the name is encoded as cl_name and as the
// local part of cl_mail.
std::string Identity(const std::string& name, const std::string& key) {
    return "appid=Zentrix_8x20&appver=1&hwdid=bench&cl_name=" + Encode(name) +
           "&cl_mail=" + Encode(name + "@example.org") + "&cl_lcid=1049&cl_key=" + key;
}

// A catalog of kEntries scenarios by 100 authors with kRatingsPerEntry ratings each, written
// straight into the database in one transaction.
void Seed(const std::string& location) {
    server::TCatalogStore store(location, {}, 1);  // the schema
    auto db = server::OpenDatabase(location);
    server::TTransaction t(*db);
    // There are 100 author accounts plus one per rating slot, 102 rows in all, to match the owner
    // values 1 to 100 and the rater names account:101 and account:102 bound below.
    for (int a = 1; a <= 100 + kRatingsPerEntry; ++a)
        db->Prepare("INSERT INTO accounts (key_hash, created) VALUES (?1, '2026-01-01 00:00:00')")
            .Bind(1, server::AccountKeyHash(NewAccountKey()))
            .Run();
    const std::string script(500, 'x');
    const std::string descr(200, 'd');
    // For entry 37: title "Сценарий 37", author and owner 38 (37 % 100 + 1), ratings 1 + 37 % 5 =
    // 3 and 1 + 38 % 5 = 4.
    for (int i = 1; i <= kEntries; ++i) {
        const std::string title = "Сценарий " + std::to_string(i);
        const std::string author = "Автор " + std::to_string(i % 100 + 1);
        db->Prepare(
              "INSERT INTO scripts (title, title_key, descr, script, author, author_mail, "
              "mail_key, lcid, app_name, app_ver, app_guid, universal, public, created, "
              "search_key, size_bytes, owner) VALUES (?1, ?2, ?3, ?4, ?5, 'a@example.org', "
              "'a@example.org', 1049, 'Zentrix_8x20', '1', 'Zentrix_8x20', 0, 1, "
              "'2026-01-01 00:00:00', ?6, ?7, ?8)")
            .Bind(1, title)
            .Bind(2, LowerCase(title))
            .Bind(3, descr)
            .Bind(4, script)
            .Bind(5, author)
            .Bind(6, server::SearchKey(title, author))
            .Bind(7, static_cast<int64_t>(title.size() + descr.size() + script.size()))
            .Bind(8, i % 100 + 1)
            .Run();
        for (int r = 0; r < kRatingsPerEntry; ++r)
            db->Prepare(
                  "INSERT INTO rates (script_id, rater, name, rate, notes, created, app_name, "
                  "app_ver) VALUES (?1, ?2, 'r', ?3, '', '2026-01-02 00:00:00', 'Z', '1')")
                .Bind(1, i)
                .Bind(2, "account:" + std::to_string(101 + r))
                .Bind(3, 1 + (i + r) % 5)
                .Run();
    }
    t.Commit();
}

// One server under test: its display name and store location, plus the child process and port once
// started; -1 and 0 mean not started.
struct TServer {
    std::string name, location;
    int pid = -1, port = 0;
    int dbPid = -1;  // PostgreSQL's postmaster, whose children do the queries
};

// The fields of /proc/PID/stat after the command's name (from the state on); empty when gone.
std::vector<std::string> StatFields(const std::string& pid) {
    // The command name sits in parentheses and may itself hold spaces or ')', so splitting starts
    // after the last ')'. A vanished process gives no text and so no fields.
    std::ifstream in("/proc/" + pid + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) return fields;
    std::istringstream rest(text.substr(close + 1));
    for (std::string f; rest >> f;) fields.push_back(f);
    return fields;
}

// Index 0 is the state, so 11 and 12 are utime and stime in clock ticks: 250 + 50 ticks at 100 a
// second give 3.0 s. Fewer fields count as 0.
double CpuSeconds(const std::vector<std::string>& fields) {
    return fields.size() < 13 ? 0
                              : (std::stod(fields[11]) + std::stod(fields[12])) /
                                    static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU seconds the store has used so far: the server's, and for PostgreSQL the cluster's
// processes too. Per request it tells what a loaded machine's wall time does not: how many
// requests two idle cores could take.
double StoreCpuSeconds(const TServer& s) {
    double total = CpuSeconds(StatFields(std::to_string(s.pid)));
    if (s.dbPid <= 0) return total;
    total += CpuSeconds(StatFields(std::to_string(s.dbPid)));
    // Adds every process whose parent, at field index 1, is the postmaster. Entries whose names
    // are not all digits are skipped, since they are not processes.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto fields = StatFields(name);
        if (fields.size() > 1 && fields[1] == std::to_string(s.dbPid)) total += CpuSeconds(fields);
    }
    return total;
}

// Thread 0 measures the store's CPU over the run, as "cpu_ms" a request.
class TCpuCounter {
  public:
    // Only thread 0 reads the starting CPU; the other threads keep 0 and write nothing.
    TCpuCounter(benchmark::State& state, const TServer& s)
        : state_(state), server_(s), start_(state.thread_index() == 0 ? StoreCpuSeconds(s) : 0) {}
    ~TCpuCounter() {
        if (state_.thread_index() != 0 || state_.iterations() == 0) return;
        // iterations() counts one thread's loop, so the total is that count times the threads: 2 s
        // of store CPU over 1,000 iterations on 8 threads gives 2,000 ms / 8,000 = 0.25 ms.
        const double requests = double(state_.iterations()) * state_.threads();
        state_.counters["cpu_ms"] = (StoreCpuSeconds(server_) - start_) * 1000 / requests;
    }

  private:
    benchmark::State& state_;
    const TServer& server_;
    double start_;
};
// main fills this once before registering. The benchmarks hold pointers to its elements, so it
// must not grow or be reassigned after that.
std::vector<TServer> gServers;
std::string gPgState;

void StartServer(TServer& s) {
    // The location's kind chooses the flag: --database for a PostgreSQL URL, --db for the SQLite
    // file.
    s.port = test::FreeLocalPort();
    std::vector<std::string> args = {ZENTRIX_SERVER_PROGRAM,
                                     "--port",
                                     std::to_string(s.port),
                                     server::IsPostgresLocation(s.location) ? "--database" : "--db",
                                     s.location,
                                     "--max-per-address",
                                     "256",
                                     "--uploads-per-minute",
                                     "1000000",
                                     "--new-accounts-per-hour",
                                     "1000000",
                                     "--quota-mb",
                                     "1000000"};
    s.pid = test::StartQuietProcess(args);
    // Polls every 10 ms for at most 1,000 tries, about 10 s. If the port never listens, it returns
    // anyway and the requests fail.
    for (int i = 0; i < 1000 && !test::PortListens(s.port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Page 0 of 100 entries under filter 1; the trailing '&' lets Identity's fields follow directly.
const std::string kFirstPage = "fltid=1&page=0&page_size=100&";

// A kept-alive client: one connection for request after request, a new one when the server
// ends it (after its 100 requests a connection, as a browser or libcurl would).
class TClient {
  public:
    explicit TClient(int port) : port_(port) {}
    // One request; what went wrong, or empty.
    std::string Failure(const std::string& script, const std::string& body) {
        if (!conn_) conn_ = std::make_unique<test::TRawConnection>(port_);
        conn_->Send(test::FormPostText("/scripts/" + script, body));
        const auto reply = conn_->Read(60000);
        // A reply with status 0 or with Connection: close drops the connection, so the next call
        // opens a fresh one.
        if (reply.status == 0 || reply.head.find("Connection: close") != std::string::npos)
            conn_.reset();
        // Success needs status 200 and no <error> in the body. A failure returns the status and at
        // most 200 bytes of the body.
        if (reply.status == 200 && reply.body.find("<error>") == std::string::npos) return {};
        return "status " + std::to_string(reply.status) + ": " + reply.body.substr(0, 200);
    }
    bool Request(const std::string& script, const std::string& body) {
        return Failure(script, body).empty();
    }

  private:
    int port_;
    std::unique_ptr<test::TRawConnection> conn_;
};

// Each of the 8 threads has its own client, connection and fresh account key. A failed listing
// marks the run with the server's reply.
void FirstPage(benchmark::State& state, const TServer* s) {
    TClient client(s->port);
    const std::string body = kFirstPage + Identity("reader", NewAccountKey());
    TCpuCounter cpu(state, *s);
    for (auto _ : state)
        if (const std::string failed = client.Failure("scr_getlist.php", body); !failed.empty())
            state.SkipWithError(("no listing: " + failed).c_str());
    state.SetItemsProcessed(state.iterations());
}

void Uploads(benchmark::State& state, const TServer* s) {
    TClient client(s->port);
    const std::string key = NewAccountKey();
    TCpuCounter cpu(state, *s);
    // The thread index and six characters of the key make each uploader distinct, and n makes each
    // title distinct within a thread: "uploader3" plus six characters, then " 0", " 1" and so on.
    const std::string who = "uploader" + std::to_string(state.thread_index()) + key.substr(0, 6);
    int n = 0;
    for (auto _ : state) {
        const std::string title = who + " " + std::to_string(n++);
        const std::string body =
            "del_mode=0&scr_id=-1&scr_uniapps=0&scr_publics=1&scr_title=" + Encode(title) +
            "&scr_descr=d&scr_script=" + Encode(std::string(500, 'x')) + "&" + Identity(who, key);
        if (const std::string failed = client.Failure("scr_putscript.php", body); !failed.empty())
            state.SkipWithError(("upload refused: " + failed).c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

// Each iteration starts 200 threads at once, each with its own client and so its own connection,
// and each sends 10 listings: 2,000 timed requests a round.
void Connections200(benchmark::State& state, const TServer* s) {
    constexpr int kClients = 200, kEach = 10;
    for (auto _ : state) {
        std::vector<double> times;
        const double cpu = StoreCpuSeconds(*s);
        std::mutex mutex;
        std::atomic<int> failed{0};
        const auto start = TClock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&] {
                try {
                    TClient client(s->port);
                    const std::string body = kFirstPage + Identity("reader", NewAccountKey());
                    std::vector<double> mine;
                    for (int i = 0; i < kEach; ++i) {
                        const auto t0 = TClock::now();
                        // A failed request is counted, but its time is still recorded, so failures
                        // weigh in the percentiles.
                        if (!client.Request("scr_getlist.php", body)) ++failed;
                        mine.push_back(
                            std::chrono::duration<double, std::milli>(TClock::now() - t0).count());
                    }
                    // Times are merged under the mutex once per thread. A thread that throws adds
                    // no times and counts one failure.
                    std::lock_guard lock(mutex);
                    times.insert(times.end(), mine.begin(), mine.end());
                } catch (const std::exception&) {
                    ++failed;
                }
            });
        for (auto& t : clients) t.join();
        const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
        std::sort(times.begin(), times.end());
        // Nearest-rank pick on the sorted times, clamped to the last one: with 2,000 times, p50 is
        // index 1,000 and p99 is index 1,980.
        const auto at = [&](double q) {
            return times.empty() ? 0.0
                                 : times[std::min(times.size() - 1, size_t(q * times.size()))];
        };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["req_per_s"] = double(times.size()) / seconds;
        state.counters["failed"] = failed.load();
        state.counters["cpu_ms"] = (StoreCpuSeconds(*s) - cpu) * 1000 / double(times.size());
    }
}

// Sends SIGTERM to each started server and reaps it, then has the cluster script stop the cluster
// recorded in the state file.
void StopAll() {
    for (auto& s : gServers)
        if (s.pid > 0) {
            kill(s.pid, SIGTERM);
            waitpid(s.pid, nullptr, 0);
        }
    if (!gPgState.empty())
        (void)std::system((std::string(ZENTRIX_PG_CLUSTER_SCRIPT) + " stop " + gPgState).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The process id in the folder name keeps concurrent runs apart; the folder holds the SQLite
    // file and the state file.
    const std::string folder = std::filesystem::temp_directory_path() /
                               ("zentrix-server-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    gPgState = folder + "/pg.state";
    if (std::system((std::string(ZENTRIX_PG_CLUSTER_SCRIPT) + " start " + gPgState + " --durable")
                        .c_str()) != 0) {
        std::cerr << "the PostgreSQL cluster did not start\n";
        return 1;
    }
    std::string pgFolder, pgUrl, postmaster;
    {
        // The state file gives the cluster folder and then the connection URL; the first line of
        // postmaster.pid is the postmaster's process id.
        std::ifstream in(gPgState);
        std::getline(in, pgFolder);
        std::getline(in, pgUrl);
        std::ifstream pid(pgFolder + "/data/postmaster.pid");
        std::getline(pid, postmaster);
    }
    server::OpenPostgres(pgUrl)->Exec("CREATE DATABASE bench");
    gServers = {{"SQLite", folder + "/catalog.db"},
                {"PostgreSQL", pgUrl.replace(pgUrl.find("/postgres?"), 9, "/bench")}};
    gServers[1].dbPid = std::atoi(postmaster.c_str());
    // Each store is seeded before its server starts, so the server opens a full catalog.
    for (auto& s : gServers) {
        Seed(s.location);
        StartServer(s);
    }
    benchmark::AddCustomContext("load_average_before", LoadAverage());
    benchmark::AddCustomContext("entries", std::to_string(kEntries));
    for (const auto& s : gServers)
        benchmark::RegisterBenchmark(("FirstPage/" + s.name).c_str(), FirstPage, &s)
            ->Threads(8)
            ->UseRealTime()
            ->MinTime(5);
    for (const auto& s : gServers)
        benchmark::RegisterBenchmark(("Connections200/" + s.name).c_str(), Connections200, &s)
            ->Iterations(3)
            ->UseRealTime();
    for (const auto& s : gServers)
        benchmark::RegisterBenchmark(("Uploads/" + s.name).c_str(), Uploads, &s)
            ->Threads(8)
            ->UseRealTime()
            ->MinTime(5);
    benchmark::RunSpecifiedBenchmarks();
    std::cout << "load average after: " << LoadAverage() << "\n";
    StopAll();
    std::filesystem::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
