#include "exchange/draws_csv.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "core/draw_dialog.h"
#include "core/game.h"
#include "util/cp1251.h"
#include "util/datetime.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// How many skipped lines the message lists one by one.
constexpr size_t kSkippedShown = 5;

// A field as a message quotes it: control characters spelt out, a long one cut.
std::string Shown(std::string_view field) {
    constexpr size_t kShownLength = 40;
    std::string out;
    for (char c : Utf8Left(field, kShownLength)) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            out += Format("\\x%.2x", {static_cast<int>(u)});
        else
            out += c;
    }
    if (Utf8Length(field) > kShownLength) out += "...";
    return "\"" + out + "\"";
}

// The draw number of a line of 10 or 11 fields; raises EConvertError with the reason.
int32_t DrawNumberOfFields(const std::vector<std::string>& f, int64_t nextNumber) {
    int64_t number = nextNumber;
    if (f.size() == 11) {
        const std::optional<int64_t> read = TryStrToInt64(f[0]);
        number = read.value_or(0);
        if (!read || number < 1 || number > kMaxDrawNumber)
            throw EConvertError(Format("номер тиража %s не является числом от 1 до %d",
                                       {Shown(f[0]), kMaxDrawNumber}));
    } else if (number > kMaxDrawNumber) {
        throw EConvertError(Format("номер тиража больше %d", {kMaxDrawNumber}));
    }
    return static_cast<int32_t>(number);
}

// Values are checked before they are stored in bytes: "276" must not become 20. Raises
// EConvertError with the reason the line cannot be imported.
TDraw DrawOfFields(const std::vector<std::string>& f, int32_t number) {
    const size_t first = f.size() == 11 ? 1 : 0;
    TDraw d;
    d.Number = number;
    const std::string& date = f[first];
    if (!date.empty()) {
        try {
            ParseExactDateTime(date);
        } catch (const EConvertError&) {
            throw EConvertError(
                Format("дата %s не в виде \"дд.мм.гггг чч:мм\" или такой даты нет", {Shown(date)}));
        }
    }
    d.SetDateText(date);
    for (int i = 0; i < kCombSize; ++i) {
        const std::string& field = f[first + 1 + i];
        const std::optional<int32_t> n = TryStrToInt(field);
        if (!n || *n < 1 || *n > kMaxNumber)
            throw EConvertError(Format("число %d тиража %s не является числом от 1 до %d",
                                       {i + 1, Shown(field), kMaxNumber}));
        d.Numbers[i] = static_cast<uint8_t>(*n);
    }
    // An empty extra field is the unknown extra number 0, as the export writes it.
    const std::string& extraField = f[first + 9];
    const std::optional<int32_t> extra = extraField.empty() ? 0 : TryStrToInt(extraField);
    if (!extra || *extra < 0 || *extra > kExtraMax)
        throw EConvertError(Format("дополнительное число %s не является числом от 0 до %d",
                                   {Shown(extraField), kExtraMax}));
    d.Extra = static_cast<uint8_t>(*extra);
    if (!IsSoundDraw(d)) throw EConvertError("числа тиража повторяются");
    return d;
}

}  // namespace

std::string DrawCsvLine(const TDraw& draw) {
    std::string line = std::to_string(draw.Number) + ";" + Quoted(draw.DateText());
    for (uint8_t n : draw.Numbers) line += ";" + std::to_string(n);
    line += ";" + std::to_string(draw.Extra);
    return line;
}

std::string DrawsCsvBytes(const TDrawsArray& draws) {
    std::string text;
    text.reserve(draws.size() * 48);
    for (const TDraw& d : draws) text += DrawCsvLine(d) + "\r\n";
    return Utf8ToCp1251(text);
}

std::vector<std::string> SplitCsvFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsBlank(line[i])) ++i;
    while (i < n) {
        std::string field;
        if (line[i] == '"') {
            ++i;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Whatever follows the closing quote up to the ";" belongs to the field too.
            const size_t end = std::min(line.find(';', i), n);
            field += Trim(line.substr(i, end - i));
            i = end;
        } else {
            const size_t end = std::min(line.find(';', i), n);
            field = Trim(line.substr(i, end - i));
            i = end;
        }
        fields.push_back(std::move(field));
        if (i < n && line[i] == ';') {
            ++i;
            while (i < n && IsBlank(line[i])) ++i;
            if (i == n) fields.emplace_back();
        }
    }
    return fields;
}

TCsvImport ParseDrawsCsv(std::string_view bytes, const TDrawsArray& archive) {
    const std::string text = DecodeText(bytes, DetectTextEncoding(bytes));
    TCsvImport result;
    std::unordered_set<int32_t> known;
    for (const TDraw& d : archive) known.insert(d.Number);
    const int64_t length = static_cast<int64_t>(archive.size());
    int lineNumber = 0;
    // Lines end in CR LF, LF or CR alone (as older Mac programs write).
    for (const std::string& line : SplitLines(text)) {
        ++lineNumber;
        if (Trim(line).empty()) continue;
        const std::vector<std::string> fields = SplitCsvFields(line);
        try {
            if (fields.size() != 10 && fields.size() != 11)
                throw EConvertError(Format("полей %d, а нужно 10 (без номера тиража) или 11",
                                           {static_cast<int64_t>(fields.size())}));
            const int32_t number =
                DrawNumberOfFields(fields, length + static_cast<int64_t>(result.draws.size()) + 1);
            // A draw the archive holds is passed over whatever the rest of its line says.
            if (known.count(number) > 0) {
                ++result.held;
                continue;
            }
            const TDraw draw = DrawOfFields(fields, number);
            // The newest draw decides the next draw's number: an older one appended last would
            // have stakes settled against the wrong draw.
            if (!archive.empty() && draw.Number < archive.back().Number)
                throw EConvertError(Format("тираж № %d не после последнего тиража архива (№ %d)",
                                           {draw.Number, archive.back().Number}));
            known.insert(draw.Number);
            result.draws.push_back(draw);
        } catch (const EConvertError& e) {
            result.skipped.push_back({lineNumber, e.what()});
        }
    }
    // A file may list its draws newest first: the archive keeps them in ascending order.
    std::stable_sort(result.draws.begin(), result.draws.end(),
                     [](const TDraw& a, const TDraw& b) { return a.Number < b.Number; });
    return result;
}

std::string SkippedLinesText(const std::vector<TCsvSkipped>& skipped) {
    std::string text = Format("Пропущено строк: %d.", {static_cast<int64_t>(skipped.size())});
    for (size_t i = 0; i < skipped.size() && i < kSkippedShown; ++i)
        text += Format("\nСтрока %d: %s.", {skipped[i].line, skipped[i].reason});
    if (skipped.size() > kSkippedShown)
        text += Format("\n... и еще строк: %d.",
                       {static_cast<int64_t>(skipped.size() - kSkippedShown)});
    return text;
}

}  // namespace zentrix
