#pragma once

#include <QDialog>

#include <functional>

namespace zentrix {
class TStatusLog;
}

class QPlainTextEdit;

namespace zentrix::gui {

// "Журнал строки состояния": the status line's recent messages whole, newest last, to read and
// copy.
class TFormStatusLog : public QDialog {
    Q_OBJECT
  public:
    TFormStatusLog(QWidget* parent, const TStatusLog& log);
    QString Text() const;

  private:
    QPlainTextEdit* text_;
};

// The status line opens its log on a double click.
void OpenOnDoubleClick(QWidget* widget, std::function<void()> open);

}  // namespace zentrix::gui
