// The replies of a control unit to the measurement panel's connection and
// poll cycles (status, frequency state, file count, current values,
// recorded samples, elapsed time), played by the input line by line.

#include "fuzz/FuzzTarget.h"

#include "fuzz/PollSession.h"
#include "fuzz/ScriptedUnit.h"

KIV_FUZZ_TARGET(poll_reply_fuzz)
{
    kivfuzz::RegisterEverything();
    kivfuzz::StartPollInput();
    kivfuzz::ScriptedUnit unit(kivfuzz::AsText(data, size));
    kivfuzz::RunPollSession(kivfuzz::KeptSystem(), unit, kivfuzz::OneUnitProfile());
    return 0;
}
