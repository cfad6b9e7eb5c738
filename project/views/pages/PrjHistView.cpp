/*
 * Shows the project document's frequency history as a grid, one row per data file, and runs the
 * open, rename, retitle and convert commands on the selected rows. No row data is kept here: cell
 * text is read from the document's history object when the grid asks for it. The commands first
 * clip the selection through SelectedRows, which also guards the unchecked document access in
 * RowFile. Rename and retitle change the files on disk first and the history entry afterwards,
 * then mark the document modified and call Announce so that its views pick up the change.
 */
#include "project/views/pages/PrjHistView.h"

#include "docbase/doc/UpdateHints.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/Format.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/Services.h"
#include "frequency/model/HistFileAccess.h"
#include "frequency/model/HistMMAObject.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectFileReaders.h"
#include "project/model/ProjectHost.h"
#include "project/views/RenameDlgs.h"
#include "project/views/pages/HistoryPageServices.h"
#include "project/views/pages/MMAGrid.h"
#include "project/views/pages/PageHints.h"
#include "project/views/pages/PrjHistoryView.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

FW_IMPLEMENT_DYNCREATE(CPrjHistView, CProjectBaseView)

FW_BEGIN_COMMANDS(CPrjHistView, CProjectBaseView)
    FW_ON_COMMAND(prjcmd::kShowDataFile, &CPrjHistView::OnShowFile)
    FW_ON_UPDATE(prjcmd::kShowDataFile, &CPrjHistView::OnUpdateFileCommand)
    FW_ON_COMMAND(prjcmd::kRenameDataFile, &CPrjHistView::OnRenameFiles)
    FW_ON_UPDATE(prjcmd::kRenameDataFile, &CPrjHistView::OnUpdateFileCommand)
    FW_ON_COMMAND(prjcmd::kChangeTestTitle, &CPrjHistView::OnRetitleFiles)
    FW_ON_UPDATE(prjcmd::kChangeTestTitle, &CPrjHistView::OnUpdateFileCommand)
    FW_ON_COMMAND(prjcmd::kConvertFreqFiles, &CPrjHistView::OnConvertFiles)
    FW_ON_UPDATE(prjcmd::kConvertFreqFiles, &CPrjHistView::OnUpdateFileCommand)
FW_END_COMMANDS

namespace {

constexpr const char* kExtension = ".kivh";
struct Caption {
    unsigned id;
    const char* text;
};
constexpr Caption kColumnCaptions[] = {
    {501, "ファイル名"}, {622, "CFファイル名"}, {667, "測定開始時刻"}, {668, "測定停止時刻"}, {176, "試験タイトル"}};
constexpr int kHistoryColumns = 4;
constexpr int32_t kStartTimeColumn = 2;
constexpr int32_t kStopTimeColumn = 3;

// A move that never replaces an existing file; errno on failure.
int MoveNoReplace(const fw::CString& from, const fw::CString& to)
{
    // A hard link fails with EEXIST when the target name is taken, whereas a plain rename would
    // silently replace that file. The old name is removed only after the new one exists, so a
    // failed link leaves the source untouched.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

} // namespace

CPrjHistView::CPrjHistView()
{
    m_nContextMenuId = static_cast<int32_t>(kContextMenu);
    ReplaceGrid(std::make_unique<CMMAGrid>(this));
}

CReNameTitlePrf& CPrjHistView::TitleSetting() { return CProjectBaseView::TitleSetting(); }

void CPrjHistView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabFreqHistory));
    SetUsedExtents();
    if (CZELGrid* grid = GetGrid())
        prjpage::FitHistoryColumns(*grid, {kStartTimeColumn, kStopTimeColumn});
}

// Gives -1 when there is no document, so range checks of the form row <= LastRow() then reject
// every row from 0 up.
int32_t CPrjHistView::LastRow() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc ? doc->GetFreqHistory().GetMaxIndex() : -1;
}

void CPrjHistView::SetUsedExtents()
{
    if (auto* grid = dynamic_cast<CZELGridEX*>(GetGrid())) {
        grid->SetUsedExtent(0, kHistoryColumns - 1);
        grid->SetUsedExtent(1, LastRow());
    }
}

