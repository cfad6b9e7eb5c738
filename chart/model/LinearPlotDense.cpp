// Along a time axis whose pixel columns hold many points: whole columns in
// batches, each column found by index and taken from the Y tank's summary
// and the values in memory.

#include "chart/model/LinearPlot.h"

#include "chart/model/DeviceRound.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/MappedReadGuard.h"
#include "framework/core/VectorWidth.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

namespace {

using tBlock = CValueSummary::tBlock;
constexpr int64_t kLeaf = CValueSummary::BlockSize(0);
// Columns of at most this many leaves are scanned whole from where their
// values lie.
constexpr int64_t kDirectScanLeaves = 4;
// Columns wider than this many leaves lie too far apart for the
// processor to foresee their reads.
constexpr int64_t kPrefetchLeaves = 16;

// lo and hi with lane j taking the extreme of itself and lane j + Half
// (round the vector), and so on for each half of that: every lane then
// holds the extreme of all. The lanes are turned by constant indexes, the
// one form of shuffle every compiler takes.
template <int Half, class V, size_t... I>
__attribute__((always_inline)) inline void FoldHalves(V& lo, V& hi, std::index_sequence<I...> lanes)
{
    if constexpr (Half > 0) {
        const V x = __builtin_shufflevector(lo, lo, static_cast<int>((I + Half) % sizeof...(I))...);
        const V y = __builtin_shufflevector(hi, hi, static_cast<int>((I + Half) % sizeof...(I))...);
        lo = lo < x ? lo : x;
        hi = hi > y ? hi : y;
        FoldHalves<Half / 2>(lo, hi, lanes);
    }
}

// The extremes of n > 0 values known valid, a vector of `Bytes` at a time.
// The values after the last whole vector are taken as one more vector that
// overlaps the one before: an extreme does not mind a value seen twice, and
// no loop of single values follows.
template <int Bytes, class T>
__attribute__((always_inline)) inline void RunLowHigh(const T* v, int n, T& low, T& high)
{
    typedef T Lanes __attribute__((vector_size(Bytes)));
    constexpr int kLanes = Bytes / sizeof(T);
    if (n < kLanes) {
        T lo = v[0], hi = v[0];
        for (int i = 1; i < n; ++i) {
            lo = v[i] < lo ? v[i] : lo;
            hi = v[i] > hi ? v[i] : hi;
        }
        low = lo;
        high = hi;
        return;
    }
    auto load = [v](int at, Lanes& x) __attribute__((always_inline)) { std::memcpy(&x, v + at, sizeof x); };
    // Two pairs of lanes, so that each waits on half as many others.
    Lanes lo0, lo1, hi0, hi1, x, y;
    load(n - kLanes, lo0);
    hi0 = lo1 = hi1 = lo0;
    int i = 0;
    // The running extremes are the first operand, as in the processor's
    // own minimum and maximum, so that no copy follows each.
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        load(i, x);
        load(i + kLanes, y);
        lo0 = lo0 < x ? lo0 : x;
        hi0 = hi0 > x ? hi0 : x;
        lo1 = lo1 < y ? lo1 : y;
        hi1 = hi1 > y ? hi1 : y;
    }
    if (i + kLanes <= n) {
        load(i, x);
        lo0 = lo0 < x ? lo0 : x;
        hi0 = hi0 > x ? hi0 : x;
    }
    lo0 = lo0 < lo1 ? lo0 : lo1;
    hi0 = hi0 > hi1 ? hi0 : hi1;
    // Halves folded onto each other: a few vector steps where a lane after
    // lane would make a chain as long as a short run's own loop.
    FoldHalves<kLanes / 2>(lo0, hi0, std::make_index_sequence<kLanes>());
    T l = lo0[0], h = hi0[0];
    low = l;
    high = h;
}

// Whether the summary holds every leaf that tank indexes [from, to)
// touch usable (from < to). No branch a leaf: the leaves of a column run
// are few and nearly always usable.
__attribute__((always_inline)) inline bool LeavesUsable(std::span<const tBlock> leaves, int64_t from, int64_t to)
{
    const size_t last = static_cast<size_t>((to - 1) / kLeaf);
    if (last >= leaves.size())
        return false;
    bool usable = true;
    for (size_t leaf = static_cast<size_t>(from / kLeaf); leaf <= last; ++leaf)
        usable &= leaves[leaf].Usable();
    return usable;
}

// The extremes of the whole blocks in [from, to) (tank indexes on leaf
// boundaries, from < to) taken into low and high: up through the levels
// while larger blocks fit, then down. False when a block is not whole or
// holds an unusable value.
__attribute__((always_inline)) inline bool WholeBlockExtremes(const CValueSummary& summary, int64_t from,
                                                              int64_t to, double& low, double& high)
{
    if (static_cast<size_t>(to / kLeaf) > summary.Level(0).size())
        return false;
    bool usable = true;
    double lo = low, hi = high;
    // Written in the form of the processor's own minimum and maximum, the
    // running extreme first, so that each block costs one instruction a
    // field straight from memory; `&=` rather than `&&` takes no branch.
    auto take = [&](int level, int64_t end, int64_t& at) {
        const int shift = CValueSummary::BlockShift(level);
        const tBlock* block = summary.Level(level).data() + (at >> shift);
        const tBlock* const stop = block + ((end - at) >> shift);
        for (; block < stop; ++block) {
            usable &= block->Usable();
            lo = lo < block->low ? lo : block->low;
            hi = hi > block->high ? hi : block->high;
        }
        at = end;
    };
    int64_t at = from;
    int level = 0;
    for (; level + 1 < CValueSummary::kLevels; ++level) {
        const int64_t up = CValueSummary::BlockSize(level + 1);
        const int64_t boundary = (at + up - 1) & ~(up - 1);
        if (boundary + up > to)
            break;
        take(level, boundary, at);
    }
    for (; level >= 0; --level)
        take(level, at + ((to - at) & ~(CValueSummary::BlockSize(level) - 1)), at);
    low = lo;
    high = hi;
    return usable;
}

