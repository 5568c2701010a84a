/*
 * Builds the scenario tab. It holds a virtual list that reads lines from the scenario controller,
 * toolbar rows for files, runs, lines and order, a catalog panel in a splitter, and a status bar.
 * Single-line commands take their enabled state from the focused row only while it is selected,
 * and multi-line ones from the whole selection. Edits return row indexes that SelectRow turns into
 * the new selection. ScenarioChanged notes repaint the changed rows or reload the list, and
 * refresh the line-count panel. Settings cover column widths, the catalog, its height and the test
 * thread count.
 */
#include "gui/scenario_page.h"

#include "gui/scenario_run_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/catalog_controller.h"
#include "app/scenario_controller.h"
#include "app/scenario_run.h"
#include "app/session_core.h"
#include "gui/action_list.h"
#include "gui/catalog_panel.h"
#include "gui/kept_splitter.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/script_command_dialog.h"
#include "gui/virtual_model.h"
#include "scenario/scenario_rows.h"

namespace zentrix::gui {

TScenarioPage::TScenarioPage(QWidget* parent, TSessionCore& core, TScenarioController& scenario,
                             TScenarioRun& run, TCatalogController& scenarioCatalog,
                             const TSignificanceSources& significance, TActionList& actions)
    : QWidget(parent),
      core_(core),
      scenario_(scenario),
      run_(run),
      scenarioCatalog_(scenarioCatalog),
      significance_(significance),
      actions_(actions) {
    setObjectName("tsScript");

    TVirtualModel::TSource source;
    source.header = ScenarioListHeader();
    // The model asks for the count and texts on demand and holds no rows itself.
    source.rowCount = [&scenario] { return scenario.Count(); };
    source.rowTexts = [&scenario](int row) { return scenario.RowTexts(row); };
    model_ = new TVirtualModel(this, std::move(source));
    list_ = new TListView(this, "lvScript");
    list_->setModel(model_);
    list_->setColumnWidth(0, 170);
    list_->setColumnWidth(1, 340);
    // Every column from index 2 on gets 200 pixels, and the last one does not stretch.
    for (int c = 2; c < model_->columnCount(); ++c) list_->setColumnWidth(c, 200);
    list_->horizontalHeader()->setStretchLastSection(false);

    // selected yields -1 when the focused row is not also selected, so single-row commands stay
    // off in that case.
    auto selected = [this] { return SelectedRow(); };
    auto rows = [this] { return list_->SelectedRows(); };
    TActions& a = commands_;
    a.open = actions_.Add(
        "Открыть", "Открыть файл сценария", QKeySequence("Ctrl+J"),
        [&scenario] { return scenario.CanOpen(); }, [&scenario] { scenario.Open(); });
    a.save = actions_.Add(
        "Сохранить", "Сохранить сценарий в файле", QKeySequence("Ctrl+I"),
        [&scenario] { return scenario.CanSave(); }, [&scenario] { scenario.Save(); });
    a.add = actions_.Add(
        "Добавить фильтры", "Добавить новую строку сценария", QKeySequence("Ctrl+Ins"),
        [&scenario] { return scenario.CanAdd(); }, [this] { Add(); });
    a.separator = actions_.Add(
        "Добавить разделитель", "Добавить пустую строку-разделитель", QKeySequence("Ctrl+Alt+Ins"),
        [&scenario] { return scenario.CanAddSeparator(); },
        [this, &scenario] { SelectRow(scenario.AddSeparator().value); });
    a.append = actions_.Add(
        "Добавить сценарий", "Добавить в конец строки другого сценария", {},
        [&scenario] { return scenario.CanAppend(); }, [&scenario] { scenario.Append(); });
    a.clone = actions_.Add(
        "Клонировать", "Создать новую строку по образцу выделенной", QKeySequence("Ctrl+K"),
        [&scenario, selected] { return scenario.CanClone(selected()); }, [this] { Clone(); });
    a.edit = actions_.Add(
        "Изменить", "Изменить выделенную строку", QKeySequence("Ctrl+Enter"),
        [&scenario, selected] { return scenario.CanEdit(selected()); }, [this] { Edit(); });
    a.remove = actions_.Add(
        "Удалить", "Удалить выделенные строки", QKeySequence("Ctrl+Del"),
        [&scenario, rows] { return scenario.CanDelete(rows()); }, [this] { Delete(); });
    a.removeAll = actions_.Add(
        "Удалить все", "Удалить все строки сценария", {},
        [&scenario] { return scenario.CanDeleteAll(); },
        [this, &scenario] {
            // The selection is cleared only when DeleteAll reports true.
            if (scenario.DeleteAll().value) list_->clearSelection();
        });
    a.moveUp = actions_.Add(
        "Переместить вверх", "Переместить выделенную строку вверх", QKeySequence("Ctrl+Up"),
        [&scenario, selected] { return scenario.CanMoveUp(selected()); },
        [this, &scenario] { SelectRow(scenario.MoveUp(SelectedRow()).value); });
    a.moveDown = actions_.Add(
        "Переместить вниз", "Переместить выделенную строку вниз", QKeySequence("Ctrl+Down"),
        [&scenario, selected] { return scenario.CanMoveDown(selected()); },
        [this, &scenario] { SelectRow(scenario.MoveDown(SelectedRow()).value); });
    // Enter of the main keys and of the keypad; the menu shows the first, "Ctrl+Enter", as the
    // key is named on the keyboard.
    a.edit->setShortcuts({QKeySequence("Ctrl+Enter"), QKeySequence("Ctrl+Return")});
    menuActions_ = {a.open, a.save,  a.append, nullptr,     a.add,   a.separator, a.clone,
                    a.edit, nullptr, a.remove, a.removeAll, nullptr, a.moveUp,    a.moveDown};
    // Fills the run commands in commands_; they join menuActions_ only after the loop below, so
    // the loop leaves their shortcut context as it is.
    CreateRunActions();
    // The keys act on this page only: other lists have their own Ctrl+Del and Ctrl+Up.
    for (QAction* action : menuActions_) {
        if (!action) continue;
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the page is what makes its WidgetWithChildrenShortcut key work
        // while focus is inside the page.
        addAction(action);
    }
    // The run's commands act from anywhere in the window, as the menu offers them.
    menuActions_ +=
        {nullptr, a.forecast, a.test, a.stop, nullptr, a.log, a.deleteLogs, a.checkOnLine};
    // The catalog panel registers its own commands with the same action list; only its toggle
    // joins this menu.
    catalog_ = new TCatalogPanel(this, core_, scenarioCatalog_, actions_);
    menuActions_ += {nullptr, catalog_->Commands().toggle};

    // Rows of files, lines and order, so every command stays in sight on a narrow page.
    auto toolbar = [this](const QList<QAction*>& list) {
        auto* bar = new QToolBar(this);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        TActionList::AddToMenu(bar, list);
        return bar;
    };
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    lines_ = new QLabel(this);
    lines_->setObjectName("stScriptPanel0");
    lines_->setMinimumWidth(120);
    status->addWidget(lines_);
    // Panels 1 to 4 go to runPanels_; the fourth is the widest and takes the spare width through
    // stretch 1.
    for (int i = 1; i <= 4; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QString("stScriptPanel%1").arg(i));
        panel->setMinimumWidth(i == 4 ? 300 : 90);
        status->addWidget(panel, i == 4 ? 1 : 0);
        runPanels_.push_back(panel);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The thread count sits on the shortest row, so every run command stays in sight.
    QToolBar* fileBar = toolbar({a.open, a.save, a.append});
    fileBar->addSeparator();
    fileBar->addWidget(new QLabel("Потоков теста: ", fileBar));
    threads_ = new QSpinBox(fileBar);
    threads_->setObjectName("seScriptThreads");
    // Value 0 is shown as the special text "все ядра" instead of a number.
    threads_->setRange(0, kMaxTestThreads);
    threads_->setSpecialValueText("все ядра");
    threads_->setToolTip(
        "Сколько проходов теста считается одновременно; результат от этого не зависит");
    // Each change is passed to the run at once; RestoreSettings blocks this signal while it sets
    // the stored value.
    connect(threads_, &QSpinBox::valueChanged, this,
            [this](int value) { run_.SetWindowThreads(value); });
    fileBar->addWidget(threads_);
    layout->addWidget(fileBar);
    layout->addWidget(toolbar({a.forecast, a.test, a.stop, a.log, a.checkOnLine}));
    layout->addWidget(toolbar({a.add, a.separator, a.clone, a.edit}));
    layout->addWidget(toolbar({a.remove, a.removeAll, a.moveUp, a.moveDown}));
    split_ = new TKeptSplitter(Qt::Vertical, 1, this);
    split_->setObjectName("splScripts");
    split_->addWidget(list_);
    split_->addWidget(catalog_);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    // Neither pane can be dragged down to nothing.
    split_->setChildrenCollapsible(false);
    // The stretch factors give extra height to the list, while the catalog starts at its designed
    // height.
    split_->setSizes({400, TCatalogPanel::kDesignedHeight});
    layout->addWidget(split_, 1);
    layout->addWidget(status);

    // The action list is updated first, so a double click edits only if the clicked row makes Edit
    // enabled.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] {
        actions_.UpdateNow();
        if (commands_.edit->isEnabled()) commands_.edit->trigger();
    });
    actions_.AttachContextMenu(list_, menuActions_);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, &actions_,
            &TActionList::RequestUpdate);
    // currentChanged matters too, because single-row commands depend on the focused row as well as
    // the selection.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, &actions_,
            &TActionList::RequestUpdate);
    // Sets the line-count text before the first change note arrives.
    lines_->setText(Q(scenario.LinesPanelText()));
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::ScenarioChanged},
        [this](const TChangeNote& note) { ShowLines(note); }, "ScenarioPage");
}

