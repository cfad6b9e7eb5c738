#include "chart/model/LinearPlot.h"

#include "common/tank/DataTankObject.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// As the drawing loop rounds: truncation, then up from 0.49999999.
inline int RoundColumn(double x)
{
    const int whole = static_cast<int>(x);
    return whole + (x - whole > 0.49999999 ? 1 : 0);
}

inline bool InDeviceRange(double v) { return v >= -32768.0 && v <= 32767.0; }

// Points a pixel column holds at least before its end is looked up by
// index along a time axis rather than met point by point.
constexpr double kDenseColumn = CValueSummary::BlockSize(0) / 2.0;

} // namespace

void CLinearPlot::FindSummaries(CZELDataPoter* xs, CZELDataPoter* ys, bool transform)
{
    m_summary = {};
    CDataTankObject* yTank = ys->GetTank();
    CDataTankObject* xTank = xs->GetTank();
    if (!yTank || !xTank)
        return;
    // Summaries pay off only where columns hold many blocks' points.
    if (ys->GetCount() < 8 * CValueSummary::BlockSize(0))
        return;
    tSeriesSummary found;
    found.yStart = ys->GetStartIndex();
    if (auto* time = dynamic_cast<CTimeDataTank*>(xTank)) {
        found.timeAxis = time;
        found.timeCount = time->GetDataCount();
        found.xStart = time->GetAccessorStart();
    } else {
        found.xs = xTank->GetValueSummary();
        found.xStart = xs->GetStartIndex();
        if (!found.xs)
            return;
    }
    found.ys = yTank->GetValueSummary();
    if (!found.ys)
        return;
    m_summary = found;
    if (m_summary.timeAxis) {
        // Columns of fewer points gain nothing from being found by index.
        const int64_t last = std::min(xs->GetCount(), ys->GetCount()) - 1;
        const double perPoint = (TimeDeviceX(last, transform) - TimeDeviceX(0, transform)) / double(last);
        if (std::isfinite(perPoint) && perPoint != 0.0 && std::fabs(perPoint) * kDenseColumn <= 1.0)
            m_summary.xPerPoint = perPoint;
    }
}

double CLinearPlot::TimeDeviceX(int64_t position, bool transform) const
{
    const int64_t index = m_summary.xStart + position;
    if (index < 0 || index >= m_summary.timeCount)
        return HUGE_VAL;
    double x = m_summary.timeAxis->TimeAt(static_cast<int>(index), m_summary.timeCount);
    if (transform)
        x = (x - m_xOrigin) * m_xFactor;
    return m_xScale * x + m_xOffset;
}

int64_t CLinearPlot::TimeColumnEnd(int64_t position, int64_t end, int column, bool transform) const
{
    // The mapping only grows or only falls with the index, so the points
    // of a column follow one another: a guess from the column's edge, then
    // a widening step and halving until the end is pinned between a point
    // inside and the next outside.
    auto inColumn = [&](int64_t q) {
        if (q >= end)
            return false;
        const double dx = TimeDeviceX(q, transform);
        return InDeviceRange(dx) && RoundColumn(dx) == column;
    };
    const double edge = m_summary.xPerPoint > 0 ? column + 0.5 : column - 0.5;
    double ahead = (edge - TimeDeviceX(position, transform)) / m_summary.xPerPoint;
    ahead = std::isfinite(ahead) ? std::clamp(std::ceil(ahead), 0.0, double(end - position)) : 0.0;
    const int64_t guess = position + static_cast<int64_t>(ahead);
    int64_t inside = position - 1, outside = guess;
    if (inColumn(guess)) {
        inside = guess;
        for (int64_t step = 1;; step *= 2) {
            outside = std::min(inside + step, end);
            if (!inColumn(outside))
                break;
            inside = outside;
        }
    } else {
        for (int64_t step = 1;; step *= 2) {
            const int64_t q = std::max(outside - step, position - 1);
            if (q < position || inColumn(q)) {
                inside = q;
                break;
            }
            outside = q;
        }
    }
    while (outside - inside > 1) {
        const int64_t middle = inside + (outside - inside) / 2;
        (inColumn(middle) ? inside : outside) = middle;
    }
    return outside;
}

