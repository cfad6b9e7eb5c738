// The last line drawn over an X tank of its own, kept beside the Y tank's
// summary with its dense pixel columns: a repaint that maps the same points
// the same way puts the line out again and reads no value, and a drawing
// moved by whole pixel columns at the same scale (a pan, a scroll) takes
// the columns both share as they were, moved, and searches X only for the
// new ones. What keys the line is which values were drawn and how they
// were mapped; an edit of either tank (or a time tank's new unit) shows in
// its summary's truncations, and an edit of Y also drops the memory itself.

#include "chart/model/LinearPlot.h"

#include "chart/model/DeviceRound.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/DC.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class CRememberedXLine final : public CValueSummary::CReaderMemory {
public:
    CLinearPlot::tXLineKey key;
    // The line is points[lineBegin, lineEnd), its dense columns in index
    // order columns[columnBegin, columnEnd), both `xOffset` pixel columns
    // left of where they are drawn, with room on both sides: a pan drops
    // what left the view at one end, adds what came in at the other and
    // moves the rest by the offset where it lies, so that only a side out
    // of room copies the line.
    std::vector<fw::CPoint> points;
    size_t lineBegin = 0, lineEnd = 0;
    std::vector<size_t> pieceEnds; // each piece's last vertex in the line
    std::vector<CLinearPlot::tXColumn> columns;
    size_t columnBegin = 0, columnEnd = 0;
    int xOffset = 0;
    // The first vertex of each column in `points` (kNoVertex where it is
    // not found as a run of the column's own vertices), found when a moved
    // drawing first needs them unless a moved drawing made the line.
    std::vector<uint32_t> vertices;
    // The ends a moved drawing draws anew, their columns and those
    // columns' first vertices in them, and the storage the line moves to
    // when a side runs out of room: a pan takes no new memory.
    std::vector<fw::CPoint> head, tail, sparePoints;
    std::vector<CLinearPlot::tXColumn> headColumns, tailColumns, spareColumns;
    std::vector<uint32_t> headVertices, tailVertices, spareVertices;

    std::span<const fw::CPoint> Line() const { return {points.data() + lineBegin, lineEnd - lineBegin}; }
    std::span<CLinearPlot::tXColumn> Columns() { return {columns.data() + columnBegin, columnEnd - columnBegin}; }
    // The mapping the columns' margins are measured against: that of the
    // first of the drawings moved by whole columns one from the last, so
    // that the conversions' slack is taken once and not once a move, and
    // a column whose stamps lie on its edges stays movable however often
    // it moves. The line lies `referenceShift` columns on from it, its
    // points at most `referenceDrift` more.
    double referenceScale = 0.0, referenceOffset = 0.0;
    int referenceShift = 0;
    double referenceDrift = 0.0;
    // The columns [chainFrom, chainTo) a moved drawing made one run of:
    // each column's vertices found, no more than a thinned column's, and
    // following the last's, the first's its own. The next pan takes its
    // run from them by where they lie rather than by testing every one.
    // `chainMargin` is the least margin among them but those of the
    // columns in `unfolded`, drawn anew and measured only by the next
    // pan's FindMargins.
    size_t chainFrom = 0, chainTo = 0;
    double chainMargin = 0.0;
    struct tSpan {
        size_t from = 0, to = 0;
    } unfolded[2];
    // The columns whose margins may not be known yet: the ends a moved
    // drawing drew anew, or every column of a line laid out anew; the
    // others were moved, which their margins allowed.
    tSpan fresh[2];
};

namespace {

constexpr uint32_t kNoVertex = UINT32_MAX;

// Fewer kept columns than this in a row are drawn anew with the rest.
constexpr size_t kLeastMovedRun = 8;

// The first vertex of each of `columns` among `points` (its index plus
// `base`), each column's vertices looked for after the last one's: the
// points' X goes `step` a column as the columns' does, so that a column
// not met before X passes it is not there (kNoVertex).
void FindColumnVertices(std::span<const fw::CPoint> points, std::span<const CLinearPlot::tXColumn> columns, int step,
                        size_t base, uint32_t* out)
{
    size_t v = 0;
    for (size_t j = 0; j < columns.size(); ++j) {
        const int x = columns[j].x;
        size_t w = v;
        while (w < points.size() && (points[w].x - x) * step < 0)
            ++w;
        if (w == points.size() || points[w].x != x) {
            out[j] = kNoVertex;
            v = w;
            continue;
        }
        out[j] = static_cast<uint32_t>(base + w);
        v = w;
        while (v < points.size() && points[v].x == x)
            ++v;
    }
}

// n vertices moved by `shift` pixel columns, two at a time in one
// 128-bit vector each: a pan moves the kept line in one pass.
void CopyMovedPoints(fw::CPoint* to, const fw::CPoint* from, size_t n, int shift)
{
    static_assert(sizeof(fw::CPoint) == 2 * sizeof(int32_t) && offsetof(fw::CPoint, x) == 0);
    typedef int32_t tLanes __attribute__((vector_size(16)));
    const tLanes add{shift, 0, shift, 0};
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        tLanes v;
        std::memcpy(&v, from + i, sizeof v);
        v += add;
        std::memcpy(static_cast<void*>(to + i), &v, sizeof v);
    }
    if (i < n)
        to[i] = {from[i].x + shift, from[i].y};
}

