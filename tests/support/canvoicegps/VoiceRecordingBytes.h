#pragma once

// The bytes of a voice recording as the unit writes it: a RIFF WAVE form
// whose INFO list names the unit (IART), the recording's start (INAM,
// YYMMDDhhmmss.wav) and the sample of the measurement it starts at with the
// sample interval (ICMT "sample,0.5"), then the format of its sound and a
// little sound.

#include "tests/support/WaveBytes.h"

#include <string>

namespace kivtest {

// A recording that started at `stamp` (YYMMDDhhmmss), `sample` samples of
// 0.5 s into the measurement, with `soundBytes` bytes of sound.
inline std::string VoiceRecording(const std::string& stamp, int sample, size_t soundBytes = 32)
{
    const std::string info = InfoList({{"IART", std::string("KIV-406\0", 8)},
                                       {"INAM", stamp + ".wav"},
                                       {"ICMT", std::to_string(sample) + ",0.5"}});
    return WaveForm(info + PcmFormatChunk(1, 8000, 8) + RiffChunk("data", std::string(soundBytes, 'x')));
}

} // namespace kivtest
