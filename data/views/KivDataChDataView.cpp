/*
 * Feeds the grid from the document's data tanks: a sheet column resolves to its tank, and the
 * columns beside the rows use the running number and the time tank. Single-cell methods answer one
 * text, while the run methods hand over many rows of one column in a single call. The row count
 * lives in the document's value style, set from the sample count at the start and again when an
 * update reports changed rows. Row selections are passed to and from callers counted from 1, while
 * the grid counts from 0.
 */
#include "data/views/KivDataChDataView.h"

#include "common/base/TextFile.h"
#include "common/base/TextColumn.h"
#include "common/calc/KivSPTankData.h"
#include "common/calc/ListValueTexts.h"
#include "common/tank/UseTankList.h"
#include "data/model/KivDataDoc.h"
#include "data/views/KivDataFrame.h"
#include "docbase/doc/UpdateHints.h"
#include "grid/model/GridJob.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"

#include <algorithm>
#include <charconv>
#include <iterator>

FW_IMPLEMENT_DYNCREATE(CKivDataChDataView, CKivDataListViewBase)

namespace {

// Indexed by header row; the order must match the cases of TankHeaderText, or captions and values
// would part.
constexpr const char* kCornerCaptions[] = {"名前", "単位", "最大値", "最小値", "平均値"};

} // namespace

CKivDataChDataView::CKivDataChDataView()
{
    m_nContextMenuId = 167;
    m_bMarkersInUndo = true;
}

CZELGridStyle* CKivDataChDataView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleValues) : nullptr;
}

void CKivDataChDataView::OnInitialUpdate()
{
    // The sheet keeps at least one row: a document with 0 samples still gets 1.
    if (CKivDataDoc* doc = GetDataDoc())
        if (CZELGridStyle* style = doc->GetStyle(CKivDataDoc::kStyleValues))
            style->SetRowCount(std::max(doc->GetSampleCount(), 1));
    CKivDataListViewBase::OnInitialUpdate();
}

void CKivDataChDataView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    CZELViewGrid* grid = GetGrid();
    if (!grid || !grid->GetStyle())
        return;
    if (hint == kHintDataChanged) {
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        // A change in another document is dropped here and does not reach the base class either.
        if (!data || data->m_pDocument != GetDocument())
            return;
        // Changed rows take precedence: the new count must be in the style before ApplyStyle reads
        // it, and the redraw comes last. The other flags leave the row count alone and need just
        // the redraw.
        if (data->m_changeFlags & kFlagRows) {
            grid->GetStyle()->SetRowCount(std::max(GetDataDoc()->GetSampleCount(), 1));
            grid->ApplyStyle(false);
            if (CKivDataFrame* frame = GetDataFrame())
                frame->UpdateBarFields();
            grid->RedrawPanes();
        } else if (data->m_changeFlags & (1 | 8 | 0x10)) {
            grid->RedrawPanes();
        }
        return;
    }
    if (hint == kHintTimeUnitChanged) {
        grid->RedrawPanes();
        return;
    }
    CKivDataListViewBase::OnUpdate(sender, hint, hintObject);
}

// Without a tank the text is empty and the answer is true for whatever row is asked, so an unused
// column shows blank headers. With a tank, a row outside 0 to 4 gives false.
bool CKivDataChDataView::TankHeaderText(CDataTankObject* tank, int32_t row, fw::CString& text)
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

const char* CKivDataChDataView::CornerCaption(int32_t row)
{
    return row >= 0 && row < static_cast<int32_t>(std::size(kCornerCaptions)) ? kCornerCaptions[row] : nullptr;
}

// The corner has the captions in column 0 and the time tank's own header texts in the columns
// after it. The caption lookup also serves as the row check for both.
bool CKivDataChDataView::GetTagText(fw::CString& text, int32_t col, int32_t row, int)
{
    const char* caption = CornerCaption(row);
    if (!caption)
        return false;
    if (col == 0) {
        text = caption;
        return true;
    }
    CKivDataDoc* doc = GetDataDoc();
    return doc && TankHeaderText(doc->GetBoxArray().GetTankList().GetTimeTank(), row, text);
}

bool CKivDataChDataView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    if (!TankHeaderText(GetColumnTank(col), row, text))
        return false;
    // The name's row is one line high: a name of several lines shows whole on it.
    if (display && row == 0)
        text = CTextFile::MakeOneLine(text);
    return true;
}

bool CKivDataChDataView::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    if (col == 0) {
        char number[16];
        // to_chars writes no terminating zero, so the text is taken up to the returned end. Row 0
        // shows as 1.
        text.str().assign(number, std::to_chars(number, number + sizeof number, row + 1).ptr);
        return true;
    }
    CKivDataDoc* doc = GetDataDoc();
    if (CDataTankObject* time = doc ? doc->GetBoxArray().GetTankList().GetTimeTank() : nullptr)
        time->GetValueText(row, text, true);
    return true;
}

bool CKivDataChDataView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    if (CDataTankObject* tank = GetColumnTank(col))
        tank->GetListValueText(row, text);
    return true;
}

