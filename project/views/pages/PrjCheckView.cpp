/*
 * Shows stored self-check results on two cooperating pages: a list of check times and a table with
 * the channels of one record. A selection in the list calls SelectRecord on the record page, which
 * takes the record from the document and sizes its table to it. The list page also deletes records
 * and undoes that through a snapshot in the document's undo buffer, and it passes printing and
 * text output on to the record page. The records stay with the document, so the record page has to
 * select again whenever their list changes.
 */
#include "docbase/resources/TableCommandIds.h"
#include "project/views/pages/PrjCheckView.h"

#include "common/base/TextFile.h"
#include "common/tank/DataBoxPropaty.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridJob.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridObject.h"
#include "grid/views/GridPane.h"
#include "instrument/check/CheckData.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/pages/PageHints.h"

#include <vector>

FW_IMPLEMENT_DYNCREATE(CPrjCheckView, CProjectBaseView)
FW_IMPLEMENT_DYNCREATE(CPrjCheckHistoryView, CProjectBaseView)

FW_BEGIN_COMMANDS(CPrjCheckView, CProjectBaseView)
    FW_ON_UPDATE(tablecmd::kLeftColumnWidth, &CPrjCheckView::OnUpdateDisabled)
FW_END_COMMANDS

FW_BEGIN_COMMANDS(CPrjCheckHistoryView, CProjectBaseView)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CPrjCheckHistoryView::OnDelete)
    FW_ON_UPDATE(tablecmd::kDeleteRows, &CPrjCheckHistoryView::OnUpdateDelete)
    // The list's one column always fills the page.
    FW_ON_UPDATE(tablecmd::kColumnWidth, &CPrjCheckHistoryView::OnUpdateDisabled)
    FW_ON_UPDATE(tablecmd::kLeftColumnWidth, &CPrjCheckHistoryView::OnUpdateDisabled)
FW_END_COMMANDS

namespace {

constexpr int32_t kUndoKind = CUndoBuffer::kDataViewKind;
struct Caption {
    unsigned id;
    const char* text;
};
// Indexed by sheet column, the same number GetSheetText hands to GetChannelText, so the captions
// have to keep that order and cover kColumns entries.
constexpr Caption kColumnCaptions[] = {{181, "SET"},  {182, "入力ﾓｰﾄﾞ"}, {500, "バージョン"},
                                       {434, "ROM"},  {435, "RAM"},      {437, "感度"},
                                       {436, "絶縁"}, {438, "イニシャル"}, {439, "ダイレクト"}};

} // namespace

// ==== record page ===================================================================================

CPrjCheckView::CPrjCheckView()
{
    m_nContextMenuId = static_cast<int32_t>(kContextMenu);
    m_bTimingLine = false;
}

void CPrjCheckView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabSelfCheck));
    // Has to follow SetGridStyle, because SelectRecord returns at once while the grid has no
    // style.
    SelectRecord(m_nRecord);
}

// Takes a record by its index in the document's list; a negative index counts as 0. m_pRecord is
// only borrowed from that list, so after records are deleted or inserted this has to run again
// before the page reads it.
void CPrjCheckView::SelectRecord(int32_t index)
{
    CKIV5980Doc* doc = GetProjectDoc();
    CZELGridStyle* style = GetGrid()->GetStyle();
    if (!doc || !style)
        return;
    m_nRecord = std::max(index, 0);
    const std::vector<CCheckData*>& records = doc->GetCheckRecords();
    // An index past the end leaves no record. The page then shows the present measuring channels
    // with empty result cells.
    m_pRecord = static_cast<size_t>(m_nRecord) < records.size() ? records[static_cast<size_t>(m_nRecord)] : nullptr;
    const int32_t rows = m_pRecord ? m_pRecord->GetTotalRows() : doc->GetBoxArray().GetMeasuringCount();
    style->SetRowCount(std::max(rows, 0));
    GetGrid()->ApplyStyle(false);
    GetGrid()->RedrawPanes();
}

