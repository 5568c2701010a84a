/*
 * Builds the systems tab. A virtual table shows the systems controller's local rows, and five
 * commands are registered in the shared action list and repeated as toolbar buttons. A guarantee
 * table sits below the list, and the catalog panel is placed in a layout slot above it. Selecting
 * a local row runs that system's guarantee check, while the working-list check and a newly built
 * system fill the same table through ShowCheck. A SystemsChanged subscription reloads the local
 * list and shows or hides the play commands. Play and BuildSystem each act only after their modal
 * dialog is accepted.
 */
#include "gui/systems_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/combs_controller.h"
#include "app/session_core.h"
#include "app/systems_catalog_controller.h"
#include "app/systems_controller.h"
#include "gui/action_list.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/progress_window.h"
#include "gui/qt_ui_port.h"
#include "gui/stake_dialog.h"
#include "gui/systems_catalog_panel.h"
#include "gui/virtual_model.h"
#include "gui/wheel_build_dialog.h"
#include "util/errors.h"
#include "util/format.h"

namespace zentrix::gui {

namespace {

// The constructor's alignment list has one entry per header, in the same order, so adding a column
// means extending both.
const std::vector<std::string> kLocalHeaders = {"Система", "Числа", "Блок", "Номер", "Комбинаций"};

}  // namespace

TSystemsPage::TSystemsPage(QWidget* parent, TSessionCore& core, TCombsController& combs,
                           TSystemsController& systems, TSystemsCatalogController& systemsCatalog,
                           TActionList& actions)
    : QWidget(parent),
      core_(core),
      combs_(combs),
      systemsController_(systems),
      systemsCatalog_(systemsCatalog),
      actions_(actions) {
    setObjectName("tsSystems");

    // The model holds no data of its own: the row count and each row's texts are read from
    // systems.LocalRows() on every call. The view therefore shows whatever the controller holds at
    // that moment and must be told to reload after it changes.
    TVirtualModel::TSource source;
    source.header = kLocalHeaders;
    source.alignment = {Qt::AlignLeft, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignRight,
                        Qt::AlignRight};
    source.rowCount = [&systems] { return int(systems.LocalRows().size()); };
    // at() throws for a row beyond the current size instead of reading past the end; the lambdas
    // capture the controller by reference, so it must outlive the model.
    source.rowTexts = [&systems](int row) { return systems.LocalRows().at(size_t(row)); };
    model_ = new TVirtualModel(this, std::move(source));
    list_ = new TListView(this, "lvLocalSystems");
    list_->setModel(model_);
    list_->setShowGrid(true);
    // CheckSelected looks only at the first selected row, so a single selection keeps the table
    // tied to exactly one system.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setColumnWidth(0, 200);

    TActions& a = commands_;
    // Both play commands share the systems.CanPlay() predicate and differ only in the flag passed
    // to Play.
    a.playWhole = actions_.Add(
        kPlayWholeCaption, kPlayWholeHint, QKeySequence("Ctrl+Alt+J"),
        [&systems] { return systems.CanPlay(); }, [this] { Play(true); });
    a.playFiltered = actions_.Add(
        kPlayFilteredCaption, kPlayFilteredHint, QKeySequence("Alt+J"),
        [&systems] { return systems.CanPlay(); }, [this] { Play(false); });
    a.reload = actions_.Add(
        "Обновить список", "Перечитать системы, загруженные на компьютер", {},
        [&systems] { return systems.Enabled(); }, [&systems] { systems.ReloadLocal(); });
    a.checkList = actions_.Add(
        "Гарантии списка комбинаций", "Гарантии списка комбинаций как системы на его числах", {},
        [this] { return combs_.Count() > 0; }, [this] { CheckList(); });

    a.build = actions_.Add(
        "Построить систему", "Найти систему с наименьшим числом комбинаций для гарантии", {},
        [this] { return core_.NotBusy(); }, [this] { BuildSystem(); });

    auto* tools = new QToolBar(this);
    tools->addWidget(TActionList::Button(a.playWhole, "Вся система", this));
    tools->addWidget(TActionList::Button(a.playFiltered, "Система * комбинации", this));
    tools->addWidget(TActionList::Button(a.reload, "Перечитать папку", this));
    tools->addWidget(TActionList::Button(a.checkList, "Гарантии списка", this));
    tools->addWidget(TActionList::Button(a.build, "Построить систему", this));

    checkCaption_ = new QLabel(this);
    checkCaption_->setObjectName("lbSystemCheck");
    checkCaption_->setWordWrap(true);
    check_ = new QTableWidget(this);
    check_->setObjectName("sgSystemCheck");
    QStringList headers = {"t", "Гарантия"};
    // One column per match count from 0 to kCombSize sits between "Гарантия" and "Тиражей", giving
    // kCombSize + 4 columns. ShowCheck fills its cells in this same order.
    for (int m = 0; m <= kCombSize; ++m) headers << QString("%1").arg(m);
    headers << "Тиражей";
    check_->setColumnCount(int(headers.size()));
    check_->setHorizontalHeaderLabels(headers);
    check_->verticalHeader()->hide();
    check_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    check_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    check_->setToolTip(
        "t: сколько из 8 выпавших номеров попало в числа системы; Гарантия: наименьшее "
        "совпадение лучшей ставки; 0..8: доля тиражей с таким совпадением лучшей ставки");

    // The catalog's list above the local one.
    catalogSlot_ = new QVBoxLayout;
    catalogSlot_->setContentsMargins(0, 0, 0, 0);
    // The panel receives the same core, controllers and action list, so its commands live in the
    // same action list as this page's.
    catalog_ = new TSystemsCatalogPanel(this, core_, systemsController_, systemsCatalog_, actions_);
    catalogSlot_->addWidget(catalog_);
    auto* localCaption = new QLabel("Системы на компьютере (папка \"Systems\"):", this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // With stretch 2 against 1 and 1, the catalog slot gets half of the stretchable height, and
    // the local list and the check table a quarter each.
    layout->addLayout(catalogSlot_, 2);
    layout->addWidget(tools);
    layout->addWidget(localCaption);
    layout->addWidget(list_, 1);
    layout->addWidget(checkCaption_);
    layout->addWidget(check_, 1);

    // Clearing the selection also fires this signal; CheckSelected then finds no rows and leaves
    // the table as it was.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { actions_.Run([this] { CheckSelected(); }); });
    // ShowLocal runs on each SystemsChanged note; the subscription is kept in changes_ for the
    // page's lifetime.
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::SystemsChanged}, [this](const TChangeNote&) { ShowLocal(); },
        "SystemsPage");
}

