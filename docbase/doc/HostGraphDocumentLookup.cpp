/*
 * Resolves an identifier through the installed host, answering null when that host is not a
 * CDataDocHost.
 */
#include "docbase/doc/HostGraphDocumentLookup.h"

#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/ZELDataDoc.h"

const fw::CDocument* CHostGraphDocumentLookup::FindDocument(const CDocIdent& ident) const
{
    auto* host = dynamic_cast<CDataDocHost*>(&DataDocHost());
    return host ? host->FindDocument(ident) : nullptr;
}
