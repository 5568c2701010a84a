#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/export_options.h"
#include "present/text_table.h"

namespace zentrix {

// The writing's progress: a non-empty text names the stage that begins, an empty one is a step.
// A step that raises ends the writing; the file is then left as it was.
using TExportStep = std::function<void(const std::string& text)>;

// A cell text that is a number as the window shows it ("12", "-3,50", "7.25", "12,5%", "05"):
// its value and the spreadsheet number format showing the same digits ("0", "0.00", "0.0%",
// "00"). Either decimal separator is read; anything else (dates, lists of numbers) stays text.
struct TCellNumber {
    double value = 0;
    std::string format;
};
std::optional<TCellNumber> CellNumber(std::string_view text);

// The steps WriteExportWorkbook reports: 2 x fields + rows + 5.
int ExportStepCount(const TExportOptions& options, size_t rows);

// Writes the table as a one-sheet workbook (.xlsx): the title lines at the top, the checked
// fields' captions as the bordered header row, then the given table rows (indices, in this
// order) under it (numbers as numbers, see CellNumber), with each column's width, alignment and the
// base font size. The file is replaced atomically; a failure raises EZentrix and leaves an existing
// file as it was.
void WriteExportWorkbook(const std::string& path, const TExportOptions& options,
                         const TTextTable& table, const std::vector<size_t>& rows,
                         const std::string& createdLine, const TExportStep& step = {});

}  // namespace zentrix
