/*
 * The page shows and edits units of one type, eleven rows each, in a five-column grid. BuildRows
 * scans the document's measuring channels and stores each unit's first channel and the end row of
 * each box; RowChannel and GetRowUnit use that list to turn a row into a channel and its unit.
 * Typed text arrives through SetSheetText, menu choices through OnChoice and SetSelection, and
 * both end in SetRowText or SetRowValue. The stored lists are a snapshot, so they must be rebuilt
 * when the connection changes, before rows are drawn or written again.
 */
#include "project/views/Prj465View.h"

#include "common/resources/UpdateHintIds.h"
#include "docbase/doc/UpdateHints.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Gdi.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/unit/KivUnit.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"
#include "project/views/ProjectMenus.h"
#include "project/views/pages/PageDrawing.h"

#include <algorithm>

// One pair of map entries spans the range ids and the level ids together, so both kinds reach
// OnChoice and OnUpdateChoice, and ChoiceOf has to tell them apart.
FW_IMPLEMENT_DYNCREATE(CPrj465View, CProjectBaseView)

FW_BEGIN_COMMANDS(CPrj465View, CProjectBaseView)
    FW_ON_COMMAND_RANGE(prjcmd::k465InputFirst, prjcmd::k465InputLast, &CPrj465View::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::k465InputFirst, prjcmd::k465InputLast, &CPrj465View::OnUpdateChoice)
    FW_ON_COMMAND_RANGE(prjcmd::k465RangeFirst, prjcmd::k465LevelLast, &CPrj465View::OnChoice)
    FW_ON_UPDATE_RANGE(prjcmd::k465RangeFirst, prjcmd::k465LevelLast, &CPrj465View::OnUpdateChoice)
FW_END_COMMANDS

