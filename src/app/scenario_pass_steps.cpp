// The steps of one variant: the base list, the filter parts and the action with its stakes.
#include <algorithm>

#include "app/scenario_pass.h"
#include "app/scenario_run.h"
#include "core/comb_list.h"
#include "core/comb_text.h"
#include "scenario/filter_modes.h"
#include "stakes/stake_check.h"
#include "stats/filter.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// The table column behind each cell a row test can read.
struct TFieldColumn {
    // The member of TStatValues that holds this column's cell text.
    std::string TStatValues::*field;
    int column;
};
constexpr TFieldColumn kFieldColumns[] = {
    {&TStatValues::Count, kColCount},
    {&TStatValues::CountPercent, kColCountPercent},
    {&TStatValues::Deviation, kColDeviation},
    {&TStatValues::DeviationPercent, kColDeviationPercent},
    {&TStatValues::Depth, kColDepth},
    {&TStatValues::DepthPercent, kColDepthPercent},
    {&TStatValues::Weight, kColWeight},
    {&TStatValues::PeriodMin, kColPeriodMin},
    {&TStatValues::Period, kColPeriod},
    {&TStatValues::PeriodMax, kColPeriodMax},
};

// The cells of a row as the scenario reads them; only those asked for are formatted.
TStatValues RowValues(const TStatTable& table, int row, bool all,
                      std::string TStatValues::*levelField, bool count, bool percent) {
    TStatValues values;
    values.Label = table.CellText(row, kColValue);
    // A cell is formatted when every cell is wanted (the log), when it is the level test's field,
    // or when a count or percent stop rule reads it; the rest stay empty strings.
    for (const TFieldColumn& fc : kFieldColumns) {
        const bool wanted = all || fc.field == levelField || (count && fc.column == kColCount) ||
                            (percent && fc.column == kColCountPercent);
        if (wanted) values.*(fc.field) = table.CellText(row, fc.column);
    }
    return values;
}

std::string RowText(const TStatValues& v) {
    return Format(
        "< [%s] кол-во: %s (%s %%), отклонение: %s (%s %%), глубина: %s (%s %%), вес: %s >",
        {v.Label, v.Count, v.CountPercent, v.Deviation, v.DeviationPercent, v.Depth, v.DepthPercent,
         v.Weight});
}

}  // namespace

void TScenarioPass::BuildBase(const TScriptCommand& command) {
    if (command.StartCombsType == kStartCurrent) {
        // CURR: the list as the previous variant or line left it.
    } else {
        // EXCL with zero draws starts from the generated list like FULL, with no removal.
        const bool excluding = command.StartCombsType == kStartExclude && command.ExcludeDraws > 0;
        // Any base other than CURR replaces the list, so the session takes it after the pass and
        // the filter log starts over.
        list_.touched = true;
        list_.log.clear();
        // The EXCL list of this offset is kept for the pass: the same regeneration and removal
        // would give it again.
        if (excluding && list_.bufferKey1 == offset_ && list_.bufferKey2 == command.ExcludeDraws &&
            list_.buffer) {
            list_.Share(list_.buffer);
        } else {
            // The run's generated list is shared in place; only a narrowing writes to the list's
            // own storage.
            list_.Share(shared_.generated);
            if (excluding) {
                // The narrowed list is moved into the buffer under the key (offset, draws), so a
                // later EXCL line of this pass with the same draw count reuses it without a second
                // removal.
                RemoveDrawn(command.ExcludeDraws);
                list_.bufferKey1 = offset_;
                list_.bufferKey2 = command.ExcludeDraws;
                list_.buffer = list_.ShareCombs();
            }
        }
    }
    // Sent after the base is built, for CURR too.
    if (command.ClearStakes) sink_.ClearStakes();
}

// The drawn set ends at the reference draw and reaches n draws back: refIndex_ 100 and n 10 give
// first 91; max keeps first at 0 when n exceeds the draws available.
void TScenarioPass::RemoveDrawn(int n) {
    const int first = std::max(0, refIndex_ - n + 1);
    const TDrawnSet drawn(*shared_.draws, first, refIndex_);
    list_.Narrow(true, kRemoveDrawnApplied, std::to_string(n),
                 [&](const TCombsArray& source, TCombsArray& kept) {
                     // The source is the run's generated list (BuildBase).
                     RemoveDrawnCombs(drawn, source, kept, nullptr, shared_.generatedCanonical);
                 });
}

