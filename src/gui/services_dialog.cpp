/*
 * Builds the dialog of online service addresses from the config's services model, with one line
 * edit per entry of kFields, each stored in edits_ at its field's enum value. Model() copies the
 * opened model and overwrites each listed field with its edit's text, and both "Проверить" and OK
 * work from that copy. Checking creates the real probes on first use unless tests have set them.
 * OK saves only after the model's Check finds no problem and the config save succeeds.
 */
#include "gui/services_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/catalog_controller.h"
#include "app/config_controller.h"
#include "app/session_core.h"
#include "gui/qt_ui_port.h"
#include "util/strings.h"

namespace zentrix::gui {

namespace {

// Binds a service field to its row caption, the edit's object name and its tooltip.
struct TFieldLook {
    TServiceField field;
    const char* caption;
    const char* name;
    const char* hint;
};

// Table order is the form's row order; the CaFile row is the only one that gets a browse button
// beside its edit.
constexpr TFieldLook kFields[] = {
    {TServiceField::Site, "Сайт лотереи:", "edSiteUrl",
     "Адрес сайта, с которого загружаются тиражи (https://...)"},
    {TServiceField::Catalog, "Каталог:", "edCatalogUrl",
     "Адрес сервера online-каталога сценариев и систем (https://адрес:порт)"},
    {TServiceField::Update, "Обновления:", "edUpdateUrl",
     "Адрес описания обновлений программы (https://...) или путь к файлу описания"},
    {TServiceField::CaFile, "Сертификат (CA):", "edCaFile",
     "Файл сертификата центра сертификации, которому доверять кроме системных (PEM); "
     "пусто - только системные"},
};

}  // namespace

TFormServices::TFormServices(QWidget* parent, TSessionCore& core, TConfigController& config)
    : QDialog(parent), core_(core), config_(config), opened_(config.Services()) {
    setObjectName("FormServices");
    setWindowTitle(kServicesDialogTitle);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        "Пустой адрес выключает службу. Адреса сохраняются в файле конфигурации программы.", this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    for (const TFieldLook& f : kFields) {
        auto* edit = new QLineEdit(Q(opened_.Field(f.field)), this);
        edit->setObjectName(f.name);
        edit->setToolTip(f.hint);
        edit->setMinimumWidth(420);
        // edits_ has four slots indexed by the field's enum value, so every field listed in
        // kFields must convert to an index below 4.
        edits_[static_cast<size_t>(f.field)] = edit;
        if (f.field != TServiceField::CaFile) {
            form->addRow(f.caption, edit);
            continue;
        }
        auto* row = new QHBoxLayout;
        auto* browse = new QPushButton("Обзор...", this);
        browse->setObjectName("btnCaFile");
        connect(browse, &QPushButton::clicked, this, &TFormServices::ChooseCaFile);
        row->addWidget(edit, 1);
        row->addWidget(browse);
        form->addRow(f.caption, row);
    }
    layout->addLayout(form);

    check_ = new QPushButton("Проверить", this);
    check_->setObjectName("btnCheck");
    check_->setToolTip("Обратиться по каждому адресу и показать, что он ответил");
    connect(check_, &QPushButton::clicked, this, &TFormServices::CheckAddresses);
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(check_);
    checkRow->addStretch(1);
    layout->addLayout(checkRow);
    result_ = new QLabel(this);
    result_->setObjectName("lbCheckResult");
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Keeps room for four lines of text even before any check has run.
    result_->setMinimumHeight(result_->fontMetrics().lineSpacing() * 4);
    result_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(result_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is the overridden one, so OK goes through the model's checks and the save before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormServices::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TServicesDialogModel TFormServices::Model() const {
    TServicesDialogModel model = opened_;
    for (const TFieldLook& f : kFields) model.Field(f.field) = S(Edit(f.field)->text());
    return model;
}

void TFormServices::CheckAddresses() {
    result_->setText("Проверка...");
    // The busy scope lasts until the method returns and so covers the requests; ProcessPaintEvents
    // lets "Проверка..." be painted before the requests start.
    TBusyScope busy(core_, "Проверка адресов online-служб...");
    core_.Ui().ProcessPaintEvents();
    // The identity (a computer id made on first use) only when a request is made.
    if (!probes_) probes_ = RealServiceProbes(ServiceIdentity(config_));
    // The check works on the edits' current text, not on the saved config; its answers are shown
    // one per line.
    result_->setText(Q(Join(CheckServices(Model().Result(), *probes_), "\n")));
}

void TFormServices::ChooseCaFile() {
    TFileChoice choice;
    choice.title = "Файл сертификата";
    choice.filter = "Сертификаты (*.pem *.crt)|*.pem;*.crt|Все файлы (*)|*";
    // The current text seeds the file chooser; a cancelled choice gives no value and leaves the
    // edit unchanged.
    choice.initialName = S(Edit(TServiceField::CaFile)->text());
    if (const std::optional<std::string> file = core_.Ui().ChooseFile(choice))
        Edit(TServiceField::CaFile)->setText(Q(*file));
}

void TFormServices::accept() {
    const TServicesDialogModel model = Model();
    // On a problem the dialog stays open, with the named field focused and its text selected for
    // retyping.
    if (const auto problem = model.Check()) {
        core_.ErrorBox(problem->message);
        Edit(problem->field)->setFocus();
        Edit(problem->field)->selectAll();
        return;
    }
    // A failed save also keeps the dialog open with the entered values.
    if (!config_.SaveServices(model.Result()).Ok()) return;
    QDialog::accept();
}

}  // namespace zentrix::gui
