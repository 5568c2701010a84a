#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stakes/stake_rec.h"
#include "util/file_lock.h"
#include "util/journal_file.h"

namespace zentrix {

// The kind a rewrite's journal names in its trailer.
inline constexpr const char* kStakesRewriteJournal = "STKREWR";
inline constexpr const char* kStakeNotFound = "Запись со индексом %d в файле данных не найдена!";

// The path with its last extension removed: the stem the stakes file's companions share.
std::string StakesStem(const std::string& path);

// What opening found: a file of another version or size was copied aside and emptied; records
// no stake can have were copied aside with the file and taken out; a file in place of the
// journal that was not a finished rewrite of this file was moved aside untouched.
struct TStakesOpenReport {
    bool damaged = false;
    std::string problem;  // what was wrong with it
    std::string backup;   // where the old content went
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
// Appends write their records marked unfinished and mark them finished once they are on disk,
// so a kill or crash at any moment leaves whole records; an opening drops only trailing records
// that carry the unfinished mark. Rewrites first store the new content with a trailer that proves
// it complete and names this file, as a journal beside the file ("<name>.~tmp"); an opening that
// finds such a journal completes the rewrite, and moves anything else standing there aside.
// A file without any write bit is refused for writing, as every other file is.
class TStakesFile {
  public:
    // Raises EFileError when the file cannot be read or repaired; the hold stays as it was.
    TStakesOpenReport Open(TExclusiveFile& hold);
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

    // The records after the last one, in order. When writing fails part way, the records written
    // whole before the failure stay and the failure is raised (EFileError).
    void Append(const std::vector<TStakeRec>& records);
    // Replaces record `index` (the result of a check).
    void Write(int64_t index, const TStakeRec& rec);
    // Replaces the whole content.
    void Rewrite(const std::vector<TStakeRec>& records);
    void Clear();
    // Cuts the file back to its first `count` records (an append taken back), made durable.
    void Shrink(int64_t count);
    // Makes the written records durable.
    void Flush();

    TFileIdentity Identity() const;

  private:
    int Fd() const;
    void RequireOpen() const;
    void RequireWritable() const;
    void FinishJournal(TStakesOpenReport& report);
    void DropUnfinished();
    void DropBadRecords(TStakesOpenReport& report);
    void RewriteBytes(const std::string& bytes);
    void Truncate(int64_t size);
    void WriteAt(const std::string& bytes, int64_t offset);
    // As far as it gets: the bytes written, `error` the system error that stopped it or 0.
    size_t WriteSome(const std::string& bytes, int64_t offset, int& error);

    TExclusiveFile* hold_ = nullptr;
    // The last record read, so the grid's cell requests for one row read it once.
    mutable std::optional<std::pair<int64_t, TStakeRec>> cache_;
};

}  // namespace zentrix
