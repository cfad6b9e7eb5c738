/*
 * Shows and edits the channel settings as a grid whose columns are attribute codes, each cell
 * being read from and written to the document's box array. One static column table drives the
 * captions, the codes and both layouts, so a grid column number means something only together with
 * m_nLayout. Text typed into a cell goes through SetSheetText, while menu items and double clicks
 * become a code and a value set into the whole selection. Changes made here record undo data
 * first, and text writes hold a polling pause. After a change to the leading columns the
 * document's channel list or history channels are brought up to date.
 */
#include "docbase/resources/ProjectCommandIds.h"
#include "common/resources/UpdateHintIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "project/views/PrjChView.h"

#include "common/calc/DataFormat.h"
#include "docbase/naming/NameSetParam.h"
#include "docview/instrumentdlg/KivUnitMenu.h"
#include "docview/naming/NameSetDlg.h"
#include "framework/core/ServiceSlot.h"
#include "framework/ui/Menu.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/DC.h"
#include "framework/core/Services.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "project/model/UpdateShowChannel.h"
#include "instrument/system/BoxPropaty.h"
#include "project/model/PanelPolling.h"
#include "project/views/ProjectFrame.h"
#include "project/views/ProjectMenus.h"
#include "project/views/pages/PageDrawing.h"

#include <iterator>
#include <memory>

// The choice ranges share one pair of handlers, so a new run of ids needs both its entries here
// and a branch in ChoiceOf. The 2500 and 250 ranges have entries of their own, as ChoiceOf tests
// them apart from the run of range ids.
FW_IMPLEMENT_DYNCREATE(CPrjChView, CProjectBaseView)

FW_BEGIN_COMMANDS(CPrjChView, CProjectBaseView)
    FW_ON_COMMAND(prjcmd::kNames, &CPrjChView::OnName)
    FW_ON_UPDATE(prjcmd::kNames, &CPrjChView::OnUpdateName)
    FW_ON_COMMAND_RANGE(prjcmd::kSetOff, prjcmd::kSet, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kSetOff, prjcmd::kSet, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::kRangeFirst, prjcmd::kRangeLast, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kRangeFirst, prjcmd::kRangeLast, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::kRange2500, prjcmd::kRange2500, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kRange2500, prjcmd::kRange2500, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::kRange250, prjcmd::kRange250, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kRange250, prjcmd::kRange250, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::kLowPassFirst, prjcmd::kLowPassLast, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kLowPassFirst, prjcmd::kLowPassLast, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::kInputModeFirst, prjcmd::kInputModeLast, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kInputModeFirst, prjcmd::kInputModeLast, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::kJunctionFirst, prjcmd::kJunctionLast, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kJunctionFirst, prjcmd::kJunctionLast, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::kFilterKindFirst, prjcmd::kFilterKindLast, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kFilterKindFirst, prjcmd::kFilterKindLast, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::kHighPassFirst, prjcmd::kHighPassLast, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kHighPassFirst, prjcmd::kHighPassLast, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::kBalanceFirst, prjcmd::kBalanceLast, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::kBalanceFirst, prjcmd::kBalanceLast, &CPrjChView::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CPrjChView::OnChoice)
    FW_ON_UPDATE_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CPrjChView::OnUpdateChoice)
FW_END_COMMANDS

