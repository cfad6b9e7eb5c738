// The replies of a control unit to the measurement panel's connection and
// poll cycles (status, frequency state, file count, current values,
// recorded samples, elapsed time), played by the input line by line.

#include "fuzz/FuzzTarget.h"

#include "framework/core/Services.h"
#include "framework/core/testing/FakeClock.h"
#include "fuzz/PollSession.h"
#include "fuzz/ScriptedUnit.h"

namespace {

// Kept from input to input, as the panel keeps its system from one
// connection to the next: its channel tanks are cache files, too dear to
// make for every input. The control units are built anew for each input,
// so nothing one input's replies set reaches the next.
CBoxArray& System()
{
    static CBoxArray* system = new CBoxArray;
    return *system;
}

} // namespace

KIV_FUZZ_TARGET(poll_reply_fuzz)
{
    kivfuzz::RegisterEverything();
    // The waits between retries pass at once.
    static fw::test::FakeClock clock;
    static kivfuzz::RetryOnce question;
    static const bool installed = (fw::InstallClock(&clock), InstallContinueQuestion(&question), true);
    (void)installed;
    question.Reset();
    kivfuzz::ScriptedUnit unit(kivfuzz::AsText(data, size));
    CBoxArray& system = System();
    system.DeleteBoxes();
    kivfuzz::RunPollSession(system, unit, kivfuzz::OneUnitProfile());
    return 0;
}
