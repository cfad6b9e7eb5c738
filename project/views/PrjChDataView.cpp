/*
 * Shows the project's channel data as a sheet with one tank per column, and lets the user edit it
 * and save it as text. The grid pulls its texts through the Get...Text callbacks, which read the
 * tanks directly, while OnUpdate decides when the panes are redrawn. Between the transfer hints
 * the column headers and cells are given out blank, and a redraw is remembered for the end. Edits
 * write to the tanks first and only then recompute the affected columns' scale or statistics,
 * because the headers show figures derived from the values.
 */
#include "project/views/PrjChDataView.h"

#include "common/calc/CashCalcuDataTank.h"
#include "common/calc/KivSPTankData.h"
#include "common/resources/UpdateHintIds.h"
#include "common/tank/TankExtremes.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/DataTankList.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridClipboard.h"
#include "grid/views/GridPane.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/DataTextOptions.h"
#include "project/views/ProjectMenus.h"

#include <algorithm>

FW_IMPLEMENT_DYNCREATE(CPrjChDataView, CPrjDataView)

FW_BEGIN_COMMANDS(CPrjChDataView, CPrjDataView)
FW_END_COMMANDS

namespace {

constexpr int32_t kRepaintFlags = 0x1 | 0x8 | 0x10 | 0x200;
constexpr int32_t kRowsFlag = 0x20;
// The order must match the cases of TankHeaderText: row 2, for instance, is the maximum in both.
constexpr const char* kCorner[] = {"名前", "単位", "最大値", "最小値", "平均値"};

// Without a tank each row succeeds with an empty text; with one, a row outside 0 to 4 is refused.
bool TankHeaderText(CDataTankObject* tank, int32_t row, fw::CString& text)
{
    text.Empty();
    if (!tank)
        return true;
    switch (row) {
    case 0: text = tank->GetName(); break;
    case 1: text = tank->GetUnit(); break;
    case 2: tank->GetMaxText(text, true); break;
    case 3: tank->GetMinText(text, true); break;
    case 4: tank->GetAverageText(text, true); break;
    default: return false;
    }
    return true;
}

} // namespace

CPrjChDataView::CPrjChDataView() { m_nContextMenuId = static_cast<int32_t>(prjmenu::kDataListContext); }

CZELGridStyle* CPrjChDataView::GetPageStyle()
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc ? doc->GetTable(CKIV5980Doc::kTabChannelData) : nullptr;
}

// A caching tank is switched to placement 1 only for this read and put back to 0 afterwards; other
// tanks are read directly.
void CPrjChDataView::ReadCell(CDataTankObject* tank, int32_t row, fw::CString& text)
{
    auto* cached = dynamic_cast<CCashCalcuDataTank*>(tank);
    if (cached)
        cached->SetCacheWindowPlacement(1);
    tank->GetValueText(row, text, true);
    if (cached)
        cached->SetCacheWindowPlacement(0);
}

void CPrjChDataView::ResetRowCount()
{
    CZELGridStyle* style = GetGrid()->GetStyle();
    CKIV5980Doc* doc = GetProjectDoc();
    if (!style || !doc || !m_pChannels)
        return;
    // While the channels hold no data, the sheet gets the row count of the sampling settings
    // instead.
    int rows = m_pChannels->GetMaxDataCount(0, -1);
    if (rows == 0)
        rows = doc->GetBoxArray().GetADSet().m_nNum;
    style->SetRowCount(rows);
    GetGrid()->ApplyStyle(false);
}

void CPrjChDataView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    switch (hint) {
    case kHintDataChanged: {
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        if (!data || data->m_pDocument != GetDocument())
            return;
        // Rows are reset before the redraw so that the panes are drawn with the new count. Flag
        // 0x20 does both steps, 0x8 only redraws, and a change with none of these flags does
        // nothing.
        if (data->m_changeFlags & kRowsFlag)
            ResetRowCount();
        if (data->m_changeFlags & (kRepaintFlags | kRowsFlag))
            GetGrid()->RedrawPanes();
        return;
    }
    case kHintConnectionChanged:
        GetGrid()->RedrawPanes();
        return;
    case kHintTransferBegins:
        // From here until kHintTransferEnds, GetColumnHeaderText and GetSheetText return blanks
        // and set m_bRepaintPending when the grid asks for a text.
        m_bSuspended = true;
        m_bRepaintPending = false;
        return;
    case kHintTransferEnds:
        // The suspension must end before the redraw, or the texts would come out blank again. If
        // nothing was asked for meanwhile, no redraw is needed.
        m_bSuspended = false;
        if (m_bRepaintPending) {
            m_bRepaintPending = false;
            GetGrid()->RedrawPanes();
        }
        return;
    default:
        CPrjDataView::OnUpdate(sender, hint, hintObject);
    }
}

