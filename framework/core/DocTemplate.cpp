/*
 * Makes, opens, lists and closes the documents of one type. An open with a path either makes the
 * windows and then reads the file, or takes up a reading that ReadAhead started and makes the
 * windows afterwards; once there are windows, both ways end in Opened, which updates them or tears
 * everything down. The list holds plain pointers, and a document's destructor calls
 * RemoveDocument, so deleting a document also unlists it. The window steps do nothing here and are
 * there for derived classes to override.
 */
#include "framework/core/DocTemplate.h"

#include "framework/core/DocManager.h"
#include "framework/core/DocReadAhead.h"
#include "framework/core/Document.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/FileSystem.h"
#include "framework/core/PromptHold.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include <algorithm>
#include <system_error>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(unsigned resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass, bool filterOnly)
    : m_nIDResource(resourceId),
      m_pDocClass(documentClass),
      m_pFrameClass(frameClass),
      m_pViewClass(viewClass),
      m_bFilterOnly(filterOnly),
      m_strDocStrings(LoadStringText(resourceId))
{
}

CDocTemplate::~CDocTemplate()
{
    // Destroying the read-ahead blocks until its helper thread has ended. The documents that
    // remain then lose their pointer to this template, or their destructors would call
    // RemoveDocument on an object that is gone.
    m_readAhead.reset();
    for (CDocument* d : m_docs)
        d->m_pDocTemplate = nullptr;
}

bool CDocTemplate::GetDocString(CString& out, DocStringIndex index) const
{
    // A field that is missing and one that is there but empty both answer false, so callers need
    // only one fallback.
    return CString::ExtractSubString(out, m_strDocStrings.c_str(), static_cast<int>(index), '\n') && !out.IsEmpty();
}

std::vector<CString> CDocTemplate::GetFilterExtensions() const
{
    std::vector<CString> exts;
    CString field;
    if (!GetDocString(field, filterExt))
        return exts;
    for (int i = 0;; ++i) {
        CString ext;
        if (!CString::ExtractSubString(ext, field.c_str(), i, ';'))
            break;
        // Blanks and empty pieces are dropped and a missing point is added: "txt; .doc;" gives
        // ".txt" and ".doc".
        ext.Trim();
        if (!ext.IsEmpty())
            exts.push_back(ext[0] == '.' ? ext : CString(".") + ext);
    }
    return exts;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const CString& path, CDocument*& match)
{
    // An open document wins over any extension, and a filter-only template stops before the
    // extensions are compared.
    match = nullptr;
    for (CDocument* d : m_docs) {
        if (d->GetPathName() == path) {
            match = d;
            return yesAlreadyOpen;
        }
    }
    if (m_bFilterOnly)
        return maybeAttemptForeign;
    // The folder part is cut off first, so that a point in a folder name is not taken for the
    // start of an extension. Only the last point counts: "a.b.TXT" is compared as ".TXT" and
    // matches ".txt".
    const CString name = fs::FileNameOf(path);
    const int dot = name.ReverseFind('.');
    if (dot >= 0) {
        const CString ext = name.Mid(dot);
        for (const CString& e : GetFilterExtensions()) {
            if (ext.CompareNoCase(e) == 0)
                return yesAttemptNative;
        }
    }
    return maybeAttemptForeign;
}

std::unique_ptr<CDocument> CDocTemplate::MakeDocument() const
{
    if (!m_pDocClass || !m_pDocClass->create)
        return nullptr;
    // The object stays owned until its type is known, so one that is not a CDocument is freed on
    // the early return.
    std::unique_ptr<CObject> object(m_pDocClass->CreateObject());
    if (!dynamic_cast<CDocument*>(object.get()))
        return nullptr;
    return std::unique_ptr<CDocument>(static_cast<CDocument*>(object.release()));
}

CDocument* CDocTemplate::CreateNewDocument()
{
    std::unique_ptr<CDocument> document = MakeDocument();
    if (!document)
        return nullptr;
    // The list does not own the document: the caller gets the bare pointer and must delete it or
    // have it close itself.
    AddDocument(document.get());
    return document.release();
}