// The range of the column [begin, end) (tank indexes) scanned whole from
// `values` (indexed by tank index), every value of it known usable.
template <int Bytes, class T>
__attribute__((always_inline)) inline void ScanWholeColumn(const T* values, int64_t begin, int64_t end,
                                                           CValueSummary::tRange& out)
{
    T low, high;
    RunLowHigh<Bytes>(values + begin, static_cast<int>(end - begin), low, high);
    out.begin = begin;
    out.end = end;
    out.first = static_cast<double>(values[begin]);
    out.low = static_cast<double>(low);
    out.high = static_cast<double>(high);
    out.last = static_cast<double>(values[end - 1]);
}

// The ranges of a run's columns, column j at [yFirst + ends[j], yFirst +
// ends[j + 1]), each scanned whole: every leaf is known usable. Stops at
// the first column too wide to scan whole; answers the columns taken.
// Kept apart from the general loop, whose every column asks what this
// case knows for the run, and with its state in locals, so that a column
// of a hundred values costs its scan and little more.
template <int Bytes, class T>
__attribute__((always_inline)) inline int NarrowColumnsInPlace(const T* values, int64_t yFirst, const int64_t* ends,
                                                               int count, CValueSummary::tRange* out)
{
    int j = 0;
    for (; j < count && ends[j + 1] - ends[j] <= kDirectScanLeaves * kLeaf; ++j)
        ScanWholeColumn<Bytes>(values, yFirst + ends[j], yFirst + ends[j + 1], out[j]);
    return j;
}

// Whether device X x rounds to pixel column c, for columns from 2 to
// 32766: d = x - c, then d <= kPlainTurn && d + 1 > kPlainTurn. There
// x - c is exact wherever the answer turns, which spares RoundDevice's
// conversions, and the device range follows.
constexpr int kPlainColumnLow = 2, kPlainColumnHigh = 32766;
constexpr double kPlainTurn = 0.49999999;

// The part [from, to) of one leaf (tank indexes into `values`) taken into
// low and high; false where it holds an unusable value. A leaf the summary
// holds usable needs no value checked.
template <int Bytes, class T>
__attribute__((always_inline)) inline bool TakeLeafPart(const T* values, std::span<const tBlock> leaves, int64_t from,
                                                        int64_t to, bool checkFinite, T marker, double& low,
                                                        double& high)
{
    if (from >= to)
        return true;
    const size_t leaf = static_cast<size_t>(from / kLeaf);
    const int n = static_cast<int>(to - from);
    if (leaf < leaves.size() && leaves[leaf].Usable()) {
        T l, h;
        RunLowHigh<Bytes>(values + from, n, l, h);
        low = std::min(low, static_cast<double>(l));
        high = std::max(high, static_cast<double>(h));
        return true;
    }
    const tBlock part = CValueSummary::Extremes(values + from, n, checkFinite, marker);
    low = std::min(low, part.low);
    high = std::max(high, part.high);
    return part.Usable();
}

// What a column's guessed end is: in the run, in its column by the plain
// test, and whether the plain test may decide there (else RoundDevice
// does).
constexpr long kGuessInRun = 1, kGuessRight = 2, kGuessPlain = 4;

// A column of a batch in tank indexes: [a, b), the rest of the leaf `a`
// falls in [a, headEnd), whole blocks, and the start of the leaf `b` falls
// in [tailStart, b). Its extremes so far, and the pixel rows they round to.
struct tColumnSpan {
    int64_t a, b, headEnd, tailStart;
    double low, high;
    int pixelLow, pixelHigh;
};

// A read through a mapping, under fw::GuardMappedRead, in the build of the
// pass that asks for it: the guard calls the read through a function of
// its own, and a lambda does not take the wide build from the function it
// lies in.
template <class F> void ReadNarrow(void* read)
{
    (*static_cast<F*>(read))();
}
template <class F>
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2")))
#endif
void ReadWide(void* read)
{
    (*static_cast<F*>(read))();
}
template <bool Wide, class F> bool GuardedRead(F&& read)
{
    using Read = std::remove_reference_t<F>;
    return fw::GuardMappedRead(Wide ? &ReadWide<Read> : &ReadNarrow<Read>, static_cast<void*>(&read));
}

// The rows a leaf's extremes round to, found once for the two columns that
// share the leaf: whether the leaf is whole and usable, and its rows (low
// INT_MIN where they lie beyond the device range).
struct tLeafRows {
    int64_t index = -1;
    int low = 0, high = 0;
    bool whole = false;
};

// A dense pass's run of Y values in memory (indexed by offsets from the
// run's start, tank index `yFirst`) and what its columns share.
template <bool Wide, class T>
class CDenseRun {
public:
    CDenseRun(const CZELTypePtr<T>& ys, const CValueSummary& summary, const T* values, int64_t yFirst,
              int64_t runLength, double yScale, double yOffset)
        : m_summary(summary), m_leaves(summary.Level(0)), m_values(values), m_yFirst(yFirst),
          m_runLength(runLength), m_yScale(yScale), m_yOffset(yOffset), m_checkFinite(ys.ChecksFinite()),
          m_marker(ys.GetEmptyMarker())
    {
    }

