/*
 * Registers the "scenario" subcommands for viewing, editing, loading, saving and running the
 * working scenario. Editing commands open it through OpenScenario, which loads the config and the
 * filter registry and locks the data folder when the command changes something; show reads its
 * file directly, and forecast and test load the full run session through OpenRun first. The run
 * commands print their stakes or passes before raising any error. Line numbers taken and printed
 * by the commands are 1-based, matching "scenario show".
 */
#include <memory>
#include <optional>

#include "app/significance_service.h"
#include "cli/cli_session.h"
#include "cli/commands.h"
#include "cli/interrupt_scope.h"
#include "cli/stakes_open.h"
#include "cli/tsv.h"
#include "scenario/filter_part.h"
#include "scenario/scenario.h"
#include "scenario/scenario_file.h"
#include "scenario/scenario_rows.h"
#include "scenario/test_count_dialog.h"
#include "stakes/stake_view.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"

namespace zentrix::cli {

namespace {

// Follows the list layout: number, options, one column per filter slot, comment; with seven slots,
// as the show help names, that makes 10 columns.
TTsvRow ScenarioHeader() {
    TTsvRow header = {"number", "options"};
    for (int k = 1; k <= kFilterSlotCount; ++k) header.push_back(Format("filter %d", {k}));
    header.push_back("comment");
    return header;
}

// The row the scenario list shows for a line, its comment moved to the end.
TTsvRow ScenarioRow(int number, const std::string& line, const TStatList& registry) {
    // The list row starts with the comment, which is moved after the filters: {comment, options,
    // f1..f7} becomes {number, options, f1..f7, comment}.
    std::vector<std::string> cells = ScenarioListRow(line, registry);
    TTsvRow row = {std::to_string(number)};
    row.insert(row.end(), cells.begin() + 1, cells.end());
    row.push_back(cells.front());
    return row;
}

// The session with its registry (the list decodes filters through it) and, for a command that
// changes the working scenario, the folder held. A working file that does not read ends the
// command before anything could overwrite it; a damaged one is reported as a warning and copied
// aside before the change is written.
TScenarioController& OpenScenario(TCliSession& s, bool changes) {
    // The lock is taken before the config, the registry and the working file are loaded.
    if (changes) s.LockData();
    TActionResult loaded = s.session.LoadConfig();
    Require(FirstFailure(std::move(loaded), s.session.InitRegistry()));
    Require(s.session.Scenario().LoadWorkingFile(changes));
    return s.session.Scenario();
}

void RegisterShow(CLI::App& parent, TCliContext& ctx) {
    auto file = std::make_shared<std::string>();
    CLI::App* cmd = parent.add_subcommand(
        "show", "The scenario as its list shows it (TSV: number, options, filters 1-7, comment)");
    cmd->add_option("--file", *file, "A scenario file (*.lsc) instead of the working scenario");
    cmd->callback([&ctx, file] {
        TCliSession s(ctx, false);
        TActionResult loaded = s.session.LoadConfig();
        Require(FirstFailure(std::move(loaded), s.session.InitRegistry()));
        // Without --file the working scenario's path in the data folder is used.
        const std::string path = file->empty() ? WorkingScenarioPath(ctx.DataFolder()) : *file;
        TScenarioFileRead read;
        // No working scenario yet is an empty one; a file asked for must exist.
        if (!file->empty() || !NothingAt(path)) {
            try {
                // Any exception from reading is rethrown as EFileError naming the path.
                read = ReadCheckedScenarioFile(path, s.session.Stats().Registry());
            } catch (const std::exception& e) {
                throw EFileError(Format(kScenarioReadError, {path, ErrorText(e)}));
            }
        }
        std::vector<TTsvRow> rows;
        // Lines are numbered from 1, the numbers delete takes.
        for (size_t i = 0; i < read.lines.size(); ++i)
            rows.push_back(
                ScenarioRow(static_cast<int>(i + 1), read.lines[i], s.session.Stats().Registry()));
        WriteTsv(ctx.out, ScenarioHeader(), rows);
        // A damaged file lists what it holds, then ends with its error.
        if (!read.damage.empty())
            Require(s.session.Core().Fail(Format(kScenarioReadError, {path, read.damage})));
    });
}

void RegisterAdd(CLI::App& parent, TCliContext& ctx) {
    auto line = std::make_shared<std::string>();
    CLI::App* cmd = parent.add_subcommand(
        "add", "Append a line to the working scenario (\"\" appends a separator)");
    cmd->add_option("LINE", *line,
                    "command|filter 1|...|filter 7|comment; an empty field may be left empty")
        ->required();
    cmd->callback([&ctx, line] {
        TCliSession s(ctx, false);
        TScenarioController& scenario = OpenScenario(s, true);
        // The typed line is brought to its stored form through the registry; an empty result means
        // a separator.
        const std::string canonical = TypedScenarioLine(*line, s.session.Stats().Registry());
        // A separator is refused whenever CanAddSeparator says no.
        if (canonical.empty() && !scenario.CanAddSeparator())
            throw EZentrix("Разделитель добавляется только после строк сценария");
        const int index = Require(scenario.AddScriptLine(canonical));
        // The 0-based index is printed 1-based together with the line as stored, which may differ
        // from what was typed.
        ctx.out << index + 1 << "\t" << canonical << "\n";
    });
}

void RegisterDelete(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        std::vector<int> numbers;
        bool yes = false;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand("delete", "Delete lines of the working scenario");
    cmd->add_option("N", o->numbers, "Numbers of the lines, as \"scenario show\" gives them")
        ->required();
    // Unlike regular delete, --yes is optional here; without it the session gets false as its
    // answer.
    cmd->add_flag("--yes", o->yes, "Answer \"Да\" to the confirmation");
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, o->yes);
        TScenarioController& scenario = OpenScenario(s, true);
        std::vector<int> rows;
        // All numbers are checked before any deletion; number 3 becomes row 2.
        for (int number : o->numbers) {
            if (number < 1 || number > scenario.Count())
                throw EZentrix(Format(kLineNotFound, {number}));
            rows.push_back(number - 1);
        }
        const int before = scenario.Count();
        Require(scenario.DeleteLines(rows));
        // Prints the drop in the line count rather than the number of arguments.
        ctx.out << before - scenario.Count() << "\n";
    });
}

