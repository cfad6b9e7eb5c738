#include "instrument/unit/Unit463Services.h"

#include "framework/core/ServiceSlot.h"

namespace {

class CNoCanUnitServices final : public IUnit463Services {
public:
    void SendSettings(CKivMeter&) override {}
    void ReceiveSettings(CKivMeter&) override {}
    void ClearCanDuplicateFlags(CKivMeter&) override {}
    bool SettingsAllowed(const CKivUnit&) override { return true; }
    void MarkDuplicateIds(CKivUnit&) override {}
    void CopyUnitSettings(CKivUnit&, const CKivUnit&) override {}
};

} // namespace

IUnit463Services& Unit463Services()
{
    static CNoCanUnitServices none;
    IUnit463Services* installed = fw::Installed<IUnit463Services>();
    return installed ? *installed : none;
}
