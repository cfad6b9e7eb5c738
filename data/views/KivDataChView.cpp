/*
 * Shows the channel settings as a table with one row for each entry of the box array's row map,
 * and writes edits back through the document or that array. Row headers follow the row map to a
 * control unit and that unit's channel map to an input unit and its channel; neighbouring rows
 * with the same unit share one drawn label. Channels that are off refuse the cell editor and are
 * skipped by the unit, format and naming commands. Those commands record the selection for undo,
 * write, redraw, send an update hint and mark the document modified, in that order. The view's own
 * CanEdit judges the selection, so code that works on a particular cell or on a range asks the
 * base class's version instead.
 */
#include "data/views/KivDataChView.h"

#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "common/base/TextFile.h"
#include "docview/instrumentdlg/KivUnitMenu.h"
#include "docview/instrumentdlg/UnitTypeTable.h"
#include "framework/core/Exceptions.h"
#include "framework/core/StringTable.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "docbase/naming/NameSetParam.h"
#include "framework/ui/CmdUI.h"
#include "grid/views/CellMenus.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "grid/views/GridTextFit.h"
#include "project/views/ProjectBaseView.h"
#include "project/views/pages/PageDrawing.h"
#include "framework/core/DC.h"

#include <utility>

FW_IMPLEMENT_DYNCREATE(CKivDataChView, CKivDataViewBase)

FW_BEGIN_COMMANDS(CKivDataChView, CKivDataViewBase)
    FW_ON_COMMAND_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CKivDataChView::OnFormatCommand)
    FW_ON_UPDATE_RANGE(tablecmd::kFirstFormat, tablecmd::kLastFormat, &CKivDataChView::OnUpdateFormatCommand)
    FW_ON_COMMAND(prjcmd::kNames, &CKivDataChView::OnNameChannels)
    FW_ON_UPDATE(prjcmd::kNames, &CKivDataChView::OnUpdateNameChannels)
FW_END_COMMANDS

namespace {

struct Caption {
    const char* upper;
    const char* lower;  // null: the upper caption covers both rows
};

// The fifteen column kinds.
constexpr Caption kCaptions[] = {
    {"SET", nullptr},          {"名前", nullptr},         {"入力ﾓｰﾄﾞ", nullptr},
    {"入力ﾚﾝｼﾞ", nullptr},     {"ﾛｰﾊﾟｽﾌｨﾙﾀ", "周波数\n(Hz)"}, {"ﾛｰﾊﾟｽﾌｨﾙﾀ", "特性"},
    {"ﾊｲﾊﾟｽ\nﾌｨﾙﾀ\n(Hz)", nullptr}, {"ﾊﾞﾗﾝｽ", nullptr},    {"基準接点", nullptr},
    {"校正", "係数"},          {"校正", "定格出力"},      {"校正", "容量"},
    {"校正", "シフト"},        {"単位", nullptr},         {"ﾌｫｰﾏｯﾄ", nullptr},
};

// The same captions as the header draws them: a group's caption stands
// only over its first column.
constexpr prjpage::HeaderColumn kDrawnCaptions[] = {
    {"SET", nullptr},      {"名前", nullptr},     {"入力ﾓｰﾄﾞ", nullptr},  {"入力ﾚﾝｼﾞ", nullptr},
    {"ﾛｰﾊﾟｽﾌｨﾙﾀ", "周波数\n(Hz)"}, {nullptr, "特性"}, {"ﾊｲﾊﾟｽ\nﾌｨﾙﾀ\n(Hz)", nullptr},
    {"ﾊﾞﾗﾝｽ", nullptr},    {"基準接点", nullptr}, {"校正", "係数"},       {nullptr, "定格出力"},
    {nullptr, "容量"},     {nullptr, "シフト"},   {"単位", nullptr},      {"ﾌｫｰﾏｯﾄ", nullptr},
};
// The drawn headers are indexed by the same column numbers as the texts, so the two tables must
// grow together.
static_assert(std::size(kDrawnCaptions) == std::size(kCaptions));

// Eight channels share one input unit's port.
constexpr int kChannelsPerPort = 8;

// Loaded on the first call and kept for the rest of the run, so repainting the row headers does
// not load it again.
const CUnitTypeTable& UnitTypes()
{
    static CUnitTypeTable table = [] {
        CUnitTypeTable t;
        t.Load();
        return t;
    }();
    return table;
}

} // namespace

