// The last line drawn along a time axis, kept beside the Y tank's summary:
// a repaint puts it out again, and a view moved by whole pixel columns
// moves the columns it shares with it and draws only its ends. Zoomed in
// to a few points a column, producing the vertices costs as much as
// reading the points, so only reusing them makes a repaint cheap.

#include "chart/model/LinearPlot.h"

#include "chart/model/DeviceRound.h"
#include "common/cache/CacheDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/DC.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>

class CRememberedLine final : public CValueSummary::CReaderMemory {
public:
    CLinearPlot::tLineKey key;
    // The line is points[lineBegin, lineEnd), its columns
    // columnStore[columnBegin, columnEnd) (vertex numbers index `points`),
    // with room on both sides: a pan drops the columns that left the view
    // at one end, adds the new ones at the other and moves the rest where
    // they lie, so that only a side out of room copies the line.
    std::vector<fw::CPoint> points;
    size_t lineBegin = 0, lineEnd = 0;
    // The line lies this many pixel columns right of its points: a pan
    // moves the kept points by changing it, not them.
    int xOffset = 0;
    // One a column and one after the last, which holds the end of the run
    // and of the line.
    std::vector<CLinearPlot::tLineColumn> columnStore;
    size_t columnBegin = 0, columnEnd = 0;
    // The least distance of a column's end point from its column's edges.
    double margin = 0.0;
    // The columns are found when a drawing could first move them: most
    // lines are only ever put out again whole, or not at all.
    bool columnsFound = false;
    // The storage the line moves to when a side runs out of room, and the
    // vertices and columns of the ends a pan draws: a pan takes no new
    // memory.
    std::vector<fw::CPoint> sparePoints, head, tail;
    std::vector<CLinearPlot::tLineColumn> spareColumns, headColumns, tailColumns;
    // Values of a cache tank around the line's first and last columns (its
    // own type, from tank index `first`), read for the columns a pan draws
    // there and kept for the next pan's: dragging the view along reads the
    // tank's file once in many drawings.
    struct tEndValues {
        int64_t first = 0, count = 0;
        std::vector<unsigned char> bytes;
    };

    tEndValues ends[2];

    std::span<const fw::CPoint> Line() const { return {points.data() + lineBegin, lineEnd - lineBegin}; }
    std::span<const CLinearPlot::tLineColumn> Columns() const
    {
        return {columnStore.data() + columnBegin, columnEnd - columnBegin};
    }
};

