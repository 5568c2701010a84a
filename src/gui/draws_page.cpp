/*
 * Builds the draws tab: a virtual model over the archive controller shown in a list view, a
 * toolbar and context menu of commands registered in the shared action list, and an offset spin.
 * Each command is enabled by a predicate that asks the controller about the focused or selected
 * rows. Change notes from the session core repaint or reload the model and resync the spin. The
 * spin's signals are blocked while it is synced, so only the user's own edits reach
 * SetDrawsOffset.
 */
#include "gui/draws_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/archive_controller.h"
#include "app/config_controller.h"
#include "app/session_core.h"
#include "gui/action_list.h"
#include "gui/draw_dialog.h"
#include "gui/info_dialog.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/virtual_model.h"
#include "present/list_rows.h"

namespace zentrix::gui {

TDrawsPage::TDrawsPage(QWidget* parent, TSessionCore& core, TConfigController& config,
                       TArchiveController& archive, TActionList& actions)
    : QWidget(parent), core_(core), config_(config), archive_(archive), actions_(actions) {
    setObjectName("tsDraws");

    TVirtualModel::TSource source = ControllerSource(DrawsListHeader(), archive);
    // alignment must already hold one entry per column, since back() on an empty vector is
    // undefined.
    source.alignment.back() = Qt::AlignLeft;  // the date
    model_ = new TVirtualModel(this, std::move(source));

    list_ = new TListView(this, "lvDraws");
    list_->setModel(model_);
    list_->setColumnWidth(0, 70);
    // The loop sets column 10 to 32 and the next line then sets it to 40, so the later call wins.
    for (int c = 1; c <= 10; ++c) list_->setColumnWidth(c, 32);
    list_->setColumnWidth(10, 40);

    // Add takes a caption, a hint, an empty third argument, an enabled predicate and a handler.
    // The predicates capture the controller by reference, so each call reads its state at that
    // moment.
    add_ = actions_.Add(
        "Добавить", "Добавить новый тираж", {}, [&archive] { return archive.CanDrawsAdd(); },
        [this] { Add(); });
    QAction* edit = actions_.Add(
        "Изменить", "Изменить выделенный тираж", {},
        [this, &archive] { return archive.CanDrawsEdit(list_->FocusedRow()); }, [this] { Edit(); });
    delete_ = actions_.Add(
        "Удалить", "Удалить выделенные тиражи", {},
        [this, &archive] { return archive.CanDrawsDel(list_->SelectedRows()); },
        [this] { Delete(); });
    QAction* info = actions_.Add(
        "Сведения о тираже", "Подробная информация о тираже", {},
        [this, &archive] { return archive.CanDrawsInfo(list_->FocusedRow()); }, [this] { Info(); });
    QAction* sorted = actions_.AddCheck(
        "Упорядочить MIN->MAX", "Показывать числа тиражей по возрастанию",
        [&archive] { return archive.CanDrawsSorted(); },
        [&archive] { return archive.SortedDraws(); }, [&archive] { archive.ToggleSortedDraws(); });
    QAction* exportCsv = actions_.Add(
        "Экспорт в CSV-файл", "Экспорт списка тиражей в CSV-файл", {},
        [&archive] { return archive.CanDrawsExport(); }, [&archive] { archive.DrawsExport(); });
    QAction* importCsv = actions_.Add(
        "Импорт из CSV-файла", "Импорт списка тиражей из CSV-файла", {},
        [&archive] { return archive.CanDrawsImport(); }, [&archive] { archive.DrawsImport(); });
    // Delete in the list deletes the selection (after the usual question).
    delete_->setShortcut(QKeySequence::Delete);
    // With this context, and with the action added to the list, the Delete key fires only while
    // the list or one of its children has focus, not elsewhere on the page.
    delete_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    list_->addAction(delete_);
    menuActions_ = {add_, edit, delete_, info, sorted, nullptr, exportCsv, importCsv};

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addActions({add_, edit, delete_, info, sorted});
    auto* offsetRow = new QHBoxLayout;
    auto* offsetLabel = new QLabel("Смещение назад:", this);
    offset_ = new QSpinBox(this);
    offset_->setObjectName("edDrawsOffset");
    offset_->setToolTip("Смещение относительно последнего загруженного номера тиража");
    offset_->setStatusTip(offset_->toolTip());
    offset_->setRange(0, 0);
    offsetLabel->setBuddy(offset_);
    offsetRow->addWidget(offsetLabel);
    offsetRow->addWidget(offset_);
    offsetRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addLayout(offsetRow);
    layout->addWidget(list_);

    // SyncOffsetSpin blocks the spin's signals, so only user changes reach this handler.
    connect(offset_, &QSpinBox::valueChanged, this,
            [this](int value) { actions_.Run([this, value] { archive_.SetDrawsOffset(value); }); });
    // A double click goes through the info action only when that action is enabled, so it obeys
    // the same CanDrawsInfo check as the menu.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this, info] {
        if (info->isEnabled()) info->trigger();
    });
    actions_.AttachContextMenu(list_, menuActions_);
    // The enabled predicates read FocusedRow and SelectedRows, so a selection change has to ask
    // the action list to re-evaluate them.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, &actions_,
            &TActionList::RequestUpdate);
    SyncOffsetSpin();
    using C = TChange;
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher,
        {C::ArchiveLoaded, C::ArchiveEdited, C::ArchiveAppended, C::DrawsOrderToggled,
         C::ReferenceDrawMoved, C::SettingsApplied},
        [this](const TChangeNote& note) { OnChange(note); }, "DrawsPage");
    runs_ = DisabledDuringRuns(this, core_.Changes(), "DrawsPage");
}

