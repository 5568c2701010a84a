#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "app/archive_controller.h"
#include "app/combs_controller.h"
#include "app/config_controller.h"
#include "app/scenario_controller.h"
#include "app/scenario_pass.h"
#include "app/session_core.h"
#include "app/stakes_controller.h"
#include "app/stats_controller.h"
#include "scenario/filter_part.h"
#include "scenario/line_check.h"  // ScenarioStakeComment
#include "scenario/scenario_log.h"
#include "scenario/script_command.h"
#include "stakes/stake_make.h"
#include "stakes/system_file.h"

namespace zentrix {

inline constexpr const char* kRunStatus = "Выполнение сценария...";
inline constexpr const char* kRunFinished = "Сценарий завершен!";
// The status of a test stopped at that offset.
std::string StoppedTestText(int offset);
inline constexpr const char* kStopQuestion = "Остановить выполнение сценария?";
inline constexpr const char* kMethodNotListed =
    "Метод расчета статистики \"%s\" на найден!\n%s\n\nВозможно, Вы отключили данных метод "
    "расчета либо использовали сценарий от другой модификации программы.";

// How a run shows itself on the scenario page; every call is optional.
// The most worker threads a test is given; more only add memory.
inline constexpr int kMaxTestThreads = 1024;

class TScenarioRunObserver {
  public:
    virtual ~TScenarioRunObserver() = default;
    virtual void ShowPanel(TScriptPanel /*panel*/, const std::string& /*text*/) {}
    // The line being executed (an index into the scenario).
    virtual void SelectLine(int /*index*/) {}
    // At every poll of the stop request, after the window had its pending events.
    virtual void Polled() {}
};

// No system for any count (a run without a systems folder).
bool NoLocalSystem(const TByteArray& numbers, TCombsArray& combs, std::string& message);

// One pass of a test (or the forecast): its draws offset and the stakes it made.
struct TRunPass {
    int offset = 0;
    int stakes = 0;
};

// The scenario forecast and test: every line of the scenario run as the statistics page would
// run it by hand (base list, a table per filter part, keeping or removing the selected values,
// an action turning what is left into stakes), once at the current offset or once for each of
// the last N draws. The frame runs on the caller's thread; the passes of a test run on worker
// threads and are applied here in pass order, so the stakes, ratings, log and panels are those
// of a run on one thread. While waiting the window processes its events and the stop request is
// looked at.
struct TPassResult;

class TScenarioRun : private TPassSink {
  public:
    TScenarioRun(TSessionCore& core, TArchiveController& archive, TCombsController& combs,
                 TConfigController& config, TStatsController& stats, TStakesController& stakes,
                 TScenarioController& scenario);

    void SetObserver(TScenarioRunObserver* observer) { observer_ = observer; }
    // RAND of every pass draws from this instead of the pass's own generator; it is called from
    // worker threads.
    void SetRandom(TRandomIndex random) { random_ = std::move(random); }
    // The runs' seed: each pass seeds its generator from it and its offset. Without one, each
    // run draws its seed from the program's generator, seeded at start-up.
    void SetSeed(uint64_t seed) { seed_ = seed; }
    // Worker threads for the passes of a test: 0 takes the window setting (0 there: every core).
    void SetThreads(int threads) { threads_ = threads; }
    // The threads a test of that many passes would use.
    int ThreadsFor(int passes) const;
    void SetSystemLookup(TSystemLookup lookup) { systems_ = std::move(lookup); }
    // A run of the command line logs when asked, whatever the stored toggle says.
    void SetLogOverride(std::optional<bool> log) { logOverride_ = log; }
    void SetTrace(TRunTrace* trace) { trace_ = trace; }

    bool Running() const { return running_; }
    bool StopRequested() const { return stop_; }

    // Commands with their availability.
    bool CanForecast() const;
    bool CanTest() const { return CanForecast(); }
    bool CanStop() const { return running_ && !stop_; }
    // A run goes on past most failures; its result is the first one shown.
    TActionResult Forecast();
    // Asks for the number of tests, then RunTest.
    TActionResult Test();
    // The test over the last `passes` draws: offsets passes .. 1, the offset restored after
    // unless stopped.
    TActionResult RunTest(int passes);
    // "Стоп": asks first; true when the stop was requested.
    bool Stop();
    // The stop request without the question (the window closing after its own question).
    void RequestStop() override;

