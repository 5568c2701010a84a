/*
 * Runs the self-update: it fetches a version description into the data folder, compares it with
 * the program's own four-part version, loads the notes for a newer version and, once the user
 * agrees, downloads, verifies, unpacks and installs the package. CheckForUpdate drives the whole
 * flow: SearchSteps does the search, the offer goes to the front end's dialog or to a plain
 * question, and Install runs the download, the unpacking and InstallUpdateFiles. Every transfer
 * goes through FetchUpdateFile, which takes either a web address or a local path. The description,
 * the notes, the package and the work folder are removed by TRemoveAtEnd guards however their
 * scope ends.
 */
#include "app/update_controller.h"

#include <filesystem>

#include "app/online_services.h"
#include "exchange/http_client.h"
#include "exchange/http_helpers.h"
#include "exchange/update_package.h"
#include "util/file_glob.h"
#include "util/files.h"
#include "util/format.h"
#include "util/program_folder.h"
#include "util/strings.h"
#include "version.h"

namespace zentrix {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDescriptionName = "SelfUpdates.inf";
constexpr const char* kWorkFolderName = "SelfUpdate";
constexpr const char* kNoNotes = "< Описание обновления не доступно >";
// The total number of tries DownloadPackage makes before it passes the last error on.
constexpr int kDownloadAttempts = 3;

// Errors such as a missing path are swallowed through the error_code overload, and remove_all
// takes a folder together with its contents.
void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

// Removes the file at the end of the scope, whatever happened.
struct TRemoveAtEnd {
    std::string path;
    ~TRemoveAtEnd() { RemoveQuietly(path); }
};

// The build's version as four numbers, so that its 4th word is the build number.
std::string FourPartVersion(const std::string& version) {
    std::string text = version;
    for (size_t parts = SplitAny(version, ".").size(); parts < 4; ++parts) text += ".0";
    return text;
}

}  // namespace

// The own version is worked out once, here; SetOwnVersion can replace it afterwards.
TUpdateController::TUpdateController(TSessionCore& core, TConfigController& config)
    : core_(core), config_(config), ownVersion_(FourPartVersion(kProgramVersion)) {}

std::string TUpdateController::ProgramFolder() const {
    if (!programFolder_.empty()) return programFolder_;
    // An empty programFolder_ means the default, which is looked up again on each call: the folder
    // of the running executable.
    return fs::path(ExecutablePath(nullptr)).parent_path().string();
}

void TUpdateController::SetTimeouts(long connectMs, long readMs) {
    connectMs_ = connectMs;
    readMs_ = readMs;
}

std::string TUpdateController::Address() const {
    // Surrounding blanks are trimmed, so a setting of only spaces comes out empty and SearchSteps
    // treats it as the service being off.
    return Trim(config_.Services().UpdateUrl);
}

int TUpdateController::LanguageId() {
    return core_.Settings().Options().Language;
}

std::string TUpdateController::DescriptionFile() const {
    return JoinPath(core_.Folder(), kDescriptionName);
}

int TUpdateController::FetchUpdateFile(const std::string& source, const std::string& target) const {
    // The target's folder is created first, so both the download and the copy below can write into
    // it.
    EnsureDirectory(fs::path(target).parent_path().string());
    if (IsWebUrl(source)) {
        THttpOptions o;
        o.caFile = config_.Services().CaFile;
        o.connectTimeoutMs = connectMs_;
        o.readTimeoutMs = readMs_;
        // Only verified TLS: a plain address is refused.
        HttpGetToFile(source, target, true, o);
        // The return value tells SearchSteps how to find the notes folder next to the description.
        return 0;
    }
    if (!FileExists(source)) throw EFileError(Format("Файл \"%s\" не найден!", {source}));
    // A local source is read in full and written through AtomicWriteFile; returning 1 marks the
    // address as a path.
    AtomicWriteFile(target, ReadFileBytes(source));
    return 1;
}

