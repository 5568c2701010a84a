/*
 * Owns the working list of combinations together with a one-step undo copy, a spare array kept for
 * reuse, a keyed buffer and the log of applied filters. Generating, opening and pasting replace
 * the list after saving undo, while filters go through Narrow, which rotates the arrays in
 * NarrowList, logs the step and repaints. RefreshCombList forgets the stored selection and
 * announces WorkingListChanged; log edits announce FilterLogChanged with the rows that changed.
 * Commands check a Can… rule, mostly a non-busy session and a non-empty list, and report failures
 * through the session core.
 */
#include "app/combs_controller.h"

#include <algorithm>

#include "core/comb_file.h"
#include "core/comb_list.h"
#include "present/list_rows.h"
#include "stats/comb_filter.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/program_folder.h"
#include "util/strings.h"

namespace zentrix {

TFilterLogLine FilterLogLine(bool exclude, const std::string& applied, const std::string& values,
                             int count) {
    // The count is the list's size after the step; the mark tells an exclusion from an inclusion.
    return {applied, values, count, exclude ? TFilterMark::Exclusion : TFilterMark::Inclusion};
}

bool NarrowList(TCombsArray& combs, TCombsArray& undo, TCombsArray& spare, const TNarrowFn& narrow,
                bool keepWhenEmpty) {
    // The list becomes the undo step as it is, and the new list is written into the storage of
    // the step before: a scenario narrows hundreds of times, and fresh megabytes cost page faults.
    TCombsArray previousUndo = std::move(undo);
    // Rotation: the list becomes the undo step, the spare storage becomes the new list, and the
    // old undo step waits in previousUndo to become the spare on success.
    undo = std::move(combs);
    combs = std::move(spare);
    // The cleared spare keeps its capacity, so the reserve below usually allocates nothing.
    combs.clear();
    // Nothing happened: the list and the undo step as they were.
    auto putBack = [&] {
        // Undoes the rotation exactly: the cleared result goes back to spare, the list is restored
        // from undo, and the old undo step returns.
        spare = std::move(combs);
        combs = std::move(undo);
        undo = std::move(previousUndo);
    };
    bool narrowed = false;
    // With an empty list nothing is narrowed: the list stays empty, the undo step becomes that
    // empty list and the false result is returned.
    if (!undo.empty()) {
        try {
            combs.reserve(undo.size());
            narrow(undo, combs);
        } catch (...) {
            putBack();
            throw;
        }
        // With keepWhenEmpty, a step that would empty the list is rolled back and reported as
        // false.
        if (keepWhenEmpty && combs.empty()) {
            putBack();
            return false;
        }
        narrowed = true;
    }
    // On every path that reaches here, the old undo step becomes the new spare storage.
    spare = std::move(previousUndo);
    return narrowed;
}

TFilterLogLine UndoLogLine(int count) {
    return {"Отмена последней операции", "", count, TFilterMark::Undone};
}

void RemoveDrawnCombs(const TDrawnSet& drawn, const TCombsArray& source, TCombsArray& kept,
                      const std::function<void(size_t done, size_t count)>& progress,
                      bool canonical) {
    // The fallback filter drops every combination found in the drawn set; it is used when
    // PositionsIn cannot locate positions.
    const auto filter =
        MakePredicateFilter([&drawn](const TComb& c) { return drawn.Contains(c); }, true);
    // A generated list is found in by binary search: the few drawn combinations go, the
    // rest is copied.
    std::vector<size_t> drop;
    // When found, drop holds source positions of drawn combinations, which the loop below walks in
    // ascending order.
    const bool found = drawn.PositionsIn(source, drop, canonical);
    auto next = drop.begin();
    const size_t count = source.size();
    // Work goes in hundredths for progress: 1050 combinations give steps of 10 and 105 reports;
    // with fewer than 100 the step is 1.
    const size_t step = std::max<size_t>(1, count / 100);
    for (size_t done = 0; done < count;) {
        const size_t part = std::min(step, count - done);
        if (!found) {
            filter->Apply(std::span(source).subspan(done, part), kept);
        } else {
            const size_t end = done + part;
            // Copies runs between dropped positions: for a chunk of 0..9 with position 3 dropped,
            // rows 0..2 are copied, row 3 is skipped, then rows 4..9 are copied.
            for (size_t from = done; from < end;) {
                const bool drops = next != drop.end() && *next < end;
                const size_t to = drops ? *next++ : end;
                kept.insert(kept.end(), source.begin() + from, source.begin() + to);
                from = drops ? to + 1 : end;
            }
        }
        done += part;
        // Only full steps report progress, so a short final part such as 5 of 1055 is not
        // reported.
        if (part == step && progress) progress(done, count);
    }
}

TCombsController::TCombsController(TSessionCore& core, TArchiveController& archive,
                                   TConfigController& config)
    : core_(core), archive_(archive), config_(config) {}

std::vector<std::string> TCombsController::RowTexts(int row) const {
    return CombListRow(combs_, row);
}

std::optional<TColor> TCombsController::CellColor(int row, int column) const {
    return CombListCellColor(combs_, row, column, core_.Settings().Options().ColorCombs,
                             config_.Data().ChannelSize);
}

void TCombsController::InitArrays() {
    for (TCombsArray* list : {&combs_, &undo_, &buffer_}) {
        list->clear();
        list->reserve(kCombCount);
    }
    // Keys of -1 make the next StoreBuffer copy the list whatever keys it gets.
    bufferKey1_ = bufferKey2_ = -1;
}

void TCombsController::SetCombCount(size_t capacity, size_t count) {
    combs_.reserve(capacity);
    // Capacity is reserved before resizing, so a count below capacity leaves room to grow without
    // reallocating.
    combs_.resize(count);
}

TActionResult TCombsController::GenerateCombs(bool showProgress, int mode,
                                              const std::string& parameter) {
    std::optional<TBusyScope> busy;
    if (showProgress) busy.emplace(core_, "Генерация возможных комбинаций...");
    TActionResult result;
    try {
        // Mode 4 reads a combination file whose name is joined to the session folder; other modes
        // generate from the numbers in the parameter.
        combs_.clear();
        // A relative name means a file of the data folder, wherever the program was started.
        if (mode == 4)
            result = ReadCombFile(JoinPath(core_.Folder(), parameter));
        else
            GenerateFromNumbers(mode, parameter, combs_);
        // Without progress only the list changes: the log, undo, buffer and view are left alone
        // and nothing is announced.
        if (showProgress) {
            ClearFilterLog();
            RefreshCombList();
            undo_.clear();
            undo_.reserve(combs_.size());
            buffer_.clear();
        }
    } catch (const std::exception& e) {
        result = core_.ReportFailure("Ошибка генерации файла комбинаций!\n\n%s", e);
    }
    return result;
}

void TCombsController::SaveUndo(bool showStatus) {
    std::optional<TBusyScope> busy;
    if (showStatus) busy.emplace(core_, "Создание файла отката...");
    undo_ = combs_;
}

void TCombsController::RestoreUndo(bool showStatus) {
    std::optional<TBusyScope> busy;
    if (showStatus) busy.emplace(core_, "Отмена изменений...");
    // The undo step is consumed: a second restore would copy the now empty undo list.
    combs_ = undo_;
    undo_.clear();
    RefreshCombList();
}

TActionResult TCombsController::StoreBuffer(int key1, int key2) {
    // The same keys mean the buffer already holds this list state, so no copy is made.
    if (key1 == bufferKey1_ && key2 == bufferKey2_) return {};
    TBusyScope busy(core_, "Создание буфера комбинаций...");
    try {
        bufferKey1_ = key1;
        bufferKey2_ = key2;
        buffer_ = combs_;
        return {};
    } catch (const std::exception& e) {
        return core_.ReportFailure("Ошибка создания буфера комбинаций!\n\n%s", e);
    }
}

bool TCombsController::LoadBuffer(int key1, int key2) {
    // False, with nothing done, unless the keys match the stored ones and the buffer holds
    // combinations.
    if (key1 != bufferKey1_ || key2 != bufferKey2_ || buffer_.empty()) return false;
    TBusyScope busy(core_, "Загрузка буфера комбинаций...");
    try {
        combs_ = buffer_;
    } catch (const std::exception& e) {
        // Shown; the list keeps what it held and is repainted as after a load.
        (void)core_.ReportFailure("Ошибка загрузки буфера комбинаций!\n\n%s", e);
    }
    // The repaint and the true answer follow even when the copy failed.
    RefreshCombList();
    return true;
}

void TCombsController::InvalidateBuffer() {
    bufferKey1_ = bufferKey2_ = -1;
    buffer_.clear();
}

bool TCombsController::FindComb(const TComb& comb) const {
    return std::find(combs_.begin(), combs_.end(), comb) != combs_.end();
}

TActionResult TCombsController::ReadCombFile(const std::string& name) {
    // The list is cleared before reading, so a failed read leaves it empty or partly filled.
    combs_.clear();
    try {
        zentrix::ReadCombFile(name, combs_);
        return {};
    } catch (const std::exception& e) {
        return core_.Fail(Format("Ошибка чтения файла \"%s\"!\n\n%s", {name, e.what()}));
    }
}

TActionResult TCombsController::WriteCombFile(const std::string& name) {
    try {
        core_.SaveUserFile(name, [&] { zentrix::WriteCombFile(name, combs_); });
        return {};
    } catch (const std::exception& e) {
        return core_.Fail(Format("Ошибка записи в файл \"%s\"!\n\n%s", {name, e.what()}));
    }
}

void TCombsController::RefreshCombList() {
    // The view's selection goes with the rows it was made on.
    selection_.clear();
    // Rows and focus are forgotten because they refer to rows of the list before the change.
    focused_ = -1;
    (void)core_.Announce(TChange::WorkingListChanged);
}

std::string TCombsController::PanelText() const {
    return Format("Комбинаций: %d", {Count()});
}

std::vector<size_t> TCombsController::Selection() const {
    std::vector<size_t> rows;
    // Rows past the end of the current list are dropped from the answer.
    for (size_t r : selection_)
        if (r < combs_.size()) rows.push_back(r);
    return rows;
}

void TCombsController::SetSelection(std::vector<size_t> rows, int focused) {
    selection_ = std::move(rows);
    focused_ = focused;
}

void TCombsController::ClearSelection() {
    // Only the rows are cleared; the focused row is kept.
    SetSelection({}, focused_);
    (void)core_.Announce(TChange::CombsSelected);
}

void TCombsController::LogChanged(TEdit edit) {
    // An added line is the last one: with five log lines the announced range is rows 4 to 4.
    const int64_t last = int64_t(log_.size()) - 1;
    (void)core_.Announce(TChangeNote(TChange::FilterLogChanged, edit,
                                     edit == TEdit::Added ? TRows{last, last} : TRows{}));
}

void TCombsController::ClearFilterLog() {
    log_.clear();
    LogChanged(TEdit::Whole);
}

void TCombsController::AddFilterLog(bool exclude, const std::string& applied,
                                    const std::string& values) {
    log_.push_back(FilterLogLine(exclude, applied, values, Count()));
    LogChanged(TEdit::Added);
}

void TCombsController::AddUndoLog() {
    log_.push_back(UndoLogLine(Count()));
    LogChanged(TEdit::Added);
}

void TCombsController::Adopt(TCombsArray combs, TCombsArray undo, std::vector<TFilterLogLine> log) {
    combs_ = std::move(combs);
    undo_ = std::move(undo);
    log_ = std::move(log);
    LogChanged(TEdit::Whole);
    RefreshCombList();
}

void TCombsController::Narrow(const TNarrowing& how, const TNarrowFn& narrow) {
    // Remembered so the warning below appears only when there were combinations to keep.
    const bool hadCombs = !combs_.empty();
    bool narrowed = false;
    {
        { TBusyScope saving(core_, "Создание файла отката..."); }
        TBusyScope busy(core_, how.status);
        try {
            // On a throw the list is repainted as NarrowList left it and the error goes to the
            // caller.
            narrowed = NarrowList(combs_, undo_, spare_, narrow, how.keepWhenEmpty);
        } catch (...) {
            RefreshCombList();
            throw;
        }
        if (narrowed) AddFilterLog(how.exclude, how.applied, how.values);
        RefreshCombList();  // a selection is cleared with the repaint
    }
    // Warns after the busy scope has closed, only when a keep-when-empty filter on a non-empty
    // list was rolled back.
    if (!narrowed && hadCombs && how.keepWhenEmpty) core_.WarningBox(kFilterWouldEmpty);
}

void TCombsController::RemoveDrawn(int n) {
    int64_t first = 0, last = -1;
    // n of 0 leaves the range empty (first 0, last -1). For n of 3 with reference index 99, draws
    // 97 to 99 are used; a larger n starts at draw 0.
    if (n != 0) {
        last = archive_.ReferenceIndex();
        first = std::max<int64_t>(0, last - n + 1);
    }
    const TDrawnSet drawn(archive_.Draws(), static_cast<int>(first), static_cast<int>(last));
    const TNarrowing how{Format("Удаление из списка комбинаций %d последних тиражей...", {n}), true,
                         kRemoveDrawnApplied, std::to_string(n)};
    Narrow(how, [&](const TCombsArray& source, TCombsArray& kept) {
        RemoveDrawnCombs(drawn, source, kept, [&](size_t done, size_t count) {
            core_.ShowStatus(Format(
                "Удаление из списка комбинаций %d последних тиражей ( завершено %.0f %% )...",
                {n, static_cast<long double>(done) * 100 / count}));
        });
    });
}

void TCombsController::DeleteSelectedCombs(const std::vector<int>& selectedRows) {
    // Duplicates and out-of-range rows are skipped, so rows {2, 2, -1, 7} in a list of five count
    // as 1.
    std::vector<bool> selected(combs_.size(), false);
    int count = 0;
    for (int row : selectedRows)
        if (row >= 0 && row < static_cast<int>(selected.size()) && !selected[row]) {
            selected[row] = true;
            ++count;
        }
    // keepWhenEmpty is set, so deleting every row is rolled back and warned about instead.
    const TNarrowing how{"Удаление выделенных комбинаций...", true, "Выделенные комбинации",
                         std::to_string(count)};
    Narrow(how, [&](const TCombsArray& source, TCombsArray& kept) {
        for (size_t i = 0; i < source.size(); ++i)
            if (!selected[i]) kept.push_back(source[i]);
    });
}

bool TCombsController::CanCombsGen() const {
    return core_.NotBusy();
}

TActionResult TCombsController::CombsGenerate(int mode, const std::string& parameter,
                                              bool saveAsDefaults) {
    // The parameter is cut to the maximum length before it is both saved as the default and used.
    const std::string param = Utf8Left(parameter, kGenerateParametersMax);
    TActionResult saved;
    if (saveAsDefaults) saved = config_.SaveGenerateDefaults(static_cast<uint8_t>(mode), param);
    SaveUndo(true);
    TActionResult generated = GenerateCombs(true, mode, param);
    // A failure to save the defaults is reported ahead of a generation failure; generation runs
    // either way.
    return FirstFailure(std::move(saved), std::move(generated));
}

bool TCombsController::CanCombsOpen() const {
    return core_.NotBusy();
}

void TCombsController::CombsOpen() {
    TFileChoice choice;
    choice.title = "Открыть";
    choice.filter = kCombFileFilter;
    choice.defaultExtension = kCombFileExtension;
    // Cancelling the file choice does nothing.
    if (auto name = core_.Ui().ChooseFile(choice)) (void)OpenCombFile(*name);
}

TActionResult TCombsController::OpenCombFile(const std::string& name) {
    // Undo is saved so that a failed read can bring the old list back.
    SaveUndo(true);
    TBusyScope busy(core_, Format("Загрузка файла \"%s\"...", {name}));
    TActionResult read = ReadCombFile(name);
    if (!read.Ok()) RestoreUndo(true);
    // Undo is cleared and the log emptied whether the read succeeded or not, since the list no
    // longer follows the logged steps.
    ClearUndo();
    ClearFilterLog();
    RefreshCombList();
    return read;
}

bool TCombsController::CanCombsSave() const {
    return core_.NotBusy() && Count() > 0;
}

void TCombsController::CombsSave() {
    TFileChoice choice;
    choice.save = true;
    choice.title = "Сохранить";
    choice.filter = kCombFileFilter;
    choice.defaultExtension = kCombFileExtension;
    if (auto name = core_.Ui().ChooseFile(choice)) (void)SaveCombFile(*name);
}

TActionResult TCombsController::SaveCombFile(const std::string& name) {
    TBusyScope busy(core_, Format("Сохранение файла \"%s\"...", {name}));
    return WriteCombFile(name);
}

bool TCombsController::CanCombsUndo() const {
    return core_.NotBusy() && CanUndo();
}

void TCombsController::CombsUndo() {
    // The undo step stays in the log, followed by an undo line that records the restored count.
    RestoreUndo(true);
    // The step stays in the log, followed by its undoing, as scenarios record it.
    AddUndoLog();
}

bool TCombsController::CanCombsDelExists(int64_t spinValue) const {
    // The spin value must be positive, so n of 0 never reaches RemoveDrawn from here.
    return core_.NotBusy() && Count() > 0 && archive_.Count() > 0 && spinValue > 0;
}

void TCombsController::CombsDelExists(int n) {
    RemoveDrawn(n);
}

bool TCombsController::CanCombsDelSelected(const std::vector<int>& selectedRows) const {
    return core_.NotBusy() && Count() > 0 &&
           std::any_of(selectedRows.begin(), selectedRows.end(),
                       [this](int row) { return ValidRow(row); });
}

void TCombsController::CombsDelSelected(const std::vector<int>& selectedRows) {
    DeleteSelectedCombs(selectedRows);
}

bool TCombsController::CanCombsCopy() const {
    return core_.NotBusy() && Count() > 0;
}

void TCombsController::CombsCopy(const std::vector<int>& selectedRows) {
    TBusyScope busy(core_, "Подождите пожалуйста...");
    core_.Ui().SetClipboardText(CombsClipboardText(combs_, selectedRows));
}

bool TCombsController::CanCombsPaste() {
    return core_.NotBusy() && core_.Ui().ClipboardText().has_value();
}

void TCombsController::CombsPaste() {
    TBusyScope busy(core_, "Подождите пожалуйста...");
    const std::vector<std::string> lines = SplitLines(core_.Ui().ClipboardText().value_or(""));
    // Empty clipboard text leaves the list, its undo and log untouched.
    if (lines.empty()) return;
    SaveUndo(false);
    try {
        combs_ = ParseCombLines(lines);
        ClearFilterLog();
    } catch (const EZentrix& e) {
        core_.ErrorBox(e.what());
        RestoreUndo(true);
    }
    // Undo is cleared after both outcomes, so a paste cannot be undone.
    ClearUndo();
    RefreshCombList();
}

bool TCombsController::CanCombsSelectAll() const {
    return core_.NotBusy() && Count() > 0;
}

void TCombsController::CombsSelectAll(const std::function<void()>& selectEveryRow) {
    TBusyScope busy(core_, "Подождите пожалуйста...");
    if (selectEveryRow) selectEveryRow();
}

bool TCombsController::CanCombsCheckNums() const {
    return core_.NotBusy();
}

void TCombsController::CombsCheckNums() {
    core_.InfoBox(Format("В текущем списке комбинаций содержится %d уникальных номеров",
                         {UniqueNumbers(combs_, combs_.size())}));
}

bool TCombsController::CanCombsFindInDraws(int focusedRow) const {
    return core_.NotBusy() && ValidRow(focusedRow);
}

void TCombsController::CombsFindInDraws(int focusedRow) {
    if (!ValidRow(focusedRow)) return;
    std::vector<std::string> lines;
    {
        TBusyScope busy(core_, "Поиск по архиву тиражей...");
        // The busy scope closes before the message box is shown.
        lines = FindCombInDraws(archive_.Draws(), combs_[focusedRow]);
    }
    if (lines.empty())
        core_.InfoBox("Выделенная комбинация не найдена в архиве тиражей!");
    else
        core_.InfoBox("Выделенная комбинация найдена в следующих тиражах:\n\n" + Join(lines, "\n"));
}

bool TCombsController::CanCombsInfo(int focusedRow) const {
    return core_.NotBusy() && ValidRow(focusedRow);
}

std::vector<TInfoProperty> TCombsController::InfoProperties(int focusedRow) const {
    if (!ValidRow(focusedRow)) return {};
    // The focused combination is described against the archive with its draws offset; false is
    // passed as the last argument.
    return archive_.StatInfoRows(combs_[focusedRow], archive_.DrawsOffset(), false);
}

}  // namespace zentrix
