/*
 * Registers the draws subcommands. Commands that change the archive take the data lock, load
 * through LoadArchiveToChange, build the new record as a TDrawChange checked by ChangedDraw, save
 * it, and print the draw. A draw named by its number becomes a list row through RowOfNumber. list
 * streams rows from the reference offset. export, import and download move draws between the
 * archive and a CSV file or the site.
 */
#include <cstdint>
#include <memory>
#include <optional>

#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/tsv.h"
#include "core/archive.h"
#include "core/comb_text.h"
#include "core/draw_dialog.h"
#include "present/list_rows.h"
#include "util/datetime.h"
#include "util/errors.h"
#include "util/format.h"

namespace zentrix::cli {

namespace {

// Shared by add and edit. dateOption lets DateChange tell a missing --date from one given as an
// empty string.
struct TDrawOptions {
    int number = 0;
    std::string line;
    std::string date;
    int newNumber = 0;
    CLI::Option* dateOption = nullptr;
};

// The record with the options' changes, checked as the draw dialog checks them: a refused
// change ends the command with the error box.
TDraw CheckedChange(TCliSession& s, const TDraw& stored, const TDrawChange& change) {
    // ChangedDraw signals a bad value with EConvertError. It is shown as an error box and the
    // command ends with status 1.
    try {
        return ChangedDraw(stored, change);
    } catch (const EConvertError& e) {
        s.session.Core().ErrorBox(e.what());
        throw ECliExit(1);
    }
}

std::optional<std::string> DateChange(const TDrawOptions& o) {
    // No --date means keep the stored date, while --date "" is a change to no date.
    if (o.dateOption->count() == 0) return std::nullopt;
    return o.date;
}

int RowOfNumber(TCliSession& s, int number) {
    TArchiveController& archive = s.session.Archive();
    // FindDrawIndex gives an index into Draws, or a negative value when the number is absent.
    const int index = FindDrawIndex(archive.Draws(), number);
    if (index < 0) {
        s.session.Core().ErrorBox(Format("Тираж № %d не найден в архиве тиражей!", {number}));
        throw ECliExit(1);
    }
    // Rows run opposite to Draws indices. With 10 draws, index 9 becomes row 0 and index 0 becomes
    // row 9.
    return archive.Count() - 1 - index;
}

// absent is the help's wording for what happens without --date.
CLI::Option* AddDateOption(CLI::App* cmd, std::string& date, const char* absent) {
    return cmd->add_option(
        "--date", date,
        std::string("Date and time of the draw, exactly \"dd.mm.yyyy hh:nn\"; \"\" for none (") +
            absent + ")");
}

void RegisterList(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        int offset = 0;
        bool sorted = false;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand(
        "list", "The draws list as TSV, newest first, from the reference draw back");
    cmd->add_option("--offset", o->offset, "Reference draw: how many draws back from the newest")
        ->check(IntRange(0, INT32_MAX));
    cmd->add_flag("--sorted", o->sorted, "Numbers in ascending order (\"Упорядочить MIN->MAX\")");
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        TArchiveController& archive = s.session.Archive();
        // A damaged file lists what it holds, then ends with its error.
        const TActionResult loaded = archive.LoadArchive();
        SetOffsetOption(archive, o->offset);
        // SortedDraws is set before any row is produced, so RowTexts follows --sorted.
        s.session.Core().Settings().Options().SortedDraws = o->sorted;
        // Row by row: a long archive is never held a second time as texts. A reader that went
        // away ends the listing.
        WriteTsvRow(ctx.out, DrawsListHeader());
        // The loop starts at the offset row, so --offset 3 begins with the fourth newest draw.
        for (int row = o->offset; row < archive.Count() && ctx.out; ++row)
            WriteTsvRow(ctx.out, archive.RowTexts(row));
        Require(loaded);
    });
}

void RegisterAdd(CLI::App& parent, TCliContext& ctx) {
    auto o = std::make_shared<TDrawOptions>();
    CLI::App* cmd = parent.add_subcommand("add", "Append a draw to the archive");
    cmd->add_option("NUMBER", o->number, "Draw number")
        ->required()
        ->check(IntRange(1, kMaxDrawNumber));
    cmd->add_option("NUMBERS", o->line, "\"n1;n2;...;n8;e\": 8 distinct numbers 1..20, extra 1..4")
        ->required();
    o->dateOption = AddDateOption(cmd, o->date, "default: now");
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        s.LockData();
        TArchiveController& archive = s.LoadArchiveToChange();
        // The blank record is given the current time first, so a draw added without --date carries
        // the time it was added.
        TDraw blank = archive.NewDrawRecord();
        blank.SetDateText(DateTimeText(Now()));
        // Number and line are always part of the change; the date is included only when --date
        // appeared.
        const TDraw draw = CheckedChange(s, blank, {o->number, o->line, DateChange(*o)});
        Require(archive.AddDraw(draw));
        ctx.out << DrawText(draw) << "\n";
    });
}