std::vector<std::string> TUpdateController::LoadNotes(const std::string& notesFolder,
                                                      const std::string& verId,
                                                      int languageId) const {
    // Each version gets its own temporary file in the data folder: verId "5.1" gives
    // "UpdDescr_5.1.txt".
    const std::string temporary = JoinPath(core_.Folder(), Format("UpdDescr_%s.txt", {verId}));
    TRemoveAtEnd removal{temporary};
    // A copy left over from an earlier run is cleared first, so that FileExists below only sees
    // what this call fetched.
    RemoveQuietly(temporary);
    // The candidate names are tried in order and the first that fetches wins. A failed try removes
    // whatever it left, so a partial file is never read.
    for (const std::string& name : UpdateNotesNames(verId, languageId)) {
        try {
            FetchUpdateFile(notesFolder + name, temporary);
            break;
        } catch (const std::exception&) {
            RemoveQuietly(temporary);
        }
    }
    // When no notes could be fetched or read, the single placeholder line is returned instead, so
    // missing notes never stop an update.
    if (FileExists(temporary)) {
        try {
            return ReadTextLines(temporary);
        } catch (const std::exception&) {
        }
    }
    return {kNoNotes};
}

TUpdateSearch TUpdateController::SearchSteps(const std::string& address, int languageId,
                                             bool progress) {
    // Progress only moves when the caller asks for it. The five step() calls below match the 5
    // steps of CheckForUpdate's progress scope.
    auto step = [&] {
        if (progress) core_.StepProgress();
    };
    TUpdateSearch s;
    // What an earlier installation could not remove.
    const std::string program = ProgramFolder();
    std::vector<std::string> leftovers;
    // Matches backups such as "x.~old" and "x.~old2" and staged copies ending in ".~new", which
    // InstallUpdateFiles leaves behind when it cannot remove them.
    for (const std::string& path : FindFilesLike(program, "", "")) {
        const std::string name = fs::path(path).filename().string();
        if (name.find(".~old") != std::string::npos || name.ends_with(".~new"))
            leftovers.push_back(path);
    }
    DeleteFiles(leftovers);
    step();
    s.ownVersion = ownVersion_;
    step();
    // This check comes after the cleanup, so leftovers are removed even when the update service is
    // off.
    if (address.empty()) throw EUpdateError(config_.ServiceOffText(TOnlineService::Update));
    const int way = FetchUpdateFile(address, DescriptionFile());
    step();
    s.data = ReadUpdateVersionData(DescriptionFile(), s.ownVersion);
    step();
    s.available = UpdateAvailable(s.data, s.ownVersion);
    if (s.available) {
        // The version id is checked before LoadNotes and Install use it in file names.
        RequireSafeVersionText(s.data.VerId);
        // The notes folder sits beside the description: for a path such as
        // "/mnt/upd/SelfUpdates.inf" it is "/mnt/upd/UpdDescr/"; for a web address it is the URL's
        // base path plus "UpdDescr/".
        const std::string notesFolder =
            way == 0 ? UrlBasePath(address) + "UpdDescr/"
                     : (fs::path(address).parent_path() / "UpdDescr").string() + "/";
        s.notes = LoadNotes(notesFolder, s.data.VerId, languageId);
    }
    step();
    return s;
}

TUpdateSearch TUpdateController::Search(const std::string& address, int languageId) {
    // No progress is shown; the guard removes the fetched description whether the search returns
    // or throws.
    TRemoveAtEnd removal{DescriptionFile()};
    return SearchSteps(address, languageId, false);
}

TActionValue<int> TUpdateController::CheckForUpdate(const std::string& address, bool silent,
                                                    int languageId) {
    TRemoveAtEnd removal{DescriptionFile()};
    int result = kNothing;
    try {
        TUpdateSearch s;
        try {
            // The busy and progress scopes end with this block, before the dialog is shown.
            TBusyScope busy(core_, "Поиск доступных обновлений...");
            TProgressScope progress(core_, "Поиск доступных обновлений...", 5);
            s = SearchSteps(address, languageId, true);
        } catch (const std::exception& e) {
            // The start's check is silent unless failures are noted for the status bar.
            if (!silent || core_.QuietFailures())
                return {core_.ReportFailure("Ошибка поиска обновлений!\n\n%s", e), kFailed};
            // A silent failure gives kFailed with an empty error.
            return {{}, kFailed};
        }
        if (!s.available) {
            if (!silent) core_.InfoBox("Обновлений не найдено!");
            return {{}, kNothing};
        }
        const TUpdateOffer offer{s.ownVersion, s.data, s.notes};
        // The front end's update dialog, or the question.
        const std::optional<bool> answer = core_.Ui().OfferUpdate(offer);
        const bool install =
            answer ? *answer
                   : core_.Confirm(Format("Найдена новая версия программы: %s\n\nУстановить?",
                                          {s.data.Description}));
        if (!install) return {{}, kNothing};
        try {
            Install(s.data);
            result = kInstalled;
        } catch (const std::exception& e) {
            return {core_.ReportFailure("Ошибка установки обновления!\n\n%s", e), kFailed};
        }
        // The restart warning appears only after Install has returned without throwing.
        core_.WarningBox(Format("Установка обновления \"%s\" успешно выполнена.\n\nДля завершения "
                                "установки необходимо перезапустить программу!",
                                {s.data.Description}),
                         "Внимание!");
    } catch (const std::exception& e) {
        // Catches failures outside the two inner blocks, such as those raised by the dialog or by
        // the message boxes.
        return {core_.ReportFailure("Ошибка системы самообновления программы!\n\n%s", e), kFailed};
    }
    return {{}, result};
}

