/*
 * Registers the "systems" group, whose local commands are list, play, check and generate; the
 * catalog commands are added through AddSystemsCatalogCommands. list reads each local system file
 * to count its combinations. play makes stakes from a local system for the numbers of a
 * combination file. check prints the guarantee table of a system file, or of a combination file
 * taken as a system. generate runs a timed or move-limited search for a system with a given
 * guarantee, reports progress on ctx.err, stops on Ctrl+C and prints a TSV row describing the
 * system saved.
 */
#include <filesystem>
#include <memory>

#include "cli/commands.h"
#include "cli/interrupt_scope.h"
#include "cli/stakes_open.h"
#include "cli/tsv.h"
#include "core/comb_file.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix::cli {

namespace {

void AddListCommand(CLI::App& systems, TCliContext& ctx) {
    CLI::App* cmd = systems.add_subcommand(
        "list", "The local systems (folder Systems of the data folder) as TSV");
    cmd->callback([&ctx] {
        TCliSession s(ctx, false);
        WriteTsvRow(ctx.out, {"Система", "Числа", "Блок", "Номер", "Комбинаций", "Ошибка"});
        for (const TLocalSystem& system : s.session.Systems().LocalSystems()) {
            std::string count, error;
            // A file that fails to read does not stop the listing: its count cell stays empty and
            // the error text fills the last cell.
            try {
                count = std::to_string(ReadSystemFile(system.path, system.numbers).size());
            } catch (const std::exception& e) {
                error = ErrorText(e);
            }
            // %.2d pads the numbers to two digits, so 9 prints as 09. A negative block or id
            // prints as an empty cell.
            WriteTsvRow(ctx.out, {system.name, Format("%.2d", {system.numbers}),
                                  system.block >= 0 ? std::to_string(system.block) : "",
                                  system.id >= 0 ? std::to_string(system.id) : "", count, error});
        }
    });
}

void AddPlayCommand(CLI::App& systems, TCliContext& ctx) {
    struct TOptions {
        std::string list;
        bool whole = false;
        bool filtered = false;
        int offset = 0;
        std::optional<std::string> comment;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = systems.add_subcommand(
        "play",
        "Stakes of the local system for the count of the list's numbers (in order of first "
        "appearance); prints the stakes made");
    cmd->add_option("--list", o->list, "Combination file (*.lcv) giving the numbers")->required();
    CLI::Option* whole = cmd->add_flag("--whole", o->whole, "Every combination of the system");
    CLI::Option* filtered =
        cmd->add_flag("--filtered", o->filtered, "Only the system's combinations in the list");
    whole->excludes(filtered);
    cmd->add_option("--offset", o->offset,
                    "Reference draw: how many draws back from the newest (the stakes are for the "
                    "draw after it)")
        ->check(IntRange(0, INT32_MAX));
    cmd->add_option("--comment", o->comment,
                    "Comment of the stakes (default \"Системная игра для N чисел [...]: name\")");
    cmd->callback([&ctx, o] {
        // Equal flags can only mean that neither was given, since excludes already refuses both.
        if (o->whole == o->filtered) throw EZentrix("Задайте одно из --whole или --filtered");
        TCliSession s(ctx, false);
        // Only the open's side effect matters here. The offset is set after the stakes session is
        // open, before the play is prepared.
        OpenStakesSession(s);
        SetOffsetOption(s.session.Archive(), o->offset);
        TCombsController& combs = s.session.Combs();
        // The file is read into the working combinations, whose numbers decide which local system
        // plays.
        Require(combs.ReadCombFile(o->list));
        if (combs.Combs().empty())
            throw EZentrix(Format("В файле \"%s\" нет комбинаций", {o->list}));
        // The page's toggle has no meaning here: the command is the play itself.
        s.session.Core().Settings().Options().SystemsEnabled = true;
        TSystemsController& systems = s.session.Systems();
        const std::optional<TSystemsController::TPlay> play =
            Require(systems.PreparePlay(o->whole));
        if (!play) throw ECliExit(1);
        TStakeDialogFields fields = play->fields;
        // The comment from the prepared play stays unless --comment was given.
        if (o->comment) fields.comment = *o->comment;
        const int made = Require(systems.Play(*play, fields));
        // A negative count from Play ends with status 1 and prints nothing to ctx.out.
        if (made < 0) throw ECliExit(1);
        ctx.out << made << "\n";
    });
}

// A system file over N positions: N from its name when it has the local form, else from
// --numbers (both given, they agree). The highest position used says nothing: a system for 12
// that leaves 12 out of its tickets is still one for 12.
TWheelCheck CheckSystemFile(const std::string& path, int numbers) {
    const std::string name = std::filesystem::path(path).filename().string();
    // Only a name in the local form yields N. For example, a file for 12 checked with --numbers 14
    // is refused, while the default --numbers 0 takes 12.
    if (const std::optional<TLocalSystem> local = ParseSystemFileName(name)) {
        if (numbers > 0 && numbers != local->numbers)
            throw EZentrix(Format("Файл \"%s\" - система на %d чисел, а не на %d",
                                  {name, local->numbers, numbers}));
        numbers = local->numbers;
    }
    // A name that is not in the local form, with no --numbers given, leaves N unknown.
    if (numbers <= 0)
        throw EZentrix(
            Format("Имя файла \"%s\" не говорит, на сколько чисел система: задайте "
                   "--numbers",
                   {name}));
    return CheckWheel(numbers, ReadSystemFile(path, numbers));
}

TWheelCheck CheckCombFile(const std::string& path) {
    TCombsArray list;
    ReadCombFile(path, list);
    if (list.empty()) throw EZentrix(Format("В файле \"%s\" нет комбинаций", {path}));
    TByteArray numbers;
    // ListAsSystem fills numbers with the list's numbers and returns the tickets; the count of
    // those numbers is the N given to CheckWheel.
    const TCombsArray tickets = ListAsSystem(list, numbers);
    return CheckWheel(int(numbers.size()), tickets);
}

TTsvRow CheckRow(const std::string& t, const TWheelRow& row) {
    // A negative guarantee prints as an empty cell.
    TTsvRow cells{t, row.guaranteed >= 0 ? std::to_string(row.guaranteed) : ""};
    // Nine shares are printed for matches 0 through 8, each with six decimals.
    for (int m = 0; m <= kCombSize; ++m) cells.push_back(Format("%.6f", {row.Share(m)}));
    cells.push_back(std::to_string(row.draws));
    return cells;
}

void AddCheckCommand(CLI::App& systems, TCliContext& ctx) {
    struct TOptions {
        std::string file;
        int numbers = 0;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = systems.add_subcommand(
        "check",
        "Guarantee table of a system file (*.dat) or of a combination file (*.lcv) taken as a "
        "system over its numbers: per t drawn of its numbers the guaranteed best matches, the "
        "share of those draws whose best ticket matches 0..8 and their number; last the row "
        "over all draws");
    cmd->add_option("FILE", o->file, "System file (*.dat) or combination file (*.lcv)")->required();
    cmd->add_option("--numbers", o->numbers,
                    "N of a system file whose name (8-NN-B_IIII.dat) does not tell it (9..20)")
        ->check(IntRange(9, kMaxNumber));
    cmd->callback([&ctx, o] {
        // The extension is compared case-insensitively, and anything other than .lcv is read as a
        // system file.
        const std::string ext = LowerCase(std::filesystem::path(o->file).extension().string());
        const TWheelCheck check =
            ext == ".lcv" ? CheckCombFile(o->file) : CheckSystemFile(o->file, o->numbers);
        TTsvRow header{"t", "Гарантия"};
        for (int m = 0; m <= kCombSize; ++m) header.push_back(std::to_string(m));
        header.push_back("Тиражей");
        WriteTsvRow(ctx.out, header);
        for (const TWheelRow& row : check.rows)
            WriteTsvRow(ctx.out, CheckRow(std::to_string(row.drawn), row));
        TWheelRow all = check.all;
        all.subsets = all.draws;  // shares of all draws, each subset weighted by its draws
        WriteTsvRow(ctx.out, CheckRow("все", all));
    });
}

// Progress lines on stderr: the greedy start under way, the first system, each smaller one, and
// otherwise now and then.
std::function<void(const TWheelSearchProgress&)> ProgressPrinter(std::ostream& err) {
    // The last printed progress sits behind a shared_ptr so the copied lambda keeps it between
    // calls. It starts value-initialized, so a tickets of 0 means nothing has been printed yet.
    auto last = std::make_shared<TWheelSearchProgress>();
    return [&err, last](const TWheelSearchProgress& p) {
        // A zero ticket count means the greedy start is under way; it is printed each time and
        // never stored as last.
        if (p.tickets == 0) {
            err << Format("Построение системы: начальная система, %d с\n", {int(p.seconds)})
                << std::flush;
            return;
        }
        const bool first = last->tickets == 0;
        // Lines that repeat the last printed size within 5 seconds are skipped. For example, after
        // 40 tickets printed at 10 s, 40 at 12 s is skipped, while 40 at 15 s and 39 at 11 s are
        // both printed.
        if (!first && p.tickets == last->tickets && p.seconds < last->seconds + 5) return;
        err << Format("Построение системы: %d комбинаций, нижняя граница %d, %d с, ",
                      {int(p.tickets), int(p.bound), int(p.seconds)})
            << p.moves << " шагов\n"
            << std::flush;
        *last = p;
    };
}

void AddGenerateCommand(CLI::App& systems, TCliContext& ctx) {
    struct TOptions {
        int numbers = 0;
        std::string guarantee;
        std::string out;
        bool replace = false;
        double seconds = 30;
        uint64_t seed = 1;
        uint64_t moves = 0;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = systems.add_subcommand(
        "generate",
        "Search a small system with a guarantee and save it (checked); prints its combinations' "
        "count, its file, the lower bound and the search moves made. Ctrl+C ends the search and "
        "saves the best system so far");
    cmd->add_option("--numbers", o->numbers, "N, the system's numbers (9..20)")
        ->required()
        ->check(IntRange(9, kMaxNumber));
    cmd->add_option("--guarantee", o->guarantee,
                    "K-if-T: whichever T of the N are drawn, a ticket holds K (1 <= K <= 7, "
                    "K <= T <= 8)")
        ->required();
    cmd->add_option("--out", o->out,
                    "File to write (default: Systems/8-NN-K_0000.dat in the data folder, "
                    "refused when a system for N is there); an existing file is refused, and so "
                    "is a name 8-NN-... for another N");
    cmd->add_flag("--replace", o->replace,
                  "Replace the --out file when it exists (never a file inside the data folder)");
    CLI::Option* seconds =
        cmd->add_option("--seconds", o->seconds,
                        "Search time in seconds (default 30; 0: the greedy system only)")
            ->check(RealRange(0, 86400));
    cmd->add_option("--seed", o->seed, "Seed of the search (default 1)");
    cmd->add_option("--moves", o->moves,
                    "Search moves at most: the same seed and moves give the same system (without "
                    "--seconds no time limit)")
        ->check(IntRange(0, INT64_MAX));
    cmd->callback([&ctx, o, seconds] {
        const TWheelGoal goal = ParseWheelGoal(o->numbers, o->guarantee);
        TWheelSearchOptions options;
        options.seed = o->seed;
        options.moves = o->moves;
        // A positive --moves without an explicit --seconds passes -1, meaning no time limit. For
        // example, --moves 1000 alone gives -1, and --moves 1000 --seconds 30 gives 30.
        options.seconds = o->moves > 0 && seconds->count() == 0 ? -1 : o->seconds;
        options.progress = ProgressPrinter(ctx.err);
        // The scope stays alive through Generate, so Ctrl+C is seen by the cancel callback that
        // polls TInterruptScope::Raised.
        TInterruptScope interrupt;
        options.cancel = [] { return TInterruptScope::Raised(); };
        TCliSession s(ctx, false);
        // Without --out, the file goes into the data folder, so the lock is always taken; with
        // --out, it is taken only when that path lies inside the folder.
        if (o->out.empty())
            s.LockData();
        else
            s.LockDataIfInside(o->out);
        const TSystemsController::TGenerated made =
            s.session.Systems().Generate(goal, o->out, o->replace, options);
        // A cancelled search still saved its best system, and the row below describes that system.
        if (made.search.cancelled) ctx.err << "Поиск прерван: сохранена лучшая найденная система\n";
        // The row holds the combination count, the saved path, the lower bound and the moves made,
        // in that order.
        WriteTsvRow(ctx.out,
                    {std::to_string(made.search.system.size()), made.path,
                     std::to_string(made.search.bound), std::to_string(made.search.moves)});
    });
}

}  // namespace

void RegisterSystemsCommand(CLI::App& app, TCliContext& ctx) {
    CLI::App* systems =
        app.add_subcommand("systems",
                           "System play with the local systems, their guarantees and building, "
                           "and the systems catalog");
    systems->require_subcommand(1);
    AddSystemsLocalCommands(*systems, ctx);
    AddSystemsCatalogCommands(*systems, ctx);
}

void AddSystemsLocalCommands(CLI::App& systems, TCliContext& ctx) {
    AddListCommand(systems, ctx);
    AddPlayCommand(systems, ctx);
    AddCheckCommand(systems, ctx);
    AddGenerateCommand(systems, ctx);
}

}  // namespace zentrix::cli