namespace {

// These numbers are handed to the box array as attribute codes, so they can't be renumbered here
// alone. The value -1 is kept free for "no column", and kUnitType is an attribute read from a
// channel that has no column. Code 1012 has no name but falls inside the kOption1 to kOption3
// tests.
enum Code : int {
    kOn = 0, kLowPass = 2, kInputMode = 7, kRange = 20, kCoefficient = 24, kUnit = 25, kJunction = 29,
    kFilterKind = 34, kHighPass = 49, kBalance = 50, kName = 1000, kShift = 1001, kRated = 1002,
    kCapacity = 1003, kFormat = 1004, kOption1 = 1011, kOption3 = 1013, kUnitType = -2,
};

// Compared with a channel's kUnitType attribute; a match stops the double-click toggle.
constexpr int kCanUnitType = 8;

// A null upper caption means the column continues the group begun to its left. 係数, for example,
// carries the group caption 校正, and 定格出力, 容量 and シフト follow it with none. The first table entry
// must therefore have an upper caption, and a column without a lower one stands alone.
struct Column {
    int code;
    const char* upper;  // header row 0; nullptr inside a group
    const char* lower;  // header row 1; nullptr: merged over both rows
    bool bold;
};

// Layout 0; layout 1 leaves out the high-pass filter and balance columns.
constexpr Column kColumns[] = {
    {kOn, "SET", nullptr, true},
    {kName, "名前", nullptr, false},
    {kInputMode, "入力ﾓｰﾄﾞ", nullptr, true},
    {kRange, "入力ﾚﾝｼﾞ", nullptr, true},
    {kLowPass, "ﾛｰﾊﾟｽﾌｨﾙﾀ", "周波数\n(Hz)", true},
    {kFilterKind, nullptr, "特性", true},
    {kHighPass, "ﾊｲﾊﾟｽ\nﾌｨﾙﾀ\n(Hz)", nullptr, true},
    {kBalance, "ﾊﾞﾗﾝｽ", nullptr, true},
    {kJunction, "基準接点", nullptr, true},
    {kCoefficient, "校正", "係数", true},
    {kRated, nullptr, "定格出力", true},
    {kCapacity, nullptr, "容量", true},
    {kShift, nullptr, "シフト", false},
    {kUnit, "単位", nullptr, true},
    {kFormat, "ﾌｫｰﾏｯﾄ", nullptr, true},
    {kOption1, "オプション", "Op.Data1", false},
    {1012, nullptr, "Op.Data2", false},
    {kOption3, nullptr, "Op.Data3", false},
};
// 18 entries; layout 1 shows 16 of them, which is why other methods subtract 2.
constexpr int32_t kColumnCount = static_cast<int32_t>(std::size(kColumns));

// Turns a grid column into a table entry. In layout 1 column 5 stays entry 5, column 6 becomes
// entry 8 (基準接点) and column 15 becomes entry 17, the last.
const Column* ColumnAt(int layout, int32_t col)
{
    if (col < 0)
        return nullptr;
    // Layout 1 skips table rows 6 and 7.
    const int32_t index = layout == 1 && col >= 6 ? col + 2 : col;
    // The limit is tested after the shift, so column 16 of layout 1 becomes 18 and yields null
    // instead of reading past the table.
    return index < kColumnCount ? &kColumns[index] : nullptr;
}

// The same three values stand in the mode table of ChoiceOf; a change to one needs the other.
bool IsThermocoupleMode(int mode) { return mode >= 20 && mode <= 22; }

// シフト sits under the same caption but is left out on purpose of these tests: it stays typeable for
// thermocouple channels, where these three get no editor.
bool IsCalibration(int code) { return code == kCoefficient || code == kRated || code == kCapacity; }

} // namespace

CPrjChView::CPrjChView() { m_nContextMenuId = static_cast<int32_t>(kContextMenu); }

int CPrjChView::ColumnCode(int32_t col) const
{
    const Column* c = ColumnAt(m_nLayout, col);
    return c ? c->code : -1;
}

// Searches through ColumnCode, so the answer follows the present layout: the unit is column 13 in
// layout 0 and 11 in layout 1, and the high-pass code gives -1 in layout 1. Callers have to ask
// again after a layout change.
int32_t CPrjChView::CodeColumn(int code) const
{
    const int32_t count = m_nLayout == 1 ? kColumnCount - 2 : kColumnCount;
    for (int32_t col = 0; col < count; ++col)
        if (ColumnCode(col) == code)
            return col;
    return -1;
}

// These columns get the drop button and a menu on double click. The low-pass frequency is missing
// because it is typed into an editor, although menu commands can set it too.
bool CPrjChView::IsChoiceCode(int code)
{
    switch (code) {
    case kOn: case kInputMode: case kRange: case kUnit: case kJunction: case kFilterKind: case kHighPass:
    case kBalance: case kFormat:
        return true;
    default:
        return false;
    }
}

void CPrjChView::Relayout()
{
    // The layout is stored before the grid is looked at, so column codes are right even when there
    // is no style yet to resize.
    m_nLayout = ProjectHost().ShowHighPassColumns() ? 0 : 1;
    CZELGridStyle* style = GetGrid() ? GetGrid()->GetStyle() : nullptr;
    if (!style)
        return;
    const int32_t want = m_nLayout == 0 ? kColumnCount : kColumnCount - 2;
    // A style that already has the wanted column count is left alone, which spares a new
    // ApplyStyle.
    if (style->GetPane(kPaneSheet).m_nCols == want)
        return;
    style->SetColumnCount(want);
    if (m_nLayout == 0)
        style->SetColumnWidths(6, 56, 1);
    GetGrid()->ApplyStyle(true);
}

void CPrjChView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    // The channel table's style has to be in place before Relayout, which changes the column count
    // of whatever style the grid holds; without one it would set m_nLayout only.
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabChannel));
    Relayout();
}

