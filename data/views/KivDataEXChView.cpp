/*
 * Puts the definitions of the calculated channels into a four-column grid, with the cell contents
 * held by the document and reached through its definition services. The bulk edits that start in
 * this view save an undo record of the selection first, then change the definitions, then finish
 * in RefreshCalculatedChannels. The order matters because a record can only hold old contents that
 * are still there. Undo runs through ReplayRecord, which writes the opposite record as it goes,
 * and ends in the same refresh by way of AfterUndo.
 */
#include "data/views/KivDataEXChView.h"

#include "common/calc/CalcuDataTank.h"
#include "common/calc/DataSPSetTank.h"
#include "common/formula/DataCalcuOrder.h"
#include "common/formula/FormulaText.h"
#include "data/model/KivDataDoc.h"
#include "docbase/naming/NameSetParam.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "docview/instrumentdlg/KivUnitMenu.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/CmdUI.h"
#include "grid/model/GridJob.h"
#include "grid/views/CellMenus.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"

FW_IMPLEMENT_DYNCREATE(CKivDataEXChView, CKivDataViewBase)

FW_BEGIN_COMMANDS(CKivDataEXChView, CKivDataViewBase)
    FW_ON_COMMAND(tablecmd::kInsertRows, &CKivDataEXChView::OnInsertRows)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CKivDataEXChView::OnDeleteRows)
    FW_ON_COMMAND(fw::ID_EDIT_PASTE, &CKivDataEXChView::OnEditPaste)
    FW_ON_COMMAND(tablecmd::kFillDown, &CKivDataEXChView::OnFillDown)
    FW_ON_COMMAND(prjcmd::kFunctionPaste, &CKivDataEXChView::OnFunctionPaste)
    FW_ON_UPDATE(prjcmd::kFunctionPaste, &CKivDataEXChView::OnUpdateFunctionPaste)
    FW_ON_COMMAND_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CKivDataEXChView::OnFormatCommand)
    FW_ON_UPDATE_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CKivDataEXChView::OnUpdateFormatCommand)
    FW_ON_COMMAND(prjcmd::kNames, &CKivDataEXChView::OnNameChannels)
    FW_ON_UPDATE(prjcmd::kNames, &CKivDataEXChView::OnUpdateNameChannels)
FW_END_COMMANDS

fw::CString (*CKivDataEXChView::s_pickFunction)(fw::CWnd* parent) = nullptr;

CKivDataEXChView::CKivDataEXChView() { m_nContextMenuId = 169; }

CZELGridStyle* CKivDataEXChView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleCalc) : nullptr;
}

CDataTankList* CKivDataEXChView::GetColumnList()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetDefinitions() : nullptr;
}

CDataTankObject* CKivDataEXChView::GetColumnTank(int32_t col)
{
    // A missing document or a column outside the list raises an exception instead of giving null.
    // A null result therefore means a valid column without an object, which callers still have to
    // test for.
    CDataTankList* list = GetColumnList();
    if (!list || col < 0 || col >= list->GetSize())
        throw fw::CInvalidArgException();
    return list->GetObjectAt(col);
}

bool CKivDataEXChView::GetTagText(fw::CString& text, int32_t, int32_t row, int display)
{
    // The condition covers both tests before the choice is made: the first header row has the
    // label, and a nonzero display gives it to the other rows too.
    text = row == 0 || display ? "NO" : "";
    return true;
}

bool CKivDataEXChView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    CDataTankList* list = GetColumnList();
    if (!list || col < 0 || col >= list->GetSize())
        return false;
    // Header rows below the first come back empty but successful unless display is nonzero; false
    // is kept for a column that does not exist.
    text.Empty();
    if (row == 0 || display)
        if (CDataTankObject* tank = list->GetObjectAt(col))
            text = tank->GetName();
    return true;
}

bool CKivDataEXChView::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    // The header counts from one while rows count from zero, so row 0 reads 1 although it defines
    // the first calculated channel.
    text.Format("%d", row + 1);
    return true;
}

