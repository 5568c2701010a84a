#include "stakes/stakes_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/archive_file.h"
#include "util/binary.h"
#include "util/files.h"
#include "util/format.h"
#include "util/journal_file.h"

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

// Records `first`.. of `bytes` (whole records from offset 0) hashed at their places.
uint64_t SumOf(std::string_view bytes, int64_t first = 0) {
    uint64_t sum = 0;
    for (size_t at = 0; at + kStakeRecordSize <= bytes.size(); at += kStakeRecordSize)
        sum += StakeRecordHash(first + static_cast<int64_t>(at / kStakeRecordSize),
                               bytes.substr(at, kStakeRecordSize));
    return sum;
}

// The rewrite journal's payload: a tag, the replaced content's record count and the hash of each
// of its records, then the new content.
constexpr std::string_view kRewriteTag = "ZXRWR002";

struct TRewriteJournal {
    std::vector<uint64_t> oldHashes;
    std::string_view content;
};

// Empty `problem` when the payload is a rewrite of this program's.
TRewriteJournal ParseRewrite(std::string_view payload, std::string& problem) {
    TRewriteJournal journal;
    try {
        TByteReader r(payload);
        if (r.Bytes(kRewriteTag.size()) != kRewriteTag) throw EFileError("метка");
        const int64_t count = r.I64();
        if (count < 0 || static_cast<uint64_t>(count) > r.Remaining() / 8)
            throw EFileError("размер");
        for (int64_t i = 0; i < count; ++i)
            journal.oldHashes.push_back(static_cast<uint64_t>(r.I64()));
        journal.content = payload.substr(r.Position());
    } catch (const EZentrix&) {
        problem = "это не журнал изменения файла ставок этой версии программы";
        return journal;
    }
    if (journal.content.size() % kStakeRecordSize != 0) problem = "неполная запись";
    for (size_t at = 0; problem.empty() && at < journal.content.size(); at += kStakeRecordSize)
        problem = StakeRecordProblem(journal.content.substr(at));
    return journal;
}

// Whether the file is the content the journal replaces, the content it makes, or a rewrite of one
// into the other cut short: the new records up to a point, the old ones after it. A write killed
// part way stops at a page of the system's cache, so the record at the point may be new up to
// such a page's end and old after it.
bool HoldsRewriteOf(std::string_view file, const TRewriteJournal& journal) {
    constexpr int64_t kPage = 4096;
    const int64_t fileCount = static_cast<int64_t>(file.size() / kStakeRecordSize);
    const int64_t oldCount = static_cast<int64_t>(journal.oldHashes.size());
    const int64_t newCount = static_cast<int64_t>(journal.content.size() / kStakeRecordSize);
    auto record = [](std::string_view bytes, int64_t i) {
        return bytes.substr(static_cast<size_t>(i) * kStakeRecordSize, kStakeRecordSize);
    };
    auto isOld = [&](int64_t i) {
        return i < oldCount && StakeRecordHash(i, record(file, i)) == journal.oldHashes[i];
    };
    int64_t point = 0;
    while (point < fileCount && point < newCount &&
           record(file, point) == record(journal.content, point))
        ++point;
    // New up to the end: the rewrite done, or a longer content written part way.
    if (point == fileCount)
        return fileCount == newCount || fileCount == oldCount ||
               (fileCount > oldCount && fileCount < newCount);
    for (int64_t i = point + 1; i < fileCount; ++i)
        if (!isOld(i)) return false;
    if (fileCount != oldCount) return false;
    if (isOld(point)) return true;
    if (point >= newCount) return false;
    // Torn at a page's end inside the record: new before it.
    const int64_t start = point * static_cast<int64_t>(kStakeRecordSize);
    const int64_t page = (start / kPage + 1) * kPage;
    const size_t newPart = static_cast<size_t>(page - start);
    return newPart < kStakeRecordSize && record(file, point).substr(0, newPart) ==
                                             record(journal.content, point).substr(0, newPart);
}

}  // namespace

