/*
 * Gives a grid view a document's table commands: clipboard and row edits, sizes, undo, text
 * export, context menus and printing. While a cell editor is open, the clipboard commands and undo
 * go to its text widget; otherwise they work on the grid. Clearing, inserting and deleting first
 * store what they will overwrite in the document's undo buffer, then change the cells, mark the
 * document modified and announce the columns touched. Undo replays the stored record while it
 * writes the reverse one. For printing, OnBeginPrinting measures the header and fixes the table's
 * rectangle before pages are counted and drawn.
 */
#include "docbase/resources/TableCommandIds.h"
#include "common/resources/UpdateHintIds.h"
#include "grid/views/DocTableView.h"

#include "framework/core/FileSystem.h"

#include "common/base/LogFont.h"
#include "common/base/TextFile.h"
#include "common/calc/DataFormat.h"
#include "docbase/doc/KivDocBase.h"
#include "docbase/doc/UndoBuffer.h"
#include "docview/controls/ContextMenus.h"
#include "docview/instrumentdlg/KivUnitMenu.h"
#include "framework/core/Archive.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/Format.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/Menu.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridArray.h"
#include "grid/model/GridJob.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridClipboard.h"
#include "grid/views/GridObject.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "grid/views/WHsetDlg.h"

#include <QPoint>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

// Each update handler repeats the conditions its command depends on, so a change to one side needs
// the other changed too. kEditCell shares OnUpdateWidth because both need an unlocked document and
// no open editor.
FW_IMPLEMENT_DYNAMIC(CDocTableView, CZELSpredView)

FW_BEGIN_COMMANDS(CDocTableView, CZELSpredView)
    FW_ON_COMMAND(fw::ID_EDIT_CLEAR, &CDocTableView::OnEditClear)
    FW_ON_UPDATE(fw::ID_EDIT_CLEAR, &CDocTableView::OnUpdateEditable)
    FW_ON_COMMAND(fw::ID_EDIT_CUT, &CDocTableView::OnEditCut)
    FW_ON_UPDATE(fw::ID_EDIT_CUT, &CDocTableView::OnUpdateEditable)
    FW_ON_COMMAND(fw::ID_EDIT_COPY, &CDocTableView::OnEditCopy)
    FW_ON_UPDATE(fw::ID_EDIT_COPY, &CDocTableView::OnUpdateCopy)
    FW_ON_COMMAND(fw::ID_EDIT_PASTE, &CDocTableView::OnEditPaste)
    FW_ON_UPDATE(fw::ID_EDIT_PASTE, &CDocTableView::OnUpdatePaste)
    FW_ON_COMMAND(fw::ID_EDIT_SELECT_ALL, &CDocTableView::OnSelectAll)
    FW_ON_UPDATE(fw::ID_EDIT_SELECT_ALL, &CDocTableView::OnUpdateAlways)
    FW_ON_COMMAND(fw::ID_EDIT_UNDO, &CDocTableView::OnEditUndo)
    FW_ON_UPDATE(fw::ID_EDIT_UNDO, &CDocTableView::OnUpdateUndo)
    FW_ON_COMMAND(tablecmd::kFillDown, &CDocTableView::OnFillDown)
    FW_ON_UPDATE(tablecmd::kFillDown, &CDocTableView::OnUpdateFillDown)
    FW_ON_COMMAND(tablecmd::kInsertRows, &CDocTableView::OnInsertRows)
    FW_ON_UPDATE(tablecmd::kInsertRows, &CDocTableView::OnUpdateInsertRows)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CDocTableView::OnDeleteRows)
    FW_ON_UPDATE(tablecmd::kDeleteRows, &CDocTableView::OnUpdateDeleteRows)
    FW_ON_COMMAND(tablecmd::kTextSave, &CDocTableView::OnTextSave)
    FW_ON_UPDATE(tablecmd::kTextSave, &CDocTableView::OnUpdateAlways)
    FW_ON_COMMAND(tablecmd::kColumnWidth, &CDocTableView::OnColumnWidth)
    FW_ON_UPDATE(tablecmd::kColumnWidth, &CDocTableView::OnUpdateWidth)
    FW_ON_COMMAND(tablecmd::kLeftColumnWidth, &CDocTableView::OnLeftColumnWidth)
    FW_ON_UPDATE(tablecmd::kLeftColumnWidth, &CDocTableView::OnUpdateWidth)
    FW_ON_COMMAND(tablecmd::kEditCell, &CDocTableView::OnEditCell)
    FW_ON_UPDATE(tablecmd::kEditCell, &CDocTableView::OnUpdateWidth)
    FW_ON_COMMAND_RANGE(tablecmd::kSuperscript, tablecmd::kNormalScript, &CDocTableView::OnScriptCommand)
    FW_ON_UPDATE_RANGE(tablecmd::kSuperscript, tablecmd::kNormalScript,
                       &CDocTableView::OnUpdateScriptCommand)
    FW_ON_COMMAND(fw::ID_FILE_PRINT, &fw::CView::OnFilePrint)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_DIRECT, &fw::CView::OnFilePrintDirect)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_PREVIEW, &fw::CView::OnFilePrintPreview)
FW_END_COMMANDS

namespace {

// Records are stored under this kind and asked for by it, so a snapshot of another kind in the
// same buffer is not replayed here.
constexpr int32_t kUndoKind = CUndoBuffer::kDataViewKind;
constexpr int32_t kPrintFontHeight = 120; // tenths of a point

// CCellRange is filled row first: top, left, bottom, right. Row 3, column 2 gives {3, 2, 3, 2}.
// ClearCells, InsertRows and DeleteRows take the column first, so mind the order when passing a
// range on.
CCellRange OneCell(CCellIndices cell) { return {cell.row, cell.col, cell.row, cell.col}; }

} // namespace

// One setting for all table views; GetPrintPageCount hands it to the grid at the start of a print.
bool CDocTableView::s_bPrintAcrossFirst = false;

