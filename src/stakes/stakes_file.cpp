#include "stakes/stakes_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/archive_file.h"
#include "util/files.h"
#include "util/format.h"

namespace zentrix {

namespace {

constexpr int64_t kRecordSize = static_cast<int64_t>(kStakeRecordSize);
constexpr std::string_view kRewriteJournal = kStakesRewriteJournal;

[[noreturn]] void Fail(const std::string& path, int error) {
    throw EFileError(path + ": " + SystemErrorText(error));
}

std::string ReadAt(int fd, const std::string& path, int64_t offset, int64_t size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    int64_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, bytes.data() + done, size - done, offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(path, errno);
        if (n == 0) throw EFileError(path + ": неожиданный конец файла");
        done += n;
    }
    return bytes;
}

std::string Serialize(const std::vector<TStakeRec>& records) {
    std::string bytes;
    bytes.reserve(records.size() * kStakeRecordSize);
    for (const TStakeRec& rec : records) WriteStakeRecord(bytes, rec);
    return bytes;
}

}  // namespace

const std::string& TStakesFile::Path() const {
    static const std::string none;
    return hold_ ? hold_->Path() : none;
}

std::string StakesStem(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? path.substr(0, dot) : path;
}

std::string TStakesFile::JournalPath() const {
    return StakesStem(Path()) + ".~tmp";
}

int TStakesFile::Fd() const {
    RequireOpen();
    return hold_->Descriptor();
}

void TStakesFile::RequireOpen() const {
    if (!IsOpen()) throw EFileError("Файл ставок не открыт!");
}

TStakesOpenReport TStakesFile::Open(TExclusiveFile& hold) {
    hold_ = &hold;
    cache_.reset();
    RequireOpen();
    TStakesOpenReport report;
    FinishJournal(report);
    DropUnfinished();
    struct stat st {};
    if (::fstat(Fd(), &st) != 0) Fail(Path(), errno);
    const uint8_t first = st.st_size > 0 ? static_cast<uint8_t>(ReadAt(Fd(), Path(), 0, 1)[0]) : 0;
    report.problem = StakesFileProblem(st.st_size, first);
    if (report.problem.empty()) {
        DropBadRecords(report);
        return report;
    }
    report.damaged = true;
    report.backup = BackupDamagedFile(Path());
    RequireWritable();
    Truncate(0);
    Flush();
    return report;
}

void TStakesFile::Close() {
    hold_ = nullptr;
    cache_.reset();
}

int64_t TStakesFile::Count() const {
    struct stat st {};
    if (::fstat(Fd(), &st) != 0) Fail(Path(), errno);
    return st.st_size / kRecordSize;
}

TStakeRec TStakesFile::Read(int64_t index) const {
    if (cache_ && cache_->first == index) return cache_->second;
    if (index < 0 || index >= Count())
        throw EFileError(Format(kStakeNotFound, {static_cast<long long>(index)}));
    TStakeRec rec = ReadStakeRecord(ReadAt(Fd(), Path(), index * kRecordSize, kRecordSize));
    cache_.emplace(index, rec);
    return rec;
}

std::optional<TStakeRec> TStakesFile::Last() const {
    const int64_t count = Count();
    if (count == 0) return std::nullopt;
    return Read(count - 1);
}

std::vector<TStakeRec> TStakesFile::ReadFrom(int64_t first) const {
    return ReadRange(first, Count());
}

std::vector<TStakeRec> TStakesFile::ReadRange(int64_t first, int64_t count) const {
    const int64_t total = Count();
    first = std::clamp<int64_t>(first, 0, total);
    count = std::clamp<int64_t>(count, 0, total - first);
    const std::string bytes = ReadAt(Fd(), Path(), first * kRecordSize, count * kRecordSize);
    std::vector<TStakeRec> records;
    records.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        records.push_back(ReadStakeRecord(std::string_view(bytes).substr(i * kRecordSize)));
    return records;
}

void TStakesFile::Append(const std::vector<TStakeRec>& records) {
    if (records.empty()) return;
    RequireWritable();
    const int64_t oldSize = Count() * kRecordSize;
    std::string bytes;
    bytes.reserve(records.size() * kStakeRecordSize);
    for (const TStakeRec& rec : records) bytes += UnfinishedStakeBytes(rec);
    cache_.reset();
    int error = 0;
    const size_t done = WriteSome(bytes, oldSize, error);
    bool flushFailed = false;
    if (error == 0 && ::fdatasync(Fd()) != 0) {
        error = errno;
        flushFailed = true;
    }
    // After a failed flush nothing written can be trusted; after a failed write, what was
    // written whole is kept, as one append at a time would have kept it.
    const size_t kept = flushFailed ? 0 : done / kStakeRecordSize;
    try {
        if (kept > 0) {
            const std::string finished =
                Serialize(std::vector<TStakeRec>(records.begin(), records.begin() + kept));
            WriteAt(finished, oldSize);
            Flush();
        }
    } catch (const EZentrix&) {
        ::ftruncate(Fd(), oldSize);
        throw;
    }
    if (error == 0) return;
    ::ftruncate(Fd(), oldSize + static_cast<int64_t>(kept) * kRecordSize);
    ::fdatasync(Fd());
    std::string text = Path() + ": " + SystemErrorText(error);
    if (kept > 0)
        text += Format(" (записано записей: %d из %d)",
                       {static_cast<long long>(kept), static_cast<long long>(records.size())});
    throw EFileError(text);
}

