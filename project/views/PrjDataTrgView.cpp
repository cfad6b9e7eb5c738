/*
 * Shows four attributes of each measuring channel as a grid with one row per channel. kCodes turns
 * a column into the attribute code under which the document's box array keeps the value. Cell text
 * is written through SetChannelText while polling is paused. The on/off and mode columns are set
 * by menu or double click through SetSelectionAttributeValue, after the selection is recorded for
 * undo. CanEditCell closes these edit paths during a trigger measurement, and the menu commands
 * also check the document's edit lock.
 */
#include "project/views/PrjDataTrgView.h"

#include "common/resources/UpdateHintIds.h"
#include "docbase/doc/UpdateHints.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/DC.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"
#include "project/views/ProjectMenus.h"

FW_IMPLEMENT_DYNCREATE(CPrjDataTrgView, CProjectBaseView)

FW_BEGIN_COMMANDS(CPrjDataTrgView, CProjectBaseView)
    FW_ON_COMMAND_RANGE(prjcmd::kOff, prjcmd::kOn, &CPrjDataTrgView::OnOnOff)
    FW_ON_UPDATE_RANGE(prjcmd::kOff, prjcmd::kOn, &CPrjDataTrgView::OnUpdateOnOff)
    FW_ON_COMMAND_RANGE(prjcmd::kTriggerFirst, prjcmd::kTriggerLast, &CPrjDataTrgView::OnTriggerMode)
    FW_ON_UPDATE_RANGE(prjcmd::kTriggerFirst, prjcmd::kTriggerLast, &CPrjDataTrgView::OnUpdateTriggerMode)
FW_END_COMMANDS

namespace {

// Attribute codes passed to the box array. They are not column numbers; ColumnCode translates
// between the two.
enum Code : int { kOn = 0, kTrigger = 11, kMode = 13, kLevel = 1006 };

// Indexed by column, so the order must match kCaptions and the kCol constants. Column 2 gives
// kLevel and column 3 gives kMode, which is not the numeric order of the codes.
constexpr int kCodes[] = {kOn, kTrigger, kLevel, kMode};
constexpr const char* kCaptions[] = {"SET", "ON/OFF", "ﾄﾘｶﾞﾚﾍﾞﾙ\n[μ.mV.℃]", "ﾄﾘｶﾞﾓｰﾄﾞ"};
constexpr fw::COLORREF kLightGrey = fw::RGB(175, 175, 175);
constexpr fw::COLORREF kRed = fw::RGB(255, 0, 0);

} // namespace

CPrjDataTrgView::CPrjDataTrgView() { m_nContextMenuId = static_cast<int32_t>(prjmenu::kDataTriggerContext); }

// Gives -1 for a column outside the grid, which GetSheetText and SetSheetText refuse.
int CPrjDataTrgView::ColumnCode(int32_t col) { return col >= 0 && col < 4 ? kCodes[col] : -1; }

// The channel count is read from the document on each call, so the valid rows follow the current
// project. The result is also false without a document, which is why code behind this test uses
// GetProjectDoc without a null check.
bool CPrjDataTrgView::IsChannelRow(int32_t row) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && row >= 0 && row < doc->GetBoxArray().GetMeasuringCount();
}

void CPrjDataTrgView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabDataTrigger));
}

void CPrjDataTrgView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    // This hint is dealt with here and does not reach the base, even when nothing is redrawn.
    if (hint == kHintDataChanged) {
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        // The cast gives null for a missing or different hint object. Changes to another document,
        // or changes with neither of the two flags set, cause no redraw.
        if (data && data->m_pDocument == GetDocument() &&
            (data->m_changeFlags & (CUpdateKivData::kChange4 | 0x80)) != 0)
            GetGrid()->RedrawPanes();
        return;
    }
    CProjectBaseView::OnUpdate(sender, hint, hintObject);
}

bool CPrjDataTrgView::GetTagText(fw::CString& text, int32_t col, int32_t row, int display)
{
    // One header row: the drawn captions above, the copied ones below.
    return GetChannelCornerText(text, col, display ? 0 : 1, 1);
}

bool CPrjDataTrgView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    if (col < 0 || col >= 4)
        return false;
    // The row is ignored because there is a single header row.
    text = kCaptions[col];
    return true;
}

