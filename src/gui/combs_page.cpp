/*
 * Builds the combinations tab: a list view over the combinations controller, a second view over
 * the controller's filter log, a spin box with the count of last draws to exclude, and a tool bar
 * and context menu of commands registered on the shared action list. Each command's enabled check
 * and effect go to the controller, with the view's selected rows, focused row or the spin's value
 * as input. Session changes make the page reload the list or the log. While the page is disabled
 * those reloads only set pending flags, and changeEvent does them once when it is enabled again.
 * Selection changes in the view are passed back to the controller.
 */
#include "gui/combs_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/combs_controller.h"
#include "app/config_controller.h"
#include "app/session_core.h"
#include "gui/action_list.h"
#include "gui/generate_dialog.h"
#include "gui/info_dialog.h"
#include "gui/kept_splitter.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/virtual_model.h"
#include "present/list_rows.h"

namespace zentrix::gui {

TCombsPage::TCombsPage(QWidget* parent, TSessionCore& core, TConfigController& config,
                       TCombsController& combs, TActionList& actions)
    : QWidget(parent), core_(core), config_(config), combs_(combs), actions_(actions) {
    setObjectName("tsCombs");

    model_ = new TVirtualModel(this, ControllerSource(CombListHeader(), combs));
    list_ = new TListView(this, "lvCombs");
    list_->setModel(model_);
    list_->setColumnWidth(0, 64);
    // Column 0 is given twice the width of the nine columns after it.
    for (int c = 1; c <= 9; ++c) list_->setColumnWidth(c, 32);
    // "S" is a number column like the others.
    list_->horizontalHeader()->setStretchLastSection(false);

    // The log model is built from lambdas over the controller's filter log, so rows are read by
    // index from FilterLog() when asked and the row count follows the log's current size; a line
    // with count 1520 shows as its applied text, its values and "1520" from std::to_string.
    TVirtualModel::TSource logSource;
    logSource.header = {"Примененные фильтры", "Значения", "Комбинаций"};
    logSource.rowCount = [&combs] { return static_cast<int>(combs.FilterLog().size()); };
    logSource.rowTexts = [&combs](int row) {
        const TFilterLogLine& l = combs.FilterLog()[row];
        return std::vector<std::string>{l.applied, l.values, std::to_string(l.count)};
    };
    logSource.rowIcon = [this, &combs](int row) {
        // An inclusion gets the apply icon, an exclusion the cancel icon and an undone step a back
        // arrow; any other mark falls through to an empty icon.
        switch (combs.FilterLog()[row].mark) {
            case TFilterMark::Inclusion:
                return style()->standardIcon(QStyle::SP_DialogApplyButton);
            case TFilterMark::Exclusion:
                return style()->standardIcon(QStyle::SP_DialogCancelButton);
            case TFilterMark::Undone:
                return style()->standardIcon(QStyle::SP_ArrowBack);
        }
        return QIcon();
    };
    // The count column is right-aligned so its numbers line up.
    logSource.alignment = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight};
    logModel_ = new TVirtualModel(this, std::move(logSource));
    log_ = new TListView(this, "lvFilters");
    log_->setModel(logModel_);
    log_->setSelectionMode(QAbstractItemView::SingleSelection);
    log_->setColumnWidth(0, 180);
    log_->setColumnWidth(1, 120);

    exclude_ = new QSpinBox(this);
    exclude_->setObjectName("edDrawsExclude");
    // The upper bound is the largest int, so any non-negative count is accepted; the start value
    // comes from the session options.
    exclude_->setRange(0, 2147483647);
    exclude_->setToolTip("Исключить указанное количество последних тиражей из списка комбинаций");
    exclude_->setStatusTip(exclude_->toolTip());
    exclude_->setValue(core_.Settings().Options().DrawsExclude);
    // The page filters the spin's key presses so that Enter runs the exclusion (see eventFilter).
    exclude_->installEventFilter(this);

