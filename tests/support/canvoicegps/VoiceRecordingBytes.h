#pragma once

// The bytes of a voice recording as the unit writes it: a RIFF WAVE form
// whose INFO list names the unit (IART), the recording's start (INAM,
// YYMMDDhhmmss.wav) and the sample of the measurement it starts at with the
// sample interval (ICMT "sample,0.5"), then a little sound.

#include <cstdint>
#include <string>

namespace kivtest {

// One RIFF chunk: its id, its size (little-endian) and its data, padded to
// an even length.
inline std::string RiffChunk(const std::string& id, const std::string& data)
{
    std::string out = id;
    const auto size = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(size >> (8 * i)));
    out += data;
    if (data.size() % 2)
        out.push_back('\0');
    return out;
}

// A recording that started at `stamp` (YYMMDDhhmmss), `sample` samples of
// 0.5 s into the measurement, with `soundBytes` bytes of sound.
inline std::string VoiceRecording(const std::string& stamp, int sample, size_t soundBytes = 32)
{
    const std::string info = "INFO" + RiffChunk("IART", std::string("KIV-406\0", 8)) +
                             RiffChunk("INAM", stamp + ".wav") + RiffChunk("ICMT", std::to_string(sample) + ",0.5");
    return RiffChunk("RIFF", "WAVE" + RiffChunk("LIST", info) + RiffChunk("data", std::string(soundBytes, 'x')));
}

} // namespace kivtest
