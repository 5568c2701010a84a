#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/config_controller.h"
#include "app/session_core.h"
#include "app/systems_controller.h"
#include "exchange/systems_catalog.h"

namespace zentrix {

// The systems page's list without its widgets: the catalog's systems, their local files in the
// folder "Systems" and the commands. Every command reports its own failures through the UiPort
// and leaves the list as it was before the failed step.
class TSystemsCatalogController {
  public:
    // The folder's files are written by `systems`, their owner.
    TSystemsCatalogController(TSessionCore& core, TConfigController& config,
                              TSystemsController& systems);

    const std::vector<TSystemInfo>& Entries() const { return entries_; }
    std::string Folder() const;
    // The entry's local file exists.
    bool Downloaded(int row) const;
    bool IsOwn(int row) const;
    int Selected() const { return selected_; }
    void Select(int row);
    bool SelectId(int32_t id);

    // The catalog's address is set (the service is on).
    bool ServiceSet() const;
    // What the panel says instead of entries: the service is off, or its last load failed.
    const std::string& Note() const { return note_; }
    // The value tells whether the list was loaded (not when the service is off); the result also
    // carries the failure of a listed system downloaded again.
    TActionValue<bool> LoadSystemList();
    // How the list is loaded: the whole listing (page -1, the default) or from a page on, a page
    // at a time, each further one by LoadMore; with the search text either way.
    void SetListRequest(const TListRequest& request) { request_ = request; }
    const TListRequest& ListRequest() const { return request_; }
    // The listing's size as the service gave it; -1 when it gave none (it sent everything).
    int64_t Total() const { return total_; }
    bool HasMore() const;
    // Appends the next page (systems already listed are not listed twice).
    TActionValue<bool> LoadMore();
    // The page switched off: the list empty.
    void Clear() {
        entries_.clear();
        selected_ = -1;
    }
    TActionValue<bool> DownloadSystem(int row);
    // A new system with the user's name and address as author and owner.
    TSystemData NewSystem();
    // Adds the system to the catalog and the list; false after a failure.
    TActionValue<bool> AddSystem(const TSystemData& system);
    // The entry with its combination list from the catalog (for the properties dialog).
    TActionValue<std::optional<TSystemData>> SystemData(int row);
    TActionValue<bool> EditSystem(int row, const TSystemData& system);
    // Asks first; another user's system is refused with a message.
    TActionValue<bool> DeleteSystem(int row);

  private:
    // The page's systems, or the placeholder for a reply without a result; raises.
    std::vector<TSystemInfo> LoadPage(int page);
    // Downloads again the listed systems from `first` on whose local file is not the listed one.
    TActionResult Refresh(size_t first);

    TSessionCore& core_;
    TConfigController& config_;
    TSystemsController& systems_;
    std::vector<TSystemInfo> entries_;
    int selected_ = -1;
    std::string note_;
    TListRequest request_;
    int64_t total_ = -1;
    int nextPage_ = 0;
};

}  // namespace zentrix
