#pragma once

// The line plot: draws a series as a connected line between successive
// points, with straight segments or steps, solid or under a 16-bit dash
// pattern. A point whose x or y is not finite, or whose device position
// lies outside the 16-bit range, breaks the line. Solid lines go out in
// polylines of at most 500 points (250 for steps) joined seamlessly; where
// a pixel column holds more than a few points, only its first, lowest,
// highest and last are drawn, which gives the same pixels at a cost bound
// by the width; a column that holds whole blocks of the tanks' summaries
// takes their extremes without reading their points. Dashed lines are
// stroked here, their phase running on from segment to segment and,
// unless restarted, from one call to the next.

#include "chart/model/DrawnSegments.h"
#include "chart/model/PlotData.h"
#include "chart/model/SeriesStyle.h"
#include "common/tank/ValueSummary.h"
#include "framework/core/UnclearedAllocator.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CDataTankObject;
class CRememberedLine;
class CRememberedXLine;
class CTimeDataTank;
class CZELDataPoter;
class CZELDataPtr;
template <class T> class CZELTypePtr;
struct tTextAttributes;

class CLinearPlot : public CPlotData {
public:
    // Solid polylines hold at most this many points read (half for steps),
    // plus the one that joins them to the previous batch.
    static constexpr int kBatch = 500;
    static constexpr int kStepBatch = 250;
    // Entries of the run table: a pattern that starts with a gap and
    // changes at every bit needs them all.
    static constexpr int kMaxRuns = 17;
    // More points than this in one pixel column are thinned to four.
    static constexpr int kPointsPerColumn = 4;
    // A line of thinned columns goes out in pieces of about this many
    // vertices: one for a plot of up to 16,384 columns.
    static constexpr size_t kMaxPiece = size_t(1) << 16;

    CLinearPlot();

    // Line size and fill, then pattern, symbol type, size and interval.
    void ApplyAttributes(const tSeriesStyle& style) override;
    // Throws the program's exception beyond the 16-bit range.
    void AdjustDevicePoint(double& x, double& y, OGPRecord* rec) override;

    virtual void SetSymbolType(int type) { m_symbolType = type; }
    virtual void SetSymbolSize(int16_t halfSize) { m_symbolSize = halfSize; }
    virtual void SetSymbolInterval(int16_t n) { m_symbolInterval = n; }
    // Turns the pattern into the run table (drawn runs stored one shorter,
    // gaps one longer than their bits).
    virtual void SetLinePattern(uint16_t pattern);
    virtual void GetLinePattern(uint16_t& pattern) const { pattern = m_linePattern; }
    virtual void SetSymbolFilled() { m_symbolFilled = 1; }
    virtual void SetSymbolHollow() { m_symbolFilled = 0; }
    // x becomes (x - origin) * factor before mapping while factor > 0.
    virtual void SetXTransform(double factor, double origin);
    // The threads a long line that goes over itself may be drawn on: 0,
    // as at first, every core; 1 draws it on the calling thread alone.
    void SetSpreadThreads(unsigned threads) { m_spreadThreads = threads; }
    // Draws the smaller count of the two accessors' values. `restart`
    // starts a dashed line afresh instead of continuing the last one.
    virtual void DrawSeries(fw::CDC& dc, CZELDataPoter* xs, CZELDataPoter* ys, OGPRecord* rec, int restart);
    virtual fw::COLORREF GetLineColorRef() const { return GetColorRef(); }
    virtual void SetPenState(const tPenState& state);
    virtual void GetPenState(tPenState& state) const;
    // The next point starts a new line, and the dash pattern starts over.
    virtual void ResetPen();
    virtual void DrawPolyline(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec);
    virtual void DrawPolylineX(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec);
    virtual void LineToPoint(fw::CDC& dc, int x, int y, OGPRecord* rec);
    virtual void DashToPoint(fw::CDC& dc, int x, int y, OGPRecord* rec);
    virtual void StartDash(int x, int y);
    virtual void FlushDash(fw::CDC& dc, int x, int y);
    virtual void DashTo(fw::CDC& dc, int x, int y);
    // Both walk the segment one step per unit of its longer axis; the
    // first by the pattern bits, the second by the bits stretched by the
    // line-width factor of the last DrawSeries.
    virtual void DashLineByMask(fw::CDC& dc, int x1, int y1, int x2, int y2);
    virtual void DashLineByRuns(fw::CDC& dc, int x1, int y1, int x2, int y2);
    virtual void DrawSteps(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec);
    virtual void DrawStepsX(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec);

