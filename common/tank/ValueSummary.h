#pragma once

// The lowest, highest and last value of each aligned block of a tank's
// values at a few block sizes (128, 1024, 8192 ... values), so that a reader
// that only needs a block's extremes (a line drawn into pixel columns much
// narrower than the block) reads one entry instead of the values. Blocks are
// counted from index 0 of the tank; only whole blocks are kept, and the
// values after the last whole block wait in a running block of each level.
// A block holding an invalid or non-finite value is marked unusable: readers
// go through its values one by one.
//
// Beside the blocks it keeps the exact first, lowest, highest and last value
// of the index ranges its last reader worked out (a drawing's pixel columns),
// so that the next reader that asks for the same ranges (a repaint, a view
// moved by whole columns) reads no value; they go with any change of the
// values they cover. Likewise one larger piece of a reader's work (a whole
// drawing) over an index range, which goes with any change inside it.

#include "framework/core/SpillArray.h"
#include "framework/core/UnclearedAllocator.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class CValueSummary {
public:
    // Leaves of 128 values: a long record's first reading folds half as
    // many leaves, and writes half the work file, as at 64, and a drawing's
    // column narrower than a leaf is scanned where its values lie anyway.
    static constexpr int kLeafShift = 7;
    static constexpr int kLevelShift = 3;
    static constexpr int kLevels = 6;

    // A usable block's values are all finite, so an unusable one is told by
    // a NaN low: three doubles, 24 bytes a block rather than 32 with a flag,
    // a quarter less of the work file a long record's summary writes and
    // the kernel later frees.
    struct tBlock {
        static constexpr double kUnusableLow = std::numeric_limits<double>::quiet_NaN();
        double low = 0.0;
        double high = 0.0;
        double last = 0.0;

        static tBlock Of(double low, double high, double last, bool usable)
        {
            return {usable ? low : kUnusableLow, high, last};
        }
        bool Usable() const { return low == low; }
        void MarkUnusable() { low = kUnusableLow; }
    };

    static constexpr int BlockShift(int level) { return kLeafShift + level * kLevelShift; }
    static constexpr int64_t BlockSize(int level) { return int64_t(1) << BlockShift(level); }
    // Whether `index` lies on the block boundary of `level` (index >= 0).
    static constexpr bool OnBoundary(int level, int64_t index) { return (index & (BlockSize(level) - 1)) == 0; }

    // The values seen so far, whole blocks and the running ones.
    int64_t Count() const { return m_feed ? m_fedCount : m_count; }
    // Room for the blocks of `count` values, so that a long first reading
    // does not copy its blocks as they grow.
    void Reserve(int64_t count);
    // Takes the next n values and whether each is valid.
    void Append(const double* values, const uint8_t* valid, int n);
    // Takes the next n values of a tank's own array: valid when finite
    // (`checkFinite`) or other than `marker`, as the tank's cursors read
    // them. One pass in the values' own type, without a copy.
    template <class T> void AppendRun(const T* values, int n, bool checkFinite, T marker);
    // Counts the truncations that removed values, so that a reader can
    // tell that what it appends no longer lines up.
    uint64_t Truncations() const { return m_truncations; }
    // Takes the extremes of the next k values (k not beyond the running
    // leaf), for a reader that found them itself.
    void TakeIntoLeaf(const tBlock& part, int k);
    // Takes n whole leaves, for a reader that found their extremes itself.
    void TakeLeaves(const tBlock* leaves, int n);
    // Forgets the values from `index` on (from the start of the largest
    // block that holds it, so that no running block needs rebuilding), and
    // the remembered ranges that reach `index`.
    void Truncate(int64_t index);
    // The whole block of `level` that starts at `index`; nullptr when the
    // index is not on the level's block boundary or the block is not whole.
    const tBlock* Find(int level, int64_t index) const;
    // Find's block by value, false where Find has none. A level's last
    // blocks come from its write buffer, not through its file.
    bool Get(int level, int64_t index, tBlock& block) const;
    // The whole blocks of `level` in index order, for a reader that walks
    // many of them.
    std::span<const tBlock> Level(int level) const { return m_levels[level].Span(); }

    // Stretches [from, to) of whole leaves over which the values, as an
    // appender of AppendStored stored them (each the summary's value times
    // StoredDivisor), are all usable and never fall, nor fall from one leaf
    // to the next; and within those, stretches over which they rise by one
    // whole step, the value at index i exactly first + (i - from) * step.
    // A reader that searches the values as an X finds its way by them
    // without reading the values to learn their order.
    struct tOrderRun {
        int64_t from = 0, to = 0;
        double first = 0.0, step = 0.0;
    };
    // AppendRun over values stored as `values`, each read as it divided by
    // `divisor` (finite, positive), learning the runs above from the whole
    // leaves that one call holds.
    template <class T> void AppendStored(const T* values, int n, bool checkFinite, T marker, double divisor);
    double StoredDivisor() const { return m_storedDivisor; }
    // The run that holds `index`, or nullptr.
    const tOrderRun* RisingRunAt(int64_t index) const { return RunAt(m_risingRuns, index); }
    const tOrderRun* EvenRunAt(int64_t index) const { return RunAt(m_evenRuns, index); }
    // The first even run that starts after `index`, or nullptr.
    const tOrderRun* EvenRunAfter(int64_t index) const;

    // The extremes and last of n values (n > 0) of a tank's own array,
    // usable when all are valid as AppendRun takes them.
    template <class T> static tBlock Extremes(const T* values, int n, bool checkFinite, T marker);
    // `next`, which follows `into`'s values, taken into `into`.
    static void Combine(tBlock& into, const tBlock& next)
    {
        into.low = LowerLow(into.low, next.low);
        into.high = next.high > into.high ? next.high : into.high;
        into.last = next.last;
    }

    // An index range [begin, end) of valid values and its exact values.
    struct tRange {
        int64_t begin = 0, end = 0;
        double first = 0.0, low = 0.0, high = 0.0, last = 0.0;
    };
    // A drawing sizes its list of ranges and then writes them: growth
    // leaves the new ones uncleared.
    using tRanges = std::vector<tRange, fw::CUnclearedAllocator<tRange>>;
    // The remembered range [begin, end), or nullptr. `hint` is where the
    // search starts and is left after the match, so that a reader asking
    // in index order finds each range in a step or two.
    const tRange* FindRange(int64_t begin, int64_t end, size_t& hint) const
    {
        // The range at the hint or a step or two on (a zoom out, whose
        // columns are wider than those remembered), or none where the
        // ranges beside it enclose `begin` (a zoom, whose columns are all
        // new): a drawing asks this of every column.
        const size_t n = m_ranges.size();
        size_t i = hint;
        for (const size_t stop = std::min(hint + 3, n); i < stop && m_ranges[i].begin < begin;)
            ++i;
        if (i < n && m_ranges[i].begin >= begin && (i == 0 || m_ranges[i - 1].begin < begin)) {
            const tRange& at = m_ranges[i];
            if (at.begin != begin) {
                hint = i;
                return nullptr;
            }
            hint = i + 1;
            return at.end == end ? &at : nullptr;
        }
        return SearchRange(begin, end, hint);
    }
    // Replaces the remembered ranges by `ranges` (in index order, apart,
    // within the values seen so far); they are a reader's memory, not the
    // summary's content, hence const.
    void RememberRanges(tRanges& ranges) const;
    size_t RangesRemembered() const { return m_ranges.size(); }

    // What a reader worked out from the values before `reach`, kept for
    // its next use and forgotten when one of those values changes.
    class CReaderMemory {
    public:
        virtual ~CReaderMemory() = default;
        int64_t reach = 0;
    };
    // Replaces the memory kept (one at a time); const as RememberRanges.
    void RememberWork(std::unique_ptr<CReaderMemory> memory) const { m_work = std::move(memory); }
    CReaderMemory* RememberedWork() const { return m_work.get(); }

    // While one lives, the summary is filled beside the reader that gives
    // it its leaves: what TakeLeaves and TakeIntoLeaf are given is applied
    // in the order it came on a thread of its own, and Count answers what
    // it will have made. A long first reading's sums, which take the
    // values in order, then do not wait for the levels' folding and their
    // writes into the work file. The reader gives from one thread at a
    // time and reads nothing else of the summary meanwhile; once Finish
    // has returned, the summary is what the same calls made in place leave.
    // Where no thread can be started, the calls are applied as they come.
    class CFillBeside {
    public:
        // Null: nothing to fill.
        explicit CFillBeside(CValueSummary* summary);
        // Finishes; what applying threw is dropped (a reading that failed
        // gives up the summary anyway).
        ~CFillBeside();
        CFillBeside(const CFillBeside&) = delete;
        CFillBeside& operator=(const CFillBeside&) = delete;
        // Waits until everything given is applied; rethrows what applying
        // it threw.
        void Finish();

        struct tFeed;

    private:
        CValueSummary* m_summary = nullptr;
        std::unique_ptr<tFeed> m_feed;
    };

