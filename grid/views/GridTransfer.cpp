// Copy, paste and fill through the owner's callbacks, and printing page
// by page with the headers repeated on every page.

#include "framework/core/AllocLimit.h"
#include "framework/core/Archive.h"
#include "framework/core/Clipboard.h"
#include "framework/core/Cp932.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/PrintInfo.h"
#include <functional>
#include "grid/model/GridStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridClipboard.h"
#include "grid/views/GridPane.h"

#include <algorithm>
#include <new>

using fw::CRect;
using fw::CSize;

namespace {

// A memory file that stops growing at the allocation cap, so that a copy
// too large to build fails instead of ending the program.
class CappedMemFile final : public fw::CMemFile {
public:
    CappedMemFile() : CMemFile(4096) {}
    void Write(const void* buffer, size_t count) override
    {
        // The size after the write is checked before the buffer grows. CopyToClipboard catches the
        // exception and returns false.
        fw::AllocLimit::Check(GetLength() + count);
        CMemFile::Write(buffer, count);
    }
};

} // namespace

bool CZELGrid::WriteSelectionText(fw::CArchive& ar, const CCellRange& range)
{
    // Cells are parted by tabs and every row ends in a line break, the last one too: two rows of
    // two give "a\tb\r\nc\td\r\n". Only file exceptions become false here; others pass on to the
    // caller.
    try {
        for (int32_t row = range.top; row <= range.bottom; ++row) {
            for (int32_t col = range.left; col <= range.right; ++col) {
                fw::CString text;
                // The text starts empty for each cell, so a cell that supplies none still takes up
                // its field and the columns stay in step.
                GetSheetText(text, col, row, 0);
                ar.WriteString(text);
                if (col != range.right)
                    ar.WriteString("\t");
            }
            ar.WriteString("\r\n");
        }
        return true;
    } catch (const fw::CFileException&) {
        return false;
    }
}

bool CZELGrid::CopyToClipboard()
{
    const CCellRange range = GetSelection();
    if (!m_pStyle || !range.IsValid())
        return false;
    std::vector<uint8_t> bytes;
    try {
        CappedMemFile file;
        fw::CArchive ar(&file, fw::CArchive::store, 4096);
        if (!WriteSelectionText(ar, range))
            return false;
        // Closing the archive writes what is left in its buffer to the file; detaching before that
        // would lose the end of the text.
        ar.Close();
        bytes = file.Detach();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const fw::CException&) {
        return false;
    }
    // The clipboard is touched only when the whole text is ready, so a failed copy leaves its
    // former content.
    SetGridClipboardText(bytes);
    return true;
}

bool CZELGrid::PasteFromClipboard()
{
    std::vector<uint8_t> bytes;
    if (RefuseGridClipboardText() || !GetGridClipboardText(bytes))
        return false;
    // From here the clipboard text takes the same path as text from a file.
    fw::CMemFile file(bytes);
    return PasteFromFile(&file);
}

bool CZELGrid::PasteFromFile(fw::CFile* file)
{
    if (!file || !m_pStyle || !GetSelection().IsValid())
        return false;
    try {
        CSize block;
        // This also fits the selection to the block, which is why the selection is read again
        // below and not kept from before.
        MeasurePasteBlock(block, *file);
        if (block.cx <= 0 || block.cy <= 0)
            return false;
        // Recorded once there is something to paste and before the first cell changes, so an empty
        // block leaves no undo step.
        RecordUndo(GetSheetPane(), kChangePaste, nullptr);
        fw::CArchive ar(file, fw::CArchive::load, 4096);
        ReadTextIntoRange(ar, GetSelection());
    } catch (const fw::CException&) {
        // Some cells may already hold new text when reading fails, so the panes are redrawn on
        // this path too.
        RedrawPanes();
        return false;
    } catch (const std::bad_alloc&) {
        RedrawPanes();
        return false;
    }
    RedrawPanes();
    return true;
}

