#include "chart/model/LinearPlot.h"
#include "chart/model/RecordedLine.h"
#include "common/cache/CacheFileReport.h"
#include "common/tank/DataTankObject.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/DC.h"
#include "framework/core/ParallelRun.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A part shorter than this many batches is not worth its thread: each part
// puts out again the segments the parts before it put out.
constexpr int kLeastPartBatches = 64;
// The values a part's cursor copies at a time: a quarter of a core's
// second-level cache for both.
constexpr int64_t kPartCopy = int64_t{32} << 10;

// The tanks of both series read on other threads while it lives; Holds()
// false where either cannot be.
class CSharedReads {
public:
    CSharedReads(CDataTankObject* x, CDataTankObject* y)
    {
        for (CDataTankObject* tank : {x, y}) {
            if (!tank || !tank->BeginSharedReads())
                return;
            m_tanks.push_back(tank);
            if (x == y)
                break;
        }
        m_holds = true;
    }
    ~CSharedReads()
    {
        for (CDataTankObject* tank : m_tanks)
            tank->EndSharedReads();
    }
    CSharedReads(const CSharedReads&) = delete;
    CSharedReads& operator=(const CSharedReads&) = delete;
    bool Holds() const { return m_holds; }

private:
    std::vector<CDataTankObject*> m_tanks;
    bool m_holds = false;
};

} // namespace

struct CLinearPlot::tSpreadPart {
    // Positions [from, to) of the line, in whole batches.
    int from = 0, to = 0;
    CLinearPlot plot;
    CRecordedLine recorded;
    fw::CDC dc{&recorded};
    std::unique_ptr<CZELDataPtr> xs, ys;
    tBatches at;
    // The line's state the part started from: its pen up, else at `start`.
    bool penUp = true;
    fw::CPoint start;
};

bool CLinearPlot::SpreadRest(fw::CDC& dc, tBatches& at)
{
    if (!at.inlineMapping || at.steps || m_capture || m_captureOnly || !m_xAccessor || !m_yAccessor)
        return false;
    const unsigned threads = m_spreadThreads == 0 ? fw::CoreCount() : m_spreadThreads;
    const int batches = (at.n - at.done + at.batch - 1) / at.batch;
    // More parts than threads: a thread the scheduler holds back holds
    // back one short part, which another takes over.
    const int count = std::min(int(2 * threads), batches / kLeastPartBatches);
    if (threads < 2 || count < 2)
        return false;
    CSharedReads shared(m_xAccessor->GetTank(), m_yAccessor->GetTank());
    if (!shared.Holds())
        return false;
    // Where the parts meet: batch boundaries with no dense column open.
    std::vector<int> starts{at.done};
    {
        CLinearPlot probe;
        probe.TakeMapping(*this);
        const std::unique_ptr<CZELDataPtr> xs(m_xAccessor->CreateCursor()), ys(m_yAccessor->CreateCursor());
        if (!xs || !ys)
            return false;
        int64_t read = 0;
        for (int k = 1; k < count; ++k) {
            const int nominal = at.done + int(int64_t(batches) * k / count) * at.batch;
            const int start = probe.SparseBoundary(*xs, *ys, read, std::max(nominal, starts.back() + at.batch), at);
            if (start >= at.n)
                break;
            starts.push_back(start);
        }
    }
    if (starts.size() < 2)
        return false;
    starts.push_back(at.n);
    std::vector<std::unique_ptr<tSpreadPart>> parts;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        auto part = std::make_unique<tSpreadPart>();
        part->from = starts[k];
        part->to = starts[k + 1];
        part->xs.reset(m_xAccessor->CreateCursor());
        part->ys.reset(m_yAccessor->CreateCursor());
        part->at = at;
        if (!part->xs || !part->ys)
            return false;
        part->xs->LimitCopies(kPartCopy);
        part->ys->LimitCopies(kPartCopy);
        parts.push_back(std::move(part));
    }
    parts[0]->penUp = m_penUp != 0;
    parts[0]->start = dc.GetCurrentPosition();
    fw::RunInParallel(
        parts.size(), threads,
        [&](size_t k) {
            const CCacheReportScope reports;
            tSpreadPart& part = *parts[k];
            part.plot.StartPart(*this, part, k == 0);
            while (part.at.done < part.to && part.plot.DrawBatch(part.dc, part.at, part.xs.get(), part.ys.get(), nullptr)) {
            }
            if (part.to < part.at.n)
                part.plot.EndPart(part.dc, part.at);
        },
        [](size_t) {});
    // In order: a part that starts as the line would where the part before
    // it ends is put out as it was drawn; over one that does not, the part
    // before draws on, as the line would.
    const fw::COLORREF color = GetColorRef();
    tSpreadPart* going = parts[0].get();
    fw::CDC* goingDc = &going->dc;
    going->recorded.PutOut(dc, m_drawnSegments, color);
    for (size_t k = 1; k < parts.size(); ++k) {
        tSpreadPart& next = *parts[k];
        const bool penUp = going->plot.m_penUp != 0;
        if (going->plot.StartsAfresh(going->at) && penUp == next.penUp &&
            (penUp || goingDc->GetCurrentPosition() == next.start)) {
            next.recorded.PutOut(dc, m_drawnSegments, color);
            going = &next;
            goingDc = &next.dc;
            continue;
        }
        if (goingDc != &dc) {
            dc.MoveTo(goingDc->GetCurrentPosition());
            goingDc = &dc;
        }
        while (going->at.done < next.to &&
               going->plot.DrawBatch(dc, going->at, going->xs.get(), going->ys.get(), nullptr)) {
        }
        if (next.to < at.n)
            going->plot.EndPart(dc, going->at);
    }
    m_penUp = going->plot.m_penUp;
    dc.MoveTo(goingDc->GetCurrentPosition());
    at = going->at;
    return true;
}

