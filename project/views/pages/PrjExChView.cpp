/*
 * Implements the calculation-channel page of a project: a grid whose columns are tanks in the
 * document's calculation settings and whose rows are the calculation channels. Texts are read
 * straight from those tanks, while edits go through the document's SetCalcChannelText and
 * SetCalcChannelValue. After a bulk change, Refresh updates the function column, repaints the
 * panes and notifies the other views. Where a command records undo, it calls RecordSelection
 * before the change, so that the snapshot holds the old contents. Undo reads that snapshot back
 * and stores a reverse one in its place, which makes the next Undo a redo.
 */
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "project/views/pages/PrjExChView.h"

#include "common/calc/DataFormat.h"
#include "common/calc/DataSPSetTank.h"
#include "common/formula/DataCalcuOrder.h"
#include "common/formula/FormulaText.h"
#include "docbase/naming/NameSetParam.h"
#include "docview/instrumentdlg/KivUnitMenu.h"
#include "docview/naming/NameSetDlg.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/Menu.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridArray.h"
#include "grid/model/GridJob.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/FuncDlg.h"
#include "project/views/pages/PageDrawing.h"
#include "project/model/UpdateShowChannel.h"
#include "project/views/pages/PageHints.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

#include <memory>
#include <vector>

// The On/Off handlers turn the command id into the stored value by subtracting kOff, so the order
// and distance of kOff and kOn matter. Unit commands have no entry here, because OnCmdMsg catches
// them before the map is searched.
FW_IMPLEMENT_DYNCREATE(CPrjExChView, CProjectBaseView)

FW_BEGIN_COMMANDS(CPrjExChView, CProjectBaseView)
    FW_ON_COMMAND(tablecmd::kInsertRows, &CPrjExChView::OnInsert)
    FW_ON_UPDATE(tablecmd::kInsertRows, &CPrjExChView::OnUpdateInsert)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CPrjExChView::OnDelete)
    FW_ON_UPDATE(tablecmd::kDeleteRows, &CPrjExChView::OnUpdateDelete)
    FW_ON_COMMAND(prjcmd::kNames, &CPrjExChView::OnAutoName)
    FW_ON_UPDATE(prjcmd::kNames, &CPrjExChView::OnUpdateName)
    FW_ON_COMMAND(prjcmd::kFunctionPaste, &CPrjExChView::OnFunctionPaste)
    FW_ON_UPDATE(prjcmd::kFunctionPaste, &CPrjExChView::OnUpdateFuncPaste)
    FW_ON_COMMAND_RANGE(prjcmd::kOff, prjcmd::kOn, &CPrjExChView::OnOnOff)
    FW_ON_UPDATE_RANGE(prjcmd::kOff, prjcmd::kOn, &CPrjExChView::OnUpdateOnOff)
    FW_ON_COMMAND_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CPrjExChView::OnFormat)
    FW_ON_UPDATE_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CPrjExChView::OnUpdateFormat)
    FW_ON_COMMAND(fw::ID_EDIT_CLEAR, &CPrjExChView::OnClearCells)
    FW_ON_COMMAND(fw::ID_EDIT_CUT, &CPrjExChView::OnCutCells)
FW_END_COMMANDS

namespace {

constexpr int32_t kUndoKind = CUndoBuffer::kDataViewKind;
constexpr int kCalcRows = CKIV5980Doc::kCalcRows;
// Row 0 of the page is this channel in the document's full channel list. Rows must be offset by it
// before they index that list.
constexpr int kFirstCalc = CKivDocBase::kFirstCalcChannel;
// Titles of header row 0. Columns 4 to 6 and 7 to 9 are drawn as merged groups, so only the first
// column of each group carries the title and the others stay blank.
constexpr const char* kUpper[] = {"名前", "関数", "単位", "ﾌｫｰﾏｯﾄ", "アラーム", "", "", "オプション", "", ""};
// Titles of header row 1. A null entry marks a column whose upper title spans both header rows.
constexpr const char* kLower[] = {nullptr, nullptr, nullptr, nullptr, "ON/OFF", "ｱｯﾊﾟｰ", "ﾛﾜｰ",
                                  "Op.Data1", "Op.Data2", "Op.Data3"};

// The group of header row 0 a column belongs to.
void HeaderGroup(int32_t col, int32_t& first, int32_t& last)
{
    // Column 5, for example, gives 4 to 6, so its cell is drawn with the title stored for column
    // 4. A column outside both groups forms a group of its own.
    if (col >= 4 && col <= 6) {
        first = 4;
        last = 6;
    } else if (col >= 7 && col <= 9) {
        first = 7;
        last = 9;
    } else {
        first = last = col;
    }
}

} // namespace

