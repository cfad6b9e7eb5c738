/*
 * Shows one row per data column: its time graph, a legend and, when switched on, the readings at
 * the cursors. The two cursors are the graph object's selected sample range, and row deletion,
 * text export and row undo records take their range from it through CursorRange. Curves are kept
 * as one off-screen picture per row with marks and cursors drawn over them, so a cursor move can
 * reuse the pictures, while a change to the graph has to drop them before repainting.
 * WriteUndoRecord saves the values a deletion removes; ReplayRecord plays a record back and writes
 * its counterpart.
 */
#include "data/views/KivDataGraphView.h"

#include "common/base/TextFile.h"
#include "chart/model/DrawMarkerList.h"
#include "chart/model/GraphTimeListObj.h"
#include "chart/model/ListGraphDraw.h"
#include "common/base/ValueFormat.h"
#include "common/tank/UseTankList.h"
#include "data/model/KivDataDoc.h"
#include "data/model/DataGraphAccess.h"
#include "data/views/CursorInfoBlocks.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataFrame.h"
#include "data/views/KivDataGraphGrid.h"
#include "docbase/doc/UpdateHints.h"
#include "docbase/graphpage/ZELOffScreenBitmap.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/DC.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/CmdUI.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridJob.h"
#include "grid/model/GridStyle.h"
#include "grid/views/DisplayIC.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridTextFit.h"

#include <algorithm>
#include <cmath>

FW_IMPLEMENT_DYNCREATE(CKivDataGraphView, CKivDataListViewBase)

FW_BEGIN_COMMANDS(CKivDataGraphView, CKivDataListViewBase)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CKivDataGraphView::OnDeleteRows)
    FW_ON_COMMAND(tablecmd::kDeleteOutside, &CKivDataGraphView::OnDeleteOutside)
    FW_ON_COMMAND(graphcmd::kCursorInfo, &CKivDataGraphView::OnCursorInfo)
    FW_ON_UPDATE(graphcmd::kCursorInfo, &CKivDataGraphView::OnUpdateCursorInfo)
    FW_ON_COMMAND_RANGE(graphcmd::kMarkerAtCursor1, graphcmd::kMarkerAtBoth,
                        &CKivDataGraphView::OnMarkersAtCursors)
    FW_ON_UPDATE_RANGE(graphcmd::kMarkerAtCursor1, graphcmd::kMarkerAtBoth,
                       &CKivDataGraphView::OnUpdateMarkersAtCursors)
    FW_ON_COMMAND(graphcmd::kDeleteMarkers, &CKivDataGraphView::OnDeleteMarkers)
    FW_ON_UPDATE(graphcmd::kDeleteMarkers, &CKivDataGraphView::OnUpdateDeleteMarkers)
    FW_ON_COMMAND(graphcmd::kPlotLines, &CKivDataGraphView::OnEditPlotLines)
    FW_ON_COMMAND(graphcmd::kGrid, &CKivDataGraphView::OnEditGridLines)
    FW_ON_COMMAND(graphcmd::kAxes, &CKivDataGraphView::OnEditScales)
    FW_ON_COMMAND(graphcmd::kLabels, &CKivDataGraphView::OnEditLabels)
    FW_ON_COMMAND(graphcmd::kDrawTypes, &CKivDataGraphView::OnEditDrawTypes)
    FW_ON_COMMAND(tablecmd::kGraphColumnWidth, &CKivDataGraphView::OnGraphColumnWidth)
    FW_ON_UPDATE(tablecmd::kGraphColumnWidth, &CKivDataGraphView::OnUpdateWidth)
    FW_ON_COMMAND(tablecmd::kLegendColumnWidth, &CKivDataGraphView::OnLegendColumnWidth)
    FW_ON_UPDATE(tablecmd::kLegendColumnWidth, &CKivDataGraphView::OnUpdateWidth)
    FW_ON_COMMAND(tablecmd::kRowHeight, &CKivDataGraphView::OnRowHeight)
    FW_ON_UPDATE(tablecmd::kRowHeight, &CKivDataGraphView::OnUpdateWidth)
    FW_ON_COMMAND(tablecmd::kTextSave, &CKivDataGraphView::OnCursorTextSave)
    FW_ON_UPDATE(fw::ID_EDIT_COPY, &CKivDataGraphView::OnUpdateNever)
    FW_ON_UPDATE(fw::ID_EDIT_SELECT_ALL, &CKivDataGraphView::OnUpdateNever)
    FW_ON_UPDATE(tablecmd::kColumnWidth, &CKivDataGraphView::OnUpdateNever)
