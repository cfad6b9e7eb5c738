/*
 * Backs a grid with the document's used channels, one column per tank and one row per sample. Cell
 * texts are read from and written to the tanks directly, while row changes and thinning go through
 * the document. A change is followed by the same steps: column statistics are recomputed, the
 * panes repainted and a hint sent to the document's other views. Commands that can be undone first
 * pass ConfirmUndoable, which has to see the old data. The column list is borrowed from the
 * document and stays unset until the initial update.
 */
#include "data/views/KivDataListViewBase.h"

#include "chart/model/GraphTimeListObj.h"
#include "common/base/TextColumn.h"
#include "common/tank/TankExtremes.h"
#include "common/tank/UseTankList.h"
#include "common/tank/ZELDataPoter.h"
#include "data/model/KivDataDoc.h"
#include "data/model/DataGraphAccess.h"
#include "data/views/DataCommandIds.h"
#include "data/views/DataSetSelect.h"
#include "docbase/naming/NamingStrings.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "grid/model/GridJob.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"

#include <cmath>

FW_IMPLEMENT_DYNAMIC(CKivDataListViewBase, CKivDataViewBase)

FW_BEGIN_COMMANDS(CKivDataListViewBase, CKivDataViewBase)
    FW_ON_COMMAND(fw::ID_EDIT_PASTE, &CKivDataListViewBase::OnEditPaste)
    FW_ON_COMMAND(tablecmd::kDeleteOutside, &CKivDataListViewBase::OnDeleteOutside)
    FW_ON_UPDATE(tablecmd::kDeleteOutside, &CKivDataListViewBase::OnUpdateRowCommand)
    FW_ON_COMMAND(tablecmd::kSelectRange, &CKivDataListViewBase::OnSetSelect)
    FW_ON_UPDATE(tablecmd::kSelectRange, &CKivDataListViewBase::OnUpdateAlways)
    FW_ON_COMMAND(datacmd::kThinning, &CKivDataListViewBase::OnThinning)
    FW_ON_UPDATE(datacmd::kThinning, &CKivDataListViewBase::OnUpdateThinning)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CKivDataListViewBase::OnDeleteRows)
    FW_ON_UPDATE(tablecmd::kDeleteRows, &CKivDataListViewBase::OnUpdateRowCommand)
    FW_ON_COMMAND(tablecmd::kInsertRows, &CKivDataListViewBase::OnInsertRows)
    FW_ON_COMMAND(tablecmd::kTextSave, &CKivDataListViewBase::OnExportText)
FW_END_COMMANDS

int (*CKivDataListViewBase::s_askThinning)(int upperBound) = &AskThinningCount;

CKivDataListViewBase::CKivDataListViewBase() = default;

void CKivDataListViewBase::OnInitialUpdate()
{
    CKivDataViewBase::OnInitialUpdate();
    SetUpListGrid();
}

void CKivDataListViewBase::SetUpListGrid()
{
    if (CKivDataDoc* doc = GetDataDoc())
        m_pColumns = &doc->GetUseTanks();
}

// A null return stands for a column without a channel: no list yet, a negative index or one past
// the end. The cell, editor and statistics methods rely on this instead of checking the index
// themselves.
CDataTankObject* CKivDataListViewBase::GetColumnTank(int32_t col)
{
    if (!m_pColumns || col < 0 || col >= m_pColumns->GetSize())
        return nullptr;
    return m_pColumns->GetObjectAt(col);
}

CDataTankList* CKivDataListViewBase::GetColumnList() { return m_pColumns; }

// Appends one text per row, so first 10 and count 3 give rows 10, 11 and 12. The same string
// object is reused for each row.
void CKivDataListViewBase::GetSheetTexts(int32_t col, int32_t first, int32_t count, CTextColumn& out)
{
    fw::CString text;
    for (int32_t row = first; row < first + count; ++row) {
        GetSheetText(text, col, row, 0);
        out.Append(text.view());
    }
}

