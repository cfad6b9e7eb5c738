// The project's set-up as its views hand it over: the confirmed A/D
// settings, and the channel captions of its unit menus.

#include "project/model/KIV5980Doc.h"

#include "common/resources/UpdateHintIds.h"
#include "instrument/AttrCodes.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/unit/KivUnit.h"
#include "project/model/ChannelMenu.h"
#include "project/model/ProjectHost.h"

namespace {

constexpr int kUnitSlots = 10;
constexpr int kChannelsPerSlot = 8;

} // namespace

void CKIV5980Doc::ApplyConfirmedAdSettings(const CADSetPrf& settings)
{
    ProjectHost().AdDefaults() = settings;
    // An unchanged setting sends no hint of its own: the views still hear
    // of the confirmed dialog.
    const bool same = settings.IsEqual(m_boxArray.GetADSet());
    ApplyAdSettings(settings);
    if (same)
        UpdateAllViews(nullptr, kHintFrameTextsChanged);
}

void CKIV5980Doc::LabelChannelMenu(IChannelMenu& menu, int box, int first)
{
    CBoxPropaty* owner = box >= 0 && box < m_boxArray.GetBoxCount() ? m_boxArray.GetBox(box) : nullptr;
    CKivMeter* meter = owner ? owner->GetMeter() : nullptr;
    int channel = owner ? owner->GetInputCount() : 0;
    for (int slot = kUnitSlots - 1; slot >= 0; --slot) {
        CKivUnit* unit = meter ? meter->GetUnit(slot) : nullptr;
        if (!unit || !unit->HasInputs()) {
            menu.RemoveSlot(first + slot);
            continue;
        }
        for (int item = kChannelsPerSlot - 1; item >= 0; --item) {
            --channel;
            fw::CString name;
            if (channel >= 0)
                owner->GetChannelText(channel, kAttrDataName, name);
            menu.SetChannelCaption(first + slot, item, name);
        }
    }
}
