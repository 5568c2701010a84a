/*
 * Manages the regular table stakes: rules kept in a file and shown on their own tab, each
 * advancing a combination from the draws. Load, Commit and ToggleTab keep rules_ and the file in
 * step, and touch the file only while the tab is shown. Add, Delete and CommitStake build a
 * changed copy of the rules and commit it. RunTest replays earlier draw offsets, making a stake
 * per rule each pass and writing stakes and rules together at checkpoints. Load, ToggleTab and
 * Commit end by announcing RegularsChanged.
 */
#include "app/regulars_controller.h"

#include <algorithm>

#include "scenario/test_count_dialog.h"
#include "stakes/stake_make.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

constexpr const char* kReadFailure = "Ошибка чтения файла регулярных ставок!\n\n%s";
constexpr const char* kWriteFailure = "Ошибка записи в файл регулярных ставок!\n\n%s";
// A regular stakes test writes its stakes, with the rules, once this many wait (and at its end):
// its passes cost next to nothing, its flushes are what a checkpoint costs.
constexpr size_t kRegularsCheckpointStakes = 4096;

// The other views stay as they are while the test moves the offset.
struct TSuspendedViews {
    TSessionCore& core;
    // The destructor resumes the views on any exit from the scope, exceptions included.
    explicit TSuspendedViews(TSessionCore& c) : core(c) { core.Changes().SuspendViews(true); }
    ~TSuspendedViews() { core.Changes().SuspendViews(false); }
};

}  // namespace

TRegularsController::TRegularsController(TSessionCore& core, TArchiveController& archive,
                                         TCombsController& combs, TConfigController& config,
                                         TStakesController& stakes)
    : core_(core),
      archive_(archive),
      combs_(combs),
      config_(config),
      stakes_(stakes),
      file_(core.FilePath(".ltb")) {}

void TRegularsController::Refresh() {
    (void)core_.Announce(TChange::RegularsChanged);
}

// rules_ is emptied first, so a hidden tab, a missing file or a failed read leaves no rules. With
// damageAsWarning, a read failure only warns and the result stays a success.
TActionResult TRegularsController::Load(bool damageAsWarning) {
    rules_.clear();
    TActionResult result;
    // Anything in the file's place is read, so a folder or a device there is reported.
    if (Shown() && !NothingAt(file_.Path())) {
        TBusyScope busy(core_, "Загрузка файла регулярных ставок...");
        try {
            file_.Load(rules_);
        } catch (const std::exception& e) {
            if (damageAsWarning)
                core_.WarningBox(Format(kReadFailure, {ErrorText(e)}));
            else
                result = core_.ReportFailure(kReadFailure, e);
        }
    }
    Refresh();
    return result;
}

// The option is flipped and stored before Load, so Load's Shown check sees the new state; hiding
// drops the rules from memory but leaves the file as it is.
bool TRegularsController::ToggleTab() {
    bool& shown = core_.Settings().Options().TabTables;
    shown = !shown;
    core_.StoreOption(&TMainOptions::TabTables);
    if (shown) {
        (void)Load();  // shown; the page opens on what was read
    } else {
        rules_.clear();
        Refresh();
    }
    return shown;
}

// With the tab hidden, nothing is written and the rules are replaced anyway; when the write fails,
// rules_ keeps its old value. The view is refreshed in both cases.
TActionResult TRegularsController::Commit(TRegularRules next) {
    TActionResult saved;
    if (Shown()) {
        TBusyScope busy(core_, "Сохранение файла регулярных ставок...");
        try {
            file_.Save(next);
        } catch (const std::exception& e) {
            saved = core_.ReportFailure(kWriteFailure, e);
        }
    }
    if (saved.Ok()) rules_ = std::move(next);
    Refresh();
    return saved;
}

// Any index past the end fails the whole action before anything changes; the message names the
// first such row.
TActionResult TRegularsController::CheckRows(const std::vector<size_t>& rows) {
    for (size_t row : rows)
        if (row >= rules_.size())
            return core_.Fail(Format("Запись со индексом %d в файле данных не найдена!",
                                     {static_cast<int64_t>(row)}));
    return {};
}

TRegularAddDialog TRegularsController::OpenAdd(const std::vector<size_t>& selectedCombs) const {
    return TRegularAddDialog(combs_.Combs(), selectedCombs);
}