void CKivDataListViewBase::GetRowHeaderTexts(int32_t col, int32_t first, int32_t count, CTextColumn& out)
{
    fw::CString text;
    for (int32_t row = first; row < first + count; ++row) {
        GetRowHeaderText(text, col, row, 0);
        out.Append(text.view());
    }
}

// The base offers no numeric form for its cells and leaves the run untouched.
bool CKivDataListViewBase::GetSheetNumbers(int32_t, int32_t, int32_t, CNumberRun&) { return false; }

bool CKivDataListViewBase::GetRowHeaderNumbers(int32_t, int32_t, int32_t, CNumberRun&) { return false; }

// ---- cells -------------------------------------------------------------------------------------------

bool CKivDataListViewBase::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    text.Empty();
    if (CDataTankObject* tank = GetColumnTank(col))
        tank->GetValueText(row, text, true);
    return true;
}

// With fromEditor zero, the text is not checked for being a number, and neither statistics nor
// other views are refreshed. A caller that stores many cells this way must do both once at the
// end.
bool CKivDataListViewBase::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    CDataTankObject* tank = GetColumnTank(col);
    if (!tank)
        return false;
    // A typed text that is no number would be stored as nothing, and the
    // user would not know why the value went; the editor keeps it instead.
    if (fromEditor && !tank->ReadsAsValue(text)) {
        fw::AfxMessageBox(naming::kIdpEnterNumber, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return false;
    }
    // A text the tank refuses leaves the document's modified flag as it was.
    if (!tank->SetValueText(row, text))
        return false;
    CKivDataDoc* doc = GetDataDoc();
    doc->SetModifiedFlag(true);
    if (fromEditor) {
        RefreshTankStatistics(tank);
        doc->SendUpdateHint(this, col, col, 0);
    }
    return true;
}

CZELGridRichWnd* CKivDataListViewBase::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect,
                                                        const fw::CString& text, fw::CPoint)
{
    if (!CanEdit() || !GetColumnTank(pane->GetCurrentCell().col))
        return nullptr;
    // Every character is taken and the whole text judged when it is stored:
    // an editor that dropped letters stored "12" for "x1y2" without a word.
    auto editor = std::make_unique<CZELGridRichWnd>();
    editor->CreateForMouse(pane, rect, text, 0);
    // Ownership passes to the caller with the raw pointer.
    return editor.release();
}

CZELGridRichWnd* CKivDataListViewBase::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                              const fw::CString& text, unsigned ch, unsigned key)
{
    if (!CanEdit() || !GetColumnTank(pane->GetCurrentCell().col))
        return nullptr;
    // Control characters open no editor: Tab (9) and Escape (27) are refused, a space (32) is
    // taken. Zero passes, because then the key code alone tells what was pressed.
    if (ch != 0 && ch < 0x20)
        return nullptr;
    auto editor = std::make_unique<CZELGridRichWnd>();
    editor->CreateForKey(pane, rect, text, ch, key, 0);
    return editor.release();
}

void CKivDataListViewBase::OnEditorClosed()
{
    // Only the current cell's column is refreshed, so the pane must still stand on the edited cell
    // when this is called.
    const int32_t col = GetGrid()->GetSheetPane()->GetCurrentCell().col;
    RecomputeStatistics(col, 1);
    GetGrid()->InvalidateColumns(kIndexColumnHeader, col, col);
    GetGrid()->InvalidateColumns(kIndexSheet, col, col);
    GetDataDoc()->SendUpdateHint(this, col, col, 0);
}

// Columns without a channel are skipped, so a range may reach past the last one. A count of zero
// does nothing.
void CKivDataListViewBase::RecomputeStatistics(int32_t firstCol, int32_t count)
{
    for (int32_t col = firstCol; col < firstCol + count; ++col) {
        CDataTankObject* tank = GetColumnTank(col);
        if (!tank)
            continue;
        RefreshTankStatistics(tank);
    }
}

