/*
 * Implements a main window whose centre is a QMdiArea, and the child frames that live in it as
 * sub-windows. The area holds the list of children: Children() and MDIGetActive() read it afresh
 * and map sub-windows back to frame objects. Menu, view, title and commands of the main frame
 * follow the current child. A child is made hidden by CreateChild(), then placed and shown by its
 * first ActivateFrame(). If the main window is not yet exposed then, the child stays on the
 * m_unsettled list and is placed again as the area resizes, until the first exposure.
 */
#include "framework/ui/MDIFrameWnd.h"

#include "framework/core/StandardCommands.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/ControlBar.h"
#include "framework/ui/FrameBridge.h"
#include "framework/ui/MdiLayout.h"
#include "framework/ui/Menu.h"
#include "framework/ui/MultiDocTemplate.h"
#include "framework/ui/QtText.h"
#include "framework/ui/View.h"

#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStyle>
#include <QWindow>

#include <functional>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
FW_IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

FW_BEGIN_COMMANDS(CMDIFrameWnd, CFrameWnd)
    FW_ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
    FW_ON_UPDATE(ID_WINDOW_NEW, &CMDIFrameWnd::OnUpdateWindowNew)
    FW_ON_COMMAND(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnWindowArrange)
    FW_ON_COMMAND(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnWindowCascade)
    FW_ON_COMMAND(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnWindowTileHorz)
    FW_ON_COMMAND(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnWindowTileVert)
    FW_ON_COMMAND_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + kMdiWindowListMax - 1,
                        &CMDIFrameWnd::OnWindowActivate)
    FW_ON_UPDATE_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + kMdiWindowListMax - 1,
                       &CMDIFrameWnd::OnUpdateWindowActivate)
FW_END_COMMANDS

namespace {

// One cascade step: a sub-window's title bar and frame.
int CascadeStep(const QWidget* area)
{
    const QStyle* style = area->style();
    return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area) +
           style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area);
}

// A plain range test: an id numbered between these two counts as a window command, and
// UpdateWindowList() takes a popup holding one as the place for the window list.
bool IsWindowCommand(unsigned id)
{
    return id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT;
}

bool IsWindowListItem(unsigned id)
{
    return id >= AFX_IDM_FIRST_MDICHILD && id < AFX_IDM_FIRST_MDICHILD + kMdiWindowListMax;
}

// The children that tiling and cascading arrange: shown and not minimised.
std::vector<QMdiSubWindow*> ArrangedWindows(const std::vector<CMDIChildWnd*>& children)
{
    std::vector<QMdiSubWindow*> out;
    for (CMDIChildWnd* child : children) {
        QMdiSubWindow* sub = child->SubWindow();
        if (sub && sub->isVisible() && !sub->isMinimized())
            out.push_back(sub);
    }
    return out;
}

// Calls `resized` when the watched area resizes and `shown` once the
// watched window is exposed.
class SettleWatch final : public QObject {
public:
    SettleWatch(std::function<void()> resized, std::function<void()> shown)
        : m_resized(std::move(resized)), m_shown(std::move(shown))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // One watch sits on both the area's viewport and the main window's QWindow, so a resize of
        // either calls m_resized. Expose events go to a QWindow, which makes the cast below valid.
        if (event->type() == QEvent::Resize)
            m_resized();
        else if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            m_shown();
        return false;
    }

private:
    std::function<void()> m_resized;
    std::function<void()> m_shown;
};

} // namespace

// --- CMDIFrameWnd ----------------------------------------------------------

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd()
{
    // Children() finds the frames through the area's widgets, so the links are cut while those
    // still exist.
    ReleaseChildren();
    DestroyWidgetNow();
}

void CMDIFrameWnd::ReleaseChildren()
{
    // The children outlive this window by a moment while Qt destroys them.
    for (CMDIChildWnd* child : Children())
        child->m_mdiFrame = nullptr;
}

