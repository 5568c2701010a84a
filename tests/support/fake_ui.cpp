/*
 * Records each UiPort call as a text in `events`, and also keeps the messages, the update offers,
 * the last status and the clipboard. It answers questions, text inputs and file choices by popping
 * the front of the matching queue. When a queue is empty, a question falls back to its default
 * button, and an input or a file choice returns no value.
 */
#include "support/fake_ui.h"

namespace zentrix::test {

std::vector<std::string> TFakeUi::MessageTexts() const {
    std::vector<std::string> texts;
    for (const TMessage& m : messages) texts.push_back(m.text);
    return texts;
}

std::vector<std::string> TFakeUi::StatusTexts() const {
    std::vector<std::string> texts;
    for (const std::string& e : events)
        if (e.rfind("status:", 0) == 0 && e.size() > 7) texts.push_back(e.substr(7));
    return texts;
}

void TFakeUi::Clear() {
    events.clear();
    messages.clear();
}

void TFakeUi::SetStatusPanel(TStatusPanel panel, const std::string& text) {
    const auto index = static_cast<size_t>(panel);
    // panels holds six texts; a panel whose index lies beyond them is ignored.
    if (index < panels.size()) panels[index] = text;
}

void TFakeUi::WaitShow(const std::string& text) {
    // Repeating the current text adds no event, but waitText still follows the latest text.
    if (text != waitText) events.push_back("wait:" + text);
    waitText = text;
}

void TFakeUi::WaitClose() {
    waitText.clear();
    events.push_back("wait-close");
}

void TFakeUi::ShowStatus(const std::string& text) {
    status = text;
    events.push_back("status:" + text);
}

TMsgResult TFakeUi::ShowMessage(const TMessage& message) {
    messages.push_back(message);
    events.push_back("box:" + message.title + ":" + message.text);
    // A box with only Ok takes nothing from `answers`, so queued answers go only to real
    // questions.
    if (message.buttons == TMsgButtons::Ok) return TMsgResult::Ok;
    if (answers.empty()) return message.defaultButton;
    TMsgResult r = answers.front();
    answers.pop_front();
    return r;
}

std::optional<std::string> TFakeUi::InputText(const std::string& title, const std::string& prompt,
                                              const std::string&) {
    events.push_back("input:" + title + ":" + prompt);
    if (inputs.empty()) return std::nullopt;
    auto r = inputs.front();
    inputs.pop_front();
    return r;
}

std::optional<std::string> TFakeUi::ChooseFile(const TFileChoice& choice) {
    events.push_back(std::string(choice.save ? "save-file:" : "open-file:") + choice.filter);
    if (files.empty()) return std::nullopt;
    auto r = files.front();
    files.pop_front();
    return r;
}

// withStop is not recorded; ProgressStopRequested answers from stopProgress instead.
void TFakeUi::ProgressShow(const std::string& text, int maximum, bool) {
    events.push_back("progress:" + text + ":" + std::to_string(maximum));
}

void TFakeUi::ProgressUpdate(const std::string&, int position) {
    events.push_back("progress-step:" + std::to_string(position));
}

void TFakeUi::ProgressClose() {
    events.push_back("progress-close");
}

void TFakeUi::SetClipboardText(const std::string& text) {
    clipboard = text;
    events.push_back("clipboard:" + text);
}

bool TFakeUi::OpenDocument(const std::string& target) {
    events.push_back("open:" + target);
    return opens;
}

std::optional<bool> TFakeUi::OfferUpdate(const TUpdateOffer& offer) {
    // Offers add no event; every call returns the same installOffer.
    offers.push_back(offer);
    return installOffer;
}

}  // namespace zentrix::test
