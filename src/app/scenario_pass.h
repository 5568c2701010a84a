#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/combs_controller.h"
#include "app/method_catalog.h"
#include "app/stat_table_service.h"
#include "core/config_data.h"
#include "scenario/filter_part.h"
#include "scenario/script_command.h"
#include "stakes/stake_make.h"
#include "stakes/stake_rec.h"
#include "util/format.h"

namespace zentrix {

// The panels of the scenario page's status bar.
enum class TScriptPanel { Lines = 0, Cycle, Line, Stakes, Text };

// FindLocalSystem: the combinations of the stored system for that many numbers, mapped onto
// them, and the system file's name; false with the message when there is none or it cannot be
// read.
using TSystemLookup =
    std::function<bool(const TByteArray& numbers, TCombsArray& combs, std::string& nameOrMessage)>;

// The table computations and the filterings of a run, recorded so they can be timed alone.
struct TRunTrace {
    struct TTable {
        TStatTableRequest request;
        int refIndex = 0;
        int sortColumn = 0;
    };
    struct TFilter {
        int entry = -1;
        int refIndex = 0;
        std::vector<TStatDraw> selected;
        bool exclude = false;
        TCombsArray source;
    };
    std::vector<TTable> tables;
    std::vector<TFilter> filters;
};

// The key NEX compares stakes by: the draw and the set of numbers.
uint64_t StakeKey(int32_t draw, const TCountedNumbers& numbers);

// Where a pass puts what it does that others see: the log, the page's panels, the stakes file,
// message boxes, the stop request. The run applies it on its own thread; a pass on a worker
// thread records it to be applied there later, in pass order.
class TPassSink {
  public:
    virtual ~TPassSink() = default;
    virtual void Log(const std::string& line) = 0;
    virtual void Panel(TScriptPanel panel, const std::string& text) = 0;
    virtual void SelectLine(int index) = 0;
    // NEX: whether a stake with this key is already in the file or was made before.
    virtual bool Known(uint64_t key) = 0;
    // bulk: one of many stakes of one action (the stakes panel is throttled then).
    virtual void AddStake(TStakeRec stake, uint64_t key, bool bulk) = 0;
    // An action made its stakes.
    virtual void Acted() = 0;
    virtual void ClearStakes() = 0;
    virtual void CheckStakes() = 0;
    virtual void ErrorBox(const std::string& text) = 0;
    virtual void WarningBox(const std::string& text, const std::string& title) = 0;
    // FindLocalSystem failed: shown once a run.
    virtual void SystemFailure(const std::string& text) = 0;
    virtual void RequestStop() = 0;
    // A poll between steps: the window's events on the run's thread; true when a stop was
    // asked from outside the pass.
    virtual bool Poll() = 0;
    virtual bool StopAsked() const = 0;
};

// What every pass of a run reads and nothing changes while it runs.
struct TPassShared {
    const TStatList* registry = nullptr;
    const TMethodCatalog* catalog = nullptr;
    const TDrawsArray* draws = nullptr;
    bool sortedDraws = false;
    TConfigData config;
    TCDLParams savedWeights;
    std::vector<std::string> lines;
    bool logging = false;
    bool checkOnLine = false;
    // The regenerated list of FULL and EXCL (null when none is needed).
    std::shared_ptr<const TCombsArray> generated;
    bool generatedCanonical = false;  // IsCanonicalList, found once for the run
    // The stakes in the file when the run began, and whether a line of the scenario clears them.
    std::shared_ptr<const std::unordered_set<uint64_t>> knownAtStart;
    bool clearsStakes = false;
    uint64_t seed = 0;
    TRandomIndex random;  // when set, every pass draws from it instead of its own generator
    TFormatSettings format;
    // The full-set distributions of the scenario's methods, opened before the passes start.
    std::function<std::shared_ptr<const TPrefetchData>(int entry)> prefetch;
    // The system files are read one pass at a time.
    TSystemLookup systems;
    mutable std::mutex systemsMutex;
};

// The working list of one pass with its undo step, keyed buffer and filter log. The list and the
// undo step may be a shared list (the run's generated list, the pass's EXCL buffer) that is never
// written: a variant that only narrows its base reads it in place instead of copying a megabyte.
class TPassList {
  public:
    int bufferKey1 = -1, bufferKey2 = -1;
    std::shared_ptr<const TCombsArray> buffer;
    std::vector<TFilterLogLine> log;
    bool touched = false;  // the pass changed it: the session takes it after the pass

