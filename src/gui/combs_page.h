#pragma once

#include <QWidget>

#include "app/session_change.h"
#include "gui/page.h"

class QAction;
class QSpinBox;
class QSplitter;

namespace zentrix {
class TCombsController;
class TConfigController;
class TSessionCore;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TKeptSplitter;
class TListView;
class TVirtualModel;

// The "Комбинации" tab: the working list, the spin of last draws to exclude and the filter log.
class TCombsPage : public QWidget, public TPage {
    Q_OBJECT
  public:
    TCombsPage(QWidget* parent, TSessionCore& core, TConfigController& config,
               TCombsController& combs, TActionList& actions);

    TListView* List() const { return list_; }
    TListView* FilterLog() const { return log_; }
    QSpinBox* ExcludeSpin() const { return exclude_; }
    TKeptSplitter* Splitter() const { return split_; }
    QList<QAction*> Actions() const { return menuActions_; }
    QAction* UndoAction() const { return undo_; }
    QAction* GenerateAction() const { return generate_; }

    void RestoreSettings(TWindowSettings& settings) override;
    void StoreSettings(TWindowSettings& settings) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Generate();
    void Info();
    // The list or its log read again (once the page is enabled again).
    void ShowList();
    void ShowLog();
    // The view's selection told to the list's owner.
    void SelectionChanged();

    TSessionCore& core_;
    TConfigController& config_;
    TCombsController& combs_;
    TActionList& actions_;
    TVirtualModel* model_;
    TVirtualModel* logModel_;
    TListView* list_;
    TListView* log_;
    QSpinBox* exclude_;
    TKeptSplitter* split_;
    QAction* generate_;
    QAction* undo_;
    QAction* delExists_;
    QList<QAction*> menuActions_;
    // Parts changed while the page was disabled.
    bool listPending_ = false;
    bool logPending_ = false;
    TSubscription changes_;
    TSubscription runs_;
};

}  // namespace zentrix::gui
