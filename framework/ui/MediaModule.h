#pragma once

// Sound and recordings play through Qt Multimedia, which brings the sound
// server's client and a dozen codec libraries with it. They live in a
// module beside the program that is loaded when the first sound plays, so a
// start that plays nothing never loads them.

#include <functional>
#include <memory>
#include <string>

namespace fw {

// A short sound (an alarm WAV) that plays without waiting.
class IMediaEffect {
public:
    virtual ~IMediaEffect() = default;
    // Starts the file (UTF-8 path) and returns at once; a sound that plays
    // is replaced.
    virtual void Play(const std::string& path) = 0;
    virtual void Stop() = 0;
};

// One recording that plays to its end; dropping it stops it.
class IMediaClip {
public:
    virtual ~IMediaClip() = default;
};

class IMediaModule {
public:
    virtual ~IMediaModule() = default;
    virtual std::unique_ptr<IMediaEffect> NewEffect() = 0;
    // Whether the system offers a sound output a recording can play to.
    virtual bool HasSoundOutput() = 0;
    // Starts the recording; `ended` runs from the event loop when it has
    // played to its end or cannot be played. Dropping the clip from `ended`
    // is not allowed: leave that to the event loop. Null, and nothing
    // started, without a sound output.
    virtual std::unique_ptr<IMediaClip> Play(const std::string& path, std::function<void()> ended) = 0;
};

// The module, loaded at the first call; null when it cannot be loaded (the
// reason is logged once), and the program stays silent.
IMediaModule* MediaModule();

} // namespace fw

// The one symbol the module exports.
extern "C" fw::IMediaModule* kiv_media_module();
