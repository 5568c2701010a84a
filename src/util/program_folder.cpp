/*
 * Works out where the program keeps its data and which paths belong to it. ResolveDataFolder takes
 * the folder from an explicit option, an environment variable or ChooseDataFolder's fallbacks,
 * then creates or checks it and returns it absolute. Path tests go through RealPath, which
 * resolves links even to files not made yet, and IsUnder, which compares whole path components.
 * RemoveStaleTemporaries scans the data folder and its Prefetchs folder, deleting only regular
 * files whose save target is an own name.
 */
#include "util/program_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "util/errors.h"
#include "util/files.h"

namespace zentrix {

namespace fs = std::filesystem;

namespace {

// Links and ".." resolved as far as the path exists, the rest normalized; a link to a file not
// made yet counts as that file.
fs::path RealPath(const std::string& path) {
    // Links are followed by hand, up to 40 hops, because weakly_canonical alone cannot resolve a
    // link whose target does not exist yet; a relative target is resolved from the link's folder.
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    fs::path canonical = fs::weakly_canonical(p, ec);
    // If weakly_canonical fails, the path is only normalized lexically.
    p = ec ? p.lexically_normal() : canonical;
    // Drops a trailing separator so "/data/" and "/data" compare equal; the root keeps its slash.
    if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    return p;
}

// Compares component by component: "/a/b" is under "/a" and under itself, but "/a/bc" is not under
// "/a/b".
bool IsUnder(const fs::path& base, const fs::path& path) {
    return std::mismatch(base.begin(), base.end(), path.begin(), path.end()).first == base.end();
}

// A file name a killed save may have left a temporary for: one of the folder's own files, a
// backup of one, a full-set file or the full-set files' layout record.
bool IsOwnName(const std::string& name, bool inPrefetchFolder) {
    // In the Prefetchs folder only the layout file and names of the form Zentrix_8x20_....dfc
    // count.
    const std::string program = kProgramName;
    if (inPrefetchFolder)
        return name == program + "_layout.txt" ||
               (name.rfind(program + "_", 0) == 0 && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".dfc") == 0);
    // The stakes file's journals (a rewrite's and a check's).
    if (name == program + ".~tmp" || name == program + ".~chk") return true;
    for (const char* extension : kProgramFileExtensions) {
        const std::string own = program + extension;
        if (name == own) return true;
        const std::string backup = own + ".bak";
        // A backup is an own name plus ".bak" and nothing but digits: ".bak" and ".bak12" match,
        // ".bak.old" does not.
        if (name.rfind(backup, 0) == 0 &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(backup.size()), name.end(),
                        [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

void RemoveTemporariesIn(const fs::path& folder, bool inPrefetchFolder) {
    std::error_code ec;
    // Iteration stops at the first error and removal errors are ignored, so each pass removes what
    // it can.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::optional<std::string> target = SaveTemporaryTarget(name);
        // Only names SaveTemporaryTarget maps to a target, and only targets IsOwnName accepts, are
        // removed.
        if (!target || !IsOwnName(*target, inPrefetchFolder)) continue;
        std::error_code statError;
        // symlink_status does not follow links, so links and folders with a temporary's name are
        // left in place.
        if (it->symlink_status(statError).type() == fs::file_type::regular)
            fs::remove(it->path(), statError);
    }
}

}  // namespace

std::string ResolveDataFolder(const std::optional<std::string>& dirOption,
                              const std::string& executablePath, bool create) {
    std::string folder;
    // An empty option or an empty variable counts as not given.
    if (dirOption && !dirOption->empty()) {
        folder = *dirOption;
    } else if (const char* env = std::getenv("ZENTRIX_DIR"); env && *env) {
        folder = env;
    } else {
        const fs::path exeDir = fs::path(executablePath).parent_path();
        const bool writable = !exeDir.empty() && ::access(exeDir.c_str(), W_OK) == 0;
        std::error_code ec;
        // If the working folder cannot be read, "." stands in for it.
        const fs::path working = fs::current_path(ec);
        folder = ChooseDataFolder(exeDir.string(), IsInstalledLayout(exeDir.string()), writable,
                                  std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                  ec ? std::string(".") : working.string());
    }
    // Without create, stat follows links, so a link to a folder is accepted; anything else that is
    // not a folder raises with ENOTDIR's text.
    if (create) {
        EnsureDirectory(folder);
    } else {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0)
            throw EFileError("Каталог данных " + folder + ": " + SystemErrorText(errno));
        if (!S_ISDIR(st.st_mode))
            throw EFileError("Каталог данных " + folder + ": " + SystemErrorText(ENOTDIR));
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    // Returns an absolute, lexically normalized path; if absolute fails, the folder is returned as
    // chosen.
    return ec ? folder : absolute.lexically_normal().string();
}

bool IsInstalledLayout(const std::string& executableFolder) {
    if (executableFolder.empty()) return false;
    const fs::path bin = fs::path(executableFolder).lexically_normal();
    // "/usr/bin/" normalizes with an empty last part, so the name is taken from the parent: "bin".
    const fs::path name = bin.has_filename() ? bin.filename() : bin.parent_path().filename();
    std::error_code ec;
    return name == "bin" && fs::is_directory(bin / ".." / "share" / "zentrix", ec);
}

std::string ChooseDataFolder(const std::string& executableFolder, bool installed,
                             bool executableFolderWritable, const char* xdgDataHome,
                             const char* home, const std::string& workingFolder) {
    if (!installed && executableFolderWritable && !executableFolder.empty())
        return executableFolder;
    // Example: installed, XDG_DATA_HOME unset and HOME=/home/u give
    // /home/u/.local/share/Zentrix_8x20; empty variables count as unset.
    const fs::path base = xdgDataHome && *xdgDataHome ? fs::path(xdgDataHome)
                          : home && *home             ? fs::path(home) / ".local" / "share"
                                                      : fs::path(workingFolder);
    return (base / kProgramName).string();
}

std::string ProgramFile(const std::string& folder, const std::string& extension) {
    return JoinPath(folder, std::string(kProgramName) + extension);
}

bool IsInsideFolder(const std::string& folder, const std::string& path) {
    return IsUnder(RealPath(folder), RealPath(path));
}

bool IsProgramDataFile(const std::string& folder, const std::string& path) {
    const fs::path real = RealPath(path);
    // An own file may itself be a link to a file elsewhere: that file is the own file too.
    for (const char* extension : kProgramFileExtensions)
        if (real == RealPath(ProgramFile(folder, extension))) return true;
    const std::string name = real.filename().string();
    // Backups and journals count only directly in the folder itself, compared after resolving both
    // paths.
    if (real.parent_path() == RealPath(folder) && IsOwnName(name, false)) return true;
    // Anything under the resolved Prefetchs folder counts, the folder itself included.
    return IsUnder(RealPath(JoinPath(folder, kPrefetchFolder)), real);
}

void RemoveStaleTemporaries(const std::string& folder) {
    // The data folder and its Prefetchs folder use different name rules.
    RemoveTemporariesIn(folder, false);
    RemoveTemporariesIn(fs::path(folder) / kPrefetchFolder, true);
}

std::string ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // /proc/self/exe gives the real file even when started through a link; argv0 may be relative
    // or a bare name.
    if (!ec) return p.string();
    return argv0 ? argv0 : "";
}

}  // namespace zentrix
