/*
 * Builds text tables from the main window's lists and writes them to an xlsx workbook.
 * ExportTables keeps one entry per table, each pairing an availability test with a builder that
 * copies the rows out. Open turns an entry into a TExportJob: it builds the table, applies the
 * view's column widths, cleans up the selection, and sets the defaults followed by any stored
 * options from the program's .ini file. While the dialog is open, the parameter files can be
 * loaded or saved. Export stores the options, asks for a path and writes through WriteWorkbook,
 * under the guard of the user's files and a progress window. Failures go through core_.Fail, and
 * the first one is kept as the action's result.
 */
#include "app/export_controller.h"

#include <algorithm>

#include "app/session.h"
#include "app/worker_progress.h"
#include "core/config.h"
#include "exchange/xlsx_export.h"
#include "present/list_rows.h"
#include "stakes/stake_view.h"
#include "stats/stat_table.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/ini.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// ListTable uses this width for each column past the ones it is given, and StatsTable uses it for
// each column except the value column.
constexpr int kListColumnWidth = 80;

// A list whose controller gives Count and RowTexts (the draws and combination lists).
template <typename TController>
TTextTable ListTable(std::vector<std::string> headers, const TController& controller,
                     std::vector<int> widths, TUiPort& ui) {
    // Each column is right-aligned. Rows are taken as RowTexts(0) through RowTexts(Count()-1), and
    // the window is polled after each row.
    TTextTable table;
    table.alignments.assign(headers.size(), TCellAlign::Right);
    table.headers = std::move(headers);
    table.widths = std::move(widths);
    // This pads or trims the widths to the number of headers, so the two always match. For
    // example, three headers with widths {70} become {70, 80, 80}.
    table.widths.resize(table.headers.size(), kListColumnWidth);
    TWindowPoll poll(ui);
    for (int r = 0; r < controller.Count(); ++r) {
        table.rows.push_back(controller.RowTexts(r));
        poll();
    }
    return table;
}

TTextTable DrawsTable(TMainSession& s) {
    // Each column starts at 32. The first becomes 70, index 10 becomes 40 and the last becomes
    // 110, so the draws header needs at least eleven columns.
    std::vector<int> widths(DrawsListHeader().size(), 32);
    widths.front() = 70;
    widths[10] = 40;
    widths.back() = 110;
    TTextTable table = ListTable(DrawsListHeader(), s.Archive(), widths, s.Core().Ui());
    table.alignments.back() = TCellAlign::Left;  // the date
    return table;
}

// Only the first column is widened, to 64; the rest keep 32.
TTextTable CombsTable(TMainSession& s) {
    std::vector<int> widths(CombListHeader().size(), 32);
    widths.front() = 64;
    return ListTable(CombListHeader(), s.Combs(), widths, s.Core().Ui());
}

// The columns shown: the comparison's columns only with the comparison on.
TTextTable StatsTable(TMainSession& s) {
    const TStatsController& stats = s.Stats();
    // These are kept in ascending order, so headers, alignments, widths and cells all line up.
    // Without the comparison shown, they are the stat columns minus the three comparison ones.
    std::vector<int> columns;
    for (int c = 0; c < kStatColumnCount; ++c)
        if (stats.NormColumnsShown() ||
            (c != kColNorm && c != kColDeviation && c != kColDeviationPercent))
            columns.push_back(c);
    TTextTable table;
    for (int c : columns) {
        table.headers.push_back(StatColumnCaptions()[c]);
        table.alignments.push_back(c == kColValue ? TCellAlign::Left : TCellAlign::Right);
        table.widths.push_back(c == kColValue ? 140 : kListColumnWidth);
    }
    // Without a table, the export still gets the headers but no rows.
    if (!stats.HasTable()) return table;
    // Over a hundred thousand rows for the longest tables: the window repaints meanwhile.
    TWindowPoll poll(s.Core().Ui());
    for (int r = 0; r < stats.Table().RowCount(); ++r) {
        std::vector<std::string>& row = table.rows.emplace_back();
        // Cells are read by the original column index, not by their position in the filtered list.
        for (int c : columns) row.push_back(stats.Table().CellText(r, c));
        poll();
    }
    return table;
}

