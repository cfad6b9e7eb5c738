/*
 * Reads a run of tank values in order and reduces it to a maximum, minimum, average, copied block
 * or summary. The base class works value by value through ReadNext and ReadBlock; the typed
 * cursors scan contiguous memory, with ForEachRun cutting a request into runs and LoadMore
 * supplying the next one; the time cursor asks its tank by index. Init has to come first, because
 * it sets the read position and the first index that SeekRangeStart counts from. The range
 * operations share that one read position, so their results depend on what was read before. A
 * preset range can stand in for the extremes, and attached summaries can be filled or read on the
 * way.
 */
#include "common/tank/ZELDataPtr.h"

#include "common/base/ValueFormat.h"
#include "common/tank/TimeAxisSum.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ValueStatistics.h"
#include "common/tank/ValueSummary.h"
#include "framework/core/ParallelRun.h"

#include <algorithm>
#include <limits>
#include <optional>

// The typed cursors name CZELDataPtr as their base here although they derive from it through
// CZELTypePtr<T>, which declares no dynamic creation of its own.
FW_IMPLEMENT_DYNCREATE(CZELDataPtr, fw::CObject)
FW_IMPLEMENT_DYNCREATE(CZELShortPtr, CZELDataPtr)
FW_IMPLEMENT_DYNCREATE(CZELLongPtr, CZELDataPtr)
FW_IMPLEMENT_DYNCREATE(CZELUnLongPtr, CZELDataPtr)
FW_IMPLEMENT_DYNCREATE(CZELFloatPtr, CZELDataPtr)
FW_IMPLEMENT_DYNCREATE(CZELDoublePtr, CZELDataPtr)
FW_IMPLEMENT_DYNCREATE(CZELDatePtr, CZELDataPtr)
FW_IMPLEMENT_DYNCREATE(CZELTimePtr, CZELDataPtr)

namespace {

bool BothFinite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Running extremes of the values found so far.
struct Extremes {
    bool found = false;
    double max = 0.0;
    double min = 0.0;

    // The first value sets both ends, so the 0.0 starting values never leak into a result: -5
    // followed by -2 gives max -2 and min -5, not max 0. On a tie the earlier value stays, which
    // matters for +0 and -0.
    void Take(double v)
    {
        if (!found) {
            max = min = v;
            found = true;
        } else {
            max = std::max(max, v);
            min = std::min(min, v);
        }
    }

    // Hands the extremes out when any value was found.
    bool Give(double& outMax, double& outMin) const
    {
        // Without a value the caller's variables are left as they were, so they mean something
        // only after true.
        if (found) {
            outMax = max;
            outMin = min;
        }
        return found;
    }
};

// A preset range answers a maximum/minimum request in place of the values:
// nothing when no range is preset, else whether the preset range is usable.
std::optional<bool> PresetMaxMin(bool preset, double presetMax, double presetMin, double& max, double& min)
{
    if (!preset)
        return std::nullopt;
    // The optional has three outcomes: empty means "go and read the values", false means a range
    // is preset but cannot be used, true means max and min are filled. Callers return the inner
    // bool at once and do not fall back to the values.
    if (!BothFinite(presetMax, presetMin))
        return false;
    max = presetMax;
    min = presetMin;
    return true;
}

// Starts a search above a threshold from the preset range; false when the
// preset range leaves nothing to find.
bool SeedFromPreset(double presetMax, double presetMin, double threshold, double& max, double& min, Extremes& e)
{
    if (!BothFinite(presetMax, presetMin) || threshold >= presetMax)
        return false;
    max = presetMax;
    // With a preset of 2 to 10 and threshold 1, the search starts from 10 and 2, and a value of 12
    // still widens the maximum to 12. With threshold 5 the minimum above it is unknown, so e stays
    // empty and both extremes come from the values read.
    if (threshold < presetMin) {
        min = presetMin;
        e = {true, max, min};
    }
    return true;
}

} // namespace

