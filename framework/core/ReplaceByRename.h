#pragma once

// Replacing a file that a writer opens by name itself (a text file with its
// own buffering): the writer fills a temporary file of the same folder,
// which Commit syncs and renames over the file, so the file is never seen
// half written. Without Commit the temporary file goes; one left by a
// killed process has the form RemoveStaleTemporaries removes, which the
// constructor calls for the folder.

#include "framework/core/CString.h"

namespace fw::fs {

class CReplaceByRename {
public:
    explicit CReplaceByRename(const CString& path);
    ~CReplaceByRename();
    CReplaceByRename(const CReplaceByRename&) = delete;
    CReplaceByRename& operator=(const CReplaceByRename&) = delete;

    // Where the writer writes; it must be closed before Commit.
    const CString& GetTempPath() const { return m_temp; }
    // Throws a file exception when the rename fails (the temporary file goes).
    void Commit();

private:
    CString m_path;
    CString m_temp;
    bool m_done = false;
};

} // namespace fw::fs
