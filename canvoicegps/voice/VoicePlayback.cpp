/*
 * Asks the program's optional slot for the player at each call; null means none installed.
 */
#include "canvoicegps/voice/VoicePlayback.h"

#include "framework/core/OptionalSlot.h"

template <> constexpr const char* fw::kOptionalSlot<IVoicePlayback> =
    "a desktop without an audio output plays no recordings";

IVoicePlayback* VoicePlayback()
{
    return fw::Optional<IVoicePlayback>();
}
