/*
 * Shows a dialog for entering or editing one draw. The fields are filled from DrawDialogFields of
 * the given draw. On OK they are read back into the same field structure, converted by
 * DrawDialogResult and checked against the archive by CheckDrawPlace before the dialog closes.
 * Dates and times pass between the core's TDateTime and Qt types through decoded parts. An
 * EZentrix from either step is shown in an error box and keeps the dialog open, with focus on the
 * field at fault.
 */
#include "gui/draw_dialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/session_core.h"
#include "core/draw_dialog.h"
#include "gui/qt_ui_port.h"
#include "util/errors.h"

namespace zentrix::gui {

namespace {

QDateTime ToQDateTime(TDateTime t) {
    TDateParts p = DecodeDateTime(t);
    // The value is decoded into parts and rebuilt, and callers keep only the date or only the time
    // of the result.
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

TDateTime FromQDate(const QDate& d) {
    return EncodeDate(d.year(), d.month(), d.day());
}
TDateTime FromQTime(const QTime& t) {
    return EncodeTime(t.hour(), t.minute(), t.second());
}

}  // namespace

TFormDraw::TFormDraw(QWidget* parent, TSessionCore& core, const TDrawsArray& draws,
                     const TDraw& draw, int editIndex)
    : QDialog(parent), core_(core), draws_(draws), editIndex_(editIndex), result_(draw) {
    setObjectName("FormDraw");
    // A non-negative editIndex selects the editing title, and -1 selects the one for a new draw.
    setWindowTitle(editIndex >= 0 ? kDrawEditDialogTitle : kDrawDialogTitle);
    TDrawDialogFields fields = DrawDialogFields(draw);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    number_ = new QSpinBox(this);
    number_->setObjectName("edNumber");
    number_->setRange(1, kMaxDrawNumber);
    number_->setValue(fields.number);
    numbers_ = new QLineEdit(Q(fields.numbersLine), this);
    numbers_->setObjectName("edNumbers");
    date_ = new QDateEdit(ToQDateTime(fields.date).date(), this);
    date_->setDisplayFormat("dd.MM.yyyy");
    date_->setCalendarPopup(true);
    time_ = new QTimeEdit(ToQDateTime(fields.time).time(), this);
    time_->setDisplayFormat("HH:mm");
    auto* when = new QHBoxLayout;
    when->addWidget(date_);
    when->addWidget(time_);
    form->addRow("Номер тиража:", number_);
    layout->addLayout(form);
    layout->addWidget(
        new QLabel("Выпавшие числа, разделенные точкой с запятой или запятой:", this));
    layout->addWidget(numbers_);
    layout->addWidget(new QLabel("Дата и время тиража:", this));
    layout->addLayout(when);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormDraw::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Focus starts on the numbers line.
    numbers_->setFocus();
}

void TFormDraw::accept() {
    TDrawDialogFields fields;
    fields.number = number_->value();
    fields.numbersLine = S(numbers_->text());
    fields.date = FromQDate(date_->date());
    fields.time = FromQTime(time_->time());
    // Two try blocks let each failure focus its own field: a malformed numbers line returns focus
    // to the line, and a place refused in the archive returns it to the number spin.
    try {
        result_ = DrawDialogResult(fields);
    } catch (const EZentrix& e) {
        core_.ErrorBox(e.what());
        numbers_->setFocus();
        return;
    }
    // When this check fails, result_ already holds the converted draw, but the dialog stays open.
    try {
        CheckDrawPlace(draws_, result_.Number, editIndex_);
    } catch (const EZentrix& e) {
        core_.ErrorBox(e.what());
        number_->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace zentrix::gui
