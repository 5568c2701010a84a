/*
 * Builds the layout tab: a length spin with a tool bar, a virtual grid over the controller's
 * layout scheme with include and exclude filters on the selected range, and, below a splitter,
 * kLayoutLists compare spins over as many two-column lists. The grid model reads the scheme lazily
 * through lambdas over TViewsController, and change notes decide whether the scheme or the
 * comparison lists are shown again. Enter in any spin is caught by eventFilter and sent as an
 * entered value through the action list, while plain value changes set lengths directly. Header
 * clicks sort a list locally, on a copy of its rows.
 */
#include "gui/layout_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/session_core.h"
#include "app/views_controller.h"
#include "gui/action_list.h"
#include "gui/export_commands.h"
#include "gui/grid_table.h"
#include "gui/kept_splitter.h"
#include "gui/qt_ui_port.h"

namespace zentrix::gui {

namespace {

// Every length spin of the tab shares the range 1..kViewLengthMax and shows its hint as both tool
// tip and status tip.
QSpinBox* NewLengthSpin(QWidget* parent, const QString& name, const QString& hint, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(1, kViewLengthMax);
    spin->setValue(value);
    spin->setToolTip(hint);
    spin->setStatusTip(hint);
    return spin;
}

// Both the main Return key and the keypad Enter count.
bool IsEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TLayoutTab::TLayoutTab(QWidget* parent, TSessionCore& core, TViewsController& views,
                       TActionList& actions)
    : QWidget(parent), core_(core), views_(views), actions_(actions) {
    setObjectName("tsLayout");

    length_ = NewLengthSpin(this, "edLayoutLen",
                            "Количество тиражей, использующихся для расчета статистики",
                            views.LayoutLen());
    // The valueChanged connection only sets the length; Enter, caught by eventFilter, commits it
    // as entered.
    length_->installEventFilter(this);
    connect(length_, &QSpinBox::valueChanged, this,
            [this](int value) { views_.SetLayoutLen(value); });

    TGridModel::TSource source;
    // Each lambda calls Layout() on every request, so the model reads the current scheme rather
    // than a copy. The controller must outlive the model.
    source.rows = [&views] { return views.Layout().Rows(); };
    source.columns = [&views] { return views.Layout().Columns(); };
    source.text = [&views](int row, int column) { return views.Layout().Text(row, column); };
    source.color = [&views](int row, int column) {
        // Colour is computed per request with the gradient flag as it stands at that moment.
        return views.Layout().Color(row, column, views.LayoutGradient());
    };
    model_ = new TGridModel(this, std::move(source));
    grid_ = new TGridTable(this, "sgLayout", kLayoutColumnWidth, 20);
    grid_->setModel(model_);
    // Grid column 0 is shown as the table's vertical header, so its width is set on the header
    // rather than on a table column.
    grid_->verticalHeader()->setFixedWidth(kLayoutFirstColumnWidth);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    // Evaluated on every enabled check and every run, so the filters always act on the selection
    // of that moment.
    auto range = [this] { return grid_->Range(); };
    QAction* calc = actions_.Add(
        "Обновить", "Пересчитать схему выпадения номеров", {},
        [&views] { return views.CanLayoutCalc(); }, [&views] { views.LayoutCalc(); });
    include_ = actions_.Add(
        "Оставить выделенные", "В списке комбинаций оставить комбинации с выделенными значениями",
        {}, [&views, range] { return views.CanFilter(TGridView::Layout, range()); },
        [&views, range] { views.Filter(TGridView::Layout, false, range()); });
    exclude_ = actions_.Add(
        "Удалить выделенные", "Из списка комбинаций удалить комбинации с выделенными значениями",
        {}, [&views, range] { return views.CanFilter(TGridView::Layout, range()); },
        [&views, range] { views.Filter(TGridView::Layout, true, range()); });
    QAction* gradient = actions_.AddCheck(
        "Градиентная раскраска схемы", "Градиентная раскраска схемы выпадения номеров",
        [&views] { return views.CanToggleLayoutGradient(); },
        [&views] { return views.LayoutGradient(); }, [&views] { views.ToggleLayoutGradient(); });
    viewOptions_ = {gradient};
    menuActions_ = QList<QAction*>{calc, include_, exclude_, nullptr} + viewOptions_;

    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar_->addWidget(new QLabel(" Тиражей: ", this));
    toolbar_->addWidget(length_);
    toolbar_->addActions({calc, include_, exclude_});
    // The list is built each time the menu opens, so the export action appears once AddExport has
    // set export_.
    actions_.AttachContextMenu(grid_, [this, gradient] {
        QList<QAction*> menu{include_, exclude_, nullptr, gradient};
        if (export_) menu << nullptr << export_;
        return menu;
    });
    // The filters' enabled state depends on the range, so every selection change asks the action
    // list to re-check them.
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, &actions_,
            &TActionList::RequestUpdate);

