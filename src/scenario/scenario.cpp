/*
 * Holds the scenario as a plain vector of lines. Every indexed access goes through CheckIndex,
 * appending puts a separator between two non-empty lists, and saving hands the lines to
 * WriteScenarioFile and turns any failure into EFileError.
 */
#include "scenario/scenario.h"

#include <exception>
#include <utility>

#include "scenario/scenario_file.h"
#include "scenario/scenario_line.h"
#include "util/errors.h"
#include "util/format.h"

namespace zentrix {

// Valid indexes are 0..Count()-1, so an empty scenario refuses every index.
void TScenario::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw EZentrix(Format(kLineNotFound, {index}));
}

const std::string& TScenario::Line(int index) const {
    CheckIndex(index);
    return lines_[index];
}

int TScenario::Add(std::string line) {
    lines_.push_back(std::move(line));
    return Count() - 1;
}

void TScenario::Set(int index, std::string line) {
    CheckIndex(index);
    lines_[index] = std::move(line);
}

void TScenario::Remove(int index) {
    CheckIndex(index);
    // The lines after the removed one move down by one, so any index a caller holds for them
    // shifts.
    lines_.erase(lines_.begin() + index);
}

void TScenario::Swap(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(lines_[a], lines_[b]);
}

void TScenario::AppendLines(const std::vector<std::string>& lines) {
    // Example: {"A"} plus {"B"} gives {"A", "", "B"}, and {"A", ""} plus {"B"} also gives {"A",
    // "", "B"}, with no second separator.
    if (!lines_.empty() && !lines.empty() && !IsSeparatorLine(lines_.back())) lines_.emplace_back();
    lines_.insert(lines_.end(), lines.begin(), lines.end());
}

void TScenario::SaveFile(const std::string& path) const {
    try {
        WriteScenarioFile(path, lines_);
    } catch (const std::exception& e) {
        throw EFileError(Format(kScenarioWriteError, {path, e.what()}));
    }
}

}  // namespace zentrix
