#include "framework/ui/View.h"

#include "framework/core/Prefault.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/PaintHelpers.h"
#include "framework/ui/PreviewView.h"
#include "framework/ui/Print.h"
#include "framework/ui/QtText.h"
#include "framework/ui/ViewPaint.h"
#include "framework/ui/WndBridge.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPointer>

#include <memory>
#include <system_error>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CView, CWnd)

namespace {

// A window's buffer is megabytes of fresh memory: taken in one call, not a
// page fault for each of its pages as the fill touches them.
QImage BufferImage(QSize size)
{
    const qsizetype line = qsizetype(size.width()) * 4;
    const tPrefaultedBlock block = AllocatePrefaulted(size_t(line) * size_t(size.height()));
    if (!block.bytes)
        return QImage(size, QImage::Format_RGB32);
    return QImage(static_cast<uchar*>(block.bytes), size.width(), size.height(), line, QImage::Format_RGB32,
                  [](void* held) {
                      const std::unique_ptr<tPrefaultedBlock> block(static_cast<tPrefaultedBlock*>(held));
                      FreePrefaulted(*block);
                  },
                  new tPrefaultedBlock(block));
}

QImage WhiteBufferImage(QSize size)
{
    QImage image = BufferImage(size);
    image.fill(Qt::white);
    return image;
}

class ViewWidget : public WndBridge<QWidget> {
public:
    ViewWidget(CView* owner, QWidget* parent) : WndBridge<QWidget>(owner, parent), m_view(owner)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override { PaintViewEvent(m_view, this, e->rect()); }

private:
    CView* m_view;
};

// The view that holds the keyboard focus becomes its frame's active view,
// as a click into a view activated it on the original's platform: with a
// page split in panes, commands go to the pane the user works in.
void ActivateFocusedView(QWidget* now)
{
    for (QWidget* w = now; w; w = w->parentWidget()) {
        auto* view = dynamic_cast<CView*>(CWnd::FromWidget(w));
        if (!view)
            continue;
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->GetActiveView() != view)
            frame->SetActiveView(view);
        return;
    }
}

void WatchFocus()
{
    static QPointer<QApplication> watched;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || watched == app)
        return;
    watched = app;
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget*, QWidget* now) { ActivateFocusedView(now); });
}

} // namespace

CView::CView()
{
    SetAutoDelete(true);
}

CView::~CView()
{
    if (m_frame)
        m_frame->ForgetView(this);
    DestroyWidgetNow();
    if (CDocument* document = m_pDocument) {
        m_pDocument = nullptr;
        document->RemoveView(this);
        // The frames left renumber their titles.
        POSITION pos = document->GetFirstViewPosition();
        while (pos)
            document->GetNextViewLink(pos)->OnDocumentTitleChanged();
    }
}

QWidget* CView::CreateViewWidget(QWidget* parent)
{
    return new ViewWidget(this, parent);
}

bool CView::Create(QWidget* parent, CDocument* document)
{
    KeepPaintFillsOnOneHelper();
    Attach(CreateViewWidget(parent));
    WatchFocus();
    m_frame = GetParentFrame();
    if (m_frame)
        m_frame->AttachView(this);
    m_pDocument = document;
    if (document)
        document->AddView(this);
    return true;
}

QImage& CView::BackBuffer()
{
    QWidget* surface = PaintSurface();
    const QSize size = surface ? surface->size() : QSize(1, 1);
    if (m_backBuffer.size() != size) {
        QImage coming = m_comingBuffer.valid() ? m_comingBuffer.get() : QImage();
        const QSize wanted = size.expandedTo(QSize(1, 1));
        m_backBuffer = coming.size() == wanted ? std::move(coming) : WhiteBufferImage(wanted);
        m_bufferFresh = true;
    }
    return m_backBuffer;
}

