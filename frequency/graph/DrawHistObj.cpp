/*
 * Draws the counts of chosen analyses as a graph object on a page. The profile m_prf names the
 * source document and the analysis indexes; SetGraphPrf takes counted references to those analyses
 * and builds series that pair an X tank of slice edges with a count tank. Document and panel hints
 * arrive in OnUpdate, which mostly leads to Retake and so to a new build from the same profile. On
 * screen the graph is kept as a picture, and m_bRedraw must be set by whatever changes its look,
 * or the old picture is copied again.
 */
#include "frequency/graph/DrawHistObj.h"

#include "chart/model/GrRecord.h"
#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphPageParam.h"
#include "chart/model/GraphParamArray.h"
#include "common/resources/UpdateHintIds.h"
#include "common/tank/DblDataTank.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Archive.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/Format.h"
#include "docbase/graphpage/ZELGraphViewDoc.h"
#include "frequency/document/HistDataBoxArray.h"
#include "frequency/graph/HistGraphDlg.h"
#include "frequency/document/HistDoc.h"
#include "frequency/model/HistTables.h"
#include "frequency/views/HistViewIds.h"
#include "graphdoc/model/GraphDocHooks.h"
#include "graphdoc/model/GraphPrf.h"
#include "graphdoc/model/objects/ObjectDialogs.h"
#include "graphdoc/views/ScaleDlg.h"
#include "chart/model/GraphUpdateHints.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

FW_IMPLEMENT_SERIAL(CDrawHistObj, CDrawMeasObj, 0)

namespace {

// A kHintDataChanged update rebuilds the graph only when it carries at least one of these bits.
constexpr int32_t kCountChangeFlags = 0x04 | 0x10 | 0x80;
// Axis titles in points (the fonts count tenths of a point).
constexpr int kAxisTitleHeight = 140;
constexpr int16_t kGridColour = 15;
constexpr fw::COLORREF kWindowColour = fw::RGB(255, 255, 255);

// The cast cuts off the fraction: an extent of 101 at 0.5 gives 50.
int Place(int origin, int extent, double fraction) { return origin + static_cast<int>(extent * fraction); }

// Count columns of a table of n values.
int ColumnValues(int operation, int n)
{
    // The columns lie one after another in one tank: 60 values are 4 columns of 15 for
    // peak/valley, 3 columns of 20 for the next three operations, and otherwise a single column of
    // 60.
    switch (operation) {
    case kHistPeakValley: return n / 4;
    case kHistMaxMin:
    case kHistAmp:
    case kHistLevel: return n / 3;
    default: return n;
    }
}

// Frequency documents and projects both hold analyses; null or a document of another class gives
// null.
CHistCountArray* AnalysesOf(fw::CDocument* document)
{
    if (auto* hist = dynamic_cast<CHistDoc*>(document))
        return hist->GetHistCountArray();
    if (auto* project = dynamic_cast<CKIV5980Doc*>(document))
        return project->GetHistCountArray();
    return nullptr;
}

} // namespace

CDrawHistObj::CDrawHistObj() = default;

CDrawHistObj::CDrawHistObj(const fw::CRect& area)
{
    // The relative edges must be set before RecalcPosition, which derives m_position from them.
    m_relX = kDefaultLeft;
    m_relY = kDefaultTop;
    RecalcPosition(area);
    InitGraphDefaults();
}

// The entries of m_xTanks are counted references of this object, so they are released here
// explicitly.
CDrawHistObj::~CDrawHistObj()
{
    m_analyses.RemoveAll();
    ReleaseXTanks();
}

