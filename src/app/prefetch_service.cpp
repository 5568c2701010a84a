/*
 * Opens and builds the distribution files of methods that have a norm, using the catalog's
 * registry and the session folder. Open serves a single table and builds a missing file on the
 * way. BuildFiles and AtStart build in bulk with a busy state, a progress bar and a status line
 * per file. Failures are returned through core_.Fail.
 */
#include "app/prefetch_service.h"

#include <filesystem>

#include "util/files.h"
#include "util/format.h"

namespace zentrix {

TPrefetchService::TPrefetchService(TSessionCore& core, TMethodCatalog& catalog)
    : core_(core), catalog_(catalog) {}

bool TPrefetchService::Enabled() const {
    return core_.Settings().Options().PrefetchsEnabled;
}

TActionValue<std::optional<TPrefetchData>> TPrefetchService::Open(int entry) {
    const TStatList& registry = catalog_.Registry();
    // Comparison off, a negative entry, or a class without a norm gives an empty value with a
    // success result; the negative entry is rejected before MethodAt is reached.
    if (!Enabled() || entry < 0 || !registry.MethodAt(entry).Class->HasNorm()) return {};
    const std::string path = PrefetchFileName(core_.Folder(), registry, entry);
    std::optional<TBusyScope> building;
    // A size of zero or less means this open will build the file, so the busy status is held for
    // its duration; an existing file opens without it.
    if (FileSize(path) <= 0) {
        building.emplace(
            core_, Format(kPrefetchBuildStatus, {std::filesystem::path(path).filename().string()}));
    }
    std::string message;
    auto data = OpenPrefetchFile(registry, entry, core_.Folder(), message);
    // No data with no message is not a failure: the result is success and the value empty.
    if (!data && !message.empty()) return {core_.Fail(message), std::nullopt};
    return {{}, std::move(data)};
}

TActionResult TPrefetchService::BuildFiles(bool force, TGroupSet groups) {
    // force skips the enabled check, so a forced build runs even with the comparison off.
    if (!force && !Enabled()) return {};
    const TStatList& registry = catalog_.Registry();
    TBusyScope busy(core_, kPrefetchBuildAllText);
    TProgressScope progress(core_, kPrefetchBuildAllText, registry.MethodCount());
    TPrefetchBuildHooks hooks;
    hooks.building = [this](const std::string& name) {
        core_.ShowStatus(Format(kPrefetchBuildStatus, {name}));
    };
    // One step per callback, against a total of the registry's method count.
    hooks.step = [this](int, int) { core_.StepProgress(1); };
    // The files that cannot be built fail for one reason (a formula, the folder): it is the
    // action's failure, said once.
    std::string failure;
    // Only the first message is kept; later ones are dropped.
    hooks.failed = [&failure](const std::string& message) {
        if (failure.empty()) failure = message;
    };
    BuildPrefetchFiles(registry, core_.Folder(), groups, hooks);
    if (failure.empty()) return {};
    return core_.Fail(failure);
}

// fullRecreate sets every group bit and forces; otherwise the group set is empty and the build is
// forced only with fullRefresh.
TActionResult TPrefetchService::AtStart(bool fullRecreate, bool fullRefresh) {
    if (fullRecreate) {
        TGroupSet all;
        for (int g = 0; g < kGroupCount; ++g) all.set(g);
        return BuildFiles(true, all);
    }
    return BuildFiles(fullRefresh, {});
}

}  // namespace zentrix
