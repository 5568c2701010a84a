/*
 * A dialog that collects three text fields for building a wheel; the fields arrive prefilled, and
 * Fields returns their current text. On OK, AcceptWheelBuild parses the fields into request_; if
 * it throws EZentrix, the message is shown and the dialog stays open, otherwise the dialog closes
 * and Request() holds the parsed result.
 */
#include "gui/wheel_build_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>

#include "app/session_core.h"
#include "gui/qt_ui_port.h"
#include "util/errors.h"

namespace zentrix::gui {

TFormWheelBuild::TFormWheelBuild(QWidget* parent, TSessionCore& core,
                                 const TWheelBuildFields& fields)
    : QDialog(parent), core_(core) {
    setObjectName("fmWheelBuild");
    setWindowTitle("Построить систему");
    numbers_ = new QLineEdit(Q(fields.numbers), this);
    numbers_->setObjectName("edNumbers");
    // The validator allows 0..99 while typing; the narrower range shown in the label is not
    // checked here.
    numbers_->setValidator(new QIntValidator(0, 99, numbers_));
    // The guarantee field has no validator, so any text reaches AcceptWheelBuild.
    guarantee_ = new QLineEdit(Q(fields.guarantee), this);
    guarantee_->setObjectName("edGuarantee");
    guarantee_->setToolTip(
        "K если T: какие бы T из N чисел ни выпали, в одной из комбинаций будет "
        "не меньше K из них; например, 3 если 3");
    seconds_ = new QLineEdit(Q(fields.seconds), this);
    seconds_->setObjectName("edSeconds");
    seconds_->setValidator(new QIntValidator(0, 86400, seconds_));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormWheelBuild::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormWheelBuild::reject);
    auto* form = new QFormLayout(this);
    form->addRow("Количество чисел (9..20):", numbers_);
    form->addRow("Гарантия (K если T):", guarantee_);
    form->addRow("Время поиска, секунд:", seconds_);
    form->addRow(buttons);
}

TWheelBuildFields TFormWheelBuild::Fields() const {
    return {S(numbers_->text()), S(guarantee_->text()), S(seconds_->text())};
}

void TFormWheelBuild::accept() {
    try {
        // request_ changes only when parsing succeeds, so a failed OK leaves the previous request
        // in place.
        request_ = AcceptWheelBuild(Fields());
    } catch (const EZentrix& e) {
        core_.ErrorBox(e.what());
        return;
    }
    // The base accept, which closes the dialog, is reached only after a successful parse.
    QDialog::accept();
}

}  // namespace zentrix::gui
