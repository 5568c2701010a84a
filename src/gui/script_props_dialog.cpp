/*
 * Shows a catalog scenario's properties (author, language, title, description, visibility and
 * scope) in a dialog that either edits them or only displays them. The constructor fills the
 * widgets from its copy of the TScriptData. When the dialog is not editable, it makes every field
 * read-only, hides OK and makes Cancel the default button. Fields() writes the widget values over
 * a copy of the held data, so members the form does not show pass through unchanged. accept checks
 * that copy with the catalog controller before storing it. The window placement is restored under
 * kSection when the dialog is built and saved under the same section in done.
 */
#include "gui/script_props_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/catalog_controller.h"
#include "app/catalog_dialogs.h"
#include "app/session_core.h"
#include "gui/qt_ui_port.h"
#include "gui/window_geometry.h"

namespace zentrix::gui {

namespace {

// Must be the same for RestorePlacement and SavePlacementOnClose, or the saved placement is never
// read back.
constexpr const char* kSection = "TFormScriptProps";

// The same text serves as the hover tooltip and as the status-bar tip.
void Hint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

}  // namespace

TFormScriptProps::TFormScriptProps(QWidget* parent, TSessionCore& core, TCatalogController& catalog,
                                   const TScriptData& data, bool editable)
    : QDialog(parent), core_(core), catalog_(catalog), data_(data) {
    setObjectName("FormScriptProps");
    setWindowTitle("Свойства сценария");
    resize(520, 460);

    author_ = new QLineEdit(Q(data.Author), this);
    author_->setObjectName("edAuthor");
    // Set after the text, the limit also cuts a longer stored author down to kScriptAuthorLimit
    // characters.
    author_->setMaxLength(kScriptAuthorLimit);
    Hint(author_, "Автор сценария");
    language_ = new QComboBox(this);
    language_->setObjectName("cbLanguage");
    for (const TCatalogLanguage& l : CatalogLanguages()) language_->addItem(Q(l.name));
    // The row is found from the stored Lcid, with kInterfaceLcid passed as the fallback; Fields
    // maps the row back with the same fallback.
    language_->setCurrentIndex(CatalogLanguageIndex(data.Lcid, kInterfaceLcid));
    Hint(language_, "Язык сценария");
    title_ = new QLineEdit(Q(data.Title), this);
    title_->setObjectName("edTitle");
    title_->setMaxLength(kScriptTitleLimit);
    Hint(title_, "Название сценария");
    descr_ = new QPlainTextEdit(Q(data.Descr), this);
    descr_->setObjectName("mmDescr");
    // Tab moves to the next widget instead of typing a tab into the description.
    descr_->setTabChangesFocus(true);

    auto* access = new QGroupBox(" Доступность ", this);
    access->setObjectName("gbPublic");
    Hint(access, "Разрешаете ли Вы использовать данный сценарий другим членам сообщества");
    public_ = new QRadioButton("Сценарий виден всем пользователям", access);
    private_ = new QRadioButton("Сценарий виден только мне", access);
    (data.Public ? public_ : private_)->setChecked(true);
    auto* accessLayout = new QVBoxLayout(access);
    accessLayout->addWidget(public_);
    accessLayout->addWidget(private_);

    auto* scope = new QGroupBox(" Применяемость ", this);
    scope->setObjectName("gbUniversal");
    Hint(scope, "В каком приложении можно использовать данный сценарий");
    onlyHere_ = new QRadioButton(Q(OnlyInProgramCaption(kCatalogAppId)), scope);
    universal_ = new QRadioButton("В любом приложении Numerra", scope);
    (data.Universal ? universal_ : onlyHere_)->setChecked(true);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(onlyHere_);
    scopeLayout->addWidget(universal_);

    auto* buttons = new QDialogButtonBox(this);
    // Custom captions keep the standard roles, so the box still emits accepted and rejected.
    ok_ = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton("Отмена", QDialogButtonBox::RejectRole);
    Hint(ok_, "Отправить сценарий на сервер");
    Hint(cancel_, "Закрыть окно");
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormScriptProps::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow("Автор:", author_);
    form->addRow("Язык:", language_);
    form->addRow("Название:", title_);
    form->addRow("Описание:", descr_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(access);
    layout->addWidget(scope);
    layout->addWidget(buttons);

    // The values stay readable: edits become read-only and the groups are disabled, and Enter now
    // triggers Cancel.
    if (!editable) {
        for (QLineEdit* edit : {author_, title_}) edit->setReadOnly(true);
        descr_->setReadOnly(true);
        language_->setEnabled(false);
        access->setEnabled(false);
        scope->setEnabled(false);
        ok_->hide();
        cancel_->setDefault(true);
    }
    try {
        RestorePlacement(this, core_.Settings().Ini(), kSection);
    } catch (const std::exception&) {
        // Unreadable settings leave the designed size.
    }
    // Focus once shown: the title when editing, Cancel when only showing.
    QWidget* first = editable ? static_cast<QWidget*>(title_) : cancel_;
    // The zero-delay call runs once the dialog has been shown and the event loop resumes, after
    // showing may have moved focus; with `first` as context it is dropped if that widget is gone.
    QTimer::singleShot(0, first, [first] { first->setFocus(); });
    // The direct call covers focus queries made before the dialog is shown.
    first->setFocus();
}

TScriptData TFormScriptProps::Fields() const {
    // Starting from data_ keeps the fields the form does not edit.
    TScriptData d = data_;
    d.Author = S(author_->text());
    d.Lcid = CatalogLanguageAt(language_->currentIndex(), kInterfaceLcid);
    d.Title = S(title_->text());
    d.Descr = S(descr_->toPlainText());
    d.Public = public_->isChecked();
    d.Universal = universal_->isChecked();
    return d;
}

void TFormScriptProps::accept() {
    // Any accept path left in read-only mode keeps the dialog open and changes nothing.
    if (ok_->isHidden()) return;  // read-only: nothing to send
    TScriptData d = Fields();
    // On a problem the message is shown and focus goes to the author edit for an Author problem,
    // to the title edit otherwise; the dialog stays open and data_ keeps its old value.
    if (const auto problem = catalog_.CheckScriptData(d)) {
        core_.ErrorBox(problem->message);
        QLineEdit* field = problem->field == TScriptDataProblem::TField::Author ? author_ : title_;
        field->setFocus();
        return;
    }
    // data_ changes only after the check has passed, so a caller reading it after a cancel gets
    // the input data.
    data_ = d;
    QDialog::accept();
}

void TFormScriptProps::done(int result) {
    // Runs for OK and Cancel alike, before QDialog::done hides the window.
    SavePlacementOnClose(this, core_, kSection);
    QDialog::done(result);
}

}  // namespace zentrix::gui
