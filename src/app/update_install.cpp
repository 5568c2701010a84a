/*
 * Installs an unpacked update package over the program folder all or nothing. TInstaller::Run
 * first lists and checks everything (the package's files, their target paths and the delete lists)
 * and drops any path that belongs to the data folder; only then does it stage copies named
 * "name.~new" beside their targets and swap them in by renames, moving each replaced or deleted
 * file aside under a ".~old" name. Every rename is recorded in journal_, so a failure replays the
 * journal backwards, removes the staged copies and the folders it made, and adds any rename it
 * could not reverse to the error. The backups are removed only after every step has succeeded.
 */
#include "app/update_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "exchange/update_description.h"
#include "stakes/system_file.h"
#include "util/files.h"
#include "util/format.h"
#include "util/program_folder.h"
#include "util/strings.h"

namespace zentrix {

namespace fs = std::filesystem;

namespace {

// Joins the action, the path and the system's text for the error number into one message.
EFileError SystemFailure(const std::string& what, const std::string& path, int error) {
    return EFileError(Format("%s \"%s\"\n\n%s", {what, path, SystemErrorText(error)}));
}

// "a/b" with no absolute start, no ".." and no empty name.
std::string SafeRelative(const std::string& name) {
    // Both slash kinds separate parts and "." parts are dropped: "a\\./b" gives "a/b". "../x" and
    // "/etc/x" are refused, and so is "." alone, because it leaves no parts.
    std::vector<std::string> parts;
    for (const std::string& part : SplitAny(name, "/\\")) {
        if (part == "..")
            throw EUpdateError("Недопустимое имя файла в описании обновления: " + name);
        if (part != ".") parts.push_back(part);
    }
    if (parts.empty() || name.front() == '/' || name.front() == '\\')
        throw EUpdateError("Недопустимое имя файла в описании обновления: " + name);
    return Join(parts, "/");
}

// lstat does not follow a symbolic link, so a link is reported as a link rather than as what it
// points to.
bool LStat(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st) == 0;
}

// Flushes a staged copy to disk before any rename swaps it in; if the file cannot be opened, it is
// skipped without an error.
void SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class TInstaller {
  public:
    TInstaller(const TInstallPlan& plan, const TInstallFaultHook& fault)
        : plan_(plan), fault_(fault) {}

    std::vector<std::string> Run() {
        // Checked again here because InstallUpdateFiles can be called without going through
        // TUpdateController::Install.
        RequireWritableProgramFolder(plan_.programFolder);
        Collect();
        // Checked throws on an unsafe name before anything has changed; listed names that land in
        // the data folder are dropped.
        for (const std::string& name : plan_.deleteBefore)
            if (std::string path = Checked(name); !IsUserData(path))
                deleteBefore_.push_back(std::move(path));
        for (const std::string& name : plan_.deleteAfter)
            if (std::string path = Checked(name); !IsUserData(path))
                deleteAfter_.push_back(std::move(path));
        try {
            Stage();
            for (const std::string& path : deleteBefore_) Remove(path);
            // staged_[i] belongs to files_[i] because Stage pushes its entries in the order of
            // files_.
            for (size_t i = 0; i < files_.size(); ++i) Place(staged_[i], Target(files_[i]));
            for (const std::string& path : deleteAfter_) Remove(path);
        } catch (...) {
            // When the undo restored everything, the original error is rethrown as it is;
            // otherwise it is rethrown inside a nested try so that its message can be read and
            // wrapped together with the list of problems.
            const std::string problems = Undo();
            if (problems.empty()) throw;
            try {
                throw;
            } catch (const std::exception& e) {
                throw EFileError(std::string(e.what()) + "\n\nНе удалось восстановить файлы:\n" +
                                 problems);
            }
        }
        // The old files go; one that cannot be removed now is removed by the next check.
        for (const std::string& backup : backups_) {
            // A failed removal is ignored; SearchSteps removes the ".~old" leftover on the next
            // check.
            std::error_code ec;
            fs::remove(backup, ec);
        }
        return files_;
    }

  private:
    std::string Target(const std::string& relative) const {
        return JoinPath(plan_.programFolder, relative);
    }

    // A package made from a folder the program ran in holds its data too: not program files.
    bool IsUserData(const std::string& path) const {
        // An empty data folder turns this protection off.
        const std::string& data = plan_.dataFolder;
        return !data.empty() &&
               (IsProgramDataFile(data, path) || IsInsideFolder(SystemsFolder(data), path));
    }

    void Collect() {
        std::error_code ec;
        // symlink_status does not follow links, so a link inside the package refuses the whole
        // package. An iteration error ends the loop and is raised after it.
        for (auto it = fs::recursive_directory_iterator(plan_.workFolder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::file_status st = it->symlink_status();
            const std::string relative = fs::relative(it->path(), plan_.workFolder).string();
            if (fs::is_directory(st)) continue;
            if (!fs::is_regular_file(st))
                throw EUpdateError("В пакете обновления не файл: " + relative);
            if (!IsUserData(Target(relative))) files_.push_back(relative);
        }
        if (ec) throw SystemFailure("Ошибка чтения папки", plan_.workFolder, ec.value());
        // Sorting gives a fixed install order; each target is checked before anything is written.
        std::sort(files_.begin(), files_.end());
        for (const std::string& relative : files_) CheckTarget(relative);
    }

    // The program folder's path of a listed name, which must stay inside it.
    std::string Checked(const std::string& name) {
        const std::string path = Target(SafeRelative(name));
        // Only the parent folder is compared, because the name itself may be missing.
        if (!IsInsideFolder(plan_.programFolder, fs::path(path).parent_path().string()))
            throw EUpdateError(
                "Имя файла в описании обновления ведет за пределы папки программы: " + name);
        return path;
    }

    // Every folder on the way is a real folder (or missing), the target a file (or missing).
    void CheckTarget(const std::string& relative) const {
        // Walks the target one part at a time; the first missing part ends the check, since
        // everything below it will be created. For "lib/x.so", "lib" must be a real folder and
        // "x.so", if present, a regular file.
        std::string path = plan_.programFolder;
        const std::vector<std::string> parts = SplitAny(relative, "/");
        for (size_t i = 0; i < parts.size(); ++i) {
            path = JoinPath(path, parts[i]);
            struct stat st {};
            if (!LStat(path, st)) return;
            const bool last = i + 1 == parts.size();
            if (last ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode))
                throw EUpdateError(
                    Format("Файл \"%s\" нельзя заменить: в папке программы на его месте %s.",
                           {relative, S_ISLNK(st.st_mode) ? "символическая ссылка"
                                      : S_ISDIR(st.st_mode) ? "папка"
                                                            : "не обычный файл"}));
        }
    }

    void Stage() {
        for (const std::string& relative : files_) {
            const fs::path target = Target(relative);
            MakeFolders(target.parent_path());
            // A stale staged copy is removed first. The name is pushed to staged_ before copying,
            // so Undo also removes a partial copy.
            const std::string staged = target.string() + ".~new";
            std::error_code ec;
            fs::remove(staged, ec);
            staged_.push_back(staged);
            if (fault_) fault_(staged);
            fs::copy_file(fs::path(plan_.workFolder) / relative, staged, ec);
            if (ec) throw SystemFailure("Ошибка копирования файла", relative, ec.value());
            SyncFile(staged);
        }
    }

    void MakeFolders(const fs::path& folder) {
        std::vector<fs::path> missing;
        // Walks upward until it reaches an existing folder or the program folder, collecting the
        // missing ones; they are then created top-down and recorded so that Undo removes them
        // deepest first.
        for (fs::path p = folder; !p.empty() && p != plan_.programFolder && !fs::exists(p);
             p = p.parent_path())
            missing.push_back(p);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(it->c_str(), 0755) != 0)
                throw SystemFailure("Не удалось создать папку", it->string(), errno);
            createdFolders_.push_back(it->string());
        }
    }

    std::string BackupName(const std::string& path) const {
        std::string backup = path + ".~old";
        // With "a.~old" and "a.~old1" already present, the result is "a.~old2".
        for (int i = 1; fs::exists(fs::symlink_status(backup)); ++i)
            backup = Format("%s.~old%d", {path, i});
        return backup;
    }

    void Rename(const std::string& from, const std::string& to) {
        if (fault_) fault_(to);
        if (::rename(from.c_str(), to.c_str()) != 0)
            throw SystemFailure("Ошибка замены файла", to, errno);
        // An entry is recorded only after the rename succeeds, so Undo reverses only moves that
        // really happened.
        journal_.push_back({from, to});
    }

    void Remove(const std::string& path) {
        struct stat st {};
        // A missing path or a folder is skipped. An existing file is moved aside rather than
        // deleted, so Undo can bring it back.
        if (!LStat(path, st) || S_ISDIR(st.st_mode)) return;
        const std::string backup = BackupName(path);
        Rename(path, backup);
        backups_.push_back(backup);
    }

    void Place(const std::string& staged, const std::string& target) {
        // The old target is moved aside first, then the staged copy is renamed into its place.
        Remove(target);
        Rename(staged, target);
    }

    // Every rename reversed, the staged copies and the folders made removed; the problems met.
    std::string Undo() {
        std::string problems;
        // Reverse order matters: Place's staged-to-target rename is undone before the
        // target-to-backup rename, so the old file returns to a free name.
        for (auto it = journal_.rbegin(); it != journal_.rend(); ++it)
            if (::rename(it->to.c_str(), it->from.c_str()) != 0)
                problems += it->to + ": " + SystemErrorText(errno) + "\n";
        std::error_code ec;
        for (const std::string& staged : staged_) fs::remove(staged, ec);
        for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it)
            ::rmdir(it->c_str());
        return problems;
    }

    struct TMove {
        std::string from, to;
    };
    // References only: the plan and the hook must outlive the installer, which InstallUpdateFiles
    // keeps for the duration of Run.
    const TInstallPlan& plan_;
    const TInstallFaultHook& fault_;
    std::vector<std::string> files_, staged_, deleteBefore_, deleteAfter_, backups_,
        createdFolders_;
    std::vector<TMove> journal_;
};

}  // namespace

void RequireWritableProgramFolder(const std::string& programFolder) {
    try {
        // Only EFileError gets the advice; any other exception passes through unchanged.
        RequireWritableFolder(programFolder);
    } catch (const EFileError& e) {
        throw EUpdateError(Format(
            "Нет прав на запись в папку программы \"%s\" (%s).\n\nВероятно, программа установлена "
            "для всех пользователей системы: обновите ее средствами системы (менеджером "
            "пакетов) или от имени администратора, либо установите программу в свою папку.",
            {programFolder, std::string(e.what())}));
    }
}

std::vector<std::string> InstallUpdateFiles(const TInstallPlan& plan,
                                            const TInstallFaultHook& fault) {
    return TInstaller(plan, fault).Run();
}

}  // namespace zentrix
