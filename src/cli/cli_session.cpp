/*
 * Shared helpers for the command-line commands: taking the data-folder lock, option validators
 * that give one Russian message in place of CLI11's, the --offset check, and the read-narrow-write
 * flow of combination-file commands. A failure either shows an error box and throws ECliExit(1),
 * or throws EZentrix with the message, so a command's callback stops at that point. NarrowCombFile
 * builds on LockDataIfInside and the session's TCombsController, so the lock is taken before any
 * file is read.
 */
#include "cli/cli_session.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "util/errors.h"
#include "util/format.h"
#include "util/program_folder.h"
#include "util/strings.h"

namespace zentrix::cli {

// If the lock is not free within lockWait_, the message depends on why. A lock held by another
// process gets advice to retry and to use --lock-wait. Any other failure gets the error text
// DataLockError gives. Either way the command then ends with status 1.
void TCliSession::LockData() {
    if (session.TryDataLock(lockWait_)) return;
    const std::string& folder = session.Core().Folder();
    if (session.DataLockBusy())
        session.Core().ErrorBox(Format(
            "Невозможно получить монопольный доступ к файлам данных в каталоге %s: с ним работает "
            "другая копия программы или другая команда. Повторите команду после ее завершения "
            "(--lock-wait задает, сколько секунд ждать).",
            {folder}));
    else
        session.Core().ErrorBox(
            Format("Невозможно получить монопольный доступ к файлам данных в каталоге %s:\n%s",
                   {folder, session.DataLockError()}));
    throw ECliExit(1);
}

// Only a written path inside the data folder needs the lock. A file written elsewhere lets the
// command go ahead without waiting for it.
void TCliSession::LockDataIfInside(const std::string& path) {
    if (IsInsideFolder(session.Core().Folder(), path)) LockData();
}

CLI::Validator IntRange(int64_t min, int64_t max) {
    return CLI::Validator(
        [min, max](std::string& input) {
            // TryStrToInt64 decides what counts as an integer. An empty optional, as for
            // non-numeric text, takes the same message as a value out of range.
            const std::optional<int64_t> value = TryStrToInt64(input);
            if (value && *value >= min && *value <= max) {
                input = std::to_string(*value);  // decimal, whatever the parser would make of it
                // An empty string tells CLI11 the check passed.
                return std::string();
            }
            // The typed text is cut to 20 characters, as Utf8Length counts them, and "..." is
            // added. A 25-character argument shows its first 20 followed by "...".
            constexpr size_t kShown = 20;
            const std::string shown =
                Utf8Length(input) > kShown ? Utf8Left(input, kShown) + "..." : input;
            return Format("ожидается целое число от %d до %d, задано \"%s\"", {min, max, shown});
        },
        Format("INT in [%d - %d]", {min, max}));
}

// A number first, then the range: one message, never the parser's English one joined to ours.
CLI::Validator RealRange(double min, double max) {
    // CLI::Range is built once and captured by value. Its own check and message serve once the
    // text is known to be a number.
    const CLI::Validator range = CLI::Range(min, max);
    return CLI::Validator(
        [range](std::string& input) {
            double value = 0;
            // A failed cast and a NaN get the same message. The shown text is cut to 20 characters
            // with no "..." marker, unlike IntRange.
            if (!CLI::detail::lexical_cast(input, value) || std::isnan(value))
                return Format("ожидается число, задано \"%s\"", {Utf8Left(input, 20)});
            // For a number, range returns its own message, or an empty string when the value lies
            // within min..max.
            return range(input);
        },
        range.get_description());
}

void SetOffsetOption(TArchiveController& archive, int offset) {
    // The check comes before SetDrawsOffset, so a refused offset leaves the archive's offset as it
    // was. With an OffsetMaximum of 99, 99 is accepted and 100 throws.
    if (offset < 0 || offset > archive.OffsetMaximum())
        throw EZentrix(Format("Смещение %d вне архива тиражей: допустимо от 0 до %d",
                              {offset, archive.OffsetMaximum()}));
    archive.SetDrawsOffset(offset);
}

// Both options are required, so CLI11 refuses the command before its callback runs when either one
// is missing.
void AddCombFileOptions(CLI::App& cmd, std::string& in, std::string& out) {
    cmd.add_option("--in", in, "Combination file to read (*.lcv)")->required();
    cmd.add_option("--out", out, "Combination file to write (*.lcv)")->required();
}

void NarrowCombFile(TCliSession& s, TCliContext& ctx, const std::string& in, const std::string& out,
                    const std::function<void(TCombsController&)>& narrow, TActionResult before) {
    // The lock is taken before anything is read, so the whole read-narrow-write cycle runs under
    // it when out lies in the data folder.
    s.LockDataIfInside(out);
    TCombsController& combs = s.session.Combs();
    // An unreadable input ends the command here, before narrow runs and before anything is
    // written.
    Require(combs.ReadCombFile(in));
    narrow(combs);
    TActionResult written = combs.WriteCombFile(out);
    // The write happens even when before failed; then FirstFailure, given before ahead of written,
    // picks the failure that ends the command. Only when both succeed is the count printed.
    Require(FirstFailure(std::move(before), std::move(written)));
    ctx.out << combs.Count() << "\n";
}

}  // namespace zentrix::cli