namespace {

// The five positive codes are the settings behind the columns. kUnitTypeCode belongs to no column;
// BuildRows uses it to read a channel's unit type.
enum Code : int { kInput = 37, kRange = 38, kLevelMode = 39, kHigh = 40, kLow = 41, kUnitTypeCode = -2 };

// Indexed by sheet column. The order must agree with the header texts, and the first three with
// the menus in OnDropDown.
constexpr int kCodes[] = {kInput, kRange, kLevelMode, kHigh, kLow};
constexpr int32_t kColumns = 5;
// The input-mode value at which IsTyped opens the range column to typing.
constexpr int kCountUnsigned = 101;
// The level-mode value at which the H and L level cells can be typed.
constexpr int kThresholdFree = 0;
// Within a unit, rows 0 to 3 are the single inputs, rows 4 to 6 the combined ones, and rows 7 to
// 10 the digital inputs, which begin at kBitRow.
constexpr int kPulseRows = 4;
constexpr int kBitRow = 7;
constexpr fw::COLORREF kGrey = fw::RGB(125, 125, 125);
constexpr fw::COLORREF kRed = fw::RGB(255, 0, 0);

// The stored values of the input-mode menu's items.
constexpr int kInputValues[] = {100, 101, 102, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// Indexed by the distance of the command id from k465RangeFirst, so the table and the id range
// must keep the same length and order.
constexpr int kRangeValues[] = {100, 500, 1000, 5000, 10000, 50000, 100000};

// Texts for rows 4 to 6 of a unit, indexed by the row less kPulseRows.
constexpr const char* kFunctionTexts[] = {"PULSE1(A)+2(B)", "PULSE3(A)+4(B)", "PULSE1(A)+2(B)+3(Z)"};

} // namespace

CPrj465View::CPrj465View() { m_nContextMenuId = static_cast<int32_t>(prjmenu::k465Context); }

int CPrj465View::ColumnCode(int32_t col) { return col >= 0 && col < kColumns ? kCodes[col] : -1; }

// Two units in one box followed by one in the next give per-box counts 2 and 1, so m_boxRows
// becomes 22 and 33: each entry is the row just past the box's last one. Both lists are emptied
// first, so repeated calls do not pile up.
void CPrj465View::BuildRows()
{
    m_firstChannels.clear();
    m_boxRows.clear();
    CKIV5980Doc* doc = GetProjectDoc();
    std::vector<int> perBox;
    int lastBox = -1;
    if (doc) {
        CBoxArray& system = doc->GetBoxArray();
        // The step of eight tests only the first channel of each group, which relies on units
        // starting at multiples of eight.
        for (int channel = 0; channel < system.GetMeasuringCount(); channel += 8) {
            if (static_cast<int>(system.GetChannelValue(channel, kUnitTypeCode)) != kUnitType)
                continue;
            // Room for ten units, as the stored page allows.
            if (static_cast<int>(m_firstChannels.size()) >= kMaxUnits)
                break;
            m_firstChannels.push_back(static_cast<int16_t>(channel));
            // Units are grouped by comparing with the previous box only, so the units of a box
            // must be adjacent in channel order to share one count.
            const int box = system.GetMapEntry(channel).box;
            if (box != lastBox) {
                perBox.push_back(0);
                lastBox = box;
            }
            ++perBox.back();
        }
    }
    int rows = 0;
    for (int count : perBox) {
        rows += count * kRowsPerUnit;
        m_boxRows.push_back(static_cast<int16_t>(rows));
    }
    // Without any unit the page keeps one block of eleven rows. m_firstChannels stays empty, so
    // RowChannel answers -1 for them and they show no values.
    m_nUnitCount = std::max<int32_t>(1, static_cast<int32_t>(m_firstChannels.size()));
    if (m_boxRows.empty())
        m_boxRows.push_back(kRowsPerUnit);
    if (CZELGridStyle* style = GetGrid() ? GetGrid()->GetStyle() : nullptr) {
        style->SetRowCount(m_nUnitCount * kRowsPerUnit);
        GetGrid()->ApplyStyle(false);
    }
}

// Rows 7 to 10 share the unit's eighth channel, hence the cap at 7. With a second unit starting at
// channel 16, row 20 is unit 1, inner row 9, and so channel 16 + 7 = 23.
int CPrj465View::RowChannel(int32_t row) const
{
    // Division rounds toward zero, so row -1 would otherwise count as unit 0 and give the channel
    // before it.
    if (row < 0)
        return -1;
    const size_t unit = static_cast<size_t>(row / kRowsPerUnit);
    if (unit >= m_firstChannels.size())
        return -1;
    return m_firstChannels[unit] + std::min(row % kRowsPerUnit, kBitRow);
}

// Goes from row to channel, from channel to box through the system map, and from there to the unit
// inside the box's meter. Callers here test RowChannel first where a row without a unit is normal,
// because this method throws for it.
CKivUnit* CPrj465View::GetRowUnit(int32_t row) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    const int channel = RowChannel(row);
    if (!doc || channel < 0 || channel >= doc->GetBoxArray().GetMapSize())
        throw fw::CInvalidArgException();
    CBoxArray& system = doc->GetBoxArray();
    const tagBOXCH entry = system.GetMapEntry(channel);
    const CBoxPropaty* box = system.GetBox(entry.box);
    if (!box || !box->GetMeter())
        throw fw::CInvalidArgException();
    // The box field of the channel reference serves here as the unit's index within the meter, not
    // as a system box number.
    return box->GetMeter()->GetUnit(box->GetChannelRef(entry.ch).box);
}

// The unit is addressed by the row within it, 0 to 10, not by channel, which would not tell the
// four digital inputs apart. A refused text returns before the document is marked modified.
bool CPrj465View::SetRowText(int code, int32_t col, int32_t row, const fw::CString& text, bool notify)
{
    CKivUnit* unit = RowChannel(row) >= 0 ? GetRowUnit(row) : nullptr;
    if (!unit || !unit->SetText(row % kRowsPerUnit, code, text.c_str()))
        return false;
    CKIV5980Doc* doc = GetProjectDoc();
    doc->SetModifiedFlag(true);
    // Only a change of input mode or range needs the recalculation. It takes entry.ch, the
    // channel's number inside its box, not the system channel.
    if (code == kInput || code == kRange) {
        const tagBOXCH entry = doc->GetBoxArray().GetMapEntry(RowChannel(row));
        doc->GetBoxArray().GetBox(entry.box)->RecalcChannelTank(entry.ch);
    }
    // Callers that write many rows pass false here, so that the other views are not told once per
    // row.
    if (notify) {
        CPollingPause pause;
        doc->NotifyColumnsChanged(this, col, col, 0, true);
    }
    return true;
}