bool CKivDataEXChView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    CDataTankList* list = GetColumnList();
    text.Empty();
    if (!list || col < 0 || col >= list->GetSize())
        return false;
    CDataTankObject* tank = list->GetObjectAt(col);
    if (!tank)
        return true;
    // Rows past the stored data are valid but blank, so the grid can show more rows than there are
    // definitions.
    if (row < tank->GetDataCount())
        tank->GetValueText(row, text, true);
    // A formula whose compiled order reports an error is shown with a prefix, for example Error3:
    // before the formula text. The prefix exists only in this display text; GetSheetEditText
    // leaves it out, so it does not get into an editor or back into the definition. The document
    // needs no null test here because the column list came from it.
    if (col == kColFormula && !text.IsEmpty()) {
        CKivDataDoc* doc = GetDataDoc();
        auto& channels = doc->GetBoxArray().GetTankList();
        const int16_t index = static_cast<int16_t>(CKivDocBase::kFirstCalcChannel + row);
        if (index < channels.GetSize() && channels.GetObjectAt(index))
            if (CDataCalcuOrder* order = channels.GetOrder(index); order && order->GetError() != 0)
                text = fw::Format("Error%d:%s", order->GetError(), text.c_str());
    }
    return true;
}

bool CKivDataEXChView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    // The format is a number chosen from a menu, so this column has no edit text, and the caller's
    // string is left as it was.
    if (col == kColFormat)
        return false;
    CDataTankObject* tank = GetColumnTank(col);
    text.Empty();
    if (tank && row < tank->GetDataCount())
        tank->GetValueText(row, text, false);
    return true;
}

bool CKivDataEXChView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    CKivDataDoc* doc = GetDataDoc();
    // The view is named as the source only for text from an editor. OnFillDown passes 0 and
    // refreshes once after its whole block.
    return doc && doc->SetDefinitionText(col, row, text, fromEditor ? this : nullptr);
}

CZELGridRichWnd* CKivDataEXChView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                              unsigned ch, unsigned key, bool byKey)
{
    // The column comes from the pane's current cell, so that cell must already be the one to edit.
    // A null result means no editing, either because the document is locked against it or because
    // the column, such as the format, has no text editor. The unique pointer keeps ownership until
    // the window has been created, so an exception on the way frees the editor; after release the
    // caller holds it.
    if (!CanEdit())
        return nullptr;
    const int32_t col = pane->GetCurrentCell().col;
    std::unique_ptr<CZELGridRichWnd> editor;
    if (col == kColName || col == kColFormula)
        editor = std::make_unique<CZELGridRichWnd>();
    else if (col == kColUnit)
        editor = std::make_unique<CUnitEditWnd>();
    else
        return nullptr;
    if (byKey)
        editor->CreateForKey(pane, rect, text, ch, key, 0);
    else
        editor->CreateForMouse(pane, rect, text, 0);
    return editor.release();
}

CZELGridRichWnd* CKivDataEXChView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect,
                                                    const fw::CString& text, fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CKivDataEXChView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                          const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

// ---- changes ------------------------------------------------------------------------------------

void CKivDataEXChView::RefreshCalculatedChannels(int32_t firstCol, int32_t lastCol)
{
    // Recalculation comes first so that the redraw and the hint to other views show new values.
    // Names are the leftmost column, so testing firstCol alone is enough: a range of 0 to 3
    // rebuilds the channels, while 1 to 3 cannot have touched a name.
    CKivDataDoc* doc = GetDataDoc();
    doc->RecalculateAll();
    if (firstCol == kColName)
        doc->RebuildChannels();
    GetGrid()->RedrawPanes();
    doc->SendUpdateHint(this, firstCol, lastCol, 0);
}

void CKivDataEXChView::ClearCells(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    RecordSelection(kUndoBlock);
    GetDataDoc()->ClearDefinitionCells(firstCol, firstRow, lastCol, lastRow);
    RefreshCalculatedChannels(firstCol, lastCol);
}

bool CKivDataEXChView::CanInsertRows()
{
    if (!CanEdit())
        return false;
    const CCellRange sel = Selection();
    // Rows can only be inserted as whole rows, so the selection has to run from the name column to
    // the format column.
    if (sel.left != 0 || sel.right != kColFormat)
        return false;
    const int32_t used = GetLastUsedRow(0, kColFormat);
    // The last used row moves down by the number of selected rows and must stay below kMaxRows.
    // With used at 990 and rows 5 to 8 selected the sum is 994 and passes; with used at 996 it is
    // 1000 and the insert is refused.
    return sel.bottom + used - sel.top + 1 < kMaxRows;
}

bool CKivDataEXChView::CanDeleteRows()
{
    const CCellRange sel = Selection();
    return CanEdit() && sel.left == 0 && sel.right == kColFormat;
}