namespace {

// The room left on each side of a line laid out anew: enough for a few
// hundred one-column pans before the next copy.
constexpr size_t kSideVertices = 1024;
constexpr size_t kSideColumns = 256;
// The kept points are moved into place before their offset could take
// them near the 32-bit range.
constexpr int kLargestOffset = 1 << 24;

// Values read around a line's end: enough for this many samples of panning.
constexpr int64_t kEndValues = 2048;

template <class T> class ArrayCursorOf;
template <> class ArrayCursorOf<float> : public CZELFloatPtr {};
template <> class ArrayCursorOf<double> : public CZELDoublePtr {};

// A cursor over the tank's values [from, to) (tank indexes) from the kept
// end values, read anew around them where they do not hold them; nullptr
// where they cannot be read, and where they are more than kEndValues: the
// accessor's own cursor takes the columns of a wide end from the summary
// and the values where they lie, at a cost that grows with the columns,
// where a copy would cost every value.
template <class T>
std::unique_ptr<CZELDataPtr> EndCursor(CRememberedLine::tEndValues& end, CCacheDataTank<T>& tank, T marker,
                                       int64_t from, int64_t to)
{
    if (from < end.first || to > end.first + end.count) {
        if (to - from > kEndValues)
            return nullptr;
        // The values about the end too where the view is dragged along (it
        // lies near those kept): a view paged on further than they reach
        // reads its end alone, as the next page moves as far again.
        const bool dragged =
            end.count > 0 && from >= end.first - kEndValues && to <= end.first + end.count + kEndValues;
        const int64_t around = dragged ? kEndValues : 0;
        const int64_t a = std::max<int64_t>(from - around, 0);
        const int64_t b = std::min<int64_t>(to + around, tank.GetDataCount());
        end.bytes.clear();
        end.count = 0;
        if (b < to || b - a > std::numeric_limits<int>::max())
            return nullptr;
        end.bytes.resize(static_cast<size_t>(b - a) * sizeof(T));
        if (!tank.ReadValues(a, static_cast<int>(b - a), reinterpret_cast<T*>(end.bytes.data()))) {
            end.bytes.clear();
            return nullptr;
        }
        end.first = a;
        end.count = b - a;
    }
    auto cursor = std::make_unique<ArrayCursorOf<T>>();
    cursor->SetEmptyMarker(marker);
    const T* values = reinterpret_cast<const T*>(end.bytes.data()) + (from - end.first);
    cursor->Init(const_cast<T*>(values), static_cast<int>(from), static_cast<int>(to - from));
    return cursor;
}

// Cursors over the line's new end columns from the kept end values, for a
// float or double cache tank; both null for any other.
void EndCursors(CRememberedLine& memory, CDataTankObject* tank, CZELDataPtr* like, int64_t headFrom, int64_t headTo,
                int64_t tailFrom, int64_t tailTo, std::unique_ptr<CZELDataPtr>& head,
                std::unique_ptr<CZELDataPtr>& tail)
{
    auto make = [&](auto* cache, auto marker) {
        if (headTo > headFrom)
            head = EndCursor(memory.ends[0], *cache, marker, headFrom, headTo);
        if (tailTo > tailFrom)
            tail = EndCursor(memory.ends[1], *cache, marker, tailFrom, tailTo);
    };
    if (auto* f = dynamic_cast<CCacheDataTank<float>*>(tank)) {
        if (const auto* typed = dynamic_cast<const CZELTypePtr<float>*>(like))
            make(f, typed->GetEmptyMarker());
    } else if (auto* d = dynamic_cast<CCacheDataTank<double>*>(tank)) {
        if (const auto* typed = dynamic_cast<const CZELTypePtr<double>*>(like))
            make(d, typed->GetEmptyMarker());
    }
}

bool SameKey(const CLinearPlot::tLineKey& a, const CLinearPlot::tLineKey& b)
{
    return a.yStart == b.yStart && a.xStart == b.xStart && a.count == b.count && a.time == b.time &&
           a.timeCount == b.timeCount && a.yScale == b.yScale && a.yOffset == b.yOffset &&
           a.truncations == b.truncations;
}

// Everything but the runs and the X scale: the same samples at the same
// times and the same rows.
bool SameSamplesAndRows(const CLinearPlot::tLineKey& a, const CLinearPlot::tLineKey& b)
{
    CLinearPlot::tTimeToDevice scaledAsA = b.time;
    scaledAsA.xScale = a.time.xScale;
    scaledAsA.xOffset = a.time.xOffset;
    return a.yStart - a.xStart == b.yStart - b.xStart && a.time == scaledAsA && a.timeCount == b.timeCount &&
           a.yScale == b.yScale && a.yOffset == b.yOffset && a.truncations == b.truncations;
}

// Copies `bytes` (a multiple of 16) adding `add` to each 16 bytes taken as
// four 32-bit lanes: a pan copies the moved vertices and columns in one
// pass of whole vectors.
typedef int32_t tLanes __attribute__((vector_size(16)));
void CopyAdding(void* to, const void* from, size_t bytes, tLanes add)
{
    auto* out = static_cast<char*>(to);
    const auto* in = static_cast<const char*>(from);
    for (size_t i = 0; i < bytes; i += sizeof(tLanes)) {
        tLanes v;
        std::memcpy(&v, in + i, sizeof v);
        v += add;
        std::memcpy(out + i, &v, sizeof v);
    }
}

// n vertices moved by `shift` pixel columns.
void CopyMoved(fw::CPoint* to, const fw::CPoint* from, size_t n, int shift)
{
    static_assert(sizeof(fw::CPoint) == 2 * sizeof(int32_t) && offsetof(fw::CPoint, x) == 0);
    const size_t pairs = n / 2;
    CopyAdding(to, from, pairs * sizeof(tLanes), tLanes{shift, 0, shift, 0});
    if (n % 2 != 0)
        to[n - 1] = {from[n - 1].x + shift, from[n - 1].y};
}

// n columns whose vertices start `base` later.
void CopyColumns(CLinearPlot::tLineColumn* to, const CLinearPlot::tLineColumn* from, size_t n, uint32_t base)
{
    static_assert(sizeof(CLinearPlot::tLineColumn) == sizeof(tLanes) &&
                  offsetof(CLinearPlot::tLineColumn, vertex) == 2 * sizeof(int32_t));
    CopyAdding(to, from, n * sizeof(tLanes), tLanes{0, 0, static_cast<int32_t>(base), 0});
}

// The columns of `line`, the drawing of positions [from, to) of the run of
// `key`, appended to `columns` with vertex numbers from `vertexBase`;
// `margin` lowered to the least distance of a column's end point from its
// column's edges (the run's own first and last point aside: what lies
// beyond them was not drawn). False where the line does not follow the
// columns. Works from the key alone, so that a line's columns can be found
// when a later drawing first needs them.
bool AppendLineColumns(const CLinearPlot::tLineKey& key, std::span<const fw::CPoint> line, int64_t from, int64_t to,
                       uint32_t vertexBase, std::vector<CLinearPlot::tLineColumn>& columns, double& margin)
{
    // As the drawing maps a position; every position lies on the axis.
    auto deviceX = [&key](int64_t position) { return key.time.OfIndex(key.xStart + position); };
    auto takeMargin = [&](int64_t q, double dx, int x) {
        if (q != 0 && q != key.count - 1)
            margin = std::min(margin, InsideColumn(dx, x));
    };
    if (from >= to)
        return line.empty();
    // Each column's end is guessed from the first point's X rather than
    // from the column before, so that no guess waits for another, and
    // checked at the points on both sides of it, whose X the margins take
    // anyway; a guess that misses is searched from.
    const double x0 = deviceX(from);
    const double perPoint = key.count > 1 ? (deviceX(key.count - 1) - deviceX(0)) / double(key.count - 1) : 0.0;
    const double pointsPerUnit = perPoint != 0.0 ? 1.0 / perPoint : 0.0;
    const double toEdge = perPoint > 0 ? 0.5 : -0.5;
    int64_t position = from;
    double dx = x0;
    size_t v = 0;
    while (v < line.size()) {
        if (position >= to)
            return false;
        const int x = line[v].x;
        if (!InColumn(dx, x))
            return false;
        columns.push_back({key.yStart + position, vertexBase + static_cast<uint32_t>(v)});
        while (v < line.size() && line[v].x == x)
            ++v;
        const double ahead = std::ceil((x + toEdge - x0) * pointsPerUnit);
        int64_t next = std::isfinite(ahead) ? from + static_cast<int64_t>(std::clamp(ahead, 0.0, double(to - from))) : to;
        next = std::max(next, position + 1);
        double lastX = next - 1 == position ? dx : deviceX(next - 1);
        double nextX = next < to ? deviceX(next) : HUGE_VAL;
        if (!InColumn(lastX, x) || (next < to && InColumn(nextX, x))) {
            next = ColumnEnd(deviceX, position + 1, position + 1, to, x);
            lastX = deviceX(next - 1);
            nextX = next < to ? deviceX(next) : HUGE_VAL;
        }
        if (x < kMovedColumnLow || x > kMovedColumnHigh)
            margin = 0.0;
        takeMargin(position, dx, x);
        takeMargin(next - 1, lastX, x);
        position = next;
        dx = nextX;
    }
    return position == to;
}

// Finds the columns of the whole remembered line, once.
void FindLineColumns(CRememberedLine& memory)
{
    memory.columnsFound = true;
    double margin = HUGE_VAL;
    std::vector<CLinearPlot::tLineColumn>& columns = memory.columnStore;
    columns.clear();
    const CLinearPlot::tLineKey& key = memory.key;
    if (AppendLineColumns(key, memory.Line(), 0, key.count, 0, columns, margin)) {
        columns.push_back({key.yStart + key.count, static_cast<uint32_t>(memory.lineEnd)});
        // Without a column between the two at the ends there is nothing
        // to move.
        memory.margin = columns.size() > 3 ? margin : 0.0;
    } else {
        columns.clear();
        memory.margin = 0.0;
    }
    memory.columnBegin = 0;
    memory.columnEnd = columns.size();
}

// Whether a line could be moved by a drawing whose points lie `drift` from
// where the line has them: a column's end point and the next column's first
// lie one point's step apart, so that the margin is at most about half a
// step. A zoom or a scroll by a part of a column leaves the columns unfound.
bool CouldMoveBy(const CRememberedLine& memory, double drift)
{
    const CLinearPlot::tLineKey& key = memory.key;
    if (key.count < 2)
        return false;
    const double step =
        std::fabs(key.time.OfIndex(key.xStart + key.count - 1) - key.time.OfIndex(key.xStart)) / double(key.count - 1);
    return !(drift >= step + 1e-6);
}

} // namespace

