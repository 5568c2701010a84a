/*
 * Registers the catalog subcommands. Most share one setup: take the data lock, load the
 * configuration and the working scenario, set a filter, refresh the catalog, then act on it.
 * Options are parsed into shared_ptr-held values that each callback captures, because callbacks
 * run after the Register functions have returned. Entry commands select by id under the filter
 * that lists everything, so hidden entries can be addressed. Results go to ctx.out as a number or
 * as TSV; refusals throw EZentrix, and failed actions end through Require with status 1.
 */
#include <memory>

#include "app/catalog_account.h"
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/tsv.h"
#include "util/errors.h"
#include "util/format.h"

namespace zentrix::cli {

namespace {

// The filter box item that lists everything, hidden entries too.
constexpr int kAllFilter = 1;

// The session with the settings and the working scenario; every command may store the computer
// identifier on its first request, so each holds the folder.
TCatalogController& OpenCatalog(TCliSession& s, int filterIndex) {
    // The lock is taken before anything is loaded, so the settings and scenario read here cannot
    // be changed by another copy while the command runs.
    s.LockData();
    Require(s.session.LoadConfig());
    Require(s.session.Scenario().LoadWorkingFile());
    TCatalogController& catalog = s.session.ScenarioCatalog();
    // The filter is set before the refresh so that the refreshed list follows it.
    catalog.SetFilterIndex(filterIndex);
    Require(catalog.RefreshCatalog());
    return catalog;
}

TCatalogController& OpenEntry(TCliSession& s, int id) {
    TCatalogController& catalog = OpenCatalog(s, kAllFilter);
    // Selection runs under kAllFilter, so an entry hidden from the default view is still found. An
    // id absent from the list ends the command with a message.
    if (!catalog.SelectId(id)) throw EZentrix(Format("Сценарий #%d не найден в каталоге", {id}));
    return catalog;
}

// The properties dialog's OK checks; a failed one ends the command.
void CheckData(TCliSession& s, TCatalogController& catalog, TScriptData& data) {
    // CheckScriptData returns an optional problem; an empty one means the data passed.
    if (const auto problem = catalog.CheckScriptData(data)) {
        s.session.Core().ErrorBox(problem->message);
        throw ECliExit(1);
    }
}

void RegisterList(CLI::App& parent, TCliContext& ctx) {
    // The default 2 matches the help text's default, all but hidden.
    auto filter = std::make_shared<int>(2);
    CLI::App* cmd =
        parent.add_subcommand("list", "The catalog's entries (TSV: id, then the list's columns)");
    cmd->add_option("--filter", *filter,
                    "Filter box item 0..7: 0 hidden, 1 all with hidden, 2 all but hidden "
                    "(default), 3 mine, 4 public, 5 rated by me, 6 not rated by me, 7 new")
        ->check(IntRange(0, 7));
    cmd->callback([&ctx, filter] {
        // With assumeYes false, any confirmation the catalog asks for ends the command with an
        // error.
        TCliSession s(ctx, false);
        TCatalogController& catalog = OpenCatalog(s, *filter);
        // The header is "id" followed by CatalogColumns, and each row is the entry's id followed
        // by CatalogRowTexts. The two line up column for column only when CatalogRowTexts gives
        // one text per column.
        TTsvRow header = {"id"};
        for (const auto& c : CatalogColumns()) header.push_back(c);
        std::vector<TTsvRow> rows;
        for (const auto& e : catalog.Entries()) {
            TTsvRow row = {std::to_string(e.Id)};
            for (auto& t : CatalogRowTexts(e)) row.push_back(std::move(t));
            rows.push_back(std::move(row));
        }
        WriteTsv(ctx.out, header, rows);
    });
}

void RegisterDownload(CLI::App& parent, TCliContext& ctx) {
    auto id = std::make_shared<int>(0);
    CLI::App* cmd =
        parent.add_subcommand("download", "Download an entry into the working scenario");
    cmd->add_option("ID", *id, "The entry's id")->required();
    cmd->callback([&ctx, id] {
        TCliSession s(ctx, false);
        TCatalogController& catalog = OpenEntry(s, *id);
        // An entry that CanDownload refuses ends the command before any download is tried.
        if (!catalog.CanDownload()) throw EZentrix("Сценарий не предназначен для этой программы");
        // Require ends a failed action with status 1. A successful one can still yield false,
        // which gets its own message here.
        const bool done = Require(catalog.Download());
        if (!done) throw EZentrix("Сценарий не содержит ни одной строки");
        // Prints the working scenario's row count after the download.
        ctx.out << s.session.Scenario().Count() << "\n";
    });
}

void RegisterPublish(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        std::string title, descr;
        bool isPrivate = false, universal = false;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand(
        "publish", "Publish the working scenario as a new entry; prints its id");
    cmd->add_option("--title", o->title, "Title (unique in the catalog)")->required();
    cmd->add_option("--descr", o->descr, "Description");
    cmd->add_flag("--private", o->isPrivate, "Visible only to me");
    cmd->add_flag("--universal", o->universal, "Usable in any program of the family");
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        TCatalogController& catalog = OpenCatalog(s, kAllFilter);
        if (!catalog.CanPublish()) throw EZentrix("Текущий сценарий не содержит ни одной строки");
        TScriptData data = catalog.NewScriptData();
        data.Title = o->title;
        data.Descr = o->descr;
        // Entries are public unless --private is given.
        data.Public = !o->isPrivate;
        data.Universal = o->universal;
        // The dialog's checks run before Publish, so a refused title or description ends the
        // command before anything is sent.
        CheckData(s, catalog, data);
        const bool done = Require(catalog.Publish(data));
        if (!done) throw EZentrix("Каталог не принял сценарий");
        // The id printed is that of the entry selected after Publish.
        ctx.out << catalog.SelectedEntry()->Id << "\n";
    });
}

