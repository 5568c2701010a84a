/*
 * Builds the ratings page: a virtual list reading the ratings controller live, and a second list
 * of rows against chance that takes its place while toggled on. Commands are registered once with
 * the action list as an enabling check plus a handler, then shared by toolbar buttons, the context
 * menus of both lists and the mode combo box. The selection that commands act on is resolved at
 * call time from whichever list is visible. A session change subscription rebuilds the view when
 * ratings, stakes or settings change.
 */
#include "gui/ratings_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/config_controller.h"
#include "app/ratings_controller.h"
#include "app/session_core.h"
#include "app/stakes_controller.h"
#include "gui/action_list.h"
#include "gui/graph_window.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/ratings_chance_list.h"
#include "gui/virtual_model.h"

namespace zentrix::gui {

TRatingsPage::TRatingsPage(QWidget* parent, TSessionCore& core, TConfigController& config,
                           TStakesController& stakes, TRatingsController& ratings,
                           TActionList& actions)
    : QWidget(parent),
      core_(core),
      config_(config),
      stakes_(stakes),
      ratings_(ratings),
      actions_(actions) {
    setObjectName("tsRatings");

    // Built with no rows, in the current efficiency mode, only for headers and widths.
    const TTextTable frame = RatingsTable({}, ratings.EffMode());
    TVirtualModel::TSource source;
    source.header = frame.headers;
    // Every column right-aligned, numbers being the rule, except the first.
    source.alignment.assign(frame.headers.size(), Qt::AlignRight);
    source.alignment[0] = Qt::AlignLeft;
    // The callbacks hold the controller by reference and read it on each request, so a Reload
    // shows its current rows.
    source.rowCount = [&ratings] { return ratings.Count(); };
    source.rowTexts = [&ratings](int row) { return ratings.RowCells(size_t(row)); };
    model_ = new TVirtualModel(this, std::move(source));
    list_ = new TListView(this, "lvRatings");
    list_->setModel(model_);
    list_->setShowGrid(true);
    list_->horizontalHeader()->setSortIndicatorShown(true);
    list_->horizontalHeader()->setSectionsClickable(true);
    // The comment's designed width would hide every number on a narrow page.
    list_->setColumnWidth(0, 240);
    // Later columns take the larger of the designed width and the header's hint, so no caption is
    // cut.
    for (int c = 1; c < int(frame.widths.size()); ++c)
        list_->setColumnWidth(
            c, std::max(frame.widths[c], list_->horizontalHeader()->sectionSizeHint(c)));
    list_->horizontalHeader()->setStretchLastSection(false);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { actions_.Run([this, column] { ratings_.SortByClick(column); }); });

    // Selection is read when a check or handler runs, not when registered, and comes from the
    // visible list.
    auto rows = [this] { return SelectedRows(); };
    TActions& a = commands_;
    // Rebuild is possible only when the controller allows it with stakes open; its result is
    // dropped here.
    a.rebuild = actions_.Add(
        "Обновить рейтинг", "Пересчитать рейтинг по текущим ставкам", QKeySequence("F5"),
        [&ratings, &stakes] { return ratings.CanRebuild(stakes.IsOpen()); },
        [&ratings, &stakes] { (void)ratings.Rebuild(stakes.File()); });
    a.exportCsv = actions_.Add(
        "Экспорт рейтинга в CSV-файл", "Сохранить рейтинг в CSV-файле", {},
        [&ratings] { return ratings.CanExport(); }, [&ratings] { ratings.Export(); });
    a.toScenario = actions_.Add(
        "Добавить в сценарий", "Добавить выделенные строки рейтинга в сценарий", {},
        [&ratings, rows] { return ratings.CanToScenario(rows()); },
        [&ratings, rows] { (void)ratings.ToScenario(rows()); });
    // The match count graph comes from the ratings; the two stake graphs come from the stakes
    // controller, matches or profit.
    a.matchCount = actions_.Add(
        "Количество совпадений", kMatchCountGraphTitle, {},
        [&ratings, rows] { return ratings.CanMatchGraph(rows()); },
        [this] { ShowGraph(kMatchCountGraphTitle, false, false); });
    a.stakeMatches = actions_.Add(
        "График совпадений ставок", "График совпадений ставок выделенных строк рейтинга",
        QKeySequence("Ctrl+F6"), [&stakes, rows] { return stakes.CanRatingGraph(rows()); },
        [this] { ShowGraph("График совпадений ставок", true, false); });
    a.stakeProfits = actions_.Add(
        "График профита ставок", "График профита ставок выделенных строк рейтинга",
        QKeySequence("Alt+F6"), [&stakes, rows] { return stakes.CanRatingGraph(rows()); },
        [this] { ShowGraph("График профита ставок", true, true); });
    // One check command per mode, three in all; a mode is checked when the controller's mode
    // equals it.
    for (int m = 0; m < 3; ++m) {
        const auto mode = static_cast<TEffMode>(m);
        a.modes[m] = actions_.AddCheck(
            kEffModeCaptions[m], kEffModeCaptions[m],
            [&ratings] { return ratings.CanSetEffMode(); },
            [&ratings, mode] { return ratings.EffMode() == mode; },
            [&ratings, mode] { ratings.SetEffMode(mode); });
    }
    // Created before the chance command, whose checks dereference chance_.
    chance_ = std::make_unique<TRatingsChanceList>(
        this, TSignificanceSources{core_, stakes_, ratings_, config_});
    // Stays enabled while the rows against chance are shown, so the toggle can always be turned
    // off.
    a.chance = actions_.AddCheck(
        "Сравнение со случайной игрой",
        "Показать, какие строки рейтинга угадывают лучше или хуже случайной игры",
        [this, &ratings] { return chance_->Shown() || ratings.CanExport(); },
        [this] { return chance_->Shown(); }, [this] { ToggleChance(); });
    menuActions_ = {a.rebuild,      a.exportCsv,    a.toScenario, nullptr,    a.matchCount,
                    a.stakeMatches, a.stakeProfits, nullptr,      a.modes[0], a.modes[1],
                    a.modes[2],     nullptr,        a.chance};

