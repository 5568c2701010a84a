/*
 * Holds the logic behind the filter dialog. OpenFilterDialog fills a model from a filter item and
 * the main window's context, and the window edits that model. CheckFilterDialog then runs the OK
 * checks in order, and FilterDialogResult turns the accepted model back into an enabled item. A
 * model position indexes the context's statistics list, and the registry resolves it to a method,
 * so both must describe the same list from opening to closing. Weight coefficients travel as
 * three-decimal texts and are read back with CoefValue.
 */
#include "scenario/filter_item_dialog.h"

#include <algorithm>

#include "core/comb_text.h"
#include "scenario/filter_modes.h"
#include "stats/stat_table.h"
#include "util/format.h"

namespace zentrix {

namespace {

// "Вес": at least, at most, from a list.
constexpr int kFirstWeightMode = 19;
// Indices 19..21 are the three "Вес" rows (WMV, WLV, WDV) of the level-mode table in
// filter_modes.cpp, so the override box follows those rows.
constexpr int kLastWeightMode = 21;

bool InRange(int value, int count) {
    return value >= 0 && value < count;
}

// Keeps the main window's selection when it indexes the list; otherwise it uses the first entry,
// or -1 when the list is empty.
int DefaultPosition(const TFilterDialogContext& context) {
    const int count = static_cast<int>(context.stats.size());
    if (InRange(context.currentPosition, count)) return context.currentPosition;
    return count > 0 ? 0 : -1;
}

// Finds the first list entry whose registry method has the item's class and index. A null method,
// a missing registry or no match falls back to the first entry, or to -1 on an empty list.
int PositionOf(const TMethodRef& method, const TFilterDialogContext& context) {
    if (method && context.registry) {
        for (size_t i = 0; i < context.stats.size(); ++i) {
            const TStatMethod& m = context.registry->MethodAt(context.stats[i].Entry);
            if (m.Class == method.Class && m.Index == method.Index) return static_cast<int>(i);
        }
    }
    return context.stats.empty() ? -1 : 0;
}

// Null means "no statistic": there is no registry, or the position is outside the list. The result
// callers use then keeps the item's old statistic word.
const TStatMethod* MethodAtPosition(int position, const TFilterDialogContext& context) {
    if (!context.registry || !InRange(position, static_cast<int>(context.stats.size())))
        return nullptr;
    return &context.registry->MethodAt(context.stats[position].Entry);
}

void ShowWeights(TFilterDialogModel& model, const TCDLParams& weights) {
    model.coefs = {FloatToStrF(weights.Count, 3), FloatToStrF(weights.Deviation, 3),
                   FloatToStrF(weights.Level, 3)};
    model.coefPercents = weights.UsePercents;
    model.coefAbs = weights.UseAbsValues;
}

}  // namespace

bool TFilterDialogModel::OverrideEnabled() const {
    return levelMode >= kFirstWeightMode && levelMode <= kLastWeightMode;
}

// The list as ParseIntList reads it: "0" alone is refused, while a list such as "0;5" that holds 0
// among other values passes.
bool BadWindowLengths(std::string_view text) {
    const TIntArray list = ParseIntList(text);
    return list.empty() || (list.size() == 1 && list[0] == 0);
}

std::vector<std::string> SortColumnItems() {
    const auto& captions = StatColumnCaptions();
    return {captions.begin(), captions.end()};
}

// Control codes below 0x20 and DEL pass as well, so editing keys still reach the edit box.
bool ValueListCharAllowed(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= '0' && c <= '9') || c == ',' || c == '-' || c == ';';
}

