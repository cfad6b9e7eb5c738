/*
 * Reaches the open documents through the document manager's templates, either to act on those of a
 * wanted class or to find one of them. ForEachDocumentOf carries the search by identifier, the
 * broadcast to graph pages and the hand-over of data documents; its callback answers true to end
 * the whole walk. The path check looks only at the asking document's own template. The host itself
 * sits in a service slot that the two free functions read and fill.
 */
#include "docbase/doc/DataDocHost.h"

#include "docbase/doc/UpdateHints.h"
#include "docbase/doc/ZELDataDoc.h"
#include "framework/core/DocManager.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/ServiceSlot.h"

#include <vector>

namespace {

// The documents of one template are all of one class: the walk of a
// template ends at its first document of another kind.
template <class T, class F> void ForEachDocumentOf(fw::CDocManager* manager, F&& f)
{
    if (!manager)
        return;
    // Templates are collected before the first callback and each template's documents before its
    // own callbacks, so no list position is held while f runs. f must not delete a document still
    // to be visited.
    std::vector<fw::CDocTemplate*> templates;
    for (fw::POSITION tp = manager->GetFirstDocTemplatePosition(); tp;)
        templates.push_back(manager->GetNextDocTemplate(tp));
    for (fw::CDocTemplate* t : templates) {
        std::vector<fw::CDocument*> docs;
        for (fw::POSITION dp = t->GetFirstDocPosition(); dp;)
            docs.push_back(t->GetNextDoc(dp));
        for (fw::CDocument* d : docs) {
            T* typed = dynamic_cast<T*>(d);
            if (!typed)
                break;
            if (f(*typed))
                return;
        }
    }
}

} // namespace

IDataDocHost& DataDocHost()
{
    return fw::Required<IDataDocHost>("The data documents' host");
}

IDataDocHost* InstallDataDocHost(IDataDocHost* host)
{
    return fw::Install<IDataDocHost>(host);
}

bool CDataDocHost::IsPathOpenElsewhere(fw::CDocument* document, const fw::CString& path, bool notify)
{
    const fw::CString full = fw::CDocManager::NormalizePath(path);
    if (full.IsEmpty())
        return false;
    // Without a template there are no sibling documents to compare with, so the path counts as
    // free.
    fw::CDocTemplate* tmpl = document ? document->GetDocTemplate() : nullptr;
    if (!tmpl)
        return true;
    for (fw::POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
        fw::CDocument* other = tmpl->GetNextDoc(pos);
        // The asking document is skipped, so its own current path passes.
        if (other != document && other->GetPathName() == full) {
            if (notify)
                OnPathAlreadyOpen(other);
            return false;
        }
    }
    return true;
}

void CDataDocHost::UpdateAllGraphDocs(intptr_t hint, fw::CObject* hintObject)
{
    ForEachDocumentOf<IGraphPageDoc>(GetDocManager(), [&](IGraphPageDoc& page) {
        page.DispatchUpdate(hint, hintObject);
        return false;
    });
}

CZELDataDoc* CDataDocHost::FindDocument(const CDocIdent& ident) const
{
    CZELDataDoc* found = nullptr;
    ForEachDocumentOf<CZELDataDoc>(GetDocManager(), [&](CZELDataDoc& doc) {
        if (doc.GetDocIdent() == ident)
            found = &doc;
        return found != nullptr;
    });
    return found;
}

void CDataDocHost::SendDataDocsToGraphDoc(IGraphPageDoc& page) const
{
    ForEachDocumentOf<CZELDataDoc>(GetDocManager(), [&](CZELDataDoc& doc) {
        // The hint object lives on the stack for this one dispatch; a receiver must not keep its
        // address.
        CUpdateDataDoc hint(&doc);
        page.DispatchUpdate(kHintDataDocOpened, &hint);
        return false;
    });
}