void TStakesFile::Write(int64_t index, const TStakeRec& rec) {
    RequireWritable();
    if (index < 0 || index >= Count())
        throw EFileError(Format(kStakeNotFound, {static_cast<long long>(index)}));
    cache_.reset();
    WriteAt(StakeRecordBytes(rec), index * kRecordSize);
}

void TStakesFile::Rewrite(const std::vector<TStakeRec>& records) {
    RequireWritable();
    RewriteBytes(Serialize(records));
}

// The new content made durable as the journal first, then carried out in place.
void TStakesFile::RewriteBytes(const std::string& bytes) {
    WriteJournal(JournalPath(), kRewriteJournal, Identity(), bytes);
    TStakesOpenReport report;
    FinishJournal(report);
}

void TStakesFile::Clear() {
    RequireWritable();
    cache_.reset();
    Truncate(0);
    Flush();
}

void TStakesFile::Shrink(int64_t count) {
    if (count < 0 || count >= Count()) return;
    RequireWritable();
    cache_.reset();
    Truncate(count * kRecordSize);
    Flush();
}

void TStakesFile::Flush() {
    if (::fdatasync(Fd()) != 0) Fail(Path(), errno);
}

TFileIdentity TStakesFile::Identity() const {
    return IdentityOf(Fd(), Path());
}

void TStakesFile::RequireWritable() const {
    struct stat st {};
    if (::fstat(Fd(), &st) != 0) Fail(Path(), errno);
    // No write bit at all: made read-only on purpose, which keeps even root out.
    if ((st.st_mode & 0222) == 0) Fail(Path(), EACCES);
}

// Only a journal that proves itself a finished rewrite of this very file, of records this program
// writes, is carried out; anything else at its name is moved aside as it is and reported.
void TStakesFile::FinishJournal(TStakesOpenReport& report) {
    const std::string journal = JournalPath();
    TJournalRead read = ReadJournal(journal, kRewriteJournal, Identity());
    if (read.state == TJournalRead::Missing) return;
    if (read.state == TJournalRead::Valid) {
        if (read.payload.size() % kStakeRecordSize != 0) read.problem = "неполная запись";
        for (size_t at = 0; read.problem.empty() && at < read.payload.size();
             at += kStakeRecordSize)
            read.problem = StakeRecordProblem(std::string_view(read.payload).substr(at));
    }
    if (!read.problem.empty()) {
        report.journalProblem = read.problem;
        report.journalBackup = SetAside(journal);
        return;
    }
    RequireWritable();
    cache_.reset();
    WriteAt(read.payload, 0);
    Truncate(static_cast<int64_t>(read.payload.size()));
    Flush();
    RemoveJournal(journal);
}

// Trailing records that carry the unfinished mark are an append that never completed, and so is
// the part of one a killed write left at the very end. Nothing else is cut: other damage is the
// version check's and the record check's, which keep a copy first.
void TStakesFile::DropUnfinished() {
    struct stat st {};
    if (::fstat(Fd(), &st) != 0) Fail(Path(), errno);
    int64_t keep = st.st_size;
    const int64_t tail = st.st_size % kRecordSize;
    if (tail != 0) {
        if (!IsUnfinishedStake(ReadAt(Fd(), Path(), st.st_size - tail, tail))) return;
        keep -= tail;
    }
    while (keep > 0 && IsUnfinishedStake(ReadAt(Fd(), Path(), keep - kRecordSize, kRecordSize)))
        keep -= kRecordSize;
    if (keep == st.st_size) return;
    RequireWritable();
    Truncate(keep);
    Flush();
}

// Records no stake can have (a damaged file, a stranger's bytes) never reach the checking, the
// ratings or the grid: the file is copied aside first, then they are taken out.
void TStakesFile::DropBadRecords(TStakesOpenReport& report) {
    const int64_t count = Count();
    if (count == 0) return;
    const std::string bytes = ReadAt(Fd(), Path(), 0, count * kRecordSize);
    std::string kept;
    for (int64_t i = 0; i < count; ++i) {
        const std::string_view record =
            std::string_view(bytes).substr(i * kRecordSize, kRecordSize);
        const std::string problem = StakeRecordProblem(record);
        if (problem.empty()) {
            if (report.badRecords > 0) kept.append(record);
            continue;
        }
        if (report.badRecords++ == 0) {
            report.firstBadRecord = i;
            report.badProblem = problem;
            kept.assign(bytes, 0, static_cast<size_t>(i * kRecordSize));
        }
    }
    if (report.badRecords == 0) return;
    report.backup = BackupDamagedFile(Path());
    RequireWritable();
    RewriteBytes(kept);
}

void TStakesFile::Truncate(int64_t size) {
    while (::ftruncate(Fd(), size) != 0)
        if (errno != EINTR) Fail(Path(), errno);
}

size_t TStakesFile::WriteSome(const std::string& bytes, int64_t offset, int& error) {
    const int fd = Fd();
    size_t done = 0;
    error = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                             offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

void TStakesFile::WriteAt(const std::string& bytes, int64_t offset) {
    int error = 0;
    WriteSome(bytes, offset, error);
    if (error != 0) Fail(Path(), error);
}

}  // namespace zentrix
