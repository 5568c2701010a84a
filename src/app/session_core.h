#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/action_result.h"
#include "app/session_change.h"
#include "app/session_events.h"
#include "app/ui_port.h"
#include "app/window_settings.h"

namespace zentrix {

// The conventions every action follows, shared by the controllers of the session: the data
// folder, the busy state, the status line, message boxes, the progress window, the window
// settings, the channel of the session's changes and its queries.
class TSessionCore {
  public:
    // The log of the network failures' raw texts: "Zentrix_8x20_network.log" in the data folder.
    static constexpr const char* kNetworkLogSuffix = "_network.log";
    TSessionCore(std::string dataFolder, TUiPort& ui);
    TSessionCore(const TSessionCore&) = delete;
    TSessionCore& operator=(const TSessionCore&) = delete;

    TUiPort& Ui() { return ui_; }
    const std::string& Folder() const { return folder_; }
    // The program file's name with the given extension in the data folder.
    std::string FilePath(const std::string& extension) const;
    TWindowSettings& Settings() { return settings_; }
    // The owner of what changed says so here, once; the listeners follow. A listener's failure
    // is the announcing action's.
    TChangeChannel& Changes() { return changes_; }
    TActionResult Announce(const TChangeNote& note) { return changes_.Announce(note); }
    TActionResult Announce(TChange change) { return changes_.Announce(change); }
    TSessionQueries& Queries() { return queries_; }
    // Writes one option at once; a failure is shown and the option stays as set in memory.
    void StoreOption(TMainOption option);
    // Every command and window action that writes a file the user named writes it through here:
    // `save` runs only when the path, links and ".." resolved, is none of the data folder's own
    // files, their backups and full-set files; otherwise EFileError, and nothing is written.
    void SaveUserFile(const std::string& path, const std::function<void()>& save) const;

    // Busy state: a nesting counter with the hourglass cursor while above 0.
    void BeginBusy();
    void EndBusy();
    bool NotBusy() const { return busy_ == 0; }

    void ShowStatus(const std::string& text);
    void SetStatusPanel(TStatusPanel panel, const std::string& text);

    // Message boxes with the program's titles and icons.
    void ErrorBox(const std::string& text);
    // The error box of a failed action, and that action's result carrying its text.
    TActionResult Fail(const std::string& text);
    void InfoBox(const std::string& text);
    void WarningBox(const std::string& text, const std::string& title = "Предупреждение");
    // "Подтверждение" with Yes and No; true on Yes.
    bool Confirm(const std::string& text, bool defaultYes = true);
    // "Удалить выделенную запись?" / "Удалить все выделенные записи (...)?" in "Предупреждение",
    // No by default.
    bool ConfirmDelete(int count);
    // A failure of a file or a service: the fixed text (with one %s for the failure's own text)
    // in an error box; the result carries the text shown (or noted, see SetQuietFailures).
    TActionResult ReportFailure(const std::string& fixedText, const std::exception& error);
    // While the start reaches the online services, their failures are noted as lines for the
    // status bar instead of boxes: nobody asked for them yet.
    void SetQuietFailures(bool quiet) { quietFailures_ = quiet; }
    bool QuietFailures() const { return quietFailures_; }
    // The lines noted so far, cleared.
    std::vector<std::string> TakeNotes();

    // The single progress window; a second ShowProgress raises "Окно индикатора уже создано!".
    void ShowProgress(const std::string& text, int maximum, bool withStop = false);
    void SetProgressText(const std::string& text);
    void StepProgress(int n = 1);
    void CloseProgress();
    bool ProgressShown() const { return progressShown_; }

  private:
    std::string folder_;
    TUiPort& ui_;
    TWindowSettings settings_;
    TChangeChannel changes_;
    TSessionQueries queries_;
    int busy_ = 0;
    bool progressShown_ = false;
    std::string progressText_;
    int progressMax_ = 0;
    int progressPos_ = 0;
    bool quietFailures_ = false;
    std::vector<std::string> notes_;
};

// Busy mark and status text for one operation; both are cleared at its end, also on failure.
class TBusyScope {
  public:
    TBusyScope(TSessionCore& core, const std::string& status);
    ~TBusyScope();
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

  private:
    TSessionCore& core_;
};

// Closes the progress window at the end of a scope.
class TProgressScope {
  public:
    TProgressScope(TSessionCore& core, const std::string& text, int maximum);
    ~TProgressScope();
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

  private:
    TSessionCore& core_;
};

}  // namespace zentrix
