// What a start of the program brings into the process: the sound module
// (with Qt Multimedia and the sound server's client) and the FTP library
// come with their first use, not with the program. The run goes in a fresh
// process of its own (gtest's re-executing death-test style), so that what
// the other tests of this program loaded does not show.

#include "app/shell/KIV5980App.h"
#include "data/model/GpsMapUpload.h"
#include "docbase/settings/SoundOutput.h"
#include "framework/core/Profile.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/FrameWnd.h"
#include "tests/app/shell/ProgramRunSupport.h"
#include "tests/support/LoopbackFtp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The libraries of the sound and the FTP upload, by a part of their file
// names.
constexpr const char* kSoundLibraries[] = {"libkiv_media", "libQt6Multimedia"};
constexpr const char* kFtpLibraries[] = {"libcurl"};

template <size_t N> std::string MappedOf(const char* const (&names)[N])
{
    std::ifstream maps("/proc/self/maps");
    const std::string all{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    std::string mapped;
    for (const char* name : names) {
        if (all.find(name) != std::string::npos)
            mapped += std::string(name) + " ";
    }
    return mapped;
}

// A short silent mono 16-bit WAV file.
std::string WriteWav(const fs::path& path)
{
    std::ofstream(path, std::ios::binary) << kivtest::SilentWave(800);
    return path.string();
}

// Uses the sound and the upload once the window is up; answers what went
// against the rule, empty when nothing did.
std::string StartThenPlayAndUpload(const fs::path& root)
{
    std::string problems;
    auto expect = [&problems](bool ok, const std::string& what) {
        if (!ok)
            problems += what + "\n";
    };
    fs::create_directories(root / "ftp" / "kiv" / "mapdata");
    const kivtest::LoopbackFtpServer server(root / "ftp", "zelgooglemap", "k4Rw9zPq2tXe");
    fw::CProfile profile((root / "upload.ini").string());
    profile.WriteProfileString("GPSMAP", "HOST", "127.0.0.1");
    profile.WriteProfileInt("GPSMAP", "PORT", server.Port());
    profile.WriteProfileString("GPSMAP", "USER", "zelgooglemap");
    profile.WriteProfileString("GPSMAP", "PASSWORD", "k4Rw9zPq2tXe");
    const std::string map = (root / "map.xml").string();
    std::ofstream(map) << "<map/>\n";
    const std::string alarm = WriteWav(root / "alarm.wav");

    shelltest::FreshDesktop desktop(root);
    fw::test::ServiceScope services;
    bool used = false;
    shelltest::RunProgram(20000, [&](CKIV5980App& app) {
        auto* frame = dynamic_cast<fw::CFrameWnd*>(app.GetMainWnd());
        const std::string atStart = MappedOf(kSoundLibraries) + MappedOf(kFtpLibraries);
        expect(atStart.empty(), "loaded by the start: " + atStart);

        SoundOutput().PlayFileAsync(alarm.c_str());
        expect(MappedOf(kSoundLibraries).find("libkiv_media") != std::string::npos,
               "the first sound did not load the sound module");
        expect(MappedOf(kFtpLibraries).empty(), "a sound loaded the FTP library");

        CGpsMapUploader uploader(profile);
        fw::CString error;
        expect(server.Reachable(), "the loopback FTP server did not start");
        expect(uploader.Upload(map.c_str(), "a.xml", error), "the upload failed: " + error.str());
        expect(!MappedOf(kFtpLibraries).empty(), "the upload ran without the FTP library mapped");
        expect(fs::exists(root / "ftp" / "kiv" / "mapdata" / "a.xml"), "the map did not reach the server");
        used = true;
        frame->ExecuteCommand(fw::ID_APP_EXIT);
    });
    expect(used, "the main window did not come up");
    return problems;
}

TEST(ProgramStart, TheSoundModuleAndTheFtpLibraryComeWithTheirFirstUse)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    kivtest::TempDir dir;
    EXPECT_EXIT(
        {
            const std::string problems = StartThenPlayAndUpload(dir.Path());
            std::fputs(problems.c_str(), stderr);
            std::fflush(stderr);
            fs::remove_all(dir.Path());
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
