/*
 * Registers "config show" and "config set". show prints every key as TSV from the settings held
 * after loading. set edits one key in a copy of the settings, then passes the group that key
 * belongs to to the controller's save for that group. So a key is saved through the same per-group
 * call that applies it, and the other groups keep what was loaded.
 */
#include <memory>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/tsv.h"
#include "core/config.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix::cli {

namespace {

void RegisterShow(CLI::App& parent, TCliContext& ctx) {
    CLI::App* cmd = parent.add_subcommand(
        "show", "Every configuration key with its current value (TSV: section, key, value)");
    cmd->callback([&ctx] {
        TCliSession s(ctx, false);
        // The load result is checked only after the table is printed, so a file that failed to
        // load still lists the values held, and then the command exits with status 1.
        const TActionResult loaded = s.session.LoadConfig();
        std::vector<TTsvRow> rows;
        // Printed output: reals with the printed separator, whatever the file holds.
        for (const TConfigEntry& e :
             ConfigEntries(s.session.Config().Settings(), FormatSettings().decimalSeparator))
            rows.push_back({e.section, e.key, ListedValue(e)});
        WriteTsv(ctx.out, {"section", "key", "value"}, rows);
        Require(loaded);
    });
}

void RegisterSet(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        std::string section, key, value;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand(
        "set", "Change one configuration key, checked as the parameters dialog checks it");
    cmd->add_option("SECTION", o->section,
                    "GLOBAL, STAKES, CDL, SHREDDING, SERVICES, USER or PROXY")
        ->required();
    cmd->add_option("KEY", o->key, "Key name, e.g. MatrixCols")->required();
    cmd->add_option("VALUE", o->value, "New value")->required();
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        s.LockData();
        Require(s.session.LoadConfig());  // never write over a file that could not be read
        TConfigController& config = s.session.Config();
        // changed is a copy. The controller's settings change only through the save call below,
        // which receives the edited group.
        TConfigSettings changed = config.Settings();
        // SetConfigValue edits the copy and returns the key's group, so exactly one save call
        // below runs.
        switch (SetConfigValue(changed, o->section, o->key, o->value)) {
            case TConfigGroup::Config:
                Require(config.ApplyParams(changed.data));
                break;
            case TConfigGroup::GenerateDefaults:
                Require(
                    config.SaveGenerateDefaults(changed.generateMode, changed.generateParameters));
                break;
            case TConfigGroup::Shredding:
                Require(config.ApplyShredding(changed.formulas, changed.formulaDigits));
                break;
            case TConfigGroup::Services:
                Require(config.SaveServices(changed.services));
                break;
            case TConfigGroup::User:
                Require(config.SaveUser(changed.user));
                break;
            case TConfigGroup::Proxy:
                Require(config.SaveProxy(changed.proxy));
                break;
        }
    });
}

}  // namespace

void RegisterConfigCommand(CLI::App& app, TCliContext& ctx) {
    CLI::App* config = app.add_subcommand("config", "The configuration (Zentrix_8x20.ini)");
    // A bare "config" with no subcommand is a usage error.
    config->require_subcommand(1);
    RegisterShow(*config, ctx);
    RegisterSet(*config, ctx);
}

}  // namespace zentrix::cli
