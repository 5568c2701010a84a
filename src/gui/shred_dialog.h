#pragma once

#include <QDialog>

#include <array>

#include "stats/shred_dialog.h"

class QLineEdit;
class QSpinBox;

namespace zentrix {
class TSessionCore;
}

namespace zentrix::gui {

// "Методы шинковки": three formula fields with their digit spins, bound to the dialog model. OK
// refuses a formula that does not parse (CheckShredDialog) and keeps the dialog open.
class TFormShredding : public QDialog {
    Q_OBJECT
  public:
    TFormShredding(QWidget* parent, TSessionCore& core, const TShredDialogModel& model);

    void accept() override;

    // The model with the fields' values.
    TShredDialogModel Result() const;

    QLineEdit* FormulaEdit(int row) const { return formulas_.at(row); }
    QSpinBox* DigitsSpin(int row) const { return digits_.at(row); }

  private:
    TSessionCore& core_;
    std::array<QLineEdit*, kShredFormulaCount> formulas_{};
    std::array<QSpinBox*, kShredFormulaCount> digits_{};
};

}  // namespace zentrix::gui