void CPrjHistView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    switch (hint) {
    case kHintRepaint:
        return;
    case kHintFreqHistoryChanged:
        SetUsedExtents();
        // A grid without a style is not redrawn; OnInitialUpdate assigns the style from the
        // document's history table.
        if (GetGrid()->GetStyle())
            GetGrid()->RedrawPanes();
        return;
    case kHintDataChanged: {
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        // Only changes to this view's own document count. The flags are compared for equality, not
        // tested as bits: 16 or 512 alone triggers a redraw, but a combined 528 does so only if
        // IsSentBy matches.
        if (data && data->m_pDocument == GetDocument() &&
            (data->IsSentBy(GetDocument(), GetRuntimeClass()) || data->m_changeFlags == 512 ||
             data->m_changeFlags == 16) &&
            GetGrid()->GetStyle())
            GetGrid()->RedrawPanes();
        return;
    }
    default:
        CProjectBaseView::OnUpdate(sender, hint, hintObject);
    }
}

bool CPrjHistView::GetTagText(fw::CString& text, int32_t, int32_t, int)
{
    text = prjpage::GetHistoryStepCaption();
    return true;
}

bool CPrjHistView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    // Index 4 still passes, because the caption table has five entries, 0 to 4. An entry added to
    // or removed from the table needs this bound changed with it.
    if (col < 0 || col > kHistoryColumns)
        return false;
    text = prjpage::PageText(kColumnCaptions[col].id, kColumnCaptions[col].text);
    return true;
}

bool CPrjHistView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    CKIV5980Doc* doc = GetProjectDoc();
    // Rows outside the history still return true, with the text already emptied, so they show as
    // blank cells.
    if (!doc || row < 0 || row > LastRow())
        return true;
    const CHistMMAObject& history = doc->GetFreqHistory();
    switch (col) {
    case 0: text = history.GetPath(row); break;
    case 1: text = history.GetCFFileName(row); break;
    case kStartTimeColumn: text = history.GetStartTime(row).Format(prjpage::kStepTimeFormat); break;
    case kStopTimeColumn: text = history.GetStopTime(row).Format(prjpage::kStepTimeFormat); break;
    case 4: text = history.GetTitle(row); break;
    default: break;
    }
    return true;
}

// Pasting is possible only into an open cell editor, not onto the grid cells themselves.
bool CPrjHistView::CanPaste() const { return GetGrid()->GetActiveEditor() != nullptr; }

// The history stores a bare name without folder or extension: an entry "run1" becomes the data
// folder plus "/run1.kivh". The document is not checked here, so callers must have had true from
// SelectedRows first.
fw::CString CPrjHistView::RowFile(int32_t row) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return fw::CString(doc->GetDataFolder().str() + "/" + doc->GetFreqHistory().GetPath(row).str() + kExtension);
}

// ---- printing ------------------------------------------------------------------------------------

void CPrjHistView::DrawPageHeader(fw::CDC& dc)
{
    // A history spans many measurements: no one timing heads its pages.
    if (CKIV5980Doc* doc = GetProjectDoc())
        DrawPageHeaderLine(dc, 0, doc->GetTestTitle());
}

int CPrjHistView::GetPrintPageCount(fw::CDC& dc)
{
    const int32_t lastCol = GetGrid()->GetSheetPane()->ColumnCount() - 1;
    // An empty history has a last row of -1; clamping to 0 hands BeginPrint a valid range of one
    // row.
    return GetGrid()->BeginPrint(dc, m_rcPrint, true, std::max(LastRow(), 0), std::max(lastCol, 0), s_bPrintAcrossFirst);
}

// ---- commands ------------------------------------------------------------------------------------

bool CPrjHistView::SelectedRows(int32_t& first, int32_t& last) const
{
    const CCellRange sel = GetGrid()->GetSelection();
    first = sel.top;
    // Clips a selection that runs past the history: rows 3 to 10 with a last row of 5 become 3 to
    // 5. If the selection starts beyond the last row the result is false, and first and last must
    // not be used.
    last = std::min(sel.bottom, LastRow());
    return GetProjectDoc() && first >= 0 && first <= LastRow();
}

void CPrjHistView::OnUpdateFileCommand(fw::CCmdUI* ui)
{
    int32_t first = 0, last = 0;
    ui->Enable(SelectedRows(first, last));
}

void CPrjHistView::Announce()
{
    SetUsedExtents();
    // The null sender means no view is left out, so this view also receives the hint and redraws
    // through OnUpdate.
    GetProjectDoc()->UpdateAllViews(nullptr, kHintFreqHistoryChanged);
}

void CPrjHistView::OnShowFile()
{
    int32_t first = 0, last = 0;
    if (!SelectedRows(first, last))
        return;
    for (int32_t row = first; row <= last; ++row)
        if (!GetProjectDoc()->GetFreqHistory().GetPath(row).IsEmpty())
            ProjectHost().OpenDocumentFile(RowFile(row));
}