void CDocTemplate::SetDefaultTitle(CDocument* document)
{
    CString name;
    if (!GetDocString(name, docName))
        name = "Untitled";
    // The count is raised only after OnNewDocument succeeds, so a failed new document uses up no
    // number. With a count of 0 and the name "Doc" the title is "Doc1".
    document->SetTitle(name + CString(std::to_string(m_nUntitledCount + 1)));
}

namespace {

// Whatever the reading of a file throws ends its opening only: the user is
// told which file did not open and why, and the half-read document goes.
template <class Open> bool OpenFromFile(CDocument& document, const CString& path, Open&& open)
{
    try {
        if (!open())
            return false;
        // The path is set only after a successful open, so a file that failed never reaches the
        // recent-file list through here.
        document.SetPathName(path);
        return true;
    } catch (const std::exception& e) {
        ReportFailedStep(e, kIdpCannotOpenBecause, path);
        return false;
    }
}

} // namespace

bool CDocTemplate::ReadAhead(const CString& path)
{
    // There is one reading at a time: an earlier one not taken up is waited for and dropped, even
    // when this call then starts nothing.
    m_readAhead.reset();
    std::unique_ptr<CDocument> document = path.IsEmpty() ? nullptr : MakeDocument();
    if (!document || !document->ReadsApart())
        return false;
    // What the first step says is shown when the open takes the reading
    // up: a reading ahead may start before there is a window to show it
    // in. A first step that refuses is taken again by the open, which
    // then says it once.
    CHeldPrompts asked;
    {
        CPromptHoldScope hold(asked);
        if (!document->BeginOpen(path))
            return false;
    }
    try {
        // The document is moved into the reading, so it is destroyed with it if the thread cannot
        // be started; the later open makes a new one.
        m_readAhead = std::make_unique<CDocReadAhead>(std::move(document), path, std::move(asked));
    } catch (const std::system_error&) {
        return false; // no thread to spare: the open reads the file itself
    }
    return true;
}

CDocument* CDocTemplate::TakeUpReadAhead(bool makeVisible)
{
    // Moved out of the member first, so the reading is used up whatever happens below, and a later
    // open of the same path reads the file again.
    const std::unique_ptr<CDocReadAhead> ahead = std::move(m_readAhead);
    const CString path = ahead->GetPath();
    bool read = false;
    std::unique_ptr<CDocument> owned;
    {
        CWaitCursor wait;
        try {
            owned = ahead->Finish(read);
        } catch (const std::exception& e) {
            ReportFailedStep(e, kIdpCannotOpenBecause, path);
            return nullptr;
        }
    }
    if (!read) {
        // EndOpen is still called so that the document can finish what BeginOpen started. Its
        // answer is not needed: the document has no windows, is in no list, and goes with `owned`.
        owned->EndOpen(path, false);
        return nullptr;
    }
    // From here the document is no longer held by a smart pointer; MakeWindows or Opened deletes
    // it on failure.
    CDocument* document = owned.release();
    AddDocument(document);
    if (!MakeWindows(document, makeVisible))
        return nullptr;
    bool ok;
    {
        CWaitCursor wait;
        ok = OpenFromFile(*document, path, [&] { return document->EndOpen(path, true); });
    }
    return Opened(document, ok, makeVisible);
}

CDocument* CDocTemplate::OpenDocumentFile(const CString& path, bool makeVisible)
{
    // Only the very same path takes up the reading; an open of another file leaves it waiting.
    if (m_readAhead && !path.IsEmpty() && m_readAhead->GetPath() == path)
        return TakeUpReadAhead(makeVisible);
    CDocument* document = CreateNewDocument();
    if (!document || !MakeWindows(document, makeVisible))
        return nullptr;
    bool ok;
    if (path.IsEmpty()) {
        SetDefaultTitle(document);
        ok = document->OnNewDocument();
        if (ok)
            ++m_nUntitledCount;
    } else {
        CWaitCursor wait;
        ok = OpenFromFile(*document, path, [&] { return document->OnOpenDocument(path); });
    }
    return Opened(document, ok, makeVisible);
}

