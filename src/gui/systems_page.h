#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "app/session_change.h"
#include "app/wheel_build_job.h"
#include "gui/page.h"
#include "stakes/system_file.h"

class QAction;
class QLabel;
class QTableWidget;
class QVBoxLayout;

namespace zentrix {
class TCombsController;
class TSessionCore;
class TSystemsCatalogController;
class TSystemsController;
struct TWheelCheck;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TListView;
class TSystemsCatalogPanel;
class TVirtualModel;

// The "Системы" tab: the systems of the local folder, the two play commands and the guarantee
// table of the selected system or of the working list. The catalog's panel sits in
// CatalogSlot(), above the local list.
class TSystemsPage : public QWidget, public TPage {
    Q_OBJECT
  public:
    TSystemsPage(QWidget* parent, TSessionCore& core, TCombsController& combs,
                 TSystemsController& systems, TSystemsCatalogController& systemsCatalog,
                 TActionList& actions);

    struct TActions {
        QAction *playWhole, *playFiltered, *reload, *checkList, *build;
    };
    const TActions& Commands() const { return commands_; }
    QList<QAction*> PlayActions() const { return {commands_.playWhole, commands_.playFiltered}; }
    QVBoxLayout* CatalogSlot() const { return catalogSlot_; }
    TSystemsCatalogPanel* CatalogPanel() const { return catalog_; }
    TListView* LocalList() const { return list_; }
    QTableWidget* CheckTable() const { return check_; }
    QLabel* CheckCaption() const { return checkCaption_; }

    void RestoreSettings(TWindowSettings& settings) override;
    void StoreSettings(TWindowSettings& settings) override;

  private:
    // The folder's systems as their owner read them last, and the play commands shown with
    // the page.
    void ShowLocal();
    void Play(bool whole);
    void CheckSelected();
    void CheckList();
    // "Построить систему": the dialog, the search under a progress window with Stop, the
    // result's guarantees shown, then the question whether to save it.
    void BuildSystem();
    void ShowCheck(const QString& caption, const TWheelCheck& check);

    TSessionCore& core_;
    TCombsController& combs_;
    TSystemsController& systemsController_;
    TSystemsCatalogController& systemsCatalog_;
    TActionList& actions_;
    QVBoxLayout* catalogSlot_;
    TSystemsCatalogPanel* catalog_;
    TVirtualModel* model_;
    TListView* list_;
    QLabel* checkCaption_;
    QTableWidget* check_;
    TActions commands_{};
    TWheelBuildFields buildFields_;
    TSubscription changes_;
};

}  // namespace zentrix::gui
