#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/archive_controller.h"
#include "app/combs_controller.h"
#include "app/config_controller.h"
#include "app/ratings_controller.h"
#include "app/session_core.h"
#include "stakes/stake_check.h"
#include "stakes/stake_delete.h"
#include "stakes/stake_dialog.h"
#include "stakes/stake_graphs.h"
#include "stakes/stake_make.h"
#include "stakes/stake_view.h"
#include "stakes/stakes_file.h"

namespace zentrix {

inline constexpr const char* kStakesNotOpen = "Файл ставок не открыт!";
// More stakes than this at once: the window asks first, and their writing shows its progress.
inline constexpr int64_t kManyStakes = 1000;
inline constexpr const char* kManyStakesQuestion =
    "Будет сделано ставок: %d (комбинаций: %d, тиражей: %d) на общую сумму %s.\n\nПродолжить?";
inline constexpr const char* kStakesMakingStopped =
    "Создание ставок прервано: файл ставок оставлен как был";
inline constexpr const char* kRewriteJournalSetAside =
    "Журнал изменения файла ставок не завершён или относится к другому файлу (%s). Файл ставок "
    "оставлен как был, а журнал перенесён в \"%s\".";
inline constexpr const char* kCheckJournalSetAside =
    "Файл \"%s\" не является журналом незавершённой проверки этого файла ставок (%s). Ставки и "
    "рейтинг оставлены как были, а этот файл перенесён в \"%s\".";
inline constexpr const char* kCutStakesFile =
    "Файл ставок обрезан: его последняя запись неполная (%d байт из 312), она удалена. Полные "
    "записи (%d) сохранены.\n\nПрежнее содержимое сохранено в файле \"%s\".";
inline constexpr const char* kRunCutByCrash =
    "Тест сценария был прерван сбоем или выключением компьютера: сохранены ставки %d проходов "
    "из %d. Ставки следующих проходов могли не дойти до диска и удалены.";
inline constexpr const char* kBadStakeRecords =
    "Файл ставок повреждён: записей с недопустимыми значениями - %d (первая - запись %d: %s). "
    "Они удалены из файла.\n\nПрежнее содержимое сохранено в файле \"%s\".";

// The warnings an opening of the stakes file gives for what it found.
std::vector<std::string> OpenWarnings(const TStakesOpenReport& report);

// A test's checkpoint: the passes of the test and how many of them the stakes now hold (0 and 0
// for the checkpoints of a test without passes to tell, such as the regular stakes test).
struct TRunCheckpoint {
    int passes = 0;
    int kept = 0;
};

// The stakes page of the session: the stakes file kept open on the folder hold, its grid's
// rows, checking (which feeds the ratings and the logs) and the page's commands. Grid row r
// (r >= 1) shows record r - 1.
class TStakesController {
  public:
    TStakesController(TSessionCore& core, TArchiveController& archive, TCombsController& combs,
                      TConfigController& config, TRatingsController& ratings);

    const TStakesFile& File() const { return file_; }
    bool IsOpen() const { return file_.IsOpen(); }
    // Records in the file; 0 when it is not open.
    int64_t Count() const;
    // Stakes in the file: its records less the blank rows that separate groups.
    int64_t StakeCount() const;
    // The nine texts of grid row `row` (>= 1).
    std::vector<std::string> RowCells(int64_t row) const;
    // Its background by the stake's kind (none for a separator), and the numbers of its
    // "Моя ставка" and "Результаты тиража" cells with the matched ones marked.
    std::optional<TColor> RowColour(int64_t row) const;
    std::vector<TNumberMark> RowNumberMarks(int64_t row, int column) const;

    // At start, once the hold is taken: opened, repaired when it was of another version, shown.
    TActionResult Open(TExclusiveFile& hold);
    // At the end of the run.
    void Close();
    // "Ставок: %d" for the status bar.
    std::string PanelText() const;

    // The stakes other parts make (a scenario run, a regular stakes' test, a system play) are
    // written by this, the file's one writer: each raises the file's error. Once a part is done,
    // Made announces its stakes. A test's stakes are flushed at its next checkpoint (`flush`
    // false), any other's before this returns.
    void AppendRecords(const std::vector<TStakeRec>& records, int draws = 1, bool flush = true);
    void AppendSeparator();
    // Every record deleted, or replaced by `records`; the file announced whole, also after a
    // failure.
    void ClearRecords();
    void ReplaceRecords(const std::vector<TStakeRec>& records);
    // StakesChanged for the records from `first` on, which the person's command made (`reveal`:
    // the stakes page brings the last into sight) or a run did.
    void Made(int64_t first, bool reveal);

    // The draw a new stake is for: the one after the reference draw.
    int32_t NextDraw() const;
    // The stake dialog on a new stake, with the numbers of the selected combination.
    TStakeDialogFields NewStakeFields(const std::optional<TComb>& selected) const;
    // Its numbers taken from a uniformly random combination of the list.
    TStakeDialogFields RandomStakeFields(const TRandomIndex& random) const;

