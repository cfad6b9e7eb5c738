/*
 * Keeps accelerator tables by resource id in one map guarded by a mutex.
 */
#include "framework/core/AcceleratorResource.h"

#include "framework/core/StartUpCode.h"

#include <map>
#include <mutex>

namespace fw {

namespace {

std::mutex g_mutex;

// Created on first use, so tables can be registered while other static objects are still being
// constructed.
std::map<unsigned, std::vector<Accelerator>>& Tables()
{
    static std::map<unsigned, std::vector<Accelerator>> tables;
    return tables;
}

} // namespace

FW_START_UP_CODE void RegisterAccelerators(unsigned id, std::vector<Accelerator> table)
{
    std::lock_guard lock(g_mutex);
    Tables()[id] = std::move(table);
}

const std::vector<Accelerator>* FindAccelerators(unsigned id)
{
    std::lock_guard lock(g_mutex);
    const auto it = Tables().find(id);
    // The pointer stays valid when other ids are registered, because map nodes do not move;
    // registering this id again changes the table behind it.
    return it == Tables().end() ? nullptr : &it->second;
}

} // namespace fw