// Numeric counterpart of SetRowText with the same order of steps: write, mark modified,
// recalculate, notify. Menu choices reach it through SetSelectionAttributeValue.
bool CPrj465View::SetRowValue(int code, int32_t col, int32_t row, double value, bool notify)
{
    CKivUnit* unit = RowChannel(row) >= 0 ? GetRowUnit(row) : nullptr;
    if (!unit || !unit->SetValue(row % kRowsPerUnit, code, value))
        return false;
    CKIV5980Doc* doc = GetProjectDoc();
    doc->SetModifiedFlag(true);
    if (code == kInput || code == kRange) {
        const tagBOXCH entry = doc->GetBoxArray().GetMapEntry(RowChannel(row));
        doc->GetBoxArray().GetBox(entry.box)->RecalcChannelTank(entry.ch);
    }
    if (notify) {
        CPollingPause pause;
        doc->NotifyColumnsChanged(this, col, col, 0, true);
    }
    return true;
}

void CPrj465View::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabDigitalIO));
    // Must follow SetGridStyle, because the row count is written into the grid's current style;
    // without a style BuildRows skips that step.
    BuildRows();
}

// A connection change may alter which units exist, so it rebuilds the lists after the base class
// has handled it. A data change only repaints and does not reach the base class. Other hints go
// straight to the base class.
void CPrj465View::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    if (hint == kHintConnectionChanged) {
        CProjectBaseView::OnUpdate(sender, hint, hintObject);
        BuildRows();
        GetGrid()->RedrawPanes();
        return;
    }
    if (hint == kHintDataChanged) {
        // The cast gives null for a missing or different hint object, and then nothing is
        // repainted; data of another document is ignored too.
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        if (data && data->m_pDocument == GetDocument())
            GetGrid()->RedrawPanes();
        return;
    }
    CProjectBaseView::OnUpdate(sender, hint, hintObject);
}

// ---- texts ---------------------------------------------------------------------------------------

bool CPrj465View::GetTagText(fw::CString& text, int32_t col, int32_t row, int display)
{
    static constexpr const char* lower[] = {"CH", "Unit", "Unit", "ch.", "機能"};
    if (col < 0 || col > 4)
        return false;
    // The upper corner row already holds "CH", so the lower cell of column 0 is filled only when
    // the text is wanted for display.
    if (row == 0)
        text = col == 0 ? "CH" : "測定器";
    else if (col == 0 && !display)
        text.Empty();
    else
        text = lower[col];
    return true;
}

bool CPrj465View::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    // A null entry marks a column whose title covers both header rows. Its lower cell repeats the
    // title for display and is otherwise left blank.
    static constexpr const char* lower[] = {nullptr, nullptr, "モード", "Hレベル(mV)", "Lレベル(mV)"};
    static constexpr const char* upper[] = {"入力ﾓｰﾄﾞ", "入力ﾚﾝｼﾞ", "閾値", "閾値", "閾値"};
    if (col < 0 || col >= kColumns)
        return false;
    if (row == 0)
        text = upper[col];
    else if (lower[col])
        text = lower[col];
    else
        text = display ? upper[col] : "";
    return true;
}

void CPrj465View::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    static constexpr prjpage::HeaderColumn kHeader[] = {
        {"入力ﾓｰﾄﾞ", nullptr}, {"入力ﾚﾝｼﾞ", nullptr}, {"閾値", "モード"}, {nullptr, "Hレベル(mV)"}, {nullptr, "Lレベル(mV)"}};
    DrawTwoRowColumnHeader(cell, kHeader, kColumns, 600, 0);
}

