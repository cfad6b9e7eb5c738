/*
 * Shows the CAN time graphs as grid rows with a small cursor table in each row. ShapeRows syncs
 * the graph with the document's signals and then sets the row count of the style; it runs before
 * the base class's first update and again when a data change touches the rows. Row numbers count
 * signals, not tanks, and CanSignalTank translates between them. Saving as text is handed to a CAN
 * value list of the same document.
 */
#include "canvoicegps/views/data/CanGraphListView.h"

#include "canvoicegps/model/CanGraphTimeListObj.h"
#include "canvoicegps/views/data/CanGpsGraphGrid.h"
#include "canvoicegps/views/data/CanGpsGraphRows.h"
#include "canvoicegps/views/data/CanGpsListViews.h"
#include "common/calc/GpsCanTankLists.h"
#include "common/tank/DataTankObject.h"
#include "data/model/KivDataDoc.h"
#include "data/views/DataCommandIds.h"
#include "docbase/doc/UpdateHints.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/Format.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"

#include <algorithm>
#include <cmath>
#include <memory>

FW_IMPLEMENT_DYNCREATE(CCanGraphListView, CKivDataGraphView)

FW_BEGIN_COMMANDS(CCanGraphListView, CKivDataGraphView)
    FW_ON_COMMAND(tablecmd::kTextSave, &CCanGraphListView::OnSaveText)
    FW_ON_UPDATE(graphcmd::kCursorInfo, &CCanGraphListView::OnUpdateDisabled)
    FW_ON_UPDATE(tablecmd::kSelectRange, &CCanGraphListView::OnUpdateDisabled)
    FW_ON_UPDATE(datacmd::kThinning, &CCanGraphListView::OnUpdateDisabled)
    FW_ON_UPDATE(graphcmd::kPeakSearch, &CCanGraphListView::OnUpdateDisabled)
    FW_ON_UPDATE(graphcmd::kPeakClear, &CCanGraphListView::OnUpdateDisabled)
FW_END_COMMANDS

namespace {

constexpr int32_t kColCursor = 2;
constexpr int kTimeDigits = 8;

fw::CString TimeText(double time)
{
    // HUGE_VAL stands for no time and prints as blank. Otherwise eight significant digits are
    // kept, so 12.3456789 becomes 12.345679.
    return time == HUGE_VAL ? fw::CString() : fw::Format("%.*g", kTimeDigits, time);
}

} // namespace

CCanGraphListView::CCanGraphListView() { ReplaceGrid(std::make_unique<CCanGraphGrid>(this)); }

CZELGridStyle* CCanGraphListView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleCanGraph) : nullptr;
}

void CCanGraphListView::SetUpListGrid()
{
    // This is the raw tank list with two entries per signal, so a graph row must not be used as an
    // index into it; GetColumnTank does the conversion.
    if (CKivDataDoc* doc = GetDataDoc())
        m_pColumns = &doc->GetBoxArray().GetCanTanks();
}

CDataTankObject* CCanGraphListView::GetColumnTank(int32_t row)
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? CanSignalTank(*doc, row) : nullptr;
}

CGraphTimeListObj* CCanGraphListView::GetGraphList() const
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? CanGraphOf(*doc) : nullptr;
}

void CCanGraphListView::ShapeRows()
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return;
    SyncCanGraphRows(*doc);
    // At least one row stays even without signals. GetColumnTank(0) is null then, and the cursor
    // cell is left empty.
    if (CZELGridStyle* style = GetViewStyle())
        style->SetRowCount(std::max(CanSignalCount(*doc), 1));
}

void CCanGraphListView::OnInitialUpdate()
{
    // The rows and their count have to be right before the base class sets up the grid from them.
    ShapeRows();
    CKivDataGraphView::OnInitialUpdate();
}

void CCanGraphListView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    // Reshapes only for this document and only when rows changed. The base class gets the hint in
    // either case, and by then the graph already has its new rows.
    if (hint == kHintDataChanged)
        if (auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
            data && data->m_pDocument == GetDocument() && (data->m_changeFlags & kFlagRows)) {
            ShapeRows();
            if (GetGrid())
                GetGrid()->ApplyStyle(false);
        }
    CKivDataGraphView::OnUpdate(sender, hint, hintObject);
}

bool CCanGraphListView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int display)
{
    if (col != kColCursor)
        return CKivDataGraphView::GetSheetText(text, col, row, display);
    text.Empty();
    CDataTankObject* tank = GetColumnTank(row);
    CGraphTimeListObj* graph = GetGraphList();
    if (!tank)
        return true;
    // -1 marks a cursor that is not set; its value, time and position stay blank.
    int32_t cursors[2] = {-1, -1};
    if (graph)
        graph->GetSelection(cursors[0], cursors[1]);
    // Tabs part the columns and line breaks the lines, with an empty corner cell. A selection from
    // sample 4 to 9 shows the positions 5 and 10, because positions count from 1.
    fw::CString lines[4] = {"", " 値", " 時間", " 位置"};
    for (int k = 0; k < 2; ++k) {
        const int32_t at = cursors[k];
        fw::CString value;
        if (at >= 0)
            tank->GetValueText(at, value, true);
        const double time = at >= 0 && graph ? graph->SampleToTime(at) : HUGE_VAL;
        lines[0] += fw::Format("\tカーソル%d", k + 1);
        lines[1] += "\t" + value;
        lines[2] += "\t" + TimeText(time);
        lines[3] += "\t" + (at >= 0 ? fw::Format("%d", at + 1) : fw::CString());
    }
    text = lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3];
    return true;
}

void CCanGraphListView::OnSaveText()
{
    fw::CDocument* doc = GetDocument();
    if (!doc)
        return;
    for (fw::POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (auto* list = dynamic_cast<CCanDataListView*>(doc->GetNextView(pos))) {
            // Returns after the first list found, so several open value lists still write one
            // text.
            list->SaveText();
            return;
        }
}

void CCanGraphListView::OnUpdateDisabled(fw::CCmdUI* ui) { ui->Enable(false); }
