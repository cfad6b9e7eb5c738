// The measurement-data file (".kivd"), read into a data document.

#include "fuzz/FuzzTarget.h"

#include "data/model/DataClasses.h"
#include "data/model/KivDataDoc.h"

#include <memory>

// Registers the data classes on the first input only, then reads each input as the body of a new
// document.
KIV_FUZZ_TARGET(data_file_fuzz)
{
    kivfuzz::RegisterEverything();
    static const bool registered = [] {
        RegisterDataClasses();
        return true;
    }();
    (void)registered;
    auto doc = std::make_unique<CKivDataDoc>();
    // The unique_ptr owns the document.
    doc->m_bAutoDelete = false;
    kivfuzz::ReadBodyOf(*doc, data, size);
    return 0;
}
