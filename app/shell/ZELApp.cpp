/*
 * Gives the application its document services. Look-ups, graph updates and new identities are
 * forwarded to the one CAppDataDocHost, which calls back into the running application for the
 * document manager and for the notice that a path is already open. Document templates are found by
 * the file-new name in their document strings. Without an application object the host returns null
 * or does nothing in those callbacks.
 */
#include "app/shell/ZELApp.h"

#include "docbase/doc/ZELDataDoc.h"
#include "docbase/settings/ProfileDouble.h"
#include "framework/core/Document.h"
#include "framework/core/Gdi.h"
#include "framework/core/StringTable.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/MultiDocTemplate.h"
#include "framework/ui/QPainterSink.h"
#include "framework/ui/View.h"

#include <QImage>

FW_IMPLEMENT_DYNAMIC(CZELApp, fw::CWinApp)

namespace {

// The third "\n"-separated field of a document string.
fw::CString FileNewName(const fw::CString& docStrings)
{
    // For "A\nB\nC\nD" start moves to 2 and then to 4, which gives "C". Fewer than two separators
    // give an empty string; a third field with no separator after it runs to the end.
    int start = 0;
    for (int field = 0; field < 2; ++field) {
        start = docStrings.Find('\n', start);
        if (start < 0)
            return {};
        ++start;
    }
    const int end = docStrings.Find('\n', start);
    return end < 0 ? docStrings.Mid(start) : docStrings.Mid(start, end - start);
}

} // namespace

IPlacedView* CAppDataDocHost::OpenNewFrame(fw::CDocument* document)
{
    auto* tmpl = document ? dynamic_cast<fw::CMultiDocTemplate*>(document->GetDocTemplate()) : nullptr;
    if (!tmpl)
        return nullptr;
    fw::CFrameWnd* frame = tmpl->CreateNewFrame(document);
    if (!frame)
        return nullptr;
    tmpl->InitialUpdateFrame(frame, document, true);
    // Null here does not mean that no window was made: the frame exists, but its active view is
    // missing or is no IPlacedView.
    return dynamic_cast<IPlacedView*>(frame->GetActiveView());
}

void CAppDataDocHost::OnPathAlreadyOpen(fw::CDocument* other)
{
    if (CZELApp* app = CZELApp::GetZELApp())
        app->OnPathAlreadyOpen(other);
}

CAppDataDocHost& CAppDataDocHost::Program()
{
    // Built on the first call and shared by all callers, so that identities and look-ups come from
    // the same object.
    static CAppDataDocHost host;
    return host;
}

fw::CDocManager* CAppDataDocHost::GetDocManager() const
{
    // Asked for at each call and not stored, because the static host may exist before or after the
    // application object.
    fw::CWinApp* app = fw::AfxGetApp();
    return app ? app->m_pDocManager : nullptr;
}

CZELApp::CZELApp() : m_appStartTime(std::time(nullptr)) {}

CZELApp::~CZELApp() = default;

CZELApp* CZELApp::GetZELApp()
{
    // Null also when the running application is of another class.
    return dynamic_cast<CZELApp*>(fw::AfxGetApp());
}

CZELDataDoc* CZELApp::FindDocument(const CDocIdent& ident) const
{
    return CAppDataDocHost::Program().FindDocument(ident);
}

fw::CDocTemplate* CZELApp::FindDocTemplate(unsigned stringId) const
{
    const fw::CString wanted = FileNewName(fw::LoadStringText(stringId));
    fw::POSITION pos = m_pDocManager->GetFirstDocTemplatePosition();
    while (pos) {
        // Moves pos on to the next template, so it must be called exactly once in each pass.
        fw::CDocTemplate* tmpl = m_pDocManager->GetNextDocTemplate(pos);
        fw::CString name;
        tmpl->GetDocString(name, fw::CDocTemplate::fileNewName);
        // The combined filter has no file-new name and must not match a
        // string without one.
        if (!name.IsEmpty() && name == wanted)
            return tmpl;
    }
    return nullptr;
}

fw::CDocument* CZELApp::OpenDocumentByTemplate(unsigned stringId, const fw::CString& path, bool makeVisible)
{
    fw::CDocTemplate* tmpl = FindDocTemplate(stringId);
    // Null means either that no template has this name or that the template could not open the
    // file.
    return tmpl ? tmpl->OpenDocumentFile(path, makeVisible) : nullptr;
}

void CZELApp::UpdateAllGraphDocs(intptr_t hint, fw::CObject* hintObject)
{
    CAppDataDocHost::Program().UpdateAllGraphDocs(hint, hintObject);
}

void CZELApp::SendDataDocsToGraphDoc(IGraphPageDoc& page) const
{
    CAppDataDocHost::Program().SendDataDocsToGraphDoc(page);
}

bool CZELApp::IsPathOpenElsewhere(fw::CDocument* document, const fw::CString& path, bool notify)
{
    return CAppDataDocHost::Program().IsPathOpenElsewhere(document, path, notify);
}

CDocIdent CZELApp::NewDocIdent()
{
    return CAppDataDocHost::Program().NewDocIdent();
}

fw::CDocument* CZELApp::OpenDocumentFile(const fw::CString& path)
{
    fw::CDocument* document = fw::CWinApp::OpenDocumentFile(path);
    // The cast passes null through, so a failed open skips the restoring, as does a document that
    // holds no measurement data.
    if (auto* data = dynamic_cast<CZELDataDoc*>(document))
        data->RestoreFramePlacements();
    return document;
}

double CZELApp::GetProfileDouble(const char* section, const char* key, double def)
{
    // The leading :: selects the free function; without it the member of the same name would hide
    // it.
    return ::GetProfileDouble(Profile(), section, key, def);
}

bool CZELApp::WriteProfileDouble(const char* section, const char* key, double value)
{
    return ::WriteProfileDouble(Profile(), section, key, value);
}

fw::CSize CZELApp::GetFontCharSize(fw::CFont* font) const
{
    // The display's information context: measurements are the same on
    // every machine (the virtual display).
    QImage display(1, 1, QImage::Format_RGB32);
    fw::CImageDC dc(display);
    fw::CFont* old = font ? dc.SelectObject(font) : nullptr;
    fw::TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The caller's font is taken out again before the context is destroyed, so the context does
    // not end while holding it.
    if (old)
        dc.SelectObject(old);
    return fw::CSize(tm.tmAveCharWidth, tm.tmHeight);
}
