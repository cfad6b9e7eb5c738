/*
 * Supplies the shared voice page with the list, folder, grid style and third column of a
 * measurement-data document. The overrides fetch the document anew on each call and answer with
 * null or an empty string when there is none. OnHistoryUpdate reloads the document's list, while
 * AfterRename leaves that list alone and has the open projects rescan theirs.
 */
#include "canvoicegps/views/data/KivDataVoiceView.h"

#include "canvoicegps/voice/VoiceListObj.h"
#include "data/model/KivDataDoc.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/DocManager.h"
#include "framework/core/DocTemplate.h"
#include "project/model/KIV5980Doc.h"

#include <vector>

FW_IMPLEMENT_DYNCREATE(CKivDataVoiceView, CKivDataViewBase)

FW_BEGIN_COMMANDS(CKivDataVoiceView, CVoicePageView<CKivDataViewBase>)
    FW_ON_COMMAND(prjcmd::kHistoryUpdate, &CKivDataVoiceView::OnHistoryUpdate)
    FW_ON_UPDATE(prjcmd::kHistoryUpdate, &CKivDataVoiceView::OnUpdateHistory)
FW_END_COMMANDS

namespace {

// The projects open beside the document keep their own lists of the same
// recordings.
void RescanProjects(fw::CDocument* document)
{
    fw::CDocTemplate* own = document ? document->GetDocTemplate() : nullptr;
    fw::CDocManager* manager = own ? own->GetDocManager() : nullptr;
    if (!manager)
        return;
    // The projects are gathered before the first rescan, so nothing a rescan does can disturb the
    // positions used by the walk.
    std::vector<CKIV5980Doc*> projects;
    for (fw::POSITION t = manager->GetFirstDocTemplatePosition(); t;) {
        fw::CDocTemplate* tmpl = manager->GetNextDocTemplate(t);
        for (fw::POSITION d = tmpl->GetFirstDocPosition(); d;)
            if (auto* project = dynamic_cast<CKIV5980Doc*>(tmpl->GetNextDoc(d)))
                projects.push_back(project);
    }
    for (CKIV5980Doc* project : projects)
        project->RescanVoiceFiles();
}

} // namespace

CKivDataVoiceView::CKivDataVoiceView() = default;

CKivDataVoiceView::~CKivDataVoiceView() = default;

// The pointer leads into the document itself, so a caller must not delete it or keep it longer
// than the document lives.
CVoiceListObj* CKivDataVoiceView::VoiceList() const
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? &doc->GetVoiceList() : nullptr;
}

fw::CString CKivDataVoiceView::DataFolder() const
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetDataFolder() : fw::CString();
}

// The row does not matter, because the recordings share one folder.
fw::CString CKivDataVoiceView::RecordingFolder(int32_t) const { return DataFolder(); }

CZELGridStyle* CKivDataVoiceView::GetViewStyle()
{
    CKivDataDoc* doc = GetDataDoc();
    return doc ? doc->GetStyle(CKivDataDoc::kStyleVoice) : nullptr;
}

void CKivDataVoiceView::AttachVoiceStyle()
{
    // Without a document style the grid keeps the one it has.
    if (CZELGridStyle* style = GetViewStyle())
        SetGridStyle(style);
}

fw::CString CKivDataVoiceView::ThirdColumnCaption() const { return TankName(1); }

void CKivDataVoiceView::GetThirdColumnText(fw::CString& text, int32_t row) const
{
    if (CVoiceListObj* list = VoiceList())
        list->GetStartTimeText(row, text);
}

void CKivDataVoiceView::OnUpdateHistory(fw::CCmdUI* ui) { ui->Enable(GetDataDoc() != nullptr); }

void CKivDataVoiceView::OnHistoryUpdate()
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return;
    // Stopping comes before the reload, because LoadVoiceFiles works on the very list this page is
    // using.
    OnStop();
    doc->LoadVoiceFiles();
    doc->SetModifiedFlag();
}

void CKivDataVoiceView::AfterRename() { RescanProjects(GetDocument()); }
