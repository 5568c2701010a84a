#pragma once

#include <optional>
#include <vector>

#include "app/action_result.h"
#include "app/significance_service.h"
#include "core/config_data.h"
#include "stakes/rating_significance.h"
#include "util/event.h"

namespace zentrix {

// The ratings against chance as the "Рейтинг" page shows them in place of its rows: computed on
// request, sorted by any column, and dropped (the page then shows the ratings again) as soon as
// what they were computed from changes: the stakes, the ratings, or the cost and the prizes.
class TRatingsChance {
  public:
    explicit TRatingsChance(const TSignificanceSources& sources);

    bool Shown() const { return shown_; }
    // Computes the rows for the ratings, stakes and prizes as they are now and shows them, the
    // counts in the status line. False when stopped, or after the error box.
    TActionValue<bool> Show();
    void Hide();

    // In view order.
    size_t Count() const { return order_.size(); }
    const TRatingSignificance& Row(size_t viewRow) const { return rows_.at(order_.at(viewRow)); }
    // The rating row a view row stands for.
    size_t RatingRow(size_t viewRow) const { return order_.at(viewRow); }

    // -1: the ratings' order.
    int SortColumn() const { return sortColumn_; }
    bool SortDescending() const { return sortDescending_; }
    // A header click: the current column reverses its direction; another starts descending, the
    // comment ascending.
    void SortByClick(int column);

  private:
    void Arrange();
    void Drop();

    TSignificanceSources sources_;
    std::vector<TRatingSignificance> rows_;  // in the ratings' order
    std::vector<size_t> order_;
    bool shown_ = false;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    // The cost and prizes the rows were computed with.
    TCurrency cost_ = 0;
    std::vector<TProfit> prizes_;
    // Bumped by every change the rows depend on, so a change during the computation voids it.
    int generation_ = 0;
    TSubscription changes_;
};

}  // namespace zentrix
