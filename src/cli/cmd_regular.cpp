/*
 * Registers the "regular" subcommands, which list, add, delete and run regular stake rules.
 * Commands that change rules go through OpenRegulars, which loads either the full stakes session
 * or just the settings and config, sets the table option on and loads the rules controller; list
 * loads only the settings and prints the table even when loading fails. stake and test turn row
 * numbers into indexes with RuleIndexes and report how many non-separator records were added after
 * the record count taken before. In list, stake and test the output is printed before any error is
 * raised.
 */
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/interrupt_scope.h"
#include "cli/stakes_open.h"
#include "cli/tsv.h"
#include "scenario/test_count_dialog.h"
#include "stakes/stake_dialog.h"
#include "util/errors.h"
#include "util/format.h"

namespace zentrix::cli {

namespace {

// The command line has no tabs, so the rules are at hand whatever the window keeps for the
// page's visibility (which is left as stored).
TRegularsController& OpenRegulars(TCliSession& s, bool withStakes, bool toChange) {
    // With stakes, OpenStakesSession does the loading; without them the folder is locked only for
    // a change, and FirstFailure raises a settings failure ahead of a config failure.
    if (withStakes) {
        OpenStakesSession(s);
    } else {
        if (toChange) s.LockData();
        TActionResult settings = s.session.LoadWindowSettings();
        Require(FirstFailure(std::move(settings), s.session.LoadConfig()));
    }
    s.session.Core().Settings().Options().TabTables = true;
    TRegularsController& regulars = s.session.Regulars();
    Require(regulars.Load(toChange));
    return regulars;
}

// ROW as "regular list" numbers its lines (1 for the first rule), to the list's index.
std::vector<size_t> RuleIndexes(const TRegularsController& regulars, const std::vector<int>& rows) {
    std::vector<size_t> indexes;
    // Each row is checked before any rule is touched; rows 2 and 5 give indexes 1 and 4, and
    // repeats stay in the list.
    for (int row : rows) {
        if (row < 1 || row > regulars.Count())
            throw EZentrix(Format("Строка %d вне списка регуляров: в нем %d записей",
                                  {row, regulars.Count()}));
        indexes.push_back(static_cast<size_t>(row - 1));
    }
    return indexes;
}

// The stakes (not separators) among the records from `from` on.
int64_t StakesFrom(const TStakesController& stakes, int64_t from) {
    int64_t made = 0;
    // Reads each record from `from` to the end: with from 10 and three new records, one of them a
    // separator, the result is 2.
    for (int64_t i = from; i < stakes.Count(); ++i) made += !stakes.File().Read(i).IsSeparator();
    return made;
}

// The range check rejects 0 and negatives at parse time; RuleIndexes still checks the upper bound
// against the rule count.
void AddRowsArgument(CLI::App* cmd, std::vector<int>& rows) {
    cmd->add_option("ROW", rows, "Rows as \"regular list\" counts them (1 for the first rule)")
        ->required()
        ->check(IntRange(1, INT32_MAX));
}

void RegisterList(CLI::App& parent, TCliContext& ctx) {
    CLI::App* cmd = parent.add_subcommand("list", "The regular stakes (Zentrix_8x20.ltb) as TSV");
    cmd->callback([&ctx] {
        TCliSession s(ctx, false);
        // No lock and no config here; the settings and rule-load failures are held until the table
        // is printed.
        TActionResult settings = s.session.LoadWindowSettings();
        s.session.Core().Settings().Options().TabTables = true;
        TRegularsController& regulars = s.session.Regulars();
        TActionResult loaded = regulars.Load();
        const TTextTable table = regulars.Table();
        WriteTsv(ctx.out, table.headers, table.rows);
        Require(FirstFailure(std::move(settings), std::move(loaded)));
    });
}

void RegisterAdd(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        std::string start;
        int step = 1;
        bool lastDraw = false;
        // Used when --comment is absent.
        std::string comment = kRegularDefaultComment;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand("add", "Add a regular stake; prints the rules added");
    CLI::Option* start = cmd->add_option(
        "--start", o->start, "\"n1;...;n8\": the start combination, 8 distinct numbers 1..20");
    cmd->add_option("--step", o->step, "Shift of every number per draw, -20..20 (default 1)")
        ->check(IntRange(kRegularStepMin, kRegularStepMax));
    CLI::Option* lastDraw =
        cmd->add_flag("--last-draw", o->lastDraw,
                      "Shift the numbers of the last visible draw instead of the rule's own");
    cmd->add_option("--comment", o->comment,
                    "Comment, unique among the rules (default \"Регулярная ставка\")");
    cmd->callback([&ctx, o, start, lastDraw] {
        // count() tells whether an option was typed at all, not what it holds.
        if (start->count() == 0 && lastDraw->count() == 0)
            throw EZentrix("Задайте --start или --last-draw");
        // The window checks a start only when it is used; a start typed here always is.
        if (start->count() > 0 && !ParseStakeNumbers(o->start)) throw EZentrix(kBadStakeNumbers);
        TCliSession s(ctx, false);
        TRegularsController& regulars = OpenRegulars(s, false, true);
        // A start given plays the one combination selected in the window's list; the typed text
        // is what the dialog checks.
        const bool one = start->count() > 0;
        // A one-element comb array with index 0 selected stands for the combination the typed
        // start supplies; with only --last-draw the dialog gets no combination and no selection.
        const TRegularAddDialog dialog(TCombsArray(one ? 1 : 0),
                                       one ? std::vector<size_t>{0} : std::vector<size_t>{});
        // Initial() gives the dialog's defaults, and the four typed values then replace theirs.
        TRegularDialogFields fields = dialog.Initial();
        fields.comment = o->comment;
        fields.useLastDraw = o->lastDraw;
        fields.start = o->start;
        fields.step = o->step;
        const int added = Require(regulars.Add(dialog, fields));
        // A negative count ends the command with status 1 and no message of its own.
        if (added < 0) throw ECliExit(1);
        ctx.out << added << "\n";
    });
}

void RegisterDelete(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        std::vector<int> rows;
        bool yes = false;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand("delete", "Delete rules; prints how many went");
    AddRowsArgument(cmd, o->rows);
    // Required, as in rebuild, and passed to the session as the answer to the deletion question.
    cmd->add_flag("--yes", o->yes, "Answer \"Да\" to the deletion question")->required();
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, o->yes);
        TRegularsController& regulars = OpenRegulars(s, false, true);
        // All row numbers become indexes before anything is deleted.
        const int deleted = Require(regulars.Delete(RuleIndexes(regulars, o->rows)));
        ctx.out << deleted << "\n";
    });
}

