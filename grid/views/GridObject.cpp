/*
 * Joins a grid window object to the Qt widget that shows it: the widget hands painting, keys and
 * input method events to its owner through Guard, and reports its moves back as the owner's
 * position. When printing, PrepareDC scales the device context and shifts its origin by that
 * position; RestoreDC puts the origin back, so the two calls belong in pairs.
 */
#include "grid/views/GridObject.h"

#include "framework/core/DC.h"
#include "framework/core/PromptHold.h"
#include "framework/ui/QPainterSink.h"
#include "framework/ui/WndBridge.h"
#include "grid/model/GridColors.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <memory>

FW_IMPLEMENT_DYNAMIC(CZELGridObject, fw::CWnd)

namespace {

class GridObjectWidget final : public fw::WndBridge<QWidget> {
public:
    GridObjectWidget(CZELGridObject* owner, QWidget* parent) : WndBridge(owner, parent), m_grid(owner)
    {
        // Qt does not clear the background of such a widget, so PaintArea has to cover the whole
        // area it is given.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        if (owner->AcceptsInputMethod()) {
            setAttribute(Qt::WA_InputMethodEnabled);
            setFocusPolicy(Qt::StrongFocus);
        }
    }

protected:
    bool event(QEvent* event) override
    {
        // Tab steps between cells here, not between windows.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Shift+Tab arrives as Key_Backtab. QWidget::event would spend either key on moving
            // the focus, so both go straight to keyPressEvent.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                keyPressEvent(key);
                return true;
            }
        }
        return WndBridge::event(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        // A paint never asks the user: what its texts meet (a file cut
        // under a column) is kept and told once the paint is over, and the
        // box it opens does not paint the pane again from inside this one.
        auto held = std::make_shared<fw::CHeldPrompts>();
        {
            fw::CPromptHoldScope hold(*held);
            QPainter painter(this);
            fw::QPainterSink sink(&painter);
            sink.KeepPainterState();
            // A scrolled pane asks for the lines scrolled in and a frame line at
            // its other end: each part is painted alone, not all between them.
            for (const QRect& r : event->region()) {
                fw::CDC dc(&sink);
                // QRect's right() and bottom() name the last pixel inside, whereas the area ends
                // one past it: left 10 and width 5 give right() 14 and an area ending at 15.
                const fw::CRect area(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
                dc.IntersectClipRect(area);
                m_grid->Guard([&] { m_grid->PaintArea(dc, area); });
            }
        }
        if (!held->IsEmpty())
            QTimer::singleShot(0, this, [this, held] { m_grid->Guard([&] { held->Replay(); }); });
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        bool consumed = false;
        m_grid->Guard([&] { consumed = m_grid->PreTranslateKey(event); });
        if (!consumed)
            WndBridge::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        m_grid->Guard([&] { m_grid->OnInputMethod(event); });
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (query == Qt::ImEnabled)
            return m_grid->AcceptsInputMethod();
        if (query == Qt::ImCursorRectangle) {
            const fw::CRect r = m_grid->InputMethodRect();
            return QRect(r.left, r.top, r.Width(), r.Height());
        }
        return QWidget::inputMethodQuery(query);
    }
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        m_grid->SetPosition(fw::CPoint(pos().x(), pos().y()));
    }

private:
    CZELGridObject* m_grid;
};

} // namespace

int ScreenDpi()
{
    return kGridScreenDpi;
}

bool CZELGridObject::CreateChild(const fw::CRect& rect, fw::CWnd* parent, int id)
{
    QWidget* parentWidget = parent ? parent->Widget() : nullptr;
    auto* widget = new GridObjectWidget(this, parentWidget);
    widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    Attach(widget);
    SetDlgCtrlID(id);
    if (parent)
        parent->AddChild(id, this);
    m_ptPos = rect.TopLeft();
    if (m_bVisible)
        widget->show();
    return true;
}

void CZELGridObject::SetVisible(bool visible)
{
    // Kept even while there is no widget, because CreateChild shows the new one only if this is
    // set.
    m_bVisible = visible;
    if (QWidget* w = Widget())
        w->setVisible(visible);
}

void CZELGridObject::PreparePrinting(fw::CDC& dc, fw::CPoint origin)
{
    dc.SetMapMode(fw::MM_ANISOTROPIC);
    dc.SetWindowExt(ScreenDpi(), ScreenDpi());
    const int dpiX = dc.GetDeviceCaps(fw::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(fw::LOGPIXELSY);
    // ScreenDpi() logical units now span one inch of the device: if that were 96, 48 units on a
    // 600 dpi printer would cover 300 dots. A device reporting no resolution is drawn one to one.
    dc.SetViewportExt(dpiX > 0 ? dpiX : ScreenDpi(), dpiY > 0 ? dpiY : ScreenDpi());
    fw::CSize shift(origin.x, origin.y);
    // The viewport origin counts device units, so the shift is converted, which needs the extents
    // set above.
    dc.LPtoDP(&shift);
    m_ptSavedOrg = dc.OffsetViewportOrg(shift.cx, shift.cy);
}

void CZELGridObject::PrepareDC(fw::CDC& dc)
{
    if (dc.IsPrinting())
        PreparePrinting(dc, m_ptPos);
    m_rcPainted = GetClientRect();
    m_bPainted = true;
}

void CZELGridObject::RestoreDC(fw::CDC& dc)
{
    // Only the origin goes back; the mapping mode and extents stay as PreparePrinting set them.
    if (dc.IsPrinting())
        dc.SetViewportOrg(m_ptSavedOrg);
}
