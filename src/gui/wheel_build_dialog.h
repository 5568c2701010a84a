#pragma once

#include <QDialog>

#include "app/wheel_build_job.h"

class QLineEdit;

namespace zentrix {
class TSessionCore;
}

namespace zentrix::gui {

// "Построить систему": N, the guarantee and the search time; OK keeps the dialog open with
// the message of a field that fails.
class TFormWheelBuild : public QDialog {
    Q_OBJECT
  public:
    TFormWheelBuild(QWidget* parent, TSessionCore& core, const TWheelBuildFields& fields);
    TWheelBuildFields Fields() const;
    const TWheelBuildRequest& Request() const { return request_; }
    QLineEdit* NumbersEdit() const { return numbers_; }
    QLineEdit* GuaranteeEdit() const { return guarantee_; }
    QLineEdit* SecondsEdit() const { return seconds_; }

    void accept() override;

  private:
    TSessionCore& core_;
    QLineEdit* numbers_;
    QLineEdit* guarantee_;
    QLineEdit* seconds_;
    TWheelBuildRequest request_;
};

}  // namespace zentrix::gui
