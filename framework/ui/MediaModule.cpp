#include "framework/ui/MediaModule.h"

#include "framework/core/SharedLibrary.h"

#include <QtDebug>

#include <string>

namespace fw {
namespace {

// Beside the program while it is built, in the program's library folder
// once installed; the build's own copy serves test programs elsewhere.
std::string Candidate(int i)
{
    const std::string here(SharedLibrary::ProgramFolder().view());
    switch (i) {
    case 0: return here + KIV_MEDIA_MODULE_NAME;
    case 1: return here + KIV_MEDIA_MODULE_INSTALLED;
    default: return KIV_MEDIA_MODULE_BUILT;
    }
}

IMediaModule* LoadModule()
{
    // Kept for the life of the process: its objects may outlive any owner
    // here.
    auto* library = new SharedLibrary;
    std::string failures;
    for (int i = 0; i < 3; ++i) {
        if (!library->Load(CString(Candidate(i)))) {
            failures += std::string(library->Error().view()) + "; ";
            continue;
        }
        using Entry = IMediaModule* (*)();
        if (const auto entry = reinterpret_cast<Entry>(library->Symbol("kiv_media_module")))
            return entry();
        failures += Candidate(i) + ": no entry point; ";
    }
    qWarning().noquote() << "sound module not loaded:" << QString::fromStdString(failures);
    return nullptr;
}

} // namespace

IMediaModule* MediaModule()
{
    static IMediaModule* const module = LoadModule();
    return module;
}

} // namespace fw