// --- CZELDataPtr: the generic forms, value by value through ReadNext --------

CZELDataPtr::CZELDataPtr() = default;
CZELDataPtr::~CZELDataPtr() = default;

// The base class keeps just the range; a derived Init calls this first and then takes the source
// itself.
void CZELDataPtr::Init(void* /*source*/, int start, int count)
{
    m_firstIndex = start;
    m_count = count;
}

// The range is stored unchecked; whether it is finite is tested when a maximum or minimum is asked
// for.
void CZELDataPtr::SetPreset(bool flag, double max, double min)
{
    m_preset = flag ? 1 : 0;
    m_presetMax = max;
    m_presetMin = min;
}

bool CZELDataPtr::SeekRangeStart(int start)
{
    if (start < m_firstIndex)
        return false;
    // The move is relative to the present read position, not to the start of the values. With
    // first index 100 and start 130 it goes 30 values on, and a second call would go another 30,
    // so an operation must seek exactly once.
    Skip(int64_t(start) - m_firstIndex);
    return true;
}

bool CZELDataPtr::MaxMinAbove(int start, int count, double& max, double& min, double threshold)
{
    if (!SeekRangeStart(start))
        return false;
    Extremes e;
    if (m_preset && !SeedFromPreset(m_presetMax, m_presetMin, threshold, max, min, e))
        return false;
    for (int i = 0; i < count; ++i) {
        double v;
        // ReadNext stands first in the condition because it also moves the cursor; the threshold
        // itself does not count as above.
        if (ReadNext(v) && v > threshold)
            e.Take(v);
    }
    return e.Give(max, min);
}

bool CZELDataPtr::MaxMin(int start, int count, double& max, double& min)
{
    if (!SeekRangeStart(start))
        return false;
    // The seek comes before the preset, so a start before the first index fails even when a preset
    // could have answered.
    if (const auto preset = PresetMaxMin(m_preset, m_presetMax, m_presetMin, max, min))
        return *preset;
    Extremes e;
    for (int i = 0; i < count; ++i) {
        double v;
        if (ReadNext(v))
            e.Take(v);
    }
    return e.Give(max, min);
}

bool CZELDataPtr::Average(int start, int count, double& average)
{
    average = HUGE_VAL;
    if (!SeekRangeStart(start))
        return false;
    double sum = 0.0;
    int64_t n = 0;
    // In blocks, as ReadNext would hand the values out: the time axis of a
    // long recording is averaged at every open.
    constexpr int kChunk = 1024;
    double values[kChunk];
    uint8_t valid[kChunk];
    for (int left = count; left > 0;) {
        const int got = ReadBlock(values, valid, std::min(kChunk, left));
        // A typed cursor returns 0 once its values have run out, which would otherwise keep this
        // loop going for ever. The base ReadBlock returns the full count and marks the missing
        // values invalid instead.
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i) {
            if (valid[i]) {
                sum += values[i];
                ++n;
            }
        }
        left -= got;
    }
    if (n == 0)
        return false;
    average = sum / double(n);
    return true;
}

bool CZELDataPtr::MaxMinAverage(int start, int count, double& max, double& min, double& average)
{
    average = HUGE_VAL;
    if (!SeekRangeStart(start))
        return false;
    Extremes e;
    double sum = 0.0;
    int64_t n = 0;
    for (int i = 0; i < count; ++i) {
        double v;
        if (ReadNext(v)) {
            e.Take(v);
            sum += v;
            ++n;
        }
    }
    // The average is set before the preset is looked at, since a preset replaces the extremes but
    // not the average. The return value speaks for the extremes alone, so the average can be good
    // when the result is false.
    if (n > 0)
        average = sum / double(n);
    if (const auto preset = PresetMaxMin(m_preset, m_presetMax, m_presetMin, max, min))
        return *preset;
    return e.Give(max, min);
}

