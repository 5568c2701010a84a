/*
 * Holds the online catalog's list of systems and a selected row, and runs the catalog commands on
 * that list. Each command checks its row index, shows a busy status through TBusyScope while it
 * talks to the catalog, and turns an exception into the result of core_.ReportFailure.
 * LoadSystemList replaces the whole list and downloads again each listed system whose local file
 * exists but fails SystemFileTimeIs against the entry's created time. DownloadSystem and
 * DeleteSystem hand the local files to TSystemsController. The selection is an index into
 * entries_, so LoadSystemList and DeleteSystem reset it after changing the list.
 */
#include "app/systems_catalog_controller.h"

#include "app/catalog_account.h"
#include "app/catalog_controller.h"
#include "app/online_services.h"
#include "stakes/system_store.h"
#include "util/files.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

TSystemsCatalogController::TSystemsCatalogController(TSessionCore& core, TConfigController& config,
                                                     TSystemsController& systems)
    : core_(core), config_(config), systems_(systems) {}

std::string TSystemsCatalogController::Folder() const {
    return SystemsFolder(core_.Folder());
}

bool TSystemsCatalogController::Downloaded(int row) const {
    const TSystemInfo& s = entries_.at(static_cast<size_t>(row));
    // An entry with id <= 0, such as the -1 placeholder for a missing list, never counts as
    // downloaded.
    return s.id > 0 && FileExists(JoinPath(Folder(), SystemFileName(s.nums, s.olap, s.id)));
}

bool TSystemsCatalogController::IsOwn(int row) const {
    return IsOwnSystem(entries_.at(static_cast<size_t>(row)), config_.User().Email);
}

void TSystemsCatalogController::Select(int row) {
    // Any row out of range clears the selection; e.g. with 3 entries, Select(3) and Select(-5)
    // both leave -1.
    selected_ = row >= 0 && row < static_cast<int>(entries_.size()) ? row : -1;
}

// Selects the first entry with the id; when no entry has it, the selection stays as it was and
// false is returned.
bool TSystemsCatalogController::SelectId(int32_t id) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id) {
            selected_ = static_cast<int>(i);
            return true;
        }
    return false;
}

bool TSystemsCatalogController::ServiceSet() const {
    return zentrix::ServiceSet(config_.Services(), TOnlineService::Catalog);
}

TActionValue<bool> TSystemsCatalogController::LoadSystemList() {
    // The note is cleared first, so a successful load removes a previous failure's text.
    note_.clear();
    if (!ServiceSet()) {
        Clear();
        note_ = ServiceOffText(TOnlineService::Catalog);
        return {};
    }
    // The selection is remembered by id rather than row, because the new list may hold the system
    // at another index or not at all.
    const std::optional<int32_t> was =
        selected_ >= 0 ? std::optional(entries_[static_cast<size_t>(selected_)].id) : std::nullopt;
    std::vector<TSystemInfo> list;
    {
        TBusyScope busy(core_, "Загрузка списка систем...");
        try {
            // A false return from the catalog call gives a one-entry list with id -1 and the title
            // kNoSystemList, which the id checks elsewhere skip.
            if (!zentrix::LoadSystemList(CatalogTarget(config_), AccountIdentity(core_, config_),
                                         list)) {
                TSystemInfo placeholder;
                placeholder.id = -1;
                placeholder.title = kNoSystemList;
                list.push_back(placeholder);
            }
        } catch (const std::exception& e) {
            constexpr const char* kFailed = "Ошибка загрузки списка систем!\n\n%s";
            note_ = FailureLine(kFailed, e);
            // Returning inside the try leaves entries_ and selected_ untouched; the busy scope
            // still ends on the way out.
            return {core_.ReportFailure(kFailed, e), false};
        }
    }
    entries_ = std::move(list);
    // The old index means nothing in the new list; the remembered id restores the selection below
    // when that id is still listed.
    selected_ = -1;
    TActionResult result;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TSystemInfo& s = entries_[i];
        const std::string path = JoinPath(Folder(), SystemFileName(s.nums, s.olap, s.id));
        // Only files that are already downloaded are refreshed; the loop keeps going after a
        // failed download, and FirstFailure combines the results.
        if (s.id > 0 && FileExists(path) && !SystemFileTimeIs(path, s.created))
            result = FirstFailure(std::move(result), DownloadSystem(static_cast<int>(i)).result);
    }
    if (was) SelectId(*was);
    return {std::move(result), true};
}

