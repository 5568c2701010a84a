/*
 * Two window actions that write a file the user chose through SaveUserFile: the favourites export
 * reports failure as a message, while the system list lets the exception propagate.
 */
#include "app/window_files.h"

#include "util/errors.h"
#include "util/files.h"
#include "util/strings.h"

namespace zentrix {

bool ExportFavouriteNames(const TSessionCore& core, const TFavouritesModel& model,
                          const std::string& path, std::string& message) {
    try {
        core.SaveUserFile(path, [&] {
            // A false return becomes an exception, so SaveUserFile sees the failure.
            if (!model.ExportNames(path, message)) throw EFileError(message);
        });
        return true;
    } catch (const std::exception& e) {
        message = ErrorText(e);
        return false;
    }
}

void SaveSystemListFile(const TSessionCore& core, const std::string& path,
                        const std::string& list) {
    core.SaveUserFile(path, [&] { WriteTextLines(path, SplitLines(list)); });
}

}  // namespace zentrix
