/*
 * Connects device contexts to a view's persistent back buffer. A paint event records its view,
 * painter and area in one shared scope, runs OnPaint, then copies the buffer to the widget; a
 * CPaintDC built meanwhile for that same window picks up the painter. A CClientDC opens its own
 * painter on the buffer and requests a repaint when destroyed. Without a painter, both draw into a
 * null sink.
 */
#include "framework/ui/ViewPaint.h"

#include "framework/core/DiscardingSink.h"
#include "framework/ui/QPainterSink.h"
#include "framework/ui/QtText.h"
#include "framework/ui/View.h"

#include <QPainter>
#include <QWidget>

namespace fw {

namespace {

struct PaintScope {
    CWnd* wnd = nullptr;
    QPainter* painter = nullptr;
    QRect area;
};

PaintScope& CurrentPaint()
{
    static PaintScope scope;
    return scope;
}

// A sink that draws nothing, for a paint DC made outside painting.
class NullSink final : public DiscardingSink {
public:
    CSize TextExtent(const CDC&, const CString&) override { return {}; }
    TEXTMETRIC TextMetrics(const CDC&) override { return {}; }
    int DeviceCaps(int) const override { return 0; }
};

} // namespace

struct CPaintDC::Parts {
    explicit Parts(QPainter* painter) : sink(painter) {}
    QPainterSink sink;
    NullSink none;
    bool active = false;
};

CPaintDC::CPaintDC(CWnd* wnd) : CPaintDC(wnd, new Parts(CurrentPaint().wnd == wnd ? CurrentPaint().painter : nullptr))
{
}

CPaintDC::CPaintDC(CWnd* wnd, Parts* parts)
    : CDC(CurrentPaint().wnd == wnd && CurrentPaint().painter ? static_cast<IDrawSink*>(&parts->sink) : &parts->none),
      m_parts(parts)
{
    if (CurrentPaint().wnd == wnd)
        m_rcPaint = FromQ(CurrentPaint().area);
}

// Defined here because unique_ptr needs the complete Parts to delete it.
CPaintDC::~CPaintDC()
{
}

void PaintViewEvent(CView* view, QWidget* widget, const QRect& area)
{
    // Taking the region also clears it, so call this once per paint.
    const QRegion redraw = view->TakeRedrawRegion(area);
    QImage& buffer = view->BackBuffer();
    if (!redraw.isEmpty()) {
        QPainter painter(&buffer);
        // m_rcPaint reports the whole area; this clip keeps still valid pixels untouched.
        painter.setClipRegion(redraw);
        painter.fillRect(area, Qt::white);
        PaintScope& scope = CurrentPaint();
        // Saved so that a paint nested inside OnPaint gives the outer one its scope back.
        const PaintScope saved = scope;
        scope = PaintScope{view, &painter, area};
        view->Guard([&] { view->OnPaint(); });
        scope = saved;
    }
    QPainter(widget).drawImage(area.topLeft(), buffer, area);
}

struct CClientDC::Parts {
    explicit Parts(CView* view) : view(view)
    {
        if (view && view->PaintSurface())
            painter.begin(&view->BackBuffer());
    }
    CView* view;
    QPainter painter;
    // Declared after painter, whose address it takes.
    QPainterSink sink{&painter};
    NullSink none;
};

CClientDC::CClientDC(CWnd* wnd) : CClientDC(wnd, new Parts(dynamic_cast<CView*>(wnd)))
{
}

CClientDC::CClientDC(CWnd*, Parts* parts)
    : CDC(parts->painter.isActive() ? static_cast<IDrawSink*>(&parts->sink) : &parts->none), m_parts(parts)
{
}

CClientDC::~CClientDC()
{
    if (m_parts->painter.isActive()) {
        m_parts->painter.end();
        // The drawn extent is not tracked, so the whole surface is shown.
        m_parts->view->Present(m_parts->view->PaintSurface()->rect());
    }
}

} // namespace fw
