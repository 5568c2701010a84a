/*
 * Lists the online catalog's systems and runs its commands. The rows are a sorted view: order_
 * maps each row to an index into the controller's entries, and the virtual model reads texts and
 * icons through that map. Rebuild re-sorts the map, reloads the model, updates the service note
 * and restores the controller's selected entry. A selection made by the person is passed to the
 * controller at once. Commands are enabled only while systems are enabled and the catalog has a
 * service address. Add and Properties go through TFormSystem, and a successful change leads to a
 * Rebuild.
 */
#include "gui/systems_catalog_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "app/session_core.h"
#include "app/systems_catalog_controller.h"
#include "app/systems_controller.h"
#include "app/window_placement.h"
#include "gui/action_list.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/service_note.h"
#include "gui/system_dialog.h"
#include "gui/virtual_model.h"
#include "util/strings.h"

namespace zentrix::gui {

namespace {

// A sheet in the owner's colour (own green, another's blue, no owner grey): outlined while the
// system is only in the catalog, filled with a tick once it is on the computer.
QIcon SystemIcon(int kind) {
    // Index 0 is the own colour, 1 another owner's and 2 no owner. A kind of 3 or more adds the
    // downloaded look.
    static const std::array<QColor, 3> colours = {QColor(46, 139, 87), QColor(52, 101, 164),
                                                  QColor(128, 128, 128)};
    const QColor colour = colours[size_t(kind % 3)];
    const bool downloaded = kind >= 3;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.5));
    // An outlined sheet gets a light tint of its colour, and a downloaded one is filled solid.
    p.setBrush(downloaded ? colour : colour.lighter(185));
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 2, 2);
    if (downloaded) {
        p.setPen(QPen(Qt::white, 2));
        QPainterPath tick;
        tick.moveTo(5, 8.5);
        tick.lineTo(7.3, 11);
        tick.lineTo(11, 5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(colour, 1));
        // Three short lines stand in for text on a sheet not yet downloaded.
        for (double y : {5.5, 8.5, 11.5}) p.drawLine(QPointF(5, y), QPointF(11, y));
    }
    return QIcon(pixmap);
}

const QIcon& IconOfKind(int kind) {
    // The six icons are drawn once, on the first call. A kind out of range is clamped, so -1 gives
    // kind 0 and 9 gives kind 5.
    static const std::array<QIcon, 6> icons = [] {
        std::array<QIcon, 6> all;
        for (int k = 0; k < 6; ++k) all[size_t(k)] = SystemIcon(k);
        return all;
    }();
    return icons[size_t(std::clamp(kind, 0, 5))];
}

// Numbers compare as numbers, other texts as texts; an empty cell comes first.
bool CellLess(const std::string& a, const std::string& b) {
    // Only when both cells parse as integers is the comparison numeric. Otherwise it is plain byte
    // order, so "10" < "9" holds when one side is not a number.
    const auto x = TryStrToInt64(a), y = TryStrToInt64(b);
    if (x && y) return *x < *y;
    return a < b;
}

}  // namespace