CDocTableView::CDocTableView()
{
    // Margins in device units, so their size on paper depends on the printer: at 600 dots per inch
    // the left 400 are about 17 mm and the right 200 about 8.5 mm.
    m_nMarginLeft = 400;
    m_nMarginTop = 300;
    m_nMarginRight = 200;
    m_nMarginBottom = 200;
    SetDefaultLogFont(&m_printFont, true, 0);
    // Set after the defaults so that this height, 12 points, is the one that stays.
    m_printFont.lfHeight = kPrintFontHeight;
}

// Null both without a document and with one of another class; callers must allow for either.
CKivDocBase* CDocTableView::GetKivDoc() const { return dynamic_cast<CKivDocBase*>(GetDocument()); }

bool CDocTableView::EditorOpen() const { return GetGrid() && GetGrid()->GetActiveEditor() != nullptr; }

CCellRange CDocTableView::Selection() const { return GetGrid()->GetSelection(); }

// Without a grid or a style the count is 0, so a loop over the rows makes no pass and callers need
// no test of their own.
int32_t CDocTableView::SheetRowCount() const
{
    const CZELGridStyle* style = GetGrid() ? GetGrid()->GetStyle() : nullptr;
    return style ? style->m_sheet.m_nRows : 0;
}

int32_t CDocTableView::SheetColumnCount() const
{
    const CZELGridStyle* style = GetGrid() ? GetGrid()->GetStyle() : nullptr;
    return style ? style->m_sheet.m_nCols : 0;
}

// ---- undo -----------------------------------------------------------------------------------------

void CDocTableView::DiscardUndo()
{
    if (CKivDocBase* doc = GetKivDoc())
        doc->GetUndoBuffer().Release(UndoOwner());
}

// The pane and the range are ignored. The record takes its extent from the grid's selection, which
// must therefore already cover what is about to change.
void CDocTableView::RecordUndo(CZELGridPane*, int change, const CCellRange*) { RecordSelection(change); }

// Call before the change, while the old contents are still in the grid. When the record can't be
// written the previous one is released as well: replaying it after a newer, unrecorded change
// would put old text over the wrong state.
bool CDocTableView::RecordSelection(int32_t code, int32_t extra)
{
    CKivDocBase* doc = GetKivDoc();
    if (!doc)
        return false;
    std::unique_ptr<fw::CMemFile> file = CUndoBuffer::NewSnapshotFile();
    if (file && WriteUndoRecord(*file, code, extra)) {
        doc->GetUndoBuffer().SetSnapshot(UndoOwner(), kUndoKind, std::move(file));
        return true;
    }
    doc->GetUndoBuffer().Release(UndoOwner());
    return false;
}

// Answers true whether or not a record was written, so a failed snapshot doesn't stop a row
// command; it only leaves nothing to undo.
bool CDocTableView::ConfirmUndoable(int32_t code)
{
    RecordSelection(code);
    return true;
}

// The document's buffer is shared, so the owner is compared too: a record made by another view
// must not be replayed on this grid. Undo itself tests the kind but not the owner, which is why
// OnEditUndo asks here first.
bool CDocTableView::CanUndo() const
{
    CKivDocBase* doc = GetKivDoc();
    if (!doc || doc->IsEditLocked())
        return false;
    const CUndoBuffer& buffer = doc->GetUndoBuffer();
    return buffer.CanUndo(kUndoKind) && buffer.GetOwner() == UndoOwner();
}

// A failed write becomes an exception so that WriteUndoRecord rejects the whole record instead of
// keeping one with a block cut short.
void CDocTableView::WriteBlock(fw::CArchive& ar, const CCellRange& range)
{
    if (!GetGrid()->WriteSelectionText(ar, range))
        fw::ThrowArchiveException(fw::CArchiveException::genericException);
}

void CDocTableView::ReadBlock(fw::CArchive& ar, const CCellRange& range) { GetGrid()->ReadTextIntoRange(ar, range); }

