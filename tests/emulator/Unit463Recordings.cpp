#include "tests/emulator/Unit463Recordings.h"

#include "tests/emulator/RecordedData.h"
#include "tests/support/WaveBytes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kivemu {

namespace {

constexpr int kCanUnitType = 8;
constexpr int kGpsRecords = 400;
constexpr int kCanFrames = 300;
constexpr int kFramesPerBlock = 10;
constexpr int kCanFrameSpacingMs = 7;
constexpr int kVoiceRate = 8000;      // samples per second, 16-bit mono
constexpr double kVoiceToneHz = 440.0;

const char* const kCanDatabase =
    "[CAN_SETTINGS]\r\nBAUD 125\r\n"
    "[CAN_MESSAGE_RECEIVE]\r\n"
    "[CAN_SLOT_] 1 0\r\n"
    "[CAN_BO_] 291 ENGINE 8 ECU\r\n"
    "[CAN_SG_] RPM : 0|16@1+ (0.25,0) [0|16383] \"rpm\" 2 0\r\n"
    "[CAN_SG_] LOAD : 16|8@1+ (1,0) [0|255] \"%\" 0 0\r\n"
    "[CAN_MESSAGE_END]\r\n";

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<uint8_t> CanRecording()
{
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<CanFrame> frames;
    for (int k = 0; k < kCanFrames; ++k) {
        const int rpm = 4 * (800 + (k * 37) % 5200);  // raw: 0.25 rpm per count
        frames.push_back({static_cast<uint32_t>(k * kCanFrameSpacingMs), 1,
                          {static_cast<uint8_t>(rpm & 0xFF), static_cast<uint8_t>(rpm >> 8),
                           static_cast<uint8_t>(k % 101), 0, 0, 0, 0, 0}});
        if (frames.size() == kFramesPerBlock) {
            blocks.push_back(CanBlock(frames));
            frames.clear();
        }
    }
    if (!frames.empty())
        blocks.push_back(CanBlock(frames));
    return MakeCanFile(kCanDatabase, blocks);
}

// An INFO text as the unit stores it: ended by a NUL and padded to an even
// size, the padding counted in its chunk.
std::string UnitText(const std::string& text)
{
    std::string out = text + '\0';
    if (out.size() % 2 != 0)
        out.push_back('\0');
    return out;
}

// The unit marks its recordings with the model ("IART"), the recording
// time ("INAM", yymmddhhmmss) and the start as "<sample>,<seconds per
// sample>" ("ICMT"), here the recording's first sample at 1 ms.
std::string VoiceInfo(const std::string& digits)
{
    return kivtest::InfoList({{"IART", UnitText("KIV-406")},
                              {"INAM", UnitText(digits + ".wav")},
                              {"ICMT", UnitText("0,0.001")}});
}

// A second of a tone, 16-bit mono PCM.
std::vector<uint8_t> VoiceRecording(const std::string& digits)
{
    std::string sound;
    for (int i = 0; i < kVoiceRate; ++i) {
        const double v = 8000.0 * std::sin(2.0 * M_PI * kVoiceToneHz * i / kVoiceRate);
        sound += kivtest::LittleEndian(static_cast<uint32_t>(static_cast<int16_t>(std::lround(v))), 2);
    }
    return Bytes(kivtest::WaveForm(kivtest::PcmFormatChunk(1, kVoiceRate, 16) + VoiceInfo(digits) +
                                   kivtest::RiffChunk("data", sound)));
}

// "yymmddhhmmss" of " yy/mm/dd hh:mm:ss".
std::string Digits(const std::string& startTime)
{
    std::string digits;
    for (char c : startTime)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits.size() == 12 ? digits : std::string("000101000000");
}

} // namespace

std::vector<RecordedFile> Unit463RecordingFiles(const DeviceState& s, const std::string& name,
                                                const std::string& startTime)
{
    std::vector<RecordedFile> files;
    for (size_t port = 0; port < s.unitTypes.size(); ++port) {
        if (s.unitTypes[port] != kCanUnitType)
            continue;
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_%02d", static_cast<int>(port) + 1);
        files.push_back({name + suffix + ".gps", MakeGpsFile(kGpsRecords), -1});
        files.push_back({name + suffix + ".can", CanRecording(), -1});
        const std::string digits = Digits(startTime);
        files.push_back({"V" + std::string(suffix + 1) + "_" + digits + ".wav", VoiceRecording(digits), -1});
    }
    return files;
}

} // namespace kivemu
