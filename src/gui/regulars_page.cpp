/*
 * Shows the regular table stakes in a virtual list whose rows are read from the regulars
 * controller on demand. It registers the add, delete, stake and test commands with the shared
 * action list. Each command's enabled test runs on the current selection, filtered to rows the
 * controller still has. Add and stake open modal forms and pass their fields back to the
 * controller. A RegularsChanged note reloads the list and puts back the earlier selection and
 * current row.
 */
#include "gui/regulars_page.h"

#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/combs_controller.h"
#include "app/config_controller.h"
#include "app/regulars_controller.h"
#include "app/session_core.h"
#include "gui/action_list.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/regular_dialog.h"
#include "gui/stake_dialog.h"
#include "gui/virtual_model.h"

namespace zentrix::gui {

TRegularsPage::TRegularsPage(QWidget* parent, TSessionCore& core, TConfigController& config,
                             TCombsController& combs, TRegularsController& regulars,
                             TActionList& actions)
    : QWidget(parent),
      core_(core),
      config_(config),
      combs_(combs),
      regulars_(regulars),
      actions_(actions) {
    setObjectName("tsTables");

    // An empty table is built only to take its headers, alignments and widths for the columns.
    const TTextTable frame = RegularsTable({});
    TVirtualModel::TSource source;
    source.header = frame.headers;
    for (TCellAlign a : frame.alignments)
        source.alignment.push_back(a == TCellAlign::Right ? Qt::AlignRight : Qt::AlignLeft);
    // The model asks the controller on every call and keeps no copy; ShowRules' Reload is what
    // makes the view see changes.
    source.rowCount = [&regulars] { return regulars.Count(); };
    source.rowTexts = [&regulars](int row) { return regulars.RowCells(size_t(row)); };
    model_ = new TVirtualModel(this, std::move(source));
    list_ = new TListView(this, "lvTables");
    list_->setModel(model_);
    list_->setShowGrid(true);
    list_->horizontalHeader()->setSectionsClickable(false);
    // A column is never narrower than its header needs: a table width of 40 under a header hinting
    // 60 gives 60.
    for (int c = 0; c < int(frame.widths.size()); ++c)
        list_->setColumnWidth(
            c, std::max(frame.widths[c], list_->horizontalHeader()->sectionSizeHint(c)));

    // Each call reads the selection again, so the enable tests and the commands see the rows as
    // they are at that moment.
    auto rows = [this] { return SelectedRows(); };
    TActions& a = commands_;
    a.add = actions_.Add(
        "Добавить регулярную ставку", "Добавить регулярную табличную ставку", {},
        [&regulars] { return regulars.CanAdd(); }, [this] { Add(); });
    a.remove = actions_.Add(
        "Удалить регулярную ставку", "Удалить выделенные регулярные ставки", {},
        [&regulars, rows] { return regulars.CanDelete(rows()); },
        [&regulars, rows] { (void)regulars.Delete(rows()); });
    a.stake = actions_.Add(
        "Сделать ставку по регуляру", "Сделать ставку на следующий тираж по выделенному регуляру",
        {}, [&regulars, rows] { return regulars.CanStake(rows()); }, [this] { Stake(); });
    a.test = actions_.Add(
        "Тест регуляров", "Тест выделенных регуляров на прошедших тиражах", {},
        [&regulars, rows] { return regulars.CanTest(rows()); }, [this] { Test(); });
    menuActions_ = {a.add, a.remove, nullptr, a.stake, a.test};

    auto* tools = new QToolBar(this);
    tools->addWidget(TActionList::Button(a.add, "Добавить", this));
    tools->addWidget(TActionList::Button(a.remove, "Удалить", this));
    tools->addWidget(TActionList::Button(a.stake, "Сделать ставку", this));
    tools->addWidget(TActionList::Button(a.test, "Тест", this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(list_);

    // The action list is updated first, so the double click sees the stake command's state for the
    // row just clicked; if it is disabled, the click does nothing.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] {
        actions_.UpdateNow();
        if (commands_.stake->isEnabled()) commands_.stake->trigger();
    });
    actions_.AttachContextMenu(list_, menuActions_);
    // Any selection change asks the action list to recompute the enabled states.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, &actions_,
            &TActionList::RequestUpdate);
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::RegularsChanged}, [this](const TChangeNote&) { ShowRules(); },
        "RegularsPage");
}

std::vector<size_t> TRegularsPage::SelectedRows() const {
    std::vector<size_t> rows;
    const int count = regulars_.Count();
    // Rows at or past the controller's count are dropped, so a view that has not yet reloaded
    // after a removal passes no missing index to the controller.
    for (int r : list_->SelectedRows())
        if (r < count) rows.push_back(size_t(r));
    return rows;
}

void TRegularsPage::Add() {
    TRegularsController& regulars = regulars_;
    // The dialog snapshot is taken from the working list's selection before the form opens; the
    // form's CheckAdd and the Add below both use that same snapshot.
    const TRegularAddDialog dialog = regulars.OpenAdd(combs_.Selection());
    TFormRegular form(this, core_, regulars, dialog);
    if (ExecDialog(form) != QDialog::Accepted) return;
    // The old count is the row just past the previous last one, e.g. with 5 rules row 5 is
    // selected after a successful add.
    const int before = regulars.Count();
    // The selection moves only when the returned value is positive; otherwise it is left as it
    // was.
    if (regulars.Add(dialog, form.Fields()).value > 0) {
        list_->clearSelection();
        list_->selectRow(before);
    }
}

void TRegularsPage::Stake() {
    TRegularsController& regulars = regulars_;
    const std::optional<TRegularStakeDraft> draft = regulars.PrepareStake(SelectedRows()).value;
    // An empty draft means the controller declined to prepare a stake, and no form is shown.
    if (!draft) return;
    const TConfigData& config = config_.Data();
    // The result callback uses config by reference, which is valid only for the modal run below.
    TFormStake dialog(this, core_, draft->fields, false, [&config](const TStakeDialogFields& f) {
        StakeDialogResult(f, config, 0, kStakeRegular);
    });
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    (void)regulars.CommitStake(*draft, dialog.Fields());
}

// The test runs on the filtered selection; its result is not read here.
void TRegularsPage::Test() {
    (void)regulars_.Test(SelectedRows());
}

void TRegularsPage::RestoreSettings(TWindowSettings& settings) {
    // Column layout is read from and written to the main section of the window settings.
    list_->RestoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

void TRegularsPage::StoreSettings(TWindowSettings& settings) {
    list_->StoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

void TRegularsPage::ShowRules() {
    // A stake or a test changes the rules' cells: the rules stay selected for the next one.
    const std::vector<int> selected = list_->SelectedRows();
    // Selection and current row are captured before Reload so they can be put back after it.
    const int current = list_->currentIndex().row();
    model_->Reload();
    const int count = model_->rowCount();
    QItemSelection selection;
    // Rows beyond the new count are dropped, e.g. selected rows 2 and 7 with 5 rows left restores
    // only row 2.
    for (int r : selected)
        if (r < count) selection.select(model_->index(r, 0), model_->index(r, 0));
    // NoUpdate moves the focus without selecting, so only the captured rows end up selected.
    if (current >= 0 && current < count)
        list_->selectionModel()->setCurrentIndex(model_->index(current, 0),
                                                 QItemSelectionModel::NoUpdate);
    // Select with Rows adds whole rows to the selection rather than single cells.
    list_->selectionModel()->select(selection,
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace zentrix::gui