FW_END_COMMANDS

namespace {

constexpr int kColGraph = 0;
constexpr int kColLegend = 1;
constexpr int kColCursor = 2;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;

// Values of a sample range of the tanks, one 64-bit double each.
void WriteValues(fw::CArchive& ar, CDataTankList& columns, int32_t first, int32_t last)
{
    // Goes column by column, each from first to last inclusive. A column without a tank writes
    // nothing and no count is stored, so ReadValues needs the same columns and the same range.
    for (int c = 0; c < columns.GetSize(); ++c)
        if (CDataTankObject* tank = columns.GetObjectAt(c))
            for (int32_t i = first; i <= last; ++i)
                ar << tank->GetValue(i);
}

void ReadValues(fw::CArchive& ar, CDataTankList& columns, int32_t first, int32_t last)
{
    for (int c = 0; c < columns.GetSize(); ++c)
        if (CDataTankObject* tank = columns.GetObjectAt(c))
            for (int32_t i = first; i <= last; ++i) {
                double value = 0;
                ar >> value;
                tank->SetValue(i, value);
            }
}

} // namespace

// The grid of the base class gives way to the one whose sheet pane moves the cursors. Setting
// m_bMarkersInUndo turns the marks on: without it GetMarkerList returns null and undo records
// carry none.
CKivDataGraphView::CKivDataGraphView() : m_markers(std::make_unique<CDrawMarkerList>())
{
    ReplaceGrid(std::make_unique<CKivDataGraphGrid>(this));
    m_nContextMenuId = 193;
    m_bMarkersInUndo = true;
}

CKivDataGraphView::~CKivDataGraphView() = default;

void CKivDataGraphView::OnInitialUpdate()
{
    // A style made without sizes would show rows and columns of no extent.
    if (CZELGridStyle* style = GetViewStyle(); style && style->m_nSheetColWidth == 0) {
        style->SetDefaultSizes(100, 0, 0, 0, 200, -100);
        style->ApplySizes();
        style->SetRowHeights(0, 100, std::max(style->m_sheet.m_nRows, 1));
        style->SetColumnWidths(kColLegend, 200, std::max(style->m_sheet.m_nCols - 1, 1));
        style->SetColumnWidths(kColGraph, 500, 1);
    }
    CKivDataListViewBase::OnInitialUpdate();
    if (CGraphTimeListObj* graph = GetGraphList())
        graph->Recalculate(true);
    DeleteRowGraphs(-1);
    RebuildMarkers();
    // A pane split off while the markers are being selected joins in.
    if (auto* frame = dynamic_cast<CKivDataFrame*>(GetParentFrame()); frame && frame->IsMarkerSelectMode())
        SetMarkerSelectMode(true);
}

// A negative row drops all pictures, and a row beyond the list is ignored. DrawRowGraph makes a
// dropped picture again when the row is next painted.
void CKivDataGraphView::DeleteRowGraphs(int32_t row)
{
    if (row < 0) {
        m_pictures.clear();
        return;
    }
    if (static_cast<size_t>(row) < m_pictures.size())
        m_pictures[static_cast<size_t>(row)].reset();
}

fw::CRect CKivDataGraphView::SheetCellRect(int32_t row, int32_t col) const
{
    return GetGrid()->GetSheetPane()->GetCellRect({row, col, row, col});
}

CZELGridStyle* CKivDataGraphView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleGraph) : nullptr;
}

CGraphTimeListObj* CKivDataGraphView::GetGraphList() const
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? DataTimeListGraph(*doc) : nullptr;
}

