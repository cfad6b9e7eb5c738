#include "common/tank/TimeAxisSum.h"

#include "common/tank/TimeDataTank.h"
#include "framework/core/ParallelRun.h"
#include "framework/core/VectorWidth.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A piece is worth a thread from about this many times; a piece the
// rounding rule does not cover is added again time by time, so none is
// longer either.
constexpr int64_t kPieceTimes = int64_t(1) << 20;
// Fewer times than this left in the sum's binade are added one by one.
constexpr int64_t kRunTimes = int64_t(1) << 15;

// The binade [low, high) of a running sum, where every addition rounds to
// a multiple of the same unit. Only for a positive sum whose unit is a
// normal number and whose binade ends at a finite number.
struct tBinade {
    double low = 0.0;
    double high = 0.0;
    double halfUnit = 0.0;
};

std::optional<tBinade> BinadeOf(double sum)
{
    if (!(sum > 0.0) || !std::isfinite(sum))
        return std::nullopt;
    const int e = std::ilogb(sum);
    if (e < -1022 + 53 || e > 1022)
        return std::nullopt;
    return tBinade{std::ldexp(1.0, e), std::ldexp(1.0, e + 1), std::ldexp(1.0, e - 53)};
}

void AddInOrder(const CTimeDataTank& axis, int64_t from, int64_t to, tTimeAxisSum& into)
{
    double sum = into.sum;
    int64_t count = into.count;
    for (int64_t i = from; i < to; ++i) {
        const double t = axis.TimeAtIndex(static_cast<int>(i));
        if (std::isfinite(t)) {
            sum += t;
            ++count;
        }
    }
    into = {sum, count};
}

// Adds one by one until the sum has left the binade it was in, or for
// kRunTimes times; answers where it stopped.
int64_t AddNearBinadeEnd(const CTimeDataTank& axis, int64_t from, int64_t end, const std::optional<tBinade>& binade,
                         tTimeAxisSum& into)
{
    const int64_t to = std::min(end, from + kRunTimes);
    if (!binade) {
        AddInOrder(axis, from, to, into);
        return to;
    }
    for (int64_t i = from; i < to; ++i) {
        AddInOrder(axis, i, i + 1, into);
        if (into.sum >= binade->high)
            return i + 1;
    }
    return to;
}

struct tPieceSum {
    double rounded = 0.0; // the piece's times, each rounded to the unit
    bool covered = true;  // every time in [0, low), and no tie
};

#if defined(__x86_64__) || defined(__i386__)
struct tWideTimes {
    __m256d origin, step, low, halfUnit, magnitude, eight;
};

// Four times at `index` rounded to the unit into `lane`, as SumRoundedNarrow
// rounds them; `index` moves on by eight.
__attribute__((target("avx2"), always_inline)) inline void AddRoundedWide(const tWideTimes& w, __m256d& index,
                                                                           __m256d& lane, __m256d& ties)
{
    const __m256d t = _mm256_add_pd(w.origin, _mm256_mul_pd(index, w.step));
    index = _mm256_add_pd(index, w.eight);
    const __m256d rounded = _mm256_sub_pd(_mm256_add_pd(w.low, t), w.low);
    ties = _mm256_or_pd(ties, _mm256_cmp_pd(_mm256_and_pd(_mm256_sub_pd(t, rounded), w.magnitude), w.halfUnit, _CMP_EQ_OQ));
    lane = _mm256_add_pd(lane, rounded);
}

// The times from `from` on, eight at a time in four-lane vectors, as
// SumRoundedNarrow takes them four at a time; into `sum`, and answers
// where it stopped (fewer than eight before `to`).
__attribute__((target("avx2"))) int64_t SumRoundedWide(const CTimeDataTank& axis, int64_t from, int64_t to,
                                                       const tBinade& binade, tPieceSum& sum)
{
    const tWideTimes w{_mm256_set1_pd(axis.TimeOrigin()),
                       _mm256_set1_pd(axis.TimeStep()),
                       _mm256_set1_pd(binade.low),
                       _mm256_set1_pd(binade.halfUnit),
                       _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF)),
                       _mm256_set1_pd(8.0)};
    const double first = static_cast<double>(from);
    __m256d indexes[2] = {_mm256_set_pd(first + 3, first + 2, first + 1, first),
                          _mm256_set_pd(first + 7, first + 6, first + 5, first + 4)};
    __m256d lanes[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
    __m256d ties = _mm256_setzero_pd();
    int64_t i = from;
    for (; i + 8 <= to; i += 8) {
        AddRoundedWide(w, indexes[0], lanes[0], ties);
        AddRoundedWide(w, indexes[1], lanes[1], ties);
    }
    const __m256d both = _mm256_add_pd(lanes[0], lanes[1]);
    const __m128d half = _mm_add_pd(_mm256_castpd256_pd128(both), _mm256_extractf128_pd(both, 1));
    sum.rounded += _mm_cvtsd_f64(half) + _mm_cvtsd_f64(_mm_unpackhi_pd(half, half));
    sum.covered = sum.covered && _mm256_movemask_pd(ties) == 0;
    return i;
}

