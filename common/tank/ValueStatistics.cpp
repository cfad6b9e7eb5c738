#include "common/tank/ValueStatistics.h"

#include "common/base/ValueFormat.h"
#include "framework/core/VectorWidth.h"

#include <algorithm>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

// The vector helpers are always inlined, so the ABI of passing vectors
// between functions built for different instruction sets never arises.
#pragma GCC diagnostic ignored "-Wpsabi"

#define STATS_INLINE inline __attribute__((always_inline))

namespace {

// The vectors of one build: doubles of the lanes and values of each type.
struct Narrow {
    typedef double Doubles __attribute__((vector_size(16)));
    typedef float Floats __attribute__((vector_size(16)));
    typedef int32_t FloatMask __attribute__((vector_size(16)));
    typedef int64_t DoubleMask __attribute__((vector_size(16)));
};

struct Wide {
    typedef double Doubles __attribute__((vector_size(32)));
    typedef float Floats __attribute__((vector_size(32)));
    typedef int32_t FloatMask __attribute__((vector_size(32)));
    typedef int64_t DoubleMask __attribute__((vector_size(32)));
};

template <class L, class T> struct VectorsOf {
    using Values = std::conditional_t<std::is_same_v<T, float>, typename L::Floats, typename L::Doubles>;
    using Mask = std::conditional_t<std::is_same_v<T, float>, typename L::FloatMask, typename L::DoubleMask>;
    static constexpr int kValues = int(sizeof(Values) / sizeof(T));
    static constexpr int kDoubles = int(sizeof(typename L::Doubles) / sizeof(double));
    // Vectors of lane sums, and of values, that kLanes values fill.
    static constexpr int kSums = CValueStatistics::kLanes / kDoubles;
    static constexpr int kSteps = CValueStatistics::kLanes / kValues;

    // All bits set in the lanes of x that hold a finite value: its
    // magnitude (all bits but the sign, as an integer) at most the largest.
    static inline __attribute__((always_inline)) Mask Finite(Values x)
    {
        using Bits = std::remove_reference_t<decltype(Mask{}[0])>;
        const Mask magnitude = Mask{} + std::numeric_limits<Bits>::max();
        const Values largest = Values{} + std::numeric_limits<T>::max();
        return (Values)((Mask)x & magnitude) <= largest;
    }
};

template <class V, class S> STATS_INLINE V Load(const S* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The values of p as one vector of doubles; floats element by element,
// which compilers turn into one widening load where a vector conversion
// takes two.
template <class D, class T, size_t... I> STATS_INLINE D Widen(const T* p, std::index_sequence<I...>)
{
    if constexpr (std::is_same_v<T, float>)
        return D{double(p[I])...};
    else
        return Load<D>(p);
}

template <class L, class T> STATS_INLINE typename L::Doubles Widen(const T* p)
{
    using D = typename L::Doubles;
    return Widen<D>(p, std::make_index_sequence<sizeof(D) / sizeof(double)>());
}


// The lanes of v with lane i taken from lane i ^ width: halves, quarters ...
// swapped, so that a few steps fold all lanes into each.
template <int Width, class V, size_t... I> STATS_INLINE V SwapLanes(V v, std::index_sequence<I...>)
{
    return __builtin_shufflevector(v, v, int(I ^ Width)...);
}

template <class V> constexpr int LanesOf() { return int(sizeof(V) / sizeof(V{}[0])); }

// The highest of `high`'s lanes and the lowest of `low`'s, in registers.
template <class V, class T> STATS_INLINE void Fold(V high, V low, T& hi, T& lo)
{
    constexpr auto lanes = std::make_index_sequence<LanesOf<V>()>();
    if constexpr (LanesOf<V>() > 4) {
        const V h = SwapLanes<4>(high, lanes), l = SwapLanes<4>(low, lanes);
        high = h > high ? h : high;
        low = l < low ? l : low;
    }
    if constexpr (LanesOf<V>() > 2) {
        const V h = SwapLanes<2>(high, lanes), l = SwapLanes<2>(low, lanes);
        high = h > high ? h : high;
        low = l < low ? l : low;
    }
    const V h = SwapLanes<1>(high, lanes), l = SwapLanes<1>(low, lanes);
    high = h > high ? h : high;
    low = l < low ? l : low;
    hi = high[0];
    lo = low[0];
}

template <class V> STATS_INLINE bool AnySet(V mask)
{
    constexpr auto lanes = std::make_index_sequence<LanesOf<V>()>();
    if constexpr (LanesOf<V>() > 4)
        mask |= SwapLanes<4>(mask, lanes);
    if constexpr (LanesOf<V>() > 2)
        mask |= SwapLanes<2>(mask, lanes);
    mask |= SwapLanes<1>(mask, lanes);
    return mask[0] != 0;
}

// Values of a leaf of the summary: the pieces the vector scan takes at once.
constexpr int kPiece = int(CValueSummary::BlockSize(0));

bool IsFinite(double x) { return std::fabs(x) <= std::numeric_limits<double>::max(); }

} // namespace

struct CValueStatistics::Scan {
    // One value after the other: the ends of a run and pieces that hold a
    // value that is not finite.
    template <class T> static void OneByOne(CValueStatistics& s, const T* v, int64_t n)
    {
        for (int64_t i = 0; i < n; ++i) {
            const double x = static_cast<double>(v[i]);
            const int64_t lane = s.m_position++ % kLanes;
            if (!IsFinite(x))
                continue;
            s.m_lanes[lane] += x;
            ++s.m_count;
            s.m_max = x > s.m_max ? x : s.m_max;
            s.m_min = x < s.m_min ? x : s.m_min;
            NoteZero(s, x);
        }
    }

