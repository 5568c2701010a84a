/*
 * Writes and reads journal files. Each file is a payload followed by a fixed 56-byte trailer:
 * magic, kind, payload length, two zero fields, then two FNV-1a checksums. WriteJournal builds
 * payload and trailer in one buffer and writes it to a hidden temporary in the target's folder. It
 * flushes that temporary, renames it over the path, then flushes the folder. ReadJournal reverses
 * this and accepts the file only when every trailer check passes, while SetAside and RemoveJournal
 * deal with a journal that is foreign or done with.
 */
#include "util/journal_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "util/binary.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "ZXJRNL01";
// Width of the kind field; KindField cuts longer kinds to this and pads shorter ones with NUL
// bytes.
constexpr size_t kKindSize = 8;
// magic, kind, payload size, two fields once the owner's device and inode (written as zeros and
// not read: the payload names its file by content), payload checksum, trailer checksum
constexpr size_t kTrailerSize = 8 + kKindSize + 8 + 8 + 8 + 8 + 8;

// Raises EFileError naming the path and the system's text for the error number; being noreturn, it
// can end any branch.
[[noreturn]] void Fail(const std::string& path, int error) {
    throw EFileError(path + ": " + SystemErrorText(error));
}

// A kind of "journal" gives those seven bytes plus one NUL; two kinds sharing their first eight
// bytes give the same field and cannot be told apart.
std::string KindField(std::string_view kind) {
    std::string field(kind.substr(0, kKindSize));
    field.resize(kKindSize, '\0');
    return field;
}

// Flushes the folder's entry list so a rename or unlink in it becomes durable; an empty parent
// means the current folder, and failures are ignored.
void SyncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Uses lstat, so a dangling link also counts as a taken name.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// The two constants are the FNV-1a 64-bit offset basis and prime; each byte is XORed in before the
// multiply, which wraps modulo 2^64.
uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t hash = 1469598103934665603ULL;
    for (char c : bytes) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string CurrentBootId() {
    std::string error;
    std::string id = ReadAvailableBytes("/proc/sys/kernel/random/boot_id", error);
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    // Trailing line ends are stripped; any read error gives an empty id rather than a partial one.
    return error.empty() ? id : std::string();
}

void WriteJournal(const std::string& path, std::string_view kind, std::string_view payload) {
    std::string bytes(payload);
    // The trailer starts where the payload ends; the last checksum covers the 48 trailer bytes
    // written before it, the same span ReadJournal recomputes.
    const size_t trailerAt = bytes.size();
    TByteWriter w(bytes);
    w.Bytes(kMagic);
    w.Bytes(KindField(kind));
    w.I64(static_cast<int64_t>(payload.size()));
    w.I64(0);
    w.I64(0);
    w.I64(static_cast<int64_t>(Fnv1a64(payload)));
    w.I64(static_cast<int64_t>(Fnv1a64(std::string_view(bytes).substr(trailerAt))));

    const fs::path target(path);
    const fs::path folder = target.parent_path();
    RequireWritableFolder(folder.empty() ? "." : folder.string());
    // The temporary sits in the target's own folder so the rename stays within one file system;
    // the leading dot hides it, and mkostemp replaces the six X's with a unique suffix.
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) Fail(path, errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(name.data());
        Fail(path, err);
    };
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes would loop forever, so it is reported as ENOSPC.
        if (n <= 0) fail(n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    // Contents must reach the disk before the rename, or a crash could leave the new name over an
    // empty or partial file.
    if (::fsync(fd) != 0) fail(errno);
    // Closing is handled here rather than through the lambda, so the descriptor is not closed
    // twice.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(name.data());
        Fail(path, err);
    }
    // rename replaces the name itself: a link standing there is replaced, not followed.
    if (::rename(name.data(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(name.data());
        Fail(path, err);
    }
    // Makes the rename itself durable.
    SyncFolder(folder);
}

// A missing file gives Missing with empty payload and problem; any other lstat error raises.
TJournalRead ReadJournal(const std::string& path, std::string_view kind) {
    TJournalRead read;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return read;
        Fail(path, errno);
    }
    // From here every early return reports Foreign with its reason.
    read.state = TJournalRead::Foreign;
    if (S_ISLNK(st.st_mode)) {
        read.problem = "это символическая ссылка";
        return read;
    }
    if (!S_ISREG(st.st_mode)) {
        read.problem = "это не обычный файл";
        return read;
    }
    // O_NOFOLLOW catches a link put in place after the lstat; O_NONBLOCK keeps open from waiting
    // if a FIFO replaced the regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) Fail(path, errno);
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            Fail(path, err);
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // A file shorter than one trailer never finished its write.
    if (bytes.size() < kTrailerSize) {
        read.problem = "файл не завершён";
        return read;
    }
    const size_t trailerAt = bytes.size() - kTrailerSize;
    const std::string_view trailer = std::string_view(bytes).substr(trailerAt);
    TByteReader r(trailer);
    const bool magic = r.Bytes(kMagic.size()) == kMagic;
    const std::string_view kindField = r.Bytes(kKindSize);
    const uint64_t size = static_cast<uint64_t>(r.I64());
    r.Skip(16);
    const uint64_t payloadSum = static_cast<uint64_t>(r.I64());
    const uint64_t trailerSum = static_cast<uint64_t>(r.I64());
    // All four checks must pass. A 100-byte payload gives a 156-byte file, trailerAt 100 and a
    // stored size of 100.
    if (!magic || trailerSum != Fnv1a64(trailer.substr(0, kTrailerSize - 8)) || size != trailerAt ||
        payloadSum != Fnv1a64(std::string_view(bytes).substr(0, trailerAt))) {
        read.problem = "файл не завершён или повреждён";
        return read;
    }
    // The kind is checked only once the file proves whole, so damage and another kind get
    // different reasons.
    if (kindField != KindField(kind)) {
        read.problem = "это журнал другой операции";
        return read;
    }
    read.state = TJournalRead::Valid;
    // The trailer is cut off, leaving exactly the payload WriteJournal was given.
    bytes.resize(trailerAt);
    read.payload = std::move(bytes);
    return read;
}

std::string SetAside(const std::string& path) {
    std::string backup = path + ".bak";
    // Numbering starts at 2, so the names run .bak, .bak2, .bak3.
    for (int i = 2; Exists(backup); ++i) backup = path + ".bak" + std::to_string(i);
    if (::rename(path.c_str(), backup.c_str()) != 0) Fail(path, errno);
    return backup;
}

void RemoveJournal(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        // An already missing journal is success, and then the folder is not flushed.
        if (errno == ENOENT) return;
        Fail(path, errno);
    }
    SyncFolder(fs::path(path).parent_path());
}

}  // namespace zentrix
