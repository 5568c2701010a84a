#include "stakes/stake_check.h"

#include <algorithm>

#include "core/archive.h"
#include "core/config.h"
#include "util/binary.h"
#include "util/files.h"
#include "util/journal_file.h"

namespace zentrix {

namespace {

constexpr std::string_view kCheckJournal = kCheckJournalKind;

struct TCheckJournal {
    uint64_t ratingsSum = 0;
    std::vector<TStakeUpdate> updates;
};

std::string JournalBytes(const std::vector<TStakeUpdate>& updates, uint64_t ratingsSum) {
    std::string bytes;
    TByteWriter w(bytes);
    w.I64(static_cast<int64_t>(ratingsSum));
    w.I64(static_cast<int64_t>(updates.size()));
    for (const TStakeUpdate& u : updates) {
        w.I64(u.index);
        WriteStakeRecord(bytes, u.before);
        WriteStakeRecord(bytes, u.after);
    }
    return bytes;
}

// Empty `problem` when the payload is a list of sound records.
TCheckJournal ParseJournal(std::string_view payload, std::string& problem) {
    TCheckJournal journal;
    try {
        TByteReader r(payload);
        journal.ratingsSum = static_cast<uint64_t>(r.I64());
        const int64_t count = r.I64();
        if (count < 0 || static_cast<uint64_t>(count) * (8 + 2 * kStakeRecordSize) != r.Remaining())
            throw EFileError("размер");
        for (int64_t i = 0; i < count; ++i) {
            TStakeUpdate u;
            u.index = r.I64();
            const std::string_view before = r.Bytes(kStakeRecordSize);
            const std::string_view after = r.Bytes(kStakeRecordSize);
            if (u.index < 0 || !StakeRecordProblem(before).empty() ||
                !StakeRecordProblem(after).empty())
                throw EFileError("запись");
            u.before = ReadStakeRecord(before);
            u.after = ReadStakeRecord(after);
            journal.updates.push_back(std::move(u));
        }
    } catch (const EZentrix&) {
        problem = "записи журнала повреждены";
    }
    return journal;
}

uint64_t RatingsFileSum(const std::string& path) {
    std::string error;
    const std::string bytes = ReadAvailableBytes(path, error);
    return error.empty() ? Fnv1a64(bytes) : 0;
}

}  // namespace

bool IsCheckCandidate(const TStakeRec& rec) {
    // Every stake holds exactly eight numbers; a count beyond them is damage, never a stake.
    return !rec.Checked && rec.Draw > 0 && rec.Numbers.Count == kCombSize;
}

void FillStakeResult(TStakeRec& rec, const TDraw& draw, const TConfigData& config) {
    rec.Checked = true;
    rec.Result = draw.Numbers;
    rec.Matched = IntersectNumbers(draw, rec.Numbers);
    rec.Profit = StakeResult(config, rec.Numbers.Count, rec.Matched.Count);
}

std::vector<TStakeUpdate> PlanStakeCheck(const std::vector<TStakeRec>& records,
                                         const TDrawsArray& draws, const TConfigData& config,
                                         const std::function<void(long double)>& progress,
                                         int64_t first) {
    const int64_t count = static_cast<int64_t>(records.size());
    int64_t firstCandidate = -1;
    std::vector<TStakeUpdate> updates;
    // Stakes come in runs for one draw, and a draw not yet in the archive is looked for through
    // all of it: each draw is looked up once per run.
    int32_t lookedUp = 0;
    int found = -1;
    for (int64_t i = 0; i < count; ++i) {
        const TStakeRec& rec = records[i];
        if (!IsCheckCandidate(rec)) continue;
        if (firstCandidate < 0) firstCandidate = i;
        const int64_t remaining = count - firstCandidate;
        const int64_t done = i - firstCandidate;
        if (progress && done % std::max<int64_t>(1, remaining / 100) == 0)
            progress(100.0L * done / remaining);
        if (firstCandidate == i || rec.Draw != lookedUp) {
            lookedUp = rec.Draw;
            found = FindDrawIndex(draws, rec.Draw);
        }
        const int index = found;
        // A damaged draw record is not a result: the stake waits for the draw to be corrected.
        if (index < 0 || !IsSoundDraw(draws[index])) continue;
        TStakeUpdate u{first + i, rec, rec};
        FillStakeResult(u.after, draws[index], config);
        updates.push_back(std::move(u));
    }
    return updates;
}

std::string CheckJournalPath(const std::string& stakesPath) {
    return StakesStem(stakesPath) + ".~chk";
}

void WriteCheckJournal(const TStakesFile& file, const std::vector<TStakeUpdate>& updates,
                       const std::string& ratingsBytes) {
    WriteJournal(CheckJournalPath(file.Path()), kCheckJournal, file.Identity(),
                 JournalBytes(updates, Fnv1a64(ratingsBytes)));
}

void ApplyCheck(TStakesFile& file, const std::vector<TStakeUpdate>& updates) {
    for (const TStakeUpdate& u : updates) file.Write(u.index, u.after);
    file.Flush();
    RemoveJournal(CheckJournalPath(file.Path()));
}

TCheckRecovery RecoverCheck(TStakesFile& file, const std::string& ratingsPath) {
    TCheckRecovery recovery;
    const std::string path = CheckJournalPath(file.Path());
    const TJournalRead read = ReadJournal(path, kCheckJournal, file.Identity());
    if (read.state == TJournalRead::Missing) return recovery;
    std::string problem = read.problem;
    TCheckJournal journal;
    if (problem.empty()) journal = ParseJournal(read.payload, problem);
    // Every record must be either as it was or as it will be: anything else was not this check.
    for (size_t i = 0; problem.empty() && i < journal.updates.size(); ++i) {
        const TStakeUpdate& u = journal.updates[i];
        if (u.index >= file.Count()) {
            problem = "журнал не соответствует файлу ставок";
            break;
        }
        const TStakeRec now = file.Read(u.index);
        if (now != u.before && now != u.after) problem = "журнал не соответствует файлу ставок";
    }
    if (!problem.empty()) {
        recovery.outcome = TCheckRecovery::SetAside;
        recovery.problem = problem;
        recovery.backup = SetAside(path);
        return recovery;
    }
    const bool counted = RatingsFileSum(ratingsPath) == journal.ratingsSum;
    for (const TStakeUpdate& u : journal.updates) {
        const TStakeRec& want = counted ? u.after : u.before;
        if (file.Read(u.index) != want) file.Write(u.index, want);
    }
    file.Flush();
    RemoveJournal(path);
    recovery.outcome = counted ? TCheckRecovery::Completed : TCheckRecovery::Undone;
    recovery.records = static_cast<int64_t>(journal.updates.size());
    return recovery;
}

}  // namespace zentrix
