#pragma once

// Cursors: forward readers over a run of a tank's values that skip empty
// values and answer maximum, minimum and average. A cursor is made by a
// value accessor (CZELDataPoter::CreateCursor) and must not outlive it.
//
// The typed cursors read a contiguous run [m_pValue, m_pEnd) with tight
// loops, never a virtual call per value. A cursor that holds its values in
// windows (the cache cursors) keeps one window in that run and loads the
// next in LoadMore when the run is used up.

#include "common/tank/ValueSummary.h"
#include "framework/core/Object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

class CTimeDataTank;
class CValueStatistics;

class CZELDataPtr : public fw::CObject {
    FW_DECLARE_DYNCREATE(CZELDataPtr)
public:
    CZELDataPtr();
    ~CZELDataPtr() override;

    // Typed cursors take the first value (T*); the time cursor takes its
    // CTimeDataTank; window cursors take their tank.
    virtual void Init(void* source, int start, int count);
    virtual void SetPreset(bool flag, double max, double min);
    // Only values above threshold count; see MaxMin for the preset.
    virtual bool MaxMinAbove(int start, int count, double& max, double& min, double threshold);
    // With a preset: the preset values (false unless both are finite),
    // nothing read. Otherwise over the valid values among `count` values
    // from `start`; false when none is valid. A call moves the cursor on:
    // a cursor is used for one pass.
    virtual bool MaxMin(int start, int count, double& max, double& min);
    // HUGE_VAL and false when no value is valid.
    virtual bool Average(int start, int count, double& average);
    // MaxMin and Average in one pass over the values (a long recording is
    // read once); answers as MaxMin, the average as Average gives it.
    virtual bool MaxMinAverage(int start, int count, double& max, double& min, double& average);
    // The current value and whether it is valid; moves to the next value.
    virtual bool ReadNext(double& value);
    virtual bool IsCurrentValid();
    virtual double GetAt(int index);
    // Up to n values as ReadNext gives them, with whether each is valid;
    // the count read (fewer only where a typed cursor's values end).
    // Typed cursors read their runs without a call per value.
    virtual int ReadBlock(double* values, uint8_t* valid, int n);
    // Up to n values appended to `into` as ReadBlock hands them out; the
    // count taken. Stops early when `into` is truncated meanwhile (a window
    // load that changes values already summarised). Typed cursors summarise
    // their runs in place.
    virtual int SummariseNext(CValueSummary& into, int n);
    // The lowest, highest and last of the next n values (n > 0) and whether
    // all are valid, into `out`; the count read, as ReadBlock counts.
    // Typed cursors scan their runs in place.
    virtual int ReadExtremes(CValueSummary::tBlock& out, int n);
    // Moves the read position n values on without handing them out; window
    // cursors load only the window they land in.
    void SkipValues(int64_t n) { Skip(n); }
    // A reader that goes on through the values in order, beside others:
    // a cursor that copies its values reads at most `values` at a time, so
    // that each copy is still in the core's cache when it is read.
    virtual void LimitCopies(int64_t) {}
    // A summary that the next MaxMinAverage appends the values it reads to,
    // when the summary ends where the range starts and the cursor can do it
    // in the same pass (float and double cursors); else it is left alone.
    void SetSummaryToFill(CValueSummary* summary) { m_fill = summary; }
    // The threads MaxMinAverage may spread its work over where it can (a
    // time axis' sum); 0, as at first, every core.
    void SetThreads(unsigned threads) { m_threads = threads; }
    // The tank's own summary of its values (blocks counted from tank index
    // 0, kept up to date with every change), from which MaxMin of float and
    // double cursors takes the extremes of the whole blocks a range covers
    // instead of reading their values: an auto-scale over a long record
    // that the open has summarised reads a few values at its ends. The
    // answer is the one the values give.
    void SetSummaryToRead(const CValueSummary* summary) { m_read = summary; }

    int GetFirstIndex() const { return m_firstIndex; }
    int GetCount() const { return m_count; }
    bool HasPreset() const { return m_preset != 0; }
    double GetPresetMax() const { return m_presetMax; }
    double GetPresetMin() const { return m_presetMin; }

protected:
    // Moves the read position n values on (base: reads them).
    virtual void Skip(int64_t n);
    // Moves to the value the range operations start at: start - first index
    // values on from the read position; false when start lies before the
    // first index.
    bool SeekRangeStart(int start);

