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
    TSessionCore& core_;
    TConfigController& config_;
    TSystemsController& systems_;
    std::vector<TSystemInfo> entries_;
    int selected_ = -1;
    std::string note_;
};

}  // namespace zentrix
