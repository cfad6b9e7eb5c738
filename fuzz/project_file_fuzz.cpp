// The measurement project file (".kivp"), read into a project document.

#include "fuzz/FuzzTarget.h"

#include "project/model/KIV5980Doc.h"

#include <memory>

KIV_FUZZ_TARGET(project_file_fuzz)
{
    kivfuzz::RegisterEverything();
    auto doc = std::make_unique<CKIV5980Doc>();
    doc->m_bAutoDelete = false;
    kivfuzz::ReadBodyOf(*doc, data, size);
    return 0;
}