    // The pixel rows of the column of offsets [begin, end): from its end
    // values and whole blocks, then the parts of its two end leaves, read
    // only where a leaf could reach a row the column does not reach yet
    // (the drawn pixels are all that the extremes are kept for); both
    // leaves are checked against the same rows, so that neither waits for
    // what the other reads. `shared` holds the rows of the leaf the column
    // before ended in, and then of the one this column ends in. False
    // where a value is unusable or maps beyond the device range.
    __attribute__((always_inline)) bool Column(int64_t begin, int64_t end, tLeafRows& shared, int& first, int& low,
                                               int& high, int& last) const
    {
        const T firstValue = m_values[begin], lastValue = m_values[end - 1];
        if (!Valid(firstValue) || !Valid(lastValue))
            return false;
        tColumnSpan s;
        s.a = m_yFirst + begin;
        s.b = m_yFirst + end;
        s.headEnd = std::min(s.b, (s.a + kLeaf - 1) & ~(kLeaf - 1));
        s.tailStart = std::max(s.headEnd, s.b & ~(kLeaf - 1));
        s.low = std::min<double>(firstValue, lastValue);
        s.high = std::max<double>(firstValue, lastValue);
        if (s.tailStart > s.headEnd && !WholeBlockExtremes(m_summary, s.headEnd, s.tailStart, s.low, s.high))
            return false;
        if (!FindRows(s))
            return false;
        double wideLow = s.low, wideHigh = s.high;
        if (s.headEnd > s.a) {
            const int64_t leaf = s.a / kLeaf;
            if (!TakePart(s, s.a, s.headEnd, leaf == shared.index ? shared : LeafRows(leaf), wideLow, wideHigh))
                return false;
        }
        if (s.b > s.tailStart) {
            shared = LeafRows(s.tailStart / kLeaf);
            if (!TakePart(s, s.tailStart, s.b, shared, wideLow, wideHigh))
                return false;
        }
        s.low = wideLow;
        s.high = wideHigh;
        if (!FindRows(s))
            return false;
        const tRowPair endRows = RoundDevicePair(Device(firstValue, lastValue));
        first = endRows[0];
        low = s.pixelLow;
        high = s.pixelHigh;
        last = endRows[1];
        return true;
    }

    // Asks memory early for the leaf that holds offset `at`.
    __attribute__((always_inline)) void Prefetch(int64_t at) const
    {
        const int64_t leafStart = ((m_yFirst + at) & ~(kLeaf - 1)) - m_yFirst;
        for (int64_t k = std::max<int64_t>(leafStart, 0); k < std::min(leafStart + kLeaf, m_runLength);
             k += 64 / int64_t(sizeof(T)))
            __builtin_prefetch(m_values + k);
    }

private:
    __attribute__((always_inline)) bool Valid(T v) const
    {
        return (m_checkFinite || v != m_marker) && std::isfinite(static_cast<double>(v));
    }
    __attribute__((always_inline)) tDevicePair Device(double a, double b) const
    {
        return m_yOffset - m_yScale * tDevicePair{a, b};
    }
    // The pixel rows the column's extremes so far reach; false beyond the
    // device range.
    __attribute__((always_inline)) bool FindRows(tColumnSpan& s) const
    {
        const tDevicePair d = Device(s.low, s.high);
        if (!InDeviceRange(d))
            return false;
        const tRowPair rows = RoundDevicePair(d);
        s.pixelLow = std::min(rows[0], rows[1]);
        s.pixelHigh = std::max(rows[0], rows[1]);
        return true;
    }
    __attribute__((always_inline)) tLeafRows LeafRows(int64_t index) const
    {
        tLeafRows rows;
        rows.index = index;
        const size_t i = static_cast<size_t>(index);
        if (i >= m_leaves.size() || !m_leaves[i].Usable())
            return rows;
        rows.whole = true;
        const tDevicePair d = Device(m_leaves[i].low, m_leaves[i].high);
        if (InDeviceRange(d)) {
            const tRowPair pair = RoundDevicePair(d);
            rows.low = std::min(pair[0], pair[1]);
            rows.high = std::max(pair[0], pair[1]);
        } else {
            rows.low = INT_MIN;
        }
        return rows;
    }
    // The leaf part [begin, end) (tank indexes) taken into low and high
    // where its leaf's rows reach past the column's; false where a value
    // is unusable.
    __attribute__((always_inline)) bool TakePart(const tColumnSpan& s, int64_t begin, int64_t end,
                                                 const tLeafRows& rows, double& low, double& high) const
    {
        if (rows.whole && rows.low >= s.pixelLow && rows.high <= s.pixelHigh)
            return true;
        const T* first = m_values + (begin - m_yFirst);
        const int n = static_cast<int>(end - begin);
        double lo, hi;
        if (rows.whole) {
            T l, h;
            RunLowHigh<fw::kVectorBytes<Wide>>(first, n, l, h);
            lo = static_cast<double>(l);
            hi = static_cast<double>(h);
        } else {
            const tBlock part = CValueSummary::Extremes(first, n, m_checkFinite, m_marker);
            if (!part.Usable())
                return false;
            lo = part.low;
            hi = part.high;
        }
        low = lo < low ? lo : low;
        high = hi > high ? hi : high;
        return true;
    }

