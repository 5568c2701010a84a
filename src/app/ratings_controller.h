#pragma once

#include <string>
#include <vector>

#include "app/scenario_controller.h"
#include "app/session_core.h"
#include "app/stats_controller.h"
#include "stakes/ratings.h"
#include "stakes/ratings_view.h"
#include "stakes/stake_graphs.h"
#include "stakes/stakes_file.h"

namespace zentrix {

inline constexpr const char* kRebuildRatingsQuestion =
    "Пересчитать рейтинг только по текущим ставкам?\n\nНакопленные ранее данные по удаленным "
    "ставкам будут потеряны.";

// The ratings page of the session: the rows in memory (always in the current sort order), their
// file rewritten after every sort, and the commands of the page.
class TRatingsController {
  public:
    TRatingsController(TSessionCore& core, TStatsController& stats, TScenarioController& scenario);

    const TRatingsArray& Ratings() const { return ratings_; }
    int Count() const { return static_cast<int>(ratings_.size()); }
    TEffMode EffMode() const;
    int SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return sortDescending_; }
    TTextTable Table() const { return RatingsTable(ratings_, EffMode()); }
    // The 24 texts of a row in the current mode.
    std::vector<std::string> RowCells(size_t row) const {
        return RatingCells(ratings_.at(row), EffMode());
    }
    // "Рейтинг: %d"
    std::string CountText() const;

    // At start: the file when there is one, then sorted (which saves).
    TActionResult Load();
    // Whether Load ran: rows that were never loaded must not be saved over the file.
    bool Loaded() const { return loaded_; }
    // The rows with the stakes just checked counted, in the current sort order; raises EZentrix
    // when a row's sums would wrap. Changes nothing.
    TRatingsArray WithChecked(const std::vector<TStakeRec>& stakes) const;
    // Saves those rows as the ratings (raises EFileError, keeping the rows and the file as they
    // were), then shows them.
    void Commit(TRatingsArray rows);
    // The file's content for rows, as Commit saves it.
    static std::string FileBytes(const TRatingsArray& rows) { return RatingsFileBytes(rows); }
    const std::string& FilePath() const { return file_.Path(); }
    // While a check cut short waits to be finished, its journal trusts the ratings file as it
    // is: saves are held back until then.
    void HoldSaves(bool hold) { savesHeld_ = hold; }
    // Sorts by a view column, saves and redisplays; the column and direction are kept with the
    // window's list settings ("lvRatings.SortType"), from which the next start sorts.
    TActionResult Sort(int column, bool descending);
    // A header click: the current column reverses its direction; another starts descending, the
    // comment ascending. The "E" columns do not sort.
    void SortByClick(int column);
    TActionResult Resort() { return Sort(sortColumn_, sortDescending_); }
    // Rewrites the file; false after the error box. The view is refreshed in any case.
    TActionResult Save();

    // "Обновить рейтинг" from the checked stakes; asks first when there are rows. True when
    // rebuilt.
    bool CanRebuild(bool stakesOpen) const { return core_.NotBusy() && stakesOpen; }
    TActionResult Rebuild(const TStakesFile& stakes);
    bool CanExport() const { return core_.NotBusy() && !ratings_.empty(); }
    void Export();  // asks for the file
    TActionResult ExportFile(const std::string& path);
    // "Добавить в сценарий" for rows in view order; returns how many lines were added.
    bool CanToScenario(const std::vector<size_t>& rows) const;
    TActionValue<int> ToScenario(const std::vector<size_t>& rows);
    bool CanSetEffMode() const { return core_.NotBusy(); }
    void SetEffMode(TEffMode mode);
    // "Количество совпадений": the selected rows' histograms against random play.
    bool CanMatchGraph(const std::vector<size_t>& rows) const {
        return core_.NotBusy() && !rows.empty();
    }
    std::vector<TGraphPoint> MatchGraph(const std::vector<size_t>& rows) const {
        return MatchCountGraph(ratings_, rows);
    }

  private:
    void Refresh();
    // A failure shown as a warning leaves the result a success: the rows are right in memory.
    TActionResult SaveFile(bool failureAsWarning);
    TActionResult StoreSort();

    TSessionCore& core_;
    TStatsController& stats_;
    TScenarioController& scenario_;
    TRatingsFile file_;
    TRatingsArray ratings_;
    bool savesHeld_ = false;
    bool loaded_ = false;
    int sortColumn_ = kRatingAverageColumn;
    bool sortDescending_ = true;
};

}  // namespace zentrix
