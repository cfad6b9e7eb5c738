#pragma once

// The bytes of WAV files as the tests make them: RIFF chunks, a RIFF WAVE
// form, the format of plain PCM sound, a "LIST" "INFO" block of texts, and
// a short silent sound for the players.

#include <cstdint>
#include <string>
#include <vector>

namespace kivtest {

// The `count` low bytes of `v`, least significant first.
inline std::string LittleEndian(uint32_t v, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// One RIFF chunk: its id, its size (little-endian) and its data, padded to
// an even length.
inline std::string RiffChunk(const std::string& id, const std::string& data)
{
    std::string out = id + LittleEndian(static_cast<uint32_t>(data.size()), 4) + data;
    if (data.size() % 2)
        out.push_back('\0');
    return out;
}

// A RIFF WAVE form around `chunks`, the chunks that follow "WAVE".
inline std::string WaveForm(const std::string& chunks)
{
    return RiffChunk("RIFF", "WAVE" + chunks);
}

// The "fmt " chunk of uncompressed PCM sound.
inline std::string PcmFormatChunk(uint16_t channels, uint32_t rate, uint16_t bits)
{
    const uint32_t align = channels * bits / 8u;
    return RiffChunk("fmt ", LittleEndian(1, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
                                 LittleEndian(rate * align, 4) + LittleEndian(align, 2) + LittleEndian(bits, 2));
}

// One text of an INFO list: its chunk id ("IART", "INAM", "ICMT") and its
// bytes as they are stored.
struct InfoText {
    std::string id;
    std::string text;
};

// The "LIST" chunk of the texts, in their order.
inline std::string InfoList(const std::vector<InfoText>& texts)
{
    std::string info = "INFO";
    for (const InfoText& t : texts)
        info += RiffChunk(t.id, t.text);
    return RiffChunk("LIST", info);
}

// `samples` samples of silence, mono PCM at 8 kHz: 8-bit samples rest at
// 0x80, 16-bit ones at 0.
inline std::string SilentWave(uint32_t samples, uint16_t bits = 16)
{
    const std::string sound(samples * bits / 8u, bits == 8 ? '\x80' : '\0');
    return WaveForm(PcmFormatChunk(1, 8000, bits) + RiffChunk("data", sound));
}

} // namespace kivtest
