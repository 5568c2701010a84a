/*
 * Builds the information dialog as a splitter. On the left is a two-column list of the given
 * property names and values; on the right, a column-count spin over a table of the number card.
 * MakeInfoCard produces the card from the kept numbers and channel size, and BuildCard rebuilds
 * the whole table each time the spin changes. The dialog is widened so the list shows whole beside
 * the card.
 */
#include "gui/info_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/qt_ui_port.h"
#include "gui/virtual_model.h"

namespace zentrix::gui {

TFormInfo::TFormInfo(QWidget* parent, const std::vector<TInfoProperty>& properties,
                     const TComb& numbers, int matrixCols, int channelSize)
    : QDialog(parent), numbers_(numbers), channelSize_(channelSize) {
    setObjectName("FormInfo");
    setWindowTitle(kInfoDialogTitle);
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    properties_ = new QTreeWidget(split);
    properties_->setObjectName("lvProperties");
    properties_->setColumnCount(2);
    properties_->setHeaderLabels({"Свойство", "Значение"});
    properties_->setRootIsDecorated(false);
    for (const TInfoProperty& p : properties)
        new QTreeWidgetItem(properties_, {Q(p.name), Q(p.value)});
    // Names and values whole: the list is as wide as its texts (the card takes the rest). On a
    // narrow screen the dialog is fitted into it and the list scrolls instead.
    properties_->resizeColumnToContents(0);
    properties_->resizeColumnToContents(1);
    properties_->header()->setStretchLastSection(true);
    // The list's wanted width is the name column, the wider of the value column and its header, a
    // vertical scroll bar, both frames and 8 spare pixels. Example: 120 + max(200, 60) + 16 + 2 +
    // 8 = 346.
    const int listWidth =
        properties_->columnWidth(0) +
        std::max(properties_->columnWidth(1), properties_->header()->sectionSizeHint(1)) +
        properties_->verticalScrollBar()->sizeHint().width() + 2 * properties_->frameWidth() + 8;

    auto* cardPanel = new QWidget(split);
    auto* cardLayout = new QVBoxLayout(cardPanel);
    auto* colsRow = new QHBoxLayout;
    colsRow->addWidget(new QLabel("Колонок:", cardPanel));
    cols_ = new QSpinBox(cardPanel);
    cols_->setObjectName("edCardCols");
    cols_->setRange(1, kMaxNumber);
    // Clamped so a matrix column count outside 1..kMaxNumber still yields a valid spin value and
    // card.
    cols_->setValue(std::clamp(matrixCols, 1, kMaxNumber));
    colsRow->addWidget(cols_);
    colsRow->addStretch();
    cardLayout->addLayout(colsRow);
    card_ = new QTableWidget(cardPanel);
    card_->setObjectName("sgCard");
    card_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    card_->horizontalHeader()->hide();
    card_->verticalHeader()->hide();
    card_->horizontalHeader()->setDefaultSectionSize(32);
    cardLayout->addWidget(card_);
    split->addWidget(properties_);
    split->addWidget(cardPanel);
    // Only the card panel takes extra width when the dialog grows; the list keeps its width.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({listWidth, cardPanel->sizeHint().width()});
    layout->addWidget(split);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(cols_, &QSpinBox::valueChanged, this, &TFormInfo::BuildCard);
    // Built by hand because setValue ran before the valueChanged connection, so no signal has
    // built the card yet.
    BuildCard(cols_->value());
    const QMargins margins = layout->contentsMargins();
    // Grows the dialog, never below its current width, to hold the list, the splitter handle, the
    // card panel and the layout's side margins.
    resize(std::max(width(), listWidth + split->handleWidth() + cardPanel->sizeHint().width() +
                                 margins.left() + margins.right()),
           height());
}

void TFormInfo::BuildCard(int cols) {
    TInfoCard card = MakeInfoCard(numbers_, cols, channelSize_);
    // clear drops the previous items; every new item set below is owned by the table.
    card_->clear();
    card_->setColumnCount(card.cols);
    card_->setRowCount(card.rows);
    for (int r = 0; r < card.rows; ++r)
        for (int c = 0; c < card.cols; ++c) {
            const TInfoCardCell& cell = card.At(r, c);
            auto* item = new QTableWidgetItem(Q(cell.text));
            item->setTextAlignment(Qt::AlignCenter);
            if (cell.color) item->setBackground(ToQColor(*cell.color));
            // Cells with number 0 get no flags, so they cannot be selected or focused.
            if (cell.number == 0) item->setFlags(Qt::NoItemFlags);
            card_->setItem(r, c, item);
        }
}

}  // namespace zentrix::gui