CPrjExChView::CPrjExChView() { m_nContextMenuId = static_cast<int32_t>(kContextMenu); }

void CPrjExChView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabCalc));
}

// The connection and show-channel hints are dealt with completely here and do not reach the base
// class. Other hints are passed on.
void CPrjExChView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    if (hint == kHintConnectionChanged) {
        // Before OnInitialUpdate has set a style there is nothing to redraw with, so the hint is
        // then ignored.
        if (GetGrid()->GetStyle())
            GetGrid()->RedrawPanes();
        return;
    }
    if (hint == kHintShowChannel) {
        // Input channels are shown by the input-channel page.
        auto* show = dynamic_cast<CUpdateShowChannel*>(hintObject);
        // The hint numbers input and calculation channels in one sequence. Subtracting the first
        // calculation channel gives the zero-based row: kFirstCalcChannel + 3 selects row 3. A
        // hint object of another type leaves show null and selects nothing.
        if (show && show->m_channel >= CUpdateShowChannel::kFirstCalcChannel)
            SelectHintedRow(show->m_channel - CUpdateShowChannel::kFirstCalcChannel, show->m_firstColumn,
                            show->m_lastColumn);
        return;
    }
    CProjectBaseView::OnUpdate(sender, hint, hintObject);
}

// Returns null while the view has no project document, so callers test the result before using it.
CDataTankList* CPrjExChView::GetPageTable()
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc ? doc->GetCalcSettings() : nullptr;
}

// Throws for a missing table or a column outside it, where GetSheetText only returns false. Use it
// for columns known to exist.
CDataTankObject* CPrjExChView::GetColumnTank(int32_t col)
{
    CDataTankList* table = GetPageTable();
    if (!table || col < 0 || col >= table->GetSize())
        throw fw::CInvalidArgException();
    return table->GetObjectAt(col);
}

// ---- texts ---------------------------------------------------------------------------------------

bool CPrjExChView::GetTagText(fw::CString& text, int32_t, int32_t, int)
{
    text = prjpage::PageText(207, "NO");
    return true;
}

bool CPrjExChView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    if (col < 0 || col >= kColumns)
        return false;
    // For a column without a lower title, row 1 repeats the upper title when the text is for
    // display and is empty otherwise. That way a caller collecting plain texts does not get the
    // title twice.
    if (row == 0)
        text = kUpper[col];
    else if (kLower[col])
        text = kLower[col];
    else
        text = display ? kUpper[col] : "";
    return true;
}

bool CPrjExChView::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    text = fw::Format("%d", row + 1);
    return true;
}

// Gives the text as shown in the cell, which for a faulty formula is not the text that was
// entered. GetSheetEditText gives the entered one. The two functions take row and column in
// opposite order.
bool CPrjExChView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    CDataTankList* table = GetPageTable();
    // The column is checked against the table's size as well as kColumns, because GetObjectAt is
    // called with it next.
    if (!table || col < 0 || col >= std::min<int32_t>(kColumns, table->GetSize()) || row < 0 || row >= kCalcRows)
        return false;
    CDataTankObject* tank = table->GetObjectAt(col);
    // A row beyond the tank's data is still a valid cell: the text stays empty and the function
    // returns true.
    if (tank && row < tank->GetDataCount())
        tank->GetValueText(row, text, true);
    // A formula whose calculation order reports an error is shown with the error number in front:
    // error 3 on "A+B" reads "Error3:A+B". The prefix exists only in this text and is not stored
    // in the tank.
    if (col == kColFunction && !text.IsEmpty()) {
        CKIV5980Doc* doc = GetProjectDoc();
        auto& channels = doc->GetBoxArray().GetTankList();
        const int16_t index = static_cast<int16_t>(kFirstCalc + row);
        // The index and the channel object are checked first, so GetOrder is only asked about a
        // channel that exists.
        if (index < channels.GetSize() && channels.GetObjectAt(index))
            if (CDataCalcuOrder* order = channels.GetOrder(index); order && order->GetError() != 0)
                text = fw::Format("Error%d:%s", order->GetError(), text.c_str());
    }
    return true;
}