// Brings the graph up to date first, then drops the pictures and repaints, as a kept picture would
// go on showing the old curve. Changed data of another document are ignored, and the hints handled
// here do not reach the base class.
void CKivDataGraphView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    CZELViewGrid* grid = GetGrid();
    if (!grid || !grid->GetStyle())
        return;
    CGraphTimeListObj* graph = GetGraphList();
    if (hint == kHintDataChanged) {
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        if (!data || data->m_pDocument != GetDocument())
            return;
        if (graph && (data->m_changeFlags & 0x10))
            graph->ApplyFonts();
        // Bit 1 or kFlagRows asks for a full recalculation. The drawn markers are rebuilt with it,
        // because rows that went may have taken their marks along.
        if (graph && (data->m_changeFlags & (1 | kFlagRows))) {
            graph->Recalculate(true);
            RebuildMarkers();
        }
        DeleteRowGraphs(-1);
        grid->RedrawPanes();
        return;
    }
    if (hint == kHintTimeUnitChanged) {
        if (graph) {
            graph->AutoScaleAll();
            graph->ApplyFonts();
        }
        DeleteRowGraphs(-1);
        grid->RedrawPanes();
        return;
    }
    if (hint == kHintGraphSettings) {
        // The scales were edited in another view of the same graph; a hint that names another
        // graph, or none, is dropped.
        if (graph && hintObject == graph) {
            DeleteRowGraphs(-1);
            grid->RedrawPanes();
        }
        return;
    }
    if (OnMarkerHint(hint, hintObject))
        return;
    CKivDataListViewBase::OnUpdate(sender, hint, hintObject);
}

int32_t CKivDataGraphView::GetLastUsedRow(int32_t, int32_t) { return SheetRowCount() - 1; }

int32_t CKivDataGraphView::GetValueCount() { return m_pColumns ? m_pColumns->GetMaxDataCount(0, -1) : 0; }

// Gives the cursors as zero-based samples in rising order, both included: cursor 1 at 20 and
// cursor 2 at 5 give 5 and 20. If either is unset (negative) it returns false, and first and last
// are then no range.
bool CKivDataGraphView::CursorRange(int32_t& first, int32_t& last) const
{
    CGraphTimeListObj* graph = GetGraphList();
    if (!graph)
        return false;
    graph->GetSelection(first, last);
    if (first < 0 || last < 0)
        return false;
    if (first > last)
        std::swap(first, last);
    return true;
}

bool CKivDataGraphView::CanDeleteRows()
{
    CKivDataDoc* doc = GetDataDoc();
    int32_t first = 0;
    int32_t last = 0;
    if (!doc || doc->IsEditLocked() || !CursorRange(first, last))
        return false;
    const int32_t count = GetValueCount();
    // A cursor on a sample past the longest column blocks the deletion: with 100 values, 99 is the
    // last one that passes.
    return first < count && last < count;
}

// Rows count from 1 here and samples from 0, so cursors at 4 and 9 give rows 5 and 10. SelectRows
// takes the 1 off again.
bool CKivDataGraphView::GetSelectedRows(int32_t& first, int32_t& last)
{
    if (!CursorRange(first, last))
        return false;
    ++first;
    ++last;
    return true;
}

void CKivDataGraphView::SelectRows(int32_t first, int32_t last)
{
    if (CGraphTimeListObj* graph = GetGraphList())
        graph->SetSelection(first - 1, last - 1);
    GetGrid()->RedrawPanes();
}

// ---- drawing ------------------------------------------------------------------------------------------

void CKivDataGraphView::DrawSheetCell(CZELDrawCell& cell)
{
    switch (cell.m_nCol) {
    case kColGraph: DrawRowGraph(cell); break;
    case kColLegend: DrawLegendCell(cell); break;
    case kColCursor: DrawCursorInfoCell(cell); break;
    default: break;
    }
}

