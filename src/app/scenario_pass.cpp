#include "app/scenario_pass.h"

#include <random>

#include "app/scenario_run.h"
#include "scenario/filter_variants.h"
#include "scenario/scenario_line.h"
#include "scenario/scenario_log.h"
#include "util/errors.h"
#include "util/strings.h"

namespace zentrix {

uint64_t StakeKey(int32_t draw, const TCountedNumbers& numbers) {
    uint32_t mask = 0;
    for (int i = 0; i < numbers.Count && i < kCombSize; ++i)
        if (numbers.Numbers[i] < 32) mask |= uint32_t{1} << numbers.Numbers[i];
    return uint64_t{static_cast<uint32_t>(draw)} << 32 | mask;
}

TRandomIndex PassRandomIndex(uint64_t runSeed, int offset) {
    // SplitMix64 of the pair: neighbouring offsets get unrelated generators.
    uint64_t z = runSeed + 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(offset) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return SeededRandomIndex(z ^ (z >> 31));
}

void TPassList::Narrow(bool exclude, const std::string& applied, const std::string& values,
                       const TNarrowFn& narrow) {
    touched = true;
    if (NarrowList(combs, undo, spare, narrow))
        log.push_back(FilterLogLine(exclude, applied, values, Count()));
}

void TPassList::RestoreUndo() {
    touched = true;
    combs = undo;
    undo.clear();
}

TScenarioPass::TScenarioPass(const TPassShared& shared, int offset, TPassSink& sink,
                             TPassList& list, TRunTrace* trace)
    : shared_(shared),
      offset_(offset),
      refIndex_(static_cast<int>(shared.draws->size()) - 1 - offset),
      sink_(sink),
      list_(list),
      trace_(trace),
      random_(shared.random ? shared.random : PassRandomIndex(shared.seed, offset)) {}

bool TScenarioPass::Poll() {
    sink_.Poll();
    return Stopped();
}

void TScenarioPass::RequestStop() {
    stop_ = true;
    sink_.RequestStop();
}

void TScenarioPass::Run() {
    for (int i = 0; i < static_cast<int>(shared_.lines.size()); ++i) {
        if (IsSeparatorLine(shared_.lines[i])) continue;
        sink_.SelectLine(i);
        Log(LogBanner("", '-'));
        Log(Format("Выполнение строки %.3d: \"%s\"", {i + 1, shared_.lines[i]}));
        Log(LogBanner("", '-'));
        ExecuteLine(i);
        if (Poll()) break;
    }
}

void TScenarioPass::ExecuteLine(int index) {
    const std::string& text = shared_.lines[index];
    TLineContext line;
    line.number = index + 1;
    line.comment = LineComment(text);
    line.command = DecodeCommand(LineCommand(text));
    try {
        if (!list_.undo.empty()) {
            list_.undo.clear();
            list_.touched = true;
        }
        std::vector<TFilterItem> items;
        const TStatList& registry = *shared_.registry;
        for (int slot = 1; slot <= kFilterSlotCount; ++slot) {
            const std::string filter = LineFilter(text, slot);
            if (filter.empty()) continue;
            items.push_back(DecodeFilterItem(filter, registry));
            // A statistic this program does not have at all: its code and what it is.
            if (!items.back().Method)
                throw EZentrix(Format(kMethodNotListed, {Trim(items.back().StatText.substr(
                                                             0, items.back().StatText.find(':'))),
                                                         "Метод отсутствует в этой программе"}));
        }
        Log("Создание всех вариантов фильтров...");
        sink_.Panel(TScriptPanel::Text, "Создание всех вариантов фильтров...");
        const TFilterVariants variants(items);
        const int count = static_cast<int>(variants.Count());
        Log(Format("Создано %d вариантов фильтров.", {count}));
        for (int k = 1; k <= count && !Poll(); ++k) RunVariant(line, variants.At(k - 1), k, count);
    } catch (const ETooManyVariants& e) {
        RequestStop();
        sink_.ErrorBox(std::string(kTooManyVariants) + "\n\n" + e.what());
    } catch (const std::exception& e) {
        RequestStop();
        sink_.ErrorBox(e.what());
    }
}

void TScenarioPass::RunVariant(const TLineContext& line, const TFilterVar& var, int k, int count) {
    const std::string filters = JoinFilterParts(var);
    Log("");
    Log(LogBanner("", '-'));
    Log(Format("Применение набора фильтров %.3d: \"%s\"", {k, filters}));
    Log(LogBanner("", '-'));
    sink_.Panel(TScriptPanel::Line, Format("Строка: %d", {line.number}));
    sink_.Panel(TScriptPanel::Text, Format("Фильтр %d из %d: %s", {k, count, filters}));
    Log("Создание начального списка комбинаций...");
    BuildBase(line.command);
    Log(Format("Количество комбинаций в списке: %d", {list_.Count()}));
    for (const TFilterPart& part : var) {
        if (!part.Enabled || list_.Count() <= 1) continue;
        if (Poll()) return;
        ApplyPart(part);
    }
    if (Poll()) return;
    Act(line, var, k);
    Log(LogBanner("", '-'));
    if (shared_.checkOnLine) sink_.CheckStakes();
}

}  // namespace zentrix
