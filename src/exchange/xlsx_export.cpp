/*
 * Writes a table's chosen rows and checked fields to an .xlsx workbook through libxlsxwriter. The
 * book is built in a private scratch folder in constant-memory mode. Rows therefore go out top to
 * bottom: the title, the optional notes and date line, the header, then the data. TSheetWriter
 * creates formats and writes cells, storing number-like texts as numbers through CellNumber. The
 * target path gets the book's bytes only after the book has closed without error.
 */
#include "exchange/xlsx_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "util/errors.h"
#include "util/files.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// A cell holds at most this many characters.
constexpr size_t kCellMax = 32767;

// A private folder for the library's working files and the workbook before it is put in place.
class TScratchFolder {
  public:
    TScratchFolder() {
        // mkdtemp replaces the trailing XXXXXX in place with unique characters and creates the
        // folder with owner-only permissions.
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrix-xlsx-XXXXXX");
        if (!mkdtemp(pattern.data())) throw EFileError("Не удалось создать временную папку");
        path_ = pattern;
    }
    // Errors are ignored so that the destructor never throws, not even during unwinding.
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted so that the folder is removed only once.
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Every libxlsxwriter status passes through here. A failure becomes an exception carrying the
// library's text.
void Check(lxw_error error) {
    if (error != LXW_NO_ERROR) throw EZentrix(lxw_strerror(error));
}

// Control characters other than tab and line feed make the sheet's XML invalid.
std::string CellText(std::string_view text) {
    std::string cell;
    // Bytes of 0x80 and above pass this test because of the unsigned cast, so multibyte UTF-8
    // sequences are kept.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') cell += c;
    if (!IsValidUtf8(cell)) throw EZentrix("Текст ячейки не в кодировке UTF-8");
    // Length is counted in UTF-8 characters, and a longer text is cut to its first 32767
    // characters.
    return Utf8Length(cell) > kCellMax ? Utf8Left(cell, kCellMax) : cell;
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

uint8_t Horizontal(int alignment) {
    // Anything other than Right or Center gives left alignment, including values outside the
    // enumeration.
    switch (static_cast<TExportAlign>(alignment)) {
        case TExportAlign::Right:
            return LXW_ALIGN_RIGHT;
        case TExportAlign::Center:
            return LXW_ALIGN_CENTER;
        case TExportAlign::Left:
            break;
    }
    return LXW_ALIGN_LEFT;
}

// The workbook handle, freed also when the writing fails half-way.
struct TWorkbook {
    lxw_workbook* book = nullptr;
    ~TWorkbook() {
        // workbook_close both writes and frees; after a failure the file is discarded anyway.
        if (book) workbook_close(book);
    }
};

class TSheetWriter {
  public:
    TSheetWriter(lxw_workbook* book, lxw_worksheet* sheet, const TExportOptions& options)
        : book_(book), sheet_(sheet), options_(options) {}

    lxw_format* Format(int sizeIncrease, uint8_t horizontal, bool bold, bool italic, bool wrap,
                       uint8_t border) {
        // Each call adds a new format to the workbook. The callers keep the formats they get
        // instead of asking again for each cell.
        lxw_format* f = workbook_add_format(book_);
        if (!f) throw EZentrix("Недостаточно памяти для формата ячеек");
        format_set_font_size(f, options_.baseFontSize + sizeIncrease);
        format_set_align(f, horizontal);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (bold) format_set_bold(f);
        if (italic) format_set_italic(f);
        if (wrap) format_set_text_wrap(f);
        if (border != LXW_BORDER_NONE) format_set_border(f, border);
        return f;
    }

    void Write(size_t row, size_t column, std::string_view text, lxw_format* format) {
        Check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row),
                                     static_cast<lxw_col_t>(column), CellText(text).c_str(),
                                     format));
    }

    // A data cell: a number with the format that shows its digits, or text.
    void WriteData(size_t row, size_t column, std::string_view text, int alignment,
                   lxw_format* textFormat) {
        const std::optional<TCellNumber> number = CellNumber(text);
        if (!number) return Write(row, column, text, textFormat);
        // operator[] inserts a null pointer on first use, and the branch below fills it in. Later
        // cells with the same alignment and pattern reuse that format, so a long export adds a few
        // formats instead of one per cell.
        lxw_format*& format = numberFormats_[{alignment, number->format}];
        if (!format) {
            format = Format(0, Horizontal(alignment), false, false, false, LXW_BORDER_THIN);
            format_set_num_format(format, number->format.c_str());
        }
        Check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row),
                                     static_cast<lxw_col_t>(column), number->value, format));
    }

  private:
    std::map<std::pair<int, std::string>, lxw_format*> numberFormats_;
    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    const TExportOptions& options_;
};

}  // namespace