void CMDIFrameWnd::OnDestroyed()
{
    // Must run before m_area is cleared: without an area Children() returns an empty list and the
    // children would keep their pointer to this frame. Afterwards the null m_area makes the MDI
    // methods return early.
    ReleaseChildren();
    m_unsettled.clear();
    m_settleWatch.reset();
    m_area = nullptr;
    CFrameWnd::OnDestroyed();
}

QWidget* CMDIFrameWnd::CreateFrameWidget()
{
    auto* window = new WndBridge<QMainWindow>(this);
    SetMainWindow(window);
    window->PassMouseToQt(true);
    // Owned by the window as its Qt child; m_area is a plain pointer, which OnDestroyed() clears.
    m_area = new QMdiArea(window);
    window->setCentralWidget(m_area);
    QObject::connect(m_area, &QMdiArea::subWindowActivated, [this] { Guard([&] { OnChildActivated(); }); });
    AddShortcuts(window);
    return window;
}

void CMDIFrameWnd::AddShortcuts(QWidget* window)
{
    struct Key {
        QKeySequence keys;
        void (CMDIFrameWnd::*action)();
    };
    // Qt may report Shift+Tab as Key_Backtab, so the step backwards is registered under both keys.
    const Key keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F4), &CMDIFrameWnd::CloseActiveChild},
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), &CMDIFrameWnd::MDINext},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), &CMDIFrameWnd::MDIPrev},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), &CMDIFrameWnd::MDIPrev},
    };
    for (const Key& key : keys) {
        auto* shortcut = new QShortcut(key.keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        // Copied for the lambdas, since the key table is a local that is gone when a shortcut
        // fires.
        const auto action = key.action;
        QObject::connect(shortcut, &QShortcut::activated, window, [this, action] { Guard([&] { (this->*action)(); }); });
        // A menu item that carries the same keys leaves both ambiguous;
        // the window key still works.
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, window,
                         [this, action] { Guard([&] { (this->*action)(); }); });
    }
}

void CMDIFrameWnd::CloseActiveChild()
{
    // Goes through OnClose() rather than destroying the child, so the document can be saved first.
    if (CMDIChildWnd* child = MDIGetActive())
        child->OnClose();
}

void CMDIFrameWnd::MDINext()
{
    if (m_area)
        m_area->activateNextSubWindow();
}

void CMDIFrameWnd::MDIPrev()
{
    if (m_area)
        m_area->activatePreviousSubWindow();
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    if (!m_area)
        return nullptr;
    // The current sub-window, also while the main window itself is not
    // the active window of the desktop.
    QMdiSubWindow* sub = m_area->currentSubWindow();
    // Null when no sub-window is current, and also when the current one does not belong to a
    // CMDIChildWnd.
    return sub ? dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(sub)) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child)
{
    if (m_area && child && child->SubWindow())
        m_area->setActiveSubWindow(child->SubWindow());
}

void CMDIFrameWnd::MDICascade()
{
    if (!m_area)
        return;
    const QSize area = m_area->viewport()->size();
    const int step = CascadeStep(m_area);
    int index = 0;
    for (QMdiSubWindow* sub : ArrangedWindows(Children())) {
        // A maximised window returns to its normal state first, because the cascade sets normal
        // geometry.
        if (sub->isMaximized())
            sub->showNormal();
        // The index counts arranged windows alone, so hidden or minimised children leave no gap in
        // the cascade. Raising each in turn puts a later window above the earlier ones.
        sub->setGeometry(NewMdiChildRect(area, index++, step));
        sub->raise();
    }
}

void CMDIFrameWnd::MDITile(bool horizontal)
{
    if (!m_area)
        return;
    const std::vector<QMdiSubWindow*> windows = ArrangedWindows(Children());
    // rects[i] belongs to windows[i], so the layout function has to return a rectangle for every
    // window counted here.
    const std::vector<QRect> rects =
        TileMdiChildRects(m_area->viewport()->size(), static_cast<int>(windows.size()), horizontal);
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
    }
}

