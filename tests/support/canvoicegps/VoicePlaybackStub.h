#pragma once

// A recording player for tests: remembers what it was asked to play and to
// stop, "plays" a file that exists under a new id, and leaves the end of
// the recording to the test (`finished`).

#include "canvoicegps/voice/VoicePlayback.h"

#include <functional>
#include <string>
#include <vector>

namespace kivtest {

class VoicePlaybackStub : public IVoicePlayback {
public:
    unsigned Play(const fw::CString& path, std::function<void()> done) override;
    void Stop(unsigned id) override;

    unsigned next = 0;
    std::vector<std::string> played;
    std::vector<unsigned> stopped;
    // The end of the last recording started.
    std::function<void()> finished;
};

} // namespace kivtest