TFilterDialogModel OpenFilterDialog(const TFilterItem& item, const TFilterDialogContext& context) {
    TFilterDialogModel model;
    model.statPosition = DefaultPosition(context);
    model.drawsLen = std::to_string(context.windowLength);
    ShowWeights(model, {});
    model.statText = item.StatText;
    // A disabled item keeps only its statistic word. Every other control shows the context's
    // defaults, including its window length.
    if (!item.Enabled) return model;

    model.statPosition = PositionOf(item.Method, context);
    if (!item.DrawsLen.empty()) model.drawsLen = item.DrawsLen;
    if (InRange(item.DrawsSortOrder, kStatColumnCount)) model.sortColumn = item.DrawsSortOrder;
    model.bottomUp = item.BottomUp;
    model.keepSelected = item.KeepSelected;
    model.multiSelect = item.MultiSelect;
    if (InRange(item.LevelMode, kLevelModeCount)) model.levelMode = item.LevelMode;
    if (!item.LevelValue.empty()) model.levelValue = item.LevelValue;
    model.cdlOverride = item.CDLOverride;
    // With the override ticked the item's own weights show; otherwise the configuration's weights
    // show in the fields.
    ShowWeights(model, item.CDLOverride ? item.Weights() : context.weights);
    if (InRange(item.StopMode, kStopModeCount)) model.stopMode = item.StopMode;
    // The spin starts at 1: a text without a stop word reads as 0.
    model.stopValue = std::max(1, item.StopValue);
    return model;
}

std::optional<TFilterDialogError> CheckFilterDialog(const TFilterDialogModel& model,
                                                    const TFilterDialogContext& context) {
    if (BadWindowLengths(model.drawsLen))
        return TFilterDialogError{kBadValueRange, TFilterControl::WindowLengths};
    // The value-list mode needs a statistic whose class can parse labels. It is checked before the
    // list-emptiness test, so LVA on such a statistic reports this problem first.
    if (model.levelMode == kLevelByValue) {
        const TStatMethod* method = MethodAtPosition(model.statPosition, context);
        if (!method || !method->Class->CanParse())
            return TFilterDialogError{kNoValueListMode, TFilterControl::LevelMode};
    }
    // Every mode except LNO needs a value list with at least one number.
    if (model.levelMode != kLevelAll && ParseIntList(model.levelValue).empty())
        return TFilterDialogError{kBadValueRange, TFilterControl::LevelValues};
    if (model.multiSelect && model.stopMode == kStopCombs)
        return TFilterDialogError{kMultiSelectStopRefused, TFilterControl::StopMode};
    return std::nullopt;
}

TFilterItem FilterDialogResult(const TFilterDialogModel& model,
                               const TFilterDialogContext& context) {
    TFilterItem item;
    item.Enabled = true;
    item.StatText = model.statText;
    // With a listed statistic, the word is rebuilt as its code, ":" and the window lengths. With
    // no statistic, the word from the opened item is kept unchanged.
    if (const TStatMethod* method = MethodAtPosition(model.statPosition, context)) {
        item.Method = {method->Class, method->Index};
        item.StatText = item.Method.Code() + ":" + model.drawsLen;
    }
    item.DrawsLen = model.drawsLen;
    item.DrawsSortOrder = model.sortColumn;
    item.BottomUp = model.bottomUp;
    item.KeepSelected = model.keepSelected;
    item.MultiSelect = model.multiSelect;
    // Clamps the mode into the table before it is narrowed to uint8_t, so a stray model value
    // cannot wrap around.
    item.LevelMode = static_cast<uint8_t>(std::clamp(model.levelMode, 0, kLevelModeCount - 1));
    item.LevelValue = model.levelValue;
    item.CDLOverride = model.cdlOverride;
    item.CoefCount = CoefValue(model.coefs[0]);
    item.CoefDeviation = CoefValue(model.coefs[1]);
    item.CoefLevel = CoefValue(model.coefs[2]);
    item.CoefPercents = model.coefPercents;
    item.CoefAbs = model.coefAbs;
    item.StopMode = static_cast<uint8_t>(std::clamp(model.stopMode, 0, kStopModeCount - 1));
    // The lower bound 1 matches the spin's start, and the upper bound is the largest int32_t.
    item.StopValue = std::clamp(model.stopValue, 1, kMaxStopValue);
    return item;
}

}  // namespace zentrix