bool CPrjCheckView::GetTagText(fw::CString& text, int32_t col, int32_t row, int display)
{
    return GetChannelCornerText(text, col, row, display);
}

bool CPrjCheckView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    if (col < 0 || col >= kColumns)
        return false;
    text = prjpage::PageText(kColumnCaptions[col].id, kColumnCaptions[col].text);
    return true;
}

// A record brings its own row map and units, so its rows are labelled from those and not from the
// document's present units. Without a record the labels come from the document.
bool CPrjCheckView::GetRowHeaderText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    if (!m_pRecord) {
        CKIV5980Doc* doc = GetProjectDoc();
        if (!doc || row < 0 || row >= doc->GetBoxArray().GetMapSize())
            return false;
        return GetChannelRowLabel(text, col, row);
    }
    if (row < 0 || row >= m_pRecord->GetTotalRows())
        return false;
    const auto& map = m_pRecord->GetRowMap();
    // Rows the map does not cover are still valid rows, so their labels stay blank.
    if (row >= map.GetSize())
        return true;
    const tagBOXCH entry = map[row];
    const int rowInBox = entry.ch;
    CDataBoxPropaty* box = m_pRecord->GetBox(entry.box);
    // For map entry ch 0 in row 4 the three columns read "5", the unit's name and "1".
    switch (col) {
    case 0: text = fw::Format("%d", row + 1); break;
    case 1: text = box ? box->GetName() : fw::CString(); break;
    case 2: text = fw::Format("%d", rowInBox + 1); break;
    default: break;
    }
    return true;
}

void CPrjCheckView::OnUpdateDisabled(fw::CCmdUI* ui) { ui->Enable(false); }

void CPrjCheckView::DrawTagCell(CZELDrawCell& cell) { DrawChannelCornerCell(cell); }

// The second header line is the check's time, left empty when no record is shown.
void CPrjCheckView::DrawPageHeader(fw::CDC& dc)
{
    CProjectBaseView::DrawPageHeader(dc);
    fw::CString time;
    if (m_pRecord)
        m_pRecord->FormatCheckTime(time);
    DrawPageHeaderLine(dc, 1, time);
}

void CPrjCheckView::DrawRowHeaderCell(CZELDrawCell& cell)
{
    if (!m_pRecord) {
        DrawSystemChannelRowHeaderCell(cell);
        return;
    }
    const auto& map = m_pRecord->GetRowMap();
    CDataBoxPropaty* box = nullptr;
    tagBOXCH entry{};
    if (cell.m_nRow >= 0 && cell.m_nRow < map.GetSize()) {
        entry = map[cell.m_nRow];
        box = m_pRecord->GetBox(entry.box);
    }
    // A row outside the map, or one whose unit the record does not have, is drawn as a plain
    // header cell, since there is no unit to group it under.
    if (!box) {
        CProjectBaseView::DrawRowHeaderCell(cell);
        return;
    }
    // A record's control unit lists every channel of its units in slot
    // order, so a channel's place in its unit follows from its place in
    // the control unit. Its second column numbers each channel, so that
    // column is not drawn once over a unit's rows.
    DrawChannelRowHeaderCell(cell, entry.ch, box->GetRowCount(), entry.ch % kChannelsPerUnit, kChannelsPerUnit,
                             false);
}

// Returns true even when nothing was filled in, so cells without a result appear blank.
bool CPrjCheckView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    if (m_pRecord && col >= 0 && col < kColumns && row >= 0 && row < m_pRecord->GetTotalRows())
        m_pRecord->GetChannelText(row, col, text);
    return true;
}

// Writes the test title, the check time and then the table. The time line is written even without
// a record, so the table starts on the same line either way. In CSV the title goes through
// MakeCsvField, as it may hold separators.
void CPrjCheckView::WriteText(CTextFile& file, bool csv)
{
    CKIV5980Doc* doc = GetProjectDoc();
    CZELViewGrid* grid = GetGrid();
    if (!doc || !grid->GetStyle())
        return;
    const char sep = csv ? ',' : '\t';
    const fw::CString& title = doc->GetTestTitle();
    file.WriteLine(csv ? CTextFile::MakeCsvField(title) : title, true);
    fw::CString time;
    if (m_pRecord)
        m_pRecord->FormatCheckTime(time);
    file.WriteLine(time, true);
    WriteTableLines(file, sep, true, grid->GetSheetPane()->ColumnCount() - 1);
}