void TSystemsPage::ShowLocal() {
    const bool enabled = systemsController_.Enabled();
    for (QAction* action : PlayActions()) action->setVisible(enabled);
    // The selection is cleared before the reload, so no selected index refers to a row that the
    // reloaded list may no longer have.
    list_->clearSelection();
    model_->Reload();
}

void TSystemsPage::Play(bool whole) {
    TSystemsController& systems = systemsController_;
    // An empty optional means there is nothing to play, and no dialog opens. Otherwise the stake
    // dialog edits the prepared fields and checks them with CheckMultiStakeFields. Play's return
    // value is discarded.
    std::optional<TSystemsController::TPlay> play = systems.PreparePlay(whole).value;
    if (!play) return;
    TFormStake dialog(this, core_, play->fields, true,
                      [](const TStakeDialogFields& f) { CheckMultiStakeFields(f); });
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    (void)systems.Play(*play, dialog.Fields());
}

void TSystemsPage::CheckSelected() {
    const std::vector<int> rows = list_->SelectedRows();
    const std::vector<TLocalSystem>& local = systemsController_.Local();
    // Rows come from LocalRows() but the system is taken from Local(), so an index past Local()'s
    // end is ignored rather than read.
    if (rows.empty() || size_t(rows.front()) >= local.size()) return;
    const TLocalSystem& system = local[size_t(rows.front())];
    try {
        ShowCheck(Q(Format("Гарантии системы \"%s\" (%d чисел):", {system.name, system.numbers})),
                  systemsController_.CheckLocal(system));
    } catch (const EZentrix& e) {
        // A failed check empties the table and shows the system's name with the error in the
        // caption instead of an error box.
        check_->setRowCount(0);
        checkCaption_->setText(Q(Format("Система \"%s\": %s", {system.name, e.what()})));
    }
}

void TSystemsPage::CheckList() {
    // There is no catch here, so an error from CheckWorkingList leaves this method and goes to the
    // action's caller.
    const TWheelCheck check = systemsController_.CheckWorkingList();
    ShowCheck(Q(Format("Гарантии списка комбинаций как системы (%d чисел, %d комбинаций):",
                       {check.numbers, int64_t(check.tickets)})),
              check);
}

