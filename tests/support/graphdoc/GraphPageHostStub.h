#pragma once

// A graph-page host for tests that use graph pages without the program: it
// keeps the print options, batch list and frame style itself, answers the
// pages and documents a test puts in it, and opens no new page. A test
// derives from it to watch or steer a hook.

#include "graphdoc/model/GraphPageHost.h"

#include <map>
#include <vector>

namespace kivtest {

class GraphPageHostStub : public IGraphPageHost {
public:
    bool PrintAtPaperSize() override { return m_paperSize; }
    void SetPrintAtPaperSize(bool on) override { m_paperSize = on; }
    CPrintJobList& PrintJobs() override { return m_jobs; }
    CDrawObjPrf& DefaultFrameStyle() override { return m_frameStyle; }
    std::vector<CGraphViewDoc*> OpenGraphPages() override { return m_pages; }
    CGraphViewDoc* OpenNewGraphPage() override { return nullptr; }
    void EnableMainWindow(bool) override {}
    bool DocumentsOfTemplate(unsigned templateId, std::vector<CKivDocBase*>& out) override
    {
        const auto it = m_documents.find(templateId);
        if (it == m_documents.end())
            return false;
        out = it->second;
        return true;
    }

    bool m_paperSize = true;
    CPrintJobList m_jobs;
    CDrawObjPrf m_frameStyle;
    std::vector<CGraphViewDoc*> m_pages;
    std::map<unsigned, std::vector<CKivDocBase*>> m_documents;
};

} // namespace kivtest