void CLinearPlot::EndPart(fw::CDC& dc, tBatches& at)
{
    // A piece of sparse columns ends at a batch's end as a line of sparse
    // points does there; a dense column open across it goes on.
    if (!at.carried || m_columnTotal >= kPointsPerColumn)
        return;
    CloseColumn();
    FlushPiece(dc);
    at.keepPiece = at.carried = false;
}

void CLinearPlot::TakeMapping(const CLinearPlot& line)
{
    m_xScale = line.m_xScale;
    m_yScale = line.m_yScale;
    m_xOffset = line.m_xOffset;
    m_yOffset = line.m_yOffset;
    m_xFactor = line.m_xFactor;
    m_xOrigin = line.m_xOrigin;
    m_captureLimit = line.m_captureLimit;
}

int CLinearPlot::SparseBoundary(CZELDataPtr& xs, CZELDataPtr& ys, int64_t& read, int from, const tBatches& at)
{
    // The column open at a boundary holds the points before it that map
    // into one pixel column with no gap between them: dense where the
    // last four do.
    for (; from < at.n; from += at.batch) {
        const int before = std::min(from, kPointsPerColumn);
        xs.SkipValues(from - before - read);
        ys.SkipValues(from - before - read);
        read = from;
        m_blockCount = std::min(xs.ReadBlock(m_blockX, m_validX, before), ys.ReadBlock(m_blockY, m_validY, before));
        if (m_blockCount < kPointsPerColumn)
            return from;
        MapBlock(at.transform);
        if (m_blockMapped < kPointsPerColumn ||
            std::any_of(m_blockColumn + 1, m_blockColumn + kPointsPerColumn, [&](int x) { return x != m_blockColumn[0]; }))
            return from;
    }
    return from;
}

void CLinearPlot::StartPart(const CLinearPlot& line, tSpreadPart& part, bool first)
{
    TakeMapping(line);
    m_drawnSegments.Clear(SegmentsKept());
    m_segmentsOnce = true;
    // Every point read: the summaries learn as they are read, on the
    // line's thread alone.
    m_summary = {};
    m_seriesCount = line.m_seriesCount;
    CZELDataPtr* xs = part.xs.get();
    CZELDataPtr* ys = part.ys.get();
    if (first) {
        xs->SkipValues(part.from);
        ys->SkipValues(part.from);
    } else {
        // The point before the part, read and mapped as the line maps it:
        // where the line's last piece would end.
        xs->SkipValues(part.from - 1);
        ys->SkipValues(part.from - 1);
        m_blockCount = std::min(xs->ReadBlock(m_blockX, m_validX, 1), ys->ReadBlock(m_blockY, m_validY, 1));
        m_blockMapped = 0;
        if (m_blockCount == 1)
            MapBlock(part.at.transform);
        part.penUp = m_blockMapped < 1;
        part.start = {m_blockColumn[0], m_blockRow[0]};
    }
    m_unread = line.m_seriesCount - part.from;
    m_blockPos = m_blockCount = 0;
    m_takenBeyond = 0;
    m_columnTaken = false;
    m_columnTotal = 0;
    m_pieceThinned = false;
    m_penUp = part.penUp ? 1 : 0;
    part.dc.MoveTo(part.start);
    part.at.done = part.from;
    part.at.left = std::min(part.at.batch, part.at.n - part.from);
    part.at.keepPiece = part.at.carried = false;
}
