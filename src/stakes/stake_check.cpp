/*
 * Plans, journals, applies and recovers the checking of stakes against drawn results in a stakes
 * file. PlanStakeCheck turns unchecked stakes whose draw is present and sound into before/after
 * updates. MakeCheckJournal wraps those updates with record counts, a checksum of the file
 * committed alongside (ratings or rules), a sum over the records it does not name, and the boot
 * id. WriteCheckJournal stores that journal before ApplyCheck writes the records, flushes, and
 * removes it. RecoverCheck reads a leftover journal and checks that it belongs to the stakes file.
 * It then completes the change when the committed file's checksum matches, rolls it back when it
 * does not, and sets aside a journal that does not fit.
 */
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
// The payload's first bytes; a journal of the earlier form (without them) starts with the ratings
// checksum and names its file by device and inode, which a copy does not keep.
constexpr std::string_view kJournalTag = "ZXCHK002";

// Yields 0 instead of throwing when the file cannot be read, so an unreadable commit file normally
// counts as not committed.
uint64_t FileSum(const std::string& path) {
    std::string error;
    const std::string bytes = ReadAvailableBytes(path, error);
    return error.empty() ? Fnv1a64(bytes) : 0;
}

// One update is an 8-byte index followed by the before and after records, which is the size
// kUpdateSize assumes. WriteStakeRecord appends straight to the string the writer fills.
void WriteUpdate(TByteWriter& w, std::string& bytes, const TStakeUpdate& u) {
    w.I64(u.index);
    WriteStakeRecord(bytes, u.before);
    WriteStakeRecord(bytes, u.after);
}

// Throws EFileError on a negative index or on a record StakeRecordProblem rejects, and callers
// treat that as a damaged journal.
TStakeUpdate ReadUpdate(TByteReader& r) {
    TStakeUpdate u;
    u.index = r.I64();
    const std::string_view before = r.Bytes(kStakeRecordSize);
    const std::string_view after = r.Bytes(kStakeRecordSize);
    if (u.index < 0 || !StakeRecordProblem(before).empty() || !StakeRecordProblem(after).empty())
        throw EFileError("запись");
    u.before = ReadStakeRecord(before);
    u.after = ReadStakeRecord(after);
    return u;
}

// Empty when the journal's records are, in the file, as they were or as they will be, and the
// file holds the other records it names; else why the journal is not this file's. Records the
// journal carries from `appendedFrom` on may have been lost or torn by a power failure: they are
// written back from it.
std::string Mismatch(const TStakesFile& file, const TCheckJournal& journal) {
    const int64_t count = file.Count();
    // Records below strictEnd must already be on disk. Carried records from appendedFrom on are
    // not compared, since they may be missing or torn. Example: appendedFrom 100 and countAfter
    // 120 give strictEnd 100, so a file of 95 records fails and one of 100 to 120 records passes.
    const int64_t strictEnd = std::min(journal.appendedFrom, journal.countAfter);
    if (count < strictEnd) return "журнал не соответствует файлу ставок";
    uint64_t others = 0;
    auto named = journal.updates.begin();
    // Reads 8192 records at a time so memory stays bounded on a large file.
    constexpr int64_t kSlice = 8192;
    for (int64_t first = 0; first < strictEnd; first += kSlice) {
        const int64_t n = std::min(kSlice, strictEnd - first);
        const std::string bytes = file.ReadBytes(first, n);
        for (int64_t i = first; i < first + n; ++i) {
            const std::string_view rec =
                std::string_view(bytes).substr((i - first) * kStakeRecordSize, kStakeRecordSize);
            while (named != journal.updates.end() && named->index < i) ++named;
            if (named != journal.updates.end() && named->index == i) {
                const TStakeRec now = ReadStakeRecord(rec);
                if (now != named->before && now != named->after)
                    return "журнал не соответствует файлу ставок";
            } else {
                // Unnamed records' hashes add up with unsigned wraparound. The total must equal
                // the othersSum that MakeCheckJournal derived from the file's content sum minus
                // the named records' before hashes.
                others += StakeRecordHash(i, rec);
            }
        }
    }
    if (others != journal.othersSum) return "журнал относится к другому файлу ставок";
    return {};
}

}  // namespace

std::string CommitFilePath(const std::string& stakesPath, TCommitFile file) {
    return StakesStem(stakesPath) + (file == TCommitFile::Ratings ? ".lrt" : ".ltb");
}

