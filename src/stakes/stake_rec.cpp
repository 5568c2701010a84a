/*
 * Converts stake records to and from their fixed binary layout and validates raw records and
 * stakes-file sizes. WriteStakeRecord and ReadStakeRecord mirror each other field for field, and
 * StakeRecordProblem reads a record that way before checking its fields against one another.
 * UnfinishedStakeBytes marks a record with a signature that IsUnfinishedStake recognises,
 * including in a partial write. StakeRecordHash mixes a record's index with its bytes; the check
 * journal sums these hashes.
 */
#include "stakes/stake_rec.h"

#include <algorithm>

#include "core/config_rules.h"
#include "util/binary.h"
#include "util/cp1251.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// The comment field: one length byte followed by 255 bytes of text and zero padding.
constexpr size_t kShortStringSize = 256;

// All eight slots are written whatever Count says; the record size does not depend on the count.
void WriteCounted(TByteWriter& w, const TCountedNumbers& set) {
    w.I32(set.Count);
    for (uint8_t n : set.Numbers) w.U8(n);
}

TCountedNumbers ReadCounted(TByteReader& r) {
    TCountedNumbers set;
    set.Count = r.I32();
    for (uint8_t& n : set.Numbers) n = r.U8();
    return set;
}

}  // namespace

TStakeRec SeparatorRecord() {
    TStakeRec rec;
    rec.Kind = kStakeSeparator;
    // Draw -1 keeps a separator from counting as a record for a draw, since the Draw > 0 tests
    // treat it as not ending with a draw.
    rec.Draw = -1;
    return rec;
}

// Example: text of 10 Windows-1251 bytes is written as byte 10, the 10 bytes, then 245 zeros,
// always 256 bytes. The cut is by characters before conversion; the min then caps the byte length.
void WriteShortString(std::string& out, std::string_view text) {
    const std::string bytes = Utf8ToCp1251(Utf8Left(text, kShortStringSize - 1));
    const size_t length = std::min(bytes.size(), kShortStringSize - 1);
    out += static_cast<char>(length);
    out.append(bytes, 0, length);
    out.append(kShortStringSize - 1 - length, '\0');
}

std::string ReadShortString(std::string_view field) {
    // The length byte is capped at the field's size, so a damaged length cannot read past it; the
    // field must not be empty.
    const size_t length = std::min<size_t>(static_cast<uint8_t>(field[0]), field.size() - 1);
    return Cp1251ToUtf8(field.substr(1, length));
}

// Offsets: version 0, kind 1, zeros 2-3, draw 4, checked flag 8, zeros 9-11, selection 12, then
// numbers, result, matches, profit and comment.
void WriteStakeRecord(std::string& out, const TStakeRec& rec) {
    TByteWriter w(out);
    w.U8(rec.Version);
    w.U8(rec.Kind);
    w.Zeros(2);
    w.I32(rec.Draw);
    w.U8(rec.Checked ? 1 : 0);
    w.Zeros(3);
    w.I32(rec.Selection);
    WriteCounted(w, rec.Numbers);
    for (uint8_t n : rec.Result) w.U8(n);
    WriteCounted(w, rec.Matched);
    w.I64(rec.Profit);
    WriteShortString(out, rec.Comment);
}

std::string StakeRecordBytes(const TStakeRec& rec) {
    std::string out;
    WriteStakeRecord(out, rec);
    return out;
}

TStakeRec ReadStakeRecord(std::string_view record) {
    // Only the first kStakeRecordSize bytes are read; anything after them is ignored.
    TByteReader r(record.substr(0, kStakeRecordSize));
    TStakeRec rec;
    rec.Version = r.U8();
    rec.Kind = r.U8();
    r.Skip(2);
    rec.Draw = r.I32();
    rec.Checked = r.U8() != 0;
    r.Skip(3);
    rec.Selection = r.I32();
    rec.Numbers = ReadCounted(r);
    for (uint8_t& n : rec.Result) n = r.U8();
    rec.Matched = ReadCounted(r);
    rec.Profit = r.I64();
    rec.Comment = ReadShortString(r.Bytes(kShortStringSize));
    return rec;
}

namespace {

constexpr TCurrency kProfitLimit = kMoneyMax * kCurrencyScale;
// Where an unfinished record carries its signature: the zero fields after the kind and after
// the checked flag.
constexpr size_t kSignatureAt[] = {2, 3, 9, 10, 11};
constexpr char kSignature[] = {'Z', 'X', 'A', 'P', 'P'};

// Distinct numbers 1..20, the first `count` of the field; the rest zero.
bool ValidNumbers(const TCountedNumbers& set, int count) {
    // One bit per number; the shift needs kMaxNumber below 32. Slots from count on must be zero,
    // so a short set cannot hide stray numbers.
    uint32_t seen = 0;
    for (int i = 0; i < kCombSize; ++i) {
        const uint8_t n = set.Numbers[i];
        if (i >= count) {
            if (n != 0) return false;
            continue;
        }
        if (n < 1 || n > kMaxNumber || (seen & (1u << n))) return false;
        seen |= 1u << n;
    }
    return true;
}

bool Contains(const TCountedNumbers& set, uint8_t number) {
    for (int i = 0; i < set.Count && i < kCombSize; ++i)
        if (set.Numbers[i] == number) return true;
    return false;
}

}  // namespace