// A record is the code, then the selection job, then a body that depends on the code. Undo and
// ReplayRecord read the parts in this same order, so a change here needs its counterpart there. On
// false the file may be half written and must be dropped.
bool CDocTableView::WriteUndoRecord(fw::CMemFile& file, int32_t code, int32_t extra)
{
    CZELViewGrid* grid = GetGrid();
    if (!grid || !grid->GetStyle())
        return false;
    try {
        fw::CArchive ar(&file, fw::CArchive::store, 4096);
        ar << code;
        CGridJob job;
        grid->GetSelectionJob(job);
        job.Serialize(ar);
        WriteRecordBody(ar, code, job, extra);
        // Closed inside the try: closing flushes the archive's buffer, and a failure at that point
        // has to count as a failed record.
        ar.Close();
        return true;
    } catch (const fw::CException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Writes what the coming change will destroy. Codes without a case, such as kUndoInsertedRows and
// kUndoReinsert, have no body: undoing them deletes rows, and the selection already says which.
void CDocTableView::WriteRecordBody(fw::CArchive& ar, int32_t code, CGridJob& job, int32_t extra)
{
    CZELViewGrid* grid = GetGrid();
    const CCellRange sel = job.m_selection;
    switch (code) {
    case kUndoCell:
        WriteBlock(ar, OneCell(job.m_current));
        break;
    case kUndoBlock:
        WriteBlock(ar, sel);
        break;
    case kUndoRowHeights:
        grid->GetStyle()->GetRowHeights()->Serialize(ar);
        break;
    case kUndoColumnWidths:
        grid->GetStyle()->GetColumnWidths()->Serialize(ar);
        break;
    case kUndoColumn:
        // The column goes ahead of its text because it need not lie in the selection, which
        // supplies only the rows. Column 4 with rows 2 to 6 selected writes 4, then the block {2,
        // 4, 6, 4}.
        ar << extra;
        WriteBlock(ar, {sel.top, extra, sel.bottom, extra});
        break;
    case kUndoDeletedRows:
        // ReplayRecord reads the cell text before the extra data, so the two must stay in this
        // order.
        WriteBlock(ar, sel);
        WriteUndoExtra(ar);
        break;
    default:
        break;
    }
}

// Replays the stored record and puts its reverse in the buffer, so undoing twice brings the change
// back.
void CDocTableView::Undo()
{
    CKivDocBase* doc = GetKivDoc();
    CZELViewGrid* grid = GetGrid();
    if (!doc || !grid || !grid->GetStyle())
        return;
    CUndoBuffer& buffer = doc->GetUndoBuffer();
    if (!buffer.CanUndo(kUndoKind))
        return;
    fw::CMemFile* stored = buffer.GetSnapshot();
    if (!stored)
        return;
    // The reverse record replaces the one being read: read from a copy.
    stored->SeekToBegin();
    std::vector<uint8_t> bytes(static_cast<size_t>(stored->GetLength()));
    stored->Read(bytes.data(), bytes.size());
    fw::CMemFile file(bytes);
    std::unique_ptr<fw::CMemFile> reverse = CUndoBuffer::NewSnapshotFile();
    CGridJob job;
    bool reversed = false;
    // Taken before the replay so that AfterUndo can be told whether the extent changed.
    const int32_t rowsBefore = UndoExtent();
    try {
        fw::CArchive ar(&file, fw::CArchive::load, 4096);
        int32_t code = 0;
        ar >> code;
        job.Serialize(ar);
        // The recorded selection goes back into the grid first, because the reverse record written
        // during the replay takes its selection from the grid.
        grid->ApplySelectionJob(job);
        if (reverse)
            ReplayRecord(ar, code, job, *reverse, reversed);
        ar.Close();
    } catch (const fw::CException&) {
        // A record that breaks off while being read leaves the grid part restored; the reverse no
        // longer matches it, so it is discarded and the buffer released below.
        reversed = false;
    }
    if (reversed)
        buffer.SetSnapshot(UndoOwner(), kUndoKind, std::move(reverse));
    else
        buffer.Release(UndoOwner());
    doc->SetModifiedFlag(true);
    AfterUndo(job.m_selection, UndoExtent() != rowsBefore);
}

// Each case writes the reverse record before it overwrites or deletes cells. Example: rows 3 to 5
// were deleted. Undo inserts them, writes a kUndoReinsert record and reads the text back. The next
// undo finds kUndoReinsert, saves that text as kUndoDeletedRows and deletes the rows again.
void CDocTableView::ReplayRecord(fw::CArchive& ar, int32_t code, CGridJob& job, fw::CMemFile& reverse,
                                 bool& reversed)
{
    CZELViewGrid* grid = GetGrid();
    const CCellRange sel = job.m_selection;
    // WriteUndoRecord records the selection the grid has at that moment, so the job is applied
    // again wherever an earlier step could have moved it.
    auto restore = [&] { grid->ApplySelectionJob(job); };
    switch (code) {
    case kUndoColumn: {
        int32_t column = 0;
        // The column number is the first thing in the body and has to be taken off the archive
        // before the text.
        ar >> column;
        reversed = WriteUndoRecord(reverse, kUndoColumn, column);
        ReadBlock(ar, {sel.top, column, sel.bottom, column});
        break;
    }
    case kUndoDeletedRows:
        // A deletion is undone by inserting the rows again; an insertion
        // (or the undo of a deletion) by deleting them.
        InsertRows(sel.left, sel.top, sel.right, sel.bottom);
        // The rows must exist before the selection can cover them and before their text can be
        // read back.
        restore();
        reversed = WriteUndoRecord(reverse, kUndoReinsert, -1);
        ReadBlock(ar, sel);
        ReadUndoExtra(ar);
        break;
    case kUndoReinsert:
    case kUndoInsertedRows:
        restore();
        // The text of the rows is saved while they still exist; after DeleteRows there would be
        // nothing left to record.
        reversed = WriteUndoRecord(reverse, kUndoDeletedRows, -1);
        DeleteRows(sel.left, sel.top, sel.right, sel.bottom);
        break;
    default:
        restore();
        // These changes are their own reverse: the present contents are stored under the same
        // code, then the old ones are read over them.
        reversed = WriteUndoRecord(reverse, code, -1);
        if (code == kUndoCell) {
            ReadBlock(ar, OneCell(job.m_current));
        } else if (code == kUndoBlock) {
            ReadBlock(ar, sel);
        } else if (code == kUndoRowHeights) {
            // The archive was opened for loading, so the call that stored the sizes in
            // WriteRecordBody reads them here. ApplyStyle then makes the grid take them up.
            grid->GetStyle()->GetRowHeights()->Serialize(ar);
            grid->ApplyStyle(true);
        } else if (code == kUndoColumnWidths) {
            grid->GetStyle()->GetColumnWidths()->Serialize(ar);
            grid->ApplyStyle(true);
        }
        break;
    }
}

// The flag telling whether the extent changed is not used here; the panes are redrawn either way.
void CDocTableView::AfterUndo(const CCellRange& range, bool)
{
    GetGrid()->RedrawPanes();
    AnnounceColumns(range.left, range.right);
}

// ---- state ----------------------------------------------------------------------------------------

bool CDocTableView::IsLocked() const
{
    // No document counts as locked. Commands that return on IsLocked can therefore use the
    // document pointer afterwards without testing it.
    CKivDocBase* doc = GetKivDoc();
    return !doc || doc->IsEditLocked();
}

bool CDocTableView::CanEdit() const { return !IsLocked(); }

bool CDocTableView::CanEditSelection()
{
    // Only the columns are passed on, so the answer is the same for whichever rows are selected.
    const CCellRange sel = Selection();
    return CanEditCell(sel.left, sel.right);
}

// True from two rows upwards: rows 4 to 4 give false, rows 4 to 5 true. Filling down needs a row
// to copy from and at least one below it.
bool CDocTableView::HasSelection() const
{
    const CCellRange sel = Selection();
    return sel.top < sel.bottom;
}

bool CDocTableView::CanPaste() const
{
    std::vector<uint8_t> bytes;
    return GetGridClipboardText(bytes) && !bytes.empty();
}

// A last column below 0 or past the end means the last one, so (0, -1) searches the whole sheet.
// The search runs upwards and stops at the first row with text: with ten rows and text in rows 0
// and 7, it tests 9 and 8 and returns 7. An empty range or a sheet without text gives -1.
int32_t CDocTableView::GetLastUsedRow(int32_t firstCol, int32_t lastCol)
{
    const int32_t cols = SheetColumnCount();
    if (lastCol < 0 || lastCol >= cols)
        lastCol = cols - 1;
    if (firstCol > lastCol)
        return -1;
    for (int32_t row = SheetRowCount() - 1; row >= 0; --row)
        for (int32_t col = firstCol; col <= lastCol; ++col) {
            fw::CString text;
            if (GetSheetText(text, col, row, 0) && !text.IsEmpty())
                return row;
        }
    return -1;
}

void CDocTableView::AnnounceColumns(int32_t firstCol, int32_t lastCol)
{
    if (CKivDocBase* doc = GetKivDoc())
        doc->SendUpdateHint(this, firstCol, lastCol, 0);
}

// The columns come from the selection at the time of the call, so a command must call this while
// the selection still covers what it changed.
void CDocTableView::NotifySelectionColumns()
{
    const CCellRange sel = Selection();
    GetGrid()->RedrawPanes();
    if (CKivDocBase* doc = GetKivDoc())
        doc->SetModifiedFlag(true);
    AnnounceColumns(sel.left, sel.right);
}

// ---- editing ----------------------------------------------------------------------------------------

void CDocTableView::FillFromFirstCell() { GetGrid()->FillDown(); }

// The undo record covers the grid's selection, not the four arguments. Cells outside the selection
// would be cleared without a way back, so pass a range that lies within it, as OnEditClear does.
void CDocTableView::ClearCells(int32_t firstCol, int32_t firstRow, int32_t lastCol, int32_t lastRow)
{
    RecordSelection(kUndoBlock);
    ClearRange(firstCol, firstRow, lastCol, lastRow);
    GetGrid()->RedrawPanes();
    AnnounceColumns(firstCol, lastCol);
}

void CDocTableView::OnEditClear()
{
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor()) {
        // textCursor() returns a copy, but removing text through it edits the editor's own
        // document, so the editor's undo can bring it back.
        editor->TextEdit()->textCursor().removeSelectedText();
        return;
    }
    fw::CWaitCursor wait;
    const CCellRange sel = Selection();
    ClearCells(sel.left, sel.top, sel.right, sel.bottom);
    if (CKivDocBase* doc = GetKivDoc())
        doc->SetModifiedFlag(true);
}

void CDocTableView::OnEditCopy()
{
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor()) {
        editor->TextEdit()->copy();
        return;
    }
    fw::CWaitCursor wait;
    GetGrid()->CopyToClipboard();
}