// Eight times at `index` rounded to the unit into `lane`, as
// AddRoundedWide rounds them; the largest distance of a time from its
// rounding goes to `farthest`. No time is farther than half a unit, and
// only a tie is that far, so one comparison at the end finds any.
__attribute__((target("avx512f,avx512dq"), always_inline)) inline void
AddRoundedWidest(__m512d origin, __m512d step, __m512d low, __m512d sixteen, __m512d& index, __m512d& lane,
                 __m512d& farthest)
{
    const __m512d t = _mm512_add_pd(origin, _mm512_mul_pd(index, step));
    index = _mm512_add_pd(index, sixteen);
    const __m512d rounded = _mm512_sub_pd(_mm512_add_pd(low, t), low);
    // The larger magnitude, its sign cleared.
    farthest = _mm512_mask_range_pd(farthest, __mmask8(0xFF), farthest, _mm512_sub_pd(t, rounded), 0x0B);
    lane = _mm512_add_pd(lane, rounded);
}

// The times from `from` on, sixteen at a time in eight-lane vectors, as
// SumRoundedWide takes them; into `sum`, and answers where it stopped
// (fewer than sixteen before `to`).
__attribute__((target("avx512f,avx512dq"))) int64_t SumRoundedWidest(const CTimeDataTank& axis, int64_t from,
                                                                     int64_t to, const tBinade& binade,
                                                                     tPieceSum& sum)
{
    const __m512d origin = _mm512_set1_pd(axis.TimeOrigin());
    const __m512d step = _mm512_set1_pd(axis.TimeStep());
    const __m512d low = _mm512_set1_pd(binade.low);
    const __m512d sixteen = _mm512_set1_pd(16.0);
    const double first = static_cast<double>(from);
    const __m512d ramp = _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0);
    __m512d indexes[2] = {_mm512_add_pd(_mm512_set1_pd(first), ramp), _mm512_add_pd(_mm512_set1_pd(first + 8), ramp)};
    __m512d lanes[2] = {_mm512_setzero_pd(), _mm512_setzero_pd()};
    __m512d farthest[2] = {_mm512_setzero_pd(), _mm512_setzero_pd()};
    int64_t i = from;
    for (; i + 16 <= to; i += 16) {
        AddRoundedWidest(origin, step, low, sixteen, indexes[0], lanes[0], farthest[0]);
        AddRoundedWidest(origin, step, low, sixteen, indexes[1], lanes[1], farthest[1]);
    }
    alignas(64) double added[8];
    alignas(64) double far[2][8];
    _mm512_store_pd(added, _mm512_add_pd(lanes[0], lanes[1]));
    _mm512_store_pd(far[0], farthest[0]);
    _mm512_store_pd(far[1], farthest[1]);
    double rounded = 0.0;
    bool covered = true;
    for (int k = 0; k < 8; ++k) {
        rounded += added[k];
        covered = covered && far[0][k] < binade.halfUnit && far[1][k] < binade.halfUnit;
    }
    sum.rounded += rounded;
    sum.covered = sum.covered && covered;
    return i;
}

#endif

