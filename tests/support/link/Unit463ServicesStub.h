#pragma once

// The CAN/voice/GPS unit's services as a measuring system without such a
// unit sees them; a test derives from it and overrides what it steers.

#include "instrument/unit/Unit463Services.h"

namespace kivtest {

struct Unit463ServicesStub : IUnit463Services {
    void SendSettings(CKivMeter&) override {}
    void ReceiveSettings(CKivMeter&) override {}
    void ClearCanDuplicateFlags(CKivMeter&) override {}
    bool SettingsAllowed(const CKivUnit&) override { return true; }
    void MarkDuplicateIds(CKivUnit&) override {}
    void CopyUnitSettings(CKivUnit&, const CKivUnit&) override {}
};

} // namespace kivtest
