/*
 * Builds the generation dialog: a mode combo, a parameter line with a browse button that fills it
 * from a chosen file, a defaults check box, and OK and Cancel buttons. After the dialog closes,
 * the caller reads the choice through Mode, Parameter and SaveAsDefaults. UpdateControls enables
 * the parameter line and the browse button to suit the selected mode. It runs once at construction
 * and again on each mode change.
 */
#include "gui/generate_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui_port.h"
#include "core/comb_file.h"
#include "core/comb_list.h"
#include "core/comb_text.h"
#include "gui/qt_ui_port.h"

namespace zentrix::gui {

TFormGenerate::TFormGenerate(QWidget* parent, TUiPort& ui, int mode, const QString& parameter)
    : QDialog(parent), ui_(ui) {
    setObjectName("FormGenerate");
    setWindowTitle(kGenerateDialogTitle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Режим генерации списка комбинаций:", this));
    mode_ = new QComboBox(this);
    mode_->setObjectName("cbMode");
    for (const char* name : kGenerateModeNames) mode_->addItem(Q(name));
    // A mode outside 0..kGenerateModes - 1, such as -1, falls back to the first mode instead of
    // leaving the combo without a selection.
    mode_->setCurrentIndex(mode >= 0 && mode < kGenerateModes ? mode : 0);
    layout->addWidget(mode_);
    auto* label = new QLabel(
        QString("Мои числа (%1) или имя файла для загрузки:").arg(kNumberSeparatorsHint), this);
    label->setObjectName("lbParameter");
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    parameter_ = new QLineEdit(parameter, this);
    parameter_->setObjectName("edParameter");
    parameter_->setMaxLength(255);
    browse_ = new QPushButton("...", this);
    browse_->setFixedWidth(32);
    row->addWidget(parameter_);
    row->addWidget(browse_);
    layout->addLayout(row);
    defaults_ =
        new QCheckBox("Сохранить эти параметры для генерации комбинаций \"по умолчанию\"", this);
    defaults_->setObjectName("cbDefaults");
    layout->addWidget(defaults_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Width is fixed at 520, and height comes from the laid-out contents so the wrapped label
    // fits.
    resize(520, sizeHint().height());

    // Connected only now because UpdateControls touches parameter_ and browse_, which do not exist
    // yet while the combo is filled and its index set. The explicit call at the end covers the
    // starting state.
    connect(mode_, &QComboBox::currentIndexChanged, this, &TFormGenerate::UpdateControls);
    connect(browse_, &QPushButton::clicked, this, [this] {
        TFileChoice choice;
        choice.title = "Открыть";
        choice.filter = kCombFileFilter;
        choice.defaultExtension = kCombFileExtension;
        // When no file is chosen, the line keeps the text it had.
        if (auto name = ui_.ChooseFile(choice)) parameter_->setText(Q(*name));
    });
    UpdateControls();
}

void TFormGenerate::UpdateControls() {
    parameter_->setEnabled(GenerateParameterEnabled(Mode()));
    browse_->setEnabled(GenerateFileButtonEnabled(Mode()));
}

int TFormGenerate::Mode() const {
    return mode_->currentIndex();
}
QString TFormGenerate::Parameter() const {
    return parameter_->text();
}
bool TFormGenerate::SaveAsDefaults() const {
    return defaults_->isChecked();
}

}  // namespace zentrix::gui
