// The project's A/D settings dialog and the channel captions of its unit
// menus.

#include "project/model/KIV5980Doc.h"

#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "instrument/AttrCodes.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/unit/KivUnit.h"
#include "project/model/ChannelMenu.h"
#include "project/model/ProjectAdDialog.h"
#include "project/model/ProjectHost.h"

namespace {

// Runs the A/D settings dialog on a working copy of the project's settings, and fills the channel
// captions of the unit menus. The copy replaces the host's defaults and the project's own settings
// only after OK; any other result leaves both alone. The caption code stands apart from this and
// only reads the box, its meter and its units.
constexpr intptr_t kHintAdChanged = 15;
constexpr int kUnitSlots = 10;
constexpr int kChannelsPerSlot = 8;

} // namespace

int CKIV5980Doc::ShowADSetDialog(int, int32_t count, double interval, int32_t preTrigger)
{
    IProjectAdDialog& dialog = fw::Required<IProjectAdDialog>("The project's sampling dialog");
    CADSetPrf settings = m_boxArray.GetADSet();
    bool changed = false;
    // Zero means the caller has no value to propose, so the project's own one stays; for the
    // interval, negative numbers count as none too.
    if (count != 0) {
        settings.m_nNum = count;
        changed = true;
    }
    if (interval > 0) {
        settings.m_dClk = interval;
        changed = true;
    }
    if (preTrigger != 0) {
        settings.m_nPreNum = preTrigger;
        changed = true;
    }
    const int result = dialog.Run(m_boxArray, settings, changed);
    if (result != fw::IDOK)
        return result;
    ProjectHost().AdDefaults() = settings;
    // An unchanged setting sends no hint of its own: the views still hear
    // of the confirmed dialog.
    const bool same = settings.IsEqual(m_boxArray.GetADSet());
    // The comparison above has to come first: once the settings are applied, there is no old value
    // left to compare with.
    ApplyAdSettings(settings);
    if (same)
        UpdateAllViews(nullptr, kHintAdChanged);
    return result;
}

void CKIV5980Doc::LabelChannelMenu(IChannelMenu& menu, int box, int first)
{
    CBoxPropaty* owner = box >= 0 && box < m_boxArray.GetBoxCount() ? m_boxArray.GetBox(box) : nullptr;
    CKivMeter* meter = owner ? owner->GetMeter() : nullptr;
    // Counts down from the box's input total, in step with the slots. With 16 inputs and input
    // units in slots 0 and 2, slot 2 gets channels 15 to 8 and slot 0 gets 7 to 0.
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
            // If the units offer more items than the box has inputs, the count falls below zero
            // and the remaining items get an empty caption.
            if (channel >= 0)
                owner->GetChannelText(channel, kAttrDataName, name);
            menu.SetChannelCaption(first + slot, item, name);
        }
    }
}
