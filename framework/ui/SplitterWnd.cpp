/*
 * Arranges panes as one vertical QSplitter whose children are horizontal QSplitters, one for each
 * row. Creation fills the cells with placeholder widgets, and CreateView swaps a view in for one
 * of them. m_panes, m_rowIdeal and m_colIdeal run parallel to the widgets, so m_rows, m_cols and
 * these vectors must change together. In a dynamic splitter, SplitRow and SplitColumn append at
 * the end, while DeleteRow and DeleteColumn take out any index; both ways finish in AfterChange,
 * which renumbers the panes, updates the split boxes and calls OnPanesChanged.
 */
#include "framework/ui/SplitterWnd.h"

#include "framework/ui/FrameWnd.h"
#include "framework/ui/SplitBox.h"
#include "framework/ui/View.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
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
        // The widget already has its new size when this event arrives, so the callback can measure
        // it. Returning false lets the widget handle the resize as usual.
        if (event->type() == QEvent::Resize)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};

FW_IMPLEMENT_DYNCREATE(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd() = default;

// The widget outlives this object by a moment; its watch must not call back.
CSplitterWnd::~CSplitterWnd() { delete m_resizeWatch.data(); }

namespace {

// A frame with a main window takes the widget as its central widget; otherwise the widget becomes
// a plain child of the parent's widget. In both cases the splitter is registered with the parent
// under `id`.
void PlaceIn(CWnd* parent, QWidget* widget, CWnd* splitter, int id)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent); frame && frame->MainWindow())
        frame->MainWindow()->setCentralWidget(widget);
    else if (parent && parent->Widget())
        widget->setParent(parent->Widget());
    if (parent)
        parent->AddChild(id, splitter);
}

} // namespace

bool CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, int id)
{
    // Sixteen is the limit because IdFromRowCol gives each row 16 ids. Row 1, column 2 is the
    // first id plus 18; a column 16 in row 0 would share its id with row 1, column 0.
    if (rows < 1 || cols < 1 || rows > 16 || cols > 16)
        return false;
    m_rows = rows;
    m_cols = cols;
    m_maxRows = rows;
    m_maxCols = cols;
    m_rowIdeal.assign(static_cast<size_t>(rows), 0);
    m_colIdeal.assign(static_cast<size_t>(cols), 0);
    m_panes.assign(static_cast<size_t>(rows), std::vector<Pane>(static_cast<size_t>(cols)));
    m_outer = new QSplitter(Qt::Vertical);
    m_outer->setChildrenCollapsible(false);
    for (int r = 0; r < rows; ++r)
        AddRowSplitter(r);
    // A stretch factor can only be given to a widget already in the splitter, hence the second
    // loop. With three rows the factors are 0, 0 and 1, so the last row takes the change in
    // height.
    for (int r = 0; r < rows; ++r)
        m_outer->setStretchFactor(r, r + 1 == rows ? 1 : 0);
    Attach(m_outer);
    SetDlgCtrlID(id);
    PlaceIn(parent, m_outer, this, id);
    return true;
}

