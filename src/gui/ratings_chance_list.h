#pragma once

#include <vector>

#include "app/ratings_chance.h"

class QWidget;

namespace zentrix::gui {

class TListView;
class TVirtualModel;

// The ratings against chance: a second list of the "Рейтинг" page, shown in place of the ratings
// while its toggle is on, the verdicts coloured, sorted by a header click.
class TRatingsChanceList {
  public:
    TRatingsChanceList(QWidget* parent, const TSignificanceSources& sources);

    TListView* List() const { return list_; }
    bool Shown() const { return chance_.Shown(); }
    const TRatingsChance& Rows() const { return chance_; }
    // The rating rows of the selected view rows.
    std::vector<size_t> SelectedRatingRows() const;
    // Computes the rows for the ratings as they are now and shows them; false when stopped or
    // after the error box.
    bool Show();
    void Hide();
    // After the rows were dropped or changed elsewhere: the list follows them.
    void Sync();

  private:
    void ShowSortIndicator();

    TRatingsChance chance_;
    TVirtualModel* model_;
    TListView* list_;
};

}  // namespace zentrix::gui
