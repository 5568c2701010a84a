#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/combs_controller.h"
#include "app/config_controller.h"
#include "app/session_core.h"
#include "app/stakes_controller.h"
#include "exchange/systems_catalog.h"
#include "stakes/stake_dialog.h"
#include "stakes/system_file.h"
#include "stakes/wheel_check.h"
#include "stakes/wheel_generate.h"
#include "stakes/wheel_search.h"

namespace zentrix {

inline constexpr const char* kSystemsToggleCaption = "Системная игра";
inline constexpr const char* kSystemsToggleHint = "Включить или выключить список систем";
inline constexpr const char* kPlayWholeCaption = "Системная игра по списку системы";
inline constexpr const char* kPlayWholeHint =
    "Системная игра по всем комбинациям выбранной системы (даже если их нет в списке "
    "комбинаций)";
inline constexpr const char* kPlayFilteredCaption = "Системная игра по списку комбинаций";
inline constexpr const char* kPlayFilteredHint =
    "Системная игра только по комбинациям, которые есть и в системе и в списке комбинаций";

// The local side of system play: the systems of the folder "Systems", the two play commands
// (the whole system, or only its combinations that are in the working list), the guarantee
// table of a system and the building of one.
class TSystemsController {
  public:
    TSystemsController(TSessionCore& core, TCombsController& combs, TConfigController& config,
                       TStakesController& stakes);

    std::string Folder() const { return SystemsFolder(core_.Folder()); }
    std::vector<TLocalSystem> LocalSystems() const { return ListLocalSystems(Folder()); }

    // FindLocalSystem for a scenario run: quiet; a file that cannot be read gives false with
    // its failure text.
    bool Lookup(const TByteArray& numbers, TCombsArray& combs, std::string& nameOrMessage) const;

    // "Системная игра": the page and the play commands shown or hidden ("SystemsEnabled").
    bool Enabled() const { return core_.Settings().Options().SystemsEnabled; }
    bool CanToggle() const { return core_.NotBusy(); }

    // The folder's systems as the page lists them (empty while the page is off), each with its
    // row: name, numbers, block, number and its count of combinations ("ошибка" for a file that
    // cannot be read). Read again by ReloadLocal, which announces SystemsChanged; everything that
    // writes into the folder goes through this controller and reloads.
    const std::vector<TLocalSystem>& Local() const { return local_; }
    const std::vector<std::vector<std::string>>& LocalRows() const { return localRows_; }
    void ReloadLocal();
    // A system of the online catalog written into the folder, and the catalog's other systems
    // for its count of numbers (`others`) deleted: one downloaded system per count. The file's
    // path, or nothing when the catalog's lines made none.
    std::optional<std::string> SaveDownloaded(const TSystemInfo& system,
                                              const std::vector<std::string>& lines,
                                              const std::vector<TSystemInfo>& others);
    // A system the catalog no longer holds: its downloaded file goes too.
    void DeleteDownloaded(const TSystemInfo& system);
    // The new state.
    bool Toggle();

    // A play prepared up to its dialog: the system mapped onto the working list's numbers.
    struct TPlay {
        bool whole = true;
        int numbers = 0;
        std::string name;
        TCombsArray combs;          // numbers, in file order
        TStakeDialogFields fields;  // the multi-stake dialog's defaults
    };
    bool CanPlay() const;
    // The working list's numbers and their system; nothing when not possible or after the error
    // box.
    TActionValue<std::optional<TPlay>> PreparePlay(bool whole);
    // The dialog's OK: a group separator, one stake of kind "Система" per (matching) system
    // combination, then everything checked. The stakes made; -1 when none could be appended.
    TActionValue<int> Play(const TPlay& play, const TStakeDialogFields& fields);

    // Guarantee tables; raise EZentrix for a file that cannot be read or a list that is no
    // system (empty, or of fewer than eight numbers).
    TWheelCheck CheckLocal(const TLocalSystem& system) const;
    TWheelCheck CheckWorkingList() const;

    // Where a built system for the goal goes, checked before any search: `out`, or the folder
    // under its generated name. Refused (EZentrix) when the folder already holds a system for N,
    // when the file's name is that of a system for another N, when `out` exists (unless
    // `replace`, and never for a file inside the data folder), when its folder is missing or
    // cannot be written, and for one of the data folder's own files.
    std::string GeneratedPath(const TWheelGoal& goal, const std::string& out,
                              bool replace = false) const;
    // A built system saved (checked) where GeneratedPath says; the file written.
    std::string SaveGenerated(const TWheelGoal& goal, const TCombsArray& system,
                              const std::string& out, bool replace = false);
    // Searches a system for the goal and saves it; the search's result and the file.
    struct TGenerated {
        TWheelSearchResult search;
        std::string path;
    };
    TGenerated Generate(const TWheelGoal& goal, const std::string& out, bool replace = false,
                        const TWheelSearchOptions& options = {});

  private:
    TSessionCore& core_;
    TCombsController& combs_;
    TConfigController& config_;
    TStakesController& stakes_;
    std::vector<TLocalSystem> local_;
    std::vector<std::vector<std::string>> localRows_;
};

}  // namespace zentrix