// Tagged layout: tag, commit kind (0 for ratings, 1 for rules), sums and counts as 64-bit values,
// a length-prefixed boot id, the pass counters, then the update count and the updates.
// ParseCheckJournal reads them in this same order.
std::string CheckJournalBytes(const TCheckJournal& journal) {
    std::string bytes;
    TByteWriter w(bytes);
    w.Bytes(kJournalTag);
    w.I64(journal.commitFile == TCommitFile::Ratings ? 0 : 1);
    w.I64(static_cast<int64_t>(journal.commitSum));
    w.I64(journal.countBefore);
    w.I64(journal.appendedFrom);
    w.I64(journal.countAfter);
    w.I64(static_cast<int64_t>(journal.othersSum));
    w.I64(static_cast<int64_t>(journal.bootId.size()));
    w.Bytes(journal.bootId);
    w.I64(journal.runPasses);
    w.I64(journal.passesKept);
    w.I64(static_cast<int64_t>(journal.updates.size()));
    for (const TStakeUpdate& u : journal.updates) WriteUpdate(w, bytes, u);
    return bytes;
}

TCheckJournal ParseCheckJournal(std::string_view payload) {
    TCheckJournal journal;
    TByteReader r(payload);
    // Lets the parser require that the bytes left hold exactly count updates, no more and no
    // fewer.
    constexpr uint64_t kUpdateSize = 8 + 2 * kStakeRecordSize;
    if (payload.substr(0, kJournalTag.size()) != kJournalTag) {
        // The earlier form: the ratings checksum and the updates; every record must be as it was
        // or will be, and nothing else is known of the file.
        journal.commitSum = static_cast<uint64_t>(r.I64());
        const int64_t count = r.I64();
        if (count < 0 || static_cast<uint64_t>(count) * kUpdateSize != r.Remaining())
            throw EFileError("размер");
        for (int64_t i = 0; i < count; ++i) journal.updates.push_back(ReadUpdate(r));
        // Sorted because this form's order is never checked. Later steps walk updates by ascending
        // index.
        std::sort(journal.updates.begin(), journal.updates.end(),
                  [](const TStakeUpdate& a, const TStakeUpdate& b) { return a.index < b.index; });
        journal.appendedFrom = -1;  // nothing else known: see RecoverCheck
        return journal;
    }
    r.Skip(kJournalTag.size());
    const int64_t commit = r.I64();
    if (commit != 0 && commit != 1) throw EFileError("файл");
    journal.commitFile = commit == 0 ? TCommitFile::Ratings : TCommitFile::Rules;
    journal.commitSum = static_cast<uint64_t>(r.I64());
    journal.countBefore = r.I64();
    journal.appendedFrom = r.I64();
    journal.countAfter = r.I64();
    journal.othersSum = static_cast<uint64_t>(r.I64());
    const int64_t bootSize = r.I64();
    // The boot id length is bounded to at most 256 bytes before its bytes are taken.
    if (bootSize < 0 || bootSize > 256) throw EFileError("загрузка");
    journal.bootId = std::string(r.Bytes(static_cast<size_t>(bootSize)));
    journal.runPasses = static_cast<int>(r.I64());
    journal.passesKept = static_cast<int>(r.I64());
    const int64_t count = r.I64();
    if (count < 0 || static_cast<uint64_t>(count) * kUpdateSize != r.Remaining())
        throw EFileError("размер");
    // Requires 0 <= appendedFrom <= countBefore <= countAfter and 0 <= passesKept <= runPasses.
    if (journal.countBefore < 0 || journal.appendedFrom < 0 ||
        journal.appendedFrom > journal.countBefore || journal.countBefore > journal.countAfter ||
        journal.runPasses < 0 || journal.passesKept < 0 || journal.passesKept > journal.runPasses)
        throw EFileError("счётчики");
    int64_t previous = -1;
    for (int64_t i = 0; i < count; ++i) {
        TStakeUpdate u = ReadUpdate(r);
        // Indices must strictly increase and stay below countAfter, which rules out duplicates and
        // lets Mismatch walk them in step with the file.
        if (u.index <= previous || u.index >= journal.countAfter) throw EFileError("порядок");
        previous = u.index;
        journal.updates.push_back(std::move(u));
    }
    // Every record not known to be on disk is carried whole.
    const int64_t carried =
        std::count_if(journal.updates.begin(), journal.updates.end(),
                      [&](const TStakeUpdate& u) { return u.index >= journal.appendedFrom; });
    // Example: appendedFrom 100 and countAfter 120 need exactly 20 updates at 100 or above. Since
    // indices are distinct and below 120, each of 100 to 119 must be present.
    if (carried != journal.countAfter - journal.appendedFrom) throw EFileError("записи");
    return journal;
}

// A missing, invalid or unparsable journal all give nullopt; only EZentrix errors from parsing are
// absorbed.
std::optional<TCheckJournal> ReadCheckJournal(const std::string& stakesPath) {
    const TJournalRead read = ReadJournal(CheckJournalPath(stakesPath), kCheckJournal);
    if (read.state != TJournalRead::Valid) return std::nullopt;
    try {
        return ParseCheckJournal(read.payload);
    } catch (const EZentrix&) {
        return std::nullopt;
    }
}