// The end of the run of vertices from `v` on at pixel column `x`, where it
// holds at most the four vertices of a thinned column; else kNoVertex.
uint32_t ColumnVerticesEnd(std::span<const fw::CPoint> points, uint32_t v, int x)
{
    uint32_t e = v;
    while (e < points.size() && points[e].x == x && e - v <= CLinearPlot::kPointsPerColumn)
        ++e;
    return e > v && e - v <= CLinearPlot::kPointsPerColumn ? e : kNoVertex;
}

// The same X values against the same Y values, transformed alike: only
// the runs and the mapping may differ.
bool SameSamples(const CLinearPlot::tXLineKey& a, const CLinearPlot::tXLineKey& b)
{
    return a.yStart - a.xStart == b.yStart - b.xStart && a.xs == b.xs && a.xCount == b.xCount &&
           a.xTruncations == b.xTruncations && a.yTruncations == b.yTruncations && a.transform == b.transform &&
           a.xFactor == b.xFactor && a.xOrigin == b.xOrigin;
}

// The same samples over the same runs, mapped alike.
bool SameKey(const CLinearPlot::tXLineKey& a, const CLinearPlot::tXLineKey& b)
{
    return SameSamples(a, b) && a.yStart == b.yStart && a.count == b.count && a.xScale == b.xScale &&
           a.xOffset == b.xOffset && a.yScale == b.yScale && a.yOffset == b.yOffset;
}

// X as the line's drawing mapped it (no time axis: origin and step unused).
CLinearPlot::tTimeToDevice MappingOf(const CLinearPlot::tXLineKey& key)
{
    return {0.0, 0.0, key.transform, key.xFactor, key.xOrigin, key.xScale, key.xOffset};
}

// An X mapping by its scale and offset (the transform alike).
struct tXMapping {
    double scale = 0.0, offset = 0.0;
};

tXMapping MappingOfX(const CLinearPlot::tXLineKey& key) { return {key.xScale, key.xOffset}; }

// How far mapping `to` moves the points that mapping `from` puts between
// device X `low` and `high` from where it has them, `shift` whole columns
// and at most `drift` more: the difference of two affine maps is largest
// at the ends of the span. False where it is too far to tell.
bool MoveBetween(tXMapping from, tXMapping to, double low, double high, int& shift, double& drift)
{
    const double ends[] = {low, high};
    double moved[2];
    for (int k = 0; k < 2; ++k) {
        // The transformed X at that device X, mapped anew.
        const double x = (ends[k] - from.offset) / from.scale;
        moved[k] = to.scale * x + to.offset - ends[k];
        if (!std::isfinite(moved[k]) || std::fabs(moved[k]) > kMovedColumnHigh)
            return false;
    }
    shift = static_cast<int>(std::lround(moved[0]));
    drift = std::max(std::fabs(moved[0] - shift), std::fabs(moved[1] - shift)) + kConversionSlack;
    return true;
}

// Whether `columns` (some) go one way across the plot, none twice, so
// that they are bound by its pixel columns: a track that goes round many
// times keeps none.
bool EachColumnOnce(const std::vector<CLinearPlot::tXColumn>& columns)
{
    if (columns.empty())
        return false;
    const int step = columns.back().x > columns.front().x ? 1 : -1;
    for (size_t i = 1; i < columns.size(); ++i)
        if ((columns[i].x - columns[i - 1].x) * step <= 0)
            return false;
    return true;
}

// How far `key` moves the points of `memory` from where its reference has
// them, given that it moves them `shift` columns from where the line has
// them: `fromReference` whole columns and at most `drift` more, over the
// span `low`, `high` of the line's columns (as it has them) taken to the
// reference a column wider on each side for the drift on the way. False
// where the two do not agree, or the drift is half a column or more.
bool ReferenceMove(const CRememberedXLine& memory, const CLinearPlot::tXLineKey& key, double low, double high,
                   int shift, int& fromReference, double& drift)
{
    const tXMapping reference{memory.referenceScale, memory.referenceOffset};
    const double back = memory.referenceShift;
    return MoveBetween(reference, MappingOfX(key), low - back - 1.0, high - back + 1.0, fromReference, drift) &&
           fromReference == memory.referenceShift + shift && drift < 0.5;
}

// Makes the line's own mapping the reference of its margins.
void RebaseMargins(CRememberedXLine& memory)
{
    for (CLinearPlot::tXColumn& c : memory.columns)
        c.margin -= memory.referenceDrift;
    memory.chainMargin -= memory.referenceDrift;
    memory.referenceScale = memory.key.xScale;
    memory.referenceOffset = memory.key.xOffset;
    memory.referenceShift = 0;
    memory.referenceDrift = 0.0;
}

// A run of a kept line's columns, the least of their margins beside it.
struct tXRun {
    size_t from = 0, length = 0;
    double margin = HUGE_VAL;
};

