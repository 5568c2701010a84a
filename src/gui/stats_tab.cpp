/*
 * Builds the statistics tab and keeps it in step with TStatsController. The grid is a
 * TVirtualModel that asks the controller for row counts and cell texts only when it draws, and the
 * chart sits below it in a splitter. Commands go through TActionList, whose predicates decide when
 * each one is enabled; choosing a method and pressing Enter in the window box also run through
 * actions_.Run. Change notes drive the redisplay: RegistryRebuilt refills the method box, and
 * StatTableChanged reloads the grid, the sort indicator, the chart and the window value.
 */
#include "gui/stats_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/session_core.h"
#include "app/stats_controller.h"
#include "gui/action_list.h"
#include "gui/favourites_dialog.h"
#include "gui/frozen_column.h"
#include "gui/help_dialog.h"
#include "gui/kept_splitter.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/series_chart.h"
#include "gui/virtual_model.h"
#include "stats/favourites_model.h"
#include "stats/help_pages.h"

namespace zentrix::gui {

namespace {

// Width given to a norm column when the norm columns come into view at zero width.
constexpr int kNormColumnWidth = 80;

}  // namespace

TStatsTab::TStatsTab(QWidget* parent, TSessionCore& core, TStatsController& stats,
                     TActionList& actions)
    : QWidget(parent), core_(core), stats_(stats), actions_(actions) {
    setObjectName("tsStat");

    methods_ = new QComboBox(this);
    methods_->setObjectName("cbDrawsStat");
    methods_->setToolTip("Вид расчета статистики");
    methods_->setStatusTip(methods_->toolTip());
    // Wide enough to tell methods apart; the row gives it the rest of the width.
    methods_->setMinimumContentsLength(24);
    methods_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    window_ = new QSpinBox(this);
    window_->setObjectName("edDrawsStatLen");
    // The window can never be set below one draw or above the controller's limit.
    window_->setRange(1, TStatsController::kWindowLengthMax);
    window_->setValue(stats.WindowLength());
    window_->setToolTip("Количество тиражей, использующихся для расчета статистики");
    window_->setStatusTip(window_->toolTip());
    // The filter catches Return and Enter in this box; see eventFilter.
    window_->installEventFilter(this);

    TVirtualModel::TSource source;
    for (const char* caption : StatColumnCaptions()) source.header.push_back(caption);
    for (const char* hint : StatColumnHints()) source.headerHints.push_back(hint);
    // With no table the grid has zero rows, so rowTexts is never asked for a cell.
    source.rowCount = [&stats] { return stats.HasTable() ? stats.Table().RowCount() : 0; };
    source.rowTexts = [&stats](int row) {
        // One text per column, in the same order as the captions and hints above.
        std::vector<std::string> texts(kStatColumnCount);
        for (int c = 0; c < kStatColumnCount; ++c) texts[c] = stats.Table().CellText(row, c);
        return texts;
    };
    // Every column is right-aligned except the value column, which is left-aligned.
    source.alignment.assign(kStatColumnCount, Qt::AlignRight);
    source.alignment[kColValue] = Qt::AlignLeft;
    model_ = new TVirtualModel(this, std::move(source));
    table_ = new TListView(this, "lvDrawsStat");
    table_->setModel(model_);
    table_->setShowGrid(true);
    table_->setColumnWidth(kColValue, 140);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    table_->horizontalHeader()->setSectionsClickable(true);
    // A header click only asks the controller to sort. The indicator is drawn again in ShowTable
    // from the table's own sort column and direction.
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { actions_.Run([this, column] { stats_.SortByClick(column); }); });
    new TFrozenColumn(table_);

    chart_ = new TSeriesChart(this, "chDrawsStat", {true, true});
    split_ = new TKeptSplitter(Qt::Vertical, 1, this);
    split_->setObjectName("splDrawsStat");
    split_->addWidget(table_);
    split_->addWidget(chart_);
    // Extra height goes to the table, and the chart keeps its size. RestoreSettings later replaces
    // the initial 420/280 split with the kept size.
    split_->setStretchFactor(0, 1);
    split_->setStretchFactor(1, 0);
    split_->setSizes({420, 280});

