/*
 * Walks an axis from its lower to its higher end and passes each tick to a drawing hook with its
 * device coordinate. Draw runs one pass: BeginDraw sets up the working value and step,
 * PrepareMapping readies the mapping, the step is widened and aligned where needed, and
 * NextPosition then delivers ticks until the end, an error or the tick limit. Linear elements map
 * with stored factors. Logarithmic ones map from the record's range and restart the walk at each
 * major tick with a step ten times larger.
 */
#include "chart/model/PlotGrid.h"

#include "chart/model/GrRecord.h"
#include "chart/model/OGPRecord.h"
#include "common/base/ValueFormat.h"
#include "framework/core/Archive.h"

#include <algorithm>
#include <cmath>

FW_IMPLEMENT_SERIAL(CPlotGrid, fw::CObject, fw::VERSIONABLE_SCHEMA | 1)
FW_IMPLEMENT_SERIAL(CPlotXYGrid, CPlotGrid, fw::VERSIONABLE_SCHEMA | 1)

namespace {

// Counts in steps where a lattice position is tested, but in data units where IsMajor compares a
// value with the lattice ends.
constexpr double kWholeTolerance = 0.001;
// An end this close to a tick (in steps) is that tick.
constexpr double kEndTolerance = 1e-9;
constexpr double kAlignTolerance = 2.220446e-16;

bool NearWhole(double x)
{
    return std::fabs(x - GrRound(x)) < kWholeTolerance;
}

// The least of 1, 2, 10, 20, 100, ... that is at least `ratio`: each of
// these divides the larger ones, so elements spread by different factors
// (tick marks and their labels) still meet at the coarser one's ticks.
double SpreadFactor(double ratio)
{
    // A ratio of 15 splits into decade 10 and mantissa 1.5 and gives 20; a ratio of 35 has
    // mantissa 3.5 and gives 100.
    const double decade = std::pow(10.0, std::floor(std::log10(ratio)));
    const double mantissa = ratio / decade;
    if (mantissa <= 1.0)
        return decade;
    return mantissa <= 2.0 ? 2.0 * decade : 10.0 * decade;
}

} // namespace

int HundredthsMmToLogical(const fw::CDC& dc, int length, bool vertical)
{
    const int dpi = dc.GetDeviceCaps(vertical ? fw::LOGPIXELSY : fw::LOGPIXELSX);
    // Rounded to whole device pixels before the mapping mode applies: 500 at 96 dpi is 18.9 and
    // becomes 19.
    const int device = static_cast<int>(std::lround(length * static_cast<double>(dpi) / 2540.0));
    fw::CSize size(vertical ? 0 : device, vertical ? device : 0);
    dc.DPtoLP(&size);
    // The sign goes because a mapping mode may let an axis run the other way.
    return std::abs(vertical ? size.cy : size.cx);
}

// --- CPlotGrid -------------------------------------------------------------------

void CPlotGrid::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_minorColour << m_majorColour;
    else
        ar >> m_minorColour >> m_majorColour;
}

void CPlotGrid::SetColours(const int16_t colours[2])
{
    m_minorColour = colours[0];
    m_majorColour = colours[1];
}

void CPlotGrid::GetColours(int16_t colours[2]) const
{
    colours[0] = m_minorColour;
    colours[1] = m_majorColour;
}

void CPlotGrid::SetWalk(double start, double step, double end)
{
    m_walkStart = start;
    m_walkStep = step;
    m_walkEnd = end;
}

void CPlotGrid::SetMajorLattice(double low, double step, double high)
{
    m_majorLow = low;
    m_majorStep = step;
    m_majorHigh = high;
}