bool CLinearPlot::LineKeyOf(int n, tLineKey& key) const
{
    const tSeriesSummary& s = m_summary;
    if (!s.ys || !s.timeAxis || n < 2 || s.xStart < 0 || s.xStart + n > s.timeCount)
        return false;
    key.yStart = s.yStart;
    key.xStart = s.xStart;
    key.count = n;
    key.time = s.toDevice;
    key.timeCount = s.timeCount;
    key.yScale = m_yScale;
    key.yOffset = m_yOffset;
    key.truncations = s.ys->Truncations();
    return std::isfinite(key.time.origin) && std::isfinite(key.time.step) && std::isfinite(key.time.xScale) &&
           std::isfinite(key.time.xOffset);
}

void CLinearPlot::PutLine(fw::CDC& dc, std::span<const fw::CPoint> line, int xOffset)
{
    if (line.empty())
        return;
    if (line.size() == 1) {
        dc.SetPixel(line.front().x + xOffset, line.front().y, GetColorRef());
    } else {
        // Each piece after the first starts where the last ended.
        for (size_t from = 0; from + 1 < line.size();) {
            const size_t to = std::min(line.size(), from + kMaxPiece);
            const int count = static_cast<int>(to - from);
            if (xOffset != 0)
                dc.PolylineMoved(line.data() + from, count, fw::CSize(xOffset, 0));
            else
                dc.Polyline(line.data() + from, count);
            from = to - 1;
        }
    }
    dc.MoveTo(line.back().x + xOffset, line.back().y);
    m_penUp = 0;
}

