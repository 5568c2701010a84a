#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "app/session_change.h"
#include "gui/page.h"

class QAction;
class QComboBox;

namespace zentrix {
class TConfigController;
class TRatingsController;
class TSessionCore;
class TStakesController;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TListView;
class TRatingsChanceList;
class TVirtualModel;

// The "Рейтинг" tab: one row per stake comment with its counts and its effectiveness against
// random play, sorted by a header click; its rows turn back into scenario lines.
class TRatingsPage : public QWidget, public TPage {
    Q_OBJECT
  public:
    TRatingsPage(QWidget* parent, TSessionCore& core, TConfigController& config,
                 TStakesController& stakes, TRatingsController& ratings, TActionList& actions);
    ~TRatingsPage() override;

    TListView* List() const { return list_; }
    QComboBox* ModeBox() const { return modes_; }
    // The rows against chance, in place of the ratings while "chance" is checked.
    TRatingsChanceList& Chance() const { return *chance_; }
    QList<QAction*> Actions() const { return menuActions_; }

    struct TActions {
        QAction *rebuild, *exportCsv, *toScenario, *matchCount, *stakeMatches, *stakeProfits;
        QAction* chance;
        QAction* modes[3];
    };
    const TActions& Commands() const { return commands_; }

    void RestoreSettings(TWindowSettings& settings) override;
    void StoreSettings(TWindowSettings& settings) override;

  private:
    // The ratings' rows, order or mode changed.
    void ShowRatings();
    std::vector<size_t> SelectedRows() const;
    void ShowGraph(const QString& title, bool ofStakes, bool profit);
    void ShowSortIndicator();
    void ToggleChance();

    TSessionCore& core_;
    TConfigController& config_;
    TStakesController& stakes_;
    TRatingsController& ratings_;
    TActionList& actions_;
    TVirtualModel* model_;
    TListView* list_;
    QComboBox* modes_;
    std::unique_ptr<TRatingsChanceList> chance_;
    TActions commands_{};
    QList<QAction*> menuActions_;
    TSubscription changes_;
};

}  // namespace zentrix::gui