std::string StakeRecordProblem(std::string_view record) {
    if (record.size() < kStakeRecordSize) return "неполная запись";
    const TStakeRec rec = ReadStakeRecord(record);
    if (rec.Version != kStakeVersion) return "версия записи " + std::to_string(rec.Version);
    if (rec.Kind > kStakeSystem) return "вид ставки " + std::to_string(rec.Kind);
    // The flag is taken from the raw byte because reading collapses it to a bool, which would let
    // a 2 pass as checked.
    const uint8_t checked = static_cast<uint8_t>(record[8]);
    if (checked > 1) return "признак проверки " + std::to_string(checked);
    if (rec.IsSeparator()) {
        if (rec.Numbers.Count != 0 || rec.Checked) return "разделитель с числами";
        return {};
    }
    if (rec.Numbers.Count != kCombSize || !ValidNumbers(rec.Numbers, kCombSize))
        return "числа ставки (" + std::to_string(rec.Numbers.Count) + ")";
    if (rec.Profit < -kProfitLimit || rec.Profit > kProfitLimit) return "профит вне пределов";
    // For an unchecked stake only the -1 match count is required; its result and matched slots are
    // not examined.
    if (!rec.Checked) {
        if (rec.Matched.Count != -1) return "совпадения у непроверенной ставки";
        return {};
    }
    TCountedNumbers result{kCombSize, rec.Result};
    if (!ValidNumbers(result, kCombSize)) return "результаты тиража";
    const int matches = rec.Matched.Count;
    if (matches < 0 || matches > kCombSize || !ValidNumbers(rec.Matched, matches))
        return "совпадения (" + std::to_string(matches) + ")";
    // Example: numbers 1..8, result 5..12 and matches {5,6,7,8} pass; a match of 9 fails, since it
    // is not among the stake's numbers.
    for (int i = 0; i < matches; ++i)
        if (!Contains(rec.Numbers, rec.Matched.Numbers[i]) ||
            !Contains(result, rec.Matched.Numbers[i]))
            return "совпадения (" + std::to_string(matches) + ")";
    return {};
}

std::string UnfinishedStakeBytes(const TStakeRec& rec) {
    std::string bytes = StakeRecordBytes(rec);
    // The zeroed version byte plus the signature in the padding bytes mark the record as
    // unfinished.
    bytes[0] = 0;
    for (size_t i = 0; i < std::size(kSignatureAt); ++i) bytes[kSignatureAt[i]] = kSignature[i];
    return bytes;
}

bool IsUnfinishedStake(std::string_view bytes) {
    // A shorter prefix is tested only at the signature positions it covers, so a write cut off
    // early still counts as unfinished.
    if (bytes.empty() || bytes.size() > kStakeRecordSize || bytes[0] != 0) return false;
    for (size_t i = 0; i < std::size(kSignatureAt); ++i)
        if (kSignatureAt[i] < bytes.size() && bytes[kSignatureAt[i]] != kSignature[i]) return false;
    if (bytes.size() < kStakeRecordSize) return true;
    // Whole: with the signature taken off, a record this program can write.
    std::string finished(bytes);
    finished[0] = static_cast<char>(kStakeVersion);
    for (size_t at : kSignatureAt) finished[at] = 0;
    return StakeRecordProblem(finished).empty();
}

uint64_t StakeRecordHash(int64_t index, std::string_view record) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    // The index (+1, so index 0 does not start at zero) is mixed in first, so the same bytes at
    // two places hash differently.
    uint64_t hash = (static_cast<uint64_t>(index) + 1) * 0xFF51AFD7ED558CCDULL;
    for (size_t at = 0; at < record.size(); at += 8) {
        uint64_t word = 0;
        // Bytes are read little-endian into 8-byte words; a final partial word is padded with
        // zeros.
        for (size_t i = 0; i < 8 && at + i < record.size(); ++i)
            word |= static_cast<uint64_t>(static_cast<uint8_t>(record[at + i])) << (8 * i);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 31;
    }
    return hash ^ (hash >> 29);
}

std::string StakesFileProblem(int64_t size, uint8_t firstByte) {
    // An empty file is accepted; otherwise the size must be whole records and only the first
    // record's version is checked.
    if (size <= 0) return {};
    if (size % static_cast<int64_t>(kStakeRecordSize) != 0)
        return "размер файла " + std::to_string(size) + " не кратен размеру записи " +
               std::to_string(kStakeRecordSize);
    if (firstByte != kStakeVersion)
        return "версия записей " + std::to_string(firstByte) + " вместо " +
               std::to_string(kStakeVersion);
    return {};
}

}  // namespace zentrix
