/*
 * Edits a step program as a grid of 100 rows by four columns, with the cells held in the column
 * tanks of the document's program. ProgramIndex and TableIndex pick the program and the grid
 * style, so a derived page gets other data by overriding these two. Cell reads go through
 * GetColumnTank to the tank. Edited text is stored by SetSheetText, which then calls AfterCellSet,
 * while menu choices go through OnControl. The control word in column 2 decides whether the repeat
 * cell beside it is shown and editable.
 */
#include "project/views/PrjCycleTrgView.h"

#include "common/tank/DataTankList.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/Exceptions.h"
#include "grid/views/GridPane.h"
#include "instrument/check/ProgramTableTanks.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/ProjectMenus.h"

FW_IMPLEMENT_DYNCREATE(CPrjCycleTrgView, CProjectBaseView)

FW_BEGIN_COMMANDS(CPrjCycleTrgView, CProjectBaseView)
    FW_ON_COMMAND_RANGE(prjcmd::kEndless, prjcmd::kGoto, &CPrjCycleTrgView::OnControl)
    FW_ON_UPDATE_RANGE(prjcmd::kEndless, prjcmd::kGoto, &CPrjCycleTrgView::OnUpdateControl)
FW_END_COMMANDS

namespace {
// Control word of an endless step. It equals the offset that OnControl works out for
// prjcmd::kEndless.
constexpr int kEndless = 0;
} // namespace

CPrjCycleTrgView::CPrjCycleTrgView() { m_nContextMenuId = static_cast<int32_t>(prjmenu::kCycleContext); }

int CPrjCycleTrgView::ProgramIndex() const { return CKIV5980Doc::kProgCycle; }

int CPrjCycleTrgView::TableIndex() const { return CKIV5980Doc::kTabCycle; }

void CPrjCycleTrgView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    // TableIndex is virtual, so this one body also gives a derived page its own style.
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(static_cast<CKIV5980Doc::Table>(TableIndex())));
    // A refused value tells the user the column's range.
    if (CDataTankList* table = GetPageTable())
        for (int col = 0; col < table->GetSize(); ++col)
            table->GetObjectAt(col)->SetReportRangeErrors(true);
}

// Null when there is no document. OnInitialUpdate and ClearRange test for that, and GetColumnTank
// turns it into an exception.
CDataTankList* CPrjCycleTrgView::GetPageTable()
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc ? doc->GetProgram(static_cast<CKIV5980Doc::Program>(ProgramIndex())) : nullptr;
}

CDataTankObject* CPrjCycleTrgView::GetColumnTank(int32_t col)
{
    CDataTankList* table = GetPageTable();
    // The bound is the table's own size, not kColumns. A missing document throws here too, so
    // callers use the result without a null test.
    if (!table || col < 0 || col >= table->GetSize())
        throw fw::CInvalidArgException();
    return table->GetObjectAt(col);
}

int CPrjCycleTrgView::ControlOf(int32_t row)
{
    const double value = GetColumnTank(kColControl)->GetValue(row);
    // Anything outside 0 to kNone counts as kNone, so a stored -1 reads as not set. The fraction
    // is dropped only after the range test.
    return value >= 0 && value <= CControlTank::kNone ? static_cast<int>(value) : CControlTank::kNone;
}

// Columns 2 and 3 share a group caption in row 0 and have their own names below it. Columns 0 and
// 1 have their name in row 0. Their row 1 is blank when display is 0 and repeats the name
// otherwise.
bool CPrjCycleTrgView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    if (col < 0 || col >= kColumns)
        return false;
    const fw::CString caption = GetColumnTank(col)->GetName();
    if (col >= kColControl)
        text = row == 0 ? fw::CString("条件") : caption;
    else
        text = row == 0 || display ? caption : fw::CString();
    return true;
}

bool CPrjCycleTrgView::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    if (!HasRow(row))
        return false;
    // Steps are numbered from 1: row 0 reads "1" and row 99 reads "100".
    text.Format("%d", row + 1);
    return true;
}

