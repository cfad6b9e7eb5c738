/*
 * Draws a data graph through a kept picture and keeps the graph's place as fractions of the page.
 * RecalcPosition turns the fractions into page units and SetRelativePosition derives them from a
 * rectangle. DrawThroughPicture asks RenderPicture for an up-to-date picture and copies it, or
 * lets RenderGraph draw straight to the device. The shared state is m_redraw with m_pictureRect: a
 * change to the graph's look must call MarkRedraw, or the old picture is copied again.
 */
#include "graphdoc/model/DrawGraphObj.h"

#include "chart/model/GrRecord.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/PlotText.h"
#include "common/tank/DataTankObject.h"
#include "framework/core/Archive.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"
#include "graphdoc/model/GraphDocHooks.h"

FW_IMPLEMENT_SERIAL(CDrawGraphObj, CDrawMeasObj, 0)

namespace {

// Axis titles sit centred on their reference point and above it.
constexpr int32_t kTitleAlign = 14;
// Minimum tick-label widths of a new graph, in zero digits.
constexpr int16_t kXLabelZeros = 7;
constexpr int16_t kYLabelZeros = 3;
constexpr int16_t kLightGrey = 15;

// The product is cut toward zero, not rounded: from 10, extent 333 and fraction 0.8 give 10 + 266
// = 276.
int Fraction(int from, int extent, double fraction)
{
    return from + static_cast<int>(static_cast<double>(extent) * fraction);
}

} // namespace

CDrawGraphObj::CDrawGraphObj()
{
    InitGraph();
}

CDrawGraphObj::CDrawGraphObj(const fw::CRect& area)
{
    InitGraph();
    RecalcPosition(area);
}

CDrawGraphObj::~CDrawGraphObj()
{
    m_picture.Reset();
}

CDrawGraphObj& CDrawGraphObj::Assign(const CDrawGraphObj& other)
{
    if (this == &other)
        return *this;
    m_relRight = other.m_relRight;
    m_relBottom = other.m_relBottom;
    m_pictureRect = other.m_pictureRect;
    CopyFrom(other);
    return *this;
}

// Both constructors run this, and the one taking a page area needs the four fractions set here
// before it calls RecalcPosition.
void CDrawGraphObj::InitGraph()
{
    try {
        MarkRedraw();
        m_frame.m_sides = 0;
        m_relX = kDefaultLeft;
        m_relY = kDefaultTop;
        m_relRight = kDefaultRight;
        m_relBottom = kDefaultBottom;

        m_draw.SetOption(0, true);
        m_draw.SetAxisTitle('X', "", "");
        m_draw.SetAxisTitle('Y', "", "");

        GrFrameRec& frame = m_draw.Frame();
        frame.m_xGridMajorWidth = 1;
        frame.m_yGridMajorWidth = 1;
        frame.m_xGridMinorWidth = 0;
        frame.m_yGridMinorWidth = 0;
        frame.m_xTickSide = GrFrameRec::kSideNone;
        frame.m_yTickSide = GrFrameRec::kSideNone;
        frame.m_gridMajorColor = kLightGrey;
        frame.m_gridMinorColor = kLightGrey;
        frame.m_tickColor = kLightGrey;

        m_draw.Scale().m_x.subdivisions = 1;
        m_draw.Scale().m_y.subdivisions = 1;
        m_draw.Record().m_xLabelWidth = kXLabelZeros;
        m_draw.Record().m_yLabelWidth = kYLabelZeros;

        for (int axis : {'X', 'Y'}) {
            if (CPlotLabel* title = m_draw.GetAxisTitle(axis)) {
                tTextAttributes attributes;
                // The attributes are read first and written back whole, so that only the alignment
                // changes.
                title->GetTextAttributes(attributes);
                attributes.align = kTitleAlign;
                title->SetTextAttributes(attributes);
            }
        }
        m_draw.CreatePlot();
    } catch (const std::exception& e) {
        fw::ReportException(e);
        // Thrown on after the report, so a constructor that fails here leaves no half-made graph.
        throw;
    }
}

// Reading must follow the same order as storing, since the values carry no names. The picture is
// not stored, so a loaded graph is marked to be rendered afresh.
void CDrawGraphObj::Serialize(fw::CArchive& ar)
{
    CDrawObj::Serialize(ar);
    m_draw.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_relRight << m_relBottom;
    } else {
        ar >> m_relRight >> m_relBottom;
        MarkRedraw();
    }
}

void CDrawGraphObj::SetFrameStyle(const CDrawObjPrf& style)
{
    CDrawObj::SetFrameStyle(style);
    // A new style can leave the frame rectangle as it was, which the rectangle check in
    // RenderPicture would not notice.
    MarkRedraw();
}

void CDrawGraphObj::RecalcPosition(const fw::CRect& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    m_position = fw::CRect(Fraction(area.left, width, m_relX), Fraction(area.top, height, m_relY),
                           Fraction(area.left, width, m_relRight), Fraction(area.top, height, m_relBottom));
}

