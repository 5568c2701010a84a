/*
 * Keeps the session's scenario in memory and mirrors it into a working file in the session folder.
 * Every edit (add, set, replace, delete, move, open, append) changes the scenario first and then
 * calls WriteWorkingFile. That call saves under a busy scope, turns an EZentrix into the core's
 * error box through ShowFailure, and then announces ScenarioChanged, so the list follows even a
 * failed write. Command availability goes through Available: not busy and no scenario running.
 */
#include "app/scenario_controller.h"

#include <algorithm>
#include <functional>

#include "scenario/scenario_file.h"
#include "scenario/scenario_line.h"
#include "scenario/scenario_rows.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"

namespace zentrix {

namespace {

// The boundary of a file operation: its failure is shown and the scenario stays as it was.
TActionResult ShowFailure(TSessionCore& core, const std::function<void()>& work) {
    // Only EZentrix is turned into a failure result; any other exception propagates to the caller.
    try {
        work();
        return {};
    } catch (const EZentrix& e) {
        return core.Fail(e.what());
    }
}

}  // namespace

TScenarioController::TScenarioController(TSessionCore& core, TStatsController& stats,
                                         TConfigController& config)
    : core_(core), stats_(stats), config_(config) {}

std::vector<std::string> TScenarioController::RowTexts(int row) const {
    return ScenarioListRow(scenario_.Line(row), stats_.Registry());
}

std::string TScenarioController::LinesPanelText() const {
    return Format("Строк: %d", {Count()});
}

std::string TScenarioController::WorkingPath() const {
    return WorkingScenarioPath(core_.Folder());
}

void TScenarioController::ListChanged(TEdit edit, TRows lines, bool reveal) {
    (void)core_.Announce(TChangeNote(TChange::ScenarioChanged, edit, lines, reveal));
}

TActionResult TScenarioController::LoadWorkingFile() {
    const std::string path = WorkingPath();
    TActionResult loaded;
    // Anything at the path is read, so what cannot be is reported instead of being overwritten.
    if (!NothingAt(path)) {
        TBusyScope busy(core_, Format(kScenarioLoadStatus, {path}));
        loaded = ShowFailure(core_, [&] { scenario_.LoadFile(path); });
    }
    // Announced whether or not a file was there and whether loading failed, so the list shows
    // whatever scenario_ holds, empty when nothing was read.
    ListChanged();
    return loaded;
}

TActionResult TScenarioController::WriteWorkingFile(TEdit edit, TRows lines, bool reveal) {
    const std::string path = WorkingPath();
    TActionResult written;
    {
        TBusyScope busy(core_, Format(kScenarioSaveStatus, {path}));
        written = ShowFailure(core_, [&] { scenario_.SaveFile(path); });
    }
    ListChanged(edit, lines, reveal);
    return written;
}

TActionValue<int> TScenarioController::AddScriptLine(std::string line) {
    // The announcement names only the new row; adding to a three-line scenario that returns index
    // 3 announces rows {3, 3}.
    const int index = scenario_.Add(std::move(line));
    return {WriteWorkingFile(TEdit::Added, {index, index}), index};
}

TActionResult TScenarioController::AddLinesToSee(const std::vector<std::string>& lines) {
    // Empty input changes nothing, writes nothing and announces nothing.
    if (lines.empty()) return {};
    // Taken before adding, so with 4 lines and 2 more added the announced rows are {4, 5}.
    const int first = Count();
    for (const std::string& line : lines) scenario_.Add(line);
    return WriteWorkingFile(TEdit::Added, {first, Count() - 1}, true);
}

TActionResult TScenarioController::SetScriptLine(int index, std::string line) {
    scenario_.Set(index, std::move(line));
    return WriteWorkingFile(TEdit::Changed, {index, index});
}

TActionResult TScenarioController::ReplaceLines(const std::vector<std::string>& lines) {
    // Written and announced once, as a whole, after all lines are in.
    scenario_.Clear();
    for (const auto& line : lines) scenario_.Add(line);
    return WriteWorkingFile();
}

void TScenarioController::SetRunning(bool running) {
    running_ = running;
    (void)core_.Announce(TChange::ActionsChanged);
}

TScriptLineFields TScenarioController::NewLineFields(int excludeDraws) const {
    return ScriptLineFields({}, excludeDraws);
}

TScriptLineFields TScenarioController::LineFields(int row) const {
    return ScriptLineFields(scenario_.Line(row), 0);
}

TFilterDialogContext TScenarioController::FilterContext() const {
    TFilterDialogContext context;
    // A pointer to the stats controller's registry, so the context is only usable while that
    // registry lives.
    context.registry = &stats_.Registry();
    context.stats = stats_.MethodLists().Stats;
    context.currentPosition = stats_.SelectedPosition();
    context.windowLength = stats_.WindowLength();
    context.weights = config_.Data().CDL;
    return context;
}

bool TScenarioController::IsCommandRow(int row) const {
    // Bounds are checked before Line is called; separator rows are not commands, so Clone and Edit
    // are refused on them.
    return row >= 0 && row < Count() && !IsSeparatorLine(scenario_.Line(row));
}

std::string TScenarioController::ChooseScenarioFile(bool save) {
    TFileChoice choice;
    choice.save = save;
    choice.title = save ? "Сохранить" : "Открыть";
    choice.filter = kScenarioFileFilter;
    choice.defaultExtension = kScenarioFileExtension;
    // A cancelled dialog gives an empty path, which Open, Save and Append take as nothing to do.
    return core_.Ui().ChooseFile(choice).value_or(std::string());
}

bool TScenarioController::CanOpen() const {
    return Available();
}

void TScenarioController::Open() {
    const std::string path = ChooseScenarioFile(false);
    if (!path.empty()) (void)OpenFile(path);
}

TActionResult TScenarioController::OpenFile(const std::string& path) {
    TActionResult read;
    {
        TBusyScope busy(core_, Format(kScenarioLoadStatus, {path}));
        read = ShowFailure(core_, [&] { scenario_.LoadFile(path); });
    }
    // The working file is rewritten even after a failed read, so the list is announced either way;
    // FirstFailure reports the read's failure ahead of the write's.
    TActionResult written = WriteWorkingFile();
    return FirstFailure(std::move(read), std::move(written));
}

bool TScenarioController::CanSave() const {
    return Available() && Count() > 0;
}

void TScenarioController::Save() {
    const std::string path = ChooseScenarioFile(true);
    if (!path.empty()) (void)SaveFile(path);
}

TActionResult TScenarioController::SaveFile(const std::string& path) {
    TBusyScope busy(core_, Format(kScenarioSaveStatus, {path}));
    // Writes the chosen file only, through the core's SaveUserFile; the working file is not
    // touched.
    return ShowFailure(core_, [&] { core_.SaveUserFile(path, [&] { scenario_.SaveFile(path); }); });
}

bool TScenarioController::CanAdd() const {
    return Available();
}

bool TScenarioController::CanAddSeparator() const {
    return Available() && Count() > 0;
}

TActionValue<int> TScenarioController::AddSeparator() {
    // A separator is an empty line.
    return AddScriptLine({});
}

bool TScenarioController::CanAppend() const {
    return Available();
}

void TScenarioController::Append() {
    const std::string path = ChooseScenarioFile(false);
    if (!path.empty()) (void)AppendFile(path);
}

TActionResult TScenarioController::AppendFile(const std::string& path) {
    TActionResult read;
    {
        TBusyScope busy(core_, Format(kScenarioLoadStatus, {path}));
        read = ShowFailure(core_, [&] { scenario_.AppendFile(path); });
    }
    TActionResult written = WriteWorkingFile();
    return FirstFailure(std::move(read), std::move(written));
}

bool TScenarioController::CanClone(int row) const {
    return Available() && IsCommandRow(row);
}

bool TScenarioController::CanEdit(int row) const {
    return Available() && IsCommandRow(row);
}

bool TScenarioController::CanDelete(const std::vector<int>& rows) const {
    return Available() && std::any_of(rows.begin(), rows.end(),
                                      [this](int row) { return row >= 0 && row < Count(); });
}

TActionValue<bool> TScenarioController::DeleteLines(const std::vector<int>& rows) {
    // Only rows inside the list are kept.
    std::vector<int> doomed;
    for (int row : rows)
        if (row >= 0 && row < Count()) doomed.push_back(row);
    // Descending order lets each removal leave the indices still to be removed unchanged;
    // std::unique needs the sort to catch duplicates. Rows {2, 5, 2, 9} with 6 lines become {5,
    // 2}.
    std::sort(doomed.begin(), doomed.end(), std::greater<>());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    // With no valid row, or when the person declines, the result is returned with nothing removed
    // or written.
    if (doomed.empty() || !core_.ConfirmDelete(static_cast<int>(doomed.size()))) return {};
    {
        TBusyScope busy(core_, kDeleteLinesStatus);
        for (int row : doomed) scenario_.Remove(row);
    }
    return {WriteWorkingFile(), true};
}

bool TScenarioController::CanDeleteAll() const {
    return Available() && Count() > 0;
}

TActionValue<bool> TScenarioController::DeleteAll() {
    // An empty list or a declined confirmation returns with nothing cleared or written.
    if (Count() == 0 || !core_.ConfirmDelete(Count())) return {};
    {
        TBusyScope busy(core_, kDeleteLinesStatus);
        scenario_.Clear();
    }
    return {WriteWorkingFile(), true};
}

bool TScenarioController::CanMoveUp(int row) const {
    return Available() && row > 0 && row < Count();
}

bool TScenarioController::CanMoveDown(int row) const {
    return Available() && row >= 0 && row < Count() - 1;
}

TActionValue<int> TScenarioController::MoveUp(int row) {
    // Relies on CanMoveUp (row in 1..Count-1); the returned row is where the moved line now sits.
    scenario_.Swap(row, row - 1);
    return {WriteWorkingFile(), row - 1};
}

TActionValue<int> TScenarioController::MoveDown(int row) {
    // Relies on CanMoveDown (row in 0..Count-2).
    scenario_.Swap(row, row + 1);
    return {WriteWorkingFile(), row + 1};
}

}  // namespace zentrix
