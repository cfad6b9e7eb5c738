/*
 * Edits the sample rows of a record and keeps what depends on them in step. Each edit changes the
 * tank rows first, then corrects the count of samples before the trigger, then calls
 * AfterRowChange to spread the new sample count, and last brings the marks to their new indexes.
 * Row ranges count from 0 and include both ends.
 */
#include "data/model/KivDataDoc.h"

#include "common/tank/TankExtremes.h"
#include "common/tank/TimeDataTank.h"
#include "framework/core/Services.h"
#include "instrument/MeasureModeName.h"

#include <algorithm>

int CKivDataDoc::GetSampleCount() { return m_boxes.GetTankList().GetDataCount(); }

double CKivDataDoc::GetSampleInterval() const
{
    return m_adSet.m_dClk / m_adSet.GetUnitFactor(CADSetPrf::unitS);
}

fw::CString CKivDataDoc::GetMeasureMethodText() const
{
    fw::CString name;
    GetMeasureModeName(static_cast<unsigned>(m_nMethod), name);
    return name;
}

void CKivDataDoc::AfterRowChange()
{
    const int32_t count = m_boxes.GetTankList().SetDataCount(-1, true);
    // The measuring time, the record words of the exports and the history's
    // header all read the sample count here: it is the record's as it is now.
    m_adSet.m_nNum = count;
    // The time column's figures follow the rows held, as the channels' do
    // (their views refresh them): the list, the graph legend and every
    // export show them.
    if (CDataTankObject* time = m_boxes.GetTankList().GetTimeTank())
        RefreshTankStatistics(time);
    // The value list keeps at least one row, even when the record is empty.
    if (m_styles[kStyleValues])
        m_styles[kStyleValues]->SetRowCount(std::max(count, 1));
}

void CKivDataDoc::MoveMarks(int from, int32_t samples)
{
    const double interval = GetSampleInterval();
    CMarkerList& marks = m_boxes.GetMarkers();
    for (fw::POSITION pos = marks.GetHeadPosition(); pos;)
        if (CMarkerObj* mark = marks.GetNext(pos); mark->GetSampleIndex() >= from)
            mark->Move(samples, interval);
}

void CKivDataDoc::InsertRows(int first, int last)
{
    if (first < 0 || last < first)
        return;
    fw::CWaitCursor wait;
    CKivSPTankData& list = m_boxes.GetTankList();
    list.InsertRows(0, first, list.GetSize() - 1, last);
    // Samples inserted before the trigger point are samples before it.
    if (first < m_adSet.m_nPreNum)
        m_adSet.m_nPreNum += last - first + 1;
    AfterRowChange();
    MoveMarks(first, last - first + 1);
}

void CKivDataDoc::DeleteRows(int first, int last)
{
    if (first < 0 || last < first)
        return;
    fw::CWaitCursor wait;
    CKivSPTankData& list = m_boxes.GetTankList();
    list.DeleteRows(0, first, list.GetSize() - 1, last);
    // Only deleted rows before the trigger point count: with 100 samples before it, deleting 90 to
    // 119 takes off 10 and deleting 100 to 119 takes off none.
    m_adSet.m_nPreNum -= std::clamp(m_adSet.m_nPreNum - first, 0, last - first + 1);
    AfterRowChange();
    // Marks on deleted rows go before the others shift; the other way round, marks moved down into
    // the range would be dropped as well.
    m_boxes.KeepMarkers([&](const CMarkerObj& mark) {
        return mark.GetSampleIndex() < first || mark.GetSampleIndex() > last;
    });
    MoveMarks(last + 1, -(last - first + 1));
}

void CKivDataDoc::DeleteOutsideRows(int first, int last)
{
    if (first < 0 || last < first)
        return;
    fw::CWaitCursor wait;
    CKivSPTankData& list = m_boxes.GetTankList();
    const int count = list.GetMaxDataCount(0, -1);
    // The tail goes first, while last is still a valid index. With 100 rows and 20 to 59 kept,
    // this deletes 60 to 99 and the next call 0 to 19.
    list.DeleteRows(0, last + 1, list.GetSize() - 1, std::max(count - 1, last));
    if (first > 0)
        list.DeleteRows(0, 0, list.GetSize() - 1, first - 1);
    // In that case 50 samples before the trigger become 30, 10 become 0, and 80 become the 40
    // kept.
    m_adSet.m_nPreNum = std::clamp(m_adSet.m_nPreNum - first, 0, last - first + 1);
    AfterRowChange();
    m_boxes.KeepMarkers([&](const CMarkerObj& mark) {
        return mark.GetSampleIndex() >= first && mark.GetSampleIndex() <= last;
    });
    MoveMarks(0, -first);
}

void CKivDataDoc::Thin(int n)
{
    CKivSPTankData& list = m_boxes.GetTankList();
    if (n < 1 || n >= list.GetDataCount())
        return;
    fw::CWaitCursor wait;
    // Keeps one sample in n + 1. With n = 2, ten samples before the trigger leave (10 + 2) / 3 =
    // 4, those at 0, 3, 6 and 9.
    list.DecimateChannels(n);
    // The samples kept before the trigger point: indexes 0, n + 1, ... below it.
    m_adSet.m_nPreNum = (std::max(m_adSet.m_nPreNum, 0) + n) / (n + 1);
    if (!m_adSet.UsesExternalClock()) {
        // The clock period must grow before AfterRowChange refreshes the time statistics and
        // before the interval is read below.
        m_adSet.m_dClk *= n + 1;
        if (auto* time = dynamic_cast<CTimeDataTank*>(list.GetTimeTank()))
            time->SetInterval(m_adSet.m_dClk / m_adSet.GetUnitFactor(-1));
    }
    AfterRowChange();
    const double interval = GetSampleInterval();
    CMarkerList& marks = m_boxes.GetMarkers();
    for (fw::POSITION pos = marks.GetHeadPosition(); pos;) {
        CMarkerObj* mark = marks.GetNext(pos);
        const int32_t index = (mark->GetSampleIndex() + 1) / (n + 1);
        // Marks move by differing distances here, so each date is worked out anew from the start
        // time, in days, hence the division by 86400 seconds.
        mark->Set(index, fw::COleDateTime(m_dStartTime + index * interval / 86400.0));
    }
}