void CZELGrid::MeasurePasteBlock(CSize& size, fw::CFile& file)
{
    size = CSize();
    file.SeekToBegin();
    {
        fw::CArchive ar(&file, fw::CArchive::load, 4096);
        fw::CString line;
        // The block ends at the first empty line or at the end of the file. Its width is that of
        // the line with the most fields, counted as tabs plus one.
        while (ar.ReadString(line) && !line.IsEmpty()) {
            const int fields = 1 + static_cast<int>(std::count(line.str().begin(), line.str().end(), '\t'));
            size.cx = std::max(size.cx, fields);
            ++size.cy;
        }
        ar.Abort();
    }
    // The archive reads ahead in blocks, so the file is set back to the start for the pass that
    // stores the text.
    file.SeekToBegin();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    CCellRange sel = GetSelection();
    // A single column grows to the block's width and a wider selection shrinks to it; one in
    // between is kept and takes only part of the block. For a block of 3 columns, selections of 1,
    // 5 and 2 become 3, 3 and 2. The rows below follow the same rule.
    if (sel.Cols() == 1 || sel.Cols() > size.cx)
        sel.right = sel.left + size.cx - 1;
    if (sel.Rows() == 1 || sel.Rows() > size.cy)
        sel.bottom = sel.top + size.cy - 1;
    const CZELGridPane* sheet = GetSheetPane();
    // A block that would reach past the sheet is cut at its last column and row.
    sel.right = std::min(sel.right, sheet->ColumnCount() - 1);
    sel.bottom = std::min(sel.bottom, sheet->RowCount() - 1);
    const CCellIndices first{sel.top, sel.left};
    SetSelection(sel, first, first, false);
}

