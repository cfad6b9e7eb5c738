// One voice recording's RIFF form and its recording information.

#include "fuzz/FuzzTarget.h"

#include "canvoicegps/voice/VoiceFileInfo.h"

#include <fstream>

KIV_FUZZ_TARGET(voice_file_fuzz)
{
    kivfuzz::RegisterEverything();
    static const std::string path = kivfuzz::ScratchFolder() + "/voice.wav";
    // The stream is a temporary, so the file is closed at the end of this statement, before the
    // readers below open it.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    fw::COleDateTime recorded;
    uint32_t sample = 0;
    double interval = 0;
    // If the first reader throws, the second one is skipped for this input.
    kivfuzz::RefusedAsDamage([&] {
        ReadVoiceFileInfo(fw::CString(path), &recorded, &sample, &interval);
        HasPlayableSound(fw::CString(path));
    });
    return 0;
}
