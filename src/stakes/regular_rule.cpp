/*
 * Converts regular rules to and from fixed-size binary records and keeps them in one file of whole
 * records laid back to back. Load parses every whole record, and marks the file damaged when the
 * read fails or leaves a partial record. Save builds the full content first, copies a damaged file
 * aside, and then replaces the file in one atomic write.
 */
#include "stakes/regular_rule.h"

#include "core/archive_file.h"
#include "stakes/stake_rec.h"
#include "util/binary.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {

// The field order must match ReadRegularRecord exactly: comment, flag byte, start and current
// combinations, three zero padding bytes, then Step and StakesMade as 32-bit integers.
void WriteRegularRecord(std::string& out, const TRegularRule& rule) {
    WriteShortString(out, rule.Comment);
    TByteWriter w(out);
    w.U8(rule.UseLastDraw ? 1 : 0);
    for (uint8_t n : rule.CombStart) w.U8(n);
    for (uint8_t n : rule.CombCurrent) w.U8(n);
    w.Zeros(3);
    w.I32(rule.Step);
    w.I32(rule.StakesMade);
}

// Only the first kRegularRecordSize bytes of the view are read, so a view that runs on into later
// records is fine. The comment is taken from the first 256 bytes.
TRegularRule ReadRegularRecord(std::string_view record) {
    TByteReader r(record.substr(0, kRegularRecordSize));
    TRegularRule rule;
    rule.Comment = ReadShortString(r.Bytes(256));
    rule.UseLastDraw = r.U8() != 0;
    for (uint8_t& n : rule.CombStart) n = r.U8();
    for (uint8_t& n : rule.CombCurrent) n = r.U8();
    r.Skip(3);
    rule.Step = r.I32();
    rule.StakesMade = r.I32();
    return rule;
}

void TRegularsFile::Load(TRegularRules& rules) {
    rules.clear();
    if (NothingAt(path_)) return;
    std::string error;
    const std::string bytes = ReadAvailableBytes(path_, error);
    if (!error.empty()) error = path_ + ": " + error;
    // Records parsed before an error are still pushed, so a caller that catches EFileError keeps
    // them.
    for (size_t at = 0; at + kRegularRecordSize <= bytes.size(); at += kRegularRecordSize)
        rules.push_back(ReadRegularRecord(std::string_view(bytes).substr(at)));
    if (error.empty() && bytes.size() % kRegularRecordSize != 0)
        error = path_ + ": файл содержит неполную запись";
    if (error.empty()) return;
    damaged_ = true;
    throw EFileError(error);
}

std::string RegularsFileBytes(const TRegularRules& rules) {
    std::string bytes;
    bytes.reserve(rules.size() * kRegularRecordSize);
    for (const TRegularRule& rule : rules) WriteRegularRecord(bytes, rule);
    return bytes;
}

void TRegularsFile::Save(const TRegularRules& rules) {
    const std::string bytes = RegularsFileBytes(rules);
    if (damaged_) BackupDamagedFile(path_);
    AtomicWriteFile(path_, bytes);
    damaged_ = false;
}

}  // namespace zentrix
