/*
 * Computes, stores, checks and loads per-method files that hold the count of every value over all
 * combinations, and builds many of them on worker threads. A file is made by ComputePrefetch,
 * SerializePrefetch and WritePrefetchFile, and read back through ParsePrefetch, which rejects any
 * layout the writer could not have produced. OpenPrefetchFile reads one file, or builds it when it
 * is missing or empty. BuildPrefetchFiles chooses the files to build and hands them to
 * TParallelBuild; its workers claim entries under one mutex while the caller takes the results in
 * order and reports progress through hooks.
 */
#include "stats/prefetch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "core/enumerate.h"
#include "stats/custom_stat.h"
#include "stats/prefetch_layout.h"
#include "stats/stat_list.h"
#include "util/binary.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/program_folder.h"

namespace zentrix {

namespace {

std::string BaseName(const std::string& path) {
    // Returns the text after the last '/', or the whole path when it has none.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file the reader takes as it is.
bool Readable(const std::string& path) {
    // Parses the whole file, so a file that fails a check counts as damaged, just like one that
    // cannot be read.
    try {
        ReadPrefetchFile(path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::string PrefetchFileName(const std::string& folder, const std::string& code) {
    // The file lives in the kPrefetchFolder subfolder and is named from the program name and the
    // method's code.
    return JoinPath(JoinPath(folder, kPrefetchFolder),
                    std::string(kProgramName) + "_" + code + kPrefetchExtension);
}

std::string PrefetchFileName(const std::string& folder, const TStatList& list, int entry) {
    const TStatMethod& m = list.MethodAt(entry);
    return PrefetchFileName(folder, m.Class->CodeOf(m.Index));
}

TPrefetchData ComputePrefetch(TCustomStat& stat) {
    TStatDrawArray values;
    // Every combination adds its values to one array. Sorting then puts the keys in the strictly
    // ascending order that ParsePrefetch checks.
    for (const TComb& c : AllCombs()) stat.AddCombValues(c, values);
    SortValues(values);
    const TValueTotals totals = ValueTotals(values.Records());
    TPrefetchData data;
    data.Records.reserve(values.size());
    for (const TStatDraw& r : values) data.Records.push_back({r.Key, r.Count});
    data.MinCount = totals.MinCount;
    data.MaxCount = totals.MaxCount;
    return data;
}

std::string SerializePrefetch(const TPrefetchData& data) {
    std::string out;
    // Each record holds its key components as 16-bit values followed by a 32-bit count. A trailer
    // of MinCount, MaxCount and four zero bytes follows, and the reader counts it as one record,
    // hence the + 1.
    out.reserve((data.Records.size() + 1) * kPrefetchRecordSize);
    TByteWriter w(out);
    for (const TPrefetchRecord& r : data.Records) {
        for (int16_t k : r.Key.K) w.I16(k);
        w.I32(r.Count);
    }
    w.I32(data.MinCount);
    w.I32(data.MaxCount);
    w.Zeros(4);
    return out;
}

TPrefetchData ParsePrefetch(std::string_view bytes) {
    // The size must be a positive multiple of the record size. The last record's room is the
    // trailer, so a file of exactly one record's size holds no values.
    if (bytes.size() < kPrefetchRecordSize || bytes.size() % kPrefetchRecordSize != 0)
        throw EFileError(Format("Файл поврежден: размер %d байт не кратен %d.",
                                {bytes.size(), kPrefetchRecordSize}));
    TByteReader r(bytes);
    TPrefetchData data;
    const size_t count = bytes.size() / kPrefetchRecordSize - 1;
    data.Records.resize(count);
    for (size_t i = 0; i < count; ++i) {
        TPrefetchRecord& rec = data.Records[i];
        for (int16_t& k : rec.Key.K) k = r.I16();
        rec.Count = r.I32();
        if (rec.Count < 0) throw EFileError("Файл поврежден: отрицательное количество.");
        // Keys must be strictly ascending, which also rejects duplicate keys.
        if (i > 0 && CompareKeys(data.Records[i - 1].Key, rec.Key) >= 0)
            throw EFileError("Файл поврежден: записи не упорядочены по значению.");
    }
    data.MinCount = r.I32();
    data.MaxCount = r.I32();
    const int32_t pad = r.I32();
    if (data.MinCount < 0 || data.MaxCount < 0)
        throw EFileError("Файл поврежден: отрицательное количество.");
    int32_t minCount = INT32_MAX, maxCount = 0;
    for (const TPrefetchRecord& rec : data.Records) {
        minCount = std::min(minCount, rec.Count);
        maxCount = std::max(maxCount, rec.Count);
    }
    // The padding must be zero and, when there are records, the trailer must hold their exact
    // lowest and highest counts: counts 5, 2 and 9 need a trailer of 2 and 9. With no records, the
    // totals only need to be nonnegative.
    if (pad != 0 || (count > 0 && (minCount != data.MinCount || maxCount != data.MaxCount)))
        throw EFileError("Файл поврежден: итоговая запись не соответствует данным.");
    return data;
}

TPrefetchData ReadPrefetchFile(const std::string& path) {
    return ParsePrefetch(ReadFileBytes(path));
}

void WritePrefetchFile(const std::string& path, const TPrefetchData& data) {
    try {
        // Creates the folder part of path before the write.
        EnsureDirectory(path.substr(0, path.find_last_of('/')));
        AtomicWriteFile(path, SerializePrefetch(data));
    } catch (...) {
        // On any failure, whatever is at path is removed before the error goes on.
        std::remove(path.c_str());
        throw;
    }
}

std::optional<TPrefetchData> BuildPrefetchFile(const TStatList& list, int entry,
                                               const std::string& folder, std::string& message) {
    const std::string path = PrefetchFileName(folder, list, entry);
    try {
        // Any std::exception from creating the method, computing or writing becomes a message
        // naming the path, and the result is nullopt.
        std::unique_ptr<TCustomStat> stat = list.CreateStat(entry);
        TPrefetchData data = ComputePrefetch(*stat);
        WritePrefetchFile(path, data);
        return data;
    } catch (const std::exception& e) {
        message = Format(kPrefetchCreateError, {path, e.what()});
        return std::nullopt;
    }
}

std::optional<TPrefetchData> OpenPrefetchFile(const TStatList& list, int entry,
                                              const std::string& folder, std::string& message) {
    // A method whose class has no norm has no file: the result is nullopt and message is left as
    // it was.
    if (!list.MethodAt(entry).Class->HasNorm()) return std::nullopt;
    DropStaleLayoutFiles(list, folder);
    const std::string path = PrefetchFileName(folder, list, entry);
    // A missing or empty file is built now. A file that fails to parse is reported in message and
    // is not rebuilt here.
    if (FileSize(path) <= 0) return BuildPrefetchFile(list, entry, folder, message);
    try {
        return ReadPrefetchFile(path);
    } catch (const std::exception& e) {
        message = Format(kPrefetchOpenError, {path, e.what()});
        return std::nullopt;
    }
}

namespace {

// The least thread count of a build, whatever the number of cores.
constexpr int kIoThreads = 8;

// The files of a build, made on worker threads (each computed and written whole by one) and
// reported to the caller's thread in the entries' order.
class TParallelBuild {
  public:
    // done_ is sized from entries_ after the move; this works because entries_ is declared before
    // done_. folder_ keeps a reference, so the folder string must outlive the build.
    TParallelBuild(const TStatList& list, const std::string& folder, std::vector<int> entries)
        : list_(list), folder_(folder), entries_(std::move(entries)), done_(entries_.size()) {
        // Each small file waits for the disk longer than it computes: more threads than cores
        // keep both busy.
        const int threads =
            std::clamp(std::max(static_cast<int>(std::thread::hardware_concurrency()), kIoThreads),
                       1, static_cast<int>(std::max<size_t>(1, entries_.size())));
        // Fixed before any worker starts: a worker must not read the vector of workers while
        // it is still being filled (it would see too few and wait for nothing).
        ahead_ = 2 * static_cast<size_t>(threads);
        // The thread count is the larger of the core count and 8, but never more than the files: 4
        // cores and 3 files give 3 threads and an ahead_ of 6.
        workers_.reserve(threads);
        try {
            for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
        } catch (...) {
            Stop();  // a thread the system refused: the started ones end before the error goes on
            throw;
        }
    }
    // Cancels and joins the workers. A file already being built is finished first, since cancel_
    // is checked only between files.
    ~TParallelBuild() { Stop(); }
    // Waits for file i, calling `idle` about every 20 ms meanwhile; its failure's message, or
    // nothing once it is written.
    std::optional<std::string> Take(size_t i, const std::function<void()>& idle) {
        std::unique_lock lock(mutex_);
        // Files must be taken in the order 0, 1, 2 and so on: taken_ becomes i + 1, which lets the
        // workers start further files.
        while (!done_[i]) {
            // Without idle, this only waits. With idle, the callback runs with the lock released
            // so workers can record results meanwhile, and a file finished during the wait ends
            // the loop without calling it.
            if (!idle) {
                changed_.wait(lock);
                continue;
            }
            changed_.wait_for(lock, std::chrono::milliseconds(20));
            if (done_[i]) break;
            lock.unlock();
            idle();
            lock.lock();
        }
        taken_ = i + 1;
        changed_.notify_all();
        // The failure's message is moved out, so each index can be taken only once.
        const auto failure = failures_.find(i);
        if (failure == failures_.end()) return std::nullopt;
        return std::move(failure->second);
    }

  private:
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            // cancel_ is set under the mutex so that no worker misses it between testing its
            // predicate and starting to wait.
            cancel_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    void Work() {
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(mutex_);
                // Never far ahead of the caller: the next files wait for its reports.
                changed_.wait(lock, [&] {
                    // With ahead_ 6 and taken_ 0, files 0..5 may start, and file 6 waits until the
                    // caller takes file 0. The predicate also holds once the entries run out, so
                    // idle workers wake and end.
                    return cancel_ || next_ >= entries_.size() || next_ < taken_ + ahead_;
                });
                if (cancel_ || next_ >= entries_.size()) return;
                // The index is claimed under the lock, so each file is built by exactly one
                // worker.
                i = next_++;
            }
            std::string message;
            // The build runs outside the lock, so workers build in parallel; only the result is
            // recorded under it.
            const bool built = BuildPrefetchFile(list_, entries_[i], folder_, message).has_value();
            std::lock_guard lock(mutex_);
            if (!built) failures_[i] = std::move(message);
            done_[i] = true;
            // Wakes the caller waiting in Take as well as the waiting workers.
            changed_.notify_all();
        }
    }

    const TStatList& list_;
    const std::string& folder_;
    const std::vector<int> entries_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> done_;
    std::map<size_t, std::string> failures_;
    size_t next_ = 0;
    size_t taken_ = 0;
    size_t ahead_ = 0;  // how many files the workers may build beyond the caller's reports
    bool cancel_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

int BuildPrefetchFiles(const TStatList& list, const std::string& folder,
                       const TPrefetchSelection& selection, const TPrefetchBuildHooks& hooks) {
    DropStaleLayoutFiles(list, folder);
    // An empty selection means every method of the list.
    std::vector<int> entries = selection.entries;
    if (entries.empty())
        for (int i = 0; i < list.MethodCount(); ++i) entries.push_back(i);
    std::vector<int> chosen;
    std::vector<bool> build;
    for (int i : entries) {
        const TStatClass& cls = *list.MethodAt(i).Class;
        const std::string path = PrefetchFileName(folder, list, i);
        const int group = GroupIndex(cls.MethodGroup());
        // A group index outside selection.rebuild forces no rebuild.
        const bool rebuild = group >= 0 && group < static_cast<int>(selection.rebuild.size()) &&
                             selection.rebuild[group];
        // A file is built when its class has a norm and either its group is marked for rebuild,
        // the file is missing, or repairDamaged is set and the file fails to parse. That parse
        // runs on the caller's thread before any worker starts.
        build.push_back(cls.HasNorm() && (rebuild || !FileExists(path) ||
                                          (selection.repairDamaged && !Readable(path))));
        if (build.back()) chosen.push_back(i);
    }
    std::optional<TParallelBuild> files;
    // Workers start only when there is something to build; files is used only for entries whose
    // build flag is set.
    if (!chosen.empty()) files.emplace(list, folder, chosen);
    int built = 0, done = 0;
    size_t taken = 0;
    const int total = static_cast<int>(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        if (build[k]) {
            if (hooks.building)
                hooks.building(BaseName(PrefetchFileName(folder, list, entries[k])));
            // chosen lists the entries to build in this same order, so the taken counter indexes
            // into it. The building hook runs before the wait for the file.
            std::optional<std::string> failure = files->Take(taken++, hooks.idle);
            if (!failure)
                ++built;
            else if (hooks.failed)
                hooks.failed(*failure);
        }
        // step counts every entry against total, whether it was built or skipped.
        if (hooks.step) hooks.step(++done, total);
    }
    // Only files that were written successfully are counted.
    return built;
}

}  // namespace zentrix