// ==== list page =====================================================================================

CPrjCheckHistoryView::CPrjCheckHistoryView()
{
    m_nContextMenuId = static_cast<int32_t>(kContextMenu);
    // The list has a style of its own, owned by this page, while the record page uses a table of
    // the document.
    m_pStyle.reset(CKIV5980Doc::MakeTableStyle(1, 1, 1, 1, 1, 0, -18));
}

CPrjCheckHistoryView::~CPrjCheckHistoryView()
{
    // The grid lets go of the style before it goes.
    if (GetGrid() && GetGrid()->GetStyle() == m_pStyle.get())
        GetGrid()->SetStyle(nullptr);
}

// Falls back on the first record page among the document's views. The result is not kept, and it
// can be null, which callers have to check.
CPrjCheckView* CPrjCheckHistoryView::GetRecordPage() const
{
    if (m_pRecordPage)
        return m_pRecordPage;
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return nullptr;
    fw::POSITION pos = doc->GetFirstViewPosition();
    while (pos)
        if (auto* page = dynamic_cast<CPrjCheckView*>(doc->GetNextView(pos)))
            return page;
    return nullptr;
}

int32_t CPrjCheckHistoryView::RecordCount() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc ? static_cast<int32_t>(doc->GetCheckRecords().size()) : 0;
}

void CPrjCheckHistoryView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    SetGridStyle(m_pStyle.get());
    SetRowCount();
    FitColumn();
}

void CPrjCheckHistoryView::SetRowCount()
{
    if (!GetGrid()->GetStyle())
        return;
    // The grid keeps at least one row. With no records GetSheetText leaves that row blank, as it
    // tests against RecordCount.
    m_pStyle->SetRowCount(std::max(RecordCount(), 1));
    GetGrid()->ApplyStyle(false);
}

// Makes the single column as wide as the page. Without a style there is nothing to set, which also
// covers a resize that comes before OnInitialUpdate.
void CPrjCheckHistoryView::FitColumn()
{
    if (!GetGrid()->GetStyle())
        return;
    const int width = std::max(GetGrid()->GetSheetPane()->Widget() ? GetClientRect().Width() : 0, 0);
    m_pStyle->SetColumnWidths(0, width, 1);
    GetGrid()->ApplyStyle(false);
    GetGrid()->RedrawPanes();
}

void CPrjCheckHistoryView::OnSize(unsigned type, int cx, int cy)
{
    CProjectBaseView::OnSize(type, cx, cy);
    FitColumn();
}

// The list row is the record's index. When several rows are selected, the topmost is shown.
void CPrjCheckHistoryView::ShowCurrentRecord()
{
    if (CPrjCheckView* page = GetRecordPage())
        page->SelectRecord(GetGrid()->GetSelection().top);
}

intptr_t CPrjCheckHistoryView::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The record page follows the selection first; the base class still gets the message.
    if (message == WM_GRID_SELCHANGE)
        ShowCurrentRecord();
    return CProjectBaseView::OnMessage(message, wParam, lParam);
}

