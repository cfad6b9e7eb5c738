/*
 * Carries a data document through opening and saving, and decides when it needs a new identity. An
 * open runs from BeginOpen through Serialize to EndOpen and CompleteOpen, with the path kept in
 * m_openingPath meanwhile. A save runs from OnSaveDocument through WriteDocument to Serialize,
 * with the path and identity to be written kept in m_saving. Both members are cleared when the
 * operation ends, since Serialize chooses its source by them.
 */
#include "docbase/doc/ZELDataDoc.h"

#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/NoReplaceSave.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Archive.h"
#include "framework/core/DocManager.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"

FW_IMPLEMENT_DYNCREATE(CZELDataDoc, fw::CDocument)

CZELDataDoc::CZELDataDoc() : m_docIdent(DataDocHost().NewDocIdent()) {}

bool CZELDataDoc::IsMovedPath(const fw::CString& storedPath, const fw::CString& filePath)
{
    // A document that was never saved has no stored path and keeps its identity. The same holds
    // for a stored path that cannot be normalized.
    if (storedPath.IsEmpty())
        return false;
    const fw::CString full = fw::CDocManager::NormalizePath(storedPath);
    if (full.IsEmpty())
        return false;
    // Only the stored path is normalized here, so filePath must already be a full path.
    return full != filePath;
}

void CZELDataDoc::RenewIdentIfMoved(const fw::CString& storedPath, const fw::CString& filePath)
{
    if (IsMovedPath(storedPath, filePath))
        m_docIdent = DataDocHost().NewDocIdent();
}

void CZELDataDoc::RestoreFramePlacements()
{
    // With three entries, the first goes to the view that already exists and two more frames are
    // opened. An entry for which no view is found is dropped.
    bool first = true;
    for (const auto& entry : m_framePlacements.Entries()) {
        IPlacedView* view = nullptr;
        if (first) {
            fw::POSITION pos = GetFirstViewPosition();
            if (pos)
                view = dynamic_cast<IPlacedView*>(GetNextViewLink(pos));
            first = false;
        } else {
            view = DataDocHost().OpenNewFrame(this);
        }
        if (view)
            view->SetFramePlacement(entry.second);
    }
    m_framePlacements.RemoveAll();
}

bool CZELDataDoc::CompleteOpen(const fw::CString& path)
{
    OnOpenStart();
    if (m_bEditLock)
        ApplyEditLock();
    // Set before OnDocumentLoaded and the hint, so that both find the document under its new path.
    SetPathName(path);
    try {
        OnDocumentLoaded();
        // The hint lives on the stack, so receivers must not keep its address after the call.
        CUpdateDataDoc hint(this);
        DataDocHost().UpdateAllGraphDocs(kHintDataDocOpened, &hint);
    } catch (const std::exception& e) {
        fw::ReportFailedStep(e, fw::kIdpCannotOpenBecause, path);
        return false;
    }
    return true;
}

bool CZELDataDoc::ToggleEditLock()
{
    m_bEditLock = !m_bEditLock;
    ApplyEditLock();
    SetModifiedFlag(true);
    return m_bEditLock;
}

bool CZELDataDoc::BeginOpen(const fw::CString& path)
{
    if (!DataDocHost().IsPathOpenElsewhere(this, path, true))
        return false;
    const fw::CString full = fw::CDocManager::NormalizePath(path);
    // Serialize compares the path stored in the file with this one; a path that cannot be
    // normalized is used as given.
    m_openingPath = full.IsEmpty() ? path : full;
    return true;
}

bool CZELDataDoc::EndOpen(const fw::CString& path, bool read)
{
    // Cleared after a failed read too, or a later load would be compared with an old path.
    m_openingPath.Empty();
    return read && CompleteOpen(path);
}