// A plain CZELDataPtr has no values to offer, so its reading loops find nothing valid; derived
// cursors supply the real reading.
bool CZELDataPtr::ReadNext(double& value)
{
    value = HUGE_VAL;
    return false;
}

bool CZELDataPtr::IsCurrentValid() { return false; }

double CZELDataPtr::GetAt(int /*index*/) { return HUGE_VAL; }

int CZELDataPtr::ReadBlock(double* values, uint8_t* valid, int n)
{
    // Invalid values keep their place in the block with a flag of 0, so position i in both arrays
    // is the i-th value read.
    for (int i = 0; i < n; ++i)
        valid[i] = ReadNext(values[i]) ? 1 : 0;
    return std::max(n, 0);
}

int CZELDataPtr::SummariseNext(CValueSummary& into, int n)
{
    constexpr int kChunk = 1024;
    double values[kChunk];
    uint8_t valid[kChunk];
    const uint64_t truncations = into.Truncations();
    int taken = 0;
    while (taken < n) {
        const int got = ReadBlock(values, valid, std::min(kChunk, n - taken));
        // Reading can itself load a window and truncate the summary, so the check sits between the
        // read and the append. The block just read is then dropped: the cursor has moved past it,
        // but it is not in the count returned.
        if (got <= 0 || into.Truncations() != truncations)
            break;
        into.Append(values, valid, got);
        taken += got;
    }
    return taken;
}

int CZELDataPtr::ReadExtremes(CValueSummary::tBlock& out, int n)
{
    constexpr int kChunk = 256;
    double values[kChunk];
    uint8_t valid[kChunk];
    int taken = 0;
    while (taken < n) {
        const int got = ReadBlock(values, valid, std::min(kChunk, n - taken));
        if (got <= 0)
            break;
        CValueSummary::tBlock part = CValueSummary::Extremes(values, got, true, 0.0);
        // The scan above judges the values by being finite, while a cursor may call a finite value
        // invalid. The flags catch that case, and one invalid value makes the whole part unusable.
        if (std::find(valid, valid + got, uint8_t{0}) != valid + got)
            part.MarkUnusable();
        // The first part is assigned rather than combined because `out` holds nothing meaningful
        // yet; when nothing is read it stays untouched.
        if (taken == 0)
            out = part;
        else
            CValueSummary::Combine(out, part);
        taken += got;
    }
    return taken;
}

void CZELDataPtr::Skip(int64_t n)
{
    double ignored;
    // Passing over values costs as much as reading them here, so cursors that can jump override
    // this.
    for (int64_t i = 0; i < n; ++i)
        ReadNext(ignored);
}

// --- CZELTypePtr<T>: span kernels --------------------------------------------