// Worked examples: "05" gives 5 shown as "00", and "-3,25" gives -3.25 shown as "0.00". "12%"
// gives 0.12 shown as "0%", and "0.5" gets the one-digit form "0.0". "1.", ".5", "+5" and sixteen
// digits all stay text.
std::optional<TCellNumber> CellNumber(std::string_view text) {
    // More digits than a double holds exactly stay text.
    constexpr size_t kMaxDigits = 15;
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    const size_t intStart = i;
    while (i < text.size() && Digit(text[i])) ++i;
    const size_t intDigits = i - intStart;
    size_t decimals = 0;
    if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
        ++i;
        while (i < text.size() && Digit(text[i])) ++i, ++decimals;
        if (decimals == 0) return std::nullopt;
    }
    const bool percent = i < text.size() && text[i] == '%';
    if (percent) ++i;
    if (i != text.size() || intDigits == 0 || intDigits + decimals > kMaxDigits)
        return std::nullopt;
    // from_chars reads the full stop whatever the C library's locale says.
    std::string plain(text.substr(intStart, intDigits));
    if (decimals) plain += "." + std::string(text.substr(intStart + intDigits + 1, decimals));
    TCellNumber number;
    if (std::from_chars(plain.data(), plain.data() + plain.size(), number.value).ec != std::errc())
        return std::nullopt;
    if (negative) number.value = -number.value;
    if (percent) number.value /= 100;
    // A leading zero ("05") is shown as written.
    number.format = std::string(text[intStart] == '0' && intDigits > 1 ? intDigits : 1, '0');
    if (decimals) number.format += "." + std::string(decimals, '0');
    if (percent) number.format += "%";
    return number;
}

// This counts the empty-text progress calls WriteExportWorkbook makes. There are five single
// calls, one per field (checked or not) for the columns, one per field again for the header, and
// one per row. With 3 fields and 10 rows that gives 6 + 10 + 5 = 21.
int ExportStepCount(const TExportOptions& options, size_t rows) {
    return static_cast<int>(2 * options.fields.size() + rows + 5);
}

