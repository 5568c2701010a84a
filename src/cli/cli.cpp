/*
 * Parses the command line with CLI11, runs the one subcommand it selects and turns the outcome
 * into an exit status: 0 on success, 2 on a usage error, 1 on a program failure, or the status
 * that an ECliExit carries. Global options fill the context that is passed to each registered
 * command.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cmath>

#include "cli/cli_session.h"
#include "cli/cli_ui.h"
#include "cli/commands.h"
#include "cli/usage_errors.h"
#include "util/errors.h"
#include "util/format.h"

namespace zentrix::cli {

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& executablePath) {
    TCliContext ctx(out, err, executablePath);
    TFormatScope format;  // --decimal-separator lasts for this run only
    CLI::App app{"Zentrix 8x20: the lottery analyzer's engine from a terminal", "zentrix-cli"};
    // Exactly one subcommand is required, so running with none ends as a usage error.
    app.require_subcommand(1);
    // Usage errors in Russian; the subcommands inherit the formatter.
    app.failure_message(UsageFailureMessage);
    app.add_option("--dir", ctx.dirOption, "Data folder (default: $ZENTRIX_DIR or the program's)");
    app.add_option_function<double>(
           "--lock-wait",
           [&ctx](double seconds) {
               // Seconds become whole milliseconds: 2.5 gives 2500 ms.
               ctx.lockWait = std::chrono::milliseconds(std::llround(seconds * 1000));
           },
           "Seconds a command that writes into the data folder waits while another copy of the "
           "program holds it (default 5)")
        ->check(RealRange(0, 3600));
    app.add_option_function<std::string>(
           "--decimal-separator",
           [&format](const std::string& s) { format.SetDecimalSeparator(s[0]); },
           "Decimal separator of printed reals, \".\" or \",\" (default: the locale's); the "
           "settings file keeps the locale's")
        ->check([](const std::string& s) {
            // An empty string is how CLI11 marks a value as valid.
            return s == "." || s == "," ? std::string() : std::string("ожидается \".\" или \",\"");
        });

    RegisterGameCommand(app, ctx);
    RegisterDemoCommand(app, ctx);
    RegisterDrawsCommand(app, ctx);
    RegisterCombsCommand(app, ctx);
    RegisterConfigCommand(app, ctx);
    RegisterStatsCommand(app, ctx);
    RegisterPrefetchCommand(app, ctx);
    RegisterScenarioCommand(app, ctx);
    RegisterStakesCommand(app, ctx);
    RegisterRatingsCommand(app, ctx);
    RegisterRegularCommand(app, ctx);
    RegisterViewsCommand(app, ctx);
    // The chart commands hang under the views subcommand, so this call stays after that
    // subcommand's registration.
    RegisterViewsChartCommands(*app.get_subcommand("views"), ctx);
    RegisterExportCommand(app, ctx);
    RegisterHelpCommand(app, ctx);
    RegisterUpdateCommand(app, ctx);
    RegisterSystemsCommand(app, ctx);
    RegisterCatalogCommand(app, ctx);

    // CLI11 wants argv order reversed.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    int status = 0;
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        status = app.exit(e, out, err);
        // Help requests arrive here as a ParseError with status 0 and keep it; every other parse
        // failure becomes 2.
        if (status != 0) status = 2;
    } catch (const ECliExit& e) {
        status = e.Status();
    } catch (const EZentrix& e) {
        err << e.what() << "\n";
        status = 1;
    } catch (const std::exception& e) {
        // Failures outside EZentrix get the error label before their text.
        err << MessageLine("Ошибка", ErrorText(e)) << "\n";
        status = 1;
    }
    return status;
}

}  // namespace zentrix::cli