private:
    // AppendRun, each block's values divided by `divisor`, and the order
    // runs learnt where `ordered`.
    template <class T>
    void AppendRunDivided(const T* values, int n, bool checkFinite, T marker, double divisor, bool ordered);
    // The order of `leaves` whole leaves from v on, just appended as
    // `blocks` from tank index `at`, taken into the runs.
    template <class T> void LearnOrder(const T* v, int leaves, const tBlock* blocks, int64_t at);
    static const tOrderRun* RunAt(const std::vector<tOrderRun>& runs, int64_t index);
    struct tRunning {
        tBlock block;
        int64_t filled = 0;
    };
    void AddLeaf(const tBlock& leaf);
    // TakeIntoLeaf and TakeLeaves made here, whether or not a fill beside
    // runs.
    void ApplyIntoLeaf(const tBlock& part, int k);
    void ApplyLeaves(const tBlock* leaves, int n);
    // The n whole leaves at `leaves`, in order, as AddLeaf takes each.
    void AddLeaves(const tBlock* leaves, int n);
    // A whole block of `level`, ending at the values seen so far, taken
    // into the running blocks above it; those it fills are whole.
    void MergeAbove(int level, double low, double high, double last);
    // The lower of two blocks' lows; unusable when either block is.
    static double LowerLow(double a, double b)
    {
        const double lower = b < a ? b : a;
        return a == a && b == b ? lower : tBlock::kUnusableLow;
    }
    // FindRange beyond the ranges beside the hint.
    const tRange* SearchRange(int64_t begin, int64_t end, size_t& hint) const;
    // The position `i` in its level of the whole block of `level` at
    // `index`; false where Find has none.
    bool WholeBlockAt(int level, int64_t index, size_t& i) const;
    static void Merge(tRunning& into, const tBlock& block)
    {
        if (into.filled == 0)
            into.block = block;
        else
            Combine(into.block, block);
    }

    int64_t m_count = 0;
    uint64_t m_truncations = 0;
    // A long record's blocks live in a work file the kernel may drop from
    // memory, not in the process's memory.
    fw::CSpillArray<tBlock> m_levels[kLevels];
    tRunning m_running[kLevels];
    std::vector<tOrderRun> m_risingRuns, m_evenRuns;
    double m_storedDivisor = 1.0;
    // Where the last leaf whose order was learnt ends, and its last stored
    // value; -1 where the next leaf cannot go on from it.
    int64_t m_orderedTo = -1;
    double m_lastStored = 0.0;
    mutable tRanges m_ranges;
    mutable std::unique_ptr<CReaderMemory> m_work;
    // The fill beside that takes the leaves given now, and the count they
    // will have made; both the reader's alone.
    CFillBeside::tFeed* m_feed = nullptr;
    int64_t m_fedCount = 0;
};
static_assert(sizeof(CValueSummary::tBlock) == 3 * sizeof(double), "a summary block is its three values");
