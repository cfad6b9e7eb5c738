/*
 * Forwards the identifier to the installed lookup, fetched anew on each call.
 */
#include "chart/model/GraphDocumentLookup.h"

#include "framework/core/ServiceSlot.h"

const fw::CDocument* FindGraphDocument(const CDocIdent& ident)
{
    return fw::Required<IGraphDocumentLookup>("The graph documents' lookup").FindDocument(ident);
}