void CZELGrid::ReadTextIntoRange(fw::CArchive& ar, const CCellRange& range)
{
    fw::CString line;
    // Reading stops at the end of the range or of the text, whichever comes first, and rows
    // without a line keep their content.
    for (int32_t row = range.top; row <= range.bottom && ar.ReadString(line); ++row) {
        const std::string& s = line.str();
        size_t start = 0;
        for (int32_t col = range.left; col <= range.right; ++col) {
            const size_t tab = s.find('\t', start);
            // The field runs to the next tab or, without one, to the end of the line. In "a\tb"
            // the tab is at 1, so the first field is "a" and the next starts at 2.
            const std::string field = s.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            SetSheetText(row, col, fw::CString(field), 0);
            // A line with fewer fields than the range leaves the remaining cells of its row
            // unchanged, and fields beyond the range are not stored.
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
    }
}

void CZELGrid::FillDown()
{
    const CCellRange sel = GetSelection();
    if (!m_pStyle || !sel.IsValid())
        return;
    RecordUndo(GetSheetPane(), kChangePaste, nullptr);
    for (int32_t col = sel.left; col <= sel.right; ++col) {
        fw::CString text;
        // The text is read once from the top row and stored in each row below it; a selection of
        // one row therefore changes no cell.
        GetSheetText(text, col, sel.top, 0);
        for (int32_t row = sel.top + 1; row <= sel.bottom; ++row)
            SetSheetText(row, col, text, 0);
    }
    RedrawPanes();
}

// --- printing -------------------------------------------------------------------------------------

int CZELGrid::BeginPrint(fw::CDC& dc, CRect rect, bool convert, int32_t lastRow, int32_t lastCol, bool acrossFirst)
{
    dc.SetMapMode(fw::MM_ANISOTROPIC);
    // One logical unit becomes one screen pixel, so the panes' pixel sizes also hold on paper.
    // With a screen of 96 dpi and a printer of 600, 96 units cover 600 device dots, an inch on
    // both. A device that reports no resolution gets a scale of one to one.
    dc.SetWindowExt(ScreenDpi(), ScreenDpi());
    const int dpiX = dc.GetDeviceCaps(fw::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(fw::LOGPIXELSY);
    dc.SetViewportExt(dpiX > 0 ? dpiX : ScreenDpi(), dpiY > 0 ? dpiY : ScreenDpi());
    // The conversion uses the mapping set above, so it has to come after it.
    if (convert)
        dc.DPtoLP(&rect);
    m_rcPrint = rect;
    const CSize header = GetHeaderSize();
    // The headers are drawn on every page, so their size is taken off before the rows and columns
    // are shared out.
    const int64_t width = rect.Width() - header.cx;
    const int64_t height = rect.Height() - header.cy;
    return acrossFirst ? PaginateAcross(m_pages, width, height, lastRow, lastCol)
                       : PaginateDown(m_pages, width, height, lastRow, lastCol);
}

namespace {

std::vector<int32_t> Starts(int32_t last, const std::function<int32_t(int32_t)>& fitting)
{
    std::vector<int32_t> starts;
    // Each page starts where the one before it ended: with a last index of 9 and 4 to a page, the
    // starts are 0, 4 and 8. The step of at least 1 makes sure the loop ends, and a last index of
    // -1 gives no starts and so no pages.
    for (int32_t start = 0; start <= last;) {
        starts.push_back(start);
        start += std::max(fitting(start), 1);
    }
    return starts;
}

} // namespace

int CZELGrid::PaginateDown(std::vector<CCellIndices>& pages, int64_t width, int64_t height, int32_t lastRow,
                           int32_t lastCol)
{
    pages.clear();
    const CZELGridPane* sheet = GetSheetPane();
    lastRow = std::min(lastRow, sheet->RowCount() - 1);
    lastCol = std::min(lastCol, sheet->ColumnCount() - 1);
    const auto blocks = Starts(lastRow, [&](int32_t s) { return CountFittingRows(s, height, true); });
    const auto bands = Starts(lastCol, [&](int32_t s) { return CountFittingColumns(s, width, true); });
    // All the row blocks of one column band come before the next band. Blocks 0 and 40 with bands
    // 0 and 6 give the row and column pairs (0,0), (40,0), (0,6), (40,6).
    for (int32_t band : bands)
        for (int32_t block : blocks)
            pages.push_back({block, band});
    return static_cast<int>(pages.size());
}

int CZELGrid::PaginateAcross(std::vector<CCellIndices>& pages, int64_t width, int64_t height, int32_t lastRow,
                             int32_t lastCol)
{
    pages.clear();
    const CZELGridPane* sheet = GetSheetPane();
    lastRow = std::min(lastRow, sheet->RowCount() - 1);
    lastCol = std::min(lastCol, sheet->ColumnCount() - 1);
    const auto blocks = Starts(lastRow, [&](int32_t s) { return CountFittingRows(s, height, true); });
    const auto bands = Starts(lastCol, [&](int32_t s) { return CountFittingColumns(s, width, true); });
    // Here the bands run fastest, so the same starts give (0,0), (0,6), (40,0), (40,6).
    for (int32_t block : blocks)
        for (int32_t band : bands)
            pages.push_back({block, band});
    return static_cast<int>(pages.size());
}

void CZELGrid::PrintPage(fw::CDC& dc, const fw::CPrintInfo& info)
{
    // The print information counts pages from 1, the page list from 0.
    PrintPageIndex(dc, static_cast<int>(info.m_nCurPage) - 1);
}

void CZELGrid::PrintPageIndex(fw::CDC& dc, int index)
{
    // The page list is filled by BeginPrint; until then it is empty and every index is refused
    // with an exception.
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        fw::ThrowInvalidArgException();
    const CCellIndices page = m_pages[static_cast<size_t>(index)];
    DrawPrintPage(dc, page.col, page.row);
}

void CZELGrid::DrawPrintPage(fw::CDC& dc, int32_t colStart, int32_t rowStart)
{
    // Saved so that the changes made for this page are undone at the end and the next page starts
    // from the mapping BeginPrint set.
    const int saved = dc.SaveDC();
    PreparePrinting(dc, m_rcPrint.TopLeft());
    const CSize header = GetHeaderSize();
    const int w = m_rcPrint.Width();
    const int h = m_rcPrint.Height();
    // The four areas share out the print rectangle without overlap: the headers take the top and
    // left strips, the sheet the rest.
    GetPane(kIndexCorner)->SetPrintArea(0, 0, header.cx, header.cy);
    GetPane(kIndexColumnHeader)->SetPrintArea(header.cx, 0, w - header.cx, header.cy);
    GetPane(kIndexRowHeader)->SetPrintArea(0, header.cy, header.cx, h - header.cy);
    GetSheetPane()->SetPrintArea(header.cx, header.cy, w - header.cx, h - header.cy);
    // A pane with no width or height is skipped, so a grid without one of its headers prints only
    // what it has.
    if (header.cx > 0 && header.cy > 0)
        GetPane(kIndexCorner)->Paint(dc, 0, 0);
    if (header.cy > 0)
        GetPane(kIndexColumnHeader)->Paint(dc, colStart, 0);
    if (header.cx > 0)
        GetPane(kIndexRowHeader)->Paint(dc, 0, rowStart);
    // The sheet starts at the same column and row as the headers beside it, so the captions match
    // the cells on each page.
    GetSheetPane()->Paint(dc, colStart, rowStart);
    dc.RestoreDC(saved);
}