void CPrjHistView::OnRenameFiles()
{
    int32_t first = 0, last = 0;
    if (!SelectedRows(first, last))
        return;
    // Renaming is refused while frequency data is open, before the dialog appears. OnRetitleFiles
    // applies the same rule.
    if (HistoryPageServices().IsFrequencyDataOpen()) {
        fw::AfxMessageBox(prjpage::PageText(kMsgCloseFiles, "データファイルをすべて閉じてから行ってください。"));
        return;
    }
    CRenameDatafileDlg dlg(this);
    dlg.m_prf = RenameSetting();
    // Tells the dialog whether one row or several are selected: 1 for a single row, 0 for a range.
    dlg.m_prf.m_nNoNumber = first == last ? 1 : 0;
    if (dlg.DoModal() != fw::IDOK)
        return;
    RenameSetting() = dlg.m_prf;
    if (!RenameSetting().Validate())
        return;
    // Names are made from a copy, so the extension set here, and anything MakeName changes in the
    // pattern, stays out of the stored setting.
    CReNamePrf pattern = RenameSetting();
    pattern.m_strExtension = kExtension;
    CKIV5980Doc* doc = GetProjectDoc();
    CHistMMAObject& history = doc->GetFreqHistory();
    const std::string folder = doc->GetDataFolder().str();
    for (int32_t row = first; row <= last; ++row) {
        const fw::CString old = history.GetPath(row);
        if (old.IsEmpty())
            continue;
        fw::CString name;
        pattern.MakeName(name);
        const int error = MoveNoReplace(fw::CString(folder + "/" + old.str() + kExtension),
                                        fw::CString(folder + "/" + name.str() + kExtension));
        // A taken name ends the whole run instead of skipping the row. Rows renamed before it keep
        // their new names, and the code after the loop still marks the document modified and
        // announces them.
        if (error == EEXIST) {
            const fw::CString pattern511 =
                prjpage::PageText(kMsgTargetExists, "%sはすでにあるので%sの名前を変更できません。");
            fw::AfxMessageBox(fw::Format(pattern511.c_str(), name.c_str(), old.c_str()), fw::MB_ICONINFORMATION);
            break;
        }
        if (error != 0) {
            fw::AfxMessageBox(fw::CString(std::strerror(error)), fw::MB_ICONINFORMATION);
            break;
        }
        // Recorded only once the move has succeeded, so a row whose move failed still points to
        // its old file.
        history.SetPath(row, name);
    }
    doc->SetModifiedFlag(true);
    Announce();
}

void CPrjHistView::OnRetitleFiles()
{
    int32_t first = 0, last = 0;
    if (!SelectedRows(first, last))
        return;
    if (HistoryPageServices().IsFrequencyDataOpen()) {
        fw::AfxMessageBox(prjpage::PageText(kMsgCloseFiles, "データファイルをすべて閉じてから行ってください。"));
        return;
    }
    CRenameTitleDlg dlg(this);
    dlg.m_prf = TitleSetting();
    if (dlg.DoModal() != fw::IDOK)
        return;
    TitleSetting() = dlg.m_prf;
    if (!TitleSetting().Validate())
        return;
    CKIV5980Doc* doc = GetProjectDoc();
    CHistMMAObject& history = doc->GetFreqHistory();
    IHistFileAccess& access = HistFileAccess();
    for (int32_t row = first; row <= last; ++row) {
        if (history.GetPath(row).IsEmpty())
            continue;
        // MakeName receives the current title when appending is set, and an empty string
        // otherwise, so the old title is dropped in that case.
        fw::CString title = TitleSetting().m_nAppend ? history.GetTitle(row) : fw::CString();
        TitleSetting().MakeName(title);
        // A file that cannot be written is reported by the writer and skipped.
        if (access.ReplaceTitle(RowFile(row), title))
            history.SetTitle(row, title);
    }
    doc->SetModifiedFlag(true);
    Announce();
}

void CPrjHistView::OnConvertFiles()
{
    int32_t first = 0, last = 0;
    if (!SelectedRows(first, last))
        return;
    CKIV5980Doc* doc = GetProjectDoc();
    if (!HistoryPageServices().ChooseHistTextOptions(doc->GetDataFolder()))
        return;
    // Created after the options have been chosen, so the wait cursor covers only the conversion
    // loop and ends with the function.
    fw::CWaitCursor wait;
    for (int32_t row = first; row <= last; ++row) {
        if (doc->GetFreqHistory().GetPath(row).IsEmpty())
            continue;
        // The first failed conversion stops the run. The history itself is not changed here, so
        // the document is neither marked modified nor announced.
        if (!HistoryPageServices().ConvertHistFile(RowFile(row)))
            break;
    }
}