// Hints that break out of the switch end in a redraw of the panes; those that return leave any
// drawing to the method they called. The data, unit-settings and repaint hints don't reach the
// base class.
void CPrjChView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    switch (hint) {
    case kHintHighPassDisplay:
        Relayout();
        // Undo is recorded by column, and a column number changes its meaning with the layout: 6
        // is the high-pass filter in layout 0 and the junction in layout 1. Earlier records would
        // no longer fit, so the buffer is released.
        if (CKIV5980Doc* doc = GetProjectDoc())
            doc->GetUndoBuffer().Release(0);
        break;
    case kHintConnectionChanged:
        // Other control units may have dropped the output, digital or CAN
        // units whose pages are showing.
        if (auto* frame = dynamic_cast<CProjectFrame*>(GetParentFrame()))
            frame->RefreshPageFlags();
        // The base class handles this hint as well, and the panes are still redrawn below.
        CProjectBaseView::OnUpdate(sender, hint, hintObject);
        break;
    case kHintShowChannel:
        if (auto* show = dynamic_cast<CUpdateShowChannel*>(hintObject))
            SelectHintedRow(show->m_channel, show->m_firstColumn, show->m_lastColumn);
        return;
    case kHintDataChanged:
    case kHintUnitSettingsChanged:
    case kHintRepaint:
        break;
    default:
        CProjectBaseView::OnUpdate(sender, hint, hintObject);
        return;
    }
    if (GetGrid() && GetGrid()->GetStyle())
        GetGrid()->RedrawPanes();
}

// ---- texts ---------------------------------------------------------------------------------------

bool CPrjChView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    const Column* c = ColumnAt(m_nLayout, col);
    if (!c)
        return false;
    // The upper row gives an empty text for the later columns of a group, so the group's caption
    // appears once, at its first column.
    if (row == 0) {
        text = c->upper ? c->upper : "";
        return true;
    }
    // For a merged column the lower row repeats the caption only for display. Otherwise it is
    // empty, so 名前 comes out once, from row 0, and not twice.
    if (c->lower)
        text = c->lower;
    else if (display)
        text = c->upper ? c->upper : "";
    else
        text.Empty();
    return true;
}

bool CPrjChView::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || row < 0 || row >= doc->GetBoxArray().GetMeasuringCount())
        return false;
    return GetChannelRowLabel(text, col, row);
}

bool CPrjChView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const int code = ColumnCode(col);
    // The grid may ask for rows beyond the measuring channels; false tells it there is no text,
    // and the box array is not asked for a channel it doesn't count.
    if (!doc || code == -1 || row < 0 || row >= doc->GetBoxArray().GetMeasuringCount())
        return false;
    doc->GetBoxArray().GetChannelDisplayText(code, row, text);
    return true;
}

bool CPrjChView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    const int code = ColumnCode(col);
    // These columns are set by menu or double click and offer no text to edit. The list is shorter
    // than IsChoiceCode: filter kind, unit and format go on to the editability test of the channel
    // itself.
    switch (code) {
    case -1: case kOn: case kInputMode: case kRange: case kJunction: case kHighPass: case kBalance:
        return false;
    default:
        break;
    }
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || row < 0 || row >= doc->GetBoxArray().GetMeasuringCount() ||
        !doc->GetBoxArray().IsChannelAttrEditable(row, code))
        return false;
    doc->GetBoxArray().GetChannelDisplayText(code, row, text);
    return true;
}

bool CPrjChView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const int code = ColumnCode(col);
    if (!doc || code == -1 || row < 0 || row >= doc->GetBoxArray().GetMeasuringCount())
        return false;
    // The polling worker reads these settings.
    CPollingPause pause;
    // The view passes itself along only for text from an editor; pastes, names and other callers
    // pass null. The pause above lives until this call has returned.
    return doc->SetChannelText(code, col, row, text, fromEditor ? this : nullptr);
}

// ---- colours -------------------------------------------------------------------------------------

bool CPrjChView::IsThermocouple(int32_t row) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && IsThermocoupleMode(static_cast<int>(doc->GetBoxArray().GetChannelValue(row, kInputMode)));
}

