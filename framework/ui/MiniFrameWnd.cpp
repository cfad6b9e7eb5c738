#include "framework/ui/MiniFrameWnd.h"

#include "framework/ui/CentreWidget.h"
#include "framework/ui/QtText.h"
#include "framework/ui/WndBridge.h"
#include "framework/ui/X11RootWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CMiniFrameWnd, CFrameWnd)

namespace {

// Before a window's first showing the window manager has not framed it
// yet: its caption is taken as tall as the style's and its border as wide
// as a common sizing border (openbox's bottom handle and edge make 6).
constexpr int kAssumedBorder = 6;

// The window manager's frame around `window`.
QMargins DecorationOf(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (!known.isNull())
        return known;
    const int caption = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QMargins(kAssumedBorder, caption + kAssumedBorder, kAssumedBorder, kAssumedBorder);
}

QScreen* ScreenOf(const QWidget* window)
{
    if (QScreen* screen = QGuiApplication::screenAt(window->geometry().center()))
        return screen;
    return window->screen();
}

// `outer` within `area`: shifted back inside, and cut where it is larger.
QRect KeptInside(QRect outer, const QRect& area)
{
    outer.setWidth(std::min(outer.width(), area.width()));
    outer.setHeight(std::min(outer.height(), area.height()));
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    return outer;
}

// A panel stays above the program's windows and is minimised alone. A
// window transient for its owner would stay above it, but a window manager
// may iconify a transient window together with the window it is transient
// for and all that window's family (openbox starts from the top of the
// family): minimising a panel would hide the whole program. The panel is
// therefore transient for the program's window group: WM_TRANSIENT_FOR
// names the root window (ICCCM's transient for the group), which window
// managers keep above every window of the group and iconify alone. Qt
// would name its hidden client leader when the panel has no transient
// parent, which openbox takes for no owner at all: the panel then dropped
// behind the main window at the first click on it. Qt ties a window to its
// parent's again whenever it shows it, before the window system hears of
// it, so the tie is made at each showing. The panel still goes and comes
// back with its owner, as an owned window does.
class PanelWindow : public WndBridge<QMainWindow> {
public:
    PanelWindow(CFrameWnd* frame, QWidget* owner) : WndBridge<QMainWindow>(frame, owner, Qt::Tool)
    {
        if (owner)
            owner->installEventFilter(this);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        if (QWindow* handle = windowHandle())
            handle->setTransientParent(GroupWindow());
        WndBridge<QMainWindow>::showEvent(e);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == parentWidget() && e->type() == QEvent::WindowStateChange)
            FollowOwner(*parentWidget());
        return WndBridge<QMainWindow>::eventFilter(watched, e);
    }

private:
    void FollowOwner(const QWidget& owner)
    {
        if (owner.isMinimized() && isVisible() && !isMinimized()) {
            m_minimisedWithOwner = true;
            showMinimized();
        } else if (!owner.isMinimized() && m_minimisedWithOwner) {
            m_minimisedWithOwner = false;
            if (isMinimized())
                showNormal();
        }
    }

    // The root window as Qt's foreign window, made once for the program
    // (it goes with the application); null where there is none.
    static QWindow* GroupWindow()
    {
        static QPointer<QWindow> root;
        if (!root && qGuiApp) {
            if (const unsigned long id = X11RootWindow()) {
                root = QWindow::fromWinId(static_cast<WId>(id));
                if (root)
                    static_cast<QObject*>(root)->setParent(qGuiApp);
            }
        }
        return root;
    }

    bool m_minimisedWithOwner = false;
};

} // namespace

QWidget* CMiniFrameWnd::CreateFrameWidget()
{
    QWidget* parent = m_owner ? m_owner->Widget() : nullptr;
    auto* window = new PanelWindow(this, parent);
    SetMainWindow(window);
    return window;
}

bool CMiniFrameWnd::CreateMini(const CString& title, CWnd* owner, const CRect& rect, bool resizable)
{
    m_owner = owner;
    if (!Create(title))
        return false;
    Widget()->setGeometry(ToQ(rect));
    if (!resizable)
        Widget()->setFixedSize(Widget()->size());
    Widget()->hide();
    return true;
}

void CMiniFrameWnd::ResizeWithinScreen(const CSize& size)
{
    QWidget* window = Widget();
    if (!window)
        return;
    QScreen* screen = ScreenOf(window);
    if (!screen) {
        window->resize(size.cx, size.cy);
        return;
    }
    const QMargins decoration = DecorationOf(window);
    const QRect wanted = QRect(window->geometry().topLeft(), QSize(size.cx, size.cy)).marginsAdded(decoration);
    window->setGeometry(KeptInside(wanted, screen->availableGeometry()).marginsRemoved(decoration));
}

void CMiniFrameWnd::CenterWindow()
{
    CentreWidget(Widget(), m_owner ? m_owner->Widget() : nullptr);
}

} // namespace fw
