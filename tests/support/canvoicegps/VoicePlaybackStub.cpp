/*
 * Every request is logged and its callback kept, even for a missing file, which gets 0 and uses up
 * no id.
 */
#include "tests/support/canvoicegps/VoicePlaybackStub.h"

#include <filesystem>

namespace kivtest {

unsigned VoicePlaybackStub::Play(const fw::CString& path, std::function<void()> done)
{
    played.push_back(path.str());
    finished = std::move(done);
    return std::filesystem::exists(path.str()) ? ++next : 0;
}

void VoicePlaybackStub::Stop(unsigned id) { stopped.push_back(id); }

} // namespace kivtest
