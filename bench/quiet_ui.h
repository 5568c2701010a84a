/*
 * Stands in for the window during a benchmark: no call draws anything or waits for a person. Every
 * question resolves at once, to the message's default button, to no text, file or clipboard
 * content, or to a document that did not open.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "app/ui_port.h"

namespace zentrix::bench {

// A window that shows nothing and answers every question with its default: the cost measured
// is the engine's, status texts included.
class TQuietUi : public TUiPort {
  public:
    void SetStatusPanel(TStatusPanel, const std::string&) override {}
    // The text's pointer passes through DoNotOptimize so the compiler cannot drop building the
    // status string, which keeps that work in the measured cost.
    void ShowStatus(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void SetBusyCursor(bool) override {}
    // Any confirmation follows the button the message marks as default, so the engine's path
    // depends on that default.
    TMsgResult ShowMessage(const TMessage& m) override { return m.defaultButton; }
    std::optional<std::string> InputText(const std::string&, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFile(const TFileChoice&) override { return std::nullopt; }
    void ProgressShow(const std::string&, int, bool) override {}
    void ProgressUpdate(const std::string&, int) override {}
    void ProgressClose() override {}
    std::optional<std::string> ClipboardText() override { return std::nullopt; }
    void SetClipboardText(const std::string&) override {}
    bool OpenDocument(const std::string&) override { return false; }
    void ProcessEvents() override {}
};

}  // namespace zentrix::bench