namespace {

// The starting ends are reversed, so a valid value replaces them or equals them. They are not a
// result in themselves: `any` tells whether a valid value was seen.
template <class T> struct SpanExtremes {
    bool any = false;
    T hi = std::numeric_limits<T>::lowest();
    T lo = std::numeric_limits<T>::max();
};

// Branch-free so that the compiler can keep it in vector registers: the
// float scan is what graph drawing over long recordings waits on.
template <class T, bool CheckFinite, bool Above>
SpanExtremes<T> ScanExtremes(const T* p, const T* e, T marker, double threshold)
{
    SpanExtremes<T> r;
    if constexpr (CheckFinite) {
        r.hi = -std::numeric_limits<T>::infinity();
        r.lo = std::numeric_limits<T>::infinity();
    }
    bool any = false;
    T hi = r.hi;
    T lo = r.lo;
    for (; p != e; ++p) {
        const T v = *p;
        bool ok;
        // NaN fails every comparison and infinity exceeds the largest finite value, so this one
        // test rejects both without a branch. The marker plays no part in this variant.
        if constexpr (CheckFinite)
            ok = std::fabs(v) <= std::numeric_limits<T>::max();
        else
            ok = v != marker;
        if constexpr (Above)
            ok = ok && static_cast<double>(v) > threshold;
        any |= ok;
        // The strict comparisons keep the zero met first when +0 and -0 both occur.
        // WalkSummaryBlocks relies on the same rule when it leaves blocks with a zero extreme to
        // be read value by value.
        hi = (ok && v > hi) ? v : hi;
        lo = (ok && v < lo) ? v : lo;
    }
    r.any = any;
    r.hi = hi;
    r.lo = lo;
    return r;
}

// The values other than the marker one after the other (float and double
// cursors that take finite values add in lanes: CValueStatistics).
template <class T> void SumValid(const T* p, const T* e, T marker, double& sum, int64_t& n)
{
    // Working on local copies spares a write through the references for each value; the totals
    // carry over from run to run.
    double s = sum;
    int64_t k = n;
    for (; p != e; ++p) {
        if (*p != marker) {
            s += static_cast<double>(*p);
            ++k;
        }
    }
    sum = s;
    n = k;
}

// The extremes and the sum together, so that a long recording is read once
// for its statistics; an invalid value adds 0.0, which leaves the sum as
// SumValid gives it.
template <class T>
void TakeSpanAndSum(Extremes& into, const T* p, const T* e, T marker, double& sum, int64_t& n)
{
    T hi = std::numeric_limits<T>::lowest();
    T lo = std::numeric_limits<T>::max();
    bool any = false;
    double s = sum;
    int64_t k = n;
    for (; p != e; ++p) {
        const T v = *p;
        const bool ok = v != marker;
        any |= ok;
        hi = (ok && v > hi) ? v : hi;
        lo = (ok && v < lo) ? v : lo;
        s += ok ? static_cast<double>(v) : 0.0;
        k += ok ? 1 : 0;
    }
    sum = s;
    n = k;
    // Two values are enough to merge a run: for 3, 7, 5 the first Take offers 7 and the second 3,
    // giving max 7 and min 3. A run without a valid value must be left out, or the reversed
    // starting ends would get in.
    if (any) {
        into.Take(static_cast<double>(hi));
        into.Take(static_cast<double>(lo));
    }
}

// Turns the run-time choice of validity test into a compile-time one, once per run instead of once
// per value. Integer types are kept out of the finite variant because they have no infinity to
// start from.
template <class T, bool Above>
SpanExtremes<T> Scan(const T* p, const T* e, T marker, bool checkFinite, double threshold)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (checkFinite)
            return ScanExtremes<T, true, Above>(p, e, marker, threshold);
    }
    return ScanExtremes<T, false, Above>(p, e, marker, threshold);
}

template <class T, bool Above>
void TakeSpan(Extremes& into, const T* p, const T* e, T marker, bool checkFinite, double threshold)
{
    const auto r = Scan<T, Above>(p, e, marker, checkFinite, threshold);
    if (r.any) {
        into.Take(static_cast<double>(r.hi));
        into.Take(static_cast<double>(r.lo));
    }
}

} // namespace

template <class T>
CZELTypePtr<T>::CZELTypePtr(T emptyMarker, bool checkFinite)
    : m_emptyMarker(emptyMarker), m_checkFinite(checkFinite)
{
}

template <class T> void CZELTypePtr<T>::Init(void* source, int start, int count)
{
    CZELDataPtr::Init(source, start, count);
    m_pValue = static_cast<const T*>(source);
    // A negative count gives an empty run. With a null source both pointers are null and thus
    // equal, which the reading methods take as a run that is used up.
    m_pEnd = m_pValue ? m_pValue + std::max(count, 0) : nullptr;
}

template <class T> void CZELTypePtr<T>::SetEmptyMarker(T marker) { m_emptyMarker = marker; }

