/*
 * Keeps the stakes file open for the session and carries changes to it. Appends, deletions and
 * rewrites go through this controller, which then checks the stakes against the archive's draws
 * and announces StakesChanged so the grid and the status bar follow. A check plans updates, and
 * CommitCheck writes a journal before it changes the ratings and the stakes so that both move
 * together; a journal left by a kill or failure is finished at open or before the next check.
 * runJournal_ marks a journal that belongs to the current test, which the next checkpoint replaces
 * and EndRun removes; checkFailed_ and the separator cache link the check, the append path and the
 * stake count.
 */
#include "app/stakes_controller.h"

#include <filesystem>

#include "app/log_files.h"
#include "app/worker_progress.h"
#include "core/comb_text.h"
#include "stakes/stake_check.h"
#include "stakes/stake_log.h"
#include "stakes/stake_view.h"
#include "util/datetime.h"
#include "util/files.h"
#include "util/format.h"
#include "util/journal_file.h"

namespace zentrix {

namespace {

constexpr const char* kDeleteFailure = "Ошибка удаления записи из файла ставок!\n\n%s";

}  // namespace

// Each problem the open reported gives its own warning, in a fixed order: journal set aside, cut
// tail, old version, bad records.
std::vector<std::string> OpenWarnings(const TStakesOpenReport& report) {
    std::vector<std::string> warnings;
    if (!report.journalBackup.empty())
        warnings.push_back(
            Format(kRewriteJournalSetAside, {report.journalProblem, report.journalBackup}));
    if (report.cut)
        warnings.push_back(
            Format(kCutStakesFile, {static_cast<long long>(report.cutBytes),
                                    static_cast<long long>(report.kept), report.backup}));
    // The old content is kept aside rather than lost, so the warning says where.
    if (report.damaged)
        warnings.push_back(
            Format("Обнаружен файл ставок устаревшей версии - имеющиеся в файле ставки будут "
                   "удалены!\n\nПрежнее содержимое сохранено в файле \"%s\".",
                   {report.backup}));
    // The first bad record is shown one-based, so firstBadRecord 0 reads as record 1.
    if (report.badRecords > 0)
        warnings.push_back(Format(
            kBadStakeRecords,
            {static_cast<long long>(report.badRecords),
             static_cast<long long>(report.firstBadRecord + 1), report.badProblem, report.backup}));
    return warnings;
}

TStakesController::TStakesController(TSessionCore& core, TArchiveController& archive,
                                     TCombsController& combs, TConfigController& config,
                                     TRatingsController& ratings)
    : core_(core), archive_(archive), combs_(combs), config_(config), ratings_(ratings) {
    // Not at ArchiveLoaded: the start checks once the ratings the check feeds are read.
    checkSubscription_ = core_.Changes().Subscribe(
        TReaction::StakesCheck, {TChange::ArchiveEdited, TChange::DownloadFinished},
        [this](const TChangeNote&) { return CheckStakes().result; }, "StakesCheck");
}

int64_t TStakesController::Count() const {
    return file_.IsOpen() ? file_.Count() : 0;
}

// Grid rows are one-based and file records zero-based: row 1 reads record 0.
std::vector<std::string> TStakesController::RowCells(int64_t row) const {
    return StakeCells(file_.Read(row - 1));
}

std::optional<TColor> TStakesController::RowColour(int64_t row) const {
    return StakeKindColour(file_.Read(row - 1).Kind);
}

std::vector<TNumberMark> TStakesController::RowNumberMarks(int64_t row, int column) const {
    return StakeNumberMarks(file_.Read(row - 1), column);
}

// The busy scope closes before the whole-file announcement, which comes even after a failed open
// so the grid reads whatever the file now holds.
TActionResult TStakesController::Open(TExclusiveFile& hold) {
    TActionResult result;
    {
        TBusyScope busy(core_, "Загрузка файла ставок...");
        runJournal_ = false;
        // A check cut short comes first: after a crash of the system it writes back records the
        // disk lost, which the damage checks would otherwise take for damage.
        TCheckRecovery recovery;
        std::exception_ptr recoveryFailure;
        // The recovery callback catches its own exception and stores it, so a failed recovery does
        // not break off the open; the exception is rethrown afterwards only to take its message
        // for the error box.
        auto recover = [&](TStakesFile& file) {
            try {
                recovery = RecoverCheck(file);
                return true;
            } catch (const std::exception&) {
                recoveryFailure = std::current_exception();
                return false;
            }
        };
        try {
            const TStakesOpenReport report = file_.Open(hold, recover);
            ShowRecovery(recovery);
            for (const std::string& warning : OpenWarnings(report)) core_.WarningBox(warning);
        } catch (const std::exception& e) {
            result = core_.ReportFailure("Ошибка чтения файла ставок!\n\n%s", e);
        }
        // After a failed recovery, ratings saves are held because the journal still names the
        // ratings file as it was. A clean open with the file open lifts the hold.
        if (recoveryFailure) {
            try {
                std::rethrow_exception(recoveryFailure);
            } catch (const std::exception& e) {
                ratings_.HoldSaves(true);
                result = FirstFailure(std::move(result),
                                      core_.ReportFailure("Ошибка проверки ставок!\n\n%s", e));
            }
        } else if (file_.IsOpen()) {
            ratings_.HoldSaves(false);
        }
    }
    Changed(TEdit::Whole);
    return result;
}

void TStakesController::ShowRecovery(const TCheckRecovery& recovery) {
    if (recovery.outcome == TCheckRecovery::SetAside)
        core_.WarningBox(Format(kCheckJournalSetAside, {CheckJournalPath(file_.Path()),
                                                        recovery.problem, recovery.backup}));
    if (recovery.runPasses > 0)
        core_.InfoBox(Format(kRunCutByCrash, {recovery.passesKept, recovery.runPasses}));
}

TActionResult TStakesController::FinishCutCheck() {
    // The test's own journal: the next checkpoint replaces it.
    if (runJournal_) return {};
    // A journal that is found is finished or undone. Success lifts the hold on ratings saves and
    // failure sets it, so the ratings file is not rewritten while a journal still names it.
    try {
        ShowRecovery(RecoverCheck(file_));
        ratings_.HoldSaves(false);
        return {};
    } catch (const std::exception& e) {
        ratings_.HoldSaves(true);
        return core_.ReportFailure("Ошибка проверки ставок!\n\n%s", e);
    }
}

// A flush failure is reported, but the file is closed anyway.
void TStakesController::Close() {
    if (!file_.IsOpen()) return;
    TBusyScope busy(core_, "Сохранение файла ставок...");
    try {
        file_.Flush();
    } catch (const std::exception& e) {
        // Shown: the run ends, nobody is left to read a result.
        (void)core_.ReportFailure("Ошибка записи в файл ставок!\n\n%s", e);
    }
    file_.Close();
}

// Separators are counted incrementally, reading only the records past counted_. If the file shrank
// below counted_, the cache restarts from zero. For example, counted_ 100 with 150 records reads
// records 100..149 in one slice and returns 150 less all the separators found.
int64_t TStakesController::StakeCount() const {
    const int64_t count = Count();
    if (counted_ > count) counted_ = separators_ = 0;
    // In slices: a scenario test may leave millions of records.
    constexpr int64_t kSlice = 16384;
    while (counted_ < count) {
        const std::vector<TStakeRec> slice = file_.ReadRange(counted_, kSlice);
        // An empty slice ends the loop, so a short read cannot repeat forever; the count then uses
        // the separators seen so far.
        if (slice.empty()) break;
        for (const TStakeRec& rec : slice)
            if (rec.IsSeparator()) ++separators_;
        counted_ += static_cast<int64_t>(slice.size());
    }
    return count - separators_;
}

std::string TStakesController::PanelText() const {
    return StakesCountText(StakeCount());
}

void TStakesController::Changed(TEdit edit, TRows records, bool reveal) {
    // Only Added and Changed keep the separator cache, since the counted records stay in place.
    // Deletions and whole rewrites reset it because earlier records may be gone.
    if (edit != TEdit::Added && edit != TEdit::Changed) counted_ = separators_ = 0;
    (void)core_.Announce(TChangeNote(TChange::StakesChanged, edit, records, reveal));
}

void TStakesController::AppendRecords(const std::vector<TStakeRec>& records, int draws,
                                      bool flush) {
    AppendStakes(file_, records, draws, {}, flush);
}

void TStakesController::AppendSeparator() {
    AppendGroupSeparator(file_);
}

void TStakesController::ClearRecords() {
    RewriteWhole([this] { file_.Clear(); });
}

void TStakesController::ReplaceRecords(const std::vector<TStakeRec>& records) {
    RewriteWhole([&] { file_.Rewrite(records); });
}

void TStakesController::RewriteWhole(const std::function<void()>& rewrite) {
    // Announced also when the rewrite raises: what the file holds now is read again.
    struct TAnnounce {
        TStakesController& owner;
        // The destructor runs on a normal return and during unwinding, so the announcement happens
        // either way and the exception still propagates.
        ~TAnnounce() { owner.Changed(TEdit::Whole); }
    } announce{*this};
    rewrite();
}

// The announced range runs from first to the last record. For example, first 10 with a count of 13
// announces 10..12; when nothing was appended, the range is empty and nothing is revealed.
void TStakesController::Made(int64_t first, bool reveal) {
    const int64_t count = Count();
    Changed(TEdit::Added, first < count ? TRows{first, count - 1} : TRows{},
            reveal && first < count);
}

int32_t TStakesController::NextDraw() const {
    return StakeDraw(archive_.Draws(), archive_.DrawsOffset());
}

TStakeDialogFields TStakesController::NewStakeFields(const std::optional<TComb>& selected) const {
    return zentrix::NewStakeFields(NextDraw(), selected);
}

TStakeDialogFields TStakesController::RandomStakeFields(const TRandomIndex& random) const {
    const TCombsArray& list = combs_.Combs();
    // An empty list gives the dialog with no selection.
    if (list.empty()) return NewStakeFields(std::nullopt);
    // The random value is taken modulo the list size, so any index the source gives falls inside
    // the list.
    return NewStakeFields(list[random(list.size()) % list.size()]);
}

bool TStakesController::CanMakeStake() const {
    return Available();
}

TActionValue<bool> TStakesController::MakeStake(const TStakeDialogFields& fields, uint8_t kind) {
    if (!file_.IsOpen()) return {core_.Fail(kStakesNotOpen), false};
    TStakeDialogResult result;
    // Bad dialog fields raise EZentrix and end in a failed result before anything is written.
    try {
        result = StakeDialogResult(fields, config_.Data(),
                                   static_cast<int32_t>(combs_.Combs().size()), kind);
    } catch (const EZentrix& e) {
        return {core_.Fail(e.what()), false};
    }
    return Append({result.stake}, result.draws, {});
}

bool TStakesController::CanMakeRandomStake() const {
    return Available() && !combs_.Combs().empty();
}

bool TStakesController::CanMakeStakesForCombs(const std::vector<size_t>& rows) const {
    return Available() && !rows.empty() && !combs_.Combs().empty();
}

TActionValue<bool> TStakesController::MakeStakesForCombs(const std::vector<size_t>& rows,
                                                         const TStakeDialogFields& fields,
                                                         bool confirmMany) {
    return MakeStakesForList(combs_.Combs(), rows, fields, confirmMany);
}

TActionValue<bool> TStakesController::MakeStakesForList(const TCombsArray& list,
                                                        const std::vector<size_t>& rows,
                                                        const TStakeDialogFields& fields,
                                                        bool confirmMany) {
    if (!file_.IsOpen()) return {core_.Fail(kStakesNotOpen), false};
    std::vector<TStakeRec> stakes;
    try {
        const std::string comment = CheckMultiStakeFields(fields);
        stakes =
            StakesForCombs(config_.Data(), static_cast<int32_t>(fields.draw), list, rows, comment);
    } catch (const EZentrix& e) {
        return {core_.Fail(e.what()), false};
    }
    const int draws = static_cast<int>(fields.draws);
    // Each stake is made for every draw. For example, 400 combinations for 3 draws give 1200
    // records, which is above kManyStakes, so the person is asked first.
    const int64_t count = static_cast<int64_t>(stakes.size()) * draws;
    if (confirmMany && count > kManyStakes) {
        TCurrency cost = 0;
        // The cost is the negated sum of the stakes' Profit for one draw; the money text
        // multiplies it by the draws and divides by kCurrencyScale.
        for (const TStakeRec& stake : stakes) cost -= stake.Profit;
        // As the stakes grid shows money, with the program's decimal separator.
        const std::string money =
            Format("%.2f", {static_cast<long double>(cost) * draws / kCurrencyScale});
        const std::string question =
            Format(kManyStakesQuestion,
                   {static_cast<long long>(count), static_cast<long long>(stakes.size()),
                    static_cast<long long>(draws), money});
        // A No is not a failure: the result is empty and the value false.
        if (!core_.Confirm(question, false)) return {{}, false};
    }
    return Append(stakes, draws, "Создание ставок...");
}

TActionValue<bool> TStakesController::Append(const std::vector<TStakeRec>& stakes, int draws,
                                             const std::string& status) {
    // This is the count before the append, so the check and the announcement cover only the new
    // records.
    const int64_t first = Count();
    TActionValue<bool> appended{{}, true};
    bool stopped = false;
    {
        TBusyScope busy(core_, status);
        try {
            const int64_t records = AppendedCount(stakes, draws, file_);
            // Up to kManyStakes records are written in one go. Beyond that, a stoppable progress
            // window steps by the records written since its last report.
            if (records <= kManyStakes) {
                AppendStakes(file_, stakes, draws);
            } else {
                // Seconds for a large list: the window repaints and its stop takes back
                // every record written so far.
                TStopProgressScope progress(core_, status, static_cast<int>(records));
                int64_t shown = 0;
                AppendStakes(file_, stakes, draws, [&](int64_t written) {
                    progress.Step(static_cast<int>(written - shown));
                    shown = written;
                });
            }
        } catch (const EOperationStopped&) {
            appended.value = false;
            stopped = true;
        } catch (const std::exception& e) {
            appended = {core_.ReportFailure("Ошибка добавления записи в файл ставок!\n\n%s", e),
                        false};
        }
    }
    // Only a successful append is checked. After a failed last check, the check starts from 0
    // instead of first, since older records may still be unchecked.
    if (appended.value) appended.result = CheckStakes(checkFailed_ ? 0 : first).result;
    // Made runs even after a failure or a stop; with nothing appended, its range is empty.
    Made(first, appended.value);
    if (stopped) core_.ShowStatus(kStakesMakingStopped);
    return appended;
}

bool TStakesController::CanDeleteRows(int64_t firstRow, int64_t lastRow) const {
    // Rows are one-based and inclusive, within 1..Count().
    return Available() && Count() > 0 && firstRow >= 1 && firstRow <= lastRow && lastRow <= Count();
}

TActionValue<int64_t> TStakesController::DeleteRows(int64_t firstRow, int64_t lastRow) {
    if (!CanDeleteRows(firstRow, lastRow)) return {};
    if (!core_.ConfirmDelete(static_cast<int>(lastRow - firstRow + 1))) return {};
    TActionValue<int64_t> dropped;
    try {
        TBusyScope busy(core_, {});
        dropped.value = DeleteStakeRows(file_, firstRow, lastRow);
    } catch (const std::exception& e) {
        dropped.result = core_.ReportFailure(kDeleteFailure, e);
    }
    // Rewritten runs even after a failed delete, and FirstFailure keeps the delete's error ahead
    // of the check's.
    TActionResult checked = Rewritten();
    dropped.result = FirstFailure(std::move(dropped.result), std::move(checked));
    return dropped;
}

TActionValue<int64_t> TStakesController::DeleteWhere(TStakeCondition condition, int32_t value) {
    if (!CanDeleteWhere()) return {};
    TActionValue<int64_t> dropped;
    try {
        TBusyScope busy(core_, {});
        dropped.value = DeleteStakesWhere(file_, condition, value);
    } catch (const std::exception& e) {
        dropped.result = core_.ReportFailure(kDeleteFailure, e);
    }
    TActionResult checked = Rewritten();
    dropped.result = FirstFailure(std::move(dropped.result), std::move(checked));
    return dropped;
}

TActionResult TStakesController::Rewritten() {
    TActionResult checked = CheckStakes().result;
    Changed(TEdit::Whole);
    return checked;
}

TActionValue<bool> TStakesController::ClearAll(bool offerRebuild) {
    if (!CanClearAll()) return {};
    if (!core_.ConfirmDeleteAll(
            Format("Удалить все ставки (всего %d)?", {static_cast<long long>(StakeCount())})))
        return {};
    TActionValue<bool> cleared{{}, true};
    try {
        TBusyScope busy(core_, {});
        ClearAllStakes(file_);
    } catch (const std::exception& e) {
        cleared = {core_.ReportFailure(kDeleteFailure, e), false};
    }
    // The file is announced whole whatever happened. The rebuild runs only when asked for, and its
    // failure ranks after a clearing failure.
    Changed(TEdit::Whole);
    if (!offerRebuild) return cleared;
    TActionResult rebuilt = ratings_.Rebuild(file_);
    cleared.result = FirstFailure(std::move(cleared.result), std::move(rebuilt));
    return cleared;
}

bool TStakesController::CanCheck() const {
    return Available() && Count() > 0;
}

int TStakesController::Check() {
    return CheckStakes().value;
}

TActionValue<int> TStakesController::CheckStakes(int64_t first) {
    return Check(first, nullptr);
}

TActionValue<int> TStakesController::Checkpoint(int64_t first, const TRunCheckpoint& checkpoint) {
    return Check(first, &checkpoint);
}

// Plans updates for the records from first on, then commits them with the ratings through
// CommitCheck. checkFailed_ is reset on entry and set when a cut-short check could not be finished
// or the check raised; Append reads it to widen its next check to the whole file.
TActionValue<int> TStakesController::Check(int64_t first, const TRunCheckpoint* checkpoint) {
    checkFailed_ = false;
    // A closed or empty file gives a default value of 0 checked, with no busy state and no
    // announcement.
    if (!file_.IsOpen() || file_.Count() == 0) return {};
    std::vector<TStakeUpdate> updates;
    TActionResult result;
    {
        TBusyScope busy(core_, "Проверка результатов ставок...");
        try {
            // A check cut short is finished first: its journal names the ratings file as it is.
            if (TActionResult finished = FinishCutCheck(); !finished.Ok()) {
                checkFailed_ = true;
                return {std::move(finished), 0};
            }
            // A command that opened the stakes alone: the check adds to the rows of the file.
            if (!ratings_.Loaded()) result = ratings_.Load();
            auto progress = [&](long double percent) {
                core_.ShowStatus(
                    Format("Проверка результатов ставок ( завершено %.0f %% )...", {percent}));
            };
            updates = PlanStakeCheck(file_.ReadFrom(first), archive_.Draws(), config_.Data(),
                                     progress, first);
            // A checkpoint also makes the records written since the last one durable, and a
            // test's names the passes they hold.
            const bool unflushed = file_.DurableCount() < file_.Count();
            // A commit is made when there are updates, or when a test's checkpoint with passes has
            // unflushed records, so that its journal records the passes. A checkpoint without
            // passes, such as {0, 0}, with no updates only flushes.
            if (!updates.empty() || (checkpoint && unflushed && checkpoint->passes > 0))
                CommitCheck(updates, checkpoint);
            else if (checkpoint && unflushed)
                file_.Flush();
        } catch (const std::exception& e) {
            result = core_.ReportFailure("Ошибка проверки ставок!\n\n%s", e);
            checkFailed_ = true;
            // The updates are cleared so that nothing is logged or announced as checked after a
            // failure.
            updates.clear();
        }
    }
    // A failed log write does not stop the loop; the first failure stays the result.
    if (core_.Settings().Options().StakesLogEnabled)
        for (const TStakeUpdate& u : updates) {
            try {
                WriteStakeLog(file_.Path(), u.after, Now());
            } catch (const std::exception& e) {
                result = FirstFailure(std::move(result), core_.Fail(e.what()));
            }
        }
    // The records the check filled in, in place.
    TRows checked;
    // The announced range spans the lowest to the highest updated index, so updates at 7 and 3
    // give 3..7.
    for (const TStakeUpdate& u : updates) {
        checked.first = checked.Empty() ? u.index : std::min(checked.first, u.index);
        checked.last = std::max(checked.last, u.index);
    }
    Changed(TEdit::Changed, checked);
    return {std::move(result), static_cast<int>(updates.size())};
}

TActionValue<int> TStakesController::CheckCommand() {
    TActionValue<int> checked = CheckStakes();
    // After a failure the status line is skipped, since the error box has already been shown.
    if (!checkFailed_)
        core_.ShowStatus(checked.value == 0
                             ? std::string("Проверка ставок: проверять нечего, результаты всех "
                                           "ставок с известными тиражами уже есть")
                             : Format("Проверка ставок: проверено ставок: %d", {checked.value}));
    return checked;
}

// The stakes and the ratings change together or not at all (see RecoverCheck). A checkpoint's
// flush group: the journal (a flush of it and of the folder), the ratings (one), the stakes (one);
// its journal stays and the next one replaces it.
void TStakesController::CommitCheck(const std::vector<TStakeUpdate>& updates,
                                    const TRunCheckpoint* checkpoint) {
    std::vector<TStakeRec> checked;
    checked.reserve(updates.size());
    for (const TStakeUpdate& u : updates) checked.push_back(u.after);
    TRatingsArray rows = ratings_.WithChecked(checked);
    // The ratings change only when records were checked. Otherwise the journal carries the ratings
    // file's current bytes, so it still names that file as it is.
    const bool rowsChanged = !checked.empty();
    std::string ratingsBytes;
    if (rowsChanged) {
        ratingsBytes = TRatingsController::FileBytes(rows);
    } else {
        std::string error;
        ratingsBytes = ReadAvailableBytes(ratings_.FilePath(), error);
    }
    TCheckJournal journal =
        MakeCheckJournal(file_, updates, {}, TCommitFile::Ratings, ratingsBytes);
    if (checkpoint) {
        journal.runPasses = checkpoint->passes;
        journal.passesKept = checkpoint->kept;
    }
    // Written over the test's journal of the last checkpoint, which this one takes the place of.
    runJournal_ = false;
    WriteCheckJournal(file_, journal);
    if (rowsChanged) {
        try {
            ratings_.Commit(std::move(rows));
        } catch (...) {
            // Nothing changed yet: the journal goes and the check is as if never started.
            RemoveJournal(CheckJournalPath(file_.Path()));
            throw;
        }
    }
    try {
        ApplyCheck(file_, journal, checkpoint != nullptr);
    } catch (...) {
        // The ratings count these stakes now: the journal finishes writing them, here at the next
        // check or at the next start, and the ratings file must stay as the journal names it.
        ratings_.HoldSaves(true);
        throw;
    }
    // Set only after both files changed: a raise leaves it false, and the next check treats the
    // journal as cut short and finishes it.
    runJournal_ = checkpoint != nullptr;
}

TActionResult TStakesController::AppendWithRules(const std::vector<TStakeRec>& records,
                                                 std::string_view rulesBytes,
                                                 const std::function<TActionResult()>& saveRules) {
    if (!file_.IsOpen()) return core_.Fail(kStakesNotOpen);
    // A check another command left cut short is finished first, as before any check.
    if (TActionResult finished = FinishCutCheck(); !finished.Ok()) return finished;
    std::optional<TCheckJournal> journal;
    TActionResult result;
    try {
        TBusyScope busy(core_, {});
        journal = MakeCheckJournal(file_, {}, records, TCommitFile::Rules, rulesBytes);
        runJournal_ = false;
        WriteCheckJournal(file_, *journal);
        // With true, the journal is kept as a checkpoint's, so after success it stays as the
        // test's record.
        ApplyCheck(file_, *journal, true);
    } catch (const std::exception& e) {
        result = core_.ReportFailure("Ошибка добавления записи в файл ставок!\n\n%s", e);
    }
    // The rules are saved only after the records are appended and flushed; saveRules shows its own
    // failure.
    if (result.Ok()) result = saveRules();
    if (result.Ok()) {
        runJournal_ = true;
        return result;
    }
    // The rules stay as they were, so the records go again.
    if (journal) {
        try {
            file_.TruncateTo(journal->countBefore);
            file_.Flush();
            RemoveJournal(CheckJournalPath(file_.Path()));
        } catch (const std::exception&) {
            // The journal stays: the next check or start undoes the append.
        }
    }
    return result;
}

TActionResult TStakesController::EndRun() {
    // Only the test's own journal is removed. The flag is cleared first, so a failed removal
    // leaves the journal for the next check to finish.
    if (!runJournal_) return {};
    runJournal_ = false;
    try {
        RemoveJournal(CheckJournalPath(file_.Path()));
        return {};
    } catch (const std::exception& e) {
        return core_.ReportFailure("Ошибка проверки ставок!\n\n%s", e);
    }
}

void TStakesController::ToggleScroll() {
    // The option is flipped in the settings and stored at once.
    bool& option = core_.Settings().Options().StakesScrollEnabled;
    option = !option;
    core_.StoreOption(&TMainOptions::StakesScrollEnabled);
}

void TStakesController::ToggleLogs() {
    bool& option = core_.Settings().Options().StakesLogEnabled;
    option = !option;
    core_.StoreOption(&TMainOptions::StakesLogEnabled);
}

int TStakesController::DeleteLogs() {
    // The stem is the file-name part of the stakes stem; each log is matched as stem, dash,
    // anything, ".log".
    const std::string stem =
        std::filesystem::path(StakesStem(core_.FilePath(".lsk"))).filename().string();
    return DeleteLogFiles(core_, stem + "-", ".log");
}

// Reads the whole file under the busy scope, then builds the points outside it. A read error gets
// the error box, and an EZentrix from make, such as too few draws, gets a plain failure.
TActionValue<std::optional<std::vector<TGraphPoint>>> TStakesController::Graph(
    const std::function<std::vector<TGraphPoint>(const std::vector<TStakeRec>&)>& make) {
    std::vector<TStakeRec> stakes;
    try {
        TBusyScope busy(core_, {});
        stakes = file_.ReadAll();
    } catch (const std::exception& e) {
        return {
            core_.ReportFailure("Ошибка поиска записи по номеру тиража в файле ставок!\n\n%s", e),
            std::nullopt};
    }
    try {
        return {{}, make(stakes)};
    } catch (const EZentrix& e) {
        return {core_.Fail(e.what()), std::nullopt};
    }
}

TActionValue<std::optional<std::vector<TGraphPoint>>> TStakesController::ProfitGraph() {
    if (!CanGraph()) return {};
    return Graph([](const std::vector<TStakeRec>& stakes) { return ProfitByDrawsGraph(stakes); });
}

TActionValue<std::optional<std::vector<TGraphPoint>>> TStakesController::RatingGraph(
    const std::vector<size_t>& ratingRows, bool profit) {
    if (!CanRatingGraph(ratingRows)) return {};
    std::vector<std::string> comments;
    // Rows past the end of the ratings are skipped; the comments that remain select the stakes the
    // graph uses.
    for (size_t row : ratingRows)
        if (row < ratings_.Ratings().size()) comments.push_back(ratings_.Ratings()[row].Comment);
    return Graph([&](const std::vector<TStakeRec>& stakes) {
        return RatingStakesGraph(stakes, comments, profit);
    });
}

}  // namespace zentrix
