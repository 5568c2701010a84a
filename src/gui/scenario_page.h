#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "app/session_change.h"
#include "app/significance_service.h"
#include "gui/page.h"

class QAction;
class QLabel;
class QSpinBox;

namespace zentrix {
class TCatalogController;
class TScenarioController;
class TScenarioRun;
class TSessionCore;
enum class TScriptPanel;
}  // namespace zentrix

namespace zentrix::gui {

class TActionList;
class TCatalogPanel;
class TKeptSplitter;
class TListView;
class TVirtualModel;

// The "Сценарий" tab: the scenario list, its line count and the commands that build it.
class TScenarioPage : public QWidget, public TPage {
    Q_OBJECT
  public:
    // A new line excludes as many last draws as the combinations page's count (DrawsExclude).
    TScenarioPage(QWidget* parent, TSessionCore& core, TScenarioController& scenario,
                  TScenarioRun& run, TCatalogController& scenarioCatalog,
                  const TSignificanceSources& significance, TActionList& actions);
    ~TScenarioPage() override;

    TListView* List() const { return list_; }
    // The online catalog under the list.
    TCatalogPanel* CatalogPanel() const { return catalog_; }
    QLabel* LinesPanel() const { return lines_; }
    QList<QAction*> Actions() const { return menuActions_; }

    struct TActions {
        QAction *open, *save, *add, *separator, *append, *clone, *edit, *remove, *removeAll,
            *moveUp, *moveDown;
        // Running the scenario.
        QAction *forecast, *test, *stop, *log, *deleteLogs, *checkOnLine;
    };
    const TActions& Commands() const { return commands_; }

    void RestoreSettings(TWindowSettings& settings) override;
    void StoreSettings(TWindowSettings& settings) override;
    QLabel* Panel(TScriptPanel panel) const;

  private:
    void ShowLines(const TChangeNote& note);
    // The focused row when it is selected, -1 otherwise.
    int SelectedRow() const;
    void SelectRow(int row);
    // Runs the command dialog; the line it gives, or nothing when cancelled.
    bool EditLine(const QString& caption, int row, std::string& line);
    void Add();
    void Clone();
    void Edit();
    void Delete();
    void CreateRunActions();
    // Runs the forecast or the test with the run's view of the page: panels, the executed line,
    // the pages disabled, the stop command live.
    void RunScenario(const std::function<void()>& run);

    TSessionCore& core_;
    TScenarioController& scenario_;
    TScenarioRun& run_;
    TCatalogController& scenarioCatalog_;
    TSignificanceSources significance_;  // a test's end reports the rating against chance
    TActionList& actions_;
    TVirtualModel* model_;
    TListView* list_;
    TCatalogPanel* catalog_;
    TKeptSplitter* split_;
    QLabel* lines_;
    QSpinBox* threads_;
    QList<QLabel*> runPanels_;  // cycle, line, stakes, text
    class TRunView;
    std::unique_ptr<TRunView> runView_;
    TActions commands_{};
    QList<QAction*> menuActions_;
    TSubscription changes_;
};

}  // namespace zentrix::gui