void TDrawsPage::RestoreSettings(TWindowSettings& settings) {
    list_->RestoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

void TDrawsPage::StoreSettings(TWindowSettings& settings) {
    list_->StoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

// Repaint covers the cases where the same rows are only redrawn. Every other subscribed change
// (ArchiveLoaded, ArchiveEdited, ArchiveAppended) reloads the model before showing the reference.
void TDrawsPage::OnChange(const TChangeNote& note) {
    switch (note.change) {
        case TChange::DrawsOrderToggled:
        case TChange::SettingsApplied:
            // The same rows, their numbers in another order or other colours.
            model_->Repaint();
            return;
        case TChange::ReferenceDrawMoved:
            // The reference row's colours move with it.
            model_->Repaint();
            ShowReference();
            return;
        default:
            model_->Reload();
            ShowReference();
            return;
    }
}

void TDrawsPage::ShowReference() {
    SyncOffsetSpin();
    // The reference row is where the user looks next.
    const QModelIndex reference = model_->index(archive_.DrawsOffset(), 0);
    if (reference.isValid()) list_->scrollTo(reference);
    list_->viewport()->update();
}

void TDrawsPage::SyncOffsetSpin() {
    const TArchiveController& archive = archive_;
    // Blocking signals keeps setValue from firing valueChanged, which would otherwise send the
    // value just read straight back to SetDrawsOffset.
    QSignalBlocker block(offset_);
    // The maximum is raised before the value is set. While the range is still 0..0, setValue(5)
    // would be clamped to 0.
    offset_->setMaximum(archive.OffsetMaximum());
    if (offset_->value() != archive.DrawsOffset()) offset_->setValue(archive.DrawsOffset());
}

void TDrawsPage::Add() {
    TFormDraw dialog(this, core_, archive_.NewDrawRecord());
    if (ExecDialog(dialog) == QDialog::Accepted) (void)archive_.AddDraw(dialog.Result());
}

void TDrawsPage::Edit() {
    const int row = list_->FocusedRow();
    // IndexOfRow maps the view row to a position in Draws(). A negative result stops the command
    // before any dialog opens.
    const int index = archive_.IndexOfRow(row);
    if (index < 0) return;
    TFormDraw dialog(this, core_, archive_.Draws()[index], true);
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    (void)archive_.EditDraw(row, dialog.Result());
    // The list was reloaded: the edited row stays the focused and selected one.
    const QModelIndex edited = model_->index(row, 0);
    if (!edited.isValid()) return;
    list_->selectionModel()->setCurrentIndex(
        edited, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    actions_.RequestUpdate();
}

void TDrawsPage::Delete() {
    // The selection is cleared only when the result's value is true; otherwise the rows stay
    // selected.
    if (archive_.DeleteDraws(list_->SelectedRows()).value) list_->clearSelection();
}

void TDrawsPage::Info() {
    const int row = list_->FocusedRow();
    const int index = archive_.IndexOfRow(row);
    if (index < 0) return;
    // The numbers are copied and sorted only while sorted display is on, so the dialog follows the
    // sort toggle.
    TComb numbers = archive_.Draws()[index].Numbers;
    if (archive_.SortedDraws()) SortComb(numbers);
    const TConfigData& config = config_.Data();
    TFormInfo dialog(this, archive_.InfoProperties(row), numbers, config.MatrixCols,
                     config.ChannelSize);
    ExecDialog(dialog);
}

}  // namespace zentrix::gui
