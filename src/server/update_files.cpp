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
    int fd = -1;
    explicit TFd(int f) : fd(f) {}
    ~TFd() {
        if (fd >= 0) close(fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
};

}  // namespace

std::optional<std::string> ReadUpdateFile(const std::string& folder, std::string_view path) {
    std::vector<std::string> parts;
    for (auto& part : SplitAny(path, "/"))
        if (!part.empty()) parts.push_back(std::move(part));
    if (parts.empty()) return std::nullopt;
    for (const auto& part : parts)
        if (part == "." || part == ".." || part.find('\0') != std::string::npos)
            return std::nullopt;
    auto dir = std::make_unique<TFd>(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir->fd < 0) return std::nullopt;
    // Every step refuses a symbolic link, so the walk never leaves the folder.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto next = std::make_unique<TFd>(
            openat(dir->fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next->fd < 0) return std::nullopt;
        dir = std::move(next);
    }
    TFd file(openat(dir->fd, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (file.fd < 0 || fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(file.fd, buffer, sizeof buffer);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    return content;
}

}  // namespace zentrix::server
