/*
 * Turns stored lines into list rows and canonical text. Each field is taken with the scenario_line
 * readers, the command is passed through DecodeCommand, and each filter goes through
 * CanonicalFilterText. Typed text is checked before it is made canonical.
 */
#include "scenario/scenario_rows.h"

#include "scenario/filter_item.h"
#include "scenario/filter_variants.h"
#include "scenario/line_check.h"
#include "scenario/scenario_line.h"
#include "scenario/script_command.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

std::vector<std::string> ScenarioListHeader() {
    std::vector<std::string> header = {"Комментарии", "Опции"};
    for (int k = 1; k <= kFilterSlotCount; ++k) header.push_back(Format("Фильтр %d", {k}));
    return header;
}

std::vector<std::string> ScenarioListRow(std::string_view line, const TStatList& registry) {
    // The row has nine cells: comment, options, then the seven slots, in the order of
    // ScenarioListHeader's columns.
    std::vector<std::string> row(2 + kFilterSlotCount);
    if (IsSeparatorLine(line)) return row;
    row[0] = LineComment(line);
    row[1] = DescribeCommand(DecodeCommand(LineCommand(line)));
    for (int k = 1; k <= kFilterSlotCount; ++k)
        row[1 + k] = CanonicalFilterText(LineFilter(line, k), registry);
    return row;
}

std::string CanonicalScenarioLine(std::string_view line, const TStatList& registry) {
    if (IsSeparatorLine(line)) return {};
    TFilterTexts filters = LineFilters(line);
    for (std::string& filter : filters) filter = CanonicalFilterText(filter, registry);
    // Decoding and re-encoding the command gives the form the dialog would write, while the
    // comment is kept exactly as read.
    return BuildLine(EncodeCommand(DecodeCommand(LineCommand(line))), filters, LineComment(line));
}

std::string TypedScenarioLine(std::string_view text, const TStatList& registry) {
    // Control characters are refused before the text is split into fields.
    RequireNoControlChars("Строка сценария", text);
    const std::string line = TypedLine(text);
    // Checked as typed: the decoders would turn what they do not know into defaults.
    CheckScenarioLine(line, registry);
    return CanonicalScenarioLine(line, registry);
}

}  // namespace zentrix
