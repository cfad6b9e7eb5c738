/*
 * Checks, with live Qt widgets, how frames, menus, control bars and splitters cooperate around a
 * document and its views. Commands enter at the main frame, as menu, toolbar and dialog bar
 * choices do, and whichever object handles one writes a line to the shared log, so comparing the
 * log shows who answered. The log outlives a single test, so it is cleared before the steps being
 * measured. Closing windows leaves deletions pending, so tests run the deferred deletes before
 * they look at what remains. Later tests work without the fixture and repeat its teardown by hand
 * where they need it.
 */
#include "framework/core/testing/ScriptedFileDialogs.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/DialogBar.h"
#include "framework/ui/DialogBuilder.h"
#include "framework/ui/Menu.h"
#include "framework/ui/QtServices.h"
#include "framework/ui/SplitterWnd.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/ToolBar.h"
#include "framework/ui/WindowIcons.h"
#include "tests/framework/ui/UiTestClasses.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace fw;
using namespace uitest;

// Members are destroyed in reverse order, so the scripted services and file dialogs are declared
// before the application and outlive it. The main frame is a plain pointer that TearDown deletes
// while the application still exists.
class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log().clear();
        main = app.MakeMainFrame();
        // Starts with a fresh recent list, so that entry 0 in the reopening test can only come
        // from that test.
        app.m_pDocManager->RecentFiles() = CRecentFileList(4);
    }
    void TearDown() override
    {
        // Documents go first, while the main frame holding their windows is still whole. The first
        // run of deferred deletes finishes those windows, the second whatever deleting the main
        // frame left pending.
        app.CloseAllDocuments(true);
        RunDeferredDeletes();
        delete main;
        RunDeferredDeletes();
        // Read last, so the scripts are judged over the closing steps above as well as the test
        // body.
        EXPECT_EQ(services.prompt.Problems(), "");
        EXPECT_EQ(dialogs.Problems(), "");
    }
    // An empty path asks the template for a new, untitled document. Whatever creation logged is
    // dropped, so a test sees just the entries of its own actions. The result is null if opening
    // fails or yields another document type.
    NoteDoc* OpenNew()
    {
        auto* doc = dynamic_cast<NoteDoc*>(app.notes->OpenDocumentFile(CString()));
        Log().clear();
        return doc;
    }
    std::vector<QString> MenuBarTitles() const
    {
        std::vector<QString> titles;
        for (QAction* a : main->MainWindow()->menuBar()->actions())
            titles.push_back(a->text());
        return titles;
    }
    // The index is a position in the bar as it stands now and must be in range: with a note open,
    // 1 is the edit menu and 2 is help, but with no document help is at 1.
    QMenu* BarMenu(int index) const { return main->MainWindow()->menuBar()->actions().at(index)->menu(); }
    // Looks only at the direct entries of the menu, so an item in a submenu has to be sought in
    // that submenu. Gives null when no entry carries the id.
    static QAction* ItemOf(QMenu* menu, unsigned id)
    {
        for (QAction* a : menu->actions()) {
            if (CMenu::CommandOf(a) == id)
                return a;
        }
        return nullptr;
    }

    test::ServiceScope services;
    test::ScriptedFileDialogs dialogs;
    kivtest::TempDir dir;
    TestApp app;
    MainFrame* main = nullptr;
};