CKivDataChView::CKivDataChView() { m_nContextMenuId = 355; }

// A record's stored widths were chosen for a narrower Japanese face and cut
// a setting ("ベッセル2次" under 特性) in the faces drawn here.
void CKivDataChView::OnInitialUpdate()
{
    // The base class goes first, so the fitting works on the grid and style it has set up.
    CKivDataViewBase::OnInitialUpdate();
    if (CZELViewGrid* grid = GetGrid())
        gridfit::FitSheetColumnsToTexts(*grid);
}

CZELGridStyle* CKivDataChView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleChannel) : nullptr;
}

// A missing document counts as off, which lets the edit paths that ask this first stop without a
// check of their own.
bool CKivDataChView::IsRowOn(int32_t row) const
{
    CKivDataDoc* doc = GetDataDoc();
    return doc && doc->IsChannelOn(row);
}

bool CKivDataChView::GetTagText(fw::CString& text, int32_t col, int32_t row, int display)
{
    static constexpr const char* upper[] = {"CH", "測定器", "測定器", "測定器"};
    static constexpr const char* lower[] = {"CH", "Unit", "Unit", "ch."};
    if (col < 0 || col > 3)
        return false;
    // The CH caption covers both rows. On display the lower row repeats it; otherwise the lower
    // row is empty, so the text is given once.
    if (row == 0)
        text = upper[col];
    else if (col == 0 && !display)
        text.Empty();
    else
        text = lower[col];
    return true;
}

// Gives the caption of one header row. Column 9 has 校正 above 係数. Column 0 has no lower caption:
// its second row repeats SET for display and is empty otherwise, so a copied header does not hold
// it twice.
bool CKivDataChView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    if (col < 0 || col >= static_cast<int32_t>(std::size(kCaptions)))
        return false;
    const Caption& c = kCaptions[col];
    if (row == 0)
        text = c.upper;
    else if (c.lower)
        text = c.lower;
    else if (display)
        text = c.upper;
    else
        text.Empty();
    return true;
}

bool CKivDataChView::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return false;
    CKivDataBoxArray& boxes = doc->GetBoxArray();
    // A stored table may hold more rows than the document has channels:
    // those rows stay blank instead of failing every repaint.
    if (row < 0 || row >= boxes.GetRowMap().GetSize())
        return false;
    // The row map gives the control unit and the channel within it; both count from 0.
    const tagBOXCH entry = boxes.GetRowMap()[row];
    CDataBoxPropaty* box = boxes.GetBox(entry.box);
    if (!box)
        return false;
    // A channel the unit's map does not list falls back to the first input unit and its own
    // number: channel index 9 then shows unit (1) and ch. 10.
    tagBOXCH unit{0, entry.ch};
    if (entry.ch >= 0 && entry.ch < box->ChannelMap().GetSize())
        unit = box->ChannelMap()[entry.ch];
    switch (col) {
    case 0:
        text.Format("%d", row + 1);
        break;
    case 1:
        text = box->GetName();
        break;
    case 2: {
        fw::CString name;
        // An unknown unit type throws. The name then stays empty and the cell shows just the
        // number, such as "(2)", instead of the exception breaking off the paint.
        try {
            name = UnitTypes().GetTypeName(box->GetUnitType(unit.box));
        } catch (const fw::CInvalidArgException&) {
        }
        text.Format("%s(%d)", name.c_str(), unit.box + 1);
        break;
    }
    case 3:
        text.Format("%d", unit.ch + 1);
        break;
    default:
        return false;
    }
    return true;
}

bool CKivDataChView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int display)
{
    CKivDataDoc* doc = GetDataDoc();
    // The row is checked against the document's channel count, as a stored table can be longer.
    if (!doc || row < 0 || row >= doc->GetChannelCount())
        return false;
    doc->GetBoxArray().GetChannelText(row, col, text);
    // A name of several lines is shown whole in the one-line cell; the
    // editor and the clipboard take it as it is.
    if (display && col == kKindName)
        text = CTextFile::MakeOneLine(text);
    return true;
}