TActionValue<int> TRegularsController::Add(const TRegularAddDialog& dialog,
                                           const TRegularDialogFields& fields) {
    // A refused add gives -1 with a success result; a failed accept or commit also gives -1.
    if (!CanAdd()) return {{}, -1};
    TRegularRules next = rules_;
    size_t added = 0;
    try {
        TBusyScope busy(core_, "Создание регулярных ставок...");
        // Accept sees the current rules_, and what it makes is appended to a copy. Only EZentrix
        // is caught here; on it nothing is saved.
        const TRegularRules made = dialog.Accept(fields, rules_);
        next.insert(next.end(), made.begin(), made.end());
        added = made.size();
    } catch (const EZentrix& e) {
        return {core_.Fail(e.what()), -1};
    }
    TActionResult saved = Commit(std::move(next));
    const int count = saved.Ok() ? static_cast<int>(added) : -1;
    return {std::move(saved), count};
}

TActionValue<int> TRegularsController::Delete(std::vector<size_t> rows) {
    if (!CanDelete(rows)) return {};
    if (TActionResult checked = CheckRows(rows); !checked.Ok()) return {std::move(checked), 0};
    // Sorting and removing duplicates makes the confirmation count distinct rows, and erasing from
    // the highest index down keeps the lower indexes valid. Example: rows {3,1,3} become {1,3};
    // row 3 is erased, then row 1.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (!core_.ConfirmDelete(static_cast<int>(rows.size()))) return {};
    TRegularRules next = rules_;
    {
        TBusyScope busy(core_, "Удаление регулярных ставок...");
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            next.erase(next.begin() + static_cast<std::ptrdiff_t>(*row));
    }
    TActionResult saved = Commit(std::move(next));
    const int count = saved.Ok() ? static_cast<int>(rows.size()) : 0;
    return {std::move(saved), count};
}

TActionValue<std::optional<TRegularStakeDraft>> TRegularsController::PrepareStake(
    const std::vector<size_t>& rows) {
    if (!CanStake(rows)) return {};
    if (TActionResult checked = CheckRows(rows); !checked.Ok()) return {std::move(checked), {}};
    TRegularStakeDraft draft;
    // Only the first selected row is staked; its rule is advanced on a copy, so rules_ changes
    // only in CommitStake.
    draft.row = rows.front();
    draft.advanced = rules_[draft.row];
    try {
        NextTableCombination(draft.advanced, archive_.Draws(), archive_.DrawsOffset());
    } catch (const EZentrix& e) {
        return {core_.Fail(e.what()), {}};
    }
    draft.fields = stakes_.NewStakeFields(draft.advanced.CombCurrent);
    draft.fields.comment = draft.advanced.Comment;
    return {{}, draft};
}

TActionValue<bool> TRegularsController::CommitStake(const TRegularStakeDraft& draft,
                                                    const TStakeDialogFields& fields) {
    // The row is checked again, since the rules may have changed between PrepareStake and this
    // call.
    if (!CanStake({draft.row})) return {};
    if (TActionResult checked = CheckRows({draft.row}); !checked.Ok())
        return {std::move(checked), false};
    // A refused dialog changes nothing, so its check comes before the rule is replaced.
    try {
        // Called only to validate the fields; its result is not used.
        StakeDialogResult(fields, config_.Data(), 0, kStakeRegular);
    } catch (const EZentrix& e) {
        return {core_.Fail(e.what()), false};
    }
    // Kept so the rule can be put back if no stake is made.
    const TRegularRule before = rules_[draft.row];
    TRegularRules next = rules_;
    next[draft.row] = draft.advanced;
    // The advanced rule is saved before the stake is made; if that save fails, no stake is
    // attempted.
    if (TActionResult saved = Commit(std::move(next)); !saved.Ok())
        return {std::move(saved), false};
    TActionValue<bool> made = stakes_.MakeStake(fields, kStakeRegular);
    if (made.value) return made;
    // No stake was made: the rule goes back to where it was.
    next = rules_;
    next[draft.row] = before;
    (void)Commit(std::move(next));  // its own box; the stake's failure is the result
    return made;
}

