/*
 * Holds a settings file in memory as header lines plus named sections of key=value and comment
 * lines, read once and written back whole. The constructor reads and decodes the file and
 * remembers its encoding. Parse fills the lines, dropping and counting lines of unknown form, and
 * Read records damage. The Read* and Write* accessors then work on the sections, matching names
 * with SameText. UpdateFile encodes the text in the encoding it was read in, copies a damaged file
 * aside once, and replaces the file atomically.
 */
#include "util/ini.h"

#include <algorithm>

#include "util/cp1251.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
    // Anything in the file's place that cannot be read (a folder, say) is an error, not "empty".
    if (NothingAt(path_)) return;
    const std::string bytes = ReadFileBytes(path_);
    // The encoding is kept so that EncodedText writes the file back the way it was found.
    encoding_ = DetectTextEncoding(bytes);
    Read(DecodeText(bytes, encoding_));
}

void TIniFile::Read(const std::string& text) {
    // Line numbers start at 1; firstBad stays 0 when every line parses.
    int firstBad = 0, bad = 0;
    Parse(text, &firstBad, &bad);
    std::vector<std::string> damage;
    // Text that does not end in a line break was cut off; an empty file counts as undamaged.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        damage.push_back("файл обрезан: после последней строки нет конца строки");
    if (bad > 0)
        damage.push_back(
            Format("строк, которые не являются строками файла настроек (раздел, "
                   "ключ=значение или комментарий): %d, первая из них: строка %d",
                   {bad, firstBad}));
    if (!damage.empty()) MarkDamaged(Join(damage, "; "));
}

void TIniFile::MarkDamaged(const std::string& reason) {
    // Reasons accumulate, joined with "; ". Marking also asks UpdateFile for one backup copy
    // before the next write.
    damage_ = damage_.empty() ? reason : damage_ + "; " + reason;
    backupPending_ = true;
}

TIniFile TIniFile::FromText(const std::string& text, std::string path) {
    // No file is read: the encoding stays at its default, and the path is used only for writing
    // and for messages.
    TIniFile ini;
    ini.path_ = std::move(path);
    ini.Read(text);
    return ini;
}

void TIniFile::Parse(const std::string& text, int* firstBadLine, int* badLines) {
    TSection* current = nullptr;
    int number = 0;
    for (const std::string& raw : SplitLines(text)) {
        ++number;
        std::string line = Trim(raw);
        // No program writes a control character into a settings file, nor a line of another
        // form: both are what random bytes or a cut in a line leave.
        const bool controls = std::any_of(raw.begin(), raw.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return (u < 0x20 && c != '\t') || u == 0x7F;
        });
        const size_t equals = line.find('=');
        const bool settingsLine = line.empty() || line[0] == ';' || line[0] == '#' ||
                                  (line.front() == '[' && line.back() == ']') ||
                                  (equals != std::string::npos && equals > 0);
        // Examples: "abc" with no '=', "=x" with an empty key, or any line holding a NUL byte is
        // counted as bad. Only the first such line's number is kept.
        if (controls || !settingsLine) {
            if (badLines && firstBadLine && (*badLines)++ == 0) *firstBadLine = number;
            // Not kept: written back it would be damage again, and the damaged file is copied
            // aside before it is rewritten.
            continue;
        }
        // Lines before any section header land in header_; a header switches `current` for the
        // lines that follow it.
        std::vector<TLine>& target = current ? current->lines : header_;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string name = Trim(std::string_view(line).substr(1, line.size() - 2));
            current = &EnsureSection(name);
            continue;
        }
        size_t eq = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '#' || eq == std::string::npos ||
            eq == 0) {
            // Comments keep their untrimmed raw text under an empty key. Blank lines are dropped,
            // because Text() adds the separating blank lines itself.
            if (!line.empty()) target.push_back({{}, raw});
            continue;
        }
        std::string key = Trim(std::string_view(line).substr(0, eq));
        std::string value = Trim(std::string_view(line).substr(eq + 1));
        bool replaced = false;
        // Every entry whose key matches is overwritten, so each key appears only once in the list.
        for (TLine& l : target)
            if (!l.key.empty() && SameText(l.key, key)) {
                l.value = value;  // a repeated key: the last one wins
                replaced = true;
            }
        if (!replaced) target.push_back({key, value});
    }
}

const TIniFile::TSection* TIniFile::FindSection(const std::string& name) const {
    for (const TSection& s : sections_)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}

// Sections are unique under SameText, so a repeated header in the file merges its lines into the
// first section of that name.
TIniFile::TSection& TIniFile::EnsureSection(const std::string& name) {
    for (TSection& s : sections_)
        if (SameText(s.name, name)) return s;
    sections_.push_back({name, {}});
    return sections_.back();
}

