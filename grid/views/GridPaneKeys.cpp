// Keys of a pane and the in-cell editor's life: stepping the current cell,
// stretching the selection, typing that opens the editor, and storing or
// dropping what was typed.

#include "framework/ui/QtText.h"
#include "framework/ui/WndBridge.h"
#include "grid/model/PaneStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace {

// The cell after `c` inside `r`, along the rows (or down the columns).
CCellIndices StepInRange(CCellIndices c, const CCellRange& r, bool byRows, bool forward)
{
    // Leaving the range on one side continues on the next line, and leaving the last line wraps to
    // the first. In rows 2 to 3 and columns 1 to 2, stepping forward by rows goes from (2, 2) to
    // (3, 1), and from (3, 2) back to (2, 1).
    if (byRows) {
        if (forward) {
            if (++c.col > r.right) {
                c.col = r.left;
                if (++c.row > r.bottom)
                    c.row = r.top;
            }
        } else if (--c.col < r.left) {
            c.col = r.right;
            if (--c.row < r.top)
                c.row = r.bottom;
        }
    } else {
        if (forward) {
            if (++c.row > r.bottom) {
                c.row = r.top;
                if (++c.col > r.right)
                    c.col = r.left;
            }
        } else if (--c.row < r.top) {
            c.row = r.bottom;
            if (--c.col < r.left)
                c.col = r.right;
        }
    }
    return c;
}

bool IsSingleCell(const CCellRange& r)
{
    return r.IsValid() && r.top == r.bottom && r.left == r.right;
}

// Keys that start an edit when typed on a cell.
bool IsTypingKey(const QKeyEvent& e, unsigned vkCode)
{
    // Backspace and Delete open the editor although they have no printable character. Tab, Enter
    // and Escape may carry a control character as text, which isPrint turns down, so they stay
    // navigation keys.
    if (vkCode == vk::Back || vkCode == vk::Delete)
        return true;
    const char32_t first = fw::FirstCharacterOf(e.text());
    return first != 0 && QChar::isPrint(first);
}

} // namespace

