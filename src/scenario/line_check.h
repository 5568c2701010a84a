#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/filter_part.h"
#include "scenario/script_command.h"

namespace zentrix {

class TStatList;

// What a scenario takes in: only lines that run as written. The decoders read anything (an
// unknown word takes a default), so text is checked before it is stored: typed (the command
// line, the dialog "Элемент сценария"), read from a scenario file or made from ratings.

// The command field: a base list FULL, EXCL or CURR with an optional ":" and a number of draws
// 0..2147483647, an optional action (RAND .. NONE) and the flags CLR and NEX, nothing else.
// Raises EConvertError with what is wrong.
void CheckCommandText(std::string_view text);
// A filter field (empty: no filter): the flags and the sort column ("TSD1"), a statistic of the
// registry with its window lengths, an optional level word (a known mode with its values), an
// optional stop word (a known rule with a number) and an optional weights word (three numbers,
// two flags 0 or 1), checked as the dialog "Фильтр" checks them. Raises EConvertError.
void CheckFilterText(std::string_view text, const TStatList& registry);
// A whole line: a separator (empty), or at most the nine fields of a line, each checked, and a
// comment that a Windows-1251 file holds as typed. Raises EConvertError naming the field.
void CheckScenarioLine(std::string_view line, const TStatList& registry);

// The stake comments a scenario run writes are cut to this many characters.
inline constexpr size_t kScenarioStakeCommentLimit = 255;
// The stake comment of a variant: "%.2d.%.3d:", the line's comment, "@", the short command
// text and the variant's filters, cut to kScenarioStakeCommentLimit characters.
std::string ScenarioStakeComment(int line, int variant, const std::string& comment,
                                 const TScriptCommand& command, const TFilterVar& parts);
// A checked line as line `lineNumber` of a scenario: raises EConvertError when the stake comment
// of one of its variants would be longer than kScenarioStakeCommentLimit, so that the run would
// cut it and the ratings would merge variants (or lines) that differ only in the part cut off.
void CheckStakeCommentLength(std::string_view line, const TStatList& registry, int lineNumber);

// The first few problems of a scenario file's lines (CheckScenarioLine), each as
// "строка N: ...", and how many lines have one; empty when every line runs.
struct TLineProblems {
    std::vector<std::string> shown;
    int count = 0;
    std::string Text() const;
};
TLineProblems FindLineProblems(const std::vector<std::string>& lines, const TStatList& registry);

}  // namespace zentrix