// An override that answers true must leave at least one value in the run: ReadNext and
// IsCurrentValid dereference m_pValue straight afterwards, and ForEachRun makes no progress on an
// empty run.
template <class T> bool CZELTypePtr<T>::LoadMore() { return false; }

// If a window cursor holds 1000 values at a time, a count of 2500 from a window's start is visited
// as 1000, 1000 and 500. The next window is loaded only when values are still wanted, so stopping
// exactly at a window's end loads nothing. When the values end early the walk just stops, so
// callers that need the number read must add up the runs.
template <class T> template <class Visit> void CZELTypePtr<T>::ForEachRun(int64_t count, Visit&& visit)
{
    while (count > 0) {
        if (m_pValue == m_pEnd && !LoadMore())
            return;
        const int64_t k = std::min<int64_t>(count, m_pEnd - m_pValue);
        visit(m_pValue, m_pValue + k);
        m_pValue += k;
        count -= k;
    }
}

template <class T> void CZELTypePtr<T>::Skip(int64_t n)
{
    // Running past the end leaves the cursor at the end, and later reads then find nothing.
    ForEachRun(n, [](const T*, const T*) {});
}


template <class T>
bool CZELTypePtr<T>::MaxMinAbove(int start, int count, double& max, double& min, double threshold)
{
    if (!SeekRangeStart(start))
        return false;
    Extremes e;
    if (m_preset && !SeedFromPreset(m_presetMax, m_presetMin, threshold, max, min, e))
        return false;
    ForEachRun(std::max(count, 0), [&](const T* first, const T* last) {
        TakeSpan<T, true>(e, first, last, m_emptyMarker, m_checkFinite, threshold);
    });
    return e.Give(max, min);
}

template <class T> bool CZELTypePtr<T>::MaxMin(int start, int count, double& max, double& min)
{
    if (!SeekRangeStart(start))
        return false;
    if (const auto preset = PresetMaxMin(m_preset, m_presetMax, m_presetMin, max, min))
        return *preset;
    Extremes e;
    // Reads k values from wherever the cursor stands, so it serves both for a whole range and for
    // the gaps between summary blocks. WalkSummaryBlocks calls it for a gap before it skips the
    // following block, which keeps the position in step.
    const auto scan = [&](int64_t k) {
        ForEachRun(k, [&](const T* first, const T* last) {
            TakeSpan<T, false>(e, first, last, m_emptyMarker, m_checkFinite, 0.0);
        });
    };
    // Summary blocks are judged by whether their values are finite, so cursors that go by an empty
    // marker, dates included, read the values. If the smallest blocks held 64 values and no larger
    // one fitted, a range from 10 to 199 would read 54 values, take the blocks at 64 and 128, and
    // read the last 8.
    if (m_read && std::is_floating_point_v<T> && m_checkFinite) {
        const auto block = [&](const CValueSummary::tBlock& b) {
            e.Take(b.high);
            e.Take(b.low);
        };
        WalkSummaryBlocks(start, count, block, scan);
    } else {
        scan(std::max(count, 0));
    }
    return e.Give(max, min);
}

template <class T> bool CZELTypePtr<T>::TakeFiniteStatistics(int start, int count, CValueStatistics& into)
{
    if (!SeekRangeStart(start))
        return false;
    // Filling requires the summary to end exactly at `start`; appending from elsewhere would leave
    // a gap or repeat values, and every later block would then describe the wrong indices.
    CValueSummary* summary = m_fill && m_fill->Count() == start ? m_fill : nullptr;
    const uint64_t truncations = summary ? summary->Truncations() : 0;
    ForEachRun(std::max(count, 0), [&](const T* first, const T* last) {
        // A window load that changed values already summarised ends the
        // summary's part: it goes on from where it stands when next asked.
        if (summary && summary->Truncations() != truncations)
            summary = nullptr;
        // The callers choose this path with an ordinary `if`, so the body is compiled for the
        // integer types too; the guard leaves out a call they do not need.
        if constexpr (std::is_floating_point_v<T>)
            into.Take(first, last - first, summary);
    });
    return true;
}

