#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakes/stake_rec.h"
#include "util/file_lock.h"

namespace zentrix {

// The kind a rewrite's journal names in its trailer.
inline constexpr const char* kStakesRewriteJournal = "STKREWR";
inline constexpr const char* kStakeNotFound = "Запись со индексом %d в файле данных не найдена!";

// The path with its last extension removed: the stem the stakes file's companions share.
std::string StakesStem(const std::string& path);

// The payload of a rewrite's journal: the new content, and the content it replaces named by the
// hashes of its records.
std::string RewriteJournalPayload(std::string_view oldBytes, std::string_view newBytes);

// What opening found: a file of another version was copied aside and emptied; a file whose last
// record was cut short was copied aside and lost only that record; records no stake can have
// were copied aside with the file and taken out; a file in place of the journal that was not a
// finished rewrite of this file was moved aside untouched.
struct TStakesOpenReport {
    bool damaged = false;
    bool cut = false;
    int64_t cutBytes = 0;  // what was left of the last record
    int64_t kept = 0;      // the whole records a cut file kept
    std::string problem;   // what was wrong with it
    std::string backup;    // where the old content went
    int64_t badRecords = 0;
    int64_t firstBadRecord = -1;  // 0-based, in the file as it was
    std::string badProblem;       // what was wrong with the first of them
    std::string journalProblem;
    std::string journalBackup;
};

// The stakes file, kept on the descriptor of the folder hold (the session's exclusive lock on
// the same file), so it is never opened twice and the lock's inode is never replaced: every
// change is made in place.
//
// Appends write their records marked unfinished and then mark them finished, so a kill at any
// moment leaves whole records; an opening drops only trailing records that carry the unfinished
// mark. Rewrites first store the new content with a trailer that proves it complete, and the
// content it replaces by the checksums of its records, as a journal beside the file
// ("<name>.~tmp"); an opening that finds such a journal completes the rewrite when the file holds
// what the journal replaces (or part of each, as a killed rewrite leaves it), and moves anything
// else standing there aside. A file without any write bit is refused for writing, as every
// other file is.
//
// The file keeps the sum of its records' hashes (StakeRecordHash), the identity the journals name
// it by, and how many of its records are known to be on disk (flushed).
class TStakesFile {
  public:
    // Raises EFileError when the file cannot be read or repaired; the hold stays as it was.
    // `recover` runs once a rewrite cut short is finished and before the file is checked for
    // damage: a check cut short (which may restore records a power failure lost) comes first.
    // When it returns false (it could not finish) the file is opened as it is, unrepaired, so
    // that nothing the check's journal names changes before the check is finished.
    TStakesOpenReport Open(TExclusiveFile& hold,
                           const std::function<bool(TStakesFile&)>& recover = {});
    void Close();
    bool IsOpen() const { return hold_ != nullptr && hold_->IsOpen(); }
    const std::string& Path() const;
    std::string JournalPath() const;

    int64_t Count() const;
    // Raises EFileError kStakeNotFound for an index outside the file.
    TStakeRec Read(int64_t index) const;
    std::optional<TStakeRec> Last() const;
    std::vector<TStakeRec> ReadAll() const { return ReadFrom(0); }
    // The records from index `first` (at most Count()) to the end.
    std::vector<TStakeRec> ReadFrom(int64_t first) const;
    // At most `count` records from index `first`.
    std::vector<TStakeRec> ReadRange(int64_t first, int64_t count) const;

    // The raw bytes of `count` records from `first`.
    std::string ReadBytes(int64_t first, int64_t count) const;

    // The records after the last one, in order. When writing fails part way, the records written
    // whole before the failure stay and the failure is raised (EFileError). Without `flush` they
    // wait in the system's cache for a later Flush: a killed program leaves them whole, only a
    // crash of the system may lose them.
    void Append(const std::vector<TStakeRec>& records, bool flush = true);
    // Replaces record `index` (the result of a check).
    void Write(int64_t index, const TStakeRec& rec);
    // Replaces the whole content.
    void Rewrite(const std::vector<TStakeRec>& records);
    void Clear();
    // Drops the records from `count` on.
    void TruncateTo(int64_t count);
    // Makes the written records durable.
    void Flush();

    // The sum of StakeRecordHash over the records.
    uint64_t ContentSum() const { return sum_; }
    // The records known to be on disk: those before the first written since the last flush.
    int64_t DurableCount() const { return std::min(durable_, Count()); }

  private:
    int Fd() const;
    void RequireOpen() const;
    void RequireWritable() const;
    void FinishJournal(TStakesOpenReport& report);
    void DropUnfinished();
    void DropBadRecords(TStakesOpenReport& report);
    void RewriteBytes(const std::string& bytes);
    void Truncate(int64_t size);
    // The sum of the whole file, read anew.
    void Recount();
    void WriteAt(const std::string& bytes, int64_t offset);
    // As far as it gets: the bytes written, `error` the system error that stopped it or 0.
    size_t WriteSome(const std::string& bytes, int64_t offset, int& error);

    TExclusiveFile* hold_ = nullptr;
    uint64_t sum_ = 0;
    int64_t durable_ = 0;
    // The last record read, so the grid's cell requests for one row read it once.
    mutable std::optional<std::pair<int64_t, TStakeRec>> cache_;
};

}  // namespace zentrix