void TSystemsPage::BuildSystem() {
    TSystemsController& systems = systemsController_;
    TFormWheelBuild dialog(this, core_, buildFields_);
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    // The fields are kept before the build runs, so the next dialog opens with the last entries
    // even when this build fails.
    buildFields_ = dialog.Fields();
    const TWheelBuildRequest request = dialog.Request();
    try {
        // A second system for N is refused before the wait, not after it.
        systems.GeneratedPath(request.goal, {});
    } catch (const EZentrix& e) {
        core_.ErrorBox(e.what());
        return;
    }
    TWheelBuildJob job(request);
    {
        // The busy scope ends at the closing brace, so the result display, the question and the
        // save run with the session no longer busy.
        TBusyScope busy(core_, "Построение системы...");
        // The progress range is the requested seconds, but at least 1, so a request of 0 seconds
        // still gets a nonzero maximum.
        TFormProgress progress(this, Q(WheelProgressText({})), std::max(1, int(request.seconds)),
                               true);
        progress.setObjectName("fmWheelProgress");
        // Stopping keeps the best system so far: no cancel.
        if (auto* stop = progress.findChild<QPushButton*>()) stop->setText("Стоп");
        connect(&progress, &TFormProgress::stopRequested, &progress, [&job] { job.Stop(); });
        QTimer timer;
        // Every 100 ms the window shows the job's progress text and elapsed seconds. Once the job
        // reports done, the window is accepted, which ends ExecDialog. The timer and this
        // connection end with the scope.
        connect(&timer, &QTimer::timeout, &progress, [&] {
            const TWheelSearchProgress p = job.Progress();
            progress.Update(Q(WheelProgressText(p)), int(p.seconds));
            if (job.Done()) progress.accept();
        });
        timer.start(100);
        ExecDialog(progress);
        // A progress window closed otherwise also stops the search, keeping its best.
        job.Stop();
        // Waiting after Stop ensures job.Result() is read only once the search has finished.
        job.Wait();
    }
    // Without a result, the job's failure text is shown and nothing is displayed or saved.
    if (!job.Result()) {
        core_.ErrorBox(job.Failure());
        return;
    }
    const TWheelSearchResult& result = *job.Result();
    // The guarantees are computed from the goal's numbers and shown in the table before the
    // question, so the user can see them while deciding whether to save.
    ShowCheck(Q(WheelResultText(request.goal, result) + ":"),
              CheckWheel(request.goal.numbers, result.system));
    if (!core_.Confirm(WheelResultText(request.goal, result) +
                       "\n\nСохранить систему в папке \"Systems\"?"))
        return;
    try {
        // Any std::exception from saving is reported rather than thrown; the shown check stays in
        // the table.
        systems.SaveGenerated(request.goal, result.system, {});
    } catch (const std::exception& e) {
        (void)core_.ReportFailure("Ошибка сохранения системы!\n\n%s", e);
    }
}

// Writes one table row per entry of check.rows, then a summary row. The summary is a copy of
// check.all with subsets set to draws, so its share cells are filled whenever there were draws. A
// drawn value below 0 prints "все", and a guarantee below 0 leaves its cell blank. A row with no
// subsets leaves all its share cells empty. Shares print as percentages with two decimals; for
// example, Share(m) of 0.125 prints "12.50%".
void TSystemsPage::ShowCheck(const QString& caption, const TWheelCheck& check) {
    checkCaption_->setText(caption);
    std::vector<const TWheelRow*> rows;
    // The pointers reach into check.rows and to the local copy all; both outlive the loop that
    // reads them.
    for (const TWheelRow& row : check.rows) rows.push_back(&row);
    TWheelRow all = check.all;
    all.subsets = all.draws;
    rows.push_back(&all);
    check_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TWheelRow& row = *rows[size_t(r)];
        QStringList cells;
        cells << (row.drawn >= 0 ? QString::number(row.drawn) : QString("все"))
              << (row.guaranteed >= 0 ? QString::number(row.guaranteed) : QString());
        for (int m = 0; m <= kCombSize; ++m)
            cells << (row.subsets > 0 ? Q(Format("%.2f%%", {row.Share(m) * 100})) : QString());
        cells << QString::number(row.draws);
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only the first column is centered; every other cell is right-aligned.
            item->setTextAlignment(c == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            check_->setItem(r, c, item);
        }
    }
}

void TSystemsPage::RestoreSettings(TWindowSettings& settings) {
    // Only the catalog panel has stored settings; the local list keeps none here.
    catalog_->RestoreSettings(settings);
}

void TSystemsPage::StoreSettings(TWindowSettings& settings) {
    catalog_->StoreSettings(settings);
}

}  // namespace zentrix::gui
