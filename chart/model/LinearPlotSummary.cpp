#include "chart/model/LinearPlot.h"

#include "common/tank/DataTankObject.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"

#include <algorithm>
#include <cmath>

namespace {

// As the drawing loop rounds: truncation, then up from 0.49999999.
inline int RoundColumn(double x)
{
    const int whole = static_cast<int>(x);
    return whole + (x - whole > 0.49999999 ? 1 : 0);
}

inline bool InDeviceRange(double v) { return v >= -32768.0 && v <= 32767.0; }

} // namespace

void CLinearPlot::FindSummaries(CZELDataPoter* xs, CZELDataPoter* ys)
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
    if (found.ys)
        m_summary = found;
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