    // The comparison panel: five lengths and five lists sharing its width.
    auto* panel = new QWidget(this);
    auto* lengths = new QToolBar(panel);
    lengths->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* lists = new QHBoxLayout;
    lists->setSpacing(2);
    for (int k = 0; k < kLayoutLists; ++k) {
        compareLengths_[k] = NewLengthSpin(
            panel, QString("edLayoutCmp%1").arg(k + 1),
            QString("Количество тиражей, использующихся для расчета статистики в списке %1")
                .arg(k + 1),
            views.LayoutCompareLen(k));
        compareLengths_[k]->installEventFilter(this);
        connect(compareLengths_[k], &QSpinBox::valueChanged, this,
                [this, k](int value) { views_.SetLayoutCompareLen(k, value); });
        lengths->addWidget(new QLabel(QString(" %1: ").arg(k + 1), panel));
        lengths->addWidget(compareLengths_[k]);

        auto* list = new QTreeWidget(panel);
        list->setObjectName(QString("lvLayoutCmp%1").arg(k + 1));
        list->setRootIsDecorated(false);
        list->setColumnCount(2);
        list->setHeaderLabels({kLayoutCountHeader, ""});
        list->header()->setSectionsClickable(true);
        list->header()->setSortIndicatorShown(false);
        list->setColumnWidth(0, 50);
        // Each click moves only this list's sort through SortAfterClick and refills it; the other
        // lists keep their order.
        connect(list->header(), &QHeaderView::sectionClicked, this, [this, k](int column) {
            sorts_[k] = SortAfterClick(sorts_[k], column);
            sorted_[k] = true;
            FillList(k);
        });
        lists_[k] = list;
        lists->addWidget(list, 1);
    }
    QAction* cmpCalc = actions_.Add(
        "Обновить", "Пересчитать списки сравнения", {}, [&views] { return views.CanLayoutCalc(); },
        [&views] { views.LayoutCmpCalc(); });
    lengths->addAction(cmpCalc);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(lengths);
    panelLayout->addLayout(lists);

    // The kept size stored in the settings is the comparison panel's height (LayoutCompareHeight).
    split_ = new TKeptSplitter(Qt::Vertical, 1, this);
    split_->setObjectName("splLayout");
    split_->addWidget(grid_);
    split_->addWidget(panel);
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    // Starting sizes, which RestoreSettings can override; the grid takes any extra height because
    // its stretch factor is 1.
    split_->setSizes({420, 260});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar_);
    layout->addWidget(split_);
    ShowScheme();
    for (int k = 0; k < kLayoutLists; ++k) FillList(k);
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::LayoutSchemeBuilt, TChange::LayoutComparisonsBuilt},
        [this](const TChangeNote& note) { OnChange(note); }, "LayoutTab");
}