    static void NoteZero(CValueStatistics& s, double x)
    {
        if (x == 0.0 && !s.m_zeroSeen) {
            s.m_zeroSeen = true;
            s.m_firstZero = x;
        }
    }

    template <class T> static void FindFirstZero(CValueStatistics& s, const T* v, int64_t n)
    {
        for (int64_t i = 0; i < n && !s.m_zeroSeen; ++i)
            NoteZero(s, static_cast<double>(v[i]));
    }

    // The values one by one, appended to the summary as one part.
    template <class T> static void OneByOne(CValueStatistics& s, const T* v, int64_t n, CValueSummary* summary)
    {
        OneByOne(s, v, n);
        if (summary && n > 0)
            summary->TakeIntoLeaf(CValueSummary::Extremes(v, static_cast<int>(n), true, T()), static_cast<int>(n));
    }

    // A piece (a multiple of kLanes long, from a lane boundary) that holds
    // a value that is not finite, still in vectors: such a value adds +0 to
    // its lane, which leaves the lane's sum as it was bit for bit (a lane's
    // sum is never -0), and takes no part in the extremes or the count.
    // Records with a marker every few rows would otherwise go one by one.
    // The piece's extremes go to `hi` and `lo` (infinities when none is
    // finite).
    template <class L, class T, class Doubles>
    static STATS_INLINE void Masked(CValueStatistics& s, const T* p, int64_t k, Doubles* sums, T& hi, T& lo)
    {
        using V = VectorsOf<L, T>;
        using Values = typename V::Values;
        using Mask = typename V::Mask;
        Values high = Values{} - std::numeric_limits<T>::infinity();
        Values low = Values{} + std::numeric_limits<T>::infinity();
        Mask taken{};
        for (int64_t j = 0; j < k; j += kLanes) {
            alignas(64) T clean[kLanes];
#pragma GCC unroll 8
            for (int q = 0; q < V::kSteps; ++q) {
                const Values x = Load<Values>(p + j + q * V::kValues);
                const Mask good = V::Finite(x);
                const Values kept = (Values)((Mask)x & good);
                std::memcpy(clean + q * V::kValues, &kept, sizeof kept);
                high = (good & (x > high)) ? x : high;
                low = (good & (x < low)) ? x : low;
                taken -= good;
            }
#pragma GCC unroll 8
            for (int q = 0; q < V::kSums; ++q)
                sums[q] += Widen<L>(clean + q * V::kDoubles);
        }
        Fold(high, low, hi, lo);
        s.m_max = hi > s.m_max ? hi : s.m_max;
        s.m_min = lo < s.m_min ? lo : s.m_min;
        int64_t count = 0;
        for (int q = 0; q < LanesOf<Mask>(); ++q)
            count += taken[q];
        s.m_count += count;
        s.m_position += k;
    }