// The tests run from weakest to strongest and each may replace the colour before it, so their
// order matters. With no colour set the result is empty and the pane's own colour stays.
std::optional<fw::COLORREF> CPrjChView::CellTextColor(int32_t col, int32_t row) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    const int code = ColumnCode(col);
    if (!doc || code == -1 || row < 0 || row >= doc->GetBoxArray().GetMeasuringCount())
        return std::nullopt;
    CBoxArray& system = doc->GetBoxArray();
    std::optional<fw::COLORREF> color;
    if (!system.IsChannelAttrEditable(row, code))
        color = kGrey;
    // Blue replaces the grey set above, so a switched-on channel shows blue even where the
    // attribute can't be edited.
    if (code == kOn) {
        fw::CString text;
        system.GetChannelDisplayText(code, row, text);
        if (text == "SET")
            color = kBlue;
    }
    // The low-pass filter joins the choice columns here because its value, though typed, is also
    // checked against what the channel allows. The SET column is left out so that its blue is not
    // overwritten.
    if (code == kLowPass || IsChoiceCode(code)) {
        if (code != kOn && !system.IsChannelValueAllowed(row, code, 32768)) {
            fw::CString text;
            system.GetChannelDisplayText(code, row, text);
            // Red letters would not show in an empty unit cell; HasRedBackground marks that case
            // instead, and the two conditions have to stay matched.
            if (!(code == kUnit && text.IsEmpty()))
                color = kRed;
        }
    }
    // Calibration codes are not choice codes, so the red test never touches them. For a
    // thermocouple channel this replaces at most the grey from the first test.
    if (IsCalibration(code) && IsThermocouple(row))
        color = kLightGrey;
    return color;
}

bool CPrjChView::HasRedBackground(int32_t col, int32_t row) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || ColumnCode(col) != kUnit || row < 0 || row >= doc->GetBoxArray().GetMeasuringCount())
        return false;
    fw::CString text;
    doc->GetBoxArray().GetChannelDisplayText(kUnit, row, text);
    return text.IsEmpty() && !doc->GetBoxArray().IsChannelValueAllowed(row, kUnit, 32768);
}

// Text colour and background are decided separately: a cell may get either, both or neither, and
// fields without a decision keep what the caller put in.
void CPrjChView::GetSheetCellFormat(CellFormat& format, int32_t col, int32_t row)
{
    if (const auto color = CellTextColor(col, row)) {
        format.nFlags |= kCellUseTextColor;
        format.bSysTextColor = 0;
        format.crText = *color;
    }
    if (HasRedBackground(col, row)) {
        // A format with the system's text colour fills no background.
        format.bSysTextColor = 0;
        format.nFlags |= kCellFillBack;
        format.crBack = kRed;
    }
}

// Called for one header cell at a time, yet it works out the whole merged block that the cell
// belongs to. Cells of one group arrive at the same first and last column, so the block is the
// same whichever of them is drawn.
void CPrjChView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    WhitenForPrint(cell);
    const int32_t col = cell.m_nCol;
    const Column* c = ColumnAt(m_nLayout, col);
    const CZELGridPane* pane = GetGrid()->GetPane(kIndexColumnHeader);
    // Without a device context, a pane or a table entry, and for rows below the two caption rows,
    // the base class draws the cell.
    if (!c || !pane || !cell.m_pDC || cell.m_nRow > 1) {
        CProjectBaseView::DrawColumnHeaderCell(cell);
        return;
    }
    const bool printing = cell.m_pDC->IsPrinting();
    const int32_t printRight = printing ? GetPrintCellsRect().Width() : 0;
    // Printed captions keep the header's own font.
    const int32_t kBold = printing ? 0 : 600;
    if (!c->lower) {
        // A caption of its own fills both header rows.
        prjpage::DrawMergedBlock(cell, pane, col, col, 0, 1, c->upper, printRight, c->bold ? kBold : 0);
        return;
    }
    if (cell.m_nRow == 1) {
        prjpage::DrawMergedBlock(cell, pane, col, col, 1, 1, c->lower, printRight, c->bold ? kBold : 0);
        return;
    }
    // A group's caption runs over the upper row of all its columns.
    int32_t first = col;
    // Walks left to the column that holds the group's caption. For 容量 in layout 0 it goes from 11
    // to 9; the loop can't run off the table because column 0 has a caption.
    while (first > 0 && !ColumnAt(m_nLayout, first)->upper)
        --first;
    int32_t last = col;
    // Walks right while columns have a lower caption and no upper one. From 9 in layout 0 it
    // reaches 12 and stops at 単位, which has no lower caption; the last group stops at the null
    // entry behind the table.
    for (const Column* next = ColumnAt(m_nLayout, last + 1); next && next->lower && !next->upper;
         next = ColumnAt(m_nLayout, last + 1))
        ++last;
    const Column* head = ColumnAt(m_nLayout, first);
    prjpage::DrawMergedBlock(cell, pane, first, last, 0, 0, head->upper, printRight, head->bold ? kBold : 0);
}

void CPrjChView::DrawTagCell(CZELDrawCell& cell) { DrawChannelCornerCell(cell); }

void CPrjChView::DrawRowHeaderCell(CZELDrawCell& cell) { DrawSystemChannelRowHeaderCell(cell); }