// Printing draws the row straight to the device, without a picture, marks or cursors. On screen
// the curve is drawn once into the row's picture and copied from there until the cell size changes
// or DeleteRowGraphs drops it.
void CKivDataGraphView::DrawRowGraph(CZELDrawCell& cell)
{
    CGraphTimeListObj* graph = GetGraphList();
    fw::CDC* dc = cell.m_pDC;
    const int32_t row = cell.m_nRow;
    if (!dc || !graph || row < 0 || row >= graph->GetRowCount())
        return;
    const fw::CRect rect = cell.m_rcCell;
    if (dc->IsPrinting()) {
        graph->DrawRowPart(*dc, rect, row, CGraphListObj::kFitAndDraw);
        return;
    }
    // Rows are drawn at the origin of their own picture, so the graph's
    // device positions are relative to the cell.
    const fw::CRect local(0, 0, rect.Width(), rect.Height());
    if (m_pictures.size() != static_cast<size_t>(graph->GetRowCount()))
        m_pictures.resize(static_cast<size_t>(graph->GetRowCount()));
    std::unique_ptr<CZELOffScreenBitmap>& picture = m_pictures[static_cast<size_t>(row)];
    if (!picture || !picture->IsSize(rect.Width(), rect.Height())) {
        picture = std::make_unique<CZELOffScreenBitmap>();
        fw::CDC* mem = picture->Create(dc, rect.Width(), rect.Height()) ? picture->BeginDraw(dc) : nullptr;
        // No picture could be made: the curve goes to the window directly, and the emptied entry
        // makes the next paint try again.
        if (!mem) {
            picture.reset();
            dc->FillSolidRect(rect, fw::RGB(255, 255, 255));
            graph->DrawRowPart(*dc, rect, row, CGraphListObj::kFitAndDraw);
            return;
        }
        mem->FillSolidRect(local, fw::RGB(255, 255, 255));
        graph->DrawRowPart(*mem, local, row, CGraphListObj::kFitAndDraw);
        picture->EndDraw();
    }
    if (CZELBitmap* bitmap = picture->GetBitmap())
        bitmap->CopyTo(*dc, fw::CPoint(rect.left, rect.top));
    // Marks and cursors work in cell coordinates, so the origin moves to the cell's corner for
    // them and is put back afterwards. They stay out of the picture, or moving a cursor would mean
    // drawing the curve again.
    const fw::CPoint origin = dc->OffsetViewportOrg(rect.left, rect.top);
    DrawRowMarkers(*dc, row);
    graph->DrawSelection(*dc, row, SheetColumnCount() > 2);
    dc->SetViewportOrg(origin);
}

// A row of the sheet is a data column, so the row number picks the tank. A row without a tank and
// the graph column give an empty text, still with true as the answer.
bool CKivDataGraphView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    CDataTankObject* tank = GetColumnTank(row);
    if (!tank)
        return true;
    if (col == kColLegend) {
        fw::CString max, min, mean;
        tank->GetMaxText(max, true);
        tank->GetMinText(min, true);
        tank->GetAverageText(mean, true);
        // One line each: a name of several lines would push the unit out of the cell.
        text = fw::Format("名前    :%s\n最大値  :%s\n最小値  :%s\n平均値  :%s\n単位    :%s",
                          CTextFile::MakeOneLine(tank->GetName()).c_str(),
                          max.c_str(), min.c_str(), mean.c_str(), tank->GetUnit().c_str());
        return true;
    }
    if (col == kColCursor)
        text = CursorBlocks(row).Joined();
    return true;
}

void CKivDataGraphView::DrawLegendCell(CZELDrawCell& cell)
{
    fw::CString text;
    GetSheetText(text, kColLegend, cell.m_nRow, 1);
    cell.DrawMultiLine(text);
}

