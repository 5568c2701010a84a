/*
 * Implements the UI port for the Qt main window. Every interactive call (messages, text input,
 * file choice, opening documents) first checks ModalHooks: when enabled it takes the answer from
 * the test queues and records instead of showing anything. The progress and wait windows are held
 * through QPointer, recreated by their Show calls and deleted by Close or the destructor; a stop
 * click sets progressStop_, which the running work polls, and emits progressStopRequested.
 * busyCursor_ tracks whether the wait cursor is pushed, so override cursors stay paired.
 * ProcessEvents limits event loop turns to one per 15 ms.
 */
#include "gui/qt_ui_port.h"

#include <QApplication>

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "gui/file_dialog.h"
#include "gui/modal_hooks.h"
#include "gui/progress_window.h"
#include "gui/update_dialog.h"
#include "gui/wait_window.h"
#include "gui/window_geometry.h"
#include "util/strings.h"

namespace zentrix::gui {

namespace {

// The return after the switch covers values outside the enumerators.
QMessageBox::StandardButton ToQt(TMsgResult r) {
    switch (r) {
        case TMsgResult::Yes:
            return QMessageBox::Yes;
        case TMsgResult::No:
            return QMessageBox::No;
        case TMsgResult::Cancel:
            return QMessageBox::Cancel;
        case TMsgResult::Ok:
            return QMessageBox::Ok;
    }
    return QMessageBox::Ok;
}

// Any other code, such as a box closed without one of these buttons, maps to Cancel.
TMsgResult FromQt(int button) {
    switch (button) {
        case QMessageBox::Yes:
            return TMsgResult::Yes;
        case QMessageBox::No:
            return TMsgResult::No;
        case QMessageBox::Ok:
            return TMsgResult::Ok;
        default:
            return TMsgResult::Cancel;
    }
}

}  // namespace

// The filter alternates name and pattern separated by '|'; only the names at even positions are
// kept, joined by ";;", since Qt reads the patterns from the parentheses in each name. "A
// (*.lcv)|*.lcv|B (*.*)|*.*" becomes "A (*.lcv);;B (*.*)".
QString QtFileFilter(const std::string& filter) {
    std::vector<std::string> parts = SplitAny(filter, "|", true);
    QStringList names;
    for (size_t i = 0; i < parts.size(); i += 2) names << Q(parts[i]);
    return names.join(";;");
}

// Parented to the window, so Qt deletes the port with it.
TQtUiPort::TQtUiPort(QWidget* window) : QObject(window), window_(window) {}

// Pops the wait cursor if still pushed, so the application is not left with an override; a window
// already deleted elsewhere leaves its QPointer null and the delete does nothing.
TQtUiPort::~TQtUiPort() {
    if (busyCursor_) QApplication::restoreOverrideCursor();
    delete progress_;
    delete wait_;
}

void TQtUiPort::SetStatusPanel(TStatusPanel panel, const std::string& text) {
    // panels_ starts as all null; a panel not given through SetPanels is skipped.
    if (QLabel* label = panels_[static_cast<size_t>(panel)]) label->setText(Q(text));
}

void TQtUiPort::ShowStatus(const std::string& text) {
    // Logged before the label check, so the log keeps every message, empty ones included, even
    // with no status panel.
    statusLog_.Add(text);
    if (QLabel* label = panels_[static_cast<size_t>(TStatusPanel::Status)]) {
        label->setText(Q(text));
        // The status bar cuts a long line; its tip and the log show it whole.
        label->setToolTip(Q(text));
        // A step's name is painted at once: the step may hold the window thread. Its clearing
        // waits for the event loop, which comes once the step is over; painting it at once would
        // repaint everything else the step changed, at every step of a long run.
        if (!text.empty()) label->repaint();
    }
}

void TQtUiPort::SetBusyCursor(bool busy) {
    // Repeated calls with the same state do nothing, so set and restore stay paired: two calls
    // with true push the cursor once.
    if (busy == busyCursor_) return;
    busyCursor_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

TMsgResult TQtUiPort::ShowMessage(const TMessage& m) {
    TModalHooks& hooks = ModalHooks();
    if (hooks.enabled) {
        hooks.shownMessages.push_back(m);
        // Every message is recorded, but an Ok-only box takes no queued answer; other boxes take
        // the next answer, or the default button when the queue is empty.
        if (m.buttons == TMsgButtons::Ok) return TMsgResult::Ok;
        if (hooks.answers.empty()) return m.defaultButton;
        TMsgResult r = hooks.answers.front();
        hooks.answers.pop_front();
        return r;
    }
    QMessageBox box(window_);
    box.setWindowTitle(Q(m.title));
    box.setText(Q(m.text));
    switch (m.kind) {
        case TMsgKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case TMsgKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case TMsgKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case TMsgKind::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (m.buttons) {
        case TMsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case TMsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case TMsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
    }
    box.setDefaultButton(ToQt(m.defaultButton));
    // A box shown while busy still needs the arrow.
    bool restore = busyCursor_;
    if (restore) QApplication::setOverrideCursor(Qt::ArrowCursor);
    int r = box.exec();
    if (restore) QApplication::restoreOverrideCursor();
    return FromQt(r);
}

std::optional<std::string> TQtUiPort::InputText(const std::string& title, const std::string& prompt,
                                                const std::string& initial) {
    TModalHooks& hooks = ModalHooks();
    if (hooks.enabled) {
        // An empty queue and a queued nullopt both read as a cancelled input.
        if (hooks.inputs.empty()) return std::nullopt;
        auto r = hooks.inputs.front();
        hooks.inputs.pop_front();
        return r;
    }
    QInputDialog dialog(window_);
    dialog.setWindowTitle(Q(title));
    dialog.setLabelText(Q(prompt));
    dialog.setTextValue(Q(initial));
    // Wide enough for the prompt and a long name (a method's caption) without scrolling.
    const QFontMetrics metrics = dialog.fontMetrics();
    // The width is the larger of the prompt and the initial text plus eight average characters,
    // then 40 more, clamped to 420..900: a 300-pixel prompt with a 200-pixel name and 7-pixel
    // characters gives 300, then 340, then 420.
    const int wanted =
        std::max(metrics.horizontalAdvance(Q(prompt)),
                 metrics.horizontalAdvance(Q(initial)) + metrics.averageCharWidth() * 8);
    dialog.resize(std::clamp(wanted + 40, 420, 900), dialog.sizeHint().height());
    FitIntoScreen(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return S(dialog.textValue());
}

QString TQtUiPort::DialogFolder(const TFileChoice& c) const {
    // The folder of the last chosen file wins over the choice's own folder, which wins over the
    // data folder.
    if (!lastFolder_.isEmpty()) return lastFolder_;
    if (!c.initialFolder.empty()) return Q(c.initialFolder);
    return dataFolder_;
}

std::optional<std::string> TQtUiPort::ChooseFile(const TFileChoice& c) {
    TModalHooks& hooks = ModalHooks();
    // Records the folder of any non-empty chosen name, scripted ones included, so the next dialog
    // opens there; the name is returned unchanged.
    auto remember = [this](const std::optional<std::string>& name) {
        if (name && !name->empty()) lastFolder_ = QFileInfo(Q(*name)).absolutePath();
        return name;
    };
    if (hooks.enabled) {
        if (hooks.files.empty()) return std::nullopt;
        auto r = hooks.files.front();
        hooks.files.pop_front();
        return remember(r);
    }
    QFileDialog dialog(window_, Q(c.title), DialogFolder(c), QtFileFilter(c.filter));
    dialog.setAcceptMode(c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a new name; opening requires an existing file.
    dialog.setFileMode(c.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!c.defaultExtension.empty()) dialog.setDefaultSuffix(Q(c.defaultExtension));
    if (!c.initialName.empty()) dialog.selectFile(Q(c.initialName));
    FitFileDialog(dialog);
    // Only the first selected file is used; an accepted dialog with no selection counts as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return remember(S(dialog.selectedFiles().front()));
}

void TQtUiPort::ProgressShow(const std::string& text, int maximum, bool withStop) {
    // Any earlier progress window is deleted, so at most one is open, and the stop flag is cleared
    // for the new run.
    delete progress_;
    progress_ = new TFormProgress(window_, Q(text), maximum, withStop);
    progressStop_ = false;
    connect(progress_, &TFormProgress::stopRequested, this, [this] {
        progressStop_ = true;
        emit progressStopRequested();
    });
    progress_->show();
    // Lets the window paint before the caller's work holds the thread.
    QCoreApplication::processEvents();
}

void TQtUiPort::ProgressUpdate(const std::string& text, int position) {
    if (progress_) progress_->Update(Q(text), position);
}

void TQtUiPort::ProgressClose() {
    delete progress_;
    progress_ = nullptr;
}

std::optional<std::string> TQtUiPort::ClipboardText() {
    // No clipboard data, or data without text, gives nullopt.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return S(data->text());
}

void TQtUiPort::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(Q(text));
}

bool TQtUiPort::OpenDocument(const std::string& target) {
    if (ModalHooks().enabled) {
        ModalHooks().openedDocuments.push_back(target);
        return ModalHooks().documentsOpen;
    }
    // fromUserInput takes both local paths and addresses; the result is whether the desktop found
    // a program.
    return QDesktopServices::openUrl(QUrl::fromUserInput(Q(target)));
}

void TQtUiPort::WaitShow(const std::string& text) {
    // One wait window is reused while open; only its text changes on later calls.
    if (!wait_) wait_ = new TFormWait(window_);
    wait_->SetText(Q(text));
    wait_->show();
    QCoreApplication::processEvents();
}

TFormWait* TQtUiPort::WaitWindow() const {
    // QPointer gives null once the window is deleted.
    return wait_.data();
}

void TQtUiPort::WaitClose() {
    delete wait_;
    wait_ = nullptr;
}

void TQtUiPort::ProcessEvents() {
    // A long run polls every few microseconds, and each turn of the event loop repaints what
    // changed and updates every action: a turn per 15 ms keeps the stop and the repaints prompt
    // at a small part of the cost.
    if (lastTurn_.isValid() && !lastTurn_.hasExpired(15)) return;
    QCoreApplication::processEvents();
    lastTurn_.start();
}

std::optional<bool> TQtUiPort::OfferUpdate(const TUpdateOffer& offer) {
    TfrmUpdateInformer dialog(window_, offer);
    // Run through ExecDialog so tests can script it; this path gives only true or false, never
    // nullopt.
    return ExecDialog(dialog) == QDialog::Accepted;
}

void TQtUiPort::ProcessPaintEvents() {
    // User input is left queued, so clicks are not handled in the middle of the work while paints
    // and timers still run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace zentrix::gui