void CPrjChView::DrawSheetCell(CZELDrawCell& cell) { DrawSystemChannelSheetCell(cell); }

// ---- editing -------------------------------------------------------------------------------------

bool CPrjChView::CanEditCell(int32_t firstCol, int32_t lastCol)
{
    // During a measurement only the name and option columns may change, and every column of the
    // range must be one of them. A range from 名前 to 入力ﾓｰﾄﾞ is therefore refused as a whole.
    if (!IsMeasuringProject())
        return true;
    for (int32_t col = firstCol; col <= lastCol; ++col) {
        const int code = ColumnCode(col);
        if (code != kName && !(code >= kOption1 && code <= kOption3))
            return false;
    }
    return true;
}

// Decides from the column, the channel's input mode and, for key entry, the first character.
// Choice columns end as none, since their values come from menus.
CPrjChView::EditorKind CPrjChView::EditorFor(int code, int32_t row, unsigned ch, bool byKey) const
{
    if (code == kName)
        return EditorKind::text;
    if (IsCalibration(code) && IsThermocouple(row))
        return EditorKind::none;
    const bool numeric = code == kLowPass || IsCalibration(code) || code == kShift ||
                         (code >= kOption1 && code <= kOption3);
    if (!numeric)
        return EditorKind::none;
    if (byKey) {
        const bool digit = ch >= '0' && ch <= '9';
        const bool extra = CZELDegitEditWnd::IsAllowedChar(ch, "+-.eE");
        // A key opens the low-pass editor only if it is a digit. The other numeric columns also
        // accept a zero character and the sign, point and exponent characters. Opening by mouse
        // skips this test.
        if (code == kLowPass ? !digit : !(digit || ch == 0 || extra))
            return EditorKind::none;
    }
    return EditorKind::numeric;
}

// Shared by mouse and key entry. A null result means that no editor opens, be it for a locked
// page, a column closed during measurement or an unsuitable key.
CZELGridRichWnd* CPrjChView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                        unsigned ch, unsigned key, bool byKey)
{
    const CCellIndices cur = pane->GetCurrentCell();
    const int code = ColumnCode(cur.col);
    if (!CanEdit() || !CanEditCell(cur.col, cur.col))
        return nullptr;
    std::unique_ptr<CZELGridRichWnd> editor;
    switch (EditorFor(code, cur.row, ch, byKey)) {
    case EditorKind::none:
        return nullptr;
    case EditorKind::text:
        editor = std::make_unique<CZELGridRichWnd>();
        break;
    case EditorKind::numeric: {
        auto digits = std::make_unique<CZELDegitEditWnd>();
        digits->SetAllowedChars(code == kLowPass ? "-" : "+-.eE");
        editor = std::move(digits);
        break;
    }
    }
    if (byKey)
        editor->CreateForKey(pane, rect, text, ch, key, 0);
    else
        editor->CreateForMouse(pane, rect, text, 0);
    // Ownership passes to the caller here; until then the unique_ptr frees the editor if creation
    // throws.
    return editor.release();
}

CZELGridRichWnd* CPrjChView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                              fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CPrjChView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                    const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

void CPrjChView::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint screen)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const int code = ColumnCode(col);
    if (!doc || code < 0)
        return;
    // Only SET, junction and balance toggle on a double click; the remaining choice columns open
    // their menu.
    if (code != kOn && code != kJunction && code != kBalance) {
        // Typed columns have no menu.
        if (IsChoiceCode(code))
            OnDropDown(col, row, screen);
        return;
    }
    // Toggling is refused for any column while measuring, so it needs no CanEditCell.
    if (IsMeasuringProject() || doc->IsEditLocked())
        return;
    const CCellIndices cur = GetGrid()->GetSheetPane()->GetCurrentCell();
    RecordSelection(kUndoColumn, col);
    if (static_cast<int>(doc->GetBoxArray().GetChannelValue(cur.row, kUnitType)) == kCanUnitType)
        return;
    // The current cell alone decides the new value, which then goes to the whole selection: if it
    // holds 1 the selected rows become 0, with any other value they become 1. Rows that differed
    // before end up alike.
    const double value = doc->GetBoxArray().GetChannelValue(cur.row, code) == 1 ? 0 : 1;
    SetSelectionAttributeValue(col, code, value);
}

