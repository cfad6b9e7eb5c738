/*
 * Runs a frame window: it builds the widget and menu, routes commands, tracks the views and
 * control bars inside, and decides what closing means. OnCmdMsg offers a command to the active
 * view, then the frame, then, from a top-level frame, the application; ExecuteCommand wraps that
 * route with error reporting and a refresh of the bars. Views and bars know their frame and the
 * frame lists them, so whichever goes first must unhook the other: FrameGone and ForgetView do it
 * for views, m_frame and RemoveControlBar for bars.
 */
#include "framework/ui/FrameWnd.h"

#include "framework/core/DocTemplate.h"
#include "framework/core/OptionalSlot.h"
#include "framework/core/StringTable.h"
#include "framework/ui/CommandName.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/ControlBar.h"
#include "framework/ui/Accelerators.h"
#include "framework/ui/Menu.h"
#include "framework/ui/MenuShortcuts.h"
#include "framework/ui/QtText.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/View.h"
#include "framework/ui/WindowIcons.h"
#include "framework/ui/WinApp.h"
#include "framework/ui/WndBridge.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace fw {

template <> constexpr const char* kOptionalSlot<IWindowIcons> =
    "a window without an icon is whole; the framework's own windows have none";

FW_IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

FW_BEGIN_COMMANDS(CFrameWnd, CWnd)
    FW_ON_COMMAND(ID_FILE_CLOSE, &CFrameWnd::OnFileClose)
FW_END_COMMANDS

FW_IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::~CControlBar()
{
    // m_frame is null once the frame has gone or given the bar up, so a bar that outlives its
    // frame does not call it.
    if (m_frame)
        m_frame->RemoveControlBar(this);
}

CString CommandPromptText(unsigned id)
{
    CString text = LoadStringText(id);
    // The prompt is the part before the first line break: "Opens a file\nOpen" gives "Opens a
    // file". A text without a break is used whole.
    const int nl = text.Find('\n');
    return nl >= 0 ? text.Left(nl) : text;
}

CFrameWnd::CFrameWnd()
{
    SetAutoDelete(true);
}

CFrameWnd::~CFrameWnd()
{
    DestroyWidgetNow();  // the views inside still find this frame whole
    LeaveApplication();
    // Reaches views still listed at this point. OnDestroyed empties the list after telling its
    // views, so they are not told twice.
    for (CView* view : m_views)
        view->FrameGone(this);
    for (CControlBar* bar : m_bars)
        bar->m_frame = nullptr;
}

void CFrameWnd::AttachView(CView* view)
{
    // Joining again adds no second entry, though the view is still told.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
    view->FrameJoined(this);
}

void CFrameWnd::ForgetView(CView* view)
{
    std::erase(m_views, view);
    // OnCmdMsg and GetActiveDocument go through the active view, so the pointer must not outlast
    // the view's place in the list. The leaving view gets no OnActivateView call.
    if (m_activeView == view)
        m_activeView = nullptr;
}

QWidget* CFrameWnd::CreateFrameWidget()
{
    auto* window = new WndBridge<QMainWindow>(this);
    m_mainWindow = window;
    return window;
}

bool CFrameWnd::Create(const CString& title, unsigned menuId)
{
    // This also sets m_mainWindow, on which the menu steps below depend. The widget is attached
    // before them, so they find a complete window.
    QWidget* w = CreateFrameWidget();
    Attach(w);
    m_strTitle = title;
    w->setWindowTitle(ToQ(title));
    if (const IWindowIcons* icons = Optional<IWindowIcons>(); icons && menuId) {
        if (const QIcon icon = icons->IconOf(menuId); !icon.isNull())
            w->setWindowIcon(icon);
    }
    if (menuId) {
        auto menu = std::make_unique<CMenu>();
        if (menu->LoadMenu(menuId))
            SetMenu(std::move(menu));
        InstallAccelerators(*this, menuId);
    }
    UpdateMenuItemsOnTheirKeys(*this);
    if (m_mainWindow) {
        QObject::connect(m_mainWindow->menuBar(), &QMenuBar::hovered, [this](QAction* a) {
            const unsigned id = CMenu::CommandOf(a);
            // Actions with either of these ids have no prompt to look up; the message shown before
            // stays.
            if (id != 0 && id != 0xFFFFFFFFu)
                SetMessageText(CommandPromptText(id));
        });
    }
    return true;
}

bool CFrameWnd::LoadFrame(unsigned resourceId, CWnd*)
{
    CString title;
    // The title is the first line of the string: "Report\nData" gives "Report". The same id then
    // selects the menu, the icon and the accelerators.
    CString::ExtractSubString(title, LoadStringText(resourceId).c_str(), 0, '\n');
    return Create(title, resourceId);
}

