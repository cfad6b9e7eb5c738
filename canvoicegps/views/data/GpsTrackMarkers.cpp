// The time marks on the GPS track: placed at their samples, selected with
// the marker tool, deleted with one level of undo, and the track's
// context menu.

#include "canvoicegps/views/data/GpsGraphView.h"

#include "chart/model/DrawMarker.h"
#include "chart/model/DrawMarkerList.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/LinearPlot.h"
#include "common/tank/DataTankObject.h"
#include "data/model/KivDataDoc.h"
#include "data/views/KivDataFrame.h"
#include "docbase/doc/UndoBuffer.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docview/controls/ContextMenus.h"
#include "docview/controls/ZELEdit.h"
#include "framework/core/Archive.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/Services.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/Menu.h"
#include "instrument/system/MarkerList.h"

#include <QLineEdit>

#include <cmath>

namespace {

// NaN stands for a missing value: no tank, or a sample outside 0 to count - 1. DrawMarkers passes
// -1 for a marker without a mark and relies on this.
double ValueAt(CDataTankObject* tank, int32_t sample)
{
    if (!tank || sample < 0 || sample >= tank->GetDataCount())
        return NAN;
    return tank->GetValue(sample);
}

} // namespace

// Builds the drawn markers afresh from the document's marks, so a selection held by the old ones
// is lost. The old list is emptied first, and without a document it stays empty.
void CGpsGraphView::RebuildMarkers()
{
    m_bMarkersChanged = true;
    m_markers->DeleteAll();
    CKivDataDoc* doc = GetDataDoc();
    if (!doc)
        return;
    CMarkerList& marks = doc->GetBoxArray().GetMarkers();
    for (fw::POSITION pos = marks.GetHeadPosition(); pos;)
        m_markers->AddTail(new CDrawGPSMarker(marks.GetNext(pos)));
}

void CGpsGraphView::DrawMarkers(fw::CDC& dc, const fw::CRect& plot)
{
    CGpsGraphDraw& draw = m_track.Draw();
    CGraphParamArray* series = draw.GetSeries(CGpsTrackPicture::kTrackSeries);
    CLinearPlot* linear = draw.GetSeriesPlot();
    // Without a series or plot no marker is placed, and m_bMarkersChanged stays as it was.
    if (!series || !linear)
        return;
    // Item 0 of the track series holds the x values and item 1 the y values, both indexed by
    // sample.
    CDataTankObject* xTank = series->GetItemTank(0);
    CDataTankObject* yTank = series->GetItemTank(1);
    const int saved = dc.SaveDC();
    // A clip rectangle excludes its right and bottom edges, hence the + 1: a plot from 0 to 399
    // needs a clip up to 400 to keep its last pixel. The clip is undone by RestoreDC below.
    dc.IntersectClipRect(plot.left, plot.top, plot.right + 1, plot.bottom + 1);
    for (fw::POSITION pos = m_markers->GetHeadPosition(); pos;) {
        CDrawMarker* marker = m_markers->GetNext(pos);
        const int32_t sample = marker->GetMark() ? marker->GetMark()->GetSampleIndex() : -1;
        const double x = ValueAt(xTank, sample);
        const double y = ValueAt(yTank, sample);
        int32_t dx = CDrawMarker::kNotPlaced;
        int32_t dy = CDrawMarker::kNotPlaced;
        if (std::isfinite(x) && std::isfinite(y))
            linear->DataToDevice(x, y, dx, dy, &draw.Record());
        // Set on each draw, also for a marker without a finite position, so that kNotPlaced
        // replaces a place left from an earlier draw.
        marker->SetPosition(dx, dy);
        marker->Draw(dc, plot);
        marker->DrawSelection(dc);
    }
    m_bMarkersChanged = false;
    dc.RestoreDC(saved);
}

// ---- the marker tool -------------------------------------------------------------------------------

void CGpsGraphView::SetMarkerMode(int32_t mode)
{
    if (mode == m_nMarkerMode)
        return;
    // Only leaving mode 0 repaints; switching the tool off, or from one tool to another, does not.
    if (m_nMarkerMode == 0)
        Invalidate();
    m_nMarkerMode = mode;
}

void CGpsGraphView::FollowMarkerMode(int32_t mode)
{
    // The mode is set first. The selection is then sent even if the mode was already the same.
    SetMarkerMode(mode);
    NotifyMarkersChanged();
}

// Mode 0 gives null, and the mouse handlers then do nothing further. They also accept null from
// FindTool.
CGpsGraphTool* CGpsGraphView::ActiveTool()
{
    return m_nMarkerMode == 0 ? nullptr : CGpsGraphTool::FindTool(m_nMarkerMode);
}

