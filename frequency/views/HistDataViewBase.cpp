/*
 * Gives the frequency tables their common behaviour on top of the document table view: update
 * hints become redraws or frame refreshes, a style is adjusted before the grid gets it, and the
 * edit lock is toggled in the document and mirrored in the frame's title field. Document and frame
 * are looked up by cast at each use, and either may be absent.
 */
#include "docbase/resources/GraphCommandIds.h"
#include "common/resources/UpdateHintIds.h"
#include "frequency/views/HistDataViewBase.h"

#include "docview/controls/ContextMenus.h"
#include "framework/core/DC.h"
#include "framework/ui/CmdUI.h"
#include "frequency/document/HistDoc.h"
#include "frequency/views/HistFrame.h"
#include "frequency/views/HistViewIds.h"
#include "grid/model/GridColors.h"
#include "grid/model/GridStyle.h"
#include "grid/model/TableFont.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridTextFit.h"

#include <algorithm>

FW_IMPLEMENT_DYNAMIC(CHistDataViewBase, CDocTableView)

using namespace histview;

FW_BEGIN_COMMANDS(CHistDataViewBase, CDocTableView)
    FW_ON_COMMAND(graphcmd::kEditLock, &CHistDataViewBase::OnEditLock)
    FW_ON_UPDATE(graphcmd::kEditLock, &CHistDataViewBase::OnUpdateEditLock)
FW_END_COMMANDS

CHistDataViewBase::CHistDataViewBase() = default;

CHistDataViewBase::~CHistDataViewBase() = default;

CHistDoc* CHistDataViewBase::GetHistDoc() const { return dynamic_cast<CHistDoc*>(GetDocument()); }

CHistFrame* CHistDataViewBase::GetHistFrame() const { return dynamic_cast<CHistFrame*>(GetParentFrame()); }

void CHistDataViewBase::SetGridStyle(CZELGridStyle* style)
{
    if (style) {
        // The pane colours, font and captions are written into the caller's style itself before
        // the base class takes it, so they replace what a document's layout held.
        for (int pane = kPaneCorner; pane <= kPaneSheet; ++pane)
            style->GetPane(pane).m_crBack = kGridButtonFaceColor;
        // The same cell font and captions as every other table, whatever
        // the file stored.
        UseTableFont(*style);
        UseTableCaptions(*style);
    }
    CZELSpredView::SetGridStyle(style);
}

void CHistDataViewBase::FitColumnsToTexts()
{
    if (CZELViewGrid* grid = GetGrid())
        gridfit::FitSheetColumnsToTexts(*grid);
}

void CHistDataViewBase::GetFrameLines(std::vector<fw::CString>& lines, char sep)
{
    fw::CString info;
    if (CHistFrame* frame = GetHistFrame())
        frame->GetInfoText(info, sep);
    // A line is added even without a frame, then an empty one, so the number of lines does not
    // depend on the frame.
    lines.push_back(info);
}

// ---- view ------------------------------------------------------------------------------------

void CHistDataViewBase::OnUpdate(fw::CView*, intptr_t hint, fw::CObject*)
{
    CZELViewGrid* grid = GetGrid();
    switch (hint) {
    case kHintRepaint:
        Invalidate();
        if (grid && grid->GetStyle())
            grid->RedrawPanes();
        break;
    case kHintFrameTextsChanged:
        // A visible view lets the frame refresh its title field and times; a hidden one redraws
        // its own panes instead.
        if (CHistFrame* frame = GetHistFrame(); frame && Widget() && Widget()->isVisible()) {
            frame->UpdateTitleField();
            frame->UpdateTimes();
        } else if (grid && grid->GetStyle()) {
            grid->RedrawPanes();
        }
        break;
    case kHintDataChanged:
        if (grid && grid->GetStyle())
            grid->RedrawPanes();
        break;
    case kHintPaneMetrics:
        if (grid)
            grid->ResetPaneMetrics();
        break;
    default:
        break;
    }
}

int CHistDataViewBase::GetPrintPageCount(fw::CDC& dc)
{
    // An empty grid gives 0 as its last row and column rather than -1.
    const int32_t lastRow = std::max(SheetRowCount() - 1, 0);
    const int32_t lastCol = std::max(SheetColumnCount() - 1, 0);
    return GetGrid()->CountPrintPages(dc, m_rcPrint, true, lastRow, lastCol, s_bPrintAcrossFirst);
}

void CHistDataViewBase::OnContextMenu(fw::CWnd*, fw::CPoint point)
{
    if (m_nContextMenuId > 0)
        appctl::TrackControlMenu(static_cast<unsigned>(m_nContextMenuId), *this, point);
}

void CHistDataViewBase::OnEditLock()
{
    CHistDoc* doc = GetHistDoc();
    if (!doc)
        return;
    doc->ToggleEditLock();
    // The lock is read back after the toggle, so the title field follows the state the document
    // really took. Toggling also marks the document as modified.
    if (CHistFrame* frame = GetHistFrame())
        frame->Bar().SetTitleReadOnly(doc->IsEditLocked());
    doc->SetModifiedFlag(true);
}

void CHistDataViewBase::OnUpdateEditLock(fw::CCmdUI* ui)
{
    CHistDoc* doc = GetHistDoc();
    ui->Enable(true);
    ui->SetCheck(doc && doc->IsEditLocked() ? 1 : 0);
}