TEST_F(Frames, CommandsRouteViewDocumentTemplateChildMainApplication)
{
    OpenNew();
    struct Row { const char* name; unsigned id; const char* handledBy; };
    const Row rows[] = {
        {"view_first", ID_EVERYWHERE, "view"},
        {"document", ID_DOC_ONLY, "doc only"},
        {"template", ID_TEMPLATE_ONLY, "template only"},
        {"child_frame", ID_CHILD_ONLY, "child only"},
        {"main_frame", ID_MAIN_ONLY, "main only"},
        {"application", ID_APP_ABOUT, "app about"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Log().clear();
        EXPECT_TRUE(main->OnCmdMsg(r.id, CN_COMMAND, nullptr));
        // Exactly one entry is expected: the route ends at the first handler. The first row shows
        // it, since the main frame handles ID_EVERYWHERE too but stays silent while a view is
        // open.
        EXPECT_EQ(Log(), std::vector<std::string>{r.handledBy});
    }
    EXPECT_FALSE(main->OnCmdMsg(ID_NOBODY, CN_COMMAND, nullptr));
}

// The program's icons by resource id: the notes' one in red, no other.
class NoteIcons final : public IWindowIcons {
public:
    QIcon IconOf(unsigned id) const override
    {
        if (id != kNoteTemplate)
            return {};
        // Has the same 16 by 16 size that the test asks back, so no scaling can blur the pixel it
        // samples.
        QPixmap red(16, 16);
        red.fill(Qt::red);
        return QIcon(red);
    }
};

TEST_F(Frames, ADocumentWindowShowsTheIconThatItsTemplateNames)
{
    NoteIcons icons;
    // Installed before the document opens, so the icons are there when its window is made. Being
    // declared after the icon source, it is uninstalled before that source is destroyed.
    ScopedInstall<IWindowIcons> installed(icons);
    ASSERT_NE(OpenNew(), nullptr);
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_TRUE(child && child->SubWindow());
    const QIcon shown = child->SubWindow()->windowIcon();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(Frames, WithoutDocumentsTheRouteSkipsViewAndDocument)
{
    EXPECT_TRUE(main->OnCmdMsg(ID_EVERYWHERE, CN_COMMAND, nullptr));
    EXPECT_EQ(Log(), std::vector<std::string>{"main"});
}

TEST_F(Frames, TheActiveChildsMenuReplacesTheMainMenu)
{
    EXPECT_EQ(MenuBarTitles(), (std::vector<QString>{"ファイル(&F)", "ヘルプ(&H)"}));
    NoteDoc* doc = OpenNew();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(MenuBarTitles(), (std::vector<QString>{"ファイル(&F)", "編集(&E)", "ヘルプ(&H)"}));
    doc->OnCloseDocument();
    RunDeferredDeletes();
    EXPECT_EQ(MenuBarTitles(), (std::vector<QString>{"ファイル(&F)", "ヘルプ(&H)"}));
}

TEST_F(Frames, PopupUpdatePassEnablesChecksAndDisablesItemsWithoutHandler)
{
    OpenNew();
    QMenu* edit = BarMenu(1);
    ASSERT_NE(edit, nullptr);
    // Emitting the signal by hand runs the update pass without putting a popup on the screen.
    emit edit->aboutToShow();
    EXPECT_TRUE(ItemOf(edit, ID_EDIT_COPY)->isEnabled());
    EXPECT_TRUE(ItemOf(edit, ID_SPECIAL)->isChecked());
    EXPECT_FALSE(ItemOf(edit, ID_NOBODY)->isEnabled()) << "a command with no handler is disabled";
    // Position 3 counts the entries of the edit menu from 0. The submenu announces its own
    // opening, so its items get their update pass from a separate signal.
    QMenu* sub = edit->actions().at(3)->menu();
    ASSERT_NE(sub, nullptr);
    emit sub->aboutToShow();
    EXPECT_TRUE(ItemOf(sub, ID_DOC_ONLY)->isEnabled());
    EXPECT_TRUE(Log().empty()) << "updates never run commands";
}

TEST_F(Frames, ChoosingAMenuItemRunsItsCommand)
{
    OpenNew();
    QMenu* edit = BarMenu(1);
    ItemOf(edit, ID_EDIT_COPY)->trigger();
    ItemOf(BarMenu(2), ID_APP_ABOUT)->trigger();
    EXPECT_EQ(Log(), (std::vector<std::string>{"view copy", "app about"}));
}

TEST_F(Frames, CaptionsKeepMnemonicsAndTurnTheTabPartIntoAShortcut)
{
    QAction* open = ItemOf(BarMenu(0), ID_FILE_OPEN);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "開く(&O)...");
    EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+O"));
    // The menu string still holds the whole caption, while the action has it split at the tab: the
    // text before it is shown and "Ctrl+O" after it becomes the shortcut.
    EXPECT_EQ(main->GetMenu()->GetMenuString(ID_FILE_OPEN, MF_BYCOMMAND), "開く(&O)...\tCtrl+O");
}

TEST_F(Frames, ClosingTheLastFrameClosesAnUnmodifiedDocument)
{
    NoteDoc* doc = OpenNew();
    auto* child = dynamic_cast<NoteChild*>(main->MDIGetActive());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetActiveDocument(), doc);
    // No prompt is scripted here, because an unmodified document should close without a question.
    child->OnClose();
    RunDeferredDeletes();
    EXPECT_EQ(app.notes->GetDocumentCount(), 0u);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

TEST_F(Frames, ClosingAModifiedDocumentAsksAndCancelKeepsIt)
{
    NoteDoc* doc = OpenNew();
    doc->SetModifiedFlag();
    services.prompt.Expect(kIdpAskToSave, IDCANCEL);
    main->MDIGetActive()->OnClose();
    RunDeferredDeletes();
    EXPECT_EQ(app.notes->GetDocumentCount(), 1u);
    EXPECT_NE(main->MDIGetActive(), nullptr);
    // Cancelling must leave the modified flag set, or this second question would not come. IDNO
    // then lets the document close without being saved.
    services.prompt.Expect(kIdpAskToSave, IDNO);
    main->MDIGetActive()->OnClose();
    RunDeferredDeletes();
    EXPECT_EQ(app.notes->GetDocumentCount(), 0u);
}

TEST_F(Frames, ASecondFrameOnADocumentNumbersTheTitles)
{
    NoteDoc* doc = OpenNew();
    CFrameWnd* second = app.notes->CreateNewFrame(doc);
    ASSERT_NE(second, nullptr);
    // Completes the frame that CreateNewFrame made. The titles are read after this step, and the
    // first window's must have changed as well, from the plain "ノート1" to "ノート1:1".
    app.notes->InitialUpdateFrame(second, doc);
    std::vector<QString> titles;
    for (CMDIChildWnd* child : main->Children())
        titles.push_back(child->SubWindow()->windowTitle());
    EXPECT_EQ(titles, (std::vector<QString>{"ノート1:1", "ノート1:2"}));
    EXPECT_EQ(doc->GetViewCount(), 2u);
    // Closing one of two frames leaves the document open.
    second->OnClose();
    RunDeferredDeletes();
    EXPECT_EQ(app.notes->GetDocumentCount(), 1u);
    EXPECT_EQ(doc->GetViewCount(), 1u);
}

TEST_F(Frames, ViewsHearTheirDocumentsHints)
{
    NoteDoc* doc = OpenNew();
    // A null sender means no view is left out of the update; the single view of the new document
    // logs the hint value 15.
    doc->UpdateAllViews(nullptr, 15);
    EXPECT_EQ(Log(), std::vector<std::string>{"view update 15"});
}

TEST_F(Frames, SavedAndReopenedThroughTheApplication)
{
    NoteDoc* doc = OpenNew();
    doc->text = "計測データ";
    const CString path((dir / "n.note").string());
    ASSERT_TRUE(doc->DoSave(path));
    // Closing first makes sure that the text compared below was read back from disk and not taken
    // from a document still open.
    doc->OnCloseDocument();
    RunDeferredDeletes();
    auto* again = dynamic_cast<NoteDoc*>(app.OpenDocumentFile(path));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text, "計測データ");
    ASSERT_NE(main->MDIGetActive(), nullptr);
    EXPECT_EQ(main->MDIGetActive()->SubWindow()->windowTitle(), "n.note");
    EXPECT_EQ(app.m_pDocManager->RecentFiles()[0], path);
}

