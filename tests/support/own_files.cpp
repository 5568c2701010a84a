/*
 * Names the data folder's own files and builds test fixtures around them. FillOwnFiles creates the
 * ones that are missing, and OwnFileTargets lists three ways to name each one, making a symbolic
 * link for the second way. Both take their names from OwnFileNames, so a name added there is
 * covered by both.
 */
#include "support/own_files.h"

#include <unistd.h>

#include <filesystem>

#include "stakes/ratings.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix::test {

namespace fs = std::filesystem;

namespace {

// The stakes file's journals: named, never made (a start would take one for a broken write).
bool IsJournal(const std::string& name) {
    return name == "Zentrix_8x20.~tmp" || name == "Zentrix_8x20.~chk";
}

}  // namespace

const std::vector<std::string>& OwnFileNames() {
    static const std::vector<std::string> names = {
        "Zentrix_8x20.ldr",  "Zentrix_8x20.ini",  "Zentrix_8x20.frm",     "Zentrix_8x20.flt",
        "Zentrix_8x20.lsk",  "Zentrix_8x20.lrt",  "Zentrix_8x20.lss",     "Zentrix_8x20.ltb",
        "Zentrix_8x20.~tmp", "Zentrix_8x20.~chk", "Zentrix_8x20.ldr.bak", "Zentrix_8x20.lsk.bak2",
        "Prefetchs/mine.lcv"};
    return names;
}

void FillOwnFiles(const std::string& folder) {
    for (const std::string& name : OwnFileNames()) {
        const fs::path path = fs::path(folder) / name;
        // symlink_status counts an existing link, even a dangling one, as present without
        // following it, so a link placed there is left as it is.
        if (IsJournal(name) || fs::exists(fs::symlink_status(path))) continue;
        // Needed for names in a subfolder, such as "Prefetchs/mine.lcv".
        fs::create_directories(path.parent_path());
        // The .lrt file gets one row saved through TRatingsFile; every other file is written
        // empty.
        if (path.extension() == ".lrt") {
            TRatingRec row;
            row.Comment = "Ставка";
            row.Stakes = 1;
            row.Histogram[0] = 1;
            TRatingsFile(path.string()).Save({row});
        } else {
            AtomicWriteFile(path.string(), "");
        }
    }
}

std::vector<std::string> OwnFileTargets(const std::string& folder, const std::string& elsewhere) {
    fs::create_directories(fs::path(folder) / "sub");
    std::vector<std::string> targets;
    for (const std::string& name : OwnFileNames()) {
        const std::string path = (fs::path(folder) / name).string();
        const std::string link =
            (fs::path(elsewhere) / ("link-" + fs::path(name).filename().string())).string();
        // symlink fails when the link already exists, so `elsewhere` must not hold these links
        // yet; the errno text goes into the EFileError.
        if (::symlink(path.c_str(), link.c_str()) != 0)
            throw EFileError(link + ": " + SystemErrorText(errno));
        // The third path goes into "sub" and back out with "..", so folder +
        // "/sub/../Zentrix_8x20.ini" names the same file as the first path.
        targets.insert(targets.end(), {path, link, folder + "/sub/../" + name});
    }
    return targets;
}

}  // namespace zentrix::test