void StoreCheckJournal(const std::string& stakesPath, const TCheckJournal& journal) {
    WriteJournal(CheckJournalPath(stakesPath), kCheckJournal, CheckJournalBytes(journal));
}

bool IsCheckCandidate(const TStakeRec& rec) {
    // Every stake holds exactly eight numbers; a count beyond them is damage, never a stake.
    return !rec.Checked && rec.Draw > 0 && rec.Numbers.Count == kCombSize;
}

// Profit comes from the config for this stake's number count and its match count.
void FillStakeResult(TStakeRec& rec, const TDraw& draw, const TConfigData& config) {
    rec.Checked = true;
    rec.Result = draw.Numbers;
    rec.Matched = IntersectNumbers(draw, rec.Numbers);
    rec.Profit = StakeResult(config, rec.Numbers.Count, rec.Matched.Count);
}

// Update indices are offset by first, so records may be a slice that starts at that file position.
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
        // Progress is a percentage of the stretch from the first candidate to the end. With 1000
        // records from the first candidate, it fires when done is a multiple of 10.
        if (progress && done % std::max<int64_t>(1, remaining / 100) == 0)
            progress(100.0L * done / remaining);
        // The lookup is cached while consecutive candidates share a draw. Candidates have Draw >
        // 0, so the initial lookedUp of 0 never matches.
        if (firstCandidate == i || rec.Draw != lookedUp) {
            lookedUp = rec.Draw;
            found = FindDrawIndex(draws, rec.Draw);
        }
        const int index = found;
        // A damaged draw record is not a result: the stake waits for the draw to be corrected.
        if (index < 0 || !IsSoundDraw(draws[index])) continue;
        // Before and after both start as the current record, and only after receives the result.
        TStakeUpdate u{first + i, rec, rec};
        FillStakeResult(u.after, draws[index], config);
        updates.push_back(std::move(u));
    }
    return updates;
}

std::string CheckJournalPath(const std::string& stakesPath) {
    return StakesStem(stakesPath) + ".~chk";
}

TCheckJournal MakeCheckJournal(const TStakesFile& file, std::vector<TStakeUpdate> updates,
                               const std::vector<TStakeRec>& appended, TCommitFile commitFile,
                               std::string_view commitBytes) {
    TCheckJournal journal;
    journal.commitFile = commitFile;
    journal.commitSum = Fnv1a64(commitBytes);
    journal.countBefore = file.Count();
    // Records between the durable count and countBefore were written but not yet flushed, so they
    // are carried whole.
    journal.appendedFrom = file.DurableCount();
    journal.countAfter = journal.countBefore + static_cast<int64_t>(appended.size());
    journal.bootId = CurrentBootId();
    std::sort(updates.begin(), updates.end(),
              [](const TStakeUpdate& a, const TStakeUpdate& b) { return a.index < b.index; });
    // The records written since the last flush, and those appended, are carried whole, changed or
    // not.
    std::vector<TStakeUpdate> all;
    auto u = updates.begin();
    while (u != updates.end() && u->index < journal.appendedFrom) all.push_back(*u++);
    // Walks records consecutively from first, taking the matching update when there is one and an
    // unchanged entry otherwise. This gives every index from appendedFrom up to countAfter an
    // entry, as ParseCheckJournal demands.
    auto carry = [&](const std::vector<TStakeRec>& records, int64_t first) {
        for (int64_t i = 0; i < static_cast<int64_t>(records.size()); ++i) {
            if (u != updates.end() && u->index == first + i)
                all.push_back(*u++);
            else
                all.push_back({first + i, records[i], records[i]});
        }
    };
    if (journal.appendedFrom < journal.countBefore)
        carry(file.ReadFrom(journal.appendedFrom), journal.appendedFrom);
    carry(appended, journal.countBefore);
    journal.updates = std::move(all);
    // Subtracts each named on-disk record's before hash from the content sum. The result matches
    // what Mismatch adds up from unnamed records, modulo 2^64.
    journal.othersSum = file.ContentSum();
    for (const TStakeUpdate& named : journal.updates)
        if (named.index < journal.countBefore)
            journal.othersSum -= StakeRecordHash(named.index, StakeRecordBytes(named.before));
    return journal;
}

void WriteCheckJournal(const TStakesFile& file, const TCheckJournal& journal) {
    StoreCheckJournal(file.Path(), journal);
}

void WriteCheckJournal(const TStakesFile& file, const std::vector<TStakeUpdate>& updates,
                       std::string_view ratingsBytes) {
    // Ratings commit with no appended records.
    WriteCheckJournal(file,
                      MakeCheckJournal(file, updates, {}, TCommitFile::Ratings, ratingsBytes));
}