    // The rows are read at call time, so each predicate and command sees the selection of that
    // moment.
    auto rows = [this] { return table_->SelectedRows(); };
    QAction* calc = actions_.Add(
        "Обновить", "Пересчитать статистику", {}, [&stats] { return stats.CanDrawsStatCalc(); },
        [&stats] { (void)stats.DrawsStatCalc(); });
    // Include and exclude share the same enable test on the selected rows. They differ only in
    // which controller filter they call.
    include_ = actions_.Add(
        "Оставить выделенные", "В списке комбинаций оставить комбинации с выделенными значениями",
        {}, [&stats, rows] { return stats.CanStatFilter(rows()); },
        [&stats, rows] { stats.StatFilterInclude(rows()); });
    exclude_ = actions_.Add(
        "Удалить выделенные", "Из списка комбинаций удалить комбинации с выделенными значениями",
        {}, [&stats, rows] { return stats.CanStatFilter(rows()); },
        [&stats, rows] { stats.StatFilterExclude(rows()); });
    // A check action takes three callbacks: the enable test, the checked state read from the
    // session options, and the toggle.
    prefetchs_ = actions_.AddCheck(
        "Использовать сравнение с полным набором комбинаций",
        "Сравнивать статистику с распределением по всем возможным комбинациям",
        [&stats] { return stats.CanTogglePrefetchs(); },
        [this] { return core_.Settings().Options().PrefetchsEnabled; },
        [&stats] { (void)stats.TogglePrefetchsEnabled(); });
    QAction* totalLine = actions_.AddCheck(
        "График идеального распределения", "Показывать на графике распределение полного набора",
        [&stats] { return stats.CanToggleShowTotalLine(); },
        [this] { return core_.Settings().Options().ShowTotalLine; },
        [&stats] { stats.ToggleShowTotalLine(); });
    QAction* help = actions_.Add(
        "Описание статистики", "Описание выбранного метода расчета", {},
        [&stats] { return stats.CanFiltersInfo(); }, [this] { ShowHelp(); });
    QAction* favourites = actions_.Add(
        kFavouritesAction, "Выбор избранных методов расчета", {},
        [this] { return core_.NotBusy(); }, [this] { ShowFavourites(); });
    QAction* all = actions_.Add(
        kAllMethodsAction, "Показывать все методы расчета", {},
        [&stats] { return stats.CanAllFavourites(); }, [&stats] { stats.AllFavourites(); });
    // Menu order; the null entries stand between the command group, the two check options and the
    // method commands.
    menuActions_ = {calc,      include_, exclude_, nullptr,    prefetchs_,
                    totalLine, nullptr,  help,     favourites, all};

    auto* top = new QHBoxLayout;
    top->addWidget(methods_, 1);
    top->addWidget(new QLabel("Тиражей:", this));
    top->addWidget(window_);
    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar holds only the four most used commands, and the menu has the rest.
    toolbar->addActions({calc, include_, exclude_, help});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(toolbar);
    layout->addWidget(split_);

    // QComboBox emits activated only on the person's choice, so a programmatic refill never
    // reaches SelectPosition.
    connect(methods_, &QComboBox::activated, this, [this](int index) {
        actions_.Run([this, index] { (void)stats_.SelectPosition(index); });
    });
    // Every change in value, including the arrows, goes straight to SetWindowLength without Run.
    // Only Enter triggers the separate WindowLengthEntered command.
    connect(window_, &QSpinBox::valueChanged, this,
            [this](int value) { stats_.SetWindowLength(value); });
    actions_.AttachContextMenu(table_, {include_, exclude_, nullptr, prefetchs_, totalLine});
    // A change of selection asks for a refresh of the enabled states, so include and exclude
    // follow the selected rows.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, &actions_,
            &TActionList::RequestUpdate);
    // The widgets are filled once from the current controller state before the subscription starts
    // delivering notes.
    FillMethods();
    ShowTable();
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::RegistryRebuilt, TChange::StatTableChanged},
        [this](const TChangeNote& note) {
            // Only the two subscribed changes arrive here. Any note that is not RegistryRebuilt is
            // therefore a table change.
            if (note.change == TChange::RegistryRebuilt)
                FillMethods();
            else
                ShowTable();
        },
        "StatsTab");
    runs_ = DisabledDuringRuns(this, core_.Changes(), "StatsTab");
}