// Reads the tank directly, so an error prefix added by GetSheetText cannot get into an editor and
// be stored as part of the formula.
bool CPrjExChView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    // False means that the cell has no text to edit: formats are chosen from a menu, and functions
    // are locked while the project is measuring. OnFillDown relies on this result to fall back on
    // the shown text.
    if (col == kColFormat || (col == kColFunction && IsMeasuringProject()))
        return false;
    CDataTankList* table = GetPageTable();
    if (!table || col < 0 || col >= kColumns || row < 0 || row >= kCalcRows)
        return false;
    text.Empty();
    CDataTankObject* tank = table->GetObjectAt(col);
    if (tank && row < tank->GetDataCount())
        tank->GetValueText(row, text, true);
    return true;
}

// This view is passed to the document only for input from a cell editor. Bulk callers such as
// OnFillDown pass 0 and refresh once after their loop.
bool CPrjExChView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && doc->SetCalcChannelText(col, row, text, fromEditor ? this : nullptr);
}

// Searches upward from the bottom row and returns the first row with content in the given columns,
// or -1 when there is none. A negative lastCol means up to the last column.
int32_t CPrjExChView::GetLastUsedRow(int32_t firstCol, int32_t lastCol)
{
    if (lastCol < 0)
        lastCol = kColumns - 1;
    if (firstCol > lastCol)
        return -1;
    for (int32_t row = kCalcRows - 1; row >= 0; --row)
        for (int32_t col = firstCol; col <= lastCol; ++col) {
            fw::CString text;
            // "OFF" in the on/off column does not count as content. Otherwise a row with nothing
            // but a switched-off channel would count as used, and CanInsertRows would find less
            // room.
            if (!GetSheetText(text, col, row, 0) || text.IsEmpty() || (col == kColOnOff && text == "OFF"))
                continue;
            return row;
        }
    return -1;
}

// ---- drawing -------------------------------------------------------------------------------------

void CPrjExChView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    WhitenForPrint(cell);
    const int32_t col = cell.m_nCol;
    fw::CString text;
    if (col < 4) {
        // One cell over both header rows.
        GetColumnHeaderText(text, col, 0, 1);
        CZELGridPane* pane = GetGrid()->GetPane(kIndexColumnHeader);
        const fw::CRect own = cell.m_rcCell;
        const fw::CRect ownText = cell.m_rcText;
        // The cell is stretched over the whole header height whichever header row is being drawn.
        // With rows of 20 and 18 pixels, row 0 grows down by 18 and row 1 grows up by 20, so both
        // draw the same rectangle and the title does not shift.
        int32_t up = 0, down = 0;
        for (int32_t r = 0; r < cell.m_nRow; ++r)
            up += pane->GetRowHeight(r);
        for (int32_t r = cell.m_nRow + 1; r < pane->RowCount(); ++r)
            down += pane->GetRowHeight(r);
        cell.m_rcCell.top -= up;
        cell.m_rcCell.bottom += down;
        cell.m_rcText.top -= up;
        cell.m_rcText.bottom += down;
        cell.DrawText(text);
        prjpage::DrawHeaderEdges(cell);
        // The caller's cell object was changed for the drawing, so its own rectangles are put back
        // before returning.
        cell.m_rcCell = own;
        cell.m_rcText = ownText;
        return;
    }
    if (cell.m_nRow == 0) {
        int32_t first = col, last = col;
        HeaderGroup(col, first, last);
        // The title is taken from the group's first column, since the others hold an empty one:
        // columns 8 and 9 draw the title of column 7.
        GetColumnHeaderText(text, first, 0, 1);
        prjpage::DrawMergedHeader(cell, GetGrid()->GetPane(kIndexColumnHeader), first, last, text);
        return;
    }
    GetColumnHeaderText(text, col, cell.m_nRow, 1);
    cell.DrawText(text);
    prjpage::DrawHeaderEdges(cell);
}

void CPrjExChView::DrawSheetCell(CZELDrawCell& cell)
{
    fw::CString text;
    GetSheetText(text, cell.m_nCol, cell.m_nRow, 1);
    if (cell.m_nCol != kColFunction) {
        cell.DrawText(text);
        return;
    }
    // Formulas are left-aligned so that their beginning stays in view. The change is made on a
    // copy, which leaves the cell's own format as it was.
    CellFormat format = cell.m_format;
    format.nFlags |= kCellUseAlign;
    format.nAlign = kAlignLeft | kAlignMiddle;
    cell.DrawText(text, &format);
}

// ---- editing -------------------------------------------------------------------------------------

bool CPrjExChView::CanEdit() const { return CProjectBaseView::CanEdit(); }