void CFrameWnd::SetMenu(std::unique_ptr<CMenu> menu)
{
    m_menu = std::move(menu);
    // The menu's own window flags are passed along because setParent without them would turn the
    // pop-up into a plain child widget.
    if (m_menu && m_menu->Menu() && m_mainWindow)
        m_menu->Menu()->setParent(m_mainWindow, m_menu->Menu()->windowFlags());
    DrawMenuBar();
}

void CFrameWnd::DrawMenuBar()
{
    if (!m_mainWindow)
        return;
    QMenuBar* bar = m_mainWindow->menuBar();
    // Cleared before the menu is looked up, so a frame without an active menu ends with an empty
    // bar instead of the old entries.
    bar->clear();
    CMenu* menu = GetActiveMenu();
    if (!menu || !menu->Menu())
        return;
    // Runs before the actions are copied to the bar, so entries it adds or removes at the top
    // level are taken into account.
    OnInitMenu(menu);
    for (QAction* a : menu->Menu()->actions())
        bar->addAction(a);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, unsigned, bool)
{
    // The recent files go in first, so that the update below also covers the entries this puts
    // into the menu.
    if (CWinApp* app = AfxGetApp())
        app->UpdateRecentFileMenu(popup);
    UpdateMenuItems(popup, this, m_bAutoMenuEnable);
}

bool CFrameWnd::OnCmdMsg(unsigned id, int code, CCmdUI* ui, CmdHandlerInfo* info)
{
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, ui, info))
        return true;
    if (CWnd::OnCmdMsg(id, code, ui, info))
        return true;
    // A child frame stops here and leaves the application to the top-level frame.
    if (IsTopLevelFrame()) {
        if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, code, ui, info))
            return true;
    }
    return false;
}

void CFrameWnd::ExecuteCommand(unsigned id)
{
    try {
        // The result is dropped: a command that nobody handles passes silently.
        OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    } catch (const std::exception& e) {
        ReportFromCommand(*this, id, e);
    }
    // Also runs after a reported exception, since the handler may have changed something before it
    // failed.
    UpdateControlBars();
}

void CFrameWnd::UpdateControlBars()
{
    // Walks a copy, because an update handler may add or remove bars and so change m_bars during
    // the loop.
    for (CControlBar* bar : std::vector<CControlBar*>(m_bars))
        Guard([&] { bar->OnUpdateCmdUI(this, true); });
}

void CFrameWnd::SetActiveView(CView* view)
{
    if (view == m_activeView)
        return;
    CView* old = m_activeView;
    // Switched before either view is told, so both find the new one when they ask the frame. Going
    // from A to B, A hears (false, B, A) first and then B hears (true, B, A). A null view only
    // deactivates the old one.
    m_activeView = view;
    if (old)
        Guard([&] { old->OnActivateView(false, view, old); });
    if (view)
        Guard([&] { view->OnActivateView(true, view, old); });
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::SetCentralView(CView* view)
{
    if (m_mainWindow && view && view->Widget())
        m_mainWindow->setCentralWidget(view->Widget());
}

CView* CFrameWnd::CreateView(const CRuntimeClass* viewClass, CDocument* document, QWidget* parent)
{
    if (!viewClass)
        return nullptr;
    CObject* object = viewClass->CreateObject();
    // The class is known only at run time; an object that turns out not to be a view is deleted
    // instead of leaked.
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    view->Create(parent ? parent : m_mainWindow, document);
    return view;
}

bool CFrameWnd::OnCreateClient(CDocument* document, const CRuntimeClass* viewClass)
{
    CView* view = CreateView(viewClass, document);
    if (!view)
        return false;
    SetCentralView(view);
    return true;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, bool makeVisible)
{
    // A view that is already active keeps its place; otherwise the document's first view in this
    // frame takes it.
    if (!GetActiveView() && document) {
        POSITION pos = document->GetFirstViewPosition();
        while (pos) {
            auto* view = document->GetNextView(pos);
            if (view && view->GetParentFrame() == this) {
                SetActiveView(view);
                break;
            }
        }
    }
    // A separate pass, so the active view is settled before any OnInitialUpdate runs. Views of the
    // same document in other frames are skipped, so opening a second window does not start the
    // first one over.
    if (document) {
        POSITION pos = document->GetFirstViewPosition();
        while (pos) {
            CView* view = document->GetNextView(pos);
            if (view && view->GetParentFrame() == this)
                Guard([&] { view->OnInitialUpdate(); });
        }
    }
    // Follows the updates, which may have changed the document's title.
    OnUpdateFrameTitle(true);
    // The keyboard starts in the active view, as an activated frame gave it
    // to its view on the platform the program replaces, rather than in the
    // first control of the frame's bars: a table opens with its current
    // cell marked, not inverted as a cell of a table without the focus.
    if (CView* view = GetActiveView(); view && view->Widget())
        view->Widget()->setFocus();
    if (makeVisible)
        ActivateFrame();
}

void CFrameWnd::OnUpdateFrameTitle(bool)
{
    CDocument* document = GetActiveDocument();
    CString title = m_strTitle;
    // Document "Data" in frame "App" gives "Data - App"; an untitled document or none leaves
    // "App".
    if (document && !document->GetTitle().IsEmpty())
        title = document->GetTitle() + " - " + m_strTitle;
    if (Widget())
        Widget()->setWindowTitle(ToQ(title));
}

void CFrameWnd::ActivateFrame(int showCmd)
{
    // A negative showCmd stands for a plain SW_SHOW.
    ShowWindow(showCmd < 0 ? SW_SHOW : showCmd);
    if (Widget()) {
        Widget()->raise();
        Widget()->activateWindow();
    }
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    if (std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end())
        m_bars.push_back(bar);
    bar->m_frame = this;
}

void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    std::erase(m_bars, bar);
    // A bar taken off outlives this frame's care: its end must not reach
    // back into a frame that may be gone by then.
    if (bar->m_frame == this)
        bar->m_frame = nullptr;
}