// False means the key isn't handled, and HandleKey then offers it to the grid.
bool CZELGridPane::OnKey(unsigned key, unsigned, unsigned)
{
    if (!m_pStyle)
        return false;
    const CCellIndices old = m_current;
    const CCellRange oldSel = m_selection;
    // In a selection of several cells, Tab and Return walk the current cell around inside it.
    // Otherwise they move the current cell and stop at the grid's last column or row.
    const bool multi = m_selection.IsValid() && !IsSingleCell(m_selection);
    const int32_t lastCol = std::max(ColumnCount() - 1, 0);
    const int32_t lastRow = std::max(RowCount() - 1, 0);
    CCellIndices next = m_current;
    if (!(m_nKeyState & 1)) {
        switch (key) {
        case vk::Tab:
            if (multi)
                next = StepInRange(next, m_selection, true, true);
            else
                next.col = std::min(next.col + 1, lastCol);
            break;
        case vk::Return:
            if (multi)
                next = StepInRange(next, m_selection, false, true);
            else
                next.row = std::min(next.row + 1, lastRow);
            break;
        case vk::Left: next.col = std::max(next.col - 1, 0); break;
        case vk::Up: next.row = std::max(next.row - 1, 0); break;
        case vk::Right: next.col = std::min(next.col + 1, lastCol); break;
        case vk::Down: next.row = std::min(next.row + 1, lastRow); break;
        default: return false;
        }
    } else {
        CCellRange sel = m_selection.IsValid() ? m_selection : CCellRange::Cell(m_current);
        switch (key) {
        case vk::Return:
        case vk::Tab:
            // With no block to walk back through, Shift+Tab and Shift+Return are left to the grid.
            if (!multi)
                return false;
            next = StepInRange(next, m_selection, key == vk::Tab, false);
            break;
        // The current cell is the fixed end and the opposite edge moves. With the current cell in
        // column 3, a selection of 3 to 5 shrinks to 3 to 4, while one of 1 to 3 grows to 0 to 3.
        // m_end follows the moving edge, and the other arrows work the same way.
        case vk::Left:
            if (m_current.col == sel.left)
                m_end.col = sel.right = std::max(sel.right - 1, 0);
            else
                m_end.col = sel.left = std::max(sel.left - 1, 0);
            break;
        case vk::Right:
            if (m_current.col == sel.right)
                m_end.col = sel.left = std::min(sel.left + 1, lastCol);
            else
                m_end.col = sel.right = std::min(sel.right + 1, lastCol);
            break;
        case vk::Up:
            if (m_current.row == sel.top)
                m_end.row = sel.bottom = std::max(sel.bottom - 1, 0);
            else
                m_end.row = sel.top = std::max(sel.top - 1, 0);
            break;
        case vk::Down:
            if (m_current.row == sel.bottom)
                m_end.row = sel.top = std::min(sel.top + 1, lastRow);
            else
                m_end.row = sel.bottom = std::min(sel.bottom + 1, lastRow);
            break;
        default: return false;
        }
        // Stretching ends here, because the current cell hasn't moved. Shift+Tab and Shift+Return
        // go on to the common code below, which moves it.
        if (key != vk::Return && key != vk::Tab) {
            SelectRangeAndNotify(sel, m_nKeyState & 1);
            KeepCurrentVisible(key);
            return true;
        }
    }
    if (next != old) {
        SetCurrentCell(next);
        CCellRange range;
        if (GetCurrentRange(range)) {
            // The selection follows the current cell, except while Tab or Return walks through a
            // block. Then the block is kept, and just the cell left and the cell entered are
            // repainted. The selection from before the move decides this.
            if (IsSingleCell(oldSel) || (key != vk::Return && key != vk::Tab)) {
                SetSelectionRange(range, true);
                NotifyParent(WM_GRID_SELCHANGE, 0);
            } else {
                InvalidateCell(old);
            }
            InvalidateRange(range);
        }
        RepaintNow();
    }
    // KeepCurrentVisible looks at m_end, so it has to be brought back to the current cell first.
    // This also runs when the cell was already at the grid's edge, so pressing the key there
    // brings a cell scrolled out of sight back into view.
    m_end = m_current;
    KeepCurrentVisible(key);
    return true;
}

bool CZELGridPane::OnCtrlKey(unsigned key, unsigned, unsigned)
{
    if (!m_pStyle || (key != vk::Left && key != vk::Right && key != vk::Up && key != vk::Down))
        return false;
    const int32_t lastCol = std::max(ColumnCount() - 1, 0);
    const int32_t lastRow = std::max(RowCount() - 1, 0);
    CCellIndices edge = m_current;
    switch (key) {
    case vk::Left: edge.col = 0; break;
    case vk::Up: edge.row = 0; break;
    case vk::Right: edge.col = lastCol; break;
    default: edge.row = lastRow; break;
    }
    if (m_nKeyState & 1) {
        CCellRange sel = m_selection.IsValid() ? m_selection : CCellRange::Cell(m_current);
        // If the current cell lies on an edge of the selection, the range is rebuilt from that
        // cell. With the current cell in column 3 and columns 3 to 5 selected, Ctrl+Shift+Left
        // gives 0 to 3. If it lies strictly inside, say column 4 of 2 to 6, the far edge stays and
        // the result is 0 to 6.
        const bool colEdge = m_current.col == sel.left || m_current.col == sel.right;
        const bool rowEdge = m_current.row == sel.top || m_current.row == sel.bottom;
        switch (key) {
        case vk::Left:
            sel.left = 0;
            if (colEdge)
                sel.right = m_current.col;
            m_end.col = 0;
            break;
        case vk::Right:
            sel.right = lastCol;
            if (colEdge)
                sel.left = m_current.col;
            m_end.col = lastCol;
            break;
        case vk::Up:
            sel.top = 0;
            if (rowEdge)
                sel.bottom = m_current.row;
            m_end.row = 0;
            break;
        default:
            sel.bottom = lastRow;
            if (rowEdge)
                sel.top = m_current.row;
            m_end.row = lastRow;
            break;
        }
        SelectRangeAndNotify(sel, 3);
        // The view follows the moved end of the selection, as the current cell stays where it was.
        if (GetCellPosition(m_end.row, m_end.col) != 0)
            EnsureVisible(m_end.row, m_end.col, true);
        return true;
    }
    // Already at the edge: the key still counts as handled, so HandleKey doesn't pass it on to the
    // grid.
    if (edge == m_current)
        return true;
    const CCellIndices old = m_current;
    SetCurrentCell(edge);
    SetSelectionRange(CCellRange::Cell(edge), true);
    NotifyParent(WM_GRID_SELCHANGE, 0);
    InvalidateCell(old);
    InvalidateCell(edge);
    RepaintNow();
    if (GetCellPosition(edge.row, edge.col) != 0)
        EnsureVisible(edge.row, edge.col, true);
    return true;
}