void CPrjCheckHistoryView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    CZELViewGrid* grid = GetGrid();
    if (!grid->GetStyle()) {
        CProjectBaseView::OnUpdate(sender, hint, hintObject);
        return;
    }
    switch (hint) {
    case kHintDataChanged: {
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        // Only a change sent by this class of page for this document matters here; others are
        // dropped without a redraw.
        if (!data || !data->IsSentBy(GetDocument(), GetRuntimeClass()))
            return;
        SetRowCount();
        CCellRange sel = grid->GetSelection();
        const int32_t top = std::max(RecordCount() - 1, 1);
        sel.top = std::min(sel.top, top);
        sel.bottom = std::min(sel.bottom, top);
        grid->SetSelection(sel, {sel.top, sel.left}, {sel.top, sel.left}, false);
        FitColumn();
        return;
    }
    // The list itself does not depend on the connection, but the record page takes its rows from
    // the present units when it has no record, so it selects again.
    case kHintConnectionChanged:
        if (CPrjCheckView* page = GetRecordPage())
            page->SelectRecord(grid->GetSelection().top);
        return;
    // A new check is shown at once: the rows are counted anew first, so that the last one exists
    // when it is selected. With 4 records that is row 3.
    case kHintSelfCheckStored: {
        SetRowCount();
        FitColumn();
        const int32_t last = std::max(RecordCount() - 1, 0);
        grid->SetSelection({last, 0, last, 0}, {last, 0}, {last, 0}, true);
        if (CPrjCheckView* page = GetRecordPage())
            page->SelectRecord(last);
        return;
    }
    default:
        CProjectBaseView::OnUpdate(sender, hint, hintObject);
    }
}

bool CPrjCheckHistoryView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    if (col != 0)
        return false;
    text = prjpage::PageText(458, "チェック履歴");
    return true;
}

// The rows are not numbered; an empty text is still a valid answer.
bool CPrjCheckHistoryView::GetRowHeaderText(fw::CString& text, int32_t, int32_t, int)
{
    text.Empty();
    return true;
}

bool CPrjCheckHistoryView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    CKIV5980Doc* doc = GetProjectDoc();
    if (doc && col == 0 && row >= 0 && row < RecordCount())
        doc->GetCheckRecords()[static_cast<size_t>(row)]->FormatCheckTime(text);
    return true;
}

// The text file holds the record shown on the record page, not this list of times.
void CPrjCheckHistoryView::WriteText(CTextFile& file, bool csv)
{
    if (CPrjCheckView* page = GetRecordPage())
        page->WriteText(file, csv);
}

// Printing from the list prints the shown record. All three printing steps go to the same page,
// because the later ones rely on what it prepared.
bool CPrjCheckHistoryView::OnPreparePrinting(fw::CPrintInfo* info)
{
    CPrjCheckView* page = GetRecordPage();
    return page ? page->OnPreparePrinting(info) : CProjectBaseView::OnPreparePrinting(info);
}

void CPrjCheckHistoryView::OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info)
{
    if (CPrjCheckView* page = GetRecordPage())
        page->OnBeginPrinting(dc, info);
}

void CPrjCheckHistoryView::OnPrint(fw::CDC* dc, fw::CPrintInfo* info)
{
    if (CPrjCheckView* page = GetRecordPage())
        page->OnPrint(dc, info);
}

// Shared by the menu state and the command itself, so both follow the same rule.
bool CPrjCheckHistoryView::CanDeleteRecords() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc && !doc->IsEditLocked() && RecordCount() > 0;
}

void CPrjCheckHistoryView::OnUpdateDelete(fw::CCmdUI* ui) { ui->Enable(CanDeleteRecords()); }

void CPrjCheckHistoryView::OnUpdateDisabled(fw::CCmdUI* ui) { ui->Enable(false); }

void CPrjCheckHistoryView::OnDelete()
{
    if (!CanDeleteRecords())
        return;
    const CCellRange sel = GetGrid()->GetSelection();
    // With no records the grid still has a row to select, and a selection can lie past the last
    // record.
    if (sel.top < 0 || sel.top >= RecordCount())
        return;
    // The snapshot comes before the deletion, since WriteUndoRecord copies the records out of the
    // document. A selection of rows 2 to 4 then deletes 3 records.
    RecordSelection(kUndoDeletedRows);
    fw::CWaitCursor wait;
    GetProjectDoc()->DeleteCheckRecords(sel.top, sel.bottom - sel.top + 1);
    SetRowCount();
    // The record page may still point to a record that has just been deleted, so it has to select
    // again before the redraw.
    ShowCurrentRecord();
    GetGrid()->RedrawPanes();
}