bool CSplitterWnd::CreateDynamic(CWnd* parent, int maxRows, int maxCols, CSize minPane,
                                 const CRuntimeClass* viewClass, CDocument* document, int id, bool splitBoxes)
{
    if (maxRows < 1 || maxCols < 1 || maxRows > 16 || maxCols > 16 || !viewClass)
        return false;
    m_rows = 1;
    m_cols = 1;
    m_maxRows = maxRows;
    m_maxCols = maxCols;
    m_minPane = minPane;
    m_rowIdeal.assign(1, 0);
    m_colIdeal.assign(1, 0);
    m_panes.assign(1, std::vector<Pane>(1));
    // Set before AddRowSplitter, which asks IsDynamic() how the row is to behave.
    m_dynamicClass = viewClass;
    // The panes, with a split box above the right edge (rows) and one
    // left of the bottom edge (columns), where the scroll bars end.
    auto* container = new QWidget;
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_outer = new QSplitter(Qt::Vertical, container);
    m_outer->setChildrenCollapsible(true);
    // The panes keep their sizes while a border is dragged and change when it is let go, so a row
    // is not closed halfway through a drag.
    m_outer->setOpaqueResize(false);
    grid->addWidget(m_outer, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    if (splitBoxes) {
        m_rowBox = new SplitBox(Qt::Vertical, m_outer, [this](int y) { SplitRow(y); }, container);
        grid->addWidget(m_rowBox, 0, 1, Qt::AlignRight);
        m_colBox = new SplitBox(Qt::Horizontal, m_outer, [this](int x) { SplitColumn(x); }, container);
        grid->addWidget(m_colBox, 1, 0, Qt::AlignBottom);
    }
    // The outer splitter is the context of both the connection and the queued call, so neither
    // runs once that widget is deleted.
    QObject::connect(m_outer, &QSplitter::splitterMoved, m_outer, [this] {
        // The handle that moved is still in its mouse release.
        QMetaObject::invokeMethod(m_outer, [this] { CloseSmallRows(); }, Qt::QueuedConnection);
    });
    AddRowSplitter(0);
    Attach(container);
    SetDlgCtrlID(id);
    PlaceIn(parent, container, this, id);
    if (!CreateView(0, 0, viewClass, CSize(), document))
        return false;
    UpdateSplitBoxes();
    return true;
}

// Builds a row with one placeholder for each of the m_cols columns, so m_cols must be set
// beforehand. The placeholders give CreateView a cell to replace at every column index.
QSplitter* CSplitterWnd::AddRowSplitter(int row)
{
    auto* line = new QSplitter(Qt::Horizontal);
    // A dynamic splitter closes a pane dragged under its minimum when the
    // border is let go.
    line->setChildrenCollapsible(IsDynamic());
    line->setOpaqueResize(!IsDynamic());
    m_outer->insertWidget(row, line);
    for (int c = 0; c < m_cols; ++c)
        line->addWidget(new QWidget);
    QObject::connect(line, &QSplitter::splitterMoved, line, [this, line] {
        // The row is looked up when the signal comes, not captured, because closing a row above
        // moves this one up.
        const int from = m_outer ? m_outer->indexOf(line) : -1;
        if (from < 0)
            return;
        SyncColumns(from);
        if (IsDynamic())
            QMetaObject::invokeMethod(line, [this, line] { CloseSmallColumns(m_outer->indexOf(line)); },
                                      Qt::QueuedConnection);
    });
    // The last column takes what the frame gains or loses, as the
    // original's did.
    for (int c = 0; c < m_cols; ++c)
        line->setStretchFactor(c, c + 1 == m_cols ? 1 : 0);
    return line;
}

QSplitter* CSplitterWnd::Outer() const { return m_outer.data(); }

// The cast holds because AddRowSplitter is what puts children into the outer splitter; any other
// widget added there would break it and shift the row numbers.
QSplitter* CSplitterWnd::RowSplitter(int row) const
{
    QSplitter* outer = Outer();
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
    // Fetched before insertWidget, after which index `col` names the new view. For column 0 of
    // cells A and B, the order goes from A, B to A, B, view, then view, A, B, and deleting A
    // leaves view, B.
    QWidget* placeholder = rowSplitter->widget(col);
    view->Create(rowSplitter, document);
    // A splitter takes a new child in as its last widget by itself, and
    // then refuses to swap it in for its sibling: move it to its column
    // and drop the placeholder.
    rowSplitter->insertWidget(col, view->Widget());
    if (placeholder != view->Widget())
        delete placeholder;
    m_panes[static_cast<size_t>(row)][static_cast<size_t>(col)] = {view, view->Widget()};
    AddChild(IdFromRowCol(row, col), view);
    // Only a positive size replaces the stored one, and it waits there until RecalcLayout. Views
    // in the same column share one entry, so the last positive width given counts.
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
    const Pane& pane = m_panes[static_cast<size_t>(row)][static_cast<size_t>(col)];
    // The widget pointer clears itself when the widget is deleted, while `wnd` does not, so `wnd`
    // is handed out only as long as the widget lives. A cell that still holds its placeholder
    // gives null too.
    return pane.widget ? pane.wnd : nullptr;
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
    QSplitter* outer = Outer();
    if (!outer)
        return;
    // Stays set until ApplyIdealSizes succeeds, either in the call below or on a later resize.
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
    // The last entry of `ideal` is not read. For {200, 0, 50} and a room of 500 the result is 200,
    // 1 and 299: a zero is raised to 1. A room of 201 or less gives an empty list.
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
    QSplitter* outer = Outer();
    if (!m_layoutPending || !outer)
        return;
    // The room excludes the handles between the rows: 600 pixels with three rows and handles of 5
    // leave 590.
    const QList<int> rows = IdealSizes(m_rowIdeal, outer->height() - outer->handleWidth() * (m_rows - 1));
    QSplitter* first = RowSplitter(0);
    const QList<int> cols =
        first ? IdealSizes(m_colIdeal, first->width() - first->handleWidth() * (m_cols - 1)) : QList<int>();
    // Rows and columns are applied together or not at all. If either does not fit, the request
    // stays pending for the next resize.
    if (rows.isEmpty() || cols.isEmpty())
        return;
    // From here on resizes follow the stretch factors, so borders the user moves are not put back.
    m_layoutPending = false;
    outer->setSizes(rows);
    for (int r = 0; r < m_rows; ++r)
        RowSplitter(r)->setSizes(cols);
}

// Copies one row's column widths to all the others, which keeps the borders in line. m_syncing
// stops a nested call from starting the copy again.
void CSplitterWnd::SyncColumns(int fromRow)
{
    if (m_syncing || !RowSplitter(fromRow))
        return;
    m_syncing = true;
    const QList<int> sizes = RowSplitter(fromRow)->sizes();
    for (int r = 0; r < m_rows; ++r) {
        if (r != fromRow)
            RowSplitter(r)->setSizes(sizes);
    }
    m_syncing = false;
}

// ---- dynamic splitting ----------------------------------------------------------------------------

namespace {

// Sizes for a line of panes split at `before` (measured from the line's
// start): the last pane gives up what the new one takes. Empty when a pane
// would be smaller than `minimum`.
QList<int> SplitSizes(QList<int> sizes, int handle, int before, int minimum)
{
    // `start` is where the last pane begins. Sizes {100, 300} with handle 5, `before` 205 and
    // minimum 50 give start 105, kept 100 and rest 195, so the result is {100, 100, 195}. A
    // position of 60 lies in an earlier pane, makes `kept` negative and is refused.
    int start = 0;
    for (qsizetype i = 0; i + 1 < sizes.size(); ++i)
        start += sizes[i] + handle;
    const int last = sizes.isEmpty() ? 0 : sizes.back();
    const int kept = before - start;
    const int rest = last - kept - handle;
    if (sizes.isEmpty() || kept < std::max(minimum, 1) || rest < std::max(minimum, 1))
        return {};
    sizes.back() = kept;
    sizes << rest;
    return sizes;
}

CDocument* DocumentOf(CWnd* pane)
{
    auto* view = dynamic_cast<CView*>(pane);
    return view ? view->GetDocument() : nullptr;
}

} // namespace

bool CSplitterWnd::NewDynamicView(int row, int col, CDocument* document)
{
    if (!CreateView(row, col, m_dynamicClass, CSize(), document))
        return false;
    if (auto* view = dynamic_cast<CView*>(GetPane(row, col)))
        view->Guard([&] { view->OnInitialUpdate(); });
    return true;
}

bool CSplitterWnd::SplitRow(int before)
{
    QSplitter* outer = Outer();
    if (!IsDynamic() || !outer || m_rows >= m_maxRows)
        return false;
    // Worked out before anything changes, so a refused split leaves the grid as it was.
    const QList<int> sizes = SplitSizes(outer->sizes(), outer->handleWidth(), before, m_minPane.cy);
    if (sizes.isEmpty())
        return false;
    const int row = m_rows;
    const QList<int> columns = RowSplitter(0)->sizes();
    m_panes.emplace_back(static_cast<size_t>(m_cols));
    m_rowIdeal.push_back(0);
    // Raised before the views are made, since GetPane rejects a row at or beyond m_rows. Each new
    // view takes its document from the pane directly above.
    ++m_rows;
    AddRowSplitter(row);
    for (int c = 0; c < m_cols; ++c)
        NewDynamicView(row, c, DocumentOf(GetPane(row - 1, c)));
    // Sizes are set last, because adding the row and swapping in its views make the splitters
    // share out the room anew.
    RowSplitter(row)->setSizes(columns);
    outer->setSizes(sizes);
    AfterChange(true);
    return true;
}

bool CSplitterWnd::SplitColumn(int before)
{
    QSplitter* first = RowSplitter(0);
    if (!IsDynamic() || !first || m_cols >= m_maxCols)
        return false;
    const QList<int> sizes = SplitSizes(first->sizes(), first->handleWidth(), before, m_minPane.cx);
    if (sizes.isEmpty())
        return false;
    const int col = m_cols;
    ++m_cols;
    m_colIdeal.push_back(0);
    // Every row has its new column before any new view looks at its
    // neighbours.
    for (int r = 0; r < m_rows; ++r) {
        m_panes[static_cast<size_t>(r)].emplace_back();
        RowSplitter(r)->addWidget(new QWidget);
    }
    for (int r = 0; r < m_rows; ++r) {
        NewDynamicView(r, col, DocumentOf(GetPane(r, col - 1)));
        // The old last column hands its stretch to the new one: going from two columns to three,
        // column 1 gets 0 and column 2 gets 1.
        RowSplitter(r)->setStretchFactor(col - 1, 0);
        RowSplitter(r)->setStretchFactor(col, 1);
    }
    for (int r = 0; r < m_rows; ++r)
        RowSplitter(r)->setSizes(sizes);
    AfterChange(true);
    return true;
}

void CSplitterWnd::ClosePane(CWnd* pane, CWnd* heir)
{
    if (!pane)
        return;
    auto* view = dynamic_cast<CView*>(pane);
    CFrameWnd* frame = pane->GetParentFrame();
    // Read before SetActiveView and the deletion, either of which may move the focus.
    const bool hadFocus = pane->Widget() && pane->Widget()->isAncestorOf(QApplication::focusWidget());
    // The heir becomes the active view before the pane is deleted, so the frame does not keep a
    // pointer to a deleted view. Without an heir the active view becomes null.
    if (frame && view && frame->GetActiveView() == view)
        frame->SetActiveView(dynamic_cast<CView*>(heir));
    if (hadFocus && heir)
        heir->SetFocus();
    delete pane;
}

void CSplitterWnd::DeleteRow(int row)
{
    if (m_rows <= 1 || row < 0 || row >= m_rows)
        return;
    // The row above inherits, or row 1 when the first row closes. The views are deleted while the
    // grid still has its old shape, and only then do the row widget, the vectors and the count
    // follow.
    const int heirRow = row == 0 ? 1 : row - 1;
    for (int c = 0; c < m_cols; ++c)
        ClosePane(GetPane(row, c), GetPane(heirRow, c));
    delete RowSplitter(row);
    m_panes.erase(m_panes.begin() + row);
    m_rowIdeal.erase(m_rowIdeal.begin() + row);
    --m_rows;
    AfterChange(false);
}

void CSplitterWnd::DeleteColumn(int col)
{
    if (m_cols <= 1 || col < 0 || col >= m_cols)
        return;
    const int heirCol = col == 0 ? 1 : col - 1;
    // Every pane of the column goes before any line is shortened: a pane's
    // end resizes its neighbours, and they look up the panes by row and
    // column while it happens.
    for (int r = 0; r < m_rows; ++r)
        ClosePane(GetPane(r, col), GetPane(r, heirCol));
    for (auto& line : m_panes)
        line.erase(line.begin() + col);
    m_colIdeal.erase(m_colIdeal.begin() + col);
    --m_cols;
    // Closing the last column leaves a new last one whose factor was 0; without this no column
    // would be marked to take the change in width.
    for (int r = 0; r < m_rows; ++r)
        RowSplitter(r)->setStretchFactor(m_cols - 1, 1);
    AfterChange(false);
}

void CSplitterWnd::NumberPanes()
{
    // The ids are collected first because RemoveChild changes the list being walked. All old ids
    // go before any is added, since a pane may move to an id another still holds: when row 0
    // closes, the pane at offset 16 moves to offset 0. Children outside the 256 pane ids are left
    // alone.
    std::vector<int> old;
    for (const auto& [id, child] : Children())
        if (id >= AFX_IDW_PANE_FIRST && id < AFX_IDW_PANE_FIRST + 16 * 16)
            old.push_back(id);
    for (int id : old)
        RemoveChild(id);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_cols; ++c)
            if (CWnd* pane = GetPane(r, c))
                AddChild(IdFromRowCol(r, c), pane);
}

