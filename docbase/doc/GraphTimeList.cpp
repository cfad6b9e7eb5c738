/*
 * Stores graph rows as copied profiles, with the head apart from the rows, and obtains real graphs
 * from the installed factory.
 */
#include "docbase/doc/GraphTimeList.h"

#include "common/tank/DataTankObject.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ServiceSlot.h"


CGraphTimeListRows::~CGraphTimeListRows()
{
    for (CDataTankObject* tank : m_tanks)
        ReleaseTank(tank);
}

void CGraphTimeListRows::EditRows(const GraphProfileList& profiles)
{
    if (profiles.empty() || !profiles.front())
        fw::ThrowInvalidArgException();
    m_head = *profiles.front();
    m_rows.clear();
    for (size_t i = 1; i < profiles.size(); ++i) {
        // Null entries are skipped, so the row count can be smaller than the list's size less one.
        if (profiles[i])
            m_rows.push_back(*profiles[i]);
    }
}

bool CGraphTimeListRows::GetRows(GraphProfileList& profiles) const
{
    // Appends without clearing, so the head is entry 0 only if the caller's list was empty.
    profiles.push_back(std::make_unique<GraphListProfile>(m_head));
    for (const GraphListProfile& row : m_rows)
        profiles.push_back(std::make_unique<GraphListProfile>(row));
    return true;
}

void CGraphTimeListRows::HoldTank(CDataTankObject* tank)
{
    // No AddRef here: the caller passes over a reference it has already taken.
    if (tank)
        m_tanks.push_back(tank);
}

std::unique_ptr<IGraphTimeList> CreateGraphTimeList(int kind)
{
    IGraphTimeListFactory& factory = fw::Required<IGraphTimeListFactory>("The documents' time list graphs");
    return kind == kGraphListChannels ? factory.Create() : factory.CreateOfKind(kind);
}