// The longest run of the columns of `memory` that lie inside the new run
// [runBegin, runEnd), far enough inside their pixel columns to move by
// `shift` with `drift`, each the next pixel column on from the last, its
// points following the last's, and its vertices following the last's in
// the line.
tXRun LongestKeptRun(const CRememberedXLine& memory, int64_t runBegin, int64_t runEnd, int shift, double drift,
                     int step)
{
    using tXColumn = CLinearPlot::tXColumn;
    // Vertex numbers index the storage; what lies beyond the line is not its.
    const std::span<const fw::CPoint> points(memory.points.data(), memory.lineEnd);
    const std::vector<tXColumn>& columns = memory.columns;
    const std::vector<uint32_t>& vertices = memory.vertices;
    size_t best = 0, bestLength = 0, start = 0, length = 0;
    uint32_t lastEnd = kNoVertex;
    const auto from = columns.begin() + static_cast<std::ptrdiff_t>(memory.columnBegin);
    const auto to = columns.begin() + static_cast<std::ptrdiff_t>(memory.columnEnd);
    auto first = std::upper_bound(from, to, runBegin, [](int64_t at, const tXColumn& c) { return at < c.begin; });
    for (size_t j = size_t(first - columns.begin()); j < memory.columnEnd && columns[j].end < runEnd; ++j) {
        const tXColumn& c = columns[j];
        const int x = c.x + shift;
        const bool movable = c.margin > drift && x >= kMovedColumnLow && x <= kMovedColumnHigh &&
                             vertices[j] != kNoVertex;
        const uint32_t end = movable ? ColumnVerticesEnd(points, vertices[j], c.x) : kNoVertex;
        if (end == kNoVertex) {
            length = 0;
            continue;
        }
        const bool follows = length > 0 && columns[j - 1].end == c.begin && columns[j - 1].x + step == c.x &&
                             lastEnd == vertices[j];
        if (!follows) {
            // A run's first column starts its own vertices.
            if (vertices[j] > memory.lineBegin && points[vertices[j] - 1].x == c.x) {
                length = 0;
                continue;
            }
            start = j;
            length = 0;
        }
        ++length;
        lastEnd = end;
        if (length > bestLength) {
            best = start;
            bestLength = length;
        }
    }
    tXRun run{best, bestLength};
    for (size_t j = best; j < best + bestLength; ++j)
        run.margin = std::min(run.margin, columns[j].margin);
    return run;
}

// The run of the chain of `memory` that a drawing moved by `shift`
// columns over the run [runBegin, runEnd) keeps: the chain's columns that
// lie in the run and land where moved columns may, where all its margins
// exceed `drift`; empty where they do not.
tXRun ChainRun(CRememberedXLine& memory, int64_t runBegin, int64_t runEnd, int shift, double drift, int step)
{
    using tXColumn = CLinearPlot::tXColumn;
    std::vector<tXColumn>& columns = memory.columns;
    if (memory.chainTo <= memory.chainFrom || memory.chainFrom < memory.columnBegin ||
        memory.chainTo > memory.columnEnd)
        return {};
    // The new columns at the chain's ends that cannot move now (a line's
    // own end, whose values beyond were not drawn) leave it there.
    const auto fold = [&](size_t j) {
        if (!(columns[j].margin > drift))
            return false;
        memory.chainMargin = std::min(memory.chainMargin, columns[j].margin);
        return true;
    };
    const CRememberedXLine::tSpan head = memory.unfolded[0], tail = memory.unfolded[1];
    memory.unfolded[0] = memory.unfolded[1] = {};
    const bool atEnds = head.from == memory.chainFrom && head.from <= head.to && head.to <= tail.from &&
                        tail.from <= tail.to && tail.to == memory.chainTo;
    if (!atEnds) {
        for (const CRememberedXLine::tSpan& u : {head, tail})
            for (size_t j = u.from; j < u.to && j < memory.columnEnd; ++j)
                if (!(columns[j].margin >= memory.chainMargin))
                    memory.chainMargin = columns[j].margin;
    } else {
        for (size_t j = head.to; j > head.from; --j)
            if (!fold(j - 1)) {
                memory.chainFrom = j;
                break;
            }
        for (size_t j = tail.from; j < tail.to; ++j)
            if (!fold(j)) {
                memory.chainTo = j;
                break;
            }
    }
    if (memory.chainTo <= memory.chainFrom || !(memory.chainMargin > drift))
        return {};
    const auto all = columns.begin();
    auto from = all + static_cast<std::ptrdiff_t>(memory.chainFrom);
    auto to = all + static_cast<std::ptrdiff_t>(memory.chainTo);
    from = std::partition_point(from, to, [&](const tXColumn& c) { return c.begin <= runBegin; });
    to = std::partition_point(from, to, [&](const tXColumn& c) { return c.end < runEnd; });
    // Along the chain X goes `step` a column.
    from = std::partition_point(from, to, [&](const tXColumn& c) {
        return step > 0 ? c.x + shift < kMovedColumnLow : c.x + shift > kMovedColumnHigh;
    });
    to = std::partition_point(from, to, [&](const tXColumn& c) {
        return step > 0 ? c.x + shift <= kMovedColumnHigh : c.x + shift >= kMovedColumnLow;
    });
    return {static_cast<size_t>(from - all), static_cast<size_t>(to - from), memory.chainMargin};
}