    const CValueSummary& m_summary;
    const std::span<const tBlock> m_leaves;
    const T* const m_values;
    const int64_t m_yFirst, m_runLength;
    const double m_yScale, m_yOffset;
    const bool m_checkFinite;
    const T m_marker;
};

// Asks memory early for the leaf that holds tank index `at`, of values
// indexed by tank index from `first` on.
template <class T> __attribute__((always_inline)) inline void PrefetchLeaf(const T* values, int64_t first, int64_t at)
{
    const char* leaf = reinterpret_cast<const char*>(values + std::max(first, at & ~(kLeaf - 1)));
    for (size_t byte = 0; byte < kLeaf * sizeof(T); byte += 64)
        __builtin_prefetch(leaf + byte);
}

// Where a run's columns land: the first one's pixel column, the way the
// columns go, and the Y mapping.
struct tColumnPlacing {
    int firstColumn, step;
    double yScale, yOffset;
};

static_assert(offsetof(CValueSummary::tRange, last) == offsetof(CValueSummary::tRange, first) + 3 * sizeof(double),
              "a range's four values lie one after another");

// Column j of a run from its range (`count` points); false beyond the
// device range. The first and last value lie between the extremes.
template <class Columns>
__attribute__((always_inline)) inline bool PutRange(const tColumnPlacing& p, int j, int count,
                                                    const CValueSummary::tRange& range, Columns& out)
{
    tDeviceQuad values;
    std::memcpy(&values, &range.first, sizeof values);
    const tDeviceQuad device = p.yOffset - p.yScale * values;
    if (!InDeviceRange(tDevicePair{device[1], device[2]}))
        return false;
    const tRowQuad rows = RoundDeviceQuad(device);
    out.Set(j, {p.firstColumn + p.step * j, count, rows[0], std::min(rows[1], rows[2]), std::max(rows[1], rows[2]),
                rows[3]});
    return true;
}

// Columns j to j + 3 at once, each vector a field of the four, with the
// same operations lane by lane as PutRange; false where one of them lies
// beyond the device range, which PutRange then finds.
template <class Columns>
__attribute__((always_inline)) inline bool PutFourRanges(const tColumnPlacing& p, int j, const int64_t* ends,
                                                         const CValueSummary::tRange* range, Columns& out)
{
    tDeviceQuad v0, v1, v2, v3;
    std::memcpy(&v0, &range[0].first, sizeof v0);
    std::memcpy(&v1, &range[1].first, sizeof v1);
    std::memcpy(&v2, &range[2].first, sizeof v2);
    std::memcpy(&v3, &range[3].first, sizeof v3);
    // Each v holds a column's first, lowest, highest and last value; the
    // even lanes of two columns hold their first and highest, the odd ones
    // their lowest and last.
    const tDeviceQuad even01 = __builtin_shufflevector(v0, v1, 0, 4, 2, 6);
    const tDeviceQuad odd01 = __builtin_shufflevector(v0, v1, 1, 5, 3, 7);
    const tDeviceQuad even23 = __builtin_shufflevector(v2, v3, 0, 4, 2, 6);
    const tDeviceQuad odd23 = __builtin_shufflevector(v2, v3, 1, 5, 3, 7);
    const tDeviceQuad low = p.yOffset - p.yScale * __builtin_shufflevector(odd01, odd23, 0, 1, 4, 5);
    const tDeviceQuad high = p.yOffset - p.yScale * __builtin_shufflevector(even01, even23, 2, 3, 6, 7);
    if (!InDeviceRange(low) || !InDeviceRange(high))
        return false;
    const tDeviceQuad first = p.yOffset - p.yScale * __builtin_shufflevector(even01, even23, 0, 1, 4, 5);
    const tDeviceQuad last = p.yOffset - p.yScale * __builtin_shufflevector(odd01, odd23, 2, 3, 6, 7);
    const tRowQuad lowRows = RoundDeviceQuad(low), highRows = RoundDeviceQuad(high);
    const tRowQuad firstRows = RoundDeviceQuad(first), lastRows = RoundDeviceQuad(last);
    const tRowQuad lower = highRows < lowRows ? highRows : lowRows;
    const tRowQuad higher = lowRows < highRows ? highRows : lowRows;
    const tRowQuad lane = {0, 1, 2, 3};
    const tRowQuad x = p.firstColumn + p.step * (j + lane);
    const tRowQuad count = {static_cast<int>(ends[j + 1] - ends[j]), static_cast<int>(ends[j + 2] - ends[j + 1]),
                            static_cast<int>(ends[j + 3] - ends[j + 2]), static_cast<int>(ends[j + 4] - ends[j + 3])};
    std::memcpy(out.x + j, &x, sizeof x);
    std::memcpy(out.count + j, &count, sizeof count);
    std::memcpy(out.first + j, &firstRows, sizeof firstRows);
    std::memcpy(out.low + j, &lower, sizeof lower);
    std::memcpy(out.high + j, &higher, sizeof higher);
    std::memcpy(out.last + j, &lastRows, sizeof lastRows);
    return true;
}

// The `found` ranges of a run (column j over offsets [ends[j], ends[j +
// 1])) put as its columns, four at a time where they can be; answers how
// many, cut at the first beyond the device range.
template <class Columns>
__attribute__((always_inline)) inline int PutRanges(const tColumnPlacing& p, const int64_t* ends,
                                                    const CValueSummary::tRange* ranges, int found, Columns& out)
{
    int j = 0;
    while (j + 4 <= found && PutFourRanges(p, j, ends, ranges + j, out))
        j += 4;
    while (j < found && PutRange(p, j, static_cast<int>(ends[j + 1] - ends[j]), ranges[j], out))
        ++j;
    return j;
}

} // namespace

