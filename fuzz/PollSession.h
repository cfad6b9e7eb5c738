#pragma once

// What the measurement panel asks a control unit while it watches and
// records, in the panel's order: the connection (identity, unit types,
// settings), the channels switched on, then poll cycles of status ("STA1"),
// frequency state ("STA10"), file count ("FLN"), current values ("MDT" or
// "MDT2"), recorded samples ("EOC", of the polled unit and of all units at
// once) and elapsed time ("EOC2"). A step the unit answers wrongly fails as
// a damaged reply does, and the next step goes on. The poll target plays
// the unit's side from its input; the seed maker records the emulator's.

#include "fuzz/FuzzTarget.h"
#include "fuzz/OneUnitSystem.h"
#include "instrument/system/BoxArray.h"

#include <functional>

namespace kivfuzz {

constexpr int kPollCycles = 3;

// `built` sees the system before it connects (a link that must learn
// where its units are).
inline void RunPollSession(CBoxArray& system, CMeterInterface& link, const CMeterInterfacePrf& profile,
                           const std::function<void(CBoxArray&)>& built = {})
{
    if (!system.BuildFromProfile(profile))
        return;
    if (built)
        built(system);
    if (system.ConnectMeters(&link)) {
        RefusedAsDamage([&] { system.SelectOnChannels(false); });
        system.FindFirstActiveBox();
        for (int cycle = 0; cycle < kPollCycles; ++cycle) {
            RefusedAsDamage([&] { system.CollectBoxStates(); });
            RefusedAsDamage([&] { system.CheckMeters(); });
            RefusedAsDamage([&] { system.HasNewFiles(); });
            RefusedAsDamage([&] {
                system.ReadCurrentValues(system.GetBoxesInUse());
                system.StoreCurrentValues(system.GetBoxesInUse());
            });
            RefusedAsDamage([&] { system.ReadEndOfMeasure(false); });
            RefusedAsDamage([&] { system.ReadEndOfMeasure(true); });
            RefusedAsDamage([&] { system.ReadElapsedTime(); });
        }
    }
    system.CloseMeters();
}

} // namespace kivfuzz
