/*
 * Turns rating rows back into scenario script lines. A rating comment such as "new comment @ f1 +
 * f2" is split at its first '@'. Its " + " separators become '|', the filter slots are padded with
 * blanks, and the new comment goes last. RatingsToScript keeps a line only when one of its filters
 * decodes as enabled with a method and CheckScenarioLine accepts it; every other row becomes an
 * error message.
 */
#include "stakes/ratings_script.h"

#include "scenario/filter_item.h"
#include "scenario/line_check.h"
#include "scenario/scenario_line.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains from is not
    // searched again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::string RatingScriptLine(const std::string& comment) {
    std::string text = comment;
    std::string newComment;
    // Without '@', the whole comment is the filter text and the new comment is empty. With it, "A
    // @ x + y" gives "x|y" and the new comment "A".
    if (const size_t at = comment.find('@'); at != std::string::npos) {
        newComment = Trim(comment.substr(0, at));
        text = Trim(comment.substr(at + 1));
    }
    text = ReplaceAll(text, " + ", "|");  // no letters: case plays no part
    while (SplitAny(text, "|").size() <= kFilterSlotCount) text += "| ";
    return text + "|" + newComment;
}

bool HasDecodableFilter(const std::string& line, const TStatList& list) {
    for (const std::string& text : LineFilters(line)) {
        const TFilterItem item = DecodeFilterItem(text, list);
        if (item.Enabled && item.Method) return true;
    }
    return false;
}

TRatingsScript RatingsToScript(const TRatingsArray& ratings, const std::vector<size_t>& rows,
                               const TStatList& list) {
    TRatingsScript script;
    for (size_t row : rows) {
        // Indices past the end are skipped without an error entry.
        if (row >= ratings.size()) continue;
        const std::string line = RatingScriptLine(ratings[row].Comment);
        if (!HasDecodableFilter(line, list)) {
            script.errors.push_back(Format(kRatingLineRefused, {ratings[row].Comment}));
            continue;
        }
        try {
            // A comment cut short, or one not made by a scenario, gives a line that would not run.
            CheckScenarioLine(line, list);
            script.lines.push_back(line);
        } catch (const EConvertError& e) {
            script.errors.push_back(Format(kRatingLineRefused, {ratings[row].Comment}) + "\n\n" +
                                    e.what());
        }
    }
    return script;
}

}  // namespace zentrix
