/*
 * Shows the document's step history as a read-only table and runs commands on the data files of
 * the selected steps. The page keeps no copy of the steps: GetSheetText reads each cell from the
 * document's history, with LastStep as the row limit for display, printing and commands alike.
 * OnInitialUpdate attaches the table's style first, since fitting and redrawing need it. Later
 * changes arrive as hints in OnUpdate, which resets the scroll range or repaints. A selection may
 * reach below the last step, so the commands cut its end to LastStep before using it.
 */
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "project/views/pages/PrjHistoryView.h"

#include "docbase/doc/UpdateHints.h"
#include "framework/core/DC.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "grid/views/GridTextFit.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "project/views/DataFileRename.h"
#include "project/views/pages/HistoryPageServices.h"
#include "project/views/pages/MMAGrid.h"
#include "project/views/pages/PageHints.h"

#include <cmath>
#include <cstdio>

FW_IMPLEMENT_DYNCREATE(CPrjHistoryView, CProjectBaseView)

FW_BEGIN_COMMANDS(CPrjHistoryView, CProjectBaseView)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CPrjHistoryView::OnDeleteUnsaved)
    FW_ON_UPDATE(tablecmd::kDeleteRows, &CPrjHistoryView::OnUpdateDelete)
    FW_ON_COMMAND(prjcmd::kConvertDataFiles, &CPrjHistoryView::OnConvertDataFiles)
    FW_ON_UPDATE(prjcmd::kConvertDataFiles, &CPrjHistoryView::OnUpdateDataFileCommand)
    FW_ON_COMMAND(prjcmd::kShowDataFile, &CPrjHistoryView::OnShowDataFiles)
    FW_ON_UPDATE(prjcmd::kShowDataFile, &CPrjHistoryView::OnUpdateDataFileCommand)
FW_END_COMMANDS

namespace {

constexpr unsigned kStepCaption = 208;
constexpr unsigned kFileNameCaption = 501;
struct Caption {
    unsigned id;
    const char* text;
};
// Entry i belongs to grid column i + 1, because column 0, the data file name, has its caption
// apart. The order must match the cases of GetSheetText: entry 1, 計測日時, heads column 2, where the
// step time is written.
constexpr Caption kStepColumnCaptions[] = {{622, "CFファイル名"}, {172, "計測日時"}, {173, "計測方法"}, {176, "試験タイトル"},
                                           {159, "計測時間"},     {184, "単位"},     {174, "サイクル数"}};
constexpr int32_t kTimeColumn = 2;
constexpr int16_t kNoUnit = static_cast<int16_t>(0x8000);
constexpr const char* kDataExtension = ".kivd";

} // namespace

namespace prjpage {

fw::CString GetHistoryStepCaption() { return PageText(kStepCaption, "ステップ"); }

} // namespace prjpage

CPrjHistoryView::CPrjHistoryView()
{
    m_nContextMenuId = static_cast<int32_t>(kContextMenu);
    ReplaceGrid(std::make_unique<CMMAGrid>(this));
}

void CPrjHistoryView::SetupGrid(int table)
{
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(static_cast<CKIV5980Doc::Table>(table)));
    SetUsedExtents();
}

void CPrjHistoryView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    // The style has to be set before the columns are fitted: FitHistoryColumns returns at once on
    // a grid that has none.
    SetupGrid(CKIV5980Doc::kTabHistory);
    FitColumnsToTexts();
}

void CPrjHistoryView::FitColumnsToTexts()
{
    if (CZELGrid* grid = GetGrid())
        prjpage::FitHistoryColumns(*grid, {kTimeColumn});
}

// Every step time has the width of its form, so a sample sizes its column
// before the first step is there.
fw::CString prjpage::StepTimeSample()
{
    return fw::COleDateTime(2000, 12, 28, 20, 58, 58).Format(kStepTimeFormat);
}

void prjpage::FitHistoryColumns(CZELGrid& grid, std::initializer_list<int32_t> timeColumns)
{
    CZELGridStyle* style = grid.GetStyle();
    if (!style)
        return;
    // The row range 0 to -1 is empty, so only the headers are measured here and the cost does not
    // grow with the history.
    gridfit::WidenColumnsToTexts(grid, 0, -1);
    const int32_t width = gridfit::WidthFor(style->m_sheet.m_format.lf, StepTimeSample());
    for (int32_t col : timeColumns)
        gridfit::WidenColumn(*style, col, width);
    grid.ApplyStyle(true);
}