void CZELGridPane::KeepCurrentVisible(unsigned key)
{
    // The cell tested is m_end, the end that moves while a selection is stretched, so callers must
    // set it beforehand. For a plain move it equals the current cell.
    const int pos = GetCellPosition(m_end.row, m_end.col);
    if (pos == 0)
        return;
    if (key == vk::Shift || key == vk::Prior || key == vk::Next || key == vk::End || key == vk::Home)
        return;
    int32_t visCols = 0;
    int32_t visRows = 0;
    GetVisibleCounts(visCols, visRows);
    const int32_t top = std::max(m_nTopRow, 0);
    const int32_t left = std::max(m_nLeftCol, 0);
    const bool shift = (m_nKeyState & 1) != 0;
    const bool justAbove = m_end.row == top - 1;
    // Two rows count as just below, since the last visible row may be cut off. With top row 10 and
    // 5 visible rows, these are rows 14 and 15. A cell this close needs a scroll of one line, and
    // one further off is brought in by EnsureVisible.
    const bool justBelow = m_end.row == top + visRows - 1 || m_end.row == top + visRows;
    const bool justLeft = m_end.col == left - 1;
    const bool justRight = m_end.col == left + visCols - 1 || m_end.col == left + visCols;
    if (key == vk::Tab) {
        if (shift ? justLeft : ((pos & kCellRight) && justRight))
            NotifyParent(WM_GRID_SCROLLLINE, shift ? kScrollLeft : kScrollRight);
        else
            EnsureVisible(m_end.row, m_end.col, true);
        return;
    }
    if (key == vk::Return) {
        if (shift ? justAbove : ((pos & kCellBelow) && justBelow))
            NotifyParent(WM_GRID_SCROLLLINE, shift ? kScrollUp : kScrollDown);
        else
            EnsureVisible(m_end.row, m_end.col, true);
        return;
    }
    bool asked = false;
    bool far = false;
    if (pos & kCellAbove) {
        // The cast to void gives both branches of the conditional the same type, as NotifyParent
        // returns nothing. An end that is too far off in one direction sets `far`, and
        // EnsureVisible then settles both directions at the end.
        justAbove ? NotifyParent(WM_GRID_SCROLLLINE, kScrollUp) : void(far = true);
        asked = true;
    } else if (pos & kCellBelow) {
        justBelow ? NotifyParent(WM_GRID_SCROLLLINE, kScrollDown) : void(far = true);
        asked = true;
    }
    if (pos & kCellLeft) {
        justLeft ? NotifyParent(WM_GRID_SCROLLLINE, kScrollLeft) : void(far = true);
        asked = true;
    } else if (pos & kCellRight) {
        justRight ? NotifyParent(WM_GRID_SCROLLLINE, kScrollRight) : void(far = true);
        asked = true;
    }
    if (far || !asked)
        EnsureVisible(m_end.row, m_end.col, true);
}

void CZELGridPane::OnKeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    // Keys reach the pane through PreTranslateKey, which knows the modifiers.
}

