/*
 * Holds the session's draws array and its reference-draw offset, and maps list rows to array
 * indexes with the newest draw at row 0. AddDraw, EditDraw, AppendDraws and DeleteDraws change
 * draws_, rewrite the whole file through SaveArchive, then send a TChange note through
 * core_.Announce; FirstFailure reports a save's failure ahead of a listener's. RefreshDrawsList
 * keeps offset_ within OffsetMaximum and brings the row count and next-draw set in line with the
 * array, so the changing paths call it. A damaged load sets backupPending_ until a save copies the
 * file aside, and unsaved_ tells whether the last save failed.
 */
#include "app/archive_controller.h"

#include <algorithm>

#include "core/archive.h"
#include "core/archive_file.h"
#include "core/draw_dialog.h"
#include "present/list_rows.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"

namespace zentrix {

TArchiveController::TArchiveController(TSessionCore& core, const TConfigSettings& config)
    : core_(core), config_(config) {}

bool TArchiveController::SortedDraws() const {
    return core_.Settings().Options().SortedDraws;
}

int TArchiveController::IndexOfRow(int row) const {
    // Rows run backwards over the array: with 10 draws, row 0 is index 9, row 9 is index 0, and
    // row 10 or -1 gives -1.
    return row >= 0 && row < Count() ? Count() - 1 - row : -1;
}

std::vector<std::string> TArchiveController::RowTexts(int row) const {
    return DrawsListRow(draws_, row, SortedDraws());
}

std::optional<TColor> TArchiveController::CellColor(int row, int column) const {
    return DrawsListCellColor(draws_, row, column, offset_, SortedDraws(),
                              core_.Settings().Options().ColorDraws, config_.data.ChannelSize);
}

void TArchiveController::SetDrawsOffset(int value) {
    // An unchanged value returns before anything is announced, so the stopped mark survives a set
    // to the same offset.
    value = std::clamp(value, 0, OffsetMaximum());
    if (value == offset_) return;
    offset_ = value;
    stoppedOffset_ = false;
    RefreshDrawsList();
    (void)core_.Announce(TChange::ReferenceDrawMoved);
}

TActionResult TArchiveController::LoadArchive(TDamageReport report) {
    const std::string path = core_.FilePath(".ldr");
    unsaved_ = false;
    // A missing file is not damage: the list is refreshed, the load is announced and it succeeds.
    if (NothingAt(path)) {
        RefreshDrawsList();
        (void)core_.Announce(TChange::ArchiveLoaded);
        return {};
    }
    TBusyScope busy(core_, "Загрузка файла тиражей...");
    std::string damage;
    try {
        // draws_ is replaced only when ReadDrawsFile returns; a thrown error leaves the array as
        // it was and becomes damage text.
        TDrawsFileRead read = ReadDrawsFile(path);
        draws_ = std::move(read.draws);
        if (read.damaged) damage = read.error;
    } catch (const std::exception& e) {
        damage = ErrorText(e);
    }
    TActionResult result;
    if (!damage.empty()) {
        // The next SaveArchive copies the damaged file aside before overwriting it.
        backupPending_ = true;
        const std::string text = Format("Ошибка чтения файла тиражей!\n\n%s", {damage});
        // A warning shows the box but leaves the result a success; an error fails through
        // core_.Fail.
        if (report == TDamageReport::Warning)
            core_.WarningBox(text);
        else
            result = core_.Fail(text);
    }
    RefreshDrawsList();
    (void)core_.Announce(TChange::ArchiveLoaded);
    return result;
}

TActionResult TArchiveController::SaveArchive(bool reportFailure) {
    const std::string path = core_.FilePath(".ldr");
    TActionResult saved;
    TBusyScope busy(core_, "Сохранение файла тиражей...");
    try {
        if (backupPending_) {
            // backupPending_ is cleared only after the backup returns, so a throwing backup is
            // tried again at the next save.
            BackupBeforeOverwrite(path);
            backupPending_ = false;
        }
        WriteDrawsFile(path, draws_);
    } catch (const std::exception& e) {
        static constexpr const char* kFailure = "Ошибка записи в файл тиражей!\n\n%s";
        // Without reportFailure no box is shown; the failure carries the same formatted text.
        saved = reportFailure ? core_.ReportFailure(kFailure, e)
                              : TActionResult::Failed(Format(kFailure, {ErrorText(e)}));
    }
    unsaved_ = !saved.Ok();
    RefreshDrawsList();
    return saved;
}

void TArchiveController::RefreshDrawsList() {
    // The spin cannot show an offset beyond the archive: it takes its new maximum.
    offset_ = std::min(offset_, OffsetMaximum());
    listRows_ = Count();
    nextDrawSet_ = zentrix::NextDrawSet(draws_, offset_);
}

std::string TArchiveController::ArchivePanelText() const {
    return Format("Архив тиражей: %d", {listRows_});
}

std::string TArchiveController::NextDrawPanelText() const {
    return Format("Следующий тираж: %d", {NextDrawNumber(draws_, offset_)});
}

std::string TArchiveController::NextDrawNumbersText() const {
    return Format("%s", {NextDrawText(draws_, offset_)});
}

TActionResult TArchiveController::ArchiveChanged(TEdit edit, TRows draws) {
    // The announcement runs even when the save failed, so listeners still see the edit.
    TActionResult saved = SaveArchive();
    TActionResult checked = AnnounceChange(edit, draws);
    return FirstFailure(std::move(saved), std::move(checked));
}

TActionResult TArchiveController::AnnounceChange(TEdit edit, TRows draws) {
    return core_.Announce(TChangeNote(TChange::ArchiveEdited, edit, draws));
}

void TArchiveController::Assign(TDrawsArray draws) {
    draws_ = std::move(draws);
    RefreshDrawsList();
    (void)core_.Announce(TChange::ArchiveLoaded);
}

TActionResult TArchiveController::AppendDraws(const TDrawsArray& draws) {
    const int first = Count();
    draws_.insert(draws_.end(), draws.begin(), draws.end());
    // Appending 3 draws to 10 touches indexes 10 to 12.
    return ArchiveChanged(TEdit::Added, {first, Count() - 1});
}

void TArchiveController::AppendUnsaved(const TDrawsArray& draws) {
    draws_.insert(draws_.end(), draws.begin(), draws.end());
    unsaved_ = true;
}

void TArchiveController::AnnounceAppended(int first) {
    // Shown as they arrive, also when their save waits for the download's next checkpoint.
    RefreshDrawsList();
    (void)core_.Announce(TChangeNote(TChange::ArchiveAppended, TEdit::Added, {first, Count() - 1}));
}

bool TArchiveController::CanDrawsAdd() const {
    return core_.NotBusy();
}

TDraw TArchiveController::NewDrawRecord() const {
    TDraw d;
    // Offset 0 makes the number follow the newest draw, not the reference draw.
    d.Number = NextDrawNumber(draws_, 0);
    return d;
}

TActionResult TArchiveController::AddDraw(const TDraw& draw) {
    try {
        // CheckDrawPlace throws EConvertError for a bad number; nothing is pushed then.
        CheckDrawPlace(draws_, draw.Number);
    } catch (const EConvertError& e) {
        return core_.Fail(e.what());
    }
    draws_.push_back(draw);
    return ArchiveChanged(TEdit::Added, {Count() - 1, Count() - 1});
}

bool TArchiveController::CanDrawsEdit(int focusedRow) const {
    return core_.NotBusy() && IndexOfRow(focusedRow) >= 0;
}

TActionResult TArchiveController::EditDraw(int row, const TDraw& draw) {
    const int index = IndexOfRow(row);
    if (index < 0) return {};
    try {
        // The edited index is passed so the draw's own current number does not count as a clash.
        CheckDrawPlace(draws_, draw.Number, index);
    } catch (const EConvertError& e) {
        return core_.Fail(e.what());
    }
    draws_[index] = draw;
    return ArchiveChanged(TEdit::Changed, {index, index});
}

bool TArchiveController::CanDrawsDel(const std::vector<int>& selectedRows) const {
    return core_.NotBusy() && std::any_of(selectedRows.begin(), selectedRows.end(),
                                          [this](int row) { return IndexOfRow(row) >= 0; });
}

TActionValue<bool> TArchiveController::DeleteDraws(const std::vector<int>& selectedRows) {
    std::vector<int> indexes;
    for (int row : selectedRows)
        if (int i = IndexOfRow(row); i >= 0) indexes.push_back(i);
    // Rows outside the list are dropped, then indexes are sorted descending and made unique: rows
    // {0, 2, 2} of 5 draws give {4, 2}.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // Nothing selected or a declined confirmation gives a success with value false.
    if (indexes.empty() || !core_.ConfirmDelete(static_cast<int>(indexes.size()))) return {};
    TBusyScope busy(core_, "Удаление выделенных тиражей....");
    // By index, highest first, so each selected record goes even when numbers repeat.
    for (int i : indexes) DeleteDrawAt(draws_, i);
    TActionResult saved = SaveArchive();
    // The list's reload clears the selection.
    TActionResult checked = AnnounceChange(TEdit::Removed, {indexes.back(), indexes.front()});
    return {FirstFailure(std::move(saved), std::move(checked)), true};
}

bool TArchiveController::CanDrawsInfo(int focusedRow) const {
    return core_.NotBusy() && IndexOfRow(focusedRow) >= 0;
}

std::vector<TInfoProperty> TArchiveController::InfoProperties(int row) const {
    const int index = IndexOfRow(row);
    if (index < 0) return {};
    std::vector<TInfoProperty> props = DrawInfoProperties(draws_[index]);
    // The statistics rows follow the draw's own properties.
    for (TInfoProperty& p : StatInfoRows(draws_[index].Numbers, index, true)) props.push_back(p);
    return props;
}

std::vector<TInfoProperty> TArchiveController::StatInfoRows(const TComb& numbers, int position,
                                                            bool isDraw) const {
    std::vector<TInfoProperty> rows;
    // The rows are whatever the subscribers of infoRows append.
    core_.Queries().infoRows.Emit({numbers, position, SortedDraws(), isDraw}, rows);
    return rows;
}

bool TArchiveController::CanDrawsSorted() const {
    return core_.NotBusy();
}

void TArchiveController::ToggleSortedDraws() {
    TMainOptions& options = core_.Settings().Options();
    options.SortedDraws = !options.SortedDraws;
    // The option is stored before the change is announced.
    core_.StoreOption(&TMainOptions::SortedDraws);
    (void)core_.Announce(TChange::DrawsOrderToggled);
}

}  // namespace zentrix