// Only shows the menu. The chosen item comes back as a command, through OnChoice or, for units,
// OnCmdMsg, and is written there.
void CPrjChView::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    const int code = ColumnCode(col);
    if (!CanEditCell(col, col))
        return;
    switch (code) {
    case kOn: OpenCellMenu(prjmenu::kSet, col, row); break;
    case kInputMode: OpenCellMenu(prjmenu::kInputMode, col, row); break;
    case kRange: OpenCellMenu(prjmenu::kRange, col, row); break;
    case kJunction: OpenCellMenu(prjmenu::kJunction, col, row); break;
    case kFilterKind: OpenCellMenu(prjmenu::kFilterKind, col, row); break;
    case kHighPass: OpenCellMenu(prjmenu::kHighPass, col, row); break;
    case kBalance: OpenCellMenu(prjmenu::kBalance, col, row); break;
    // OnCmdMsg loads the same menu to turn an id back into its unit text, so both must use
    // kUnitMenu.
    case kUnit: {
        CKivUnitMenu units;
        units.LoadUnits(tablecmd::kUnitMenu);
        TrackCellMenu(units, col, row);
        break;
    }
    case kFormat: {
        // This menu is not a resource but is filled from the format list each time it opens; if
        // the popup can't be created, nothing is shown.
        fw::CMenu formats;
        if (!formats.CreatePopupMenu())
            return;
        for (const CDataFormat::MenuItem& item : CDataFormat::DefaultMenuItems())
            formats.AppendMenu(fw::MF_STRING, item.command, item.text);
        TrackCellMenu(formats, col, row);
        break;
    }
    default:
        break;
    }
}

void CPrjChView::OnCurrentCellChanged()
{
    CProjectBaseView::OnCurrentCellChanged();
    CZELGridStyle* style = GetGrid() ? GetGrid()->GetStyle() : nullptr;
    if (!style)
        return;
    const CCellIndices cur = GetGrid()->GetSheetPane()->GetCurrentCell();
    // The flag belongs to the format of the whole sheet pane, not to one cell, so it must be set
    // or cleared on each move of the current cell. The other flags are kept.
    uint32_t& flags = style->GetPane(kPaneSheet).m_format.nFlags;
    if (IsChoiceCode(ColumnCode(cur.col)))
        flags |= kCellDropButton;
    else
        flags &= ~static_cast<uint32_t>(kCellDropButton);
}

void CPrjChView::ClearRange(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return;
    // One pause spans the whole loop, so polling doesn't resume between two cells of the range.
    CPollingPause pause;
    for (int32_t col = firstCol; col <= lastCol; ++col)
        for (int32_t row = firstRow; row <= lastRow; ++row)
            doc->SetChannelText(ColumnCode(col), col, row, fw::CString(), nullptr);
    // Columns 0 and 1 are SET and the name in both layouts. The history channels are refreshed
    // when the cleared range lies entirely within them.
    if (firstCol <= 1 && lastCol <= 1)
        doc->RefreshHistoryChannels(false);
}

void CPrjChView::OnUndone(const CCellRange& range)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return;
    // An undone SET column rebuilds the channels; a range that includes the name column refreshes
    // the history channels. Range 0 to 0 does the first, 1 to 1 the second and 0 to 3 both.
    if (range.left <= 0)
        doc->RebuildChannels();
    if (range.left <= 1 && range.right > 0)
        doc->RefreshHistoryChannels(false);
}

// ---- choice commands -----------------------------------------------------------------------------

