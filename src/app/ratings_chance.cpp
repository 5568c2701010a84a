/*
 * Holds the ratings-against-chance table shown over the ratings page. The constructor subscribes
 * to stakes, ratings and settings changes; a relevant change bumps a generation counter and hides
 * the rows, which lets Show tell that its computation overlapped a change. Show computes the rows,
 * Arrange maps view rows to them through order_, and SortByClick changes the column and arranges
 * again.
 */
#include "app/ratings_chance.h"

#include "app/config_controller.h"
#include "app/session_core.h"
#include "stakes/rating_significance_view.h"

namespace zentrix {

TRatingsChance::TRatingsChance(const TSignificanceSources& sources) : sources_(sources) {
    changes_ = sources_.core.Changes().Subscribe(
        TReaction::Watcher,
        {TChange::StakesChanged, TChange::RatingsChanged, TChange::SettingsApplied},
        [this](const TChangeNote& note) {
            // Applied settings void the rows only when the cost or prizes differ from those Show
            // recorded; other settings changes leave the generation and rows alone.
            if (note.change == TChange::SettingsApplied) {
                const TConfigData& config = sources_.config.Data();
                if (config.Cost == cost_ && config.Profits == prizes_) return;
            }
            ++generation_;
            Drop();
        });
}

TActionValue<bool> TRatingsChance::Show() {
    // Taken before the computation and compared after it: if the watcher ran meanwhile, the rows
    // are thrown away.
    const int generation = generation_;
    cost_ = sources_.config.Data().Cost;
    prizes_ = sources_.config.Data().Profits;
    std::optional<std::vector<TRatingSignificance>> rows;
    try {
        rows = RatingsAgainstChance(sources_);
    } catch (const std::exception& e) {
        Hide();
        return {sources_.core.ReportFailure(kSignificanceFailure, e), false};
    }
    // Stopped, or what the rows were computed from changed meanwhile.
    if (!rows || generation != generation_) {
        Hide();
        return {{}, false};
    }
    rows_ = std::move(*rows);
    shown_ = true;
    Arrange();
    sources_.core.ShowStatus(ChanceSummary(rows_));
    return {{}, true};
}

void TRatingsChance::Hide() {
    shown_ = false;
    rows_.clear();
    order_.clear();
}

void TRatingsChance::Drop() {
    // The page hears the same change after this and shows the ratings again.
    if (shown_) Hide();
}

void TRatingsChance::SortByClick(int column) {
    if (column < 0 || column >= kSignificanceColumnCount) return;
    // The same column flips direction; a new column starts descending, except column 0, which
    // starts ascending.
    sortDescending_ = column == sortColumn_ ? !sortDescending_ : column != 0;
    sortColumn_ = column;
    Arrange();
}

void TRatingsChance::Arrange() {
    // Column -1 gives the identity order 0..n-1, the rows as computed.
    if (sortColumn_ < 0) {
        order_.resize(rows_.size());
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    } else {
        order_ = SignificanceOrder(rows_, sortColumn_, sortDescending_);
    }
}

}  // namespace zentrix