    // Each action holding this lambda reads the view's selection at the moment it checks or runs,
    // not when it is built.
    auto rows = [this] { return list_->SelectedRows(); };
    generate_ = actions_.Add(
        "Генерировать", "Создать новый список комбинаций", QKeySequence(Qt::Key_F2),
        [&combs] { return combs.CanCombsGen(); }, [this] { Generate(); });
    QAction* open = actions_.Add(
        "Открыть", "Открыть файл комбинаций", QKeySequence("Ctrl+O"),
        [&combs] { return combs.CanCombsOpen(); }, [&combs] { combs.CombsOpen(); });
    QAction* save = actions_.Add(
        "Сохранить", "Сохранить список комбинаций в файле", QKeySequence("Ctrl+S"),
        [&combs] { return combs.CanCombsSave(); }, [&combs] { combs.CombsSave(); });
    undo_ = actions_.Add(
        "Отменить", "Отменить последнюю операцию", QKeySequence("Ctrl+Z"),
        [&combs] { return combs.CanCombsUndo(); }, [&combs] { combs.CombsUndo(); });
    // Both the check and the action read the spin's current value, so the action's enabled state
    // depends on the count; the valueChanged handler below requests that re-check.
    delExists_ = actions_.Add(
        "Исключить тиражи", "Исключить из списка комбинаций выпавшие комбинации",
        QKeySequence("Ctrl+E"),
        [this, &combs] { return combs.CanCombsDelExists(exclude_->value()); },
        [this, &combs] { combs.CombsDelExists(exclude_->value()); });
    QAction* delSelected = actions_.Add(
        "Удалить выделенные", "Удалить выделенные комбинации", QKeySequence("Ctrl+Del"),
        [&combs, rows] { return combs.CanCombsDelSelected(rows()); },
        [this, &combs, rows] {
            // The view's selection is cleared afterwards because the row indexes it held no longer
            // match the list after the deletion.
            combs.CombsDelSelected(rows());
            list_->clearSelection();
        });
    QAction* copy = actions_.Add(
        "Копировать в буфер", "Копировать выделенные комбинации", QKeySequence("Ctrl+C"),
        [&combs] { return combs.CanCombsCopy(); }, [&combs, rows] { combs.CombsCopy(rows()); });
    QAction* paste = actions_.Add(
        "Вставить из буфера", "Вставить комбинации из буфера обмена", QKeySequence("Ctrl+V"),
        [&combs] { return combs.CanCombsPaste(); }, [&combs] { combs.CombsPaste(); });
    QAction* selectAll = actions_.Add(
        "Выделить все", "Выделить все комбинации", QKeySequence("Ctrl+A"),
        [&combs] { return combs.CanCombsSelectAll(); },
        [this, &combs] { combs.CombsSelectAll([this] { list_->selectAll(); }); });
    QAction* checkNums = actions_.Add(
        "Количество уникальных номеров", "Количество уникальных номеров в списке комбинаций", {},
        [&combs] { return combs.CanCombsCheckNums(); }, [&combs] { combs.CombsCheckNums(); });
    // This action and "Сведения о комбинации" act on the focused row only, not on the whole
    // selection.
    QAction* find = actions_.Add(
        "Проверить по архиву тиражей", "Найти выделенную комбинацию в архиве тиражей",
        QKeySequence("Ctrl+F"),
        [this, &combs] { return combs.CanCombsFindInDraws(list_->FocusedRow()); },
        [this, &combs] { combs.CombsFindInDraws(list_->FocusedRow()); });
    QAction* info = actions_.Add(
        "Сведения о комбинации", "Подробная информация о комбинации", {},
        [this, &combs] { return combs.CanCombsInfo(list_->FocusedRow()); }, [this] { Info(); });
    // Clipboard and selection keys act on the list only, so text fields keep theirs.
    for (QAction* a : {copy, paste, selectAll, delSelected}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The actions are added to the list because a WidgetWithChildrenShortcut shortcut is
        // active only while focus is in the widget holding the action.
        list_->addAction(a);
    }
    // The null entries are the points where the menu is divided into groups.
    menuActions_ = {generate_, open,  save,      undo_,   delExists_, delSelected, nullptr,
                    copy,      paste, selectAll, nullptr, checkNums,  find,        info};

    // A tool bar: on a narrow window the buttons that do not fit move to its overflow menu
    // instead of widening the window.
    auto* tools = new QToolBar(this);
    tools->addWidget(TActionList::Button(generate_, "Новый", this));
    tools->addWidget(TActionList::Button(open, "Открыть", this));
    tools->addWidget(TActionList::Button(save, "Сохранить", this));
    tools->addWidget(TActionList::Button(undo_, "Отменить", this));
    tools->addWidget(TActionList::Button(delExists_, "[-] Тиражи", this));
    tools->addWidget(exclude_);