void CDocTableView::OnEditCut()
{
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor()) {
        editor->TextEdit()->cut();
        return;
    }
    // The copy has to come first; after the clearing there would be only empty cells to put on the
    // clipboard.
    OnEditCopy();
    OnEditClear();
}

void CDocTableView::OnEditPaste()
{
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor()) {
        editor->TextEdit()->paste();
        return;
    }
    fw::CWaitCursor wait;
    // The grid records the pasted block before it writes it.
    if (GetGrid()->PasteFromClipboard())
        NotifySelectionColumns();
}

void CDocTableView::OnSelectAll()
{
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor()) {
        editor->SetSel(0, -1);
        return;
    }
    // Selects down to the last row with text, or all rows when there is none. With text ending in
    // row 11 of 100 and three columns, the range is {0, 0, 11, 2}.
    int32_t last = GetLastUsedRow(0, -1);
    if (last < 0)
        last = SheetRowCount() - 1;
    CGridJob job;
    GetGrid()->GetSelectionJob(job);
    // The job supplies the current and end cells, so selecting everything doesn't move the cursor.
    GetGrid()->SetSelection({0, 0, last, SheetColumnCount() - 1}, job.m_current, job.m_end, true);
}

void CDocTableView::OnEditUndo()
{
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor()) {
        editor->TextEdit()->undo();
        return;
    }
    if (CanUndo())
        Undo();
}

void CDocTableView::OnFillDown()
{
    FillFromFirstCell();
    NotifySelectionColumns();
}

void CDocTableView::OnInsertRows()
{
    // ConfirmUndoable stands last because it replaces the undo record: a command refused by the
    // earlier tests must leave the previous record in place.
    if (EditorOpen() || !CanInsertRows() || !ConfirmUndoable(kUndoInsertedRows))
        return;
    const CCellRange sel = Selection();
    InsertRows(sel.left, sel.top, sel.right, sel.bottom);
    NotifySelectionColumns();
}

void CDocTableView::OnDeleteRows()
{
    // As in OnInsertRows the record is made last of the tests, but here it also holds the text, so
    // it must precede DeleteRows.
    if (EditorOpen() || !CanDeleteRows() || !ConfirmUndoable(kUndoDeletedRows))
        return;
    const CCellRange sel = Selection();
    DeleteRows(sel.left, sel.top, sel.right, sel.bottom);
    NotifySelectionColumns();
}

// ---- sizes and the cell editor -------------------------------------------------------------------