bool CDocTemplate::MakeWindows(CDocument* document, bool makeVisible)
{
    // The windows may be destroyed on the way; the document must stay.
    const bool autoDelete = document->m_bAutoDelete;
    // A frame that closes on the way may lead to OnCloseDocument, which deletes the document while
    // auto-delete is on; the delete below would then be a second one.
    document->m_bAutoDelete = false;
    const bool windows = CreateWindows(document, makeVisible);
    document->m_bAutoDelete = autoDelete;
    if (!windows) {
        delete document;
        return false;
    }
    if (!makeVisible)
        document->m_bEmbedded = true;
    return true;
}

CDocument* CDocTemplate::Opened(CDocument* document, bool ok, bool makeVisible)
{
    if (!ok) {
        // Auto-delete goes off for the same reason as in MakeWindows, but is not restored, as the
        // document is deleted right after its windows.
        document->m_bAutoDelete = false;
        DestroyWindows(document);
        delete document;
        return nullptr;
    }
    InitialUpdate(document, makeVisible);
    return document;
}

void CDocTemplate::AddDocument(CDocument* document)
{
    // A document is in one template's list at a time. The old template must let go first, because
    // its RemoveDocument clears the pointer set next.
    if (document->m_pDocTemplate && document->m_pDocTemplate != this)
        document->m_pDocTemplate->RemoveDocument(document);
    document->m_pDocTemplate = this;
    if (std::find(m_docs.begin(), m_docs.end(), document) == m_docs.end())
        m_docs.push_back(document);
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    std::erase(m_docs, document);
    if (document->m_pDocTemplate == this)
        document->m_pDocTemplate = nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const
{
    // A position is the index plus one, so that null can mean the end. With two documents the walk
    // gives positions 1, 2 and then null; it holds only while the list does not change.
    return m_docs.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t{1});
}

CDocument* CDocTemplate::GetNextDoc(POSITION& pos) const
{
    const size_t index = reinterpret_cast<uintptr_t>(pos) - 1;
    CDocument* document = index < m_docs.size() ? m_docs[index] : nullptr;
    pos = index + 1 < m_docs.size() ? reinterpret_cast<POSITION>(uintptr_t{index + 2}) : nullptr;
    return document;
}

bool CDocTemplate::SaveAllModified()
{
    // Walks a copy, since saving may ask the user and change the list. The first refusal ends the
    // walk, but documents saved before it stay saved.
    for (CDocument* d : std::vector<CDocument*>(m_docs)) {
        if (!d->SaveModified())
            return false;
    }
    return true;
}

// Asks nothing about unsaved changes, so SaveAllModified has to come first where they matter. The
// last document goes first, and the size check makes each round shorten the list, or the loop
// would not end.
void CDocTemplate::CloseAllDocuments(bool)
{
    // Each close removes the document from the list.
    while (!m_docs.empty()) {
        CDocument* d = m_docs.back();
        const size_t before = m_docs.size();
        d->OnCloseDocument();
        if (m_docs.size() == before)  // a document that stays (no auto-delete) leaves the list
            RemoveDocument(d);
    }
}

bool CDocTemplate::OnCmdMsg(unsigned id, int code, CCmdUI* ui, CmdHandlerInfo* info)
{
    // The chain ends here: a document passes on what it did not handle, and passing it back would
    // go round in a circle.
    return CCmdTarget::OnCmdMsg(id, code, ui, info);
}

bool CDocTemplate::CreateWindows(CDocument*, bool)
{
    // Success with nothing made, so opens go through to the end in a program without windows.
    return true;
}

void CDocTemplate::DestroyWindows(CDocument*)
{
}

void CDocTemplate::InitialUpdate(CDocument*, bool)
{
}

} // namespace fw