bool CPlotGrid::IsMajor(double value, double low, double step, double high)
{
    // A step of practically zero means that there is no lattice, and it must not reach the
    // division below.
    if (std::fabs(step) < kGrEmptyRange)
        return false;
    if (high < low)
        std::swap(low, high);
    const bool inside = (low <= value && value <= high) || std::fabs(value - low) < kWholeTolerance ||
                        std::fabs(value - high) < kWholeTolerance;
    if (!inside)
        return false;
    // Measured from the low end, or from the high end when the lattice
    // was given downward.
    const double from = m_majorHigh < m_majorLow ? high : low;
    // With low 0 and step 25, the value 75 gives 3 and is major, while 80 gives 3.2 and is not.
    // The direction above comes from the members because the parameters may have been swapped by
    // then.
    if (NearWhole(std::fabs((value - from) / step)))
        return true;
    // Makes the end tick major even off the lattice: with low 0, step 30 and high 100, the value
    // 100 is 3.33 steps up but exactly one times the high end.
    return m_endTick && high != 0.0 && NearWhole(std::fabs(value / high));
}

void CPlotGrid::BeginDraw(fw::CDC& dc, OGPRecord* rec)
{
    GrClearError(rec);
    m_savedContext = dc.SaveDC();
    dc.SetROP2(fw::R2_COPYPEN);
    // The walk runs upward whatever the caller gave: 100 to 0 by -10 becomes 0 to 100 by 10.
    m_currentValue = std::min(m_walkStart, m_walkEnd);
    m_endValue = std::max(m_walkStart, m_walkEnd);
    m_currentStep = std::fabs(m_walkStep);
    RoundToSevenDigits(m_currentStep);
    m_endTickPending = 1;
    m_endDrawn = false;
}

void CPlotGrid::EndDraw(fw::CDC& dc, OGPRecord*)
{
    dc.RestoreDC(m_savedContext);
}

// Index 0 stands for a tick already drawn at the value. NextPosition counts up before it computes,
// so the next tick lies one step further.
void CPlotGrid::RestartWalkAt(double value)
{
    m_walkBase = value;
    m_walkIndex = 0;
}

bool CPlotGrid::NextPosition(int index, double& value, int& coord, OGPRecord* rec)
{
    if (m_endDrawn)
        return false;
    ++m_walkIndex;
    value = m_walkBase + m_walkIndex * m_currentStep;
    const double tolerance = kEndTolerance * m_currentStep;
    if (!(m_currentStep > 0.0) && m_walkIndex > 0 && index > 0)
        return false; // no step: one tick only
    // From 0 to 100 by 30 the ticks are 0, 30, 60 and 90. The next would be 120, so the end tick
    // is placed at 100 instead, or the walk stops there if end ticks are disabled.
    if (value >= m_endValue - tolerance) {
        if (value <= m_endValue + tolerance) {
            value = m_endValue; // the walk lands on the end
        } else if (m_endTick && m_endTickPending) {
            value = m_endValue;
        } else {
            return false;
        }
        m_endTickPending = 0;
        m_endDrawn = true;
    }
    const double mapped = MapValue(value, rec);
    // False also stands for an error; the record, not the return value, tells the two apart.
    if (GrHasError(rec))
        return false;
    if (GrCheckCoord(mapped, rec)) {
        rec->m_errorIndex = index;
        return false;
    }
    coord = GrRound(mapped);
    return true;
}

double CPlotGrid::SpreadToLegibleSpacing(fw::CDC& dc, OGPRecord* rec)
{
    const double least = LegibleSpacing(dc, rec);
    const double range = m_endValue - m_currentValue;
    if (!(least > 0.0) || !(m_currentStep > 0.0) || !(range > 0.0))
        return m_majorStep;
    // Needs the mapping prepared and the current value still at the start of the walk, since it
    // measures the whole axis.
    const double length = std::fabs(MapValue(m_endValue, rec) - MapValue(m_currentValue, rec));
    if (GrHasError(rec) || !std::isfinite(length))
        return m_majorStep;
    const double major = std::fabs(m_majorStep);
    const double perStep = length * m_currentStep / range;
    if (perStep >= least)
        return m_majorStep;
    // Minor ticks go first, then the majors spread.
    if (major > m_currentStep) {
        // With 0 to 1000 over 400 units, a step of 1, majors every 5 and a least spacing of 4,
        // single steps stand 0.4 apart and majors 2 apart. The step therefore becomes 5, the ratio
        // below is 2, and the ticks end up 10 apart.
        m_currentStep = major;
        if (length * major / range >= least)
            return m_majorStep;
    }
    const double ratio = least * range / (length * m_currentStep);
    const double factor = std::isfinite(ratio) ? SpreadFactor(ratio) : 0.0;
    // A step too small to measure against the range leaves one tick at
    // each end.
    m_currentStep = factor > 0.0 && std::isfinite(factor * m_currentStep) ? factor * m_currentStep : range;
    // Without a major lattice there is none to widen, so the pass keeps it empty.
    if (major < kGrEmptyRange)
        return m_majorStep;
    // The lattice takes the widened step but keeps its own sign, so that majors still fall on
    // ticks that are walked.
    return m_majorStep < 0.0 ? -m_currentStep : m_currentStep;
}