bool CKivDataEXChView::SetColumnText(int32_t col, const fw::CString& text)
{
    CKivDataDoc* doc = GetDataDoc();
    const CCellRange sel = Selection();
    bool any = false;
    // The first refused row ends the loop, and the rows before it keep the new text. With rows 4
    // to 8 selected and row 6 refused, rows 4 and 5 are changed, 7 and 8 are not tried, and the
    // result is true. A refusal at row 4 gives false and no refresh. The caller writes the undo
    // record beforehand.
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        if (!doc->SetDefinitionText(col, row, text, nullptr))
            break;
        any = true;
    }
    if (!any)
        return false;
    GetGrid()->InvalidateColumns(kIndexSheet, col, col);
    // The refresh takes the selection's columns, not col, so a selection starting at the names
    // also rebuilds the channels when only units were set.
    RefreshCalculatedChannels(sel.left, sel.right);
    return true;
}

bool CKivDataEXChView::SetColumnValue(int32_t col, int16_t value)
{
    CKivDataDoc* doc = GetDataDoc();
    const CCellRange sel = Selection();
    bool any = false;
    // Stops at the first refusal in the same way as SetColumnText, but stores a number;
    // OnFormatCommand uses the result to decide whether the document was modified.
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        if (!doc->SetDefinitionValue(col, row, value, nullptr))
            break;
        any = true;
    }
    if (!any)
        return false;
    GetGrid()->InvalidateColumns(kIndexSheet, col, col);
    RefreshCalculatedChannels(sel.left, sel.right);
    return true;
}

void CKivDataEXChView::OnInsertRows()
{
    fw::CWaitCursor wait;
    const CCellRange sel = Selection();
    // The record carries its own code because its undo is not a restoring of cells: ReplayRecord
    // answers it by deleting the same range of rows again.
    RecordSelection(kUndoInsertedRows);
    GetDataDoc()->InsertCalcChannels(sel.top, sel.bottom);
    RefreshCalculatedChannels(sel.left, sel.right);
    GetDataDoc()->SetModifiedFlag(true);
}

void CKivDataEXChView::OnDeleteRows()
{
    fw::CWaitCursor wait;
    const CCellRange sel = Selection();
    // This has to come before the deletion, since undo inserts empty rows and then reads their old
    // contents back from this record.
    RecordSelection(kUndoDeletedRows);
    GetDataDoc()->DeleteCalcChannels(sel.top, sel.bottom);
    RefreshCalculatedChannels(sel.left, sel.right);
    GetDataDoc()->SetModifiedFlag(true);
}

void CKivDataEXChView::OnEditPaste()
{
    // An open editor takes the paste as text at its caret, through the base class. Only a paste
    // into the grid itself changes definitions here and needs the recalculation below.
    if (GetGrid()->GetActiveEditor()) {
        CKivDataViewBase::OnEditPaste();
        return;
    }
    fw::CWaitCursor wait;
    if (!GetGrid()->PasteFromClipboard())
        return;
    const CCellRange sel = Selection();
    RefreshCalculatedChannels(sel.left, sel.right);
    GetDataDoc()->SetModifiedFlag(true);
}

void CKivDataEXChView::OnFillDown()
{
    const CCellRange sel = Selection();
    RecordSelection(kUndoBlock);
    for (int32_t col = sel.left; col <= sel.right; ++col) {
        fw::CString text;
        GetSheetEditText(sel.top, col, text);
        // Starts below the top row, which is the source. These are plain copies; the formulas are
        // adjusted in a second pass.
        for (int32_t row = sel.top + 1; row <= sel.bottom; ++row)
            SetSheetText(row, col, text, 0);
    }
    // Relies on the copy pass being finished: each row then holds the top row's formula unshifted,
    // so the distance is counted from the top and does not add up. With rows 2 to 5 selected, rows
    // 3, 4 and 5 shift by 1, 2 and 3. A formula that ShiftFormulaChannels reports as unchanged
    // keeps its copy.
    if (sel.left <= kColFormula && sel.right >= kColFormula) {
        // Each row's references move on by its distance from the first.
        for (int32_t row = sel.top + 1; row <= sel.bottom; ++row) {
            fw::CString text;
            GetSheetEditText(row, kColFormula, text);
            if (ShiftFormulaChannels(text, true, -1, row - sel.top))
                SetSheetText(row, kColFormula, text, 0);
        }
    }
    RefreshCalculatedChannels(sel.left, sel.right);
    GetDataDoc()->SetModifiedFlag(true);
}

