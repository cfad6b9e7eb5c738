/*
 * The page lists the output channels, one per row, and edits their settings through the document.
 * Output channels follow the measuring channels in the system numbering, so RowOffset is added
 * wherever a row becomes a channel. Columns 0 to 4 are chosen from menus opened by OnDropDown and
 * carried out by the command handlers; columns 5 to 7 are typed through MakeEditor and
 * SetSheetText. The writes this class sends straight to the document run under a CPollingPause,
 * and the menu handlers record the selection for undo before changing it.
 */
#include "project/views/PrjAmpOutView.h"

#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/DC.h"
#include "framework/core/Gdi.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "framework/ui/Menu.h"
#include "project/views/ChannelMenuAdapter.h"
#include "project/views/ProjectMenus.h"
#include "project/views/pages/PageDrawing.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

#include <algorithm>
#include <memory>

FW_IMPLEMENT_DYNCREATE(CPrjAmpOutView, CProjectBaseView)

FW_BEGIN_COMMANDS(CPrjAmpOutView, CProjectBaseView)
    FW_ON_COMMAND_RANGE(prjcmd::kChannelOff, prjcmd::kChannelOff, &CPrjAmpOutView::OnSignedChannel)
    FW_ON_COMMAND_RANGE(prjcmd::kChannelFirst, prjcmd::kChannelLast, &CPrjAmpOutView::OnInputChannel)
    FW_ON_COMMAND_RANGE(prjcmd::kPlusChannelFirst, prjcmd::kMinusChannelLast, &CPrjAmpOutView::OnSignedChannel)
    FW_ON_COMMAND_RANGE(prjcmd::kOutputVoltageFirst, prjcmd::kOutputVoltageLast, &CPrjAmpOutView::OnVoltage)
    FW_ON_UPDATE_RANGE(prjcmd::kOutputVoltageFirst, prjcmd::kChannelLast, &CPrjAmpOutView::OnUpdateCommand)
    FW_ON_UPDATE_RANGE(prjcmd::kPlusChannelFirst, prjcmd::kMinusChannelLast, &CPrjAmpOutView::OnUpdateCommand)
FW_END_COMMANDS

namespace {

enum Code : int { kIn1 = 23, kIn2 = 44, kIn4 = 46, kRange = 22, kInput = 47, kRated = 48, kCalibration = 35 };

// Indexed by column. The first four entries are IN1 to IN4, and the plain 45 is the code of IN3.
// Header texts and the column numbers tested in the methods below depend on this order.
constexpr int kCodes[] = {kIn1, kIn2, 45, kIn4, kRange, kInput, kRated, kCalibration};
constexpr int32_t kColumns = 8;
constexpr const char* kUpper[] = {"入力ｃｈ.", "", "", "", "出力電圧", "出力感度", "", "校正値\n[μ.mV.℃]"};
// A null lower text marks a column whose title fills both header rows.
constexpr const char* kLower[] = {"IN1", "IN2", "IN3", "IN4", nullptr, "入力値\n[μ.mV.℃]", "定格出力\n(V)", nullptr};
// The first control unit's values of the output-voltage menu's items.
constexpr int kVoltageValues[] = {3, 4, 13};

} // namespace

CPrjAmpOutView::CPrjAmpOutView() { m_nContextMenuId = static_cast<int32_t>(kContextMenu); }

// Gives -1 outside the eight columns, which lets callers check the column and fetch its code in
// one step.
int CPrjAmpOutView::ColumnCode(int32_t col) { return col >= 0 && col < kColumns ? kCodes[col] : -1; }

// With 40 measuring channels, page row 3 is system channel 43. Without a document the offset is
// zero, so callers test the document themselves.
int CPrjAmpOutView::RowOffset() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc ? doc->GetBoxArray().GetMeasuringCount() : 0;
}

void CPrjAmpOutView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabOutput));
}

bool CPrjAmpOutView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    if (col < 0 || col >= kColumns)
        return false;
    if (row == 0)
        text = kUpper[col];
    else if (kLower[col])
        text = kLower[col];
    else
        text = display ? kUpper[col] : "";
    return true;
}

void CPrjAmpOutView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    static constexpr prjpage::HeaderColumn kHeader[] = {
        {kUpper[0], kLower[0]}, {nullptr, kLower[1]}, {nullptr, kLower[2]}, {nullptr, kLower[3]},
        {kUpper[4], nullptr},   {kUpper[5], kLower[5]}, {nullptr, kLower[6]}, {kUpper[7], nullptr}};
    DrawTwoRowColumnHeader(cell, kHeader, kColumns, 0, 400);
}

