#include "chart/model/GraphDocumentLookup.h"

#include "framework/core/OptionalSlot.h"

template <> constexpr const char* fw::kOptionalSlot<IGraphDocumentLookup> =
    "a graph drawn outside the program has no open documents: none found is its answer";

const fw::CDocument* FindGraphDocument(const CDocIdent& ident)
{
    const IGraphDocumentLookup* lookup = fw::Optional<IGraphDocumentLookup>();
    return lookup ? lookup->FindDocument(ident) : nullptr;
}
