#include "framework/ui/FontConfigurationLoad.h"

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace fw {

namespace {

FontConfigurationLoad* g_load = nullptr;

constexpr const char* kStartupId = "DESKTOP_STARTUP_ID";

// What QApplication will write while the load runs, arranged so that its
// writes change nothing the load reads (see the header).
void PrepareForQApplication()
{
    std::setlocale(LC_ALL, "");
    if (const char* id = std::getenv(kStartupId)) {
        const std::string value = id;
        unsetenv(kStartupId);
        setenv(kStartupId, value.c_str(), 1);  // a new entry goes at the end
    }
}

} // namespace

FontConfigurationLoad::FontConfigurationLoad()
{
    PrepareForQApplication();
    m_thread = std::thread([] { FcInit(); });
    g_load = this;
}

FontConfigurationLoad::~FontConfigurationLoad()
{
    Await();
}

void FontConfigurationLoad::Await()
{
    if (g_load && g_load->m_thread.joinable())
        g_load->m_thread.join();
    g_load = nullptr;
}

} // namespace fw