// Block 0 holds the captions, 1 and 2 the cursors, 3 the difference, cursor 2 minus cursor 1,
// which can be negative. Positions count from 1: samples 4 and 9 show as 5 and 10, with a
// difference of 5. An unset cursor leaves its own fields and the difference blank.
CursorInfoBlocks CKivDataGraphView::CursorBlocks(int32_t row)
{
    CursorInfoBlocks blocks;
    CDataTankObject* tank = GetColumnTank(row);
    if (!tank)
        return blocks;
    CGraphTimeListObj* graph = GetGraphList();
    int32_t c1 = -1;
    int32_t c2 = -1;
    if (graph)
        graph->GetSelection(c1, c2);
    auto value = [&](int32_t i) {
        fw::CString v;
        if (i >= 0)
            tank->GetValueText(i, v, true);
        return v;
    };
    auto time = [&](int32_t i) { return i >= 0 && graph ? graph->GetSampleText(i) : fw::CString(); };
    auto pos = [](int32_t i) { return i >= 0 ? fw::Format("%d", i + 1) : fw::CString(); };
    blocks.text[0] = {fw::CString(), " 値", " 時間", " 位置"};
    blocks.text[1] = {"カーソル1", value(c1), time(c1), pos(c1)};
    blocks.text[2] = {"カーソル2", value(c2), time(c2), pos(c2)};
    blocks.text[3][0] = "差";
    if (c1 >= 0 && c2 >= 0) {
        // In the channel's own display format, as the two values above it.
        FormatDataValue(tank->GetValue(c2) - tank->GetValue(c1), tank->GetFormat(), blocks.text[3][1]);
        blocks.text[3][2] = graph ? graph->GetSampleText(c2 - c1) : fw::CString();
        blocks.text[3][3] = fw::Format("%d", c2 - c1);
    }
    return blocks;
}

void CKivDataGraphView::DrawCursorInfoCell(CZELDrawCell& cell)
{
    // The cell's background first, as any text cell clears it.
    cell.DrawMultiLine(fw::CString());
    if (cell.m_pDC)
        CursorBlocks(cell.m_nRow).Draw(*cell.m_pDC, cell.m_rcText, cell.m_rcText);
}

// The column grows to show every row's blocks whole; it never shrinks, so
// a moving cursor does not make the table jump.
void CKivDataGraphView::FitCursorColumn()
{
    CZELGridStyle* style = GetGrid()->GetStyle();
    if (!style || style->m_sheet.m_nCols <= kColCursor)
        return;
    CDisplayIC dc;
    fw::CFont font;
    font.CreatePointFontIndirect(style->m_sheet.m_format.lf);
    fw::CFont* old = dc.SelectObject(&font);
    int32_t needed = 0;
    for (int32_t row = 0; row < style->m_sheet.m_nRows; ++row)
        needed = std::max(needed, CursorBlocks(row).Width(dc) + gridfit::kTextRoom);
    // The old font goes back before the local one is destroyed, since a font must not be deleted
    // while it is selected.
    dc.SelectObject(old);
    if (needed > style->m_sheet.GetColumnWidth(kColCursor)) {
        style->SetColumnWidths(kColCursor, needed, 1);
        GetGrid()->ApplyStyle(true);
    }
}

// The column is fitted first, because a new width changes the layout that the invalidation works
// on. The legend does not depend on the cursors, so its column is not invalidated.
void CKivDataGraphView::RedrawCursorColumns()
{
    FitCursorColumn();
    GetGrid()->InvalidateColumns(kIndexSheet, kColGraph, kColGraph);
    if (SheetColumnCount() > 2)
        GetGrid()->InvalidateColumns(kIndexSheet, kColCursor, SheetColumnCount() - 1);
    if (CZELGridStyle* style = GetGrid()->GetStyle())
        style->RedrawGrids(GetGrid());
}

// ---- cursors -------------------------------------------------------------------------------------------

bool CKivDataGraphView::MoveCursorByKey(unsigned key)
{
    CGraphTimeListObj* graph = GetGraphList();
    if (!graph || (key != kVkLeft && key != kVkRight && key != kVkUp && key != kVkDown))
        return false;
    // A list without graphs keeps one empty row: the keys move nothing.
    if (graph->GetRowCount() == 0)
        return true;
    int32_t c1 = -1;
    int32_t c2 = -1;
    graph->GetSelection(c1, c2);
    // An unset cursor starts from sample 0. Both are written back below, so a key that moves one
    // cursor also sets the other if it was unset.
    c1 = std::max(c1, 0);
    c2 = std::max(c2, 0);
    // Left and Right move cursor 1, Down and Up move cursor 2, one sample for each key. Nothing
    // here keeps cursor 1 before cursor 2; CursorRange sorts them for its callers.
    switch (key) {
    case kVkLeft: c1 = graph->ClampSample(c1 - 1); break;
    case kVkRight: c1 = graph->ClampSample(c1 + 1); break;
    case kVkUp: c2 = graph->ClampSample(c2 + 1); break;
    case kVkDown: c2 = graph->ClampSample(c2 - 1); break;
    default: break;
    }
    graph->SetSelection(c1, c2);
    RedrawCursorColumns();
    return true;
}

