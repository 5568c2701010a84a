/*
 * Turns a draw record into the dialog's fields and back, and checks what the user typed before it
 * reaches the archive. DrawDialogFields fills the fields on opening. DrawDialogResult and
 * ChangedDraw both pass the numbers line through SetLine, which relies on ParseDrawLine, and the
 * draw number through CheckDrawNumber. CheckDrawPlace separately checks where the resulting number
 * may stand among the archive's draws.
 */
#include "core/draw_dialog.h"

#include <vector>

#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

TDrawDialogFields DrawDialogFields(const TDraw& draw) {
    TDrawDialogFields f;
    // A record numbered 0 or below opens with 1, the spin's lowest value.
    f.number = draw.Number < 1 ? 1 : draw.Number;
    for (uint8_t n : draw.Numbers) f.numbersLine += std::to_string(n) + ";";
    f.numbersLine += std::to_string(draw.Extra);
    TDateTime stored = 0;
    try {
        stored = ParseDateTime(draw.DateText());
    } catch (const EZentrix&) {
        stored = 0;  // a damaged date text must not keep the dialog from opening
    }
    // Only a positive parsed date counts. A failed parse or a stored zero opens both pickers at
    // the current moment. Each picker gets the same value, since one is read for its date part and
    // the other for its time part.
    f.date = f.time = stored > 0 ? stored : Now();
    return f;
}

std::optional<TDrawLine> ParseDrawLine(std::string_view line) {
    std::vector<std::string> words = SplitAny(line, ";,");
    if (words.size() != kCombSize + 1) return std::nullopt;
    TDraw d;
    for (int i = 0; i < kCombSize; ++i) {
        auto n = TryStrToInt(Trim(words[i]));
        if (!n || *n < 1 || *n > kMaxNumber) return std::nullopt;
        d.Numbers[i] = static_cast<uint8_t>(*n);
    }
    auto extra = TryStrToInt(Trim(words[kCombSize]));
    if (!extra || *extra < 1 || *extra > kExtraMax) return std::nullopt;
    d.Extra = static_cast<uint8_t>(*extra);
    if (!IsSoundDraw(d)) return std::nullopt;  // a repeated number
    return TDrawLine{d.Numbers, d.Extra};
}

void CheckDrawNumber(int64_t number) {
    if (number < 1 || number > kMaxDrawNumber)
        throw EConvertError(Format("Номер тиража должен быть от 1 до %d!", {kMaxDrawNumber}));
}

namespace {

void SetLine(TDraw& d, std::string_view text) {
    auto line = ParseDrawLine(text);
    if (!line) {
        // Eight sound numbers and nothing more: what is missing is the extra number.
        if (SplitAny(text, ";,").size() == kCombSize &&
            ParseDrawLine(std::string(text) + ";1").has_value())
            throw EConvertError(Format(kMissingExtraNumber, {kExtraMax}));
        // Any other fault gets the general text, including a wrong word count, a number out of
        // range or a repeated number.
        throw EConvertError(kBadDrawLine);
    }
    d.Numbers = line->numbers;
    d.Extra = line->extra;
}

}  // namespace

TDraw DrawDialogResult(const TDrawDialogFields& fields) {
    TDraw d;
    // The line is checked before the number, so a bad line is reported even when the number is
    // also wrong.
    SetLine(d, fields.numbersLine);
    CheckDrawNumber(fields.number);
    d.Number = fields.number;
    // The date of one picker plus the time of the other, cut to 16 characters, the length of
    // "dd.mm.yyyy hh:nn".
    d.SetDateText(Utf8Left(DateTimeText(DateOf(fields.date) + TimeOf(fields.time)), 16));
    return d;
}

void CheckDrawPlace(const TDrawsArray& draws, int64_t number, int editIndex) {
    const bool editing = editIndex >= 0 && editIndex < static_cast<int>(draws.size());
    // An edit that keeps its own number passes at once. Otherwise the loop below would find the
    // record itself and refuse it.
    if (editing && draws[editIndex].Number == number) return;
    for (const TDraw& d : draws)
        if (d.Number == number) throw EConvertError(Format(kDrawNumberHeld, {number}));
    // Only an addition must follow the newest draw; an edit may move a record to any free number.
    if (!editing && !draws.empty() && number <= draws.back().Number)
        throw EConvertError(Format(kDrawNotAfterNewest, {number, draws.back().Number}));
}

TDraw ChangedDraw(const TDraw& stored, const TDrawChange& change) {
    TDraw d = stored;
    // Each given field is checked before the copy is returned, so a throw leaves the stored record
    // untouched.
    if (change.line) SetLine(d, *change.line);
    if (change.number) {
        CheckDrawNumber(*change.number);
        d.Number = static_cast<int32_t>(*change.number);
    }
    if (change.date) d.SetDateText(DateTimeText(ParseExactDateTime(*change.date)));
    return d;
}

}  // namespace zentrix