void RegisterClear(CLI::App& parent, TCliContext& ctx) {
    auto yes = std::make_shared<bool>(false);
    CLI::App* cmd = parent.add_subcommand("clear", "Delete every line of the working scenario");
    cmd->add_flag("--yes", *yes, "Answer \"Да\" to the confirmation");
    cmd->callback([&ctx, yes] {
        TCliSession s(ctx, *yes);
        TScenarioController& scenario = OpenScenario(s, true);
        // Counted before, so the printed figure is the number of lines removed.
        const int before = scenario.Count();
        Require(scenario.DeleteAll());
        ctx.out << before - scenario.Count() << "\n";
    });
}

// open and append: the file's lines into the working scenario; prints its line count.
void RegisterRead(CLI::App& parent, TCliContext& ctx, const char* name, const char* description,
                  TActionResult (TScenarioController::*read)(const std::string&)) {
    auto file = std::make_shared<std::string>();
    CLI::App* cmd = parent.add_subcommand(name, description);
    cmd->add_option("FILE", *file, "Scenario file (*.lsc)")->required();
    // read is a member pointer, so open and append share this body and differ only in the
    // controller method called.
    cmd->callback([&ctx, file, read] {
        TCliSession s(ctx, false);
        TScenarioController& scenario = OpenScenario(s, true);
        Require((scenario.*read)(*file));
        // Prints the working scenario's count after the read; after append it includes the lines
        // already there.
        ctx.out << scenario.Count() << "\n";
    });
}