void CPrjAmpOutView::DrawRowHeaderCell(CZELDrawCell& cell) { DrawSystemChannelRowHeaderCell(cell, RowOffset(), 1); }

void CPrjAmpOutView::DrawSheetCell(CZELDrawCell& cell)
{
    fw::CString text;
    if (!GetSheetText(text, cell.m_nCol, cell.m_nRow, 1))
        return;
    DrawSheetCellText(cell, text);
    // The box end is looked up by system channel, not page row. The line is drawn after the text
    // so that the cell's own painting does not cover it.
    if (IsLastChannelOfBox(cell.m_nRow + RowOffset()))
        DrawBoxEndLine(cell);
}

bool CPrjAmpOutView::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || row < 0 || row >= doc->GetBoxArray().GetOutputCount())
        return false;
    // The output rows have no system-channel column: unit name, unit, channel.
    return GetChannelRowLabel(text, col + 1, row + RowOffset());
}

bool CPrjAmpOutView::GetTagText(fw::CString& text, int32_t col, int32_t row, int display)
{
    // Shifted by one column like GetRowHeaderText, so that captions and row labels stay aligned.
    return GetChannelCornerText(text, col + 1, row, display);
}

// Only the upper corner row is merged into one block over all its columns; other rows go to the
// base class. The lower limit of zero keeps the last column valid for a pane without columns.
void CPrjAmpOutView::DrawTagCell(CZELDrawCell& cell)
{
    const CZELGridPane* pane = GetGrid()->GetPane(kIndexCorner);
    if (!pane || !cell.m_pDC || cell.m_nRow != 0) {
        CProjectBaseView::DrawTagCell(cell);
        return;
    }
    fw::CString text;
    GetTagText(text, cell.m_nCol, 0, 1);
    const int32_t last = std::max(pane->ColumnCount() - 1, 0);
    prjpage::DrawMergedBlock(cell, pane, 0, last, 0, 0, text, GetGrid()->GetHeaderSize().cx);
}

bool CPrjAmpOutView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const int code = ColumnCode(col);
    if (!doc || code < 0 || row < 0 || row >= doc->GetBoxArray().GetOutputCount())
        return false;
    // The argument order differs between the two readers: GetChannelDisplayText takes the code
    // first, GetChannelText the channel first.
    doc->GetBoxArray().GetChannelDisplayText(code, row + RowOffset(), text);
    return true;
}

// Menu columns 0 to 4 have no edit text, and a column past 7 is stopped by its code of -1. Column
// 6 starts from the displayed text without asking whether the attribute is editable; columns 5 and
// 7 must pass that test and use the stored text.
bool CPrjAmpOutView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const int code = ColumnCode(col);
    if (!doc || col < 5 || code < 0 || row < 0 || row >= doc->GetBoxArray().GetOutputCount())
        return false;
    const int channel = row + RowOffset();
    if (col == 6) {
        doc->GetBoxArray().GetChannelDisplayText(code, channel, text);
        return true;
    }
    if (!doc->GetBoxArray().IsChannelAttrEditable(channel, code))
        return false;
    doc->GetBoxArray().GetChannelText(channel, code, text);
    return true;
}

bool CPrjAmpOutView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const int code = ColumnCode(col);
    if (!doc || code < 0 || row < 0 || row >= doc->GetBoxArray().GetOutputCount())
        return false;
    // The polling worker reads these settings.
    CPollingPause pause;
    // The view is named as the source only for editor input; other callers pass null, as
    // ClearRange does.
    return doc->SetChannelText(code, col, row + RowOffset(), text, fromEditor ? this : nullptr);
}

void CPrjAmpOutView::GetSheetCellFormat(CellFormat& format, int32_t col, int32_t row)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const int code = ColumnCode(col);
    if (!doc || code < 0 || row < 0 || row >= doc->GetBoxArray().GetOutputCount())
        return;
    // Only a value that is not allowed changes the format, to red text; other cells keep what the
    // caller supplied.
    if (!doc->GetBoxArray().IsChannelValueAllowed(row + RowOffset(), code, 32768)) {
        format.nFlags |= kCellUseTextColor;
        format.bSysTextColor = 0;
        format.crText = fw::RGB(255, 0, 0);
    }
}