bool CZELDataDoc::OnSaveDocument(const fw::CString& path)
{
    const fw::CString normal = fw::CDocManager::NormalizePath(path);
    const fw::CString full = normal.IsEmpty() ? path : normal;
    const CDocIdent old = m_docIdent;
    // Decided before writing, because the file must already contain the identity the document will
    // have. Saving A as B issues a new one; saving A as A keeps the old.
    const CDocIdent next = IsMovedPath(GetPathName(), full) ? DataDocHost().NewDocIdent() : old;

    m_saving = SaveTarget{full, next};
    bool written = false;
    try {
        written = WriteDocument(path);
    } catch (...) {
        // A leftover target would make a later store write the wrong path and identity.
        m_saving.reset();
        throw;
    }
    m_saving.reset();
    if (!written)
        return false;

    // Committed only now, so a failed write leaves the document with its old identity.
    m_docIdent = next;
    if (next != old) {
        CUpdateChangeDocIdent hint(next, old, GetTitle());
        DataDocHost().UpdateAllGraphDocs(kHintDocIdentChanged, &hint);
    }
    return true;
}

NoReplaceResult CZELDataDoc::WriteDocumentFile(const fw::CString& path, bool noReplace,
                                               const std::function<void(fw::CFile&)>& writer)
{
    if (noReplace)
        return WriteFileNoReplace(path, writer);
    fw::fs::AtomicReplace(path, writer);
    return NoReplaceResult::written;
}

bool CZELDataDoc::WriteDocument(const fw::CString& path)
{
    try {
        const NoReplaceResult result = WriteDocumentFile(path, m_bNoReplace, [this](fw::CFile& file) {
            // With bNoFlushOnDelete, an archive destroyed by an exception does not write its
            // buffered rest, so the explicit Close is needed on success.
            fw::CArchive ar(&file, fw::CArchive::store | fw::CArchive::bNoFlushOnDelete);
            ar.m_pDocument = this;
            Serialize(ar);
            ar.Close();
        });
        if (result == NoReplaceResult::nameTaken) {
            // Kept in a member because OnSaveDocument returns only a bool; SaveNoReplace hands it
            // on.
            m_bNameTaken = true;
            return false;
        }
    } catch (const std::exception& e) {
        ReportSaveLoadException(path, e, true, fw::kIdpFailedToSaveDoc);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CZELDataDoc::SaveNoReplace(const fw::CString& path, bool& nameTaken)
{
    // Passed as a member because OnSaveDocument takes only a path. It must be reset on every way
    // out, or the next ordinary save would refuse to replace the document's own file.
    m_bNoReplace = true;
    m_bNameTaken = false;
    bool saved = false;
    try {
        saved = OnSaveDocument(path);
    } catch (...) {
        m_bNoReplace = false;
        throw;
    }
    m_bNoReplace = false;
    nameTaken = m_bNameTaken;
    m_bNameTaken = false;
    return saved;
}

void CZELDataDoc::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        fw::CString fullPath;
        if (m_saving) {
            fullPath = m_saving->fullPath;
        } else {
            // A store outside OnSaveDocument: the archive's own file.
            fullPath = fw::CDocManager::NormalizePath(ar.m_strFileName);
            RenewIdentIfMoved(GetPathName(), fullPath);
        }
        // During a save this is the identity not yet committed to m_docIdent. The copy is needed
        // because Serialize serves both directions and cannot take a const object.
        CDocIdent ident = m_saving ? m_saving->ident : m_docIdent;
        ar << fullPath;
        ar << static_cast<uint8_t>(m_bEditLock ? 1 : 0);
        ident.Serialize(ar);
        m_framePlacements.Serialize(ar);
        return;
    }
    fw::CString storedPath;
    uint8_t editLock = 0;
    ar >> storedPath >> editLock;
    m_bEditLock = editLock != 0;
    m_docIdent.Serialize(ar);
    const fw::CString filePath =
        m_openingPath.IsEmpty() ? fw::CDocManager::NormalizePath(ar.m_strFileName) : m_openingPath;
    // Must follow the reading of m_docIdent, which would otherwise overwrite the renewed
    // identifier. A file copied outside the program gets its own identity here.
    RenewIdentIfMoved(storedPath, filePath);
    m_framePlacements.Serialize(ar);
}