void CDocTableView::OnColumnWidth()
{
    CKivDocBase* doc = GetKivDoc();
    if (IsLocked())
        return;
    CWHsetDlg dlg(GetGrid()->GetSheetPane(), this);
    if (dlg.DoModal() != fw::IDOK)
        return;
    doc->SetModifiedFlag(true);
    // Every view showing the same table follows.
    doc->UpdateAllViews(nullptr, kHintRepaint, nullptr);
}

void CDocTableView::OnLeftColumnWidth()
{
    CKivDocBase* doc = GetKivDoc();
    CZELGridPane* corner = GetGrid()->GetPane(kIndexCorner);
    CZELGridPane* rowHeader = GetGrid()->GetPane(kIndexRowHeader);
    if (IsLocked() || !corner || !rowHeader)
        return;
    CWHsetDlg dlg(corner, this);
    if (dlg.DoModal() != fw::IDOK)
        return;
    // The dialog works on the corner pane alone. Its column 0 is copied to the row header, which
    // has to stay as wide as the corner above it, before the layout is computed again.
    rowHeader->SetColumnWidths(0, corner->GetColumnWidth(0), 1);
    GetGrid()->RecalcLayout(false);
    doc->SetModifiedFlag(true);
    GetGrid()->RedrawPanes();
}

void CDocTableView::OnEditCell()
{
    CZELGridPane* sheet = GetGrid()->GetSheetPane();
    if (IsLocked() || !sheet || EditorOpen())
        return;
    const CCellIndices cur = sheet->GetCurrentCell();
    // Scrolling comes before the rectangle is asked for, since it can move the cell within the
    // pane.
    GetGrid()->EnsureCellVisible(cur.row, cur.col, true);
    const fw::CRect cell = sheet->GetCellRect({cur.row, cur.col, cur.row, cur.col});
    // The editor is opened as a double click would open it, one pixel inside the cell's corner so
    // that the point falls in this cell and not on its edge.
    sheet->OnLButtonDblClk(0, fw::CPoint(cell.left + 1, cell.top + 1));
}

// Column 0 over all rows: a table of 20 rows gives {0, 0, 19, 0}. The lower limit keeps an empty
// table from giving a last row of -1.
void CDocTableView::OnGraphColumnWidth() { RunSizeDialog({0, 0, std::max(SheetRowCount() - 1, 0), 0}, true); }

void CDocTableView::OnLegendColumnWidth() { RunSizeDialog({0, 1, std::max(SheetRowCount() - 1, 0), 1}, true); }

void CDocTableView::OnRowHeight() { RunSizeDialog({0, 0, std::max(SheetRowCount() - 1, 0), 0}, false); }

// False when locked, when a cell editor is open or when the dialog is cancelled; the document is
// marked modified only after OK.
bool CDocTableView::RunSizeDialog(const CCellRange& range, bool columns)
{
    CKivDocBase* doc = GetKivDoc();
    CZELViewGrid* grid = GetGrid();
    CZELGridPane* sheet = grid ? grid->GetSheetPane() : nullptr;
    if (IsLocked() || !sheet || EditorOpen())
        return false;
    CWHsetDlg dlg(sheet, this);
    dlg.SetColumnMode(columns);
    dlg.SetRange(range);
    if (dlg.DoModal() != fw::IDOK)
        return false;
    doc->SetModifiedFlag(true);
    if (CZELGridStyle* style = grid->GetStyle())
        style->RedrawGrids(nullptr);
    grid->RedrawPanes();
    return true;
}

void CDocTableView::OnScriptCommand(unsigned id)
{
    // The formats apply to text being edited, so without an open editor the command does nothing.
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor(); editor && CanEdit())
        editor->ApplyFormatCommand(id);
}

void CDocTableView::OnUpdateScriptCommand(fw::CCmdUI* ui)
{
    CZELGridRichWnd* editor = GetGrid()->GetActiveEditor();
    if (!editor || !CanEdit()) {
        ui->Enable(false);
        return;
    }
    editor->UpdateFormatCommands(ui);
}

CZELGridRichWnd* CDocTableView::MakeNumericEditor(CZELGridPane* pane, const fw::CRect& rect, const fw::CString& text,
                                                  const fw::CString& allowed, unsigned ch, unsigned key, bool byKey)
{
    // A key that types neither a digit nor an allowed character opens no editor: '7' passes
    // whatever `allowed` holds. A key without a character (ch 0) and a mouse click skip the test.
    if (byKey && ch != 0) {
        const bool digit = ch >= '0' && ch <= '9';
        const bool extra = CZELDegitEditWnd::IsAllowedChar(ch, allowed);
        if (!digit && !extra)
            return nullptr;
    }
    auto editor = std::make_unique<CZELDegitEditWnd>();
    editor->SetAllowedChars(allowed);
    if (byKey)
        editor->CreateForKey(pane, rect, text, ch, key, 0);
    else
        editor->CreateForMouse(pane, rect, text, 0);
    // The unique_ptr frees the editor if creating it throws; from here on the caller holds it.
    return editor.release();
}

void CDocTableView::SetDropButton(bool on)
{
    CZELGridStyle* style = GetGrid() ? GetGrid()->GetStyle() : nullptr;
    if (!style)
        return;
    // The flag is set in the format of the style's sheet pane, so it reaches each grid that draws
    // from this style. Nothing is redrawn here.
    uint32_t& flags = style->GetPane(kPaneSheet).m_format.nFlags;
    if (on)
        flags |= kCellDropButton;
    else
        flags &= ~static_cast<uint32_t>(kCellDropButton);
}

// ---- text ------------------------------------------------------------------------------------------

void CDocTableView::WriteText(CTextFile& file, bool csv)
{
    CKivDocBase* doc = GetKivDoc();
    CZELViewGrid* grid = GetGrid();
    if (!doc || !grid || !grid->GetStyle())
        return;
    WriteTitleLines(file, csv);
    WriteTableLines(file, csv ? ',' : '\t', m_bRowHeaderInText, SheetColumnCount() - 1);
}