// While measuring, a range is refused as soon as it includes the function column, even if other
// columns are in it. A range entirely to one side of that column stays editable.
bool CPrjExChView::CanEditCell(int32_t firstCol, int32_t lastCol)
{
    return !(IsMeasuringProject() && firstCol <= kColFunction && lastCol >= kColFunction);
}

// Creates the editor that suits the current column, for both mouse and key starts. Null means that
// no editing begins, as in the format and on/off columns, whose values come from menus or a double
// click.
CZELGridRichWnd* CPrjExChView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                          unsigned ch, unsigned key, bool byKey)
{
    const int32_t col = pane->GetCurrentCell().col;
    if (!CanEdit() || !CanEditCell(col, col) || col == kColFormat || col == kColOnOff || col < 0 || col >= kColumns)
        return nullptr;
    std::unique_ptr<CZELGridRichWnd> editor;
    // The columns from kColUpper on hold numbers. A key that cannot be part of a number does not
    // open the editor, while a key without a character (ch 0) does.
    if (col >= kColUpper) {
        if (byKey) {
            const bool digit = ch >= '0' && ch <= '9';
            const bool extra = CZELDegitEditWnd::IsAllowedChar(ch, "+-.eE");
            if (!(digit || extra || ch == 0))
                return nullptr;
        }
        auto digits = std::make_unique<CZELDegitEditWnd>();
        digits->SetAllowedChars("+-.eE");
        editor = std::move(digits);
    } else if (col == kColUnit) {
        editor = std::make_unique<CUnitEditWnd>();
    } else {
        editor = std::make_unique<CZELGridRichWnd>();
    }
    // Units carry raised text ("kg/mm\super2\super"): their editor shows it
    // raised and takes the raised and normal text commands.
    const uint32_t markup = col == kColUnit ? CZELGridRichWnd::kMarkupSuper : 0;
    const bool made = byKey ? editor->CreateForKey(pane, rect, text, ch, key, markup)
                            : editor->CreateForMouse(pane, rect, text, markup);
    // On success the caller takes over the editor. On failure the unique_ptr deletes it here.
    return made ? editor.release() : nullptr;
}

CZELGridRichWnd* CPrjExChView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                                fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CPrjExChView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                      const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

void CPrjExChView::OnCurrentCellChanged()
{
    CProjectBaseView::OnCurrentCellChanged();
    CZELGridStyle* style = GetGrid() ? GetGrid()->GetStyle() : nullptr;
    if (!style)
        return;
    // The drop-down button is a flag in the format of the whole sheet pane, so it has to be set
    // again each time the current cell moves. The test needs unit, format and on/off to be
    // neighbouring columns.
    uint32_t& flags = style->GetPane(kPaneSheet).m_format.nFlags;
    const int32_t col = GetGrid()->GetSheetPane()->GetCurrentCell().col;
    if (col >= kColUnit && col <= kColOnOff)
        flags |= kCellDropButton;
    else
        flags &= ~static_cast<uint32_t>(kCellDropButton);
}

void CPrjExChView::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint screen)
{
    if (col == kColFormat) {
        OnDropDown(col, row, screen);
        return;
    }
    CKIV5980Doc* doc = GetProjectDoc();
    if (col != kColOnOff || !doc || doc->IsEditLocked())
        return;
    // The current cell decides the new value of every selected row.
    const CCellIndices cur = GetGrid()->GetSheetPane()->GetCurrentCell();
    // Any value other than 1 counts as off and becomes 1. In a mixed selection all rows therefore
    // end up equal, instead of each being toggled by itself.
    const double now = GetColumnTank(kColOnOff)->GetValue(cur.row);
    RecordSelection(kUndoColumn, kColOnOff);
    SetColumnValueAll(kColOnOff, now == 1 ? 0 : 1);
}

void CPrjExChView::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    CZELGridPane* sheet = GetGrid()->GetSheetPane();
    const fw::CRect cellRect = sheet->GetCellRect({row, col, row, col});
    // The menu opens at the lower left corner of the cell, not at the point that was clicked. The
    // cell rectangle is relative to the sheet widget, so it is mapped to screen coordinates before
    // tracking.
    fw::CPoint at(cellRect.left + 1, cellRect.bottom);
    if (QWidget* w = sheet->Widget()) {
        const QPoint global = w->mapToGlobal(QPoint(at.x, at.y));
        at = fw::CPoint(global.x(), global.y());
    }
    // The menus only send commands. Their ids lead to OnUnitCommand, OnFormat or OnOnOff, which
    // then work on the selection and not on the row given here.
    fw::CWnd* owner = GetTopLevelFrame();
    if (col == kColUnit) {
        CKivUnitMenu menu;
        menu.LoadUnits(tablecmd::kUnitMenu);
        menu.TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON, at.x, at.y, owner);
    } else if (col == kColFormat || col == kColOnOff) {
        fw::CMenu menu;
        menu.CreatePopupMenu();
        if (col == kColOnOff) {
            menu.AppendMenu(fw::MF_STRING, prjcmd::kOff, "OFF");
            menu.AppendMenu(fw::MF_STRING, prjcmd::kOn, "ON");
        } else {
            for (const CDataFormat::MenuItem& item : CDataFormat::DefaultMenuItems())
                menu.AppendMenu(fw::MF_STRING, item.command, item.text);
        }
        menu.TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON, at.x, at.y, owner);
    }
}