    // Walks `count` values from the read position, at tank index `start`:
    // the whole blocks of the summary to read that lie inside, hold only
    // finite values and have no zero extreme (which of +0 and -0 came first
    // needs the values) go to `block` and are passed over; the values
    // between them go to `values` (a count, read from the read position).
    template <class Block, class Values>
    void WalkSummaryBlocks(int64_t start, int64_t count, Block&& block, Values&& values);

    CValueSummary* m_fill = nullptr;
    unsigned m_threads = 0;
    const CValueSummary* m_read = nullptr;
    uint8_t m_preset = 0;
    double m_presetMax = HUGE_VAL;
    double m_presetMin = HUGE_VAL;
    int32_t m_firstIndex = 0;
    int32_t m_count = 0;
};

template <class Block, class Values>
void CZELDataPtr::WalkSummaryBlocks(int64_t start, int64_t count, Block&& block, Values&& values)
{
    const int64_t end = start + std::max<int64_t>(count, 0);
    // Past the last whole leaf the summary has nothing to give.
    const int64_t whole = m_read ? m_read->Count() & ~(CValueSummary::BlockSize(0) - 1) : 0;
    int64_t pos = start;
    int64_t pending = 0;
    while (pos < end) {
        if (pos >= whole) {
            pending += end - pos;
            break;
        }
        // By value: the blocks where a range ends are mostly a level's last,
        // still in the level's buffer, whose file pages a pointer would
        // touch first (dear on a virtual machine) after writing them out.
        CValueSummary::tBlock taken;
        bool found = false;
        int64_t size = 0;
        for (int level = CValueSummary::kLevels - 1; level >= 0 && !found; --level) {
            size = CValueSummary::BlockSize(level);
            if (!CValueSummary::OnBoundary(level, pos) || pos + size > end)
                continue;
            found = m_read->Get(level, pos, taken) && taken.Usable() && taken.low != 0.0 && taken.high != 0.0;
        }
        if (!found) {
            const int64_t next = std::min(end, (pos | (CValueSummary::BlockSize(0) - 1)) + 1);
            pending += next - pos;
            pos = next;
            continue;
        }
        if (pending > 0) {
            values(pending);
            pending = 0;
        }
        block(taken);
        Skip(size);
        pos += size;
    }
    if (pending > 0)
        values(pending);
}

