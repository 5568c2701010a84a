/*
 * Registers update check and update install. Both callbacks load the configuration and window
 * settings and fold any failures into one TActionResult with FirstFailure, so the offer is still
 * printed before a failure ends the command. check only searches and prints the versions. install
 * runs CheckForUpdate, reads the offer back from the session's UI object, and does not go on
 * without --yes.
 */
#include <memory>

#include "app/update_controller.h"
#include "cli/cli_session.h"
#include "cli/commands.h"

namespace zentrix::cli {

namespace {

struct TUpdateOptions {
    std::string url;         // empty: SERVICES UpdateUrl
    std::string programDir;  // empty: the executable's folder
    bool yes = false;
};

void AddUrlOption(CLI::App& cmd, TUpdateOptions& o) {
    cmd.add_option("--url", o.url,
                   "Address of the update description (https://, or a file path); default: "
                   "SERVICES UpdateUrl");
}

// Prints key-tab-value lines; the description and the notes appear only when a newer version is
// offered.
void PrintOffer(std::ostream& out, const std::string& own, const TUpdateVersionData& data,
                bool available, const std::vector<std::string>& notes) {
    out << "current\t" << own << "\n";
    out << "offered\t" << data.VerId << "\n";
    out << "available\t" << (available ? "yes" : "no") << "\n";
    if (!available) return;
    out << "description\t" << data.Description << "\n";
    for (const std::string& line : notes) out << "notes\t" << line << "\n";
}

void RegisterCheck(CLI::App& parent, TCliContext& ctx) {
    auto o = std::make_shared<TUpdateOptions>();
    CLI::App* cmd = parent.add_subcommand(
        "check",
        "Whether a newer version is offered: the versions and its notes (exit 0 when the "
        "check worked, whatever it found; 1 when it failed)");
    AddUrlOption(*cmd, *o);
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        TActionResult loaded = s.session.LoadConfig();
        loaded = FirstFailure(std::move(loaded), s.session.LoadWindowSettings());
        TUpdateController update(s.session.Core(), s.session.Config());
        // Search errors are caught and folded into the result rather than left to propagate, so a
        // failed check reaches Require below in the same way as a failed load and gives exit code
        // 1.
        try {
            const TUpdateSearch found =
                update.Search(o->url.empty() ? update.Address() : o->url, update.LanguageId());
            PrintOffer(ctx.out, found.ownVersion, found.data, found.available, found.notes);
        } catch (const std::exception& e) {
            loaded = FirstFailure(std::move(loaded), s.session.Core().ReportFailure(
                                                         "Ошибка поиска обновлений!\n\n%s", e));
        }
        Require(loaded);
    });
}

void RegisterInstall(CLI::App& parent, TCliContext& ctx) {
    auto o = std::make_shared<TUpdateOptions>();
    CLI::App* cmd = parent.add_subcommand(
        "install",
        "Download, check and install the offered version (exit 0 when installed or "
        "when there is nothing to install, 1 on failure)");
    AddUrlOption(*cmd, *o);
    cmd->add_option("--program-dir", o->programDir,
                    "Folder the update is copied into (default: the program's own folder)");
    cmd->add_flag("--yes", o->yes, "Install without asking (required)");
    cmd->callback([&ctx, o] {
        // The --yes flag is passed to the session as well, before any offer has been seen.
        TCliSession s(ctx, o->yes);
        s.LockData();
        TActionResult loaded = s.session.LoadConfig();
        loaded = FirstFailure(std::move(loaded), s.session.LoadWindowSettings());
        TUpdateController update(s.session.Core(), s.session.Config());
        if (!o->programDir.empty()) update.SetProgramFolder(o->programDir);
        const auto [checked, result] = update.CheckForUpdate(
            o->url.empty() ? update.Address() : o->url, false, update.LanguageId());
        bool refused = false;
        // The offer, if there is one, is read back from the UI object after CheckForUpdate; it is
        // printed here even when the installation is then refused.
        if (const std::optional<TUpdateOffer>& offer = s.ui.Offered()) {
            PrintOffer(ctx.out, offer->currentVersion, offer->data, true, offer->notes);
            if (!o->yes) {
                ctx.err << "Установка не подтверждена: укажите --yes\n";
                refused = true;
            }
        }
        if (result == TUpdateController::kInstalled)
            ctx.out << "installed\t"
                    << "yes\n";
        // Load and check failures are reported first; only after that do a failed install or a
        // refusal become exit code 1.
        Require(FirstFailure(std::move(loaded), checked));
        if (result == TUpdateController::kFailed || refused) throw ECliExit(1);
    });
}

}  // namespace

void RegisterUpdateCommand(CLI::App& app, TCliContext& ctx) {
    CLI::App* update = app.add_subcommand("update", "The program's self-update");
    // Exactly one of check or install must follow update.
    update->require_subcommand(1);
    RegisterCheck(*update, ctx);
    RegisterInstall(*update, ctx);
}

}  // namespace zentrix::cli
