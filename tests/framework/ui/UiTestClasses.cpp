/*
 * Implements a small multi-document application whose command handlers write a short text to one
 * shared log, so the log tells which object took a command and in what order. ID_EVERYWHERE stands
 * in the command table of the document, view, template, child frame, main frame and application
 * alike, while ids such as ID_DOC_ONLY have a handler in one class. MakeMainFrame puts the parts
 * together: menus first, then the frame that loads one of them, then the template that joins
 * document, child frame and view. The view's clear and undo work together through the document's
 * canUndo flag.
 */
#include "tests/framework/ui/UiTestClasses.h"

#include "framework/core/MenuResource.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Services.h"
#include "framework/ui/MultiDocTemplate.h"

namespace uitest {

using namespace fw;

// The list is built at the first call and lives until the process ends, so entries of an earlier
// test remain unless a caller clears them.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

void RegisterTestMenus()
{
    using M = MenuResource;
    RegisterMenuResource(kMainMenu, M::Popup("", {
        M::Popup("ファイル(&F)", {M::Item("新規作成(&N)\tCtrl+N", ID_FILE_NEW), M::Item("開く(&O)...\tCtrl+O", ID_FILE_OPEN),
                                 M::Separator(), M::Item("最近使ったファイル", ID_FILE_MRU_FILE1), M::Separator(),
                                 M::Item("終了(&X)", ID_APP_EXIT)}),
        M::Popup("ヘルプ(&H)", {M::Item("バージョン情報(&A)...", ID_APP_ABOUT), M::Item("main", ID_MAIN_ONLY),
                              M::Item("壊れた処理(&B)...\tCtrl+B", ID_FAILING)}),
    }));
    // The nested popup puts commands of the document and the template one level deeper than the
    // others. ID_CHILD_ONLY and ID_EVERYWHERE are in neither menu, so they can't be reached
    // through one.
    RegisterMenuResource(kNoteTemplate, M::Popup("", {
        M::Popup("ファイル(&F)", {M::Item("新規作成(&N)\tCtrl+N", ID_FILE_NEW), M::Item("閉じる(&C)", ID_FILE_CLOSE),
                                 M::Item("上書き保存(&S)\tCtrl+S", ID_FILE_SAVE), M::Separator(),
                                 M::Item("終了(&X)", ID_APP_EXIT)}),
        M::Popup("編集(&E)", {M::Item("コピー(&C)\tCtrl+C", ID_EDIT_COPY), M::Item("特別", ID_SPECIAL),
                             M::Item("誰も", ID_NOBODY),
                             M::Popup("下位", {M::Item("文書", ID_DOC_ONLY), M::Item("型", ID_TEMPLATE_ONLY)}),
                             M::Item("元に戻す(&U)\tCtrl+Z", ID_EDIT_UNDO), M::Item("消去(&D)", ID_EDIT_CLEAR)}),
        M::Popup("ヘルプ(&H)", {M::Item("バージョン情報(&A)...", ID_APP_ABOUT)}),
    }));
}

FW_IMPLEMENT_DYNCREATE(NoteDoc, CDocument)
FW_BEGIN_COMMANDS(NoteDoc, CDocument)
    FW_ON_COMMAND(ID_EVERYWHERE, &NoteDoc::OnEverywhere)
    FW_ON_COMMAND(ID_DOC_ONLY, &NoteDoc::OnDocOnly)
FW_END_COMMANDS

bool NoteDoc::OnOpenDocument(const CString& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    // The base call has filled text through Serialize by now, so the exception leaves a document
    // that is already loaded.
    if (text == kNoteThatFails)
        ThrowInvalidArgException();
    return true;
}

void NoteDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << text;
    else
        ar >> text;
}

FW_IMPLEMENT_DYNCREATE(NoteView, CView)
FW_BEGIN_COMMANDS(NoteView, CView)
    FW_ON_COMMAND(ID_EDIT_COPY, &NoteView::OnCopy)
    FW_ON_COMMAND(ID_EVERYWHERE, &NoteView::OnEverywhere)
    FW_ON_UPDATE(ID_SPECIAL, &NoteView::OnUpdateSpecial)
    FW_ON_COMMAND(ID_EDIT_CLEAR, &NoteView::OnClear)
    FW_ON_COMMAND(ID_EDIT_UNDO, &NoteView::OnUndo)
    FW_ON_UPDATE(ID_EDIT_UNDO, &NoteView::OnUpdateUndo)