// ---- undo -------------------------------------------------------------------------------------------

bool CKivDataListViewBase::ConfirmUndoable(int32_t code)
{
    // The question is whether to run without undo, so Yes is the answer that gives undo up: it
    // releases the buffer, including records of earlier steps. No records the selection under the
    // given code. Any other answer returns false, and the caller must then change nothing. Call
    // this before the edit, since the record has to hold the old contents.
    const fw::CString text("この操作の結果を元に戻せる様にすると非常に時間がかかる場合があります。\n\n"
                           "元に戻すを無効にして実行しますか？");
    switch (fw::Prompt().MessageBox(text, fw::MB_YESNOCANCEL, kMsgSlowUndo)) {
    case fw::IDYES:
        GetDataDoc()->GetUndoBuffer().Release(0);
        return true;
    case fw::IDNO:
        RecordSelection(code);
        return true;
    default:
        return false;
    }
}

void CKivDataListViewBase::Undo() { CKivDataViewBase::Undo(); }

void CKivDataListViewBase::AfterUndo(const CCellRange& range, bool rowsChanged)
{
    // An undo that puts rows back inserts them empty and reads their samples
    // in afterwards, and rows move in every column: the statistics taken
    // while inserting are those of the empty rows.
    if (rowsChanged)
        RecomputeStatistics(0, SheetColumnCount());
    else
        RecomputeStatistics(range.left, range.right - range.left + 1);
    GetGrid()->RedrawPanes();
    GetDataDoc()->SendUpdateHint(this, range.left, range.right, rowsChanged ? kFlagRows : 0);
}

// ---- editing ----------------------------------------------------------------------------------------

void CKivDataListViewBase::FillFromFirstCell()
{
    CKivDataViewBase::FillFromFirstCell();
    const CCellRange sel = Selection();
    // The base class has filled the cells by now; statistics taken earlier would describe the old
    // values.
    RecomputeStatistics(sel.left, sel.right - sel.left + 1);
}

void CKivDataListViewBase::ClearCells(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    if (!ConfirmUndoable(kUndoBlock))
        return;
    if (m_pColumns)
        m_pColumns->ClearBlock(firstCol, firstRow, lastCol, lastRow);
    RecomputeStatistics(firstCol, lastCol - firstCol + 1);
    GetGrid()->RedrawPanes();
    GetDataDoc()->SendUpdateHint(this, firstCol, lastCol, 0);
}

// Changes the document and the statistics only. Repainting, the hint and the modified flag are
// left to RunRowCommand.
void CKivDataListViewBase::InsertRows(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    fw::CWaitCursor wait;
    GetDataDoc()->InsertRows(firstRow, lastRow);
    RecomputeStatistics(firstCol, lastCol - firstCol + 1);
}

void CKivDataListViewBase::DeleteRows(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    fw::CWaitCursor wait;
    GetDataDoc()->DeleteRows(firstRow, lastRow);
    RecomputeStatistics(firstCol, lastCol - firstCol + 1);
    // The graph's cursors are sample positions, which no longer fit once rows are gone.
    ClearGraphSelections();
}

void CKivDataListViewBase::DeleteOutsideRows(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    fw::CWaitCursor wait;
    GetDataDoc()->DeleteOutsideRows(firstRow, lastRow);
    RecomputeStatistics(firstCol, lastCol - firstCol + 1);
    ClearGraphSelections();
}

int32_t CKivDataListViewBase::UndoExtent()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetSampleCount() : 0;
}

void CKivDataListViewBase::ClearGraphSelections()
{
    if (CGraphTimeListObj* graph = DataTimeListGraph(*GetDataDoc()))
        graph->ClearSelection();
}