    // The extremes of k values (a multiple of kLanes), and whether they
    // hold a value that is not finite or a zero, in one pass. A piece that
    // is not finite goes through Masked when taken, so its extremes here
    // are never read.
    template <class L, class T> static STATS_INLINE CLeafExtremes::tLeaf FindPiece(const T* p, int64_t k)
    {
        using V = VectorsOf<L, T>;
        using Values = typename V::Values;
        using Mask = typename V::Mask;
        Values high = Values{} - std::numeric_limits<T>::infinity();
        Values low = Values{} + std::numeric_limits<T>::infinity();
        Mask bad{};
        Mask zero{};
#pragma GCC unroll 4
        for (int64_t j = 0; j < k; j += V::kValues) {
            const Values x = Load<Values>(p + j);
            bad |= ~V::Finite(x);
            zero |= x == Values{};
            high = x > high ? x : high;
            low = x < low ? x : low;
        }
        T hi, lo;
        Fold(high, low, hi, lo);
        return {double(lo), double(hi), !AnySet(bad), AnySet(zero)};
    }

    // k values (a multiple of kLanes) from a lane boundary, their extremes
    // found: a piece of only finite values adds into the lane sums in
    // plain vectors, one with another value in masked ones. Answers the
    // piece's block for the summary.
    template <class L, class T, class Doubles>
    static STATS_INLINE CValueSummary::tBlock TakePiece(CValueStatistics& s, const T* p, int64_t k,
                                                        const CLeafExtremes::tLeaf& f, Doubles* sums)
    {
        using V = VectorsOf<L, T>;
        if (f.zero && !s.m_zeroSeen)
            FindFirstZero(s, p, k);
        if (!f.finite) {
            T hi, lo;
            Masked<L>(s, p, k, sums, hi, lo);
            // A leaf with a value that is not finite is unusable; its
            // extremes are never read.
            return CValueSummary::tBlock::Of(double(lo), double(hi), double(p[k - 1]), false);
        }
        for (int64_t j = 0; j < k; j += kLanes) {
#pragma GCC unroll 8
            for (int q = 0; q < V::kSums; ++q)
                sums[q] += Widen<L>(p + j + q * V::kDoubles);
        }
        s.m_max = f.high > s.m_max ? f.high : s.m_max;
        s.m_min = f.low < s.m_min ? f.low : s.m_min;
        s.m_count += k;
        s.m_position += k;
        return CValueSummary::tBlock::Of(f.low, f.high, double(p[k - 1]), true);
    }

    template <class L> static STATS_INLINE void LoadLanes(const CValueStatistics& s, typename L::Doubles* sums)
    {
        constexpr int kDoubles = int(sizeof(typename L::Doubles) / sizeof(double));
        for (int q = 0; q < kLanes / kDoubles; ++q)
            sums[q] = Load<typename L::Doubles>(s.m_lanes + q * kDoubles);
    }

    template <class L> static STATS_INLINE void StoreLanes(CValueStatistics& s, const typename L::Doubles* sums)
    {
        constexpr int kDoubles = int(sizeof(typename L::Doubles) / sizeof(double));
        for (int q = 0; q < kLanes / kDoubles; ++q)
            std::memcpy(s.m_lanes + q * kDoubles, &sums[q], sizeof(typename L::Doubles));
    }

    // n values (a multiple of kLanes) from a position on a lane boundary,
    // in pieces that end on the summary's leaf boundaries.
    template <class L, class T>
    static STATS_INLINE void Aligned(CValueStatistics& s, const T* v, int64_t n, CValueSummary* summary)
    {
        typename L::Doubles sums[kLanes / VectorsOf<L, T>::kDoubles];
        LoadLanes<L>(s, sums);
        for (int64_t i = 0; i < n;) {
            const int64_t k = std::min<int64_t>(n - i, kPiece - s.m_position % kPiece);
            const CValueSummary::tBlock block = TakePiece<L>(s, v + i, k, FindPiece<L>(v + i, k), sums);
            if (summary)
                summary->TakeIntoLeaf(block, static_cast<int>(k));
            i += k;
        }
        StoreLanes<L>(s, sums);
    }

