/*
 * Manages the local folder of systems and plays a system as stakes. ReloadLocal rebuilds local_
 * and its display rows and announces SystemsChanged; SaveDownloaded, DeleteDownloaded and
 * SaveGenerated without an explicit path call it after writing. Play runs in two steps:
 * PreparePlay finds the folder's system for the working list's numbers and fills the dialog's
 * defaults, then Play turns that system's combinations into stakes appended after a separator and
 * checks them. Generation validates the target path through GeneratedPath before the search and
 * again at the save, and writes only a system that MeetsWheelGoal accepts.
 */
#include "app/systems_controller.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <unordered_set>

#include "stakes/stake_make.h"
#include "stakes/system_store.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/program_folder.h"

namespace zentrix {

namespace {

// Packs the combination's bytes into one 64-bit value, first byte highest, so bytes beyond the
// last eight push the earliest ones out; e.g. {1,2,3} gives 0x010203.
struct TCombHash {
    size_t operator()(const TComb& c) const {
        uint64_t v = 0;
        for (uint8_t b : c) v = v << 8 | b;
        return std::hash<uint64_t>()(v);
    }
};

// Only a system the exact checker passed for the goal is written; nothing otherwise.
void WriteGeneratedSystem(const TWheelGoal& goal, const TCombsArray& system,
                          const std::string& path) {
    // The check runs before the write, so a rejected system leaves any existing file at the path
    // untouched.
    if (!MeetsWheelGoal(goal, system))
        throw EZentrix("Построенная система не дает заданной гарантии");
    WriteTextLines(path, SystemFileLines(system));
}

}  // namespace

TSystemsController::TSystemsController(TSessionCore& core, TCombsController& combs,
                                       TConfigController& config, TStakesController& stakes)
    : core_(core), combs_(combs), config_(config), stakes_(stakes) {}

bool TSystemsController::Lookup(const TByteArray& numbers, TCombsArray& combs,
                                std::string& nameOrMessage) const {
    try {
        return FindLocalSystem(Folder(), numbers, combs, nameOrMessage);
    } catch (const std::exception& e) {
        // On a read failure the combinations are emptied and the name becomes the failure text, so
        // the caller gets false and a message instead of an exception.
        combs.clear();
        nameOrMessage = Format(kSystemReadFailure, {ErrorText(e)});
        return false;
    }
}

bool TSystemsController::Toggle() {
    TBusyScope busy(core_, "Подождите пожалуйста...");
    // The option is flipped through a reference into the settings and stored at once; the reload
    // then follows the new state and gives an empty list when switched off.
    bool& shown = core_.Settings().Options().SystemsEnabled;
    shown = !shown;
    core_.StoreOption(&TMainOptions::SystemsEnabled);
    ReloadLocal();
    return shown;
}

void TSystemsController::ReloadLocal() {
    local_ = Enabled() ? LocalSystems() : std::vector<TLocalSystem>{};
    localRows_.clear();
    for (const TLocalSystem& system : local_) {
        std::string count;
        try {
            // Each file is read only to count its combinations; an unreadable file marks just its
            // own row.
            count = std::to_string(ReadSystemFile(system.path, system.numbers).size());
        } catch (const std::exception&) {
            count = "ошибка";
        }
        // The count of numbers is shown with two digits, e.g. 8 as "08"; a negative block or id
        // gives an empty cell.
        localRows_.push_back({system.name, Format("%.2d", {system.numbers}),
                              system.block >= 0 ? std::to_string(system.block) : "",
                              system.id >= 0 ? std::to_string(system.id) : "", count});
    }
    (void)core_.Announce(TChange::SystemsChanged);
}

std::optional<std::string> TSystemsController::SaveDownloaded(
    const TSystemInfo& system, const std::vector<std::string>& lines,
    const std::vector<TSystemInfo>& others) {
    const std::string path =
        WriteSystemFile(Folder(), system.nums, system.olap, system.id, system.created, lines);
    // When no file resulted, the other systems are kept and no reload happens.
    if (!FileExists(path)) return std::nullopt;
    // The other systems are deleted only after the new file exists, so a failed write keeps them.
    for (const TSystemInfo& other : others)
        DeleteSystemFile(Folder(), other.nums, other.olap, other.id);
    ReloadLocal();
    return path;
}

void TSystemsController::DeleteDownloaded(const TSystemInfo& system) {
    DeleteSystemFile(Folder(), system.nums, system.olap, system.id);
    ReloadLocal();
}

bool TSystemsController::CanPlay() const {
    // Playing needs no operation in progress, the page switched on, a non-empty working list and
    // open stakes.
    return core_.NotBusy() && Enabled() && !combs_.Combs().empty() && stakes_.IsOpen();
}

TActionValue<std::optional<TSystemsController::TPlay>> TSystemsController::PreparePlay(bool whole) {
    if (!CanPlay()) return {};
    TPlay play;
    play.whole = whole;
    {
        TBusyScope busy(core_, "Подождите пожалуйста...");
        TByteArray numbers;
        // The numbers used by the working list are collected; their count is the N that the system
        // must be for.
        CollectNumbers(combs_.Combs(), combs_.Combs().size(), numbers);
        play.numbers = int(numbers.size());
        try {
            // When no system is found, FindLocalSystem's name output holds the message, which is
            // shown with kNoSystemFoundHint appended.
            if (!FindLocalSystem(Folder(), numbers, play.combs, play.name))
                return {core_.Fail(play.name + kNoSystemFoundHint), {}};
        } catch (const std::exception& e) {
            return {core_.ReportFailure(kSystemReadFailure, e), {}};
        }
    }
    // The fields are filled after the busy scope ends; the comment names N, the system and the
    // play mode.
    play.fields = stakes_.NewStakeFields(std::nullopt);
    play.fields.comment = Format(whole ? "Системная игра для %d чисел [вся система]: %s"
                                       : "Системная игра для %d чисел [комбинации]: %s",
                                 {play.numbers, play.name});
    return {{}, std::move(play)};
}

TActionValue<int> TSystemsController::Play(const TPlay& play, const TStakeDialogFields& fields) {
    if (!stakes_.IsOpen()) return {core_.Fail(kStakesNotOpen), -1};
    std::string comment;
    try {
        // The dialog's fields are checked first; an EZentrix becomes a message and -1, with no
        // stake made.
        comment = CheckMultiStakeFields(fields);
    } catch (const EZentrix& e) {
        return {core_.Fail(e.what()), -1};
    }
    const TCombsArray& list = combs_.Combs();
    // FindComb's byte-for-byte test, with the list hashed once rather than scanned per ticket.
    std::unordered_set<TComb, TCombHash> inList;
    // Only the filtered mode needs the set; the whole mode plays every combination of the system.
    if (!play.whole) inList.insert(list.begin(), list.end());
    // The stakes record the system's combination count in the whole mode and the working list's
    // count otherwise; e.g. a 12-line system played on a 30-line list records 12 or 30.
    const int32_t selection = int32_t(play.whole ? play.combs.size() : list.size());
    std::vector<TStakeRec> made;
    for (TComb comb : play.combs) {
        // Each combination is sorted on a copy, so the byte-for-byte lookup and the stake both see
        // the numbers in sorted order.
        SortComb(comb);
        if (!play.whole && !inList.count(comb)) continue;
        made.push_back(
            NewStake(config_.Data(), kStakeSystem, int32_t(fields.draw), selection, comb, comment));
    }
    TActionResult result;
    // The count taken before appending marks where the new stakes begin, for Made.
    const int64_t first = stakes_.Count();
    {
        TBusyScope busy(core_, "Создание ставок...");
        try {
            // The separator is appended even when no combination matched.
            stakes_.AppendSeparator();
            if (!made.empty()) stakes_.AppendRecords(made, int(fields.draws));
        } catch (const std::exception& e) {
            result = core_.ReportFailure("Ошибка добавления записи в файл ставок!\n\n%s", e);
        }
    }
    const bool appended = result.Ok();
    // Stakes are checked only when some were appended, and a failed check becomes the returned
    // result.
    if (appended && !made.empty()) result = stakes_.CheckStakes().result;
    stakes_.Made(first, appended && !made.empty());
    // The count is -1 only when appending failed; when no combination matched, the count is 0.
    return {std::move(result), appended ? int(made.size()) : -1};
}

TWheelCheck TSystemsController::CheckLocal(const TLocalSystem& system) const {
    return CheckWheel(system.numbers, ReadSystemFile(system.path, system.numbers));
}

TWheelCheck TSystemsController::CheckWorkingList() const {
    TByteArray numbers;
    // Reads the working list as a system: its numbers go into numbers, and their count is the N
    // passed to CheckWheel.
    const TCombsArray tickets = ListAsSystem(combs_.Combs(), numbers);
    return CheckWheel(int(numbers.size()), tickets);
}

std::string TSystemsController::GeneratedPath(const TWheelGoal& goal, const std::string& out,
                                              bool replace) const {
    // The goal is checked before anything about the path.
    CheckWheelGoal(goal);
    const std::string path = out.empty() ? JoinPath(Folder(), GeneratedSystemFileName(goal)) : out;
    // One of the data folder's own files is refused first, as every writer refuses it.
    core_.SaveUserFile(path, [] {});
    // A system under a name for another N would be played for the wrong numbers.
    const std::string name = std::filesystem::path(path).filename().string();
    // A name that parses as a system file must carry the goal's N; any other name passes this
    // test.
    if (const std::optional<TLocalSystem> named = ParseSystemFileName(name);
        named && named->numbers != goal.numbers)
        throw EZentrix(
            Format("Имя файла \"%s\" - для системы на %d чисел, а строится система на %d",
                   {name, named->numbers, goal.numbers}));
    if (out.empty()) {
        // For the default path, any system already in the folder for N refuses the build.
        if (const std::optional<TLocalSystem> other = LocalSystemFor(Folder(), goal.numbers))
            throw EZentrix(Format("В папке \"%s\" уже есть система для %d чисел: \"%s\"",
                                  {kSystemsFolderName, goal.numbers, other->name}));
    } else if (std::error_code ec; std::filesystem::symlink_status(path, ec).type() !=
                                   std::filesystem::file_type::not_found) {
        // symlink_status makes a dangling link count as an existing file; replacing it needs
        // replace and a path outside the data folder.
        if (!replace) throw EZentrix(Format("Файл \"%s\" уже существует", {path}));
        if (IsInsideFolder(core_.Folder(), path))
            throw EZentrix(Format("Файл \"%s\" в папке данных программы не заменяется", {path}));
    }
    // The folder is looked at before the search, not after it.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A default systems folder that does not exist yet is judged by the data folder in its place.
    if (std::error_code ec; out.empty() && !std::filesystem::exists(folder, ec))
        folder = core_.Folder();  // made at the save
    // A bare file name has an empty parent, which stands for the current directory.
    if (folder.empty()) folder = ".";
    if (std::error_code ec; !std::filesystem::is_directory(folder, ec))
        throw EZentrix(Format("Папка \"%s\" не найдена", {folder.string()}));
    // Creating a file needs both write and search permission on the directory; errno carries the
    // reason into the message.
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        throw EZentrix(Format("В папку \"%s\" нельзя записать: %s",
                              {folder.string(), SystemErrorText(errno)}));
    return path;
}

std::string TSystemsController::SaveGenerated(const TWheelGoal& goal, const TCombsArray& system,
                                              const std::string& out, bool replace) {
    const std::string path = GeneratedPath(goal, out, replace);
    // The folder is created only for the default path; the folder of an explicit path must already
    // exist.
    if (out.empty()) EnsureDirectory(Folder());
    core_.SaveUserFile(path, [&] { WriteGeneratedSystem(goal, system, path); });
    // Only the default path reloads the list, since a file written elsewhere is not in the
    // folder's listing.
    if (out.empty()) ReloadLocal();
    return path;
}

TSystemsController::TGenerated TSystemsController::Generate(const TWheelGoal& goal,
                                                            const std::string& out, bool replace,
                                                            const TWheelSearchOptions& options) {
    // Refused before the search rather than after it.
    (void)GeneratedPath(goal, out, replace);
    TGenerated generated;
    {
        TBusyScope busy(core_, "Построение системы...");
        // The search runs under a busy status; SaveGenerated checks the path again afterwards, so
        // a change made during the search is still caught.
        generated.search = SearchWheel(goal, options);
    }
    generated.path = SaveGenerated(goal, generated.search.system, out, replace);
    return generated;
}

}  // namespace zentrix