bool CPrjDataTrgView::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    if (!IsChannelRow(row))
        return false;
    return GetChannelRowLabel(text, col, row);
}

void CPrjDataTrgView::DrawTagCell(CZELDrawCell& cell) { DrawChannelCornerCell(cell, prjpage::CornerForm::captionsOnly); }

void CPrjDataTrgView::DrawRowHeaderCell(CZELDrawCell& cell) { DrawSystemChannelRowHeaderCell(cell); }

void CPrjDataTrgView::DrawSheetCell(CZELDrawCell& cell) { DrawSystemChannelSheetCell(cell); }

void CPrjDataTrgView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    WhitenForPrint(cell);
    fw::CString text;
    if (!GetColumnHeaderText(text, cell.m_nCol, cell.m_nRow, 1))
        return;
    // A cell without a device context is treated like the screen and keeps its own font.
    if (!cell.m_pDC || !cell.m_pDC->IsPrinting()) {
        cell.DrawText(text);
        return;
    }
    // Works on a copy, so the lighter print font does not stay in the cell's own format.
    CellFormat format = cell.m_format;
    format.nFlags |= kCellUseFont;
    format.lf.lfWeight = 400;
    cell.DrawText(text, &format);
}

bool CPrjDataTrgView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    const int code = ColumnCode(col);
    if (code < 0 || !IsChannelRow(row))
        return false;
    GetProjectDoc()->GetBoxArray().GetChannelDisplayText(code, row, text);
    return true;
}

// The SET column hands out its display text even while editing is locked. Of the other columns
// only the level has edit text, and that comes from GetChannelText, not from the display text that
// GetSheetText shows.
bool CPrjDataTrgView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    if (!IsChannelRow(row))
        return false;
    CBoxArray& system = GetProjectDoc()->GetBoxArray();
    if (col == kColSet) {
        system.GetChannelDisplayText(kOn, row, text);
        return true;
    }
    // Besides the measurement lock, the box array may refuse the level for this particular
    // channel.
    if (col != kColLevel || !CanEditCell(kColLevel, kColLevel) || !system.IsChannelAttrEditable(row, kLevel))
        return false;
    system.GetChannelText(row, kLevel, text);
    return true;
}

bool CPrjDataTrgView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    const int code = ColumnCode(col);
    if (code < 0 || !IsChannelRow(row))
        return false;
    // The polling worker reads these settings.
    CPollingPause pause;
    // The pause lasts until the function returns, so the write is complete before polling goes on.
    // The view is passed only for text typed in the editor.
    return GetProjectDoc()->SetChannelText(code, col, row, text, fromEditor ? this : nullptr);
}

void CPrjDataTrgView::GetSheetCellFormat(CellFormat& format, int32_t col, int32_t row)
{
    if (!IsChannelRow(row))
        return;
    // The SET column is always grey, and a level is red when its channel does not allow the value
    // 32768. Other cells return before the format is touched and keep what they came with.
    fw::COLORREF color = 0;
    if (col == kColSet)
        color = kLightGrey;
    else if (col == kColLevel && !GetProjectDoc()->GetBoxArray().IsChannelValueAllowed(row, kLevel, 32768))
        color = kRed;
    else
        return;
    format.nFlags |= kCellUseTextColor;
    format.bSysTextColor = 0;
    format.crText = color;
}

// The column arguments are ignored, since the lock covers the whole page. No document counts as
// not locked, so callers that need a document test for it themselves.
bool CPrjDataTrgView::CanEditCell(int32_t, int32_t)
{
    CKIV5980Doc* doc = GetProjectDoc();
    return !(doc && doc->IsTriggerMeasuring());
}

// True only if the selection includes the level column: columns 1 to 3 pass, 0 to 1 do not. The
// on/off and mode commands therefore check IsEditLocked and CanEditCell instead, as this test
// would refuse a selection that lies only in their own column.
bool CPrjDataTrgView::CanEdit() const
{
    if (!CProjectBaseView::CanEdit())
        return false;
    // CanEditCell is not const, so the const view has to be cast to call it.
    auto* self = const_cast<CPrjDataTrgView*>(this);
    const CCellRange sel = GetGrid()->GetSelection();
    return self->CanEditCell(sel.left, sel.right) && sel.left <= kColLevel && sel.right >= kColLevel;
}