    template <class L, class T> static STATS_INLINE void FindLeaves(const T* v, int64_t leaves, CLeafExtremes::tLeaf* out)
    {
        for (int64_t leaf = 0; leaf < leaves; ++leaf)
            out[leaf] = FindPiece<L>(v + leaf * kPiece, kPiece);
    }

    // Whole leaves from a position on a leaf's boundary, their extremes
    // found: only the sums are left to add. The leaves' blocks go to the
    // summary a batch at a time.
    template <class L, class T>
    static STATS_INLINE void TakeLeaves(CValueStatistics& s, const T* v, int64_t leaves,
                                        const CLeafExtremes::tLeaf* found, CValueSummary* summary)
    {
        typename L::Doubles sums[kLanes / VectorsOf<L, T>::kDoubles];
        LoadLanes<L>(s, sums);
        constexpr int kBatch = 64;
        CValueSummary::tBlock blocks[kBatch];
        int batched = 0;
        for (int64_t leaf = 0; leaf < leaves; ++leaf) {
            blocks[batched++] = TakePiece<L>(s, v + leaf * kPiece, kPiece, found[leaf], sums);
            if (batched == kBatch || leaf + 1 == leaves) {
                if (summary)
                    summary->TakeLeaves(blocks, batched);
                batched = 0;
            }
        }
        StoreLanes<L>(s, sums);
    }

    template <class T> static void FindLeavesNarrow(const T* v, int64_t leaves, CLeafExtremes::tLeaf* out)
    {
        FindLeaves<Narrow>(v, leaves, out);
    }

    template <class T>
    static void TakeLeavesNarrow(CValueStatistics& s, const T* v, int64_t leaves, const CLeafExtremes::tLeaf* found,
                                 CValueSummary* summary)
    {
        TakeLeaves<Narrow>(s, v, leaves, found, summary);
    }

#if defined(__x86_64__) || defined(__i386__)
    template <class T>
    __attribute__((target("avx2"))) static void FindLeavesWide(const T* v, int64_t leaves, CLeafExtremes::tLeaf* out)
    {
        FindLeaves<Wide>(v, leaves, out);
    }

    template <class T>
    __attribute__((target("avx2"))) static void TakeLeavesWide(CValueStatistics& s, const T* v, int64_t leaves,
                                                              const CLeafExtremes::tLeaf* found, CValueSummary* summary)
    {
        TakeLeaves<Wide>(s, v, leaves, found, summary);
    }
#endif

#if defined(__x86_64__) || defined(__i386__)
    // The highest lane of `high` and the lowest of `low`: halves,
    // quarters, pairs and neighbours swapped in 512-bit registers. Masked
    // forms with every lane set: the plain ones leave GCC warning of an
    // undefined source. Inlined into its callers: a vector handed to a
    // helper built without AVX is refused by clang (nor may a lambda do
    // this work, as it is built without AVX-512).
    __attribute__((target("avx512f,avx512dq"), always_inline)) static inline void Reduce(__m512 high, __m512 low,
                                                                                        float& hi, float& lo)
    {
        constexpr __mmask16 all = 0xFFFF;
        high = _mm512_mask_max_ps(high, all, high, _mm512_mask_shuffle_f32x4(high, all, high, high, _MM_SHUFFLE(1, 0, 3, 2)));
        low = _mm512_mask_min_ps(low, all, low, _mm512_mask_shuffle_f32x4(low, all, low, low, _MM_SHUFFLE(1, 0, 3, 2)));
        high = _mm512_mask_max_ps(high, all, high, _mm512_mask_shuffle_f32x4(high, all, high, high, _MM_SHUFFLE(2, 3, 0, 1)));
        low = _mm512_mask_min_ps(low, all, low, _mm512_mask_shuffle_f32x4(low, all, low, low, _MM_SHUFFLE(2, 3, 0, 1)));
        high = _mm512_mask_max_ps(high, all, high, _mm512_mask_permute_ps(high, all, high, _MM_SHUFFLE(1, 0, 3, 2)));
        low = _mm512_mask_min_ps(low, all, low, _mm512_mask_permute_ps(low, all, low, _MM_SHUFFLE(1, 0, 3, 2)));
        high = _mm512_mask_max_ps(high, all, high, _mm512_mask_permute_ps(high, all, high, _MM_SHUFFLE(2, 3, 0, 1)));
        low = _mm512_mask_min_ps(low, all, low, _mm512_mask_permute_ps(low, all, low, _MM_SHUFFLE(2, 3, 0, 1)));
        hi = _mm512_cvtss_f32(high);
        lo = _mm512_cvtss_f32(low);
    }

