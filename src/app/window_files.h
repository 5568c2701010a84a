#pragma once

#include <string>

#include "app/session_core.h"
#include "stats/favourites_model.h"

namespace zentrix {

// Window actions that write a file the user chose and have no controller of their own; both go
// through TSessionCore::SaveUserFile.

// The favourites window's "Экспорт": the method names. False with `message` on failure.
bool ExportFavouriteNames(const TSessionCore& core, const TFavouritesModel& model,
                          const std::string& path, std::string& message);

// The system window's "Сохранить в файле": the lines of the list; raises on failure.
void SaveSystemListFile(const TSessionCore& core, const std::string& path, const std::string& list);

}  // namespace zentrix