int CLinearPlot::TakeFromSummaries(CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit, int column,
                                   int& total, double& low, double& high, double& last, bool transform)
{
    if (m_summary.xPerPoint != 0.0) {
        const int taken = TakeTimeColumn(xs, ys, position, limit, column, low, high, last, transform);
        if (taken > 0) {
            total += taken;
            return taken;
        }
    }
    const int taken = TakeColumnBlocks(position, limit, column, total, low, high, last, transform);
    if (taken > 0) {
        xs->SkipValues(taken);
        ys->SkipValues(taken);
    }
    return taken;
}

int CLinearPlot::TakeTimeColumn(CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit, int column,
                                double& low, double& high, double& last, bool transform)
{
    using tBlock = CValueSummary::tBlock;
    const CValueSummary& summary = *m_summary.ys;
    const int64_t leaf = CValueSummary::BlockSize(0);
    const int64_t from = m_summary.yStart + position;
    const int64_t columnEnd = m_summary.yStart + TimeColumnEnd(position, int64_t(position) + limit, column, transform);
    int64_t to = columnEnd;
    if (to <= from)
        return 0;

    // [from, to) in three parts: the end of the leaf `from` falls in, whole
    // blocks, the start of the leaf `to` falls in.
    const int64_t headEnd = std::min(to, (from + leaf - 1) & ~(leaf - 1));
    int64_t tailStart = std::max(headEnd, to & ~(leaf - 1));
    const tBlock* headLeaf = nullptr;
    if (headEnd > from) {
        headLeaf = summary.Find(0, from & ~(leaf - 1));
        if (!headLeaf || !headLeaf->usable)
            return 0;
    }
    // The blocks between stop before the first leaf that is not whole or
    // holds an unusable value; the column is taken up to there.
    tBlock middle;
    bool hasMiddle = false;
    for (int64_t at = headEnd; at < tailStart;) {
        int level = 0;
        while (level + 1 < CValueSummary::kLevels && CValueSummary::OnBoundary(level + 1, at) &&
               at + CValueSummary::BlockSize(level + 1) <= tailStart)
            ++level;
        const tBlock* b = nullptr;
        for (; level >= 0; --level) {
            b = summary.Find(level, at);
            if (b && b->usable)
                break;
        }
        if (level < 0) {
            to = tailStart = at;
            break;
        }
        if (hasMiddle)
            CValueSummary::Combine(middle, *b);
        else
            middle = *b;
        hasMiddle = true;
        at += CValueSummary::BlockSize(level);
    }
    const tBlock* tailLeaf = nullptr;
    if (to > tailStart) {
        tailLeaf = summary.Find(0, tailStart);
        if (!tailLeaf || !tailLeaf->usable)
            to = tailStart;
    }
    if (to <= from)
        return 0;

    // Every point must map into the device range: the blocks' extremes
    // bound them all.
    const double yScale = m_yScale, yOffset = m_yOffset;
    double bandLow = low, bandHigh = high;
    auto inBand = [&](const tBlock& b) {
        const double a = yOffset - yScale * b.low, c = yOffset - yScale * b.high;
        return std::min(a, c) >= bandLow && std::max(a, c) <= bandHigh;
    };
    auto widen = [&](const tBlock& b) {
        const double a = yOffset - yScale * b.low, c = yOffset - yScale * b.high;
        bandLow = std::min({bandLow, a, c});
        bandHigh = std::max({bandHigh, a, c});
    };
    const tBlock* const bounds[] = {headLeaf, hasMiddle ? &middle : nullptr, to > tailStart ? tailLeaf : nullptr};
    for (const tBlock* b : bounds) {
        if (b && (!InDeviceRange(yOffset - yScale * b->low) || !InDeviceRange(yOffset - yScale * b->high)))
            return 0;
    }

    // A part of a leaf is read only where the leaf's extremes reach past
    // what the column already holds, or where it ends the column.
    if (hasMiddle)
        widen(middle);
    int64_t skip = 0;
    double lastValue = hasMiddle ? middle.last : headLeaf ? headLeaf->last : 0.0;
    auto part = [&](int64_t begin, int64_t end, const tBlock& leafBlock) {
        const bool endsUnaligned = end == to && (to & (leaf - 1)) != 0;
        if (!inBand(leafBlock)) {
            ys->SkipValues(skip);
            skip = 0;
            tBlock read;
            ys->ReadExtremes(read, static_cast<int>(end - begin));
            widen(read);
            lastValue = read.last;
        } else if (endsUnaligned) {
            ys->SkipValues(skip + (end - begin - 1));
            skip = 0;
            tBlock read;
            ys->ReadExtremes(read, 1);
            lastValue = read.last;
        } else {
            skip += end - begin;
            lastValue = leafBlock.last;
        }
    };
    if (headLeaf)
        part(from, headEnd, *headLeaf);
    if (hasMiddle) {
        skip += tailStart - headEnd;
        lastValue = middle.last;
    }
    if (to > tailStart)
        part(tailStart, to, *tailLeaf);
    ys->SkipValues(skip);
    xs->SkipValues(to - from);

    low = bandLow;
    high = bandHigh;
    last = yOffset - yScale * lastValue;
    m_columnTaken = to == columnEnd && columnEnd < from + limit;
    return static_cast<int>(to - from);
}