TActionValue<bool> TSystemsCatalogController::DownloadSystem(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return {};
    const TSystemInfo s = entries_[static_cast<size_t>(row)];
    // The placeholder, and any entry without a catalog id, return an empty value without a
    // download.
    if (s.id <= 0) return {};
    TBusyScope busy(core_, Format("Загрузка \"%s\"...", {s.title}));
    try {
        const auto lines = DownloadSystemLines(CatalogTarget(config_), s);
        // One downloaded system per N: the catalog's other systems for N go. A file the catalog
        // does not list (generated or made by hand) is the user's and stays.
        std::vector<TSystemInfo> others;
        for (const TSystemInfo& other : entries_)
            if (other.id > 0 && other.id != s.id && other.nums == s.nums) others.push_back(other);
        // The value is whether SaveDownloaded produced a file; a reply that wrote none gives false
        // with no failure reported.
        return {{}, systems_.SaveDownloaded(s, lines, others).has_value()};
    } catch (const std::exception& e) {
        // The doubled %% passes through Format as %s, so ReportFailure can still insert the
        // exception's text after the id; e.g. id 7 gives "...#7!\n\n%s".
        return {core_.ReportFailure(Format("Ошибка загрузки системы #%d!\n\n%%s", {s.id}), e),
                false};
    }
}

TSystemData TSystemsCatalogController::NewSystem() {
    TSystemData d;
    // Id -1 marks a system that is not yet in the catalog.
    d.info.id = -1;
    d.info.author = config_.User().Name;
    d.info.ownerMail = config_.User().Email;
    return d;
}

TActionValue<bool> TSystemsCatalogController::AddSystem(const TSystemData& system) {
    TBusyScope busy(core_, Format("Сохранение \"%s\"...", {system.info.title}));
    try {
        const int32_t id =
            PutSystem(CatalogTarget(config_), AccountIdentity(core_, config_), system, false);
        // A negative id from PutSystem ends the command with an empty value and leaves the list
        // unchanged.
        if (id < 0) return {};
        TSystemInfo info = system.info;
        info.id = id;
        // A system without a creation time gets the current time in its list entry.
        if (info.created <= 0) info.created = Now();
        entries_.push_back(info);
        // The new entry is appended last and becomes the selection.
        selected_ = static_cast<int>(entries_.size()) - 1;
        return {{}, true};
    } catch (const std::exception& e) {
        return {core_.ReportFailure("Ошибка добавления системы!\n\n%s", e), false};
    }
}

TActionValue<std::optional<TSystemData>> TSystemsCatalogController::SystemData(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return {};
    TSystemData d;
    d.info = entries_[static_cast<size_t>(row)];
    TBusyScope busy(core_, Format("Загрузка \"%s\"...", {d.info.title}));
    try {
        // The lines are joined with CRLF and one more CRLF ends the text; e.g. lines a and b give
        // "a\r\nb\r\n".
        d.list = Join(DownloadSystemLines(CatalogTarget(config_), d.info), "\r\n") + "\r\n";
        return {{}, std::move(d)};
    } catch (const std::exception& e) {
        return {core_.ReportFailure("Ошибка изменения системы!\n\n%s", e), {}};
    }
}

TActionValue<bool> TSystemsCatalogController::EditSystem(int row, const TSystemData& system) {
    // A row out of range, or another user's system, returns an empty value without any message.
    if (row < 0 || row >= static_cast<int>(entries_.size()) || !IsOwn(row)) return {};
    TBusyScope busy(core_, Format("Сохранение \"%s\"...", {system.info.title}));
    try {
        TSystemData sent = system;
        // The row's catalog id is sent, whatever id the dialog's data carries.
        sent.info.id = entries_[static_cast<size_t>(row)].id;
        const int32_t id =
            PutSystem(CatalogTarget(config_), AccountIdentity(core_, config_), sent, false);
        if (id < 0) return {};
        sent.info.id = id;
        // The entry takes the edited info together with the id that PutSystem returned.
        entries_[static_cast<size_t>(row)] = sent.info;
        return {{}, true};
    } catch (const std::exception& e) {
        return {core_.ReportFailure("Ошибка изменения системы!\n\n%s", e), false};
    }
}

TActionValue<bool> TSystemsCatalogController::DeleteSystem(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return {};
    const TSystemInfo s = entries_[static_cast<size_t>(row)];
    if (!IsOwn(row)) return {core_.Fail("Вы можете удалять только свои системы!"), false};
    if (!core_.Confirm(Format("Вы действительно хотите удалить систему \"%s\"?", {s.title}), false))
        return {};
    TBusyScope busy(core_, Format("Удаление \"%s\"...", {s.title}));
    try {
        // The delete is a PutSystem call with the entry, an empty list and true; any result other
        // than 0 leaves both the list and the local file as they were.
        if (PutSystem(CatalogTarget(config_), AccountIdentity(core_, config_), {s, ""}, true) != 0)
            return {};
    } catch (const std::exception& e) {
        return {core_.ReportFailure("Ошибка удаления системы!\n\n%s", e), false};
    }
    // The local file and the entry are removed only after the catalog delete succeeds; the
    // selection is cleared because the rows after the erased one shift down.
    systems_.DeleteDownloaded(s);
    entries_.erase(entries_.begin() + row);
    selected_ = -1;
    return {{}, true};
}

}  // namespace zentrix
