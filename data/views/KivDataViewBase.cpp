/*
 * Gives the measurement-data table views their common behaviour: it attaches the grid style,
 * answers update hints from the document, journals rows kept or deleted around a selection, and
 * runs the edit-lock, recalculation and time-unit commands. The derived views supply the style,
 * the columns and the row operations through virtual methods, and the code here drives them. Two
 * undo codes form a pair: replaying one writes the other as its reverse record, so undo and redo
 * can alternate. Lock and time unit are kept in the document, and the frame's bar fields are
 * refreshed from here after a change.
 */
#include "data/views/KivDataViewBase.h"

#include "data/model/KivDataDoc.h"
#include "data/views/DataViewMenus.h"
#include "data/views/KivDataFrame.h"
#include "docbase/doc/UpdateHints.h"
#include "docbase/resources/GraphCommandIds.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/Services.h"
#include "framework/ui/CmdUI.h"
#include "grid/model/GridArray.h"
#include "grid/model/GridJob.h"
#include "grid/model/GridStyle.h"
#include "grid/model/TableFont.h"
#include "grid/views/GridPane.h"

#include <algorithm>

FW_IMPLEMENT_DYNAMIC(CKivDataViewBase, CDocTableView)

FW_BEGIN_COMMANDS(CKivDataViewBase, CDocTableView)
    FW_ON_COMMAND(graphcmd::kEditLock, &CKivDataViewBase::OnEditLock)
    FW_ON_UPDATE(graphcmd::kEditLock, &CKivDataViewBase::OnUpdateEditLock)
    FW_ON_COMMAND(datacmd::kRecalculate, &CKivDataViewBase::OnRecalculate)
    FW_ON_UPDATE(datacmd::kRecalculate, &CKivDataViewBase::OnUpdateRecalculate)
    FW_ON_COMMAND_RANGE(graphcmd::kTimeUnitMs, graphcmd::kTimeUnitH, &CKivDataViewBase::OnTimeUnit)
    FW_ON_UPDATE_RANGE(graphcmd::kTimeUnitMs, graphcmd::kTimeUnitH,
                       &CKivDataViewBase::OnUpdateTimeUnit)
FW_END_COMMANDS

CKivDataDoc* CKivDataViewBase::GetDataDoc() const { return dynamic_cast<CKivDataDoc*>(GetDocument()); }

CKivDataFrame* CKivDataViewBase::GetDataFrame() const { return dynamic_cast<CKivDataFrame*>(GetParentFrame()); }

void CKivDataViewBase::OnInitialUpdate()
{
    CZELSpredView::OnInitialUpdate();
    // GetViewStyle gives null in this class; then no style is attached here.
    SetGridStyle(GetViewStyle());
}

void CKivDataViewBase::SetGridStyle(CZELGridStyle* style)
{
    if (!style)
        return;
    // The font and caption changes go into the style object itself, before the grid gets it.
    if (TakesTableLook()) {
        UseTableFont(*style);
        UseTableCaptions(*style);
    }
    CZELSpredView::SetGridStyle(style);
}

void CKivDataViewBase::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    // A hint can come before a style is attached; it is ignored then.
    CZELViewGrid* grid = GetGrid();
    if (!grid || !grid->GetStyle())
        return;
    switch (hint) {
    case kHintRepaint:
        grid->RedrawPanes();
        break;
    case kHintFrameTextsChanged:
        // A visible view inside a data frame only refreshes the title and bar fields. Without a
        // frame, or while hidden, the hint is handled like a data change instead.
        if (CKivDataFrame* frame = GetDataFrame(); frame && IsWindowVisible()) {
            frame->UpdateTitleEdit();
            frame->UpdateBarFields();
            break;
        }
        [[fallthrough]];
    case kHintDataChanged:
        // A null hint object, or one of another class, fails the cast and causes no redraw.
        if (auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
            data && data->IsSentBy(GetDocument(), GetRuntimeClass()))
            grid->RedrawPanes();
        break;
    case kHintPaneMetrics:
        grid->ResetPaneMetrics();
        break;
    default:
        break;
    }
}

void CKivDataViewBase::EnsureMenus() { datamenu::EnsureDataViewMenus(); }

void CKivDataViewBase::GetFrameLines(std::vector<fw::CString>& lines, char sep)
{
    fw::CString timing;
    fw::CString record;
    if (CKivDataFrame* frame = GetDataFrame()) {
        frame->GetTimingText(timing, sep);
        frame->GetRecordText(record, sep);
    }
    // Both lines are pushed even without a frame, as empty texts, so the number of lines stays the
    // same.
    lines.push_back(timing);
    lines.push_back(record);
}

// ---- undo journal --------------------------------------------------------------------------------

void CKivDataViewBase::WriteRecordBody(fw::CArchive& ar, int32_t code, CGridJob& job, int32_t extra)
{
    // Only the outside-rows record has its own layout. Other codes, kUndoKeptRows among them, use
    // the base class's form.
    if (code != kUndoOutside) {
        CDocTableView::WriteRecordBody(ar, code, job, extra);
        return;
    }
    const CCellRange sel = job.m_selection;
    // The rows and columns of the table itself: a scroll limit can stop
    // short of them and lose rows.
    const int32_t lastRow = UndoExtent() - 1;
    const int32_t lastCol = SheetColumnCount() - 1;
    // The last row is stored ahead of the blocks because, once the rows are deleted, the sheet's
    // extent no longer tells how many lay below the selection. With an extent of 10 and rows 3 to
    // 5 selected, lastRow is 9 and the blocks hold rows 0 to 2 and 6 to 9. ReplayRecord must read
    // in exactly this order and with the same block bounds.
    ar << lastRow;
    if (sel.top > 0)
        WriteBlock(ar, {0, sel.left, sel.top - 1, lastCol});
    if (lastRow > sel.bottom)
        WriteBlock(ar, {sel.bottom + 1, sel.left, lastRow, lastCol});
    GetGrid()->ApplySelectionJob(job);
    WriteUndoExtra(ar);
}

