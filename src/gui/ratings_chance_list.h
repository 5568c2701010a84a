#pragma once

#include <vector>

#include "app/significance_service.h"
#include "stakes/rating_significance.h"

class QWidget;

namespace zentrix::gui {

class TListView;
class TVirtualModel;

// The ratings against chance: a second list of the "Рейтинг" page, shown in place of the ratings
// while its toggle is on, the verdicts coloured.
class TRatingsChanceList {
  public:
    TRatingsChanceList(QWidget* parent, const TSignificanceSources& sources);

    TListView* List() const { return list_; }
    bool Shown() const { return shown_; }
    const std::vector<TRatingSignificance>& Rows() const { return rows_; }
    // Computes the rows for the ratings as they are now and shows them; false after the error
    // box.
    bool Show();
    void Hide();

  private:
    TSignificanceSources sources_;
    std::vector<TRatingSignificance> rows_;
    TVirtualModel* model_;
    TListView* list_;
    bool shown_ = false;
};

}  // namespace zentrix::gui
