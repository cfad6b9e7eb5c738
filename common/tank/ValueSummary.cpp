#include "common/tank/ValueSummary.h"

#include "framework/core/VectorWidth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

// The calls a fill beside was given, in order, handed from the reader to
// its thread a batch at a time.
struct CValueSummary::CFillBeside::tFeed {
    struct tCall {
        int n = 0; // blocks of the call
        int k = 0; // TakeIntoLeaf's count; 0 for TakeLeaves
    };
    struct tBatch {
        std::vector<tCall> calls;
        std::vector<tBlock> blocks;
    };
    // A batch is handed over once it holds this many blocks: a few hundred
    // kilobytes, some tens of hand-overs for a record of 10^8 values.
    static constexpr size_t kBatchBlocks = 8192;
    // The most blocks one call gives (a reader's batch of leaves).
    static constexpr size_t kMostPerCall = 256;

    CValueSummary& summary;
    tBatch filling; // the reader's, not yet handed over
    std::mutex lock;
    std::condition_variable changed;
    std::deque<tBatch> handed;
    // The batches go round between the reader and the thread: memory
    // taken afresh for each would be faulted in, and given back with the
    // other threads' address translations flushed, a batch at a time.
    std::vector<tBatch> spare;
    bool closed = false;
    std::exception_ptr failure; // read once the thread has ended
    std::thread thread;

    explicit tFeed(CValueSummary& s) : summary(s) { filling.blocks.reserve(kBatchBlocks + kMostPerCall); }

    // The reader's call, kept for the thread.
    void Give(const tBlock* blocks, int n, int k)
    {
        filling.calls.push_back({n, k});
        filling.blocks.insert(filling.blocks.end(), blocks, blocks + n);
        if (filling.blocks.size() >= kBatchBlocks)
            HandOver();
    }

    void HandOver()
    {
        if (filling.calls.empty())
            return;
        tBatch next;
        {
            std::lock_guard hold(lock);
            handed.push_back(std::move(filling));
            if (!spare.empty()) {
                next = std::move(spare.back());
                spare.pop_back();
            }
        }
        changed.notify_one();
        filling = std::move(next);
        filling.blocks.reserve(kBatchBlocks + kMostPerCall);
    }

    void Apply(const tBatch& batch)
    {
        const tBlock* at = batch.blocks.data();
        for (const tCall& call : batch.calls) {
            if (call.k > 0)
                summary.ApplyIntoLeaf(*at, call.k);
            else
                summary.ApplyLeaves(at, call.n);
            at += call.n;
        }
    }

    void Run()
    {
        for (;;) {
            tBatch batch;
            {
                std::unique_lock hold(lock);
                changed.wait(hold, [&] { return closed || !handed.empty(); });
                if (handed.empty())
                    return;
                batch = std::move(handed.front());
                handed.pop_front();
            }
            // After a failure the rest is only drained: the reading that
            // gave it fails with it.
            if (failure)
                continue;
            try {
                Apply(batch);
            } catch (...) {
                failure = std::current_exception();
            }
            batch.calls.clear();
            batch.blocks.clear();
            std::lock_guard hold(lock);
            spare.push_back(std::move(batch));
        }
    }
};

CValueSummary::CFillBeside::CFillBeside(CValueSummary* summary)
{
    if (!summary || summary->m_feed)
        return;
    auto feed = std::make_unique<tFeed>(*summary);
    try {
        feed->thread = std::thread([f = feed.get()] { f->Run(); });
    } catch (const std::system_error&) {
        return; // no thread to spare: the calls are applied as they come
    }
    m_summary = summary;
    m_feed = std::move(feed);
    m_summary->m_fedCount = m_summary->m_count;
    m_summary->m_feed = m_feed.get();
}

CValueSummary::CFillBeside::~CFillBeside()
{
    try {
        Finish();
    } catch (...) {
    }
}