// Returns the edge the pane drags until the release, or kNoDrag when the click cleared the cursors
// or hit no graph row. kNearerEdge leaves the choice to the first mouse move.
int CKivDataGraphView::ClickCursor(int32_t row, fw::CPoint point, bool shift)
{
    CGraphTimeListObj* graph = GetGraphList();
    if (!graph)
        return CGraphTimeListObj::kNearerEdge;
    // The empty row of a list without graphs has no plot to put cursors on.
    if (row < 0 || row >= graph->GetRowCount())
        return kNoDrag;
    int drag = CGraphTimeListObj::kNearerEdge;
    switch (graph->HitTestSelection(row, point)) {
    case TrackerHit::kNothing:
        graph->ClearSelection();
        drag = kNoDrag;
        break;
    case TrackerHit::kInside:
        // A plain click gathers both cursors at the point, while Shift brings only the nearer one:
        // with cursors at 10 and 50, a click at 20 gives 20 and 20, with Shift 20 and 50. HUGE_VAL
        // means that the point has no time, and nothing moves.
        if (const double time = graph->TimeAtPoint(row, point.x, point.y); time != HUGE_VAL)
            graph->SetSelectionEdge(shift ? CGraphTimeListObj::kNearerEdge : CGraphTimeListObj::kBothEdges, time);
        break;
    // A handle of cursor 1's line: only a drag moves it, so a click on it
    // never collapses the range.
    case TrackerHit::kTopLeft:
    case TrackerHit::kBottomLeft:
    case TrackerHit::kLeft:
        drag = CGraphTimeListObj::kStartEdge;
        break;
    default:
        drag = CGraphTimeListObj::kEndEdge;
        break;
    }
    RedrawCursorColumns();
    return drag;
}

// ---- row commands and undo ---------------------------------------------------------------------------

void CKivDataGraphView::RunCursorCommand(int32_t code)
{
    int32_t first = 0;
    int32_t last = 0;
    if (!CursorRange(first, last) || !ConfirmUndoable(code))
        return;
    fw::CWaitCursor wait;
    const int32_t lastCol = std::max(SheetColumnCount() - 1, 0);
    // The arguments run left, top, right, bottom: the whole width of the table, with the samples
    // as rows. For cursors at 10 and 20, DeleteRows takes samples 10 to 20 away and
    // DeleteOutsideRows keeps just those.
    if (code == kUndoDeletedRows)
        DeleteRows(0, first, lastCol, last);
    else
        DeleteOutsideRows(0, first, lastCol, last);
    // The rows took marks with them: the drawn ones must not outlive them.
    RebuildMarkers();
    CKivDataDoc* doc = GetDataDoc();
    GetGrid()->RedrawPanes();
    doc->SendUpdateHint(this, 0, 0, kFlagRows);
    doc->SetModifiedFlag(true);
}

void CKivDataGraphView::OnCursorInfo()
{
    CZELGridStyle* style = GetGrid()->GetStyle();
    if (!style)
        return;
    if (style->m_sheet.m_nCols > 2) {
        style->SetColumnCount(2);
    } else {
        style->SetColumnCount(3);
        // Each switching on starts again at 240, and FitCursorColumn then widens the column if the
        // readings need more; it could not take back an earlier, larger width.
        style->SetColumnWidths(kColCursor, 240, 1);
    }
    GetGrid()->ApplyStyle(true);
    FitCursorColumn();
    GetGrid()->RedrawPanes();
}

// The graph dialogs of this view all end here. One that changed nothing leaves the pictures and
// the document's modified flag as they were.
void CKivDataGraphView::AfterGraphDialog(bool changed)
{
    if (!changed)
        return;
    DeleteRowGraphs(-1);
    GetGrid()->RedrawPanes();
    if (CKivDataDoc* doc = GetDataDoc())
        doc->SetModifiedFlag(true);
}