void CKivDataEXChView::OnFunctionPaste()
{
    CZELGridRichWnd* editor = GetGrid()->GetActiveEditor();
    // The picker takes the focus away, which would otherwise close the editor before the function
    // could be inserted. The setting is restored afterwards even when nothing was picked.
    if (editor)
        editor->SetEndOnKillFocus(false);
    // Without an installed picker the text is empty, which is handled just like a cancelled
    // choice.
    const fw::CString function = s_pickFunction ? s_pickFunction(this) : fw::CString();
    if (editor) {
        editor->SetEndOnKillFocus(true);
        if (!function.IsEmpty()) {
            editor->ReplaceSel(function);
            // The caret goes inside the parentheses.
            int start = 0;
            int end = 0;
            // ReplaceSel leaves the caret behind the inserted text, so one position back is just
            // before the closing parenthesis. SQRT() inserted at 0 leaves the caret at 6 and this
            // moves it to 5.
            editor->GetSel(start, end);
            editor->SetSel(end - 1, end - 1);
        }
        return;
    }
    if (function.IsEmpty())
        return;
    RecordSelection(kUndoColumn, kColFormula);
    SetColumnText(kColFormula, function);
    GetDataDoc()->SetModifiedFlag(true);
}

void CKivDataEXChView::OnUpdateFunctionPaste(fw::CCmdUI* ui)
{
    const CCellRange sel = Selection();
    // The two column tests together mean that the selection includes the formula column, as a
    // right edge above 0 is at least 1.
    ui->Enable(sel.left <= kColFormula && sel.right > 0 && (EditorOpen() || CanEdit()));
}

bool CKivDataEXChView::OnCmdMsg(unsigned id, int code, fw::CCmdUI* ui, fw::CmdHandlerInfo* info)
{
    // The unit commands are a half-open range of kUnitCount ids handled here instead of in the
    // command table; other ids, and other notification codes, go on to the base class.
    if (id >= tablecmd::kFirstUnit && id < tablecmd::kFirstUnit + kUnitCount) {
        const CCellRange sel = Selection();
        if (code == fw::CN_UPDATE_COMMAND_UI && ui) {
            ui->Enable(sel.left <= kColUnit && sel.right >= kColUnit && CanEdit());
            return true;
        }
        if (code == fw::CN_COMMAND) {
            CKivUnitMenu menu;
            menu.LoadUnits(tablecmd::kUnitMenu);
            // The unit text is looked up in the menu by command id, so the menu resource is the
            // one place that ties ids to units.
            const fw::CString unit = menu.GetUnitText(id);
            // With an editor open the unit only replaces the text selected in it, and no undo
            // record is written at this point. Otherwise it goes into the unit cell of the
            // selected rows.
            if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor()) {
                editor->ReplaceSel(unit);
            } else {
                RecordSelection(kUndoColumn, kColUnit);
                SetColumnText(kColUnit, unit);
                GetDataDoc()->SetModifiedFlag(true);
            }
            return true;
        }
    }
    return CKivDataViewBase::OnCmdMsg(id, code, ui, info);
}

// ---- undo ---------------------------------------------------------------------------------------------

void CKivDataEXChView::ReplayRecord(fw::CArchive& ar, int32_t code, CGridJob& job, fw::CMemFile& reverse,
                                    bool& reversed)
{
    CKivDataDoc* doc = GetDataDoc();
    const CCellRange sel = job.m_selection;
    switch (code) {
    case kUndoDeletedRows:
        // The rows must exist again before their saved contents can be read into them. The reverse
        // record can be written before ReadBlock because replaying it only deletes these rows.
        doc->InsertCalcChannels(sel.top, sel.bottom);
        GetGrid()->ApplySelectionJob(job);
        reversed = WriteUndoRecord(reverse, kUndoReinsert, -1);
        ReadBlock(ar, sel);
        break;
    case kUndoReinsert:
    case kUndoInsertedRows:
        GetGrid()->ApplySelectionJob(job);
        // Must be written before the deletion, as a later replay reads the rows' contents out of
        // it. Undo and redo of a deletion thus alternate between kUndoDeletedRows and
        // kUndoReinsert.
        reversed = WriteUndoRecord(reverse, kUndoDeletedRows, -1);
        doc->DeleteCalcChannels(sel.top, sel.bottom);
        break;
    case kUndoOutside:
    case kUndoKeptRows:
        // These codes only restore the selection; no definition changes, and the record is its own
        // reverse.
        GetGrid()->ApplySelectionJob(job);
        reversed = WriteUndoRecord(reverse, code, -1);
        break;
    default:
        // Block and column records, written by the clearing, filling, naming, unit and format
        // commands, end up here.
        CKivDataViewBase::ReplayRecord(ar, code, job, reverse, reversed);
        break;
    }
}

