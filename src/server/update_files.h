#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentrix::server {

// An open regular file under `folder` named by the relative path (as a request names it, "/"
// between folders), to be sent from disk a piece at a time. Nothing for a missing file, a folder,
// a path with "." or "..", a hidden name (a dot-file or a dot-folder on the way) and any symbolic
// link on the way, so that nothing outside the folder, nor anything kept beside the files, is
// ever served.
struct TUpdateFile {
    int fd = -1;  // the caller closes it
    uint64_t size = 0;
};
std::optional<TUpdateFile> OpenUpdateFile(const std::string& folder, std::string_view path);

// A request path's percent escapes decoded ("+" stays); nothing for a malformed escape.
std::optional<std::string> PercentDecodePath(std::string_view path);

}  // namespace zentrix::server