bool CLinearPlot::CaptureLine(fw::CDC& dc, int from, int count, CZELDataPtr* xs, CZELDataPtr* ys, OGPRecord* rec,
                              bool transform, std::vector<fw::CPoint>& line)
{
    const tSeriesSummary whole = m_summary;
    m_summary.yStart += from;
    m_summary.xStart += from;
    ResetPen();
    m_capture = &line;
    m_captureOnly = true;
    m_captureBroken = false;
    struct tRestore {
        CLinearPlot& plot;
        const tSeriesSummary& summary;
        ~tRestore()
        {
            plot.m_capture = nullptr;
            plot.m_captureOnly = false;
            plot.m_summary = summary;
        }
    } restore{*this, whole};
    DrawSolid(dc, count, xs, ys, rec, false, transform);
    return !m_captureBroken && !line.empty();
}

void CLinearPlot::RememberLine(const tLineKey& key, std::vector<fw::CPoint>&& line)
{
    auto memory = std::make_unique<CRememberedLine>();
    memory->key = key;
    memory->lineEnd = line.size();
    memory->points = std::move(line);
    memory->reach = key.yStart + key.count;
    m_summary.ys->RememberWork(std::move(memory));
}

namespace {

// Which of a remembered line's columns a drawing moved by `shift` columns
// keeps: those between the two at its ends that lie wholly in the new run,
// [lo, hi], and where they land in the moved-column range.
bool KeptColumns(const CRememberedLine& memory, const CLinearPlot::tLineKey& key, int shift, size_t& lo, size_t& hi)
{
    const std::span<const CLinearPlot::tLineColumn> columns = memory.Columns();
    const size_t last = columns.size() - 2; // the column at the end
    const int64_t begin = key.yStart, end = key.yStart + key.count;
    const auto byFirst = [](const CLinearPlot::tLineColumn& c, int64_t at) { return c.first < at; };
    lo = size_t(std::lower_bound(columns.begin() + 1, columns.begin() + last, begin, byFirst) - columns.begin());
    const auto endsAfter = [](int64_t at, const CLinearPlot::tLineColumn& c) { return at < c.first; };
    const size_t beyond =
        size_t(std::upper_bound(columns.begin() + 2, columns.begin() + last + 1, end, endsAfter) - columns.begin());
    if (beyond < 3 || lo > beyond - 2)
        return false;
    hi = beyond - 2;
    const int xLo = memory.points[columns[lo].vertex].x + memory.xOffset + shift;
    const int xHi = memory.points[columns[hi].vertex].x + memory.xOffset + shift;
    return std::min(xLo, xHi) >= kMovedColumnLow && std::max(xLo, xHi) <= kMovedColumnHigh;
}

// The kept vertices and columns [lo, hi] moved by `shift` with the drawn
// ends (memory.head, memory.tail) on both sides: they stay where they lie,
// moved through the offset, while both sides have room for the ends; else
// they go into the spare storage, with room on both sides again. The
// ends' columns (`followed`: found) join them, numbered from their own
// first vertex.
void MoveLine(CRememberedLine& memory, size_t lo, size_t hi, int shift, bool followed, int64_t end)
{
    const std::span<const CLinearPlot::tLineColumn> columns = memory.Columns();
    const std::vector<fw::CPoint>& head = memory.head;
    const std::vector<fw::CPoint>& tail = memory.tail;
    const std::vector<CLinearPlot::tLineColumn>& headColumns = memory.headColumns;
    const std::vector<CLinearPlot::tLineColumn>& tailColumns = memory.tailColumns;
    const size_t loAt = memory.columnBegin + lo, endAt = memory.columnBegin + hi + 1;
    const size_t keptFrom = columns[lo].vertex, keptTo = columns[hi + 1].vertex;
    const size_t keptCount = keptTo - keptFrom, keptColumns = endAt - loAt;
    std::vector<fw::CPoint>& points = memory.points;
    std::vector<CLinearPlot::tLineColumn>& store = memory.columnStore;
    size_t vertexAt = keptFrom, columnAt = loAt;
    if (keptFrom >= head.size() && keptTo + tail.size() <= points.size() && loAt >= headColumns.size() &&
        endAt + tailColumns.size() < store.size() && std::abs(memory.xOffset + shift) < kLargestOffset) {
        memory.xOffset += shift;
    } else {
        const size_t sideVertices = std::max(kSideVertices, keptCount / 2);
        const size_t sideColumns = std::max(kSideColumns, keptColumns / 2);
        vertexAt = sideVertices + head.size();
        columnAt = sideColumns + headColumns.size();
        // Sized rather than filled: the spare storage is mostly as long.
        memory.sparePoints.resize(vertexAt + keptCount + tail.size() + sideVertices);
        memory.spareColumns.resize(columnAt + keptColumns + tailColumns.size() + 1 + sideColumns);
        CopyMoved(memory.sparePoints.data() + vertexAt, points.data() + keptFrom, keptCount, memory.xOffset + shift);
        memory.xOffset = 0;
        CopyColumns(memory.spareColumns.data() + columnAt, store.data() + loAt, keptColumns,
                    static_cast<uint32_t>(vertexAt - keptFrom));
        points.swap(memory.sparePoints);
        store.swap(memory.spareColumns);
    }
    CopyMoved(points.data() + vertexAt - head.size(), head.data(), head.size(), -memory.xOffset);
    CopyMoved(points.data() + vertexAt + keptCount, tail.data(), tail.size(), -memory.xOffset);
    memory.lineBegin = vertexAt - head.size();
    memory.lineEnd = vertexAt + keptCount + tail.size();
    if (!followed) {
        memory.columnBegin = memory.columnEnd = 0;
        return;
    }
    CopyColumns(store.data() + columnAt - headColumns.size(), headColumns.data(), headColumns.size(),
                static_cast<uint32_t>(memory.lineBegin));
    CopyColumns(store.data() + columnAt + keptColumns, tailColumns.data(), tailColumns.size(),
                static_cast<uint32_t>(vertexAt + keptCount));
    memory.columnBegin = columnAt - headColumns.size();
    memory.columnEnd = columnAt + keptColumns + tailColumns.size();
    store[memory.columnEnd++] = {end, static_cast<uint32_t>(memory.lineEnd)};
}

} // namespace

