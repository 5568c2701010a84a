/*
 * Runs one pass of a scenario at a draw offset. Run walks the shared lines, skipping separators.
 * Each command line is decoded into filter items and expanded into variants. Each variant rebuilds
 * the base list from the command, applies its enabled filter parts and then acts. TPassList holds
 * the pass's combination list and a single undo step, either in its own arrays or as an immutable
 * shared list whose contents are narrowed into owned storage instead of being changed. An error
 * shows a box and requests a stop, which the next Poll reports.
 */
#include "app/scenario_pass.h"

#include <random>
#include <utility>

#include "app/scenario_run.h"
#include "scenario/filter_variants.h"
#include "scenario/scenario_line.h"
#include "scenario/scenario_log.h"
#include "util/errors.h"
#include "util/strings.h"

namespace zentrix {

// The draw goes into the high 32 bits and a bit per number below 32 into the low bits; numbers of
// 32 or more set no bit. Draw 5 with numbers {1, 3} gives 0x50000000A.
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

void TPassList::Assign(TCombsArray combs, TCombsArray undo) {
    // Owned arrays replace any shared list or shared undo.
    base_.reset();
    undoBase_.reset();
    combs_ = std::move(combs);
    undo_ = std::move(undo);
}

void TPassList::Share(std::shared_ptr<const TCombsArray> list) {
    touched = true;
    ClearUndo();
    combs_.clear();
    base_ = std::move(list);
    // A null list becomes an empty shared one, so Narrow keeps taking the shared branches after
    // sharing.
    if (!base_) base_ = std::make_shared<const TCombsArray>();
}

std::shared_ptr<const TCombsArray> TPassList::ShareCombs() {
    // The first call moves the owned combinations into a new shared list, leaving combs_ empty;
    // later calls return the same list.
    if (!base_) base_ = std::make_shared<const TCombsArray>(std::exchange(combs_, {}));
    return base_;
}

void TPassList::ClearUndo() {
    undoBase_.reset();
    undo_.clear();
}

void TPassList::Narrow(bool exclude, const std::string& applied, const std::string& values,
                       const TNarrowFn& narrow) {
    touched = true;
    bool narrowed = false;
    if (!base_) {
        // Owned list: NarrowList filters in place, keeping the undo in undo_, so any shared undo
        // is dropped.
        narrowed = NarrowList(combs_, undo_, spare_, narrow);
        undoBase_.reset();
    } else if (base_->empty()) {
        // An empty shared list is left as is, and narrowed stays false, so no log line is written.
        ClearUndo();  // as NarrowList leaves an empty list
    } else {
        // The shared list becomes the undo step as it is; the new list goes into the storage the
        // list had before it was shared.
        TCombsArray kept = std::move(combs_);
        // Reuses the capacity combs_ had before the list was shared.
        kept.clear();
        try {
            kept.reserve(base_->size());
            narrow(*base_, kept);
        } catch (...) {
            // On failure the storage goes back to combs_ empty; base_ and the undo are untouched,
            // so the list still reads from the shared base.
            combs_ = std::move(kept);
            combs_.clear();
            throw;
        }
        undo_.clear();
        combs_ = std::move(kept);
        // The previous shared list becomes the undo step without a copy.
        undoBase_ = std::move(base_);
        base_.reset();
        narrowed = true;
    }
    // The log line records the count left after narrowing.
    if (narrowed) log.push_back(FilterLogLine(exclude, applied, values, Count()));
}

void TPassList::RestoreUndo() {
    touched = true;
    // Only one step is kept: restoring empties the undo, so a second restore takes the now-empty
    // undo_ as the list.
    if (undoBase_) {
        combs_.clear();
        base_ = std::move(undoBase_);
        undoBase_.reset();
    } else {
        base_.reset();
        combs_ = undo_;
        undo_.clear();
    }
}

TCombsArray TPassList::TakeCombs() {
    // A shared list is copied out, because others may still hold it; owned storage is moved out.
    if (base_) return *std::exchange(base_, nullptr);
    return std::move(combs_);
}

TCombsArray TPassList::TakeUndo() {
    if (undoBase_) return *std::exchange(undoBase_, nullptr);
    return std::move(undo_);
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

// Separators are skipped without being selected or logged; the loop ends after the first line
// whose Poll reports a stop.
void TScenarioPass::Run() {
    for (int i = 0; i < static_cast<int>(shared_.lines.size()); ++i) {
        if (IsSeparatorLine(shared_.lines[i])) continue;
        sink_.SelectLine(i);
        Log(LogBanner("", '-'));
        Log("Выполнение строки %.3d: \"%s\"", {i + 1, shared_.lines[i]});
        Log(LogBanner("", '-'));
        ExecuteLine(i);
        if (Poll()) break;
    }
}

void TScenarioPass::ExecuteLine(int index) {
    const std::string& text = shared_.lines[index];
    TLineContext line;
    // Line numbers are 1-based, as in the log.
    line.number = index + 1;
    line.comment = LineComment(text);
    line.command = DecodeCommand(LineCommand(text));
    try {
        // The undo from the previous line is dropped before this line's filters run.
        if (list_.HasUndo()) {
            list_.ClearUndo();
            list_.touched = true;
        }
        std::vector<TFilterItem> items;
        const TStatList& registry = *shared_.registry;
        // Slots run from 1 to kFilterSlotCount; empty slots add no item.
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
        Log("Создано %d вариантов фильтров.", {count});
        // Poll is checked before each variant, so a stop ends the line between variants.
        for (int k = 1; k <= count && !Poll(); ++k) RunVariant(line, variants.At(k - 1), k, count);
    } catch (const ETooManyVariants& e) {
        // Requesting the stop makes Run's Poll end the pass after this line.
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
    Log("Применение набора фильтров %.3d: \"%s\"", {k, filters});
    Log(LogBanner("", '-'));
    sink_.Panel(TScriptPanel::Line, Format("Строка: %d", {line.number}));
    sink_.Panel(TScriptPanel::Text, Format("Фильтр %d из %d: %s", {k, count, filters}));
    Log("Создание начального списка комбинаций...");
    // Each variant starts again from a fresh base list built from the line's command.
    BuildBase(line.command);
    Log("Количество комбинаций в списке: %d", {list_.Count()});
    for (const TFilterPart& part : var) {
        // Disabled parts are skipped, as is every part once at most one combination is left.
        if (!part.Enabled || list_.Count() <= 1) continue;
        if (Poll()) return;
        ApplyPart(part);
    }
    if (Poll()) return;
    Act(line, var, k);
    Log(LogBanner("", '-'));
    // With checkOnLine set, the stakes are checked after every variant.
    if (shared_.checkOnLine) sink_.CheckStakes();
}

}  // namespace zentrix