// Takes the row before the column, the other way round from GetSheetText. Name and unit are the
// two columns typed into; display is 0 so that a name keeps its line breaks in the editor.
bool CKivDataChView::GetSheetEditText(int32_t row, int32_t col, fw::CString& text)
{
    if ((col != kKindName && col != kKindUnit) || !IsRowOn(row))
        return false;
    return GetSheetText(text, col, row, 0);
}

bool CKivDataChView::SetSheetText(int32_t row, int32_t col, const fw::CString& text, int fromEditor)
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return false;
    // The column is passed twice because the document takes a first and last column. The view
    // names itself as the source just for text typed in the editor; other callers pass null.
    const bool accepted = doc->SetChannelTableText(col, col, row, text, fromEditor ? this : nullptr);
    if (accepted)
        doc->SetModifiedFlag(true);
    return accepted;
}

// Zero stands for drawing on the screen, where the header drawing has no printed width to keep to.
int32_t CKivDataChView::PrintWidth(const CZELDrawCell& cell) const
{
    return cell.m_pDC && cell.m_pDC->IsPrinting() ? GetPrintCellsRect().Width() : 0;
}

void CKivDataChView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    const CZELGridPane* pane = GetGrid()->GetPane(kIndexColumnHeader);
    // Cells outside the two caption rows or the fifteen columns are left to the base class, as the
    // drawn captions have no entry for them.
    if (!pane || !cell.m_pDC || cell.m_nRow > 1 || cell.m_nCol >= static_cast<int32_t>(std::size(kDrawnCaptions))) {
        CKivDataViewBase::DrawColumnHeaderCell(cell);
        return;
    }
    prjpage::DrawTwoRowHeader(cell, pane, kDrawnCaptions, static_cast<int32_t>(std::size(kDrawnCaptions)),
                              PrintWidth(cell), 0);
}

void CKivDataChView::DrawTagCell(CZELDrawCell& cell)
{
    const CZELGridPane* pane = GetGrid()->GetPane(kIndexCorner);
    if (!pane || !cell.m_pDC) {
        CKivDataViewBase::DrawTagCell(cell);
        return;
    }
    prjpage::DrawChannelCorner(cell, pane, GetGrid()->GetHeaderSize().cx);
}

// Names the group a row belongs to as control unit and port, both from 0. It checks neither the
// document nor the row, so callers must first hold the row against ChannelRowCount.
std::pair<int, int> CKivDataChView::RowGroup(int32_t row) const
{
    CKivDataDoc* doc = GetDataDoc();
    CKivDataBoxArray& boxes = doc->GetBoxArray();
    const tagBOXCH entry = boxes.GetRowMap()[row];
    // A channel missing from its unit's list counts on port 1.
    int port = 0;
    if (CDataBoxPropaty* box = boxes.GetBox(entry.box))
        if (entry.ch >= 0 && entry.ch < box->ChannelMap().GetSize())
            port = box->ChannelMap()[entry.ch].box;
    return {entry.box, port};
}

int32_t CKivDataChView::ChannelRowCount() const
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? static_cast<int32_t>(doc->GetBoxArray().GetRowMap().GetSize()) : 0;
}

// True where a line closes a control unit's block: if rows 0 to 15 belong to one unit and row 16
// to the next, it holds for row 15. It also holds for the table's last row.
bool CKivDataChView::IsLastRowOfBox(int32_t row) const
{
    const int32_t rows = ChannelRowCount();
    if (row < 0 || row >= rows)
        return false;
    // The end test must come first, since RowGroup would otherwise be asked for a row past the
    // map.
    return row + 1 >= rows || RowGroup(row + 1).first != RowGroup(row).first;
}