bool CLinearPlot::CaptureLineEnds(fw::CDC& dc, CZELDataPtr* xs, CZELDataPoter* ys, CRememberedLine& memory,
                                  const tLineKey& key, int headCount, int tailFrom, OGPRecord* rec)
{
    std::unique_ptr<CZELDataPtr> yc(ys->CreateCursor());
    if (!yc)
        return false;
    const int64_t begin = key.yStart, end = key.yStart + key.count;
    std::unique_ptr<CZELDataPtr> headY, tailY;
    EndCursors(memory, ys->GetTank(), yc.get(), begin, begin + headCount, begin + tailFrom, end, headY, tailY);
    // Where the kept values do not serve, the accessor's own cursor reads.
    int64_t ycAt = 0;
    auto yFor = [&](std::unique_ptr<CZELDataPtr>& kept, int from) {
        if (kept)
            return kept.get();
        yc->SkipValues(from - ycAt);
        return yc.get();
    };
    memory.head.clear();
    memory.tail.clear();
    if (headCount > 0) {
        CZELDataPtr* y = yFor(headY, 0);
        if (!CaptureLine(dc, 0, headCount, xs, y, rec, key.time.transform, memory.head))
            return false;
        if (y == yc.get())
            ycAt = headCount;
    }
    xs->SkipValues(tailFrom - headCount);
    return tailFrom >= key.count || CaptureLine(dc, tailFrom, key.count - tailFrom, xs, yFor(tailY, tailFrom), rec,
                                                key.time.transform, memory.tail);
}