// Column 0 merges the four digital rows into one block, column 1 is drawn as a block over the
// whole box, and the remaining cells are placed within their unit. Rows without a unit, or a cell
// without a device context, go to the base class.
void CPrj465View::DrawRowHeaderCell(CZELDrawCell& cell)
{
    const int32_t row = cell.m_nRow;
    if (RowChannel(row) < 0 || !cell.m_pDC) {
        CProjectBaseView::DrawRowHeaderCell(cell);
        return;
    }
    const int k = row % kRowsPerUnit;
    if (cell.m_nCol == 0 && k >= kBitRow) {
        // The four digital inputs share their channel's number.
        WhitenForPrint(cell);
        fw::CString text;
        GetRowHeaderText(text, 0, row, 1);
        // For row 20 the inner row is 9, so the unit starts at 11 and the merged block runs from
        // row 18 to row 21.
        const int32_t unitStart = row - k;
        prjpage::DrawMergedBlock(cell, GetGrid()->GetPane(kIndexRowHeader), 0, 0, unitStart + kBitRow,
                                 unitStart + kRowsPerUnit - 1, text, 0, 0, false);
        // m_boxRows holds the row after each box, so row + 1 is looked up. The box line is tested
        // first because the last row of a box is also the last row of a unit.
        if (std::find(m_boxRows.begin(), m_boxRows.end(), row + 1) != m_boxRows.end())
            DrawBoxEndLine(cell);
        else if (k == kRowsPerUnit - 1)
            DrawCellBottomLine(cell, fw::RGB(0, 0, 0), 0);
        return;
    }
    if (cell.m_nCol != 1) {
        DrawChannelRowHeaderCell(cell, k, kRowsPerUnit, k, kRowsPerUnit);
        return;
    }
    // Finds the box that holds the row. With ends 22 and 33, row 25 gives start 22 and end 33, so
    // it is drawn as position 3 of 11.
    int32_t boxStart = 0;
    int32_t boxEnd = kRowsPerUnit;
    for (int16_t end : m_boxRows) {
        if (row < end) {
            boxEnd = end;
            break;
        }
        boxStart = end;
    }
    DrawChannelRowHeaderCell(cell, row - boxStart, boxEnd - boxStart, k, kRowsPerUnit);
}

bool CPrj465View::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    const int channel = RowChannel(row);
    if (channel < 0)
        return false;
    const int k = row % kRowsPerUnit;
    switch (col) {
    case 0:
        // Channels count from zero inside the program and from one on the page.
        text.Format("%d", channel + 1);
        return true;
    case 1:
    case 2:
        return GetChannelRowLabel(text, col, channel);
    case 3:
        // Inner row 9 reads "8:3" here and "DIGITAL IN3" in column 4, since the digital inputs are
        // numbered within the eighth channel.
        if (k < kBitRow)
            text.Format("%d", k + 1);
        else
            text.Format("%d:%d", 8, k - 6);
        return true;
    case 4:
        if (k < kPulseRows)
            text.Format("FREQ/PULSE%d", k + 1);
        else if (k < kBitRow)
            text = kFunctionTexts[k - kPulseRows];
        else
            text.Format("DIGITAL IN%d", k - 6);
        return true;
    default:
        return false;
    }
}

// The range tests come before GetRowUnit because that throws for a row without a unit, while the
// grid expects a plain false for a cell without text.
bool CPrj465View::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    const int code = ColumnCode(col);
    if (code < 0 || RowChannel(row) < 0)
        return false;
    CKivUnit* unit = GetRowUnit(row);
    if (!unit)
        return false;
    unit->GetText(row % kRowsPerUnit, code, text);
    return true;
}

// The range column is typed in inner rows 4 to 7 only, so the first digital row counts but rows 8
// to 10 do not. The level columns are typed in the first four rows while the level mode is free.
// The answer depends on the unit's present settings and must be asked afresh each time.
bool CPrj465View::IsTyped(int32_t col, int32_t row) const
{
    if (RowChannel(row) < 0)
        return false;
    const int k = row % kRowsPerUnit;
    CKivUnit* unit = GetRowUnit(row);
    if (!unit)
        return false;
    if (col == 1)
        return k >= 4 && k <= kBitRow && static_cast<int>(unit->GetValue(k, kInput)) == kCountUnsigned;
    if (col == 3 || col == 4)
        return k < kPulseRows && static_cast<int>(unit->GetValue(k, kLevelMode)) == kThresholdFree;
    return false;
}