void CKivDataChView::DrawRowHeaderCell(CZELDrawCell& cell)
{
    const int32_t row = cell.m_nRow;
    const int32_t rows = ChannelRowCount();
    // Rows beyond the row map have no group to look up; the base class draws them.
    if (!cell.m_pDC || row < 0 || row >= rows) {
        CKivDataViewBase::DrawRowHeaderCell(cell);
        return;
    }
    fw::CString text;
    GetRowHeaderText(text, cell.m_nCol, row, 1);
    CProjectBaseView::RowGroupPlace place;
    place.lastInBox = IsLastRowOfBox(row);
    // Columns 1 and 2 hold the control unit and the input unit, whose labels are shared; the row
    // number and the port's channel are drawn for each row.
    place.merged = cell.m_nCol == 1 || cell.m_nCol == 2;
    if (place.merged) {
        // A control unit's label spans its channels' rows; a port's the
        // unit's channels on that port, at most a port's eight.
        const bool byPort = cell.m_nCol == 2;
        const int limit = byPort ? kChannelsPerPort : rows;
        const std::pair<int, int> own = RowGroup(row);
        // A port is compared together with its control unit, so port 1 of one unit does not run on
        // into port 1 of the next.
        auto same = [&](int32_t r) { return byPort ? RowGroup(r) == own : RowGroup(r).first == own.first; };
        int32_t first = row;
        int32_t last = row;
        // Walks up and then down from this row to the ends of its group. With a port on rows 8 to
        // 15, row 10 finds first 8 and last 15, which gives position 2 in a group of 8. The limit
        // stops a port's label at eight rows; for a control unit it is the row count, so the
        // change of unit ends the walk.
        while (first > 0 && row - first + 1 < limit && same(first - 1))
            --first;
        while (last + 1 < rows && last - first + 1 < limit && same(last + 1))
            ++last;
        place.position = row - first;
        place.size = last - first + 1;
    }
    const bool printing = cell.m_pDC->IsPrinting();
    // The printed height is passed just when printing; 0 stands for the screen.
    CProjectBaseView::DrawGroupedRowHeaderCell(cell, text, place, printing ? GetPrintCellsRect().Height() : 0);
}

void CKivDataChView::DrawSheetCell(CZELDrawCell& cell)
{
    // The line goes on after the cell itself, or the cell's own drawing would cover it.
    CKivDataViewBase::DrawSheetCell(cell);
    if (IsLastRowOfBox(cell.m_nRow))
        CProjectBaseView::DrawBoxEndLine(cell);
}

// Makes the editor for the current cell, or gives null where typing is not possible: a locked
// view, a channel that is off, or a column other than name and unit. The format column is among
// the refused ones, as its value is chosen from a menu. The caller takes over the returned window.
CZELGridRichWnd* CKivDataChView::MakeEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                            unsigned ch, unsigned key, bool byKey)
{
    const CCellIndices cur = pane->GetCurrentCell();
    if (!CKivDataViewBase::CanEdit() || !IsRowOn(cur.row))
        return nullptr;
    // Held here until the window is created, so an exception on the way frees it.
    std::unique_ptr<CZELGridRichWnd> editor;
    if (cur.col == kKindName)
        editor = std::make_unique<CZELGridRichWnd>();
    else if (cur.col == kKindUnit)
        editor = std::make_unique<CUnitEditWnd>();
    else
        return nullptr;
    if (byKey)
        editor->CreateForKey(pane, rect, text, ch, key, 0);
    else
        editor->CreateForMouse(pane, rect, text, 0);
    return editor.release();
}

CZELGridRichWnd* CKivDataChView::CreateCellEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                                  fw::CPoint)
{
    return MakeEditor(pane, rect, text, 0, 0, false);
}

CZELGridRichWnd* CKivDataChView::CreateCellEditorForKey(CZELGridPane* pane, const fw::CRect& rect,
                                                        const fw::CString& text, unsigned ch, unsigned key)
{
    return MakeEditor(pane, rect, text, ch, key, true);
}

// Clears cell by cell and carries on past a cell that refuses the empty text. It neither records
// undo nor sets the modified flag.
void CKivDataChView::ClearRange(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    CKivDataDoc* doc = GetDataDoc();
    for (int32_t row = firstRow; row <= lastRow; ++row)
        for (int32_t col = firstCol; col <= lastCol; ++col)
            doc->SetChannelTableText(col, col, row, fw::CString(), nullptr);
}

// Looks at the top left cell of the selection alone: a selection of columns 0 to 2 is refused
// although it holds the name column.
bool CKivDataChView::CanEdit() const
{
    if (!CKivDataViewBase::CanEdit())
        return false;
    const CCellRange sel = GetGrid()->GetSelection();
    const bool kind = sel.left == kKindName || sel.left == kKindUnit || sel.left == kKindFormat;
    return IsRowOn(sel.top) && kind;
}

