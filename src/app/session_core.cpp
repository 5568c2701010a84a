/*
 * Sends the session's message boxes, status text, busy cursor and progress window to the front
 * end's TUiPort. It also owns the data folder, window settings and change channel the controllers
 * share. The busy count and the progress window are single shared states: BeginBusy pairs with
 * EndBusy, and CloseProgress must come before the next ShowProgress, which the two scope classes
 * arrange. While quiet, failures become noted lines instead of boxes.
 */
#include "app/session_core.h"

#include <algorithm>
#include <utility>

#include "app/online_services.h"
#include "exchange/network_failure.h"

#include "util/errors.h"
#include "util/format.h"
#include "util/program_folder.h"

namespace zentrix {

// folder_ is declared before settings_, so it is set when the settings' path is built from it.
TSessionCore::TSessionCore(std::string dataFolder, TUiPort& ui)
    : folder_(std::move(dataFolder)), ui_(ui), settings_(ProgramFile(folder_, ".frm")) {
    SetNetworkLogFile(FilePath(kNetworkLogSuffix));
}

std::string TSessionCore::FilePath(const std::string& extension) const {
    return ProgramFile(folder_, extension);
}

void TSessionCore::StoreOption(TMainOption option) {
    try {
        settings_.StoreOption(option);
    } catch (const std::exception& e) {
        ErrorBox(ErrorText(e));
    }
}

void TSessionCore::SaveUserFile(const std::string& path, const std::function<void()>& save) const {
    if (IsProgramDataFile(folder_, path))
        throw EFileError("Это один из файлов данных программы: в него ничего не записывается.");
    save();
}

void TSessionCore::BeginBusy() {
    // Only the step from 0 to 1 sets the cursor and announces. After two BeginBusy calls, the
    // first EndBusy (2 to 1) does nothing and the second restores it.
    if (busy_++ == 0) {
        ui_.SetBusyCursor(true);
        (void)Announce(TChange::ActionsChanged);
    }
}

void TSessionCore::EndBusy() {
    // An unpaired EndBusy at zero is ignored, so the count never goes negative.
    if (busy_ == 0) return;
    if (--busy_ == 0) {
        ui_.SetBusyCursor(false);
        (void)Announce(TChange::ActionsChanged);
    }
}

void TSessionCore::ShowStatus(const std::string& text) {
    ui_.ShowStatus(text);
}

void TSessionCore::SetStatusPanel(TStatusPanel panel, const std::string& text) {
    ui_.SetStatusPanel(panel, text);
}

void TSessionCore::ErrorBox(const std::string& text) {
    ui_.ShowMessage({TMsgKind::Error, "Ошибка", text, TMsgButtons::Ok, TMsgResult::Ok});
}

TActionResult TSessionCore::Fail(const std::string& text) {
    ErrorBox(text);
    return TActionResult::Failed(text);
}

void TSessionCore::InfoBox(const std::string& text) {
    ui_.ShowMessage({TMsgKind::Information, "Информация", text, TMsgButtons::Ok, TMsgResult::Ok});
}

void TSessionCore::WarningBox(const std::string& text, const std::string& title) {
    ui_.ShowMessage({TMsgKind::Warning, title, text, TMsgButtons::Ok, TMsgResult::Ok});
}

bool TSessionCore::Confirm(const std::string& text, bool defaultYes) {
    return ui_.ShowMessage({TMsgKind::Question, "Подтверждение", text, TMsgButtons::YesNo,
                            defaultYes ? TMsgResult::Yes : TMsgResult::No}) == TMsgResult::Yes;
}

// A count of 1 gets the singular question; the default answer is No.
bool TSessionCore::ConfirmDelete(int count) {
    std::string text =
        count == 1
            ? std::string("Удалить выделенную запись?")
            : Format("Удалить все выделенные записи (всего будет удалено %d записи(ей))?", {count});
    return ui_.ShowMessage({TMsgKind::Warning, "Предупреждение", text, TMsgButtons::YesNo,
                            TMsgResult::No}) == TMsgResult::Yes;
}

TActionResult TSessionCore::ReportFailure(const std::string& fixedText,
                                          const std::exception& error) {
    // When quiet, no box is shown and the result carries the noted line, not the formatted text.
    if (quietFailures_) {
        notes_.push_back(FailureLine(fixedText, error));
        return TActionResult::Failed(notes_.back());
    }
    return Fail(Format(fixedText, {ErrorText(error)}));
}

std::vector<std::string> TSessionCore::TakeNotes() {
    return std::exchange(notes_, {});
}

void TSessionCore::ShowProgress(const std::string& text, int maximum, bool withStop) {
    // A second window while one is shown is an error. An empty text gets the default wait text,
    // and a negative maximum becomes 0.
    if (progressShown_) throw EZentrix("Окно индикатора уже создано!");
    progressShown_ = true;
    progressText_ = text.empty() ? "Подождите пожалуйста..." : text;
    progressMax_ = std::max(0, maximum);
    progressPos_ = 0;
    ui_.ProgressShow(progressText_, progressMax_, withStop);
}

void TSessionCore::SetProgressText(const std::string& text) {
    if (!progressShown_) return;
    progressText_ = text;
    ui_.ProgressUpdate(progressText_, progressPos_);
    ui_.ProcessEvents();
}

void TSessionCore::StepProgress(int n) {
    if (!progressShown_) return;
    // Clamped at the maximum: with maximum 10, position 9 and a step of 3, the position becomes
    // 10. ProcessEvents lets the window repaint during the work.
    progressPos_ = std::min(progressMax_, progressPos_ + n);
    ui_.ProgressUpdate(progressText_, progressPos_);
    ui_.ProcessEvents();
}

void TSessionCore::CloseProgress() {
    // Closing twice does nothing.
    if (!progressShown_) return;
    progressShown_ = false;
    ui_.ProgressClose();
}

TBusyScope::TBusyScope(TSessionCore& core, const std::string& status) : core_(core) {
    core_.BeginBusy();
    core_.ShowStatus(status);
}

// Runs on unwinding too, so the status and busy state clear on failure.
TBusyScope::~TBusyScope() {
    core_.ShowStatus({});
    core_.EndBusy();
}

TProgressScope::TProgressScope(TSessionCore& core, const std::string& text, int maximum)
    : core_(core) {
    core_.ShowProgress(text, maximum);
}

TProgressScope::~TProgressScope() {
    core_.CloseProgress();
}

}  // namespace zentrix