void CDrawHistObj::InitGraphDefaults()
{
    m_bRedraw = true;
    m_draw.SetOption(0, true);
    m_draw.m_xTitleFromSeries = 0;
    m_draw.m_yTitleFromSeries = 0;
    m_draw.SetAxisTitle('X', {}, {});
    m_draw.SetAxisTitle('Y', {}, {});
    m_draw.Scale().m_x.subdivisions = 1;
    m_draw.Scale().m_y.subdivisions = 1;
    GrFrameRec& frame = m_draw.Frame();
    frame.m_gridMajorColor = kGridColour;
    frame.m_gridMinorColor = kGridColour;
    frame.m_xGridMajorWidth = 1;
    frame.m_xGridMinorWidth = 0;
    frame.m_xTickSide = GrFrameRec::kSideNone;
    frame.m_yGridMajorWidth = 1;
    frame.m_yGridMinorWidth = 0;
    frame.m_yTickSide = GrFrameRec::kSideNone;
    for (int axis : {'X', 'Y'}) {
        // The attributes are read first so that only the height changes and the rest of the font
        // stays.
        if (CPlotLabel* title = m_draw.GetAxisTitle(axis)) {
            tTextAttributes attributes;
            title->GetTextAttributes(attributes);
            attributes.font.lfHeight = kAxisTitleHeight;
            title->SetTextAttributes(attributes);
        }
    }
    m_draw.CreatePlot();
}

CDblDataTank* CDrawHistObj::XTank(int index) const
{
    return index >= 0 && index < static_cast<int>(m_xTanks.size()) ? m_xTanks[static_cast<size_t>(index)] : nullptr;
}

// Returns the X tank of a series, creating it on first use and filling skipped slots with null.
// The same tank is then refilled by later builds until it is released. The index must not be
// negative.
CDblDataTank* CDrawHistObj::EnsureXTank(int index)
{
    while (static_cast<int>(m_xTanks.size()) <= index)
        m_xTanks.push_back(nullptr);
    // A reference into the vector, so that a new tank lands in its slot.
    CDblDataTank*& tank = m_xTanks[static_cast<size_t>(index)];
    if (!tank)
        tank = new CDblDataTank;
    return tank;
}

void CDrawHistObj::ReleaseXTanks()
{
    for (CDblDataTank* tank : m_xTanks)
        if (tank)
            ReleaseTank(tank);
    m_xTanks.clear();
}

int CDrawHistObj::SetGraphPrf(const CHistGraphPrf& profile)
{
    // The cast is needed because a build writes names into the source's own count tanks.
    return SetGraphPrf(profile, const_cast<fw::CDocument*>(FindGraphDocument(profile.m_docIdent)));
}

// Stores the profile and rebuilds the series from the document's analyses. Returns the number of
// chosen indexes, counting those that match no analysis, or 0 when the document is null or has no
// analyses.
int CDrawHistObj::SetGraphPrf(const CHistGraphPrf& profile, fw::CDocument* document)
{
    // Retake passes m_prf itself, which needs no copy.
    if (&profile != &m_prf)
        m_prf = profile;
    CHistCountArray* source = AnalysesOf(document);
    // The new profile is kept, but the series and counts stay as they were, so a graph whose
    // document is closed goes on showing its last counts.
    if (!document || !source)
        return 0;
    m_analyses.RemoveAll();
    m_analyses.m_mode = source->m_mode;
    m_analyses.m_startTime = source->m_startTime;
    m_analyses.m_endTime = source->m_endTime;
    m_analyses.m_measuringTime = source->m_measuringTime;
    for (int32_t index : m_prf.m_analyses) {
        // An index outside the source adds a null entry, so that position i here still matches
        // position i in the profile. The analysis is shared with the source, hence the extra
        // reference.
        CHistCountObj* a = index >= 0 && index < source->GetSize() ? source->GetAt(index) : nullptr;
        if (a)
            a->AddRef();
        m_analyses.Add(a);
    }
    // The replacement is stored in the profile and must come before the axis kind and the build
    // method are chosen from it.
    if (m_prf.m_layout == CHistGraphPrf::kFromTo)
        m_prf.m_layout = CHistGraphPrf::kPerAnalysis;
    m_draw.SetXAxisKind(m_prf.m_layout);
    if (m_prf.m_layout == CHistGraphPrf::kPerAnalysis)
        BuildSeriesPerAnalysis(document);
    else
        BuildSeriesPerTank(document);
    m_draw.CreatePlot();
    m_draw.AutoScale();
    m_draw.RefreshSeriesNames();
    m_bRedraw = true;
    return static_cast<int>(m_prf.m_analyses.size());
}

