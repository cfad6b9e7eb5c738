/*
 * Keeps the list of source documents a graph dialog can choose from, together with the selected
 * index. FillDocuments starts the list afresh from the open documents, and AddDocument and
 * AddPageSources then add what a page refers to. Documents are matched by identifier throughout,
 * and FindOpen supplies the live document behind one. Items hold copies of title and identifier,
 * not document pointers, so whether a document is open is looked up anew on each IsOpen call.
 */
#include "graphdoc/model/SheetSelectList.h"

#include "chart/model/GraphParamArray.h"
#include "docbase/doc/KivDocBase.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/GraphPageHost.h"
#include "graphdoc/model/GraphViewDoc.h"

namespace {

constexpr unsigned kProjectTemplate = 129;
constexpr unsigned kDataTemplate = 130;
constexpr unsigned kFrequencyTemplate = 132;

} // namespace

// The order matters: firstTemplate in FillDocuments is an index into this list, so 1 skips the
// projects.
std::vector<unsigned> CSheetSelectList::Templates(bool projectOnly) const
{
    if (projectOnly)
        return {kProjectTemplate};
    return {kProjectTemplate, m_dataDocs ? kDataTemplate : kFrequencyTemplate};
}

CKivDocBase* CSheetSelectList::FindOpen(const CDocIdent& ident) const
{
    if (ident.IsNone())
        return nullptr;
    // Searches the full template set even when the list was filled with projects alone, which is
    // how FillDocuments can tell an open but unoffered document from a closed one.
    for (unsigned id : Templates(false)) {
        std::vector<CKivDocBase*> documents;
        if (!GraphPageHost().DocumentsOfTemplate(id, documents))
            continue;
        for (CKivDocBase* doc : documents) {
            if (doc->GetDocIdent() == ident)
                return doc;
        }
    }
    return nullptr;
}

bool CSheetSelectList::FillDocuments(CKivDocBase** out, const CDocIdent& ident, const fw::CString& name,
                                     bool projectOnly, int firstTemplate)
{
    m_items.clear();
    m_selected = -1;
    if (out)
        *out = nullptr;
    bool matched = false;
    const std::vector<unsigned> templates = Templates(projectOnly);
    // A negative start counts as 0, and a start past the end lists no open documents.
    for (size_t t = static_cast<size_t>(std::max(firstTemplate, 0)); t < templates.size(); ++t) {
        std::vector<CKivDocBase*> documents;
        // On this failure the items gathered so far stay in the list.
        if (!GraphPageHost().DocumentsOfTemplate(templates[t], documents))
            return false;
        for (CKivDocBase* doc : documents) {
            m_items.push_back({doc->GetTitle(), doc->GetDocIdent()});
            if (!ident.IsNone() && doc->GetDocIdent() == ident) {
                if (out)
                    *out = doc;
                m_selected = static_cast<int>(m_items.size()) - 1;
                matched = true;
            }
        }
    }
    // An open document that this list does not offer (a data document
    // where only projects may be chosen) is not put in by the back door.
    if (!matched && !ident.IsNone() && !FindOpen(ident)) {
        m_items.push_back({name, ident});
        m_selected = static_cast<int>(m_items.size()) - 1;
    }
    return true;
}

bool CSheetSelectList::AddDocument(const CDocIdent& ident, const fw::CString& name)
{
    // Comes before the test for an unset identifier, so a listed document that carries none still
    // counts as present.
    if (FindItem(ident) >= 0)
        return true;
    if (CKivDocBase* doc = FindOpen(ident)) {
        m_items.push_back({doc->GetTitle(), ident});
        return true;
    }
    if (ident.IsNone())
        return false;
    m_items.push_back({name, ident});
    return true;
}

bool CSheetSelectList::AddPageSources(const CGraphViewDoc& page)
{
    for (CDrawObj* object : page.GetObjects()) {
        auto* measured = dynamic_cast<CDrawMeasObj*>(object);
        if (!measured)
            continue;
        // An object with a data source of its own is covered by that one document. A graph without
        // one can draw from several documents, so its series are walked one by one.
        if (const CDataMeasPrf* source = measured->GetDataSource()) {
            if (!AddDocument(source->m_docIdent, source->m_strTitle))
                return false;
            continue;
        }
        auto* graph = dynamic_cast<CDrawGraphObj*>(measured);
        if (!graph)
            continue;
        for (int i = 0; i < graph->GraphDraw().GetSeriesCount(); ++i) {
            const CGraphParamArray* series = graph->GraphDraw().GetSeries(i);
            // A series with an unset identifier that is not listed ends the walk, and the items
            // added before it remain.
            if (series && !AddDocument(series->GetSourceDocument(), series->GetSourcePath()))
                return false;
        }
    }
    return true;
}

bool CSheetSelectList::SelectDocument(const CDocIdent& ident)
{
    const int index = FindItem(ident);
    if (index >= 0 && index == m_selected)
        return false;
    if (index >= 0)
        m_selected = index;
    // Also reached for an identifier that is not listed, in which case the old selection stays.
    return true;
}

int CSheetSelectList::FindItem(const CDocIdent& ident) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].ident == ident)
            return static_cast<int>(i);
    }
    return -1;
}

bool CSheetSelectList::IsOpen(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return false;
    return FindOpen(m_items[static_cast<size_t>(index)].ident) != nullptr;
}

const CDocIdent* CSheetSelectList::SelectedIdent() const
{
    if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_items.size())
        return nullptr;
    // Points into m_items, so adding items or refilling the list can make it invalid.
    return &m_items[static_cast<size_t>(m_selected)].ident;
}