bool CPrjChView::ChoiceOf(unsigned id, Choice& choice) const
{
    // The first control unit's values of the menus' items, by item index.
    static constexpr int ranges[] = {600, 1000, 1300, 5000, 10000, 20000, 2500, 250};
    // The tables here are indexed by the id's distance from the first id of its run, so their
    // order must follow the ids. The fourth input-mode item, for instance, gives 21, a
    // thermocouple mode.
    static constexpr int lowPass[] = {0, 30, 100, 300, 1000};
    static constexpr int modes[] = {146, 16, 33, 21, 22, 20};
    static constexpr int balance[] = {1, 0};
    static constexpr const char* highPass[] = {"PASS", "0.2", "1.0"};
    // Fills the choice and reports whether the present layout has its column. In layout 1
    // high-pass and balance ids thus give false, which disables their menu items and makes
    // OnChoice ignore them.
    auto set = [&](int code, double value) {
        choice.code = code;
        choice.col = CodeColumn(code);
        choice.value = value;
        return choice.col >= 0;
    };
    if (id >= prjcmd::kSetOff && id <= prjcmd::kSet)
        return set(kOn, id - prjcmd::kSetOff);
    if (id >= prjcmd::kRangeFirst && id <= prjcmd::kRangeLast)
        return set(kRange, ranges[id - prjcmd::kRangeFirst]);
    // Entries 6 and 7 of the table are reached only by these two ids.
    if (id == prjcmd::kRange2500)
        return set(kRange, ranges[6]);
    if (id == prjcmd::kRange250)
        return set(kRange, ranges[7]);
    if (id >= prjcmd::kLowPassFirst && id <= prjcmd::kLowPassLast)
        return set(kLowPass, lowPass[id - prjcmd::kLowPassFirst]);
    if (id >= prjcmd::kInputModeFirst && id <= prjcmd::kInputModeLast)
        return set(kInputMode, modes[id - prjcmd::kInputModeFirst]);
    if (id >= prjcmd::kJunctionFirst && id <= prjcmd::kJunctionLast)
        return set(kJunction, id - prjcmd::kJunctionFirst);
    if (id >= prjcmd::kFilterKindFirst && id <= prjcmd::kFilterKindLast)
        return set(kFilterKind, id - prjcmd::kFilterKindFirst);
    // The balance table runs the other way round from SET: the first id gives 1 and the second 0.
    if (id >= prjcmd::kBalanceFirst && id <= prjcmd::kBalanceLast)
        return set(kBalance, balance[id - prjcmd::kBalanceFirst]);
    if (id >= prjcmd::kHighPassFirst && id <= prjcmd::kHighPassLast) {
        // This choice carries both forms: OnChoice writes the text, while OnUpdateChoice compares
        // the number. The second item has the text 0.2 and the value 20.
        choice.text = highPass[id - prjcmd::kHighPassFirst];
        // Compared in hundredths of a hertz.
        static constexpr int hundredths[] = {0, 20, 100};
        return set(kHighPass, hundredths[id - prjcmd::kHighPassFirst]);
    }
    if (id >= tablecmd::kFirstFormat && id <= tablecmd::kLastFormat)
        return set(kFormat, MainFormatTable().GetFormatCode(id));
    return false;
}

void CPrjChView::OnChoice(unsigned id)
{
    Choice choice;
    if (!ChoiceOf(id, choice) || !CanEdit())
        return;
    // The record must be made before the values change, as it keeps what undo brings back.
    RecordSelection(kUndoColumn, choice.col);
    // Text takes precedence; among the choices made by ChoiceOf only the high-pass filter has one.
    if (!choice.text.IsEmpty())
        SetSelectionAttributeText(choice.col, choice.code, choice.text);
    else
        SetSelectionAttributeValue(choice.col, choice.code, choice.value);
}

void CPrjChView::OnUpdateChoice(fw::CCmdUI* ui)
{
    Choice choice;
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || !ChoiceOf(ui->m_nID, choice) || !CanEditCell(choice.col, choice.col)) {
        ui->Enable(false);
        return;
    }
    const CCellRange sel = GetGrid()->GetSelection();
    // An item is offered only when its column lies within the selection, so a command can't change
    // a column the user has not selected.
    if (choice.col < sel.left || choice.col > sel.right) {
        ui->SetCheck(0);
        ui->Enable(false);
        return;
    }
    CBoxArray& system = doc->GetBoxArray();
    bool enable = !doc->IsEditLocked();
    bool all = true;
    // One channel that doesn't allow the value disables the item, and one with another value
    // removes the check mark. With rows at 1000, 1000 and 5000 the item for 1000 is unchecked, but
    // enabled if all three allow it.
    for (int32_t row = sel.top; row <= sel.bottom && row < system.GetMeasuringCount(); ++row) {
        if (!system.IsChannelValueAllowed(row, choice.code, static_cast<int>(choice.value)))
            enable = false;
        if (system.GetChannelValue(row, choice.code) != choice.value)
            all = false;
    }
    ui->Enable(enable);
    ui->SetCheck(all ? 1 : 0);
}

void CPrjChView::OnEditPaste()
{
    // With a cell editor open the paste belongs to its text and not to the grid.
    if (GetGrid()->GetActiveEditor()) {
        CProjectBaseView::OnEditPaste();
        return;
    }
    CKIV5980Doc* doc = GetProjectDoc();
    CPollingPause pause;
    fw::CWaitCursor wait;
    // Recorded as a block before pasting, since the paste may cover several columns.
    RecordSelection(kUndoBlock);
    if (!GetGrid()->PasteFromClipboard())
        return;
    // The selection is read only after the paste, and its left edge picks the follow-up: from
    // column 0 the channels are rebuilt, while for the name column alone refreshing the history
    // channels is enough.
    const CCellRange sel = GetGrid()->GetSelection();
    if (sel.left == 0)
        doc->RebuildChannels();
    else if (sel.left <= 1 && sel.right <= 1)
        doc->RefreshHistoryChannels(false);
    NotifySelectionColumns();
}