void CPlotGrid::Draw(fw::CDC& dc, OGPRecord* rec)
{
    BeginDraw(dc, rec);
    PrepareMapping(rec);
    if (GrHasError(rec)) {
        // BeginDraw has already saved the context, so this early way out must restore it too.
        EndDraw(dc, rec);
        return;
    }
    const double majorStep = SpreadToLegibleSpacing(dc, rec);
    if (m_alignToStep && m_currentStep > 0.0) {
        const double original = m_currentValue;
        const double r = std::fmod(m_currentValue, m_currentStep);
        // Moves the start up to the next multiple of the step: with a step of 5, a start of 3
        // becomes 5 and a start of -7 becomes -5. The remainder of a negative start is negative,
        // hence the two cases.
        if (std::fabs(r) >= kAlignTolerance)
            m_currentValue += (m_currentStep > m_currentValue && r < 0.0) ? -r : m_currentStep - r;
        if (std::fabs(majorStep) >= kGrEmptyRange) {
            double& low = m_majorHigh < m_majorLow ? m_majorHigh : m_majorLow;
            low -= std::fmod(original, majorStep);
        }
    }
    // The first NextPosition lands on the current value itself.
    RestartWalkAt(m_currentValue);
    m_walkIndex = -1;
    for (int i = 0; i < kMaxTicks; ++i) {
        double value = 0;
        int coord = 0;
        if (!NextPosition(i, value, coord, rec))
            break;
        // Tests against the major step of this pass, which may be wider than the stored one.
        if (IsMajor(value, m_majorLow, majorStep, m_majorHigh))
            DrawMajor(dc, value, coord, rec);
        else
            DrawMinor(dc, value, coord, rec);
        if (GrHasError(rec))
            break;
    }
    EndDraw(dc, rec);
}

// --- CPlotXYGrid -----------------------------------------------------------------

CPlotXYGrid::CPlotXYGrid(bool xAxis, bool logarithmic) : m_logarithmic(logarithmic ? 1 : 0), m_xAxis(xAxis) {}

void CPlotXYGrid::Serialize(fw::CArchive& ar)
{
    CPlotGrid::Serialize(ar);
    if (ar.IsStoring())
        ar << m_logarithmic;
    else
        ar >> m_logarithmic;
}

void CPlotXYGrid::PrepareMapping(OGPRecord* rec)
{
    if (m_xAxis)
        PrepareXMapping(rec);
    else
        PrepareYMapping(rec);
}

double CPlotXYGrid::MapValue(double value, OGPRecord* rec)
{
    // The logarithmic mapping reads the rectangle and range from the record at each call, so the
    // factors from PrepareMapping serve linear elements only.
    if (m_logarithmic)
        return MapLog(value, rec);
    return m_xAxis ? MapX(value) : MapY(value);
}

void CPlotXYGrid::PrepareXMapping(OGPRecord* rec)
{
    // Unlike in CPlotData, a missing range is recorded as an error here, which makes Draw stop
    // before the first tick.
    if (!rec->m_xRangeSet) {
        rec->m_errorCode = kGrErrNoXRange;
        rec->m_errorIndex = 0;
        return;
    }
    if (GrCheckXRange(rec->m_xMin, rec->m_xMax, rec))
        return;
    const double left = static_cast<int16_t>(rec->m_plotRect.left);
    const double right = static_cast<int16_t>(rec->m_plotRect.right);
    m_xFactor = (right - left) / (rec->m_xMax - rec->m_xMin);
    m_xOffset = left - m_xFactor * rec->m_xMin;
}