void CMDIFrameWnd::MDIIconArrange()
{
    if (!m_area)
        return;
    // Minimised windows are lined up from the left along the bottom edge. In a viewport 600 high,
    // two of them 160 wide and 30 high go to (0,570) and (160,570).
    const int bottom = m_area->viewport()->height();
    int x = 0;
    for (CMDIChildWnd* child : Children()) {
        QMdiSubWindow* sub = child->SubWindow();
        if (!sub || !sub->isVisible() || !sub->isMinimized())
            continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

QRect CMDIFrameWnd::NewChildRect() const
{
    if (!m_area)
        return {};
    // The new child is still hidden when PlaceNewChild() asks, so it does not count itself: with
    // two visible children it gets index 2, the third cascade place. Minimised children count too.
    int others = 0;
    for (CMDIChildWnd* child : Children()) {
        if (child->SubWindow() && child->SubWindow()->isVisible())
            ++others;
    }
    return NewMdiChildRect(m_area->viewport()->size(), others, CascadeStep(m_area));
}

bool CMDIFrameWnd::MainWindowShown() const
{
    // False in one case: the window has a QWindow and is visible but not exposed, as between
    // show() and the first expose event. A window that is hidden or has no QWindow yet gives true,
    // so PlaceNewChild() sets up no watch for it.
    const QWindow* handle = Widget() ? Widget()->windowHandle() : nullptr;
    return !handle || !Widget()->isVisible() || handle->isExposed();
}

void CMDIFrameWnd::PlaceNewChild(CMDIChildWnd* child)
{
    QMdiSubWindow* sub = child ? child->SubWindow() : nullptr;
    if (!m_area || !sub)
        return;
    sub->setGeometry(NewChildRect());
    if (MainWindowShown())
        return;
    // The viewport may still change size before the window is exposed, so the rectangle just set
    // is provisional.
    m_unsettled.emplace_back(sub);
    if (!m_settleWatch) {
        m_settleWatch = std::make_unique<SettleWatch>([this] { PlaceUnsettledChildren(); },
                                                      [this] { OnMainWindowShown(); });
        m_area->viewport()->installEventFilter(m_settleWatch.get());
        // The handle is not null here, because MainWindowShown() returns false only when there is
        // one. A single watch serves all unsettled children, so it is made for the first of them.
        Widget()->windowHandle()->installEventFilter(m_settleWatch.get());
    }
}

void CMDIFrameWnd::KeepPlacement(CMDIChildWnd* child)
{
    // Entries whose sub-window has been destroyed go as well. Children behind a removed entry move
    // up one cascade place at the next PlaceUnsettledChildren().
    std::erase_if(m_unsettled, [child](const QPointer<QMdiSubWindow>& sub) { return !sub || sub == child->SubWindow(); });
}

void CMDIFrameWnd::PlaceUnsettledChildren()
{
    if (!m_area)
        return;
    const QSize area = m_area->viewport()->size();
    int index = 0;
    for (const QPointer<QMdiSubWindow>& sub : m_unsettled) {
        if (sub && !sub->isMaximized() && !sub->isMinimized())
            sub->setGeometry(NewMdiChildRect(area, index, CascadeStep(m_area)));
        // Counted for skipped entries too, so the others keep their place: of three children with
        // the second maximised, the first and third get places 0 and 2.
        ++index;
    }
}

void CMDIFrameWnd::OnMainWindowShown()
{
    // Later exposures may reach the watch before it is gone.
    if (!m_settleWatch)
        return;
    PlaceUnsettledChildren();
    // With the list empty, a later resize no longer moves these children, and what the user
    // arranges stays.
    m_unsettled.clear();
    // Its own event filter is running.
    m_settleWatch.release()->deleteLater();
}

void CMDIFrameWnd::OnWindowNew()
{
    // A second window on the active child's document.
    CMDIChildWnd* active = MDIGetActive();
    CDocument* document = active ? active->GetActiveDocument() : nullptr;
    // Any link may be missing: no active child, no document, or a template of another kind. The
    // command then does nothing.
    auto* tmpl = document ? dynamic_cast<CMultiDocTemplate*>(document->GetDocTemplate()) : nullptr;
    if (!tmpl)
        return;
    if (CFrameWnd* frame = tmpl->CreateNewFrame(document))
        tmpl->InitialUpdateFrame(frame, document, true);
}

void CMDIFrameWnd::OnUpdateWindowNew(CCmdUI* ui)
{
    CMDIChildWnd* active = MDIGetActive();
    ui->Enable(active && active->GetActiveDocument());
}

void CMDIFrameWnd::OnWindowActivate(unsigned id)
{
    const std::vector<CMDIChildWnd*> children = Children();
    // The inverse of the numbering in UpdateWindowList(): the first list id is position 0 in
    // Children(). An id past the end, such as one left after a window closed, is ignored.
    const size_t index = id - AFX_IDM_FIRST_MDICHILD;
    if (index >= children.size())
        return;
    QMdiSubWindow* sub = children[index]->SubWindow();
    if (sub && sub->isMinimized())
        sub->showNormal();
    MDIActivate(children[index]);
}

void CMDIFrameWnd::OnUpdateWindowActivate(CCmdUI* ui)
{
    const std::vector<CMDIChildWnd*> children = Children();
    const size_t index = ui->m_nID - AFX_IDM_FIRST_MDICHILD;
    ui->Enable(index < children.size());
    // The range test comes first and guards the access to children[index].
    ui->SetCheck(index < children.size() && children[index] == MDIGetActive() ? 1 : 0);
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* popup, unsigned index, bool sysMenu)
{
    // The list is rebuilt before the base class runs its update pass, so that the pass also covers
    // the items just added.
    UpdateWindowList(popup);
    CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CMDIFrameWnd::UpdateWindowList(CMenu* popup)
{
    if (!popup || !popup->Menu())
        return;
    // Only the popup of the window commands carries the list.
    int lastCommand = -1;
    // Finds the last window command, which also marks where the search for old list items stops. A
    // popup without such a command is left untouched.
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        if (IsWindowCommand(popup->GetMenuItemID(i)))
            lastCommand = i;
    }
    if (lastCommand < 0)
        return;
    // The list of the last showing goes, with the separator before it.
    bool sawList = false;
    // Runs from the end so that a deletion does not shift items still to be visited. For command,
    // separator, item 1, item 2, both items go and set sawList; the separator then goes and clears
    // it, so a further separator above would stay.
    for (int i = popup->GetMenuItemCount() - 1; i > lastCommand; --i) {
        const unsigned id = popup->GetMenuItemID(i);
        const bool separator = popup->GetMenuState(static_cast<unsigned>(i), MF_BYPOSITION) & MF_SEPARATOR;
        if (IsWindowListItem(id) || (separator && sawList)) {
            popup->DeleteMenu(static_cast<unsigned>(i), MF_BYPOSITION);
            sawList = !separator;
        }
    }
    const std::vector<CMDIChildWnd*> children = Children();
    std::vector<CMDIChildWnd*> listed;
    for (CMDIChildWnd* child : children) {
        // The cap keeps the ids within the range that the command table maps to
        // OnWindowActivate().
        if (child->SubWindow() && listed.size() < kMdiWindowListMax)
            listed.push_back(child);
    }
    if (listed.empty())
        return;
    popup->AppendMenu(MF_SEPARATOR);
    CMDIChildWnd* active = MDIGetActive();
    for (size_t i = 0; i < listed.size(); ++i) {
        CString caption;
        // The ampersand makes the digit the item's access key: a first window titled Plan gives
        // "&1 Plan".
        caption.Format("&%d %s", static_cast<int>(i + 1), FromQ(listed[i]->SubWindow()->windowTitle()).c_str());
        const unsigned id = AFX_IDM_FIRST_MDICHILD + static_cast<unsigned>(i);
        popup->AppendMenu(MF_STRING | (listed[i] == active ? MF_CHECKED : 0u), id, caption);
    }
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::Children() const
{
    std::vector<CMDIChildWnd*> out;
    if (!m_area)
        return out;
    // subWindowList() returns creation order by default, so a window's number in the menu does not
    // change when another is activated. Sub-windows without a CMDIChildWnd are left out.
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        if (auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromWidget(sub)))
            out.push_back(child);
    }
    return out;
}

CMenu* CMDIFrameWnd::GetActiveMenu() const
{
    // A child without a menu of its own falls back to the main frame's menu.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->GetMenu())
        return child->GetMenu();
    return GetMenu();
}

CView* CMDIFrameWnd::GetActiveView() const
{
    // The view comes from the active child alone; without one the result is null, even if this
    // frame has had a view set.
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

bool CMDIFrameWnd::OnCmdMsg(unsigned id, int code, CCmdUI* ui, CmdHandlerInfo* info)
{
    // The active child routes through its view and document first.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, ui, info))
        return true;
    // The order decides who answers when several could: the child, then CWnd's handling for this
    // object, then the general frame route. The first to return true ends the search.
    return CWnd::OnCmdMsg(id, code, ui, info) || CFrameWnd::OnCmdMsg(id, code, ui, info);
}

void CMDIFrameWnd::UpdateControlBars()
{
    CFrameWnd::UpdateControlBars();
    // The windows behind the active one show their bars as well, each
    // answered by its own frame: a window whose state changed while another
    // was active, or that was made behind another, shows it too.
    for (CMDIChildWnd* child : Children()) {
        const QWidget* widget = child->Widget();
        if (!widget || !widget->isVisible())
            continue;
        // Loops over a copy, since an update handler that adds or removes a bar would change the
        // child's own list during the loop. Each bar has its own Guard call.
        for (CControlBar* bar : std::vector<CControlBar*>(child->ControlBars()))
            Guard([&] { bar->OnUpdateCmdUI(child, true); });
    }
}

void CMDIFrameWnd::OnChildActivated()
{
    // The current child decides the menu, the title and the state of the bars, so all three are
    // refreshed on a change. The title code asks MDIGetActive() itself, so the signal's argument
    // is not needed.
    DrawMenuBar();
    OnUpdateFrameTitle(true);
    UpdateControlBars();
}

void CMDIFrameWnd::OnUpdateFrameTitle(bool)
{
    if (!Widget())
        return;
    CMDIChildWnd* child = MDIGetActive();
    CString title = m_strTitle;
    // A maximised child's title is shown in the main window: "App" with the child "Plan:2" becomes
    // "App - [Plan:2]". Otherwise the frame's own title stands alone.
    if (child && child->SubWindow() && child->SubWindow()->isMaximized())
        title += CString(" - [") + FromQ(child->SubWindow()->windowTitle()) + "]";
    Widget()->setWindowTitle(ToQ(title));
}

// --- CMDIChildWnd ----------------------------------------------------------

CMDIChildWnd::CMDIChildWnd() = default;

QWidget* CMDIChildWnd::CreateFrameWidget()
{
    auto* sub = new FrameBridge<QMdiSubWindow>(this);
    sub->PassMouseToQt(true);
    // Qt must not delete the sub-window on close by itself, as this object still reaches it
    // through Widget().
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* inner = new QMainWindow;
    // A QMainWindow is created as a top-level window; clearing that flag lets it sit inside the
    // sub-window, where it gives the child its own bars and central widget.
    inner->setWindowFlags(Qt::Widget);
    sub->setWidget(inner);
    SetMainWindow(inner);
    return sub;
}

QMdiSubWindow* CMDIChildWnd::SubWindow() const
{
    // The cast holds because CreateFrameWidget() builds a QMdiSubWindow; a null widget stays null.
    return static_cast<QMdiSubWindow*>(Widget());
}

bool CMDIChildWnd::CreateChild(CMDIFrameWnd* parent, const CString& title, unsigned menuId)
{
    // Set before Create(), so that a DrawMenuBar() call made during creation already reaches the
    // parent.
    m_mdiFrame = parent;
    if (!Create(title, menuId))
        return false;
    if (parent && parent->MdiArea()) {
        parent->MdiArea()->addSubWindow(SubWindow());
        // Kept hidden until ActivateFrame(), which places a child only while it is not visible.
        SubWindow()->hide();
    }
    return true;
}

void CMDIChildWnd::DrawMenuBar()
{
    // The child's menu appears in the main window's menu bar, so redrawing is passed on to the
    // parent.
    if (m_mdiFrame)
        m_mdiFrame->DrawMenuBar();
}

void CMDIChildWnd::MDIActivate()
{
    if (m_mdiFrame)
        m_mdiFrame->MDIActivate(this);
}

void CMDIChildWnd::ActivateFrame(int showCmd)
{
    QMdiSubWindow* sub = SubWindow();
    if (!sub)
        return;
    CMDIChildWnd* active = m_mdiFrame ? m_mdiFrame->MDIGetActive() : nullptr;
    // Worked out before this child is shown and activated, while the previous child is still the
    // active one.
    const bool followMaximised = active && active != this && active->SubWindow() &&
                                 active->SubWindow()->isMaximized();
    // Automatic placement happens once at most. SetWindowPlacement() sets the same flag, so a
    // position given beforehand is not overwritten.
    if (!m_placed) {
        m_placed = true;
        if (m_mdiFrame && !sub->isVisible())
            m_mdiFrame->PlaceNewChild(this);
    }
    // With the default of -1 the child opens maximised if the active one is. An explicit command
    // other than SW_SHOWMAXIMIZED ignores that state.
    if (showCmd == SW_SHOWMAXIMIZED || (showCmd < 0 && followMaximised))
        sub->showMaximized();
    else
        sub->show();
    MDIActivate();
}

bool CMDIChildWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp)
{
    m_placed = true;
    // The child may already be waiting for a second placement; taking it off that list keeps the
    // next resize from undoing the position set here.
    if (m_mdiFrame)
        m_mdiFrame->KeepPlacement(this);
    return CFrameWnd::SetWindowPlacement(wp);
}

void CMDIChildWnd::OnUpdateFrameTitle(bool)
{
    CDocument* document = GetActiveDocument();
    if (!document || !SubWindow())
        return;
    // Every frame of the document: "title:n" when there is more than one.
    std::vector<CFrameWnd*> frames;
    // All frames are retitled, not just this one, because a second window also changes the first:
    // "Plan" becomes "Plan:1" beside "Plan:2". With one frame left, the next call drops the
    // number.
    POSITION pos = document->GetFirstViewPosition();
    while (pos) {
        CView* view = document->GetNextView(pos);
        CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        // A frame with several views on the document is counted once, at its first view.
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        auto* child = dynamic_cast<CMDIChildWnd*>(frames[i]);
        // A frame that is no MDI child keeps its place in the numbering but is not retitled here.
        if (!child || !child->SubWindow())
            continue;
        CString title = document->GetTitle();
        if (frames.size() > 1)
            title += CString(":") + CString(std::to_string(i + 1));
        child->SubWindow()->setWindowTitle(ToQ(title));
    }
    // Comes last because the main window's title repeats the child's title while that child is
    // maximised.
    if (m_mdiFrame)
        m_mdiFrame->OnUpdateFrameTitle(true);
}

} // namespace fw