void CSplitterWnd::AfterChange(bool split)
{
    // Numbering comes before OnPanesChanged, so an override finds the panes under their new ids.
    NumberPanes();
    UpdateSplitBoxes();
    OnPanesChanged(split);
}

void CSplitterWnd::UpdateSplitBoxes()
{
    if (m_rowBox)
        m_rowBox->setVisible(m_rows < m_maxRows);
    if (m_colBox)
        m_colBox->setVisible(m_cols < m_maxCols);
}

void CSplitterWnd::CloseSmallRows()
{
    QSplitter* outer = Outer();
    if (!outer || m_rows <= 1)
        return;
    const QList<int> sizes = outer->sizes();
    // Closes at most one row for each call, starting from the end, because the indices and sizes
    // are out of date after DeleteRow. The floor of 1 lets a row collapsed to 0 close even when
    // the minimum is 0.
    for (int r = m_rows - 1; r >= 0; --r)
        if (r < sizes.size() && sizes[r] < std::max(m_minPane.cy, 1)) {
            DeleteRow(r);
            return;
        }
}

void CSplitterWnd::CloseSmallColumns(int fromRow)
{
    // A row that has left the outer splitter arrives as -1 and ends here. One row's widths speak
    // for the whole grid, as SyncColumns has already matched the others.
    QSplitter* line = RowSplitter(fromRow);
    if (!line || m_cols <= 1)
        return;
    const QList<int> sizes = line->sizes();
    for (int c = m_cols - 1; c >= 0; --c)
        if (c < sizes.size() && sizes[c] < std::max(m_minPane.cx, 1)) {
            DeleteColumn(c);
            return;
        }
}

} // namespace fw