template <class T> bool CZELTypePtr<T>::Average(int start, int count, double& average)
{
    average = HUGE_VAL;
    if (std::is_floating_point_v<T> && m_checkFinite) {
        CValueStatistics stats;
        // TakeFiniteStatistics does its own seek. This path therefore must not call SeekRangeStart
        // as well, or the offset would be applied twice.
        if (!TakeFiniteStatistics(start, count, stats) || stats.Count() == 0)
            return false;
        average = stats.Average();
        return true;
    }
    if (!SeekRangeStart(start))
        return false;
    double sum = 0.0;
    int64_t n = 0;
    ForEachRun(std::max(count, 0), [&](const T* first, const T* last) {
        SumValid<T>(first, last, m_emptyMarker, sum, n);
    });
    if (n == 0)
        return false;
    average = sum / double(n);
    RoundToSevenDigits(average);
    return true;
}

template <class T>
bool CZELTypePtr<T>::MaxMinAverage(int start, int count, double& max, double& min, double& average)
{
    average = HUGE_VAL;
    if (std::is_floating_point_v<T> && m_checkFinite) {
        CValueStatistics stats;
        if (!TakeFiniteStatistics(start, count, stats))
            return false;
        average = stats.Average();
        // The preset is consulted after the pass, so the average is still taken and an attached
        // summary is still filled.
        if (const auto preset = PresetMaxMin(m_preset, m_presetMax, m_presetMin, max, min))
            return *preset;
        return stats.Extremes(max, min);
    }
    if (!SeekRangeStart(start))
        return false;
    Extremes e;
    double sum = 0.0;
    int64_t n = 0;
    ForEachRun(std::max(count, 0), [&](const T* first, const T* last) {
        TakeSpanAndSum<T>(e, first, last, m_emptyMarker, sum, n);
    });
    if (n > 0) {
        average = sum / double(n);
        RoundToSevenDigits(average);
    }
    if (const auto preset = PresetMaxMin(m_preset, m_presetMax, m_presetMin, max, min))
        return *preset;
    return e.Give(max, min);
}

template <class T> bool CZELTypePtr<T>::ReadNext(double& value)
{
    // False can mean the end of the values or merely an invalid one. At the end the value is
    // HUGE_VAL; an invalid value is handed out as stored and the cursor moves on. Loops must
    // therefore count values and not stop at the first false.
    if (m_pValue == m_pEnd && !LoadMore()) {
        value = HUGE_VAL;
        return false;
    }
    const T v = *m_pValue++;
    value = static_cast<double>(v);
    return IsValid(v);
}

template <class T> bool CZELTypePtr<T>::IsCurrentValid()
{
    if (m_pValue == m_pEnd && !LoadMore())
        return false;
    return IsValid(*m_pValue);
}

template <class T> double CZELTypePtr<T>::GetAt(int index)
{
    if (index < 0 || index >= m_pEnd - m_pValue)
        return HUGE_VAL;
    return static_cast<double>(m_pValue[index]);
}

template <class T>
template <class Append>
int CZELTypePtr<T>::SummariseRuns(CValueSummary& into, int n, Append&& append)
{
    // A summary that starts truncating has come to its end: the runs after
    // that are left for the caller to see as not taken.
    const uint64_t truncations = into.Truncations();
    // ForEachRun cannot be stopped from inside, so the flag makes the remaining visits do nothing
    // while the cursor still moves on. With three runs of 1000 and a truncation while the third
    // loads, the result is 2000 but the read position is 3000 further.
    bool stopped = false;
    int taken = 0;
    ForEachRun(std::max(n, 0), [&](const T* first, const T* last) {
        stopped = stopped || into.Truncations() != truncations;
        if (stopped)
            return;
        const int count = static_cast<int>(last - first);
        append(first, count);
        taken += count;
    });
    return taken;
}

