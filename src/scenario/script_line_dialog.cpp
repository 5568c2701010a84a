/*
 * Maps a scenario line to the dialog's fields and back. ScriptLineFields decodes a line, the
 * one-argument ScriptLineResult refuses fields that would break the line and then builds it, and
 * the three-argument form applies the full line checks on top.
 */
#include "scenario/script_line_dialog.h"

#include <algorithm>

#include "scenario/line_check.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

TScriptLineFields ScriptLineFields(std::string_view line, int32_t defaultExclude) {
    TScriptLineFields fields;
    if (IsSeparatorLine(line)) {
        // A negative default exclude count is shown as 0.
        fields.command.ExcludeDraws = std::max(0, defaultExclude);
        return fields;
    }
    fields.comment = LineComment(line);
    fields.command = DecodeCommand(LineCommand(line));
    fields.filters = LineFilters(line);
    return fields;
}

namespace {

void RequireOneField(const std::string& name, const std::string& text) {
    RequireNoControlChars(name, text);
    if (text.find('|') != std::string::npos)
        throw EConvertError(
            Format("Поле \"%s\" содержит символ \"|\": он разделяет поля строки сценария", {name}));
}

}  // namespace

std::string ScriptLineResult(const TScriptLineFields& fields) {
    RequireOneField("Комментарий", fields.comment);
    for (size_t k = 0; k < fields.filters.size(); ++k)
        RequireOneField(Format("Фильтр %d", {static_cast<int64_t>(k + 1)}), fields.filters[k]);
    TScriptCommand command = fields.command;
    // A negative count coming from the controls is written as 0.
    command.ExcludeDraws = std::max(0, command.ExcludeDraws);
    return BuildLine(EncodeCommand(command), fields.filters, fields.comment);
}

std::string ScriptLineResult(const TScriptLineFields& fields, const TStatList& registry,
                             int lineNumber) {
    // The field checks come first, so a bar inside a field is named as such rather than reported
    // as a field too many.
    const std::string line = ScriptLineResult(fields);
    CheckScenarioLine(line, registry);
    // The line number is needed because each stake comment starts with it.
    CheckStakeCommentLength(line, registry, lineNumber);
    return line;
}

}  // namespace zentrix