template <class T> class CZELTypePtr : public CZELDataPtr {
public:
    using value_type = T;

    void Init(void* source, int start, int count) override;
    bool MaxMinAbove(int start, int count, double& max, double& min, double threshold) override;
    bool MaxMin(int start, int count, double& max, double& min) override;
    // Rounded to seven significant digits.
    bool Average(int start, int count, double& average) override;
    bool MaxMinAverage(int start, int count, double& max, double& min, double& average) override;
    bool ReadNext(double& value) override;
    bool IsCurrentValid() override;
    // The value `index` places after the read position; HUGE_VAL outside
    // the values in reach.
    double GetAt(int index) override;
    int ReadBlock(double* values, uint8_t* valid, int n) override;
    int SummariseNext(CValueSummary& into, int n) override;
    int ReadExtremes(CValueSummary::tBlock& out, int n) override;
    virtual void SetEmptyMarker(T marker);

    T GetEmptyMarker() const { return m_emptyMarker; }
    bool ChecksFinite() const { return m_checkFinite; }
    // The values from the read position on that are in memory now (a
    // window cursor's current window), for a reader that picks a few of
    // many in place; it moves on with SkipValues.
    std::span<const T> LoadedRun() const { return {m_pValue, static_cast<size_t>(m_pEnd - m_pValue)}; }
    bool IsValid(T v) const { return m_checkFinite ? std::isfinite(static_cast<double>(v)) : v != m_emptyMarker; }
    // Whether values beyond LoadedRun are read from elsewhere (a cache
    // tank's file) as the cursor comes to them, rather than being in memory.
    virtual bool KeepsValuesOutside() const { return false; }
    // `count` values from tank index `index` on, within the cursor's range,
    // into `out`, the read position left where it is: for a reader that
    // picks a few of many values kept outside memory. False where the
    // cursor has no such reading (its values are all in LoadedRun) or the
    // values cannot be read.
    virtual bool ReadValuesAt(int64_t, int, T*) const { return false; }
    // The same values where they lie, without a copy (a cache tank's file
    // mapped); nullptr where they are not to be had so, and the reader
    // copies them with ReadValuesAt. The pointer holds until the next call
    // on any cursor of the same tank.
    virtual const T* ValuesInPlaceAt(int64_t, int) const { return nullptr; }
    // A read of values in place faulted (their file was cut under them):
    // the next ValuesInPlaceAt does not hand out the same place again.
    virtual void DropValuesInPlace() const {}

protected:
    // checkFinite: float and double cursors take finite values; the others
    // take values other than their empty marker.
    CZELTypePtr(T emptyMarker, bool checkFinite);

    void Skip(int64_t n) override;
    // The run [m_pValue, m_pEnd) is used up; a window cursor loads its next
    // window there and answers true. Plain cursors have nothing more.
    virtual bool LoadMore();
    // Walks `count` values on from the read position, run by run as far as
    // there are values, handing each run [first, last) to visit.
    template <class Visit> void ForEachRun(int64_t count, Visit&& visit);
    // SummariseNext for values read as the stored ones divided by `divisor`
    // (finite, positive), the summary told how they lie as stored.
    int SummariseStored(CValueSummary& into, int n, double divisor);
    // The walk of both: runs handed to `append` (the values and their
    // count) until the summary truncates.
    template <class Append> int SummariseRuns(CValueSummary& into, int n, Append&& append);
    // The statistics of the finite values of `count` values from `start`
    // (float and double cursors), filling the summary to fill on the way.
    bool TakeFiniteStatistics(int start, int count, CValueStatistics& into);

    const T* m_pValue = nullptr;
    const T* m_pEnd = nullptr;
    T m_emptyMarker;
    bool m_checkFinite;
};

extern template class CZELTypePtr<int16_t>;
extern template class CZELTypePtr<int32_t>;
extern template class CZELTypePtr<uint32_t>;
extern template class CZELTypePtr<float>;
extern template class CZELTypePtr<double>;

class CZELShortPtr : public CZELTypePtr<int16_t> {
    FW_DECLARE_DYNCREATE(CZELShortPtr)
public:
    CZELShortPtr();
};

class CZELLongPtr : public CZELTypePtr<int32_t> {
    FW_DECLARE_DYNCREATE(CZELLongPtr)
public:
    CZELLongPtr(); // marker 0 until the accessor gives the tank's
};

class CZELUnLongPtr : public CZELTypePtr<uint32_t> {
    FW_DECLARE_DYNCREATE(CZELUnLongPtr)
public:
    CZELUnLongPtr();
};

class CZELFloatPtr : public CZELTypePtr<float> {
    FW_DECLARE_DYNCREATE(CZELFloatPtr)
public:
    CZELFloatPtr();
};

class CZELDoublePtr : public CZELTypePtr<double> {
    FW_DECLARE_DYNCREATE(CZELDoublePtr)
public:
    CZELDoublePtr();
};

// Dates: every value but the empty marker (0.0) is valid.
class CZELDatePtr : public CZELTypePtr<double> {
    FW_DECLARE_DYNCREATE(CZELDatePtr)
public:
    CZELDatePtr();
};

// Reads a time tank through its GetValue; the time axis rises, so its
// extremes are its ends.
class CZELTimePtr : public CZELDataPtr {
    FW_DECLARE_DYNCREATE(CZELTimePtr)
public:
    CZELTimePtr();

    // source: the CTimeDataTank; reading starts at its accessor start.
    void Init(void* source, int start, int count) override;
    bool MaxMinAbove(int start, int count, double& max, double& min, double threshold) override;
    bool MaxMin(int start, int count, double& max, double& min) override;
    bool MaxMinAverage(int start, int count, double& max, double& min, double& average) override;
    bool ReadNext(double& value) override;
    bool IsCurrentValid() override;
    double GetAt(int index) override;
    int ReadBlock(double* values, uint8_t* valid, int n) override;

    CTimeDataTank* GetTank() const { return m_tank; }

protected:
    void Skip(int64_t n) override;

    CTimeDataTank* m_tank = nullptr;
    int32_t m_index = 0;
};