void CKivDataEXChView::AfterUndo(const CCellRange& range, bool)
{
    // The row cases of ReplayRecord do not recalculate, so this does it for the restored columns,
    // just as after a direct edit.
    RefreshCalculatedChannels(range.left, range.right);
}

// ---- formats, names and cell menus ----------------------------------------------------------------

void CKivDataEXChView::OnFormatCommand(unsigned id)
{
    const int16_t code = cellmenu::FormatCodeOf(id);
    // Tested before the undo record is written, so that a command that cannot run leaves no empty
    // step in the undo list.
    if (code == cellmenu::kNoFormat || !CanEdit())
        return;
    RecordSelection(kUndoColumn, kColFormat);
    if (SetColumnValue(kColFormat, code))
        GetDataDoc()->SetModifiedFlag(true);
}

void CKivDataEXChView::OnUpdateFormatCommand(fw::CCmdUI* ui)
{
    const CCellRange sel = Selection();
    const int16_t code = cellmenu::FormatCodeOf(ui->m_nID);
    CDataTankObject* tank = GetColumnTank(kColFormat);
    const bool inColumn = tank && sel.left <= kColFormat && sel.right >= kColFormat;
    bool all = inColumn && code != cellmenu::kNoFormat;
    // The check mark needs the same format in all selected rows, and a row without stored data
    // counts as different. The loop condition also protects the tank: when it is null, all is
    // already false and the body does not run.
    for (int32_t row = sel.top; all && row <= sel.bottom; ++row)
        all = row < tank->GetDataCount() && tank->GetValue(row) == code;
    ui->Enable(inColumn && CanEdit());
    ui->SetCheck(all ? 1 : 0);
}

void CKivDataEXChView::OnNameChannels()
{
    CKivDataDoc* doc = GetDataDoc();
    CNameSetParam local;
    CNameSetParam* pattern = doc && CanEdit() ? cellmenu::AskNamePattern(this, local) : nullptr;
    if (!pattern)
        return;
    RecordSelection(kUndoBlock);
    const CCellRange sel = Selection();
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        fw::CString name;
        // Each call moves the pattern on to its next name. A refused name does not end the loop,
        // unlike in SetColumnText, so later rows still get theirs.
        pattern->MakeNextName(name);
        doc->SetDefinitionText(kColName, row, name, nullptr);
    }
    RefreshCalculatedChannels(sel.left, sel.right);
    doc->SetModifiedFlag(true);
}

void CKivDataEXChView::OnUpdateNameChannels(fw::CCmdUI* ui)
{
    const CCellRange sel = Selection();
    // Numbered names need at least two rows: 3 to 4 enables the command, 3 to 3 does not.
    ui->Enable(CanEdit() && sel.left <= kColName && sel.top < sel.bottom && !EditorOpen());
}

void CKivDataEXChView::OnCurrentCellChanged()
{
    CKivDataViewBase::OnCurrentCellChanged();
    // Before the grid or its sheet pane exists the column is -1, which matches neither test below
    // and keeps the button hidden.
    const int32_t col = GetGrid() && GetGrid()->GetSheetPane() ? GetGrid()->GetSheetPane()->GetCurrentCell().col : -1;
    SetDropButton(col == kColUnit || col == kColFormat);
}

void CKivDataEXChView::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    if (!CanEdit())
        return;
    if (col == kColUnit)
        cellmenu::TrackUnitMenu(*this, col, row);
    else if (col == kColFormat)
        cellmenu::TrackFormatMenu(*this, col, row);
}

bool CKivDataEXChView::OnCellContextMenu(int32_t col, fw::CPoint screen, unsigned& chosen)
{
    // False tells the caller that no menu was shown here, and chosen is left untouched.
    if (col != kColFormat)
        return false;
    chosen = cellmenu::TrackFormatMenuAt(*this, screen);
    return true;
}
