/*
 * Builds the session from one core and a chain of controllers, each taking references to those
 * built before it, then runs the start. Initialize takes the data folder's exclusive hold before
 * anything is read, so a refused copy loads nothing, and a refusal stays final for the session.
 * One Watcher subscription keeps the status-bar panels current. The destructor closes the stakes
 * file while every member still exists.
 */
#include "app/session.h"

#include "core/game.h"
#include "util/files.h"
#include "util/program_folder.h"

namespace zentrix {

namespace {

// The second reason's example speaks of where this platform keeps programs.
const char* const kExclusiveAccessMessage =
    "Невозможно получить монопольный доступ к файлам данных!\n\nВозможные причины данной "
    "ошибки: \n\n1) Вы пытаетесь запустить вторую копию программы из одного и того же каталога. "
    "Корректная работа нескольких копий программы возможна только из разных каталогов.\n\n2) Для "
    "программы нет прав на запись в том каталоге, где она расположена. Например: обычному "
    "пользователю по умолчанию запрещена запись в /usr и /opt.\n\nПрограмма будет закрыта!";

}  // namespace

// Members are built in declaration order, not this list's order. Each controller here takes only
// members declared above it, so moving a declaration would hand out a reference to an unbuilt
// object. configSettings_ is default-built between core_ and config_.
TMainSession::TMainSession(std::string dataFolder, TUiPort& ui)
    : core_(std::move(dataFolder), ui),
      config_(core_, configSettings_),
      archive_(core_, configSettings_),
      combs_(core_, archive_, config_),
      stats_(core_, configSettings_, archive_, combs_),
      charts_(core_, archive_, stats_),
      views_(core_, config_, archive_, combs_, stats_),
      scenario_(core_, stats_, config_),
      ratings_(core_, stats_, scenario_),
      stakes_(core_, archive_, combs_, config_, ratings_),
      regulars_(core_, archive_, combs_, config_, stakes_),
      run_(core_, archive_, combs_, config_, stats_, stakes_, scenario_),
      download_(core_, archive_, config_),
      systems_(core_, combs_, config_, stakes_),
      catalog_(core_, config_, scenario_),
      systemsCatalog_(core_, config_, systems_) {
    // run_ is declared before systems_, so it gets the lookup here, once both exist, through a
    // lambda that reaches systems_ at each call.
    run_.SetSystemLookup([this](const TByteArray& numbers, TCombsArray& combs, std::string& text) {
        return systems_.Lookup(numbers, combs, text);
    });
    // The status bar's counts follow the changes of what they count.
    using C = TChange;
    // As a Watcher it runs after every session reaction to the same change, so the panels read
    // counts that are already updated.
    panelsSubscription_ = core_.Changes().Subscribe(
        TReaction::Watcher,
        {C::ArchiveLoaded, C::ArchiveEdited, C::ArchiveAppended, C::ReferenceDrawMoved,
         C::WorkingListChanged, C::StakesChanged, C::RatingsChanged},
        [this](const TChangeNote& note) { ShowPanels(note.change); }, "StatusPanels");
}

void TMainSession::ShowPanels(TChange change) {
    // Each list change rewrites only its own panel. The archive changes and ReferenceDrawMoved
    // fall to the default: ArchiveAppended, for example, refreshes Archive, NextDraw and
    // NextDrawNumbers.
    switch (change) {
        case TChange::WorkingListChanged:
            core_.SetStatusPanel(TStatusPanel::Combs, combs_.PanelText());
            return;
        case TChange::StakesChanged:
            core_.SetStatusPanel(TStatusPanel::Stakes, stakes_.PanelText());
            return;
        case TChange::RatingsChanged:
            core_.SetStatusPanel(TStatusPanel::Ratings, ratings_.CountText());
            return;
        default:
            core_.SetStatusPanel(TStatusPanel::Archive, archive_.ArchivePanelText());
            core_.SetStatusPanel(TStatusPanel::NextDraw, archive_.NextDrawPanelText());
            core_.SetStatusPanel(TStatusPanel::NextDrawNumbers, archive_.NextDrawNumbersText());
            return;
    }
}

// The body runs before any member is destroyed, so stakes_ closes while dataLock_, which is
// destroyed before it, is still open.
TMainSession::~TMainSession() {
    stakes_.Close();
}

TActionResult TMainSession::LoadWindowSettings() {
    try {
        core_.Settings().Load();
        return {};
    } catch (const std::exception& e) {
        return core_.ReportFailure("Ошибка загрузки параметров программы!\n\n%s", e);
    }
}

bool TMainSession::TryDataLock(std::chrono::milliseconds wait) {
    if (dataLock_.IsOpen()) return true;
    if (lockRefused_) return false;
    try {
        RequireWritableFolder(core_.Folder());
        dataLock_.Open(core_.FilePath(".lsk"), wait);
    } catch (const EFileError& e) {
        lockRefused_ = true;
        // Busy only when the exception's dynamic type is ELockBusy; any other EFileError leaves it
        // false.
        lockBusy_ = dynamic_cast<const ELockBusy*>(&e) != nullptr;
        lockError_ = e.what();
        return false;
    }
    // This runs only once the hold is ours, so no other copy can be mid-save with these
    // temporaries.
    RemoveStaleTemporaries(core_.Folder());
    return true;
}

bool TMainSession::AcquireDataLock() {
    if (TryDataLock()) return true;
    core_.ErrorBox(kExclusiveAccessMessage);
    return false;
}

TActionValue<bool> TMainSession::OpenStakes() {
    // Without the hold the default value comes back. When stakes_ is already open, the result
    // stays empty and the value is true.
    if (!dataLock_.IsOpen()) return {};
    TActionResult opened;
    if (!stakes_.IsOpen()) opened = stakes_.Open(dataLock_);
    return {std::move(opened), stakes_.IsOpen()};
}

bool TMainSession::Initialize(const TStartupSwitches& switches) {
    try {
        core_.ShowStatus("Инициализация...");
        combs_.InitArrays();
        MatchTables();
        archive_.SetDrawsOffset(0);
        // Without the hold the start returns false with nothing read and the status cleared.
        if (!AcquireDataLock()) {
            core_.ShowStatus({});
            return false;
        }
        // Each failure of the start is shown; the program goes on with what loaded.
        (void)OpenStakes();
        (void)archive_.LoadArchive();
        const TConfigSettings& s = config_.Settings();
        (void)combs_.GenerateCombs(true, s.generateMode, s.generateParameters);
        (void)core_.Announce(TChange::SessionStarted);
        (void)ratings_.Load();
        // Draws that arrived while the program was closed complete their stakes.
        stakes_.Check();
        (void)regulars_.Load();
        (void)scenario_.LoadWorkingFile();
        // With loadOnly alone, the download runs and the prefetch is skipped; loadOnly with
        // fullRefresh runs both; without loadOnly, only the prefetch runs.
        if (switches.loadOnly) (void)download_.DrawsDownload();
        // A start only to download draws ends before the full-set files.
        if (!switches.loadOnly || switches.fullRecreate || switches.fullRefresh)
            (void)stats_.PrefetchsAtStart(switches.fullRecreate, switches.fullRefresh);
    } catch (const std::exception& e) {
        (void)core_.ReportFailure("Ошибка инициализации программы!\n\n%s", e);
    }
    // Reached after a caught failure too, so the start clears its status and returns true.
    core_.ShowStatus({});
    return true;
}

}  // namespace zentrix
