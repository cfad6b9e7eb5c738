#include "chart/model/LinearPlot.h"

#include "chart/model/DeviceRound.h"

#include "common/tank/DataTankObject.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"

#include <algorithm>
#include <cmath>

namespace {

// Points a pixel column holds at least before its end is looked up by
// index along a time axis rather than met point by point: fewer than a
// summary's leaf, as a column narrower than a leaf is still scanned at
// the speed of memory rather than met point by point.
constexpr double kDenseColumn = 32.0;

} // namespace

void CLinearPlot::FindSummaries(CZELDataPoter* xs, CZELDataPoter* ys, bool transform)
{
    m_summary = {};
    m_xCopy.cursor = nullptr;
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
    found.toDevice = {found.timeAxis ? found.timeAxis->TimeOrigin() : 0.0,
                      found.timeAxis ? found.timeAxis->TimeStep() : 0.0,
                      transform,
                      transform ? m_xFactor : 0.0,
                      transform ? m_xOrigin : 0.0,
                      m_xScale,
                      m_xOffset};
    m_summary = found;
    // Columns of fewer points gain nothing from being found by index.
    const int64_t last = std::min(xs->GetCount(), ys->GetCount()) - 1;
    auto dense = [last](double from, double to) {
        const double perPoint = (to - from) / double(last);
        return std::isfinite(perPoint) && perPoint != 0.0 && std::fabs(perPoint) * kDenseColumn <= 1.0;
    };
    if (m_summary.timeAxis) {
        if (dense(TimeDeviceX(0), TimeDeviceX(last)))
            m_summary.xPerPoint = (TimeDeviceX(last) - TimeDeviceX(0)) / double(last);
    } else if (const double from = XLeafDeviceX(found.xStart), to = XLeafDeviceX(found.xStart + last);
               dense(from, to)) {
        m_summary.xSearched = xTank;
        m_summary.xCopied = std::fabs(to - from) * double(kCopiedXPointsPerColumn) < double(last);
    }
}

double CLinearPlot::XLeafDeviceX(int64_t index) const
{
    // The last value of the leaf, or of the last whole one before it: as
    // near as the summary tells, which is near enough to judge how many
    // points a column holds.
    const int64_t whole = static_cast<int64_t>(m_summary.xs->Level(0).size());
    const int64_t leaf = std::min(index >> CValueSummary::kLeafShift, whole - 1);
    CValueSummary::tBlock block;
    if (leaf < 0 || !m_summary.xs->Get(0, leaf << CValueSummary::kLeafShift, block) || !block.Usable())
        return HUGE_VAL;
    return m_summary.toDevice.OfX(block.last);
}

int CLinearPlot::TakeFromSummaries(CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit, int column,
                                   int& total, double& low, double& high, double& last)
{
    if (m_summary.xPerPoint != 0.0 || m_summary.xSearched) {
        const int64_t end = int64_t(position) + limit;
        bool endsThere = true;
        double endX = NAN;
        const int64_t columnEnd = m_summary.xPerPoint != 0.0
                                      ? AxisColumnEnd(TimeAxis(), position, end, column)
                                      : XColumnEnd(xs, position, position, end, column, endsThere, endX);
        const int taken = TakeColumnTo(xs, ys, position, limit, columnEnd, endsThere, low, high, last);
        if (taken > 0) {
            total += taken;
            return taken;
        }
    }
    const int taken = TakeColumnBlocks(position, limit, column, total, low, high, last);
    if (taken > 0) {
        xs->SkipValues(taken);
        ys->SkipValues(taken);
    }
    return taken;
}

int CLinearPlot::TakeColumnTo(CZELDataPtr* xs, CZELDataPtr* ys, int position, int limit, int64_t columnEnd,
                              bool endsThere, double& low, double& high, double& last)
{
    using tBlock = CValueSummary::tBlock;
    const CValueSummary& summary = *m_summary.ys;
    const int64_t leaf = CValueSummary::BlockSize(0);
    const int64_t from = m_summary.yStart + position;
    columnEnd += m_summary.yStart;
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
        if (!headLeaf || !headLeaf->Usable())
            return 0;
    }
    // The blocks between stop before the first leaf that is not whole or
    // holds an unusable value; the column is taken up to there.
    tBlock middle;
    bool hasMiddle = false;
    const int64_t blocksEnd = CombineBlocks(headEnd, tailStart, middle, hasMiddle);
    if (blocksEnd < tailStart)
        to = tailStart = blocksEnd;
    const tBlock* tailLeaf = nullptr;
    if (to > tailStart) {
        tailLeaf = summary.Find(0, tailStart);
        if (!tailLeaf || !tailLeaf->Usable())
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
    m_columnTaken = endsThere && to == columnEnd && columnEnd < from + limit;
    return static_cast<int>(to - from);
}

int64_t CLinearPlot::CombineBlocks(int64_t at, int64_t stop, CValueSummary::tBlock& into, bool& any) const
{
    const CValueSummary& summary = *m_summary.ys;
    while (at < stop) {
        int level = 0;
        while (level + 1 < CValueSummary::kLevels && CValueSummary::OnBoundary(level + 1, at) &&
               at + CValueSummary::BlockSize(level + 1) <= stop)
            ++level;
        const CValueSummary::tBlock* b = nullptr;
        for (; level >= 0; --level) {
            b = summary.Find(level, at);
            if (b && b->Usable())
                break;
        }
        if (level < 0)
            return at;
        if (any)
            CValueSummary::Combine(into, *b);
        else
            into = *b;
        any = true;
        at += CValueSummary::BlockSize(level);
    }
    return stop;
}

bool CLinearPlot::BlockXRange(int level, int64_t position, double& low, double& high) const
{
    const int64_t index = m_summary.xStart + position;
    if (m_summary.xs) {
        const CValueSummary::tBlock* b = m_summary.xs->Find(level, index);
        if (!b || !b->Usable())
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
                                  double& last)
{
    const double yScale = m_yScale, yOffset = m_yOffset;
    const tTimeToDevice& toDevice = m_summary.toDevice;
    auto inColumn = [&](double x) { return InColumn(toDevice.OfX(x), column); };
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
        if (!yb || !yb->Usable() || !BlockXRange(level, at, xLow, xHigh)) {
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
