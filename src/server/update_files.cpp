/*
 * Finds files to serve from an update folder and decodes percent escapes in request paths.
 * OpenUpdateFile splits the path on "/" and refuses a path with no names or a name starting with a
 * dot. It then opens the folder and descends with openat one directory at a time. Only the current
 * directory descriptor stays open. The last name must be a regular file, and its descriptor and
 * size pass to the caller.
 */
#include "server/update_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "util/strings.h"

namespace zentrix::server {

namespace {

// Closes the descriptor with the scope.
struct TFd {
    // Copying is deleted so each descriptor has one owner to close it; a negative value means
    // there is nothing to close.
    int fd = -1;
    explicit TFd(int f) : fd(f) {}
    ~TFd() {
        if (fd >= 0) close(fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
};

}  // namespace

std::optional<TUpdateFile> OpenUpdateFile(const std::string& folder, std::string_view path) {
    std::vector<std::string> parts;
    for (auto& part : SplitAny(path, "/"))
        if (!part.empty()) parts.push_back(std::move(part));
    if (parts.empty()) return std::nullopt;
    for (const auto& part : parts)
        if (part.front() == '.' || part.find('\0') != std::string::npos) return std::nullopt;
    auto dir = std::make_unique<TFd>(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir->fd < 0) return std::nullopt;
    // Every step refuses a symbolic link, so the walk never leaves the folder.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto next = std::make_unique<TFd>(
            openat(dir->fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next->fd < 0) return std::nullopt;
        // Moving the new descriptor in closes the previous one, so at most two directory
        // descriptors are open at once.
        dir = std::move(next);
    }
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG test then refuses.
    TFd file(openat(dir->fd, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    TUpdateFile found{file.fd, static_cast<uint64_t>(st.st_size)};
    // Clearing fd keeps TFd from closing the descriptor that now belongs to the returned value.
    file.fd = -1;
    return found;
}

std::optional<std::string> PercentDecodePath(std::string_view path) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            out += path[i];
            continue;
        }
        // An escape needs two hex digits after "%": "%2F" gives "/", while "a%2" or "%g1" gives
        // nothing.
        if (i + 2 >= path.size() || hex(path[i + 1]) < 0 || hex(path[i + 2]) < 0)
            return std::nullopt;
        out += static_cast<char>(hex(path[i + 1]) * 16 + hex(path[i + 2]));
        i += 2;
    }
    return out;
}

}  // namespace zentrix::server