// ---- texts ---------------------------------------------------------------------------------------

bool CPrjChDataView::GetTagText(fw::CString& text, int32_t col, int32_t row, int)
{
    if (row < 0 || row > 4 || col < 0 || col > 1)
        return false;
    if (col == 0) {
        text = kCorner[row];
        return true;
    }
    // The second corner column describes the time tank, whose values GetRowHeaderText shows below
    // it.
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && TankHeaderText(doc->GetBoxArray().GetTankList().GetTimeTank(), row, text);
}

bool CPrjChDataView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    if (m_bSuspended) {
        m_bRepaintPending = true;
        text.Empty();
        return true;
    }
    return TankHeaderText(GetColumnTank(col), row, text);
}

bool CPrjChDataView::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    if (col == 0) {
        // Row numbers are shown from 1, while the tanks are read from row 0.
        text.Format("%d", row + 1);
        return true;
    }
    CKIV5980Doc* doc = GetProjectDoc();
    if (CDataTankObject* time = doc ? doc->GetBoxArray().GetTankList().GetTimeTank() : nullptr)
        ReadCell(time, row, text);
    return true;
}

bool CPrjChDataView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    if (m_bSuspended) {
        m_bRepaintPending = true;
        return true;
    }
    // A column without a tank stays blank but still counts as answered.
    if (CDataTankObject* tank = GetColumnTank(col))
        ReadCell(tank, row, text);
    return true;
}

// ---- editing -------------------------------------------------------------------------------------

bool CPrjChDataView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    // Editing is refused for a column without a tank and while measuring. The false passed below
    // asks for a different text form than the true used for display in ReadCell.
    CDataTankObject* tank = GetColumnTank(col);
    if (!tank || IsMeasuringNow())
        return false;
    tank->GetValueText(row, text, false);
    return true;
}

bool CPrjChDataView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    CDataTankObject* tank = GetColumnTank(col);
    if (!tank || !tank->SetValueText(row, text))
        return false;
    CKIV5980Doc* doc = GetProjectDoc();
    doc->SetModifiedFlag(true);
    // With fromEditor zero, the statistics and the notification are left to the caller, as block
    // operations such as OnEditPaste recompute their whole column range once at the end.
    if (fromEditor) {
        RefreshTankStatistics(tank);
        doc->NotifyColumnsChanged(this, col, col, 0, true);
    }
    return true;
}

CZELGridRichWnd* CPrjChDataView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                            unsigned ch, unsigned key, bool byKey)
{
    const int32_t col = pane->GetCurrentCell().col;
    // A null result means that no editor opens: the column has no tank or editing is not allowed
    // now.
    if (!GetColumnTank(col) || !CanEdit())
        return nullptr;
    // A typed lower-case e starts no number.
    return MakeNumericEditor(pane, rect, text, byKey ? "+-.E" : "+-.eE", ch, key, byKey);
}

CZELGridRichWnd* CPrjChDataView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect,
                                                  const fw::CString& text, fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CPrjChDataView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                        const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

void CPrjChDataView::OnEditorClosed()
{
    const int32_t col = GetGrid()->GetSheetPane()->GetCurrentCell().col;
    // The second argument is a number of columns, not a last column. The header is redrawn because
    // it shows the column's maximum, minimum and average.
    RecalcScale(col, 1);
    GetGrid()->InvalidateColumns(kIndexColumnHeader, col, col);
    if (CKIV5980Doc* doc = GetProjectDoc())
        doc->NotifyColumnsChanged(this, col, col, 0, true);
}