    __attribute__((target("avx512f,avx512dq"), always_inline)) static inline void Reduce(__m512d high, __m512d low,
                                                                                        double& hi, double& lo)
    {
        constexpr __mmask8 all = 0xFF;
        high = _mm512_mask_max_pd(high, all, high, _mm512_mask_shuffle_f64x2(high, all, high, high, _MM_SHUFFLE(1, 0, 3, 2)));
        low = _mm512_mask_min_pd(low, all, low, _mm512_mask_shuffle_f64x2(low, all, low, low, _MM_SHUFFLE(1, 0, 3, 2)));
        high = _mm512_mask_max_pd(high, all, high, _mm512_mask_shuffle_f64x2(high, all, high, high, _MM_SHUFFLE(2, 3, 0, 1)));
        low = _mm512_mask_min_pd(low, all, low, _mm512_mask_shuffle_f64x2(low, all, low, low, _MM_SHUFFLE(2, 3, 0, 1)));
        high = _mm512_mask_max_pd(high, all, high, _mm512_mask_permute_pd(high, all, high, 0x55));
        low = _mm512_mask_min_pd(low, all, low, _mm512_mask_permute_pd(low, all, low, 0x55));
        hi = _mm512_cvtsd_f64(high);
        lo = _mm512_cvtsd_f64(low);
    }

