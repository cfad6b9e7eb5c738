// The map upload's handling of an FTP server's answers (CGpsMapUploader
// over libcurl): a server on loopback answers each command with the next
// line of the input (lines that continue an answer, "nnn-", go out with
// the line after them), and a line more when the client waits without a
// command (after a transfer); it closes when the lines run out. Whatever
// the server says, the upload ends, and the reason it gives goes to a
// message box: UTF-8 whatever bytes the server sent.

#include "fuzz/FuzzTarget.h"

#include "data/model/GpsMapUpload.h"
#include "framework/core/Cp932.h"
#include "fuzz/LoopbackPeer.h"
#include "fuzz/MapUploadProfile.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// A client that sends nothing this long waits for an answer of its own.
constexpr int kQuietMs = 40;
// How long an upload may wait before the user cancels it.
constexpr int kPatienceMs = 1000;

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

bool ContinuesAnswer(std::string_view line)
{
    return line.size() >= 4 && line[3] == '-';
}

// Sends the next answer (its continuation lines and the line that ends
// it); false when the lines ran out or the connection went.
bool SendAnswer(int fd, const std::vector<std::string_view>& lines, size_t& next)
{
    if (next >= lines.size())
        return false;
    for (;;) {
        const std::string_view line = lines[next++];
        std::string out(line);
        if (out.empty() || out.back() != '\r')
            out += '\r';
        out += '\n';
        if (!kivfuzz::LoopbackPeer::SendAll(fd, out))
            return false;
        if (!ContinuesAnswer(line) || next >= lines.size())
            return true;
    }
}

} // namespace

KIV_FUZZ_TARGET(ftp_answer_fuzz)
{
    kivfuzz::RegisterEverything();
    const std::vector<std::string_view> lines = Lines(kivfuzz::AsText(data, size));
    kivfuzz::LoopbackPeer server([&](kivfuzz::LoopbackPeer& peer, int fd, int earlier) {
        if (earlier > 0)
            return; // the attempt in the other mode finds the server gone
        size_t next = 0;
        if (!SendAnswer(fd, lines, next))
            return;
        std::string command;
        while (!peer.Stopping()) {
            peer.ReadLine(fd, command, kQuietMs);
            if (!SendAnswer(fd, lines, next))
                return;
        }
    });
    static const std::string folder = kivfuzz::ScratchFolder();
    static const std::string file = folder + "/GPSMAP.XML";
    static const bool written = (std::ofstream(file) << "<markers></markers>\n", true);
    (void)written;
    std::remove((folder + "/upload.ini").c_str());
    fw::CProfile profile(folder + "/upload.ini");
    kivfuzz::PointMapUploadAt(profile, server.Port());
    CGpsMapUploader uploader(profile);
    // A server that answers nothing the client waits for holds an upload
    // for its time-out of half a minute; the user's cancel ends it sooner,
    // and here a second does.
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    uploader.SetCancelFlag(&cancel);
    std::thread user([&] {
        for (int ms = 0; ms < kPatienceMs && !done; ms += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel = true;
    });
    fw::CString error;
    kivfuzz::RefusedAsDamage([&] {
        if (!uploader.Upload(fw::CString(file), "fuzz.xml", error) && !fw::cp932::IsUtf8(error.view()))
            std::abort();
    });
    done = true;
    user.join();
    return 0;
}