// The run a drawing moved from `memory` keeps: from its chain where that
// serves, else the longest found column by column.
tXRun KeptRun(CRememberedXLine& memory, int64_t runBegin, int64_t runEnd, int shift, double drift, int step)
{
    const tXRun chained = ChainRun(memory, runBegin, runEnd, shift, drift, step);
    return chained.length >= kLeastMovedRun ? chained
                                            : LongestKeptRun(memory, runBegin, runEnd, shift, drift, step);
}

// The chain of a moved line's columns (those of `memory`, moved): the
// kept run [keptFrom, keptTo), where its vertices end where the kept line
// had them end (`keptEnd`), and the columns of the ends that follow it
// column by column; empty where they do not end alike.
void ChainOf(CRememberedXLine& memory, size_t keptFrom, size_t keptTo, uint32_t keptEnd, int step)
{
    const std::span<const fw::CPoint> line(memory.points.data(), memory.lineEnd);
    const std::span<const CLinearPlot::tXColumn> drawn(memory.columns.data(), memory.columnEnd);
    const std::span<const uint32_t> vertices(memory.vertices.data(), memory.columnEnd);
    size_t& from = memory.chainFrom;
    size_t& to = memory.chainTo;
    const auto end = [&](size_t j) {
        return vertices[j] == kNoVertex ? kNoVertex : ColumnVerticesEnd(line, vertices[j], drawn[j].x);
    };
    // Column j follows column j - 1, whose vertices end at `before`; each
    // column's vertices are walked once, their end carried to the next.
    const auto follows = [&](size_t j, uint32_t before) {
        return before != kNoVertex && before == vertices[j] && drawn[j - 1].end == drawn[j].begin &&
               drawn[j - 1].x + step == drawn[j].x;
    };
    from = to = keptFrom;
    if (keptTo <= keptFrom || end(keptTo - 1) != keptEnd)
        return;
    to = keptTo;
    if (end(from) != kNoVertex)
        while (from > memory.columnBegin && follows(from, end(from - 1)))
            --from;
    for (uint32_t before = keptEnd; to < drawn.size() && follows(to, before); ++to)
        if ((before = end(to)) == kNoVertex)
            break;
    // The chain's first column starts its own vertices.
    if (vertices[from] > memory.lineBegin && line[vertices[from] - 1].x == drawn[from].x)
        ++from;
}

// The room left on each side of a line laid out anew, at the least: a
// pan that moves the line by as much as it keeps copies it once more.
constexpr size_t kSideXVertices = 1024;
constexpr size_t kSideXColumns = 256;

// Moves the kept vertices [keptFrom, keptFrom + keptCount) and columns
// [lo, lo + keptColumns) of `memory` into its spare storage, with room on
// both sides for the ends drawn now and for as much again as they keep;
// `lo` and `keptFrom` where they now lie.
void MakeRoom(CRememberedXLine& memory, size_t& lo, size_t keptColumns, size_t& keptFrom, size_t keptCount)
{
    const size_t sideVertices = std::max({kSideXVertices, keptCount, memory.head.size(), memory.tail.size()});
    const size_t sideColumns =
        std::max({kSideXColumns, keptColumns, memory.headColumns.size(), memory.tailColumns.size()});
    memory.sparePoints.resize(2 * sideVertices + keptCount);
    memory.spareColumns.resize(2 * sideColumns + keptColumns);
    memory.spareVertices.resize(memory.spareColumns.size());
    std::copy_n(memory.points.begin() + static_cast<std::ptrdiff_t>(keptFrom), keptCount,
                memory.sparePoints.begin() + static_cast<std::ptrdiff_t>(sideVertices));
    std::copy_n(memory.columns.begin() + static_cast<std::ptrdiff_t>(lo), keptColumns,
                memory.spareColumns.begin() + static_cast<std::ptrdiff_t>(sideColumns));
    for (size_t k = 0; k < keptColumns; ++k)
        memory.spareVertices[sideColumns + k] = static_cast<uint32_t>(memory.vertices[lo + k] - keptFrom + sideVertices);
    memory.points.swap(memory.sparePoints);
    memory.columns.swap(memory.spareColumns);
    memory.vertices.swap(memory.spareVertices);
    lo = sideColumns;
    keptFrom = sideVertices;
}

// An end's columns, drawn `shift` columns right of where they are kept,
// placed at `at` among those of `memory`, their first vertices numbered
// from the end's own first, `vertexBase`.
void PlaceEndColumns(CRememberedXLine& memory, const std::vector<CLinearPlot::tXColumn>& part,
                     const std::vector<uint32_t>& partVertices, size_t at, size_t vertexBase, int shift)
{
    for (size_t k = 0; k < part.size(); ++k) {
        CLinearPlot::tXColumn& c = memory.columns[at + k];
        c = part[k];
        c.x -= shift;
        memory.vertices[at + k] =
            partVertices[k] == kNoVertex ? kNoVertex : static_cast<uint32_t>(partVertices[k] + vertexBase);
    }
}

} // namespace

