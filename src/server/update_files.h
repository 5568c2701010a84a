#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentrix::server {

// The content of a regular file under `folder` named by the relative path (as a request names it,
// "/" between folders). Nothing for a missing file, a folder, a path with "." or "..", and any
// symbolic link on the way, so that nothing outside the folder is ever served.
std::optional<std::string> ReadUpdateFile(const std::string& folder, std::string_view path);

}  // namespace zentrix::server