// The input mode has a menu in every row with a unit, the range and level mode only in its first
// four rows. No cell is both typed and a menu cell: in column 1 the rows split at 4.
bool CPrj465View::HasMenu(int32_t col, int32_t row) const
{
    if (RowChannel(row) < 0)
        return false;
    if (col == 0)
        return true;
    return (col == 1 || col == 2) && row % kRowsPerUnit < kPulseRows;
}

// Row comes before column here but after it in IsTyped and GetSheetText; keep the swap when
// editing the calls.
bool CPrj465View::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    if (!IsTyped(col, row))
        return false;
    return GetSheetText(text, col, row, 0);
}

// Typed and other incoming text share this path, and the unit's own SetText decides whether to
// accept it. Only editor input notifies; SetRowText then takes a second CPollingPause inside this
// one, so pauses have to nest.
bool CPrj465View::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    const int code = ColumnCode(col);
    if (code < 0 || RowChannel(row) < 0)
        return false;
    // The polling worker reads these settings.
    CPollingPause pause;
    return SetRowText(code, col, row, text, fromEditor != 0);
}

// Grey for a setting that cannot be edited wins over red for a value that is not allowed;
// otherwise the format is left untouched. Both tests go by channel, so the four digital rows of a
// unit get the same colour.
void CPrj465View::GetSheetCellFormat(CellFormat& format, int32_t col, int32_t row)
{
    const int code = ColumnCode(col);
    const int channel = RowChannel(row);
    if (code < 0 || channel < 0)
        return;
    CBoxArray& system = GetProjectDoc()->GetBoxArray();
    fw::COLORREF color;
    if (!system.IsChannelAttrEditable(channel, code))
        color = kGrey;
    else if (!system.IsChannelValueAllowed(channel, code, 32768))
        color = kRed;
    else
        return;
    format.nFlags |= kCellUseTextColor;
    format.bSysTextColor = 0;
    format.crText = color;
}

// ---- editing -------------------------------------------------------------------------------------

CZELGridRichWnd* CPrj465View::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                         unsigned ch, unsigned key, bool byKey)
{
    // The editor belongs to the pane's current cell, which decides the column and whether typing
    // is possible. A null result means that no editor opens.
    const CCellIndices cur = pane->GetCurrentCell();
    const int code = ColumnCode(cur.col);
    if (!CanEdit() || !IsTyped(cur.col, cur.row))
        return nullptr;
    // The range column adds only a plus sign to the accepted characters; the level columns also
    // take a minus sign, a decimal point and an exponent.
    return MakeNumericEditor(pane, rect, text, code == kRange ? "+" : "+-.eE", ch, key, byKey);
}

CZELGridRichWnd* CPrj465View::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                               fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CPrj465View::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                     const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

void CPrj465View::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint screen)
{
    if (HasMenu(col, row))
        OnDropDown(col, row, screen);
}

void CPrj465View::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    static constexpr unsigned menus[] = {prjmenu::k465Input, prjmenu::k465Range, prjmenu::k465Level};
    // HasMenu is true only for columns 0 to 2, which keeps the index inside the three-entry table.
    if (HasMenu(col, row))
        OpenCellMenu(menus[col], col, row);
}

void CPrj465View::OnCurrentCellChanged()
{
    CProjectBaseView::OnCurrentCellChanged();
    const CCellIndices cur = GetGrid()->GetSheetPane()->GetCurrentCell();
    // Set again on each move, because columns 1 and 2 need the button in a unit's first four rows
    // but not further down.
    SetDropButton(cur.col == 0 || ((cur.col == 1 || cur.col == 2) && cur.row % kRowsPerUnit < kPulseRows));
}

// Clearing writes an empty text to each cell under one pause. Cells outside the columns or units
// are skipped, and a refused write does not stop the rest.
void CPrj465View::ClearRange(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    CPollingPause pause;
    for (int32_t col = firstCol; col <= lastCol; ++col)
        for (int32_t row = firstRow; row <= lastRow; ++row)
            if (ColumnCode(col) >= 0 && RowChannel(row) >= 0)
                SetRowText(ColumnCode(col), col, row, fw::CString(), false);
}