void CKivDataChDataView::GetSheetTexts(int32_t col, int32_t first, int32_t count, CTextColumn& out)
{
    if (CDataTankObject* tank = GetColumnTank(col)) {
        AppendListValueTexts(*tank, first, count, out);
        return;
    }
    // Without a tank each requested row still gets an empty cell, which keeps this column level
    // with the others.
    for (int32_t i = 0; i < count; ++i)
        out.EndCell();
}

void CKivDataChDataView::GetRowHeaderTexts(int32_t col, int32_t first, int32_t count, CTextColumn& out)
{
    if (col == 0) {
        // Written as a run of numbers, which an export takes as they are.
        constexpr int32_t kChunk = 256;
        // Twelve bytes hold any 32-bit number in decimal, which needs at most 11 with its sign.
        char texts[kChunk * 12];
        uint32_t ends[kChunk];
        // Works in blocks so the buffers can stay on the stack: 600 rows go out as 256, 256 and
        // 88.
        for (int32_t at = first; at < first + count; at += kChunk) {
            const int32_t got = std::min(kChunk, first + count - at);
            char* p = texts;
            for (int32_t k = 0; k < got; ++k) {
                // The digits stand together without separators, and ends holds the offset just
                // past each number. Three rows from index 8 give "91011" with the ends 1, 3 and 5.
                p = std::to_chars(p, p + 12, at + k + 1).ptr;
                ends[k] = static_cast<uint32_t>(p - texts);
            }
            out.AppendNumbers(std::string_view(texts, static_cast<size_t>(p - texts)), ends, static_cast<size_t>(got));
        }
        return;
    }
    // The time column shows the time tank's texts as its list does.
    CKivDataDoc* doc = GetDataDoc();
    if (CDataTankObject* time = doc ? doc->GetBoxArray().GetTankList().GetTimeTank() : nullptr) {
        AppendListValueTexts(*time, first, count, out);
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        out.EndCell();
}

// False means the column has no numbers to give, either for want of a tank or because the tank's
// values could not be read as numbers.
bool CKivDataChDataView::GetSheetNumbers(int32_t col, int32_t first, int32_t count, CNumberRun& out)
{
    CDataTankObject* tank = GetColumnTank(col);
    return tank && ReadListNumbers(*tank, first, count, out);
}

bool CKivDataChDataView::GetRowHeaderNumbers(int32_t col, int32_t first, int32_t count, CNumberRun& out)
{
    // The row numbers are whole numbers, which the texts give faster.
    if (col == 0)
        return false;
    CKivDataDoc* doc = GetDataDoc();
    CDataTankObject* time = doc ? doc->GetBoxArray().GetTankList().GetTimeTank() : nullptr;
    return time && ReadListNumbers(*time, first, count, out);
}

int32_t CKivDataChDataView::GetLastUsedRow(int32_t firstCol, int32_t lastCol)
{
    if (!m_pColumns)
        return 0;
    // A negative last column means up to column 320. A negative result from the columns is raised
    // to 0, the same answer as without columns.
    return std::max(m_pColumns->GetLastFilledIndex(firstCol, lastCol < 0 ? 320 : lastCol), 0);
}

int32_t CKivDataChDataView::GetValueCount()
{
    return m_pColumns ? m_pColumns->GetMaxDataCount(0, 320) : 0;
}

// Decides both inserting and deleting rows, and so also asks whether the document is locked
// against editing. GetSelectedRows makes the same column test without the lock.
bool CKivDataChDataView::WholeRowsSelected()
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc || doc->IsEditLocked())
        return false;
    // The sheet's own column count: whole rows span every column.
    const CCellRange sel = Selection();
    return sel.left == 0 && sel.right + 1 == SheetColumnCount();
}

bool CKivDataChDataView::GetSelectedRows(int32_t& first, int32_t& last)
{
    const CCellRange sel = Selection();
    if (sel.left != 0 || sel.right + 1 != SheetColumnCount())
        return false;
    // Counted from 1 for the caller: grid rows 4 to 6 are returned as 5 and 7. On a false return
    // both values are left untouched.
    first = sel.top + 1;
    last = sel.bottom + 1;
    return true;
}

// Takes rows counted from 1, as GetSelectedRows gives them, and selects them across all columns.
void CKivDataChDataView::SelectRows(int32_t first, int32_t last)
{
    CGridJob job;
    GetGrid()->GetSelectionJob(job);
    job.m_selection = {first - 1, 0, last - 1, SheetColumnCount() - 1};
    // The current cell is pulled to the nearest selected row and keeps its column: selecting 5 to
    // 7 with the current row index at 9 moves it to 6.
    if (job.m_current.row < first - 1)
        job.m_current.row = first - 1;
    else if (job.m_current.row > last - 1)
        job.m_current.row = last - 1;
    GetGrid()->ApplySelectionJob(job);
}

// Writing and reading go through the same flag and the same call. The flag must have the same
// value both times, or the reader would stand at the wrong place in the archive.
void CKivDataChDataView::WriteUndoExtra(fw::CArchive& ar)
{
    if (m_bMarkersInUndo)
        GetDataDoc()->GetBoxArray().SerializeMarkerList(ar);
}

void CKivDataChDataView::ReadUndoExtra(fw::CArchive& ar)
{
    if (m_bMarkersInUndo)
        GetDataDoc()->GetBoxArray().SerializeMarkerList(ar);
}
