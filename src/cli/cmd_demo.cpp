/*
 * Registers "demo", which writes a reproducible synthetic draws archive into the data folder and
 * prints the number of draws written. When SetDemoPrizes reports a change, the example prizes are
 * also saved to the configuration.
 */
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "core/archive_file.h"
#include "core/demo_archive.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix::cli {

void RegisterDemoCommand(CLI::App& app, TCliContext& ctx) {
    struct TOptions {
        int draws = 10000;
        uint32_t seed = 1;
        bool force = false;
    };
    auto opts = std::make_shared<TOptions>();
    CLI::App* cmd = app.add_subcommand(
        "demo", "Write a synthetic, reproducible draws archive into the data folder");
    cmd->add_option("--draws", opts->draws, "Number of draws")->check(IntRange(1, 10000000));
    cmd->add_option("--seed", opts->seed, "Seed of the random numbers");
    cmd->add_flag("--force", opts->force, "Replace an existing archive");
    cmd->callback([&ctx, opts] {
        // The folder is created before the session is built, so the lock and the archive path have
        // a folder to work in.
        ctx.CreateDataFolder();
        TCliSession s(ctx, false);
        s.LockData();
        const std::string path = s.session.Core().FilePath(".ldr");
        // An existing archive is replaced only with --force.
        if (FileExists(path) && !opts->force)
            throw EZentrix("Архив тиражей уже существует: " + path +
                           "\nДобавьте --force, чтобы заменить его демонстрационным.");
        // 01.01.2024 00:00 as the first draw's date.
        TDrawsArray draws = MakeDemoDraws(opts->draws, opts->seed, EncodeDate(2024, 1, 1));
        WriteDrawsFile(path, draws);
        // Settings the user made stay; a fresh folder gets the example prices.
        const TActionResult loaded = s.session.LoadConfig();
        // The configuration is saved only when SetDemoPrizes returns true. A failed load still
        // decides the result first through FirstFailure.
        if (SetDemoPrizes(s.session.Config().Settings().data))
            Require(FirstFailure(loaded, s.session.Config().SaveConfig()));
        ctx.out << draws.size() << "\n";
        // The load is checked last, after the count is printed.
        Require(loaded);
    });
}

}  // namespace zentrix::cli