// ---- column setters ------------------------------------------------------------------------------

void CPrjExChView::Refresh(int32_t firstCol, int32_t lastCol)
{
    CKIV5980Doc* doc = GetProjectDoc();
    doc->RefreshFuncColumn();
    // Names are part of the channel list, so a range that starts at the name column rebuilds it
    // before anything is drawn. Inserting and deleting rows come here with first column 0.
    if (firstCol == kColName)
        doc->RebuildChannels();
    GetGrid()->RedrawPanes();
    doc->NotifyColumnsChanged(this, firstCol, lastCol, 0, true);
}

bool CPrjExChView::SetColumnTextAll(int32_t col, const fw::CString& text)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        // The first refused row ends the loop. Rows already written keep the new text, and the
        // refresh still runs for them.
        if (!doc->SetCalcChannelText(col, row, text, nullptr))
            break;
        any = true;
    }
    if (any)
        Refresh(col, col);
    return any;
}

bool CPrjExChView::SetColumnValueAll(int32_t col, double value)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        if (!doc->SetCalcChannelValue(col, row, value, nullptr))
            break;
        any = true;
    }
    if (any) {
        // Switching channels on or off needs the channel list rebuilt as well, and Refresh does
        // that only for a range that starts at the name column.
        if (col == kColOnOff)
            doc->RebuildChannels();
        Refresh(col, col);
    }
    return any;
}

void CPrjExChView::ClearRange(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    CKIV5980Doc* doc = GetProjectDoc();
    for (int32_t col = firstCol; col <= lastCol; ++col)
        for (int32_t row = firstRow; row <= lastRow; ++row)
            doc->SetCalcChannelText(col, row, fw::CString(), nullptr);
    if (firstCol == kColName && lastCol == kColName)
        doc->RefreshHistoryChannels(false);
}

// ---- commands ------------------------------------------------------------------------------------

bool CPrjExChView::WholeRows() const
{
    // Both outer columns must be selected exactly, and a negative top row, meaning no usable
    // selection, is refused.
    const CCellRange sel = GetGrid()->GetSelection();
    return sel.left == 0 && sel.right == kColumns - 1 && sel.top >= 0;
}

bool CPrjExChView::CanDeleteRows()
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && !doc->IsEditLocked() && !IsMeasuringProject() && WholeRows();
}

bool CPrjExChView::CanInsertRows()
{
    if (!CanDeleteRows())
        return false;
    const CCellRange sel = GetGrid()->GetSelection();
    const int32_t last = const_cast<CPrjExChView*>(this)->GetLastUsedRow(0, kColumns - 1);
    // The last used row is a zero-based index, so adding the number of new rows gives the index it
    // moves to. With 30 rows and last used row 27, inserting 2 gives 29 and fits, while 3 gives 30
    // and is refused. An empty page counts as -1.
    return (sel.bottom - sel.top + 1) + last < kCalcRows;
}

void CPrjExChView::OnUpdateInsert(fw::CCmdUI* ui) { ui->Enable(CanInsertRows()); }

void CPrjExChView::OnUpdateDelete(fw::CCmdUI* ui) { ui->Enable(CanDeleteRows()); }

void CPrjExChView::OnInsert()
{
    if (!CanInsertRows())
        return;
    fw::CWaitCursor wait;
    RecordSelection(kUndoInsertedRows);
    const CCellRange sel = GetGrid()->GetSelection();
    GetProjectDoc()->InsertCalcChannels(sel.top, sel.bottom);
    Refresh(0, kColumns - 1);
}

