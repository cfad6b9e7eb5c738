// The edit and object commands of the graph-page view.

#include "docbase/graphpage/DrawObj.h"
#include "docbase/graphpage/DrawTool.h"
#include "docbase/graphpage/GraphPageClipboard.h"
#include "docview/graphpage/ZELGraphView.h"
#include "framework/core/Clipboard.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/Exceptions.h"
#include "framework/core/WindowPlacement.h"
#include "framework/ui/FrameWnd.h"

#include <algorithm>

// Shared test behind the copy, cut and delete commands. One object that refuses a requested
// operation refuses it for the whole selection, so a command never handles just part of it. The
// edit lock counts only when something is to be deleted; a locked page can still be copied from.
bool CZELGraphView::CanEditSelection(bool needDelete, bool needCopy) const
{
    // std::all_of is true for an empty range, so without this test an empty selection would enable
    // the commands.
    if (m_selection.empty())
        return false;
    const CZELGraphViewDoc* doc = GetDocument();
    if (needDelete && (!doc || doc->IsEditLocked()))
        return false;
    return std::all_of(m_selection.begin(), m_selection.end(), [&](CDrawObj* object) {
        return (!needDelete || object->CanDelete()) && (!needCopy || object->CanCopy());
    });
}

void CZELGraphView::OnEditSelectAll()
{
    if (CZELGraphViewDoc* doc = GetDocument()) {
        // Each object is added to the selection; without the `true` argument the next one would
        // replace it.
        for (CDrawObj* object : doc->GetObjects())
            Select(object, true);
    }
}

void CZELGraphView::OnUpdateEditSelectAll(fw::CCmdUI* ui)
{
    const CZELGraphViewDoc* doc = GetDocument();
    ui->Enable(doc && !doc->GetObjects().empty());
}

void CZELGraphView::OnEditClear()
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc)
        return;
    // Works on a copy because m_selection is cleared before the removal loop runs.
    const CDrawObjList doomed = m_selection;
    CDrawObjListHint hint(doomed);
    // The other views hear of the deletion while the objects are still in the document, so they
    // can still look at them when they react.
    doc->UpdateAllViews(nullptr, kHintDeletingList, &hint);
    for (CDrawObj* object : doomed)
        InvalObj(object);
    // Emptied before the first Remove(), so the selection holds no pointer to an object that is
    // going away.
    m_selection.clear();
    for (CDrawObj* object : doomed) {
        doc->RemoveObject(object);
        object->Remove();
    }
}

void CZELGraphView::OnUpdateEditClear(fw::CCmdUI* ui)
{
    ui->Enable(CanEditSelection(true, false));
}

void CZELGraphView::OnEditCopy()
{
    // A graph, a legend or a regression formula belongs to its page.
    if (!CanEditSelection(false, true))
        return;
    // The objects are stored as bytes before the clipboard is cleared. The clipboard keeps no
    // pointers to them, which lets OnEditCut delete the originals straight afterwards.
    const std::vector<uint8_t> bytes = StoreDrawObjects(m_selection);
    fw::IClipboard& clipboard = fw::Clipboard();
    clipboard.Clear();
    clipboard.SetData(fw::kZelAppMime, bytes);
}

void CZELGraphView::OnUpdateEditCopy(fw::CCmdUI* ui)
{
    ui->Enable(CanEditSelection(false, true));
}

void CZELGraphView::OnEditCut()
{
    // Both permissions are tested up front: OnEditCopy returns silently when an object refuses
    // copying, and OnEditClear would then delete what was never copied.
    if (!CanEditSelection(true, true))
        return;
    OnEditCopy();
    OnEditClear();
}

void CZELGraphView::OnUpdateEditCut(fw::CCmdUI* ui)
{
    ui->Enable(CanEditSelection(true, true));
}

void CZELGraphView::OnEditPaste()
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc || doc->IsEditLocked())
        return;
    // The old selection is dropped before the clipboard is read, so a paste that finds no usable
    // data also ends with nothing selected.
    InvalidateSelection();
    m_selection.clear();

    fw::IClipboard& clipboard = fw::Clipboard();
    const auto bytes = clipboard.GetData(fw::kZelAppMime);
    if (!bytes)
        return;  // foreign data would become an embedded object; there is no container for one
    CDrawObjList pasted;
    try {
        // Loading finishes before the first object is added, so an archive that fails halfway adds
        // nothing to the page.
        pasted = LoadDrawObjects(*bytes, doc);
    } catch (const std::exception& e) {
        // Damaged data pastes nothing; the user is told why.
        fw::ReportException(e);
        return;
    }
    const fw::CRect page = doc->GetPageRect();
    // The pasted objects become the new selection, and that list then serves as the hint telling
    // the views what to redraw.
    for (CDrawObj* object : pasted) {
        doc->AddObject(object);
        object->RecalcPosition(page);
        m_selection.push_back(object);
    }
    doc->SetModifiedFlag();
    CDrawObjListHint hint(m_selection);
    doc->UpdateAllViews(nullptr, kHintInvalidateList, &hint);
}