void CPrjChDataView::ClearRange(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    if (!m_pChannels)
        return;
    m_pChannels->ClearBlock(firstCol, firstRow, lastCol, lastRow);
    // Both ends are included: clearing columns 3 to 5 recomputes 3 columns starting at 3.
    RecalcScale(firstCol, lastCol - firstCol + 1);
}

void CPrjChDataView::OnFillDown()
{
    // The base fills the cells first, so that the scale is computed from the new values.
    CPrjDataView::OnFillDown();
    const CCellRange sel = GetGrid()->GetSelection();
    RecalcScale(sel.left, sel.right - sel.left + 1);
    GetGrid()->RedrawPanes();
}

void CPrjChDataView::OnEditPaste()
{
    // With an open cell editor, or when editing is not allowed, the paste is left to the base
    // class.
    if (GetGrid()->GetActiveEditor() || !CanEdit()) {
        CPrjDataView::OnEditPaste();
        return;
    }
    fw::CWaitCursor wait;
    // Recorded before the paste, since undo needs the cells' old contents.
    RecordSelection(kUndoBlock);
    if (!GetGrid()->PasteFromClipboard())
        return;
    const CCellRange sel = GetGrid()->GetSelection();
    RecalcScale(sel.left, sel.right - sel.left + 1);
    NotifySelectionColumns();
}

void CPrjChDataView::Undo()
{
    // Taken before the base undoes, to detect a changed row count; in that case the column steps
    // below are skipped.
    const int32_t rows = GetGrid()->GetSheetPane()->RowCount();
    CPrjDataView::Undo();
    if (GetGrid()->GetSheetPane()->RowCount() != rows)
        return;
    const CCellRange sel = GetGrid()->GetSelection();
    RecalcScale(sel.left, sel.right - sel.left + 1);
    GetGrid()->RedrawPanes();
    GetProjectDoc()->NotifyColumnsChanged(this, sel.left, sel.right, 0, true);
}

// ---- text save -----------------------------------------------------------------------------------

void CPrjChDataView::OnTextSave()
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return;
    // The dialog works on a copy, so cancelling it leaves the application's options unchanged.
    // Once accepted they are kept, even if the file dialog is then cancelled.
    tTextConvParam options = AppTextConvParam();
    IDataListTextSheet& sheet = fw::Required<IDataListTextSheet>("The data list's text dialog");
    if (!sheet.Run(options, GetGrid()->GetSelection(), *doc, this))
        return;
    AppTextConvParam() = options;
    if (options.page == tTextConvParam::kPageSelection) {
        // The base's save ends in this page's WriteText, which reads the options stored just
        // above.
        CPrjDataView::OnTextSave();
        return;
    }
    fw::FileDialogRequest request;
    if (options.page == tTextConvParam::kPageLob)
        request.filters.push_back(fw::FileFilter{fw::CString("CSV ﾌｧｲﾙ(*.csv)"), {fw::CString("*.csv")}});
    else if (options.page == tTextConvParam::kPageDadisp)
        request.filters.push_back(fw::FileFilter{fw::CString("DADiSP ﾌｧｲﾙ(*.hed *.dat)"), {fw::CString("*.hed")}});
    else {
        request.filters.push_back(fw::FileFilter{fw::CString("CSV ﾌｧｲﾙ(*.csv)"), {fw::CString("*.csv")}});
        request.filters.push_back(fw::FileFilter{fw::CString("ﾃｷｽﾄ ﾌｧｲﾙ(*.txt)"), {fw::CString("*.txt")}});
    }
    request.defaultExt = "csv";
    // Every block file is made new; none is overwritten.
    request.flags = fw::OFN_HIDEREADONLY;
    const fw::FileDialogResult result = fw::FileDialogs().Save(request);
    if (!result.ok || result.paths.empty())
        return;
    tTextConvParam& app = AppTextConvParam();
    // Must run before WriteSplitFiles, because it may overwrite app.format from the typed
    // extension. "run.csv" sets the CSV format and becomes "run.KIVD", from which BlockFileName
    // builds names starting "run_1_1"; an unknown extension leaves name and format as they are.
    const fw::CString base = TakeExportName(result.paths.front(), app.format);
    WriteSplitFiles(base, app);
}