bool CLinearPlot::XLineKeyOf(int n, bool transform, tXLineKey& key) const
{
    const tSeriesSummary& s = m_summary;
    // Both runs must lie inside what the summaries have seen, so that any
    // change of a drawn value shows in their truncations.
    if (!s.ys || !s.xs || s.timeAxis || n < 2 || s.xStart < 0 || s.yStart < 0 || s.xStart + n > s.xs->Count() ||
        s.yStart + n > s.ys->Count())
        return false;
    key.yStart = s.yStart;
    key.xStart = s.xStart;
    key.count = n;
    key.xs = s.xs;
    key.xCount = s.xs->Count();
    key.xTruncations = s.xs->Truncations();
    key.yTruncations = s.ys->Truncations();
    key.xScale = m_xScale;
    key.xOffset = m_xOffset;
    key.yScale = m_yScale;
    key.yOffset = m_yOffset;
    key.transform = transform;
    key.xFactor = transform ? m_xFactor : 0.0;
    key.xOrigin = transform ? m_xOrigin : 0.0;
    return std::isfinite(m_xScale) && std::isfinite(m_xOffset) && std::isfinite(m_yScale) && std::isfinite(m_yOffset);
}

bool CLinearPlot::DrawRememberedXLine(fw::CDC& dc, const tXLineKey& key)
{
    auto* memory = dynamic_cast<CRememberedXLine*>(m_summary.ys->RememberedWork());
    if (!memory || memory->lineEnd <= memory->lineBegin || !SameKey(memory->key, key))
        return false;
    // The pieces as they were drawn: each after the first starts where the
    // last ended.
    const std::span<const fw::CPoint> points = memory->Line();
    const int offset = memory->xOffset;
    size_t from = 0;
    for (const size_t last : memory->pieceEnds) {
        const int count = static_cast<int>(last - from + 1);
        if (count == 1)
            dc.SetPixel(points[last].x + offset, points[last].y, GetColorRef());
        else if (offset != 0)
            dc.PolylineMoved(points.data() + from, count, fw::CSize(offset, 0));
        else
            dc.Polyline(points.data() + from, count);
        from = last;
    }
    dc.MoveTo(points.back().x + offset, points.back().y);
    m_penUp = 0;
    m_fromSummaries = key.count;
    return true;
}

void CLinearPlot::RememberXLine(const tXLineKey& key, std::vector<fw::CPoint>&& line,
                                std::vector<size_t>&& pieceEnds, bool whole)
{
    whole = whole && !pieceEnds.empty() && pieceEnds.back() + 1 == line.size();
    if (!whole && !EachColumnOnce(m_drawnXColumns))
        return;
    auto memory = std::make_unique<CRememberedXLine>();
    memory->key = key;
    if (whole) {
        memory->points = std::move(line);
        memory->lineEnd = memory->points.size();
        memory->pieceEnds = std::move(pieceEnds);
    }
    memory->columns = std::move(m_drawnXColumns);
    memory->columnEnd = memory->columns.size();
    memory->fresh[0] = {0, memory->columnEnd};
    memory->reach = key.yStart + key.count;
    // A drawing moved from the line before carries its reference on.
    const tShiftedColumns& moved = m_shifted;
    if (moved.columns) {
        memory->referenceScale = moved.referenceScale;
        memory->referenceOffset = moved.referenceOffset;
        memory->referenceShift = moved.referenceShift;
        memory->referenceDrift = moved.drift;
    } else {
        memory->referenceScale = key.xScale;
        memory->referenceOffset = key.xOffset;
    }
    m_shifted = {};
    // The next drawing gathers its columns in the room of those it
    // replaces, and a moved one its ends.
    if (auto* replaced = dynamic_cast<CRememberedXLine*>(m_summary.ys->RememberedWork())) {
        m_drawnXColumns = std::move(replaced->columns);
        m_drawnXColumns.clear();
        memory->head.swap(replaced->head);
        memory->tail.swap(replaced->tail);
        memory->headColumns.swap(replaced->headColumns);
        memory->tailColumns.swap(replaced->tailColumns);
    }
    m_summary.ys->RememberWork(std::move(memory));
}

void CLinearPlot::FindMargins(CZELDataPtr* xs, CRememberedXLine& memory, const tXLineKey& now)
{
    // The margins a drawing at the same scale first needs, from the X
    // values at both ends of each column and beside them, read in one
    // pass over where they lie: later drawings moved by whole columns
    // carry them.
    // Only the fresh columns are looked at: the kept line's others lie
    // far from memory by now.
    for (CRememberedXLine::tSpan& fresh : memory.fresh) {
        const size_t begin = std::max(fresh.from, memory.columnBegin), end = std::min(fresh.to, memory.columnEnd);
        fresh = {};
        if (begin < end)
            FindMarginsIn(xs, memory, now, std::span<tXColumn>(memory.columns.data() + begin, end - begin));
    }
}