    // Short captions, so every command stays in sight on a narrow page; the mode as a list.
    modes_ = new QComboBox(this);
    modes_->setObjectName("cbEffMode");
    for (const char* caption : kEffModeCaptions) modes_->addItem(caption);
    modes_->setToolTip("Режим отображения эффективности");
    // activated comes only from the user, so the pick goes through the mode command and its
    // enabling check; UpdateNow refreshes that state first, and a disabled mode does nothing.
    connect(modes_, &QComboBox::activated, this, [this](int index) {
        actions_.UpdateNow();
        if (index >= 0 && index < 3 && commands_.modes[index]->isEnabled())
            commands_.modes[index]->trigger();
    });
    auto* tools = new QToolBar(this);
    tools->addWidget(TActionList::Button(a.rebuild, "Обновить", this));
    tools->addWidget(TActionList::Button(a.exportCsv, "В CSV", this));
    tools->addWidget(TActionList::Button(a.toScenario, "В сценарий", this));
    tools->addWidget(TActionList::Button(a.matchCount, "Совпадения", this));
    auto* graphs = new QToolBar(this);
    graphs->addWidget(TActionList::Button(a.stakeMatches, "График совпадений", this));
    graphs->addWidget(TActionList::Button(a.stakeProfits, "График профита", this));
    graphs->addWidget(TActionList::Button(a.chance, "Случайность", this));
    auto* modeRow = new QHBoxLayout;
    modeRow->setContentsMargins(4, 2, 4, 2);
    modeRow->addWidget(modes_);
    modeRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(graphs);
    layout->addLayout(modeRow);
    layout->addWidget(list_);
    layout->addWidget(chance_->List());

    // A double click runs the match count graph only if its check passes after a fresh update.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] {
        actions_.UpdateNow();
        if (commands_.matchCount->isEnabled()) commands_.matchCount->trigger();
    });
    // Both lists carry the same menu, so commands act alike on either.
    actions_.AttachContextMenu(list_, menuActions_);
    actions_.AttachContextMenu(chance_->List(), menuActions_);
    // Selection changes in either list refresh the commands, whose checks depend on the selected
    // rows.
    connect(chance_->List()->selectionModel(), &QItemSelectionModel::selectionChanged, &actions_,
            &TActionList::RequestUpdate);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, &actions_,
            &TActionList::RequestUpdate);
    ShowSortIndicator();
    // setCurrentIndex does not emit activated, so this does not trigger a mode command.
    modes_->setCurrentIndex(static_cast<int>(ratings.EffMode()));
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher,
        // The rows against chance are dropped on any of these: the ratings come back.
        {TChange::RatingsChanged, TChange::StakesChanged, TChange::SettingsApplied},
        [this](const TChangeNote& note) {
            // The ratings' own rows change only with RatingsChanged; the others matter while
            // the rows against chance stand in their place.
            if (note.change == TChange::RatingsChanged || list_->isHidden()) ShowRatings();
        },
        "RatingsPage");
}

// Defined here, where TRatingsChanceList is complete, as unique_ptr needs to delete it.
TRatingsPage::~TRatingsPage() = default;

// When Show fails the rows stay hidden, and the ratings list stays visible.
void TRatingsPage::ToggleChance() {
    if (chance_->Shown())
        chance_->Hide();
    else
        (void)chance_->Show();
    list_->setVisible(!chance_->Shown());
}

std::vector<size_t> TRatingsPage::SelectedRows() const {
    // While rows against chance are shown, their selection is mapped back to rating rows.
    if (chance_->Shown()) return chance_->SelectedRatingRows();
    std::vector<size_t> rows;
    const int count = ratings_.Count();
    // Selected rows at or past the current count are dropped.
    for (int r : list_->SelectedRows())
        if (r < count) rows.push_back(size_t(r));
    return rows;
}

void TRatingsPage::ShowGraph(const QString& title, bool ofStakes, bool profit) {
    std::vector<TGraphPoint> points;
    if (ofStakes) {
        // An empty result means no graph, with any message already given by the controller call.
        auto made = stakes_.RatingGraph(SelectedRows(), profit).value;
        if (!made) return;
        points = std::move(*made);
    } else {
        points = ratings_.MatchGraph(SelectedRows());
    }
    // Run through ExecDialog, so it fits the screen and tests can script it.
    TFormGraph graph(this, core_, title, GraphSeries(points));
    ExecDialog(graph);
}

void TRatingsPage::ShowSortIndicator() {
    const TRatingsController& ratings = ratings_;
    list_->horizontalHeader()->setSortIndicator(
        ratings.SortColumn(), ratings.SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TRatingsPage::RestoreSettings(TWindowSettings& settings) {
    // Column widths are kept in the main section of the window settings.
    list_->RestoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

void TRatingsPage::StoreSettings(TWindowSettings& settings) {
    list_->StoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

void TRatingsPage::ShowRatings() {
    // Rows against chance hold only for what they were found from: dropped by now when that
    // changed.
    chance_->Sync();
    list_->setVisible(!chance_->Shown());
    model_->Reload();
    ShowSortIndicator();
    // Keeps the combo box on the mode actually in effect.
    modes_->setCurrentIndex(static_cast<int>(ratings_.EffMode()));
}

}  // namespace zentrix::gui