// Header rows come first, then the sheet down to the last used row. That row is looked for over
// all columns, even when lastCol cuts the lines shorter. In an empty table it is -1, and only the
// header is written.
void CDocTableView::WriteTableLines(CTextFile& file, char sep, bool rowHeader, int32_t lastCol)
{
    CZELViewGrid* grid = GetGrid();
    const int32_t headerRows = grid->GetPane(kIndexColumnHeader)->RowCount();
    for (int32_t row = 0; row < headerRows; ++row) {
        fw::CString line;
        grid->AppendColumnHeaderLine(line, row, sep, rowHeader, 0, lastCol);
        file.WriteLine(line, true);
    }
    const int32_t lastRow = GetLastUsedRow(0, -1);
    for (int32_t row = 0; row <= lastRow; ++row) {
        fw::CString line;
        grid->AppendSheetLine(line, row, sep, rowHeader, 0, lastCol);
        file.WriteLine(line, true);
    }
}

void CDocTableView::WriteTitleLines(CTextFile& file, bool csv)
{
    CKivDocBase* doc = GetKivDoc();
    if (!doc)
        return;
    const fw::CString& title = doc->GetTestTitle();
    // Only the title is made into a CSV field. The frame lines are asked for with the separator
    // already in them and are written as they come.
    file.WriteLine(csv ? CTextFile::MakeCsvField(title) : title, true);
    std::vector<fw::CString> lines;
    GetFrameLines(lines, csv ? ',' : '\t');
    for (const fw::CString& line : lines)
        file.WriteLine(line, true);
}

char CDocTableView::SeparatorFor(const fw::CString& path)
{
    // Only the file-name part counts: a dot in a folder name is no extension.
    std::string upper = path.str();
    // The cast to unsigned char is needed: toupper is undefined for negative values, which the
    // bytes of non-ASCII names can be.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t slash = upper.find_last_of("/\\");
    if (slash != std::string::npos)
        upper.erase(0, slash + 1);
    const size_t dot = upper.rfind('.');
    // The dot must not be the first character and the comparison runs to the end of the name.
    // "a.Csv" gives a comma; "a.csv.txt" and a file named just ".csv" give a tab.
    return dot != std::string::npos && dot != 0 && upper.compare(dot, std::string::npos, ".CSV") == 0 ? ',' : '\t';
}

bool CDocTableView::SaveTextFile(const fw::CString& path)
{
    CTextFile file;
    if (!file.OpenFile(path, fw::CFile::modeCreate | fw::CFile::modeWrite | fw::CFile::shareExclusive))
        return false;
    fw::CWaitCursor wait;
    try {
        WriteText(file, SeparatorFor(path) == ',');
        // Closed inside the try so that an error while the last data is flushed is reported like a
        // failed write.
        file.Close();
    } catch (const fw::CFileException& e) {
        file.Abort();
        CTextFile::ReportFileError(path, e, true, kIdFileCreateFailed);
        return false;
    }
    return true;
}

fw::CString CDocTableView::AskTextPath(bool overwritePrompt)
{
    fw::FileDialogRequest request;
    request.filters.push_back(fw::FileFilter{fw::CString("CSV ﾌｧｲﾙ(*.csv)"), {fw::CString("*.csv")}});
    request.filters.push_back(fw::FileFilter{fw::CString("ﾃｷｽﾄ ﾌｧｲﾙ(*.txt)"), {fw::CString("*.txt")}});
    request.defaultExt = TextSaveExtension();
    request.flags = fw::OFN_HIDEREADONLY | (overwritePrompt ? fw::OFN_OVERWRITEPROMPT : 0u);
    request.initial = TextSaveStart();
    const fw::FileDialogResult result = fw::FileDialogs().Save(request);
    // Cancelling gives an empty path, which OnTextSave takes as the sign to write nothing.
    if (!result.ok || result.paths.empty())
        return {};
    return result.paths.front();
}

fw::CString CDocTableView::TextSaveStart() const
{
    const fw::CDocument* doc = GetDocument();
    const fw::CString path = doc ? doc->GetPathName() : fw::CString();
    if (path.IsEmpty())
        return {};
    // The slash at the end marks the path as a folder, with no file name proposed. A document
    // without a path leaves the start to the dialog.
    return fw::fs::FolderOf(path) + "/";
}

void CDocTableView::OnTextSave()
{
    const fw::CString path = AskTextPath(true);
    if (!path.IsEmpty())
        SaveTextFile(path);
}

// ---- menus -----------------------------------------------------------------------------------------

void CDocTableView::OnContextMenu(fw::CWnd*, fw::CPoint point) { ShowContextMenu(point); }

// Offers the click to the current cell's column first and opens the view's own menu only if
// OnCellContextMenu declines. The view is made active beforehand so that the frame treats it as
// the target of commands. Returns the chosen command, already run, or 0.
unsigned CDocTableView::ShowContextMenu(fw::CPoint screen)
{
    if (auto* frame = GetParentFrame())
        frame->SetActiveView(this);
    if (const CZELGridPane* sheet = GetGrid() ? GetGrid()->GetSheetPane() : nullptr) {
        unsigned chosen = 0;
        if (OnCellContextMenu(sheet->GetCurrentCell().col, screen, chosen))
            return chosen;
    }
    const fw::CPoint at = appctl::ContextMenuPoint(*this, screen);
    EnsureMenus();
    fw::CMenu menu;
    if (m_nContextMenuId <= 0 || !menu.LoadMenu(static_cast<unsigned>(m_nContextMenuId & 0xFFFF)))
        return 0;
    fw::CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return 0;
    fw::CMenu formats;
    if (popup->FindAction(tablecmd::kNumberFormat, fw::MF_BYCOMMAND) && formats.CreatePopupMenu()) {
        for (const CDataFormat::MenuItem& item : CDataFormat::DefaultMenuItems())
            formats.AppendMenu(fw::MF_STRING, item.command, item.text);
        // Position and caption are read while the item can still be found by its command; turning
        // it into a submenu replaces both. Detach gives the menu handle to the popup, or `formats`
        // would destroy it at the end of the function.
        const int pos = popup->PositionOf(tablecmd::kNumberFormat);
        const fw::CString caption = popup->GetMenuString(tablecmd::kNumberFormat, fw::MF_BYCOMMAND);
        popup->ModifyMenu(static_cast<unsigned>(pos), fw::MF_BYPOSITION | fw::MF_POPUP,
                          reinterpret_cast<uintptr_t>(formats.Detach()), caption);
    }
    // Declared outside the condition so that the unit menu lives until tracking has ended.
    CKivUnitMenu units;
    if (popup->FindAction(tablecmd::kUnitMenu, fw::MF_BYCOMMAND)) {
        units.LoadUnits(tablecmd::kUnitMenu);
        units.AttachToItem(*popup, tablecmd::kUnitMenu);
    }
    // Runs once both submenus are in place, so an override sees the menu as it will be shown.
    PrepareContextMenu(*popup);
    const unsigned id =
        popup->TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON | fw::TPM_RETURNCMD, at.x, at.y, this);
    if (id != 0)
        OnCmdMsg(id, fw::CN_COMMAND, nullptr, nullptr);
    return id;
}