fw::CString CDrawHistObj::UnitOf(const CHistCountObj& analysis) const { return HistDisplayUnit(analysis); }

// Builds one series for each chosen analysis, series i for profile entry i. Existing series
// objects are reused, which keeps their style, and only their tanks are replaced.
void CDrawHistObj::BuildSeriesPerAnalysis(fw::CDocument* document)
{
    const bool project = dynamic_cast<CKIV5980Doc*>(document) != nullptr;
    const int chosen = static_cast<int>(m_prf.m_analyses.size());
    for (int i = 0; i < chosen; ++i) {
        const int k = m_prf.m_analyses[static_cast<size_t>(i)];
        CGraphParamArray* series = m_draw.GetSeries(i);
        if (!series)
            series = m_draw.AddSeries(false);
        // A series is built again from its tanks each time.
        while (series->GetItemCount() > 0)
            series->GetTanks()->RemoveAt(series->GetItemCount() - 1);
        tSeriesSource source;
        source.path = m_prf.m_strTitle;
        source.document = m_prf.m_docIdent;
        series->SetSource(source);
        CDblDataTank* x = EnsureXTank(i);
        CHistCountObj* a = m_analyses.GetAt(i);
        CDblDataTank* counts = a ? a->GetCountTank() : nullptr;
        // A missing analysis still gets a series, with an X tank alone, so that later series keep
        // their numbers.
        if (!a || !counts) {
            series->AppendItem(0, 0, x);
            series->SetDrawRange(0, 0);
            continue;
        }
        const int n = counts->GetDataCount();
        const int g = ColumnValues(a->m_operation, n);
        // These two operations use slices twice as wide.
        const int h = a->m_operation == kHistAmp || a->m_operation == kHistRain ? 2 : 1;
        const int plus = a->m_plusSlices;
        const int minus = a->m_minusSlices;
        // With a full scale of 1000 and 10 minus slices the step is 100, and the edges run from
        // -1000 to -100; with h = 2 they run from -2000 to -200. Without slices the step stays 0
        // and the loop below is not entered.
        const double stepMinus = minus > 0 ? static_cast<double>(a->m_fullScale) / minus * h : 0.0;
        const double stepPlus = plus > 0 ? static_cast<double>(a->m_fullScale) / plus * h : 0.0;
        // Emptied first, or rows of an earlier, longer table would remain. The test g > 0 in the
        // loop below matters when n is smaller than the number of columns: 2 values in 3 columns
        // give g = 0, and block * g would never reach n.
        x->SetDataCount(0);
        // Every column block holds the same slice edges at the same rows.
        for (int block = 0; g > 0 && block * g < n; ++block) {
            // With 60 values in 3 columns, g is 20 and the blocks start at rows 0, 20 and 40. For
            // 10 minus and 10 plus slices, rows 0 to 9 hold the minus edges and 10 to 19 the plus
            // edges; 0 itself is left out.
            int row = block * g;
            for (int j = -minus; j <= -1 && row < n; ++j)
                x->SetValue(row++, j * stepMinus);
            for (int j = 1; j <= plus && row < n; ++j)
                x->SetValue(row++, j * stepPlus);
        }
        if (g >= n) {
            series->SetDrawRange(0, g - 1);
        } else {
            // The count type picks the column to draw: with g = 20, type 1 draws rows 20 to 39.
            const int t = m_prf.CountType(a->m_operation);
            series->SetDrawRange(g * t, g * (t + 1) - 1);
        }
        // In a project the analysis goes by its number, so index 0 becomes "DN_1".
        x->SetName(project ? fw::Format("DN_%d", k + 1) : a->m_name);
        x->SetUnit(UnitOf(*a));
        const char* label = HistCountLabel(a->m_operation, m_prf.CountType(a->m_operation));
        // An operation without a column label falls back to its own text.
        counts->SetName(*label ? fw::CString(label) : fw::CString(a->GetOperationText()));
        // The X tank has to be item 0, because RelinkTanksAfterLoad looks for it there.
        series->AppendItem(0, 0, x);
        series->AppendItem(k, 1, counts);
    }
    // Drops the series left over from an earlier, longer choice.
    RemoveSeriesFrom(chosen);
}