// Tables are cached per pass by method, window, sort column and every weight field; refIndex_ is
// fixed for the pass, so it is not part of the key.
const TStatTable& TScenarioPass::Table(int entry, int window, const TCDLParams& cdl,
                                       int sortColumn) {
    const TTableKey key{entry,         window,    sortColumn,      cdl.Count,
                        cdl.Deviation, cdl.Level, cdl.UsePercents, cdl.UseAbsValues};
    auto found = tables_.find(key);
    if (found != tables_.end()) return found->second;
    TStatTableRequest request;
    request.entry = entry;
    request.windowLength = window;
    request.cdl = cdl;
    // Null when the run holds no distribution for this method.
    request.prefetch = shared_.prefetch(entry);
    // Only a cache miss is traced, so each distinct computation appears once.
    if (trace_) trace_->tables.push_back({request, refIndex_, sortColumn});
    TStatTable table = ComputeStatTable(*shared_.registry, request, refIndex_, shared_.sortedDraws);
    // The cached table is stored already sorted by the part's column.
    table.Sort(sortColumn, true);
    return tables_.emplace(key, std::move(table)).first->second;
}

void TScenarioPass::ApplyPart(const TFilterPart& part) {
    const TStatList& registry = *shared_.registry;
    const int entry = FindMethodEntry(registry, part.Method);
    const int position = entry < 0 ? -1 : shared_.catalog->StatsPosition(entry);
    // A method the catalog's statistics list lacks fails the line, naming its code and, when the
    // registry knows it, its caption.
    if (position < 0)
        throw EZentrix(Format(
            kMethodNotListed,
            {part.Method.Code(), entry < 0 ? std::string() : registry.EntryCaption(entry, true)}));
    const std::string caption = shared_.catalog->StatsCaption(position);
    // The page's window-length spin holds no value below 1.
    const int window = std::clamp(part.DrawsLen, 1, TStatsController::kWindowLengthMax);
    Log("Анализ тиражей и расчет статистики \"%s\" для выборки в %d тиражей...", {caption, window});
    const TCDLParams cdl = part.CDLOverride ? part.Weights() : shared_.savedWeights;
    const TStatTable& table = Table(entry, window, cdl, part.DrawsSortOrder);
    const bool logging = shared_.logging;
    if (logging)
        for (int r = 0; r < table.RowCount(); ++r)
            Log(RowText(RowValues(table, r, true, nullptr, false, false)));

    std::unique_ptr<TCustomStat> stat = registry.CreateStat(entry);
    // down walks the sorted table from the first row; the selected rows are removed unless the
    // part keeps them.
    const bool down = !part.BottomUp;
    const bool exclude = !part.KeepSelected;
    const std::string keepText =
        part.KeepSelected ? "Оставляем выделенные значения..." : "Удаляем выделенные значения...";
    std::string TStatValues::*levelField = LevelModeField(part.LevelMode);
    const bool byValue = part.LevelMode == kLevelByValue;
    const bool wantCount = part.StopMode == kStopCount;
    const bool wantPercent = part.StopMode == kStopPercent;
    // A list mode's level list is read once for the whole walk, not once a row.
    const TLevelTest levelTest(part.LevelMode, part.LevelValue);
    // The stop rules that end the walk before a row is tested.
    auto ends = [&](const TStatValues& row, int steps) {
        // Checked before each row. kStopCombs ends a single-select walk once the list has at most
        // StopValue combinations. An unreadable count or percent reads as 0: walking down with
        // StopValue 5, a row whose count is 4 ends the walk.
        switch (part.StopMode) {
            case kStopCombs:
                return !part.MultiSelect && list_.Count() <= part.StopValue;
            case kStopSteps:
                return steps >= part.StopValue;
            case kStopCount: {
                const long double v = TryStrToInt(Trim(row.Count)).value_or(0);
                return down ? v <= part.StopValue : v >= part.StopValue;
            }
            case kStopPercent: {
                const long double v = TryStrToFloat(row.CountPercent).value_or(0);
                return down ? v <= part.StopValue : v >= part.StopValue;
            }
            default:
                return false;
        }
    };
    auto stepLine = [&](int step, const TStatValues& row) {
        return Format("Шаг %.3d. Выделение строки: ", {step}) + RowText(row);
    };

    std::vector<int> selected;
    int steps = 0;
    const int rows = table.RowCount();
    for (int i = 0; i < rows; ++i) {
        if (Poll()) break;
        // r is the table row; walking up, i 0 reads the last row.
        const int r = down ? i : rows - 1 - i;
        TStatValues row = RowValues(table, r, logging, levelField, wantCount, wantPercent);
        if (byValue) row.Value = stat->ParseValue(row.Label);
        if (ends(row, steps)) break;
        const bool passes = levelTest.Passes(row);
        // Passing rows are only collected here; steps counts every row examined, passing or not,
        // so kStopSteps bounds the rows looked at.
        if (part.MultiSelect) {
            if (passes) {
                selected.push_back(r);
                if (logging) Log(stepLine(steps + 1, row));
            }
            ++steps;
            continue;
        }
        if (!passes) continue;
        if (logging) {
            Log(stepLine(steps + 1, row));
            Log(keepText);
        }
        // Single select: each passing row narrows the list at once.
        Narrow(*stat, entry, exclude, table.SelectedRecords({r}), caption, row.Label);
        Log("Количество комбинаций в списке: %d", {list_.Count()});
        // A row that empties the list is undone and does not count as a step; kStopEmpty ends the
        // walk at the first such row.
        if (list_.Count() == 0) {
            UndoStep();
            if (part.StopMode == kStopEmpty) break;
        } else {
            ++steps;
        }
    }
    // A stop skips the combined narrowing, so the collected rows are dropped.
    if (!part.MultiSelect || Stopped()) return;
    Log(keepText);
    // Sorted so the records and the selection text follow table order whichever way the walk went.
    std::sort(selected.begin(), selected.end());
    Narrow(*stat, entry, exclude, table.SelectedRecords(selected), caption,
           table.SelectionText(selected));
    Log("Количество комбинаций в списке: %d", {list_.Count()});
    // The combined selection is undone as one step when it empties the list.
    if (list_.Count() == 0) UndoStep();
}