int TUpdateController::StartupCheck() {
    // Nothing is checked unless both the AutoUpdates option and the update service are set.
    if (!core_.Settings().Options().AutoUpdates ||
        !ServiceSet(config_.Services(), TOnlineService::Update))
        return kNothing;
    return CheckForUpdate(Address(), true, LanguageId()).value;
}

void TUpdateController::SetAutoUpdates(bool on) {
    core_.Settings().Options().AutoUpdates = on;
    core_.StoreOption(&TMainOptions::AutoUpdates);
}

void TUpdateController::DownloadPackage(const TUpdateVersionData& data,
                                        const std::string& package) {
    // Each attempt first removes the package left by the previous one. A failed checksum counts as
    // a failed attempt, so two bad fetches followed by a good third still return normally.
    for (int attempt = 1;; ++attempt) {
        try {
            RemoveQuietly(package);
            FetchUpdateFile(data.DownloadUrl, package);
            // A fetch that returns without creating the file still counts as a failure.
            if (!FileExists(package)) throw EFileError(Format("Файл \"%s\" не найден!", {package}));
            CheckPackageSums(package, data.ChecksumCRC32, data.ChecksumSHA256);
            return;
        } catch (const std::exception&) {
            if (attempt >= kDownloadAttempts) throw;
        }
    }
}

void TUpdateController::Install(const TUpdateVersionData& data) {
    // The 14 progress steps are the sum of the StepProgress calls below: 1+1+1+3+1+1+2+4.
    TBusyScope busy(core_, Format("Загрузка и установка обновления \"%s\"...", {data.VerId}));
    TProgressScope progress(core_,
                            Format("Загрузка и установка обновления \"%s\"...", {data.VerId}), 14);
    // Refused before anything is downloaded: an unsafe offer, a folder that cannot be written.
    RequireInstallableOffer(data);
    const std::string program = ProgramFolder();
    RequireWritableProgramFolder(program);
    core_.StepProgress();

    const std::string work = JoinPath(core_.Folder(), kWorkFolderName);
    const std::string package = JoinPath(core_.Folder(), Format("SelfUpdate_%s.upd", {data.VerId}));
    // The guards remove both the work folder and the package on every exit. The work folder is
    // also cleared first, so that files from an earlier run do not get installed.
    TRemoveAtEnd workRemoval{work};
    TRemoveAtEnd packageRemoval{package};
    RemoveQuietly(work);
    EnsureDirectory(work);
    core_.StepProgress();

    DownloadPackage(data, package);
    core_.StepProgress();
    UnpackTarGz(package, work);
    core_.StepProgress(3);
    // The package is removed as soon as it is unpacked; its guard only matters when a step before
    // this one fails.
    RemoveQuietly(package);
    core_.StepProgress();
    std::error_code ec;
    // An unpacking that yields nothing is reported as a missing file.
    if (fs::is_empty(work, ec))
        throw EFileError(Format("Файл \"%s\" не найден!", {JoinPath(work, "*.*")}));
    core_.StepProgress();

    TInstallPlan plan;
    plan.workFolder = work;
    plan.programFolder = program;
    plan.dataFolder = core_.Folder();
    // Each delete list merges the global entries with the program-specific ones.
    plan.deleteBefore = UpdateList(data.global.DeleteBefore, data.program.DeleteBefore);
    plan.deleteAfter = UpdateList(data.global.DeleteAfter, data.program.DeleteAfter);
    core_.StepProgress(2);
    InstallUpdateFiles(plan);
    core_.StepProgress(4);
}

}  // namespace zentrix