    // The stretch factors give any extra height to the combination list while the log pane keeps
    // its size; 450 and 150 are the starting sizes until RestoreSettings applies a stored height.
    split_ = new TKeptSplitter(Qt::Vertical, 1, this);
    split_->setObjectName("splFilters");
    split_->addWidget(list_);
    split_->addWidget(log_);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    split_->setSizes({450, 150});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tools);
    layout->addWidget(split_);

    actions_.AttachContextMenu(list_, menuActions_);
    // Both signals are forwarded because the focused row passed to the controller can move without
    // the selection changing.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TCombsPage::SelectionChanged);
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TCombsPage::SelectionChanged);
    // The count is the default of a new scenario line.
    connect(exclude_, &QSpinBox::valueChanged, this, [this](int value) {
        // The count is written straight into the session options, and the update request re-checks
        // the exclusion action against the new value.
        core_.Settings().Options().DrawsExclude = value;
        actions_.RequestUpdate();
    });
    // A double click on a combination makes a stake on it.
    connect(list_, &QAbstractItemView::doubleClicked, this,
            [this] { actions_.TriggerNamed(kMakeStakeAction); });

    using C = TChange;
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher,
        {C::WorkingListChanged, C::SettingsApplied, C::FilterLogChanged, C::CombsSelected},
        [this](const TChangeNote& note) {
            // A filter log change reloads only the log, CombsSelected only clears the view's
            // selection, and a working list or settings change reloads the list.
            if (note.change == C::FilterLogChanged)
                ShowLog();
            else if (note.change == C::CombsSelected)
                list_->clearSelection();
            else
                ShowList();
        },
        "CombsPage");
    // This keeps the page disabled during runs, which is what makes ShowList and ShowLog defer
    // their reloads.
    runs_ = DisabledDuringRuns(this, core_.Changes(), "CombsPage");
}

void TCombsPage::SelectionChanged() {
    const std::vector<int> rows = list_->SelectedRows();
    // The controller receives both the selected rows and the focused row, and the update request
    // then re-checks the actions that depend on them.
    combs_.SetSelection({rows.begin(), rows.end()}, list_->FocusedRow());
    actions_.RequestUpdate();
}

bool TCombsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == exclude_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter first commits the typed text with interpretText, since otherwise value() still
        // holds the previous count; UpdateNow then re-checks the actions at once so isEnabled
        // reflects that count, and the exclusion runs only when allowed. Typing 5 and pressing
        // Enter therefore excludes with 5, not with the earlier value.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            exclude_->interpretText();
            actions_.UpdateNow();
            if (delExists_->isEnabled()) delExists_->trigger();
            // Returning true consumes the key, so Enter goes no further than the spin.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCombsPage::RestoreSettings(TWindowSettings& settings) {
    split_->SetKeptSize(settings.Options().FiltersHeight);
    // Setting the spin's value fires valueChanged, which also writes the count back into the
    // session options.
    exclude_->setValue(settings.Options().DrawsExclude);
    list_->RestoreColumns(settings.Ini(), TWindowSettings::kMainSection);
    log_->RestoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

void TCombsPage::StoreSettings(TWindowSettings& settings) {
    TMainOptions& o = settings.Options();
    o.DrawsExclude = exclude_->value();
    o.FiltersHeight = split_->KeptSize(o.FiltersHeight);
    list_->StoreColumns(settings.Ini(), TWindowSettings::kMainSection);
    log_->StoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

// A scenario run disables the page and narrows the list many times a pass: the list and its log
// are read again once, when the page is given back.
void TCombsPage::ShowList() {
    if (!isEnabled()) {
        // During a run ten list changes set this flag ten times and cause a single reload later.
        listPending_ = true;
        return;
    }
    model_->Reload();
}

void TCombsPage::ShowLog() {
    if (!isEnabled()) {
        logPending_ = true;
        return;
    }
    logModel_->Reload();
    // The applied filter's caption and its values are read whole.
    for (int c : {0, 1}) log_->WidenToContents(c);
    // Scrolling to the bottom shows the last applied filter; an empty log is not scrolled.
    if (logModel_->rowCount() > 0) log_->scrollToBottom();
}

void TCombsPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only a change to enabled matters; std::exchange clears each flag before its reload, and the
    // two flags are checked separately, so either part or both are read again once.
    if (event->type() != QEvent::EnabledChange || !isEnabled()) return;
    if (std::exchange(listPending_, false)) ShowList();
    if (std::exchange(logPending_, false)) ShowLog();
}

void TCombsPage::Generate() {
    const TConfigSettings& s = config_.Settings();
    TFormGenerate dialog(this, core_.Ui(), s.generateMode, Q(s.generateParameters));
    // Cancel leaves the list untouched; the dialog starts from the configured mode and parameters,
    // and the generation result is discarded.
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    (void)combs_.CombsGenerate(dialog.Mode(), S(dialog.Parameter()), dialog.SaveAsDefaults());
}

void TCombsPage::Info() {
    const int row = list_->FocusedRow();
    // The focused row is checked against the list's count because it can be negative or beyond the
    // list, and it is then used as an index into Combs().
    if (row < 0 || row >= combs_.Count()) return;
    const TConfigData& config = config_.Data();
    // The dialog gets the row's info properties and combination, together with MatrixCols and
    // ChannelSize from the config data.
    TFormInfo dialog(this, combs_.InfoProperties(row), combs_.Combs()[row], config.MatrixCols,
                     config.ChannelSize);
    ExecDialog(dialog);
}

}  // namespace zentrix::gui