int32_t CPrjHistoryView::LastStep() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    // An index, not a count: ten steps give 9. Without a document the -1 makes tests such as row >
    // LastStep() turn down row 0 and up.
    return doc ? doc->GetHistory().GetLastIndex() : -1;
}

void CPrjHistoryView::SetUsedExtents()
{
    auto* grid = dynamic_cast<CZELGridEX*>(GetGrid());
    if (!grid)
        return;
    grid->SetUsedExtent(0, CMMAObject::kStepColumns - 1);
    grid->SetUsedExtent(1, LastStep());
}

bool CPrjHistoryView::ConcernsPage(fw::CObject* hintObject) const
{
    auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
    if (!data || data->m_pDocument != GetDocument())
        return false;
    // The flags are compared whole, not bit by bit: 512 or 16 passes, while their sum 528 passes
    // only by way of the first test.
    return data->IsSentBy(GetDocument(), GetRuntimeClass()) || data->m_changeFlags == 512 || data->m_changeFlags == 16;
}

void CPrjHistoryView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    switch (hint) {
    case kHintRepaint:
        return;
    case kHintHistoryChanged:
        // The row extent follows the new step count before the panes are drawn, so added steps can
        // be scrolled to. The style test covers a hint that comes before OnInitialUpdate has set a
        // style.
        SetUsedExtents();
        if (GetGrid()->GetStyle())
            GetGrid()->RedrawPanes();
        return;
    case kHintDataChanged:
        if (ConcernsPage(hintObject) && GetGrid()->GetStyle())
            GetGrid()->RedrawPanes();
        return;
    default:
        CProjectBaseView::OnUpdate(sender, hint, hintObject);
    }
}

bool CPrjHistoryView::GetTagText(fw::CString& text, int32_t, int32_t, int)
{
    text = prjpage::GetHistoryStepCaption();
    return true;
}

bool CPrjHistoryView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    if (col == 0)
        text = prjpage::PageText(kFileNameCaption, "ファイル名");
    else if (col >= 1 && col <= CMMAObject::kStepColumns)
        text = prjpage::PageText(kStepColumnCaptions[col - 1].id, kStepColumnCaptions[col - 1].text);
    else
        return false;
    return true;
}

bool CPrjHistoryView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || row < 0 || row > LastStep())
        return false;
    const CMMAObject& history = doc->GetHistory();
    char buf[64];
    switch (col) {
    case 0: text = history.GetDataFileName(row); break;
    case 1: text = history.GetCardFileName(row); break;
    case 2: text = history.GetStepTime(row).Format(prjpage::kStepTimeFormat); break;
    case 3: history.GetMeasureModeText(row, text); break;
    case 4: text = history.GetTitle(row); break;
    case 5: {
        const double duration = history.GetDuration(row);
        // HUGE_VAL marks a missing duration. The cell still counts as handled and text stays as
        // the caller passed it, as for a missing unit or cycle count below.
        if (duration == HUGE_VAL)
            return true;
        // %g keeps six significant digits and drops trailing zeros: 2.50 shows as 2.5 and 1234567
        // as 1.23457e+06.
        std::snprintf(buf, sizeof buf, "%g", duration);
        text = buf;
        break;
    }
    case 6: {
        const int16_t unit = history.GetDurationUnit(row);
        if (unit == kNoUnit)
            return true;
        // The unit is a string number held in a signed field. The cast restores numbers above
        // 32767: 40000 is held as -25536 and becomes 40000 again.
        text = fw::LoadStringText(static_cast<uint16_t>(unit));
        break;
    }
    case 7: {
        const double cycles = history.GetCycleCount(row);
        if (cycles == HUGE_VAL)
            return true;
        std::snprintf(buf, sizeof buf, "%.0f", cycles);
        text = buf;
        break;
    }
    default: return false;
    }
    return true;
}

bool CPrjHistoryView::CanPaste() const { return GetGrid()->GetActiveEditor() != nullptr; }

bool CPrjHistoryView::CanRenameDataFiles() const { return CanUseDataFiles(); }