    // Symbols, filled areas, array lines, curves and annotations
    // (LinearPlotMarks.cpp). Symbols sit on every n-th tank index, so they
    // stay on their samples while the visible window moves.
    virtual void DrawSymbols(fw::CDC& dc, CZELDataPoter* xs, CZELDataPoter* ys, OGPRecord* rec);
    virtual void DrawSymbolRun(fw::CDC& dc, int first, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec);
    virtual void DrawSymbolRunX(fw::CDC& dc, int first, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec);
    virtual void DrawSymbolAt(fw::CDC& dc, int end, int index, int x, int y, OGPRecord* rec);
    // Symbols at array points inside the plot rectangle, not scaled by the
    // line-width factor.
    virtual void DrawSymbolArray(fw::CDC& dc, int count, const float* xs, const float* ys, OGPRecord* rec);
    // The area between the series and the bottom of the plot rectangle in
    // the series colour, as one polygon clipped only while it is filled.
    virtual void DrawFilledArea(fw::CDC& dc, CZELDataPoter* xs, CZELDataPoter* ys, OGPRecord* rec);
    // An outline through the arrays clamped to the plot rectangle, filled
    // with the caller's brush.
    virtual void DrawFilledArray(fw::CDC& dc, int count, const float* xs, const float* ys, OGPRecord* rec);
    // A line through the arrays, clipped here: the platform cannot clip
    // what lies beyond the 16-bit device range.
    virtual void DrawLineArray(fw::CDC& dc, int count, const float* xs, const float* ys, OGPRecord* rec);
    // The curve c0 + c1 x + ... + cd x^d through steps + 1 points.
    virtual void DrawPolynomial(fw::CDC& dc, int16_t degree, const double* coefficients, int16_t steps,
                                double from, double to, OGPRecord* rec);
    virtual void DrawPolynomialPoints(fw::CDC& dc, int16_t degree, const double* coefficients, int16_t steps,
                                      double from, double to, OGPRecord* rec);
    // `text` 2 units right of and above the data point.
    virtual void DrawTextAt(fw::CDC& dc, double x, double y, const fw::CString& text,
                            const tTextAttributes& attributes, OGPRecord* rec);
    // A black line of pen type `penType` between two data points.
    virtual void DrawSegment(fw::CDC& dc, double x1, double y1, double x2, double y2, OGPRecord* rec,
                             int penType);
    // The outline just outside the data rectangle, with the series pen.
    virtual void DrawBox(fw::CDC& dc, double x1, double x2, double y1, double y2, OGPRecord* rec);

    int GetSymbolType() const { return m_symbolType; }
    int16_t GetSymbolSize() const { return m_symbolSize; }
    int16_t GetSymbolInterval() const { return m_symbolInterval; }
    uint8_t GetSymbolFilled() const { return m_symbolFilled; }

    // The run table of the pattern, scaled by the last DrawSeries.
    const int32_t* RunTable() const { return m_runs; }
    int RunCount() const { return m_runCount; }
    void SetDrawType(int16_t type) { m_drawType = type; }
    // Points of the last solid line that whole blocks of the summaries
    // stood for, unread.
    int64_t GetPointsFromSummaries() const { return m_fromSummaries; }
    int16_t GetDrawType() const { return m_drawType; }

    // How a drawing maps a time axis' index or an X value to device X:
    // the axis' start and step (as its TimeAtIndex), the X transform while
    // on, the X scale. Lanes of a vector map as one value does.
    struct tTimeToDevice {
        double origin = 0.0, step = 0.0;
        bool transform = false;
        double xFactor = 0.0, xOrigin = 0.0;
        double xScale = 0.0, xOffset = 0.0;
        // In place, so that a build without 256-bit registers passes no
        // vector of four lanes by value.
        template <class V> void MapX(V& x) const
        {
            if (transform)
                x = (x - xOrigin) * xFactor;
            x = xScale * x + xOffset;
        }
        // Indexes held as doubles, a lane each.
        template <class V> void MapIndexes(V& indexes) const
        {
            indexes = origin + indexes * step;
            MapX(indexes);
        }
        double OfX(double x) const
        {
            MapX(x);
            return x;
        }
        double OfIndex(int64_t index) const { return OfX(origin + double(index) * step); }
        bool operator==(const tTimeToDevice&) const = default;
    };
    // X values as they lie in the file (a stamp before its unit divides
    // it) that are whole numbers rising by one whole step: the value at
    // tank index i is At(i), exactly, so that a search over them need not
    // read them. No step where they are not so.
    struct tEvenX {
        int64_t from = 0;
        double first = NAN, step = NAN;
        bool Holds() const { return !std::isnan(step); }
        double At(int64_t index) const { return first + double(index - from) * step; }
    };
    // Device X as a function of a point's index alone along a time axis,
    // over indexes [indexFrom, indexTo).
    struct tIndexAxis {
        tTimeToDevice toDevice;
        int64_t xStart = 0; // the index of position 0
        int64_t indexFrom = 0, indexTo = 0;
        double perPoint = 0.0; // device X from one point to the next
        // The device X of the point at `position`; HUGE_VAL where the axis
        // has no X.
        double DeviceX(int64_t position) const
        {
            const int64_t index = xStart + position;
            if (index < indexFrom || index >= indexTo)
                return HUGE_VAL;
            return toDevice.OfIndex(index);
        }
        // Indexes held as doubles, a lane each, to their device X.
        template <class V> void MapIndexes(V& indexes) const { toDevice.MapIndexes(indexes); }
    };
    // Device X over an X tank's values before they are mapped, each
    // divided by `divisor` (a stamp's unit), over indexes [indexFrom,
    // indexTo).
    struct tDividedAxis {
        double divisor = 1.0;
        tTimeToDevice toDevice;
        int64_t xStart = 0, indexFrom = 0, indexTo = 0;
        double perPoint = 0.0;
        bool Holds(int64_t index) const { return index >= indexFrom && index < indexTo; }
        double OfDivided(double x) const { return toDevice.OfX(x / divisor); }
        template <class V> void MapDivided(V& x) const
        {
            x /= divisor;
            toDevice.MapX(x);
        }
    };
    // Over the values as they lie in the file, read at `values` (indexed by
    // tank index).
    template <class T> struct tPlacedAxis : tDividedAxis {
        const T* values = nullptr;
        double DeviceX(int64_t position) const
        {
            const int64_t index = xStart + position;
            return Holds(index) ? OfDivided(static_cast<double>(values[index])) : HUGE_VAL;
        }
        // Indexes held as doubles, a lane each, to their device X.
        template <class V> void MapIndexes(V& indexes) const
        {
            for (size_t lane = 0; lane < sizeof(V) / sizeof(double); ++lane)
                indexes[lane] = static_cast<double>(values[static_cast<int64_t>(indexes[lane])]);
            MapDivided(indexes);
        }
    };
    // Over values computed where they are `even`: none is read.
    struct tEvenAxis : tDividedAxis {
        tEvenX even;
        double DeviceX(int64_t position) const
        {
            const int64_t index = xStart + position;
            return Holds(index) ? OfDivided(even.At(index)) : HUGE_VAL;
        }
        template <class V> void MapIndexes(V& indexes) const
        {
            // As At, whose index less its first is whole.
            indexes = even.first + (indexes - double(even.from)) * even.step;
            MapDivided(indexes);
        }
    };
    // What a plain solid line along a time axis was drawn from: the runs
    // of Y and time indexes, the time mapping, the Y mapping and the
    // summary's truncations. Two drawings with equal keys draw the same
    // line; two that differ only in the run and the X mapping by whole
    // pixel columns share the columns both runs hold whole.
    struct tLineKey {
        int64_t yStart = 0, xStart = 0;
        int count = 0;
        int timeCount = 0;
        tTimeToDevice time;
        double yScale = 0.0, yOffset = 0.0;
        uint64_t truncations = 0;
    };
    // What a plain solid line over an X tank of its own was drawn from:
    // the runs of both tanks, the X summary it took the X from and both
    // summaries' truncations (an edit, or a time tank's new unit), and the
    // mapping. Two drawings with equal keys draw the same line.
    struct tXLineKey {
        int64_t yStart = 0, xStart = 0;
        int count = 0;
        const CValueSummary* xs = nullptr;
        int64_t xCount = 0;
        uint64_t xTruncations = 0, yTruncations = 0;
        double xScale = 0.0, xOffset = 0.0, yScale = 0.0, yOffset = 0.0;
        bool transform = false;
        double xFactor = 0.0, xOrigin = 0.0;
    };
    // A pixel column of a remembered line: the Y tank index of its first
    // point and the line's vertex it starts at.
    struct tLineColumn {
        int64_t first = 0;
        uint32_t vertex = 0;
    };

