/*
 * Gives callers an output they can use at any time: the installed one, or a shared silent object
 * while the slot is empty.
 */
#include "docbase/settings/SoundOutput.h"

#include "framework/core/OptionalSlot.h"

template <> constexpr const char* fw::kOptionalSlot<ISoundOutput> =
    "the application starts its player after composition; until then sounds are silent";

ISoundOutput& SoundOutput()
{
    // Static, so the returned reference outlives the call.
    static CSilentSound silent;
    ISoundOutput* output = fw::Optional<ISoundOutput>();
    return output ? *output : silent;
}

ISoundOutput* InstalledSoundOutput()
{
    return fw::Optional<ISoundOutput>();
}

ISoundOutput* InstallSoundOutput(ISoundOutput* output)
{
    return fw::Install<ISoundOutput>(output);
}
