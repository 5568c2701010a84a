#include "stakes/significance_resample.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "core/game.h"

namespace zentrix::significance_detail {

namespace {

constexpr uint32_t kNumbersMask = (1u << kMaxNumber) - 1;

// Every draw of 8 out of 20 as the mask of its numbers (bit n - 1 for number n).
const std::vector<uint32_t>& AllDrawMasks() {
    static const std::vector<uint32_t> masks = [] {
        std::vector<uint32_t> all;
        all.reserve(kCombCount);
        uint32_t m = (1u << kCombSize) - 1;
        while (m < (1u << kMaxNumber)) {
            all.push_back(m);
            const uint32_t low = m & (~m + 1);
            const uint32_t ripple = m + low;
            m = ripple | (((m ^ ripple) >> 2) / low);
        }
        return all;
    }();
    return masks;
}

uint64_t Mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The random draws of one resample: a stream of its own, so the result does not depend on the
// order in which resamples run.
class TDrawStream {
  public:
    TDrawStream(uint64_t seed, int resample)
        : state_(Mix64(seed) ^ Mix64(static_cast<uint64_t>(resample) + 0x632BE59BD9B4E019ull)) {}
    uint32_t Next(const std::vector<uint32_t>& all) {
        state_ += 0x9E3779B97F4A7C15ull;
        const uint64_t x = Mix64(state_);
        return all[static_cast<size_t>((static_cast<unsigned __int128>(x) * all.size()) >> 64)];
    }

  private:
    uint64_t state_;
};

// One batch's sums per row and lane: matches and profits of the row's stakes against the
// lane's draws (`draws`: draw index × kLanes + lane).
void SumBatchPortable(const TLayout& layout, const uint32_t* draws, int32_t* matchSums,
                      TCurrency* profitSums) {
    const size_t rows = layout.rowStart.size() - 1;
    for (size_t r = 0; r < rows; ++r) {
        int32_t matches[kLanes] = {};
        TCurrency profit[kLanes] = {};
        for (uint32_t i = layout.rowStart[r]; i < layout.rowStart[r + 1]; ++i) {
            const TSlot s = layout.slots[i];
            const uint32_t* d = draws + size_t{s.draw} * kLanes;
            const TCurrency* table = &layout.profits[(s.mask >> kKindShift) * kMatchSlots];
            const uint32_t numbers = s.mask & kNumbersMask;
            for (int l = 0; l < kLanes; ++l) {
                const int m = __builtin_popcount(numbers & d[l]);
                matches[l] += m;
                profit[l] += table[m];
            }
        }
        std::copy_n(matches, kLanes, matchSums + r * kLanes);
        std::copy_n(profit, kLanes, profitSums + r * kLanes);
    }
}

// The same with the sixteen lanes in one register: the draws' masks hold no bits above the
// numbers, so the size index above them drops out of the AND by itself; the profit of each
// lane's matches is picked from the size's table held in two registers.
__attribute__((target("avx512f,avx512vpopcntdq"))) void SumBatchVector(const TLayout& layout,
                                                                       const uint32_t* draws,
                                                                       int32_t* matchSums,
                                                                       TCurrency* profitSums) {
    const size_t rows = layout.rowStart.size() - 1;
    const TCurrency* profits = layout.profits.data();
    for (size_t r = 0; r < rows; ++r) {
        __m512i matches = _mm512_setzero_si512();
        __m512i evenProfit = _mm512_setzero_si512();  // lanes 0, 2, ... 14
        __m512i oddProfit = _mm512_setzero_si512();   // lanes 1, 3, ... 15
        for (uint32_t i = layout.rowStart[r]; i < layout.rowStart[r + 1]; ++i) {
            const TSlot s = layout.slots[i];
            const __m512i d = _mm512_loadu_si512(draws + size_t{s.draw} * kLanes);
            const __m512i m =
                _mm512_popcnt_epi32(_mm512_and_si512(_mm512_set1_epi32(int(s.mask)), d));
            matches = _mm512_add_epi32(matches, m);
            const TCurrency* table = profits + (s.mask >> kKindShift) * kMatchSlots;
            const __m512i low = _mm512_loadu_si512(table);
            const __m512i high = _mm512_loadu_si512(table + 8);
            // As 64-bit lanes, m holds the even lanes' matches in the low halves: the permute
            // reads only the low four bits of each index.
            evenProfit = _mm512_add_epi64(evenProfit, _mm512_permutex2var_epi64(low, m, high));
            // (The zero-masked shift: the plain one trips a false warning in GCC 12's header.)
            const __m512i oddMatches = _mm512_maskz_srli_epi64(__mmask8(0xFF), m, 32);
            oddProfit =
                _mm512_add_epi64(oddProfit, _mm512_permutex2var_epi64(low, oddMatches, high));
        }
        _mm512_storeu_si512(matchSums + r * kLanes, matches);
        alignas(64) TCurrency even[kLanes / 2], odd[kLanes / 2];
        _mm512_store_si512(even, evenProfit);
        _mm512_store_si512(odd, oddProfit);
        for (int l = 0; l < kLanes / 2; ++l) {
            profitSums[r * kLanes + 2 * l] = even[l];
            profitSums[r * kLanes + 2 * l + 1] = odd[l];
        }
    }
}

bool VectorKernelAvailable() {
    static const bool available =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vpopcntdq");
    return available;
}

// One thread's share: its buffers and its counts.
class TBatchWorker {
  public:
    TBatchWorker(const TLayout& layout, const std::vector<TRowNull>& nulls,
                 const std::vector<size_t>& order, const TResampleRun& run)
        : counts(nulls.size()),
          layout_(layout),
          nulls_(nulls),
          order_(order),
          run_(run),
          vector_(run.kernel == TKernel::Best && VectorKernelAvailable()),
          draws_(size_t{layout.draws} * kLanes),
          matchSums_(nulls.size() * kLanes),
          profitSums_(nulls.size() * kLanes),
          deviations_(nulls.size() * kLanes) {}