bool CLinearPlot::BlockXRange(int level, int64_t position, double& low, double& high) const
{
    const int64_t index = m_summary.xStart + position;
    if (m_summary.xs) {
        const CValueSummary::tBlock* b = m_summary.xs->Find(level, index);
        if (!b || !b->usable)
            return false;
        low = b->low;
        high = b->high;
        return true;
    }
    // start + index * step grows or falls with the index: its ends bound it.
    const int64_t lastIndex = index + CValueSummary::BlockSize(level) - 1;
    if (index < 0 || lastIndex >= m_summary.timeCount)
        return false;
    const double a = m_summary.timeAxis->TimeAt(static_cast<int>(index), m_summary.timeCount);
    const double b = m_summary.timeAxis->TimeAt(static_cast<int>(lastIndex), m_summary.timeCount);
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    low = std::min(a, b);
    high = std::max(a, b);
    return true;
}

int CLinearPlot::TakeColumnBlocks(int position, int limit, int column, int& total, double& low, double& high,
                                  double& last, bool transform)
{
    const double xScale = m_xScale, xOffset = m_xOffset, yScale = m_yScale, yOffset = m_yOffset;
    auto inColumn = [&](double x) {
        if (transform)
            x = (x - m_xOrigin) * m_xFactor;
        const double dx = xScale * x + xOffset;
        return InDeviceRange(dx) && RoundColumn(dx) == column;
    };
    // The largest level whose block boundary the index lies on.
    auto topLevel = [&](int64_t index) {
        int level = 0;
        while (level + 1 < CValueSummary::kLevels && CValueSummary::OnBoundary(level + 1, index))
            ++level;
        return level;
    };
    // A block that reaches past the column or the points left rules out
    // every larger block after it while X grows; where X does not, smaller
    // blocks are only taken where larger ones would have done.
    int cap = CValueSummary::kLevels - 1;
    int taken = 0;
    for (int level = std::min(cap, topLevel(m_summary.yStart + position)); level >= 0;) {
        const int64_t size = CValueSummary::BlockSize(level);
        const int64_t at = int64_t(position) + taken;
        if (size > limit - taken) {
            cap = --level;
            continue;
        }
        const CValueSummary::tBlock* yb = m_summary.ys->Find(level, m_summary.yStart + at);
        double xLow = 0, xHigh = 0;
        if (!yb || !yb->usable || !BlockXRange(level, at, xLow, xHigh)) {
            --level;
            continue;
        }
        // The mapping is monotonic, so the extremes of the block's X and Y
        // map to the extremes of its points.
        if (!inColumn(xLow) || !inColumn(xHigh)) {
            cap = --level;
            continue;
        }
        const double dLow = yOffset - yScale * yb->low;
        const double dHigh = yOffset - yScale * yb->high;
        if (!InDeviceRange(dLow) || !InDeviceRange(dHigh)) {
            --level;
            continue;
        }
        low = std::min({low, dLow, dHigh});
        high = std::max({high, dLow, dHigh});
        last = yOffset - yScale * yb->last;
        total += static_cast<int>(size);
        taken += static_cast<int>(size);
        // The next block may start a larger one again.
        level = std::min(cap, topLevel(m_summary.yStart + position + taken));
    }
    return taken;
}