// Shows only the first chosen analysis, with one series for each of its count tanks, all sharing X
// tank 0.
void CDrawHistObj::BuildSeriesPerTank(fw::CDocument* document)
{
    // Has to come before EnsureXTank, since removing series 0 also releases X tank 0. The old
    // series objects go, and their styles with them.
    RemoveSeriesFrom(0);
    CHistCountObj* a = m_analyses.GetSize() > 0 ? m_analyses.GetAt(0) : nullptr;
    if (!a)
        return;
    CDblDataTank* x = EnsureXTank(0);
    const int plus = a->m_plusSlices;
    const int minus = a->m_minusSlices;
    const double stepMinus = minus > 0 ? static_cast<double>(a->m_fullScale) / minus : 0.0;
    const double stepPlus = plus > 0 ? static_cast<double>(a->m_fullScale) / plus : 0.0;
    int row = 0;
    x->SetDataCount(0);
    for (int j = -minus; j <= -1; ++j)
        x->SetValue(row++, j * stepMinus);
    // Unlike the layout per analysis, the plus side starts at 0: with a full scale of 1000 and 10
    // slices on each side, the 20 rows run from -1000 to -100 and then from 0 to 900.
    for (int j = 0; j <= plus - 1; ++j)
        x->SetValue(row++, j * stepPlus);
    x->SetName(a->m_name);
    x->SetUnit(UnitOf(*a));
    CDataTankList& tanks = a->GetCountTanks();
    for (int i = 0; i < tanks.GetSize(); ++i) {
        CDataTankObject* tank = tanks.GetAt(i);
        // Null tanks get no series, so series numbers can fall behind tank numbers.
        if (!tank)
            continue;
        tank->SetName(a->GetOperationText());
        CGraphParamArray* series = m_draw.AddSeries(false);
        series->SetDrawType(7);
        series->AppendItem(0, 0, x);
        series->AppendItem(m_prf.m_analyses.empty() ? 0 : m_prf.m_analyses[0], 1, tank);
        // After the loops above, row is the number of X rows, so the last one is row - 1.
        series->SetDrawRange(0, row - 1);
    }
    (void)document;
}

// Removes series from the end down to `first`. Each is taken off the page before it is deleted.
// Its X tank slot is set to null instead of being erased, so that EnsureXTank can fill it again.
void CDrawHistObj::RemoveSeriesFrom(int first)
{
    while (m_draw.GetSeriesCount() > first) {
        const int last = m_draw.GetSeriesCount() - 1;
        CGraphParamArray* series = m_draw.GetSeries(last);
        m_draw.GetPage()->RemoveSeries(series);
        delete series;
        if (last < static_cast<int>(m_xTanks.size()) && m_xTanks[static_cast<size_t>(last)]) {
            ReleaseTank(m_xTanks[static_cast<size_t>(last)]);
            m_xTanks[static_cast<size_t>(last)] = nullptr;
        }
    }
}

// Titles the X axis with the unit of the first chosen analysis and the Y axis with "Count". The
// unit is empty when the document or that analysis cannot be found.
void CDrawHistObj::UpdateAxisTitles()
{
    fw::CString unit;
    if (fw::CDocument* doc = const_cast<fw::CDocument*>(FindGraphDocument(m_prf.m_docIdent))) {
        // With the document open, an empty choice is refused by exception; AddHistGraph depends on
        // this to keep such a graph off the page.
        if (m_prf.m_analyses.empty())
            fw::ThrowInvalidArgException();
        const CHistCountArray* source = AnalysesOf(doc);
        const int k = m_prf.m_analyses.front();
        if (source && k >= 0 && k < source->GetSize() && source->GetAt(k))
            unit = UnitOf(*source->GetAt(k));
    }
    m_draw.SetAxisTitle('X', unit, {});
    m_draw.SetAxisTitle('Y', "Count", {});
    m_bRedraw = true;
}

