/*
 * Runs one scenario pass on a worker thread against a sink that only records, then lets the run's
 * thread check and apply that record. RecordPass gives TScenarioPass a TRecordingSink and keeps
 * the events in order, the list the pass left, its trace and any exception that ended it. The
 * recording sink answers each NEX question from the stakes known at the run's start plus the
 * pass's own, and stores every answer as a TKnown event. AnswersHold re-asks those questions
 * against the run thread's view, and only when all agree does ReplayPass hand every event to the
 * real sink in order.
 */
#include "app/scenario_pass_record.h"

namespace zentrix {

namespace {

// An overload set: one visitor type inheriting the call operator of each lambda given, used by
// ReplayPass's std::visit.
template <class... T>
struct TOverloaded : T... {
    using T::operator()...;
};
template <class... T>
TOverloaded(T...) -> TOverloaded<T...>;

class TRecordingSink : public TPassSink {
  public:
    TRecordingSink(std::vector<TPassEvent>& events, const std::unordered_set<uint64_t>* atStart,
                   const std::atomic<bool>& cancel)
        : events_(events), atStart_(atStart), cancel_(cancel) {}

    void Log(const std::string& line) override { Add(TPassEvent::TLog{line}); }
    void Panel(TScriptPanel panel, const std::string& text) override {
        Add(TPassEvent::TPanel{panel, text});
    }
    void SelectLine(int index) override { Add(TPassEvent::TSelect{index}); }
    // The answer is stored with its key so AnswersHold can compare it with what the run's thread
    // would have answered.
    bool Known(uint64_t key) override {
        const bool known = own_.count(key) > 0 || (atStart_ && atStart_->count(key) > 0);
        Add(TPassEvent::TKnown{key, known});
        return known;
    }
    // The pass's own stakes count as known to its later NEX questions, e.g. two variants that
    // stake the same draw and numbers.
    void AddStake(TStakeRec stake, uint64_t key, bool bulk) override {
        own_.insert(key);
        Add(TPassEvent::TStake{std::move(stake), key, bulk});
    }
    void Acted() override { Add(TPassEvent::TActed{}); }
    // After a clear the start set no longer applies: only stakes added from here on count as
    // known.
    void ClearStakes() override {
        own_.clear();
        atStart_ = nullptr;
        Add(TPassEvent::TClear{});
    }
    void CheckStakes() override { Add(TPassEvent::TCheck{}); }
    void ErrorBox(const std::string& text) override {
        Add(TPassEvent::TBox{TPassEvent::TBox::Error, text, {}});
    }
    void WarningBox(const std::string& text, const std::string& title) override {
        Add(TPassEvent::TBox{TPassEvent::TBox::Warning, text, title});
    }
    void SystemFailure(const std::string& text) override {
        Add(TPassEvent::TBox{TPassEvent::TBox::System, text, {}});
    }
    void RequestStop() override { Add(TPassEvent::TStop{}); }
    // A worker has no window events: a poll only reads the run's cancel flag.
    bool Poll() override { return StopAsked(); }
    bool StopAsked() const override { return cancel_.load(std::memory_order_relaxed); }

  private:
    template <class T>
    void Add(T what) {
        events_.push_back(TPassEvent{std::move(what)});
    }
    std::vector<TPassEvent>& events_;
    const std::unordered_set<uint64_t>* atStart_;
    const std::atomic<bool>& cancel_;
    std::unordered_set<uint64_t> own_;
};

}  // namespace

TPassResult RecordPass(const TPassShared& shared, int offset, bool first,
                       const std::atomic<bool>& cancel, bool trace) {
    TPassResult result;
    TFormatScope format(shared.format);
    // After the first pass a clearing line has emptied the file the run began with.
    const bool cleared = !first && shared.clearsStakes;
    // A null set means only the pass's own stakes answer NEX, as after a clearing line of an
    // earlier pass.
    TRecordingSink sink(result.events,
                        cleared || !shared.knownAtStart ? nullptr : shared.knownAtStart.get(),
                        cancel);
    // Any exception, including an undecodable line, is kept rather than thrown, so the run's
    // thread can replay the events before it and then rethrow it.
    try {
        TScenarioPass(shared, offset, sink, result.list, trace ? &result.trace : nullptr).Run();
    } catch (...) {
        result.error = std::current_exception();
    }
    return result;
}

// Rebuilds the pass's own stake set in event order and honours a clear as the recording sink did,
// but with known in place of the start set; e.g. if an earlier pass staked key K that was not in
// the start file, a recorded "not known" for K now fails.
bool AnswersHold(const TPassResult& pass, const std::function<bool(uint64_t key)>& known) {
    std::unordered_set<uint64_t> own;
    bool cleared = false;
    for (const TPassEvent& e : pass.events) {
        if (const auto* stake = std::get_if<TPassEvent::TStake>(&e.what)) {
            own.insert(stake->key);
        } else if (std::holds_alternative<TPassEvent::TClear>(e.what)) {
            own.clear();
            cleared = true;
        } else if (const auto* q = std::get_if<TPassEvent::TKnown>(&e.what)) {
            const bool truth = own.count(q->key) > 0 || (!cleared && known(q->key));
            if (truth != q->known) return false;
        }
    }
    return true;
}

// TKnown events do nothing here: the recorded answer already shaped the events that follow it.
void ReplayPass(const TPassResult& pass, TPassSink& sink) {
    for (const TPassEvent& e : pass.events) {
        std::visit(TOverloaded{
                       [&](const TPassEvent::TLog& x) { sink.Log(x.line); },
                       [&](const TPassEvent::TPanel& x) { sink.Panel(x.panel, x.text); },
                       [&](const TPassEvent::TSelect& x) { sink.SelectLine(x.index); },
                       [&](const TPassEvent::TKnown&) {},
                       [&](const TPassEvent::TStake& x) { sink.AddStake(x.stake, x.key, x.bulk); },
                       [&](const TPassEvent::TActed&) { sink.Acted(); },
                       [&](const TPassEvent::TClear&) { sink.ClearStakes(); },
                       [&](const TPassEvent::TCheck&) { sink.CheckStakes(); },
                       [&](const TPassEvent::TBox& x) {
                           if (x.kind == TPassEvent::TBox::Error)
                               sink.ErrorBox(x.text);
                           else if (x.kind == TPassEvent::TBox::Warning)
                               sink.WarningBox(x.text, x.title);
                           else
                               sink.SystemFailure(x.text);
                       },
                       [&](const TPassEvent::TStop&) { sink.RequestStop(); },
                   },
                   e.what);
    }
}

}  // namespace zentrix
