#pragma once

// A new measurement record of one box whose `channels` channels hold
// `rows` values each, `value(channel, row)`: the record the benchmarks
// open, draw and export.

#include "common/calc/KivSPTankData.h"
#include "common/tank/DataTankObject.h"
#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"

namespace bench {

template <class Value> void FillRecord(CKivDataDoc& doc, int channels, int rows, Value value)
{
    doc.CreateNewContents();
    CKivDataBoxArray& boxes = doc.GetBoxArray();
    auto* box = new CKivDataBoxPropaty;
    box->SetName("BOX1");
    box->SetRowCount(channels);
    box->CreateColumns();
    boxes.AddBox(box);
    boxes.SetTotalRows(channels);
    boxes.RebuildChannelMap();
    CKivSPTankData& list = boxes.GetTankList();
    list.SetDataCount(rows, true);
    list.SetChannelCount(channels);
    for (int ch = 0; ch < channels; ++ch) {
        CDataTankObject* tank = list.GetObjectAt(ch);
        for (int i = 0; i < rows; ++i)
            tank->SetValue(i, value(ch, i));
    }
}

} // namespace bench
