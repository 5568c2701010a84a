/*
 * Registers the "export" subcommand, which writes one main-window table to an .xlsx workbook. The
 * callback resolves the typed table name through FindExportTable and loads that table's data with
 * LoadTable the way the program does at start. It then opens an export job through
 * TExportController, lets an optional parameter file and an optional --selected row list change
 * the job, and writes the workbook. Failures from opening the job or reading the parameter file
 * are held until the workbook is written, so the file appears and the command still ends with the
 * error. The printed number is the count of rows the job holds.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/export_controller.h"
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/stakes_open.h"
#include "cli/stats_table.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix::cli {

namespace {

// Filled by CLI11 from the command line and shared with the callback through a shared_ptr, so the
// values outlive registration; stats carries --method, --window, --offset and --norm, which only
// the stats table uses.
struct TExportCliOptions {
    std::string table;
    std::string out;
    std::string options;
    std::string selected;
    std::string in;  // combs
    TTableOptions stats;
};

// Joins the names of all export tables with ", " for the unknown-table message; for entries named
// a and b it gives "a, b".
std::string TableNames() {
    std::string names;
    for (const TExportTableEntry& e : ExportTables()) names += (names.empty() ? "" : ", ") + e.name;
    return names;
}

// Turns one 1-based row number into a 0-based index checked against the table's row count: with
// count 10, "4" gives 3, while "0", "11" or non-numeric text throw, quoting the whole comma item
// `item`.
size_t RowNumber(const std::string& text, size_t count, const std::string& item) {
    const std::optional<int64_t> n = TryStrToInt64(Trim(text));
    if (!n || *n < 1 || static_cast<uint64_t>(*n) > count)
        throw EZentrix(
            Format("Неверный номер строки \"%s\" в --selected: строки таблицы от 1 до %d",
                   {item, static_cast<long long>(count)}));
    return static_cast<size_t>(*n - 1);
}

// "1,4-7,10": row numbers (1-based, in display order) and ranges, separated by commas.
std::vector<size_t> ParseRows(const std::string& text, size_t count) {
    std::vector<size_t> rows;
    for (const std::string& word : SplitAny(text, ",")) {
        const std::string item = Trim(word);
        if (item.empty()) continue;
        // Searching from position 1 keeps a leading minus from being read as the range dash, so
        // "-3" goes whole to RowNumber and is rejected as below 1.
        const size_t dash = item.find('-', 1);
        const size_t first = RowNumber(item.substr(0, dash), count, item);
        const size_t last =
            dash == std::string::npos ? first : RowNumber(item.substr(dash + 1), count, item);
        if (last < first)
            throw EZentrix(Format("Неверный диапазон строк \"%s\" в --selected", {item}));
        // Example with 12 rows: "1,4-7,10" yields 0, 3, 4, 5, 6, 9; a range with no end, as in
        // "4-", fails in RowNumber because the empty text is not a number.
        for (size_t r = first; r <= last; ++r) rows.push_back(r);
    }
    if (rows.empty()) throw EZentrix("Пустой список строк в --selected");
    // As a selection in the window: each row once, in display order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Loads what the table shows, as the program does at start.
void LoadTable(TCliSession& s, const TExportCliOptions& o) {
    // Compared against the entry's own name, which the callback has already put in place of the
    // typed text.
    const std::string& name = o.table;
    if (name == "stats") {
        if (o.stats.code.empty()) throw EZentrix("Для таблицы stats нужен --method CODE");
        PrepareStats(s, o.stats);
        Require(ComputeTable(s, o.stats));
    } else if (name == "stakes" || name == "ratings") {
        OpenStakesSession(s);
    } else if (name == "combs") {
        if (o.in.empty()) throw EZentrix("Для таблицы combs нужен --in FILE.lcv");
        // Settings load first and the comb file is read next, but the comb file's failure is
        // raised before a settings failure.
        TActionResult settings = s.session.LoadWindowSettings();
        Require(s.session.Combs().ReadCombFile(o.in));
        Require(settings);
    } else {
        TActionResult settings = s.session.LoadWindowSettings();
        // Both loads run even when settings fail; FirstFailure raises the settings failure ahead
        // of the archive's.
        Require(FirstFailure(std::move(settings), s.session.Archive().LoadArchive()));
    }
}

}  // namespace

void RegisterExportCommand(CLI::App& app, TCliContext& ctx) {
    auto o = std::make_shared<TExportCliOptions>();
    CLI::App* cmd = app.add_subcommand(
        "export",
        "Write a table of the main window as an .xlsx workbook, with the export options "
        "stored for it in the settings file (or a parameter file)");
    cmd->add_option("TABLE", o->table, "draws, combs, stats, stakes or ratings")->required();
    cmd->add_option("--out", o->out, "Workbook to write (.xlsx)")->required();
    cmd->add_option("--options", o->options, "Export parameter file (.exp) to apply");
    cmd->add_option("--selected", o->selected,
                    "Only these rows: 1-based numbers in display order and ranges, "
                    "e.g. \"1,4-7,10\"");
    cmd->add_option("--in", o->in, "combs: the combination file (.lcv) to export");
    cmd->add_option("--method", o->stats.code, "stats: the method code, e.g. NUMS");
    cmd->add_option("--window", o->stats.window, "stats: number of draws counted")
        ->check(IntRange(1, INT32_MAX));
    cmd->add_option("--offset", o->stats.offset, "stats: the reference draw's offset")
        ->check(IntRange(0, INT32_MAX));
    cmd->add_flag("--norm", o->stats.norm, "stats: compare with the full set of combinations");
    cmd->callback([&ctx, o] {
        const TExportTableEntry* entry = FindExportTable(o->table);
        if (!entry)
            throw EZentrix(Format("Неизвестная таблица \"%s\": ожидается одна из: %s",
                                  {o->table, TableNames()}));
        // Replaces the typed name by the table's own, so the comparisons in LoadTable match.
        o->table = entry->name;
        TCliSession s(ctx, false);
        LoadTable(s, *o);
        // Called after the data is loaded and before the workbook is written.
        s.LockDataIfInside(o->out);
        TExportController exporter(s.session);
        // Checked only after loading, since whether the table is empty depends on what LoadTable
        // brought in.
        if (!exporter.CanExport(*entry))
            throw EZentrix(Format("Таблица %s пуста: экспортировать нечего", {entry->name}));
        // Options that could not be taken are shown: the workbook is written, the command fails.
        auto [opened, job] = exporter.Open(*entry, {});
        if (!o->options.empty()) {
            auto [read, applied] = exporter.LoadOptionsFile(job, o->options);
            // A parameter file that could not be applied ends the command with status 1 before any
            // workbook is written.
            if (!applied) throw ECliExit(1);
            opened = FirstFailure(std::move(opened), std::move(read));
        }
        if (!o->selected.empty()) {
            // Row numbers are checked against the job's own row count, so they refer to the rows
            // as the job holds them.
            job.selected = ParseRows(o->selected, job.table.rows.size());
            // rowMode 1 goes with a job.selected list; without --selected it is set to 0 whatever
            // the parameter file held.
            job.options.rowMode = 1;
        } else {
            job.options.rowMode = 0;
        }
        try {
            exporter.WriteWorkbook(job, o->out);
        } catch (const std::exception& e) {
            throw EZentrix(Format("Ошибка экспорта данных в Microsoft Excel!\n%s", {ErrorText(e)}));
        }
        // Raised only after the workbook is written; an exception from writing itself arrives
        // above, wrapped with the export message.
        Require(opened);
        ctx.out << job.Rows().size() << "\n";
    });
}

}  // namespace zentrix::cli
