/*
 * Builds the system parameters dialog over its own copy of a TParamsDialogModel, whose values seed
 * the widgets. Most fields stay in their widgets until accept copies them all back into model_;
 * the matrix columns and the segment grid are the exception and write to model_ at each edit,
 * rebuilding or checking the grid as they go. Spin box ranges and decimals come from the config
 * key table through FindConfigKey, so the dialog cannot offer a value the key rejects. The
 * filling_ flag separates the grid's own refills from user edits, because QTableWidget reports
 * both through cellChanged.
 */
#include "gui/params_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/session_core.h"
#include "core/config.h"
#include "gui/char_filter_delegate.h"
#include "gui/qt_ui_port.h"

namespace zentrix::gui {

namespace {

// A spin box offers exactly the range and decimals of the key it edits.
void SetKeyRange(QSpinBox* spin, const char* section, const char* key) {
    // The key's limits are long double; the casts truncate toward zero, so limits of 1.5 and 10.9
    // give a range of 1 to 10.
    const TConfigKey& k = FindConfigKey(section, key);
    spin->setRange(static_cast<int>(k.lo), static_cast<int>(k.hi));
}

// Decimals are set before the range and the value, because QDoubleSpinBox rounds both to the
// current decimals; set later, a key with three decimals would first be rounded to the default
// two.
QDoubleSpinBox* RealSpin(QWidget* parent, const char* section, const char* key, long double value) {
    const TConfigKey& k = FindConfigKey(section, key);
    auto* spin = new QDoubleSpinBox(parent);
    spin->setDecimals(k.decimals);
    spin->setRange(static_cast<double>(k.lo), static_cast<double>(k.hi));
    // A value outside the key's range is clamped by the spin box rather than rejected.
    spin->setValue(static_cast<double>(value));
    return spin;
}

}  // namespace

TFormParams::TFormParams(QWidget* parent, TSessionCore& core, TParamsDialogModel model)
    : QDialog(parent), core_(core), model_(std::move(model)) {
    setObjectName("FormParams");
    setWindowTitle("Параметры системы");
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QFormLayout;

    auto* matrixRow = new QHBoxLayout;
    cols_ = new QSpinBox(this);
    cols_->setObjectName("edMatrixCols");
    SetKeyRange(cols_, "GLOBAL", "MatrixCols");
    // Set before valueChanged is connected below, so building the dialog does not call
    // SetMatrixCols; the grid is filled once, explicitly, at the end of the constructor.
    cols_->setValue(model_.matrixCols);
    // Not editable: FillSegments writes the row count derived by the model each time the grid is
    // rebuilt.
    rows_ = new QLabel(this);
    rows_->setObjectName("lbMatrixRows");
    matrixRow->addWidget(cols_);
    matrixRow->addWidget(new QLabel("x", this));
    matrixRow->addWidget(rows_);
    matrixRow->addStretch();
    left->addRow("Размер матрицы:", matrixRow);
    channel_ = new QSpinBox(this);
    channel_->setObjectName("edChannelSize");
    SetKeyRange(channel_, "GLOBAL", "ChannelSize");
    channel_->setValue(model_.channelSize);
    left->addRow("Размер канала:", channel_);
    cost_ = RealSpin(this, "STAKES", "Cost", FromCurrency(model_.cost));
    cost_->setObjectName("edCost");
    left->addRow("Стоимость ставки:", cost_);

    // Column 0 holds the match count i, with only ItemIsEnabled so it can be neither edited nor
    // selected; column 1 holds the prize as text, kept as text until accept stores it back.
    prizes_ = new QTableWidget(kPrizeRows, 2, this);
    prizes_->setObjectName("vlProfits");
    prizes_->setHorizontalHeaderLabels({"Совпадений", "Сумма выигрыша"});
    prizes_->verticalHeader()->hide();
    prizes_->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < kPrizeRows; ++i) {
        auto* key = new QTableWidgetItem(QString::number(i));
        key->setFlags(Qt::ItemIsEnabled);
        prizes_->setItem(i, 0, key);
        prizes_->setItem(i, 1, new QTableWidgetItem(Q(model_.prizeValues[i])));
    }
    // Only the prize column gets the filter; its characters are checked one by one by
    // PrizeValueCharAllowed while typing.
    prizes_->setItemDelegateForColumn(1, new TCharFilterDelegate(prizes_, PrizeValueCharAllowed));
    left->addRow("Размеры выигрышей:", prizes_);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* weights = new QGroupBox(" Коэффициенты для поля \"Вес\" ", this);
    auto* wForm = new QFormLayout(weights);
    kCount_ = RealSpin(weights, "CDL", "Count", model_.cdl.Count);
    kDeviation_ = RealSpin(weights, "CDL", "Deviation", model_.cdl.Deviation);
    kLevel_ = RealSpin(weights, "CDL", "Level", model_.cdl.Level);
    wForm->addRow("Количество:", kCount_);
    wForm->addRow("Отклонение:", kDeviation_);
    wForm->addRow("Глубина:", kLevel_);
    percents_ = new QCheckBox("Использовать значения в %", weights);
    percents_->setToolTip("При расчетах использовать значения в процентах");
    percents_->setChecked(model_.cdl.UsePercents);
    absValues_ = new QCheckBox("Использовать абсолютные значения", weights);
    absValues_->setToolTip("Преобразовывать отрицательные значения в положительные");
    absValues_->setChecked(model_.cdl.UseAbsValues);
    wForm->addRow(percents_);
    wForm->addRow(absValues_);
    right->addWidget(weights);
    right->addWidget(new QLabel("Сегменты матрицы:", this));
    segments_ = new QTableWidget(this);
    segments_->setObjectName("sgSegments");
    segments_->horizontalHeader()->hide();
    segments_->verticalHeader()->hide();
    // Narrow 30-pixel columns, so a grid with many columns still fits beside the form.
    segments_->horizontalHeader()->setDefaultSectionSize(30);
    segments_->setItemDelegate(new TCharFilterDelegate(segments_, SegmentCharAllowed));
    right->addWidget(segments_);
    columns->addLayout(right);
    layout->addLayout(columns);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes to this class's accept, which copies the widgets into model_ first; Cancel goes to
    // the base reject, leaving model_ with only the column and segment edits already made.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormParams::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The grid's shape depends on the column count, so each change updates the model at once and
    // rebuilds the grid and the rows label from it.
    connect(cols_, &QSpinBox::valueChanged, this, [this](int cols) {
        model_.SetMatrixCols(cols);
        FillSegments();
    });
    // Also fires for every setItem during FillSegments, hence the filling_ check in SegmentEdited.
    connect(segments_, &QTableWidget::cellChanged, this, &TFormParams::SegmentEdited);
    FillSegments();
}