template <class T> int CZELTypePtr<T>::SummariseNext(CValueSummary& into, int n)
{
    return SummariseRuns(into, n, [&](const T* first, int count) {
        into.AppendRun(first, count, m_checkFinite, m_emptyMarker);
    });
}

template <class T> int CZELTypePtr<T>::SummariseStored(CValueSummary& into, int n, double divisor)
{
    return SummariseRuns(into, n, [&](const T* first, int count) {
        into.AppendStored(first, count, m_checkFinite, m_emptyMarker, divisor);
    });
}

template <class T> int CZELTypePtr<T>::ReadExtremes(CValueSummary::tBlock& out, int n)
{
    int taken = 0;
    ForEachRun(std::max(n, 0), [&](const T* first, const T* last) {
        const int count = static_cast<int>(last - first);
        const CValueSummary::tBlock part = CValueSummary::Extremes(first, count, m_checkFinite, m_emptyMarker);
        // Runs are combined in reading order because the block also carries the last value.
        // `taken` is still 0 for the first run alone, as ForEachRun hands out no empty runs when
        // LoadMore keeps its rule.
        if (taken == 0)
            out = part;
        else
            CValueSummary::Combine(out, part);
        taken += count;
    });
    return taken;
}

template <class T> int CZELTypePtr<T>::ReadBlock(double* values, uint8_t* valid, int n)
{
    // Locals, so that the stores into `valid` (bytes may alias anything)
    // do not reload the cursor's settings for every value.
    const bool checkFinite = m_checkFinite;
    const T marker = m_emptyMarker;
    int done = 0;
    ForEachRun(std::max(n, 0), [&](const T* first, const T* last) {
        const int count = static_cast<int>(last - first);
        // Each run is written behind the one before it. If the values end early, the entries from
        // the returned count on are left unwritten.
        double* out = values + done;
        uint8_t* ok = valid + done;
        if (checkFinite) {
            for (int i = 0; i < count; ++i) {
                const double v = static_cast<double>(first[i]);
                out[i] = v;
                ok[i] = std::isfinite(v) ? 1 : 0;
            }
        } else {
            for (int i = 0; i < count; ++i) {
                out[i] = static_cast<double>(first[i]);
                ok[i] = first[i] != marker ? 1 : 0;
            }
        }
        done += count;
    });
    return done;
}

// The member bodies live in this source file, so a further value type needs a line here as well as
// its extern declaration in the header, or its users will not link.
template class CZELTypePtr<int16_t>;
template class CZELTypePtr<int32_t>;
template class CZELTypePtr<uint32_t>;
template class CZELTypePtr<float>;
template class CZELTypePtr<double>;

// --- leaves ------------------------------------------------------------------

CZELShortPtr::CZELShortPtr() : CZELTypePtr<int16_t>(int16_t(-32768), false) {}
CZELLongPtr::CZELLongPtr() : CZELTypePtr<int32_t>(0, false) {}
// The marker is the largest value of the type, which is also where a scan's low end starts; the
// `any` flag is what tells an empty run from a real result.
CZELUnLongPtr::CZELUnLongPtr() : CZELTypePtr<uint32_t>(0xFFFFFFFFu, false) {}
// With the finite check on, IsValid ignores the marker, so NaN and both infinities count as empty,
// not just HUGE_VALF. The double cursor works the same way.
CZELFloatPtr::CZELFloatPtr() : CZELTypePtr<float>(HUGE_VALF, true) {}
CZELDoublePtr::CZELDoublePtr() : CZELTypePtr<double>(HUGE_VAL, true) {}
CZELDatePtr::CZELDatePtr() : CZELTypePtr<double>(0.0, false) {}

// --- CZELTimePtr -----------------------------------------------------------------

CZELTimePtr::CZELTimePtr() = default;

