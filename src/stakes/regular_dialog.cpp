/*
 * Validates the dialog for adding regular stakes and builds the rules it asks for. The constructor
 * keeps the selected combinations with their list positions. It prefills the start with the
 * numbers of a single selected combination, or with kRegularSelectedCombs otherwise. Accept checks
 * the start numbers, the comment and the step. It returns one rule when the last draw is used or
 * one combination is selected, and otherwise one rule per selection with its position added to the
 * comment.
 */
#include "stakes/regular_dialog.h"

#include "core/comb_text.h"
#include "stakes/stake_dialog.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

TRegularAddDialog::TRegularAddDialog(const TCombsArray& list, const std::vector<size_t>& selected) {
    // Indices past the list are dropped, so selected_ can hold fewer entries than were passed.
    for (size_t row : selected)
        if (row < list.size()) selected_.emplace_back(row, list[row]);
    initial_.start = OneSelected() ? NumbersText(selected_[0].second) : kRegularSelectedCombs;
}

TRegularRules TRegularAddDialog::Accept(const TRegularDialogFields& fields,
                                        const TRegularRules& existing) const {
    std::optional<TComb> start = ParseStakeNumbers(fields.start);
    // Start numbers that do not parse are an error only for a single selection without the last
    // draw. With several selections the field is not used, and with the last draw the start stays
    // zero.
    if (!fields.useLastDraw && OneSelected() && !start) throw EConvertError(kBadStakeNumbers);
    const std::string& comment = fields.comment;
    RequireCp1251Text("Комментарий", comment, kRegularCommentLimit);
    if (Trim(comment).empty()) throw EConvertError(kNoStakeComment);
    // Comments are compared case-insensitively, as the ratings group stakes by their comment.
    for (const TRegularRule& rule : existing)
        if (SameText(rule.Comment, comment)) throw EConvertError(kRegularDuplicateComment);
    if (fields.step < kRegularStepMin || fields.step > kRegularStepMax)
        throw EConvertError(
            Format("Шаг должен быть от %d до %d!", {kRegularStepMin, kRegularStepMax}));

    TRegularRule rule;
    rule.Comment = comment;
    rule.UseLastDraw = fields.useLastDraw;
    rule.Step = fields.step;
    TRegularRules rules;
    if (fields.useLastDraw || OneSelected()) {
        // A rule on the previous draw needs no start of its own: zeros unless one was given.
        if (start) {
            SortComb(*start);
            rule.CombStart = *start;
        }
        rule.CombCurrent = rule.CombStart;
        rules.push_back(rule);
        return rules;
    }
    for (const auto& [position, comb] : selected_) {
        TRegularRule one = rule;
        // Positions are 1-based, so row 0 gets " (1)". The suffix lengthens the comment, which is
        // why the limit is checked again.
        one.Comment = comment + Format(" (%d)", {static_cast<int64_t>(position + 1)});
        // The rule's stakes carry its comment: a cut one would merge two rules' ratings.
        RequireCp1251Text("Комментарий", one.Comment, kRegularCommentLimit);
        one.CombStart = comb;
        SortComb(one.CombStart);
        one.CombCurrent = one.CombStart;
        rules.push_back(one);
    }
    return rules;
}

}  // namespace zentrix
