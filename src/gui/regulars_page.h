#pragma once

#include <QWidget>

#include <vector>

#include "app/session_change.h"
#include "gui/page.h"

class QAction;

namespace zentrix {
class TCombsController;
class TConfigController;
class TRegularsController;
class TSessionCore;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TListView;
class TVirtualModel;

// The "Регуляры" tab: the regular table stakes in file order (the list does not sort), with
// the commands that add, delete, stake and test them.
class TRegularsPage : public QWidget, public TPage {
    Q_OBJECT
  public:
    // A new rule takes the combinations selected in the working list.
    TRegularsPage(QWidget* parent, TSessionCore& core, TConfigController& config,
                  TCombsController& combs, TRegularsController& regulars, TActionList& actions);

    TListView* List() const { return list_; }
    QList<QAction*> Actions() const { return menuActions_; }
    struct TActions {
        QAction *add, *remove, *stake, *test;
    };
    const TActions& Commands() const { return commands_; }

    void RestoreSettings(TWindowSettings& settings) override;
    void StoreSettings(TWindowSettings& settings) override;

  private:
    void ShowRules();
    std::vector<size_t> SelectedRows() const;
    void Add();
    void Stake();
    void Test();

    TSessionCore& core_;
    TConfigController& config_;
    TCombsController& combs_;
    TRegularsController& regulars_;
    TActionList& actions_;
    TVirtualModel* model_;
    TListView* list_;
    TActions commands_{};
    QList<QAction*> menuActions_;
    TSubscription changes_;
};

}  // namespace zentrix::gui
