#pragma once

// A splitter: a grid of panes (rows of columns), each holding a view; the
// user drags the borders. Column borders move together in every row, as
// the original's single grid did.
//
// A static splitter keeps the grid it was made with. A dynamic one starts
// with one pane and lets the user split it, up to its maximum, by dragging
// a split box out of the corner: every new pane is another view of the
// first pane's class on the same document. Dragging a border to the edge,
// or until a pane is smaller than the minimum pane size, closes that pane's
// row or column again.

#include "framework/ui/Wnd.h"

#include <QPointer>

#include <vector>

class QSplitter;

namespace fw {

class CDocument;
class CView;
class SplitBox;
struct CRuntimeClass;

inline constexpr int AFX_IDW_PANE_FIRST = 0xE900;

class CSplitterWnd : public CWnd {
    FW_DECLARE_DYNCREATE(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;
    // Inside `parent` (a frame: its centre), `rows` x `cols` empty panes.
    bool CreateStatic(CWnd* parent, int rows, int cols, int id = AFX_IDW_PANE_FIRST);
    // Inside `parent`, one pane with a view of `viewClass` on `document`;
    // the user may split it into at most `maxRows` x `maxCols` panes of at
    // least `minPane`. Without split boxes only SplitRow and SplitColumn
    // split it.
    bool CreateDynamic(CWnd* parent, int maxRows, int maxCols, CSize minPane, const CRuntimeClass* viewClass,
                       CDocument* document, int id = AFX_IDW_PANE_FIRST, bool splitBoxes = true);
    bool CreateView(int row, int col, const CRuntimeClass* viewClass, CSize initialSize, CDocument* document);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_cols; }
    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int col, int ideal, int minimum);
    // Gives every pane but the last of each row and column its ideal size
    // (CreateView's initial size, SetRowInfo, SetColumnInfo) once the
    // splitter has room for them; the last takes the rest, and later what
    // the splitter gains or loses.
    void RecalcLayout();
    QSplitter* RowSplitter(int row) const;

    // --- dynamic splitting ---------------------------------------------------------
    bool IsDynamic() const { return m_dynamicClass != nullptr; }
    int GetMaxRowCount() const { return m_maxRows; }
    int GetMaxColumnCount() const { return m_maxCols; }
    CSize GetMinPaneSize() const { return m_minPane; }
    // A second row (column) below (right of) the first, which keeps
    // `before` pixels; false when the splitter is full or either pane
    // would be smaller than the minimum.
    bool SplitRow(int before);
    bool SplitColumn(int before);
    // Closes a row (column) and deletes its views; the panes after it move
    // up (left). The last row or column stays.
    void DeleteRow(int row);
    void DeleteColumn(int col);
    // The split boxes (for the user's drag); null without them.
    SplitBox* RowSplitBox() const { return m_rowBox; }
    SplitBox* ColumnSplitBox() const { return m_colBox; }

protected:
    // After the panes changed: a new split (`split`) or a closed row or
    // column. Panes that depend on where they stand arrange themselves here.
    virtual void OnPanesChanged(bool split) {}

private:
    class ResizeWatch;
    QSplitter* Outer() const;
    QSplitter* AddRowSplitter(int row);
    void SyncColumns(int fromRow);
    void ApplyIdealSizes();
    // Registers the panes under the ids of where they stand now.
    void NumberPanes();
    void ClosePane(CWnd* pane, CWnd* heir);
    void AfterChange(bool split);
    // A border was let go: rows or columns now under the minimum close.
    void CloseSmallRows();
    void CloseSmallColumns(int fromRow);
    void UpdateSplitBoxes();
    bool NewDynamicView(int row, int col, CDocument* document);

    int m_rows = 0;
    int m_cols = 0;
    int m_maxRows = 1;
    int m_maxCols = 1;
    CSize m_minPane;
    const CRuntimeClass* m_dynamicClass = nullptr;
    std::vector<int> m_rowIdeal;
    std::vector<int> m_colIdeal;
    // A pane and its widget: a pane whose widget went with its window
    // (a frame closing) is gone.
    struct Pane {
        CWnd* wnd = nullptr;
        QPointer<QWidget> widget;
    };
    std::vector<std::vector<Pane>> m_panes;
    bool m_syncing = false;
    bool m_layoutPending = false;
    QPointer<QSplitter> m_outer;
    SplitBox* m_rowBox = nullptr;  // owned by the widget
    SplitBox* m_colBox = nullptr;
    QPointer<QObject> m_resizeWatch; // owned by the widget, which may go first
};

} // namespace fw
