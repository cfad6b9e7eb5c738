#include "framework/ui/SplitterWnd.h"

#include "framework/ui/FrameWnd.h"
#include "framework/ui/View.h"

#include <QEvent>
#include <QMainWindow>
#include <QSplitter>

#include <algorithm>
#include <functional>

namespace fw {

// Calls back on every resize of the widget it watches.
class CSplitterWnd::ResizeWatch final : public QObject {
public:
    ResizeWatch(QWidget* widget, std::function<void()> onResize) : QObject(widget), m_onResize(std::move(onResize))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};

FW_IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

// The widget outlives this object by a moment; its watch must not call back.
CSplitterWnd::~CSplitterWnd() { delete m_resizeWatch.data(); }

bool CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, int id)
{
    if (rows < 1 || cols < 1 || rows > 16 || cols > 16)
        return false;
    m_rows = rows;
    m_cols = cols;
    m_rowIdeal.assign(static_cast<size_t>(rows), 0);
    m_colIdeal.assign(static_cast<size_t>(cols), 0);
    m_panes.assign(static_cast<size_t>(rows), std::vector<CWnd*>(static_cast<size_t>(cols), nullptr));
    auto* outer = new QSplitter(Qt::Vertical);
    outer->setChildrenCollapsible(false);
    for (int r = 0; r < rows; ++r) {
        auto* row = new QSplitter(Qt::Horizontal, outer);
        row->setChildrenCollapsible(false);
        for (int c = 0; c < cols; ++c)
            row->addWidget(new QWidget);
        QObject::connect(row, &QSplitter::splitterMoved, [this, r] { SyncColumns(r); });
        // The last column takes what the frame gains or loses, as the
        // original's did.
        for (int c = 0; c < cols; ++c)
            row->setStretchFactor(c, c + 1 == cols ? 1 : 0);
    }
    for (int r = 0; r < rows; ++r)
        outer->setStretchFactor(r, r + 1 == rows ? 1 : 0);
    Attach(outer);
    SetDlgCtrlID(id);
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent); frame && frame->MainWindow())
        frame->MainWindow()->setCentralWidget(outer);
    else if (parent && parent->Widget())
        outer->setParent(parent->Widget());
    if (parent)
        parent->AddChild(id, this);
    return true;
}

QSplitter* CSplitterWnd::RowSplitter(int row) const
{
    auto* outer = static_cast<QSplitter*>(Widget());
    return outer && row >= 0 && row < outer->count() ? static_cast<QSplitter*>(outer->widget(row)) : nullptr;
}

bool CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, CSize initialSize, CDocument* document)
{
    QSplitter* rowSplitter = RowSplitter(row);
    if (!rowSplitter || col < 0 || col >= m_cols || !viewClass)
        return false;
    CObject* object = viewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (!view) {
        delete object;
        return false;
    }
    QWidget* placeholder = rowSplitter->widget(col);
    view->Create(rowSplitter, document);
    // A splitter takes a new child in as its last widget by itself, and
    // then refuses to swap it in for its sibling: move it to its column
    // and drop the placeholder.
    rowSplitter->insertWidget(col, view->Widget());
    if (placeholder != view->Widget())
        delete placeholder;
    m_panes[static_cast<size_t>(row)][static_cast<size_t>(col)] = view;
    AddChild(IdFromRowCol(row, col), view);
    if (initialSize.cx > 0)
        m_colIdeal[static_cast<size_t>(col)] = initialSize.cx;
    if (initialSize.cy > 0)
        m_rowIdeal[static_cast<size_t>(row)] = initialSize.cy;
    return true;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return nullptr;
    return m_panes[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int)
{
    if (row >= 0 && row < m_rows)
        m_rowIdeal[static_cast<size_t>(row)] = ideal;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int)
{
    if (col >= 0 && col < m_cols)
        m_colIdeal[static_cast<size_t>(col)] = ideal;
}

void CSplitterWnd::RecalcLayout()
{
    auto* outer = static_cast<QSplitter*>(Widget());
    if (!outer)
        return;
    m_layoutPending = true;
    if (!m_resizeWatch) {
        // Sizes given to a splitter are scaled to the room it has, so the
        // ideal sizes wait until it has been given room for them.
        m_resizeWatch = new ResizeWatch(outer, [this] { ApplyIdealSizes(); });
    }
    ApplyIdealSizes();
}

namespace {

// The ideal sizes of all but the last pane, the last taking what is left
// of `room`; empty when `room` cannot hold them.
QList<int> IdealSizes(const std::vector<int>& ideal, int room)
{
    QList<int> sizes;
    int used = 0;
    for (size_t i = 0; i + 1 < ideal.size(); ++i) {
        sizes << std::max(ideal[i], 1);
        used += sizes.back();
    }
    if (room <= used)
        return {};
    sizes << room - used;
    return sizes;
}

} // namespace

void CSplitterWnd::ApplyIdealSizes()
{
    auto* outer = static_cast<QSplitter*>(Widget());
    if (!m_layoutPending || !outer)
        return;
    const QList<int> rows = IdealSizes(m_rowIdeal, outer->height() - outer->handleWidth() * (m_rows - 1));
    QSplitter* first = RowSplitter(0);
    const QList<int> cols =
        first ? IdealSizes(m_colIdeal, first->width() - first->handleWidth() * (m_cols - 1)) : QList<int>();
    if (rows.isEmpty() || cols.isEmpty())
        return;
    m_layoutPending = false;
    outer->setSizes(rows);
    for (int r = 0; r < m_rows; ++r)
        RowSplitter(r)->setSizes(cols);
}

void CSplitterWnd::SyncColumns(int fromRow)
{
    if (m_syncing)
        return;
    m_syncing = true;
    const QList<int> sizes = RowSplitter(fromRow)->sizes();
    for (int r = 0; r < m_rows; ++r) {
        if (r != fromRow)
            RowSplitter(r)->setSizes(sizes);
    }
    m_syncing = false;
}

} // namespace fw