bool TLayoutTab::eventFilter(QObject* watched, QEvent* event) {
    // Only Enter on one of this tab's spins is handled here; every other event goes to the base
    // filter.
    if (!IsEnter(event)) return QWidget::eventFilter(watched, event);
    auto* spin = qobject_cast<QSpinBox*>(watched);
    if (!spin) return QWidget::eventFilter(watched, event);
    // Commits digits still being typed so value() is what the user sees.
    spin->interpretText();
    const int value = spin->value();
    if (spin == length_) {
        actions_.Run([this, value] { views_.LayoutLenEntered(value); });
        return true;
    }
    // The compare spins are told apart by identity, which gives the list index k.
    for (int k = 0; k < kLayoutLists; ++k)
        if (spin == compareLengths_[k]) {
            actions_.Run([this, k, value] { views_.LayoutCompareLenEntered(k, value); });
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void TLayoutTab::AddExport(QAction* exportAction) {
    // The context menu reads export_ each time it opens, so storing the action here is enough to
    // add it there.
    export_ = exportAction;
    toolbar_->addSeparator();
    // A short caption keeps the command in view on a small screen.
    toolbar_->addWidget(TActionList::Button(exportAction, kShortExportCaption, this));
}

void TLayoutTab::RestoreSettings(TWindowSettings& settings) {
    const TViewsController& views = views_;
    split_->SetKeptSize(settings.Options().LayoutCompareHeight);
    // Blocked so that values read from the controller are not fed back through SetLayoutLen or
    // SetLayoutCompareLen.
    QSignalBlocker block(length_);
    length_->setValue(views.LayoutLen());
    for (int k = 0; k < kLayoutLists; ++k) {
        QSignalBlocker blockList(compareLengths_[k]);
        compareLengths_[k]->setValue(views.LayoutCompareLen(k));
    }
}

void TLayoutTab::StoreSettings(TWindowSettings& settings) {
    TMainOptions& o = settings.Options();
    o.LayoutLen = length_->value();
    for (int k = 0; k < kLayoutLists; ++k) o.LayoutCompareLen[k] = compareLengths_[k]->value();
    o.LayoutCompareHeight = split_->KeptSize(o.LayoutCompareHeight);
}

void TLayoutTab::OnChange(const TChangeNote& note) {
    if (note.change == TChange::LayoutSchemeBuilt) ShowScheme();
    // A comparisons note refills every list, and each list keeps its own sort.
    if (note.change == TChange::LayoutComparisonsBuilt)
        for (int k = 0; k < kLayoutLists; ++k) FillList(k);
}

void TLayoutTab::ShowScheme() {
    // Reload rereads the sizes first, so the table has the new scheme's columns before widths are
    // set on them.
    model_->Reload();
    // 40 pixels, or the text's width and 10 more.
    const QFontMetrics metrics = grid_->fontMetrics();
    const TLayoutScheme& scheme = views_.Layout();
    // Starts at 1 because grid column 0 is the header column, and data column c is table column c
    // - 1. Example: a widest text of 45 pixels gives 55, and one of 20 keeps kLayoutColumnWidth.
    for (int c = 1; c < scheme.Columns(); ++c) {
        int width = kLayoutColumnWidth;
        // Row 0 is included, so header texts also widen their columns.
        for (int r = 0; r < scheme.Rows(); ++r)
            width = std::max(width, metrics.horizontalAdvance(Q(scheme.Text(r, c))) + 10);
        grid_->setColumnWidth(c - 1, width);
    }
}

void TLayoutTab::FillList(int list) {
    const TLayoutComparison& data = views_.Comparisons()[list];
    QTreeWidget* view = lists_[list];
    // Updates are off while the list is cleared and refilled, so it repaints once at the end.
    view->setUpdatesEnabled(false);
    view->clear();
    view->headerItem()->setText(1, Q(data.rangeHeader));
    // Sorting a copy never reorders the controller's rows; an unsorted list shows them in their
    // given order.
    std::vector<std::array<std::string, 2>> rows = data.rows;
    if (sorted_[list]) SortListRows(rows, sorts_[list]);
    for (const auto& row : rows) {
        auto* item = new QTreeWidgetItem(view, {Q(row[0]), Q(row[1])});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The indicator appears only after a header click; until then the header stays plain although
    // it is clickable.
    view->header()->setSortIndicatorShown(sorted_[list]);
    if (sorted_[list])
        view->header()->setSortIndicator(sorts_[list].column, sorts_[list].descending
                                                                  ? Qt::DescendingOrder
                                                                  : Qt::AscendingOrder);
    view->setUpdatesEnabled(true);
}

}  // namespace zentrix::gui