CLinearPlot::eRemembered CLinearPlot::DrawRemembered(fw::CDC& dc, CZELDataPtr* xs, CZELDataPoter* ys,
                                                     const tLineKey& key, OGPRecord* rec)
{
    auto* memory = dynamic_cast<CRememberedLine*>(m_summary.ys->RememberedWork());
    if (!memory)
        return eRemembered::kNotDrawn;
    const tLineKey& was = memory->key;
    if (SameKey(was, key)) {
        PutLine(dc, memory->Line(), memory->xOffset);
        m_fromSummaries = key.count;
        return eRemembered::kDrawn;
    }
    if (!SameSamplesAndRows(was, key))
        return eRemembered::kNotDrawn;

    // The new mapping moves every point by `shift` columns give or take
    // `drift`: the difference of two affine maps of the time is largest at
    // the ends of the run.
    const int64_t q0 = was.xStart, q1 = was.xStart + was.count - 1;
    const double d0 = key.time.OfIndex(q0) - was.time.OfIndex(q0);
    const double d1 = key.time.OfIndex(q1) - was.time.OfIndex(q1);
    if (!std::isfinite(d0) || !std::isfinite(d1) || std::fabs(d0) > kMovedColumnHigh)
        return eRemembered::kNotDrawn;
    const int shift = static_cast<int>(std::lround(d0));
    const double drift = std::max(std::fabs(d0 - shift), std::fabs(d1 - shift)) + kConversionSlack;
    if (!memory->columnsFound) {
        if (!CouldMoveBy(*memory, drift))
            return eRemembered::kNotDrawn;
        FindLineColumns(*memory);
    }
    size_t lo = 0, hi = 0;
    if (memory->Columns().size() < 4 || !(drift < memory->margin) || !KeptColumns(*memory, key, shift, lo, hi))
        return eRemembered::kNotDrawn;

    const std::span<const tLineColumn> columns = memory->Columns();
    const int headCount = static_cast<int>(columns[lo].first - key.yStart);
    const int tailFrom = static_cast<int>(columns[hi + 1].first - key.yStart);
    if (!CaptureLineEnds(dc, xs, ys, *memory, key, headCount, tailFrom, rec))
        return eRemembered::kCursorsSpent;
    // The moved columns keep their margins, less the drift.
    double margin = memory->margin - drift;
    memory->headColumns.clear();
    memory->tailColumns.clear();
    const bool followed =
        AppendLineColumns(key, memory->head, 0, headCount, 0, memory->headColumns, margin) &&
        AppendLineColumns(key, memory->tail, tailFrom, key.count, 0, memory->tailColumns, margin);
    const int64_t end = key.yStart + key.count;
    MoveLine(*memory, lo, hi, shift, followed, end);
    PutLine(dc, memory->Line(), memory->xOffset);
    m_fromSummaries = tailFrom - headCount;

    memory->margin = followed && memory->columnEnd - memory->columnBegin > 3 ? margin : 0.0;
    memory->key = key;
    memory->reach = end;
    for (const CRememberedLine::tEndValues& e : memory->ends) {
        if (e.count > 0)
            memory->reach = std::max(memory->reach, e.first + e.count);
    }
    return eRemembered::kDrawn;
}