void CPlotXYGrid::PrepareYMapping(OGPRecord* rec)
{
    if (!rec->m_yRangeSet) {
        rec->m_errorCode = kGrErrNoYRange;
        rec->m_errorIndex = 0;
        return;
    }
    if (GrCheckYRange(rec->m_yMin, rec->m_yMax, rec))
        return;
    const double top = static_cast<int16_t>(rec->m_plotRect.top);
    const double bottom = static_cast<int16_t>(rec->m_plotRect.bottom);
    m_yFactor = (bottom - top) / (rec->m_yMax - rec->m_yMin);
    // Top 50 and bottom 250 with y from 20 to 120 give a factor of 2 and an offset of 290, so 20
    // lands on 250, the bottom edge.
    m_yOffset = m_yFactor * rec->m_yMin + bottom;
}

double CPlotXYGrid::MapLog(double value, OGPRecord* rec) const
{
    const fw::CRect& r = rec->m_plotRect;
    const bool set = m_xAxis ? rec->m_xRangeSet : rec->m_yRangeSet;
    const double lo = m_xAxis ? rec->m_xMin : rec->m_yMin;
    const double hi = m_xAxis ? rec->m_xMax : rec->m_yMax;
    if (!set || std::fabs(hi - lo) < kGrEmptyRange) {
        rec->m_errorCode = m_xAxis ? kGrErrNoXRange : kGrErrNoYRange;
        rec->m_errorIndex = 0;
        return 0.0;
    }
    // A low end of zero allows no ratio; values then map to 0 and no error is recorded.
    if (std::fabs(lo) <= kGrEmptyRange)
        return 0.0;
    // The share of the axis in decades: from 1 to 1000 the value 10 gives one third, which is 200
    // between left 100 and right 400.
    const double t = GrLog10(value / lo) / GrLog10(hi / lo);
    return m_xAxis ? r.left + (r.right - r.left) * t : r.bottom + (r.top - r.bottom) * t;
}

double CPlotXYGrid::LegibleSpacing(fw::CDC&, OGPRecord*)
{
    // A logarithmic walk already thins itself decade by decade.
    return m_logarithmic ? 0.0 : kLegibleTickSpacing;
}

bool CPlotXYGrid::IsMajor(double value, double low, double step, double high)
{
    if (m_logarithmic)
        return GrIsDecade(value);
    return CPlotGrid::IsMajor(value, low, step, high);
}

void CPlotXYGrid::BeginDraw(fw::CDC& dc, OGPRecord* rec)
{
    CPlotGrid::BeginDraw(dc, rec);
    // Replaces the step from SetWalk. It follows the base call because it needs the low end of the
    // walk that is set there.
    if (m_logarithmic)
        m_currentStep = GrLogStartValue(m_currentValue);
}

// Derived elements draw in DrawMajorTick; an override of this method that skips the part below
// would lose the change of step at each decade.
void CPlotXYGrid::DrawMajor(fw::CDC& dc, double value, int coord, OGPRecord* rec)
{
    DrawMajorTick(dc, value, coord, rec);
    if (m_logarithmic) {
        // The next decade counts in steps ten times as large.
        m_currentStep *= 10.0;
        // A step of 1 has just become 10 at the value 10, and the walk goes on with 20, 30 and so
        // forth. Without a new base the old index would be multiplied by the new step and the walk
        // would jump.
        RestartWalkAt(value);
    }
}

// Sets only the ends, since a logarithmic pass derives its own step and finds its majors without
// the lattice.
void CPlotXYGrid::SetLogRange(double low, double high)
{
    m_walkStart = m_majorLow = low;
    m_walkEnd = m_majorHigh = high;
}