// Only sections are searched, so keys stored in header_ cannot be read.
const std::string* TIniFile::Find(const std::string& section, const std::string& key) const {
    const TSection* s = FindSection(section);
    if (!s) return nullptr;
    for (const TLine& l : s->lines)
        if (!l.key.empty() && SameText(l.key, key)) return &l.value;
    return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
    const std::string* v = Find(section, key);
    return v ? *v : fallback;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                              int32_t fallback) const {
    const std::string* v = Find(section, key);
    return v ? StrToIntDef(*v, fallback) : fallback;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    // The fallback is passed as 1 or 0, so a missing key returns `fallback` and any nonzero
    // integer reads as true.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

long double TIniFile::ReadFloat(const std::string& section, const std::string& key,
                                long double fallback) const {
    const std::string* v = Find(section, key);
    if (!v) return fallback;
    return TryStrToFloat(*v).value_or(fallback);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& rawValue) {
    // A line break would split the entry in two on the next read.
    std::string value = rawValue;
    // Example: "a\r\nb" is stored as "a  b".
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    // Creates the section when it is missing; a new key goes at the section's end.
    TSection& s = EnsureSection(section);
    for (TLine& l : s.lines)
        if (!l.key.empty() && SameText(l.key, key)) {
            l.value = value;
            return;
        }
    s.lines.push_back({key, value});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int64_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, long double value) {
    // Uses the decimal separator FormatSettings gives for files.
    WriteString(section, key, FloatToStrShortest(value, FormatSettings().fileDecimalSeparator));
}

bool TIniFile::SectionExists(const std::string& section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return Find(section, key) != nullptr;
}

std::vector<std::string> TIniFile::Sections() const {
    std::vector<std::string> names;
    for (const TSection& s : sections_) names.push_back(s.name);
    return names;
}

std::vector<std::string> TIniFile::Keys(const std::string& section) const {
    std::vector<std::string> keys;
    if (const TSection* s = FindSection(section))
        for (const TLine& l : s->lines)
            if (!l.key.empty()) keys.push_back(l.key);
    return keys;
}

void TIniFile::EraseSection(const std::string& section) {
    // Removes every section whose name matches.
    std::erase_if(sections_, [&](const TSection& s) { return SameText(s.name, section); });
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    for (TSection& s : sections_)
        if (SameText(s.name, section))
            std::erase_if(s.lines,
                          [&](const TLine& l) { return !l.key.empty() && SameText(l.key, key); });
}

std::string TIniFile::Text() const {
    std::string text;
    auto emit = [&](const std::vector<TLine>& lines) {
        for (const TLine& l : lines)
            text += (l.key.empty() ? l.value : l.key + "=" + l.value) + "\r\n";
    };
    emit(header_);
    for (size_t i = 0; i < sections_.size(); ++i) {
        // A blank line separates sections and follows a non-empty header. With no header and
        // sections A and B, the text is "[A]\r\n...\r\n\r\n[B]\r\n...".
        if (i > 0 || !header_.empty()) text += "\r\n";
        text += "[" + sections_[i].name + "]\r\n";
        emit(sections_[i].lines);
    }
    return text;
}

std::string TIniFile::EncodedText() const {
    const std::string text = Text();
    // The file keeps its own encoding; only Windows-1251 can fail.
    if (encoding_ == TTextEncoding::Utf8) return text;
    if (encoding_ == TTextEncoding::Utf8Bom) return "\xEF\xBB\xBF" + text;
    if (auto bytes = TryUtf8ToCp1251(text)) return *bytes;
    // Name what does not fit rather than store it as question marks.
    auto refuse = [&](const std::string& what) {
        throw EConvertError(
            Format("%s содержит символы, которых нет в кодировке Windows-1251 "
                   "файла \"%s\". Файл не изменен.",
                   {what, path_}));
    };
    auto check = [&](const std::string& section, const std::vector<TLine>& lines) {
        for (const TLine& l : lines) {
            if (l.key.empty() && !TryUtf8ToCp1251(l.value))
                refuse(Format("Строка \"%s\"", {l.value}));
            if (!l.key.empty() && !TryUtf8ToCp1251(l.key + "=" + l.value))
                refuse(Format("Значение %s=%s в разделе [%s]", {l.key, l.value, section}));
        }
    };
    check({}, header_);
    for (const TSection& s : sections_) {
        if (!TryUtf8ToCp1251(s.name)) refuse(Format("Раздел [%s]", {s.name}));
        check(s.name, s.lines);
    }
    return Utf8ToCp1251(text);
}

void TIniFile::UpdateFile(bool ownerOnly) const {
    const std::string bytes = EncodedText();
    // EncodedText ran first, so text that cannot be stored throws before any backup or write. A
    // failed backup throws too, leaving backupPending_ set and the file untouched; after a
    // successful backup, later saves skip this step.
    if (backupPending_) {
        BackupBeforeOverwrite(path_);
        backupPending_ = false;
    }
    // 0600 for owner-only files; -1 keeps the mode of the file being replaced.
    AtomicWriteFile(path_, bytes, ownerOnly ? 0600 : -1);
}

}  // namespace zentrix
