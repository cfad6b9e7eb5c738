#pragma once

// A lookup of open documents for graph tests: finds the documents the test
// added under their identifiers and nothing else; Clear closes them all.

#include "chart/model/GraphDocumentLookup.h"

#include <utility>
#include <vector>

namespace kivtest {

class GraphDocumentLookupStub final : public IGraphDocumentLookup {
public:
    GraphDocumentLookupStub() = default;
    GraphDocumentLookupStub(const CDocIdent& ident, const fw::CDocument* document) { Add(ident, document); }

    void Add(const CDocIdent& ident, const fw::CDocument* document);
    void Clear() { m_documents.clear(); }
    const fw::CDocument* FindDocument(const CDocIdent& ident) const override;

private:
    std::vector<std::pair<CDocIdent, const fw::CDocument*>> m_documents;
};

} // namespace kivtest