CZELGridRichWnd* CPrjDataTrgView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                             unsigned ch, unsigned key, bool byKey)
{
    const CCellIndices cur = pane->GetCurrentCell();
    // The level is the one column with a text editor. The characters allowed besides digits permit
    // entries such as "-2.5e1".
    if (cur.col != kColLevel || !CanEditCell(kColLevel, kColLevel))
        return nullptr;
    return MakeNumericEditor(pane, rect, text, "+-.eE", ch, key, byKey);
}

CZELGridRichWnd* CPrjDataTrgView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect,
                                                   const fw::CString& text, fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CPrjDataTrgView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                         const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

void CPrjDataTrgView::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint screen)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || !CanEditCell(col, col))
        return;
    if (col == kColOnOff) {
        if (doc->IsEditLocked())
            return;
        // The on/off state is taken from the grid's current cell, not from the row argument.
        const CCellIndices cur = GetGrid()->GetSheetPane()->GetCurrentCell();
        if (!IsChannelRow(cur.row))
            return;
        RecordSelection(kUndoColumn, kColOnOff);
        // A value of 1 becomes 0 and anything else becomes 1. This single value is used for the
        // selection, so rows are not toggled one by one.
        const double value = doc->GetBoxArray().GetChannelValue(cur.row, kTrigger) == 1 ? 0 : 1;
        SetSelectionAttributeValue(kColOnOff, kTrigger, value);
    } else if (col == kColMode) {
        // The mode has more than a simple on and off, so a double click opens its menu.
        OnDropDown(col, row, screen);
    }
}

void CPrjDataTrgView::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    // Checked before the menu opens, so no choice is offered during a measurement.
    if (!CanEditCell(col, col))
        return;
    if (col == kColOnOff)
        OpenCellMenu(prjmenu::kOnOff, col, row);
    else if (col == kColMode)
        OpenCellMenu(prjmenu::kTriggerMode, col, row);
}

void CPrjDataTrgView::OnCurrentCellChanged()
{
    CProjectBaseView::OnCurrentCellChanged();
    const int32_t col = GetGrid()->GetSheetPane()->GetCurrentCell().col;
    // These are the two columns for which OnDropDown has a menu; keep both places in step.
    SetDropButton(col == kColOnOff || col == kColMode);
}

void CPrjDataTrgView::ClearRange(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return;
    // One pause spans all the loops, so polling does not resume between cells.
    CPollingPause pause;
    for (int32_t col = firstCol; col <= lastCol; ++col)
        for (int32_t row = firstRow; row <= lastRow && IsChannelRow(row); ++row)
            doc->SetChannelText(ColumnCode(col), col, row, fw::CString(), nullptr);
}

// ---- commands ------------------------------------------------------------------------------------

void CPrjDataTrgView::OnOnOff(unsigned id)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || doc->IsEditLocked() || !CanEditCell(kColOnOff, kColOnOff))
        return;
    // The record must precede the write, so that undo finds the old column values.
    RecordSelection(kUndoColumn, kColOnOff);
    // The offset from kOff is the stored value: kOff itself gives 0, the same off value that a
    // double click writes.
    SetSelectionAttributeValue(kColOnOff, kTrigger, static_cast<double>(id - prjcmd::kOff));
}

void CPrjDataTrgView::OnTriggerMode(unsigned id)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || doc->IsEditLocked() || !CanEditCell(kColMode, kColMode))
        return;
    RecordSelection(kUndoColumn, kColMode);
    // The offset from kTriggerFirst is stored as the mode, so the command ids must stay in the
    // order of the mode values.
    SetSelectionAttributeValue(kColMode, kMode, static_cast<double>(id - prjcmd::kTriggerFirst));
}

void CPrjDataTrgView::OnUpdateOnOff(fw::CCmdUI* ui)
{
    // Compares against the same offset that OnOnOff stores, so the check mark and the command
    // agree.
    UpdateChannelValueCheck(ui, kColOnOff, kTrigger, static_cast<double>(ui->m_nID - prjcmd::kOff));
}

void CPrjDataTrgView::OnUpdateTriggerMode(fw::CCmdUI* ui)
{
    // Must use the same base id as OnTriggerMode, or the check mark would sit on the wrong mode.
    UpdateChannelValueCheck(ui, kColMode, kMode, static_cast<double>(ui->m_nID - prjcmd::kTriggerFirst));
}