void RegisterReplace(CLI::App& parent, TCliContext& ctx) {
    auto id = std::make_shared<int>(0);
    CLI::App* cmd = parent.add_subcommand(
        "replace", "Replace an own entry's scenario with the working scenario");
    cmd->add_option("ID", *id, "The entry's id")->required();
    cmd->callback([&ctx, id] {
        TCliSession s(ctx, false);
        TCatalogController& catalog = OpenEntry(s, *id);
        // MineCompatible chooses the reason given. An own entry of this program is refused only
        // for an empty working scenario; any other entry is refused for not being the user's own.
        if (!catalog.CanReplace())
            throw EZentrix(catalog.SelectedEntry()->MineCompatible
                               ? "Текущий сценарий не содержит ни одной строки"
                               : "Изменять можно только свои сценарии этой программы");
        // The entry's stored properties are reused as they are, since no option of replace changes
        // them.
        TScriptData data = catalog.SelectedScriptData();
        CheckData(s, catalog, data);
        const bool done = Require(catalog.Replace(data));
        if (!done) throw EZentrix("Каталог не принял сценарий");
    });
}

void RegisterDelete(CLI::App& parent, TCliContext& ctx) {
    auto id = std::make_shared<int>(0);
    auto yes = std::make_shared<bool>(false);
    CLI::App* cmd = parent.add_subcommand("delete", "Delete an own entry from the catalog");
    cmd->add_option("ID", *id, "The entry's id")->required();
    cmd->add_flag("--yes", *yes, "Answer \"Да\" to the confirmation");
    cmd->callback([&ctx, id, yes] {
        // --yes becomes assumeYes, which answers Delete's confirmation; without it the question
        // throws.
        TCliSession s(ctx, *yes);
        TCatalogController& catalog = OpenEntry(s, *id);
        if (!catalog.CanDelete())
            throw EZentrix("Удалять можно только свои сценарии этой программы");
        const bool done = Require(catalog.Delete());
        // A false result ends with status 1 and adds no message of its own.
        if (!done) throw ECliExit(1);
    });
}

void RegisterRate(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        int id = 0, value = 0;
        std::string comment;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand("rate", "Rate an entry from 1 to 5");
    cmd->add_option("ID", o->id, "The entry's id")->required();
    // Ratings outside 1..5 are refused by CLI11 before the callback runs.
    cmd->add_option("VALUE", o->value, "1..5")->required()->check(IntRange(1, 5));
    cmd->add_option("--comment", o->comment, "A comment to the rating");
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        TCatalogController& catalog = OpenEntry(s, o->id);
        const bool done = Require(catalog.Rate(o->value, o->comment));
        if (!done) throw EZentrix("Каталог не ответил на оценку");
    });
}

void RegisterKey(CLI::App& parent, TCliContext& ctx) {
    CLI::App* key = parent.add_subcommand(
        "key", "The catalog account's secret key, to carry it to another computer");
    key->require_subcommand(1);
    // One string serves both export and import; require_subcommand(1) lets only one of them run
    // per call.
    auto file = std::make_shared<std::string>();
    CLI::App* exportKey =
        key->add_subcommand("export", "Write the key to a file (made on first use)");
    exportKey->add_option("FILE", *file, "The key file to write (readable by its owner only)")
        ->required();
    exportKey->callback([&ctx, file] {
        TCliSession s(ctx, false);
        s.LockData();
        // Only the lock is taken; key handling does not load the configuration.
        ExportCatalogAccountKey(s.session.Core(), *file);
    });
    CLI::App* importKey = key->add_subcommand(
        "import", "Take the key from a file written by export: this computer acts as that user");
    // Import requires the file to exist already (CLI::ExistingFile); export does not.
    importKey->add_option("FILE", *file, "The key file")->required()->check(CLI::ExistingFile);
    importKey->callback([&ctx, file] {
        TCliSession s(ctx, false);
        s.LockData();
        ImportCatalogAccountKey(s.session.Core(), *file);
    });
}

void RegisterClaim(CLI::App& parent, TCliContext& ctx) {
    auto code = std::make_shared<std::string>();
    CLI::App* cmd = parent.add_subcommand(
        "claim",
        "Take over the entries published under your address before the catalog had accounts, "
        "with the code its operator sent to that address; prints their number");
    cmd->add_option("CODE", *code, "The one-time code")->required();
    cmd->callback([&ctx, code] {
        TCliSession s(ctx, false);
        s.LockData();
        // A configuration that cannot be read ends the command, because ClaimCatalogEntries is
        // given it. The number returned is printed.
        Require(s.session.LoadConfig());
        ctx.out << ClaimCatalogEntries(s.session.Core(), s.session.Config(), *code) << "\n";
    });
}

}  // namespace

void RegisterCatalogCommand(CLI::App& app, TCliContext& ctx) {
    CLI::App* catalog = app.add_subcommand(
        "catalog", "The online scenario catalog (SERVICES CatalogUrl, as USER Name and Email)");
    // A bare "catalog" with no subcommand is a usage error.
    catalog->require_subcommand(1);
    RegisterList(*catalog, ctx);
    RegisterDownload(*catalog, ctx);
    RegisterPublish(*catalog, ctx);
    RegisterReplace(*catalog, ctx);
    RegisterDelete(*catalog, ctx);
    RegisterRate(*catalog, ctx);
    RegisterKey(*catalog, ctx);
    RegisterClaim(*catalog, ctx);
}

}  // namespace zentrix::cli
