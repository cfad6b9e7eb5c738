/*
 * Ties a command target to one Qt widget, in both directions. Attach registers a handle, enters it
 * in a map shared by the program's windows and writes it on the widget, so FromWidget goes from
 * widget to handle to object. When Qt destroys the widget first, its destroyed signal runs
 * WidgetDestroyed, which drops the timers, calls OnDestroyed and may delete the object; when the
 * object goes first, that connection is cut before the widget is deleted. Showing, moving and
 * painting calls do nothing while there is no widget.
 */
#include "framework/ui/Wnd.h"

#include "framework/core/Exceptions.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/QtText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <unordered_map>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

constexpr const char* kWndProperty = "fwWnd";

// How long a newly shown window is waited for; a window manager that
// keeps it hidden longer only delays nothing else.
constexpr int kExposureWaitMs = 500;

// Only the window system's events are handled meanwhile: input, an end
// signal or a file handed over waits for the program's own loop. Those
// events may take the native window away (a window re-created or closed),
// so it is watched, not held.
void AwaitExposure(QWindow* native)
{
    const QPointer<QWindow> window(native);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(kExposureWaitMs);
    // Each pass sleeps until an event comes. The deadline's own timeout is one, so the loop wakes
    // after 500 ms even when the window system stays silent. A deleted window turns the pointer
    // null, which is tested before isExposed is called.
    while (window && !window->isExposed() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::WaitForMoreEvents);
}

std::unordered_map<HWND, CWnd*>& HandleMap()
{
    // Made at the first call, so a window constructed during static initialisation finds the map
    // ready.
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

} // namespace

void ReportFromEventLoop(const std::exception& e)
{
    ReportException(e);
}

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    m_inDestructor = true;
    for (auto& [id, timer] : m_timers)
        delete timer;
    m_timers.clear();
    // The handle goes before the widget: handlers that run while Qt takes the widget apart can no
    // longer reach this half-destroyed object through FromHandle.
    if (m_hwnd) {
        UnregisterWindow(m_hwnd);
        HandleMap().erase(m_hwnd);
    }
    if (m_widget) {
        QObject::disconnect(m_destroyedConnection);
        m_widget->setProperty(kWndProperty, QVariant());
        delete m_widget.data();
    }
}

// Leaves the handle and the timers to ~CWnd, which then finds no widget and skips that part.
void CWnd::DestroyWidgetNow()
{
    m_inDestructor = true;
    if (m_widget) {
        QObject::disconnect(m_destroyedConnection);
        m_widget->setProperty(kWndProperty, QVariant());
        delete m_widget.data();
    }
    m_widget.clear();
}

// A second Attach keeps the first handle, so messages posted to it still have their target. Detach
// an earlier widget first: its connection would be overwritten here, and its end would still run
// WidgetDestroyed.
void CWnd::Attach(QWidget* widget)
{
    m_widget = widget;
    if (!m_hwnd) {
        m_hwnd = RegisterWindow(this);
        HandleMap()[m_hwnd] = this;
    }
    // The widget names its window by handle: a window that dies before its
    // widget (auto-deleted as the widget's end begins) is no longer found
    // while Qt destroys the widget's children.
    widget->setProperty(kWndProperty, QVariant::fromValue<qulonglong>(m_hwnd));
    // The lambda is connected without a receiver object, so Qt does not drop the connection when
    // this window dies. The destructor, DestroyWidgetNow and Detach therefore disconnect it
    // themselves.
    m_destroyedConnection = QObject::connect(widget, &QObject::destroyed, [this] { WidgetDestroyed(); });
}

// The caller becomes responsible for the returned widget, null if there was none. Handle and
// timers stay, so FromHandle still finds this window while FromWidget no longer does.
QWidget* CWnd::Detach()
{
    QWidget* w = m_widget.data();
    if (w) {
        QObject::disconnect(m_destroyedConnection);
        w->setProperty(kWndProperty, QVariant());
    }
    m_widget.clear();
    return w;
}

