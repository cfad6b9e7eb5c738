#pragma once

// The temporary names of files that are written first and renamed into
// place later: ".<name>.<pid>-<n>" + a tail, so that those of writers that
// no longer run can be found and removed.

#include "framework/core/CString.h"

#include <string_view>

namespace fw::fs {

// Removes the folder's files ".<name>.<pid>-<n>" + `tail` whose process no
// longer runs; answers how many went.
int RemoveStaleTemporaries(const CString& folder, std::string_view tail);
// The <n> of the next temporary name this process makes.
unsigned NextTemporaryNumber();
// Makes the folder's entries (a rename, a removal) durable; best effort.
void SyncFolder(const CString& folder);

} // namespace fw::fs
