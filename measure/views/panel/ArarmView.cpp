/*
 * Keeps the list of channels in alarm and shows it as grid rows. UpdateAlarms rebuilds m_list from
 * the document's channels, then resizes the grid and may raise the sound; the text callbacks only
 * read m_list. ResetAlarms resets the listed channels in the document and empties the list, so it
 * has to run while m_doc still points to the document those rows came from.
 */
#include "measure/views/panel/ArarmView.h"

#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "measure/views/panel/AlarmSound.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

#include <algorithm>

FW_IMPLEMENT_DYNAMIC(CArarmView, CZELSpredView)

namespace {

constexpr unsigned kHeaderIds[] = {207, 180, 444, 480, 481};
constexpr int kListChannels = 2;

} // namespace

CArarmView::CArarmView()
{
    m_style.SetDimensions(1, 1, 1, 1, 5, kMinRows);
    m_style.SetDefaultSizes(0, kRowHeight, 0, kRowHeight, 70, kRowHeight);
    m_style.SetMode(3);
    m_style.ApplySizes();
    m_pGrid->SetStyle(&m_style);
}

// The panel hands the alarm window no document before its own goes, so a
// document kept here at the end is already gone: it is left alone.
CArarmView::~CArarmView()
{
    m_doc = nullptr;
}

void CArarmView::OnInitialUpdate()
{
    for (int c = 0; c < 5; ++c)
        m_style.SetColumnWidths(c, kWidths[c], 1);
    if (GetGrid()->Widget())
        GetGrid()->ApplyStyle(true);
}

bool CArarmView::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    if (col < 0 || col > 4)
        return false;
    text = fw::LoadStringText(kHeaderIds[col]);
    return true;
}

// Rows added only to reach kMinRows have no entry in the list and stay blank. The list keeps each
// row as one text, from which Field takes the column.
bool CArarmView::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    if (row < 0 || row >= static_cast<int32_t>(m_list.Rows().size()))
        return false;
    text = CAlarmList::Field(m_list.Rows()[static_cast<size_t>(row)].text, col);
    return true;
}

void CArarmView::SetDocument(CKIV5980Doc* doc)
{
    if (doc == m_doc)
        return;
    // The old document's alarms are reset before the pointer changes, because ResetAlarms works on
    // m_doc.
    if (m_doc)
        ResetAlarms();
    m_doc = doc;
}

void CArarmView::ShowRows(int rows)
{
    m_style.SetRowCount(rows);
    if (GetGrid()->Widget())
        GetGrid()->ApplyStyle(true);
}

void CArarmView::UpdateAlarms(bool sound)
{
    if (!m_doc)
        return;
    CKIV5980Doc* doc = m_doc;
    // State 0 means no alarm, so start time and value are fetched only for channels in alarm. The
    // result is the highest state found, 0 when there is none, in which case no sound is raised
    // below.
    const int highest = m_list.Rebuild(*doc->GetChannelTankList(), [doc](int channel, CDataTankObject* tank) {
        CAlarmList::Alarm alarm;
        alarm.state = doc->CheckChannelAlarm(tank, false);
        if (alarm.state != 0)
            doc->GetAlarmStart(channel, alarm.began, alarm.value);
        return alarm;
    });
    ShowRows(std::max<int>(kMinRows, static_cast<int>(m_list.Rows().size())));
    if (sound && highest != 0)
        AlarmSound().Raise(static_cast<int16_t>(highest));
}

// Leaves the grid's row count alone; OnResetAll adds that step. An empty list returns before
// polling is paused.
void CArarmView::ResetAlarms()
{
    if (m_list.Rows().empty())
        return;
    // Lives until the function returns, so the pause covers both the channel resets and the
    // clearing of the list.
    CPollingPause pause;
    if (m_doc) {
        try {
            for (const CAlarmList::Row& row : m_list.Rows()) {
                const int channel = CAlarmList::ChannelOfRow(row.text);
                // A listed channel that no longer has a tank is passed over.
                if (m_doc->GetChannelTank(channel, kListChannels))
                    m_doc->ResetChannelAlarm(channel);
            }
        } catch (const std::exception& e) {
            // An exception ends the loop at that channel and is shown to the user; the list is
            // cleared all the same.
            fw::AfxMessageBox(e.what());
        }
    }
    m_list.Clear();
}

void CArarmView::OnResetAll()
{
    ResetAlarms();
    // Needed to shrink the grid and apply its style again after the list was emptied.
    ShowRows(kMinRows);
}
