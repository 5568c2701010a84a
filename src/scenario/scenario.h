#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zentrix {

inline constexpr const char* kLineNotFound = "Запись со индексом %d в файле данных не найдена!";

// The current scenario: its lines in execution order, an empty line being a separator.
class TScenario {
  public:
    const std::vector<std::string>& Lines() const { return lines_; }
    int Count() const { return static_cast<int>(lines_.size()); }
    // An index outside the list raises EZentrix kLineNotFound.
    const std::string& Line(int index) const;

    // Returns the new line's index.
    int Add(std::string line);
    void Set(int index, std::string line);
    void Remove(int index);
    void Swap(int a, int b);
    void Clear() { lines_.clear(); }

    // The lines replace the scenario.
    void Assign(std::vector<std::string> lines) { lines_ = std::move(lines); }
    // The lines follow the scenario's, after one separator when both hold lines and the last
    // line is not already one.
    void AppendLines(const std::vector<std::string>& lines);
    // Raises EFileError with the text to show; the scenario is left as it is whatever happens.
    void SaveFile(const std::string& path) const;

  private:
    void CheckIndex(int index) const;

    std::vector<std::string> lines_;
};

}  // namespace zentrix
