// The text exports of the data lists: the option sheet, then either one
// file of the chosen channels and rows or the whole sheet cut into files.

#include "data/views/KivDataListViewBase.h"

#include "common/base/TextFile.h"
#include "data/model/DataTextExport.h"
#include "data/model/ExportTextWriter.h"
#include "data/model/KivDataDoc.h"
#include "data/views/DataListSheetSource.h"
#include "data/views/DataListTextSheet.h"
#include "data/views/KivDataFrame.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/Services.h"
#include "project/views/DataTextOptions.h"

namespace {

// Runs the text exports of a data list. ExportText edits a copy of the application's shared
// options in a modal sheet and stores them back on OK. The chosen page then decides between the
// plain text save and a file dialog followed by WriteSplitText. WriteText and WriteSplitText both
// wrap the view in a sheet source and leave the formatting to CDataTextExport. ExportFilters picks
// the dialog's file types from the same page number.
std::vector<fw::FileFilter> ExportFilters(int32_t page)
{
    const fw::FileFilter csv{fw::CString("CSV ﾌｧｲﾙ(*.csv)"), {fw::CString("*.csv")}};
    if (page == tTextConvParam::kPageLob)
        return {csv};
    if (page == tTextConvParam::kPageDadisp)
        return {fw::FileFilter{fw::CString("DADiSP ﾌｧｲﾙ(*.hed *.dat)"), {fw::CString("*.hed")}}};
    return {csv, fw::FileFilter{fw::CString("ﾃｷｽﾄ ﾌｧｲﾙ(*.txt)"), {fw::CString("*.txt")}}};
}

} // namespace

void CKivDataListViewBase::OnExportText()
{
    ExportText(Selection());
}

void CKivDataListViewBase::ExportText(const CCellRange& selection)
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return;
    tTextConvParam& app = AppTextConvParam();
    CDataListTextSheet sheet(CDataListTextSheet::kIdsCaption, this, app.page);
    sheet.m_options = app;
    sheet.m_pDoc = doc;
    sheet.m_selection = selection;
    sheet.m_nRowCount = doc->GetSampleCount();
    if (sheet.DoModal() != fw::IDOK)
        return;
    // Stored before the page is looked at, because WriteText takes its options from the shared
    // object and not from an argument. Cancelling the file dialog further down therefore still
    // keeps the new settings, while cancelling the sheet changes nothing.
    app = sheet.m_options;
    if (app.page == tTextConvParam::kPageSelection) {
        OnTextSave();
        return;
    }
    fw::FileDialogRequest request;
    request.filters = ExportFilters(app.page);
    request.defaultExt = "csv";
    // Every block file is made new; none is overwritten.
    request.flags = fw::OFN_HIDEREADONLY;
    request.initial = TextSaveStart();
    const fw::FileDialogResult result = fw::FileDialogs().Save(request);
    if (!result.ok || result.paths.empty())
        return;
    const fw::CString base = app.TakeExportPath(result.paths.front());
    WriteSplitText(base, app);
}

// Takes no options from its caller, so they must already be in the shared object when this runs.
void CKivDataListViewBase::WriteText(CTextFile& file, bool csv)
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return;
    const tTextConvParam& options = AppTextConvParam();
    const CDataListSheetSource sheet(*this);
    const CDataTextExport text(*doc, sheet);
    CExportTextWriter out(file);
    text.WriteText(out, file.GetFilePath(), csv, options);
    // Flushed here, while the caller's file is still at hand, so that the text's end is not left
    // in the writer.
    out.Flush();
}

bool CKivDataListViewBase::WriteSplitText(const fw::CString& path, const tTextConvParam& options)
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return false;
    fw::CWaitCursor wait;
    if (CKivDataFrame* frame = GetDataFrame()) {
        frame->UpdateTitleEdit();
        frame->UpdateBarFields();
    }
    const CDataListSheetSource sheet(*this);
    return CDataTextExport(*doc, sheet).WriteSplitText(path, options);
}
