#pragma once

// What the measurement panel asks a control unit while it watches and
// records, in the panel's order: the connection (identity, unit types,
// settings), the channels switched on, then poll cycles of status ("STA1"),
// frequency state ("STA10"), file count ("FLN"), current values ("MDT" or
// "MDT2"), recorded samples ("EOC", of the polled unit and of all units at
// once) and elapsed time ("EOC2"). A step the unit answers wrongly fails as
// a damaged reply does, and the next step goes on. The poll target plays
// the unit's side from its input; the seed maker records the emulator's.

#include "framework/core/Services.h"
#include "framework/core/testing/FakeClock.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/OneUnitSystem.h"
#include "instrument/system/BoxArray.h"

#include <functional>

namespace kivfuzz {

constexpr int kPollCycles = 3;

// Kept from input to input, as the panel keeps its system from one
// connection to the next: its channel tanks are cache files, too dear to
// make for every input. The control units are built anew for each input,
// so nothing one input's replies set reaches the next.
inline CBoxArray& KeptSystem()
{
    static CBoxArray* system = new CBoxArray;
    system->DeleteBoxes();
    return *system;
}

// Before each input: the waits between retries pass at once, and the
// continue question says yes once.
inline void StartPollInput()
{
    static fw::test::FakeClock clock;
    static RetryOnce question;
    static const bool installed = (fw::InstallClock(&clock), InstallContinueQuestion(&question), true);
    (void)installed;
    question.Reset();
}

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