// Declared inline: this file is its one user, and each build of the pass
// compiles it in.
template <class Axis>
__attribute__((always_inline)) inline int CLinearPlot::DenseColumnEnds(const Axis& axis, int64_t position,
                                                                       int64_t seriesEnd, int64_t runEnd, int64_t* ends,
                                                                       int& firstColumn, int max) const
{
    if (position >= runEnd)
        return 0;
    // Where the run's points all have a time, the guesses are checked
    // without looking at the index.
    const int64_t xFirst = axis.xStart + position;
    const bool indexesInside = xFirst >= axis.indexFrom && axis.xStart + runEnd <= axis.indexTo;
    const double dx0 = axis.DeviceX(position);
    if (!InDeviceRange(dx0))
        return 0;
    firstColumn = RoundDevice(dx0);
    const int step = axis.perPoint > 0 ? 1 : -1;
    // Only guesses are made with it, and each guess is checked.
    const double pointsPerUnit = 1.0 / axis.perPoint;
    // Every column's end is guessed from the run's first point rather than
    // from the column before, so that no guess waits for another: the
    // guesses and their checks are worked out first for all columns, a
    // vector of columns at a time and with no branch, and then taken in
    // order, each one that fails its check found again from the axis. A
    // column ends before a point the run still holds, whose column is
    // checked too.
    const int64_t runLength = runEnd - position;
    const double room = double(runLength - 1);
    // Each column holds more than kPointsPerColumn of the run's points: no
    // more are guessed than that leaves room for.
    max = static_cast<int>(std::min<int64_t>(max, runLength / (kPointsPerColumn + 1) + 1));
    static_assert(kDenseRun % 4 == 0, "the guesses go four columns at a time");
    int guessEnd[kDenseRun];
    long guessState[kDenseRun];
    {
        // The same operations as the axis' DeviceX and the plain test,
        // lane by lane, so that a check answers as it does for one point.
        const double firstIndex = double(xFirst), half = 0.5 * step;
        const tDeviceQuad lane = {0.0, 1.0, 2.0, 3.0};
        for (int k = 0; k < max; k += 4) {
            const tDeviceQuad column = double(firstColumn) + (double(k) + lane) * step;
            const tDeviceQuad next = column + step;
            const tDeviceQuad ahead = (column + half - dx0) * pointsPerUnit;
            const tDeviceQuadMask inRun = (ahead >= 0.0) & (ahead < room);
            const tRowQuad end = __builtin_convertvector(inRun ? ahead : 0.0, tRowQuad) + 1;
            const tDeviceQuad endAt = __builtin_convertvector(end, tDeviceQuad);
            const tDeviceQuad low = step > 0 ? column : next, high = step > 0 ? next : column;
            const tDeviceQuadMask plain = (low >= double(kPlainColumnLow)) & (high <= double(kPlainColumnHigh)) &
                                          (indexesInside ? tDeviceQuadMask{} - 1 : tDeviceQuadMask{});
            // The device X of the guess's last point and of the point after.
            tDeviceQuad x0 = firstIndex + (endAt - 1.0), x1 = firstIndex + endAt;
            axis.MapIndexes(x0);
            axis.MapIndexes(x1);
            const tDeviceQuad d0 = x0 - column, d1 = x1 - next;
            const tDeviceQuadMask right = (d0 <= kPlainTurn) & (d0 + 1.0 > kPlainTurn) & (d1 <= kPlainTurn) &
                                          (d1 + 1.0 > kPlainTurn);
            const tDeviceQuadMask state = (inRun & kGuessInRun) | (plain & kGuessPlain) | (right & kGuessRight);
            // Stored a vector at a time, in the lanes' own width: a
            // narrowing would take a dozen steps.
            std::memcpy(guessEnd + k, &end, sizeof end);
            std::memcpy(guessState + k, &state, sizeof state);
        }
    }
    ends[0] = 0;
    int found = 0;
    for (; found < max; ++found) {
        const long state = guessState[found];
        if (!(state & kGuessInRun))
            break;
        const int column = firstColumn + step * found;
        int64_t end = guessEnd[found];
        const bool pinned = (state & kGuessPlain) ? (state & kGuessRight) != 0
                                                  : InColumn(axis.DeviceX(position + end - 1), column) &&
                                                        InColumn(axis.DeviceX(position + end), column + step);
        if (!pinned) {
            end = AxisColumnEnd(axis, position + ends[found], seriesEnd, column) - position;
            if (end >= runLength || !InColumn(axis.DeviceX(position + end), column + step))
                break;
        }
        if (end - ends[found] <= kPointsPerColumn)
            break;
        ends[found + 1] = end;
    }
    return found;
}

// As TakeDenseWide, without FMA.
template <class Axis>
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2")))
#endif
int CLinearPlot::StretchColumnEndsWide(const Axis& axis, int64_t position, int64_t seriesEnd, int64_t runEnd,
                                       int64_t* ends, int& firstColumn, int max) const
{
    return DenseColumnEnds(axis, position, seriesEnd, runEnd, ends, firstColumn, max);
}

template <class Axis>
int CLinearPlot::StretchColumnEnds(const Axis& axis, int64_t position, int64_t seriesEnd, int64_t runEnd,
                                   int64_t* ends, int& firstColumn, int max) const
{
    if (fw::WideVectorsUsable())
        return StretchColumnEndsWide(axis, position, seriesEnd, runEnd, ends, firstColumn, max);
    return DenseColumnEnds(axis, position, seriesEnd, runEnd, ends, firstColumn, max);
}
template int CLinearPlot::StretchColumnEnds(const tPlacedAxis<float>&, int64_t, int64_t, int64_t, int64_t*, int&,
                                            int) const;