// ---- printing ------------------------------------------------------------------------------------

int32_t CPrjHistoryView::PrintLastColumn() const
{
    // The page prints its own columns.
    const CZELGridPane* sheet = GetGrid()->GetSheetPane();
    return std::max(sheet ? sheet->ColumnCount() - 1 : 0, 0);
}

void CPrjHistoryView::DrawPageHeader(fw::CDC& dc)
{
    // A history spans many measurements: no one timing heads its pages.
    if (CKIV5980Doc* doc = GetProjectDoc())
        DrawPageHeaderLine(dc, 0, doc->GetTestTitle());
}

int CPrjHistoryView::GetPrintPageCount(fw::CDC& dc)
{
    // An empty history has LastStep() -1, which is raised to 0, so the print range still holds one
    // row.
    return GetGrid()->BeginPrint(dc, m_rcPrint, true, std::max(LastStep(), 0), PrintLastColumn(), s_bPrintAcrossFirst);
}

// ---- commands ------------------------------------------------------------------------------------

bool CPrjHistoryView::CanUseDataFiles() const
{
    // Only the first selected row has to be a step; the end may lie below the history, and the
    // commands cut it off themselves.
    const CCellRange sel = GetGrid()->GetSelection();
    return GetProjectDoc() && sel.top >= 0 && sel.top <= LastStep();
}

bool CPrjHistoryView::CanDeleteUnsaved() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    CZELViewGrid* grid = GetGrid();
    if (!doc || doc->IsEditLocked() || grid->GetActiveEditor() || !grid->GetStyle())
        return false;
    const CCellRange sel = grid->GetSelection();
    const int32_t lastCol = grid->GetSheetPane()->ColumnCount() - 1;
    // Whole rows must be selected, from column 0 to the last one, so a single selected cell does
    // not enable the deletion.
    if (sel.left != 0 || sel.right != lastCol || sel.top < 0 || sel.top > LastStep())
        return false;
    return doc->GetHistory().HasStepWithoutDataFile(sel.top, std::min(sel.bottom, LastStep()));
}

void CPrjHistoryView::OnUpdateDelete(fw::CCmdUI* ui) { ui->Enable(CanDeleteUnsaved()); }

void CPrjHistoryView::OnUpdateDataFileCommand(fw::CCmdUI* ui) { ui->Enable(CanUseDataFiles()); }

void CPrjHistoryView::OnDeleteUnsaved()
{
    if (!CanDeleteUnsaved())
        return;
    const CCellRange sel = GetGrid()->GetSelection();
    GetProjectDoc()->RemoveUnsavedSteps(sel.top, std::min(sel.bottom, LastStep()));
}

void CPrjHistoryView::OnConvertDataFiles()
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!CanUseDataFiles())
        return;
    const fw::CString folder = doc->GetDataFolder();
    // Asked once for the whole batch and before the wait cursor appears; a false result leaves
    // with no file converted.
    if (!HistoryPageServices().ChooseDataTextOptions(folder))
        return;
    const CCellRange sel = GetGrid()->GetSelection();
    const int32_t last = std::min(sel.bottom, LastStep());
    fw::CWaitCursor wait;
    for (int32_t row = sel.top; row <= last; ++row) {
        const fw::CString name = doc->GetHistory().GetDataFileName(row);
        // A step without a data file name has nothing to convert and is passed over; the batch
        // goes on with the next row.
        if (!name.IsEmpty())
            HistoryPageServices().ConvertDataFile(CDataFileRename::DataFilePath(folder, name, kDataExtension));
    }
}

void CPrjHistoryView::OnShowDataFiles()
{
    CKIV5980Doc* doc = GetProjectDoc();
    // This test also guarantees a document, so doc is used below without a null test of its own.
    if (!CanUseDataFiles())
        return;
    const fw::CString folder = doc->GetDataFolder();
    const CCellRange sel = GetGrid()->GetSelection();
    const int32_t last = std::min(sel.bottom, LastStep());
    for (int32_t row = sel.top; row <= last; ++row) {
        const fw::CString name = doc->GetHistory().GetDataFileName(row);
        if (!name.IsEmpty())
            ProjectHost().OpenDocumentFile(CDataFileRename::DataFilePath(folder, name, kDataExtension));
    }
}