TEST_F(Frames, HiddenOpenMakesHiddenWindows)
{
    NoteDoc* doc = OpenNew();
    const CString path((dir / "h.note").string());
    ASSERT_TRUE(doc->DoSave(path));
    doc->OnCloseDocument();
    RunDeferredDeletes();
    // The false argument asks for a window that isn't shown. The view and its frame are still
    // created, which is why the view count is 1.
    CDocument* hidden = app.m_pDocManager->OpenDocumentFile(path, false);
    ASSERT_NE(hidden, nullptr);
    ASSERT_EQ(hidden->GetViewCount(), 1u);
    POSITION pos = hidden->GetFirstViewPosition();
    CView* view = hidden->GetNextView(pos);
    ASSERT_NE(view->GetParentFrame(), nullptr);
    EXPECT_FALSE(view->GetParentFrame()->Widget()->isVisible());
}

TEST_F(Frames, ToolBarFollowsTheRouteAndRunsCommands)
{
    CToolBar bar;
    bar.Create(main);
    // The 0 entry is a separator, so the four entries hold three commands.
    const unsigned buttons[] = {ID_FILE_NEW, 0, ID_EDIT_COPY, ID_NOBODY};
    bar.SetButtons(buttons, 4);
    main->UpdateControlBars();
    EXPECT_TRUE(bar.ActionOf(ID_FILE_NEW)->isEnabled());
    EXPECT_FALSE(bar.ActionOf(ID_EDIT_COPY)->isEnabled()) << "no view is open yet";
    OpenNew();
    // Button states change only in an update pass, so opening a document must be followed by
    // another one before the copy button is checked.
    main->UpdateControlBars();
    EXPECT_TRUE(bar.ActionOf(ID_EDIT_COPY)->isEnabled());
    EXPECT_FALSE(bar.ActionOf(ID_NOBODY)->isEnabled());
    bar.PressButton(ID_EDIT_COPY);
    EXPECT_EQ(Log(), std::vector<std::string>{"view copy"});
}