    // The resamples from `first`, at most kLanes of them; returns how many.
    int Run(int first) {
        const int lanes = std::min(kLanes, run_.resamples - first);
        const std::vector<uint32_t>& all = AllDrawMasks();
        for (int l = 0; l < kLanes; ++l) {
            if (l >= lanes) {
                for (uint32_t d = 0; d < layout_.draws; ++d) draws_[size_t{d} * kLanes + l] = 0;
                continue;
            }
            TDrawStream stream(run_.seed, first + l);
            for (uint32_t d = 0; d < layout_.draws; ++d)
                draws_[size_t{d} * kLanes + l] = stream.Next(all);
        }
        if (vector_)
            SumBatchVector(layout_, draws_.data(), matchSums_.data(), profitSums_.data());
        else
            SumBatchPortable(layout_, draws_.data(), matchSums_.data(), profitSums_.data());
        Tally(lanes);
        return lanes;
    }

    TResampleCounts counts;

  private:
    void Tally(int lanes) {
        const size_t rows = nulls_.size();
        for (size_t k = 0; k < rows; ++k) {
            const TRowNull& null = nulls_[k];
            for (int l = 0; l < lanes; ++l) {
                const size_t at = k * kLanes + l;
                const int64_t deviation = std::abs(5 * int64_t{matchSums_[at]} - null.expected5);
                deviations_[at] = deviation;
                counts.matches[k] += deviation >= null.observed5;
                const TWide profit = profitSums_[at];
                counts.profit[k] += profit >= null.profitHigh || profit <= null.profitLow;
            }
        }
        // Step-down max-T: from the smallest observed deviation up, each lane keeps the largest
        // resampled one so far.
        TDeviation largest[kLanes];
        for (size_t j = rows; j-- > 0;) {
            const size_t k = order_[j];
            const TRowNull& null = nulls_[k];
            int64_t reached = 0;
            for (int l = 0; l < lanes; ++l) {
                const TDeviation z = null.Standardised(deviations_[k * kLanes + l]);
                if (!AtLeast(largest[l], z)) largest[l] = z;
                reached += AtLeast(largest[l], null.observed);
            }
            counts.adjusted[j] += reached;
        }
    }

    const TLayout& layout_;
    const std::vector<TRowNull>& nulls_;
    const std::vector<size_t>& order_;
    const TResampleRun& run_;
    const bool vector_;
    std::vector<uint32_t> draws_;
    std::vector<int32_t> matchSums_;
    std::vector<TCurrency> profitSums_;
    std::vector<int64_t> deviations_;
};

void AddCounts(TResampleCounts& into, const TResampleCounts& from) {
    for (size_t k = 0; k < into.matches.size(); ++k) {
        into.matches[k] += from.matches[k];
        into.profit[k] += from.profit[k];
        into.adjusted[k] += from.adjusted[k];
    }
}

}  // namespace

TResampleCounts CountResamples(const TLayout& layout, const std::vector<TRowNull>& nulls,
                               const std::vector<size_t>& order, const TResampleRun& run) {
    (void)AllDrawMasks();  // built once, before any thread needs it
    const int batches = (run.resamples + kLanes - 1) / kLanes;
    const int threads = std::clamp(run.threads, 1, std::max(1, batches));
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> stop{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    // Batches are handed out one at a time, so a thread slowed by other work takes fewer. Only
    // the calling thread reports.
    auto work = [&](TBatchWorker& worker, bool report) {
        for (int b; !stop && (b = next++) < batches;) {
            done += worker.Run(b * kLanes);
            if (report && run.progress) run.progress(done, run.resamples);
        }
    };

    std::vector<std::unique_ptr<TBatchWorker>> helpers(threads - 1);
    std::vector<std::jthread> running;
    // Whatever leaves here (the progress's stop included), the helpers end first.
    struct TJoin {
        std::atomic<bool>& stop;
        std::vector<std::jthread>& running;
        ~TJoin() {
            stop = true;
            running.clear();
        }
    } join{stop, running};
    for (auto& helper : helpers)
        running.emplace_back([&] {
            try {
                helper = std::make_unique<TBatchWorker>(layout, nulls, order, run);
                work(*helper, false);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                stop = true;
            }
        });
    TBatchWorker own(layout, nulls, order, run);
    work(own, true);
    running.clear();
    if (failure) std::rethrow_exception(failure);
    for (const auto& helper : helpers) AddCounts(own.counts, helper->counts);
    if (run.progress) run.progress(run.resamples, run.resamples);
    return std::move(own.counts);
}

}  // namespace zentrix::significance_detail
