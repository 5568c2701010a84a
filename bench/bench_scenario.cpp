// The scenario test of the benchmark scenario on a 10,000-draw synthetic archive: a 100-pass
// test on 1 and 2 threads, the same test against the cost of its flushes, a pass against its table
// computations and filterings replayed alone (in a one-pass and in a 100-pass test), a test over a
// large stakes file, a sweep of 60 variants over 40 passes on 1 and 2 threads, and the peak memory
// of a 16-thread test.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/stat_table_service.h"
#include "bench_scenario_lines.h"
#include "core/demo_archive.h"
#include "core/enumerate.h"
#include "flush_shim.h"
#include "process_cpu.h"
#include "quiet_ui.h"
#include "stakes/stake_check.h"
#include "stakes/stake_make.h"
#include "stats/filter.h"

namespace zentrix {

namespace {

// A session on a fresh folder: the archive in memory, the folder held, the scenario loaded.
struct TScenarioBench {
    std::string folder;
    bench::TQuietUi ui;
    std::unique_ptr<TMainSession> session;

    explicit TScenarioBench(const std::vector<std::string>& lines = bench::kBenchScenario) {
        folder = (std::filesystem::temp_directory_path() /
                  ("zentrix-bench-" + std::to_string(std::random_device{}())))
                     .string();
        std::filesystem::create_directories(folder);
        session = std::make_unique<TMainSession>(folder, ui);
        session->LoadConfig();
        session->InitRegistry();
        session->Combs().InitArrays();
        session->Archive().Assign(MakeDemoDraws(10000, 1, 45292));
        session->TryDataLock();
        session->OpenStakes();
        session->Combs().GenerateCombs(false, 0, "");
        for (const std::string& line : lines) session->Scenario().AddScriptLine(line);
        session->Run().SetSeed(1);
        session->Run().SetLogOverride(false);
        // Checked once at the end of each pass: the stakes and ratings files are written once.
        session->Core().Settings().Options().StakesCheckOnLine = false;
    }
    ~TScenarioBench() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void ClearStakes() { session->Stakes().ClearRecords(); }
};

// Runs a test of `passes` passes per iteration, counting the process's CPU time per test.
void RunTests(benchmark::State& state, TScenarioBench& bench, int passes) {
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.ClearStakes();
        const double before = bench::ProcessCpuSeconds();
        state.ResumeTiming();
        bench.session->Run().RunTest(passes);
        cpu += bench::ProcessCpuSeconds() - before;
    }
    state.counters["process_cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["stakes"] = bench.session->Run().StakesAdded();
}

}  // namespace

// The wall time of a 100-pass test on state.range(0) threads.
static void BM_ScenarioTest100(benchmark::State& state) {
    TScenarioBench bench;
    bench.session->Run().SetThreads(static_cast<int>(state.range(0)));
    RunTests(state, bench, 100);
}
BENCHMARK(BM_ScenarioTest100)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3);

// The 100-pass test on one thread as the disk's flushes cost it, under the flush shim: flushes
// left out (0), as this disk takes them (1), and each taking 2 ms in place of this disk's flush
// (2), as a laptop's SSD takes them (a spinning disk takes 10 ms and more). Counts the flushes of
// a test and per pass.
static void BM_ScenarioTestFlushes(benchmark::State& state) {
    const std::optional<bench::TFlushShim> shim = bench::TFlushShim::Loaded();
    if (!shim) {
        state.SkipWithError(bench::kFlushShimMissing);
        return;
    }
    constexpr int kPasses = 100;
    TScenarioBench bench;
    bench.session->Run().SetThreads(1);
    const int mode = static_cast<int>(state.range(0));
    long long flushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shim->Set(0, false);
        bench.ClearStakes();
        shim->Set(mode == 2 ? 2.0 : 0.0, mode != 1);
        const long long before = shim->Calls();
        state.ResumeTiming();
        (void)bench.session->Run().RunTest(kPasses);
        flushes += shim->Calls() - before;
    }
    shim->Set(0, false);
    const double perTest = static_cast<double>(flushes) / static_cast<double>(state.iterations());
    state.counters["flushes"] = perTest;
    state.counters["flushes_per_pass"] = perTest / kPasses;
    state.counters["stakes"] = bench.session->Run().StakesAdded();
}
BENCHMARK(BM_ScenarioTestFlushes)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3);