TEST_F(Frames, StatusBarPanesAndMessageText)
{
    CStatusBar status;
    status.Create(main);
    // Pane 0 is the separator pane and receives the message text; ID_SPECIAL therefore has index
    // 1.
    const unsigned panes[] = {ID_SEPARATOR, ID_SPECIAL};
    status.SetIndicators(panes, 2);
    main->SetMessageText(CString("計測中"));
    EXPECT_EQ(status.GetPaneText(0), "計測中");
    EXPECT_EQ(status.CommandToIndex(ID_SPECIAL), 1);
    EXPECT_EQ(main->GetStatusBar(), &status);
}

// The status line of long operations: a text set on the GUI thread or on a
// worker shows, and the line is back at the idle text when the operation
// clears it, without waiting for the next paint.
TEST_F(Frames, StatusTextsEndAtTheIdleText)
{
    CStatusBar status;
    status.Create(main);
    const unsigned panes[] = {ID_SEPARATOR};
    status.SetIndicators(panes, 1);
    QtStatus line;
    // The previous status object is kept and put back at the end, since the new one is a local.
    // The checks in between use EXPECT, so a failed one still reaches the restoring line.
    IStatus* old = InstallStatus(&line);
    Status().SetText("LOAD-Aを読み込み中");
    EXPECT_EQ(status.GetPaneText(0), "LOAD-Aを読み込み中");
    Status().Clear();
    EXPECT_EQ(status.GetPaneText(0), "レディ");

    std::thread worker([] {
        Status().SetText("LOAD-Bを読み込み中");
        Status().Clear();
    });
    // Joining only shows that the worker has made its calls. Processing events then lets anything
    // it queued for the GUI thread take effect before the pane is read.
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(status.GetPaneText(0), "レディ");
    InstallStatus(old);
}

TEST_F(Frames, DialogBarControlsAreFoundByIdAndFollowTheRoute)
{
    CDialogBar bar;
    // The callback fills the bar with controls. Button 1306 has no handler on the route and ends
    // up disabled, while the copy button waits for a view to handle it.
    bar.Create(main, [](DialogBuilder& b) {
        b.Static(1279, "");
        b.Static(1280, "");
        b.Button(1306, "");
        b.Button(ID_EDIT_COPY, "copy");
    });
    main->UpdateControlBars();
    EXPECT_FALSE(bar.GetDlgItem(1306)->IsWindowEnabled()) << "a button without a handler";
    EXPECT_TRUE(bar.GetDlgItem(1279)->IsWindowEnabled()) << "texts are not disabled";
    bar.SetDlgItemText(1280, "計測待機中");
    EXPECT_EQ(bar.GetDlgItemText(1280), "計測待機中");
    OpenNew();
    main->UpdateControlBars();
    ASSERT_TRUE(bar.GetDlgItem(ID_EDIT_COPY)->IsWindowEnabled());
    bar.GetDlgItemAs<CButton>(ID_EDIT_COPY)->Click();
    EXPECT_EQ(Log(), std::vector<std::string>{"view copy"});
    EXPECT_EQ(main->GetControlBar(AFX_IDW_DIALOGBAR), &bar);
}

} // namespace