void WriteExportWorkbook(const std::string& path, const TExportOptions& options,
                         const TTextTable& table, const std::vector<size_t>& rows,
                         const std::string& createdLine, const TExportStep& step) {
    auto progress = [&step](const std::string& text) {
        if (step) step(text);
    };
    std::vector<const TExportField*> fields;
    for (const TExportField& f : options.fields)
        if (f.checked) fields.push_back(&f);
    // All of these checks run before the scratch folder or the workbook exists, so a bad request
    // creates no file.
    for (size_t r : rows)
        if (r >= table.rows.size()) throw EZentrix("Строка таблицы вне диапазона");
    if (rows.size() + ExportHeaderRow(options) > LXW_ROW_MAX)
        throw EZentrix("Слишком много строк для одного листа");
    if (fields.size() > LXW_COL_MAX) throw EZentrix("Слишком много столбцов для одного листа");

    // The folder is declared before the workbook guard, so the book is closed before the folder is
    // removed.
    TScratchFolder scratch;
    const std::string scratchFile = scratch.Path() + "/book.xlsx";
    progress("Создание рабочей книги...");
    lxw_workbook_options bookOptions{};
    bookOptions.constant_memory = 1;  // rows go out as written: a long list stays small in memory
    // libxlsxwriter takes the folder as a non-const pointer, and its working files go there.
    bookOptions.tmpdir = const_cast<char*>(scratch.Path().c_str());
    TWorkbook workbook;
    workbook.book = workbook_new_opt(scratchFile.c_str(), &bookOptions);
    if (!workbook.book) throw EZentrix("Не удалось создать рабочую книгу");
    progress({});

    progress("Создание листа...");
    const std::string sheetName = SafeSheetName(options.sheetName);
    lxw_worksheet* sheet =
        workbook_add_worksheet(workbook.book, sheetName.empty() ? nullptr : sheetName.c_str());
    if (!sheet) throw EZentrix("Не удалось создать лист \"" + sheetName + "\"");
    TSheetWriter writer(workbook.book, sheet, options);
    progress({});

    progress("Форматирование листа...");
    // 1 means portrait and 2 means landscape. Any other value keeps the library's default.
    if (options.pageOrientation == 1) worksheet_set_portrait(sheet);
    if (options.pageOrientation == 2) worksheet_set_landscape(sheet);
    progress({});
    // There is one format per alignment 0..2. Column defaults have no border, and data cells have
    // a thin one.
    std::array<lxw_format*, 3> columnFormats{}, dataFormats{};
    for (int a = 0; a < 3; ++a) {
        columnFormats[a] = writer.Format(0, Horizontal(a), false, false, false, LXW_BORDER_NONE);
        dataFormats[a] = writer.Format(0, Horizontal(a), false, false, false, LXW_BORDER_THIN);
    }
    for (size_t j = 0; j < fields.size(); ++j) {
        // Alignments are clamped to 0..2 so that they can index these arrays.
        const int align = std::clamp(fields[j]->alignment, 0, 2);
        Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(j), static_cast<lxw_col_t>(j),
                                   ExportColumnWidth(fields[j]->width), columnFormats[align]));
    }
    for (size_t i = 0; i < options.fields.size(); ++i) progress({});

    // Rows are written top to bottom: the constant-memory mode requires it.
    lxw_format* titleFormat = writer.Format(4, LXW_ALIGN_LEFT, true, false, false, LXW_BORDER_NONE);
    lxw_format* notesFormat = writer.Format(0, LXW_ALIGN_LEFT, true, false, false, LXW_BORDER_NONE);
    lxw_format* dateFormat = writer.Format(0, LXW_ALIGN_LEFT, false, true, false, LXW_BORDER_NONE);
    writer.Write(0, 0, options.title, titleFormat);
    size_t line = 1;
    if (!Trim(options.notes).empty()) writer.Write(line++, 0, options.notes, notesFormat);
    if (options.showCreateTime) writer.Write(line, 0, createdLine, dateFormat);
    progress({});

    // ExportHeaderRow counts from 1, so this is the header's zero-based row, and the data rows
    // follow it directly.
    const size_t header = static_cast<size_t>(ExportHeaderRow(options)) - 1;
    lxw_format* headerFormat =
        writer.Format(0, LXW_ALIGN_CENTER, false, false, true, LXW_BORDER_MEDIUM);
    for (size_t j = 0; j < fields.size(); ++j)
        writer.Write(header, j, fields[j]->caption, headerFormat);
    for (size_t i = 0; i < options.fields.size(); ++i) progress({});

    progress("Подготовка данных для экспорта...");
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<std::string>& cells = table.rows[rows[i]];
        for (size_t j = 0; j < fields.size(); ++j) {
            // A negative source index reads the first cell. An index past the row's last cell
            // writes an empty cell.
            const size_t source = static_cast<size_t>(std::max(fields[j]->sourceIndex, 0));
            const std::string empty;
            const std::string& text = source < cells.size() ? cells[source] : empty;
            const int align = std::clamp(fields[j]->alignment, 0, 2);
            writer.WriteData(header + 1 + i, j, text, align, dataFormats[align]);
        }
        progress({});
    }

    progress("Запись файла книги...");
    // The pointer is taken off the guard first. A failing close is then raised through Check, and
    // the destructor does not close the book a second time.
    lxw_workbook* book = workbook.book;
    workbook.book = nullptr;
    Check(workbook_close(book));
    // The last step before the file is put in place: a stop heard here leaves it as it was.
    progress({});
    // This is the only place the target path is touched, after a successful close. Any raise
    // before it leaves the path as it was.
    AtomicWriteFile(path, ReadFileBytes(scratchFile));
}

}  // namespace zentrix