// On Return or Enter in the window box, interpretText first commits the typed digits to the value,
// which also sends the value through valueChanged. Then WindowLengthEntered runs with that value.
// Returning true consumes the key, so it goes no further.
bool TStatsTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            window_->interpretText();
            actions_.Run([this] { stats_.WindowLengthEntered(window_->value()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The chart split comes from the DrawsStatHeight option, and the column layout from the main ini
// section.
void TStatsTab::RestoreSettings(TWindowSettings& settings) {
    split_->SetKeptSize(settings.Options().DrawsStatHeight);
    table_->RestoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

void TStatsTab::StoreSettings(TWindowSettings& settings) {
    table_->StoreColumns(settings.Ini(), TWindowSettings::kMainSection);
    // The stored height is passed in, and whatever KeptSize returns becomes the new option value.
    settings.Options().DrawsStatHeight = split_->KeptSize(settings.Options().DrawsStatHeight);
}

// Rebuilds the method box from the controller's Stats list and selects the controller's position.
// The blocker keeps the refill from emitting signals.
void TStatsTab::FillMethods() {
    const TStatsController& stats = stats_;
    QSignalBlocker block(methods_);
    methods_->clear();
    for (const TMethodListItem& item : stats.MethodLists().Stats)
        methods_->addItem(Q(item.Caption));
    methods_->setCurrentIndex(stats.SelectedPosition());
}

void TStatsTab::ShowTable() {
    const TStatsController& stats = stats_;
    model_->Reload();
    const bool norms = stats.NormColumnsShown();
    // The norm, deviation and deviation-percent columns are shown or hidden together. A column
    // restored at zero width gets kNormColumnWidth, so showing it makes it visible.
    for (int c : {int(kColNorm), int(kColDeviation), int(kColDeviationPercent)}) {
        table_->setColumnHidden(c, !norms);
        if (norms && table_->columnWidth(c) == 0) table_->setColumnWidth(c, kNormColumnWidth);
    }
    // Without a table the indicator falls back to the stored sort pair, whose first is the column
    // and second the descending flag.
    const int column = stats.HasTable() ? stats.Table().SortColumn() : stats.StoredSort().first;
    const bool descending =
        stats.HasTable() ? stats.Table().SortDescending() : stats.StoredSort().second;
    table_->horizontalHeader()->setSortIndicator(
        column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The chart is redrawn only when the controller's chart version moves. chartVersion_ starts at
    // -1, so the first call draws unless the version is also -1.
    if (stats.ChartVersion() != chartVersion_) {
        chartVersion_ = stats.ChartVersion();
        chart_->Show(stats.Chart());
    }
    // The blocker keeps this sync from looping back into SetWindowLength.
    if (window_->value() != stats.WindowLength()) {
        QSignalBlocker block(window_);
        window_->setValue(stats.WindowLength());
    }
}

// Opens help on the selected method's name and topic; the dialog is modal through ExecDialog.
void TStatsTab::ShowHelp() {
    const TStatsController& stats = stats_;
    TFormHelp dialog(this, core_, Q(stats.SelectedMethodName()), Q(stats.SelectedHelpTopic()));
    ExecDialog(dialog);
}

// The favourites are edited on a local model built from the registry. Only on OK are the edits
// applied and the controller told, and cancelling leaves the registry untouched.
void TStatsTab::ShowFavourites() {
    TFavouritesModel model(stats_.Registry());
    TFormFavourites dialog(this, core_, model);
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    model.Apply();
    stats_.FavouritesApplied();
}

}  // namespace zentrix::gui
