#include "tests/app/shell/ProgramRunSupport.h"

#include "framework/core/Clipboard.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/Message.h"
#include "framework/core/Services.h"
#include "framework/ui/QtServices.h"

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
    fw::SetRepaintHook(nullptr);
}

} // namespace shelltest
