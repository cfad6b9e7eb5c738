/*
 * Holds a document's path, title, modified flag and views, and carries out its opening, saving and
 * closing. An open runs BeginOpen, ReadDocumentFile and EndOpen; a save goes from DoFileSave or
 * Save As through DoSave, which settles the name, to OnSaveDocument, which writes it. Both pass
 * the data through Serialize and turn exceptions into a message and a false result, which the
 * callers use to stop a close or an open. Views are plain pointers that the document does not own.
 */
#include "framework/core/Document.h"

#include "framework/core/Archive.h"
#include "framework/core/DocManager.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include <algorithm>
#include <new>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

FW_BEGIN_COMMANDS(CDocument, CCmdTarget)
    FW_ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    FW_ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    FW_ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
FW_END_COMMANDS

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // The pointer is null when the document was never listed or its template went first.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const CString& title)
{
    m_strTitle = title;
    for (IDocumentView* v : std::vector<IDocumentView*>(m_views))
        v->OnDocumentTitleChanged();
}

void CDocument::SetPathName(const CString& path, bool addToMru)
{
    const CString full = CDocManager::NormalizePath(path);
    // When no full path can be formed, the path is kept as it was given.
    m_strPathName = full.IsEmpty() ? path : full;
    SetTitle(fs::FileNameOf(m_strPathName));
    // A document without a template, or whose template has no manager, skips the recent-file list.
    if (addToMru && m_pDocTemplate && m_pDocTemplate->GetDocManager())
        m_pDocTemplate->GetDocManager()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(IDocumentView* view)
{
    // Null and repeated views are ignored, so that a view is told of each change once.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(IDocumentView* view)
{
    std::erase(m_views, view);
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_views.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t{1});
}

IDocumentView* CDocument::GetNextViewLink(POSITION& pos) const
{
    const size_t index = reinterpret_cast<uintptr_t>(pos) - 1;
    IDocumentView* view = index < m_views.size() ? m_views[index] : nullptr;
    // Positions are the index plus one, as in the template's document list, and adding or removing
    // views during a walk shifts them.
    pos = index + 1 < m_views.size() ? reinterpret_cast<POSITION>(uintptr_t{index + 2}) : nullptr;
    return view;
}

CView* CDocument::GetNextView(POSITION& pos) const
{
    IDocumentView* link = GetNextViewLink(pos);
    return link ? link->AsView() : nullptr;
}

void CDocument::UpdateAllViews(CView* sender, intptr_t hint, CObject* hintObject)
{
    // A view may close itself while handling a hint; walk a copy.
    for (IDocumentView* v : std::vector<IDocumentView*>(m_views)) {
        // A view removed by an earlier view's update is still in the copy and may be destroyed, so
        // it is looked up in the live list before it is called.
        if (std::find(m_views.begin(), m_views.end(), v) == m_views.end())
            continue;
        if (sender == nullptr || v->AsView() != sender)
            v->OnDocumentUpdate(sender, hint, hintObject);
    }
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const CString& path)
{
    if (!BeginOpen(path))
        return false;
    // EndOpen also runs after a failed reading, and is told so; it does not run when BeginOpen
    // refused.
    return EndOpen(path, ReadDocumentFile(path));
}

bool CDocument::ReadDocumentFile(const CString& path)
{
    CFileException fileError;
    CFile file;
    // The present contents are deleted only once the file is open, so a missing or locked file
    // leaves them untouched.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fileError)) {
        if (fileError.m_strFileName.IsEmpty())
            fileError.m_strFileName = path;
        ReportSaveLoadException(path, fileError, false, kIdpFailedToOpenDoc);
        return false;
    }
    DeleteContents();
    SetModifiedFlag(true);  // dirty while loading, as a half-read document is
    try {
        // The archive lives inside the try block, so after an exception it is gone before the
        // handler deals with the file it refers to.
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const std::exception& e) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(path, e, false, kIdpFailedToOpenDoc);
        return false;
    }
    // Reached only after the archive and the file have both closed without error; until then the
    // document counts as modified.
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const CString& path)
{
    try {
        // The archive is closed inside the callback, so that its buffered data is in the file
        // before AtomicReplace puts that file in place. What Serialize throws ends up in the
        // handler below.
        fs::AtomicReplace(path, [this](CFile& file) {
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            ar.m_pDocument = this;
            Serialize(ar);
            ar.Close();
        });
    } catch (const std::exception& e) {
        ReportSaveLoadException(path, e, true, kIdpFailedToSaveDoc);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument()
{
    // Closing the frames removes the views; the document must survive that.
    const bool autoDelete = m_bAutoDelete;
    m_bAutoDelete = false;
    // Takes the first view each time, because closing one may remove others. RemoveView only
    // compares pointers, so it may be given a view that has just been destroyed.
    while (!m_views.empty()) {
        IDocumentView* v = m_views.front();
        v->OnDocumentClosing();
        RemoveView(v);  // in case the view stayed
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // Must stay the last step, since no member may be touched afterwards. With auto-delete off the
    // emptied document lives on and its owner deletes it.
    if (m_bAutoDelete)
        delete this;
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    // The prompt names the document by its path, else its title, else the template's document
    // name.
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (name.IsEmpty() && m_pDocTemplate)
        m_pDocTemplate->GetDocString(name, CDocTemplate::docName);
    const CString prompt = FormatString(kIdpAskToSave, name);
    switch (Prompt().MessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION, kIdpAskToSave)) {
    case IDCANCEL:
        return false;
    case IDYES:
        // A failed save or a cancelled file dialog answers false too, so the caller does not close
        // a document whose changes are not on disk.
        return DoFileSave();
    default:
        // The remaining answer is No: the caller may go on, and the changes are given up.
        return true;
    }
}

bool CDocument::DoFileSave()
{
    // A document never saved has an empty path, which makes DoSave ask for a name.
    return DoSave(m_strPathName, true);
}

CString ProposedName(const CString& title, CDocTemplate* tmpl)
{
    CString name = title;
    // With ".txt" as the first extension, the title "Untitled1:2" becomes "Untitled1" and then
    // "Untitled1.txt".
    const int cut = name.FindOneOf(":/\\");
    if (cut >= 0)
        name = name.Left(cut);
    if (tmpl) {
        const auto exts = tmpl->GetFilterExtensions();
        if (!exts.empty())
            name += exts.front();
    }
    return name;
}


bool CDocument::DoSave(const CString& path, bool replace)
{
    CString name = path;
    if (name.IsEmpty()) {
        // The dialog starts from the present path. A name is made up from the title only when the
        // document is to take the new name and has no path yet.
        name = m_strPathName;
        if (replace && name.IsEmpty())
            name = ProposedName(m_strTitle, m_pDocTemplate);
        CDocManager* manager = m_pDocTemplate ? m_pDocTemplate->GetDocManager() : nullptr;
        // Without a manager there is nobody to ask for a name, so the save counts as not done.
        if (!manager)
            return false;
        if (!manager->DoPromptFileName(name, replace ? kIdsSaveFileTitle : kIdsSaveFileCopyTitle,
                                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false, m_pDocTemplate))
            return false;
    }
    CWaitCursor wait;
    // The original deleted the named file after a failed save from the
    // dialog; with the atomic save that file is the user's previous good
    // copy (or absent), so nothing is deleted here.
    if (!OnSaveDocument(name))
        return false;
    // The new path and title are taken only after the file is written, so a failed Save As leaves
    // the document under its old name. A saved copy never changes them.
    if (replace)
        SetPathName(name);
    return true;
}

void CDocument::ReportSaveLoadException(const CString& path, const std::exception& e, bool saving,
                                        unsigned defaultId)
{
    // A user exception stands for a cancelled step or a problem already told, so no second message
    // is shown.
    if (dynamic_cast<const CUserException*>(&e))
        return;
    unsigned id = defaultId;
    // The file named in the exception wins over `path`, as the trouble may lie in another file
    // than the one being opened or saved.
    CString fileName = path;
    if (const auto* ae = dynamic_cast<const CArchiveException*>(&e)) {
        if (!ae->m_strFileName.IsEmpty())
            fileName = ae->m_strFileName;
        switch (ae->m_cause) {
        case CArchiveException::badSchema:
        case CArchiveException::badClass:
        case CArchiveException::badIndex:
        case CArchiveException::endOfFile:
        case CArchiveException::genericException:
            id = kIdpBadFormat;
            break;
        // Causes not listed keep the caller's general message, here and in the file branch below.
        default:
            break;
        }
    } else if (const auto* fe = dynamic_cast<const CFileException*>(&e)) {
        if (!fe->m_strFileName.IsEmpty())
            fileName = fe->m_strFileName;
        switch (fe->m_cause) {
        case CFileException::fileNotFound:
        case CFileException::badPath:
            id = kIdpInvalidFileName;
            break;
        case CFileException::diskFull:
            id = kIdpDiskFull;
            break;
        case CFileException::accessDenied:
            // The same cause reads differently by direction: a denied save gives
            // kIdpAccessDeniedWrite, a denied load kIdpAccessDeniedRead.
            id = saving ? kIdpAccessDeniedWrite : kIdpAccessDeniedRead;
            break;
        case CFileException::hardIO:
        case CFileException::genericException:
            id = saving ? kIdpUnexpectedWrite : kIdpUnexpectedRead;
            break;
        default:
            break;
        }
    } else if (dynamic_cast<const std::bad_alloc*>(&e)) {
        id = kIdpOutOfMemory;
    }
    Prompt().MessageBox(FormatString(id, fileName), MB_ICONEXCLAMATION, id);
}

bool CDocument::OnCmdMsg(unsigned id, int code, CCmdUI* ui, CmdHandlerInfo* info)
{
    if (CCmdTarget::OnCmdMsg(id, code, ui, info))
        return true;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, ui, info);
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    // The empty path forces the dialog even for a document that already has a file.
    DoSave(CString(), true);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // The document may have deleted itself when this returns, so nothing may follow.
    OnCloseDocument();
}

} // namespace fw
