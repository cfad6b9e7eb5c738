/*
 * Collects the channels in alarm as text rows whose fields each end in a carriage return, the form
 * Field splits again. Rebuild starts from an empty list at each call and takes the alarm states
 * from stateOf, so no alarm history is kept here. ChannelOfRow recovers the channel from the row's
 * first field.
 */
#include "measure/model/poll/AlarmList.h"

#include "common/base/ValueFormat.h"
#include "common/tank/DataTankList.h"
#include "framework/core/Format.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kFirstCalcShown = 320;

} // namespace

// The index is the sum of the state bits: 1 and 4 give 5, Low/Over. Other numbers give an empty
// text.
const char* CAlarmList::StateText(int state)
{
    static const char* const texts[] = {"", "Low", "Upp", "Upp/Low", "Over", "Low/Over", "Upp/Over", "Upp/Low/Over"};
    return state >= 0 && state <= 7 ? texts[state] : "";
}

void CAlarmList::Clear()
{
    m_rows.clear();
}

int CAlarmList::Rebuild(CDataTankList& tanks, const StateOf& stateOf)
{
    m_rows.clear();
    int highest = 0;
    for (int ch = 0; ch < tanks.GetSize(); ++ch) {
        CDataTankObject* tank = tanks.GetObjectAt(ch);
        if (!tank || ch == kTimeChannel)
            continue;
        const Alarm alarm = stateOf(ch, tank);
        if (alarm.state == 0)
            continue;
        // States compare as plain numbers, so Over (4) ranks above Upp/Low (3).
        highest = std::max(highest, alarm.state);
        // The value and time are those of the alarm's beginning, kept by
        // the channel's latch, not those of the poll that shows the row.
        fw::CString value;
        FormatDataValue(alarm.value, tank->GetFormat(), value);
        const bool calculated = ch > kFirstCalcShown;
        Row row;
        row.channel = ch;
        row.text = fw::Format(calculated ? "NO%d\r%s\r%s\r%s\r%s\r" : "CH%d\r%s\r%s\r%s\r%s\r",
                              calculated ? ch - 499 : ch + 1, tank->GetName().c_str(), value.c_str(),
                              StateText(alarm.state), alarm.began.Format("%Y/%m/%d %H:%M:%S").c_str());
        m_rows.push_back(row);
    }
    return highest;
}

fw::CString CAlarmList::Field(const fw::CString& row, int col)
{
    const std::string_view text = row.view();
    size_t start = 0;
    // Each step passes one carriage return; a row with too few of them gives an empty text.
    for (int i = 0; i < col; ++i) {
        const size_t cr = text.find('\r', start);
        if (cr == std::string_view::npos)
            return fw::CString();
        start = cr + 1;
    }
    const size_t end = text.find('\r', start);
    return fw::CString(std::string(text.substr(start, end == std::string_view::npos ? text.size() - start : end - start)));
}

int CAlarmList::ChannelOfRow(const fw::CString& row)
{
    const fw::CString first = Field(row, 0);
    // Skips the two letters: CH12 gives 12 and channel 11, NO3 gives 3 and channel 502. The min
    // keeps the pointer inside a shorter text.
    const int number = std::atoi(first.c_str() + std::min<int>(2, first.GetLength()));
    return first.Find("NO") >= 0 ? number + 499 : number - 1;
}