void CLinearPlot::FindMarginsIn(CZELDataPtr* xs, CRememberedXLine& memory, const tXLineKey& now,
                                std::span<tXColumn> columns)
{
    const int offset = memory.xOffset;
    const auto unknown = [](const tXColumn& c) { return std::isnan(c.margin); };
    const auto first = std::find_if(columns.begin(), columns.end(), unknown);
    if (first == columns.end())
        return;
    const auto last = std::find_if(columns.rbegin(), columns.rend(), unknown).base() - 1;
    const tXLineKey& was = memory.key;
    const int64_t toX = was.xStart - was.yStart;
    // Only the drawing's own run can be read where it lies; the columns
    // beyond it are not drawn now.
    const int64_t from = std::max<int64_t>(first->begin + toX - 1, now.xStart);
    const int64_t to = std::min<int64_t>(last->end + toX + 1, now.xStart + now.count);
    const tTimeToDevice old = MappingOf(was);
    if (to > from && to - from <= std::numeric_limits<int>::max()) {
        ReadXValues(xs, from, static_cast<int>(to - from), [&](const XValueAt& xAt) {
            for (auto c = first; c <= last; ++c) {
                const int64_t b = c->begin + toX, e = c->end + toX;
                const int x = c->x + offset;
                if (!unknown(*c) || x < kMovedColumnLow || x > kMovedColumnHigh || b - 1 < from || e >= to)
                    continue;
                c->margin = std::min({OutsideColumn(old.OfX(xAt(b - 1)), x), InsideColumn(old.OfX(xAt(b)), x),
                                      InsideColumn(old.OfX(xAt(e - 1)), x), OutsideColumn(old.OfX(xAt(e)), x)}) -
                            memory.referenceDrift;
            }
        });
    }
    // Those the values could not be had for are not moved.
    for (auto c = first; c <= last; ++c)
        if (unknown(*c))
            c->margin = 0.0;
}

void CLinearPlot::ShiftKeptXColumns(CZELDataPtr* xs, const tXLineKey& key)
{
    m_shifted = {};
    auto* memory = dynamic_cast<CRememberedXLine*>(m_summary.ys->RememberedWork());
    if (!memory || memory->columnEnd <= memory->columnBegin || !SameSamples(memory->key, key))
        return;
    const tXLineKey& was = memory->key;
    const std::span<const tXColumn> columns = memory->Columns();
    const int offset = memory->xOffset;
    const double low = std::min(columns.front().x, columns.back().x) + offset - 0.5;
    const double high = std::max(columns.front().x, columns.back().x) + offset + 0.5;
    int shift = 0;
    double drift = 0.0;
    // No column lies further inside its pixel column than half of it: a
    // zoom or a scroll by part of a column moves none, and reads nothing
    // for them.
    if (!MoveBetween(MappingOfX(was), MappingOfX(key), low, high, shift, drift) || !(drift < 0.5))
        return;
    // From the reference, over the span the columns had there (a column
    // wider for the drift on the way).
    int fromReference = 0;
    if (!ReferenceMove(*memory, key, low, high, shift, fromReference, drift)) {
        // Too far from it to tell: the line drawn last is the reference.
        RebaseMargins(*memory);
        if (!ReferenceMove(*memory, key, low, high, shift, fromReference, drift))
            return;
    }
    FindMargins(xs, *memory, key);
    // The columns are kept `offset` left of where the line was drawn.
    m_shifted = {columns.data(), columns.size(), 0, shift + offset, drift, memory->referenceScale,
                 memory->referenceOffset, fromReference};
}

int CLinearPlot::ShiftedColumnEnds(int64_t position, int64_t runEnd, int firstColumn, int64_t* ends, int found,
                                   int max, int& searchTo)
{
    tShiftedColumns& s = m_shifted;
    const int64_t first = m_summary.yStart + position;
    // Asked in index order: the next kept column is at the hint or after it.
    const tXColumn* const stop = s.columns + s.count;
    const tXColumn* at = s.columns + s.hint;
    if (at < stop && at->begin < first + ends[found])
        at = std::lower_bound(at, stop, first + ends[found],
                              [](const tXColumn& c, int64_t b) { return c.begin < b; });
    // The columns a drawing kept follow one another: a run of them lands
    // column after column, each starting where the last ended.
    const int step = ColumnStep();
    int k = found;
    for (int column = firstColumn + step * k; k < max && at < stop; ++k, ++at, column += step) {
        if (at->begin != first + ends[k] || at->x + s.shift != column || !(at->margin > s.drift) ||
            column < kMovedColumnLow || column > kMovedColumnHigh || at->end - first >= runEnd - position)
            break;
        m_runMargins[k] = at->margin;
        m_runKept[k] = true;
        ends[k + 1] = at->end - first;
    }
    s.hint = static_cast<size_t>(at - s.columns);
    // A search goes no further than where the next kept column lands.
    searchTo = max;
    if (at < stop) {
        const int ahead = (at->x + s.shift - (firstColumn + step * k)) * step;
        searchTo = std::min(max, k + std::max(ahead, 1));
    }
    return k - found;
}