void CPrjExChView::OnDelete()
{
    if (!CanDeleteRows())
        return;
    fw::CWaitCursor wait;
    // Must come before the deletion, because Undo refills the reinserted rows from the contents in
    // this snapshot.
    RecordSelection(kUndoDeletedRows);
    const CCellRange sel = GetGrid()->GetSelection();
    GetProjectDoc()->DeleteCalcChannels(sel.top, sel.bottom);
    Refresh(0, kColumns - 1);
}

void CPrjExChView::OnEditPaste()
{
    // With a cell editor open, the paste goes into its text and the sheet is left alone.
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor()) {
        editor->TextEdit()->paste();
        return;
    }
    fw::CWaitCursor wait;
    RecordSelection(kUndoBlock);
    if (GetGrid()->PasteFromClipboard()) {
        // The selection is read after the paste, so the refresh covers the range that the paste
        // left selected.
        const CCellRange sel = GetGrid()->GetSelection();
        Refresh(sel.left, sel.right);
        GetProjectDoc()->SetModifiedFlag(true);
    }
}

void CPrjExChView::OnClearCells()
{
    // Noted before the command runs, because the command itself may change whether an editor is
    // open. Sheet columns are refreshed only when cells were the target.
    const bool cells = !GetGrid()->GetActiveEditor();
    OnEditClear();
    if (cells) {
        const CCellRange sel = GetGrid()->GetSelection();
        Refresh(sel.left, sel.right);
    }
}

void CPrjExChView::OnCutCells()
{
    const bool cells = !GetGrid()->GetActiveEditor();
    OnEditCut();
    if (cells) {
        const CCellRange sel = GetGrid()->GetSelection();
        Refresh(sel.left, sel.right);
    }
}

void CPrjExChView::OnFillDown()
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    if (!doc || sel.top < 0)
        return;
    RecordSelection(kUndoBlock);
    for (int32_t col = sel.left; col <= sel.right; ++col) {
        fw::CString text;
        // The right side of the || runs only when the column has no edit text, so the format
        // column, for example, is copied by its shown text.
        GetSheetEditText(sel.top, col, text) || GetSheetText(text, col, sel.top, 0);
        for (int32_t row = sel.top + 1; row <= sel.bottom; ++row)
            SetSheetText(row, col, text, 0);
    }
    // The loop above copied formulas unchanged. This second pass moves their channel references by
    // the distance from the top row: filling from row 2, row 5 is shifted by 3. The top row has
    // distance 0.
    if (sel.left <= kColFunction && sel.right >= kColFunction) {
        CDataTankObject* functions = GetColumnTank(kColFunction);
        for (int32_t row = sel.top; row <= sel.bottom; ++row) {
            fw::CString text;
            functions->GetValueText(row, text, false);
            if (!text.IsEmpty() && ShiftFormulaChannels(text, true, -1, row - sel.top))
                doc->SetCalcChannelText(kColFunction, row, text, nullptr);
        }
    }
    Refresh(sel.left, sel.right);
    doc->SetModifiedFlag(true);
}

void CPrjExChView::OnUpdateName(fw::CCmdUI* ui)
{
    const CCellRange sel = GetGrid()->GetSelection();
    // Automatic naming numbers a series, so at least two rows must be selected.
    ui->Enable(CanEdit() && sel.left <= kColName && sel.top < sel.bottom && !GetGrid()->GetActiveEditor());
}

void CPrjExChView::OnAutoName()
{
    CKIV5980Doc* doc = GetProjectDoc();
    CNameSetDlg dlg(this);
    CNameSetParam local;
    // Without a program-wide naming record the dialog works on the local parameters, which must
    // therefore outlive it. The same choice is repeated below when the names are made.
    if (!ProgramNameSetRecord())
        dlg.SetTarget(&local);
    if (dlg.DoModal() != fw::IDOK)
        return;
    fw::CWaitCursor wait;
    // Recorded only after the dialog was confirmed, so cancelling keeps the previous undo step.
    RecordSelection(kUndoBlock);
    CNameSetParam& param = ProgramNameSetRecord() ? ProgramNameSetRecord()->GetNameSetParam() : local;
    // The start number is parsed once before the loop. Each MakeNextName call then supplies the
    // name for the next row down.
    param.ParseStartNumber();
    const CCellRange sel = GetGrid()->GetSelection();
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        fw::CString name;
        param.MakeNextName(name);
        doc->SetCalcChannelText(kColName, row, name, nullptr);
    }
    Refresh(kColName, kColName);
    doc->SetModifiedFlag(true);
}