void TScenarioPass::Narrow(TCustomStat& stat, int entry, bool exclude,
                           const std::vector<TStatDraw>& selected, const std::string& caption,
                           const std::string& values) {
    // An empty selection leaves the list untouched: no undo step, no log line, no trace entry.
    if (selected.empty()) return;
    // The trace keeps a copy of the list before narrowing, so the filter can be timed on the same
    // source.
    if (trace_)
        trace_->filters.push_back(
            {entry, std::max(0, refIndex_), selected, exclude, list_.Combs()});
    list_.Narrow(exclude, caption, values, [&](const TCombsArray& source, TCombsArray& kept) {
        FilterCombList(stat, selected, std::max(0, refIndex_), shared_.sortedDraws, exclude, source,
                       kept);
    });
}

void TScenarioPass::UndoStep() {
    Log("{UNDO} Откат изменений...");
    list_.RestoreUndo();
    list_.log.push_back(UndoLogLine(list_.Count()));
}

void TScenarioPass::Act(const TLineContext& line, const TFilterVar& var, int k) {
    const TScriptCommand& command = line.command;
    Log("{*} Добавление ставки, режим: \"%s\"", {ResultCombsItem(command.ResultCombsMode)});
    const int count = list_.Count();
    // An empty list or kResultNone stakes nothing, and Acted is not sent.
    if (count <= 0 || command.ResultCombsMode == kResultNone) return;
    const std::string comment = ScenarioStakeComment(line.number, k, line.comment, command, var);
    // Stop mode with more than one combination stops the whole pass, not only this line.
    if (count > 1 && command.ResultCombsMode == kResultStop) {
        RequestStop();
        Log("{!} Сценарий остановлен!");
        sink_.WarningBox(Format("Выполнение сценария прервано, т.к. после применения всех "
                                "фильтров в списке комбинаций их осталось более одной: "
                                "%d!\n\nФильтры: %s",
                                {count, comment}),
                         "Внимание!");
        return;
    }
    if (count > 1 && command.ResultCombsMode == kResultSkip) {
        Log("{-} Ставка игнорирована!");
        return;
    }
    if (Stopped()) return;
    const TCombsArray& list = list_.Combs();
    // A single combination is staked under every mode but none, Stop and Skip included.
    if (count == 1) {
        Stake(list[0], count, line, comment, false);
    } else {
        switch (command.ResultCombsMode) {
            case kResultRandom:
                // The modulo keeps the index in range whatever value the generator returns.
                Stake(list[random_(list.size()) % list.size()], count, line, comment, false);
                break;
            case kResultFirst:
                Stake(list.front(), count, line, comment, false);
                break;
            case kResultLast:
                Stake(list.back(), count, line, comment, false);
                break;
            case kResultAll:
                // Bulk lets the sink throttle the stakes panel; a poll between stakes can end the
                // loop early.
                for (size_t i = 0; i < list.size() && !Poll(); ++i)
                    Stake(list[i], count, line, comment, true);
                break;
            case kResultSystemAll:
            case kResultSystemCombs:
                PlaySystem(line, command.ResultCombsMode == kResultSystemAll, comment);
                break;
            default:
                break;
        }
    }
    sink_.Acted();
}