void CWnd::WidgetDestroyed()
{
    m_widget.clear();
    // The widget may be ending inside one of these timers' own timeout, so they are deleted later,
    // from the event loop.
    for (auto& [id, timer] : m_timers)
        timer->deleteLater();
    m_timers.clear();
    OnDestroyed();
    // Must stay the last step, since no member may be touched afterwards. The flag prevents a
    // second delete when the destructor is already running.
    if (m_autoDelete && !m_inDestructor)
        delete this;
}

CWnd* CWnd::FromWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QVariant v = widget->property(kWndProperty);
    return v.isValid() ? FromHandle(static_cast<HWND>(v.toULongLong())) : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    const auto it = HandleMap().find(hwnd);
    return it == HandleMap().end() ? nullptr : it->second;
}

// With auto-delete on, this object is gone when the call returns, so callers must not use it
// afterwards. Without a widget nothing happens, not even the auto-delete.
void CWnd::DestroyWindow()
{
    if (m_widget)
        delete m_widget.data();  // WidgetDestroyed runs from the destroyed signal
}

// An id already in use gets the new child. A child's destructor does not remove its entry, so
// RemoveChild has to be called before the pointer goes stale.
void CWnd::AddChild(int id, CWnd* child)
{
    m_children[id] = child;
    if (child)
        child->m_id = id;
}

void CWnd::RemoveChild(int id)
{
    m_children.erase(id);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    const auto it = m_children.find(id);
    return it == m_children.end() ? nullptr : it->second;
}

void CWnd::SetDlgItemText(int id, const CString& text)
{
    if (CWnd* w = GetDlgItem(id))
        w->SetWindowText(text);
}

CString CWnd::GetDlgItemText(int id) const
{
    CWnd* w = GetDlgItem(id);
    return w ? w->GetWindowText() : CString();
}

CWnd* CWnd::GetParent() const
{
    // Plain Qt widgets between two windows, such as containers, carry no handle and are stepped
    // over.
    for (QWidget* w = m_widget ? m_widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (CWnd* wnd = FromWidget(w))
            return wnd;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* w = GetParent(); w; w = w->GetParent()) {
        if (auto* f = dynamic_cast<CFrameWnd*>(w))
            return f;
    }
    return nullptr;
}

// Counts this window itself if it is a frame, then climbs to the outermost one: from a view in a
// child frame inside the main frame, first the child frame, then the main frame. Null when there
// is no frame at all.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* top = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    for (CFrameWnd* f = GetParentFrame(); f; f = f->GetParentFrame())
        top = f;
    return top;
}

void CWnd::SetWindowText(const CString& text)
{
    if (m_widget)
        m_widget->setWindowTitle(ToQ(text));
}

CString CWnd::GetWindowText() const
{
    return m_widget ? FromQ(m_widget->windowTitle()) : CString();
}

void CWnd::EnableWindow(bool enable)
{
    if (m_widget)
        m_widget->setEnabled(enable);
}

bool CWnd::IsWindowEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

void CWnd::ShowWindow(int cmd)
{
    if (!m_widget)
        return;
    switch (cmd) {
    case SW_HIDE: m_widget->hide(); break;
    case SW_SHOWMAXIMIZED: m_widget->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: m_widget->showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: m_widget->showNormal(); break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
        m_widget->show();
        // Cleared again at once, so that the attribute covers this one show and a later SW_SHOW
        // can activate the window.
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    case SW_SHOW:
        m_widget->show();
        // A window shown this way takes the keyboard, as the user expects
        // of a window just opened; a window manager that keeps the focus
        // where it was would leave it behind.
        if (m_widget->isWindow())
            m_widget->activateWindow();
        break;
    default: m_widget->show(); break;
    }
}

bool CWnd::IsWindowVisible() const
{
    return m_widget && m_widget->isVisible();
}

void CWnd::MoveWindow(const CRect& rect, bool)
{
    if (m_widget)
        m_widget->setGeometry(ToQ(rect));
}

CRect CWnd::GetClientRect() const
{
    return m_widget ? CRect(0, 0, m_widget->width(), m_widget->height()) : CRect();
}

// In screen coordinates and without the title bar or borders, which neither mapToGlobal nor
// width() includes. Right and bottom are exclusive: a widget 100 wide at x = 10 gives 10 and 110.
CRect CWnd::GetWindowRect() const
{
    if (!m_widget)
        return {};
    const QPoint p = m_widget->mapToGlobal(QPoint(0, 0));
    return CRect(p.x(), p.y(), p.x() + m_widget->width(), p.y() + m_widget->height());
}