bool CZELGridPane::PreTranslateKey(QKeyEvent* event)
{
    // While an edit is open, keys must reach the editor, so none are taken here.
    if (!m_pStyle || m_bEditing)
        return false;
    const unsigned key = fw::VirtualKeyOf(event->key());
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    // With Ctrl held a key is a command, even if its text could be printed.
    if (!ctrl && IsTypingKey(*event, key)) {
        const unsigned ch = key == vk::Back || key == vk::Delete ? 0 : fw::FirstCharacterOf(event->text());
        // The event belongs to Qt and is valid just during this call. It is published for the time
        // the editor is being created, when TypedKey can return it, and has to be cleared right
        // after.
        m_pTypedKey = event;
        StartEditByKey(ch, key);
        m_pTypedKey = nullptr;
        // An earlier Shift selection may have left m_end on another cell, and the view must follow
        // the cell being edited.
        m_end = m_current;
        // The key, not its character: a character's code can be a
        // navigation key's ('!' is Page Up's), which leaves the view alone.
        KeepCurrentVisible(key);
        return true;
    }
    if (!key)
        return false;
    HandleKey(key, shift, ctrl);
    return true;
}

void CZELGridPane::HandleKey(unsigned key, bool shift, bool ctrl)
{
    const bool single = m_pStyle && (m_pStyle->m_nSelFlags & kSelectSingle);
    // In a pane that selects a single cell both modifiers are dropped from the state, so
    // Shift+Right acts as Right. The choice of handler and the call to the grid still use the real
    // modifiers. The state is reset before the grid is asked, so it can't leak into later input.
    m_nKeyState = single ? 0 : (shift ? 1 : 0) | (ctrl ? 2 : 0);
    const bool handled = ctrl ? OnCtrlKey(key, 1, 0) : OnKey(key, 1, 0);
    m_nKeyState = 0;
    if (!handled && m_pGrid)
        m_pGrid->HandleKey(key, shift, ctrl);
}

void CZELGridPane::OnInputMethod(QInputMethodEvent* event)
{
    if (!m_bEditing) {
        // An input method can send events without text, and these must not open an editor.
        if (event->preeditString().isEmpty() && event->commitString().isEmpty())
            return;
        // The editor opens without a character, since the composed text reaches it through the
        // event delivered below.
        if (!StartEditByKey(0, 0))
            return;
    }
    if (m_pEditor)
        m_pEditor->DeliverInputMethod(event);
}

fw::CRect CZELGridPane::InputMethodRect() const
{
    if (!m_pStyle || !m_current.IsValid())
        return fw::CRect();
    return GetCellRect(CCellRange::Cell(m_current));
}

// --- in-cell editing -----------------------------------------------------------------------------

bool CZELGridPane::GetEditRect(fw::CRect& rect)
{
    // This does more than compute a rectangle: on success it marks the pane as editing, keeps the
    // cell's text and tells the owner, all before an editor exists. A caller that then fails to
    // create one must call CloseEditor to undo it.
    if (!m_pStyle || m_pStyle->m_bReadOnly || !m_current.IsValid())
        return false;
    fw::CString text;
    if (!GetEditText(m_current.row, m_current.col, text))
        return false;
    m_bEditing = true;
    m_strEdit = text;
    const fw::CRect cell = GetCellRect(CCellRange::Cell(m_current));
    // The left and top are moved in by one pixel and the other sides stay, so a cell of (40, 20,
    // 100, 40) gives (41, 21, 100, 40). MoveEditorWithCells uses the same inset, and the two have
    // to agree.
    rect = fw::CRect(cell.left + 1, cell.top + 1, cell.right, cell.bottom);
    OnEditorOpened();
    return true;
}

bool CZELGridPane::StartEditByKey(unsigned ch, unsigned key)
{
    fw::CRect rect;
    if (!GetEditRect(rect))
        return false;
    // The text passed is empty, so typing replaces the cell's content, while StartEditByMouse
    // hands over the existing text to be changed.
    m_pEditor.reset(CreateEditorByKey(rect, fw::CString(), ch, key));
    if (!m_pEditor) {
        CloseEditor();
        return false;
    }
    return true;
}

