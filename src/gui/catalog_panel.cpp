/*
 * Shows the online scenario catalogue as a list with a filter box, buttons and a context menu, all
 * driven by TCatalogController. The virtual model asks the controller for its rows on demand, and
 * each command is an action whose condition is one of the controller's Can checks. ShowCatalog
 * pushes the controller's state into the widgets while showing_ is set, so the signals this causes
 * are not sent back. Selection changes, sort clicks and filter choices travel the other way, into
 * the controller. Rating, publishing and property commands open dialogs here and pass their result
 * on.
 */
#include "gui/catalog_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/catalog_controller.h"
#include "app/catalog_dialogs.h"
#include "app/session_core.h"
#include "gui/action_list.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/script_props_dialog.h"
#include "gui/script_rates_dialog.h"
#include "gui/service_note.h"
#include "gui/virtual_model.h"

namespace zentrix::gui {

namespace {

// Index 0 removes the rating; indices 1 to 5 match the rating value each one sets.
const char* const kRateCaptions[] = {"Удалить оценку", "[ 1 ] - Бесполезно",
                                     "[ 2 ] - Плохо",  "[ 3 ] - Удовлетворительно",
                                     "[ 4 ] - Хорошо", "[ 5 ] - Отлично"};

// A description of several lines shows on one line of the list.
std::vector<std::string> ListTexts(const TScriptInfo& entry) {
    // Line breaks become spaces, so "a\r\nb" shows as "a  b" on a single row.
    std::vector<std::string> texts = CatalogRowTexts(entry);
    for (std::string& text : texts)
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
    return texts;
}

}  // namespace

TCatalogPanel::TCatalogPanel(QWidget* parent, TSessionCore& core,
                             TCatalogController& scenarioCatalog, TActionList& actions)
    : QWidget(parent), core_(core), scenarioCatalog_(scenarioCatalog), actions_(actions) {
    setObjectName("pnlOnlineScripts");
    TCatalogController& catalog = scenarioCatalog_;

    TVirtualModel::TSource source;
    source.header = CatalogColumns();
    source.rowCount = [&catalog] { return static_cast<int>(catalog.Entries().size()); };
    source.rowTexts = [&catalog](int row) {
        return ListTexts(catalog.Entries().at(static_cast<size_t>(row)));
    };
    // Public entries get the network drive icon, all others the computer icon.
    source.rowIcon = [this, &catalog](int row) {
        return style()->standardIcon(catalog.Entries().at(static_cast<size_t>(row)).Public
                                         ? QStyle::SP_DriveNetIcon
                                         : QStyle::SP_ComputerIcon);
    };
    // "Версия" to "Последняя" centred.
    source.alignment.assign(source.header.size(), Qt::AlignLeft);
    // Columns 4 to 11 are centred; the second bound keeps a shorter header from indexing past the
    // vector.
    for (size_t c = 4; c <= 11 && c < source.alignment.size(); ++c)
        source.alignment[c] = Qt::AlignHCenter;
    model_ = new TVirtualModel(this, std::move(source));
    list_ = new TListView(this, kCatalogListName);
    list_->setModel(model_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[] = {70, 200, 110, 110, 70, 50, 150, 70, 60, 90, 70, 150};
    for (int c = 0; c < 12; ++c) list_->setColumnWidth(c, widths[c]);
    list_->horizontalHeader()->setSortIndicatorShown(true);
    // Sorting goes through Run, so a failure is shown and the actions are updated afterwards.
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        actions_.Run([this, column] { scenarioCatalog_.SortByClick(column); });
    });