TTextTable StakesTable(TMainSession& s) {
    TTextTable table = StakesTableFrame();
    // Stake rows are numbered from 1 through count inclusive, unlike the lists' rows, which start
    // at 0.
    const int64_t count = s.Stakes().Count();
    TWindowPoll poll(s.Core().Ui());
    for (int64_t r = 1; r <= count; ++r) {
        table.rows.push_back(s.Stakes().RowCells(r));
        poll();
    }
    return table;
}

}  // namespace

// The static vector is built once, on the first call, and the returned reference stays valid
// afterwards. The grid flag is set only for stakes, card and scheme.
const std::vector<TExportTableEntry>& ExportTables() {
    static const std::vector<TExportTableEntry> tables = {
        {"draws", "lvDraws", "Архив тиражей", "Экспорт тиражей в Microsoft Excel",
         "Экспорт списка тиражей в Microsoft Excel", false,
         [](TMainSession& s) { return s.Archive().Count() > 0; }, DrawsTable},
        {"combs", "lvCombs", "Комбинации", "Экспорт комбинаций в Microsoft Excel",
         "Экспорт списка комбинаций в Microsoft Excel", false,
         [](TMainSession& s) { return s.Combs().Count() > 0; }, CombsTable},
        {"stats", "lvDrawsStat", "Статистика", "Экспорт статистики в Microsoft Excel",
         "Экспорт данных статистики в Microsoft Excel", false,
         [](TMainSession& s) { return s.Stats().HasTable() && s.Stats().Table().RowCount() > 0; },
         StatsTable},
        {"stakes", "sgStakes", "Ставки", "Экспорт ставок в Microsoft Excel",
         "Экспорт ставок в Microsoft Excel", true,
         [](TMainSession& s) { return s.Stakes().Count() > 0; }, StakesTable},
        {"ratings", "lvRatings", "Рейтинг", "Экспорт рейтинга в Microsoft Excel",
         "Экспорт рейтинга в Microsoft Excel", false,
         [](TMainSession& s) { return s.Ratings().Count() > 0; },
         [](TMainSession& s) { return s.Ratings().Table(); }},
        {"card", "sgCard", "Карта", "Экспорт карты тиражей в Microsoft Excel",
         "Экспорт карты тиражей в Microsoft Excel", true,
         [](TMainSession& s) { return s.Core().Settings().Options().TabCard; },
         [](TMainSession& s) {
             s.Views().RebuildCard(false);  // the command line has not built it
             return s.Views().Card().Table();
         }},
        {"scheme", "sgLayout", "Схема", "Экспорт схемы в Microsoft Excel",
         "Экспорт схемы в Microsoft Excel", true,
         [](TMainSession& s) {
             s.Views().BuildLayout(false);  // a no-op once built for the shown tab
             return s.Core().Settings().Options().TabLayout && s.Views().Layout().Columns() > 2;
         },
         [](TMainSession& s) { return s.Views().Layout().Table(); }},
    };
    return tables;
}

// Returns the first entry whose name passes SameText against the given name, or nullptr if none
// does.
const TExportTableEntry* FindExportTable(std::string_view name) {
    for (const TExportTableEntry& entry : ExportTables())
        if (SameText(entry.name, name)) return &entry;
    return nullptr;
}

// A job without an entry uses an empty control name in its section.
std::string TExportJob::Section() const {
    return ExportSection(kExportWindowName, entry ? entry->control : std::string());
}

// Row mode 1 sends out the selected rows. Any other mode sends all rows, 0 to n-1.
std::vector<size_t> TExportJob::Rows() const {
    if (options.rowMode == 1) return selected;
    std::vector<size_t> rows(table.rows.size());
    for (size_t r = 0; r < rows.size(); ++r) rows[r] = r;
    return rows;
}

TExportController::TExportController(TMainSession& session)
    : session_(session), core_(session.Core()) {}