void CWnd::Invalidate(bool)
{
    if (m_widget)
        m_widget->update();
}

void CWnd::InvalidateRect(const CRect* rect, bool)
{
    if (!m_widget)
        return;
    if (rect)
        m_widget->update(ToQ(*rect));
    else
        m_widget->update();
}

void CWnd::UpdateWindow()
{
    if (!m_widget)
        return;
    // A window shown a moment ago paints once the window system exposes
    // it, so it is waited for, as a window shown elsewhere paints at once.
    QWindow* window = m_widget->windowHandle();
    // Child widgets usually have no native window of their own; their null handle sends them
    // straight to repaint.
    if (window && m_widget->isVisible() && !window->isExposed()) {
        AwaitExposure(window);
        // No repaint here, as exposure brings its own paint event. The events handled meanwhile
        // may also have ended the widget.
        return;
    }
    m_widget->repaint();
}

void CWnd::SetFocus()
{
    if (m_widget)
        m_widget->setFocus();
}

bool CWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const
{
    if (!m_widget || !wp)
        return false;
    *wp = WINDOWPLACEMENT{};
    // For a maximised or minimised window the current geometry is not the one to restore, so Qt's
    // remembered normal one is taken, unless it is invalid.
    const QRect normal = m_widget->isMaximized() || m_widget->isMinimized() ? m_widget->normalGeometry()
                                                                            : m_widget->geometry();
    wp->rcNormalPosition = FromQ(normal.isValid() ? normal : m_widget->geometry());
    // State is tested before visibility: a hidden window that is maximised reports
    // SW_SHOWMAXIMIZED, not SW_HIDE.
    if (m_widget->isMinimized())
        wp->showCmd = static_cast<uint32_t>(SW_SHOWMINIMIZED);
    else if (m_widget->isMaximized())
        wp->showCmd = static_cast<uint32_t>(SW_SHOWMAXIMIZED);
    else if (!m_widget->isVisible())
        wp->showCmd = static_cast<uint32_t>(SW_HIDE);
    else
        wp->showCmd = static_cast<uint32_t>(SW_SHOWNORMAL);
    return true;
}

bool CWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp)
{
    if (!m_widget || !wp)
        return false;
    const CRect r = wp->rcNormalPosition;
    // The rectangle is set before the window is shown, so it first appears in its place. An empty
    // one leaves the geometry alone.
    if (!r.IsRectEmpty())
        m_widget->setGeometry(ToQ(r));
    ShowWindow(static_cast<int>(wp->showCmd));
    return true;
}

void CWnd::SetRedraw(bool redraw)
{
    if (m_widget)
        m_widget->setUpdatesEnabled(redraw);
}

// Runs the handler before returning; exceptions reach the caller, as Guard is not involved.
intptr_t CWnd::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return OnMessage(message, wParam, lParam);
}

bool CWnd::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // The fw:: is needed, since the member of the same name would hide the free function. False
    // before the first Attach, when there is no handle.
    return m_hwnd && fw::PostMessage(m_hwnd, message, wParam, lParam);
}

unsigned CWnd::SetTimer(unsigned id, unsigned ms)
{
    // A new id inserts a null pointer, filled through the reference. A known id keeps its timer
    // and restarts it with the new interval. It repeats until KillTimer or the widget's end.
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, id] { Guard([&] { OnTimer(id); }); });
    }
    timer->start(static_cast<int>(ms));
    return id;
}

bool CWnd::KillTimer(unsigned id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    delete it->second;
    m_timers.erase(it);
    return true;
}

intptr_t CWnd::OnMessage(uint32_t message, uintptr_t wParam, intptr_t)
{
    switch (message) {
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_COMMAND:
        // The low 16 bits are the command id, the next 16 the notification code: 0x1E101 gives id
        // 57601 and code 1. Whether a target took the command is not passed on; the result is 0
        // either way.
        OnCmdMsg(static_cast<unsigned>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF), nullptr);
        return 0;
    default:
        return 0;
    }
}

} // namespace fw
