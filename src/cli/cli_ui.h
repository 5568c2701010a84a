#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "app/ui_port.h"
#include "app/update_controller.h"

namespace zentrix::cli {

// A message as one stderr text: "title: text", or the text alone when it already begins with its
// title ("Ошибка чтения ..." under "Ошибка").
std::string MessageLine(const std::string& title, const std::string& text);

// The command line's UiPort: messages go to stderr, questions are answered by --yes (and fail
// without it), status texts are dropped. A command's exit status comes from the results of its
// actions, not from the messages shown.
class TCliUi : public TUiPort {
  public:
    TCliUi(std::ostream& err, bool assumeYes) : err_(err), assumeYes_(assumeYes) {}

    // The answer to one question, given by its own flag rather than by --yes.
    void SetAnswer(const std::string& question, bool yes) { answers_[question] = yes; }
    // What a command put on the "clipboard" (there is none in a terminal).
    const std::string& Clipboard() const { return clipboard_; }
    void SetClipboardInput(std::string text) { clipboardInput_ = std::move(text); }

    void SetStatusPanel(TStatusPanel, const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void SetBusyCursor(bool) override {}
    TMsgResult ShowMessage(const TMessage& message) override;
    std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                         const std::string& initial) override;
    std::optional<std::string> ChooseFile(const TFileChoice& choice) override;
    void ProgressShow(const std::string&, int, bool) override {}
    void ProgressUpdate(const std::string&, int) override {}
    void ProgressClose() override {}
    std::optional<std::string> ClipboardText() override { return clipboardInput_; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    bool OpenDocument(const std::string& target) override;
    void ProcessEvents() override {}
    // A new version offered: kept for the command to print, installed only with --yes.
    std::optional<bool> OfferUpdate(const TUpdateOffer& offer) override {
        offered_ = offer;
        return assumeYes_;
    }
    const std::optional<TUpdateOffer>& Offered() const { return offered_; }

  private:
    std::ostream& err_;
    bool assumeYes_;
    std::map<std::string, bool> answers_;
    std::string clipboard_;
    std::optional<std::string> clipboardInput_;
    std::optional<TUpdateOffer> offered_;
};

}  // namespace zentrix::cli