// ---- column setters and commands -----------------------------------------------------------------

template <class Set> bool CPrj465View::SetSelection(int32_t col, Set set)
{
    // Shared loop for text and value changes. One pause covers the writes and the single notice
    // that follows them.
    CPollingPause pause;
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    // The loop ends at the first row without a unit or the first refusal. If rows 3 to 5 are
    // selected and row 4 refuses, row 3 keeps its new value, row 5 is not tried, and the result is
    // still true.
    for (int32_t row = sel.top; row <= sel.bottom && RowChannel(row) >= 0; ++row) {
        if (!set(row))
            break;
        any = true;
    }
    if (any) {
        GetGrid()->RedrawPanes();
        GetProjectDoc()->SetModifiedFlag(true);
        GetProjectDoc()->NotifyColumnsChanged(this, sel.left, sel.right, 0, true);
    }
    return any;
}

// The row offset is ignored, since this page finds its unit from the page row. The writes pass
// false for notify because SetSelection sends one notice.
bool CPrj465View::SetSelectionAttributeText(int32_t col, int code, const fw::CString& text, int)
{
    return SetSelection(col, [&](int32_t row) { return SetRowText(code, col, row, text, false); });
}

bool CPrj465View::SetSelectionAttributeValue(int32_t col, int code, double value, int)
{
    return SetSelection(col, [&](int32_t row) { return SetRowValue(code, col, row, value, false); });
}

// A menu item is enabled only if each selected unit row accepts the value, and checked only if
// each already holds it. One differing row is enough to clear the check mark.
void CPrj465View::UpdateChannelValueCheck(fw::CCmdUI* ui, int32_t col, int code, double value, int)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    if (!doc || !CanEditCell(col, col) || col < sel.left || col > sel.right) {
        ui->SetCheck(0);
        ui->Enable(false);
        return;
    }
    bool enable = !doc->IsEditLocked();
    bool all = true;
    for (int32_t row = sel.top; row <= sel.bottom && RowChannel(row) >= 0; ++row) {
        CKivUnit* unit = GetRowUnit(row);
        const int k = row % kRowsPerUnit;
        if (!unit->CheckValue(k, code, static_cast<int>(value)))
            enable = false;
        if (unit->GetValue(k, code) != value)
            all = false;
    }
    ui->Enable(enable);
    ui->SetCheck(all ? 1 : 0);
}

// The third range id gives column 1, code kRange and value 1000. Level ids need no table: the
// distance from the first id is the stored value, so the first item means kThresholdFree.
bool CPrj465View::ChoiceOf(unsigned id, Choice& choice)
{
    if (id >= prjcmd::k465InputFirst && id <= prjcmd::k465InputLast)
        choice = {0, kInput, static_cast<double>(kInputValues[id - prjcmd::k465InputFirst])};
    else if (id >= prjcmd::k465RangeFirst && id <= prjcmd::k465RangeLast)
        choice = {1, kRange, static_cast<double>(kRangeValues[id - prjcmd::k465RangeFirst])};
    else if (id >= prjcmd::k465LevelFirst && id <= prjcmd::k465LevelLast)
        choice = {2, kLevelMode, static_cast<double>(id - prjcmd::k465LevelFirst)};
    else
        return false;
    return true;
}

void CPrj465View::OnChoice(unsigned id)
{
    Choice choice{};
    if (!ChoiceOf(id, choice) || !CanEdit())
        return;
    // Recorded before the write, so that undo keeps the old values.
    RecordSelection(kUndoColumn, choice.col);
    SetSelectionAttributeValue(choice.col, choice.code, choice.value);
}

void CPrj465View::OnUpdateChoice(fw::CCmdUI* ui)
{
    Choice choice{};
    // An id that falls in none of the three groups is disabled here rather than left to chance.
    if (!ChoiceOf(ui->m_nID, choice)) {
        ui->Enable(false);
        return;
    }
    UpdateChannelValueCheck(ui, choice.col, choice.code, choice.value);
}
