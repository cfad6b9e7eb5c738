/*
 * Shows the analyses of a frequency document as rows and tells the other views which one is
 * current. Cell texts are fetched from the document on request through the column table kColumns.
 * To save counts, the view makes an analysis current, sends the hint and lets the count view write
 * what it then shows, so the hint has to come before the writing. m_nTextMode selects what
 * WriteText puts out and must be set before a file is written. Saving from the menu and converting
 * a whole file share ExportEachAnalysis.
 */
#include "frequency/views/HistOpeView.h"

#include "common/base/TextFile.h"
#include "docbase/doc/DocTextConversion.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "frequency/document/HistDoc.h"
#include "frequency/document/HistFileTextParam.h"
#include "frequency/document/HistOutParam.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/views/HistColumns.h"
#include "frequency/views/HistCountView.h"
#include "frequency/views/HistFrame.h"
#include "frequency/views/HistSaveTextDlg.h"
#include "frequency/views/HistViewIds.h"
#include "grid/views/GridObject.h"
#include "grid/views/GridPane.h"

#include <QWidget>

#include <cctype>
#include <filesystem>
#include <iterator>
#include <vector>

FW_IMPLEMENT_DYNCREATE(CHistOpeView, CHistDataViewBase)

using namespace histview;

namespace {

// Each entry holds the column number, the upper caption and the lower one. Neighbours with the
// same upper caption, such as "最大" over "値" and "日時", share that cell; nullptr means that the
// caption covers both header rows.
constexpr HistColumnSpec kColumns[] = {
    {kHistColComment, "入力ｃｈ.", nullptr},
    {kHistColOperation, "解析方法", nullptr},
    {kHistColFullScale, "ﾌﾙｽｹｰﾙ\n[μ&mV]", nullptr},
    {kHistColHysteresis, "ﾋｽﾃﾘｼｽ\n(%FS)\n[μ&mV]", nullptr},
    {kHistColCrossOrSample, "ｻﾝﾌﾟﾘﾝｸﾞ/\nｸﾛｽﾚﾍﾞﾙ", nullptr},
    {kHistColPlusSlices, "ｽﾗｲｽ(+)", nullptr},
    {kHistColMinusSlices, "ｽﾗｲｽ(-)", nullptr},
    {kHistColPlusOver, "ｵｰﾊﾞｰｶｳﾝﾄ", "正側"},
    {kHistColMinusOver, "ｵｰﾊﾞｰｶｳﾝﾄ", "負側"},
    {kHistColMax, "最大", "値"},
    {kHistColMaxTime, "最大", "日時"},
    {kHistColMin, "最小", "値"},
    {kHistColMinTime, "最小", "日時"},
};
// A column added to the table stops the build here until kColumnCount is raised too.
static_assert(std::size(kColumns) == CHistOpeView::kColumnCount);

// Drawing of a view is held off while many files are written.
class CUpdateHold {
public:
    explicit CUpdateHold(std::initializer_list<fw::CView*> views)
    {
        // Null views are passed over, since the count view may not be set. A view whose drawing is
        // already off is not recorded, so the destructor can't switch on what someone else
        // switched off.
        for (fw::CView* v : views)
            if (v && v->Widget() && v->Widget()->updatesEnabled()) {
                v->Widget()->setUpdatesEnabled(false);
                m_held.push_back(v);
            }
    }
    // Runs on every way out of the scope, also after a break or an exception; the held views must
    // still exist then.
    ~CUpdateHold()
    {
        for (fw::CView* v : m_held)
            v->Widget()->setUpdatesEnabled(true);
    }
    CUpdateHold(const CUpdateHold&) = delete;
    CUpdateHold& operator=(const CUpdateHold&) = delete;

private:
    std::vector<fw::CView*> m_held;
};

// Index of the first character after the last separator of either kind: "/d/a.txt" gives 3, and a
// path without a separator gives 0.
size_t FileNameStart(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

CHistOpeView::CHistOpeView() { m_nContextMenuId = kCountContextMenu; }

void CHistOpeView::OnInitialUpdate()
{
    // The grid gets its style and column widths before the base class does its initial update.
    // Without a document or a layout only the base part runs.
    if (CHistDoc* doc = GetHistDoc(); doc && doc->GetLayout(1)) {
        SetGridStyle(doc->GetLayout(1));
        RaiseHistHeaderRows(*doc->GetLayout(1), kColumns);
        FitColumnsToTexts();
    }
    CHistDataViewBase::OnInitialUpdate();
}

bool CHistOpeView::GetTagText(fw::CString& text, int32_t, int32_t, int)
{
    text = "NO";
    return true;
}

bool CHistOpeView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t row, int display)
{
    return HistHeaderCaption(kColumns, col, row, display, text);
}

void CHistOpeView::DrawColumnHeaderCell(CZELDrawCell& cell)
{
    // Built from the constant table at the first drawing and then shared by all instances.
    static const std::vector<gridhdr::HeaderColumn> heads = HistHeaderColumns(kColumns);
    DrawTwoRowColumnHeader(cell, heads.data(), static_cast<int32_t>(heads.size()), 0, 0);
}

bool CHistOpeView::GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int)
{
    // This name also becomes part of the file name in ExportEachAnalysis.
    HistAnalysisName(GetHistDoc(), row, text);
    return true;
}

