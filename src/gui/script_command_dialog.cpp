/*
 * Builds the dialog that edits one scenario line: its comment, starting list and draw count, the
 * action for an ambiguous result, two flags and a fixed number of filter slots. Each slot's text
 * is edited through a nested filter dialog, opened by the slot's "..." button or by a double-click
 * that this dialog catches as an event filter on the slot's edit. On OK the widgets are read back
 * into a TScriptLineFields and turned into a line by ScriptLineResult. An EZentrix error shows a
 * message and keeps the dialog open; otherwise Result() holds the new line.
 */
#include "gui/script_command_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/session_core.h"
#include "gui/field_hints.h"
#include "gui/filter_item_dialog.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "util/errors.h"

namespace zentrix::gui {

TFormScriptLine::TFormScriptLine(QWidget* parent, TSessionCore& core, TFilterDialogContext context,
                                 const QString& caption, const TScriptLineFields& fields,
                                 int lineNumber)
    : QDialog(parent), core_(core), context_(std::move(context)), lineNumber_(lineNumber) {
    setObjectName("FormScriptLine");
    setWindowTitle(caption);
    // Only the width is chosen here; the layout raises the height to what its rows need.
    resize(720, 0);

    comment_ = new QLineEdit(Q(fields.comment), this);
    comment_->setObjectName("edComment");
    start_ = new QComboBox(this);
    start_->setObjectName("cbStartCombs");
    // Items are added in the order of their values, so the stored type is used directly as the row
    // index, and accept reads the index back the same way.
    for (int i = 0; i < kStartCombsCount; ++i) start_->addItem(Q(StartCombsItem(i)));
    start_->setCurrentIndex(fields.command.StartCombsType);
    exclude_ = new QSpinBox(this);
    exclude_->setObjectName("edExcludeDraws");
    // A stored count above kMaxExcludeDraws is clamped by the spin box, so OK would save the
    // clamped value.
    exclude_->setRange(0, kMaxExcludeDraws);
    exclude_->setValue(fields.command.ExcludeDraws);
    action_ = new QComboBox(this);
    action_->setObjectName("cbResultCombs");
    for (int i = 0; i < kResultCombsCount; ++i) action_->addItem(Q(ResultCombsItem(i)));
    action_->setCurrentIndex(fields.command.ResultCombsMode);
    clear_ = new QCheckBox(kClearStakesItem, this);
    clear_->setObjectName("chClearStakes");
    clear_->setChecked(fields.command.ClearStakes);
    newOnly_ = new QCheckBox(kNewOnlyItem, this);
    newOnly_->setObjectName("chNewOnly");
    newOnly_->setChecked(fields.command.NewOnly);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Комментарии (можно оставить пустым)", this));
    layout->addWidget(comment_);
    auto* base = new QHBoxLayout;
    base->addWidget(new QLabel("Начальный список комбинаций:", this));
    base->addWidget(start_, 1);
    base->addWidget(new QLabel("Кол-во тиражей:", this));
    base->addWidget(exclude_);
    layout->addLayout(base);
    layout->addWidget(
        new QLabel("В случае неоднозначного результата после применения фильтров:", this));
    layout->addWidget(action_);
    layout->addWidget(clear_);
    layout->addWidget(newOnly_);

    auto* slotBox = new QGroupBox("Фильтры", this);
    auto* grid = new QGridLayout(slotBox);
    for (int k = 0; k < kFilterSlotCount; ++k) {
        filters_[k] = new QLineEdit(Q(fields.filters[k]), slotBox);
        filters_[k]->setObjectName(QStringLiteral("edFilter%1").arg(k + 1));
        // Lets eventFilter see double-clicks on each slot's edit.
        filters_[k]->installEventFilter(this);
        buttons_[k] = new QToolButton(slotBox);
        buttons_[k]->setText("...");
        buttons_[k]->setToolTip("Редактировать фильтр");
        grid->addWidget(new QLabel(QStringLiteral("Фильтр %1").arg(k + 1), slotBox), k, 0);
        grid->addWidget(filters_[k], k, 1);
        grid->addWidget(buttons_[k], k, 2);
        // The slot index is captured by value, so each button opens its own slot.
        connect(buttons_[k], &QToolButton::clicked, this, [this, k] { EditFilter(k); });
    }
    layout->addWidget(slotBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through the overridden accept so the line is checked before closing; Cancel closes
    // at once.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormScriptLine::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Called last, once every widget exists.
    ApplyScenarioFieldHints(this);
    comment_->setFocus();
}

bool TFormScriptLine::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the double-click, so the edit does not also select a word.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int k = 0; k < kFilterSlotCount; ++k) {
            if (watched == filters_[k]) {
                EditFilter(k);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormScriptLine::EditFilter(int slot) {
    // The slot's current text is decoded, so the filter dialog opens on what the slot already
    // holds.
    const TFilterItem item = DecodeFilterItem(S(filters_[slot]->text()), *context_.registry);
    TFormFilterItem dialog(this, core_, context_, item);
    // A cancelled filter dialog leaves the slot's text unchanged.
    if (ExecDialog(dialog) == QDialog::Accepted)
        filters_[slot]->setText(Q(EncodeFilterItem(dialog.Result())));
}

void TFormScriptLine::accept() {
    // Built fresh from the widgets, not from the fields the dialog was opened with.
    TScriptLineFields fields;
    fields.comment = S(comment_->text());
    fields.command.StartCombsType = static_cast<uint8_t>(start_->currentIndex());
    fields.command.ExcludeDraws = exclude_->value();
    fields.command.ResultCombsMode = static_cast<uint8_t>(action_->currentIndex());
    fields.command.ClearStakes = clear_->isChecked();
    fields.command.NewOnly = newOnly_->isChecked();
    for (int k = 0; k < kFilterSlotCount; ++k) fields.filters[k] = S(filters_[k]->text());
    try {
        // result_ is assigned only when ScriptLineResult returns, so a failure leaves the previous
        // result in place.
        result_ = ScriptLineResult(fields, *context_.registry, lineNumber_);
    } catch (const EZentrix& e) {
        // Returning without QDialog::accept keeps the dialog open with everything the user typed.
        core_.ErrorBox(e.what());
        return;
    }
    QDialog::accept();
}

}  // namespace zentrix::gui
