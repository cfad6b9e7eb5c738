/*
 * Keeps the registered menus in one table for the whole process, with a mutex around each
 * registration and lookup.
 */
#include "framework/core/MenuResource.h"

#include "framework/core/StartUpCode.h"

#include <map>
#include <mutex>

namespace fw {

namespace {

std::mutex g_mutex;

// Built on first use, so a registration during static initialisation finds the table ready.
std::map<unsigned, MenuResource>& Menus()
{
    static std::map<unsigned, MenuResource> menus;
    return menus;
}

} // namespace

FW_START_UP_CODE void RegisterMenuResource(unsigned id, MenuResource root)
{
    std::lock_guard lock(g_mutex);
    Menus()[id] = std::move(root);
}

const MenuResource* FindMenuResource(unsigned id)
{
    std::lock_guard lock(g_mutex);
    const auto it = Menus().find(id);
    // The pointer survives the registration of other ids, as map nodes do not move; registering
    // the same id again changes the menu it points to.
    return it == Menus().end() ? nullptr : &it->second;
}

} // namespace fw
