/*
 * Renames or retitles the data files of a range of history steps. Both passes clamp the range to
 * the last step, refuse to start while one of the files is open in a document, and then go step by
 * step, changing a history entry only after its file operation has succeeded. The project is
 * marked modified only if a step changed, but the views are updated in either case once the loop
 * has run.
 */
#include "project/views/DataFileRename.h"

#include "common/resources/UpdateHintIds.h"
#include "data/model/KivDataDoc.h"
#include "framework/core/DocManager.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/Services.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/ReNamePrf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <algorithm>
#include <fcntl.h>

namespace {

fw::CString Join(const fw::CString& folder, const fw::CString& name) { return folder + fw::CString("/") + name; }

void Tell(const fw::CString& text) { fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONINFORMATION); }

// The message with its two "%s" filled in order.
fw::CString Replace(const char* pattern, const fw::CString& a, const fw::CString& b)
{
    std::string s = pattern;
    size_t at = s.find("%s");
    if (at == std::string::npos)
        return fw::CString(s);
    s.replace(at, 2, a.str());
    // The search resumes behind the inserted text, so a "%s" inside a file name is not taken for
    // the second placeholder.
    at = s.find("%s", at + a.str().size());
    if (at != std::string::npos)
        s.replace(at, 2, b.str());
    return fw::CString(s);
}

} // namespace

fw::CString CDataFileRename::DataFilePath(const fw::CString& folder, const fw::CString& name,
                                          const fw::CString& extension)
{
    // Folder and file share the step's name: "/data", "A001" and ".dat" give
    // "/data/A001/A001.dat".
    return Join(Join(folder, name), name + extension);
}

int CDataFileRename::MoveNoReplace(const fw::CString& from, const fw::CString& to)
{
    // The kernel tests for the target and moves in a single operation, so no other program can
    // create the target in between. Where the file system does not support the flag, the call
    // fails instead of replacing.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

bool CDataFileRename::IsDocumentOpen(const CKIV5980Doc& doc, const fw::CString& path)
{
    fw::CDocTemplate* own = doc.GetDocTemplate();
    fw::CDocManager* manager = own ? own->GetDocManager() : nullptr;
    if (!manager)
        return false;
    // Both sides of the comparison are normalized, so that different spellings of one path still
    // match. Documents that have no path yet are passed over.
    const fw::CString wanted = fw::CDocManager::NormalizePath(path);
    fw::POSITION t = manager->GetFirstDocTemplatePosition();
    while (t) {
        fw::CDocTemplate* tmpl = manager->GetNextDocTemplate(t);
        fw::POSITION d = tmpl->GetFirstDocPosition();
        while (d) {
            fw::CDocument* open = tmpl->GetNextDoc(d);
            if (open && !open->GetPathName().IsEmpty() && fw::CDocManager::NormalizePath(open->GetPathName()) == wanted)
                return true;
        }
    }
    return false;
}

bool CDataFileRename::RefuseOpenDataFiles(CKIV5980Doc& doc, int first, int last, const fw::CString& extension)
{
    const CMMAObject& history = doc.GetHistory();
    const fw::CString folder = doc.GetDataFolder();
    // The whole range is checked before the caller touches the first step, so one open file near
    // its end holds back all of it. The callers have already clamped `last`; an empty range
    // refuses nothing.
    for (int step = first; step <= last; ++step) {
        const fw::CString name = history.GetDataFileName(step);
        if (!name.IsEmpty() && IsDocumentOpen(doc, DataFilePath(folder, name, extension))) {
            Tell("データファイルをすべて閉じてから行ってください。");
            return true;
        }
    }
    return false;
}

int CDataFileRename::Rename(CKIV5980Doc& doc, int first, int last, CReNamePrf& pattern)
{
    CMMAObject& history = doc.GetHistory();
    const fw::CString folder = doc.GetDataFolder();
    last = std::min(last, history.GetLastIndex());
    // A data file that is open would lose its document's path.
    if (RefuseOpenDataFiles(doc, first, last, pattern.m_strExtension))
        return 0;
    int renamed = 0;
    for (int step = first; step <= last; ++step) {
        const fw::CString oldName = history.GetDataFileName(step);
        if (oldName.IsEmpty())
            continue;
        fw::CString newName;
        // The pattern is asked only after the check for an empty name, so steps without data take
        // no name from it.
        pattern.MakeName(newName);
        const fw::CString oldFolder = Join(folder, oldName);
        const fw::CString newFolder = Join(folder, newName);
        // The folder moves first, then the file inside it: for A to B, "A" becomes "B", then
        // "B/A.dat" becomes "B/B.dat". Any existing target stops the run, even one that a later
        // step would have vacated: renaming 001 and 002 to 002 and 003 ends at the first step,
        // because 002 is still there.
        if (const int err = MoveNoReplace(oldFolder, newFolder)) {
            Tell(err == EEXIST ? Replace("%sはすでにあるので%sの名前を変更できません。", newName, oldName)
                               : fw::CString(std::strerror(err)));
            break;
        }
        // The file still has its old name but already lies in the renamed folder, so the source
        // path starts with newFolder.
        const int err = MoveNoReplace(Join(newFolder, oldName + pattern.m_strExtension),
                                      Join(newFolder, newName + pattern.m_strExtension));
        if (err) {
            // The folder goes back, so that the step still names its data.
            MoveNoReplace(newFolder, oldFolder);
            Tell(fw::CString(std::strerror(err)));
            break;
        }
        // The step takes the new name only after both moves, so a failure in either leaves the
        // history with the old one.
        history.SetDataFileName(step, newName);
        ++renamed;
    }
    if (renamed)
        doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr, kHintHistoryChanged);
    return renamed;
}

int CDataFileRename::Retitle(CKIV5980Doc& doc, int first, int last, CReNameTitlePrf& pattern)
{
    CMMAObject& history = doc.GetHistory();
    const fw::CString folder = doc.GetDataFolder();
    last = std::min(last, history.GetLastIndex());
    // An open data document would write its own title back over the new one.
    if (RefuseOpenDataFiles(doc, first, last, pattern.m_strExtension))
        return 0;
    int retitled = 0;
    for (int step = first; step <= last; ++step) {
        const fw::CString name = history.GetDataFileName(step);
        if (name.IsEmpty())
            continue;
        const fw::CString path = DataFilePath(folder, name, pattern.m_strExtension);
        fw::CFile file;
        fw::CFileException error;
        // The file is opened for exclusive use while its title is rewritten. Unlike a failed move
        // in Rename, a failure here ends only this step, since the steps do not depend on each
        // other's names.
        if (!file.Open(path, fw::CFile::modeReadWrite | fw::CFile::shareExclusive | fw::CFile::typeBinary, &error)) {
            error.ReportError();
            continue;
        }
        // When appending, MakeName starts from the step's present title, otherwise from an empty
        // string.
        fw::CString title = pattern.m_nAppend ? history.GetTitle(step) : fw::CString();
        pattern.MakeName(title);
        try {
            // The history follows the file: the step gets its title only when the rewrite reports
            // success.
            if (CKivDataDoc::RewriteDataFileTitle(file, title)) {
                history.SetTitle(step, title);
                ++retitled;
            }
            file.Close();
        } catch (const fw::CException& e) {
            e.ReportError();
        }
    }
    if (retitled)
        doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr, kHintHistoryChanged);
    return retitled;
}