bool CZELGridPane::StartEditByMouse(int x, int y)
{
    fw::CRect rect;
    if (!GetEditRect(rect))
        return false;
    QPoint global(x, y);
    if (QWidget* w = Widget())
        global = w->mapToGlobal(global);
    m_pEditor.reset(CreateEditorByMouse(rect, m_strEdit, fw::CPoint(global.x(), global.y())));
    if (!m_pEditor) {
        CloseEditor();
        return false;
    }
    return true;
}

CZELGridRichWnd* CZELGridPane::CreateEditorByMouse(const fw::CRect& rect, const fw::CString& text, fw::CPoint)
{
    auto editor = std::make_unique<CZELGridRichWnd>();
    editor->CreateForMouse(this, rect, text, 0);
    // The raw pointer carries ownership: the caller puts it straight into m_pEditor. An override
    // must likewise return an object that m_pEditor may own, or null if no editor can be made.
    return editor.release();
}

CZELGridRichWnd* CZELGridPane::CreateEditorByKey(const fw::CRect& rect, const fw::CString& text, unsigned ch,
                                                 unsigned key)
{
    auto editor = std::make_unique<CZELGridRichWnd>();
    editor->CreateForKey(this, rect, text, ch, key, 0);
    return editor.release();
}

// True means no edit is open any more. False means that the key doesn't end an edit or that the
// owner refused the text. Key 0 stands for an end without a key, such as a mouse press.
bool CZELGridPane::EndEdit(unsigned key)
{
    if (!m_bEditing || !m_pEditor) {
        if (m_bEditing)
            CloseEditor();
        return true;
    }
    if (key == vk::Escape) {
        CloseEditor();
        return true;
    }
    const bool storing = key == 0 || key == vk::Tab || key == vk::Return || key == vk::Prior || key == vk::Next
                         || key == vk::End || key == vk::Home || key == vk::Left || key == vk::Up || key == vk::Right
                         || key == vk::Down;
    if (!storing)
        return false;
    const fw::CString text = m_pEditor->GetText();
    // Storing can move the focus, for example if the owner shows a message, and the editor must
    // not end the edit a second time because of it. It is switched on again below if the editor
    // stays open.
    m_pEditor->SetEndOnKillFocus(false);
    NotifyGrid(kChangeEdit, 0);
    if (SetCellText(m_current.row, m_current.col, text)) {
        // Read before CloseEditor, which gives the editor away. The key then acts on the pane, so
        // Return stores the text and moves down.
        const bool shift = m_pEditor->LastKeyHadShift();
        CloseEditor();
        if (key)
            HandleKey(key, shift, false);
        return true;
    }
    // After a refused key the editor stays open so the text can be corrected; the pointer is
    // checked again because SetCellText may have closed it. Without a key the editor closes and
    // the text is dropped.
    if (key) {
        if (m_pEditor)
            m_pEditor->SetEndOnKillFocus(true);
    } else {
        CloseEditor();
    }
    return false;
}

void CZELGridPane::CloseEditor()
{
    const bool wasEditing = m_bEditing;
    // Cleared before the focus moves, because OnSetFocus would otherwise treat the edit as still
    // open.
    m_bEditing = false;
    if (m_pEditor) {
        const bool hadFocus = m_pEditor->HasKeyboardFocus();
        // The editor is disposed of later, since this can run from within its own key or focus
        // handling. Whether it had the focus is asked first, and the pane takes the focus back
        // just in that case, so a click into another window keeps it there.
        CZELGridRichWnd::DisposeLater(m_pEditor.release());
        if (hadFocus)
            if (QWidget* w = Widget())
                w->setFocus();
    }
    InvalidateCell(m_current);
    if (wasEditing)
        OnEditorClosed();
}

void CZELGridPane::MoveEditorWithCells(int32_t, int32_t)
{
    if (!m_pEditor)
        return;
    const fw::CRect cell = GetCellRect(CCellRange::Cell(m_current));
    m_pEditor->MoveInPane(fw::CRect(cell.left + 1, cell.top + 1, cell.right, cell.bottom));
}