bool CHistOpeView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    return HistAnalysisCell(GetHistDoc(), kColumns, col, row, text);
}

void CHistOpeView::ShowAnalysis(int index)
{
    CHistDoc* doc = GetHistDoc();
    if (!doc)
        return;
    // First and last column both carry the index, a range of one analysis. The hint lives on the
    // stack, so a receiver must not keep its address. Passing `this` leaves the sending view out
    // of the update.
    CUpdateKivData hint(doc);
    hint.m_pSender = this;
    hint.m_firstColumn = index;
    hint.m_lastColumn = index;
    doc->UpdateAllViews(this, kHintAnalysisChanged, &hint);
}

intptr_t CHistOpeView::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Until the grid has a style there is no row worth announcing. The message goes on to the base
    // class in either case.
    if (message == WM_GRID_SELCHANGE && GetGrid()->GetStyle())
        ShowAnalysis(GetGrid()->GetSheetPane()->GetCurrentCell().row);
    return CHistDataViewBase::OnMessage(message, wParam, lParam);
}

void CHistOpeView::WriteText(CTextFile& file, bool csv)
{
    switch (m_nTextMode) {
    case kSaveList:
        CHistDataViewBase::WriteText(file, csv);
        break;
    // Both count modes write the one analysis that the count view shows; going through all of them
    // is the work of ExportEachAnalysis.
    case kSaveShownCounts:
    case kSaveAllCounts:
        if (m_pCountView)
            m_pCountView->WriteText(file, csv);
        break;
    default:
        break;
    }
}

void CHistOpeView::OnTextSave()
{
    CHistSaveTextDlg dlg(this);
    // The dialog's choices 0 to 2 are the TextMode values, so the last choice is preselected and
    // the answer is stored unchanged. Cancelling keeps the old mode.
    dlg.m_choice = m_nTextMode;
    if (dlg.DoModal() != fw::IDOK)
        return;
    m_nTextMode = dlg.m_choice;
    if (m_nTextMode != kSaveAllCounts) {
        const fw::CString path = AskTextPath(true);
        if (!path.IsEmpty())
            SaveTextFile(path);
        return;
    }
    const fw::CString path = AskTextPath(false);
    if (path.IsEmpty())
        return;
    // ExportEachAnalysis looks for ".TXT" or ".CSV" in capitals, so a name typed in small letters
    // has to be raised first.
    const fw::CString upper = UpperFileName(path);
    ExportEachAnalysis(upper, SeparatorFor(upper) == ',' ? 1 : 0, false);
}

fw::CString CHistOpeView::UpperFileName(const fw::CString& path)
{
    std::string s = path.str();
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which bytes of non-ASCII names can be.
    for (size_t i = FileNameStart(s); i < s.size(); ++i)
        s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    return fw::CString(s);
}

int CHistOpeView::ReplaceInFileName(fw::CString& path, const char* from, const fw::CString& to)
{
    std::string s = path.str();
    const size_t start = FileNameStart(s);
    std::string name = s.substr(start);
    const std::string needle(from);
    int count = 0;
    // The search goes on behind the inserted text, because `to` may contain `from`. With ".TXT"
    // replaced by "_A.TXT", "RUN.TXT" becomes "RUN_A.TXT" and the next search starts at 9, its
    // end; starting at 3 again would never finish. An empty `from` replaces nothing.
    for (size_t at = name.find(needle); !needle.empty() && at != std::string::npos;
         at = name.find(needle, at + to.str().size())) {
        name.replace(at, needle.size(), to.str());
        ++count;
    }
    path = fw::CString(s.substr(0, start) + name);
    return count;
}