void CView::PrepareBackBuffer()
{
    // Only the first buffer: the kernel's zeroing of fresh pages for it is
    // what delays a window's first paint, while a buffer made again for a
    // new size replaces one and is one of many paints of a resize.
    QWidget* surface = PaintSurface();
    if (!m_backBuffer.isNull() || m_comingBuffer.valid() || !surface || surface->size().isEmpty())
        return;
    try {
        m_comingBuffer = std::async(std::launch::async, WhiteBufferImage, surface->size());
    } catch (const std::system_error&) {
        // No thread to spare: the first paint makes the buffer itself.
    }
}

void CView::Invalidate(bool erase)
{
    if (QWidget* surface = PaintSurface())
        m_invalid += surface->rect();
    CWnd::Invalidate(erase);
    if (PaintSurface() && PaintSurface() != Widget())
        PaintSurface()->update();
}

void CView::InvalidateRect(const CRect* rect, bool erase)
{
    QWidget* surface = PaintSurface();
    if (!surface)
        return;
    const QRect area = rect ? ToQ(*rect) : surface->rect();
    m_invalid += area;
    surface->update(area);
    (void)erase;
}

void CView::Present(const QRect& area)
{
    if (QWidget* surface = PaintSurface())
        surface->update(area);
}

QRegion CView::TakeRedrawRegion(const QRect& area)
{
    BackBuffer();
    // The buffer keeps the last picture: uncovering or re-showing a window
    // only shows it again; OnPaint runs for what was invalidated.
    const QRegion redraw = m_bufferFresh ? QRegion(area) : (m_invalid & area);
    m_bufferFresh = false;
    m_invalid -= area;
    return redraw;
}

void CView::OnInitialUpdate()
{
    // A view given its size before its first update (a page laid out in
    // its window first) has its first buffer begun now, so that the
    // kernel's zeroing of the buffer runs beside the update and the layout
    // that follow rather than at the first paint. A view not sized yet
    // begins it when it is; one on a page hidden behind another, when the
    // page is shown: most pages of a window are never painted.
    QWidget* surface = PaintSurface();
    if (surface && surface->testAttribute(Qt::WA_Resized) && surface->isVisibleTo(surface->window()))
        PrepareBackBuffer();
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, intptr_t, CObject*)
{
    Invalidate();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info)
{
    if (info && info->GetMaxPage() == CPrintInfo::kUnknownPages)
        info->m_bContinuePrinting = info->m_nCurPage == 1;
}

void CView::OnPrint(CDC* dc, CPrintInfo*)
{
    OnDraw(dc);
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (m_pDocument)
        info.m_strDocName = m_pDocument->GetTitle();
    PrintView(*this, info);
}

void CView::OnFilePrintDirect()
{
    CPrintInfo info;
    info.m_bDirect = true;
    if (m_pDocument)
        info.m_strDocName = m_pDocument->GetTitle();
    PrintView(*this, info);
}

void CView::OnFilePrintPreview()
{
    DoPrintPreview(this);
}

bool CView::OnCmdMsg(unsigned id, int code, CCmdUI* ui, CmdHandlerInfo* info)
{
    if (CWnd::OnCmdMsg(id, code, ui, info))
        return true;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, ui, info);
}

void CView::OnDocumentUpdate(CView* sender, intptr_t hint, CObject* hintObject)
{
    OnUpdate(sender, hint, hintObject);
}

void CView::OnDocumentTitleChanged()
{
    if (m_frame)
        m_frame->OnUpdateFrameTitle(true);
}

void CView::OnDocumentClosing()
{
    // The document goes right after this; the view may outlive it briefly.
    m_pDocument = nullptr;
    if (m_frame)
        m_frame->DestroyWindow();  // takes this view with it
    else
        DestroyWindow();
}

void CView::OnDocumentActivate()
{
    if (m_frame)
        m_frame->ActivateFrame();
}

void CView::OnDestroyed()
{
    if (m_frame)
        m_frame->ForgetView(this);
}

} // namespace fw