void CZELGraphView::OnUpdateEditPaste(fw::CCmdUI* ui)
{
    const CZELGraphViewDoc* doc = GetDocument();
    ui->Enable(doc && !doc->IsEditLocked() && fw::Clipboard().HasFormat(fw::kZelAppMime));
}

void CZELGraphView::OnUpdateAlwaysDisabled(fw::CCmdUI* ui)
{
    ui->Enable(false);
}

void CZELGraphView::OnDrawAreaLock()
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc || doc->IsEditLocked())
        return;
    // After the toggle, a newly locked page keeps the frame's show state, while an unlocked one
    // also returns the frame to its normal state.
    doc->SetAreaLock(!doc->IsAreaLocked());
    SetScrollSizes(doc->GetPageSize());
    if (doc->IsAreaLocked())
        ResizeFrameBy(doc->GetPageSize(), false);  // the frame fits the page, growing or shrinking
    else
        ResizeFrameToPage();
}

void CZELGraphView::ResizeFrameToPage()
{
    // The page is drawn by the view's own widget without scroll bars, so the
    // window that shows all of it is the page itself.
    if (const CZELGraphViewDoc* doc = GetDocument())
        ResizeFrameBy(doc->GetPageSize(), true);
}

void CZELGraphView::ResizeFrameBy(fw::CSize viewSize, bool normal)
{
    fw::CFrameWnd* frame = GetParentFrame();
    fw::WINDOWPLACEMENT wp;
    if (!frame || !frame->GetWindowPlacement(&wp))
        return;
    const fw::CRect client = GetClientRect();
    if (normal)
        wp.showCmd = fw::SW_SHOWNORMAL;
    // Only the right and bottom edges move, so the window keeps its position. For a wanted view
    // width of 800 and a client width of 640, the right edge moves by 160. Working with the
    // difference leaves borders and captions out of the sum.
    wp.rcNormalPosition.right += viewSize.cx - client.Width();
    wp.rcNormalPosition.bottom += viewSize.cy - client.Height();
    frame->SetWindowPlacement(&wp);
}

void CZELGraphView::OnUpdateDrawAreaLock(fw::CCmdUI* ui)
{
    const CZELGraphViewDoc* doc = GetDocument();
    ui->Enable(doc && !doc->IsEditLocked());
    ui->SetCheck(doc && doc->IsAreaLocked() ? 1 : 0);
}

void CZELGraphView::OnObjectProperties()
{
    // The current tool handles the properties; without one the command does nothing.
    if (CDrawTool* tool = CDrawTool::CurrentTool())
        tool->OnEditProperties(this);
}

void CZELGraphView::OnUpdateSingleSelection(fw::CCmdUI* ui)
{
    ui->Enable(m_selection.size() == 1);
}

void CZELGraphView::OnObjectResetSize()
{
    const CZELGraphViewDoc* doc = GetDocument();
    if (!doc || doc->IsEditLocked())
        return;
    // A copy is walked, so a change to m_selection during ResetSize() cannot disturb the loop.
    const CDrawObjList selection = m_selection;
    for (CDrawObj* object : selection)
        object->ResetSize();
}

void CZELGraphView::OnUpdateObjectResetSize(fw::CCmdUI* ui)
{
    const CZELGraphViewDoc* doc = GetDocument();
    ui->Enable(!m_selection.empty() && doc && !doc->IsEditLocked());
}

void CZELGraphView::OnObjectMoveToFront()
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc || doc->IsEditLocked() || m_selection.size() != 1)
        return;
    doc->MoveObject(m_selection.front(), true);
    // A new stacking order can change what covers what anywhere the object overlaps others, so the
    // whole view is redrawn.
    Invalidate(true);
}

void CZELGraphView::OnUpdateObjectMoveToFront(fw::CCmdUI* ui)
{
    const CZELGraphViewDoc* doc = GetDocument();
    // The end of the object list is the front of the stacking order; an object already there has
    // nowhere to go. The emptiness test must precede back().
    ui->Enable(doc && !doc->IsEditLocked() && m_selection.size() == 1 && !doc->GetObjects().empty() &&
               doc->GetObjects().back() != m_selection.front());
}

void CZELGraphView::OnObjectMoveToBack()
{
    CZELGraphViewDoc* doc = GetDocument();
    if (!doc || doc->IsEditLocked() || m_selection.size() != 1)
        return;
    doc->MoveObject(m_selection.front(), false);
    Invalidate(true);
}

void CZELGraphView::OnUpdateObjectMoveToBack(fw::CCmdUI* ui)
{
    const CZELGraphViewDoc* doc = GetDocument();
    // Mirror of the front test: the first object in the list is the rearmost one.
    ui->Enable(doc && !doc->IsEditLocked() && m_selection.size() == 1 && !doc->GetObjects().empty() &&
               doc->GetObjects().front() != m_selection.front());
}

void CZELGraphView::OnCancelEditCntr()
{
    CloseActiveItem();
    ReleaseCapture();
}
