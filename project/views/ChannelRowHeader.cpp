// The merged row-header cells of the channel pages: a control unit's name
// spans all its channels' rows, a unit's name the rows of its channels;
// and their corner, whose captions span the columns they head.

#include "project/views/ProjectBaseView.h"

#include "framework/core/DC.h"
#include "framework/core/Gdi.h"
#include "grid/model/DrawCell.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/unit/KivUnit.h"
#include "grid/views/GridPane.h"
#include "grid/views/SpredView.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/pages/PageDrawing.h"

#include <algorithm>

namespace {

constexpr fw::COLORREF kBlack = fw::RGB(0, 0, 0);
constexpr fw::COLORREF kGrey = fw::RGB(128, 128, 128);

} // namespace

void CProjectBaseView::DrawCellBottomLine(CZELDrawCell& cell, fw::COLORREF color, int width)
{
    fw::CDC* dc = cell.m_pDC;
    if (!dc)
        return;
    // The grid draws a row's lower boundary at the top of the row below,
    // just outside the cell: a separator goes onto that line, so that each
    // boundary stays one line.
    const fw::CRect& c = cell.m_rcCell;
    if (width < 2) {
        // The crossing with the column's own left line keeps that line.
        fw::CPen pen(fw::PS_SOLID, 0, color);
        fw::CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(c.left + 1, c.bottom);
        dc->LineTo(c.right, c.bottom);
        dc->SelectObject(old);
        return;
    }
    // A wider line grows upward into the cell; on paper one page unit
    // already stands out from the grid's hairlines.
    // A brush leaves the context's background colour to the cells drawn
    // after this one.
    const int into = dc->IsPrinting() ? 0 : width - 1;
    fw::CBrush brush(color);
    dc->FillRect(fw::CRect(c.left, c.bottom - into, c.right, c.bottom + 1), &brush);
}

void CProjectBaseView::DrawBoxEndLine(CZELDrawCell& cell) { DrawCellBottomLine(cell, kBlack, kBoxLineWidth); }

bool CProjectBaseView::IsLastChannelOfBox(int32_t row) const
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || row < 0 || row >= doc->GetBoxArray().GetMapSize())
        return false;
    const tagBOXCH entry = doc->GetBoxArray().GetMapEntry(row);
    const CBoxPropaty* box = doc->GetBoxArray().GetBox(entry.box);
    if (!box)
        return false;
    // Outputs follow the control unit's inputs in its channel list.
    if (row >= doc->GetBoxArray().GetMeasuringCount())
        return entry.ch + 1 == box->GetInputCount() + box->GetOutputCount();
    return entry.ch + 1 == box->GetInputCount();
}

void CProjectBaseView::DrawSystemChannelSheetCell(CZELDrawCell& cell)
{
    fw::CString text;
    if (!GetSheetText(text, cell.m_nCol, cell.m_nRow, 1))
        return;
    DrawSheetCellText(cell, text);
    if (IsLastChannelOfBox(cell.m_nRow))
        DrawBoxEndLine(cell);
}

void CProjectBaseView::DrawSheetCellText(CZELDrawCell& cell, const fw::CString& text)
{
    // The cell's own format carries the page's colours (blue SET, grey
    // settings that cannot change, red values the unit does not accept);
    // a printed page keeps the plain text.
    if (cell.m_pDC && cell.m_pDC->IsPrinting())
        cell.DrawText(text);
    else
        cell.DrawText(text, &cell.m_format);
}

void CProjectBaseView::DrawChannelRowHeaderCell(CZELDrawCell& cell, int inBox, int boxChannels, int inUnit,
                                                int perUnit, bool mergeUnit, int kindOffset)
{
    if (!cell.m_pDC)
        return;
    fw::CString text;
    GetRowHeaderText(text, cell.m_nCol, cell.m_nRow, 1);
    const int kind = cell.m_nCol + kindOffset;
    RowGroupPlace place;
    place.lastInBox = inBox + 1 == boxChannels;
    place.merged = kind == 1 || (kind == 2 && mergeUnit);
    if (place.merged) {
        place.position = kind == 1 ? inBox : inUnit;
        place.size = std::max(kind == 1 ? boxChannels : perUnit, 1);
    }
    DrawGroupedRowHeaderCell(cell, text, place, m_rcPrintCells.Height());
}

void CProjectBaseView::DrawGroupedRowHeaderCell(CZELDrawCell& cell, const fw::CString& text,
                                                const RowGroupPlace& place, int32_t printHeight)
{
    fw::CDC* dc = cell.m_pDC;
    if (!dc)
        return;
    WhitenForPrint(cell);
    const bool printing = dc->IsPrinting();
    if (!place.merged) {
        cell.DrawText(text);
        if (place.lastInBox)
            DrawBoxEndLine(cell);
        else if (!printing)
            DrawCellBottomLine(cell, kGrey, 0);
        return;
    }
    prjpage::DrawUprightGroupLabel(cell, text, place.position, place.size, printHeight);
    if (place.lastInBox)
        DrawBoxEndLine(cell);
    else if (place.position + 1 == place.size)
        DrawCellBottomLine(cell, kBlack, 0);
}

void CProjectBaseView::DrawSystemChannelRowHeaderCell(CZELDrawCell& cell, int32_t rowOffset, int kindOffset)
{
    CKIV5980Doc* doc = GetProjectDoc();
    const CBoxArray* system = doc ? &doc->GetBoxArray() : nullptr;
    const int32_t row = cell.m_nRow + rowOffset;
    const CBoxPropaty* box = nullptr;
    tagBOXCH entry{};
    if (system && row >= 0 && row < system->GetMapSize()) {
        entry = system->GetMapEntry(row);
        box = system->GetBox(entry.box);
    }
    if (!box) {
        CProjectBaseView::DrawRowHeaderCell(cell);
        return;
    }
    // A control unit numbers its input channels first, then its outputs;
    // each unit's channels count on from the unit's first channel (1-based).
    const bool output = row >= system->GetMeasuringCount();
    const int inBox = output ? entry.ch - box->GetInputCount() : entry.ch;
    const int boxChannels = output ? box->GetOutputCount() : box->GetInputCount();
    const tagBOXCH ref = box->GetChannelRef(entry.ch);
    const CKivUnit* unit = box->GetMeter() ? box->GetMeter()->GetUnit(ref.box) : nullptr;
    const int inUnit = unit ? ref.ch - (unit->GetFirstChannel() - 1) : ref.ch % kChannelsPerUnit;
    const int perUnit = unit ? unit->GetChannelCount() : kChannelsPerUnit;
    DrawChannelRowHeaderCell(cell, inBox, boxChannels, inUnit, perUnit, true, kindOffset);
}

void CProjectBaseView::DrawChannelCornerCell(CZELDrawCell& cell, prjpage::CornerForm form)
{
    const CZELGridPane* pane = GetGrid()->GetPane(kIndexCorner);
    if (!pane || !cell.m_pDC) {
        CProjectBaseView::DrawTagCell(cell);
        return;
    }
    prjpage::DrawChannelCorner(cell, pane, GetGrid()->GetHeaderSize().cx, form);
}