    // A pixel column of a line over an X tank of its own: its Y tank
    // indexes [begin, end), its pixel column, and the least distance of
    // its end points from its edges and of the points beside them beyond
    // them (NaN until a drawing at the same scale first asks).
    struct tXColumn {
        int64_t begin = 0, end = 0;
        int x = 0;
        double margin = NAN;
    };

    // What is learnt of a level-1 block of an X tank (LinearPlotExplicitX.cpp).
    struct tRisingBlock;
    // X values of a file copied out of it, as the columns' ends read them
    // where the columns lie far apart (LinearPlotExplicitX.cpp).
    struct tXCopy {
        const CZELDataPtr* cursor = nullptr;
        int64_t from = 0, count = 0;
        std::vector<uint64_t> room;
    };

protected:
    // The shared loop of the four line drawers.
    void DrawLine(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec, bool steps,
                  bool transform);
    void DrawSolid(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec, bool steps,
                   bool transform);
    // Where a solid line is in its batches: `done` points of its `n` are
    // behind the batch being drawn, of which `left` are still to read.
    // After a batch, `carried` where its piece or its open pixel column
    // goes on into the next.
    struct tBatches {
        int n = 0, batch = 0, done = 0, left = 0;
        bool keepPiece = false, carried = false;
        bool inlineMapping = false, transform = false, steps = false;
    };
    // Draws the batch from `done` on; false once the line is drawn.
    bool DrawBatch(fw::CDC& dc, tBatches& at, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec);
    // Between two batches, whether the next starts afresh: a new piece, no
    // pixel column open and every one of its points still to read.
    bool StartsAfresh(const tBatches& at) const;
    // A line that goes over itself, from a batch on that starts afresh,
    // drawn the rest of the way in parts on threads of their own
    // (LinearPlotSpread.cpp): each part reads through cursors of its own
    // and puts its segments out once into a recording, which is put out
    // here afterwards through this line's segments. A part starts as the
    // line would at its first batch where the part before it ends afresh
    // there; where it does not, the part before draws on over it instead.
    // False, nothing drawn, where the line is not drawn so.
    bool SpreadRest(fw::CDC& dc, tBatches& at);
    struct tSpreadPart;
    // At the end of a part, the piece ended where it may be, so that the
    // next part starts afresh.
    void EndPart(fw::CDC& dc, tBatches& at);
    // A part's plot: this line's mapping, pen and segments put out once,
    // its cursors from `from`, with the line's state before that point
    // read from them where it is not this line's (`first` false).
    void StartPart(const CLinearPlot& line, tSpreadPart& part, bool first);
    // The mapping of `line` to pixels, and the vertices it keeps.
    void TakeMapping(const CLinearPlot& line);
    // The first batch boundary of `at` from `from` on at which the line
    // has no dense pixel column open, the four points before it read
    // through cursors that have read up to `read` (moved on to there).
    int SparseBoundary(CZELDataPtr& xs, CZELDataPtr& ys, int64_t& read, int from, const tBatches& at);
    void DrawDashed(fw::CDC& dc, int n, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec, bool steps,
                    bool transform);
    // Reads the next point of both cursors and maps it; false (and the
    // line broken) when it is unusable.
    bool NextPoint(CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec, bool transform, fw::CPoint& out);
    // The straight solid line of the plain plot: reads the cursors a
    // block at a time and maps up to `left` points (counting down) into
    // the pixel column; false at a point that breaks the line.
    bool ReadPlainPoints(CZELDataPtr* xs, CZELDataPtr* ys, int& left, bool transform);
    // Maps the block just read: each point's pixel column, its device Y
    // in place of its Y, and how many points from the first map into the
    // device range.
    void MapBlock(bool transform);
    // The first point of the block from `from` on that does not map.
    int NextUnmapped(int from) const;
    // The block summaries of the series' tanks, kept while a plain solid
    // line is drawn (LinearPlotSummary.cpp): a pixel column that already
    // holds more than four points takes whole blocks that lie in it from
    // the summaries instead of reading their points.
    struct tSeriesSummary {
        const CValueSummary* ys = nullptr;
        // X from a tank's summary, or computed along a time axis.
        const CValueSummary* xs = nullptr;
        CTimeDataTank* timeAxis = nullptr;
        int timeCount = 0;
        int64_t yStart = 0;
        int64_t xStart = 0;
        // Along a time axis whose columns hold many points: the device X
        // a point moves on, so that a column's end is found by its index.
        double xPerPoint = 0.0;
        // Over an X tank of its own whose columns hold many points: its
        // tank, so that its leaves whose values never fall are learnt, and
        // a column's end is searched for within them as along a time axis.
        CDataTankObject* xSearched = nullptr;
        // The X cursor whose values were last searched, and how they are
        // read where they lie in the file (LinearPlotExplicitX.cpp).
        const CZELDataPtr* xPlaced = nullptr;
        int xPlace = 0;
        // Whether a column's end copies the X values it reads rather than
        // reading them where they lie: where the columns lie far apart,
        // each would map a page of its own, and unmap it again.
        bool xCopied = false;
        // X values, and along a time axis its indexes, to device X.
        tTimeToDevice toDevice;
    };
    // Both sides' summaries, or none; after the cursors are made, since
    // a time axis' cursor starts where the axis' last accessor did.
    void FindSummaries(CZELDataPoter* xs, CZELDataPoter* ys, bool transform);
    // Points from `position` on, at most `limit`, that the summaries
    // give for pixel column `column` without reading each: taken into the
    // column's extremes, both cursors moved past them; answers the count.
    int TakeFromSummaries(CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit, int column, int& total,
                          double& low, double& high, double& last);
    // The rest of the column at once, up to position `columnEnd` (found
    // along a time axis or in an X that does not fall there): its whole
    // blocks from the Y summary and the parts of the blocks at its two
    // ends read only where they could hold an extreme or hold its last
    // point. `endsThere`: the column ends at `columnEnd`, rather than being
    // known only that far.
    int TakeColumnTo(CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit, int64_t columnEnd, bool endsThere,
                     double& low, double& high, double& last);
    // A whole pixel column taken at once: its point count and the pixel
    // rows of its first, lowest, highest and last point.
    struct tDenseColumn {
        int x = 0;
        int count = 0;
        int first = 0, low = 0, high = 0, last = 0;
    };
    // Columns handed out by one dense pass at most.
    static constexpr int kDenseRun = 256;
    // The columns of one dense pass, a field to an array (column j at [j]
    // of each), so that they are put out a vector of columns at a time.
    struct tDenseColumns {
        int x[kDenseRun], count[kDenseRun], first[kDenseRun], low[kDenseRun], high[kDenseRun], last[kDenseRun];
        void Set(int j, const tDenseColumn& c)
        {
            x[j] = c.x;
            count[j] = c.count;
            first[j] = c.first;
            low[j] = c.low;
            high[j] = c.high;
            last[j] = c.last;
        }
        tDenseColumn At(int j) const { return {x[j], count[j], first[j], low[j], high[j], last[j]}; }
    };
    // Along a time axis, once a column has been taken to its end: the
    // whole columns that follow, as many as can be, in one tight pass over
    // the summary's levels and the Y values in memory; each column costs
    // its two end values, its blocks, and the parts of the leaves at its
    // ends only where they could move a drawn extreme by a pixel. Answers
    // the points taken, both cursors moved past them.
    int TakeDenseColumns(CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit);
    // TakeDenseColumns over Y values of type T, in two builds with the
    // same results: for the 128-bit vectors of every x86-64 processor, and
    // for AVX2 where fw::WideVectorsUsable(). Both inline the one pass;
    // `Wide` tells it which build it is in, for the loops that pick their
    // vector width and the reads it hands to a function of its own.
    template <bool Wide, class T>
    int TakeDenseTyped(const CZELTypePtr<T>& typed, CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit);
    // The columns a dense pass hands out: from the values in memory, or,
    // where the cursor keeps them outside (a cache tank's file), from the
    // ranges the summary remembers and else from the summary's blocks and
    // the few values at the column's two ends.
    template <bool Wide, class T>
    int ColumnRun(CZELDataPtr* xs, const CZELTypePtr<T>& ys, int64_t position, int64_t limit, tDenseColumns& out,
                  int max);
    template <class T>
    int TakeDenseNarrow(const CZELTypePtr<T>& typed, CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit);
    template <class T>
    int TakeDenseWide(const CZELTypePtr<T>& typed, CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit);
    // Values kept outside memory are seen where they lie for columns of at
    // most this many points on average; wider ones are read a few places
    // each.
    static constexpr int64_t kInPlacePointsPerColumn = 32768;
    // Over an X tank of its own, columns of more points than this on
    // average copy the X values their ends read (tSeriesSummary::xCopied).
    static constexpr int64_t kCopiedXPointsPerColumn = 4096;
    // The ends of the whole columns from `position` on that end before
    // `runEnd`, as offsets from `position` (so that a reader indexes the
    // loaded run from its own start): ends[0] is 0, ends[i + 1] the first
    // point after column i; `firstColumn` is the first one's pixel column.
    // Answers how many, at most `max`.
    template <class Axis>
    inline int DenseColumnEnds(const Axis& axis, int64_t position, int64_t seriesEnd, int64_t runEnd, int64_t* ends,
                               int& firstColumn, int max) const;
    // The same over a stretch of X that never falls, as an even axis or
    // as values read in place (LinearPlotDense.cpp, which compiles the
    // pass in), in the widest vectors the processor has; the wide build
    // is StretchColumnEndsWide.
    template <class Axis>
    int StretchColumnEnds(const Axis& axis, int64_t position, int64_t seriesEnd, int64_t runEnd, int64_t* ends,
                          int& firstColumn, int max) const;
    template <class Axis>
    int StretchColumnEndsWide(const Axis& axis, int64_t position, int64_t seriesEnd, int64_t runEnd, int64_t* ends,
                              int& firstColumn, int max) const;
    // The same over an X tank of its own (LinearPlotExplicitX.cpp), each
    // column's end found by XColumnEnd, the X cursor `xs` at `position`;
    // the columns stop where one is not the next pixel column on, or with
    // the run, where its last column holds the run's last point.
    int XColumnEnds(CZELDataPtr* xs, int64_t position, int64_t runEnd, int64_t* ends, int& firstColumn, int max);
    // Whether the X of the run's last point (the run ending at position
    // `runEnd`) lies in pixel column `column`, read where the file holds
    // it; false where it cannot be read so.
    bool RunEndsInColumn(CZELDataPtr* xs, int64_t runEnd, int column);
    // DenseColumnEnds or XColumnEnds, as the series' X is.
    inline int ColumnEnds(CZELDataPtr* xs, int64_t position, int64_t seriesEnd, int64_t runEnd, int64_t* ends,
                          int& firstColumn, int max);
    // The way a dense pass's columns go: 1 rightwards, -1 leftwards.
    int ColumnStep() const
    {
        return (m_summary.xPerPoint != 0.0 ? m_summary.xPerPoint : m_summary.toDevice.xScale) > 0 ? 1 : -1;
    }
    // The columns of DenseColumnEnds with their extremes (LinearPlotDense.cpp):
    // each column from its end values and whole blocks, then the parts of
    // its two end leaves, read only where a leaf could reach a pixel row
    // the column does not reach yet; a leaf shared with the next column has
    // its rows found once. Answers how many, cut at the first value that is
    // unusable or maps beyond the device range.
    template <bool Wide, class T>
    int DenseColumnRun(CZELDataPtr* xs, const CZELTypePtr<T>& ys, int64_t position, int64_t limit,
                       tDenseColumns& out, int max);
    // DenseColumnRun for Y values kept outside memory: no value is read
    // for a column the summary remembers; the others read the parts of
    // their end leaves (both ends at least), where they lie in the file
    // while columns are narrow, and are remembered for the next drawing.
    // Answers as DenseColumnRun.
    template <bool Wide, class T>
    int OutsideColumnRun(CZELDataPtr* xs, const CZELTypePtr<T>& ys, int64_t position, int64_t limit,
                         tDenseColumns& out, int max);
    // The exact values of the `count` columns of OutsideColumnRun (column
    // j over tank indexes yFirst + [ends[j], ends[j + 1])) into `ranges`:
    // those the summary remembers as they are, the others from the values
    // where they lie (`inPlace`, from tank index yFirst on) or else read;
    // answers how many, cut at the first that cannot be had.
    template <bool Wide, class T>
    int OutsideRanges(const CZELTypePtr<T>& ys, const T* inPlace, int64_t yFirst, const int64_t* ends, int count,
                      CValueSummary::tRange* ranges);
    // The exact values of the column [begin, end) (tank indexes) from the
    // summary's whole blocks and the values around its ends; false where a
    // value is unusable or cannot be read.
    template <class T>
    bool ReadOutsideColumn(const CZELTypePtr<T>& ys, int64_t begin, int64_t end, CValueSummary::tRange& out) const;
    // The same from the values where they lie (`values` indexed by tank
    // index): a column of a few leaves scanned whole, a wider one from the
    // summary's whole blocks and the parts of its two end leaves.
    // `leavesUsable`: every leaf the column touches is known usable.
    template <bool Wide, class T>
    inline bool ColumnInPlace(const CZELTypePtr<T>& ys, const T* values, bool leavesUsable, int64_t begin, int64_t end,
                              CValueSummary::tRange& out) const;
    // Closes the open column and opens `column`, which is whole.
    void PutDenseColumn(const tDenseColumn& column);
    // The vertices of a column of more than four points, written from
    // `out` on (four at most); answers the end. An extreme that the first
    // or last point already is stays out, so that the line turns only
    // where the full line turns (a pen draws a line's end and a turn apart).
    // Each vertex is written and the end moved past it only where it
    // stays: whether an extreme stays depends on the values, and a branch
    // on it would be guessed wrong column after column.
    static fw::CPoint* WriteThinnedColumn(fw::CPoint* out, int x, int first, int low, int high, int last)
    {
        out[0] = {x, first};
        out[1] = {x, low};
        out += 1 + ((low != first) & (low != last));
        out[0] = {x, high};
        out += (high != first) & (high != last);
        out[0] = {x, last};
        return out + 1;
    }
    // The line of the last plain solid drawing along a time axis is kept
    // beside the Y tank's summary (LinearPlotRemembered.cpp): a drawing
    // with the same key puts it out again without reading a value, and a
    // drawing moved by whole pixel columns shifts the columns both hold and
    // draws only the columns at its ends. A column is moved only where its
    // end points lie far enough inside their pixel columns that the new
    // mapping cannot round them elsewhere.
    bool LineKeyOf(int n, tLineKey& key) const;
    // Draws from the remembered line: answers kDrawn, kNotDrawn (no cursor
    // touched) or kCursorsSpent (the X cursor used, the drawing not made).
    enum class eRemembered { kDrawn, kNotDrawn, kCursorsSpent };
    eRemembered DrawRemembered(fw::CDC& dc, CZELDataPtr* xs, CZELDataPoter* ys, const tLineKey& key, OGPRecord* rec);
    // The line's new ends, positions [0, headCount) and [tailFrom, count)
    // of the run of `key`, drawn into the memory's head and tail; false
    // where they break (the X cursor used).
    bool CaptureLineEnds(fw::CDC& dc, CZELDataPtr* xs, CZELDataPoter* ys, CRememberedLine& memory,
                         const tLineKey& key, int headCount, int tailFrom, OGPRecord* rec);
    // The line of positions [from, from + count) of the series drawn into
    // `line` instead of the device context; false where it breaks.
    bool CaptureLine(fw::CDC& dc, int from, int count, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec,
                     bool transform, std::vector<fw::CPoint>& line);
    // Keeps `line` as the Y summary's remembered line.
    void RememberLine(const tLineKey& key, std::vector<fw::CPoint>&& line);
    // The line of the last plain solid drawing over an X tank of its own,
    // kept beside the Y tank's summary as the time axis' line is
    // (LinearPlotExplicitX.cpp): a repaint with the same key puts it out
    // again without reading a value, whatever order the X values come in
    // (a track).
    bool XLineKeyOf(int n, bool transform, tXLineKey& key) const;
    // A drawing over the same X at the same scale as the line kept, moved
    // by whole pixel columns (LinearPlotShiftedX.cpp): the kept columns
    // whose end points lie far enough inside their pixel columns that the
    // new mapping cannot round them elsewhere serve as this drawing's,
    // moved, without a search in X; their ranges the Y summary remembers.
    // `xs` the drawing's X cursor, read for the margins not known yet.
    void ShiftKeptXColumns(CZELDataPtr* xs, const tXLineKey& key);
    // The margins of the kept columns not known yet that lie in the run of
    // the drawing `now`.
    void FindMargins(CZELDataPtr* xs, CRememberedXLine& memory, const tXLineKey& now);
    // The same over `columns`, some of the memory's.
    void FindMarginsIn(CZELDataPtr* xs, CRememberedXLine& memory, const tXLineKey& now, std::span<tXColumn> columns);
    // The kept columns that serve as columns `found` on of a run from
    // `position` (ends as XColumnEnds writes them, pixel column
    // firstColumn on, each ending before `runEnd`), at most up to `max`:
    // their ends written; answers how many. `searchTo`: how far a search
    // from the column after them may go before a kept column lands, so
    // that a column that cannot be moved costs only its own search.
    int ShiftedColumnEnds(int64_t position, int64_t runEnd, int firstColumn, int64_t* ends, int found, int max,
                          int& searchTo);
    // The first `count` columns of a dense run over an X tank of its own
    // (Y tank index yFirst + ends[j] on, pixel column firstColumn on),
    // kept with this drawing's line.
    void KeepXColumns(int64_t yFirst, const int64_t* ends, int firstColumn, int count);
    bool DrawRememberedXLine(fw::CDC& dc, const tXLineKey& key);
    // A drawing moved by whole columns from the kept line (after
    // ShiftKeptXColumns), where both map Y alike: a run of kept columns
    // that can be moved (of those the last such drawing made one run of,
    // else the longest) goes out as the kept line's vertices where they
    // lie, moved by an offset, between the line's two ends drawn anew,
    // which join the kept line in place. Answers as DrawRemembered (`xs`
    // the drawing's X cursor, at its start).
    eRemembered DrawMovedXLine(fw::CDC& dc, CZELDataPtr* xs, CZELDataPoter* ys, const tXLineKey& key,
                               OGPRecord* rec);
    // Keeps the line (where `whole`, as drawn) and this drawing's dense
    // columns, which a drawing moved by whole columns takes even where the
    // line breaks.
    void RememberXLine(const tXLineKey& key, std::vector<fw::CPoint>&& line, std::vector<size_t>&& pieceEnds,
                       bool whole);
    // The pixels of the plot of `rec`, the bound of a kept line's vertices.
    static size_t CaptureLimit(const OGPRecord* rec);
    // How many segments a line that goes over itself keeps to put each out once.
    size_t SegmentsKept() const;
    // Puts out a whole line in pieces of at most kMaxPiece vertices, each
    // vertex `xOffset` columns right of its point.
    void PutLine(fw::CDC& dc, std::span<const fw::CPoint> line, int xOffset = 0);
    // The device X of the point at `position` on the time axis; HUGE_VAL
    // where the axis has no time.
    double TimeDeviceX(int64_t position) const
    {
        const int64_t index = m_summary.xStart + position;
        if (index < 0 || index >= m_summary.timeCount)
            return HUGE_VAL;
        return m_summary.toDevice.OfIndex(index);
    }
    // The time axis as DenseColumnEnds takes it.
    tIndexAxis TimeAxis() const
    {
        return {m_summary.toDevice, m_summary.xStart, 0, m_summary.timeCount, m_summary.xPerPoint};
    }
    // Over an X tank of its own (LinearPlotExplicitX.cpp): the first
    // position from `position` on (before `end`, else `end`) outside pixel
    // column `column`, from the X summary's blocks that lie in the column
    // and, within a leaf whose X values never fall, the search of
    // ColumnEnd over the values the cursor `xs` (at `cursorAt`) reaches.
    // Where a leaf's X may fall, it stops at the leaf, `endsThere` false.
    // `endX`: the device X at the position answered where the search read
    // it, else NaN.
    int64_t XColumnEnd(CZELDataPtr* xs, int64_t cursorAt, int64_t position, int64_t end, int column,
                       bool& endsThere, double& endX);
    // XColumnEnd's search within one leaf whose X never falls, positions
    // [at, leafEnd): over the X values where they lie in the file, under
    // a guard against the file cut under them, else through the cursor.
    int64_t XLeafColumnEnd(CZELDataPtr* xs, int64_t cursorAt, int64_t at, int64_t leafEnd, int column,
                           double& endX);
    // How the X cursor `xs` is read where its values lie (kept for the
    // cursor last asked).
    int XPlace(const CZELDataPtr* xs);
    // Where a column's end copies the X values it reads, the room they
    // are copied into; else nullptr.
    tXCopy* XCopy();
    // `use` given the X values of tank indexes [index, index + count) as
    // the cursor `xs` hands them out, read where they lie (the value at a
    // tank index); false where they cannot be had so.
    using XValueAt = std::function<double(int64_t)>;
    bool ReadXValues(CZELDataPtr* xs, int64_t index, int count, const std::function<void(const XValueAt&)>& use);
    // Where that search starts: the column's edge placed between the
    // leaf's first and last X (from the X summary) as if its values were
    // evenly spaced, within [at, leafEnd].
    int64_t XLeafGuess(int64_t at, int64_t leafEnd, int column) const;
    // Whether the X tank's leaf `leaf` (its index in the summary's leaves)
    // holds values that never fall, learnt once for its level-1 block and
    // kept beside the X summary; read in place through the drawing's X
    // cursor `xs` where it can be.
    bool XLeafRising(CZELDataPtr* xs, int64_t leaf);
    // Learns `block`, the whole level-1 block whose first leaf is `first`
    // (its index in the summary's leaves), with `states`, its leaves'.
    void LearnRisingBlock(tRisingBlock& block, uint8_t* states, int64_t first);
    // The rest of LearnRisingBlock once every leaf's state is known.
    void TakeRisingLeaves(tRisingBlock& block, const uint8_t* states, int64_t first) const;
    // The even X of the learnt level-1 block or leaf that holds X tank
    // index `index` (stored values, which `divisor` divides to the
    // cursor's), or none where none is known.
    tEvenX EvenXAt(int64_t index, double divisor) const;
    // Positions from a column's start over which X never falls, learnt a
    // level-1 block at a time as the columns of one run reach further.
    struct tRisingStretch {
        explicit tRisingStretch(int64_t start) : end(start) {}
        int64_t end = 0;
        double last = -HUGE_VAL; // the stretch's last X
        bool closed = false;     // a block that falls, or the summary's end
        bool grown = false;      // it holds a block
        tEvenX even;             // over every block it holds, if so
    };
    // Grows `stretch` by whole level-1 blocks whose leaves never fall, nor
    // fall from one to the next, until it reaches `to`; answers its end.
    int64_t GrowRisingStretch(tRisingStretch& stretch, int64_t to);
    // The ends of XColumnEnds's columns from column `found` on (the one
    // before it already found, `max` at most) within a stretch over which
    // X never falls, positions up to `stretchEnd`: guessed and checked as
    // along a time axis, over X computed where the stretch's X is `even`,
    // else over X where it lies in the file. Answers how many were found.
    int XStretchColumnEnds(CZELDataPtr* xs, int64_t position, const tEvenX& even, int64_t stretchEnd,
                           int firstColumn, int64_t* ends, int found, int max);
    // XStretchColumnEnds over the stretch from column `found` on that the
    // X summary's order runs tell never falls (even where they tell so),
    // up to `runEnd`; 0 where they tell nothing there. `reached`: the
    // position the stretch searched up to (its start where there is none).
    int KnownStretchColumnEnds(CZELDataPtr* xs, int64_t position, int64_t runEnd, int firstColumn, int64_t* ends,
                               int found, int max, int64_t& reached);
    // StretchColumnEnds over `axis` from column `found` on, as
    // XStretchColumnEnds answers them.
    template <class Axis>
    int StretchColumnEndsFrom(Axis& axis, int64_t position, int64_t stretchEnd, int firstColumn, int64_t* ends,
                              int found, int max) const;
    // The device X of the last value of the X leaf that holds tank index
    // `index` (or of the summary's last leaf before it); HUGE_VAL where
    // that leaf is not usable.
    double XLeafDeviceX(int64_t index) const;
    // Whole blocks from `position` on, at most `limit` points, whose
    // points all map into pixel column `column`: taken into the column's
    // extremes; answers the points taken.
    int TakeColumnBlocks(int position, int limit, int column, int& total, double& low, double& high, double& last);
    // The whole usable blocks of the Y summary from tank index `at` on,
    // before `stop`, the largest that fit, combined into `into` (`any`:
    // it holds blocks already, else set); answers where they stop, at
    // `stop` or at the first leaf that is not whole or holds an unusable
    // value.
    int64_t CombineBlocks(int64_t at, int64_t stop, CValueSummary::tBlock& into, bool& any) const;
    // Before a block of points is read, while the open column holds more
    // than four: the points the summaries give for it and, once it is
    // taken to its end along a time axis, the whole columns after it.
    // Answers whether they reach past the `left` points of the batch.
    bool TakeSummarised(CZELDataPtr* xs, CZELDataPtr* ys, int& left);
    // The X extremes of the block of `level` at `position`; false when
    // the block is not whole or holds an unusable X.
    bool BlockXRange(int level, int64_t position, double& low, double& high) const;
    // Values to read ahead from `position` (at most `want`): up to the next
    // block boundary while summaries are used, so that blocks can be taken.
    int ReadAheadCount(int position, int want) const;
    // Adds a device point to the pending piece through its pixel column.
    void AddVertex(fw::CPoint p) { AddColumnPoint(p.x, p.y); }
    // `y` unrounded: the column keeps its extremes exactly.
    void AddColumnPoint(int x, double y);
    void CloseColumn();
    // Draws the pending piece and moves the current position to its end.
    void FlushPiece(fw::CDC& dc);
    // One dash walk; `stretch` steps per pattern bit.
    void DashWalk(fw::CDC& dc, int x1, int y1, int x2, int y2, int stretch);

