/*
 * Keeps the ratings rows in memory, and their file on disk, in the current sort order. Load reads
 * the stored sort and the file, sorts, and writes back only when the sort changed the bytes. Sort
 * stores a changed column in the window settings, sorts and saves. Commit and Rebuild replace the
 * rows. Saves can be held while a cut-short check waits. SaveFile and Commit end with Refresh,
 * which announces RatingsChanged so the views redraw.
 */
#include "app/ratings_controller.h"

#include "app/window_placement.h"
#include "stakes/ratings_script.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"

namespace zentrix {

namespace {

// The list's name in the window settings, under which the sort column and direction are kept.
constexpr const char* kRatingsListName = "lvRatings";
// The "E" columns come last and do not sort.
constexpr int kFirstEffColumn = 15;
constexpr const char* kRatingsWriteFailure = "Ошибка записи в файл рейтинга!\n\n%s";

}  // namespace

TRatingsController::TRatingsController(TSessionCore& core, TStatsController& stats,
                                       TScenarioController& scenario)
    : core_(core), stats_(stats), scenario_(scenario), file_(core.FilePath(".lrt")) {}

// Example: a stored 5 falls outside 0..2 and gives Absolute.
TEffMode TRatingsController::EffMode() const {
    const int mode = static_cast<int>(core_.Settings().Options().RatingsEffMode);
    // A value edited by hand outside the three modes shows the default one.
    return mode >= 0 && mode <= 2 ? static_cast<TEffMode>(mode) : TEffMode::Absolute;
}

std::string TRatingsController::CountText() const {
    return Format("Рейтинг: %d", {Count()});
}

void TRatingsController::Refresh() {
    (void)core_.Announce(TChange::RatingsChanged);
}

// loaded_ is set first, so Loaded is true even when reading the file fails.
TActionResult TRatingsController::Load() {
    loaded_ = true;
    const auto stored =
        ReadSortType(core_.Settings().Ini(), TWindowSettings::kMainSection, kRatingsListName);
    // A stored column outside 0..kRatingColumnCount-1 is ignored, and the defaults (average
    // column, descending) stay.
    if (stored && stored->first >= 0 && stored->first < kRatingColumnCount) {
        sortColumn_ = stored->first;
        sortDescending_ = stored->second != 0;
    }
    TActionResult result;
    // With nothing at the path, the rows are neither read nor sorted nor written.
    if (!NothingAt(file_.Path())) {
        TBusyScope busy(core_, "Загрузка файла рейтинга...");
        try {
            file_.Load(ratings_);
        } catch (const std::exception& e) {
            result = core_.ReportFailure("Ошибка чтения файла рейтинга!\n\n%s", e);
        }
        // The bytes before sorting, compared with the bytes after it to see whether the sort moved
        // anything.
        const std::string loaded = FileBytes(ratings_);
        {
            TBusyScope sorting(core_, "Сортировка рейтинга...");
            SortRatings(ratings_, sortColumn_, sortDescending_);
        }
        // Written back only when the sort changed the order (or the file was damaged): reading
        // the ratings writes nothing, and when the order cannot be kept (a full disk) the rows
        // are still read and shown, the file keeping its order until the next save.
        if (file_.Damaged() || FileBytes(ratings_) != loaded) (void)SaveFile(true);
    }
    Refresh();
    return result;
}

// The sort is stored only when the column or direction changed, but the rows are always sorted and
// saved; the first failure of the two is returned.
TActionResult TRatingsController::Sort(int column, bool descending) {
    const bool changed = column != sortColumn_ || descending != sortDescending_;
    sortColumn_ = column;
    sortDescending_ = descending;
    TActionResult stored;
    if (changed) stored = StoreSort();
    {
        TBusyScope busy(core_, "Сортировка рейтинга...");
        SortRatings(ratings_, column, descending);
    }
    TActionResult saved = Save();
    return FirstFailure(std::move(stored), std::move(saved));
}

void TRatingsController::SortByClick(int column) {
    // Negative columns and columns from kFirstEffColumn on are ignored.
    if (column < 0 || column >= kFirstEffColumn) return;
    const bool descending = column == sortColumn_ ? !sortDescending_ : column != 0;
    (void)Sort(column, descending);  // shown; the list is sorted either way
}

TActionResult TRatingsController::StoreSort() {
    try {
        TWindowSettings& settings = core_.Settings();
        WriteSortType(settings.Ini(), TWindowSettings::kMainSection, kRatingsListName, sortColumn_,
                      sortDescending_ ? 1 : 0);
        settings.Save();
        return {};
    } catch (const std::exception& e) {
        return core_.Fail(ErrorText(e));
    }
}

TRatingsArray TRatingsController::WithChecked(const std::vector<TStakeRec>& stakes) const {
    TRatingsArray rows = ratings_;
    for (const TStakeRec& stake : stakes) AddToRatings(rows, stake);
    SortRatings(rows, sortColumn_, sortDescending_);
    return rows;
}

void TRatingsController::Commit(TRatingsArray rows) {
    {
        TBusyScope busy(core_, "Сохранение файла рейтинга...");
        // The save runs before the assignment, so if it throws, the rows in memory stay as they
        // were.
        file_.Save(rows);
    }
    ratings_ = std::move(rows);
    Refresh();
}

TActionResult TRatingsController::Save() {
    return SaveFile(false);
}

// With failureAsWarning, as Load uses it, a write failure shows a warning and the result stays a
// success; otherwise the failure is reported and returned.
TActionResult TRatingsController::SaveFile(bool failureAsWarning) {
    // Held after a cut check that could not be finished: that failure was the one shown.
    if (savesHeld_) {
        Refresh();
        return {};
    }
    TActionResult saved;
    {
        TBusyScope busy(core_, "Сохранение файла рейтинга...");
        try {
            file_.Save(ratings_);
        } catch (const std::exception& e) {
            if (failureAsWarning)
                core_.WarningBox(Format(kRatingsWriteFailure, {ErrorText(e)}));
            else
                saved = core_.ReportFailure(kRatingsWriteFailure, e);
        }
    }
    Refresh();
    return saved;
}

TActionResult TRatingsController::Rebuild(const TStakesFile& stakes) {
    // Asks only when there are rows to lose; a refusal returns success with nothing changed.
    if (!ratings_.empty() && !core_.Confirm(kRebuildRatingsQuestion)) return {};
    try {
        TBusyScope busy(core_, "Обновление рейтинга...");
        // ratings_ is assigned only after RebuildRatings returns, so on an exception the old rows
        // remain.
        ratings_ = RebuildRatings(stakes.ReadAll());
    } catch (const std::exception& e) {
        TActionResult failed = core_.ReportFailure("Ошибка обновления рейтинга!\n\n%s", e);
        Refresh();
        return failed;
    }
    // The rebuilt rows are sorted by the current column and saved through Resort.
    return Resort();
}

void TRatingsController::Export() {
    TFileChoice choice;
    choice.save = true;
    choice.title = "Экспорт рейтинга в CSV-файл";
    choice.filter = "CSV-файлы (*.csv)|*.csv";
    choice.defaultExtension = "csv";
    const std::optional<std::string> path = core_.Ui().ChooseFile(choice);
    // A cancelled dialog or an empty path does nothing.
    if (path && !path->empty()) (void)ExportFile(*path);
}

TActionResult TRatingsController::ExportFile(const std::string& path) {
    TBusyScope busy(core_, "Экспорт в CSV-файл...");
    try {
        core_.SaveUserFile(path, [&] { ExportRatingsCsv(path, ratings_, EffMode()); });
        return {};
    } catch (const std::exception& e) {
        return core_.Fail(e.what());
    }
}

bool TRatingsController::CanToScenario(const std::vector<size_t>& rows) const {
    return core_.NotBusy() && !rows.empty();
}

TActionValue<int> TRatingsController::ToScenario(const std::vector<size_t>& rows) {
    TRatingsScript script;
    {
        TBusyScope busy(core_, "Генерация новых строк в сценарии...");
        script = RatingsToScript(ratings_, rows, stats_.Registry());
    }
    // One box per rating that made no line; the result carries the first.
    TActionResult result;
    for (const std::string& error : script.errors)
        result = FirstFailure(std::move(result), core_.Fail(error));
    // Lines are added even when some ratings made none; the value counts the lines the script
    // made.
    result = FirstFailure(std::move(result), scenario_.AddLinesToSee(script.lines));
    return {std::move(result), static_cast<int>(script.lines.size())};
}

void TRatingsController::SetEffMode(TEffMode mode) {
    // The option is stored before the change is announced, so views redraw in the new mode.
    core_.Settings().Options().RatingsEffMode = static_cast<TRatingsEffMode>(mode);
    core_.StoreOption(&TMainOptions::RatingsEffMode);
    (void)core_.Announce(TChange::RatingsChanged);
}

}  // namespace zentrix
