#pragma once

// Start-up hooks of the cache tanks.

#include "framework/core/CString.h"

#include <future>

// Makes the storable cache tank classes known by name. Calling it again is
// harmless.
void RegisterCacheClasses();

// Sets the folder of the temporary files of every cache tank type.
void SetCacheTankFolder(const fw::CString& folder);

// Deletes the cache files ("~WW*.tmp") left in `folder` by a program that
// ended without cleaning up; the future answers how many went. The files
// are listed before this returns and deleted on a thread of their own: a
// crashed run may have left gigabytes, whose deletion must not hold up the
// first window, and the files this run's tanks make after the listing are
// never touched. Tanks delete only their own files, and these files carry
// no lock: call this only while holding the data folder's single-instance
// lock, and wait for the future before letting the lock go.
std::future<int> DeleteLeftoverCacheFiles(const fw::CString& folder);
