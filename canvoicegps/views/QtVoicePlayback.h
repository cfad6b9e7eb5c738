#pragma once

// Recordings played through the multimedia module, one player per
// recording, each closed when it has played to its end or is stopped. A
// system without a sound output is told of and plays nothing.

#include "canvoicegps/voice/VoicePlayback.h"

#include <map>
#include <memory>

namespace fw {
class IMediaClip;
}

class CQtVoicePlayback final : public IVoicePlayback {
public:
    // Shown instead of playing when the system has no sound output.
    static const char* const kNoSoundOutput;

    CQtVoicePlayback();
    ~CQtVoicePlayback() override;

    unsigned Play(const fw::CString& path, std::function<void()> finished) override;
    void Stop(unsigned id) override;

private:
    void Close(unsigned id);

    unsigned m_next = 1;
    std::map<unsigned, std::unique_ptr<fw::IMediaClip>> m_players;
};