    bool LogEnabled() const;
    bool CanToggleLog() const { return core_.NotBusy() && !running_; }
    void ToggleLog();
    bool CanDeleteLogs() const { return CanToggleLog(); }
    void DeleteLogs();
    bool CheckOnLine() const { return core_.Settings().Options().StakesCheckOnLine; }
    bool CanToggleCheckOnLine() const { return core_.NotBusy(); }
    void ToggleCheckOnLine();
    // The window's thread count for a test (0: one per core), stored at once.
    int WindowThreads() const { return core_.Settings().Options().ScriptThreads; }
    void SetWindowThreads(int threads);

    // What the last run did.
    int StakesAdded() const { return stakesAdded_; }
    int StakesChecked() const { return stakesChecked_; }
    const std::vector<TRunPass>& Passes() const { return passes_; }
    // The first record of the stakes file the last run wrote (after a CLR, 0).
    int64_t FirstRunRecord() const { return firstRecord_; }
    const std::string& LogPath() const { return logPath_; }

  private:
    // The run's frame: busy, running, log banners, the end of the run.
    void Begin(int cycle);
    void End();
    // What every pass reads; the list FULL and EXCL start from is generated here.
    void Share();
    // The passes begin a chain when the first line starts from the current list.
    bool Chained() const;
    void PassBanner(int offset);
    // One pass: run here (inline) or taken from a worker (recorded), then the pass's end.
    void RunPass(int offset, TPassResult* recorded);
    void RunInline(int offset, bool ownList);
    void RunTestOn(int passes, int threads);

    // The sink of a pass, applied on this thread.
    void Log(const std::string& line) override;
    void Panel(TScriptPanel panel, const std::string& text) override;
    void SelectLine(int index) override;
    bool Known(uint64_t key) override;
    void AddStake(TStakeRec stake, uint64_t key, bool bulk) override;
    void Acted() override;
    void ClearStakes() override;
    void CheckStakes() override;
    void ErrorBox(const std::string& text) override;
    void WarningBox(const std::string& text, const std::string& title) override;
    void SystemFailure(const std::string& text) override;
    bool Poll() override;
    bool StopAsked() const override { return stop_; }

    // The failure shown, kept as the run's result when it is the first.
    void Failed(TActionResult failure);
    // Stakes are kept back and written in one go (not flushed): before a checkpoint, a clear and
    // at the end of each pass.
    void FlushStakes();
    void StakesPanel(bool throttled);

    TSessionCore& core_;
    TArchiveController& archive_;
    TCombsController& combs_;
    TConfigController& config_;
    TStatsController& stats_;
    TStakesController& stakes_;
    TScenarioController& scenario_;
    TScenarioRunObserver* observer_ = nullptr;
    TRandomIndex random_;
    std::optional<uint64_t> seed_;
    std::mt19937_64 programRandom_;
    int threads_ = 0;
    TSystemLookup systems_ = NoLocalSystem;
    std::optional<bool> logOverride_;
    TRunTrace* trace_ = nullptr;

    bool running_ = false;
    bool stop_ = false;
    bool fromSessionList_ = true;  // a pass starts from the session's list
    int cycle_ = 0;
    int stakesAdded_ = 0;
    int stakesChecked_ = 0;
    int uncheckedPasses_ = 0;     // passes since the last check of the stakes
    int runPasses_ = 0;           // of the test (0 for a forecast)
    int64_t checkedThrough_ = 0;  // the run's checks have read the records before this one
    int64_t firstRecord_ = 0;
    std::vector<TRunPass> passes_;
    TScenarioLog log_;
    std::string logPath_;
    bool systemBoxShown_ = false;
    TActionResult runResult_;

    // For one run.
    std::map<int, std::shared_ptr<const TPrefetchData>> prefetch_;
    std::unique_ptr<TPassShared> shared_;
    std::vector<TStakeRec> pending_;
    std::optional<std::unordered_set<uint64_t>> known_;
    std::chrono::steady_clock::time_point panelShown_;
};

}  // namespace zentrix