bool CDrawHistObj::RefersToDocument(const CDocIdent* ident) { return ident && *ident == m_prf.m_docIdent; }

// ---- file ------------------------------------------------------------------------------------

void CDrawHistObj::Serialize(fw::CArchive& ar)
{
    // Loading must follow the order of storing: base object, profile, graph, right and bottom
    // edge, analyses.
    CDrawObj::Serialize(ar);
    m_prf.Serialize(ar);
    m_draw.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_relRight << m_relBottom;
        m_analyses.Serialize(ar);
        return;
    }
    ar >> m_relRight >> m_relBottom;
    m_analyses.Serialize(ar);
    // Needs the series that m_draw has just loaded.
    RelinkTanksAfterLoad();
    m_bRedraw = true;
}

// Rebuilds m_xTanks from item 0 of each loaded series. Where several series share one X tank, each
// slot takes its own reference, matching the release per slot in RemoveSeriesFrom.
void CDrawHistObj::RelinkTanksAfterLoad()
{
    ReleaseXTanks();
    for (int s = 0; s < m_draw.GetSeriesCount(); ++s) {
        CGraphParamArray* series = m_draw.GetSeries(s);
        auto* x = series ? dynamic_cast<CDblDataTank*>(series->GetItemTank(0)) : nullptr;
        if (x)
            x->AddRef();
        // Null is stored too, so that slot s stays with series s.
        m_xTanks.push_back(x);
    }
    m_draw.CreatePlot();
}

// ---- drawing ---------------------------------------------------------------------------------

void CDrawHistObj::Draw(fw::CDC* dc)
{
    if (!dc)
        return;
    const int saved = dc->SaveDC();
    fw::CRect rect = m_position;
    rect.NormalizeRect();
    // A transparent frame lets the page show through: drawn straight.
    const bool printing = dc->IsPrinting();
    // When the picture cannot be made or copied, the graph is drawn straight to the device
    // instead.
    if (printing || m_frame.m_transparent || !DrawThroughPicture(*dc, rect))
        RenderWhole(*dc, rect);
    // Printing fits the plot to the printer's device, so the screen picture is marked for
    // redrawing afterwards; a screen draw clears the mark.
    m_bRedraw = printing;
    dc->RestoreDC(saved);
    if (!printing)
        DrawTrackerRect(dc);
}

void CDrawHistObj::RenderWhole(fw::CDC& dc, const fw::CRect& rect)
{
    DrawFrame(&dc, rect);
    fw::CRect graph = rect;
    graph.DeflateRect(kGraphMargin, kGraphMargin);
    // The plot leaves room for the axis labels inside the graph rectangle.
    GrClearError(&m_draw.Record());
    m_draw.FitPlotRect(dc, graph);
    m_draw.DrawGraph(dc, graph);
}

bool CDrawHistObj::DrawThroughPicture(fw::CDC& dc, const fw::CRect& rect)
{
    // New values and settings mark the picture; otherwise a repaint only
    // copies it.
    const int width = rect.Width() + 1;
    // One more than the rectangle each way, so that lines at its right and bottom coordinates
    // still fall inside the picture.
    const int height = rect.Height() + 1;
    const bool sized = m_picture.GetBitmap() && m_picture.IsSize(width, height);
    if (!sized || m_bRedraw) {
        if (!sized && !m_picture.Create(&dc, width, height))
            return false;
        fw::CDC* mem = m_picture.BeginDraw(&dc);
        if (!mem)
            return false;
        const fw::CRect local(0, 0, width, height);
        // The picture is painted over completely first, so nothing of its earlier content shows
        // between the lines.
        mem->FillSolidRect(local, kWindowColour);
        // Drawn from the origin, as the picture has its own coordinates; the copy below moves it
        // to its place on the page.
        RenderWhole(*mem, fw::CRect(0, 0, rect.Width(), rect.Height()));
        m_picture.EndDraw();
    }
    return m_picture.GetBitmap()->CopyTo(dc, rect.TopLeft());
}