// Common path of the three row commands. The code names both the undo record and the edit to run;
// anything other than the delete and insert codes ends in deleting outside the selection, so pass
// only these three.
void CKivDataListViewBase::RunRowCommand(int32_t code)
{
    // Copied before the edit, so that the edit and the hint name the same columns even if the
    // selection moves meanwhile.
    const CCellRange sel = Selection();
    if (!ConfirmUndoable(code))
        return;
    if (code == kUndoDeletedRows)
        DeleteRows(sel.left, sel.top, sel.right, sel.bottom);
    else if (code == kUndoInsertedRows)
        InsertRows(sel.left, sel.top, sel.right, sel.bottom);
    else
        DeleteOutsideRows(sel.left, sel.top, sel.right, sel.bottom);
    CKivDataDoc* doc = GetDataDoc();
    GetGrid()->RedrawPanes();
    // The rows flag tells the other views that rows moved, not just that values in these columns
    // changed.
    doc->SendUpdateHint(this, sel.left, sel.right, kFlagRows);
    doc->SetModifiedFlag(true);
}

void CKivDataListViewBase::OnInsertRows() { RunRowCommand(kUndoInsertedRows); }

void CKivDataListViewBase::OnDeleteRows() { RunRowCommand(kUndoDeletedRows); }

void CKivDataListViewBase::OnDeleteOutside() { RunRowCommand(kUndoOutside); }

void CKivDataListViewBase::OnEditPaste()
{
    // While a cell editor is open the paste is left to the base class, and the column refresh
    // below is skipped.
    if (GetGrid()->GetActiveEditor()) {
        CKivDataViewBase::OnEditPaste();
        return;
    }
    fw::CWaitCursor wait;
    if (!GetGrid()->PasteFromClipboard())
        return;
    // Read after the paste, so the columns refreshed are those selected once it is done.
    const CCellRange sel = Selection();
    RecomputeStatistics(sel.left, sel.right - sel.left + 1);
    NotifySelectionColumns();
}

void CKivDataListViewBase::OnThinning()
{
    const int count = GetValueCount();
    // The largest count offered is one less than the number of values, for example 99 for 100.
    // Without an ask function the answer is -1, and anything below 1 leaves the data alone.
    const int n = s_askThinning ? s_askThinning(count - 1) : -1;
    if (n < 1)
        return;
    ThinValues(n);
}

void CKivDataListViewBase::ThinValues(int n)
{
    CKivDataDoc* doc = GetDataDoc();
    doc->Thin(n);
    // A record written before thinning would put the old rows back over
    // thinned ones.
    doc->GetUndoBuffer().Release(0);
    // Thinning changes the rows of the whole document, so all columns are recomputed and the hint
    // spans 0 to the last column.
    RecomputeStatistics(0, SheetColumnCount());
    ClearGraphSelections();
    GetGrid()->RedrawPanes();
    doc->SendUpdateHint(this, 0, SheetColumnCount() - 1, kFlagThinned);
    doc->SetModifiedFlag(true);
}

void CKivDataListViewBase::OnSetSelect()
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return;
    int32_t first = 1;
    int32_t last = doc->GetAdSet().m_nNum;
    if (!GetSelectedRows(first, last)) {
        // Set again because GetSelectedRows may have written to both before returning false. The
        // fallback is the whole range counted from 1, so 500 samples give 1 to 500.
        first = 1;
        last = doc->GetAdSet().m_nNum;
    }
    if (AskRowRange(*doc, first, last, [this](int32_t from, int32_t to) { SelectRows(from, to); }))
        SelectRows(first, last);
}

void CKivDataListViewBase::OnUpdateRowCommand(fw::CCmdUI* ui)
{
    // Shared by both delete commands. An open cell editor blocks them, as its row could vanish
    // beneath it.
    ui->Enable(!EditorOpen() && CanDeleteRows());
}

void CKivDataListViewBase::OnUpdateThinning(fw::CCmdUI* ui)
{
    CKivDataDoc* doc = GetDataDoc();
    // With a single value the upper bound in OnThinning would be 0, and no answer could reach the
    // required 1.
    ui->Enable(doc && !doc->IsEditLocked() && GetValueCount() >= 2);
}
