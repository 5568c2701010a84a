/*
 * Builds and reads the bar-separated scenario line. The reader merges consecutive bars, so every
 * empty field is written as one space and each word keeps its position.
 */
#include "scenario/scenario_line.h"

#include <vector>

#include "util/strings.h"

namespace zentrix {

namespace {

std::string LineWord(std::string_view line, size_t index) {
    std::vector<std::string> words = SplitAny(line, "|");
    // A missing word gives an empty string, so a short line reads as if its trailing fields were
    // empty.
    return index < words.size() ? Trim(words[index]) : std::string();
}

}  // namespace

std::string BuildLine(std::string_view command, const TFilterTexts& filters,
                      std::string_view comment) {
    // A bare command would vanish the same way and shift the filters into its place.
    std::string line = Trim(command).empty() ? std::string(" ") : std::string(command);
    for (const std::string& filter : filters) {
        line += '|';
        line += Trim(filter).empty() ? std::string(" ") : filter;
    }
    // The closing bar is written even without a comment. Example: command "FULL", slot 2 "A", the
    // other slots empty and no comment give "FULL| |A| | | | | |".
    line += '|';
    if (!Trim(comment).empty()) line += comment;
    return line;
}

std::string LineCommand(std::string_view line) {
    return LineWord(line, 0);
}

std::string LineFilter(std::string_view line, int slot) {
    if (slot < 1 || slot > kFilterSlotCount) return {};
    return LineWord(line, static_cast<size_t>(slot));
}

std::string LineComment(std::string_view line) {
    // The comment is word 8, after the command and the seven filter slots.
    return LineWord(line, kFilterSlotCount + 1);
}

TFilterTexts LineFilters(std::string_view line) {
    TFilterTexts filters;
    for (int k = 1; k <= kFilterSlotCount; ++k) filters[k - 1] = LineFilter(line, k);
    return filters;
}

std::string TypedLine(std::string_view text) {
    if (IsSeparatorLine(text)) return {};
    std::string line;
    // Unlike LineWord, this split keeps empty fields, so "FULL||A" becomes "FULL| |A" and "A"
    // stays in slot 2.
    for (const std::string& field : SplitAny(text, "|", true)) {
        if (!line.empty()) line += '|';
        line += field.empty() ? std::string(" ") : field;
    }
    return line;
}

}  // namespace zentrix