void TFormParams::FillSegments() {
    // Held for the whole refill: clear and each setItem emit cellChanged, which must not reach
    // SegmentEdited as a user edit.
    filling_ = true;
    const TSegmentGrid& grid = model_.segments;
    segments_->clear();
    segments_->setColumnCount(grid.Cols());
    segments_->setRowCount(grid.Rows());
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c) {
            // A cell the grid marks unselectable gets no text, no tooltip and no flags, so the
            // user cannot select or edit it; a selectable one shows its cell text with its number
            // as the tooltip.
            auto* item = new QTableWidgetItem(grid.Selectable(r, c) ? Q(grid.Cell(r, c)) : "");
            item->setTextAlignment(Qt::AlignCenter);
            item->setToolTip(grid.Selectable(r, c) ? QString::number(grid.NumberAt(r, c)) : "");
            if (!grid.Selectable(r, c)) item->setFlags(Qt::NoItemFlags);
            segments_->setItem(r, c, item);
        }
    rows_->setText(QString::number(model_.MatrixRows()));
    filling_ = false;
}

void TFormParams::SegmentEdited(int row, int col) {
    // Skips signals raised by refills and edits of unselectable cells, which the grid does not
    // store.
    if (filling_ || !model_.segments.Selectable(row, col)) return;
    QTableWidgetItem* item = segments_->item(row, col);
    // On a rejected value the error box is shown and the cell is put back to the text the model
    // kept, under filling_ so the reset does not re-enter here; an accepted value is left as
    // typed.
    if (auto error = model_.segments.SetCell(row, col, S(item->text()))) {
        core_.ErrorBox(*error);
        filling_ = true;
        item->setText(Q(model_.segments.Cell(row, col)));
        filling_ = false;
    }
}

void TFormParams::accept() {
    // Every widget is read back before QDialog::accept, so when exec returns Accepted the model
    // already holds the whole result.
    model_.matrixCols = cols_->value();
    model_.channelSize = channel_->value();
    model_.cost = ToCurrency(cost_->value());
    // Each prize item exists, as the constructor created all kPrizeRows of them; the text is
    // stored as typed.
    for (int i = 0; i < kPrizeRows; ++i) model_.prizeValues[i] = S(prizes_->item(i, 1)->text());
    model_.cdl.Count = kCount_->value();
    model_.cdl.Deviation = kDeviation_->value();
    model_.cdl.Level = kLevel_->value();
    model_.cdl.UsePercents = percents_->isChecked();
    model_.cdl.UseAbsValues = absValues_->isChecked();
    QDialog::accept();
}

}  // namespace zentrix::gui