void CGpsGraphView::OnLButtonDown(unsigned flags, fw::CPoint point)
{
    // A click makes the track the page's active view, as in the lists.
    if (fw::CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
        frame->SetActiveView(this);
    SetFocus();
    if (CGpsGraphTool* tool = ActiveTool())
        tool->OnLButtonDown(*this, flags, point);
}

void CGpsGraphView::OnLButtonUp(unsigned flags, fw::CPoint point)
{
    if (CGpsGraphTool* tool = ActiveTool())
        tool->OnLButtonUp(*this, flags, point);
}

void CGpsGraphView::OnLButtonDblClk(unsigned flags, fw::CPoint point)
{
    if (CGpsGraphTool* tool = ActiveTool())
        tool->OnLButtonDblClk(*this, flags, point);
}

void CGpsGraphView::OnMouseMove(unsigned flags, fw::CPoint point)
{
    if (CGpsGraphTool* tool = ActiveTool())
        tool->OnMouseMove(*this, flags, point);
}

void CGpsGraphView::ShowRubberBand(const fw::CRect& band)
{
    // The band is kept for later drawing, and the repaint is asked for without erasing the
    // background, which limits flicker during a drag.
    m_rcBand = band;
    Invalidate(false);
}

// Receivers get a bare pointer to the marker list; the view keeps the ownership.
void CGpsGraphView::NotifyMarkersChanged()
{
    if (fw::CDocument* doc = GetDocument())
        doc->UpdateAllViews(this, kHintMarkerSelection, m_markers.get());
}

void CGpsGraphView::SelectMarkers(int left, int top, int right, int bottom, bool add)
{
    // Without add the old selection goes first, so a click on an empty spot clears it.
    if (!add)
        m_markers->ClearSelection();
    if (left == right && top == bottom)
        m_markers->SelectAt(fw::CPoint(left, top), add);
    else
    {
        // A drag may run up or to the left. From (80, 60) to (20, 10) it is normalised to left 20,
        // top 10, right 80, bottom 60 before the test.
        fw::CRect rect(left, top, right, bottom);
        rect.NormalizeRect();
        m_markers->SelectInRect(rect, add);
    }
    Invalidate(false);
    NotifyMarkersChanged();
}

void CGpsGraphView::HitMarker(int x, int y) { m_markers->ActivateAt(fw::CPoint(x, y)); }

// ---- deleting and undo -----------------------------------------------------------------------------

void CGpsGraphView::OnDeleteMarkers()
{
    // Checks the same conditions as OnUpdateDeleteMarkers, so a command that arrives without a
    // menu update is refused too.
    CKivDataDoc* doc = GetDataDoc();
    if (!doc || doc->IsEditLocked() || !m_markers->HasSelection())
        return;
    // The question comes before the snapshot, so any answer but yes leaves the markers and the
    // undo buffer as they were.
    if (m_markers->IsVoiceMarkerSelected()) {
        const fw::CString text("音声ファイルのマーカーは削除されません。\n\nこのまま続行しますか？");
        if (fw::Prompt().MessageBox(text, fw::MB_YESNO | fw::MB_ICONQUESTION, kMsgVoiceMarkers) != fw::IDYES)
            return;
    }
    // The snapshot must be taken while the selected markers are still in the list; after
    // DeleteSelected there would be nothing to bring back.
    SaveUndo();
    m_markers->DeleteSelected(doc->GetBoxArray().GetMarkers());
    m_bMarkersChanged = true;
    Invalidate(false);
    doc->SetModifiedFlag(true);
    // No sender is named, so this view receives the hint as well.
    doc->UpdateAllViews(nullptr, kHintMarkersChanged, nullptr);
}

void CGpsGraphView::OnUpdateDeleteMarkers(fw::CCmdUI* ui)
{
    CKivDataDoc* doc = GetDataDoc();
    ui->Enable(doc && !doc->IsEditLocked() && m_markers->HasSelection());
}

// The undo buffer belongs to the document and is shared, so both the owner window and the kind of
// snapshot must match before this view may use it.
bool CGpsGraphView::CanUndo() const
{
    CKivDataDoc* doc = GetDataDoc();
    return doc && doc->GetUndoBuffer().GetOwner() == GetSafeHwnd() &&
           doc->GetUndoBuffer().CanUndo(CUndoBuffer::kDataViewKind);
}

void CGpsGraphView::OnUpdateUndo(fw::CCmdUI* ui)
{
    CKivDataDoc* doc = GetDataDoc();
    if (!doc || doc->IsEditLocked()) {
        ui->Enable(false);
        return;
    }
    // A focused edit field takes precedence over the markers, in the same order as in OnEditUndo,
    // so the menu state matches what the command will do.
    if (CZELEdit* edit = FocusedEdit())
        ui->Enable(edit->Line() && edit->Line()->isUndoAvailable());
    else
        ui->Enable(CanUndo());
}

// The record is tagged with kUndoMarkers, which RestoreUndo reads and checks before it loads the
// markers that follow.
bool CGpsGraphView::WriteUndoRecord(fw::CMemFile& file)
{
    return CUndoBuffer::WriteRecord(file, kUndoMarkers, [this](fw::CArchive& ar) { m_markers->Serialize(ar); });
}

void CGpsGraphView::SaveUndo()
{
    CKivDataDoc* doc = GetDataDoc();
    std::unique_ptr<fw::CMemFile> file = CUndoBuffer::NewSnapshotFile();
    if (!doc || !file)
        return;
    // If the record cannot be written, the buffer is released instead of being given an incomplete
    // snapshot.
    if (WriteUndoRecord(*file))
        doc->GetUndoBuffer().SetSnapshot(GetSafeHwnd(), CUndoBuffer::kDataViewKind, std::move(file));
    else
        doc->GetUndoBuffer().Release(GetSafeHwnd());
}

// Replaces the drawn markers with those of the record and then writes them to the document's
// marks, so that both lists agree. The caller must have made sure that there is a document.
void CGpsGraphView::LoadMarkers(fw::CArchive& ar)
{
    m_bMarkersChanged = true;
    m_markers->DeleteAll();
    m_markers->Serialize(ar);
    m_markers->StoreMarkers(GetDataDoc()->GetBoxArray().GetMarkers());
}

void CGpsGraphView::RestoreUndo()
{
    CKivDataDoc* doc = GetDataDoc();
    fw::CMemFile* stored = doc ? doc->GetUndoBuffer().GetSnapshot() : nullptr;
    if (!stored)
        return;
    fw::CArchive ar(stored, fw::CArchive::load, 4096);
    int32_t kind = 0;
    ar >> kind;
    // A record of another kind is left alone, and the markers stay as they are.
    if (kind != kUndoMarkers)
        return;
    // The present markers are written out before LoadMarkers replaces them. This reverse record
    // becomes the new snapshot, so a second undo brings back the state before the first: after a
    // deletion, one undo restores the marks and the next deletes them again.
    std::unique_ptr<fw::CMemFile> reverse = CUndoBuffer::NewSnapshotFile();
    const bool reversed = reverse && WriteUndoRecord(*reverse);
    LoadMarkers(ar);
    if (reversed)
        doc->GetUndoBuffer().SetSnapshot(GetSafeHwnd(), CUndoBuffer::kDataViewKind, std::move(reverse));
    else
        doc->GetUndoBuffer().Release(GetSafeHwnd());
    Invalidate(false);
    doc->SetModifiedFlag(true);
    // This view has already loaded its markers and names itself as the sender. The others are told
    // of the new marks first and of the selection second, so the selection refers to marks they
    // already know.
    doc->UpdateAllViews(this, kHintMarkersChanged, nullptr);
    doc->UpdateAllViews(this, kHintMarkerSelection, m_markers.get());
}

void CGpsGraphView::OnEditUndo()
{
    if (CZELEdit* edit = FocusedEdit())
        edit->Undo();
    else if (CanUndo())
        RestoreUndo();
}

// ---- context menu ----------------------------------------------------------------------------------

void CGpsGraphView::BuildContextMenu(fw::CMenu& menu)
{
    menu.AppendMenu(fw::MF_STRING, fw::ID_EDIT_UNDO, "元に戻す(&U)");
    menu.AppendMenu(fw::MF_SEPARATOR);
    menu.AppendMenu(fw::MF_STRING, graphcmd::kShowMarkers, "マーカーの表示");
    menu.AppendMenu(fw::MF_SEPARATOR);
    menu.AppendMenu(fw::MF_STRING, graphcmd::kSelectMarkers, "マーカーの選択");
    menu.AppendMenu(fw::MF_STRING, graphcmd::kDeleteMarkers, "マーカーの削除");
}

void CGpsGraphView::OnContextMenu(fw::CWnd*, fw::CPoint point)
{
    fw::CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    BuildContextMenu(menu);
    const fw::CPoint at = appctl::ContextMenuPoint(*this, point);
    // With TPM_RETURNCMD the chosen id is returned and no command is sent, so it is dispatched
    // below. An id of 0 means the menu was closed without a choice.
    const unsigned id = menu.TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON | fw::TPM_RETURNCMD, at.x, at.y,
                                            appctl::TopLevelOwner(*this));
    // The marker display and tool commands belong to the frame.
    if (id != 0 && !OnCmdMsg(id, fw::CN_COMMAND, nullptr, nullptr))
        if (fw::CFrameWnd* frame = GetParentFrame())
            frame->OnCmdMsg(id, fw::CN_COMMAND, nullptr, nullptr);
}
