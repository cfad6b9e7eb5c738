// The recordings' player the program installs, against the real sound
// module: on a machine without a sound output (as the test machines are) a
// recording asked for is refused with a message instead of handed to a
// media pipeline that has nowhere to play.

#include "canvoicegps/views/QtVoicePlayback.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/MediaModule.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

namespace {

// A second of silence, mono 16-bit PCM at 8 kHz.
std::filesystem::path WriteWav(const std::filesystem::path& path)
{
    std::ofstream(path, std::ios::binary) << kivtest::SilentWave(8000);
    return path;
}

TEST(QtVoicePlayback, WithoutASoundOutputARecordingIsRefusedWithAMessage)
{
    fw::IMediaModule* module = fw::MediaModule();
    ASSERT_NE(module, nullptr) << "the sound module beside the build did not load";
    if (module->HasSoundOutput())
        GTEST_SKIP() << "this machine has a sound output: the recording would really play";
    kivtest::TempDir dir;
    const std::filesystem::path wav = WriteWav(dir / "B1V02_240101120000.wav");
    fw::test::ServiceScope services;
    CQtVoicePlayback playback;
    bool finished = false;
    EXPECT_EQ(playback.Play(fw::CString(wav.string()), [&] { finished = true; }), 0u);
    const auto prompts = services.prompt.Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, CQtVoicePlayback::kNoSoundOutput);
    EXPECT_FALSE(finished);
}

} // namespace