bool CKivDataChView::CanPaste() const
{
    if (!CKivDataViewBase::CanPaste())
        return false;
    const CCellRange sel = GetGrid()->GetSelection();
    // True when the selection includes the name (1), unit (13) or format (14) column. Columns 0 to
    // 2 pass through the name, while 2 to 12 hold none of the three. As in CanEdit, just the top
    // row has to be on.
    const bool covers = (sel.left <= 1 && sel.right > 0) || (sel.left <= 13 && sel.right > 12) ||
                        (sel.left <= 14 && sel.right > 13);
    return IsRowOn(sel.top) && covers;
}

// Gives every selected channel that is on the same unit, whatever columns the selection spans.
bool CKivDataChView::SetSelectedUnits(const fw::CString& unit)
{
    CKivDataDoc* doc = GetDataDoc();
    // Recorded ahead of the loop, while the cells still hold their old units.
    RecordSelection(kUndoColumn, kKindUnit);
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        if (!IsRowOn(row))
            continue;
        // A channel that is off is passed over, but a refused write ends the run; rows already
        // written keep the new unit.
        if (!doc->GetBoxArray().SetChannelText(row, kKindUnit, unit))
            break;
        any = true;
    }
    // With nothing written there is no redraw and no hint, and the document does not become
    // modified.
    if (!any)
        return false;
    GetGrid()->RedrawPanes();
    doc->SendUpdateHint(this, sel.left, sel.right, 0);
    doc->SetModifiedFlag(true);
    return true;
}

// Handles the unit menu's commands here, as a range of kUnitCount ids, and leaves the rest to the
// base class and its command map.
bool CKivDataChView::OnCmdMsg(unsigned id, int code, fw::CCmdUI* ui, fw::CmdHandlerInfo* info)
{
    if (id >= tablecmd::kFirstUnit && id < tablecmd::kFirstUnit + kUnitCount) {
        const CCellRange sel = GetGrid()->GetSelection();
        if (code == fw::CN_UPDATE_COMMAND_UI && ui) {
            bool on = true;
            // Stops at the first channel that is off; one such row in the selection greys the
            // whole menu.
            for (int32_t row = sel.top; row <= sel.bottom && on; ++row)
                on = IsRowOn(row);
            ui->Enable(sel.left <= kKindUnit && sel.right >= kKindUnit && CKivDataViewBase::CanEdit() && on);
            return true;
        }
        if (code == fw::CN_COMMAND) {
            // The command id carries no text, so the menu is loaded again to find the unit it
            // stands for.
            CKivUnitMenu menu;
            menu.LoadUnits(tablecmd::kUnitMenu);
            const fw::CString unit = menu.GetUnitText(id);
            // With an editor open the unit replaces the selected text there and is not yet written
            // to the channel. Otherwise it goes straight to the selected rows.
            if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor())
                editor->ReplaceSel(unit);
            else
                SetSelectedUnits(unit);
            return true;
        }
    }
    return CKivDataViewBase::OnCmdMsg(id, code, ui, info);
}

// ---- formats, names and cell menus ----------------------------------------------------------------

bool CKivDataChView::AllSelectedOn() const
{
    // One channel that is off is enough for false. The format and naming commands are disabled
    // then, though their handlers also skip such rows themselves.
    const CCellRange sel = GetGrid()->GetSelection();
    for (int32_t row = sel.top; row <= sel.bottom; ++row)
        if (!IsRowOn(row))
            return false;
    return true;
}

// Sets one number format on the selected channels that are on, with the same undo, stop and hint
// rules as SetSelectedUnits. An id without a format code does nothing.
void CKivDataChView::OnFormatCommand(unsigned id)
{
    CKivDataDoc* doc = GetDataDoc();
    const int16_t code = cellmenu::FormatCodeOf(id);
    if (!doc || code == cellmenu::kNoFormat || !CKivDataViewBase::CanEdit())
        return;
    RecordSelection(kUndoColumn, kKindFormat);
    const CCellRange sel = GetGrid()->GetSelection();
    bool any = false;
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        if (!IsRowOn(row))
            continue;
        if (!doc->GetBoxArray().SetChannelValue(row, kKindFormat, code))
            break;
        any = true;
    }
    if (!any)
        return;
    GetGrid()->RedrawPanes();
    doc->SendUpdateHint(this, sel.left, sel.right, 0);
    doc->SetModifiedFlag(true);
}