// The columns do not matter: the whole page is closed to editing while IsMeasuringProject holds.
bool CPrjAmpOutView::CanEditCell(int32_t, int32_t) { return !IsMeasuringProject(); }

CZELGridRichWnd* CPrjAmpOutView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                            unsigned ch, unsigned key, bool byKey)
{
    const int32_t col = pane->GetCurrentCell().col;
    if (col < 5 || col > 7 || !CanEdit() || !CanEditCell(col, col))
        return nullptr;
    // Column 6 accepts digits only; columns 5 and 7 also take signs, a decimal point and an
    // exponent.
    const fw::CString allowed = col == 6 ? "" : "+-.eE";
    if (byKey) {
        // A key that cannot begin a valid entry opens no editor. A character of zero passes, so a
        // key without a character can still open one.
        const bool digit = ch >= '0' && ch <= '9';
        const bool extra = CZELDegitEditWnd::IsAllowedChar(ch, allowed);
        if (!(digit || extra || ch == 0))
            return nullptr;
    }
    // Held by the smart pointer until creation is done, so an exception on the way frees it;
    // release then hands ownership to the caller.
    auto editor = std::make_unique<CZELDegitEditWnd>();
    editor->SetAllowedChars(allowed);
    if (byKey)
        editor->CreateForKey(pane, rect, text, ch, key, 0);
    else
        editor->CreateForMouse(pane, rect, text, 0);
    return editor.release();
}

CZELGridRichWnd* CPrjAmpOutView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                                  fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CPrjAmpOutView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                        const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

void CPrjAmpOutView::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint screen)
{
    // Limited to the menu columns, so a double click in columns 5 to 7 opens no menu.
    if (col >= 0 && col <= 4)
        OnDropDown(col, row, screen);
}

// Picks the menu by column, labels its channel items for the row's box, then shows it. A locked
// document, a measuring project or a row past the last output leaves without a menu.
void CPrjAmpOutView::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || doc->IsEditLocked() || !CanEditCell(col, col) || col < 0 || col > 4 || row < 0 ||
        row >= doc->GetBoxArray().GetOutputCount())
        return;
    EnsureProjectPageMenus();
    fw::CMenu menu;
    if (!menu.LoadMenu(col == 4 ? prjmenu::kOutputVoltage : col == 0 ? prjmenu::kUnitChannels : prjmenu::kSignedChannels))
        return;
    // The popup is part of menu, which therefore has to stay in scope until TrackCellMenu has
    // returned.
    fw::CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    const CBoxArray& system = doc->GetBoxArray();
    const int channel = row + RowOffset();
    // A channel beyond the map cannot be looked up, so its labels are made for box 0.
    const int box = channel < system.GetMapSize() ? system.GetMapEntry(channel).box : 0;
    if (col == 0) {
        CChannelMenuAdapter labels(*popup);
        doc->LabelChannelMenu(labels, box, 1);
    } else if (col <= 3) {
        // The " -" submenu first: labelling never moves the " +" one.
        for (int position : {2, 1})
            if (fw::CMenu* sign = popup->GetSubMenu(position)) {
                CChannelMenuAdapter labels(*sign);
                doc->LabelChannelMenu(labels, box, 0);
            }
    }
    TrackCellMenu(*popup, col, row);
}

void CPrjAmpOutView::OnCurrentCellChanged()
{
    CProjectBaseView::OnCurrentCellChanged();
    CZELGridStyle* style = GetGrid() ? GetGrid()->GetStyle() : nullptr;
    if (!style)
        return;
    // Taken by reference, so the change lands in the grid's style. Only the drop-button bit is
    // switched and the other flags stay as they are.
    uint32_t& flags = style->GetPane(kPaneSheet).m_format.nFlags;
    if (GetGrid()->GetSheetPane()->GetCurrentCell().col <= 4)
        flags |= kCellDropButton;
    else
        flags &= ~static_cast<uint32_t>(kCellDropButton);
}

void CPrjAmpOutView::ClearRange(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return;
    // One pause covers the whole block instead of one for each cell.
    CPollingPause pause;
    for (int32_t col = firstCol; col <= lastCol; ++col)
        for (int32_t row = firstRow; row <= lastRow; ++row)
            doc->SetChannelText(ColumnCode(col), col, row + RowOffset(), fw::CString(), nullptr);
}

