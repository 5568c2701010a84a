/*
 * Shows one row per shred formula, each a label, a formula edit and a digits spin box, filled from
 * the given model. Result() reads the rows back into a fresh model. accept checks that model with
 * CheckShredDialog and closes only when no error comes back.
 */
#include "gui/shred_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/session_core.h"
#include "core/config_rules.h"
#include "gui/qt_ui_port.h"

namespace zentrix::gui {

TFormShredding::TFormShredding(QWidget* parent, TSessionCore& core, const TShredDialogModel& model)
    : QDialog(parent), core_(core) {
    setObjectName("FormShredding");
    setWindowTitle(kShredDialogTitle);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kShredFormulaCount; ++i) {
        auto* label = new QLabel(Q(ShredRowLabel(i)), this);
        auto* edit = new QLineEdit(Q(model.formulas[i]), this);
        // Object names count from 1, so row 0 gets edFormula1 and edDigits1.
        edit->setObjectName(QString("edFormula%1").arg(i + 1));
        edit->setToolTip(kShredFormulaHint);
        edit->setMinimumWidth(360);
        // The buddy lets the label's mnemonic, if it has one, move focus to the edit.
        label->setBuddy(edit);
        auto* spin = new QSpinBox(this);
        spin->setObjectName(QString("edDigits%1").arg(i + 1));
        // The range is set before the value, so a model value outside the limits is clamped by the
        // spin box rather than shown as given.
        spin->setRange(kFormulaDigitsMin, kFormulaDigitsMax);
        spin->setValue(model.digits[i]);
        spin->setToolTip(kShredDigitsHint);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(spin, i, 2);
        formulas_[i] = edit;
        digits_[i] = spin;
    }
    layout->addLayout(grid);
    auto* note = new QLabel(kShredDialogNote, this);
    note->setObjectName("lbVariables");
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormShredding::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TFormShredding::accept() {
    if (const std::optional<TShredDialogError> refused = CheckShredDialog(Result())) {
        core_.ErrorBox(refused->message);
        // The error's row picks the formula edit to focus, and the dialog stays open for
        // correction.
        formulas_[refused->row]->setFocus();
        return;
    }
    QDialog::accept();
}

TShredDialogModel TFormShredding::Result() const {
    TShredDialogModel model;
    for (int i = 0; i < kShredFormulaCount; ++i) {
        model.formulas[i] = S(formulas_[i]->text());
        // Digits are stored through SetDigits, while formulas are written into the array directly.
        model.SetDigits(i, digits_[i]->value());
    }
    return model;
}

}  // namespace zentrix::gui