unsigned CDocTableView::OpenCellMenu(unsigned menuId, int32_t col, int32_t row)
{
    EnsureMenus();
    fw::CMenu menu;
    if (!menu.LoadMenu(menuId))
        return 0;
    fw::CMenu* popup = menu.GetSubMenu(0);
    // The submenu belongs to `menu`, so it has to be tracked before this function returns.
    return popup ? TrackCellMenu(*popup, col, row) : 0;
}

// Opens the menu at the cell's lower left. The rectangle is in the pane's coordinates: a cell with
// left 120 and bottom 60 gives (121, 60), which mapToGlobal moves to the screen.
unsigned CDocTableView::TrackCellMenu(fw::CMenu& popup, int32_t col, int32_t row)
{
    CZELGridPane* sheet = GetGrid()->GetSheetPane();
    if (!sheet)
        return 0;
    const fw::CRect cell = sheet->GetCellRect({row, col, row, col});
    QPoint at(cell.left + 1, cell.bottom);
    if (sheet->Widget())
        at = sheet->Widget()->mapToGlobal(at);
    const unsigned id =
        popup.TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON | fw::TPM_RETURNCMD, at.x(), at.y(), this);
    // The command runs here, so the returned id only tells the caller what was chosen; sending it
    // again would run it twice.
    if (id != 0)
        OnCmdMsg(id, fw::CN_COMMAND, nullptr, nullptr);
    return id;
}

// ---- printing --------------------------------------------------------------------------------------

bool CDocTableView::OnPreparePrinting(fw::CPrintInfo*) { return GetGrid() && GetGrid()->GetStyle(); }

int CDocTableView::GetPrintPageCount(fw::CDC& dc)
{
    // An empty table still counts as row 0 and column 0, so the grid is given a valid cell to
    // print up to. m_rcPrint must be set before this call.
    const int32_t lastRow = std::max(GetLastUsedRow(0, -1), 0);
    const int32_t lastCol = std::max(SheetColumnCount() - 1, 0);
    return GetGrid()->BeginPrint(dc, m_rcPrint, true, lastRow, lastCol, s_bPrintAcrossFirst);
}

void CDocTableView::OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info)
{
    fw::CFont font;
    font.CreatePointFontIndirect(m_printFont);
    fw::CFont* old = dc->SelectObject(&font);
    // Kept for PrintLineHeight, so that each header line of the job has the same height. At least
    // 1, because 0 there means not yet measured.
    m_nPrintTextHeight = std::max(dc->GetTextExtent("0").cy, 1);
    dc->SelectObject(old);
    const int width = info ? info->m_rectDraw.Width() : dc->GetDeviceCaps(fw::HORZRES);
    const int height = info ? info->m_rectDraw.Height() : dc->GetDeviceCaps(fw::VERTRES);
    // The margins are in device units, the header's lines in the sheet's
    // units, which the table is printed in as well.
    const int headerOnDevice = fw::MulDiv(PrintHeaderLines() * m_nPrintTextHeight, dc->GetDeviceCaps(fw::LOGPIXELSY),
                                          ScreenDpi());
    // Room for the header is taken off the top. Two lines of 16 units at 600 dots per inch,
    // against a screen of 96, are 32 * 600 / 96 = 200, so the table starts at 300 + 200 = 500.
    m_rcPrint = fw::CRect(m_nMarginLeft, m_nMarginTop + headerOnDevice, width - m_nMarginRight,
                          height - m_nMarginBottom);
    const int pages = GetGrid() ? GetPrintPageCount(*dc) : 0;
    if (GetGrid())
        NotePrintCells(*dc);
    if (info)
        info->SetMaxPage(static_cast<unsigned>(std::max(pages, 1)));
}

// Leaves the size available to sheet cells, in logical units, once the row and column headers are
// taken off. Only right and bottom move: 1000 wide with an 80 wide row header leaves 920. Use the
// width and height, not the position.
void CDocTableView::NotePrintCells(fw::CDC& dc)
{
    fw::CRect cells = m_rcPrint;
    dc.DPtoLP(&cells);
    const fw::CSize header = GetGrid()->GetHeaderSize();
    cells.right -= header.cx;
    cells.bottom -= header.cy;
    m_rcPrintCells = cells;
}

void CDocTableView::OnPrint(fw::CDC* dc, fw::CPrintInfo* info)
{
    OnDraw(dc);
    CZELSpredView::OnPrint(dc, info);
}

void CDocTableView::OnDraw(fw::CDC* dc)
{
    // Nothing is drawn on the screen here. The document is tested because DrawPageHeader uses it
    // without asking.
    if (!dc || !dc->IsPrinting() || !GetKivDoc())
        return;
    DrawPageHeader(*dc);
}