template int CLinearPlot::StretchColumnEnds(const tPlacedAxis<double>&, int64_t, int64_t, int64_t, int64_t*, int&,
                                            int) const;
template int CLinearPlot::StretchColumnEnds(const tPlacedAxis<int32_t>&, int64_t, int64_t, int64_t, int64_t*, int&,
                                            int) const;
template int CLinearPlot::StretchColumnEnds(const tPlacedAxis<uint32_t>&, int64_t, int64_t, int64_t, int64_t*, int&,
                                            int) const;
template int CLinearPlot::StretchColumnEnds(const tEvenAxis&, int64_t, int64_t, int64_t, int64_t*, int&, int) const;

__attribute__((always_inline)) inline int CLinearPlot::ColumnEnds(CZELDataPtr* xs, int64_t position, int64_t seriesEnd,
                                                                  int64_t runEnd, int64_t* ends, int& firstColumn,
                                                                  int max)
{
    if (m_summary.xSearched)
        return XColumnEnds(xs, position, runEnd, ends, firstColumn, max);
    return DenseColumnEnds(TimeAxis(), position, seriesEnd, runEnd, ends, firstColumn, max);
}

template <bool Wide, class T>
__attribute__((always_inline)) inline int CLinearPlot::DenseColumnRun(CZELDataPtr* xs, const CZELTypePtr<T>& ys,
                                                                      int64_t position, int64_t limit,
                                                                      tDenseColumns& out, int max)
{
    const std::span<const T> run = ys.LoadedRun();
    const int64_t runLength = std::min<int64_t>(limit, static_cast<int64_t>(run.size()));
    int64_t ends[kDenseRun + 1];
    int firstColumn = 0;
    const int count = ColumnEnds(xs, position, position + limit, position + runLength, ends, firstColumn,
                                      std::min(max, kDenseRun));
    // Indexed by the offsets of DenseColumnEnds, from the run's start.
    const CDenseRun<Wide, T> dense(ys, *m_summary.ys, run.data(), m_summary.yStart + position, runLength, m_yScale,
                                   m_yOffset);
    constexpr int kAhead = 3;
    for (int j = 0; j < std::min(count, kAhead); ++j)
        dense.Prefetch(ends[j + 1]);
    const int step = ColumnStep();
    tLeafRows shared;
    for (int j = 0; j < count; ++j) {
        if (j + kAhead < count)
            dense.Prefetch(ends[j + kAhead + 1]);
        tDenseColumn column{firstColumn + step * j, static_cast<int>(ends[j + 1] - ends[j])};
        if (!dense.Column(ends[j], ends[j + 1], shared, column.first, column.low, column.high, column.last)) {
            KeepXColumns(m_summary.yStart + position, ends, firstColumn, j);
            return j;
        }
        out.Set(j, column);
    }
    KeepXColumns(m_summary.yStart + position, ends, firstColumn, count);
    return count;
}

template <class T>
bool CLinearPlot::ReadOutsideColumn(const CZELTypePtr<T>& ys, int64_t begin, int64_t end,
                                    CValueSummary::tRange& out) const
{
    const bool checkFinite = ys.ChecksFinite();
    const T marker = ys.GetEmptyMarker();
    auto valid = [&](T v) { return (checkFinite || v != marker) && std::isfinite(static_cast<double>(v)); };
    const int64_t headEnd = std::min(end, (begin + kLeaf - 1) & ~(kLeaf - 1));
    const int64_t tailStart = std::max(headEnd, end & ~(kLeaf - 1));
    double low = HUGE_VAL, high = -HUGE_VAL;
    if (tailStart > headEnd && !WholeBlockExtremes(*m_summary.ys, headEnd, tailStart, low, high))
        return false;
    // The values before the first whole block and after the last, and at
    // least the column's first and last value: one read where no whole
    // block lies between (two leaves at most), else two.
    const int64_t headStop = std::max(headEnd, begin + 1);
    const int64_t tailFrom = std::min(tailStart, end - 1);
    T values[2 * kLeaf];
    auto readPart = [&](int64_t from, int64_t to, T* into) {
        if (!ys.ReadValuesAt(from, static_cast<int>(to - from), into))
            return false;
        for (int64_t i = 0; i < to - from; ++i) {
            if (!valid(into[i]))
                return false;
            low = into[i] < low ? into[i] : low;
            high = into[i] > high ? into[i] : high;
        }
        return true;
    };
    if (tailFrom <= headStop) {
        if (end - begin > 2 * kLeaf || !readPart(begin, end, values))
            return false;
        out.last = static_cast<double>(values[end - begin - 1]);
    } else {
        if (!readPart(begin, headStop, values) || !readPart(tailFrom, end, values + kLeaf))
            return false;
        out.last = static_cast<double>(values[kLeaf + (end - tailFrom) - 1]);
    }
    out.begin = begin;
    out.end = end;
    out.first = static_cast<double>(values[0]);
    out.low = low;
    out.high = high;
    return true;
}

