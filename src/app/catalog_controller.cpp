/*
 * Drives the online scenario catalog panel without its widgets: it holds the listed entries, the
 * selected row, the filter and the sort order, and runs the commands that talk to the catalog
 * service. Each command first checks its Can… rule, which needs a non-busy session, a shown panel
 * and a configured service. It then opens a busy scope, calls the exchange function with the
 * target and identity built here, and reports a thrown error through the session core. Every
 * change of the rows ends in Changed, which re-sorts, finds the selected entry again by its id and
 * announces CatalogChanged.
 */
#include "app/catalog_controller.h"

#include "app/catalog_account.h"
#include "app/list_sort.h"
#include "app/online_services.h"
#include "app/window_placement.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"
#include "version.h"

namespace zentrix {

namespace {

constexpr const char* kLoadFailed = "Ошибка загрузки каталога online-сценариев!\n\n%s";
constexpr const char* kDownloadFailed = "Ошибка загрузки online-сценария!\n\n%s";
constexpr const char* kRateFailed = "Ошибка сохранения оценки online-сценария!\n\n%s";
constexpr const char* kTitleCheckFailed = "Ошибка проверки уникальности online-сценария!\n\n%s";
constexpr const char* kPutFailed = "Ошибка сохранения online-сценария в базе данных!\n\n%s";
constexpr const char* kRemoveFailed = "Ошибка удаления online-сценария из базы данных!\n\n%s";
constexpr const char* kRatesFailed = "Ошибка просмотра оценок online-сценария!\n\n%s";
constexpr const char* kSaveStatus = "Сохранение сценария в базе данных...";

}  // namespace

// Built fresh on each call from constants and the configured user, so a changed name, email or
// computer id is seen by the next request.
TServiceIdentity ServiceIdentity(TConfigController& config) {
    TServiceIdentity id;
    id.appId = kCatalogAppId;
    id.appVersion = kProgramVersion;
    id.computerId = config.ComputerId();
    id.userName = config.User().Name;
    id.userEmail = config.User().Email;
    id.lcid = kInterfaceLcid;
    return id;
}

// RequireService is called before the catalog URL and CA file are read from the services settings.
TServiceTarget CatalogTarget(const TConfigController& config) {
    RequireService(config.Services(), TOnlineService::Catalog);
    TServiceTarget t;
    t.baseUrl = config.Services().CatalogUrl;
    t.options.caFile = config.Services().CaFile;
    return t;
}

TCatalogController::TCatalogController(TSessionCore& core, TConfigController& config,
                                       TScenarioController& scenario)
    : core_(core), config_(config), scenario_(scenario) {}

void TCatalogController::Select(int row) {
    // Any row outside the current entries, -1 included, clears the selection, so SelectedEntry can
    // index entries_ without another bounds check.
    selected_ = row >= 0 && row < static_cast<int>(entries_.size()) ? row : -1;
}

// A linear search that stops at the first match; when the id is absent the previous selection is
// left as it was, which is why callers reset selected_ to -1 first.
bool TCatalogController::SelectId(int32_t id) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Id == id) {
            selected_ = static_cast<int>(i);
            return true;
        }
    return false;
}

const TScriptInfo* TCatalogController::SelectedEntry() const {
    // The pointer refers into entries_ and is only good until that vector is next cleared,
    // appended to or erased from.
    return selected_ >= 0 ? &entries_[static_cast<size_t>(selected_)] : nullptr;
}

void TCatalogController::SetPanelShown(bool shown) {
    panelShown_ = shown;
}

void TCatalogController::SetFilterIndex(int index) {
    // An index outside the filter names falls back to 2, the value filterIndex_ starts with.
    filterIndex_ = index >= 0 && index < static_cast<int>(CatalogFilterNames().size()) ? index : 2;
}

void TCatalogController::TogglePanel() {
    if (!CanTogglePanel()) return;
    TBusyScope busy(core_, {});
    // When the panel becomes hidden the refresh below still runs: it clears the entries and the
    // note without asking the service, so a hidden panel holds no rows.
    panelShown_ = !panelShown_;
    // The shown flag is stored at once, because StoreOptions writes only the filter and the sort.
    core_.Settings().Options().ScriptLibraryOn = panelShown_;
    core_.StoreOption(&TMainOptions::ScriptLibraryOn);
    (void)RefreshCatalog();  // a failure is shown and noted in the panel
}

