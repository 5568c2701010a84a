/*
 * Builds new stake records and appends them to a stakes file. NewStake makes one record, and
 * ManualStake, RandomStake and StakesForCombs build on it to pick combinations from a list.
 * ForEachCopy expands stakes over consecutive draws and inserts separators. StakeCopies,
 * AppendStakes and AppendedCount all route through it, so they agree on the records written.
 * AppendStakes streams those records in pieces of kAppendChunk, reports each piece to an optional
 * step, and flushes once at the end.
 */
#include "stakes/stake_make.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <random>

#include "core/archive.h"
#include "core/config.h"
#include "util/format.h"

namespace zentrix {

TStakeRec NewStake(const TConfigData& config, uint8_t kind, int32_t draw, int32_t selection,
                   const TComb& numbers, const std::string& comment) {
    TStakeRec rec;
    rec.Kind = kind;
    rec.Draw = draw;
    rec.Selection = selection;
    rec.Numbers = TCountedNumbers::FromComb(numbers);
    SortCountedNumbers(rec.Numbers);
    // The numbers are sorted before the profit is computed; -1 is the match count that an
    // unchecked record carries.
    rec.Profit = StakeResult(config, rec.Numbers.Count, -1);
    rec.Comment = comment;
    return rec;
}

int32_t StakeDraw(const TDrawsArray& draws, int offset) {
    return NextDrawNumber(draws, offset);
}

TRandomIndex SystemRandomIndex() {
    // The engine sits behind a shared_ptr, so every copy of the returned function draws from one
    // sequence, and the engine lives as long as any copy does.
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [engine](size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(*engine);
    };
}

TRandomIndex SeededRandomIndex(uint64_t seed) {
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine](size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(*engine);
    };
}

TStakeRec ManualStake(const TConfigData& config, int32_t draw, const TCombsArray& list,
                      const TComb& numbers, const std::string& comment) {
    // Selection receives the list's size, not the row the combination came from.
    return NewStake(config, kStakeManual, draw, static_cast<int32_t>(list.size()), numbers,
                    comment);
}

TStakeRec RandomStake(const TConfigData& config, int32_t draw, const TCombsArray& list,
                      const TRandomIndex& random, const std::string& comment) {
    if (list.empty()) throw EZentrix("Список комбинаций пуст!");
    // The modulo keeps an index from a function that ignores its bound inside the list.
    return ManualStake(config, draw, list, list[random(list.size()) % list.size()], comment);
}

std::vector<TStakeRec> StakesForCombs(const TConfigData& config, int32_t draw,
                                      const TCombsArray& list, const std::vector<size_t>& rows,
                                      const std::string& comment) {
    std::vector<TStakeRec> stakes;
    stakes.reserve(rows.size());
    // Rows past the end are skipped without error; a repeated row gives a repeated stake.
    for (size_t row : rows)
        if (row < list.size())
            stakes.push_back(ManualStake(config, draw, list, list[row], comment));
    return stakes;
}

std::vector<size_t> AllRows(const TCombsArray& list) {
    std::vector<size_t> rows(list.size());
    std::iota(rows.begin(), rows.end(), size_t{0});
    return rows;
}

namespace {

// Records a batch writes at most at once: a stake copied to many draws is written as it is made,
// not built whole in memory first. Each piece waits twice for the disk (see TStakesFile::Append),
// which on a busy disk costs more than the bytes: the pieces are large.
constexpr size_t kAppendChunk = 32768;

// Example: with Draw 2147483640 and 9 draws, the last copy would be 2147483648; the limit max - 8
// = 2147483639 is below the draw, so this raises. With 8 draws the last copy is 2147483647 and
// passes.
void RequireCopiesFit(const TStakeRec& stake, int drawsCount) {
    if (stake.Checked) throw EZentrix(kCheckedStakeAppend);
    if (drawsCount > 1 && stake.Draw > std::numeric_limits<int32_t>::max() - (drawsCount - 1))
        throw EZentrix(Format(kStakeDrawsOverflow, {stake.Draw, drawsCount}));
}

// Calls `emit` with each record of the copies, in order.
template <typename Emit>
void ForEachCopy(const std::vector<TStakeRec>& stakes, int drawsCount, const TStakeRec* last,
                 Emit emit) {
    // Every stake is checked before the first emit, so a refusal writes nothing.
    for (const TStakeRec& stake : stakes) RequireCopiesFit(stake, drawsCount);
    // Separators carry Draw -1, so they leave this false; only a record for a draw asks for a
    // separator before the next copy.
    bool endsWithDraw = last != nullptr && last->Draw > 0;
    for (const TStakeRec& stake : stakes) {
        if (drawsCount <= 1) {
            emit(stake);
            endsWithDraw = stake.Draw > 0;
            continue;
        }
        for (int i = 0; i < drawsCount; ++i) {
            // Example: an empty file, one stake for draw 10 and 3 draws give 10, sep, 11, sep, 12,
            // which is five records. If the file ended with a draw, a leading separator makes six.
            if (endsWithDraw) emit(SeparatorRecord());
            TStakeRec copy = stake;
            copy.Draw = stake.Draw + i;
            emit(copy);
            endsWithDraw = copy.Draw > 0;
        }
    }
}

}  // namespace