    uint8_t m_symbolFilled = 1;
    uint8_t m_penUp = 1;
    double m_xFactor = 0.0;
    double m_xOrigin = 0.0;
    // Pen state: the point the pending dash starts from, the pattern phase
    // (in stretched steps) and whether the phase is inside a drawn run.
    fw::CPoint m_dashPoint;
    fw::CPoint m_runStart;
    uint16_t m_runIndex = 0;
    uint16_t m_runLength = 0;
    uint8_t m_inGap = 0;
    uint16_t m_linePattern = 0xFFFF;
    int32_t m_runs[kMaxRuns] = {};
    int16_t m_runCount = 0;
    int32_t m_baseRuns[kMaxRuns] = {};
    int16_t m_stretch = 1;
    int16_t m_symbolSize = 3;
    int32_t m_symbolType = 1;
    int16_t m_symbolInterval = 1;
    int16_t m_drawType = 0;

    // Values read ahead from both cursors, and how many are still unread.
    static constexpr int kBlock = 256;
    double m_blockX[kBlock] = {};
    double m_blockY[kBlock] = {};
    uint8_t m_validX[kBlock] = {};
    uint8_t m_validY[kBlock] = {};
    // After MapBlock: each point's pixel column and row, whether it mapped (in
    // m_validX) and the first point that did not after the read position.
    int m_blockColumn[kBlock] = {};
    int m_blockRow[kBlock] = {};
    int m_blockMapped = 0;
    int m_blockPos = 0;
    int m_blockCount = 0;
    int m_unread = 0;
    int m_seriesCount = 0;
    // Points taken beyond the batch being read.
    int m_takenBeyond = 0;
    int64_t m_fromSummaries = 0;
    tSeriesSummary m_summary;
    // The columns of this drawing that the Y summary will remember, in
    // index order, and where its search for the next one starts.
    CValueSummary::tRanges m_drawnRanges;
    size_t m_rangeHint = 0;
    // Over an X tank of its own: this drawing's dense columns, kept with
    // its line for a drawing moved by whole columns, and the margins of
    // the columns XColumnEnds last answered (NaN where searched).
    std::vector<tXColumn> m_drawnXColumns;
    double m_runMargins[kDenseRun] = {};
    // Which of those columns are kept ones moved (their margins are the
    // kept line's, measured against its first mapping).
    bool m_runKept[kDenseRun] = {};
    // The kept columns this drawing moves (ShiftKeptXColumns): `count` of
    // them at `columns`, each `shift` pixel columns on; `hint` where the
    // next is looked for. Their margins are measured against the mapping
    // of the first of the drawings moved one from another (`reference`),
    // from which this drawing's points lie `referenceShift` whole columns
    // on and at most `drift` more.
    struct tShiftedColumns {
        const tXColumn* columns = nullptr;
        size_t count = 0, hint = 0;
        int shift = 0;
        double drift = 0.0;
        double referenceScale = 0.0, referenceOffset = 0.0;
        int referenceShift = 0;
    } m_shifted;
    // A column was taken to its end along the time axis, or the line
    // starts as m_lineStart tells: the next one reads only its first few
    // points before it is taken too.
    bool m_columnTaken = false;
    // How a line drawn next starts where its columns are known to hold
    // many points each (the ends of a drawing moved by whole columns):
    // its first column read point by point up to the summaries' next
    // block, only its first few points, or, where it starts a pixel
    // column or holds several, none, its columns taken at once.
    enum class eLineStart { kPoints, kFewPoints, kColumns };
    eLineStart m_lineStart = eLineStart::kPoints;