bool CPrjCycleTrgView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    // Emptied first, so the early returns give a blank cell and not the caller's old text.
    text.Empty();
    if (col < 0 || col >= kColumns || !HasRow(row))
        return true;
    // The repeat count means nothing for an endless step.
    if (col == kColRepeat && ControlOf(row) == kEndless)
        return true;
    GetColumnTank(col)->GetValueText(row, text, true);
    return true;
}

// Returning false is what keeps MakeEditor from opening an editor. The control column has no edit
// text because it is set from a menu. Note that row comes before col here, the reverse of
// GetSheetText.
bool CPrjCycleTrgView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    if (col < 0 || col >= kColumns || col == kColControl || !HasRow(row))
        return false;
    if (col == kColRepeat && ControlOf(row) == kEndless)
        return false;
    GetColumnTank(col)->GetValueText(row, text, true);
    return true;
}

void CPrjCycleTrgView::AfterCellSet(int32_t col)
{
    // The document is used without a null test, so call this only after a GetColumnTank call has
    // succeeded, as that throws when there is no document.
    GetProjectDoc()->NotifyColumnsChanged(this, col, col, 0, true);
    GetProjectDoc()->SetModifiedFlag(true);
}

bool CPrjCycleTrgView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int)
{
    if (col < 0 || col >= kColumns || !HasRow(row))
        return false;
    // A refused text returns before AfterCellSet, so the document is neither notified nor marked
    // modified.
    if (!GetColumnTank(col)->SetValueText(row, text))
        return false;
    AfterCellSet(col);
    return true;
}

bool CPrjCycleTrgView::EditorChars(int32_t col, bool, fw::CString& allowed) const
{
    allowed.Empty();
    return col == 0 || col == 1 || col == kColRepeat;
}

CZELGridRichWnd* CPrjCycleTrgView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                              unsigned ch, unsigned key, bool byKey)
{
    const CCellIndices cur = pane->GetCurrentCell();
    fw::CString allowed;
    fw::CString current;
    // The edit text is fetched only to learn whether the cell may be edited. The editor itself
    // starts from the text passed in.
    if (!CanEdit() || !EditorChars(cur.col, byKey, allowed) || !GetSheetEditText(cur.row, cur.col, current))
        return nullptr;
    return MakeNumericEditor(pane, rect, text, allowed, ch, key, byKey);
}

CZELGridRichWnd* CPrjCycleTrgView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect,
                                                    const fw::CString& text, fw::CPoint)
{
    // Without a key there is no first character to pass on, so ch and key are 0.
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CPrjCycleTrgView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                          const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

void CPrjCycleTrgView::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint screen)
{
    if (col == kColControl)
        OnDropDown(col, row, screen);
}

void CPrjCycleTrgView::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    if (col == kColControl)
        OpenCellMenu(prjmenu::kControl, col, row);
}

void CPrjCycleTrgView::OnCurrentCellChanged()
{
    CProjectBaseView::OnCurrentCellChanged();
    // The drop button belongs to the one column for which OnDropDown has a menu.
    SetDropButton(GetGrid()->GetSheetPane()->GetCurrentCell().col == kColControl);
}

void CPrjCycleTrgView::ClearRange(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    if (CDataTankList* table = GetPageTable())
        table->ClearBlock(firstCol, firstRow, lastCol, lastRow);
}

void CPrjCycleTrgView::OnControl(unsigned id)
{
    if (!CanEdit())
        return;
    // The offset from kEndless is stored as the control word, so the command ids must stay in the
    // order of the control words.
    SetColumnNumber(kColControl, static_cast<int16_t>(id - prjcmd::kEndless));
}

void CPrjCycleTrgView::OnUpdateControl(fw::CCmdUI* ui)
{
    // Uses the same offset as OnControl, so the check mark matches the value that the command
    // would store.
    UpdateColumnCheck(ui, kColControl, static_cast<int32_t>(ui->m_nID - prjcmd::kEndless));
}