void TCatalogController::RestoreOptions() {
    const TMainOptions& o = core_.Settings().Options();
    panelShown_ = o.ScriptLibraryOn;
    SetFilterIndex(o.ScriptLibraryFilter);
    const auto sort =
        ReadSortType(core_.Settings().Ini(), TWindowSettings::kMainSection, kCatalogListName);
    // A stored sort is taken only when its column exists; otherwise the defaults stay (column 7,
    // ascending). Any non-zero stored flag means descending.
    if (sort && sort->first >= 0 && sort->first < static_cast<int>(CatalogColumns().size())) {
        sortColumn_ = sort->first;
        sortDescending_ = sort->second != 0;
    }
}

void TCatalogController::StoreOptions() {
    core_.Settings().Options().ScriptLibraryFilter = filterIndex_;
    // The filter goes into the options, while the sort is written straight into the settings file
    // under the list's name.
    WriteSortType(core_.Settings().Ini(), TWindowSettings::kMainSection, kCatalogListName,
                  sortColumn_, sortDescending_ ? 1 : 0);
}

void TCatalogController::Sort(int column, bool descending) {
    // Out-of-range columns are ignored, leaving the order and the selection untouched.
    if (column < 0 || column >= static_cast<int>(CatalogColumns().size())) return;
    sortColumn_ = column;
    sortDescending_ = descending;
    Changed();
}

void TCatalogController::SortByClick(int column) {
    // Example: sorted by column 7 ascending, a click on 7 sorts it descending and a second click
    // ascending again; a click on column 3 sorts by 3 ascending.
    Sort(column, column == sortColumn_ && !sortDescending_);
}

void TCatalogController::Changed() {
    // The id is taken before sorting, since sorting moves entries and the old row index would then
    // point at another one.
    const std::optional<int32_t> id =
        SelectedEntry() ? std::optional(SelectedEntry()->Id) : std::nullopt;
    SortRowsByTexts(entries_, sortColumn_, sortDescending_,
                    [](const TScriptInfo& e) { return CatalogRowTexts(e); });
    // Ids are unique in the catalog, so the selected entry is found again by its id.
    selected_ = -1;
    if (id) SelectId(*id);
    (void)core_.Announce(TChange::CatalogChanged);
}

bool TCatalogController::Available() const {
    // The shared rule behind the Can… checks below; the others add conditions on the selected
    // entry or the scenario's line count.
    return core_.NotBusy() && panelShown_ &&
           ServiceSet(config_.Services(), TOnlineService::Catalog);
}

bool TCatalogController::CanRefresh() const {
    return Available();
}
bool TCatalogController::CanDownload() const {
    return Available() && SelectedEntry() && SelectedEntry()->Compatible;
}
bool TCatalogController::CanPublish() const {
    return Available() && scenario_.Count() > 0;
}
bool TCatalogController::CanReplace() const {
    return Available() && SelectedEntry() && SelectedEntry()->MineCompatible &&
           scenario_.Count() > 0;
}
bool TCatalogController::CanDelete() const {
    return Available() && SelectedEntry() && SelectedEntry()->MineCompatible;
}
bool TCatalogController::CanView() const {
    return Available() && SelectedEntry();
}
bool TCatalogController::CanRate() const {
    return CanView();
}
bool TCatalogController::CanRemoveRating() const {
    return CanView() && SelectedEntry()->MyRating != 0;
}

TActionResult TCatalogController::Fail(const char* message, const std::exception& e) {
    return core_.ReportFailure(message, e);
}

