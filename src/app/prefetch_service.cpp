#include "app/prefetch_service.h"

#include <cstdio>
#include <filesystem>

#include "app/worker_progress.h"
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
    if (!Enabled() || entry < 0 || !registry.MethodAt(entry).Class->HasNorm()) return {};
    const std::string path = PrefetchFileName(core_.Folder(), registry, entry);
    std::optional<TBusyScope> building;
    if (FileSize(path) <= 0) {
        building.emplace(
            core_, Format(kPrefetchBuildStatus, {std::filesystem::path(path).filename().string()}));
    }
    std::string message;
    auto data = OpenPrefetchFile(registry, entry, core_.Folder(), message);
    if (!data && !message.empty()) return {core_.Fail(message), std::nullopt};
    return {{}, std::move(data)};
}

TActionValue<bool> TPrefetchService::BuildFiles(bool force, TGroupSet groups, bool stoppable) {
    if (!force && !Enabled()) return {{}, true};
    const TStatList& registry = catalog_.Registry();
    TBusyScope busy(core_, kPrefetchBuildAllText);
    // What a stop takes away again: the files this build adds.
    std::vector<std::string> missing;
    if (stoppable)
        for (int i = 0; i < registry.MethodCount(); ++i)
            if (registry.MethodAt(i).Class->HasNorm())
                if (std::string path = PrefetchFileName(core_.Folder(), registry, i);
                    !FileExists(path))
                    missing.push_back(std::move(path));
    std::optional<TProgressScope> progress;
    std::optional<TStopProgressScope> stopProgress;
    if (stoppable)
        stopProgress.emplace(core_, kPrefetchBuildAllText, registry.MethodCount());
    else
        progress.emplace(core_, kPrefetchBuildAllText, registry.MethodCount());
    TPrefetchBuildHooks hooks;
    hooks.building = [this](const std::string& name) {
        core_.ShowStatus(Format(kPrefetchBuildStatus, {name}));
    };
    hooks.step = [&](int, int) {
        if (stopProgress)
            stopProgress->Step();
        else
            core_.StepProgress(1);
    };
    // The files are built on other threads: the window repaints and hears the stop meanwhile.
    hooks.idle = [&] {
        if (stopProgress)
            stopProgress->Poll();
        else
            core_.Ui().ProcessEvents();
    };
    // The files that cannot be built fail for one reason (a formula, the folder): it is the
    // action's failure, said once.
    std::string failure;
    hooks.failed = [&failure](const std::string& message) {
        if (failure.empty()) failure = message;
    };
    try {
        BuildPrefetchFiles(registry, core_.Folder(), groups, hooks);
    } catch (const EOperationStopped&) {
        for (const std::string& path : missing) std::remove(path.c_str());
        return {{}, false};
    }
    if (failure.empty()) return {{}, true};
    return {core_.Fail(failure), true};
}

TActionResult TPrefetchService::AtStart(bool fullRecreate, bool fullRefresh) {
    if (fullRecreate) {
        TGroupSet all;
        for (int g = 0; g < kGroupCount; ++g) all.set(g);
        return BuildFiles(true, all).result;
    }
    return BuildFiles(fullRefresh, {}).result;
}

}  // namespace zentrix