    TActions& a = commands_;
    a.toggle = actions_.AddCheck(
        "Online каталог сценариев", "Online каталог сценариев",
        [&catalog] { return catalog.CanTogglePanel(); },
        [&catalog] { return catalog.PanelShown(); }, [&catalog] { catalog.TogglePanel(); });
    a.toggle->setShortcut(QKeySequence("Ctrl+L"));
    a.refresh = actions_.Add(
        "Обновить", "Перезагрузить каталог с сервера", {},
        [&catalog] { return catalog.CanRefresh(); },
        [&catalog] { (void)catalog.RefreshCatalog(); });
    a.download = actions_.Add(
        "Скачать из каталога", "Скачать выбранный сценарий из online-каталога", {},
        [&catalog] { return catalog.CanDownload(); }, [&catalog] { (void)catalog.Download(); });
    a.upload = actions_.Add(
        "Опубликовать", "Опубликовать текущий сценарий в online-каталоге", {},
        [&catalog] { return catalog.CanPublish(); }, [this] { Publish(); });
    a.replace = actions_.Add(
        "Изменить", "Заменить выделенный сценарий в online-каталоге текущим", {},
        [&catalog] { return catalog.CanReplace(); }, [this] { Replace(); });
    a.remove = actions_.Add(
        "Удалить", "Удалить выделенный сценарий из online-каталога", {},
        [&catalog] { return catalog.CanDelete(); }, [&catalog] { (void)catalog.Delete(); });
    a.view = actions_.Add(
        "Свойства сценария", "Просмотр сведений о выделенном сценарии", {},
        [&catalog] { return catalog.CanView(); }, [this] { ShowProperties(); });
    a.rates = actions_.Add(
        "Просмотр оценок", "Просмотр оценок сценария пользователями", {},
        [&catalog] { return catalog.CanView(); }, [this] { ShowRates(); });
    a.rate[0] = actions_.Add(
        kRateCaptions[0], "Удалить Вашу оценку", {},
        [&catalog] { return catalog.CanRemoveRating(); }, [this] { Rate(0); });
    // The value is zero without a selection, so no rating item is checked then; a negative rating
    // marks the scenario as hidden.
    auto myRating = [&catalog] {
        const TScriptInfo* e = catalog.SelectedEntry();
        return e ? e->MyRating : 0;
    };
    // Each rate action is checked when the user's rating equals its value: a rating of 4 checks
    // only the fourth.
    for (int v = 1; v <= 5; ++v)
        a.rate[v] = actions_.AddCheck(
            kRateCaptions[v], QString("Установить оценку \"%1\"").arg(v),
            [&catalog] { return catalog.CanRate(); }, [myRating, v] { return myRating() == v; },
            [this, v] { Rate(v); });
    // Hiding sends -1 through Rate, which asks for no comment.
    a.hide = actions_.AddCheck(
        "Скрыть сценарий", "Исключить сценарий из Вашего списка",
        [&catalog] { return catalog.CanRate(); }, [myRating] { return myRating() < 0; },
        [this] { Rate(-1); });

    rateMenu_ = new QMenu("Оценить", this);
    TActionList::AddToMenu(rateMenu_, {a.rate[1], a.rate[2], a.rate[3], a.rate[4], a.rate[5],
                                       nullptr, a.hide, nullptr, a.rate[0]});
    menuActions_ = {a.toggle, nullptr,   a.download, a.view,  nullptr,
                    a.upload, a.replace, a.remove,   nullptr, rateMenu_->menuAction(),
                    a.rates,  nullptr,   a.refresh};

    filter_ = new QComboBox(this);
    filter_->setObjectName("cbOnlineScriptsFilter");
    filter_->setToolTip("Фильтр сценариев");
    filter_->setStatusTip("Фильтр сценариев");
    for (const std::string& name : CatalogFilterNames()) filter_->addItem(Q(name));
    filter_->setCurrentIndex(catalog.FilterIndex());
    filter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // showing_ drops the change caused by ShowCatalog's own setCurrentIndex, and -1 comes from an
    // empty box. Otherwise the new filter is stored and the catalogue is refreshed when the
    // controller allows it.
    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || index < 0) return;
        actions_.Run([this, index] {
            TCatalogController& c = scenarioCatalog_;
            c.SetFilterIndex(index);
            if (c.CanRefresh()) (void)c.RefreshCatalog();
        });
    });
    // The box follows the refresh command: usable only while the program is not busy.
    connect(a.refresh, &QAction::changed, filter_,
            [this] { filter_->setEnabled(commands_.refresh->isEnabled()); });
    // The state is set once here because the changed signal fires only on later changes.
    filter_->setEnabled(a.refresh->isEnabled());

    buttons_ = {TActionList::Button(a.download, "Скачать", this),
                TActionList::Button(a.upload, "Опубликовать", this),
                TActionList::Button(a.replace, "Изменить", this)};
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(filter_);
    for (QPushButton* b : buttons_) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addLayout(row);
    note_ = NewServiceNote(this, "lbOnlineScriptsNote");
    layout->addWidget(note_);
    layout->addWidget(list_, 1);

    actions_.AttachContextMenu(list_, menuActions_);
    // Both the selection and the current index are watched, since either one may change without
    // the other.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TCatalogPanel::SelectionToController);
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TCatalogPanel::SelectionToController);
    // UpdateNow runs first because the selection change only scheduled a deferred update, and the
    // view command would otherwise read a stale enabled state.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] {
        actions_.UpdateNow();
        if (commands_.view->isEnabled()) commands_.view->trigger();
    });
    ShowCatalog();
    changes_ = core_.Changes().Subscribe(
        TReaction::Watcher, {TChange::CatalogChanged},
        [this](const TChangeNote&) { ShowCatalog(); }, "CatalogPanel");
}