void CZELTimePtr::Init(void* source, int start, int count)
{
    CZELDataPtr::Init(source, start, count);
    m_tank = static_cast<CTimeDataTank*>(source);
    // m_index is a tank index rather than an offset into the run, and SeekRangeStart moves it on
    // from here.
    m_index = m_tank ? m_tank->GetAccessorStart() : start;
}

bool CZELTimePtr::MaxMin(int start, int count, double& max, double& min)
{
    if (const auto preset = PresetMaxMin(m_preset, m_presetMax, m_presetMin, max, min))
        return *preset;
    if (!m_tank)
        return false;
    // Only the two ends are read: start 100 and count 50 ask for indices 100 and 149, so count
    // must be at least 1. The read position is neither used nor moved, which lets MaxMinAverage
    // call this first and seek afterwards.
    min = m_tank->GetValue(start);
    max = m_tank->GetValue(start + count - 1);
    return true;
}

bool CZELTimePtr::MaxMinAverage(int start, int count, double& max, double& min, double& average)
{
    // The extremes are the ends; only the average reads the values.
    const bool found = MaxMin(start, count, max, min);
    if (!m_tank) {
        // Without a tank every read is invalid, so this leaves the average at HUGE_VAL.
        CZELDataPtr::Average(start, count, average);
        return found;
    }
    average = HUGE_VAL;
    if (!SeekRangeStart(start))
        return found;
    const int64_t first = m_index;
    // The range is cut at the end of the tank's data. Starting at 1000 with 980 values gives an
    // end of 980, and the max in the next line turns that into the empty range 1000 to 1000
    // instead of a backward one.
    const int64_t end = std::min<int64_t>(first + std::max(count, 0), m_tank->GetDataCount());
    const tTimeAxisSum sum = SumTimeAxis(*m_tank, first, std::max(first, end), m_threads == 0 ? fw::CoreCount() : m_threads);
    // The sum reads the tank directly and leaves the cursor alone, so it is moved here to where a
    // value-by-value pass would have left it.
    Skip(std::max(count, 0));
    if (sum.count > 0)
        average = sum.sum / double(sum.count);
    return found;
}

bool CZELTimePtr::MaxMinAbove(int start, int count, double& max, double& min, double threshold)
{
    MaxMin(start, count, max, min);
    max = std::max(max, threshold);
    min = std::min(min, threshold);
    return true;
}

bool CZELTimePtr::ReadNext(double& value)
{
    value = m_tank ? m_tank->GetValue(m_index) : HUGE_VAL;
    // The index moves on even when the value is invalid or there is no tank, so positions stay in
    // step with the number of calls.
    ++m_index;
    return std::isfinite(value);
}

int CZELTimePtr::ReadBlock(double* values, uint8_t* valid, int n)
{
    if (!m_tank)
        return CZELDataPtr::ReadBlock(values, valid, n);
    // The tank's count is fetched once per block and passed along with each index.
    const int count = m_tank->GetDataCount();
    for (int i = 0; i < n; ++i) {
        values[i] = m_tank->TimeAt(m_index + i, count);
        valid[i] = std::isfinite(values[i]) ? 1 : 0;
    }
    // The index moves after the loop because the loop adds i to it. The full n is reported, so
    // callers must go by the valid flags and not by the count.
    m_index += std::max(n, 0);
    return std::max(n, 0);
}

bool CZELTimePtr::IsCurrentValid() { return m_tank && std::isfinite(m_tank->GetValue(m_index)); }

// The index goes to the tank as it is, unlike the typed cursors' GetAt, which counts from the read
// position.
double CZELTimePtr::GetAt(int index) { return m_tank ? m_tank->GetValue(index) : HUGE_VAL; }

// Jumps by arithmetic without reading a time, where the base version would read each value it
// passes.
void CZELTimePtr::Skip(int64_t n) { m_index = static_cast<int32_t>(m_index + n); }