namespace {

using namespace fw;
using namespace uitest;

// A frame that shows its document in two panes side by side.
class SplitChild : public CMDIChildWnd {
    FW_DECLARE_DYNCREATE(SplitChild)
public:
    // Stops at the first step that fails and reports it. Both panes get the template's view class
    // and the same document, so one window adds two views. The first pane asks for a width of 120;
    // the second states no size.
    bool OnCreateClient(CDocument* document, const CRuntimeClass* viewClass) override
    {
        return splitter.CreateStatic(this, 1, 2) && splitter.CreateView(0, 0, viewClass, CSize(120, 0), document) &&
               splitter.CreateView(0, 1, viewClass, CSize(), document);
    }
    CSplitterWnd splitter;
};
FW_IMPLEMENT_DYNCREATE(SplitChild, CMDIChildWnd)

// Panes keep the sizes they were made with however late the splitter is
// shown, and the last pane takes what the window gains.
TEST(Splitter, PanesGetTheirIdealSizesOnceShownAndTheLastTakesTheRest)
{
    CSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(nullptr, 2, 2));
    splitter.SetRowInfo(0, 100, 10);
    splitter.SetColumnInfo(0, 80, 10);
    splitter.RecalcLayout();
    // Declared after the splitter, so the host dies first and takes the splitter's widget, by then
    // its child, with it.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // Without margins the splitter fills the host, so its rows share the full height of 500.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter.Widget());
    host.resize(300, 500);
    host.show();
    QCoreApplication::processEvents();
    auto* outer = static_cast<QSplitter*>(splitter.Widget());
    ASSERT_EQ(outer->sizes().size(), 2);
    EXPECT_EQ(outer->sizes()[0], 100);
    // The outer splitter stacks the rows, and each row has a splitter of its own for its columns.
    // The width of column 0 must hold in both rows, so one is checked here and the other after the
    // resize.
    EXPECT_EQ(splitter.RowSplitter(1)->sizes()[0], 80);
    // Row 0 takes 100 of 500, leaving about 400 less the handle; the loose bound avoids depending
    // on the handle's thickness.
    EXPECT_GT(outer->sizes()[1], 300);
    host.resize(400, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(outer->sizes()[0], 100) << "the window's growth goes to the last row";
    EXPECT_EQ(splitter.RowSplitter(0)->sizes()[0], 80);
}

TEST(Splitter, AFrameCanMakeSeveralViewsOfItsDocument)
{
    test::ServiceScope services;
    TestApp app;
    MainFrame* main = app.MakeMainFrame();
    auto* split = new CMultiDocTemplate(kNoteTemplate, FW_RUNTIME_CLASS(NoteDoc), FW_RUNTIME_CLASS(SplitChild),
                                        FW_RUNTIME_CLASS(NoteView));
    split->SetDocStrings("\nノート\nノート\nノート(*.note)\n.note\nTest.Note\n");
    app.AddDocTemplate(split);
    // Opened through this template directly, because the application's own notes template would
    // make a different child window.
    CDocument* doc = split->OpenDocumentFile(CString());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetViewCount(), 2u);
    auto* child = dynamic_cast<SplitChild*>(main->MDIGetActive());
    ASSERT_NE(child, nullptr);
    CWnd* left = child->splitter.GetPane(0, 0);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(child->splitter.GetDlgItem(child->splitter.IdFromRowCol(0, 1)), child->splitter.GetPane(0, 1));
    // Pane ids follow the MFC scheme, 0xE900 + row * 16 + column, so row 0 and column 1 give
    // 0xE901.
    EXPECT_EQ(child->splitter.IdFromRowCol(0, 1), 0xE901);
    EXPECT_EQ(static_cast<CView*>(left)->GetParentFrame(), child);
    EXPECT_EQ(child->GetActiveView(), left) << "the first pane is active";
    // Each view stands in its own column, with no empty pane left over.
    auto* row = qobject_cast<QSplitter*>(static_cast<QSplitter*>(child->splitter.Widget())->widget(0));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->widget(0), left->Widget());
    EXPECT_EQ(row->widget(1), child->splitter.GetPane(0, 1)->Widget());
    Log().clear();
    doc->UpdateAllViews(nullptr, 7);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view update 7", "view update 7"}));
    app.CloseAllDocuments(true);
    RunDeferredDeletes();
    delete main;
    RunDeferredDeletes();
}

} // namespace

namespace {

// A view made inside a window that had no frame yet and taken in by a frame
// afterwards still leaves that frame when it dies: the frame never keeps a
// view that is gone.
TEST(Frames2, AViewTakenInLateLeavesItsFrameWhenItDies)
{
    test::ServiceScope services;
    TestApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create("frame"));
    QWidget holder;
    auto* view = new NoteView;
    // The parent is a bare widget outside any frame, so the view finds no frame at creation, and
    // AttachView has to make the link afterwards.
    view->Create(&holder, nullptr);
    ASSERT_EQ(view->GetParentFrame(), nullptr);
    frame->AttachView(view);
    frame->SetActiveView(view);
    ASSERT_EQ(frame->GetActiveView(), view);
    // Deleted directly while the frame still has it as active view. Had the frame not been told,
    // the next check would find a dangling pointer instead of null.
    delete view;
    EXPECT_EQ(frame->GetActiveView(), nullptr);
    frame->DestroyWindow();
    RunDeferredDeletes();
}

} // namespace