TSystemsCatalogPanel::TSystemsCatalogPanel(QWidget* parent, TSessionCore& core,
                                           TSystemsController& systems,
                                           TSystemsCatalogController& systemsCatalog,
                                           TActionList& actions)
    : QWidget(parent),
      core_(core),
      systems_(systems),
      systemsCatalog_(systemsCatalog),
      actions_(actions) {
    setObjectName("pnSystemsCatalog");
    TVirtualModel::TSource source;
    // The alignment and the widths below give one value per column, eleven in all.
    source.header = SystemColumns();
    source.alignment = {Qt::AlignLeft,  Qt::AlignLeft, Qt::AlignCenter, Qt::AlignCenter,
                        Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft,   Qt::AlignRight,
                        Qt::AlignLeft,  Qt::AlignLeft, Qt::AlignLeft};
    source.rowCount = [this] { return int(order_.size()); };
    source.rowTexts = [this](int row) {
        const int entry = EntryOfRow(row);
        // A stale row gives an empty row of texts.
        if (entry < 0) return std::vector<std::string>{};
        return SystemRowTexts(systemsCatalog_.Entries().at(size_t(entry)),
                              systemsCatalog_.Downloaded(entry));
    };
    source.rowIcon = [this](int row) { return IconOfKind(IconKind(row)); };
    model_ = new TVirtualModel(this, std::move(source));
    list_ = new TListView(this, kListName);
    list_->setModel(model_);
    list_->setShowGrid(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->horizontalHeader()->setSortIndicatorShown(true);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setSortIndicator(sortColumn_, Qt::AscendingOrder);
    const int widths[] = {200, 110, 64, 45, 90, 150, 80, 70, 150, 200, 160};
    for (int c = 0; c < int(std::size(widths)); ++c) list_->setColumnWidth(c, widths[c]);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const std::vector<int> selected = SelectedEntries();
        // A second click on the same column flips the direction, and any other column starts
        // ascending. The selection is saved as entries because the rows move in the re-sort.
        descending_ = column == sortColumn_ && !descending_;
        sortColumn_ = column;
        Rebuild();
        SelectEntries(selected);
    });
    // The catalog's commands need its address; the page works with local systems without it.
    auto shown = [this, &systems] { return systems.Enabled() && systemsCatalog_.ServiceSet(); };
    TActions& a = commands_;
    a.refresh = actions_.Add("Обновить", "Перезагрузить список с сервера", {}, shown,
                             [this] { Refresh(); });
    a.download = actions_.Add(
        "Загрузить", "Загрузить выделенные системы", {},
        [this, shown] { return shown() && !SelectedEntries().empty(); },
        [this] { DownloadSelected(); });
    a.add = actions_.Add("Добавить", "Добавить свою систему в список", {}, shown,
                         [this] { AddSystem(); });
    a.properties = actions_.Add(
        "Свойства", "Просмотр / редактирование свойств системы", {},
        [this, shown] {
            const int e = CurrentEntry();
            // Properties needs an entry with a positive id, not only a selected row.
            return shown() && e >= 0 && systemsCatalog_.Entries()[size_t(e)].id > 0;
        },
        [this] { ShowProperties(); });
    a.remove = actions_.Add(
        "Удалить", "Удалить свои системы из списка", {},
        [this, shown] {
            const int e = CurrentEntry();
            return shown() && e >= 0 && systemsCatalog_.IsOwn(e);
        },
        [this] { DeleteSelected(); });
    actions_.AttachContextMenu(list_, Actions());
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] {
        // Updating first makes sure the enabled state matches the clicked row before the trigger.
        actions_.UpdateNow();
        if (commands_.properties->isEnabled()) commands_.properties->trigger();
    });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Each selection change by the person reaches the controller as the current entry.
        systemsCatalog_.Select(CurrentEntry());
        actions_.RequestUpdate();
    });

    auto* tools = new QToolBar(this);
    for (QAction* action : Actions())
        tools->addWidget(TActionList::Button(action, action->text(), this));
    auto* caption = new QLabel("Системы online-каталога:", this);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(caption);
    top->addStretch(1);
    top->addWidget(tools);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    note_ = NewServiceNote(this, "lbSystemsNote");
    layout->addWidget(note_);
    layout->addWidget(list_, 1);
}

QList<QAction*> TSystemsCatalogPanel::Actions() const {
    const TActions& a = commands_;
    return {a.refresh, a.download, a.add, a.properties, a.remove};
}

// Returns -1 for a row outside order_, or for an entry index the controller no longer has.
int TSystemsCatalogPanel::EntryOfRow(int row) const {
    // The controller may have changed its entries before the rows were rebuilt.
    if (row < 0 || row >= int(order_.size())) return -1;
    const int entry = order_[size_t(row)];
    return entry < int(systemsCatalog_.Entries().size()) ? entry : -1;
}

int TSystemsCatalogPanel::RowOfEntry(int entry) const {
    const auto at = std::find(order_.begin(), order_.end(), entry);
    return at == order_.end() ? -1 : int(at - order_.begin());
}

// Example: an entry that is not own and has a blank owner mail gives 2; if it is downloaded, 2 + 3
// = 5, a filled grey sheet. A stale row gives 2.
int TSystemsCatalogPanel::IconKind(int row) const {
    const int entry = EntryOfRow(row);
    if (entry < 0) return 2;
    const TSystemInfo& s = systemsCatalog_.Entries()[size_t(entry)];
    const int owner = systemsCatalog_.IsOwn(entry) ? 0 : Trim(s.ownerMail).empty() ? 2 : 1;
    return owner + (systemsCatalog_.Downloaded(entry) ? 3 : 0);
}

// The focused row wins when it is among the selected rows; otherwise the first selected row is
// used. No selection gives -1.
int TSystemsCatalogPanel::CurrentEntry() const {
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.empty()) return -1;
    const int focused = list_->FocusedRow();
    const bool focusedSelected = std::find(rows.begin(), rows.end(), focused) != rows.end();
    return EntryOfRow(focusedSelected ? focused : rows.front());
}

std::vector<int> TSystemsCatalogPanel::SelectedEntries() const {
    std::vector<int> entries;
    for (int row : list_->SelectedRows())
        if (const int e = EntryOfRow(row); e >= 0) entries.push_back(e);
    return entries;
}

// Keys are the texts of the sort column for every entry. The stable sort keeps equal keys in entry
// order in both directions, because descending swaps the arguments rather than reversing the
// result.
void TSystemsCatalogPanel::Sort() {
    const auto& entries = systemsCatalog_.Entries();
    std::vector<std::string> keys(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys[i] =
            SystemRowTexts(entries[i], systemsCatalog_.Downloaded(int(i))).at(size_t(sortColumn_));
    order_.resize(entries.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        return descending_ ? CellLess(keys[size_t(b)], keys[size_t(a)])
                           : CellLess(keys[size_t(a)], keys[size_t(b)]);
    });
}