std::vector<TStakeRec> StakeCopies(const std::vector<TStakeRec>& stakes, int drawsCount,
                                   const TStakeRec* last) {
    std::vector<TStakeRec> out;
    ForEachCopy(stakes, drawsCount, last, [&](const TStakeRec& rec) { out.push_back(rec); });
    return out;
}

void AppendStake(TStakesFile& file, const TStakeRec& stake, int drawsCount) {
    AppendStakes(file, {stake}, drawsCount);
}

void AppendStakes(TStakesFile& file, const std::vector<TStakeRec>& stakes, int drawsCount,
                  const TAppendStep& step, bool flush) {
    if (!file.IsOpen()) throw EFileError("Файл ставок не открыт!");
    // The count before the append is what a failing step truncates back to.
    const int64_t before = file.Count();
    const std::optional<TStakeRec> last = file.Last();
    std::vector<TStakeRec> chunk;
    // Each copy needs at most two records, itself and a separator, so that is the reserve, capped
    // at one piece.
    chunk.reserve(std::min(kAppendChunk, stakes.size() * std::max(1, drawsCount) * 2));
    int64_t written = 0;
    auto write = [&] {
        file.Append(chunk, false);
        written += static_cast<int64_t>(chunk.size());
        chunk.clear();
        if (!step) return;
        try {
            step(written);
        } catch (...) {
            // A step that throws cancels the whole append: every record written since the start is
            // removed and the truncation flushed before the exception goes on.
            file.TruncateTo(before);
            file.Flush();
            throw;
        }
    };
    // One flush for the whole batch, however many draws it is copied to: the chunks before a
    // failure are flushed with the failure.
    try {
        ForEachCopy(stakes, drawsCount, last ? &*last : nullptr, [&](const TStakeRec& rec) {
            chunk.push_back(rec);
            if (chunk.size() >= kAppendChunk) write();
        });
        if (!chunk.empty()) write();
    } catch (const EFileError&) {
        if (flush) {
            try {
                file.Flush();
            } catch (const EFileError&) {
                // The write's failure is the one reported.
            }
        }
        throw;
    }
    // Nothing is flushed when nothing was appended, e.g. for an empty stake list.
    if (flush && file.Count() != before) file.Flush();
}

int64_t AppendedCount(const std::vector<TStakeRec>& stakes, int drawsCount,
                      const TStakesFile& file) {
    const std::optional<TStakeRec> last = file.Last();
    int64_t count = 0;
    // ForEachCopy is the same walk AppendStakes makes, so the count matches, and the same refusals
    // are raised.
    ForEachCopy(stakes, drawsCount, last ? &*last : nullptr, [&](const TStakeRec&) { ++count; });
    return count;
}

void AppendGroupSeparator(TStakesFile& file) {
    const std::optional<TStakeRec> last = file.Last();
    if (last && last->Draw > 0) file.Append({SeparatorRecord()});
}

bool StakeExists(const TStakesFile& file, int32_t draw, const TCountedNumbers& numbers) {
    // Reads the whole file and scans it linearly for each query.
    for (const TStakeRec& rec : file.ReadAll())
        if (rec.Draw == draw && SameNumbers(rec.Numbers, numbers)) return true;
    return false;
}

}  // namespace zentrix