int CLinearPlot::ReadAheadCount(int position, int want) const
{
    if (!m_summary.ys)
        return want;
    const int64_t leaf = CValueSummary::BlockSize(0);
    const int64_t into = (m_summary.yStart + position) & (leaf - 1);
    return static_cast<int>(std::min<int64_t>(want, leaf - into));
}

template <class T>
bool CLinearPlot::DenseColumnExtremes(const T* values, bool checkFinite, T marker, int64_t from, int64_t to,
                                      tDenseColumn& out) const
{
    using tBlock = CValueSummary::tBlock;
    const CValueSummary& summary = *m_summary.ys;
    const double yScale = m_yScale, yOffset = m_yOffset;
    auto valid = [&](T v) { return (checkFinite || v != marker) && std::isfinite(static_cast<double>(v)); };
    const T firstValue = values[from], lastValue = values[to - 1];
    if (!valid(firstValue) || !valid(lastValue))
        return false;
    double lowY = std::min<double>(firstValue, lastValue), highY = std::max<double>(firstValue, lastValue);

    // [a, b) in tank indexes: the rest of the leaf `a` falls in, whole
    // blocks, the start of the leaf `b` falls in.
    constexpr int64_t leaf = CValueSummary::BlockSize(0);
    const int64_t a = m_summary.yStart + from, b = m_summary.yStart + to;
    const int64_t headEnd = std::min(b, (a + leaf - 1) & ~(leaf - 1));
    const int64_t tailStart = std::max(headEnd, b & ~(leaf - 1));
    const std::span<const tBlock> leaves = summary.Level(0);
    if (tailStart > headEnd) {
        // A whole block of any level lies within the whole leaves.
        if (static_cast<size_t>(tailStart / leaf) > leaves.size())
            return false;
        bool usable = true;
        auto take = [&](int level, int64_t end, int64_t& at) {
            const int shift = CValueSummary::BlockShift(level);
            const tBlock* block = summary.Level(level).data() + (at >> shift);
            for (; at < end; at += int64_t(1) << shift, ++block) {
                usable = usable && block->usable;
                lowY = block->low < lowY ? block->low : lowY;
                highY = block->high > highY ? block->high : highY;
            }
        };
        // Up through the levels while larger blocks fit, then down.
        int64_t at = headEnd;
        int level = 0;
        for (; level + 1 < CValueSummary::kLevels; ++level) {
            const int64_t up = CValueSummary::BlockSize(level + 1);
            const int64_t boundary = (at + up - 1) & ~(up - 1);
            if (boundary + up > tailStart)
                break;
            take(level, boundary, at);
        }
        for (; level >= 0; --level)
            take(level, at + ((tailStart - at) & ~(CValueSummary::BlockSize(level) - 1)), at);
        if (!usable)
            return false;
    }

    // A leaf part is read only where the leaf's extremes could round to
    // another pixel than what the column holds already: the drawn pixels
    // are all that the extremes are kept for.
    auto deviceBand = [&](double y0, double y1, double& lo, double& hi) {
        const double d0 = yOffset - yScale * y0, d1 = yOffset - yScale * y1;
        lo = std::min(d0, d1);
        hi = std::max(d0, d1);
        return InDeviceRange(lo) && InDeviceRange(hi);
    };
    double bandLow = 0, bandHigh = 0;
    if (!deviceBand(lowY, highY, bandLow, bandHigh))
        return false;
    auto takePart = [&](int64_t begin, int64_t end) __attribute__((always_inline)) {
        if (end <= begin)
            return true;
        const size_t i = static_cast<size_t>(begin / leaf);
        const T* first = values + (begin - m_summary.yStart);
        const int n = static_cast<int>(end - begin);
        if (i < leaves.size() && leaves[i].usable) {
            double lo = 0, hi = 0;
            if (deviceBand(leaves[i].low, leaves[i].high, lo, hi) && RoundColumn(lo) >= RoundColumn(bandLow) &&
                RoundColumn(hi) <= RoundColumn(bandHigh))
                return true;
            // Less than a leaf of values known valid: four lanes, no checks.
            T low4[4] = {first[0], first[0], first[0], first[0]}, high4[4] = {first[0], first[0], first[0], first[0]};
            int k = 0;
            for (; k + 4 <= n; k += 4) {
                for (int j = 0; j < 4; ++j) {
                    const T v = first[k + j];
                    low4[j] = v < low4[j] ? v : low4[j];
                    high4[j] = v > high4[j] ? v : high4[j];
                }
            }
            for (; k < n; ++k) {
                low4[0] = first[k] < low4[0] ? first[k] : low4[0];
                high4[0] = first[k] > high4[0] ? first[k] : high4[0];
            }
            const T runLow = std::min(std::min(low4[0], low4[1]), std::min(low4[2], low4[3]));
            const T runHigh = std::max(std::max(high4[0], high4[1]), std::max(high4[2], high4[3]));
            lowY = std::min(lowY, static_cast<double>(runLow));
            highY = std::max(highY, static_cast<double>(runHigh));
            return deviceBand(lowY, highY, bandLow, bandHigh);
        }
        const tBlock read = CValueSummary::Extremes(first, n, checkFinite, marker);
        if (!read.usable)
            return false;
        lowY = read.low < lowY ? read.low : lowY;
        highY = read.high > highY ? read.high : highY;
        return deviceBand(lowY, highY, bandLow, bandHigh);
    };
    // The ends themselves are read already.
    if (!takePart(a + 1, headEnd) || !takePart(tailStart, b - 1))
        return false;
    out.first = yOffset - yScale * static_cast<double>(firstValue);
    out.last = yOffset - yScale * static_cast<double>(lastValue);
    out.low = bandLow;
    out.high = bandHigh;
    out.count = static_cast<int>(to - from);
    return true;
}

