#include "instrument/unit/Unit463Services.h"

#include "framework/core/OptionalSlot.h"

template <> constexpr const char* fw::kOptionalSlot<IUnit463Services> =
    "without the CAN/voice/GPS unit's classes no such unit exists to serve";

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
    IUnit463Services* installed = fw::Optional<IUnit463Services>();
    return installed ? *installed : none;
}
