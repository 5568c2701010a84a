#include "app/scenario_run.h"

#include <atomic>
#include <random>
#include <thread>

#include "app/log_files.h"
#include "app/scenario_pass_record.h"
#include "core/comb_list.h"
#include "scenario/filter_item.h"
#include "scenario/filter_variants.h"
#include "scenario/scenario_line.h"
#include "scenario/test_count_dialog.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/ordered_pool.h"
#include "util/strings.h"

namespace zentrix {

namespace {

constexpr const char* kLogPrefix = "ScriptLog_";
constexpr const char* kLogSuffix = ".txt";
constexpr auto kPanelInterval = std::chrono::milliseconds(101);
// A test's checkpoint comes after this many passes (and after its last): the stakes written since
// the last one are checked and flushed to disk with the ratings, one group of four flushes. A pass
// writes its stakes without a flush: a killed program's writes reach the disk anyway, and a crash
// of the system loses at most the passes since the last checkpoint. Fixed, not timed, so the
// ratings come out the same on any machine and thread count.
constexpr int kPassesPerCheck = 8;
constexpr const char* kAppendFailure = "Ошибка добавления записи в файл ставок!\n\n%s";
// How often the window gets its events while a worker's pass is awaited.
constexpr auto kWaitSlice = std::chrono::milliseconds(20);

// Clears a flag at the end of a scope, also when it ends by an exception.
struct TSuspendViews {
    TSessionCore& core;
    explicit TSuspendViews(TSessionCore& c) : core(c) { core.Changes().SuspendViews(true); }
    ~TSuspendViews() { core.Changes().SuspendViews(false); }
};

}  // namespace

bool NoLocalSystem(const TByteArray& numbers, TCombsArray& /*combs*/, std::string& message) {
    message = Format(kNoSystemFound, {static_cast<int>(numbers.size())});
    return false;
}

std::string StoppedTestText(int offset) {
    return Format("Тест остановлен: смещение назад %d", {offset});
}

TScenarioRun::TScenarioRun(TSessionCore& core, TArchiveController& archive, TCombsController& combs,
                           TConfigController& config, TStatsController& stats,
                           TStakesController& stakes, TScenarioController& scenario)
    : core_(core),
      archive_(archive),
      combs_(combs),
      config_(config),
      stats_(stats),
      stakes_(stakes),
      scenario_(scenario),
      programRandom_(std::random_device{}()) {}

int TScenarioRun::ThreadsFor(int passes) const {
    int threads = threads_ > 0 ? threads_ : core_.Settings().Options().ScriptThreads;
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(threads, 1, std::max(1, passes));
}

bool TScenarioRun::CanForecast() const {
    return core_.NotBusy() && !running_ && scenario_.Count() > 0 && archive_.Count() > 0;
}

bool TScenarioRun::LogEnabled() const {
    return logOverride_.value_or(core_.Settings().Options().ScriptLogEnabled);
}

void TScenarioRun::ToggleLog() {
    bool& option = core_.Settings().Options().ScriptLogEnabled;
    option = !option;
    core_.StoreOption(&TMainOptions::ScriptLogEnabled);
}

void TScenarioRun::SetWindowThreads(int threads) {
    core_.Settings().Options().ScriptThreads = std::max(0, threads);
    core_.StoreOption(&TMainOptions::ScriptThreads);
}

void TScenarioRun::ToggleCheckOnLine() {
    bool& option = core_.Settings().Options().StakesCheckOnLine;
    option = !option;
    core_.StoreOption(&TMainOptions::StakesCheckOnLine);
}

void TScenarioRun::DeleteLogs() {
    DeleteLogFiles(core_, kLogPrefix, kLogSuffix);
}

bool TScenarioRun::Poll() {
    core_.Ui().ProcessEvents();
    if (observer_) observer_->Polled();
    return stop_;
}

void TScenarioRun::Panel(TScriptPanel panel, const std::string& text) {
    if (observer_) observer_->ShowPanel(panel, text);
}

void TScenarioRun::Log(const std::string& line) {
    if (!log_.IsOpen()) return;
    try {
        log_.Write(line, Now());
    } catch (const EZentrix& e) {
        // One box, not one per line: the run goes on without its log.
        log_.Close();
        Failed(core_.Fail(e.what()));
    }
}

bool TScenarioRun::Stop() {
    if (!CanStop() || !core_.Confirm(kStopQuestion, false)) return false;
    Log(LogBanner("### ВЫПОЛНЕНИЕ СЦЕНАРИЯ ПРЕРВАНО ", '#'));
    RequestStop();
    return true;
}

void TScenarioRun::RequestStop() {
    if (!running_) return;
    stop_ = true;
    (void)core_.Announce(TChange::ActionsChanged);
}

void TScenarioRun::Begin(int cycle) {
    core_.BeginBusy();
    core_.ShowStatus(kRunStatus);
    logPath_.clear();
    runResult_ = {};
    if (LogEnabled()) {
        log_.Open(core_.Folder(), Now());
        logPath_ = log_.Path();
        Log(LogBanner("### ЗАПУСК СЦЕНАРИЯ ", '#'));
    }
    running_ = true;
    stop_ = false;
    cycle_ = cycle;
    (void)core_.Announce(TChange::RunStarted);
    stakesAdded_ = stakesChecked_ = 0;
    uncheckedPasses_ = 0;
    runPasses_ = 0;
    checkedThrough_ = 0;
    passes_.clear();
    firstRecord_ = stakes_.Count();
    systemBoxShown_ = false;
    prefetch_.clear();
    known_.reset();
    pending_.clear();
    scenario_.SetRunning(true);
    Panel(TScriptPanel::Cycle, Format("Цикл: %d", {cycle_}));
    Panel(TScriptPanel::Stakes, Format("Ставок: %d", {stakesAdded_}));
}

void TScenarioRun::End() {
    // The last checkpoint, then the test's journal goes.
    CheckStakes();
    Failed(stakes_.EndRun());
    prefetch_.clear();
    shared_.reset();
    known_.reset();
    running_ = false;
    stop_ = false;
    cycle_ = 0;
    scenario_.SetRunning(false);
    Log(LogBanner("### ЗАВЕРШЕНИЕ СЦЕНАРИЯ ", '#'));
    const bool logged = log_.IsOpen();
    log_.Close();
    core_.ShowStatus({});
    core_.EndBusy();
    (void)core_.Announce(TChange::RunEnded);
    if (logged && FileExists(logPath_)) core_.Ui().OpenDocument(logPath_);
}

TActionResult TScenarioRun::Forecast() {
    if (!CanForecast()) return {};
    Begin(1);
    {
        TSuspendViews suspended(core_);
        PassBanner(archive_.DrawsOffset());
        Share();
        fromSessionList_ = true;
        RunPass(archive_.DrawsOffset(), nullptr);
        if (!stop_) Panel(TScriptPanel::Text, kRunFinished);
    }
    End();
    return std::exchange(runResult_, {});
}

TActionResult TScenarioRun::Test() {
    if (!CanTest()) return {};
    const TTestCountDialog dialog(archive_.Count());
    if (!dialog.Possible()) return core_.Fail(kTestCountTooFewDraws);
    for (;;) {
        const std::optional<std::string> text =
            core_.Ui().InputText(kTestCountTitle, kTestCountPrompt, std::to_string(dialog.initial));
        if (!text) return {};
        if (const std::optional<int> passes = dialog.Accept(*text)) return RunTest(*passes);
        core_.ErrorBox(
            Format("Количество тестов должно быть от %d до %d!", {dialog.minimum, dialog.maximum}));
    }
}

TActionResult TScenarioRun::RunTest(int passes) {
    if (!CanTest()) return {};
    passes = std::clamp(passes, 0, std::max(0, archive_.Count() - 1));
    Begin(0);
    runPasses_ = passes;
    const int initialOffset = archive_.DrawsOffset();
    try {
        TSuspendViews suspended(core_);
        Share();
        fromSessionList_ = Chained();
        RunTestOn(passes, fromSessionList_ ? 1 : ThreadsFor(passes));
        if (stop_) {
            // The offset stays at the pass the test stopped at, marked until it is changed.
            archive_.MarkStoppedOffset();
            Panel(TScriptPanel::Text, StoppedTestText(archive_.DrawsOffset()));
        } else {
            archive_.SetDrawsOffset(initialOffset);
            Panel(TScriptPanel::Text, kRunFinished);
        }
    } catch (const std::exception& e) {
        Failed(core_.Fail(e.what()));
    }
    End();
    return std::exchange(runResult_, {});
}

void TScenarioRun::RunTestOn(int passes, int threads) {
    // Pass i runs at offset passes - i.
    std::atomic<bool> cancel = false;
    std::optional<TOrderedPool<TPassResult>> pool;
    if (threads > 1)
        pool.emplace(threads, threads + 2, passes, [&, passes](int i) {
            return RecordPass(*shared_, passes - i, i == 0, cancel, trace_ != nullptr);
        });
    // Whatever ends the loop, passes under way stop at their next poll.
    struct TCancel {
        std::atomic<bool>& flag;
        ~TCancel() { flag = true; }
    } cancelAtEnd{cancel};
    for (int i = 0; i < passes; ++i) {
        const int offset = passes - i;
        if (Poll()) break;
        ++cycle_;
        Panel(TScriptPanel::Cycle, Format("Цикл: %d", {cycle_}));
        core_.ShowStatus(kRunStatus);
        archive_.SetDrawsOffset(offset);
        if (Poll()) break;
        PassBanner(offset);
        if (!pool) {
            RunPass(offset, nullptr);
        } else {
            std::optional<TPassResult> result;
            while (!(result = pool->TryTake(kWaitSlice)))
                if (Poll()) cancel = true;
            RunPass(offset, &*result);
        }
        if (stop_) break;
    }
}

void TScenarioRun::PassBanner(int offset) {
    Log(LogBanner("", '='));
    Log(LogBanner(Format("=== Выполнение сценария для смещения %.6d ", {offset}), '='));
    Log(LogBanner("", '='));
}

bool TScenarioRun::Chained() const {
    for (const std::string& line : shared_->lines) {
        if (IsSeparatorLine(line)) continue;
        try {
            return DecodeCommand(LineCommand(line)).StartCombsType == kStartCurrent;
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

void TScenarioRun::Share() {
    auto shared = std::make_unique<TPassShared>();
    shared->registry = &stats_.Registry();
    shared->catalog = &stats_.MethodRegistry();
    shared->draws = &archive_.Draws();
    shared->sortedDraws = archive_.SortedDraws();
    shared->config = config_.Data();
    shared->savedWeights = config_.Data().CDL;
    shared->lines = scenario_.Scenario().Lines();
    shared->logging = log_.IsOpen();
    shared->checkOnLine = CheckOnLine();
    shared->seed = seed_ ? *seed_ : programRandom_();
    shared->random = random_;
    shared->format = FormatSettings();
    // Opened here, where a missing file may be built with its status and a damaged one shown;
    // the passes only read them.
    shared->prefetch = [this](int entry) {
        auto found = prefetch_.find(entry);
        return found == prefetch_.end() ? nullptr : found->second;
    };
    shared->systems = systems_;
    bool needsBase = false, excludes = false, newOnly = false;
    for (const std::string& line : shared->lines) {
        if (IsSeparatorLine(line)) continue;
        try {
            const TScriptCommand command = DecodeCommand(LineCommand(line));
            needsBase = needsBase || command.StartCombsType != kStartCurrent;
            excludes = excludes || command.StartCombsType == kStartExclude;
            newOnly = newOnly || command.NewOnly;
            shared->clearsStakes = shared->clearsStakes || command.ClearStakes;
            for (int slot = 1; slot <= kFilterSlotCount; ++slot) {
                const std::string filter = LineFilter(line, slot);
                if (filter.empty()) continue;
                const int entry = FindMethodEntry(
                    stats_.Registry(), DecodeFilterItem(filter, stats_.Registry()).Method);
                if (entry >= 0 && !prefetch_.count(entry)) {
                    std::shared_ptr<const TPrefetchData> data;
                    // A failure is shown; the filter goes without the distribution.
                    if (auto opened = stats_.Prefetchs().Open(entry).value)
                        data = std::make_shared<const TPrefetchData>(std::move(*opened));
                    prefetch_.emplace(entry, std::move(data));
                }
            }
        } catch (const std::exception&) {
            // The pass reports it where it reaches the line.
        }
    }
    if (needsBase) {
        // Generated once for the run with the saved defaults; the session's list stays as it
        // is until a pass leaves its own.
        TCombsArray combs = combs_.Combs(), undo = combs_.UndoSnapshot();
        std::vector<TFilterLogLine> log = combs_.FilterLog();
        const TConfigSettings& s = config_.Settings();
        Failed(combs_.GenerateCombs(true, s.generateMode, s.generateParameters));
        shared->generated = std::make_shared<const TCombsArray>(combs_.Combs());
        // Only EXCL's removal of the drawn combinations asks.
        shared->generatedCanonical = excludes && IsCanonicalList(*shared->generated);
        combs_.Adopt(std::move(combs), std::move(undo), std::move(log));
    }
    if (newOnly) {
        auto known = std::make_shared<std::unordered_set<uint64_t>>();
        try {
            for (const TStakeRec& rec : stakes_.File().ReadAll())
                if (!rec.IsSeparator()) known->insert(StakeKey(rec.Draw, rec.Numbers));
        } catch (const std::exception&) {
            // An unreadable file: every answer is checked against it on this thread anyway.
        }
        shared->knownAtStart = std::move(known);
    }
    shared_ = std::move(shared);
}

void TScenarioRun::RunPass(int offset, TPassResult* recorded) {
    TRunPass pass{offset, 0};
    const int before = stakesAdded_;
    FlushStakes();
    // The pass's group starts with a separator, written with the pass's stakes in one go.
    try {
        const std::optional<TStakeRec> last = stakes_.File().Last();
        if (last && last->Draw > 0) pending_.push_back(SeparatorRecord());
    } catch (const std::exception& e) {
        Failed(core_.ReportFailure("Ошибка добавления записи в файл ставок!\n\n%s", e));
        RequestStop();
        return;
    }
    combs_.InvalidateBuffer();
    if (!recorded) {
        // A forecast, and every pass of a chain, goes on from the session's list; any other pass
        // starts with its own base list.
        RunInline(offset, fromSessionList_);
    } else if (!AnswersHold(*recorded, [this](uint64_t key) { return Known(key); })) {
        // A NEX answer the worker could not know (a stake of the same draw from an earlier
        // pass): the pass runs again here.
        RunInline(offset, false);
    } else {
        ReplayPass(*recorded, *this);
        if (trace_) {
            for (auto& t : recorded->trace.tables) trace_->tables.push_back(std::move(t));
            for (auto& f : recorded->trace.filters) trace_->filters.push_back(std::move(f));
        }
        if (recorded->list.touched)
            combs_.Adopt(recorded->list.TakeCombs(), recorded->list.TakeUndo(),
                         std::move(recorded->list.log));
        if (recorded->error) std::rethrow_exception(recorded->error);
    }
    pass.stakes = stakesAdded_ - before;
    passes_.push_back(pass);
    ++uncheckedPasses_;
    if (!CheckOnLine() && uncheckedPasses_ >= kPassesPerCheck) CheckStakes();
    FlushStakes();
    combs_.InvalidateBuffer();
}

void TScenarioRun::RunInline(int offset, bool ownList) {
    TPassList list;
    if (ownList) {
        list.Assign(combs_.Combs(), combs_.UndoSnapshot());
        list.log = combs_.FilterLog();
    }
    auto adopt = [&] {
        if (list.touched) combs_.Adopt(list.TakeCombs(), list.TakeUndo(), std::move(list.log));
    };
    try {
        TScenarioPass(*shared_, offset, *this, list, trace_).Run();
    } catch (...) {
        adopt();
        throw;
    }
    adopt();
}

bool TScenarioRun::Known(uint64_t key) {
    if (!known_) {
        known_.emplace();
        for (const TStakeRec& rec : stakes_.File().ReadAll())
            if (!rec.IsSeparator()) known_->insert(StakeKey(rec.Draw, rec.Numbers));
        // Stakes this pass made earlier still wait to be written with the pass.
        for (const TStakeRec& rec : pending_)
            if (!rec.IsSeparator()) known_->insert(StakeKey(rec.Draw, rec.Numbers));
    }
    return known_->count(key) > 0;
}

void TScenarioRun::AddStake(TStakeRec stake, uint64_t key, bool bulk) {
    if (known_) known_->insert(key);
    pending_.push_back(std::move(stake));
    ++stakesAdded_;
    StakesPanel(bulk);
}

void TScenarioRun::Acted() {
    StakesPanel(false);
}

void TScenarioRun::SelectLine(int index) {
    if (observer_) observer_->SelectLine(index);
}

void TScenarioRun::ErrorBox(const std::string& text) {
    Failed(core_.Fail(text));
}

void TScenarioRun::Failed(TActionResult failure) {
    if (runResult_.Ok()) runResult_ = std::move(failure);
}

void TScenarioRun::WarningBox(const std::string& text, const std::string& title) {
    core_.WarningBox(text, title);
}

void TScenarioRun::SystemFailure(const std::string& text) {
    // The lookup's box, once a run rather than once a variant.
    if (systemBoxShown_) return;
    systemBoxShown_ = true;
    Failed(core_.Fail(text));
}

void TScenarioRun::StakesPanel(bool throttled) {
    const auto now = std::chrono::steady_clock::now();
    if (throttled && now - panelShown_ < kPanelInterval) return;
    panelShown_ = now;
    Panel(TScriptPanel::Stakes, Format("Ставок: %d", {stakesAdded_}));
    if (throttled) core_.Ui().ProcessEvents();
}

void TScenarioRun::FlushStakes() {
    if (pending_.empty()) return;
    std::vector<TStakeRec> batch;
    batch.swap(pending_);
    const int64_t first = stakes_.Count();
    try {
        // Flushed to disk at the next checkpoint.
        stakes_.AppendRecords(batch, 1, false);
    } catch (const std::exception& e) {
        known_.reset();
        Failed(core_.ReportFailure(kAppendFailure, e));
        RequestStop();
    }
    stakes_.Made(first, false);
}

void TScenarioRun::ClearStakes() {
    // What is still held back would be deleted with the rest.
    pending_.clear();
    // The last checkpoint's journal names records that go now.
    Failed(stakes_.EndRun());
    try {
        stakes_.ClearRecords();
    } catch (const std::exception& e) {
        Failed(core_.ReportFailure("Ошибка удаления записи из файла ставок!\n\n%s", e));
        RequestStop();
    }
    if (known_) known_->clear();
    firstRecord_ = 0;
    checkedThrough_ = 0;
}

void TScenarioRun::CheckStakes() {
    uncheckedPasses_ = 0;
    FlushStakes();
    // The archive stays as it is during a run, so after its first check only the records written
    // since can have become checkable: a large stakes file is not read again for every line.
    int64_t through = 0;
    try {
        through = stakes_.Count();
    } catch (const std::exception&) {
        // The check meets the same failure and reports it; the next one reads the whole file.
    }
    TActionValue<int> checked =
        stakes_.Checkpoint(checkedThrough_, {runPasses_, static_cast<int>(passes_.size())});
    if (checked.result.Ok()) checkedThrough_ = through;
    Failed(std::move(checked.result));
    stakesChecked_ += checked.value;
}

}  // namespace zentrix
