/*
 * Holds the stake dialogs' field logic: it prefills a new stake's fields, sums and parses the
 * typed numbers, and validates the fields when OK is pressed. StakeDialogResult checks the numbers
 * first, then the comment, then the draw ranges, so a bad combination is reported even when the
 * comment is missing too. The multi-stake check runs the same comment and range checks but skips
 * the numbers.
 */
#include "stakes/stake_dialog.h"

#include <bitset>
#include <vector>

#include "core/comb_text.h"
#include "stakes/stake_make.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// NumberWords does the splitting; each word is trimmed here, so "5 " and " 5" parse alike in both
// the sum and the parse.
std::vector<std::string> Words(std::string_view numbers) {
    std::vector<std::string> words;
    for (const std::string& word : NumberWords(numbers)) words.push_back(Trim(word));
    return words;
}

std::string CheckedComment(const TStakeDialogFields& fields) {
    // Cut or replaced characters would merge different comments into one rating row.
    RequireCp1251Text("Комментарий", fields.comment, kStakeCommentLimit);
    // A comment of spaces only counts as missing, yet the text returned is the one typed, spaces
    // included.
    if (Trim(fields.comment).empty()) throw EConvertError(kNoStakeComment);
    return fields.comment;
}

void CheckRanges(const TStakeDialogFields& fields) {
    // The limits are int64 because the fields are; a draw up to 2147483647 still fits the int32
    // cast made later.
    if (fields.draw < 1 || fields.draw > kStakeDrawMax)
        throw EConvertError("Некорректный номер тиража!");
    if (fields.draws < 1 || fields.draws > kStakeDrawsMax)
        throw EConvertError("Некорректное количество тиражей!");
}

}  // namespace

TStakeDialogFields NewStakeFields(int32_t nextDraw, const std::optional<TComb>& selected) {
    TStakeDialogFields fields;
    fields.draw = nextDraw;
    fields.numbers = selected ? NumbersText(*selected) : std::string();
    fields.comment = kManualStakeComment;
    return fields;
}

// Example: "3; x; 7" gives 10, since "x" adds 0 instead of failing.
int64_t StakeNumbersSum(std::string_view numbers) {
    int64_t sum = 0;
    for (const std::string& word : Words(numbers)) sum += TryStrToInt(word).value_or(0);
    return sum;
}

std::optional<TComb> ParseStakeNumbers(std::string_view numbers) {
    const std::vector<std::string> words = Words(numbers);
    // A wrong word count fails before any word is parsed, e.g. nine numbers or an empty field.
    if (words.size() != kCombSize) return std::nullopt;
    TComb comb{};
    std::bitset<kMaxNumber + 1> seen;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::optional<int32_t> n = TryStrToInt(words[i]);
        // The bitset has kMaxNumber + 1 bits, so any n that passes the range test is a valid
        // index; a repeated number, as in "1;1;2;...", fails at its second occurrence.
        if (!n || *n < 1 || *n > kMaxNumber || seen[*n]) return std::nullopt;
        seen[*n] = true;
        comb[i] = static_cast<uint8_t>(*n);
    }
    return comb;
}

TStakeDialogResult StakeDialogResult(const TStakeDialogFields& fields, const TConfigData& config,
                                     int32_t selection, uint8_t kind) {
    const std::optional<TComb> comb = ParseStakeNumbers(fields.numbers);
    if (!comb) throw EConvertError(kBadStakeNumbers);
    const std::string comment = CheckedComment(fields);
    CheckRanges(fields);
    return {NewStake(config, kind, static_cast<int32_t>(fields.draw), selection, *comb, comment),
            static_cast<int>(fields.draws)};
}

std::string CheckMultiStakeFields(const TStakeDialogFields& fields) {
    const std::string comment = CheckedComment(fields);
    CheckRanges(fields);
    return comment;
}

}  // namespace zentrix