void CKivDataGraphView::OnEditPlotLines()
{
    if (CGraphTimeListObj* graph = GetGraphList())
        AfterGraphDialog(graph->EditPlotLines());
}

void CKivDataGraphView::OnEditGridLines()
{
    if (CGraphTimeListObj* graph = GetGraphList())
        AfterGraphDialog(graph->EditGridLines());
}

void CKivDataGraphView::OnEditScales()
{
    CGraphTimeListObj* graph = GetGraphList();
    if (!graph || !graph->EditScales())
        return;
    AfterGraphDialog(true);
    // This view has just repainted and is left out. The others compare the hint object with their
    // own graph in OnUpdate and drop their pictures if it is the same.
    if (fw::CDocument* doc = GetDocument())
        doc->UpdateAllViews(this, kHintGraphSettings, graph);
}

void CKivDataGraphView::OnEditLabels()
{
    CGraphTimeListObj* graph = GetGraphList();
    if (!graph || !graph->EditLabels())
        return;
    // The legend is drawn as text of the sheet, so the font chosen in the dialog has to reach the
    // sheet pane's format before the repaint.
    if (CZELGridStyle* style = GetGrid()->GetStyle())
        style->GetPane(kPaneSheet).m_format.lf = graph->m_legendFont;
    AfterGraphDialog(true);
}

void CKivDataGraphView::OnEditDrawTypes()
{
    if (CGraphTimeListObj* graph = GetGraphList())
        AfterGraphDialog(graph->EditDrawTypes());
}

// Hands the export to the first value list view of the document and does nothing if there is none.
// The range runs top, left, bottom, right: cursors at 4 and 9 with three columns give {4, 0, 9,
// 2}. Unless both cursors are set, it stays at {0, 0, 0, 0}.
void CKivDataGraphView::OnCursorTextSave()
{
    CKivDataChDataView* values = nullptr;
    if (fw::CDocument* doc = GetDocument())
        for (fw::POSITION pos = doc->GetFirstViewPosition(); pos && !values;)
            values = dynamic_cast<CKivDataChDataView*>(doc->GetNextView(pos));
    if (!values)
        return;
    CCellRange range{0, 0, 0, 0};
    int32_t first = 0;
    int32_t last = 0;
    if (CursorRange(first, last))
        range = {first, 0, last, std::max(m_pColumns ? m_pColumns->GetSize() - 1 : 0, 0)};
    values->ExportText(range);
}

void CKivDataGraphView::OnUpdateNever(fw::CCmdUI* ui) { ui->Enable(false); }

void CKivDataGraphView::OnUpdateCursorInfo(fw::CCmdUI* ui)
{
    ui->Enable(true);
    ui->SetCheck(SheetColumnCount() > 2 ? 1 : 0);
}

void CKivDataGraphView::OnDeleteRows() { RunCursorCommand(kUndoDeletedRows); }

void CKivDataGraphView::OnDeleteOutside() { RunCursorCommand(kUndoOutside); }