int CLinearPlot::DenseColumnEnds(int64_t position, int64_t seriesEnd, int64_t runEnd, bool transform,
                                 int64_t* ends, int& firstColumn, int max) const
{
    // As TimeDeviceX, inline.
    const CTimeDataTank& axis = *m_summary.timeAxis;
    const int timeCount = m_summary.timeCount;
    const int64_t xStart = m_summary.xStart;
    const double xScale = m_xScale, xOffset = m_xOffset, xOrigin = m_xOrigin, xFactor = m_xFactor;
    auto deviceX = [&](int64_t q) {
        const int64_t index = xStart + q;
        if (index < 0 || index >= timeCount)
            return HUGE_VAL;
        double x = axis.TimeAt(static_cast<int>(index), timeCount);
        if (transform)
            x = (x - xOrigin) * xFactor;
        return xScale * x + xOffset;
    };
    auto columnOf = [&](int64_t q) {
        const double x = deviceX(q);
        return InDeviceRange(x) ? RoundColumn(x) : INT_MIN;
    };
    if (position >= runEnd)
        return 0;
    const double dx0 = deviceX(position);
    if (!InDeviceRange(dx0))
        return 0;
    firstColumn = RoundColumn(dx0);
    const int step = m_summary.xPerPoint > 0 ? 1 : -1;
    // Only guesses are made with it, and each guess is checked.
    const double pointsPerUnit = 1.0 / m_summary.xPerPoint;
    // Every column's end is guessed from the run's first point rather than
    // from the column before, so that no guess waits for another and their
    // checks overlap. A column ends before a point the run still holds,
    // whose column is checked too.
    const double room = double(runEnd - 1 - position);
    ends[0] = position;
    int found = 0;
    for (; found < max; ++found) {
        const int column = firstColumn + step * found;
        const double ahead = (column + 0.5 * step - dx0) * pointsPerUnit;
        if (!(ahead >= 0.0 && ahead < room))
            break;
        int64_t end = position + static_cast<int64_t>(ahead) + 1;
        if (columnOf(end - 1) != column || columnOf(end) != column + step) {
            end = TimeColumnEnd(ends[found], seriesEnd, column, transform);
            if (end >= runEnd || columnOf(end) != column + step)
                break;
        }
        if (end - ends[found] <= kPointsPerColumn)
            break;
        ends[found + 1] = end;
    }
    return found;
}

