/*
 * Runs one step beside a wait window and hands back its result; the answer stays false unless the
 * step itself returns true.
 */
#include "instrument/system/UnitStep.h"

#include "framework/core/BesideWait.h"
#include "framework/core/StringTable.h"
#include "instrument/system/BoxArray.h"

namespace unitstep {

bool Run(CBoxArray& system, unsigned what, const std::function<bool()>& step)
{
    // Cleared before the step starts, so that an earlier cancel does not carry over.
    system.ClearCancel();
    bool ok = false;
    fw::RunBeside(fw::LoadStringText(what), [&] { ok = step(); }, [&system] {
        system.CancelWait();
        system.InterruptLink();
    });
    return ok;
}

} // namespace unitstep