void TScenarioPass::PlaySystem(const TLineContext& line, bool whole, const std::string& comment) {
    TByteArray numbers;
    // The lookup gets every number used in the list; systems are read one pass at a time under the
    // shared mutex.
    CollectNumbers(list_.Combs(), list_.Combs().size(), numbers);
    TCombsArray system;
    std::string text;
    const int n = static_cast<int>(numbers.size());
    bool found = false;
    {
        std::lock_guard lock(shared_.systemsMutex);
        found = shared_.systems(numbers, system, text);
    }
    if (!found) {
        Log("{#} Системная игра для %d чисел [ОШИБКА]: \"%s\"", {n, text});
        // The plain no-system message for n numbers gets a hint added; any other message is shown
        // as it is.
        sink_.SystemFailure(text == Format(kNoSystemFound, {n}) ? text + kNoSystemFoundHint : text);
        return;
    }
    Log(whole ? "{#} Системная игра для %d чисел [все система]: загружен файл \"%s\""
              : "{#} Системная игра для %d чисел [система * комбинации]: загружен файл "
                "\"%s\"",
        {n, text});
    // The list size before staking is recorded as each stake's selection.
    const int count = list_.Count();
    // Each system combination is copied and sorted, then compared with the list by exact equality
    // when only the list's own combinations are played.
    for (TComb comb : system) {
        if (Poll()) break;
        SortComb(comb);
        const TCombsArray& list = list_.Combs();
        if (!whole && std::find(list.begin(), list.end(), comb) == list.end()) continue;
        Stake(comb, count, line, comment, true);
    }
}

void TScenarioPass::Stake(const TComb& comb, int selection, const TLineContext& line,
                          const std::string& comment, bool bulk) {
    // The stake's draw comes from the pass's offset, so every stake of a pass targets the same
    // draw.
    const int32_t draw = StakeDraw(*shared_.draws, offset_);
    TStakeRec stake = NewStake(shared_.config, kStakeScenario, draw, selection, comb, comment);
    const std::string numbers =
        IntListText(TIntArray(stake.Numbers.Numbers.begin(),
                              stake.Numbers.Numbers.begin() + stake.Numbers.Count),
                    ";");
    const uint64_t key = StakeKey(draw, stake.Numbers);
    // Known is asked only for NEX lines, so other lines record no TKnown events for AnswersHold to
    // check.
    if (line.command.NewOnly && sink_.Known(key)) {
        Log("{-} Ставка на тираж %d не добавлена, так как уже имеется в списке ставок: [%s]",
            {draw, numbers});
        return;
    }
    sink_.AddStake(std::move(stake), key, bulk);
    Log("{+} Ставка на тираж %d добавлена в список ставок: [%s]", {draw, numbers});
}

}  // namespace zentrix
