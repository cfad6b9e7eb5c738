#include "tests/app/shell/ProgramRunSupport.h"

#include "app/shell/KIV5980App.h"

#include "framework/core/Clipboard.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/Message.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/QtServices.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace shelltest {
namespace {

std::optional<std::string> Get(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void Put(const char* name, const std::optional<std::string>& v)
{
    if (v)
        setenv(name, v->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

FreshDesktop::FreshDesktop(const std::filesystem::path& root)
    : m_config(Get("XDG_CONFIG_HOME")), m_data(Get("XDG_DATA_HOME"))
{
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
}

FreshDesktop::~FreshDesktop()
{
    Put("XDG_CONFIG_HOME", m_config);
    Put("XDG_DATA_HOME", m_data);
}

void RestoreHeadlessServices()
{
    fw::InstallPrompt(nullptr);
    fw::InstallStatus(nullptr);
    fw::InstallWaitCursor(nullptr);
    fw::InstallFileDialogs(nullptr);
    fw::InstallClipboard(nullptr);
    fw::SetQueueWaker(nullptr);
    fw::Install<fw::IWaitRepaint>(nullptr);
}

RunEnd RunProgram(int limitMs, const std::function<void(CKIV5980App&)>& drive, const std::vector<std::string>& files)
{
    RunEnd end;
    CKIV5980App app;
    std::vector<std::string> line{"kiv5400", "--no-start-page"};
    line.insert(line.end(), files.begin(), files.end());
    app.SetCommandLine(line);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* frame = dynamic_cast<fw::CFrameWnd*>(app.GetMainWnd());
        if (!frame || !frame->IsWindowVisible())
            return;
        // The start shows the main window before it has opened what the
        // command line names, and turns events while it waits for a file
        // read ahead: a user plays once the program's loop runs.
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        poll.stop();
        drive(app);
    });
    poll.start(20);
    // Scoped to this call: a timer left behind would write into this frame
    // after it is gone and quit the event loop of whatever runs next.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        end.hung = true;
        QCoreApplication::exit(1);
    });
    limit.start(limitMs);
    char name[] = "kiv5400";
    char* argv[] = {name, nullptr};
    end.code = app.Run(1, argv);
    RestoreHeadlessServices();
    end.mainWindowGone = app.GetMainWnd() == nullptr;
    return end;
}

} // namespace shelltest