bool TExportController::CanExport(const TExportTableEntry& entry) const {
    return core_.NotBusy() && entry.available(session_);
}

TActionValue<TExportJob> TExportController::Open(const TExportTableEntry& entry,
                                                 std::vector<size_t> selected,
                                                 const TViewWidths& widths) {
    // The whole opening runs busy, because building a long table can take seconds.
    TBusyScope busy(core_, {});
    TActionValue<TExportJob> opened;
    TExportJob& job = opened.value;
    job.entry = &entry;
    job.table = entry.table(session_);
    // Widths are matched by header text. A listed header overrides every column with that text;
    // headers not listed keep their designed width, and the index is checked against the widths
    // array.
    for (const auto& [header, pixels] : widths)
        for (size_t c = 0; c < job.table.headers.size(); ++c)
            if (job.table.headers[c] == header && c < job.table.widths.size())
                job.table.widths[c] = pixels;
    // The selection is sorted, duplicates are removed and out-of-range rows are dropped. For
    // example, {5, 2, 5, 99} on a 10-row table becomes {2, 5}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    std::erase_if(selected, [&job](size_t r) { return r >= job.table.rows.size(); });
    job.selected = std::move(selected);
    job.options = DefaultExportOptions(job.table, entry.grid, entry.tabCaption, entry.tabCaption);
    // The default is selected rows only when more than one row is selected; one row or none means
    // the whole table.
    job.options.rowMode = job.selected.size() > 1 ? 1 : 0;
    if (job.allowStored) {
        try {
            // Each reported problem becomes an error box, and only the first failure is kept. If
            // reading the file throws, an extra box names the .ini path, and the dialog still
            // opens with the options it has.
            TIniFile ini(core_.FilePath(".ini"));
            for (const std::string& problem :
                 RestoreExportOptions(ini, job.Section(), job.options, true))
                opened.result = FirstFailure(std::move(opened.result), core_.Fail(problem));
        } catch (const std::exception& e) {
            opened.result = FirstFailure(
                std::move(opened.result),
                core_.Fail(Format("Ошибка загрузки параметров экспорта из файла \"%s\"!",
                                  {core_.FilePath(".ini")}) +
                           "\n\n" + ErrorText(e)));
        }
    }
    // This runs after the stored options, so it works on the field checks they may have set.
    PutCheckedFirst(job.options.fields);
    return opened;
}

// The options-file dialog uses the .exp extension and starts in the program's folder.
std::optional<std::string> TExportController::ChooseOptionsFile(bool save) {
    TFileChoice choice;
    choice.save = save;
    choice.title = save ? "Сохранить в файле" : "Загрузить из файла";
    choice.filter = kExportFileFilter;
    choice.defaultExtension = "exp";
    choice.initialFolder = core_.Folder();
    return core_.Ui().ChooseFile(choice);
}

TActionValue<bool> TExportController::LoadOptionsFile(TExportJob& job, const std::string& path) {
    try {
        TActionResult result;
        for (const std::string& problem : LoadExportFile(path, job.Section(), job.options))
            result = FirstFailure(std::move(result), core_.Fail(problem));
        // The value is true once the file has been read, even if some of its options were reported
        // as problems. Only an exception gives false.
        return {std::move(result), true};
    } catch (const std::exception& e) {
        return {core_.Fail(ErrorText(e)), false};
    }
}

TActionResult TExportController::SaveOptionsFile(const TExportJob& job, const std::string& path) {
    // This stays true unless SaveUserFile runs the callback. An error raised before the callback
    // gets a prefix naming the file; errors from SaveExportFile already name the file and pass
    // unchanged.
    bool refused = true;
    try {
        core_.SaveUserFile(path, [&] {
            refused = false;
            SaveExportFile(path, job.Section(), job.options);  // its failures name the file
        });
        return {};
    } catch (const std::exception& e) {
        std::string text = ErrorText(e);
        if (refused)
            text = Format("Ошибка сохранения параметров экспорта в файле \"%s\"!", {path}) +
                   "\n\n" + text;
        return core_.Fail(text);
    }
}