void CPrjExChView::OnUpdateFuncPaste(fw::CCmdUI* ui)
{
    const CCellRange sel = GetGrid()->GetSelection();
    const bool inColumn = sel.left <= kColFunction && sel.right >= kColFunction;
    ui->Enable(inColumn && (GetGrid()->GetActiveEditor() != nullptr || (CanEdit() && CanEditCell(sel.left, sel.right))));
}

void CPrjExChView::OnFunctionPaste()
{
    CKIV5980Doc* doc = GetProjectDoc();
    CZELGridRichWnd* editor = GetGrid()->GetActiveEditor();
    // The dialog takes the focus, which would otherwise end the editor and leave this pointer
    // useless. Each way out of the function that has an editor must turn the setting on again.
    if (editor)
        editor->SetEndOnKillFocus(false);
    CFuncDlg dlg(this);
    const int result = dlg.DoModal();
    if (result != fw::IDOK) {
        if (editor)
            editor->SetEndOnKillFocus(true);
        return;
    }
    if (editor) {
        editor->ReplaceSel(dlg.m_strFunction);
        // The caret goes between the parentheses.
        QTextCursor cursor = editor->TextEdit()->textCursor();
        cursor.movePosition(QTextCursor::Left);
        editor->TextEdit()->setTextCursor(cursor);
        editor->SetEndOnKillFocus(true);
        return;
    }
    const CCellRange sel = GetGrid()->GetSelection();
    for (int32_t row = sel.top; row <= sel.bottom; ++row)
        SetSheetText(row, kColFunction, dlg.m_strFunction, 0);
    // Only function texts have changed, so the steps of Refresh are done here without its rebuild
    // of the channel list.
    doc->RefreshFuncColumn();
    GetGrid()->RedrawPanes();
    doc->NotifyColumnsChanged(this, sel.left, sel.right, 0, true);
    doc->SetModifiedFlag(true);
}

// Checks a menu item only when every selected row already has its value: with rows ON, ON, OFF
// neither On nor Off is checked. Outside the column, all starts as false and no row is read.
void CPrjExChView::UpdateCheck(fw::CCmdUI* ui, int32_t col, double value)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    const bool inColumn = doc && sel.left <= col && sel.right >= col && sel.top >= 0;
    ui->Enable(inColumn && !doc->IsEditLocked());
    bool all = inColumn;
    for (int32_t row = sel.top; all && row <= sel.bottom; ++row)
        all = GetColumnTank(col)->GetValue(row) == value;
    ui->SetCheck(all ? 1 : 0);
}

void CPrjExChView::OnUpdateOnOff(fw::CCmdUI* ui) { UpdateCheck(ui, kColOnOff, ui->m_nID - prjcmd::kOff); }

void CPrjExChView::OnOnOff(unsigned id)
{
    if (!CanEdit())
        return;
    RecordSelection(kUndoColumn, kColOnOff);
    SetColumnValueAll(kColOnOff, id - prjcmd::kOff);
}

void CPrjExChView::OnUpdateFormat(fw::CCmdUI* ui)
{
    const int16_t code = MainFormatTable().GetFormatCode(ui->m_nID);
    // This code means that the id has no format. The item is disabled here, and OnFormat ignores
    // such a command.
    if (code == -9999) {
        ui->Enable(false);
        return;
    }
    UpdateCheck(ui, kColFormat, code);
}

void CPrjExChView::OnFormat(unsigned id)
{
    const int16_t code = MainFormatTable().GetFormatCode(id);
    if (!CanEdit() || code == -9999)
        return;
    RecordSelection(kUndoColumn, kColFormat);
    SetColumnValueAll(kColFormat, code);
}

bool CPrjExChView::OnCmdMsg(unsigned id, int code, fw::CCmdUI* ui, fw::CmdHandlerInfo* info)
{
    if (id >= tablecmd::kFirstUnit && id < tablecmd::kFirstUnit + kUnitCount &&
        (code == fw::CN_COMMAND || code == fw::CN_UPDATE_COMMAND_UI)) {
        // A caller that passes info only asks whether the command has a handler, so the answer is
        // given without running it.
        if (info)
            return true;
        return OnUnitCommand(id, code, ui);
    }
    return CProjectBaseView::OnCmdMsg(id, code, ui, info);
}