template <class T>
int CLinearPlot::DenseColumnRun(const CZELTypePtr<T>& ys, int64_t position, int64_t limit, bool transform,
                                tDenseColumn* out, int max) const
{
    const std::span<const T> run = ys.LoadedRun();
    // Indexed by position, read only inside the run.
    const T* values = run.data() - position;
    const int64_t runEnd = position + std::min<int64_t>(limit, static_cast<int64_t>(run.size()));
    const bool checkFinite = ys.ChecksFinite();
    const T marker = ys.GetEmptyMarker();
    int64_t ends[kDenseRun + 1];
    int firstColumn = 0;
    const int found = DenseColumnEnds(position, position + limit, runEnd, transform, ends, firstColumn,
                                      std::min(max, kDenseRun));
    const int step = m_summary.xPerPoint > 0 ? 1 : -1;
    constexpr int kAhead = 3;
    int taken = 0;
    for (; taken < found; ++taken) {
        // A later column's end leaf, where its values are read.
        if (taken + kAhead < found) {
            const int64_t later = ends[taken + kAhead + 1];
            const int64_t leafStart =
                ((m_summary.yStart + later) & ~(CValueSummary::BlockSize(0) - 1)) - m_summary.yStart;
            for (int64_t k = std::max(leafStart, position); k < std::min(leafStart + CValueSummary::BlockSize(0), runEnd);
                 k += 16)
                __builtin_prefetch(values + k);
        }
        tDenseColumn& c = out[taken];
        if (!DenseColumnExtremes(values, checkFinite, marker, ends[taken], ends[taken + 1], c))
            break;
        c.x = firstColumn + step * taken;
    }
    return taken;
}

int CLinearPlot::TakeDenseColumns(CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit, bool transform)
{
    constexpr int kRun = kDenseRun;
    tDenseColumn columns[kRun];
    auto takeAll = [&](const auto& typed) {
        int taken = 0;
        while (m_piece.size() < kMaxPiece) {
            const int got = DenseColumnRun(typed, int64_t(position) + taken, limit - taken, transform, columns, kRun);
            int64_t points = 0;
            for (int i = 0; i < got; ++i) {
                PutDenseColumn(columns[i]);
                points += columns[i].count;
            }
            ys->SkipValues(points);
            xs->SkipValues(points);
            taken += static_cast<int>(points);
            if (got < kRun)
                break;
        }
        return taken;
    };
    if (const auto* f = dynamic_cast<const CZELTypePtr<float>*>(ys))
        return takeAll(*f);
    if (const auto* d = dynamic_cast<const CZELTypePtr<double>*>(ys))
        return takeAll(*d);
    if (const auto* s = dynamic_cast<const CZELTypePtr<int16_t>*>(ys))
        return takeAll(*s);
    if (const auto* l = dynamic_cast<const CZELTypePtr<int32_t>*>(ys))
        return takeAll(*l);
    if (const auto* u = dynamic_cast<const CZELTypePtr<uint32_t>*>(ys))
        return takeAll(*u);
    return 0;
}