void TScenarioPage::RestoreSettings(TWindowSettings& settings) {
    list_->RestoreColumns(settings.Ini(), TWindowSettings::kMainSection);
    catalog_->RestoreSettings(settings);
    split_->SetKeptSize(settings.Options().ScriptLibraryHeight);
    // The blocker keeps the restored value from calling SetWindowThreads.
    const QSignalBlocker quiet(threads_);
    threads_->setValue(settings.Options().ScriptThreads);
}

void TScenarioPage::StoreSettings(TWindowSettings& settings) {
    list_->StoreColumns(settings.Ini(), TWindowSettings::kMainSection);
    catalog_->StoreSettings(settings);
    // A hidden panel measures nothing: its last height stays.
    int& height = settings.Options().ScriptLibraryHeight;
    if (!catalog_->isHidden()) height = split_->KeptSize(height);
}

void TScenarioPage::ShowLines(const TChangeNote& note) {
    // A Changed note with a row range repaints only those rows, e.g. rows 3 to 5; any other note
    // reloads, since the row count may differ.
    if (note.edit == TEdit::Changed && !note.rows.Empty())
        model_->Repaint(int(note.rows.first), int(note.rows.last));
    else
        model_->Reload();
    lines_->setText(Q(scenario_.LinesPanelText()));
    // Lines another page made for the person: this page comes to the front to show them.
    if (note.reveal) BringToFront(this);
}