void AddOffsetOption(CLI::App* cmd, int& offset) {
    cmd->add_option("--offset", offset,
                    "Reference draw: how many draws back from the newest (the stake is for the "
                    "draw after it)")
        ->check(IntRange(0, INT32_MAX));
}

void RegisterStake(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        std::vector<int> rows;
        int offset = 0;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand(
        "stake",
        "Advance each rule and stake its new combination for the draw after the reference "
        "draw; prints the stakes made");
    AddRowsArgument(cmd, o->rows);
    AddOffsetOption(cmd, o->offset);
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        TRegularsController& regulars = OpenRegulars(s, true, true);
        // Applied before any rule is prepared, so every stake is made for the draw after the
        // chosen reference draw.
        SetOffsetOption(s.session.Archive(), o->offset);
        const std::vector<size_t> indexes = RuleIndexes(regulars, o->rows);
        TStakesController& stakes = s.session.Stakes();
        // Taken before staking, so StakesFrom counts only what this command adds.
        const int64_t before = stakes.Count();
        // The first failure ends the staking; what was made is printed before the exit status.
        TActionResult result;
        // Rules are staked one at a time in the order given; the first that yields no draft or is
        // not staked stops the loop, and result then holds that step's result, otherwise the last
        // commit's.
        for (size_t index : indexes) {
            auto [prepared, draft] = regulars.PrepareStake({index});
            result = std::move(prepared);
            if (!draft) break;
            auto [committed, staked] = regulars.CommitStake(*draft, draft->fields);
            result = std::move(committed);
            if (!staked) break;
        }
        ctx.out << StakesFrom(stakes, before) << "\n";
        Require(result);
    });
}

void RegisterTest(CLI::App& parent, TCliContext& ctx) {
    struct TOptions {
        std::vector<int> rows;
        int passes = 0;
    };
    auto o = std::make_shared<TOptions>();
    CLI::App* cmd = parent.add_subcommand(
        "test",
        "Stake the rules for each of the last N draws (offsets N..1), advancing them; prints "
        "the stakes made");
    AddRowsArgument(cmd, o->rows);
    cmd->add_option("--passes", o->passes, "Number of tests N (1 .. draws - 1)")
        ->required()
        ->check(IntRange(1, INT32_MAX));
    cmd->callback([&ctx, o] {
        TCliSession s(ctx, false);
        TRegularsController& regulars = OpenRegulars(s, true, true);
        const std::vector<size_t> indexes = RuleIndexes(regulars, o->rows);
        // Built from the archive's draw count, the dialog checks --passes as the window would and
        // supplies the bounds for the message.
        const TTestCountDialog dialog(s.session.Archive().Count());
        if (!dialog.Accept(std::to_string(o->passes)))
            throw EZentrix(Format("Количество тестов должно быть от %d до %d",
                                  {dialog.minimum, dialog.maximum}));
        // Ctrl+C stops the test before its next draw: the stakes made so far are written with
        // the rules that made them.
        TInterruptScope interrupt;
        // RunTest polls the lambda, which turns true once Ctrl+C has been raised within the scope.
        const auto [result, made] =
            regulars.RunTest(indexes, o->passes, [] { return TInterruptScope::Raised(); });
        // Checked again after the run to tell an interrupted test from a finished one on stderr.
        if (TInterruptScope::Raised())
            ctx.err << Format("Тест регуляров остановлен: ставок сделано и записано: %d\n", {made});
        // Printed before the result is raised, so stakes already written are counted even when the
        // test fails.
        ctx.out << made << "\n";
        Require(result);
    });
}

}  // namespace

void RegisterRegularCommand(CLI::App& app, TCliContext& ctx) {
    CLI::App* regular = app.add_subcommand("regular", "Regular table stakes (Zentrix_8x20.ltb)");
    // Exactly one subcommand must follow "regular".
    regular->require_subcommand(1);
    RegisterList(*regular, ctx);
    RegisterAdd(*regular, ctx);
    RegisterDelete(*regular, ctx);
    RegisterStake(*regular, ctx);
    RegisterTest(*regular, ctx);
}

}  // namespace zentrix::cli
