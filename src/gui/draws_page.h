#pragma once

#include <QWidget>

#include "app/session_change.h"
#include "gui/page.h"

class QAction;
class QSpinBox;

namespace zentrix {
class TArchiveController;
class TConfigController;
class TSessionCore;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TListView;
class TVirtualModel;

// The "Архив тиражей" tab: the draws list newest first, the offset spin and the draws actions.
class TDrawsPage : public QWidget, public TPage {
    Q_OBJECT
  public:
    TDrawsPage(QWidget* parent, TSessionCore& core, TConfigController& config,
               TArchiveController& archive, TActionList& actions);

    TListView* List() const { return list_; }
    QSpinBox* OffsetSpin() const { return offset_; }
    QList<QAction*> Actions() const { return menuActions_; }
    QAction* AddAction() const { return add_; }
    QAction* DeleteAction() const { return delete_; }

    void RestoreSettings(TWindowSettings& settings) override;
    void StoreSettings(TWindowSettings& settings) override;

  private:
    void OnChange(const TChangeNote& note);
    // The offset spin, and the reference row in sight.
    void ShowReference();
    void Add();
    void Edit();
    void Delete();
    void Info();
    void SyncOffsetSpin();

    TSessionCore& core_;
    TConfigController& config_;
    TArchiveController& archive_;
    TActionList& actions_;
    TVirtualModel* model_;
    TListView* list_;
    QSpinBox* offset_;
    QAction* add_;
    QAction* delete_;
    QList<QAction*> menuActions_;
    TSubscription changes_;
    TSubscription runs_;
};

}  // namespace zentrix::gui