void CDrawHistObj::SetFrameStyle(const CDrawObjPrf& style)
{
    CDrawObj::SetFrameStyle(style);
    // The frame is part of the picture, so a new style shows only after a redraw.
    m_bRedraw = true;
}

void CDrawHistObj::RecalcPosition(const fw::CRect& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    m_position = fw::CRect(Place(area.left, width, m_relX), Place(area.top, height, m_relY),
                           Place(area.left, width, m_relRight), Place(area.top, height, m_relBottom));
}

void CDrawHistObj::SetRelativePosition(const fw::CRect& rect, const fw::CRect& area)
{
    const double width = area.right - area.left;
    const double height = area.bottom - area.top;
    // An area without width would divide by zero, so the old fractions are kept; height is treated
    // alike.
    if (width != 0.0) {
        m_relX = (rect.left - area.left) / width;
        m_relRight = (rect.right - area.left) / width;
    }
    if (height != 0.0) {
        m_relY = (rect.top - area.top) / height;
        m_relBottom = (rect.bottom - area.top) / height;
    }
    m_position = rect;
    // Recomputing from the fractions applies the cut-off in Place at once, so the object does not
    // shift at the next RecalcPosition.
    if (width != 0.0 && height != 0.0)
        RecalcPosition(area);
}

// Returns 1 when the hint concerned this graph and was handled, otherwise 0. Document hints count
// only when their identity matches the profile's.
intptr_t CDrawHistObj::OnUpdate(intptr_t hint, fw::CObject* hintObject)
{
    switch (hint) {
    case kHintDataDocOpened:
    case histview::kHintAnalysisChanged: {
        auto* update = dynamic_cast<CUpdateDataDoc*>(hintObject);
        auto* doc = update ? dynamic_cast<CZELDataDoc*>(update->m_pDocument) : nullptr;
        if (!doc || doc->GetDocIdent() != m_prf.m_docIdent)
            return 0;
        Retake(doc, false);
        return 1;
    }
    case kHintDocIdentChanged: {
        auto* change = dynamic_cast<CUpdateChangeDocIdent*>(hintObject);
        if (!change || change->m_oldIdent != m_prf.m_docIdent)
            return 0;
        // The new identity must be stored before the lookup below uses it. If no such document is
        // found, Retake leaves the counts as they are.
        m_prf.m_docIdent = change->m_newIdent;
        m_prf.m_strTitle = change->m_title;
        Retake(const_cast<fw::CDocument*>(FindGraphDocument(m_prf.m_docIdent)), false);
        return 1;
    }
    case kHintDataChanged: {
        auto* update = dynamic_cast<CUpdateKivData*>(hintObject);
        auto* doc = update ? dynamic_cast<CZELDataDoc*>(update->m_pDocument) : nullptr;
        if (!doc || doc->GetDocIdent() != m_prf.m_docIdent || !(update->m_changeFlags & kCountChangeFlags))
            return 0;
        Retake(doc, true);
        return 1;
    }
    default:
        return OnLiveHint(hint, hintObject);
    }
}