void TSystemsCatalogPanel::Rebuild() {
    // The selected entry is read before the re-sort, since its row may change.
    const int selected = systemsCatalog_.Selected();
    // With selection signals blocked, the re-selection below does not feed back through the
    // selection handler. The controller is told directly afterwards.
    QSignalBlocker block(list_->selectionModel());
    Sort();
    model_->Reload();
    // While systems are disabled the note is emptied.
    ShowServiceNote(note_, systems_.Enabled() ? systemsCatalog_.Note() : std::string());
    list_->horizontalHeader()->setSortIndicator(
        sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (selected >= 0) SelectEntries({selected});
    systemsCatalog_.Select(selected);
    actions_.RequestUpdate();
}

void TSystemsCatalogPanel::SelectEntries(const std::vector<int>& entries) {
    // The old selection is cleared first, so an empty list leaves nothing selected.
    list_->clearSelection();
    QItemSelection selection;
    for (int e : entries)
        if (const int row = RowOfEntry(e); row >= 0)
            selection.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
    if (entries.empty()) return;
    const int first = RowOfEntry(entries.front());
    if (first >= 0) {
        // The current index is set with NoUpdate so it moves focus without changing the selection.
        // ClearAndSelect then selects whole rows.
        list_->selectionModel()->setCurrentIndex(model_->index(first, 0),
                                                 QItemSelectionModel::NoUpdate);
        list_->scrollTo(model_->index(first, 0));
    }
    list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// With systems enabled the list is reloaded from the server. Otherwise the catalog is cleared and
// rebuilt, leaving no rows and no note.
void TSystemsCatalogPanel::ApplyEnabled() {
    if (systems_.Enabled()) {
        Refresh();
    } else {
        systemsCatalog_.Clear();
        Rebuild();
    }
}

void TSystemsCatalogPanel::Refresh() {
    (void)systemsCatalog_.LoadSystemList();
    Rebuild();
}

void TSystemsCatalogPanel::DownloadSelected() {
    // Rows are taken before the loop. The model is reloaded after each download, which changes
    // icons but not order_, so the row numbers stay valid.
    const std::vector<int> rows = list_->SelectedRows();
    if (rows.empty()) return;
    const int first = EntryOfRow(rows.front());
    std::vector<int> kept;
    for (int row : rows) {
        const int entry = EntryOfRow(row);
        const bool done = systemsCatalog_.DownloadSystem(entry).value;
        // Afterwards the selection holds the entries whose download failed, plus the first
        // selected one.
        if (!done || entry == first) kept.push_back(entry);
        model_->Reload();
    }
    QSignalBlocker block(list_->selectionModel());
    SelectEntries(kept);
    systemsCatalog_.Select(CurrentEntry());
}

void TSystemsCatalogPanel::AddSystem() {
    // Starts from the controller's blank system in an editable dialog; the list is rebuilt only
    // when the add succeeds.
    TFormSystem dialog(this, core_, systemsCatalog_.NewSystem(), true);
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    if (systemsCatalog_.AddSystem(dialog.Result()).value) Rebuild();
}

void TSystemsCatalogPanel::ShowProperties() {
    const int entry = CurrentEntry();
    if (entry < 0) return;
    const std::optional<TSystemData> data = systemsCatalog_.SystemData(entry).value;
    if (!data) return;
    // Only an own system opens editable. For another's, OK closes the dialog without changing
    // anything.
    const bool own = systemsCatalog_.IsOwn(entry);
    TFormSystem dialog(this, core_, *data, own);
    if (ExecDialog(dialog) != QDialog::Accepted || !own) return;
    // The entry is made current in the controller before the edit is sent.
    systemsCatalog_.Select(entry);
    if (systemsCatalog_.EditSystem(entry, dialog.Result()).value) Rebuild();
}

void TSystemsCatalogPanel::DeleteSelected() {
    const int entry = CurrentEntry();
    if (entry < 0) return;
    // Only the current entry is deleted, even when more rows are selected.
    if (systemsCatalog_.DeleteSystem(entry).value) Rebuild();
}

void TSystemsCatalogPanel::RestoreSettings(TWindowSettings& settings) {
    const TIniFile& ini = settings.Ini();
    list_->RestoreColumns(ini, TWindowSettings::kMainSection);
    // A stored sort whose column is out of range is ignored, keeping the current column and
    // direction.
    if (auto sort = ReadSortType(ini, TWindowSettings::kMainSection, kListName);
        sort && sort->first >= 0 && sort->first < int(SystemColumns().size())) {
        sortColumn_ = sort->first;
        descending_ = sort->second != 0;
    }
    // Rebuild runs even without a stored sort, so the rows and the indicator take their first
    // shape here.
    Rebuild();
}

void TSystemsCatalogPanel::StoreSettings(TWindowSettings& settings) {
    TIniFile& ini = settings.Ini();
    list_->StoreColumns(ini, TWindowSettings::kMainSection);
    // The direction is stored as 1 for descending and 0 for ascending, the same form
    // RestoreSettings reads back.
    WriteSortType(ini, TWindowSettings::kMainSection, kListName, sortColumn_, descending_ ? 1 : 0);
}

}  // namespace zentrix::gui
