#pragma once

#include <QDialog>

#include <array>
#include <optional>

#include "app/services_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zentrix {
class TConfigController;
class TSessionCore;
}  // namespace zentrix

namespace zentrix::gui {

// "Online-службы": the site, catalog and update addresses and the CA file, "Проверить" showing
// what each address answers; OK saves them after the model's checks.
class TFormServices : public QDialog {
    Q_OBJECT
  public:
    TFormServices(QWidget* parent, TSessionCore& core, TConfigController& config);

    QLineEdit* Edit(TServiceField field) const { return edits_[static_cast<size_t>(field)]; }
    QPushButton* CheckButton() const { return check_; }
    QLabel* CheckResult() const { return result_; }
    // Tests: the requests "Проверить" makes (the real ones otherwise).
    void SetProbes(TServiceProbes probes) { probes_ = std::move(probes); }

    void accept() override;

  private:
    TServicesDialogModel Model() const;
    void CheckAddresses();
    void ChooseCaFile();

    TSessionCore& core_;
    TConfigController& config_;
    TServicesDialogModel opened_;
    std::array<QLineEdit*, 4> edits_{};
    QPushButton* check_;
    QLabel* result_;
    std::optional<TServiceProbes> probes_;
};

}  // namespace zentrix::gui