TActionValue<int> TRegularsController::Test(const std::vector<size_t>& rows) {
    if (!CanTest(rows)) return {};
    if (TActionResult checked = CheckRows(rows); !checked.Ok()) return {std::move(checked), 0};
    const TTestCountDialog dialog(archive_.Count());
    if (!dialog.Possible()) return {core_.Fail(kRegularsTestTooFewDraws), 0};
    for (;;) {
        const std::optional<std::string> text =
            core_.Ui().InputText(kTestCountTitle, kTestCountPrompt, std::to_string(dialog.initial));
        // A cancel, or a text that TryStrToInt reads as 0, ends without a test.
        if (!text || TryStrToInt(Trim(*text)) == 0) return {};
        if (const std::optional<int> passes = dialog.Accept(*text)) return RunTest(rows, *passes);
        // A rejected count shows the bounds and asks again; the loop ends only on a cancel, a zero
        // or an accepted count.
        core_.ErrorBox(
            Format("Количество тестов должно быть от %d до %d!", {dialog.minimum, dialog.maximum}));
    }
}

TActionValue<int> TRegularsController::RunTest(const std::vector<size_t>& rows, int passes,
                                               const std::function<bool()>& stopRequested) {
    if (!CanTest(rows)) return {};
    if (TActionResult checked = CheckRows(rows); !checked.Ok()) return {std::move(checked), 0};
    // At most Count() - 1 passes. Example: 10 draws with 20 asked gives 9 passes, at offsets 9
    // down to 1; a negative count gives 0.
    passes = std::clamp(passes, 0, std::max(0, archive_.Count() - 1));
    const int initialOffset = archive_.DrawsOffset();
    // The selection size is read once and passed to every stake of the test.
    const int32_t selection = static_cast<int32_t>(combs_.Combs().size());
    // The stakes count before the test, handed to Made at the end.
    const int64_t firstStake = stakes_.Count();
    // The rules as the stakes made so far move them; the stakes wait for the checkpoint that
    // writes them with the rules.
    TRegularRules next = rules_;
    std::vector<TStakeRec> pending;
    int made = 0;
    TActionResult result;
    // The stakes and the rules that made them, as one transaction: a kill, a failure or a stop
    // leaves every rule's count equal to its stakes.
    auto checkpoint = [&] {
        // Skipped when nothing waits or a failure is already held, so after a failure no further
        // writes are made.
        if (pending.empty() || !result.Ok()) return;
        result =
            stakes_.AppendWithRules(pending, RegularsFileBytes(next), [&] { return Commit(next); });
        // made counts only stakes that were actually written.
        if (result.Ok()) made += static_cast<int>(pending.size());
        pending.clear();
    };
    {
        TBusyScope busy(core_, "Создание ставок по регулярным табличным ставкам...");
        TSuspendedViews suspended(core_);
        // Offsets run from passes down to 1 and stop early on a failure or a stop request; each
        // pass advances every selected rule once.
        for (int offset = passes; offset >= 1 && result.Ok(); --offset) {
            if (stopRequested && stopRequested()) break;
            archive_.SetDrawsOffset(offset);
            for (size_t row : rows) {
                // The rule is advanced on a copy and written to next only after its stake is made,
                // so a failing row keeps its earlier state.
                TRegularRule rule = next[row];
                try {
                    NextTableCombination(rule, archive_.Draws(), offset);
                    pending.push_back(
                        RegularStake(config_.Data(), rule, stakes_.NextDraw(), selection));
                } catch (const std::exception& e) {
                    result = core_.Fail(ErrorText(e));
                    break;
                }
                next[row] = rule;
            }
            // Checked once per pass, so a checkpoint can hold up to rows.size() - 1 stakes beyond
            // the threshold.
            if (pending.size() >= kRegularsCheckpointStakes) checkpoint();
            // Events are handled once per pass, which is when a stop request can arrive.
            core_.Ui().ProcessEvents();
        }
        // A failed stake keeps the stakes made before it, as appending one by one would.
        if (!result.Ok() && !pending.empty()) {
            // The failure is set aside because checkpoint skips while result is not Ok; this way
            // the stakes made before it are still written, and the original failure stays first.
            TActionResult failure = std::move(result);
            result = {};
            checkpoint();
            result = FirstFailure(std::move(failure), std::move(result));
        } else {
            checkpoint();
        }
    }
    // The stakes are checked only when some were written.
    if (made > 0) result = FirstFailure(std::move(result), stakes_.CheckStakes().result);
    result = FirstFailure(std::move(result), stakes_.EndRun());
    stakes_.Made(firstStake, true);
    // The offset is put back whether the test finished, stopped or failed.
    archive_.SetDrawsOffset(initialOffset);
    return {std::move(result), made};
}

}  // namespace zentrix
