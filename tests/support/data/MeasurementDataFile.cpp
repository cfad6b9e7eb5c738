#include "tests/support/data/MeasurementDataFile.h"

#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"

namespace kivtest {

namespace {

void FillChannels(CKivDataBoxArray& boxes, int rows)
{
    auto* box = new CKivDataBoxPropaty;
    box->SetName("BOX1");
    box->SetRowCount(3);
    box->CreateColumns();
    boxes.AddBox(box);
    boxes.SetTotalRows(3);
    boxes.RebuildChannelMap();
    CKivSPTankData& list = boxes.GetTankList();
    list.SetDataCount(rows, true);
    list.SetChannelCount(3);
    const char* names[] = {"CH-A", "CH-B", "CH-C"};
    for (int ch = 0; ch < 3; ++ch) {
        boxes.SetChannelText(ch, 0, "SET");
        boxes.SetChannelText(ch, 1, names[ch]);
        boxes.SetChannelText(ch, 13, "V");
        CDataTankObject* tank = list.GetObjectAt(ch);
        for (int i = 0; i < rows; ++i)
            tank->SetValue(i, ch * 10000 + i);
    }
    boxes.GetSourceCodes().assign(3, 0);
}

} // namespace

bool WriteMeasurementDataFile(const std::string& path, int rows, const std::vector<int32_t>& marks)
{
    CKivDataDoc doc;
    if (!doc.CreateNewContents())
        return false;
    CKivDataBoxArray& boxes = doc.GetBoxArray();
    FillChannels(boxes, rows);
    for (int32_t index : marks)
        boxes.GetMarkers().AddTail(new CMarkerObj(fw::COleDateTime(45322.5 + index * 0.01 / 86400), index));
    doc.SetTitleText("振動試験");
    doc.SetMeasureMethod(2);
    doc.SetStartTime(45322.5);
    doc.SetCycleCount(3);
    doc.GetAdSet().m_nNum = rows;
    doc.GetAdSet().m_dClk = 10;
    doc.SetTimeUnit(1);
    doc.RebuildChannels();
    doc.SetDefinitionText(0, 0, "SUM", nullptr);
    doc.SetDefinitionText(1, 0, "=CH(1)+CH(2)", nullptr);
    doc.RecalculateAll();
    doc.RebuildChannels();
    // As a document made from a measurement: its tables are as long as its
    // channels and samples.
    doc.GetStyle(CKivDataDoc::kStyleChannel)->SetRowCount(doc.GetChannelCount());
    doc.GetStyle(CKivDataDoc::kStyleValues)->SetRowCount(rows);
    return doc.OnSaveDocument(fw::CString(path));
}

} // namespace kivtest