void RegisterEdit(CLI::App& parent, TCliContext& ctx) {
    auto o = std::make_shared<TDrawOptions>();
    CLI::App* cmd = parent.add_subcommand("edit", "Change a draw of the archive in place");
    cmd->add_option("NUMBER", o->number, "Number of the draw to change")
        ->required()
        ->check(IntRange(INT32_MIN, INT32_MAX));
    cmd->add_option("NUMBERS", o->line, "New \"n1;n2;...;n8;e\" (default: as stored)");
    o->dateOption = AddDateOption(cmd, o->date, "default: as stored");
    cmd->add_option("--new-number", o->newNumber, "New draw number")
        ->check(IntRange(1, kMaxDrawNumber));
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        s.LockData();
        TArchiveController& archive = s.LoadArchiveToChange();
        const int row = RowOfNumber(s, o->number);
        TDrawChange change;
        // 0 stands for a missing --new-number, since valid numbers start at 1. Likewise an empty
        // NUMBERS keeps the stored line.
        if (o->newNumber > 0) change.number = o->newNumber;
        if (!o->line.empty()) change.line = o->line;
        change.date = DateChange(*o);
        // The stored record of that row is the base, so every field that is not given stays as
        // stored.
        const TDraw draw = CheckedChange(s, archive.Draws()[archive.IndexOfRow(row)], change);
        Require(archive.EditDraw(row, draw));
        ctx.out << DrawText(draw) << "\n";
    });
}

void RegisterDelete(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        std::vector<int> numbers;
        bool yes = false;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand("delete", "Delete draws from the archive");
    cmd->add_option("NUMBER", o->numbers, "Numbers of the draws to delete")
        ->required()
        ->check(IntRange(INT32_MIN, INT32_MAX));
    cmd->add_flag("--yes", o->yes, "Answer \"Да\" to the confirmation");
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, o->yes);
        s.LockData();
        TArchiveController& archive = s.LoadArchiveToChange();
        std::vector<int> rows;
        // Every number is resolved before anything is deleted, so one unknown number ends the
        // command with the archive untouched.
        for (int number : o->numbers) rows.push_back(RowOfNumber(s, number));
        const int before = archive.Count();
        Require(archive.DeleteDraws(rows));
        // The count printed is the archive's size before minus its size after.
        ctx.out << before - archive.Count() << "\n";
    });
}

void RegisterExport(CLI::App& parent, TCliContext& ctx) {
    auto file = std::make_shared<std::string>();
    CLI::App* cmd = parent.add_subcommand("export", "Write the whole archive to a CSV file");
    cmd->add_option("FILE", *file, "The CSV file (replaced)")->required();
    cmd->callback([&ctx, file] {
        TCliSession s(ctx, false);
        // The CSV is the only file written, so the lock is needed only when it lies in the data
        // folder.
        s.LockDataIfInside(*file);
        TArchiveController& archive = s.session.Archive();
        // A load failure stops the export, unlike list, which prints what loaded.
        Require(archive.LoadArchive());
        Require(archive.ExportDraws(*file));
        ctx.out << archive.Count() << "\n";
    });
}

void RegisterImport(CLI::App& parent, TCliContext& ctx) {
    auto file = std::make_shared<std::string>();
    CLI::App* cmd = parent.add_subcommand(
        "import", "Append the draws of a CSV file that the archive does not hold");
    cmd->add_option("FILE", *file, "The CSV file")->required();
    cmd->callback([&ctx, file] {
        TCliSession s(ctx, false);
        s.LockData();
        // ImportDraws carries the number appended along with its result; Require ends the command
        // if the import failed.
        const int appended = Require(s.LoadArchiveToChange().ImportDraws(*file));
        ctx.out << appended << "\n";
    });
}

void RegisterDownload(CLI::App& parent, TCliContext& ctx) {
    CLI::App* cmd = parent.add_subcommand(
        "download",
        "Download the new draws from the lottery site (SERVICES SiteUrl, through the PROXY "
        "settings); prints \"from<TAB>to<TAB>appended\" per request, then the number appended");
    cmd->callback([&ctx] {
        TCliSession s(ctx, false);
        s.LockData();
        Require(s.session.LoadConfig());
        // Called for its load and check; the reference it returns is not needed here.
        s.LoadArchiveToChange();
        // The stakes are checked after the download; a file that cannot be opened is reported
        // with the download's outcome.
        const TActionResult stakes = s.session.OpenStakes().result;
        TDownloadController& download = s.session.Download();
        // No one to ask: a failure ends the command after what arrived was saved.
        download.SetAskRetry(false);
        // downloaded is the action's result and appended the count. The per-request lines and the
        // total are printed before the result is checked, so what arrived is shown even when the
        // download then fails.
        auto [downloaded, appended] = download.DrawsDownload();
        for (const TDownloadController::TRequest& r : download.Requests())
            ctx.out << r.from << "\t" << r.to << "\t" << r.appended << "\n";
        ctx.out << appended << "\n";
        // stakes goes first, so a stakes file that cannot be opened decides the exit ahead of the
        // download's failure.
        Require(FirstFailure(stakes, std::move(downloaded)));
    });
}

}  // namespace

void RegisterDrawsCommand(CLI::App& app, TCliContext& ctx) {
    CLI::App* draws = app.add_subcommand(
        "draws", "The draws archive: list, add, edit, delete, export, import, download");
    // A bare "draws" with no subcommand is a usage error.
    draws->require_subcommand(1);
    RegisterList(*draws, ctx);
    RegisterAdd(*draws, ctx);
    RegisterEdit(*draws, ctx);
    RegisterDelete(*draws, ctx);
    RegisterExport(*draws, ctx);
    RegisterImport(*draws, ctx);
    RegisterDownload(*draws, ctx);
}

}  // namespace zentrix::cli