// Writes the code, then the grid selection and, for deleted rows, a count and the records
// themselves. Undo reads in exactly this order, so the two have to change together. The other
// codes need only the selection, since their records are still in the document.
bool CPrjCheckHistoryView::WriteUndoRecord(fw::CMemFile& file, int32_t code, int32_t)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || !GetGrid()->GetStyle())
        return false;
    try {
        fw::CArchive ar(&file, fw::CArchive::store, 4096);
        ar << code;
        CGridJob job;
        GetGrid()->GetSelectionJob(job);
        job.Serialize(ar);
        if (code == kUndoDeletedRows) {
            const int32_t first = job.m_selection.top;
            // The selection can reach past the last record. Rows 2 to 5 with 4 records store 2
            // records, and a selection wholly past the end stores a count of 0.
            const int32_t last = std::min(job.m_selection.bottom, RecordCount() - 1);
            ar << std::max(last - first + 1, 0);
            for (int32_t i = first; i <= last; ++i)
                ar.WriteObject(doc->GetCheckRecords()[static_cast<size_t>(i)]);
        }
        // Close flushes the archive's buffer, so the file is complete before success is reported.
        ar.Close();
        return true;
    } catch (const fw::CException& e) {
        e.ReportError();
        return false;
    }
}

// Reverses the last deletion or reinsertion and stores the opposite step in its place, so that
// calling it again redoes the change. The selection is restored before the reverse record is
// written, because WriteUndoRecord takes its rows from the grid.
void CPrjCheckHistoryView::Undo()
{
    CKIV5980Doc* doc = GetProjectDoc();
    CZELViewGrid* grid = GetGrid();
    if (!doc || !grid->GetStyle() || !CanUndo())
        return;
    CUndoBuffer& buffer = doc->GetUndoBuffer();
    fw::CMemFile* stored = buffer.GetSnapshot();
    if (!stored)
        return;
    stored->SeekToBegin();
    // Works on a copy of the snapshot, as the buffer's own one is replaced at the end.
    std::vector<uint8_t> bytes(static_cast<size_t>(stored->GetLength()));
    stored->Read(bytes.data(), bytes.size());
    fw::CMemFile file(bytes);
    auto reverse = CUndoBuffer::NewSnapshotFile();
    bool recorded = false;
    CGridJob job;
    try {
        fw::CArchive ar(&file, fw::CArchive::load, 4096);
        int32_t code = 0;
        ar >> code;
        job.Serialize(ar);
        if (code == kUndoDeletedRows) {
            int32_t count = 0;
            ar >> count;
            std::vector<CCheckData*> records;
            for (int32_t i = 0; i < count; ++i)
                if (auto* record = dynamic_cast<CCheckData*>(ar.ReadOwnedObject(FW_RUNTIME_CLASS(CCheckData))))
                    records.push_back(record);
            // The document takes over the records read from the snapshot and puts them back where
            // the deleted selection began.
            doc->InsertCheckRecords(job.m_selection.top, std::move(records));
            SetRowCount();
            grid->ApplySelectionJob(job);
            ShowCurrentRecord();
            recorded = WriteUndoRecord(*reverse, kUndoReinsert);
        } else if (code == kUndoReinsert || code == kUndoInsertedRows) {
            grid->ApplySelectionJob(job);
            // The records are copied into the reverse snapshot while the document still has them;
            // after the deletion they could not be brought back.
            recorded = WriteUndoRecord(*reverse, kUndoDeletedRows);
            doc->DeleteCheckRecords(job.m_selection.top, job.m_selection.bottom - job.m_selection.top + 1);
            SetRowCount();
            ShowCurrentRecord();
        }
        ar.Close();
    } catch (const fw::CException& e) {
        e.ReportError();
        recorded = false;
    }
    // Without a complete reverse record the buffer is released, so that the same step cannot be
    // undone a second time. A code that neither branch knows ends here as well.
    if (recorded)
        buffer.SetSnapshot(UndoOwner(), kUndoKind, std::move(reverse));
    else
        buffer.Release(UndoOwner());
    grid->RedrawPanes();
    doc->NotifyColumnsChanged(this, job.m_selection.left, job.m_selection.right, 0, true);
}
