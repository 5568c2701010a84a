#include "scenario/script_line_dialog.h"

#include <algorithm>

#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

TScriptLineFields ScriptLineFields(std::string_view line, int32_t defaultExclude) {
    TScriptLineFields fields;
    if (IsSeparatorLine(line)) {
        fields.command.ExcludeDraws = std::max(0, defaultExclude);
        return fields;
    }
    fields.comment = LineComment(line);
    fields.command = DecodeCommand(LineCommand(line));
    fields.filters = LineFilters(line);
    return fields;
}

std::string ScriptLineResult(const TScriptLineFields& fields) {
    RequireNoControlChars("Комментарий", fields.comment);
    for (size_t k = 0; k < fields.filters.size(); ++k)
        RequireNoControlChars(Format("Фильтр %d", {static_cast<int64_t>(k + 1)}),
                              fields.filters[k]);
    TScriptCommand command = fields.command;
    command.ExcludeDraws = std::max(0, command.ExcludeDraws);
    return BuildLine(EncodeCommand(command), fields.filters, fields.comment);
}

}  // namespace zentrix
