/*
 * Builds the stakes page: a virtual grid whose rows are read on demand from the stakes controller,
 * two toolbars, and a context menu over commands registered in the shared action list. Each
 * command pairs an enabled test with a handler that opens a dialog where one is needed and hands
 * the result to the stakes controller. The handlers do not refresh the grid themselves; a
 * subscription to stake changes repaints changed rows or reloads the model, selecting the last row
 * when the change asks for it. Grid row r maps to controller record r + 1 throughout.
 */
#include "gui/stakes_page.h"

#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/combs_controller.h"
#include "app/config_controller.h"
#include "app/session_core.h"
#include "app/stakes_controller.h"
#include "gui/action_list.h"
#include "gui/delete_where_dialog.h"
#include "gui/graph_window.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/stake_dialog.h"
#include "gui/stake_numbers_delegate.h"
#include "gui/virtual_model.h"

namespace zentrix::gui {

namespace {

// Maps the table frame's alignment to Qt's horizontal flag; a value outside the three cases falls
// back to left.
Qt::Alignment ToQt(TCellAlign align) {
    switch (align) {
        case TCellAlign::Left:
            return Qt::AlignLeft;
        case TCellAlign::Center:
            return Qt::AlignHCenter;
        case TCellAlign::Right:
            return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

}  // namespace

TStakesPage::TStakesPage(QWidget* parent, TSessionCore& core, TConfigController& config,
                         TCombsController& combs, TStakesController& stakes, TActionList& actions)
    : QWidget(parent),
      core_(core),
      config_(config),
      combs_(combs),
      stakes_(stakes),
      actions_(actions) {
    setObjectName("tsStakes");

    // Model row r shows record r (grid row r + 1). A record that cannot be read shows nothing
    // rather than ending the program in a repaint; the failure is reported by the next command.
    const TTextTable frame = StakesTableFrame();
    TVirtualModel::TSource source;
    source.header = frame.headers;
    for (TCellAlign a : frame.alignments) source.alignment.push_back(ToQt(a));
    // The count is capped at the int maximum because the model counts rows as int; records beyond
    // that are not shown.
    source.rowCount = [&stakes] {
        return static_cast<int>(std::min<int64_t>(stakes.Count(), std::numeric_limits<int>::max()));
    };
    source.rowTexts = [&stakes](int row) {
        try {
            return stakes.RowCells(row + 1);
        } catch (const std::exception&) {
            // An unreadable record gets kStakeColumnCount empty cells, so the row still has one
            // text per column.
            return std::vector<std::string>(kStakeColumnCount);
        }
    };
    source.cellColor = [&stakes](int row, int) -> std::optional<TColor> {
        try {
            return stakes.RowColour(row + 1);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    model_ = new TVirtualModel(this, std::move(source));
    grid_ = new TListView(this, "sgStakes");
    grid_->setModel(model_);
    // Rows are deleted as one range.
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setShowGrid(true);
    // The designed widths, widened where they would cut a caption, a kind's name or eight
    // numbers.
    const QFontMetrics metrics(grid_->font());
    // Each column takes the larger of the frame's designed width and the header's size hint.
    for (int c = 0; c < kStakeColumnCount; ++c)
        grid_->setColumnWidth(
            c, std::max(frame.widths[c], grid_->horizontalHeader()->sectionSizeHint(c)));
    // Column 1 is widened to fit "Сценарий" plus 12 pixels.
    grid_->setColumnWidth(
        1, std::max(grid_->columnWidth(1), metrics.horizontalAdvance("Сценарий") + 12));
    // The numbers and result columns must hold eight two-digit numbers with spaces, plus 16
    // pixels.
    for (int c : {kStakeNumbersColumn, kStakeResultColumn})
        grid_->setColumnWidth(c,
                              std::max(grid_->columnWidth(c),
                                       metrics.horizontalAdvance("20 20 20 20 20 20 20 20") + 16));
    // The delegate asks for the marks of the same record (row + 1); a read failure draws no marks.
    grid_->setItemDelegate(new TStakeNumbersDelegate(grid_, [&stakes](int row, int column) {
        try {
            return stakes.RowNumberMarks(row + 1, column);
        } catch (const std::exception&) {
            return std::vector<TNumberMark>();
        }
    }));

    TActions& a = commands_;
    a.make = actions_.Add(
        "Сделать ставку", "Сделать ставку на выделенную комбинацию", QKeySequence("F4"),
        [&stakes] { return stakes.CanMakeStake(); },
        [this, &stakes] {
            // The focused comb is passed only when it is in range and also part of the selection;
            // for example, focus on row 5 with rows {2, 3} selected passes no comb.
            std::optional<TComb> selected;
            const std::vector<size_t> rows = SelectedCombs();
            const int focused = combs_.FocusedRow();
            const TCombsArray& list = combs_.Combs();
            if (focused >= 0 && size_t(focused) < list.size() &&
                std::find(rows.begin(), rows.end(), size_t(focused)) != rows.end())
                selected = list[focused];
            MakeStake(stakes.NewStakeFields(selected));
        });
    a.make->setObjectName(kMakeStakeAction);
    a.random = actions_.Add(
        "Сделать случайную ставку", "Сделать ставку на случайную комбинацию из списка",
        QKeySequence("Ctrl+F4"), [&stakes] { return stakes.CanMakeRandomStake(); },
        [this, &stakes] { MakeStake(stakes.RandomStakeFields(SystemRandomIndex())); });
    // Alt+F4 is the window's "Выход": this command goes without a key.
    a.selected = actions_.Add(
        "Сделать ставки для выделенных комбинаций",
        "Сделать ставки для всех выделенных комбинаций списка", {},
        [this, &stakes] { return stakes.CanMakeStakesForCombs(SelectedCombs()); },
        [this] { MakeStakes(SelectedCombs(), true); });
    // Uses the same enabled test as the random stake, and keeps the comb selection because
    // MakeStakes is told not to clear it.
    a.all = actions_.Add(
        "Сделать ставки для всех комбинаций", "Сделать ставки для всех комбинаций списка",
        QKeySequence("Ctrl+Alt+F4"), [&stakes] { return stakes.CanMakeRandomStake(); },
        [this] { MakeStakes(AllRows(combs_.Combs()), false); });
    a.remove = actions_.Add(
        "Удалить ставку", "Удалить выделенные ставки", QKeySequence("Ctrl+Del"),
        [this, &stakes] {
            // The selection is one range in contiguous mode, so its first and last rows, shifted
            // to records, bound the deletion.
            const std::vector<int> rows = grid_->SelectedRows();
            return !rows.empty() && stakes.CanDeleteRows(rows.front() + 1, rows.back() + 1);
        },
        [this] { DeleteRows(); });
    a.removeWhere = actions_.Add(
        "Удалить по условию", "Удалить ставки по количеству совпадений", QKeySequence("Alt+D"),
        [&stakes] { return stakes.CanDeleteWhere(); }, [this] { DeleteWhere(); });
    a.removeAll = actions_.Add(
        "Удалить все ставки", "Удалить все ставки из файла ставок", QKeySequence("Ctrl+Shift+Del"),
        [&stakes] { return stakes.CanClearAll(); },
        [this, &stakes] {
            // The grid's selection is cleared only when the controller's result reports a
            // clearing.
            if (stakes.ClearAll().value) grid_->clearSelection();
        });
    a.check = actions_.Add(
        "Проверить ставки", "Проверить результаты ставок по архиву тиражей",
        QKeySequence("Ctrl+F5"), [&stakes] { return stakes.CanCheck(); },
        [&stakes] { (void)stakes.CheckCommand(); });
    a.profitGraph = actions_.Add(
        "Суммарный профит по тиражам", kProfitGraphTitle, QKeySequence("F6"),
        [&stakes] { return stakes.CanGraph(); }, [this] { ProfitGraph(); });
    a.scroll = actions_.AddCheck(
        "Прокручивать список при добавлении",
        "Прокручивать список ставок к последней строке после каждой ставки", {},
        [this] { return core_.Settings().Options().StakesScrollEnabled; },
        [&stakes] { stakes.ToggleScroll(); });
    a.logs = actions_.AddCheck(
        "Журналы ставок", "Записывать проверенные ставки в журналы по числу совпадений", {},
        [this] { return core_.Settings().Options().StakesLogEnabled; },
        [&stakes] { stakes.ToggleLogs(); });
    // Passes an empty enabled test, unlike the other commands.
    a.removeLogs = actions_.Add("Удалить журналы ставок", "Удалить все журналы ставок", {}, {},
                                [&stakes] { stakes.DeleteLogs(); });
    // Deleting keys act on the grid only: the other lists have their own Ctrl+Del.
    for (QAction* action : {a.remove, a.removeAll}) {
        // With this context, Ctrl+Del and Ctrl+Shift+Del fire only while focus is in the grid or
        // one of its children.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid_->addAction(action);
    }
    // The nullptr entries split the list into groups: making, deleting, checking and the graph,
    // and the options.
    menuActions_ = {a.make,        a.random,      a.selected,  a.all,   nullptr,
                    a.remove,      a.removeWhere, a.removeAll, nullptr, a.check,
                    a.profitGraph, nullptr,       a.scroll,    a.logs,  a.removeLogs};

    // Short captions in two rows, so every command stays in sight on a narrow page; the menu
    // and the grid's context menu give the full ones.
    auto row = [this](const std::vector<std::pair<QAction*, QString>>& buttons) {
        auto* bar = new QToolBar(this);
        for (const auto& [action, caption] : buttons)
            bar->addWidget(TActionList::Button(action, caption, this));
        return bar;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(row({{a.make, "Ставка"},
                           {a.random, "Случайная"},
                           {a.selected, "Выделенные"},
                           {a.all, "Все"},
                           {a.check, "Проверить"}}));
    layout->addWidget(row({{a.remove, "Удалить"},
                           {a.removeWhere, "По условию"},
                           {a.removeAll, "Удалить все"},
                           {a.profitGraph, "График профита"}}));
    layout->addWidget(grid_);

    actions_.AttachContextMenu(grid_, menuActions_);
    // The delete command's enabled test reads the grid's selection, so every selection change asks
    // the action list for an update.
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, &actions_,
            &TActionList::RequestUpdate);
    // Only StakesChanged notes reach OnStakesChanged.
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::StakesChanged},
        [this](const TChangeNote& note) { OnStakesChanged(note); }, "StakesPage");
}

std::vector<size_t> TStakesPage::SelectedCombs() const {
    return combs_.Selection();
}

void TStakesPage::OnStakesChanged(const TChangeNote& note) {
    // An in-place change repaints only rows first to last of the note; for example rows 3 to 5 are
    // repainted without a reload.
    if (note.edit == TEdit::Changed) {
        // Checked in place: only their cells.
        if (!note.rows.Empty()) model_->Repaint(int(note.rows.first), int(note.rows.last));
        return;
    }
    // An addition with no rows changes nothing shown, so the reload is skipped; every other edit
    // reloads the whole model.
    if (note.edit == TEdit::Added && note.rows.Empty()) return;
    model_->Reload();
    if (note.reveal) SelectLast();
}

void TStakesPage::MakeStake(const TStakeDialogFields& fields) {
    const TConfigData& config = config_.Data();
    TFormStake dialog(this, core_, fields, false,
                      [&config](const TStakeDialogFields& f) { StakeDialogResult(f, config, 0); });
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    (void)stakes_.MakeStake(dialog.Fields());
}

void TStakesPage::MakeStakes(const std::vector<size_t>& rows, bool clearSelection) {
    // A multi-stake starts from the fields for no comb and is checked with CheckMultiStakeFields,
    // since it has no numbers edit.
    TFormStake dialog(this, core_, stakes_.NewStakeFields(std::nullopt), true,
                      [](const TStakeDialogFields& f) { CheckMultiStakeFields(f); });
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    (void)stakes_.MakeStakesForCombs(rows, dialog.Fields());
    // Only the "selected combs" command clears the comb selection after staking; "all combs"
    // leaves it.
    if (clearSelection) combs_.ClearSelection();
}

void TStakesPage::SelectLast() {
    // On an empty model last is -1 and nothing is selected.
    const int last = model_->rowCount() - 1;
    if (last < 0) return;
    grid_->clearSelection();
    grid_->setCurrentIndex(model_->index(last, 0));
    grid_->selectRow(last);
    // The last row is selected in every case; scrolling to it follows the scroll option.
    if (core_.Settings().Options().StakesScrollEnabled) grid_->scrollTo(model_->index(last, 0));
}

void TStakesPage::DeleteRows() {
    const std::vector<int> rows = grid_->SelectedRows();
    if (rows.empty()) return;
    // The selection is cleared only when the controller reports at least one deleted stake.
    if (stakes_.DeleteRows(rows.front() + 1, rows.back() + 1).value > 0) grid_->clearSelection();
}

void TStakesPage::DeleteWhere() {
    TFormDeleteWhere dialog(this);
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    (void)stakes_.DeleteWhere(dialog.Condition(), dialog.Value());
    // Unlike DeleteRows, the selection is cleared without looking at how many stakes were deleted.
    grid_->clearSelection();
}

void TStakesPage::ProfitGraph() {
    const auto points = stakes_.ProfitGraph().value;
    // Without points no graph window is opened.
    if (!points) return;
    TFormGraph graph(this, core_, kProfitGraphTitle, GraphSeries(*points));
    ExecDialog(graph);
}

void TStakesPage::RestoreSettings(TWindowSettings& settings) {
    // Restored widths replace the ones set in the constructor; restore and store both use the main
    // section.
    grid_->RestoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

void TStakesPage::StoreSettings(TWindowSettings& settings) {
    grid_->StoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

}  // namespace zentrix::gui