template <bool Wide, class T>
__attribute__((always_inline)) inline bool CLinearPlot::ColumnInPlace(const CZELTypePtr<T>& ys, const T* values,
                                                                     bool leavesUsable, int64_t begin, int64_t end,
                                                                     CValueSummary::tRange& out) const
{
    const CValueSummary& summary = *m_summary.ys;
    const std::span<const tBlock> leaves = summary.Level(0);
    // A column of a few leaves is scanned whole where its leaves are
    // usable: one loop costs less than the blocks and two leaf parts.
    if (end - begin <= kDirectScanLeaves * kLeaf) {
        if (leavesUsable || LeavesUsable(leaves, begin, end)) {
            ScanWholeColumn<fw::kVectorBytes<Wide>>(values, begin, end, out);
            return true;
        }
    }
    const int64_t headEnd = std::min(end, (begin + kLeaf - 1) & ~(kLeaf - 1));
    const int64_t tailStart = std::max(headEnd, end & ~(kLeaf - 1));
    double low = HUGE_VAL, high = -HUGE_VAL;
    if (tailStart > headEnd && !WholeBlockExtremes(summary, headEnd, tailStart, low, high))
        return false;
    const bool checkFinite = ys.ChecksFinite();
    const T marker = ys.GetEmptyMarker();
    if (!TakeLeafPart<fw::kVectorBytes<Wide>>(values, leaves, begin, headEnd, checkFinite, marker, low, high) ||
        !TakeLeafPart<fw::kVectorBytes<Wide>>(values, leaves, tailStart, end, checkFinite, marker, low, high))
        return false;
    out.begin = begin;
    out.end = end;
    out.first = static_cast<double>(values[begin]);
    out.last = static_cast<double>(values[end - 1]);
    out.low = low;
    out.high = high;
    return true;
}

template <bool Wide, class T>
__attribute__((always_inline)) inline int CLinearPlot::OutsideRanges(const CZELTypePtr<T>& ys, const T* inPlace,
                                                                     int64_t yFirst, const int64_t* ends, int count,
                                                                     CValueSummary::tRange* ranges)
{
    const CValueSummary& summary = *m_summary.ys;
    // Whether every leaf of the run is usable, asked once rather than
    // column by column where the columns are scanned whole; wider columns
    // take most of their values from the summary and ask only of their
    // end leaves.
    const bool narrow = ends[count] <= kDirectScanLeaves * kLeaf * count;
    const bool leavesUsable = inPlace && narrow && LeavesUsable(summary.Level(0), yFirst, yFirst + ends[count]);
    // The remembered ranges are the columns of one drawing: where the run's
    // first column and its last are not among them (a zoom, a scroll by
    // part of a column), the others are not either but by chance, and are
    // not looked for.
    const CValueSummary::tRange* const first =
        count > 0 ? summary.FindRange(yFirst, yFirst + ends[1], m_rangeHint) : nullptr;
    // The last column is looked for as many ranges on as the run has
    // columns, where it lies if they are those remembered.
    size_t lastHint = m_rangeHint + static_cast<size_t>(count - 1);
    const bool lookUp =
        first || (count > 0 && summary.FindRange(yFirst + ends[count - 1], yFirst + ends[count], lastHint));
    // A wide column reads the leaf at each of its ends, far from the last:
    // those a few columns on are asked of memory early, so that their wait
    // overlaps this column's work. So are those of columns too wide to scan
    // whole where none is remembered: each column's end leaf lies a page or
    // more past the last one's, where the processor does not foresee the
    // read.
    constexpr int kAhead = 4;
    const bool prefetch = inPlace && (ends[count] > kPrefetchLeaves * kLeaf * count || (!narrow && !lookUp));
    if (prefetch)
        for (int j = 1; j <= std::min(kAhead, count); ++j)
            PrefetchLeaf(inPlace - yFirst, yFirst, yFirst + ends[j]);
    int found = 0;
    if (leavesUsable && !lookUp)
        found = NarrowColumnsInPlace<fw::kVectorBytes<Wide>>(inPlace - yFirst, yFirst, ends, count, ranges);
    // The columns a moved drawing adds come together at one end, in values
    // no drawing read lately: after one that is not remembered, the end
    // leaves of those a few on are asked of memory early too.
    const bool prefetchNew = inPlace && lookUp && !prefetch;
    bool lastNew = false;
    for (; found < count; ++found) {
        if (prefetch && found + kAhead + 1 <= count)
            PrefetchLeaf(inPlace - yFirst, yFirst, yFirst + ends[found + kAhead + 1]);
        const int64_t a = yFirst + ends[found], b = yFirst + ends[found + 1];
        CValueSummary::tRange& range = ranges[found];
        const CValueSummary::tRange* const known =
            found == 0 ? first : lookUp ? summary.FindRange(a, b, m_rangeHint) : nullptr;
        if (known) {
            range = *known;
            lastNew = false;
            continue;
        }
        if (prefetchNew) {
            for (int j = lastNew ? kAhead + 1 : 1; j <= kAhead + 1 && found + j <= count; ++j)
                PrefetchLeaf(inPlace - yFirst, yFirst, yFirst + ends[found + j]);
            lastNew = true;
        }
        if (inPlace ? !ColumnInPlace<Wide>(ys, inPlace - yFirst, leavesUsable, a, b, range)
                    : !ReadOutsideColumn(ys, a, b, range))
            break;
    }
    return found;
}

