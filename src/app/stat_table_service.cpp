/*
 * Computes and holds the statistics table shown for one registry entry. Calc builds a cache key
 * from the archive length, draws offset, window length and entry, and recomputes only when the key
 * differs or force is set. It then makes a request (weights plus an optional full-set
 * distribution), computes the table at the archive's reference draw, applies the stored sort and
 * derives the chart. Each change is announced as StatTableChanged, and the column sort is kept in
 * the main section of the settings ini.
 */
#include "app/stat_table_service.h"

#include "app/window_placement.h"

namespace zentrix {

namespace {

constexpr const char* kStatListName = "cbDrawsStat";
constexpr const char* kStatTableName = "lvDrawsStat";

}  // namespace

TStatTableService::TStatTableService(TSessionCore& core, TMethodCatalog& catalog,
                                     TArchiveController& archive, TPrefetchService& prefetch)
    : core_(core), catalog_(catalog), archive_(archive), prefetch_(prefetch) {}

// The request is only read: its fields and the caller's reference index and sort flag go into the
// parameters, and the computation runs over a fresh method made from the registry.
TStatTable ComputeStatTable(const TStatList& registry, const TStatTableRequest& request,
                            int refIndex, bool sortedDraws) {
    TStatTableParams params;
    params.RefIndex = refIndex;
    params.WindowLength = request.windowLength;
    params.SortedDraws = sortedDraws;
    params.CDL = request.cdl;
    params.Prefetch = request.prefetch;
    return TStatTable::Compute(registry.CreateSelected(request.entry, kStatListName), params);
}

TStatTable TStatTableService::Compute(const TStatTableRequest& request) const {
    return ComputeStatTable(catalog_.Registry(), request, archive_.ReferenceIndex(),
                            archive_.SortedDraws());
}

TActionValue<TStatTableRequest> TStatTableService::Request(int entry, int windowLength) {
    TActionValue<TStatTableRequest> made;
    TStatTableRequest& request = made.value;
    request.entry = entry;
    request.windowLength = windowLength;
    request.cdl = catalog_.Registry().Config().data.CDL;
    // A failed open still yields a request, only without the distribution; the open's result
    // travels back in made.result. The data goes into a shared const block, so copies of the
    // request share it.
    auto [opened, data] = prefetch_.Open(entry);
    if (data) request.prefetch = std::make_shared<const TPrefetchData>(std::move(*data));
    made.result = std::move(opened);
    return made;
}

void TStatTableService::ResetCacheKeys() {
    // Every key goes back to -1, so the next non-forced Calc recomputes unless all current keys
    // are -1 too.
    keys_ = TCacheKeys{};
}

void TStatTableService::ClearTable() {
    table_ = TStatTable();
    ClearChart();
    hasTable_ = false;
}

void TStatTableService::ClearChart() {
    chart_.clear();
    ++chartVersion_;
}

TActionResult TStatTableService::Calc(int entry, int windowLength, bool force) {
    // Example: 500 draws, offset 0, window 10, entry 3 give {500, 0, 10, 3}; a second call with
    // these values and no force returns an empty result at once.
    const TCacheKeys keys{archive_.Count(), archive_.DrawsOffset(), windowLength, entry};
    if (!force && keys == keys_) return {};
    // The keys are stored before computing, so a computation that throws is not retried until an
    // input changes or force is given.
    keys_ = keys;
    ClearTable();
    // The view must drop the old rows before anything repaints.
    Changed(entry, TEdit::Whole);
    if (entry < 0 || archive_.Count() == 0) {
        Changed(entry, TEdit::Whole);
        return {};
    }
    TActionResult result;
    {
        TBusyScope busy(core_, kStatCalcStatus);
        try {
            TActionValue<TStatTableRequest> request = Request(entry, windowLength);
            result = std::move(request.result);
            table_ = Compute(request.value);
            auto [column, descending] = StoredSort();
            table_.Sort(column, descending);
            chart_ = table_.Chart(core_.Settings().Options().ShowTotalLine);
            ++chartVersion_;
            hasTable_ = true;
        } catch (const std::exception& e) {
            // A throw at any step leaves no partial table or chart; the error is joined to any
            // earlier failure from the request.
            ClearTable();
            result = FirstFailure(std::move(result), core_.Fail(e.what()));
        }
    }
    Changed(entry, TEdit::Whole);
    return result;
}

void TStatTableService::Changed(int entry, TEdit edit) {
    TChangeNote note{TChange::StatTableChanged};
    note.method = entry;
    note.edit = edit;
    (void)core_.Announce(note);
}

std::pair<int, bool> TStatTableService::StoredSort() const {
    auto sort = ReadSortType(core_.Settings().Ini(), TWindowSettings::kMainSection, kStatTableName);
    // A missing entry or a column outside 0..kStatColumnCount-1 falls back to the initial column,
    // ascending.
    if (!sort || sort->first < 0 || sort->first >= kStatColumnCount)
        return {kInitialSortColumn, false};
    return {sort->first, sort->second != 0};
}

void TStatTableService::SortByClick(int column) {
    if (column < 0 || column >= kStatColumnCount) return;
    if (hasTable_) {
        table_.SortByClick(column);
        WriteSortType(core_.Settings().Ini(), TWindowSettings::kMainSection, kStatTableName,
                      table_.SortColumn(), table_.SortDescending() ? 1 : 0);
    } else {
        auto [current, descending] = StoredSort();
        // Without a table the toggle is worked out on the stored sort: stored (2, ascending) and a
        // click on 2 save (2, descending); a click on 4 saves (4, ascending).
        WriteSortType(core_.Settings().Ini(), TWindowSettings::kMainSection, kStatTableName, column,
                      column == current && !descending ? 1 : 0);
    }
    // The same rows in another order.
    Changed(keys_.entry, TEdit::Changed);
}

}  // namespace zentrix