// The times [from, to), all in [0, low), each rounded to the unit and
// added.
tPieceSum SumRoundedNarrow(const CTimeDataTank& axis, int64_t from, int64_t to, const tBinade& binade)
{
    // The times as TimeAtIndex works them out (origin + index * step), two
    // at once; the indexes run as doubles, exact far beyond any count.
    const __m128d origin = _mm_set1_pd(axis.TimeOrigin());
    const __m128d step = _mm_set1_pd(axis.TimeStep());
    const __m128d low = _mm_set1_pd(binade.low);
    const __m128d halfUnit = _mm_set1_pd(binade.halfUnit);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d four = _mm_set1_pd(4.0);
    const double first = static_cast<double>(from);
    __m128d indexes[2] = {_mm_set_pd(first + 1, first), _mm_set_pd(first + 3, first + 2)};
    // Multiples of the unit whose total stays below `high` add up exactly,
    // in any order: four sums keep the additions from waiting on each other.
    __m128d lanes[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
    __m128d ties = _mm_setzero_pd();
    const auto add = [&](__m128d& index, __m128d& lane) {
        const __m128d t = _mm_add_pd(origin, _mm_mul_pd(index, step));
        index = _mm_add_pd(index, four);
        // low + t lies in low's binade, so this is t rounded to the unit as
        // S + t would round it; an exact half unit rounds to even, which
        // depends on S.
        const __m128d rounded = _mm_sub_pd(_mm_add_pd(low, t), low);
        ties = _mm_or_pd(ties, _mm_cmpeq_pd(_mm_and_pd(_mm_sub_pd(t, rounded), magnitude), halfUnit));
        lane = _mm_add_pd(lane, rounded);
    };
    int64_t i = from;
    for (; i + 4 <= to; i += 4) {
        add(indexes[0], lanes[0]);
        add(indexes[1], lanes[1]);
    }
    const __m128d both = _mm_add_pd(lanes[0], lanes[1]);
    double rounded = _mm_cvtsd_f64(both) + _mm_cvtsd_f64(_mm_unpackhi_pd(both, both));
    bool covered = _mm_movemask_pd(ties) == 0;
    for (; i < to; ++i) {
        const double t = axis.TimeAtIndex(static_cast<int>(i));
        const double r = (binade.low + t) - binade.low;
        covered = covered && std::fabs(t - r) != binade.halfUnit;
        rounded += r;
    }
    return {rounded, covered};
}

// The times of an axis that does not fall (a step not below zero) are in
// [0, low) when the first and the last are.
tPieceSum SumRoundedTimes(const CTimeDataTank& axis, int64_t from, int64_t to, const tBinade& binade)
{
    if (from >= to)
        return {};
    if (!(axis.TimeStep() >= 0.0) || !(axis.TimeAtIndex(static_cast<int>(from)) >= 0.0) || !(axis.TimeAtIndex(static_cast<int>(to - 1)) < binade.low))
        return {0.0, false};
#if defined(__x86_64__) || defined(__i386__)
    if (fw::WideVectorsUsable()) {
        // Multiples of the unit below `high` add up exactly in any order.
        tPieceSum wide;
        const int64_t rest = fw::WidestVectorsUsable() ? SumRoundedWidest(axis, from, to, binade, wide)
                                                   : SumRoundedWide(axis, from, to, binade, wide);
        const tPieceSum tail = SumRoundedNarrow(axis, rest, to, binade);
        return {wide.rounded + tail.rounded, wide.covered && tail.covered};
    }
#endif
    return SumRoundedNarrow(axis, from, to, binade);
}

// How many times from `first` keep the sum below `high`, by the closed
// form of an evenly sampled axis (at most `most`); 0 when the axis falls.
int64_t TimesBelow(double sum, double first, double step, double high, int64_t most)
{
    if (!(first >= 0.0) || !(step >= 0.0) || !(sum < high))
        return 0;
    const long double room = static_cast<long double>(high) - sum;
    const auto added = [&](int64_t n) {
        const long double times = static_cast<long double>(n);
        return times * first + static_cast<long double>(step) * times * (times - 1) / 2;
    };
    if (added(most) < room)
        return most;
    int64_t below = 0;
    int64_t above = most;
    while (above - below > 1) {
        const int64_t mid = below + (above - below) / 2;
        (added(mid) < room ? below : above) = mid;
    }
    return below;
}

// Adds [from, to), all in `binade` as far as the closed form knows, in
// pieces at once; answers where the sum is up to. A piece outside the
// rule is added one by one and ends the call: the sum may have left its
// binade there.
int64_t AddInPieces(const CTimeDataTank& axis, int64_t from, int64_t to, const tBinade& binade, unsigned threads,
                    tTimeAxisSum& into)
{
    const size_t pieces = static_cast<size_t>((to - from + kPieceTimes - 1) / kPieceTimes);
    const auto pieceStart = [&](size_t i) { return from + static_cast<int64_t>(i) * kPieceTimes; };
    const auto pieceEnd = [&](size_t i) { return std::min(to, pieceStart(i) + kPieceTimes); };
    std::vector<tPieceSum> sums(pieces);
    fw::RunInParallel(
        pieces, threads, [&](size_t i) { sums[i] = SumRoundedTimes(axis, pieceStart(i), pieceEnd(i), binade); },
        [](size_t) {});
    for (size_t i = 0; i < pieces; ++i) {
        const double next = into.sum + sums[i].rounded;
        if (!sums[i].covered || !(next < binade.high)) {
            AddInOrder(axis, pieceStart(i), pieceEnd(i), into);
            return pieceEnd(i);
        }
        into.sum = next;
        into.count += pieceEnd(i) - pieceStart(i);
    }
    return to;
}

} // namespace

tTimeAxisSum SumTimeAxis(const CTimeDataTank& axis, int64_t first, int64_t end, unsigned threads)
{
    tTimeAxisSum total;
    for (int64_t k = first; k < end;) {
        const std::optional<tBinade> binade = BinadeOf(total.sum);
        const int64_t left = end - k;
        const int64_t times =
            binade ? TimesBelow(total.sum, axis.TimeAtIndex(static_cast<int>(k)), axis.TimeStep(), binade->high, left)
                   : 0;
        // The closed form's sum differs from the rounded one in its last
        // bits: where it says the binade ends, the pieces stop short of it.
        const int64_t span = times < left ? times - (256 + times / 4096) : times;
        if (span < kRunTimes)
            k = AddNearBinadeEnd(axis, k, end, binade, total);
        else
            k = AddInPieces(axis, k, k + span, *binade, threads, total);
    }
    return total;
}