void CLinearPlot::KeepXColumns(int64_t yFirst, const int64_t* ends, int firstColumn, int count)
{
    if (!m_summary.xSearched)
        return;
    const int step = ColumnStep();
    const size_t kept = m_drawnXColumns.size();
    m_drawnXColumns.resize(kept + static_cast<size_t>(std::max(count, 0)));
    tXColumn* const out = m_drawnXColumns.data() + kept;
    if (!m_shifted.columns) {
        for (int j = 0; j < count; ++j)
            out[j] = {yFirst + ends[j], yFirst + ends[j + 1], firstColumn + step * j, m_runMargins[j]};
        return;
    }
    // The margins of the columns found now, against this drawing's
    // mapping, are taken to the reference's; the moved ones are already.
    for (int j = 0; j < count; ++j)
        out[j] = {yFirst + ends[j], yFirst + ends[j + 1], firstColumn + step * j,
                  m_runKept[j] ? m_runMargins[j] : m_runMargins[j] - m_shifted.drift};
    std::fill_n(m_runKept, kDenseRun, false);
}

CLinearPlot::eRemembered CLinearPlot::DrawMovedXLine(fw::CDC& dc, CZELDataPtr* xs, CZELDataPoter* ys,
                                                      const tXLineKey& key, OGPRecord* rec)
{
    auto* memory = dynamic_cast<CRememberedXLine*>(m_summary.ys->RememberedWork());
    const tShiftedColumns& s = m_shifted;
    if (!memory || memory->lineEnd <= memory->lineBegin || !s.columns || memory->key.yScale != key.yScale ||
        memory->key.yOffset != key.yOffset || memory->points.size() >= kNoVertex)
        return eRemembered::kNotDrawn;
    const int step = ColumnStep();
    if (memory->vertices.size() != memory->columns.size()) {
        memory->vertices.resize(memory->columns.size());
        FindColumnVertices(memory->Line(), memory->Columns(), step, memory->lineBegin,
                           memory->vertices.data() + memory->columnBegin);
    }
    const int64_t runBegin = key.yStart, runEnd = key.yStart + key.count;
    const tXRun run = KeptRun(*memory, runBegin, runEnd, s.shift, s.drift, step);
    if (run.length < kLeastMovedRun)
        return eRemembered::kNotDrawn;
    size_t lo = run.from;
    const size_t keptColumns = run.length;
    const std::span<const fw::CPoint> drawnLine(memory->points.data(), memory->lineEnd);
    size_t keptFrom = memory->vertices[lo];
    const size_t keptTo = ColumnVerticesEnd(drawnLine, memory->vertices[lo + keptColumns - 1],
                                            memory->columns[lo + keptColumns - 1].x);
    const size_t keptCount = keptTo - keptFrom;
    const int64_t keptBegin = memory->columns[lo].begin, keptEnd = memory->columns[lo + keptColumns - 1].end;
    const int headCount = static_cast<int>(keptBegin - runBegin);
    const int tailFrom = static_cast<int>(keptEnd - runBegin);
    // The kept columns land here, as the ends are drawn.
    const int shift = s.shift;
    const int firstX = memory->columns[lo].x + shift, lastX = memory->columns[lo + keptColumns - 1].x + shift;

    // The ends drawn as every point draws them, each with its columns.
    std::unique_ptr<CZELDataPtr> yc(ys->CreateCursor());
    if (!yc)
        return eRemembered::kNotDrawn;
    m_captureLimit = CaptureLimit(rec);
    std::vector<fw::CPoint>& head = memory->head;
    std::vector<fw::CPoint>& tail = memory->tail;
    head.clear();
    tail.clear();
    // The kept columns tell how many points a column holds: each end
    // takes its columns at once, or, where it holds a column or two (the
    // line's own end), reads only their first few points.
    const int64_t perColumn = (keptEnd - keptBegin) / static_cast<int64_t>(keptColumns);
    auto capture = [&](int from, int count, std::vector<fw::CPoint>& line) {
        struct tStart {
            eLineStart& start;
            ~tStart() { start = eLineStart::kPoints; }
        } started{m_lineStart};
        m_lineStart = count > 2 * perColumn ? eLineStart::kColumns : eLineStart::kFewPoints;
        return CaptureLine(dc, from, count, xs, yc.get(), rec, key.transform, line);
    };
    if (!capture(0, headCount, head))
        return eRemembered::kCursorsSpent;
    memory->headColumns.swap(m_drawnXColumns);
    xs->SkipValues(tailFrom - headCount);
    yc->SkipValues(tailFrom - headCount);
    if (!capture(tailFrom, key.count - tailFrom, tail))
        return eRemembered::kCursorsSpent;
    memory->tailColumns.swap(m_drawnXColumns);
    m_drawnXColumns.clear();

    // The ends' columns and their first vertices in them, with the two
    // where the ends meet the kept run, which the ends' drawings closed at
    // their ends rather than as columns of a run (their margins found when
    // a drawing first needs them), so that the next pan finds one run
    // where this one drew a part anew.
    // Only over X that never falls do a column's end points bound its
    // others, as its margins take them to.
    const int64_t toX = key.xStart - key.yStart;
    auto rising = [&](int64_t begin, int64_t end) {
        const CValueSummary::tOrderRun* orderRun = m_summary.xs->RisingRunAt(begin + toX);
        return orderRun && orderRun->from <= begin + toX && orderRun->to >= end + toX;
    };
    auto finishEnd = [&](std::span<const fw::CPoint> part, std::vector<tXColumn>& partColumns,
                         std::vector<uint32_t>& partVertices, bool atHead) {
        const size_t own = partColumns.size();
        if (!atHead && own > 0 && partColumns.front().x == lastX + 2 * step &&
            rising(keptEnd, partColumns.front().begin))
            partColumns.insert(partColumns.begin(), tXColumn{keptEnd, partColumns.front().begin, lastX + step, NAN});
        if (atHead && own > 0 && partColumns.back().x == firstX - 2 * step &&
            rising(partColumns.back().end, keptBegin))
            partColumns.push_back({partColumns.back().end, keptBegin, firstX - step, NAN});
        partVertices.resize(partColumns.size());
        FindColumnVertices(part, partColumns, step, 0, partVertices.data());
        // A meeting column stays where its vertices are all the part holds
        // at that end, right after (before) those of the column beside it.
        if (partColumns.size() > own) {
            const size_t meeting = atHead ? partColumns.size() - 1 : 0;
            const uint32_t v = partVertices[meeting];
            const size_t beside = atHead ? meeting - 1 : meeting + 1;
            const uint32_t w = partVertices[beside];
            const uint32_t end = v == kNoVertex ? kNoVertex : ColumnVerticesEnd(part, v, partColumns[meeting].x);
            const uint32_t besideEnd =
                !atHead || w == kNoVertex ? kNoVertex : ColumnVerticesEnd(part, w, partColumns[beside].x);
            const bool whole = end != kNoVertex && (atHead ? end == part.size() && besideEnd == v
                                                           : v == 0 && w != kNoVertex && end == w);
            if (!whole) {
                partColumns.erase(partColumns.begin() + static_cast<std::ptrdiff_t>(meeting));
                partVertices.erase(partVertices.begin() + static_cast<std::ptrdiff_t>(meeting));
            }
        }
    };
    finishEnd(head, memory->headColumns, memory->headVertices, true);
    finishEnd(tail, memory->tailColumns, memory->tailVertices, false);

    // The line: the head, the kept vertices where they lie, the tail.
    const size_t headColumns = memory->headColumns.size(), tailColumns = memory->tailColumns.size();
    if (keptFrom < head.size() || keptTo + tail.size() > memory->points.size() || lo < headColumns ||
        lo + keptColumns + tailColumns > memory->columns.size())
        MakeRoom(*memory, lo, keptColumns, keptFrom, keptCount);
    const size_t lineBegin = keptFrom - head.size();
    // Only the kept points' offset moves them.
    memory->xOffset = shift;
    CopyMovedPoints(memory->points.data() + lineBegin, head.data(), head.size(), -shift);
    CopyMovedPoints(memory->points.data() + keptFrom + keptCount, tail.data(), tail.size(), -shift);
    memory->lineBegin = lineBegin;
    memory->lineEnd = keptFrom + keptCount + tail.size();
    PutLine(dc, memory->Line(), shift);
    m_fromSummaries = tailFrom - headCount;
    PlaceEndColumns(*memory, memory->headColumns, memory->headVertices, lo - headColumns, lineBegin, shift);
    PlaceEndColumns(*memory, memory->tailColumns, memory->tailVertices, lo + keptColumns, keptFrom + keptCount,
                    shift);
    memory->columnBegin = lo - headColumns;
    memory->columnEnd = lo + keptColumns + tailColumns;

    // Kept in the pieces it went out in, against the mapping its margins
    // are measured by.
    const size_t length = memory->lineEnd - memory->lineBegin;
    std::vector<size_t>& pieceEnds = memory->pieceEnds;
    pieceEnds.clear();
    for (size_t at = 0; at + 1 < length;) {
        const size_t to = std::min(length, at + kMaxPiece);
        pieceEnds.push_back(to - 1);
        at = to - 1;
    }
    if (length == 1)
        pieceEnds.push_back(0);
    memory->key = key;
    memory->reach = key.yStart + key.count;
    memory->referenceScale = s.referenceScale;
    memory->referenceOffset = s.referenceOffset;
    memory->referenceShift = s.referenceShift;
    memory->referenceDrift = s.drift;
    // The next pan takes its run from the chain, whose new columns'
    // margins it finds first.
    ChainOf(*memory, lo, lo + keptColumns, static_cast<uint32_t>(keptFrom + keptCount), step);
    memory->chainMargin = run.margin;
    memory->unfolded[0] = {memory->chainFrom, std::max(memory->chainFrom, lo)};
    memory->unfolded[1] = {std::min(memory->chainTo, lo + keptColumns), memory->chainTo};
    memory->fresh[0] = {memory->columnBegin, lo};
    memory->fresh[1] = {lo + keptColumns, memory->columnEnd};
    m_shifted = {};
    return eRemembered::kDrawn;
}