void CKivDataChView::OnUpdateFormatCommand(fw::CCmdUI* ui)
{
    CKivDataDoc* doc = GetDataDoc();
    const CCellRange sel = GetGrid()->GetSelection();
    const int16_t code = cellmenu::FormatCodeOf(ui->m_nID);
    const bool inColumn = doc && sel.left <= kKindFormat && sel.right >= kKindFormat;
    // The check mark needs the format column in the selection and the same code in every selected
    // row. With formats 2, 2 and 3 no menu item is checked. Rows that are off count here too.
    bool all = inColumn && code != cellmenu::kNoFormat;
    for (int32_t row = sel.top; all && row <= sel.bottom; ++row)
        all = doc->GetBoxArray().GetChannelValue(row, kKindFormat) == code;
    ui->Enable(inColumn && CKivDataViewBase::CanEdit() && AllSelectedOn());
    ui->SetCheck(all ? 1 : 0);
}

void CKivDataChView::OnNameChannels()
{
    CKivDataDoc* doc = GetDataDoc();
    CNameSetParam local;
    // Null covers both a missing document and a pattern that was not given; nothing has been
    // recorded or changed by then.
    CNameSetParam* pattern = doc ? cellmenu::AskNamePattern(this, local) : nullptr;
    if (!pattern)
        return;
    // Records the whole block, unlike the unit and format commands, which record their one column.
    RecordSelection(kUndoBlock);
    const CCellRange sel = GetGrid()->GetSelection();
    for (int32_t row = sel.top; row <= sel.bottom; ++row) {
        if (!IsRowOn(row))
            continue;
        fw::CString name;
        // The pattern moves on just for channels that are on: with the middle of three rows off,
        // the first and third get the first and second names, without a gap.
        pattern->MakeNextName(name);
        doc->GetBoxArray().SetChannelText(row, kKindName, name);
    }
    GetGrid()->RedrawPanes();
    doc->SendUpdateHint(this, sel.left, sel.right, 0);
    doc->SetModifiedFlag(true);
}

void CKivDataChView::OnUpdateNameChannels(fw::CCmdUI* ui)
{
    const CCellRange sel = GetGrid()->GetSelection();
    // Naming in sequence needs at least two rows, so the item is grey for a single one. It is also
    // grey while an editor is open, whose text could otherwise overwrite a new name.
    ui->Enable(CKivDataViewBase::CanEdit() && sel.left <= kKindName && sel.right > 0 && sel.top < sel.bottom &&
               !EditorOpen() && AllSelectedOn());
}

void CKivDataChView::OnCurrentCellChanged()
{
    CKivDataViewBase::OnCurrentCellChanged();
    // Without a grid or sheet pane the column is -1, which matches neither kind and takes the
    // button away.
    const int32_t col = GetGrid() && GetGrid()->GetSheetPane() ? GetGrid()->GetSheetPane()->GetCurrentCell().col : -1;
    SetDropButton(col == kKindUnit || col == kKindFormat);
}

// Checks the row whose button was pressed, not the selection, so the view's own CanEdit would be
// the wrong test here.
void CKivDataChView::OnDropDown(int32_t col, int32_t row, fw::CPoint)
{
    if (!CKivDataViewBase::CanEdit() || !IsRowOn(row))
        return;
    if (col == kKindUnit)
        cellmenu::TrackUnitMenu(*this, col, row);
    else if (col == kKindFormat)
        cellmenu::TrackFormatMenu(*this, col, row);
}

bool CKivDataChView::OnCellContextMenu(int32_t col, fw::CPoint screen, unsigned& chosen)
{
    // False leaves chosen untouched and the click to the caller. In the format column the answer
    // is true whatever the menu returned.
    if (col != kKindFormat)
        return false;
    chosen = cellmenu::TrackFormatMenuAt(*this, screen);
    return true;
}
