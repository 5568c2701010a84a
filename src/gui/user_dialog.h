#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zentrix {
class TCatalogController;
class TConfigController;
class TSessionCore;
}  // namespace zentrix

namespace zentrix::gui {

// "Пользователь online-каталога": the name and e-mail address the catalog requests carry, and
// the account's key, saved to a file and loaded from one to move the user to another computer.
// The key buttons act at once; OK saves the name and address after checking them.
class TFormUser : public QDialog {
    Q_OBJECT
  public:
    TFormUser(QWidget* parent, TSessionCore& core, TConfigController& config,
              TCatalogController& scenarioCatalog);

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* EmailEdit() const { return email_; }
    QPushButton* ExportButton() const { return export_; }
    QPushButton* ImportButton() const { return import_; }

    void accept() override;

  private:
    TSessionCore& core_;
    TConfigController& config_;
    TCatalogController& scenarioCatalog_;
    QLineEdit* name_;
    QLineEdit* email_;
    QPushButton* export_;
    QPushButton* import_;
};

}  // namespace zentrix::gui
