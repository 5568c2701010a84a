/*
 * Builds the draw card tab: a grid fed by callbacks into the views controller, two actions that
 * filter the working list by the selected cells, two checkable colour options and a tool bar. The
 * grid model reads row counts, texts and colours on demand. A subscription to DrawCardBuilt
 * decides whether the model is repainted or reloaded. Selection changes request an action update,
 * so the filter commands follow what is selected.
 */
#include "gui/card_tab.h"

#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/session_core.h"
#include "app/views_controller.h"
#include "gui/action_list.h"
#include "gui/export_commands.h"
#include "gui/grid_table.h"

namespace zentrix::gui {

TCardTab::TCardTab(QWidget* parent, TSessionCore& core, TViewsController& views,
                   TActionList& actions)
    : QWidget(parent), core_(core), views_(views) {
    setObjectName("tsCard");
    TGridModel::TSource source;
    // Row 0 is the caption row from TDrawCard::Header, so the model has one row more than the
    // card's data rows.
    source.rows = [&views] { return views.Card().DataRows() + 1; };
    source.columns = [] { return kCardColumns; };
    source.text = [&views](int row, int column) {
        return row == 0 ? TDrawCard::Header(column) : views.Card().Text(row, column);
    };
    source.color = [&views](int row, int column) {
        return views.Card().Color(row, column, views.CardOptions());
    };
    model_ = new TGridModel(this, std::move(source));
    grid_ = new TGridTable(this, "sgCard", kCardCellSize + 4, kCardCellSize + 2);
    grid_->setModel(model_);
    grid_->verticalHeader()->setMinimumWidth(60);
    grid_->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Both the condition and the execution read the grid's range when they are called, so they act
    // on the selection at that moment.
    auto range = [this] { return grid_->Range(); };
    // Include and exclude share one condition and differ only in the flag passed to Filter: false
    // keeps the matching combinations, true removes them.
    include_ = actions.Add(
        "Оставить выделенные", "В списке комбинаций оставить комбинации с выделенными значениями",
        {}, [&views, range] { return views.CanFilter(TGridView::Card, range()); },
        [&views, range] { views.Filter(TGridView::Card, false, range()); });
    exclude_ = actions.Add(
        "Удалить выделенные", "Из списка комбинаций удалить комбинации с выделенными  значениями",
        {}, [&views, range] { return views.CanFilter(TGridView::Card, range()); },
        [&views, range] { views.Filter(TGridView::Card, true, range()); });
    // The options are captured by reference, so each update reads the current ColorCard and
    // ColorCardSequences values.
    const TMainOptions& o = core_.Settings().Options();
    QAction* channels = actions.AddCheck(
        "Выделять каналы в карте тиражей", "Выделять каналы в карте тиражей",
        [&views] { return views.CanToggleCardOption(); }, [&o] { return o.ColorCard; },
        [&views] { views.ToggleColorCard(); });
    QAction* sequences = actions.AddCheck(
        "Выделять последовательности в карте тиражей",
        "Выделять последовательности в карте тиражей",
        [&views] { return views.CanToggleCardOption(); }, [&o] { return o.ColorCardSequences; },
        [&views] { views.ToggleColorCardSequences(); });
    viewOptions_ = {channels, sequences};
    // In the context menu, the null entry becomes a separator between the filters and the colour
    // options.
    menuActions_ = QList<QAction*>{include_, exclude_, nullptr} + viewOptions_;

    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The colour options live in the context menu and the view menu.
    toolbar_->addActions({include_, exclude_});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar_);
    layout->addWidget(grid_);
    // The menu is given as a function rather than a fixed list, so an export action added later by
    // AddExport still appears at its end, after a separator.
    actions.AttachContextMenu(grid_, [this] {
        QList<QAction*> menu = menuActions_;
        if (export_) menu << nullptr << export_;
        return menu;
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, &actions,
            &TActionList::RequestUpdate);
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::DrawCardBuilt},
        [this](const TChangeNote& note) { OnChange(note); }, "CardTab");
}

void TCardTab::AddExport(QAction* exportAction) {
    export_ = exportAction;
    toolbar_->addSeparator();
    // A short caption keeps the command in view on a small screen.
    toolbar_->addWidget(TActionList::Button(exportAction, kShortExportCaption, this));
}

void TCardTab::OnChange(const TChangeNote& note) {
    // The same rows keep the scroll position and the selection: only their cells are repainted.
    if (note.recoloured || model_->rowCount() == views_.Card().DataRows())
        model_->Repaint();
    else
        model_->Reload();
}

}  // namespace zentrix::gui