// A pass as a test of state.range(0) passes on one thread runs it, CPU per pass. A test run first
// builds the value caches, which a session builds once and the operations below find built.
static void BM_ScenarioPass(benchmark::State& state) {
    TScenarioBench bench;
    bench.session->Run().SetThreads(1);
    const int passes = static_cast<int>(state.range(0));
    bench.session->Run().RunTest(passes);
    RunTests(state, bench, passes);
    state.counters["pass_cpu_ms"] = state.counters["process_cpu_s"] * 1000 / passes;
}
BENCHMARK(BM_ScenarioPass)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same passes' table computations and filterings, each timed alone and summed, per pass.
static void BM_ScenarioPassOperations(benchmark::State& state) {
    TScenarioBench bench;
    TMainSession& s = *bench.session;
    const int passes = static_cast<int>(state.range(0));
    TRunTrace trace;
    s.Run().SetThreads(1);
    s.Run().SetTrace(&trace);
    s.Run().RunTest(passes);
    s.Run().SetTrace(nullptr);
    const TStatList& registry = s.Stats().Registry();
    const bool sorted = s.Archive().SortedDraws();
    TCombsArray dest;
    dest.reserve(kCombCount);
    double cpu = 0;
    for (auto _ : state) {
        for (const TRunTrace::TTable& t : trace.tables) {
            const double before = bench::ProcessCpuSeconds();
            TStatTable table = ComputeStatTable(registry, t.request, t.refIndex, sorted);
            table.Sort(t.sortColumn, true);
            cpu += bench::ProcessCpuSeconds() - before;
            benchmark::DoNotOptimize(table.RowCount());
        }
        for (const TRunTrace::TFilter& f : trace.filters) {
            auto stat = registry.CreateStat(f.entry);
            dest.clear();
            // The pass filters the list the step before it wrote; the trace's copy is cold.
            benchmark::DoNotOptimize(
                std::accumulate(f.source.begin(), f.source.end(), 0,
                                [](int sum, const TComb& c) { return sum + c[7]; }));
            const double before = bench::ProcessCpuSeconds();
            FilterCombList(*stat, f.selected, f.refIndex, sorted, f.exclude, f.source, dest);
            cpu += bench::ProcessCpuSeconds() - before;
            benchmark::DoNotOptimize(dest.data());
        }
    }
    state.counters["pass_cpu_ms"] = cpu * 1000 / static_cast<double>(state.iterations()) / passes;
    state.counters["tables"] = static_cast<double>(trace.tables.size()) / passes;
    state.counters["filters"] = static_cast<double>(trace.filters.size()) / passes;
}
BENCHMARK(BM_ScenarioPassOperations)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);

// A 100-pass test on one thread over a stakes file that already holds 100,000 checked stakes,
// with the check after each line off (0) and on (1, the default): the checks of a run read only
// what the run wrote.
static void BM_ScenarioTestOverManyStakes(benchmark::State& state) {
    TScenarioBench bench;
    TMainSession& s = *bench.session;
    s.Run().SetThreads(1);
    s.Core().Settings().Options().StakesCheckOnLine = state.range(0) != 0;
    const TDrawsArray& draws = s.Archive().Draws();
    std::vector<TStakeRec> stakes;
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i) {
        const TDraw& draw = draws[random() % draws.size()];
        TComb comb = AllCombs()[random() % kCombCount];
        TStakeRec stake = NewStake(s.Config().Data(), kStakeManual, draw.Number, 1, comb, "");
        FillStakeResult(stake, draw, s.Config().Data());
        stakes.push_back(stake);
    }
    for (auto _ : state) {
        state.PauseTiming();
        s.Stakes().ReplaceRecords(stakes);
        state.ResumeTiming();
        s.Run().RunTest(100);
    }
}
BENCHMARK(BM_ScenarioTestOverManyStakes)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// A sweep: one line of 6 window lengths x 10 levels = 60 variants, each a full regeneration
// and two tables, over 40 passes, on state.range(0) threads.
const char* const kSweepLine =
    "FULL:0#RAND|TSD1#NUMS:20,40,60,80,100,120#LMV:1-10;1#ST:3|TMF1#EVEN:100#LNO:#ST:2| | | | | "
    "|Перебор";

static void BM_ScenarioSweep60x40(benchmark::State& state) {
    TScenarioBench bench({kSweepLine});
    bench.session->Run().SetThreads(static_cast<int>(state.range(0)));
    RunTests(state, bench, 40);
}
BENCHMARK(BM_ScenarioSweep60x40)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

// The process's peak resident memory after a 100-pass test on 1, then 16 threads; run it alone
// (--benchmark_filter=PeakMemory) so no other benchmark's peak is counted.
static void BM_ScenarioPeakMemory(benchmark::State& state) {
    TScenarioBench bench;
    bench.session->Run().SetThreads(static_cast<int>(state.range(0)));
    RunTests(state, bench, 100);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_ScenarioPeakMemory)
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace zentrix