    // Commands; each needs the session not busy and its own condition.
    bool CanMakeStake() const;
    // The stake dialog's OK: the stake appended for its draws, then everything checked. False
    // after the error box (the file stays as it was); the value tells whether the stake was
    // appended (a failed check after it fails the result only).
    TActionValue<bool> MakeStake(const TStakeDialogFields& fields, uint8_t kind = kStakeManual);
    bool CanMakeRandomStake() const;
    bool CanMakeStakesForCombs(const std::vector<size_t>& rows) const;
    // The multi-stake dialog's OK: one stake per listed combination in list order. With
    // `confirmMany`, more than kManyStakes stakes are made only after the person's Yes to their
    // number and cost. The progress window's stop takes back what was written; the value is
    // false then, and after a No.
    TActionValue<bool> MakeStakesForCombs(const std::vector<size_t>& rows,
                                          const TStakeDialogFields& fields,
                                          bool confirmMany = false);
    // The same over another list (each stake's selection is that list's size).
    TActionValue<bool> MakeStakesForList(const TCombsArray& list, const std::vector<size_t>& rows,
                                         const TStakeDialogFields& fields,
                                         bool confirmMany = false);

    bool CanDeleteRows(int64_t firstRow, int64_t lastRow) const;
    // After the confirmation; the number of records dropped.
    TActionValue<int64_t> DeleteRows(int64_t firstRow, int64_t lastRow);
    bool CanDeleteWhere() const { return CanCheck(); }
    TActionValue<int64_t> DeleteWhere(TStakeCondition condition, int32_t value);
    bool CanClearAll() const { return CanCheck(); }
    // After the confirmation for the number of stakes. `offerRebuild`: then the ratings rebuild
    // is offered (the command line answers it by a flag); the window leaves the ratings as they
    // are, their own command rebuilds them. The value tells whether the records went.
    TActionValue<bool> ClearAll(bool offerRebuild = true);

    bool CanCheck() const;
    // Fills in the stakes whose draws arrived; the number checked. A reaction to a change: its
    // failure is shown and no caller reads it.
    int Check();
    // The same for an action whose change is checked: the number checked and the failure shown.
    // A caller that knows no record before `first` can have become checkable since its last
    // check (a scenario run, while the archive stays as it is) reads only those from `first` on.
    TActionValue<int> CheckStakes(int64_t first = 0);
    // The user's check: the check, then the status line says how many were checked, or that
    // there was nothing to check.
    TActionValue<int> CheckCommand();

    // A test's checkpoint, the one flush group of its stakes and ratings: the records written
    // since the last flush (AppendRecords without flushing) are checked and made
    // durable with the ratings. Its journal stays as the test's record until the next checkpoint
    // replaces it or EndRun removes it: a crash of the system between checkpoints loses at most
    // what was written after the last one, and the next start says how many passes were kept.
    TActionValue<int> Checkpoint(int64_t first, const TRunCheckpoint& checkpoint);
    // Records made by a test of rules (the regular stakes), appended as one transaction with the
    // rules file, whose new content is `rulesBytes` and which `saveRules` writes (showing its own
    // failure): the journal, the records appended and flushed, the rules saved. When either fails,
    // the records go again and the failure is the result. The journal stays as a checkpoint's.
    TActionResult AppendWithRules(const std::vector<TStakeRec>& records,
                                  std::string_view rulesBytes,
                                  const std::function<TActionResult()>& saveRules);
    // The end of a test: its journal removed, durably.
    TActionResult EndRun();

    void ToggleScroll();
    void ToggleLogs();
    // "Удалить журналы ставок": every "Zentrix_8x20-*.log" of the folder; how many went.
    int DeleteLogs();

    // The graphs' points; nothing after the error box (fewer than the draws a graph needs, or a
    // file that cannot be read).
    bool CanGraph() const { return CanCheck(); }
    TActionValue<std::optional<std::vector<TGraphPoint>>> ProfitGraph();
    // Matches (or profits) of the stakes whose comments are those of the selected rating rows.
    bool CanRatingGraph(const std::vector<size_t>& ratingRows) const {
        return CanCheck() && !ratingRows.empty();
    }
    TActionValue<std::optional<std::vector<TGraphPoint>>> RatingGraph(
        const std::vector<size_t>& ratingRows, bool profit);

  private:
    bool Available() const { return core_.NotBusy() && file_.IsOpen(); }
    // A check that a kill or a failure cut short, finished or undone; failed after the error box.
    TActionResult FinishCutCheck();
    bool checkFailed_ = false;
    // The journal at the check journal's name is this session's test's, and agrees with the
    // files: the next checkpoint replaces it rather than finishing it.
    bool runJournal_ = false;
    TActionValue<int> Check(int64_t first, const TRunCheckpoint* checkpoint);
    void CommitCheck(const std::vector<TStakeUpdate>& updates, const TRunCheckpoint* checkpoint);
    // What opening the file found cut short and finished or undid, shown.
    void ShowRecovery(const TCheckRecovery& recovery);
    // Appended, then checked: the value tells whether they were appended, the result carries
    // the first error box.
    TActionValue<bool> Append(const std::vector<TStakeRec>& stakes, int draws,
                              const std::string& status);
    // After a rewrite: what is left checked, the whole file announced.
    TActionResult Rewritten();
    void Changed(TEdit edit, TRows records = {}, bool reveal = false);
    void RewriteWhole(const std::function<void()>& rewrite);
    TActionValue<std::optional<std::vector<TGraphPoint>>> Graph(
        const std::function<std::vector<TGraphPoint>(const std::vector<TStakeRec>&)>& make);

    TSessionCore& core_;
    TArchiveController& archive_;
    TCombsController& combs_;
    TConfigController& config_;
    TRatingsController& ratings_;
    TStakesFile file_;
    // The separators among the first `counted_` records: appends read only the new records,
    // any other change counts again.
    mutable int64_t counted_ = 0;
    mutable int64_t separators_ = 0;
    TSubscription checkSubscription_;
};

}  // namespace zentrix