template <bool Wide, class T>
__attribute__((always_inline)) inline int CLinearPlot::OutsideColumnRun(CZELDataPtr* xs, const CZELTypePtr<T>& ys,
                                                                        int64_t position, int64_t limit,
                                                                        tDenseColumns& out, int max)
{
    int64_t ends[kDenseRun + 1];
    int firstColumn = 0;
    const int count =
        ColumnEnds(xs, position, position + limit, position + limit, ends, firstColumn, std::min(max, kDenseRun));
    const int64_t yFirst = m_summary.yStart + position;
    // The columns' ranges are found in room after those kept for the
    // summary and cut back to the columns put: a read through a mapping
    // that faults is done again from the file over the same room.
    const size_t kept = m_drawnRanges.size();
    m_drawnRanges.resize(kept + static_cast<size_t>(count));
    CValueSummary::tRange* const ranges = m_drawnRanges.data() + kept;
    // Columns narrow enough that the pages they lie in are read whole
    // anyway: the run's values where they lie in the file, each column
    // taken as from memory, with no system call a column. Wider columns
    // read their few places each.
    const T* inPlace = nullptr;
    if (count > 0 && ends[count] <= kInPlacePointsPerColumn * count)
        inPlace = ys.ValuesInPlaceAt(yFirst, static_cast<int>(ends[count]));
    int found = 0;
    if (!inPlace) {
        found = OutsideRanges<Wide>(ys, static_cast<const T*>(nullptr), yFirst, ends, count, ranges);
    } else if (!GuardedRead<Wide>([&]() __attribute__((always_inline)) {
                   found = OutsideRanges<Wide>(ys, inPlace, yFirst, ends, count, ranges);
               })) {
        // The file was cut under its mapping: the run is read from the
        // file instead, which tells what it cannot read.
        ys.DropValuesInPlace();
        found = OutsideRanges<Wide>(ys, static_cast<const T*>(nullptr), yFirst, ends, count, ranges);
    }
    const tColumnPlacing placing{firstColumn, ColumnStep(), m_yScale, m_yOffset};
    const int put = PutRanges(placing, ends, ranges, found, out);
    m_drawnRanges.resize(kept + static_cast<size_t>(put));
    KeepXColumns(yFirst, ends, firstColumn, put);
    return put;
}

template <bool Wide, class T>
__attribute__((always_inline)) inline int CLinearPlot::ColumnRun(CZELDataPtr* xs, const CZELTypePtr<T>& ys,
                                                                 int64_t position, int64_t limit, tDenseColumns& out,
                                                                 int max)
{
    if (ys.KeepsValuesOutside())
        return OutsideColumnRun<Wide>(xs, ys, position, limit, out, max);
    return DenseColumnRun<Wide>(xs, ys, position, limit, out, max);
}

template <bool Wide, class T>
__attribute__((always_inline)) inline int CLinearPlot::TakeDenseTyped(const CZELTypePtr<T>& typed, CZELDataPtr* xs,
                                                                      CZELDataPtr* ys, int position, int limit)
{
    tDenseColumns columns;
    int taken = 0;
    while (m_piece.size() < kMaxPiece) {
        const int got = ColumnRun<Wide>(xs, typed, int64_t(position) + taken, limit - taken, columns, kDenseRun);
        int64_t points = 0;
        if (got > 1) {
            if (m_columnTotal > 0)
                CloseColumn();
            m_pieceThinned = true;
            // Written where they stay, in room for the most a column has.
            const size_t at = m_piece.size();
            m_piece.resize(at + kPointsPerColumn * static_cast<size_t>(got - 1));
            fw::CPoint* out = m_piece.data() + at;
            for (int i = 0; i + 1 < got; ++i) {
                out = WriteThinnedColumn(out, columns.x[i], columns.first[i], columns.low[i], columns.high[i],
                                         columns.last[i]);
                points += columns.count[i];
            }
            m_piece.resize(static_cast<size_t>(out - m_piece.data()));
        }
        // The last stays open for the points that follow.
        if (got > 0) {
            PutDenseColumn(columns.At(got - 1));
            points += columns.count[got - 1];
        }
        ys->SkipValues(points);
        xs->SkipValues(points);
        taken += static_cast<int>(points);
        if (got < kDenseRun)
            break;
    }
    return taken;
}

template <class T>
int CLinearPlot::TakeDenseNarrow(const CZELTypePtr<T>& typed, CZELDataPtr* xs, CZELDataPtr* ys, int position,
                                 int limit)
{
    return TakeDenseTyped<false>(typed, xs, ys, position, limit);
}

// AVX2 without FMA: a fused multiply-add would round the device
// conversions otherwise than the narrow build and every point do.
template <class T>
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2")))
#endif
int CLinearPlot::TakeDenseWide(const CZELTypePtr<T>& typed, CZELDataPtr* xs, CZELDataPtr* ys, int position,
                               int limit)
{
    return TakeDenseTyped<true>(typed, xs, ys, position, limit);
}

int CLinearPlot::TakeDenseColumns(CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit)
{
    const bool wide = fw::WideVectorsUsable();
    auto take = [&](const auto& typed) {
        return wide ? TakeDenseWide(typed, xs, ys, position, limit) : TakeDenseNarrow(typed, xs, ys, position, limit);
    };
    if (const auto* f = dynamic_cast<const CZELTypePtr<float>*>(ys))
        return take(*f);
    if (const auto* d = dynamic_cast<const CZELTypePtr<double>*>(ys))
        return take(*d);
    if (const auto* s = dynamic_cast<const CZELTypePtr<int16_t>*>(ys))
        return take(*s);
    if (const auto* l = dynamic_cast<const CZELTypePtr<int32_t>*>(ys))
        return take(*l);
    if (const auto* u = dynamic_cast<const CZELTypePtr<uint32_t>*>(ys))
        return take(*u);
    return 0;
}