FW_END_COMMANDS

void NoteView::OnClear()
{
    // Any answer but yes leaves both the log and the undo flag as they were.
    if (AfxMessageBox(CString(kClearQuestion), MB_YESNO) != IDYES)
        return;
    Log().push_back("view clear");
    // The cast is unchecked and relies on NoteTemplate pairing this view with a NoteDoc.
    static_cast<NoteDoc*>(GetDocument())->canUndo = true;
}

void NoteView::OnUndo()
{
    Log().push_back("view undo");
    // There is one step at most: after two clears, a single undo already disables the command.
    static_cast<NoteDoc*>(GetDocument())->canUndo = false;
}

void NoteView::OnUpdateUndo(CCmdUI* ui)
{
    ui->Enable(static_cast<NoteDoc*>(GetDocument())->canUndo);
}

void NoteView::OnDraw(CDC* dc)
{
    // A red square of 20 units a side, from 10 to 30.
    dc->FillSolidRect(CRect(10, 10, 30, 30), RGB(255, 0, 0));
}

void NoteView::OnUpdate(CView*, intptr_t hint, CObject*)
{
    ++updates;
    // The hint becomes part of the entry: 3 gives "view update 3". The counter goes on even if the
    // log is cleared.
    Log().push_back("view update " + std::to_string(hint));
}

FW_BEGIN_COMMANDS(NoteTemplate, CMultiDocTemplate)
    FW_ON_COMMAND(ID_EVERYWHERE, &NoteTemplate::OnEverywhere)
    FW_ON_COMMAND(ID_TEMPLATE_ONLY, &NoteTemplate::OnTemplateOnly)
FW_END_COMMANDS

NoteTemplate::NoteTemplate()
    : CMultiDocTemplate(kNoteTemplate, FW_RUNTIME_CLASS(NoteDoc), FW_RUNTIME_CLASS(NoteChild), FW_RUNTIME_CLASS(NoteView))
{
    // Seven fields parted by newlines. Their place gives them their meaning, so the leading
    // newline, which leaves the first field empty, must stay.
    SetDocStrings("\nノート\nノート\nノート(*.note)\n.note\nTest.Note\nTest.ノート");
}

FW_IMPLEMENT_DYNCREATE(NoteChild, CMDIChildWnd)
FW_BEGIN_COMMANDS(NoteChild, CMDIChildWnd)
    FW_ON_COMMAND(ID_EVERYWHERE, &NoteChild::OnEverywhere)
    FW_ON_COMMAND(ID_CHILD_ONLY, &NoteChild::OnChildOnly)
FW_END_COMMANDS

FW_BEGIN_COMMANDS(MainFrame, CMDIFrameWnd)
    FW_ON_COMMAND(ID_EVERYWHERE, &MainFrame::OnEverywhere)
    FW_ON_COMMAND(ID_MAIN_ONLY, &MainFrame::OnMainOnly)
    FW_ON_COMMAND(ID_FAILING, &MainFrame::OnFailing)
FW_END_COMMANDS

void MainFrame::OnFailing()
{
    // Logged before the throw, so a test can tell that the handler was reached.
    Log().push_back("main fails");
    ThrowInvalidArgException();
}

FW_BEGIN_COMMANDS(TestApp, CWinApp)
    FW_ON_COMMAND(ID_APP_ABOUT, &TestApp::OnAbout)
    FW_ON_COMMAND(ID_EVERYWHERE, &TestApp::OnEverywhere)
FW_END_COMMANDS

MainFrame* TestApp::MakeMainFrame()
{
    // The menus must be registered before LoadFrame asks for kMainMenu.
    RegisterTestMenus();
    auto* frame = new MainFrame;
    frame->LoadFrame(kMainMenu);
    m_pMainWnd = frame;
    notes = new NoteTemplate;
    AddDocTemplate(notes);
    return frame;
}

} // namespace uitest