bool CHistOpeView::ExportEachAnalysis(const fw::CString& path, int commaSeparated, bool skipOverwriteQuestion)
{
    CHistDoc* doc = GetHistDoc();
    const CHistCountArray* analyses = doc ? doc->GetHistCountArray() : nullptr;
    CZELViewGrid* grid = GetGrid();
    // Having no analyses or no grid style counts as success, as there is nothing to write.
    if (!analyses || !grid->GetStyle())
        return true;
    const char* extension = commaSeparated ? ".CSV" : ".TXT";
    bool result = true;
    CUpdateHold hold{this, m_pCountView};
    const CCellIndices kept = grid->GetSheetPane()->GetCurrentCell();
    const int32_t rows = grid->GetSheetPane()->RowCount();
    for (int32_t i = 0; i < rows; ++i) {
        // Rows beyond the array and empty slots get no file.
        if (i >= analyses->GetSize() || !analyses->GetAt(i))
            continue;
        grid->GetSheetPane()->SetCurrentCell({i, kept.col});
        // The count view must have taken this analysis before WriteText below, or the file would
        // hold the counts of another one.
        ShowAnalysis(i);
        fw::CString name;
        GetRowHeaderText(name, 0, i, 0);
        // A break in the analysis's name would stand in the file name.
        name = CTextFile::MakeOneLine(name);
        fw::CString file = path;
        ReplaceInFileName(file, extension, fw::CString("_") + name + extension);
        // "No" is the default button and ends the whole run, not just this file; files already
        // written stay.
        if (!skipOverwriteQuestion && std::filesystem::exists(std::filesystem::path(file.str()))) {
            const fw::CString question = fw::Format("%sは既に存在します。\n上書きしますか?", file.c_str());
            if (fw::Prompt().MessageBox(question, fw::MB_YESNO | fw::MB_ICONQUESTION | fw::MB_DEFBUTTON2,
                                        kIdsOverwrite) != fw::IDYES)
                break;
        }
        CTextFile out;
        if (!out.OpenFile(file, fw::CFile::modeCreate | fw::CFile::modeWrite | fw::CFile::shareExclusive))
            continue;
        fw::CWaitCursor wait;
        try {
            WriteText(out, commaSeparated != 0);
            // Closing stands inside the try block so that an error while the last data is written
            // out is reported like any other write error.
            out.Close();
        } catch (const fw::CFileException& e) {
            out.Abort();
            CTextFile::ReportFileError(file, e, true, kIdFileCreateFailed);
            result = false;
            break;
        }
    }
    // Reached after a break as well, so the list and the count view return to the analysis that
    // was current before.
    grid->GetSheetPane()->SetCurrentCell(kept);
    ShowAnalysis(kept.row);
    return result;
}

bool CHistOpeView::ConvertFile(const fw::CString& path, const CHistFileTextParam& settings)
{
    CHistDoc* doc = GetHistDoc();
    if (!doc)
        return false;
    fw::CWaitCursor wait;
    // The title and times are refreshed first because the views take their information line from
    // the frame's bar.
    if (CHistFrame* frame = GetHistFrame()) {
        frame->UpdateTitleField();
        frame->UpdateTimes();
    }
    fw::CString target = UpperFileName(path);
    const fw::CString extension = settings.m_commaSeparated ? ".CSV" : ".TXT";
    // Raising the name lets ".kivh" match too: "rec.kivh" becomes "REC.CSV". A name without that
    // extension, such as "run", gets the new one appended and becomes "RUN.CSV".
    if (ReplaceInFileName(target, ".KIVH", extension) == 0)
        target += extension;
    // This format is written by the document itself, into one target and without the text mode or
    // the current row.
    if (settings.m_kind == CHistFileTextParam::kKindVo8025) {
        CHistOutParam options;
        options.m_all = 1;
        options.m_separate = 0;
        options.m_inputChannels = settings.m_inputChannels;
        options.m_conditions = settings.m_conditions;
        options.m_mmData = settings.m_mmData;
        return doc->Write8025CsvFile(target, options);
    }
    const int mode = m_nTextMode;
    // With kSaveList left in place, WriteText would put the analysis list into every file. The
    // user's mode is put back afterwards, and existing files are replaced without a question.
    m_nTextMode = kSaveAllCounts;
    const bool written = ExportEachAnalysis(target, settings.m_commaSeparated, true);
    m_nTextMode = mode;
    return written;
}

bool ConvertHistDocumentToText(fw::CDocument& document, const CHistFileTextParam& settings)
{
    // GetNextView moves `pos` on, so the loop has no step of its own; the first analysis list
    // found decides the result.
    for (fw::POSITION pos = document.GetFirstViewPosition(); pos;) {
        auto* view = dynamic_cast<CHistOpeView*>(document.GetNextView(pos));
        if (!view)
            continue;
        // The output never lands beside the frequency file but in the
        // chosen folder.
        const fw::CString path = MakeExportBasePath(settings.m_folder, document.GetTitle());
        return !path.IsEmpty() && view->ConvertFile(path, settings);
    }
    return false;
}
