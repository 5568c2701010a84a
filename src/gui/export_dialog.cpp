/*
 * Provides the spreadsheet export options dialog and a smaller dialog for a single column.
 * TFormExportExcel works on a TExportJob held by reference: ShowOptions copies the job's options
 * into the widgets, and ApplyToJob writes them back. ApplyToJob runs on OK and before a parameter
 * file is loaded or saved. The column list mirrors job_.options.fields: moving, checking or
 * editing a field changes the vector first, and then ShowFields rebuilds the tree, with filling_
 * muting itemChanged during the rebuild. TFormExportField edits a copy of one field and hands it
 * back through Result.
 */
#include "gui/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"

namespace zentrix::gui {

namespace {

// Items are added in array order, so a combo index equals the option value it stands for.
QComboBox* NamesBox(QWidget* parent, const char* const* names, int count) {
    auto* box = new QComboBox(parent);
    for (int i = 0; i < count; ++i) box->addItem(QString::fromUtf8(names[i]));
    return box;
}

template <size_t N>
QComboBox* NamesBox(QWidget* parent, const std::array<const char*, N>& names) {
    return NamesBox(parent, names.data(), static_cast<int>(N));
}

// The alignment is clamped to 0..2 before indexing, so an out-of-range value such as 7 shows the
// name at index 2.
QString AlignName(int alignment) {
    return QString::fromUtf8(ExportAlignNames()[std::clamp(alignment, 0, 2)]);
}

}  // namespace

TFormExportField::TFormExportField(QWidget* parent, const TExportField& field)
    : QDialog(parent), field_(field) {
    setObjectName("FormExportField");
    setWindowTitle("Параметры поля");
    auto* form = new QFormLayout;
    caption_ = new QLineEdit(Q(field.caption), this);
    caption_->setObjectName("edCaption");
    alignment_ = NamesBox(this, ExportAlignNames());
    alignment_->setObjectName("cbAlignment");
    // The same 0..2 clamp keeps a stored out-of-range alignment from leaving the combo without a
    // current item.
    alignment_->setCurrentIndex(std::clamp(field.alignment, 0, 2));
    width_ = new QDoubleSpinBox(this);
    width_->setObjectName("edWidth");
    width_->setDecimals(2);
    width_->setRange(0, kExportMaxWidth);
    // The stored width is text: ExportEditWidth turns it into the spin's number, and Result turns
    // the spin's value back into text with ExportWidthText.
    width_->setValue(ExportEditWidth(field.width));
    form->addRow("Заголовок столбца:", caption_);
    form->addRow("Выравнивание данных:", alignment_);
    form->addRow("Ширина:", width_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    caption_->setMinimumWidth(260);
}

TExportField TFormExportField::Result() const {
    // Starting from the stored copy keeps the members this dialog doesn't show, such as checked,
    // sourceIndex and physicalName.
    TExportField field = field_;
    field.caption = S(caption_->text());
    field.alignment = alignment_->currentIndex();
    field.width = ExportWidthText(width_->value());
    return field;
}

TFormExportExcel::TFormExportExcel(QWidget* parent, TExportController& exporter, TExportJob& job)
    : QDialog(parent), exporter_(exporter), job_(job) {
    setObjectName("FormExportExcel");
    setWindowTitle("Экспорт в Microsoft Excel");
    pages_ = new QTabWidget(this);

    // "Параметры листа".
    auto* sheetPage = new QWidget(pages_);
    auto* form = new QFormLayout;
    title_ = new QLineEdit(sheetPage);
    title_->setObjectName("edTitle");
    notes_ = new QLineEdit(sheetPage);
    notes_->setObjectName("edNotes");
    dateLine_ = new QCheckBox("Добавить строку с датой и временем формирования отчета (экспорта).",
                              sheetPage);
    dateLine_->setObjectName("cbShowCreateTime");
    sheetName_ = new QLineEdit(sheetPage);
    sheetName_->setObjectName("edSheetName");
    sheetName_->setMaxLength(kExportSheetNameMax);
    orientation_ = NamesBox(sheetPage, ExportOrientationNames());
    orientation_->setObjectName("cbOrientation");
    fontSize_ = new QSpinBox(sheetPage);
    fontSize_->setObjectName("edFontSize");
    fontSize_->setRange(kExportFontSizeMin, kExportFontSizeMax);
    rowMode_ = NamesBox(sheetPage, ExportRowModeNames());
    rowMode_->setObjectName("cbRowMode");
    rowCount_ = new QLineEdit(sheetPage);
    rowCount_->setObjectName("edRowCount");
    // The row count is for display only. It is recomputed from job_.RowCount whenever the row mode
    // changes.
    rowCount_->setReadOnly(true);
    save_ = new QCheckBox("Сохранить параметры экспорта в файле конфигурации", sheetPage);
    save_->setObjectName("cbSaveParameters");
    form->addRow("Наименование отчета:", title_);
    form->addRow("Дополнительные сведения:", notes_);
    form->addRow(dateLine_);
    form->addRow("Наименование листа:", sheetName_);
    form->addRow("Ориентация страницы:", orientation_);
    form->addRow("Размер шрифта:", fontSize_);
    form->addRow("Экспорт записей:", rowMode_);
    form->addRow("Число строк:", rowCount_);
    form->addRow(save_);
    auto* sheetLayout = new QVBoxLayout(sheetPage);
    sheetLayout->addLayout(form);
    sheetLayout->addStretch();
    pages_->addTab(sheetPage, "Параметры листа");

    // "Столбцы таблицы".
    auto* fieldsPage = new QWidget(pages_);
    fieldList_ = new QTreeWidget(fieldsPage);
    fieldList_->setObjectName("lvFields");
    fieldList_->setRootIsDecorated(false);
    fieldList_->setHeaderLabels({"Заголовок столбца", "Выравнивание", "Ширина", "Столбец таблицы"});
    fieldList_->setColumnWidth(0, 180);
    fieldList_->setColumnWidth(1, 120);
    fieldList_->setColumnWidth(2, 60);
    up_ = new QAction("Вверх", this);
    up_->setShortcut(QKeySequence("Ctrl+Up"));
    down_ = new QAction("Вниз", this);
    down_->setShortcut(QKeySequence("Ctrl+Down"));
    properties_ = new QAction("Свойства", this);
    // The menu shows the first: "Ctrl+Enter", as the key is named; both keys work.
    properties_->setShortcuts({QKeySequence("Ctrl+Enter"), QKeySequence("Ctrl+Return")});
    // With this context, the three shortcuts work only while the field list or one of its children
    // has focus. ActionsContextMenu makes the same three actions the list's right-click menu.
    for (QAction* a : {up_, down_, properties_}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        fieldList_->addAction(a);
    }
    fieldList_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(up_, &QAction::triggered, this, [this] { MoveField(-1); });
    connect(down_, &QAction::triggered, this, [this] { MoveField(1); });
    connect(properties_, &QAction::triggered, this, [this] { EditField(); });
    connect(fieldList_, &QTreeWidget::itemDoubleClicked, this, [this] { EditField(); });
    connect(fieldList_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { FieldChanged(item); });
    connect(fieldList_, &QTreeWidget::currentItemChanged, this, [this] { UpdateFieldActions(); });
    auto* fieldButtons = new QVBoxLayout;
    // Each button mirrors its action: a click triggers the action, and the action's changed signal
    // copies its enabled state to the button, so UpdateFieldActions disables both.
    for (QAction* a : {up_, down_, properties_}) {
        auto* button = new QPushButton(a->text(), fieldsPage);
        connect(button, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
        fieldButtons->addWidget(button);
    }
    fieldButtons->addStretch();
    auto* fieldsLayout = new QHBoxLayout(fieldsPage);
    fieldsLayout->addWidget(fieldList_, 1);
    fieldsLayout->addLayout(fieldButtons);
    pages_->addTab(fieldsPage, "Столбцы таблицы");

    // "Параметры" with the parameter files, then OK and Cancel.
    params_ = new QPushButton("Параметры", this);
    params_->setObjectName("btParameters");
    auto* menu = new QMenu(params_);
    load_ = menu->addAction("Загрузить из файла");
    load_->setShortcut(QKeySequence("Ctrl+O"));
    saveFile_ = menu->addAction("Сохранить в файле");
    saveFile_->setShortcut(QKeySequence("Ctrl+S"));
    // Adding the menu's actions to the dialog itself lets Ctrl+O and Ctrl+S work while the menu is
    // closed.
    addAction(load_);
    addAction(saveFile_);
    params_->setMenu(menu);
    connect(load_, &QAction::triggered, this, [this] { LoadFromFile(); });
    connect(saveFile_, &QAction::triggered, this, [this] { SaveToFile(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setToolTip("Начать экспорт");
    buttons->button(QDialogButtonBox::Cancel)->setToolTip("Закрыть окно");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(params_);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(bottom);

    // When the job does not allow stored parameters, the save check box and the parameters button
    // are hidden and disabled. Both file actions are disabled too, so their shortcuts do nothing.
    const bool stored = job_.allowStored;
    for (QWidget* w : {static_cast<QWidget*>(save_), static_cast<QWidget*>(params_)}) {
        w->setVisible(stored);
        w->setEnabled(stored);
    }
    load_->setEnabled(stored);
    saveFile_->setEnabled(stored);
    connect(rowMode_, &QComboBox::currentIndexChanged, this,
            [this](int mode) { rowCount_->setText(QString::number(job_.RowCount(mode))); });
    ShowOptions();
    resize(560, 420);
}

void TFormExportExcel::ShowOptions() {
    const TExportOptions& o = job_.options;
    title_->setText(Q(o.title));
    notes_->setText(Q(o.notes));
    dateLine_->setChecked(o.showCreateTime);
    sheetName_->setText(Q(o.sheetName));
    // Out-of-range stored values are clamped to valid combo indices: 0..2 for orientation and 0..1
    // for row mode.
    orientation_->setCurrentIndex(std::clamp(o.pageOrientation, 0, 2));
    fontSize_->setValue(o.baseFontSize);
    rowMode_->setCurrentIndex(std::clamp(o.rowMode, 0, 1));
    rowCount_->setText(QString::number(job_.RowCount(rowMode_->currentIndex())));
    save_->setChecked(o.restoreParameters);
    // The whole field list is rebuilt with the first field current.
    ShowFields(0);
}

void TFormExportExcel::ApplyToJob() {
    TExportOptions& o = job_.options;
    o.title = S(title_->text());
    o.notes = S(notes_->text());
    o.showCreateTime = dateLine_->isChecked();
    o.sheetName = S(sheetName_->text());
    o.pageOrientation = orientation_->currentIndex();
    o.baseFontSize = fontSize_->value();
    o.rowMode = rowMode_->currentIndex();
    o.restoreParameters = save_->isChecked();
}

// Field edits already live in job_; the sheet-page widgets are copied in here, before the dialog
// closes as Accepted.
void TFormExportExcel::accept() {
    ApplyToJob();
    QDialog::accept();
}

void TFormExportExcel::ShowFields(int select) {
    // setCheckState on each new item emits itemChanged, and filling_ makes FieldChanged ignore
    // those signals.
    filling_ = true;
    fieldList_->clear();
    for (const TExportField& f : job_.options.fields) {
        auto* item = new QTreeWidgetItem(
            fieldList_, {Q(f.caption), AlignName(f.alignment), Q(f.width), Q(f.physicalName)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, f.checked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    // An out-of-range select leaves no current item, and UpdateFieldActions then disables all
    // three actions.
    if (select >= 0 && select < fieldList_->topLevelItemCount())
        fieldList_->setCurrentItem(fieldList_->topLevelItem(select));
    UpdateFieldActions();
}

int TFormExportExcel::CurrentField() const {
    QTreeWidgetItem* item = fieldList_->currentItem();
    return item ? fieldList_->indexOfTopLevelItem(item) : -1;
}

void TFormExportExcel::UpdateFieldActions() {
    const int current = CurrentField();
    const int count = fieldList_->topLevelItemCount();
    // With four fields, current 0 disables Up and current 3 disables Down. No current item (-1)
    // disables all three actions.
    up_->setEnabled(current > 0);
    down_->setEnabled(current >= 0 && current + 1 < count);
    properties_->setEnabled(current >= 0);
}

void TFormExportExcel::MoveField(int delta) {
    const int current = CurrentField();
    std::vector<TExportField>& fields = job_.options.fields;
    const int target = current + delta;
    // A move past either end, or with no current field, does nothing.
    if (current < 0 || target < 0 || target >= static_cast<int>(fields.size())) return;
    std::swap(fields[current], fields[target]);
    // sourceIndex is read after the swap, at target, so the moved field can be found again
    // wherever PutCheckedFirst leaves it. select stays 0 if no field matches.
    const int source = fields[target].sourceIndex;
    PutCheckedFirst(fields);
    int select = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].sourceIndex == source) select = static_cast<int>(i);
    ShowFields(select);
}

void TFormExportExcel::EditField() {
    const int current = CurrentField();
    if (current < 0) return;
    // The dialog gets a copy of the field. Its Result replaces the whole field only on OK, and the
    // same row is then selected again.
    TFormExportField dialog(this, job_.options.fields[current]);
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    job_.options.fields[current] = dialog.Result();
    ShowFields(current);
}

void TFormExportExcel::FieldChanged(QTreeWidgetItem* item) {
    // The rebuild is queued rather than run here, because fieldList_->clear() would delete item
    // while its itemChanged signal is still being delivered.
    if (filling_) return;
    const int index = fieldList_->indexOfTopLevelItem(item);
    if (index < 0) return;
    std::vector<TExportField>& fields = job_.options.fields;
    const bool checked = item->checkState(0) == Qt::Checked;
    // Only a real change of the check state goes further; itemChanged signals that leave the check
    // as it was stop here.
    if (fields[index].checked == checked) return;
    fields[index].checked = checked;
    const int source = fields[index].sourceIndex;
    PutCheckedFirst(fields);
    int select = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].sourceIndex == source) select = static_cast<int>(i);
    // The list is rebuilt once the check's own signal handling is over.
    QMetaObject::invokeMethod(
        this, [this, select] { ShowFields(select); }, Qt::QueuedConnection);
}

void TFormExportExcel::LoadFromFile() {
    // ApplyToJob runs first, so the job already holds the current widget values even if the file
    // choice is cancelled. After a load, ShowOptions redisplays everything, the fields included.
    ApplyToJob();
    const std::optional<std::string> path = exporter_.ChooseOptionsFile(false);
    if (!path) return;
    (void)exporter_.LoadOptionsFile(job_, *path);
    ShowOptions();
}

void TFormExportExcel::SaveToFile() {
    // The current widget values are written to the job before the file is chosen, so a saved file
    // matches what the dialog shows.
    ApplyToJob();
    const std::optional<std::string> path = exporter_.ChooseOptionsFile(true);
    if (path) (void)exporter_.SaveOptionsFile(job_, *path);
}

}  // namespace zentrix::gui
