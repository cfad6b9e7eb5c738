// The frequency-data file (".kivh"), read into a frequency document.

#include "fuzz/FuzzTarget.h"

#include "frequency/document/FrequencyDocClasses.h"
#include "frequency/document/HistDoc.h"

#include <memory>

// Registers the frequency document classes on the first input only, then hands all the bytes to
// ReadBodyOf with a new document.
KIV_FUZZ_TARGET(hist_file_fuzz)
{
    kivfuzz::RegisterEverything();
    static const bool registered = [] {
        RegisterFrequencyDocClasses();
        return true;
    }();
    (void)registered;
    auto doc = std::make_unique<CHistDoc>();
    // The unique_ptr alone deletes the document.
    doc->m_bAutoDelete = false;
    kivfuzz::ReadBodyOf(*doc, data, size);
    return 0;
}