void TCatalogPanel::RestoreSettings(TWindowSettings& settings) {
    // The controller's options are restored before ShowCatalog, so the filter box, the sort
    // indicator and the panel's visibility reflect them.
    scenarioCatalog_.RestoreOptions();
    list_->RestoreColumns(settings.Ini(), TWindowSettings::kMainSection);
    ShowCatalog();
}

void TCatalogPanel::StoreSettings(TWindowSettings& settings) {
    scenarioCatalog_.StoreOptions();
    list_->StoreColumns(settings.Ini(), TWindowSettings::kMainSection);
}

void TCatalogPanel::ShowCatalog() {
    const TCatalogController& catalog = scenarioCatalog_;
    showing_ = true;
    model_->Reload();
    const int row = catalog.Selected();
    // The stored selection is applied only if it is still a row of the reloaded list.
    if (row >= 0 && row < model_->rowCount()) {
        list_->setCurrentIndex(model_->index(row, 0));
        list_->selectRow(row);
        list_->scrollTo(model_->index(row, 0));
    }
    list_->horizontalHeader()->setSortIndicator(
        catalog.SortColumn(), catalog.SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
    filter_->setCurrentIndex(catalog.FilterIndex());
    ShowServiceNote(note_, catalog.Note());
    setVisible(catalog.PanelShown());
    showing_ = false;
    // The reload and the selection may change which commands are available.
    actions_.RequestUpdate();
}

void TCatalogPanel::SelectionToController() {
    if (showing_) return;
    const int row = list_->FocusedRow();
    // A focused row that is not selected counts as no selection and is sent as -1.
    const bool selected = row >= 0 && list_->selectionModel()->isRowSelected(row, {});
    scenarioCatalog_.Select(selected ? row : -1);
    actions_.RequestUpdate();
}

bool TCatalogPanel::EditScriptData(TScriptData& data, bool editable) {
    TFormScriptProps dialog(window(), core_, scenarioCatalog_, data, editable);
    // If the dialog is cancelled, data keeps its previous contents; it is replaced only by an
    // accepted dialog's result.
    if (ExecDialog(dialog) != QDialog::Accepted) return false;
    data = dialog.Result();
    return true;
}

void TCatalogPanel::Publish() {
    TCatalogController& catalog = scenarioCatalog_;
    TScriptData data = catalog.NewScriptData();
    // Nothing is published when the dialog is cancelled.
    if (EditScriptData(data, true)) (void)catalog.Publish(data);
}

void TCatalogPanel::Replace() {
    TCatalogController& catalog = scenarioCatalog_;
    TScriptData data = catalog.SelectedScriptData();
    if (EditScriptData(data, true)) (void)catalog.Replace(data);
}

void TCatalogPanel::ShowProperties() {
    try {
        TScriptData data = scenarioCatalog_.SelectedScriptData();
        // The dialog opens read-only. A failure to load or show it is reported here, so it does
        // not reach the action list's error callback.
        EditScriptData(data, false);
    } catch (const std::exception& e) {
        (void)core_.ReportFailure("Ошибка просмотра свойств online-сценария!\n\n%s", e);
    }
}

void TCatalogPanel::ShowRates() {
    std::optional<std::vector<TScriptRate>> rates = scenarioCatalog_.LoadRates();
    // An empty result means the rates could not be loaded, and nothing is shown.
    if (!rates) return;
    try {
        TFormScriptRates dialog(window(), core_, TScriptRatesList(std::move(*rates)));
        ExecDialog(dialog);
    } catch (const std::exception& e) {
        (void)core_.ReportFailure("Ошибка просмотра оценок online-сценария!\n\n%s", e);
    }
}

void TCatalogPanel::Rate(int value) {
    std::string comment;
    // Only ratings 1 to 5 ask for a comment, and cancelling the input drops the rating. Removal
    // (0) and hiding (-1) are sent with an empty comment.
    if (value > 0) {
        std::optional<std::string> typed =
            core_.Ui().InputText("Комментарий", "Вы можете оставить свой комментарий:", "");
        if (!typed) return;
        comment = std::move(*typed);
    }
    (void)scenarioCatalog_.Rate(value, comment);
}

}  // namespace zentrix::gui
