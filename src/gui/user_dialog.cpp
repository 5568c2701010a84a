/*
 * A dialog for the catalog user's name and e-mail address. Both fields are prefilled from the
 * configuration and capped at the catalog's maximum lengths. The key export and import buttons run
 * their commands at once, whether the dialog later ends with OK or Cancel, and their results are
 * ignored. OK goes through the overridden accept, which saves the name and address and closes the
 * dialog only when that save succeeds.
 */
#include "gui/user_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/catalog_account.h"
#include "app/catalog_controller.h"
#include "app/config_controller.h"
#include "app/session_core.h"
#include "gui/qt_ui_port.h"
#include "util/catalog_limits.h"

namespace zentrix::gui {

TFormUser::TFormUser(QWidget* parent, TSessionCore& core, TConfigController& config,
                     TCatalogController& scenarioCatalog)
    : QDialog(parent), core_(core), config_(config), scenarioCatalog_(scenarioCatalog) {
    setObjectName("FormUser");
    setWindowTitle("Пользователь online-каталога");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const TUserSettings& user = config_.User();
    // The stored name and address are converted to QString for the fields; the caps below stop
    // typing beyond the catalog's limits.
    name_ = new QLineEdit(Q(user.Name), this);
    name_->setObjectName("edName");
    name_->setMaxLength(static_cast<int>(kCatalogAuthorMax));
    name_->setToolTip("Имя, под которым Ваши сценарии, системы и оценки видны в каталоге");
    email_ = new QLineEdit(Q(user.Email), this);
    email_->setObjectName("edEmail");
    email_->setMaxLength(static_cast<int>(kCatalogMailMax));
    email_->setToolTip("Адрес не показывается другим пользователям каталога");
    form->addRow("Имя:", name_);
    form->addRow("E-mail:", email_);
    layout->addLayout(form);

    auto* note = new QLabel(
        "Каталог узнает Вас по секретному ключу, который программа создала на этом компьютере. "
        "Чтобы работать со своими сценариями и системами на другом компьютере, сохраните ключ "
        "в файл и загрузите его там. Храните файл ключа в тайне.",
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* keyRow = new QHBoxLayout;
    export_ = new QPushButton("Сохранить ключ в файл...", this);
    export_->setObjectName("btnExportKey");
    import_ = new QPushButton("Загрузить ключ из файла...", this);
    import_->setObjectName("btnImportKey");
    keyRow->addWidget(export_);
    keyRow->addWidget(import_);
    layout->addLayout(keyRow);
    connect(export_, &QPushButton::clicked, this, [this] { (void)ExportCatalogKeyCommand(core_); });
    connect(import_, &QPushButton::clicked, this,
            [this] { (void)ImportCatalogKeyCommand(core_, scenarioCatalog_); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK is routed to the overridden accept, so saving and checking run before the dialog closes;
    // Cancel closes it with nothing saved.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormUser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TFormUser::accept() {
    try {
        // When SetCatalogUser reports failure, the dialog stays open with the entries as typed. An
        // EConvertError from converting or saving the texts is shown in an error box and also
        // keeps the dialog open. Only a successful save reaches QDialog::accept.
        if (!SetCatalogUser(config_, S(name_->text()), S(email_->text())).Ok()) return;
    } catch (const EConvertError& e) {
        core_.ErrorBox(e.what());
        return;
    }
    QDialog::accept();
}

}  // namespace zentrix::gui
