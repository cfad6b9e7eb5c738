#pragma once

// A row of a time list graph over one channel: the X tank `time` (the list
// takes it over) against `samples` float values y(i), drawn over all of
// them, the list recalculated.

#include "chart/model/GraphTimeListObj.h"
#include "common/tank/FltDataTank.h"

#include <functional>

namespace charttest {

inline CListGraphDraw* AppendTimeListRow(CGraphTimeListObj& list, CDataTankObject* time, int samples,
                                         const std::function<double(int)>& y)
{
    list.AppendRow(list.CreateRow());
    CListGraphDraw* row = list.GetRow(list.GetRowCount() - 1);
    auto* values = new CFltDataTank;
    for (int i = 0; i < samples; ++i)
        values->SetValue(i, y(i));
    CGraphParamArray* series = row->AddSeries(true);
    series->AppendItem(0, 0, time);
    series->AppendItem(0, 1, values);
    ReleaseTank(time);
    ReleaseTank(values);
    series->SetDrawRange(0, samples - 1);
    list.Recalculate(true);
    return row;
}

} // namespace charttest