TActionResult TCatalogController::RefreshCatalog() {
    TBusyScope busy(core_, "Загрузка online-каталога сценариев...");
    // The old selection is remembered only while the panel is shown, and its id is read before the
    // entries are cleared.
    const TScriptInfo* was = panelShown_ ? SelectedEntry() : nullptr;
    const std::optional<int32_t> id = was ? std::optional(was->Id) : std::nullopt;
    entries_.clear();
    selected_ = -1;
    note_.clear();
    TActionResult result;
    // Three outcomes: with the service off the list stays empty and the note says so; with the
    // panel shown it is loaded; with the panel hidden it stays empty with no note.
    if (panelShown_ && !ServiceSet(config_.Services(), TOnlineService::Catalog)) {
        note_ = ServiceOffText(TOnlineService::Catalog);
    } else if (panelShown_) {
        try {
            // The filter index is passed one lower, so item 0 is sent as -1 and the default item 2
            // as 1.
            LoadCatalog(CatalogTarget(config_), AccountIdentity(core_, config_), filterIndex_ - 1,
                        kInterfaceLcid, entries_);
        } catch (const std::exception& e) {
            // The failure is both written into the panel's note and reported through the session
            // core.
            note_ = FailureLine(kLoadFailed, e);
            result = Fail(kLoadFailed, e);
        }
    }
    // The old entry is reselected only if it is still listed; Changed then sorts the rows and
    // keeps that entry selected by its id.
    if (id && panelShown_) SelectId(*id);
    Changed();
    return result;
}

TActionValue<bool> TCatalogController::Download() {
    if (!CanDownload()) return {};
    TBusyScope busy(core_, "Скачивание сценария из online-каталога...");
    // The current scenario lines are handed to DownloadScript to be filled; a false answer means
    // not done, with nothing shown.
    std::vector<std::string> lines = scenario_.Scenario().Lines();
    try {
        if (!DownloadScript(CatalogTarget(config_), AccountIdentity(core_, config_),
                            SelectedEntry()->Id, lines))
            return {};
    } catch (const std::exception& e) {
        return {Fail(kDownloadFailed, e), false};
    }
    // On success the value is true, together with whatever result ReplaceLines gives.
    return {scenario_.ReplaceLines(lines), true};
}

TScriptData TCatalogController::NewScriptData() {
    TScriptData d;
    d.Author = config_.User().Name;
    d.Lcid = kInterfaceLcid;
    return d;
}

TScriptData TCatalogController::SelectedScriptData() const {
    return SelectedEntry() ? ScriptDataOf(*SelectedEntry()) : TScriptData{};
}

std::optional<TScriptDataProblem> TCatalogController::CheckScriptData(TScriptData& data) {
    using F = TScriptDataProblem::TField;
    // Checks run in the order title, uniqueness, author, and the first problem is returned; the
    // trimmed title and author are written back into data only when all of them pass.
    const std::string title = Trim(data.Title);
    if (title.empty())
        return TScriptDataProblem{F::Title, "Название сценария должно быть указано обязательно!"};
    // A thrown service error does not go through Fail here: it becomes a Title problem that
    // carries the formatted error text.
    try {
        if (!IsTitleFree(CatalogTarget(config_), AccountIdentity(core_, config_), data.Id, title,
                         data.Public))
            return TScriptDataProblem{
                F::Title, "Сценарий с таким названием уже существует!\nВыберите другое название."};
    } catch (const std::exception& e) {
        // The dialog shows it, as it shows the other problems.
        return TScriptDataProblem{F::Title, Format(kTitleCheckFailed, {ErrorText(e)})};
    }
    if (Trim(data.Author).empty())
        return TScriptDataProblem{F::Author, "Имя автора должно быть указано обязательно!"};
    data.Title = title;
    data.Author = Trim(data.Author);
    return std::nullopt;
}

TActionValue<bool> TCatalogController::Publish(const TScriptData& data) {
    if (!CanPublish()) return {};
    TBusyScope busy(core_, kSaveStatus);
    // The identity is kept outside the try because its app version and email fill the local entry
    // built after a successful save.
    TServiceIdentity identity;
    int32_t id = -1;
    try {
        identity = AccountIdentity(core_, config_);
        id = PutScript(CatalogTarget(config_), identity, data, scenario_.Scenario().Lines());
    } catch (const std::exception& e) {
        return {Fail(kPutFailed, e), false};
    }
    // A non-positive id from the service means the save was not done, and nothing is added.
    if (id <= 0) return {};
    // The new entry is built locally instead of reloading the catalog: it is marked as the user's
    // own and compatible, appended and selected as the last row, and Changed then sorts it into
    // place and keeps it selected by id.
    TScriptInfo e;
    ApplyScriptData(data, e);
    e.Id = id;
    e.AppName = kCatalogAppId;
    e.AppVersion = identity.appVersion;
    e.AuthorMail = identity.userEmail;
    e.Created = Now();
    e.Mine = e.Compatible = e.MineCompatible = true;
    entries_.push_back(std::move(e));
    selected_ = static_cast<int>(entries_.size()) - 1;
    Changed();
    return {{}, true};
}