std::string RewriteJournalPayload(std::string_view oldBytes, std::string_view newBytes) {
    std::string payload;
    TByteWriter w(payload);
    w.Bytes(kRewriteTag);
    const int64_t count = static_cast<int64_t>(oldBytes.size() / kStakeRecordSize);
    w.I64(count);
    for (int64_t i = 0; i < count; ++i)
        w.I64(static_cast<int64_t>(StakeRecordHash(
            i, oldBytes.substr(static_cast<size_t>(i) * kStakeRecordSize, kStakeRecordSize))));
    w.Bytes(newBytes);
    return payload;
}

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

TStakesOpenReport TStakesFile::Open(TExclusiveFile& hold,
                                    const std::function<bool(TStakesFile&)>& recover) {
    hold_ = &hold;
    cache_.reset();
    RequireOpen();
    durable_ = Count();
    TStakesOpenReport report;
    FinishJournal(report);
    if (recover && !recover(*this)) {
        Recount();
        return report;
    }
    DropUnfinished();
    struct stat st {};
    if (::fstat(Fd(), &st) != 0) Fail(Path(), errno);
    const uint8_t first = st.st_size > 0 ? static_cast<uint8_t>(ReadAt(Fd(), Path(), 0, 1)[0]) : 0;
    report.problem = StakesFileProblem(st.st_size, first);
    if (!report.problem.empty() && first == kStakeVersion && st.st_size % kRecordSize != 0) {
        // Records of this version with the last one cut short (a copy that stopped, a full
        // disk): the whole records stay, the file as it was is kept aside.
        report.cut = true;
        report.cutBytes = st.st_size % kRecordSize;
        report.kept = st.st_size / kRecordSize;
        report.backup = BackupDamagedFile(Path());
        RequireWritable();
        Truncate(report.kept * kRecordSize);
        Flush();
        report.problem.clear();
    }
    if (report.problem.empty()) {
        DropBadRecords(report);
        Recount();
        return report;
    }
    report.damaged = true;
    report.backup = BackupDamagedFile(Path());
    RequireWritable();
    Truncate(0);
    Flush();
    Recount();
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

std::string TStakesFile::ReadBytes(int64_t first, int64_t count) const {
    const int64_t total = Count();
    first = std::clamp<int64_t>(first, 0, total);
    count = std::clamp<int64_t>(count, 0, total - first);
    return ReadAt(Fd(), Path(), first * kRecordSize, count * kRecordSize);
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

// The records are written marked unfinished, then marked finished: a kill in between leaves only
// marked records at the end, which the next opening drops. Flushing only at the end (or at a
// later checkpoint) is enough for that: a killed program's writes all reach the disk in the
// order made, and after a crash of the system the records since the last flush are the
// journals' business (a check's journal carries them whole).
void TStakesFile::Append(const std::vector<TStakeRec>& records, bool flush) {
    if (records.empty()) return;
    RequireWritable();
    const int64_t oldCount = Count();
    const int64_t oldSize = oldCount * kRecordSize;
    std::string bytes;
    bytes.reserve(records.size() * kStakeRecordSize);
    for (const TStakeRec& rec : records) bytes += UnfinishedStakeBytes(rec);
    cache_.reset();
    int error = 0;
    const size_t done = WriteSome(bytes, oldSize, error);
    // After a failed write, what was written whole is kept, as one append at a time would have
    // kept it.
    size_t kept = done / kStakeRecordSize;
    std::string finished;
    try {
        if (kept > 0) {
            finished = Serialize(std::vector<TStakeRec>(records.begin(), records.begin() + kept));
            WriteAt(finished, oldSize);
        }
    } catch (const EZentrix&) {
        ::ftruncate(Fd(), oldSize);
        throw;
    }
    if (error == 0 && flush && ::fdatasync(Fd()) != 0) {
        // After a failed flush nothing written can be trusted.
        error = errno;
        kept = 0;
        finished.clear();
    }
    sum_ += SumOf(finished, oldCount);
    if (error == 0) {
        if (flush) durable_ = oldCount + static_cast<int64_t>(kept);
        return;
    }
    ::ftruncate(Fd(), oldSize + static_cast<int64_t>(kept) * kRecordSize);
    ::fdatasync(Fd());
    durable_ = std::min(durable_, oldCount);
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
    const std::string old = ReadAt(Fd(), Path(), index * kRecordSize, kRecordSize);
    const std::string bytes = StakeRecordBytes(rec);
    WriteAt(bytes, index * kRecordSize);
    sum_ += StakeRecordHash(index, bytes) - StakeRecordHash(index, old);
}

void TStakesFile::Rewrite(const std::vector<TStakeRec>& records) {
    RequireWritable();
    RewriteBytes(Serialize(records));
}

// The new content made durable as the journal first, then carried out in place.
void TStakesFile::RewriteBytes(const std::string& bytes) {
    WriteJournal(JournalPath(), kRewriteJournal,
                 RewriteJournalPayload(ReadBytes(0, Count()), bytes));
    TStakesOpenReport report;
    FinishJournal(report);
    if (!report.journalProblem.empty())
        throw EFileError(JournalPath() + ": " + report.journalProblem);
}

void TStakesFile::Clear() {
    RequireWritable();
    cache_.reset();
    Truncate(0);
    Flush();
    sum_ = 0;
}

void TStakesFile::TruncateTo(int64_t count) {
    struct stat st {};
    if (::fstat(Fd(), &st) != 0) Fail(Path(), errno);
    if (std::max<int64_t>(count, 0) * kRecordSize >= st.st_size) return;
    RequireWritable();
    cache_.reset();
    Truncate(std::max<int64_t>(count, 0) * kRecordSize);
    Recount();
}

void TStakesFile::Flush() {
    if (::fdatasync(Fd()) != 0) Fail(Path(), errno);
    durable_ = Count();
}

void TStakesFile::Recount() {
    const int64_t count = Count();
    sum_ = 0;
    // In slices, so a large file is never read into memory whole for its sum.
    constexpr int64_t kSlice = 8192;
    for (int64_t first = 0; first < count; first += kSlice)
        sum_ += SumOf(ReadBytes(first, std::min(kSlice, count - first)), first);
}

void TStakesFile::RequireWritable() const {
    struct stat st {};
    if (::fstat(Fd(), &st) != 0) Fail(Path(), errno);
    // No write bit at all: made read-only on purpose, which keeps even root out.
    if ((st.st_mode & 0222) == 0) Fail(Path(), EACCES);
}

// Only a journal that proves itself a finished rewrite of this very file (by what the file holds),
// of records this program writes, is carried out; anything else at its name is moved aside as it
// is and reported.
void TStakesFile::FinishJournal(TStakesOpenReport& report) {
    const std::string journal = JournalPath();
    TJournalRead read = ReadJournal(journal, kRewriteJournal);
    if (read.state == TJournalRead::Missing) return;
    TRewriteJournal rewrite;
    if (read.state == TJournalRead::Valid) rewrite = ParseRewrite(read.payload, read.problem);
    if (read.problem.empty()) {
        struct stat st {};
        if (::fstat(Fd(), &st) != 0) Fail(Path(), errno);
        if (!HoldsRewriteOf(ReadAt(Fd(), Path(), 0, st.st_size), rewrite))
            read.problem = "журнал относится к другому файлу ставок";
    }
    if (!read.problem.empty()) {
        report.journalProblem = read.problem;
        report.journalBackup = SetAside(journal);
        return;
    }
    RequireWritable();
    cache_.reset();
    WriteAt(std::string(rewrite.content), 0);
    Truncate(static_cast<int64_t>(rewrite.content.size()));
    Flush();
    sum_ = SumOf(rewrite.content);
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
    Recount();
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
    // A cut file was copied aside already, bad records and all.
    if (report.backup.empty()) report.backup = BackupDamagedFile(Path());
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