// A row record holds the code, the grid's selection job and the rectangle left, top, right,
// bottom, in the order the replay reads them. The rows come from the cursors, so a caller has to
// set those first. Codes that are undone by deleting store no values, as the range is enough. On
// failure it returns false, and the file may then hold part of a record.
bool CKivDataGraphView::WriteUndoRecord(fw::CMemFile& file, int32_t code, int32_t param)
{
    if (code == kUndoMarkers)
        return WriteMarkerRecord(file);
    const bool rows = code == kUndoDeletedRows || code == kUndoReinsert || code == kUndoInsertedRows ||
                      code == kUndoOutside || code == kUndoKeptRows;
    if (!rows)
        return CKivDataListViewBase::WriteUndoRecord(file, code, param);
    int32_t first = 0;
    int32_t last = 0;
    if (!m_pColumns || !CursorRange(first, last))
        return false;
    try {
        fw::CArchive ar(&file, fw::CArchive::store, 4096);
        ar << code;
        CGridJob job;
        GetGrid()->GetSelectionJob(job);
        job.Serialize(ar);
        ar << int32_t(0) << first << int32_t(SheetColumnCount() - 1) << last;
        if (code == kUndoDeletedRows) {
            WriteValues(ar, *m_pColumns, first, last);
            WriteUndoExtra(ar);
        } else if (code == kUndoOutside) {
            // Tells the replay how far the tail reached. With 100 samples and cursors at 10 and
            // 20, the values of 0 to 9 and 21 to 99 are written; a range that touches either end
            // writes none on that side.
            const int32_t lastSample = GetValueCount() - 1;
            ar << lastSample;
            if (first >= 1)
                WriteValues(ar, *m_pColumns, 0, first - 1);
            if (lastSample >= last + 1)
                WriteValues(ar, *m_pColumns, last + 1, lastSample);
            WriteUndoExtra(ar);
        }
        ar.Close();
        return true;
    } catch (const fw::CException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The code names the change to be undone, and reverseCode both the action done now and the record
// left for undoing it. A kUndoDeletedRows record puts the rows back and leaves a kUndoReinsert
// record, which deletes them again when it is replayed. Codes that are not about rows go to the
// base class.
void CKivDataGraphView::ReplayRecord(fw::CArchive& ar, int32_t code, CGridJob& job, fw::CMemFile& reverse,
                                     bool& reversed)
{
    int32_t reverseCode = 0;
    switch (code) {
    case kUndoDeletedRows: reverseCode = kUndoReinsert; break;
    case kUndoReinsert:
    case kUndoInsertedRows: reverseCode = kUndoDeletedRows; break;
    case kUndoOutside: reverseCode = kUndoKeptRows; break;
    case kUndoKeptRows: reverseCode = kUndoOutside; break;
    default:
        CKivDataListViewBase::ReplayRecord(ar, code, job, reverse, reversed);
        return;
    }
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    ar >> left >> top >> right >> bottom;
    CGraphTimeListObj* graph = GetGraphList();
    auto setCursors = [&] {
        if (graph)
            graph->SetSelection(top, bottom);
    };
    // The deleting actions need their record while the values are still there, and the cursors on
    // the rows first, because WriteUndoRecord takes its range from them. The inserting ones write
    // theirs once the rows are back.
    if (reverseCode != kUndoReinsert && reverseCode != kUndoKeptRows) {
        setCursors();
        reversed = WriteUndoRecord(reverse, reverseCode, -1);
    }
    switch (reverseCode) {
    case kUndoDeletedRows:
        DeleteRows(left, top, right, bottom);
        break;
    case kUndoReinsert:
        // The rows have to exist before ReadValues fills them, and the markers are read last
        // because they follow the values in the archive.
        InsertRows(left, top, right, bottom);
        setCursors();
        reversed = WriteUndoRecord(reverse, kUndoReinsert, -1);
        ReadValues(ar, *m_pColumns, top, bottom);
        ReadUndoExtra(ar);
        break;
    case kUndoOutside:
        DeleteOutsideRows(left, top, right, bottom);
        // The kept samples have moved to the start, so a range of 10 to 20 becomes 0 to 10.
        if (graph)
            graph->SetSelection(0, bottom - top);
        break;
    case kUndoKeptRows: {
        int32_t lastSample = 0;
        ar >> lastSample;
        // The front rows go in before the tail, so that the old sample numbers hold again. If 10
        // to 20 were kept out of 0 to 99, those 11 samples stand at 0 to 10; inserting 0 to 9
        // moves them back to 10 to 20, and 21 to 99 then follow behind them.
        if (top >= 1) {
            InsertRows(left, 0, right, top - 1);
            ReadValues(ar, *m_pColumns, 0, top - 1);
        }
        if (lastSample >= bottom + 1) {
            InsertRows(left, bottom + 1, right, lastSample);
            ReadValues(ar, *m_pColumns, bottom + 1, lastSample);
        }
        ReadUndoExtra(ar);
        setCursors();
        reversed = WriteUndoRecord(reverse, kUndoKeptRows, -1);
        break;
    }
    default:
        break;
    }
    // Whatever the action did to the document's marks, the drawn ones are made anew from them, and
    // the statistics are computed again for all columns, since their values have changed.
    RebuildMarkers();
    RecomputeStatistics(0, m_pColumns->GetSize());
}