intptr_t CDrawHistObj::OnLiveHint(intptr_t hint, fw::CObject* hintObject)
{
    const auto* named = dynamic_cast<const CUpdateDataDoc*>(hintObject);
    const fw::CDocument* document = named ? named->m_pDocument : nullptr;
    switch (hint) {
    case kHintPollListsIdle:
    case kHintMeasureStarted: {
        // The panel names no document when it sends these: the graph's own
        // source is the one measured.
        if (!document)
            document = FindGraphDocument(m_prf.m_docIdent);
        // SetHighlight takes a device context, but nothing is to be painted at this point, so it
        // gets an empty one.
        fw::CDC none(nullptr);
        m_draw.SetHighlight(none, 0, 1, document);
        return 1;
    }
    case kHintCurrentValues:
    case kHintMonitorStep:
        // The analyses are shared with the source, so no rebuild is needed, only an adjusted scale
        // and a repaint.
        m_draw.AutoScaleExpand();
        m_bRedraw = true;
        Invalidate();
        return 1;
    case kHintPollStopped: {
        fw::CDC none(nullptr);
        m_draw.SetHighlight(none, 0, 0, nullptr);
        m_bRedraw = true;
        Invalidate();
        return 1;
    }
    case kHintPanelOpened: {
        auto* project = dynamic_cast<CKIV5980Doc*>(const_cast<fw::CDocument*>(document));
        // Only a graph marked as drawn from the project follows the newly opened one.
        if (!m_prf.m_projectSource || !project)
            return 0;
        m_prf.m_docIdent = project->GetDocIdent();
        Retake(project, true);
        return 1;
    }
    case kHintRegression:
    case kHintAxisReset:
        // The page changed the graph's settings itself.
        m_bRedraw = true;
        Invalidate();
        return 1;
    case kHintReferenceFile: {
        const auto* change = dynamic_cast<const CUpdateGraph*>(hintObject);
        if (!change || change->m_firstDoc != m_prf.m_docIdent)
            return 0;
        m_prf.m_docIdent = change->m_secondDoc;
        fw::CDocument* doc = const_cast<fw::CDocument*>(FindGraphDocument(m_prf.m_docIdent));
        // The title comes from the hint's path, else from the document found; with neither, the
        // old title stays.
        if (!change->m_path.IsEmpty())
            m_prf.m_strTitle = change->m_path;
        else if (doc)
            m_prf.m_strTitle = doc->GetTitle();
        Retake(doc, false);
        return 1;
    }
    default:
        return 0;
    }
}

// Rebuilds from the stored profile. The repaint and the modified mark follow even when no counts
// could be taken, since callers may have changed the profile just before.
void CDrawHistObj::Retake(fw::CDocument* document, bool resizeLegend)
{
    SetGraphPrf(m_prf, document);
    if (resizeLegend)
        ResizeLegend();
    m_bRedraw = true;
    Invalidate();
    MarkModified();
}

void CDrawHistObj::ResizeLegend()
{
    if (auto* page = dynamic_cast<CGraphViewDoc*>(m_pDocument))
        if (CDrawObj* legend = page->FindLegObj())
            legend->ResetSize();
}

void CDrawHistObj::OnEditProperties()
{
    // The dialog gets a copy, so cancelling leaves the graph's profile alone.
    CHistGraphPrf edited = m_prf;
    CHistGraphDlg dlg(edited);
    if (dlg.DoModal() != fw::IDOK)
        return;
    // Lives to the end of the method and so spans the rebuild and the notifications.
    const CPollingPause paused;
    try {
        SetGraphPrf(edited);
    } catch (const std::bad_alloc& e) {
        fw::ReportException(e);
        return;
    }
    ResizeLegend();
    NotifyChanged();
    MarkModified();
}

// ---- the page's graph commands ---------------------------------------------------------------

bool CDrawHistObj::EditScales()
{
    CScaleDlg dlg;
    // The frequency graph offers linear or logarithmic counts only.
    dlg.m_settings.frequencyMode = 1;
    dlg.LoadScales(m_draw);
    if (dlg.DoModal() != fw::IDOK)
        return false;
    dlg.StoreScales(m_draw);
    // Only marks the picture as outdated; no repaint is started here.
    m_bRedraw = true;
    return true;
}

bool CDrawHistObj::EditGrid()
{
    // Edited as a copy, so a cancelled dialog changes nothing.
    GrFrameRec frame = m_draw.Frame();
    if (!GraphDocDialogs().EditGrid(frame))
        return false;
    m_draw.Frame() = frame;
    m_draw.CreatePlot();
    m_bRedraw = true;
    return true;
}

bool CDrawHistObj::EditLabels()
{
    if (!GraphDocDialogs().EditLabels(m_draw))
        return false;
    m_bRedraw = true;
    return true;
}

