#include "framework/ui/FontConfigurationLoad.h"

#include <fontconfig/fontconfig.h>

namespace fw {

namespace {

FontConfigurationLoad* g_load = nullptr;

} // namespace

FontConfigurationLoad::FontConfigurationLoad() : m_thread([] { FcInit(); })
{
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
