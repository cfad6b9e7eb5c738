/*
 * Shows the document's used-tank list as a sheet, one tank per column. The list pointer is taken
 * once, at the initial update, and the column lookup, the page table and the used-row search all
 * go through it; while it is null they answer null or 0. Editing, pasting, undo and the selection
 * also depend on no measurement running on the document.
 */
#include "project/views/PrjDataView.h"

#include "common/tank/DataTankList.h"
#include "common/tank/TankExtremes.h"
#include "common/tank/ZELDataPoter.h"
#include "project/model/KIV5980Doc.h"

#include <algorithm>
#include <cmath>

FW_IMPLEMENT_DYNAMIC(CPrjDataView, CProjectBaseView)

CPrjDataView::CPrjDataView() = default;

void CPrjDataView::OnInitialUpdate()
{
    CProjectBaseView::OnInitialUpdate();
    if (CKIV5980Doc* doc = GetProjectDoc())
        m_pChannels = &doc->GetUseTanks();
    SetGridStyle(GetPageStyle());
}

CDataTankObject* CPrjDataView::GetColumnTank(int32_t col)
{
    if (!m_pChannels || col < 0 || col >= m_pChannels->GetSize())
        return nullptr;
    return m_pChannels->GetObjectAt(col);
}

CDataTankList* CPrjDataView::GetPageTable() { return m_pChannels; }

int32_t CPrjDataView::GetLastUsedRow(int32_t firstCol, int32_t lastCol)
{
    if (!m_pChannels)
        return 0;
    // A negative last column means up to kLastChannelColumn; the list size still ends the loop
    // earlier.
    const int32_t last = lastCol < 0 ? kLastChannelColumn : lastCol;
    int32_t used = 0;
    // Each tank is read from its end down to its last valid value, as
    // numbers: no cell text is made.
    for (int32_t col = std::max(firstCol, 0); col <= last && col < m_pChannels->GetSize(); ++col) {
        CDataTankObject* tank = m_pChannels->GetObjectAt(col);
        if (!tank)
            continue;
        // Only rows beyond the best one so far are read: with used at 40, a tank of 100 values is
        // tried from 99 down to 41. Row 0 is never tested, so an empty tank and one with a single
        // value both leave 0.
        for (int32_t i = tank->GetDataCount() - 1; i > used; --i) {
            const double v = tank->GetValue(i);
            if (std::isfinite(v)) {
                used = i;
                break;
            }
        }
    }
    return used;
}

bool CPrjDataView::CanEdit() const { return CProjectBaseView::CanEdit() && !IsMeasuringNow(); }

bool CPrjDataView::CanPaste() const { return CProjectBaseView::CanPaste() && !IsMeasuringNow(); }

bool CPrjDataView::HasSelection() const { return CProjectBaseView::HasSelection() && !IsMeasuringNow(); }

bool CPrjDataView::CanUndo() const { return CProjectBaseView::CanUndo() && !IsMeasuringNow(); }

void CPrjDataView::RecalcScale(int32_t firstCol, int32_t count)
{
    for (int32_t col = firstCol; col < firstCol + count; ++col) {
        CDataTankObject* tank = GetColumnTank(col);
        if (!tank)
            continue;
        RefreshTankStatistics(tank);
    }
}