void RegisterSave(CLI::App& parent, TCliContext& ctx) {
    auto file = std::make_shared<std::string>();
    CLI::App* cmd = parent.add_subcommand("save", "Write the working scenario to a file");
    cmd->add_option("FILE", *file, "Scenario file (*.lsc)")->required();
    cmd->callback([&ctx, file] {
        TCliSession s(ctx, false);
        // Opened without the lock, as saving writes another file and leaves the working scenario
        // unchanged.
        TScenarioController& scenario = OpenScenario(s, false);
        // An empty working scenario is refused before any file is written.
        if (!scenario.CanSave()) throw EZentrix("Сценарий не содержит строк");
        Require(scenario.SaveFile(*file));
        ctx.out << scenario.Count() << "\n";
    });
}

// The session a run needs, loaded as the program loads it at start: the folder held, the
// stakes, the archive, the ratings, the working list from the saved defaults, the stakes whose
// draws arrived checked and the working scenario.
TScenarioRun& OpenRun(TCliSession& s, bool log, const std::optional<uint64_t>& seed) {
    OpenStakesSession(s);
    TMainSession& session = s.session;
    // InitArrays comes before GenerateCombs.
    session.Combs().InitArrays();
    const TConfigSettings& config = session.Config().Settings();
    // Generated with the generate mode and parameters saved in the config.
    TActionResult loaded =
        session.Combs().GenerateCombs(true, config.generateMode, config.generateParameters);
    // Generation, stake checking and the working file all run, and FirstFailure raises the
    // earliest of their failures.
    loaded = FirstFailure(std::move(loaded), session.Stakes().CheckStakes().result);
    Require(FirstFailure(std::move(loaded), session.Scenario().LoadWorkingFile()));
    // The empty scenario and empty archive checks come only after loading succeeded.
    if (session.Scenario().Count() == 0) throw EZentrix("Сценарий не содержит строк");
    if (session.Archive().Count() == 0) throw EZentrix("Архив тиражей пуст");
    TScenarioRun& run = session.Run();
    run.SetLogOverride(log);
    // Without --seed the run keeps its own seed.
    if (seed) run.SetSeed(*seed);
    return run;
}

// Options shared by forecast and test, added to both by AddRunOptions.
struct TRunOptions {
    bool log = false;
    std::optional<uint64_t> seed;
};

void AddRunOptions(CLI::App* cmd, TRunOptions& o) {
    cmd->add_flag("--log", o.log,
                  "Write the execution log ScriptLog_<time>.txt (its path to stderr)");
    cmd->add_option("--seed", o.seed,
                    "Seed of the RAND action, for a reproducible run (each pass draws from a "
                    "generator seeded from it and the pass's offset)");
}

void RegisterForecast(CLI::App& parent, TCliContext& ctx) {
    struct TOptions : TRunOptions {
        int offset = 0;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand(
        "forecast",
        "Run the working scenario once for the draw after the reference draw; prints "
        "the stakes made (TSV as \"stakes list\")");
    cmd->add_option("--offset", o->offset, "Reference draw: how many draws back from the newest")
        ->check(IntRange(0, INT32_MAX));
    AddRunOptions(cmd, *o);
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        TScenarioRun& run = OpenRun(s, o->log, o->seed);
        // Set after OpenRun and before Forecast, so the run works from this reference draw.
        SetOffsetOption(s.session.Archive(), o->offset);
        const TActionResult result = run.Forecast();
        const TStakesController& stakes = s.session.Stakes();
        const auto& headers = StakeHeaders();
        // The header is written even when the run makes no stake.
        WriteTsvRow(ctx.out, TTsvRow(headers.begin(), headers.end()));
        // Lists only records from the run's first record on, skipping separators; RowCells takes a
        // 1-based row, hence i + 1.
        for (int64_t i = run.FirstRunRecord(); i < stakes.Count(); ++i)
            if (!stakes.File().Read(i).IsSeparator()) WriteTsvRow(ctx.out, stakes.RowCells(i + 1));
        // Raised after the stakes made so far are printed.
        Require(result);
    });
}