CControlBar* CFrameWnd::GetControlBar(unsigned id) const
{
    for (CControlBar* bar : m_bars) {
        // Ids are kept signed in the window and compared unsigned. If two bars share an id, the
        // one added first is found.
        if (static_cast<unsigned>(bar->GetDlgCtrlID()) == id)
            return bar;
    }
    return nullptr;
}

CStatusBar* CFrameWnd::GetStatusBar() const
{
    for (CControlBar* bar : m_bars) {
        if (auto* status = dynamic_cast<CStatusBar*>(bar))
            return status;
    }
    // A child frame without a status bar of its own borrows its parent's, and so on upwards, so
    // its prompts appear in the outer window.
    if (CFrameWnd* parent = GetParentFrame())
        return parent->GetStatusBar();
    return nullptr;
}

void CFrameWnd::SetMessageText(const CString& text)
{
    // An empty text brings back the idle message instead of blanking the pane.
    if (CStatusBar* status = GetStatusBar())
        status->SetPaneText(0, text.IsEmpty() ? CommandPromptText(kIdsIdleMessage) : text);
}

void CFrameWnd::SetMessageText(unsigned id)
{
    SetMessageText(CommandPromptText(id));
}

void CFrameWnd::OnClose()
{
    if (IsTopLevelFrame()) {
        CWinApp* app = AfxGetApp();
        // Only the main window's closing concerns all documents. A refusal from SaveAllModified
        // leaves everything open; otherwise the documents are closed while the window still
        // exists.
        if (app && app->GetMainWnd() == this) {
            if (!app->SaveAllModified())
                return;
            app->CloseAllDocuments(false);
        }
        DestroyWindow();
        return;
    }
    CDocument* document = GetActiveDocument();
    if (document) {
        // With views in two frames, closing one asks CanCloseFrame(false) and destroys just that
        // window. Closing the last asks CanCloseFrame(true) and closes the document.
        bool otherFrame = false;
        POSITION pos = document->GetFirstViewPosition();
        while (pos) {
            CView* view = document->GetNextView(pos);
            if (view && view->GetParentFrame() != this)
                otherFrame = true;
        }
        if (!document->CanCloseFrame(!otherFrame))
            return;
        // The document goes with its last frame.
        if (!otherFrame) {
            // Returns without DestroyWindow, as closing the document is what ends this frame.
            document->OnCloseDocument();
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::DestroyWindow()
{
    // Hiding takes the window off the screen at once. The deletion waits for the event loop,
    // because this may be called from a handler of the very widget that is to go.
    if (QWidget* w = Widget()) {
        w->hide();
        w->deleteLater();
    }
}

void CFrameWnd::OnFileClose()
{
    OnClose();
}

void CFrameWnd::OnDestroyed()
{
    // Qt announces a widget's end before its children go: the views
    // inside outlive this frame by a moment and must not call it.
    for (CView* view : m_views)
        view->FrameGone(this);
    // From here on the members must not lead to anything Qt is tearing down; with m_mainWindow
    // null, DrawMenuBar and SetCentralView do nothing.
    m_views.clear();
    m_activeView = nullptr;
    m_mainWindow = nullptr;
    LeaveApplication();
}

// Called from OnDestroyed and from the destructor, so the application hears of it whether the
// widget or the object goes first. For a frame that is not the main window it does nothing.
void CFrameWnd::LeaveApplication()
{
    // The main window's end is the end of the run.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->OnMainWndDestroyed();
}

} // namespace fw