    // Whole leaves from a leaf's boundary, their extremes and their sums in
    // one pass over each value. The sums wait on one another, four cycles
    // an addition in each lane, while the extremes' work is independent:
    // in the same loop it fills the cycles the sums leave idle, where a
    // pass of its own before them (FindLeafExtremes) comes on top. A value
    // that is not finite adds +0 to its lane and is left out of the
    // extremes and the count, as in Masked; the sixteen lanes are those of
    // the other builds, so the sums are theirs bit for bit.
    template <class T>
    __attribute__((target("avx512f,avx512dq"), always_inline)) static inline void
    FusedLeaves(CValueStatistics& s, const T* v, int64_t leaves, CValueSummary* summary)
    {
        constexpr int kNotFinite = 0x01 | 0x08 | 0x10 | 0x80;
        __m512d sums[2] = {_mm512_loadu_pd(s.m_lanes), _mm512_loadu_pd(s.m_lanes + 8)};
        constexpr int kBatch = 64;
        CValueSummary::tBlock blocks[kBatch];
        int batched = 0;
        for (int64_t leaf = 0; leaf < leaves; ++leaf) {
            const T* p = v + leaf * kPiece;
            T hi, lo;
            bool finite, zero;
            int64_t count = 0;
            if constexpr (std::is_same_v<T, float>) {
                __m512 high = _mm512_set1_ps(-HUGE_VALF), low = _mm512_set1_ps(HUGE_VALF);
                __mmask16 notFinite = 0, zeros = 0;
#pragma GCC unroll 8
                for (int j = 0; j < kPiece; j += 16) {
                    const __m512 x = _mm512_loadu_ps(p + j);
                    const __mmask16 bad = _mm512_fpclass_ps_mask(x, kNotFinite);
                    const __mmask16 good = static_cast<__mmask16>(~bad);
                    notFinite |= bad;
                    zeros |= _mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_EQ_OQ);
                    high = _mm512_mask_max_ps(high, good, x, high);
                    low = _mm512_mask_min_ps(low, good, x, low);
                    sums[0] = _mm512_add_pd(sums[0], _mm512_maskz_cvtps_pd(__mmask8(good), _mm256_loadu_ps(p + j)));
                    sums[1] = _mm512_add_pd(sums[1], _mm512_maskz_cvtps_pd(__mmask8(good >> 8), _mm256_loadu_ps(p + j + 8)));
                    count += __builtin_popcount(good);
                }
                Reduce(high, low, hi, lo);
                finite = notFinite == 0;
                zero = zeros != 0;
            } else {
                __m512d high = _mm512_set1_pd(-HUGE_VAL), low = _mm512_set1_pd(HUGE_VAL);
                __mmask8 notFinite = 0, zeros = 0;
#pragma GCC unroll 8
                for (int j = 0; j < kPiece; j += 16) {
                    for (int h = 0; h < 2; ++h) {
                        const __m512d x = _mm512_loadu_pd(p + j + 8 * h);
                        const __mmask8 bad = _mm512_fpclass_pd_mask(x, kNotFinite);
                        const __mmask8 good = static_cast<__mmask8>(~bad);
                        notFinite |= bad;
                        zeros |= _mm512_cmp_pd_mask(x, _mm512_setzero_pd(), _CMP_EQ_OQ);
                        high = _mm512_mask_max_pd(high, good, x, high);
                        low = _mm512_mask_min_pd(low, good, x, low);
                        sums[h] = _mm512_add_pd(sums[h], _mm512_maskz_mov_pd(good, x));
                        count += __builtin_popcount(good);
                    }
                }
                Reduce(high, low, hi, lo);
                finite = notFinite == 0;
                zero = zeros != 0;
            }
            if (zero && !s.m_zeroSeen)
                FindFirstZero(s, p, kPiece);
            // Of a zero and a zero of the other sign the lanes may keep
            // either: the leaf is found again as the wide build finds it.
            if (finite && zero && (hi == 0 || lo == 0)) {
                const CLeafExtremes::tLeaf f = FindPiece<Wide>(p, kPiece);
                hi = T(f.high);
                lo = T(f.low);
            }
            // A leaf without a finite value leaves the extremes as they were.
            s.m_max = hi > s.m_max ? hi : s.m_max;
            s.m_min = lo < s.m_min ? lo : s.m_min;
            s.m_count += count;
            s.m_position += kPiece;
            blocks[batched++] = CValueSummary::tBlock::Of(double(lo), double(hi), double(p[kPiece - 1]), finite);
            if (batched == kBatch || leaf + 1 == leaves) {
                if (summary)
                    summary->TakeLeaves(blocks, batched);
                batched = 0;
            }
        }
        _mm512_storeu_pd(s.m_lanes, sums[0]);
        _mm512_storeu_pd(s.m_lanes + 8, sums[1]);
    }

    // n values (a multiple of kLanes) from a lane boundary, as Aligned:
    // the whole leaves in one pass, a leaf begun or left unfinished as in
    // the wide build.
    template <class T>
    __attribute__((target("avx512f,avx512dq"))) static void AlignedWidest(CValueStatistics& s, const T* v, int64_t n,
                                                                         CValueSummary* summary)
    {
        int64_t i = 0;
        if (s.m_position % kPiece != 0) {
            i = std::min<int64_t>(n, kPiece - s.m_position % kPiece);
            Aligned<Wide>(s, v, i, summary);
        }
        const int64_t leaves = (n - i) / kPiece;
        if (leaves > 0)
            FusedLeaves(s, v + i, leaves, summary);
        i += leaves * kPiece;
        if (i < n)
            Aligned<Wide>(s, v + i, n - i, summary);
    }
#endif

    template <class T> static void AlignedNarrow(CValueStatistics& s, const T* v, int64_t n, CValueSummary* summary)
    {
        Aligned<Narrow>(s, v, n, summary);
    }

#if defined(__x86_64__) || defined(__i386__)
    template <class T>
    __attribute__((target("avx2"))) static void AlignedWide(CValueStatistics& s, const T* v, int64_t n,
                                                           CValueSummary* summary)
    {
        Aligned<Wide>(s, v, n, summary);
    }
#endif
};

