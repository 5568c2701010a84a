/*
 * Reads and writes scenario files through the text-file helpers. The checked read drops an
 * unfinished last line and reports the lines that would not run, while keeping them.
 */
#include "scenario/scenario_file.h"

#include "scenario/line_check.h"
#include "util/files.h"
#include "util/format.h"
#include "util/program_folder.h"
#include "util/strings.h"

namespace zentrix {

std::string WorkingScenarioPath(const std::string& folder) {
    return ProgramFile(folder, kWorkingScenarioExtension);
}

std::vector<std::string> ReadScenarioFile(const std::string& path) {
    return ReadTextLines(path);
}

TScenarioFileRead ReadCheckedScenarioFile(const std::string& path, const TStatList& registry) {
    const std::string text = ReadTextFile(path);
    TScenarioFileRead read;
    read.lines = SplitLines(text);
    std::vector<std::string> damage;
    // A non-empty text that does not end in CR or LF has lost its end, so the last split line is
    // partial. It is quoted, cut to 80 characters, and left out.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
        damage.push_back(
            Format("Файл обрезан: последняя строка не завершена и не загружена: "
                   "\"%s\".",
                   {Utf8Left(read.lines.back(), 80)}));
        read.lines.pop_back();
    }
    // Lines that fail the check stay in read.lines; only their count and the first problems go
    // into the report.
    const TLineProblems problems = FindLineProblems(read.lines, registry);
    if (problems.count > 0)
        damage.push_back(
            Format("Строк, которые не выполнятся: %d.\n%s", {problems.count, problems.Text()}));
    // The parts are joined by line breaks, so the result is empty when neither the cut nor a bad
    // line was found.
    read.damage = Join(damage, "\n");
    return read;
}

void WriteScenarioFile(const std::string& path, const std::vector<std::string>& lines) {
    WriteTextLines(path, lines);
}

}  // namespace zentrix