// Fills the list for the line dialog: entry 0 is a blank profile and series i sits at entry i + 1,
// also when it is null. EditPlotLines relies on this shift when it writes back.
bool CDrawHistObj::BuildPlotLinePrfList(CGraphPrfList& list)
{
    try {
        list.Add(new CGraphPrf);
        for (int i = 0; i < m_draw.GetSeriesCount(); ++i) {
            CGraphParamArray* series = m_draw.GetSeries(i);
            auto profile = std::make_unique<CGraphPrf>();
            if (series) {
                profile->m_pSeries = series;
                profile->m_strSourceName = series->GetSourcePath();
                profile->m_docIdent = series->GetSourceDocument();
                int16_t block[CGraphPrf::kLineBlockValues];
                static_assert(sizeof block == sizeof(tSeriesStyle));
                // The style is copied as raw 16-bit values, so the static_assert stops the build
                // if tSeriesStyle and the line block differ in size.
                std::memcpy(block, &series->GetStyle(), sizeof block);
                profile->SetLineBlock(block);
            }
            // The list takes over the profile.
            list.Add(profile.release());
        }
        return true;
    } catch (const std::bad_alloc& e) {
        fw::ReportException(e);
        return false;
    }
}

bool CDrawHistObj::EditPlotLines()
{
    CGraphPrfList list;
    if (!BuildPlotLinePrfList(list))
        return false;
    if (!GraphObjectDialogs().EditPlotLines(list, true, false))
        return false;
    m_bRedraw = true;
    // The bar dialog edits outline and fill only; the series keep the rest
    // of their style (a FROM/TO row its draw type).
    for (int i = 1; i < list.GetSize(); ++i) {
        CGraphParamArray* series = m_draw.GetSeries(i - 1);
        if (!series)
            continue;
        const CGraphPrf& edited = *list.GetAt(i);
        // Starts from the current style, so that fields not assigned below survive.
        tSeriesStyle style = series->GetStyle();
        style.lineWidth = edited.m_lineWidth;
        style.lineHeight = edited.m_lineWidthCopy;
        style.fill = edited.m_fillPattern;
        style.symbolSize = edited.m_size;
        style.lineColor = edited.m_lineColor;
        style.fillColor = edited.m_fillColor;
        series->SetStyle(style);
    }
    return true;
}

CDrawObj* CDrawHistObj::Clone(CZELGraphViewDoc* document)
{
    // The copy is read from this graph's own record, so it has its scales,
    // frame, labels and series, and the counts it shows also while their
    // document is closed; an open document then lends it its analyses.
    fw::CMemFile file;
    {
        fw::CArchive out(&file, fw::CArchive::store);
        Serialize(out);
        // Closing writes out what the archive still buffers, before the file is rewound and read.
        out.Close();
    }
    file.SeekToBegin();
    auto copy = std::make_unique<CDrawHistObj>();
    {
        fw::CArchive in(&file, fw::CArchive::load);
        copy->Serialize(in);
    }
    copy->CopyFrom(*this);
    // Must follow the load: with the document closed this returns 0 and the counts just read
    // remain.
    copy->SetGraphPrf(copy->m_prf);
    copy->m_draw.SetGraphRect(fw::CRect());
    copy->m_bRedraw = true;
    CDrawHistObj* result = copy.release();
    // Without a page the caller has to take charge of the returned copy.
    if (document)
        document->AddObject(result);
    return result;
}

// Creates a graph from a profile and places it on the page, which then holds the returned object.
CDrawHistObj* AddHistGraph(CZELGraphViewDoc& page, const CHistGraphPrf& profile, fw::CDocument* source)
{
    // The profile may refuse (no analysis chosen): the graph is the page's
    // only once it is whole.
    auto graph = std::make_unique<CDrawHistObj>(page.GetPageRect());
    graph->SetGraphPrf(profile, source);
    // Throws for an empty choice while the document is open; the unique_ptr then destroys the
    // graph and the page stays unchanged.
    graph->UpdateAxisTitles();
    CDrawHistObj* const added = graph.release();
    page.AddObject(added);
    page.SetModifiedFlag(true);
    return added;
}
