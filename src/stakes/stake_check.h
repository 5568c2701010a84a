#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config_data.h"
#include "core/draw.h"
#include "stakes/stakes_file.h"

namespace zentrix {

// An unchecked stake for a draw, with its eight numbers.
bool IsCheckCandidate(const TStakeRec& rec);
// Fills in the result from the draw: its numbers, the matched ones ascending, the profit.
void FillStakeResult(TStakeRec& rec, const TDraw& draw, const TConfigData& config);

// One record the check changes, as it is and as it will be.
struct TStakeUpdate {
    int64_t index = 0;
    TStakeRec before;
    TStakeRec after;
};

// The results of every candidate whose draw is in the archive (and sound), in file order;
// nothing is written. `records` are the file's from record `first` on. `progress` gets the share
// done, 0..100, at the progress steps.
std::vector<TStakeUpdate> PlanStakeCheck(const std::vector<TStakeRec>& records,
                                         const TDrawsArray& draws, const TConfigData& config,
                                         const std::function<void(long double)>& progress = {},
                                         int64_t first = 0);

// A check changes two files, the stakes and the ratings, and must never leave one counted without
// the other. It runs as a transaction with the journal "<stakes stem>.~chk" as its record:
//   1. the journal: every changed record before and after (and every record written since the
//      stakes were last flushed, which a power failure may have lost), and the checksum of the
//      file whose new content commits the transaction (the new ratings file);
//   2. that file saved whole (atomically);
//   3. the stake records written in place and flushed;
//   4. the journal removed.
// The next opening (or check) that finds a journal looks at the committing file: when it is the
// one the journal names, step 2 happened and the records are written as they will be; otherwise
// it did not, and any record already changed is put back as it was. Either way both files agree.
// The journal names its stakes file by what it holds (the records it changes as they were or will
// be, the count and the hash sum of all the others), so it also finishes in a copy of the folder.
//
// Appending records made elsewhere (a regular stakes test) takes the same journal with the rules
// file as the committing file: appended, flushed, then the rules saved; undone, the records go.
//
// A test keeps one journal from checkpoint to checkpoint (each replaces the last, which makes no
// extra flush) and names in it how many of its passes the stakes hold; the journal goes at the
// end of the run. A start that finds such a journal after the system itself went down (another
// boot) keeps the stakes of the passes the journal names and drops what later passes left, which
// never reached the disk for certain.
inline constexpr const char* kCheckJournalKind = "STKCHECK";
std::string CheckJournalPath(const std::string& stakesPath);

// The file whose content commits a journal's transaction, beside the stakes file.
enum class TCommitFile { Ratings, Rules };
std::string CommitFilePath(const std::string& stakesPath, TCommitFile file);

struct TCheckJournal {
    TCommitFile commitFile = TCommitFile::Ratings;
    uint64_t commitSum = 0;  // Fnv1a64 of that file as the transaction leaves it
    // The file's record count before the transaction (records from it on are the transaction's
    // own appends), the first record not known to be on disk when the journal was written, and the
    // count the transaction leaves.
    int64_t countBefore = 0;
    int64_t appendedFrom = 0;
    int64_t countAfter = 0;
    // StakeRecordHash summed over the records before countAfter that no update names.
    uint64_t othersSum = 0;
    std::string bootId;
    // A test's checkpoint: its passes, and how many of them the stakes hold at this checkpoint.
    int runPasses = 0;
    int passesKept = 0;
    // Sorted by index; every record from appendedFrom to countAfter is one of them.
    std::vector<TStakeUpdate> updates;
};
// The payload of the journal file, and back (EFileError for anything else).
std::string CheckJournalBytes(const TCheckJournal& journal);
TCheckJournal ParseCheckJournal(std::string_view payload);
// The journal at its place, for a test that looks into it; nothing when there is none.
std::optional<TCheckJournal> ReadCheckJournal(const std::string& stakesPath);
void StoreCheckJournal(const std::string& stakesPath, const TCheckJournal& journal);

// The transaction's journal for `updates` of the file as it is, with `appended` records to follow
// its last one (updates of their own, after them in index order), committed by `commitBytes` as
// the content of the committing file.
TCheckJournal MakeCheckJournal(const TStakesFile& file, std::vector<TStakeUpdate> updates,
                               const std::vector<TStakeRec>& appended, TCommitFile commitFile,
                               std::string_view commitBytes);
void WriteCheckJournal(const TStakesFile& file, const TCheckJournal& journal);
// The journal of a check of `updates`, committed by the ratings file's new content.
void WriteCheckJournal(const TStakesFile& file, const std::vector<TStakeUpdate>& updates,
                       std::string_view ratingsBytes);
// Step 3: the changed records written and the appended ones added, then flushed; step 4 unless
// `keepJournal` (a test's checkpoint: the next one replaces it). Raises EFileError.
void ApplyCheck(TStakesFile& file, const TCheckJournal& journal, bool keepJournal = false);
// Steps 3 and 4 for `updates` of records the file holds.
void ApplyCheck(TStakesFile& file, const std::vector<TStakeUpdate>& updates);

struct TCheckRecovery {
    enum TOutcome { Nothing, Completed, Undone, SetAside } outcome = Nothing;
    int64_t records = 0;  // completed or undone
    std::string problem;  // SetAside: why the file was not this check's journal
    std::string backup;   // SetAside: where it went
    // A test whose system went down: its passes, those kept, and the records dropped after them.
    int runPasses = 0;
    int passesKept = 0;
    int64_t recordsDropped = 0;
};
// Finishes or undoes a check cut short, as above; raises EFileError when it cannot.
TCheckRecovery RecoverCheck(TStakesFile& file);

}  // namespace zentrix
