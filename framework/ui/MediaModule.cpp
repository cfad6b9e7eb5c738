#include "framework/ui/MediaModule.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>
#include <QtDebug>

namespace fw {
namespace {

// Beside the program while it is built, in the program's library folder
// once installed; the build's own copy serves test programs elsewhere.
QStringList ModuleCandidates()
{
    const QString here = QCoreApplication::applicationDirPath();
    return {here + QStringLiteral("/" KIV_MEDIA_MODULE_NAME),
            here + QStringLiteral("/" KIV_MEDIA_MODULE_INSTALLED),
            QStringLiteral(KIV_MEDIA_MODULE_BUILT)};
}

IMediaModule* LoadModule()
{
    QStringList failures;
    for (const QString& path : ModuleCandidates()) {
        QLibrary library(path);
        // The module stays loaded for the life of the process: its objects
        // may outlive any owner here.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            failures << library.errorString();
            continue;
        }
        using Entry = IMediaModule* (*)();
        if (const auto entry = reinterpret_cast<Entry>(library.resolve("kiv_media_module")))
            return entry();
        failures << path + QStringLiteral(": no entry point");
    }
    qWarning().noquote() << "sound module not loaded:" << failures.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

IMediaModule* MediaModule()
{
    static IMediaModule* const module = LoadModule();
    return module;
}

} // namespace fw