bool CPrjExChView::OnUnitCommand(unsigned id, int code, fw::CCmdUI* ui)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    const bool inColumn = doc && sel.left <= kColUnit && sel.right >= kColUnit;
    if (code == fw::CN_UPDATE_COMMAND_UI) {
        if (ui)
            ui->Enable(inColumn && !doc->IsEditLocked());
        // The command counts as handled even when it is disabled or refused, so no other target
        // gets to act on it.
        return true;
    }
    if (!inColumn || !CanEdit())
        return true;
    // The command id carries no text, so the menu that was shown is loaded again to look up the
    // unit.
    CKivUnitMenu menu;
    menu.LoadUnits(tablecmd::kUnitMenu);
    const fw::CString unit = menu.GetUnitText(id);
    RecordSelection(kUndoColumn, kColUnit);
    // With an editor open the unit is inserted into its text, raised parts included. Otherwise it
    // replaces the unit in every selected row.
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor())
        editor->InsertMarkupText(unit);
    else
        SetColumnTextAll(kColUnit, unit);
    return true;
}

// ---- undo ----------------------------------------------------------------------------------------

void CPrjExChView::Undo()
{
    CKIV5980Doc* doc = GetProjectDoc();
    CZELViewGrid* grid = GetGrid();
    if (!doc || !grid || !CanUndo())
        return;
    CUndoBuffer& buffer = doc->GetUndoBuffer();
    fw::CMemFile* stored = buffer.GetSnapshot();
    if (!stored)
        return;
    stored->SeekToBegin();
    std::vector<uint8_t> bytes(static_cast<size_t>(stored->GetLength()));
    stored->Read(bytes.data(), bytes.size());
    // Works on a copy of the stored bytes, so reading does not depend on the buffer's snapshot,
    // which is replaced or released at the end.
    fw::CMemFile file(bytes);
    auto reverse = CUndoBuffer::NewSnapshotFile();
    CGridJob job;
    bool recorded = false;
    try {
        fw::CArchive ar(&file, fw::CArchive::load, 4096);
        int32_t code = 0;
        // The action code and the grid job come first in every snapshot, followed by data that
        // depends on the code. Reading must keep this order.
        ar >> code;
        job.Serialize(ar);
        const CCellRange sel = job.m_selection;
        switch (code) {
        case kUndoColumn: {
            grid->ApplySelectionJob(job);
            int32_t column = -1;
            ar >> column;
            // The reverse record is taken before ReadBlock overwrites the column, otherwise it
            // would hold the restored values instead of the ones to return to.
            recorded = WriteUndoRecord(*reverse, kUndoColumn, column);
            ReadBlock(ar, {sel.top, column, sel.bottom, column});
            break;
        }
        case kUndoDeletedRows:
            // The rows must exist again before the selection is applied and the block is read into
            // them.
            doc->InsertCalcChannels(sel.top, sel.bottom);
            grid->ApplySelectionJob(job);
            recorded = WriteUndoRecord(*reverse, kUndoReinsert);
            ReadBlock(ar, sel);
            break;
        case kUndoReinsert:
        case kUndoInsertedRows:
            grid->ApplySelectionJob(job);
            // Written while the rows are still there, since their contents are needed to bring
            // them back. A deletion thus alternates between kUndoDeletedRows and kUndoReinsert
            // with each Undo.
            recorded = WriteUndoRecord(*reverse, kUndoDeletedRows);
            doc->DeleteCalcChannels(sel.top, sel.bottom);
            break;
        case kUndoCell:
        case kUndoBlock:
            grid->ApplySelectionJob(job);
            recorded = WriteUndoRecord(*reverse, code);
            // A cell record restores only the job's current cell, a block record the whole
            // selection.
            ReadBlock(ar, code == kUndoCell ? CCellRange{job.m_current.row, job.m_current.col, job.m_current.row,
                                                             job.m_current.col}
                                                : sel);
            break;
        case kUndoRowHeights:
        case kUndoColumnWidths:
            recorded = WriteUndoRecord(*reverse, code);
            (code == kUndoRowHeights ? grid->GetStyle()->GetRowHeights() : grid->GetStyle()->GetColumnWidths())
                ->Serialize(ar);
            grid->ApplyStyle(true);
            break;
        default:
            grid->ApplySelectionJob(job);
            recorded = WriteUndoRecord(*reverse, code);
            break;
        }
        ar.Close();
    } catch (const fw::CException&) {
        // A damaged or short snapshot ends up here. Without a complete reverse record the buffer
        // is released, so no further Undo can run on partial data.
        recorded = false;
    }
    if (recorded)
        buffer.SetSnapshot(UndoOwner(), kUndoKind, std::move(reverse));
    else
        buffer.Release(UndoOwner());
    doc->SetModifiedFlag(true);
    // Runs after a failure too, because some cells may already have changed before the exception.
    Refresh(job.m_selection.left, job.m_selection.right);
}
