/*
 * Makes graph pages part of the application: at start-up it registers their document, object, view
 * and frame classes, installs their menus and dialogs, and adds the graph document type. The
 * installed host answers what graph pages ask of the application. It looks the application up when
 * asked instead of keeping a pointer, and without one it falls back to its own paper-size flag, an
 * empty list, null or no action. The print jobs and the default frame style live in the host
 * itself.
 */
#include "app/shell/register/SubsystemRegistration.h"

#include "app/shell/DocumentTypes.h"
#include "app/shell/KIV5980App.h"
#include "docbase/doc/KivDocBase.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StaticInstall.h"
#include "framework/ui/MultiDocTemplate.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "graphdoc/model/GraphPageHost.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/GraphObjectClasses.h"
#include "graphdoc/views/GraphDocDialogs.h"
#include "graphdoc/views/GraphPageMenus.h"
#include "graphdoc/views/GraphView.h"
#include "graphdoc/views/GraphViewFrame.h"
#include "graphdoc/views/objects/GraphObjectDialogs.h"

namespace {

// Graph pages ask the application for its print options, its batch list,
// the frame style of new objects and its open pages.
class CAppGraphPageHost final : public IGraphPageHost {
public:
    bool PrintAtPaperSize() override
    {
        // The application's print option decides when there is an application, and any value other
        // than 0 counts as on. The host's own flag, true at first, serves only without one.
        CKIV5980App* app = GetKivApp();
        return app ? app->m_printOptions.paperSize != 0 : m_paperSize;
    }
    void SetPrintAtPaperSize(bool on) override
    {
        // Writes to the same place the getter reads. A value kept in m_paperSize is not carried
        // over to an application that appears later.
        if (CKIV5980App* app = GetKivApp())
            app->m_printOptions.paperSize = on ? 1 : 0;
        else
            m_paperSize = on;
    }
    // Handed out by reference, like the frame style below, so a change made by one caller is seen
    // by the next.
    CPrintJobList& PrintJobs() override { return m_jobs; }
    CDrawObjPrf& DefaultFrameStyle() override { return m_frameStyle; }
    std::vector<CGraphViewDoc*> OpenGraphPages() override
    {
        std::vector<CGraphViewDoc*> pages;
        CKIV5980App* app = GetKivApp();
        fw::CDocTemplate* tmpl = app ? app->FindDocTemplate(CGraphViewDoc::kTemplateId) : nullptr;
        if (!tmpl)
            return pages;
        // GetNextDoc moves the position on and sets it to null after the last document, which ends
        // the loop. Documents of another class are skipped.
        fw::POSITION pos = tmpl->GetFirstDocPosition();
        while (pos) {
            if (auto* page = dynamic_cast<CGraphViewDoc*>(tmpl->GetNextDoc(pos)))
                pages.push_back(page);
        }
        return pages;
    }
    CGraphViewDoc* OpenNewGraphPage() override
    {
        CKIV5980App* app = GetKivApp();
        if (!app)
            return nullptr;
        // The empty path asks for a new page, made visible. A failed open and a document of
        // another class both come back as null.
        return dynamic_cast<CGraphViewDoc*>(app->OpenDocumentByTemplate(CGraphViewDoc::kTemplateId, "", true));
    }
    void EnableMainWindow(bool enable) override
    {
        CKIV5980App* app = GetKivApp();
        if (app && app->m_pMainWnd)
            app->m_pMainWnd->EnableWindow(enable);
    }

    bool DocumentsOfTemplate(unsigned templateId, std::vector<CKivDocBase*>& out) override
    {
        // Emptied first, so old entries are gone even when the result is false. False means no
        // application or no such template; true with an empty list means the template exists but
        // has no open document of this base class.
        out.clear();
        CKIV5980App* app = GetKivApp();
        fw::CDocTemplate* tmpl = app ? app->FindDocTemplate(templateId) : nullptr;
        if (!tmpl)
            return false;
        fw::POSITION pos = tmpl->GetFirstDocPosition();
        while (pos) {
            if (auto* doc = dynamic_cast<CKivDocBase*>(tmpl->GetNextDoc(pos)))
                out.push_back(doc);
        }
        return true;
    }

private:
    bool m_paperSize = true;
    CPrintJobList m_jobs;
    CDrawObjPrf m_frameStyle;
};

} // namespace

FW_START_UP_CODE void RegisterGraphDocuments()
{
    RegisterGraphDocClasses();
    RegisterGraphObjectClasses();
    fw::RegisterClass(FW_RUNTIME_CLASS(CGraphView));
    fw::RegisterClass(FW_RUNTIME_CLASS(CGraphViewFrame));
    RegisterGraphPageMenus();
    fw::InstallStatic<IGraphPageHost, CAppGraphPageHost>();
    InstallGraphDocDialogs();
    InstallGraphObjectDialogs();
    // The type is registered with a function that makes the template, not with a finished
    // template.
    RegisterDocumentType(CGraphViewDoc::kTemplateId, [] {
        return new fw::CMultiDocTemplate(CGraphViewDoc::kTemplateId, FW_RUNTIME_CLASS(CGraphViewDoc),
                                         FW_RUNTIME_CLASS(CGraphViewFrame), FW_RUNTIME_CLASS(CGraphView));
    });
}