void CValueSummary::CFillBeside::Finish()
{
    if (!m_feed)
        return;
    const std::unique_ptr<tFeed> feed = std::move(m_feed);
    feed->HandOver();
    {
        std::lock_guard hold(feed->lock);
        feed->closed = true;
    }
    feed->changed.notify_one();
    feed->thread.join();
    m_summary->m_feed = nullptr;
    if (feed->failure)
        std::rethrow_exception(feed->failure);
}

void CValueSummary::Append(const double* values, const uint8_t* valid, int n)
{
    constexpr int64_t leaf = BlockSize(0);
    while (n > 0) {
        tRunning& running = m_running[0];
        const int k = static_cast<int>(std::min<int64_t>(n, leaf - running.filled));
        // One pass the compiler can vectorise: a NaN or infinity fails v - v == 0.
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        bool usable = true;
        for (int i = 0; i < k; ++i) {
            const double v = values[i];
            usable &= (valid[i] != 0) & (v - v == 0.0);
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        TakeIntoLeaf(tBlock::Of(low, high, values[k - 1], usable), k);
        values += k;
        valid += k;
        n -= k;
    }
}

void CValueSummary::TakeIntoLeaf(const tBlock& part, int k)
{
    if (m_feed) {
        m_feed->Give(&part, 1, k);
        m_fedCount += k;
        return;
    }
    ApplyIntoLeaf(part, k);
}

void CValueSummary::ApplyIntoLeaf(const tBlock& part, int k)
{
    tRunning& running = m_running[0];
    if (running.filled == 0 && k == BlockSize(0)) {
        // A whole leaf, as long runs come: nothing to merge it with.
        m_count += k;
        AddLeaf(part);
        return;
    }
    Merge(running, part);
    running.filled += k;
    m_count += k;
    if (running.filled == BlockSize(0)) {
        const tBlock whole = running.block;
        running = {};
        AddLeaf(whole);
    }
}

void CValueSummary::TakeLeaves(const tBlock* leaves, int n)
{
    if (m_feed) {
        m_feed->Give(leaves, n, 0);
        m_fedCount += n * BlockSize(0);
        return;
    }
    ApplyLeaves(leaves, n);
}

void CValueSummary::ApplyLeaves(const tBlock* leaves, int n)
{
    if (m_running[0].filled != 0) {
        for (int i = 0; i < n; ++i)
            ApplyIntoLeaf(leaves[i], static_cast<int>(BlockSize(0)));
        return;
    }
    AddLeaves(leaves, n);
    m_count += n * BlockSize(0);
}

namespace {

// Whatever the cursor takes, a summary block holds only finite values.
// Floating values are checked here for NaN only: an infinity is one of the
// run's extremes, and RunExtremes checks those, which spares an operation
// a value in the longest scan a summary makes.
template <class T, bool CheckFinite> inline int Invalid(T x, T marker)
{
    int bad = 0;
    if constexpr (!CheckFinite)
        bad |= x == marker;
    if constexpr (std::is_floating_point_v<T>)
        bad |= x != x;
    return bad;
}

// Lanes [kHalf, 2 kHalf) taken into lanes [0, kHalf).
template <int kHalf, class T> __attribute__((always_inline)) inline void FoldLanes(T* low, T* high, int* bad)
{
    for (int j = 0; j < kHalf; ++j) {
        bad[j] |= bad[j + kHalf];
        low[j] = low[j + kHalf] < low[j] ? low[j + kHalf] : low[j];
        high[j] = high[j + kHalf] > high[j] ? high[j + kHalf] : high[j];
    }
}

// The n values at x taken into lanes [0, n).
template <int n, class T, bool CheckFinite>
__attribute__((always_inline)) inline void TakeLanes(const T* x, T marker, T* low, T* high, int* bad)
{
    for (int j = 0; j < n; ++j) {
        bad[j] |= Invalid<T, CheckFinite>(x[j], marker);
        low[j] = x[j] < low[j] ? x[j] : low[j];
        high[j] = x[j] > high[j] ? x[j] : high[j];
    }
}

// The extremes of k values of a run and whether all are valid. Eight
// independent lanes, so that the compiler keeps them in vector registers;
// the lanes of an invalid value may hold anything, as the block is then
// unusable and its extremes unread. Inline wherever it is used, so that
// each build of a caller vectorises it for its own processor.
template <class T, bool CheckFinite>
__attribute__((always_inline)) inline CValueSummary::tBlock RunExtremes(const T* v, int k, T marker)
{
    constexpr int kLanes = 8;
    // Two sets of lanes while whole pairs of vectors remain, so that each
    // waits on half as many others: a leaf is too short for the processor
    // to overlap one chain with the next. The second set is then folded
    // into the first.
    T low[2 * kLanes], high[2 * kLanes];
    int bad[2 * kLanes] = {};
    for (int j = 0; j < 2 * kLanes; ++j)
        low[j] = high[j] = v[0];
    int i = 0;
    for (; i + 2 * kLanes <= k; i += 2 * kLanes) {
        TakeLanes<kLanes, T, CheckFinite>(v + i, marker, low, high, bad);
        TakeLanes<kLanes, T, CheckFinite>(v + i + kLanes, marker, low + kLanes, high + kLanes, bad + kLanes);
    }
    FoldLanes<kLanes>(low, high, bad);
    for (; i + kLanes <= k; i += kLanes)
        TakeLanes<kLanes, T, CheckFinite>(v + i, marker, low, high, bad);
    for (; i < k; ++i)
        TakeLanes<1, T, CheckFinite>(v + i, marker, low, high, bad);
    // Halves folded onto each other: three vector steps where a lane after
    // lane would make a chain of eight, as long as the run's own loop.
    static_assert(kLanes == 8);
    FoldLanes<4>(low, high, bad);
    FoldLanes<2>(low, high, bad);
    FoldLanes<1>(low, high, bad);
    int anyBad = bad[0];
    const T lo = low[0], hi = high[0];
    // Without a NaN, the values are all finite when their extremes are.
    if constexpr (std::is_floating_point_v<T>)
        anyBad |= !(lo - lo == T(0)) | !(hi - hi == T(0));
    return CValueSummary::tBlock::Of(static_cast<double>(lo), static_cast<double>(hi), static_cast<double>(v[k - 1]),
                                     anyBad == 0);
}

// The blocks of `leaves` whole leaves from v on: the first reading of a
// long channel spends most of its time here. Two builds with the same
// results, as the other hot loops: 128-bit vectors, and AVX2 where
// fw::WideVectorsUsable().
constexpr int kLeafValues = static_cast<int>(CValueSummary::BlockSize(0));

// Which leaf each lane of a group's folded vector holds (see LeafGroup).
template <int kLanes> constexpr std::array<int, kLanes> FoldedLeaves()
{
    std::array<std::array<int, kLanes>, kLanes> leaf{};
    for (int k = 0; k < kLanes; ++k)
        leaf[k].fill(k);
    for (int half = kLanes / 2, count = kLanes; half > 0; half /= 2, count /= 2) {
        for (int p = 0; p < count / 2; ++p) {
            std::array<int, kLanes> folded{};
            for (int j = 0; j < kLanes; ++j)
                folded[j] = (j & half) ? leaf[2 * p + 1][j] : leaf[2 * p][j];
            leaf[p] = folded;
        }
    }
    return leaf[0];
}

// How FoldGroup takes two lanes into one.
enum class eFold { lower, higher, either };

// v[2p] and v[2p + 1], each holding one leaf in every aligned stretch of
// 2 kHalf lanes, folded into v[p], holding one leaf in every stretch of
// kHalf lanes: where (j & kHalf) is clear, lanes j and j + kHalf of the
// first; where set, lanes j - kHalf and j of the second. The vectors pass
// by address: a vector argument's registers differ between the builds.
// The lanes are picked by constant indexes, the one form of shuffle every
// compiler takes.
template <int kHalf, class V, size_t... J>
__attribute__((always_inline)) inline void PairLanes(const V* v, int p, V& x, V& y, std::index_sequence<J...>)
{
    constexpr size_t kLanes = sizeof...(J);
    x = __builtin_shufflevector(v[2 * p], v[2 * p + 1], static_cast<int>((J & kHalf) ? kLanes + J - kHalf : J)...);
    y = __builtin_shufflevector(v[2 * p], v[2 * p + 1], static_cast<int>((J & kHalf) ? kLanes + J : J + kHalf)...);
}

template <int kHalf, eFold Fold, class V> __attribute__((always_inline)) inline void FoldPair(V* v, int p)
{
    typedef std::remove_reference_t<decltype((*v)[0])> Lane;
    constexpr int kLanes = sizeof(V) / sizeof(Lane);
    V x, y;
    PairLanes<kHalf>(v, p, x, y, std::make_index_sequence<kLanes>());
    if constexpr (Fold == eFold::lower)
        v[p] = x < y ? x : y;
    else if constexpr (Fold == eFold::higher)
        v[p] = x > y ? x : y;
    else
        v[p] = x | y;
}

// The first `count` vectors folded in pairs down to one, from kHalf on.
template <int kHalf, eFold Fold, class V> __attribute__((always_inline)) inline void FoldGroup(V* v, int count)
{
    if constexpr (kHalf > 0) {
        for (int p = 0; p < count / 2; ++p)
            FoldPair<kHalf, Fold>(v, p);
        FoldGroup<kHalf / 2, Fold>(v, count / 2);
    }
}

// The blocks of as many whole leaves from v on as a vector has lanes. Each
// leaf is folded to one vector of lanes, and the group's vectors are then
// folded into each other, a lane for each leaf: the last steps of a fold,
// which each leaf alone would make lane by lane, are shared by the group.
// A NaN is told by the sum of two values, which is one whenever either is:
// an infinity of either sign is an extreme, checked as RunExtremes does.
template <int Bytes, class T, bool CheckFinite>
__attribute__((always_inline)) inline void LeafGroup(const T* v, T marker, CValueSummary::tBlock* out)
{
    constexpr int kLanes = Bytes / static_cast<int>(sizeof(T));
    constexpr int kSteps = kLeafValues / kLanes;
    static_assert(kSteps % 2 == 0);
    typedef T Lanes __attribute__((vector_size(Bytes)));
    typedef fw::tLaneIndex<sizeof(T)> Mask __attribute__((vector_size(Bytes)));
    auto load = [](const T* at, Lanes& x) __attribute__((always_inline)) { std::memcpy(&x, at, sizeof x); };
    Lanes low[kLanes], high[kLanes];
    Mask bad[kLanes];
#pragma GCC unroll 16
    for (int l = 0; l < kLanes; ++l) {
        const T* leaf = v + l * kLeafValues;
        Lanes lo, hi, x, y;
        Mask b = {};
        load(leaf, lo);
        hi = lo;
#pragma GCC unroll 32
        for (int k = 0; k < kSteps; k += 2) {
            load(leaf + k * kLanes, x);
            load(leaf + (k + 1) * kLanes, y);
            lo = lo < x ? lo : x;
            hi = hi > x ? hi : x;
            lo = lo < y ? lo : y;
            hi = hi > y ? hi : y;
            if constexpr (std::is_floating_point_v<T>) {
                const Lanes sum = x + y;
                b |= sum != sum;
            }
            if constexpr (!CheckFinite)
                b |= (x == marker) | (y == marker);
        }
        low[l] = lo;
        high[l] = hi;
        bad[l] = b;
    }
    FoldGroup<kLanes / 2, eFold::lower>(low, kLanes);
    FoldGroup<kLanes / 2, eFold::higher>(high, kLanes);
    FoldGroup<kLanes / 2, eFold::either>(bad, kLanes);
    Mask unusable = bad[0];
    if constexpr (std::is_floating_point_v<T>)
        unusable |= (low[0] - low[0] != T(0)) | (high[0] - high[0] != T(0));
    constexpr std::array<int, kLanes> leafOf = FoldedLeaves<kLanes>();
    T lows[kLanes], highs[kLanes];
    fw::tLaneIndex<sizeof(T)> unusables[kLanes];
    std::memcpy(lows, &low[0], sizeof lows);
    std::memcpy(highs, &high[0], sizeof highs);
    std::memcpy(unusables, &unusable, sizeof unusables);
    for (int j = 0; j < kLanes; ++j) {
        const int l = leafOf[static_cast<size_t>(j)];
        out[l] = CValueSummary::tBlock::Of(static_cast<double>(lows[j]), static_cast<double>(highs[j]),
                                           static_cast<double>(v[l * kLeafValues + kLeafValues - 1]),
                                           unusables[j] == 0);
    }
}

template <int Bytes, class T, bool CheckFinite>
__attribute__((always_inline)) inline void LeafBlocks(const T* v, int leaves, T marker, CValueSummary::tBlock* out)
{
    // The values 4 KiB on are asked for ahead: a leaf's fold leaves the
    // processor's own prefetch behind the scan.
    constexpr int kLineValues = 64 / static_cast<int>(sizeof(T));
    constexpr int kAhead = 4096 / static_cast<int>(sizeof(T));
    constexpr int kGroup = Bytes / static_cast<int>(sizeof(T));
    int l = 0;
    for (; l + kGroup <= leaves; l += kGroup) {
        const T* group = v + l * kLeafValues;
        for (int k = 0; k < kGroup * kLeafValues; k += kLineValues)
            __builtin_prefetch(group + kAhead + k);
        LeafGroup<Bytes, T, CheckFinite>(group, marker, out + l);
    }
    for (; l < leaves; ++l)
        out[l] = RunExtremes<T, CheckFinite>(v + l * kLeafValues, kLeafValues, marker);
}

template <class T, bool CheckFinite> void LeafBlocksNarrow(const T* v, int leaves, T marker, CValueSummary::tBlock* out)
{
    LeafBlocks<fw::kVectorBytes<false>, T, CheckFinite>(v, leaves, marker, out);
}

#if defined(__x86_64__) || defined(__i386__)
template <class T, bool CheckFinite>
__attribute__((target("avx2"))) void LeafBlocksWide(const T* v, int leaves, T marker, CValueSummary::tBlock* out)
{
    LeafBlocks<fw::kVectorBytes<true>, T, CheckFinite>(v, leaves, marker, out);
}
#endif

template <class T, bool CheckFinite> void LeafBlocksOf(const T* v, int leaves, T marker, CValueSummary::tBlock* out)
{
#if defined(__x86_64__) || defined(__i386__)
    if (fw::WideVectorsUsable())
        return LeafBlocksWide<T, CheckFinite>(v, leaves, marker, out);
#endif
    LeafBlocksNarrow<T, CheckFinite>(v, leaves, marker, out);
}

} // namespace

template <class T> CValueSummary::tBlock CValueSummary::Extremes(const T* values, int n, bool checkFinite, T marker)
{
    return checkFinite ? RunExtremes<T, true>(values, n, marker) : RunExtremes<T, false>(values, n, marker);
}

template <class T> void CValueSummary::AppendRun(const T* values, int n, bool checkFinite, T marker)
{
    AppendRunDivided(values, n, checkFinite, marker, 1.0, false);
}

template <class T>
void CValueSummary::AppendStored(const T* values, int n, bool checkFinite, T marker, double divisor)
{
    if (divisor != m_storedDivisor) {
        m_risingRuns.clear();
        m_evenRuns.clear();
        m_orderedTo = -1;
        m_storedDivisor = divisor;
    }
    AppendRunDivided(values, n, checkFinite, marker, divisor, true);
}

namespace {

// A block of stored values as read divided by `divisor`: a positive
// divisor keeps their order, so that the extremes stay extremes.
CValueSummary::tBlock Divided(CValueSummary::tBlock block, double divisor)
{
    block.low /= divisor;
    block.high /= divisor;
    block.last /= divisor;
    return block;
}

} // namespace

template <class T>
void CValueSummary::AppendRunDivided(const T* values, int n, bool checkFinite, T marker, double divisor, bool ordered)
{
    // The running leaf filled first, then whole leaves straight into the
    // levels: a long first reading pays the scan and little more, even when
    // it comes in pieces that do not end on a leaf.
    constexpr int leaf = static_cast<int>(BlockSize(0));
    const bool divided = divisor != 1.0;
    auto fillRunningLeaf = [&] {
        const int k = static_cast<int>(std::min<int64_t>(n, leaf - m_running[0].filled));
        const tBlock part = Extremes(values, k, checkFinite, marker);
        TakeIntoLeaf(divided ? Divided(part, divisor) : part, k);
        values += k;
        n -= k;
        // A leaf not seen whole in one call is not learnt.
        m_orderedTo = -1;
    };
    if (m_running[0].filled != 0 && n > 0)
        fillRunningLeaf();
    if (m_running[0].filled == 0 && n >= leaf) {
        const int whole = n / leaf * leaf;
        // A batch of leaves' blocks at a time, then into the levels.
        constexpr int kBatch = 64;
        tBlock blocks[kBatch];
        for (int i = 0; i < whole; i += kBatch * leaf) {
            const int leaves = std::min(kBatch, (whole - i) / leaf);
            if (checkFinite)
                LeafBlocksOf<T, true>(values + i, leaves, marker, blocks);
            else
                LeafBlocksOf<T, false>(values + i, leaves, marker, blocks);
            if (divided) {
                for (int l = 0; l < leaves; ++l)
                    blocks[l] = Divided(blocks[l], divisor);
            }
            if (ordered)
                LearnOrder(values + i, leaves, blocks, m_count + i);
            AddLeaves(blocks, leaves);
        }
        m_count += whole;
        values += whole;
        n -= whole;
    }
    while (n > 0)
        fillRunningLeaf();
}

namespace {

// Whether a value of the leaf at `v` falls below the one before it, and
// whether one differs from the one before by other than the first step:
// in unsigned lanes, where a difference of values that never fall is the
// true one. No early leave.
template <class T> void LeafOrder(const T* v, bool& falls, bool& uneven)
{
    using U = typename std::conditional_t<std::is_integral_v<T>, std::make_unsigned<T>, std::type_identity<T>>::type;
    const U step = static_cast<U>(static_cast<U>(v[1]) - static_cast<U>(v[0]));
    bool fell = false, differs = false;
    for (int i = 1; i < kLeafValues; ++i) {
        fell |= v[i] < v[i - 1];
        differs |= static_cast<U>(static_cast<U>(v[i]) - static_cast<U>(v[i - 1])) != step;
    }
    falls = fell;
    uneven = differs || !std::is_integral_v<T>;
}

} // namespace

template <class T> void CValueSummary::LearnOrder(const T* v, int leaves, const tBlock* blocks, int64_t at)
{
    constexpr double kExact = 0x1p52;
    for (int l = 0; l < leaves; ++l, at += kLeafValues) {
        const T* x = v + int64_t(l) * kLeafValues;
        bool falls = true, uneven = true;
        if (blocks[l].Usable())
            LeafOrder(x, falls, uneven);
        if (falls) {
            m_orderedTo = -1;
            continue;
        }
        const double first = static_cast<double>(x[0]), last = static_cast<double>(x[kLeafValues - 1]);
        const bool goesOn = m_orderedTo == at && first >= m_lastStored;
        if (goesOn)
            m_risingRuns.back().to = at + kLeafValues;
        else
            m_risingRuns.push_back({at, at + kLeafValues, first, 0.0});
        const double step = static_cast<double>(x[1]) - first;
        if (!uneven && std::fabs(first) + std::fabs(last) < kExact) {
            tOrderRun* const even = goesOn && !m_evenRuns.empty() ? &m_evenRuns.back() : nullptr;
            if (even && even->to == at && even->step == step && first - m_lastStored == step)
                even->to = at + kLeafValues;
            else
                m_evenRuns.push_back({at, at + kLeafValues, first, step});
        }
        m_orderedTo = at + kLeafValues;
        m_lastStored = last;
    }
}

const CValueSummary::tOrderRun* CValueSummary::RunAt(const std::vector<tOrderRun>& runs, int64_t index)
{
    const auto after =
        std::upper_bound(runs.begin(), runs.end(), index, [](int64_t at, const tOrderRun& r) { return at < r.from; });
    if (after == runs.begin() || index >= std::prev(after)->to)
        return nullptr;
    return &*std::prev(after);
}

const CValueSummary::tOrderRun* CValueSummary::EvenRunAfter(int64_t index) const
{
    const auto after = std::upper_bound(m_evenRuns.begin(), m_evenRuns.end(), index,
                                        [](int64_t at, const tOrderRun& r) { return at < r.from; });
    return after == m_evenRuns.end() ? nullptr : &*after;
}

template void CValueSummary::AppendRun<float>(const float*, int, bool, float);
template void CValueSummary::AppendRun<double>(const double*, int, bool, double);
template void CValueSummary::AppendRun<int16_t>(const int16_t*, int, bool, int16_t);
template void CValueSummary::AppendRun<int32_t>(const int32_t*, int, bool, int32_t);
template void CValueSummary::AppendRun<uint32_t>(const uint32_t*, int, bool, uint32_t);
template void CValueSummary::AppendStored<float>(const float*, int, bool, float, double);
template void CValueSummary::AppendStored<double>(const double*, int, bool, double, double);
template void CValueSummary::AppendStored<int16_t>(const int16_t*, int, bool, int16_t, double);
template void CValueSummary::AppendStored<int32_t>(const int32_t*, int, bool, int32_t, double);
template void CValueSummary::AppendStored<uint32_t>(const uint32_t*, int, bool, uint32_t, double);
template CValueSummary::tBlock CValueSummary::Extremes<float>(const float*, int, bool, float);
template CValueSummary::tBlock CValueSummary::Extremes<double>(const double*, int, bool, double);
template CValueSummary::tBlock CValueSummary::Extremes<int16_t>(const int16_t*, int, bool, int16_t);
template CValueSummary::tBlock CValueSummary::Extremes<int32_t>(const int32_t*, int, bool, int32_t);
template CValueSummary::tBlock CValueSummary::Extremes<uint32_t>(const uint32_t*, int, bool, uint32_t);

void CValueSummary::Reserve(int64_t count)
{
    for (int level = 0; level < kLevels; ++level)
        m_levels[level].reserve(static_cast<size_t>(std::max<int64_t>(count, 0) / BlockSize(level)));
}

namespace {

// A block put at the end of its level field by field: copies of whole
// blocks made of separately stored fields stall the processor's store
// forwarding, a leaf every 128 values.
void PutBlock(fw::CSpillArray<CValueSummary::tBlock>& level, double low, double high, double last)
{
    CValueSummary::tBlock& block = level.emplace_back();
    block.low = low;
    block.high = high;
    block.last = last;
}

} // namespace

void CValueSummary::AddLeaf(const tBlock& leaf)
{
    const double low = leaf.low, high = leaf.high, last = leaf.last;
    PutBlock(m_levels[0], low, high, last);
    MergeAbove(0, low, high, last);
}

void CValueSummary::AddLeaves(const tBlock* leaves, int n)
{
    m_levels[0].append(leaves, static_cast<size_t>(n));
    // Leaves one by one up to a boundary of the level above, then the
    // leaves of each of its blocks folded at once, so that the levels
    // above are walked once a block rather than once a leaf.
    constexpr int kPerBlock = static_cast<int>(BlockSize(1) / BlockSize(0));
    int l = 0;
    for (; l < n && m_running[1].filled != 0; ++l)
        MergeAbove(0, leaves[l].low, leaves[l].high, leaves[l].last);
    for (; l + kPerBlock <= n; l += kPerBlock) {
        tBlock folded = leaves[l];
        for (int k = 1; k < kPerBlock; ++k)
            Combine(folded, leaves[l + k]);
        const double low = folded.low, high = folded.high, last = folded.last;
        PutBlock(m_levels[1], low, high, last);
        MergeAbove(1, low, high, last);
    }
    for (; l < n; ++l)
        MergeAbove(0, leaves[l].low, leaves[l].high, leaves[l].last);
}

inline void CValueSummary::MergeAbove(int level, double low, double high, double last)
{
    for (; level + 1 < kLevels; ++level) {
        tRunning& above = m_running[level + 1];
        tBlock& merged = above.block;
        const bool first = above.filled == 0;
        merged.low = first ? low : LowerLow(merged.low, low);
        merged.high = first || high > merged.high ? high : merged.high;
        merged.last = last;
        above.filled += BlockSize(level);
        if (above.filled < BlockSize(level + 1))
            return;
        low = merged.low;
        high = merged.high;
        above.filled = 0;
        tBlock& block = m_levels[level + 1].emplace_back();
        block.low = low;
        block.high = high;
        block.last = last;
    }
}

void CValueSummary::Truncate(int64_t index)
{
    // Ranges end in index order; those reaching the changed value go.
    const auto reaching = std::upper_bound(m_ranges.begin(), m_ranges.end(), std::max<int64_t>(index, 0),
                                           [](int64_t at, const tRange& r) { return at < r.end; });
    m_ranges.erase(reaching, m_ranges.end());
    if (m_work && index < m_work->reach)
        m_work.reset();
    if (index >= m_count)
        return;
    ++m_truncations;
    const int64_t top = BlockSize(kLevels - 1);
    const int64_t keep = std::max<int64_t>(index, 0) / top * top;
    for (int level = 0; level < kLevels; ++level) {
        m_levels[level].resize(static_cast<size_t>(keep / BlockSize(level)));
        m_running[level] = {};
    }
    m_count = keep;
    // The order runs end on leaf boundaries, which `keep` is too.
    for (std::vector<tOrderRun>* runs : {&m_risingRuns, &m_evenRuns}) {
        while (!runs->empty() && runs->back().from >= keep)
            runs->pop_back();
        if (!runs->empty())
            runs->back().to = std::min(runs->back().to, keep);
    }
    m_orderedTo = -1;
}

bool CValueSummary::WholeBlockAt(int level, int64_t index, size_t& i) const
{
    if (level < 0 || level >= kLevels || index < 0 || !OnBoundary(level, index))
        return false;
    i = static_cast<size_t>(index >> BlockShift(level));
    return i < m_levels[level].size();
}

const CValueSummary::tBlock* CValueSummary::Find(int level, int64_t index) const
{
    size_t i = 0;
    return WholeBlockAt(level, index, i) ? &m_levels[level][i] : nullptr;
}

bool CValueSummary::Get(int level, int64_t index, tBlock& block) const
{
    size_t i = 0;
    if (!WholeBlockAt(level, index, i))
        return false;
    block = m_levels[level].At(i);
    return true;
}

const CValueSummary::tRange* CValueSummary::SearchRange(int64_t begin, int64_t end, size_t& hint) const
{
    const size_t n = m_ranges.size();
    // FindRange walked the ranges from the hint a few steps on; past them,
    // a reader beyond the last range (columns after those remembered) is
    // told without a search, and any other is searched for.
    if (n == 0 || m_ranges[n - 1].begin < begin) {
        hint = n;
        return nullptr;
    }
    const auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), begin,
                                     [](const tRange& r, int64_t at) { return r.begin < at; });
    if (it == m_ranges.end() || it->begin != begin) {
        hint = static_cast<size_t>(it - m_ranges.begin());
        return nullptr;
    }
    hint = static_cast<size_t>(it - m_ranges.begin()) + 1;
    return it->end == end ? &*it : nullptr;
}

void CValueSummary::RememberRanges(tRanges& ranges) const
{
    m_ranges.swap(ranges);
    // Only ranges of values the summary has seen, whose changes it hears of.
    while (!m_ranges.empty() && m_ranges.back().end > m_count)
        m_ranges.pop_back();
}