int TScenarioPage::SelectedRow() const {
    const int row = list_->FocusedRow();
    // Returns -1 when nothing has focus or the focused row is not selected.
    return row >= 0 && list_->selectionModel()->isRowSelected(row, {}) ? row : -1;
}

void TScenarioPage::SelectRow(int row) {
    list_->clearSelection();
    if (row < 0 || row >= model_->rowCount()) return;
    // The current index is set before selecting, so SelectedRow finds the new row both focused and
    // selected.
    list_->setCurrentIndex(model_->index(row, 0));
    list_->selectRow(row);
    list_->scrollTo(model_->index(row, 0));
}

bool TScenarioPage::EditLine(const QString& caption, int row, std::string& line) {
    TScenarioController& scenario = scenario_;
    const TScriptLineFields fields =
        row < 0 ? scenario.NewLineFields(core_.Settings().Options().DrawsExclude)
                : scenario.LineFields(row);
    TFormScriptLine dialog(this, core_, scenario.FilterContext(), caption, fields);
    // On cancel, line is left untouched and false tells the caller to do nothing.
    if (ExecDialog(dialog) != QDialog::Accepted) return false;
    line = dialog.Result();
    return true;
}

void TScenarioPage::Add() {
    std::string line;
    if (!EditLine(kNewLineCaption, -1, line)) return;
    list_->clearSelection();
    // The new line's returned index becomes the single selected row.
    SelectRow(scenario_.AddScriptLine(line).value);
}

void TScenarioPage::Clone() {
    std::string line;
    // The form is filled from the selected row, but its result is added as a new line and the
    // selected row stays as it was.
    if (!EditLine(kNewLineCaption, SelectedRow(), line)) return;
    SelectRow(scenario_.AddScriptLine(line).value);
}

void TScenarioPage::Edit() {
    const int row = SelectedRow();
    std::string line;
    // With no focused selected row the form is never opened.
    if (row < 0 || !EditLine(kEditLineCaption, row, line)) return;
    (void)scenario_.SetScriptLine(row, line);
    SelectRow(row);
}

void TScenarioPage::Delete() {
    // The selection is cleared only when DeleteLines reports true.
    if (scenario_.DeleteLines(list_->SelectedRows()).value) list_->clearSelection();
}

}  // namespace zentrix::gui