TActionResult TExportController::StoreOptions(const TExportJob& job) {
    const std::string path = core_.FilePath(".ini");
    try {
        // The settings file is opened, the job's section is written, and UpdateFile writes it
        // back. Any exception becomes one error box naming the path.
        TIniFile ini = OpenSettingsFile(path);
        StoreExportOptions(ini, job.Section(), job.options, true);
        ini.UpdateFile();
        return {};
    } catch (const std::exception& e) {
        return core_.Fail(Format("Ошибка сохранения параметров экспорта в файле \"%s\"!", {path}) +
                          "\n\n" + ErrorText(e));
    }
}

bool TExportController::WriteWorkbook(const TExportJob& job, const std::string& path) {
    // The result stays false if SaveUserFile never calls the lambda.
    bool written = false;
    core_.SaveUserFile(path, [&] { written = WriteWorkbookFile(job, path); });
    return written;
}

bool TExportController::WriteWorkbookFile(const TExportJob& job, const std::string& path) {
    TBusyScope busy(core_, {});
    // The rows and the creation line are fixed before the worker starts, so the progress total
    // from ExportStepCount matches this row count.
    const std::vector<size_t> rows = job.Rows();
    const std::string created = ExportCreatedLine();
    // A long table takes seconds (the packing of the workbook alone): the window stays live and
    // the progress window's stop ends it, leaving the file as it was.
    return RunWithProgress(core_, "Экспорт в Microsoft Excel...",
                           ExportStepCount(job.options, rows.size()),
                           [&](TWorkerProgress& progress) {
                               WriteExportWorkbook(path, job.options, job.table, rows, created,
                                                   [&progress](const std::string& text) {
                                                       // An empty text from the writer advances the
                                                       // progress bar one step; non-empty text replaces the
                                                       // progress window's caption.
                                                       if (text.empty())
                                                           progress.Step();
                                                       else
                                                           progress.SetText(text);
                                                   });
                           });
}

TActionValue<bool> TExportController::Export(const TExportJob& job) {
    TActionResult stored;
    // The options are stored before the path is asked for, so they are kept even when the user
    // cancels. The result of storing them travels with every return except the write exception,
    // which replaces it.
    if (job.allowStored) stored = StoreOptions(job);
    TFileChoice choice;
    choice.save = true;
    choice.title = "Сохранить книгу Microsoft Excel";
    choice.filter = "Книги Microsoft Excel (*.xlsx)|*.xlsx|Все файлы (*.*)|*.*";
    choice.defaultExtension = "xlsx";
    choice.initialFolder = core_.Folder();
    const std::string name = SafeSheetName(job.options.sheetName);
    // The suggested name is the safe form of the sheet name plus .xlsx, with a fixed fallback when
    // the safe name is empty.
    choice.initialName = (name.empty() ? std::string("Экспорт") : name) + ".xlsx";
    const std::optional<std::string> path = core_.Ui().ChooseFile(choice);
    // When the dialog is cancelled, no file is written and the store result is passed on.
    if (!path) return {std::move(stored), false};
    try {
        // False here means the progress window's stop ended the writing; only the status line
        // tells the user.
        if (!WriteWorkbook(job, *path)) {
            core_.ShowStatus(kExportStopped);
            return {std::move(stored), false};
        }
    } catch (const std::exception& e) {
        return {core_.Fail(Format("Ошибка экспорта данных в Microsoft Excel!\n%s", {ErrorText(e)})),
                false};
    }
    // The status line says where the book went, also when no program can show it.
    if (core_.Ui().OpenDocument(*path))
        core_.ShowStatus(Format("Книга сохранена в файле \"%s\"", {*path}));
    else
        core_.ShowStatus(
            Format("Книга сохранена в файле \"%s\"; программа для открытия книг "
                   "Excel (.xlsx) не найдена",
                   {*path}));
    // Success keeps the store result, so a failed store still fails the action even though the
    // workbook was written.
    return {std::move(stored), true};
}

}  // namespace zentrix
