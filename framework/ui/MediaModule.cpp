#include "framework/ui/MediaModule.h"

#include "framework/core/SharedLibrary.h"

#include <QtDebug>

#include <cstdlib>
#include <string>
#include <vector>

namespace fw {
namespace {

// Beside the program while it is built, in the program's library folder
// once installed; a program elsewhere (a test) is told where it is by the
// environment.
std::vector<std::string> Candidates()
{
    const std::string here(SharedLibrary::ProgramFolder().view());
    std::vector<std::string> candidates{here + KIV_MEDIA_MODULE_NAME, here + KIV_MEDIA_MODULE_INSTALLED};
    if (const char* named = std::getenv(KIV_MEDIA_MODULE_VARIABLE); named != nullptr && *named != '\0')
        candidates.emplace_back(named);
    return candidates;
}

IMediaModule* LoadModule()
{
    std::string failures;
    for (const std::string& candidate : Candidates()) {
        // Kept for the process: the module's objects may outlive any owner
        // here.
        CString error;
        const SharedLibrary* library = SharedLibrary::LoadForProcess(CString(candidate), error);
        IMediaModule* (*entry)() = nullptr;
        if (library && library->Resolve("kiv_media_module", entry))
            return entry();
        failures += library ? candidate + ": no entry point; " : std::string(error.view()) + "; ";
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