void CDrawGraphObj::SetRelativePosition(const fw::CRect& rect, const fw::CRect& area)
{
    const double width = area.right - area.left;
    const double height = area.bottom - area.top;
    // A page without extent gives no fractions: the old ones stay.
    if (width != 0.0) {
        m_relX = (rect.left - area.left) / width;
        m_relRight = (rect.right - area.left) / width;
    }
    if (height != 0.0) {
        m_relY = (rect.top - area.top) / height;
        m_relBottom = (rect.bottom - area.top) / height;
    }
    m_position = rect;
    // Going back through the fractions gives the same position that a later RecalcPosition for
    // this page would give. With no extent in one direction the rectangle stays as passed.
    if (width != 0.0 && height != 0.0)
        RecalcPosition(area);
}

bool CDrawGraphObj::EditAxes()
{
    // The editor works on the drawer itself; a refusal returns before anything is marked for
    // redraw.
    if (!GraphDocDialogs().EditScales(m_draw))
        return false;
    m_draw.UpdateAutoScaleModes();
    MarkRedraw();
    return true;
}

bool CDrawGraphObj::EditLabels()
{
    if (!GraphDocDialogs().EditLabels(m_draw))
        return false;
    MarkRedraw();
    return true;
}

bool CDrawGraphObj::EditGrid()
{
    // The dialog gets a copy, so cancelling leaves the drawer's frame record untouched. After OK
    // the plot is created again from the new record.
    GrFrameRec frame = m_draw.Frame();
    if (!GraphDocDialogs().EditGrid(frame))
        return false;
    m_draw.Frame() = frame;
    m_draw.CreatePlot();
    MarkRedraw();
    return true;
}

bool CDrawGraphObj::UpdateLegendTexts()
{
    return m_draw.RefreshSeriesNames();
}

// The first series names the axes. Without one nothing changes, and an axis whose tank is missing
// keeps its title.
bool CDrawGraphObj::UpdateAxisTitles()
{
    CGraphParamArray* series = m_draw.GetSeries(0);
    if (!series)
        return false;
    const int type = m_draw.Info().m_graphType;
    // Y distributions and horizontal bars plot the first tank upward.
    const bool swapped = type == 32 || type == 34;
    // For types 32 and 34 item 1 names the X axis and item 0 the Y axis; for other types it is the
    // reverse.
    CDataTankObject* xTank = series->GetItemTank(swapped ? 1 : 0);
    CDataTankObject* yTank = series->GetItemTank(swapped ? 0 : 1);
    bool result = false;
    if (xTank)
        result = m_draw.SetAxisTitle('X', xTank->GetName(), xTank->GetUnit());
    if (yTank)
        result = m_draw.SetAxisTitle('Y', yTank->GetName(), yTank->GetUnit());
    return result;
}

void CDrawGraphObj::RenderGraph(fw::CDC& dc, const fw::CRect& rect)
{
    // Axes, labels and titles are laid out again inside the frame as it is
    // now, so the plot follows every change of the object's size and of
    // the device it is drawn for; an error left by an earlier layout would
    // stop this one.
    fw::CRect area = rect;
    area.DeflateRect(kPlotInset, kPlotInset);
    // The inset takes 10 units from each side, so a frame 20 units wide leaves no room and stays
    // without a plot.
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    GrClearError(&m_draw.Record());
    m_draw.FitPlotRect(dc, area);
    m_draw.DrawGraph(dc, area);
}

void CDrawGraphObj::DrawThroughPicture(fw::CDC* dc)
{
    const fw::CRect rect = GetFrameRect();
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // Printing is tested first, so no picture is rendered for a printer.
    if (dc->IsPrinting() || !RenderPicture(dc, rect)) {
        RenderGraph(*dc, rect);
        return;
    }
    // A device that takes no pictures gets the graph drawn directly.
    if (!m_picture.GetBitmap()->CopyTo(*dc, rect.TopLeft()))
        RenderGraph(*dc, rect);
}

fw::CDC* CDrawGraphObj::BeginPictureDraw(const fw::CDC* reference, const fw::CRect& rect)
{
    fw::CDC* mem = m_picture.BeginDraw(reference);
    // The picture holds the frame's area in page units: the plot, the
    // appended samples and what is drawn on the page over the copy share
    // one set of coordinates.
    if (mem)
        mem->SetWindowOrg(rect.left, rect.top);
    return mem;
}

// Reuses the picture only when its size, the redraw state and the rectangle all fit. A frame that
// merely moves, say from left 100 to 150, is rendered again into the same bitmap, because the
// picture's origin is tied to page units.
bool CDrawGraphObj::RenderPicture(const fw::CDC* reference, const fw::CRect& rect)
{
    const bool sized = m_picture.GetBitmap() && m_picture.IsSize(rect.Width(), rect.Height());
    if (sized && m_redraw == kCopyPicture && m_pictureRect == rect)
        return true;
    if (!sized && !m_picture.Create(reference, rect.Width(), rect.Height()))
        return false;
    fw::CDC* mem = BeginPictureDraw(reference, rect);
    // Leaving here keeps the redraw state, so a marked picture is tried again at the next draw.
    if (!mem)
        return false;
    // The fill comes first because RenderGraph may return without drawing, and the bitmap would
    // then show its former contents.
    mem->FillSolidRect(rect, m_draw.m_color);
    RenderGraph(*mem, rect);
    m_picture.EndDraw();
    // The rectangle and state are recorded only after the rendering has finished; an exception
    // before this leaves them as they were.
    m_pictureRect = rect;
    m_redraw = kCopyPicture;
    return true;
}
