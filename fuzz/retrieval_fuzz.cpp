// What a retrieval reads from a control unit, the unit's replies played by
// the input after a mode byte and a 16-bit size: a recorded file's header
// (and the meter settings and row layout taken from it), a block of rows
// with nothing allowed behind it, or the listing of one memory file.

#include "fuzz/FuzzTarget.h"

#include "fuzz/ScriptedUnit.h"
#include "instrument/meter/HeaderKeys.h"
#include "instrument/meter/KivMeter.h"
#include "measure/model/DataStream.h"

#include <vector>

KIV_FUZZ_TARGET(retrieval_fuzz)
{
    kivfuzz::RegisterEverything();
    if (size < 3)
        return 0;
    const int mode = data[0] % 3;
    const int count = data[1] | data[2] << 8;
    kivfuzz::ScriptedUnit unit(kivfuzz::AsText(data + 3, size - 3));
    CKivMeter meter;
    meter.SetInterface(&unit);
    kivfuzz::RefusedAsDamage([&] {
        switch (mode) {
        case 0: {
            fw::CString header;
            ReadRecordedHeader(meter, "A0001", count, header);
            RecordedRowBytes(header.c_str());
            meter.ReadHeader(header.c_str(), (data[0] & 0x80) != 0);
            break;
        }
        case 1: {
            std::vector<uint8_t> block(static_cast<size_t>(count));
            ReadDataStream(meter, block, "BDT");
            ExpectNothingAfterBlock(meter, block, kBlockTailWaitMs);
            break;
        }
        default:
            QueryMemoryFileSize(meter, "A0001", "gps");
            break;
        }
    });
    meter.SetInterface(nullptr);
    return 0;
}
