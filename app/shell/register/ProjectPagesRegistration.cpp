/*
 * Lets the project's history and graph-list pages use the data, frequency and charting code
 * through interfaces installed at start-up. For a text conversion the options dialog runs first
 * and stores its result; each file then goes to ConvertFileToText with a test that picks the view
 * and a callback that writes the text from it. Data-file options are kept in the shared
 * AppTextConvParam and frequency options in the service object, so a choice holds for later files
 * until it is changed.
 */
#include "app/shell/register/SubsystemRegistration.h"

#include "app/shell/GraphListHooks.h"

#include "common/tank/DataTankList.h"
#include "data/model/DataSheetSource.h"
#include "data/model/DataTextExport.h"
#include "data/model/KivDataDoc.h"
#include "data/views/DataListSheetSource.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataFrame.h"
#include "docbase/doc/DocTextConversion.h"
#include "docbase/doc/KivDocManager.h"
#include "docview/doc/ExportViewMatch.h"
#include "framework/core/DocManager.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StaticInstall.h"
#include "framework/ui/View.h"
#include "framework/ui/WinApp.h"
#include "frequency/document/HistDoc.h"
#include "frequency/document/HistFileTextParam.h"
#include "frequency/views/HistFileTextDlg.h"
#include "frequency/views/HistOpeView.h"
#include "project/views/DataTextDlg.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/DataTextOptions.h"
#include "project/views/ProjectAdDialog.h"
#include "project/views/pages/HistoryPageServices.h"
#include "project/views/pages/PrjGraphView.h"

namespace {

// Goes through the templates and the documents of each, and leaves both loops as soon as fn
// returns true. Without an application or a document manager fn is not called at all.
template <class Fn> void ForEachDocument(Fn fn)
{
    fw::CWinApp* app = fw::AfxGetApp();
    if (!app || !app->m_pDocManager)
        return;
    fw::POSITION tpos = app->m_pDocManager->GetFirstDocTemplatePosition();
    while (tpos) {
        fw::CDocTemplate* tmpl = app->m_pDocManager->GetNextDocTemplate(tpos);
        fw::POSITION dpos = tmpl->GetFirstDocPosition();
        while (dpos)
            if (fn(tmpl->GetNextDoc(dpos)))
                return;
    }
}

// Null without an application, and also when its document manager is of another class. Both
// conversions then return false.
CKivDocManager* DocManager()
{
    fw::CWinApp* app = fw::AfxGetApp();
    return app ? dynamic_cast<CKivDocManager*>(app->m_pDocManager) : nullptr;
}

// The value list writes the whole data file into block files named after
// the document in the options' folder.
bool WriteValueList(fw::IDocumentView& link, const fw::CString& basePath, const tTextConvParam& options)
{
    // The document is found through the view, so a link to another kind of view, or a view without
    // a data document, writes nothing and returns false.
    auto* view = dynamic_cast<CKivDataChDataView*>(link.AsView());
    CKivDataDoc* doc = view ? view->GetDataDoc() : nullptr;
    if (!doc)
        return false;
    fw::CWaitCursor wait;
    // The frame's title and bar fields are brought up to date before the sheet is built and the
    // text written. A view without a data frame skips this step and is still written.
    if (CKivDataFrame* frame = view->GetDataFrame()) {
        frame->UpdateTitleEdit();
        frame->UpdateBarFields();
    }
    const CDataListSheetSource sheet(*view);
    return CDataTextExport(*doc, sheet).WriteSplitText(basePath, options);
}

// The history pages' dialogs and conversions through the frequency and
// data windows. A file is opened without a window (or the open document is
// taken), written into the chosen folder and closed again unless it was
// open before.
class CHistoryPageServices final : public IHistoryPageServices {
public:
    bool ChooseDataTextOptions(const fw::CString& dataFolder) override
    {
        CDataTextDlg dlg;
        // The dialog works on a copy, and the shared options are replaced only on OK. The data
        // folder is filled in only when no folder is set, so one chosen earlier stays even if the
        // data lies elsewhere.
        dlg.m_param = AppTextConvParam();
        if (dlg.m_param.text.IsEmpty())
            dlg.m_param.text = dataFolder;
        if (dlg.DoModal() != fw::IDOK)
            return false;
        AppTextConvParam() = dlg.m_param;
        return true;
    }
    bool ConvertDataFile(const fw::CString& path) override
    {
        CKivDocManager* manager = DocManager();
        if (!manager)
            return false;
        // A copy, so the folder and the written text follow the same options for the whole file.
        const tTextConvParam options = AppTextConvParam();
        return ConvertFileToText(*manager, path, options.text, ViewOfExactClass("CKivDataChDataView"),
                                 [&](fw::IDocumentView& view, const fw::CString& base) {
                                     return WriteValueList(view, base, options);
                                 });
    }
    bool ChooseHistTextOptions(const fw::CString& dataFolder) override
    {
        // The dialog gets this copy, so Cancel keeps the earlier options and also drops the folder
        // filled in below.
        CHistFileTextParam copy = m_histText;
        if (copy.m_folder.IsEmpty())
            copy.m_folder = dataFolder;
        CHistFileTextDlg dlg(copy);
        if (dlg.DoModal() != fw::IDOK)
            return false;
        m_histText = copy;
        return true;
    }
    bool ConvertHistFile(const fw::CString& path) override
    {
        CKivDocManager* manager = DocManager();
        if (!manager)
            return false;
        // The base path given to the callback is not used here, because the folder reaches the
        // writer inside m_histText. A view without a document makes the conversion fail.
        return ConvertFileToText(*manager, path, m_histText.m_folder, ViewOfKind(FW_RUNTIME_CLASS(CHistOpeView)),
                                 [&](fw::IDocumentView& view, const fw::CString&) {
                                     fw::CView* histView = view.AsView();
                                     return histView && histView->GetDocument() &&
                                            ConvertHistDocumentToText(*histView->GetDocument(), m_histText);
                                 });
    }
    bool IsFrequencyDataOpen() override
    {
        bool found = false;
        // The single equals sign stores the test in found and returns it as well, so the walk
        // stops at the first frequency document. If it went on, a later document of another type
        // would set found back to false.
        ForEachDocument([&](fw::CDocument* doc) { return found = dynamic_cast<CHistDoc*>(doc) != nullptr; });
        return found;
    }

private:
    // Starts with the defaults of its class and lasts as long as the service, so the options are
    // shared by all frequency files converted in the run.
    CHistFileTextParam m_histText;
};

// The graph-list page draws the charting engine's graph that the project
// keeps behind its time list.
class CProjectListGraph final : public IProjectListGraph {
public:
    CGraphListObj* ListGraph(CKIV5980Doc& doc) override
    {
        // Null when the project's time list is not the charting kind. Otherwise the address points
        // at the graph reached through that list, and the caller does not own it.
        auto* chart = dynamic_cast<CChartGraphTimeList*>(&doc.GetGraphTimeList());
        return chart ? &chart->Graph() : nullptr;
    }
};

} // namespace

// The history services are a single installed object, which is what lets the options chosen in one
// call reach the conversions that follow.
FW_START_UP_CODE void RegisterProjectPages()
{
    fw::InstallStatic<IHistoryPageServices, CHistoryPageServices>();
    fw::InstallStatic<IProjectListGraph, CProjectListGraph>();
    fw::InstallStatic<IAdDialog, CProjectAdDialog>();
}