    // Where set, the pieces of the solid line are also appended here (as
    // one line, each piece's joining vertex once); `m_captureOnly` keeps
    // them from the device context. A piece that does not go on from the
    // last breaks the capture.
    std::vector<fw::CPoint>* m_capture = nullptr;
    // Where set, the index in the capture of each piece's last vertex, so
    // that the line can be put out again in the pieces it was drawn in:
    // where two pieces join, the device caps them as it did.
    std::vector<size_t>* m_capturePieceEnds = nullptr;
    // The most vertices a kept line may have: one for each pixel of its
    // plot.
    size_t m_captureLimit = SIZE_MAX;
    bool m_captureOnly = false;
    bool m_captureBroken = false;
    bool m_pieceJoined = false;
    // A solid line that has put out more vertices than its plot has pixels
    // goes round over itself: from then on each of its segments is put out
    // once.
    CDrawnSegments m_drawnSegments;
    size_t m_putVertices = 0;
    bool m_segmentsOnce = false;
    // The accessors of the series being drawn, which make the cursors of
    // a line drawn in parts; the threads it may take (0: every core).
    CZELDataPoter* m_xAccessor = nullptr;
    CZELDataPoter* m_yAccessor = nullptr;
    unsigned m_spreadThreads = 0;
    fw::CPoint m_capturePosition;

    // The pending solid piece and the pixel column being gathered. A
    // dense run sizes the piece for its columns' most vertices and writes
    // them: growth leaves the new ones uncleared.
    std::vector<fw::CPoint, fw::CUnclearedAllocator<fw::CPoint>> m_piece;
    // The pending piece holds a column of more than four points.
    bool m_pieceThinned = false;
    fw::CPoint m_column[kPointsPerColumn];
    int m_columnTotal = 0;
    double m_columnLow = 0.0, m_columnHigh = 0.0, m_columnLast = 0.0;
    // The X values a column's end last copied (m_summary.xCopied).
    tXCopy m_xCopy;
};
