#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/draw.h"

namespace zentrix {

// The export line of a draw (without the line end): number;"date";n1;...;n8;extra, UTF-8.
std::string DrawCsvLine(const TDraw& draw);
// The whole archive as the file holds it: Windows-1251, every line ended by CR LF.
std::string DrawsCsvBytes(const TDrawsArray& draws);

// A line cut into fields at ";": a field that begins with a double quote runs to the closing
// one (a doubled quote standing for one), any other field up to the next ";"; blanks around a
// field are dropped, so a date written without quotes reads as a quoted one. A ";" at the very
// end adds an empty last field.
std::vector<std::string> SplitCsvFields(std::string_view line);

// A line that cannot be imported: its number in the file (from 1) and why.
struct TCsvSkipped {
    int line = 0;
    std::string reason;
};

struct TCsvImport {
    // The draws to append, ascending by number, each after the archive's newest draw.
    TDrawsArray draws;
    // Lines that cannot be imported, in file order: a field count other than 10 or 11, a draw
    // number, a date (checked as "draws add" checks it), numbers or an extra number no draw can
    // have, a number not after the archive's newest draw.
    std::vector<TCsvSkipped> skipped;
    // Lines whose draw the archive, or an earlier line, already holds.
    int held = 0;
};
// The draws of a file (Windows-1251, or UTF-8 when it is valid UTF-8) that `archive` does not
// hold yet; a 10-field line gets the number after the archive's length, counting the draws
// taken before it. Empty lines are passed over.
TCsvImport ParseDrawsCsv(std::string_view bytes, const TDrawsArray& archive);
// "Пропущено строк: N", then the first few skipped lines with their reasons.
std::string SkippedLinesText(const std::vector<TCsvSkipped>& skipped);

}  // namespace zentrix
