#include "common/cache/CacheClasses.h"

#include "common/cache/CacheTanks.h"
#include "framework/core/FileSystem.h"
#include "framework/core/SpillArray.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/Thread.h"

FW_START_UP_CODE void RegisterCacheClasses()
{
    static const fw::CRuntimeClass* const kClasses[] = {
        FW_RUNTIME_CLASS(CCacheFltDataTank),
        FW_RUNTIME_CLASS(CCacheDblDataTank),
        FW_RUNTIME_CLASS(CCacheDateDataTank),
        FW_RUNTIME_CLASS(CCacheLongDataTank),
        FW_RUNTIME_CLASS(CCacheUnLongDataTank),
    };
    for (const auto* cls : kClasses)
        fw::RegisterClass(cls);
}

void SetCacheTankFolder(const fw::CString& folder)
{
    CCacheDataTank<float>::SetTempFolder(folder);
    CCacheDataTank<double>::SetTempFolder(folder);
    CCacheDataTank<int32_t>::SetTempFolder(folder);
    CCacheDataTank<uint32_t>::SetTempFolder(folder);
    // The tanks' summaries of long records go beside their files.
    fw::SetSpillFolder(folder);
}

std::future<int> DeleteLeftoverCacheFiles(const fw::CString& folder)
{
    std::vector<fw::CString> leftovers;
    for (const fw::CString& name : fw::fs::ListFolder(folder, "~WW*.tmp", true))
        leftovers.push_back(fw::fs::PathJoin(folder, name));
    return std::async(std::launch::async, [leftovers = std::move(leftovers)] {
        // A crashed run's gigabytes take the kernel a while to free; the
        // open the user started beside them keeps the processors.
        fw::LowerCallingThreadPriority();
        int removed = 0;
        for (const fw::CString& path : leftovers)
            removed += fw::fs::DeleteRegularFile(path) ? 1 : 0;
        return removed;
    });
}
