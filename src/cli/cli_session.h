#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/session.h"
#include "cli/cli_ui.h"
#include "cli/context.h"

namespace CLI {
class App;
class Validator;
}  // namespace CLI

namespace zentrix::cli {

// A failed action ends the command with exit status 1; its error was shown already.
inline void Require(const TActionResult& result) {
    if (!result.Ok()) throw ECliExit(1);
}
// The same for an action with a value, which it returns.
template <class T>
T Require(TActionValue<T> outcome) {
    Require(outcome.result);
    return std::move(outcome.value);
}

// The session a command works on, speaking through the command line's UiPort.
struct TCliSession {
    TCliSession(TCliContext& ctx, bool assumeYes)
        : ui(ctx.err, assumeYes), session(ctx.DataFolder(), ui), lockWait_(ctx.lockWait) {}

    // Commands that write into the data folder keep out while the program (or another command)
    // works there, as a second copy of the program would: they wait a little for the hold, then
    // end with a message.
    void LockData();
    // LockData when `path` (a file the command writes) lies in the data folder.
    void LockDataIfInside(const std::string& path);

    // Loads the archive for a command that changes and saves it. A damaged file is reported as a
    // warning: the save keeps a backup of it, so the command fails only when its change is
    // refused or cannot be saved, and a saved change exits with 0.
    TArchiveController& LoadArchiveToChange() {
        Require(session.Archive().LoadArchive(TArchiveController::TDamageReport::Warning));
        return session.Archive();
    }

    TCliUi ui;
    TMainSession session;

  private:
    std::chrono::milliseconds lockWait_;
};

// The check of an integer option or argument: a decimal integer within min..max. Its message
// gives the bounds and the typed text cut short, never a number hundreds of digits long.
CLI::Validator IntRange(int64_t min, int64_t max);
// The check of a real option: within min..max, and a number ("nan" passes a range check).
CLI::Validator RealRange(double min, double max);

// The reference-draw offset of --offset, checked against the archive.
void SetOffsetOption(TArchiveController& archive, int offset);

// The --in and --out files of a command that narrows a combination file.
void AddCombFileOptions(CLI::App& cmd, std::string& in, std::string& out);

// Reads `in` as the working list, lets `narrow` narrow it (through TCombsController::Narrow),
// writes `out` and prints the number of combinations left. A failure of what the command did
// before (`before`) ends it once the file is written, without the number.
void NarrowCombFile(TCliSession& s, TCliContext& ctx, const std::string& in, const std::string& out,
                    const std::function<void(TCombsController&)>& narrow,
                    TActionResult before = {});

}  // namespace zentrix::cli