TActionValue<bool> TCatalogController::Replace(const TScriptData& data) {
    if (!CanReplace()) return {};
    TBusyScope busy(core_, kSaveStatus);
    // The sent copy carries the selected entry's id; the caller's data keeps its own.
    TScriptData sent = data;
    sent.Id = SelectedEntry()->Id;
    int32_t id = -1;
    try {
        id = PutScript(CatalogTarget(config_), AccountIdentity(core_, config_), sent,
                       scenario_.Scenario().Lines());
    } catch (const std::exception& e) {
        return {Fail(kPutFailed, e), false};
    }
    if (id <= 0) return {};
    // The selected row is updated in place, and the id the service answered is stored over the old
    // one before Changed re-sorts.
    TScriptInfo& e = entries_[static_cast<size_t>(selected_)];
    ApplyScriptData(sent, e);
    e.Id = id;
    e.AppVersion = kProgramVersion;
    e.Created = Now();
    Changed();
    return {{}, true};
}

TActionValue<bool> TCatalogController::Delete() {
    if (!CanDelete()) return {};
    // The entry is copied before the confirmation; the copy supplies the question's title and the
    // data sent for removal.
    const TScriptInfo entry = *SelectedEntry();
    // A refusal returns not done without contacting the service; false is passed as Confirm's
    // second argument.
    if (!core_.Confirm(Format("Вы действительно хотите удалить сценарий \"%s\"?", {entry.Title}),
                       false))
        return {};
    TBusyScope busy(core_, "Удаление сценария из базы данных...");
    int32_t answer = -1;
    try {
        answer = RemoveScript(CatalogTarget(config_), AccountIdentity(core_, config_),
                              ScriptDataOf(entry));
    } catch (const std::exception& e) {
        return {Fail(kRemoveFailed, e), false};
    }
    // Only an answer of 0 counts as removed; any other answer leaves the list as it was, with
    // nothing shown.
    if (answer != 0) return {};
    // The selection is cleared after the erase, since its row index would now point at the next
    // entry or past the end.
    entries_.erase(entries_.begin() + selected_);
    selected_ = -1;
    Changed();
    return {{}, true};
}

TActionValue<bool> TCatalogController::Rate(int value, const std::string& comment) {
    // A value of 0 takes a rating back and needs the user's existing rating; any other value, -1
    // included, needs only a selected entry.
    if (value == 0 ? !CanRemoveRating() : !CanRate()) return {};
    bool rated = false;
    {
        // This busy scope closes before RefreshCatalog, which opens its own scope with the loading
        // status.
        TBusyScope busy(core_, "Отправка оценки на сервер...");
        try {
            rated = RateScript(CatalogTarget(config_), AccountIdentity(core_, config_),
                               SelectedEntry()->Id, value, kInterfaceLcid,
                               value > 0 ? comment : std::string());
        } catch (const std::exception& e) {
            return {Fail(kRateFailed, e), false};
        }
    }
    if (!rated) return {};
    // After a successful rating the whole list is reloaded rather than patched, and the reload's
    // result is passed up.
    return {RefreshCatalog(), true};
}

std::optional<std::vector<TScriptRate>> TCatalogController::LoadRates() {
    if (!CanView()) return std::nullopt;
    TBusyScope busy(core_, "Загрузка списка оценок...");
    try {
        return LoadScriptRates(CatalogTarget(config_), AccountIdentity(core_, config_),
                               SelectedEntry()->Id);
    } catch (const std::exception& e) {
        (void)Fail(kRatesFailed, e);  // the panel's dialog shows nothing more
        return std::nullopt;
    }
}

}  // namespace zentrix
