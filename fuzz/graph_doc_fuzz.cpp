// The graph document (".kivg"), read into a graph page.

#include "fuzz/FuzzTarget.h"

#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "graphdoc/model/GraphViewDoc.h"

#include <memory>
#include <span>

// Registers the graph document classes once, then loads each input from memory into a new page
// through an archive.
KIV_FUZZ_TARGET(graph_doc_fuzz)
{
    kivfuzz::RegisterEverything();
    static const bool registered = [] {
        RegisterGraphDocClasses();
        return true;
    }();
    (void)registered;
    auto page = std::make_unique<CGraphViewDoc>();
    page->m_bAutoDelete = false;
    fw::CMemFile file(std::span<const uint8_t>(data, size));
    kivfuzz::RefusedAsDamage([&] {
        // Made inside the guarded call, the archive is destroyed before the file and page it
        // points to, even when Serialize throws.
        fw::CArchive ar(&file, fw::CArchive::load, 16);
        ar.m_pDocument = page.get();
        page->Serialize(ar);
    });
    return 0;
}