void RegisterTest(CLI::App& parent, TCliContext& ctx) {
    struct TOptions : TRunOptions {
        int passes = 0;
        int threads = 0;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand(
        "test",
        "Run the working scenario for each of the last N draws (offsets N..1); prints "
        "each pass's offset and stakes, then the stakes made and checked");
    cmd->add_option("--passes", o->passes, "Number of tests N (1 .. draws - 1)")
        ->required()
        ->check(IntRange(1, INT32_MAX));
    cmd->add_option("--threads", o->threads,
                    "Worker threads for the passes (default: the window's setting, else one per "
                    "core); the result is the same for any number")
        ->check(IntRange(1, kMaxTestThreads));
    AddRunOptions(cmd, *o);
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        TScenarioRun& run = OpenRun(s, o->log, o->seed);
        // 0 when --threads is absent; the range check applies only to a value given.
        run.SetThreads(o->threads);
        const TTestCountDialog dialog(s.session.Archive().Count());
        if (!dialog.Accept(std::to_string(o->passes)))
            throw EZentrix(Format("Количество тестов должно быть от %d до %d",
                                  {dialog.minimum, dialog.maximum}));
        // Ctrl+C stops the test after the pass under way, which the last checkpoint writes.
        struct TStopOnInterrupt : TScenarioRunObserver {
            TScenarioRun& run;
            explicit TStopOnInterrupt(TScenarioRun& r) : run(r) {}
            // Called by the run while it works; on Ctrl+C it only requests a stop, leaving the run
            // to decide where to end.
            void Polled() override {
                if (TInterruptScope::Raised()) run.RequestStop();
            }
        } stopOnInterrupt(run);
        // Interrupt handling lasts for this scope, which covers the run and the output after it.
        TInterruptScope interrupt;
        run.SetObserver(&stopOnInterrupt);
        const TActionResult result = run.RunTest(o->passes);
        // Detached before stopOnInterrupt goes out of scope, so the run keeps no pointer to it.
        run.SetObserver(nullptr);
        if (TInterruptScope::Raised())
            ctx.err << Format("Тест остановлен: выполнено проходов %d из %d, их ставки записаны\n",
                              {static_cast<int>(run.Passes().size()), o->passes});
        std::vector<TTsvRow> rows;
        for (const TRunPass& pass : run.Passes())
            rows.push_back({std::to_string(pass.offset), std::to_string(pass.stakes)});
        WriteTsv(ctx.out, {"offset", "stakes"}, rows);
        // The totals follow the per-pass table: stakes added, then stakes checked.
        ctx.out << "made\t" << run.StakesAdded() << "\n";
        ctx.out << "checked\t" << run.StakesChecked() << "\n";
        Require(result);
        // The above-chance line comes only after a successful run and only when ReportAboveChance
        // returns a count.
        if (const std::optional<int> above =
                Require(ReportAboveChance(SignificanceSources(s.session))))
            ctx.out << "above-chance\t" << *above << "\n";
    });
}

}  // namespace

void RegisterScenarioCommand(CLI::App& app, TCliContext& ctx) {
    CLI::App* scenario = app.add_subcommand("scenario", "Scenarios (Zentrix_8x20.lss, *.lsc)");
    // Exactly one subcommand must follow "scenario".
    scenario->require_subcommand(1);
    RegisterShow(*scenario, ctx);
    RegisterAdd(*scenario, ctx);
    RegisterDelete(*scenario, ctx);
    RegisterClear(*scenario, ctx);
    // open and append use the same registration, differing only in the controller method and the
    // help text.
    RegisterRead(*scenario, ctx, "open", "Replace the working scenario by a file's lines",
                 &TScenarioController::OpenFile);
    RegisterRead(*scenario, ctx, "append",
                 "Append a file's lines to the working scenario (after one separator)",
                 &TScenarioController::AppendFile);
    RegisterSave(*scenario, ctx);
    RegisterForecast(*scenario, ctx);
    RegisterTest(*scenario, ctx);
}

}  // namespace zentrix::cli
