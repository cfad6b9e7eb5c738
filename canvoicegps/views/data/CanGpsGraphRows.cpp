/*
 * Keeps the rows of the GPS and CAN time graphs in step with the tanks of the document. A sync
 * call lists the x and y tank wanted for each row, compares the list with what the graph plots,
 * and rebuilds all rows only when they differ. Nothing is remembered between calls, since the
 * graphs and the tanks are both fetched from the document each time.
 */
#include "canvoicegps/views/data/CanGpsGraphRows.h"

#include "canvoicegps/model/CanGraphTimeListObj.h"
#include "canvoicegps/model/GpsGraphTimeListObj.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/ListGraphDraw.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/calc/GpsCanTankLists.h"
#include "common/calc/KivSPTankData.h"
#include "common/tank/DataTankObject.h"
#include "data/model/KivDataDoc.h"
#include "data/model/DataGraphAccess.h"
#include "framework/core/ServiceSlot.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// One wanted row: borrowed tank pointers and the channel numbers stored with them in the series.
struct RowTanks {
    CDataTankObject* x = nullptr;
    CDataTankObject* y = nullptr;
    int16_t xChannel = -1;
    int16_t yChannel = -1;
};

CGraphTimeListObj* GraphOf(IGraphTimeList& list)
{
    return TimeListGraphOf(list);
}

std::vector<RowTanks> GpsRows(CKivDataDoc& doc)
{
    std::vector<RowTanks> rows;
    // The time channel as the channel list holds it, as the document's own
    // graph list plots it: the file stores a series' tanks as references to
    // those the document stored before, and the axis inside the channel
    // belongs to the channel; a reference to it could not be read back.
    CDataTankObject* time = doc.GetBoxArray().GetTankList().GetObjectAt(CKivDataDoc::kTimeChannel);
    CUseTankList& channels = doc.GetGpsChannels();
    for (int i = 0; i < channels.GetSize(); ++i) {
        CDataTankObject* tank = channels.GetObjectAt(i);
        auto* cached = dynamic_cast<CCashCalcuDataTank*>(tank);
        // A cached tank brings its own channel number, any other tank takes its list index: a
        // plain tank at i = 2 is stored as channel 2.
        rows.push_back({time, tank, static_cast<int16_t>(CKivDataDoc::kTimeChannel),
                        static_cast<int16_t>(cached ? cached->GetChannelNumber() : i)});
    }
    return rows;
}

std::vector<RowTanks> CanRows(CKivDataDoc& doc)
{
    std::vector<RowTanks> rows;
    CDataTankList& tanks = doc.GetBoxArray().GetCanTanks();
    // Integer division drops an unpaired last tank: 5 tanks give the rows (0, 1) and (2, 3).
    for (int r = 0; r < tanks.GetSize() / 2; ++r)
        rows.push_back({tanks.GetObjectAt(2 * r), tanks.GetObjectAt(2 * r + 1), static_cast<int16_t>(2 * r),
                        static_cast<int16_t>(2 * r + 1)});
    return rows;
}

// Compares tank pointers, not samples or channel numbers, so tanks that merely grew still match
// and the rows are left alone.
bool RowsMatch(CGraphTimeListObj& graph, const std::vector<RowTanks>& rows)
{
    if (graph.GetRowCount() != static_cast<int>(rows.size()))
        return false;
    for (int r = 0; r < graph.GetRowCount(); ++r) {
        CListGraphDraw* row = graph.GetRow(r);
        CGraphParamArray* series = row ? row->GetSeries(0) : nullptr;
        const RowTanks& want = rows[static_cast<size_t>(r)];
        if (!series || series->GetItemTank(0) != want.x || series->GetItemTank(1) != want.y)
            return false;
    }
    return true;
}

void BuildRows(CGraphTimeListObj& graph, CKivDataDoc& doc, const std::vector<RowTanks>& rows, int16_t kind)
{
    graph.DeleteRows();
    for (const RowTanks& tanks : rows) {
        CListGraphDraw* row = graph.CreateRow();
        graph.AppendRow(row);
        CGraphParamArray* series = row ? row->AddSeries(true) : nullptr;
        // The row is already appended at this point, so a missing tank leaves a row without data
        // and the rows after it keep their index.
        if (!series || !tanks.x || !tanks.y)
            continue;
        // The shorter tank sets the range: 100 times and 98 values give samples 0 to 97. Without
        // samples the end is held at 0 instead of -1.
        const int count = std::min(tanks.x->GetDataCount(), tanks.y->GetDataCount());
        series->SetStyle(graph.m_style);
        series->SetSource(tSeriesSource{fw::CString(), doc.GetDocIdent(), 0, 0});
        series->SetSampleRange(doc.GetDocIdent(), 0, std::max(count - 1, 0));
        series->SetItem(0, kind, tanks.xChannel, tanks.x, true);
        series->SetItem(1, kind, tanks.yChannel, tanks.y, true);
        series->RebuildName();
        row->UpdateAutoScaleModes();
        row->AutoScale();
    }
    // Once for the whole graph, after the last row is in place.
    graph.Recalculate(true);
}

bool Sync(CGraphTimeListObj* graph, CKivDataDoc& doc, const std::vector<RowTanks>& rows, int16_t kind)
{
    // A null graph is one the callers' casts rejected; it reports no rebuild, just like matching
    // rows.
    if (!graph || RowsMatch(*graph, rows))
        return false;
    BuildRows(*graph, doc, rows, kind);
    return true;
}

} // namespace

CGpsGraphTimeListObj* GpsGraphOf(CKivDataDoc& doc)
{
    auto* graph = dynamic_cast<CGpsGraphTimeListObj*>(GraphOf(doc.GetGpsGraphList()));
    if (graph)
        graph->SetDocument(&doc);
    return graph;
}

CCanGraphTimeListObj* CanGraphOf(CKivDataDoc& doc)
{
    return dynamic_cast<CCanGraphTimeListObj*>(GraphOf(doc.GetCanGraphList()));
}

CDataTankObject* CanSignalTank(CKivDataDoc& doc, int row)
{
    CDataTankList& tanks = doc.GetBoxArray().GetCanTanks();
    // With 5 tanks the rows 0 and 1 are valid, and row 1 reads tank 3.
    if (row < 0 || row >= tanks.GetSize() / 2)
        return nullptr;
    return tanks.GetObjectAt(2 * row + 1);
}

int CanSignalCount(CKivDataDoc& doc) { return doc.GetBoxArray().GetCanTanks().GetSize() / 2; }

bool SyncGpsGraphRows(CKivDataDoc& doc)
{
    return Sync(GpsGraphOf(doc), doc, GpsRows(doc), CKivDocBase::kChannelList);
}

bool SyncCanGraphRows(CKivDataDoc& doc)
{
    // Stored series name the CAN list 5, the number graph pages read it by
    // (the documents' own lookup numbers their lists otherwise, but these
    // rows never go through it).
    constexpr int16_t kCanListKind = 5;
    return Sync(CanGraphOf(doc), doc, CanRows(doc), kCanListKind);
}