    const TCombsArray& Combs() const { return base_ ? *base_ : combs_; }
    int Count() const { return static_cast<int>(Combs().size()); }
    bool HasUndo() const { return undoBase_ || !undo_.empty(); }
    // The list as the session had it (a forecast or a chain goes on from it).
    void Assign(TCombsArray combs, TCombsArray undo);
    // The list becomes `list` (null: empty) and has no undo step.
    void Share(std::shared_ptr<const TCombsArray> list);
    // The list as a shared one, moved there without a copy; the undo step stays.
    std::shared_ptr<const TCombsArray> ShareCombs();
    void ClearUndo();
    void Narrow(bool exclude, const std::string& applied, const std::string& values,
                const TNarrowFn& narrow);
    void RestoreUndo();
    // The list and the undo step, copied out of a shared list where needed.
    TCombsArray TakeCombs();
    TCombsArray TakeUndo();

  private:
    TCombsArray combs_, undo_, spare_;
    std::shared_ptr<const TCombsArray> base_, undoBase_;
};

// The random index of a pass's RAND: its own generator, seeded from the run's seed and the
// pass's offset, so a pass draws the same numbers on any thread and in any order.
TRandomIndex PassRandomIndex(uint64_t runSeed, int offset);

// One pass of the scenario (every line at one draws offset), independent of every other pass:
// its own list, tables and generator. What others see goes to the sink.
class TScenarioPass {
  public:
    TScenarioPass(const TPassShared& shared, int offset, TPassSink& sink, TPassList& list,
                  TRunTrace* trace);
    // Every line in order, stopping at a stop request. Errors inside a line go to the sink as
    // boxes and a stop; an error outside one (a line that cannot be decoded) is raised.
    void Run();

  private:
    struct TTableKey {
        int entry;
        int window;
        int sortColumn;
        long double count, deviation, level;
        bool percents, abs;
        auto operator<=>(const TTableKey&) const = default;
    };
    struct TLineContext {
        int number = 0;  // 1-based
        std::string comment;
        TScriptCommand command;
    };

    void ExecuteLine(int index);
    void RunVariant(const TLineContext& line, const TFilterVar& var, int k, int count);
    void BuildBase(const TScriptCommand& command);
    void ApplyPart(const TFilterPart& part);
    void UndoStep();
    void Narrow(TCustomStat& stat, int entry, bool exclude, const std::vector<TStatDraw>& selected,
                const std::string& caption, const std::string& values);
    void RemoveDrawn(int n);
    void Act(const TLineContext& line, const TFilterVar& var, int k);
    void PlaySystem(const TLineContext& line, bool whole, const std::string& comment);
    void Stake(const TComb& comb, int selection, const TLineContext& line,
               const std::string& comment, bool bulk);
    const TStatTable& Table(int entry, int window, const TCDLParams& cdl, int sortColumn);

    bool Stopped() const { return stop_ || sink_.StopAsked(); }
    bool Poll();
    void Log(const std::string& line) {
        if (shared_.logging) sink_.Log(line);
    }
    // Formatted only when the run keeps a log.
    void Log(std::string_view format, std::initializer_list<TFormatArg> args) {
        if (shared_.logging) sink_.Log(Format(format, args));
    }
    void RequestStop();

    const TPassShared& shared_;
    const int offset_;
    const int refIndex_;
    TPassSink& sink_;
    TPassList& list_;
    TRunTrace* trace_;
    TRandomIndex random_;
    bool stop_ = false;
    std::map<TTableKey, TStatTable> tables_;
};

}  // namespace zentrix
