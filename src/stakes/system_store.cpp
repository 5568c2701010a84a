/*
 * Builds the file name of a downloaded system from its count of numbers, block and catalog id, and
 * writes, deletes and checks such files in the systems folder. WriteSystemFile stamps both file
 * times with the `created` date, converted from local time to whole seconds. SystemFileTimeIs
 * reads the stamp back and compares it through the same conversion, so a file is recognised as
 * written for that date only to the second.
 */
#include "stakes/system_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "stakes/system_file.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"

namespace zentrix {

namespace {

std::time_t ToTimeT(TDateTime local) {
    return static_cast<std::time_t>(LocalToUnixTime(local));
}

}  // namespace

std::string SystemFileName(int nums, int block, int id) {
    // The block is not padded and the id takes four digits: nums 12, block 3, id 45 give
    // "8-12-3_0045.dat".
    return Format("%d-%.2d-%d_%.4d.dat", {8, nums, block, id});
}

std::string WriteSystemFile(const std::string& folder, int nums, int block, int id,
                            TDateTime created, const std::vector<std::string>& lines) {
    EnsureDirectory(folder);
    const std::string path = JoinPath(folder, SystemFileName(nums, block, id));
    WriteTextLines(path, lines);
    if (created > 0) {
        const std::time_t when = ToTimeT(created);
        // Access and modification times are set to the same whole second with zero nanoseconds, so
        // that st_mtime later compares exactly.
        const timespec times[2] = {{when, 0}, {when, 0}};
        if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            throw EFileError(Format("Не удалось установить время файла \"%s\": %s",
                                    {path, SystemErrorText(errno)}));
    }
    return path;
}

void DeleteSystemFile(const std::string& folder, int nums, int block, int id) {
    std::error_code ec;
    // The error_code overload makes a missing file, or a failed removal, raise nothing.
    std::filesystem::remove(JoinPath(folder, SystemFileName(nums, block, id)), ec);
}

bool SystemFileTimeIs(const std::string& path, TDateTime created) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    // A `created` of zero or below never matches, even when the file exists.
    return created > 0 && st.st_mtime == ToTimeT(created);
}

}  // namespace zentrix