void CDocTableView::DrawPageHeader(fw::CDC& dc)
{
    DrawPageHeaderLine(dc, 0, GetKivDoc()->GetTestTitle());
    std::vector<fw::CString> lines;
    GetFrameLines(lines, ' ');
    for (size_t i = 0; i < lines.size(); ++i)
        DrawPageHeaderLine(dc, static_cast<int>(i + 1), lines[i]);
}

// Counts the lines as DrawPageHeader draws them, the frame lines and one for the title: three
// frame lines at height 16 take 64. Change the two together.
int CDocTableView::PrintedHeaderHeight(fw::CDC& dc)
{
    std::vector<fw::CString> lines;
    GetFrameLines(lines, ' ');
    return static_cast<int>(lines.size() + 1) * PrintLineHeight(dc);
}

// Before OnBeginPrinting has stored a height the font is measured on the given context; that
// result isn't kept, as it belongs to this context alone.
int CDocTableView::PrintLineHeight(fw::CDC& dc)
{
    if (m_nPrintTextHeight > 0)
        return m_nPrintTextHeight;
    fw::CFont font;
    font.CreatePointFontIndirect(m_printFont);
    fw::CFont* old = dc.SelectObject(&font);
    const int h = std::max(dc.GetTextExtent("0").cy, 1);
    dc.SelectObject(old);
    return h;
}

// Only left, top and right are meaningful: the bottom is set equal to the top.
fw::CRect CDocTableView::PrintMargins(fw::CDC& dc) const
{
    // The margins are device units; what is drawn around the table is drawn
    // in the units the table is printed in, whose scale the fonts are made
    // for.
    fw::CRect margins(m_nMarginLeft, m_nMarginTop, dc.GetDeviceCaps(fw::HORZRES) - m_nMarginRight, m_nMarginTop);
    dc.DPtoLP(&margins);
    return margins;
}

void CDocTableView::DrawPageHeaderLine(fw::CDC& dc, int line, const fw::CString& text)
{
    fw::CFont font;
    font.CreatePointFontIndirect(m_printFont);
    fw::CFont* old = dc.SelectObject(&font);
    const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
    const int h = PrintLineHeight(dc);
    const fw::CRect margins = PrintMargins(dc);
    fw::CRect box(margins.left, margins.top + line * h, margins.right, margins.top + (line + 1) * h);
    // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX prints an & in a title as
    // it stands.
    dc.DrawText(text, &box, fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_NOPREFIX);
    dc.SetBkMode(oldMode);
    // The old font goes back before the local one is destroyed, which must not happen while it is
    // selected.
    dc.SelectObject(old);
}

// ---- enabling -------------------------------------------------------------------------------------

void CDocTableView::OnUpdateEditable(fw::CCmdUI* ui)
{
    // An open editor is enough by itself; the selection is asked about only when the command would
    // go to the grid.
    ui->Enable(CanEdit() && (EditorOpen() || (CanClear() && CanEditSelection())));
}

void CDocTableView::OnUpdateCopy(fw::CCmdUI* ui) { ui->Enable(GetGrid()->GetStyle() != nullptr); }

void CDocTableView::OnUpdatePaste(fw::CCmdUI* ui)
{
    // CanPaste fetches the clipboard's text, and thanks to the order of the tests only when no
    // editor is open and the document can be edited.
    ui->Enable(CanEdit() && (EditorOpen() || (CanPaste() && CanEditSelection())));
}

void CDocTableView::OnUpdateUndo(fw::CCmdUI* ui)
{
    if (CZELGridRichWnd* editor = GetGrid()->GetActiveEditor()) {
        // The editor keeps an undo history of its own, apart from the document's buffer.
        ui->Enable(!IsLocked() && editor->TextEdit()->document()->isUndoAvailable());
        return;
    }
    ui->Enable(!IsLocked() && CanUndo());
}

void CDocTableView::OnUpdateFillDown(fw::CCmdUI* ui)
{
    ui->Enable(CanEdit() && !EditorOpen() && HasSelection() && CanClear() && CanFillDown() && CanEditSelection());
}

// Makes the tests of OnInsertRows except ConfirmUndoable, since merely showing a menu must not
// replace the undo record.
void CDocTableView::OnUpdateInsertRows(fw::CCmdUI* ui) { ui->Enable(!EditorOpen() && CanInsertRows()); }

void CDocTableView::OnUpdateDeleteRows(fw::CCmdUI* ui) { ui->Enable(!EditorOpen() && CanDeleteRows()); }

void CDocTableView::OnUpdateAlways(fw::CCmdUI* ui) { ui->Enable(true); }

void CDocTableView::OnUpdateWidth(fw::CCmdUI* ui) { ui->Enable(!IsLocked() && !EditorOpen()); }

void CDocTableView::DrawTwoRowColumnHeader(CZELDrawCell& cell, const gridhdr::HeaderColumn* columns, int32_t count,
                                           int32_t screenWeight, int32_t printWeight)
{
    gridhdr::WhitenForPrint(cell);
    const CZELGridPane* pane = GetGrid()->GetPane(kIndexColumnHeader);
    // Only rows 0 and 1 get the two-row drawing; further header rows, or a cell without a context,
    // go to the base class. The whitening above applies to both ways.
    if (!pane || !cell.m_pDC || cell.m_nRow > 1) {
        CZELSpredView::DrawColumnHeaderCell(cell);
        return;
    }
    const bool printing = cell.m_pDC->IsPrinting();
    // The printed width comes from NotePrintCells, so OnBeginPrinting must have run; on the screen
    // 0 is passed in its place.
    gridhdr::DrawTwoRowHeader(cell, pane, columns, count, printing ? GetPrintCellsRect().Width() : 0,
                              printing ? printWeight : screenWeight);
}