// Undoes or redoes one record and writes its opposite into `reverse`; codes other than the two for
// outside rows go to the base class.
void CKivDataViewBase::ReplayRecord(fw::CArchive& ar, int32_t code, CGridJob& job, fw::CMemFile& reverse,
                                    bool& reversed)
{
    CZELViewGrid* grid = GetGrid();
    const CCellRange sel = job.m_selection;
    auto restore = [&] { grid->ApplySelectionJob(job); };
    switch (code) {
    case kUndoOutside: {
        int32_t lastRow = 0;
        ar >> lastRow;
        const int32_t lastCol = SheetColumnCount() - 1;
        // The upper rows must go in first. With rows 3 to 5 kept they now stand at 0 to 2;
        // inserting rows 0 to 2 moves them back to 3 to 5, and only then is row 6 the right place
        // for the lower block.
        if (sel.top > 0) {
            InsertRows(sel.left, 0, sel.right, sel.top - 1);
            ReadBlock(ar, {0, sel.left, sel.top - 1, lastCol});
        }
        if (lastRow >= sel.bottom + 1) {
            InsertRows(sel.left, sel.bottom + 1, sel.right, lastRow);
            ReadBlock(ar, {sel.bottom + 1, sel.left, lastRow, lastCol});
        }
        ReadUndoExtra(ar);
        restore();
        reversed = WriteUndoRecord(reverse, kUndoKeptRows, -1);
        break;
    }
    case kUndoKeptRows: {
        restore();
        // The reverse record has to be written before the deletion, while the rows outside the
        // selection still exist to be saved.
        reversed = WriteUndoRecord(reverse, kUndoOutside, -1);
        DeleteOutsideRows(sel.left, sel.top, sel.right, sel.bottom);
        // After the deletion the kept rows begin at row 0, so the saved positions move up by the
        // old top. Rows 3 to 5 become 0 to 2 and a current cell in row 4 goes to row 1; a cell
        // that was above the selection is held at row 0.
        const int32_t shift = sel.top;
        job.m_selection.top = 0;
        job.m_selection.bottom -= shift;
        job.m_current.row = std::max(job.m_current.row - shift, 0);
        job.m_end.row = std::max(job.m_end.row - shift, 0);
        job.m_topLeft.row = 0;
        grid->ApplySelectionJob(job);
        break;
    }
    default:
        CDocTableView::ReplayRecord(ar, code, job, reverse, reversed);
        break;
    }
}

// ---- state ----------------------------------------------------------------------------------------

bool CKivDataViewBase::CanInsertRows()
{
    if (!CanEdit())
        return false;
    const CCellRange sel = Selection();
    // Any text right of the selection is pushed down too.
    const int32_t used = GetLastUsedRow(sel.left, -1);
    // As many rows are inserted as are selected, and the last used row plus that number must stay
    // inside the sheet. With 100 rows and rows 2 to 4 selected, a last used row of 96 gives 99 and
    // passes, while 97 gives 100 and is refused.
    return sel.bottom + used - sel.top + 1 < SheetRowCount();
}

void CKivDataViewBase::OnEditLock()
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return;
    const bool locked = doc->ToggleEditLock();
    if (CKivDataFrame* frame = GetDataFrame())
        frame->SetBarReadOnly(locked);
}

void CKivDataViewBase::OnRecalculate()
{
    CKivDataDoc* doc = GetDataDoc();
    fw::CWaitCursor wait;
    doc->GetBoxArray().GetTankList().RecalculateAll();
    doc->GetUndoBuffer().Release(0);
    doc->SendUpdateHint(this, -1, -1, 1);
    doc->SetModifiedFlag(true);
}

void CKivDataViewBase::OnTimeUnit(unsigned id)
{
    CKivDataDoc* doc = GetDataDoc();
    // The unit commands have consecutive ids in the order of the unit numbers, so the distance
    // from the first id is the unit. OnUpdateTimeUnit relies on the same mapping for its check
    // mark.
    doc->SetTimeUnit(static_cast<int>(id - graphcmd::kTimeUnitMs));
    if (CKivDataFrame* frame = GetDataFrame())
        frame->UpdateBarFields();
}

void CKivDataViewBase::OnUpdateEditLock(fw::CCmdUI* ui)
{
    CKivDataDoc* doc = GetDataDoc();
    ui->Enable(doc != nullptr);
    ui->SetCheck(doc && doc->IsEditLocked() ? 1 : 0);
}

void CKivDataViewBase::OnUpdateRecalculate(fw::CCmdUI* ui)
{
    CKivDataDoc* doc = GetDataDoc();
    // Enabled only if the list reaches past index kFirstCalcChannel - 1.
    ui->Enable(doc && doc->GetBoxArray().GetTankList().GetSize() > CKivDocBase::kFirstCalcChannel);
}

void CKivDataViewBase::OnUpdateTimeUnit(fw::CCmdUI* ui)
{
    CKivDataDoc* doc = GetDataDoc();
    // With an external clock no time unit is offered, so each of these items is disabled and
    // unchecked.
    if (!doc || doc->GetAdSet().UsesExternalClock()) {
        ui->Enable(false);
        ui->SetCheck(0);
        return;
    }
    ui->SetCheck(static_cast<unsigned>(doc->GetAdSet().m_nUnit) == ui->m_nID - graphcmd::kTimeUnitMs ? 1 : 0);
    // A locked document still shows which unit is checked but does not let it be changed.
    ui->Enable(!doc->IsEditLocked());
}