void CPrjChView::OnFillDown()
{
    CProjectBaseView::OnFillDown();
    const CCellRange sel = GetGrid()->GetSelection();
    const int32_t unit = CodeColumn(kUnit);
    // Rebuilds when the filled columns touch SET or the name, or include the unit. In layout 0,
    // where the unit is 13, a fill over 10 to 14 rebuilds and one over 10 to 12 does not.
    const bool list = (sel.left <= 1) || (sel.left <= unit && unit <= sel.right);
    if (list)
        GetProjectDoc()->RebuildChannels();
}

// ---- unit commands -------------------------------------------------------------------------------

bool CPrjChView::OnCmdMsg(unsigned id, int code, fw::CCmdUI* ui, fw::CmdHandlerInfo* info)
{
    // Takes the 41 ids from kFirstUnit on, for commands and their menu updates only; other
    // messages go on to the base class and its command tables.
    if (id < tablecmd::kFirstUnit || id >= tablecmd::kFirstUnit + kUnitCount ||
        (code != fw::CN_COMMAND && code != fw::CN_UPDATE_COMMAND_UI))
        return CProjectBaseView::OnCmdMsg(id, code, ui, info);
    // With info given the caller only asks whether a handler exists, so nothing is executed.
    if (info)
        return true;
    CKIV5980Doc* doc = GetProjectDoc();
    const int32_t col = CodeColumn(kUnit);
    const CCellRange sel = GetGrid()->GetSelection();
    const bool inSelection = doc && col >= sel.left && col <= sel.right;
    CKivUnitMenu menu;
    menu.LoadUnits(tablecmd::kUnitMenu);
    const fw::CString unit = menu.GetUnitText(id);
    if (code == fw::CN_UPDATE_COMMAND_UI) {
        if (!ui)
            return true;
        // Starting from inSelection also guards the loop: without a document it is false, and the
        // condition ends before the document is used.
        bool all = inSelection;
        for (int32_t row = sel.top; all && row <= sel.bottom && row < doc->GetBoxArray().GetMeasuringCount(); ++row) {
            fw::CString text;
            doc->GetBoxArray().GetChannelDisplayText(kUnit, row, text);
            all = text == unit;
        }
        ui->Enable(inSelection && !doc->IsEditLocked() && CanEditCell(col, col));
        ui->SetCheck(all ? 1 : 0);
        return true;
    }
    // The command counts as handled even when nothing is set, so it is not passed on to another
    // target.
    if (!inSelection || !CanEdit())
        return true;
    RecordSelection(kUndoColumn, col);
    // An open editor receives the unit at its own text instead of the selected cells being
    // overwritten.
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor())
        editor->InsertMarkupText(unit);
    else
        SetSelectionAttributeText(col, kUnit, unit);
    return true;
}

// ---- naming --------------------------------------------------------------------------------------

void CPrjChView::OnUpdateName(fw::CCmdUI* ui)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    const int32_t nameCol = CodeColumn(kName);
    // Numbering needs at least two selected rows, hence top strictly less than bottom. OnName
    // repeats the same conditions before it opens the dialog.
    ui->Enable(doc && !doc->IsEditLocked() && sel.left <= nameCol && sel.right >= nameCol && sel.top < sel.bottom);
}

void CPrjChView::OnName()
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    const int32_t nameCol = CodeColumn(kName);
    if (!doc || doc->IsEditLocked() || sel.left > nameCol || sel.right < nameCol || sel.top >= sel.bottom)
        return;
    CNameSetDlg dlg(this);
    CNameSetParam local;
    // With a program record the dialog's settings are read from that record afterwards; without
    // one they live in the local object and end with this call.
    INameSetRecord* record = ProgramNameSetRecord();
    if (!record)
        dlg.SetTarget(&local);
    if (dlg.DoModal() != fw::IDOK)
        return;
    CNameSetParam& param = record ? record->GetNameSetParam() : local;
    // Recorded only after OK, so a cancelled dialog leaves no undo step.
    RecordSelection(kUndoBlock);
    // The start number is parsed once before the loop; each MakeNextName call then supplies the
    // next name, so rows must be visited from top to bottom.
    param.ParseStartNumber();
    for (int32_t row = sel.top; row <= sel.bottom && row < doc->GetBoxArray().GetMeasuringCount(); ++row) {
        fw::CString name;
        param.MakeNextName(name);
        SetSheetText(row, nameCol, name, 0);
    }
    // The names were written one by one with a null sender; the rebuild, the column notice, the
    // modified flag and the redraw follow once for the whole run.
    doc->RebuildChannels();
    doc->NotifyColumnsChanged(this, sel.left, sel.right, 0, true);
    doc->SetModifiedFlag(true);
    GetGrid()->RedrawPanes();
}