// The base class fills first. Then a positive IN1 in the top selected row is written to IN1 of all
// selected rows: 5 at the top of rows 2 to 4 gives 5 in all three. Zero or a negative value skips
// this step.
void CPrjAmpOutView::OnFillDown()
{
    CProjectBaseView::OnFillDown();
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    const int first = static_cast<int>(doc->GetBoxArray().GetChannelValue(sel.top + RowOffset(), kIn1));
    if (first > 0) {
        CPollingPause pause;
        doc->SetChannelRangeValue(sel.top + RowOffset(), sel.bottom + RowOffset(), first, kIn1);
        GetGrid()->RedrawPanes();
    }
}

// ---- commands ------------------------------------------------------------------------------------

bool CPrjAmpOutView::SetInputChannels(int value, int firstCol, int lastCol)
{
    // Writes one value to the selected rows in those selected columns that lie within the given
    // limits. The sign of the value carries the plus or minus choice, and zero switches the input
    // off.
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    CPollingPause pause;
    bool any = false;
    // Columns 0 to 2 selected with limits 1 to 3 write columns 1 and 2; without an overlap nothing
    // is written and the result is false. The call stands before "|| any" so that one success does
    // not skip the remaining columns.
    for (int32_t col = std::max(sel.left, firstCol); col <= std::min(sel.right, lastCol); ++col)
        any = doc->SetChannelRangeValue(sel.top + RowOffset(), sel.bottom + RowOffset(), value, ColumnCode(col)) || any;
    if (any)
        AfterColumnChange(sel.left, sel.right, false);
    return any;
}

void CPrjAmpOutView::OnInputChannel(unsigned id)
{
    if (!CanEdit() || !CanEditCell(0, 0))
        return;
    RecordSelection(kUndoColumn, 0);
    // Counted from kChannelOff, so the id five places after it gives channel 5.
    SetSelectionAttributeValue(0, kIn1, static_cast<double>(id - prjcmd::kChannelOff), RowOffset());
}

// Also handles the off command, which clears all four input columns, while plus and minus channels
// apply only to IN2 to IN4. Several columns may change at once, so the undo record is a block, not
// a single column.
void CPrjAmpOutView::OnSignedChannel(unsigned id)
{
    if (!CanEdit() || !CanEditCell(0, 3))
        return;
    RecordSelection(kUndoBlock);
    if (id == prjcmd::kChannelOff)
        SetInputChannels(0, 0, 3);
    else if (id <= prjcmd::kPlusChannelLast)
        SetInputChannels(static_cast<int>(id - (prjcmd::kPlusChannelFirst - 1)), 1, 3);
    else
        SetInputChannels(-static_cast<int>(id - (prjcmd::kMinusChannelFirst - 1)), 1, 3);
}

void CPrjAmpOutView::OnVoltage(unsigned id)
{
    if (!CanEdit() || !CanEditCell(4, 4))
        return;
    RecordSelection(kUndoColumn, 4);
    // The item's position picks the stored value, so the third item stores 13. The table must have
    // an entry for each id of the range.
    SetSelectionAttributeValue(4, kRange, kVoltageValues[id - prjcmd::kOutputVoltageFirst], RowOffset());
}

void CPrjAmpOutView::OnUpdateCommand(fw::CCmdUI* ui)
{
    const unsigned id = ui->m_nID;
    // The update range in the command map runs on from the voltage ids to the channel ids;
    // whatever lies between the two groups is disabled.
    if (id > prjcmd::kOutputVoltageLast && id < prjcmd::kChannelOff) {
        ui->Enable(false);
        return;
    }
    // Columns 0 to 3 are the default and remain for the off command; the branches narrow them to
    // the columns that the command's handler can write.
    int first = 0, last = 3;
    if (id >= prjcmd::kOutputVoltageFirst && id <= prjcmd::kOutputVoltageLast)
        first = last = 4;
    else if (id >= prjcmd::kChannelFirst && id <= prjcmd::kChannelLast)
        last = 0;
    else if (id >= prjcmd::kPlusChannelFirst)
        first = 1;
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    // The selection only has to overlap the command's columns. Columns 0 and 1 selected still
    // enable a plus channel, which then changes column 1 alone.
    ui->Enable(doc && !doc->IsEditLocked() && CanEditCell(first, last) && sel.left <= last && sel.right >= first);
}
