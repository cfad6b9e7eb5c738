/*
 * Searches the pairs in the order they were added, so the first of two equal identifiers wins; the
 * documents stay the caller's.
 */
#include "tests/support/chart/GraphDocumentLookupStub.h"

namespace kivtest {

void GraphDocumentLookupStub::Add(const CDocIdent& ident, const fw::CDocument* document)
{
    m_documents.emplace_back(ident, document);
}

const fw::CDocument* GraphDocumentLookupStub::FindDocument(const CDocIdent& ident) const
{
    for (const auto& [known, document] : m_documents)
        if (known == ident)
            return document;
    return nullptr;
}

} // namespace kivtest