CValueSummary* CValueStatistics::InStep(CValueSummary* summary) const
{
    return summary && (summary->Count() - m_position) % kPiece == 0 ? summary : nullptr;
}

bool CValueStatistics::TakeFindsLeafExtremes()
{
#if defined(__x86_64__) || defined(__i386__)
    return fw::WidestVectorsUsable();
#else
    return false;
#endif
}

template <class T> void CValueStatistics::Take(const T* values, int64_t n, CValueSummary* summary)
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    if (n <= 0)
        return;
    summary = InStep(summary);
    const int64_t head = std::min<int64_t>(n, (kLanes - m_position % kLanes) % kLanes);
    Scan::OneByOne(*this, values, head, summary);
    const int64_t middle = (n - head) / kLanes * kLanes;
#if defined(__x86_64__) || defined(__i386__)
    if (fw::WidestVectorsUsable())
        Scan::AlignedWidest(*this, values + head, middle, summary);
    else if (fw::WideVectorsUsable())
        Scan::AlignedWide(*this, values + head, middle, summary);
    else
#endif
        Scan::AlignedNarrow(*this, values + head, middle, summary);
    Scan::OneByOne(*this, values + head + middle, n - head - middle, summary);
}

template void CValueStatistics::Take<float>(const float*, int64_t, CValueSummary*);
template void CValueStatistics::Take<double>(const double*, int64_t, CValueSummary*);

template <class T> void CValueStatistics::FindLeafExtremes(const T* values, int64_t n, CLeafExtremes& into)
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    const int64_t leaves = std::max<int64_t>(n, 0) / kPiece;
    into.m_values = n;
    into.m_leaves.resize(size_t(leaves));
#if defined(__x86_64__) || defined(__i386__)
    if (fw::WideVectorsUsable()) {
        Scan::FindLeavesWide(values, leaves, into.m_leaves.data());
        return;
    }
#endif
    Scan::FindLeavesNarrow(values, leaves, into.m_leaves.data());
}

template <class T>
void CValueStatistics::TakeWithLeafExtremes(const T* values, int64_t n, const CLeafExtremes& found,
                                            CValueSummary* summary)
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    if (found.m_values != n || m_position % kPiece != 0) {
        Take(values, n, summary);
        return;
    }
    summary = InStep(summary);
    const int64_t leaves = static_cast<int64_t>(found.m_leaves.size());
#if defined(__x86_64__) || defined(__i386__)
    if (fw::WideVectorsUsable())
        Scan::TakeLeavesWide(*this, values, leaves, found.m_leaves.data(), summary);
    else
#endif
        Scan::TakeLeavesNarrow(*this, values, leaves, found.m_leaves.data(), summary);
    Take(values + leaves * kPiece, n - leaves * kPiece, summary);
}

template void CValueStatistics::FindLeafExtremes<float>(const float*, int64_t, CLeafExtremes&);
template void CValueStatistics::FindLeafExtremes<double>(const double*, int64_t, CLeafExtremes&);
template void CValueStatistics::TakeWithLeafExtremes<float>(const float*, int64_t, const CLeafExtremes&,
                                                            CValueSummary*);
template void CValueStatistics::TakeWithLeafExtremes<double>(const double*, int64_t, const CLeafExtremes&,
                                                             CValueSummary*);

bool CValueStatistics::Extremes(double& max, double& min) const
{
    if (m_count == 0)
        return false;
    max = m_max == 0.0 ? m_firstZero : m_max;
    min = m_min == 0.0 ? m_firstZero : m_min;
    return true;
}

double CValueStatistics::Sum() const
{
    double pairs[kLanes / 2];
    for (int i = 0; i < kLanes / 2; ++i)
        pairs[i] = m_lanes[2 * i] + m_lanes[2 * i + 1];
    const double quads[4] = {pairs[0] + pairs[1], pairs[2] + pairs[3], pairs[4] + pairs[5], pairs[6] + pairs[7]};
    return (quads[0] + quads[1]) + (quads[2] + quads[3]);
}

double CValueStatistics::Average() const
{
    if (m_count == 0)
        return HUGE_VAL;
    double average = Sum() / double(m_count);
    RoundToSevenDigits(average);
    return average;
}