void ApplyCheck(TStakesFile& file, const TCheckJournal& journal, bool keepJournal) {
    std::vector<TStakeRec> appended;
    // Indices at or past countBefore are appended in journal order; changed earlier ones are
    // rewritten in place.
    for (const TStakeUpdate& u : journal.updates) {
        if (u.index >= journal.countBefore)
            appended.push_back(u.after);
        else if (u.after != u.before)
            file.Write(u.index, u.after);
    }
    file.Append(appended, false);
    // The flush comes before the journal is removed, so the journal outlives any unwritten change.
    // With keepJournal, the caller removes it later.
    file.Flush();
    if (!keepJournal) RemoveJournal(CheckJournalPath(file.Path()));
}

// Rewrites only changed records, flushes, then removes any journal at the stakes path.
void ApplyCheck(TStakesFile& file, const std::vector<TStakeUpdate>& updates) {
    for (const TStakeUpdate& u : updates)
        if (u.after != u.before) file.Write(u.index, u.after);
    file.Flush();
    RemoveJournal(CheckJournalPath(file.Path()));
}

TCheckRecovery RecoverCheck(TStakesFile& file) {
    TCheckRecovery recovery;
    const std::string path = CheckJournalPath(file.Path());
    const TJournalRead read = ReadJournal(path, kCheckJournal);
    // With no journal there is nothing to do, and the default recovery is returned.
    if (read.state == TJournalRead::Missing) return recovery;
    std::string problem = read.problem;
    TCheckJournal journal;
    if (problem.empty()) {
        try {
            journal = ParseCheckJournal(read.payload);
        } catch (const EZentrix&) {
            problem = "записи журнала повреждены";
        }
    }
    if (problem.empty()) {
        if (journal.appendedFrom < 0) {
            // The earlier form: each record as it was or will be.
            for (const TStakeUpdate& u : journal.updates) {
                // A named index beyond the file's end counts as a mismatch.
                const TStakeRec now = u.index < file.Count() ? file.Read(u.index) : TStakeRec{};
                if (u.index >= file.Count() || (now != u.before && now != u.after)) {
                    problem = "журнал не соответствует файлу ставок";
                    break;
                }
            }
            // Sets all three counts to the current length, so keep equals the file length and
            // nothing is dropped or appended.
            journal.appendedFrom = journal.countBefore = journal.countAfter = file.Count();
        } else {
            problem = Mismatch(file, journal);
        }
    }
    if (!problem.empty()) {
        recovery.outcome = TCheckRecovery::SetAside;
        recovery.problem = problem;
        // A journal that does not fit is moved aside unapplied, and the stakes file is left as it
        // is.
        recovery.backup = SetAside(path);
        return recovery;
    }
    // A matching checksum means the companion file was committed, so updates are completed;
    // otherwise each named record is restored to its before state.
    const bool counted =
        FileSum(CommitFilePath(file.Path(), journal.commitFile)) == journal.commitSum;
    // A test whose system went down: what its later passes left never reached the disk for
    // certain, so the stakes end where the journal's checkpoint left them.
    const bool afterCrash =
        journal.runPasses > 0 && !journal.bootId.empty() && journal.bootId != CurrentBootId();
    // Example: countBefore 100, countAfter 120, file holds 115. Committed: keep 120, rewrite
    // differing records and append 115 to 119 from the journal. Not committed: truncate to 100,
    // recordsDropped 15.
    const int64_t keep = counted ? journal.countAfter : journal.countBefore;
    if (afterCrash || !counted) {
        recovery.recordsDropped = std::max<int64_t>(0, file.Count() - keep);
        file.TruncateTo(keep);
    }
    for (const TStakeUpdate& u : journal.updates) {
        if (u.index >= keep) continue;
        const TStakeRec& want = counted ? u.after : u.before;
        if (u.index < file.Count()) {
            // Writes only records that differ from the wanted state.
            if (file.Read(u.index) != want) file.Write(u.index, want);
        } else {
            // Appending one at a time lands each record at its own index only because updates
            // ascend and every index from appendedFrom on is present.
            file.Append({want}, false);
        }
    }
    file.Flush();
    // Removed only after the flush, so a crash before it leaves the journal to be recovered again.
    RemoveJournal(path);
    recovery.outcome = counted ? TCheckRecovery::Completed : TCheckRecovery::Undone;
    recovery.records = static_cast<int64_t>(journal.updates.size());
    // Pass counters are reported only when the journal came from an earlier boot.
    if (afterCrash) {
        recovery.runPasses = journal.runPasses;
        recovery.passesKept = journal.passesKept;
    }
    return recovery;
}

}  // namespace zentrix
