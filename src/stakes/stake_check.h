#pragma once

#include <cstdint>
#include <functional>
#include <string>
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
// the other. It runs as a transaction with the journal "<stakes stem>.~chk" as its commit record:
//   1. the journal: every changed record before and after, and a checksum of the new ratings file;
//   2. the ratings file saved whole (atomically) with the new stakes counted;
//   3. the stake records written in place and flushed;
//   4. the journal removed.
// The next opening (or check) that finds a journal looks at the ratings file: when it is the one
// the journal names, step 2 happened and the records are written as they will be; otherwise it
// did not, and any record already changed is put back as it was. Either way both files agree.
inline constexpr const char* kCheckJournalKind = "STKCHECK";
std::string CheckJournalPath(const std::string& stakesPath);
void WriteCheckJournal(const TStakesFile& file, const std::vector<TStakeUpdate>& updates,
                       const std::string& ratingsBytes);
// Steps 3 and 4.
void ApplyCheck(TStakesFile& file, const std::vector<TStakeUpdate>& updates);

struct TCheckRecovery {
    enum TOutcome { Nothing, Completed, Undone, SetAside } outcome = Nothing;
    int64_t records = 0;  // completed or undone
    std::string problem;  // SetAside: why the file was not this check's journal
    std::string backup;   // SetAside: where it went
};
// Finishes or undoes a check cut short, as above; raises EFileError when it cannot.
TCheckRecovery RecoverCheck(TStakesFile& file, const std::string& ratingsPath);

}  // namespace zentrix
