#pragma once

// Replaces several files of one folder as one: a document and the files it
// names beside it. Each new file is written under a staged name first;
// Commit then writes a journal that lists the set (the moment the new set
// wins), renames the staged files over their names, removes the files the
// new set no longer has, and removes the journal. A writer killed before
// the journal leaves the old files untouched; one killed after it leaves a
// commit that CompleteFileSets finishes, which whoever reads the folder
// next calls first. Either way a reader finds the old set or the new one,
// whole, and no staged file stays once the folder was read again.

#include "framework/core/CString.h"

#include <string>
#include <vector>

namespace fw {
class CFile;
}

namespace fw::fs {

class CFileSetCommit {
public:
    // `setName` names the journal (one commit of a set at a time).
    CFileSetCommit(const CString& folder, const CString& setName);
    ~CFileSetCommit();
    CFileSetCommit(const CFileSetCommit&) = delete;
    CFileSetCommit& operator=(const CFileSetCommit&) = delete;

    const CString& GetFolder() const { return m_folder; }
    // The path to write the new content of the folder's file `name` to.
    // With `replace` off the commit refuses to take a name that exists.
    CString Stage(const CString& name, bool replace = true);
    // A file of the folder that the new set no longer has.
    void Drop(const CString& name);
    bool IsStaged(const CString& name) const;
    // The names staged so far, in their order.
    std::vector<CString> GetStagedNames() const;

    enum class Result { committed, nameTaken };
    // The staged files must be written and closed. Throws a file exception
    // when the journal cannot be written (nothing changed then, staged files
    // removed); answers nameTaken, with nothing changed, when a name staged
    // without replace exists.
    Result Commit();
    // Removes the staged files; nothing else changes.
    void Discard();

private:
    struct Entry {
        std::string staged;  // names inside the folder
        std::string name;
        bool replace;
    };
    std::string JournalText() const;

    CString m_folder;
    CString m_setName;
    std::vector<Entry> m_entries;
    std::vector<std::string> m_drops;
};

// Opens `file` for writing at `staged` (a path Stage answered). The user
// knows only `target`, the file the staged one becomes: a failed open and
// any later write error name it, never the hidden staged name.
void OpenStagedFile(CFile& file, const CString& staged, const CString& target);
// Closes a staged file its writer is done with and starts its bytes on
// their way to the disk: the files of a set written one after another then
// reach the disk while the next ones are written, and the commit's sync
// pass waits for what is left rather than for all of them.
void CloseStagedFile(CFile& file);

// Finishes every commit in `folder` whose journal its writer left, then
// removes staged files whose writer no longer runs; answers how many
// commits were finished.
int CompleteFileSets(const CString& folder);

} // namespace fw::fs
