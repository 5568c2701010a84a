/*
 * Turns UiPort requests into terminal behaviour. Ok-only messages are printed to the error stream.
 * Questions take a preset answer or --yes. Text input and file choice end the command with an
 * error, since a terminal run has no dialog.
 */
#include "cli/cli_ui.h"

#include "util/errors.h"

namespace zentrix::cli {

std::string MessageLine(const std::string& title, const std::string& text) {
    return text.starts_with(title) ? text : title + ": " + text;
}

TMsgResult TCliUi::ShowMessage(const TMessage& message) {
    if (message.buttons == TMsgButtons::Ok) {
        err_ << MessageLine(message.title, message.text) << "\n";
        return TMsgResult::Ok;
    }
    // An answer set through SetAnswer, matched on the exact message text, takes precedence over
    // --yes.
    if (auto answer = answers_.find(message.text); answer != answers_.end())
        return answer->second ? TMsgResult::Yes : TMsgResult::No;
    // Without --yes an unanswered question ends the command, telling the user which flag answers
    // it.
    if (!assumeYes_) throw EZentrix(message.text + "\nДобавьте --yes, чтобы ответить \"Да\".");
    return TMsgResult::Yes;
}

std::optional<std::string> TCliUi::InputText(const std::string& title, const std::string& prompt,
                                             const std::string&) {
    throw EZentrix(title + ": " + prompt + " (в командной строке ввод недоступен)");
}

std::optional<std::string> TCliUi::ChooseFile(const TFileChoice& choice) {
    throw EZentrix(choice.title + ": выбор файла в командной строке недоступен");
}

bool TCliUi::OpenDocument(const std::string& target) {
    err_ << target << "\n";
    return true;
}

}  // namespace zentrix::cli
