/*
 * Shows the status log as read-only text, one line per entry in the log's own order. Each line is
 * the entry's local time as HH:mm:ss, two spaces, then the message; an empty log shows a fixed
 * placeholder instead. The cursor is moved to the end so the last line is in view.
 * OpenOnDoubleClick attaches a small event filter that turns a double click on any widget into a
 * call of the given function.
 */
#include "gui/status_log_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/status_log.h"
#include "gui/qt_ui_port.h"

namespace zentrix::gui {

TFormStatusLog::TFormStatusLog(QWidget* parent, const TStatusLog& log) : QDialog(parent) {
    setObjectName("FormStatusLog");
    setWindowTitle("Журнал строки состояния");
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("mmStatusLog");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QStringList lines;
    for (const TStatusLog::TEntry& e : log.Entries()) {
        // The entry's time point is turned into milliseconds since the epoch, the form QDateTime
        // takes, and shown in local time.
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(e.at.time_since_epoch()).count();
        lines << QDateTime::fromMSecsSinceEpoch(ms).toString("HH:mm:ss") + "  " + Q(e.text);
    }
    text_->setPlainText(lines.isEmpty() ? QString("Сообщений нет.") : lines.join('\n'));
    layout->addWidget(text_);
    auto* buttons = new QDialogButtonBox(this);
    // The only button has the reject role, so both the button and Escape close the dialog.
    buttons->addButton("Закрыть", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 360);
    text_->moveCursor(QTextCursor::End);
}

namespace {

class TDoubleClickFilter : public QObject {
  public:
    TDoubleClickFilter(QObject* parent, std::function<void()> open)
        : QObject(parent), open_(std::move(open)) {}
    // Every event other than a double click passes on untouched. A double click calls open and is
    // consumed.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        open_();
        return true;
    }

  private:
    std::function<void()> open_;
};

}  // namespace

void OpenOnDoubleClick(QWidget* widget, std::function<void()> open) {
    // The filter is parented to the widget, so it is deleted along with it.
    widget->installEventFilter(new TDoubleClickFilter(widget, std::move(open)));
}

// Returns the text as shown, including the placeholder when the log was empty.
QString TFormStatusLog::Text() const {
    return text_->toPlainText();
}

}  // namespace zentrix::gui
