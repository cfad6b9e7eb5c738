// The control unit's recorded-file listing and the headers it reads for
// it, the unit's replies played by the input.

#include "fuzz/FuzzTarget.h"

#include "fuzz/ScriptedUnit.h"
#include "instrument/meter/Kiv406FileInfo.h"
#include "instrument/meter/KivMeter.h"

#include <vector>

KIV_FUZZ_TARGET(file_listing_fuzz)
{
    kivfuzz::RegisterEverything();
    kivfuzz::ScriptedUnit unit(kivfuzz::AsText(data, size));
    CKivMeter meter;
    meter.SetInterface(&unit);
    std::vector<CKiv406FileInfo> waveforms, frequencies, voices;
    kivfuzz::RefusedAsDamage([&] { meter.ReadMemoryFileList(waveforms, frequencies, voices); });
    meter.SetInterface(nullptr);
    return 0;
}
