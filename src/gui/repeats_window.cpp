/*
 * Runs the repeats analysis dialog. Two spin boxes set the draw count and the search depth, the
 * charts controller computes a result, and a virtual list and a chart show it. The list reads its
 * rows straight from result_, so each assignment to result_ is followed by a model reload.
 * Settings are read once in the constructor. They are written, together with column widths,
 * placement and splitter height, in done(), however the dialog is closed.
 */
#include "gui/repeats_window.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/charts_controller.h"
#include "app/session_core.h"
#include "gui/kept_splitter.h"
#include "gui/list_view.h"
#include "gui/series_chart.h"
#include "gui/virtual_model.h"
#include "gui/window_geometry.h"
#include "util/errors.h"

namespace zentrix::gui {

namespace {

constexpr const char* kListName = "lvRepeats";

// Makes a count field ranging from 1 to int's maximum, with the same hint as both tooltip and
// status tip.
QSpinBox* CountSpin(QWidget* parent, const char* name, const char* hint, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(1, 2147483647);
    spin->setValue(value);
    spin->setToolTip(hint);
    spin->setStatusTip(hint);
    return spin;
}

}  // namespace

TFormRepeats::TFormRepeats(QWidget* parent, TSessionCore& core, TChartsController& charts)
    : QDialog(parent), core_(core), charts_(charts) {
    setObjectName("FormRepeats");
    setWindowTitle(kRepeatsCaption);
    setSizeGripEnabled(true);
    resize(900, 640);
    TIniFile& ini = core_.Settings().Ini();
    settings_.Read(ini);

    length_ =
        CountSpin(this, "edDrawsLen", "Количество тиражей, использующихся для расчета статистики",
                  settings_.DrawsLength);
    depth_ = CountSpin(this, "edDeep",
                       "Количество тиражей, просматриваемых \"в глубину\" для поиска совпадений",
                       settings_.DrawsDeep);
    // The filter lets Enter in either field start a calculation.
    length_->installEventFilter(this);
    depth_->installEventFilter(this);
    auto* calc = new QPushButton("Рассчитать", this);
    calc->setObjectName("btCalc");
    // Not auto-default, so Enter in a spin box is left to the event filter and does not press this
    // button.
    calc->setAutoDefault(false);
    connect(calc, &QPushButton::clicked, this, &TFormRepeats::Calculate);

    TVirtualModel::TSource source;
    source.header = RepeatsColumns();
    // Both lambdas read result_ at call time; at() throws if a row past the end of the vector is
    // requested.
    source.rowCount = [this] { return static_cast<int>(result_.Rows.size()); };
    source.rowTexts = [this](int row) { return RepeatsRowTexts(result_.Rows.at(row)); };
    source.alignment = {Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft};
    model_ = new TVirtualModel(this, std::move(source));
    list_ = new TListView(this, kListName);
    list_->setModel(model_);
    list_->horizontalHeader()->setSectionsClickable(false);
    // Column 2 is as wide as its header text plus 24 pixels; the restored saved widths on the next
    // line may replace this.
    list_->setColumnWidth(2, list_->horizontalHeader()->fontMetrics().horizontalAdvance(
                                 QString::fromStdString(RepeatsColumns()[2])) +
                                 24);
    list_->RestoreColumns(ini, TRepeatsSettings::kSection);
    chart_ = new TSeriesChart(this, "chRepeats", {});

    split_ = new TKeptSplitter(Qt::Vertical, 1, this);
    split_->addWidget(list_);
    split_->addWidget(chart_);
    split_->setSizes({300, 320});
    // GraphHeight is applied after setSizes has given the initial split.
    split_->SetKeptSize(settings_.GraphHeight);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Тиражей:", this));
    top->addWidget(length_);
    top->addWidget(new QLabel("Глубина:", this));
    top->addWidget(depth_);
    top->addWidget(calc);
    top->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText("Закрыть");
    // Close is not auto-default either, so Enter in a field never closes the dialog.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split_, 1);
    layout->addWidget(buttons);
    RestorePlacement(this, ini, TRepeatsSettings::kSection);
}

void TFormRepeats::Calculate() {
    try {
        // Any std::exception clears the result, so the list and chart show nothing rather than the
        // previous run.
        result_ = charts_.AnalyzeRepeats(length_->value(), depth_->value());
    } catch (const std::exception& e) {
        result_ = {};
        core_.ErrorBox(ErrorText(e));
    }
    // Reload and Show run after success and failure alike.
    model_->Reload();
    chart_->Show(result_.Chart);
}

bool TFormRepeats::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == length_ || watched == depth_) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // interpretText commits typed digits the spin box has not yet taken as its value, so
            // Calculate reads what was typed.
            static_cast<QSpinBox*>(watched)->interpretText();
            Calculate();
            // Returning true consumes the key, so the dialog's own Enter handling does not also
            // run.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormRepeats::done(int result) {
    try {
        TIniFile& ini = core_.Settings().Ini();
        settings_.DrawsLength = length_->value();
        settings_.DrawsDeep = depth_->value();
        settings_.GraphHeight = split_->KeptSize(settings_.GraphHeight);
        settings_.Write(ini);
        list_->StoreColumns(ini, TRepeatsSettings::kSection);
        StorePlacement(this, ini, TRepeatsSettings::kSection);
        // A failure while writing or saving shows an error but still lets the dialog close.
        core_.Settings().Save();
    } catch (const std::exception& e) {
        core_.ErrorBox(ErrorText(e));
    }
    // The base done runs after saving, so accept, reject and the window's close button all store
    // the settings.
    QDialog::done(result);
}

}  // namespace zentrix::gui
