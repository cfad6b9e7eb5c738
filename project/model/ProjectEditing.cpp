// Edits of channels, calculated channels, A/D and connection settings go
// through the document, which keeps what depends on them consistent and
// tells the views.

#include "project/model/KIV5980Doc.h"

#include "common/calc/CalcColumnTanks.h"
#include "common/calc/CalcuDataTank.h"
#include "chart/model/GraphUpdateHints.h"
#include "common/formula/FormulaText.h"
#include "common/resources/UpdateHintIds.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "instrument/AttrCodes.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"
#include "project/model/ProjectStrings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kColName = 0;
constexpr int kColFunction = 1;
constexpr int kColOnOff = 4;
constexpr int kColUpper = 5;
constexpr int kColLower = 6;
constexpr int kColOpData1 = 7;
constexpr int kColOpData3 = 9;
// Clang takes its uses in lambdas for none.
[[maybe_unused]] constexpr int kLastChannel = 1499;
// Kinds of measured tanks that hold data (16-bit and wider).
constexpr int32_t kUsedKinds[] = {-1, 22};

} // namespace

// A value the box array refuses changes nothing else: no modified flag, no latch reset, no
// notification.
bool CKIV5980Doc::SetChannelAttribute(int code, int column, int channel, double value, fw::CObject* view)
{
    if (!m_boxArray.SetChannelValue(channel, code, value))
        return false;
    AfterChannelEdit(code, column, channel, view);
    return true;
}

// Follow-up to an edit that is already stored. A null view skips the pause, the rebuild and the
// notification, so such a caller has to do them itself where they are needed.
void CKIV5980Doc::AfterChannelEdit(int code, int column, int channel, fw::CObject* view)
{
    SetModifiedFlag(true);
    // The monitor codes must stay consecutive, as subtraction turns them into the op data index:
    // kAttrDataMonitor1 gives 0. The value is read back from the box array rather than passed in.
    if (code >= kAttrDataMonitor1 && code <= kAttrDataMonitor3)
        SetOpDataValue(code - kAttrDataMonitor1, channel, m_boxArray.GetChannelValue(channel, code));
    // A latched alarm was judged by the old limit. Without its entry the next CheckChannelAlarm
    // starts from state 0 and records a new start time and value.
    if (code == kAttrDataAlarmUpper || code == kAttrDataAlarmLower)
        m_alarmLatches.erase(channel);
    if (view) {
        // The pause lasts to the end of this block, so the rebuild and the notification are both
        // done before polling resumes.
        CPollingPause pause;
        if (code == kAttrOnOff || code == kAttrDataName)
            RebuildChannels();
        NotifyColumnsChanged(view, column, column, 0, true);
    }
}

// Stores a calculated channel's setting given as text; row 0 belongs to channel kFirstCalcChannel.
// The channel is created before the text is tried, so it exists even when the text is refused.
bool CKIV5980Doc::SetCalcChannelText(int column, int row, const fw::CString& text, fw::CObject* view)
{
    if (!m_pCalcSettings || row < 0 || row >= kCalcRows)
        return false;
    CKivSPTankData& channels = m_boxArray.GetTankList();
    channels.GetOrCreateChannel(kFirstCalcChannel + row);
    CDataTankObject* tank = m_pCalcSettings->GetObjectAt(column);
    if (!tank || !tank->SetValueText(row, text))
        return false;
    SetModifiedFlag(true);
    // Columns 7 to 9 become op data indexes 0 to 2, so column 8 sets index 1. The number is taken
    // from the tank because the caller supplied only text.
    if (column >= kColOpData1 && column <= kColOpData3)
        SetOpDataValue(column - kColOpData1, kFirstCalcChannel + row, tank->GetValue(row));
    // The on/off switch and both limits lie in columns 4 to 6; changing one of them starts the
    // alarm state afresh.
    if (column >= kColOnOff && column <= kColLower)
        m_alarmLatches.erase(kFirstCalcChannel + row);
    if (view) {
        // Only the edited row is compiled. With a null view the function text is stored but not
        // compiled here.
        if (column == kColFunction)
            channels.CompileRange(tank, row, row, static_cast<int16_t>(GetChannelCount()), 0);
        if (column == kColName)
            RebuildChannels();
        NotifyColumnsChanged(view, column, column, 0, true);
    }
    return true;
}

// Numeric counterpart of SetCalcChannelText, with the same row check and the same channel creation
// ahead of the store.
bool CKIV5980Doc::SetCalcChannelValue(int column, int row, double value, fw::CObject* view)
{
    if (!m_pCalcSettings || row < 0 || row >= kCalcRows)
        return false;
    m_boxArray.GetTankList().GetOrCreateChannel(kFirstCalcChannel + row);
    CDataTankObject* tank = m_pCalcSettings->GetObjectAt(column);
    if (!tank || !tank->SetValue(row, value))
        return false;
    SetModifiedFlag(true);
    if (column >= kColOpData1 && column <= kColOpData3)
        SetOpDataValue(column - kColOpData1, kFirstCalcChannel + row, value);
    if (column >= kColOnOff && column <= kColLower)
        m_alarmLatches.erase(kFirstCalcChannel + row);
    if (view) {
        if (column == kColName || column == kColOnOff)
            RebuildChannels();
        NotifyColumnsChanged(view, column, column, 0, true);
    }
    return true;
}

// Recompiles every calculated row against the current channel count, which is why
// ApplyMeterSettings calls it after the units have changed.
void CKIV5980Doc::RefreshFuncColumn()
{
    CKivSPTankData& channels = m_pActiveSystem->GetTankList();
    channels.UpdateAllChannels();
    if (!m_pCalcSettings)
        return;
    // The settings list hands out plain tanks; if this column is not a function tank, nothing is
    // compiled.
    auto* function = dynamic_cast<CFuncTank*>(m_pCalcSettings->GetObjectAt(kColFunction));
    if (!function)
        return;
    function->SetChannelInfo(GetChannelCount(), 0);
    channels.CompileRange(function, 0, kCalcRows - 1, static_cast<int16_t>(GetChannelCount()), 0);
}

// Rebuilds the list of used tanks and then what depends on it. The table sizes come from the
// finished list, so the fill has to precede them.
void CKIV5980Doc::RebuildChannels()
{
    m_boxArray.SetTankDisplayModes();
    CUseTankList& used = GetUseTanks();
    // The list is emptied and refilled with measured channels first and calculated ones after
    // them, each in channel order.
    used.DeleteAll();
    CKivSPTankData& channels = m_boxArray.GetTankList();
    for (int i = 0; i < GetChannelCount() && i < channels.GetSize(); ++i) {
        CDataTankObject* tank = channels.GetObjectAt(i);
        if (tank && std::find(std::begin(kUsedKinds), std::end(kUsedKinds), tank->GetKind()) != std::end(kUsedKinds))
            used.AddTank(tank, true);
    }
    // Without calculation settings there is no on/off column, and no calculated channel enters the
    // list.
    CDataTankObject* onOff = m_pCalcSettings ? m_pCalcSettings->GetObjectAt(kColOnOff) : nullptr;
    for (int row = 0; row < kCalcRows; ++row) {
        const int channel = kFirstCalcChannel + row;
        CDataTankObject* tank = channel < channels.GetSize() ? channels.GetObjectAt(channel) : nullptr;
        if (tank && onOff && onOff->GetValue(row) == 1)
            used.AddTank(tank, true);
    }
    // The count is at least 1, so an empty list still leaves one column in the data table and one
    // row in the graph table.
    const int count = std::max(used.GetSize(), 1);
    if (m_tables[kTabChannelData])
        m_tables[kTabChannelData]->SetColumnCount(count);
    if (m_tables[kTabGraph])
        m_tables[kTabGraph]->SetRowCount(count);
    RefreshHistoryChannels(false);
    RebuildGraphList();
    m_monitorSet.LinkSources(channels);
}

// Opens empty rows first to last and moves later calculated channels up by n = last - first + 1.
// Tanks, settings rows, op data, formulas and monitored channels all have to shift by the same n,
// or they would refer to different channels.
bool CKIV5980Doc::InsertCalcChannels(int first, int last)
{
    CPollingPause pause;
    CKivSPTankData& channels = m_boxArray.GetTankList();
    // The range is cut to the slots the tank list has and then to the settings rows. A list of
    // kFirstCalcChannel + 20 slots limits last to 19.
    last = std::min(last, channels.GetSize() - 1 - kFirstCalcChannel);
    last = std::min(last, kCalcRows - 1);
    if (first >= 0 && last >= first) {
        const int n = last - first + 1;
        // Rows that the insertion pushes past the last calculated channel
        // are lost; they are named rather than silently dropped.
        fw::CString dropped;
        CDataTankObject* names = m_pCalcSettings->GetObjectAt(kColName);
        CDataTankObject* functions = m_pCalcSettings->GetObjectAt(kColFunction);
        // These are the n last rows, read before anything moves. Inserting rows 2 to 4 gives n = 3
        // and pushes out the last three; a row with neither name nor function is not reported.
        for (int row = kCalcRows - n; row < kCalcRows; ++row) {
            fw::CString name, function;
            names->GetValueText(row, name, false);
            functions->GetValueText(row, function, false);
            if (name.IsEmpty() && function.IsEmpty())
                continue;
            if (!dropped.IsEmpty())
                dropped += ", ";
            dropped += fw::CString("NO" + std::to_string(row + 1));
        }
        // Each insertion at the same index pushes the previous one up, so n passes leave empty
        // slots from first to last.
        for (int i = 0; i < n; ++i)
            channels.InsertTank(kFirstCalcChannel + first, nullptr, false);
        // Cuts the list back to channel 1499: 1500 slots plus 3 inserted make 1503, and the 3 from
        // index 1500 on are removed.
        if (channels.GetSize() > kLastChannel + 1)
            channels.RemoveTanks(kLastChannel + 1, channels.GetSize() - kLastChannel - 1);
        m_pCalcSettings->InsertRows(0, first, m_pCalcSettings->GetSize() - 1, last);
        // Inserting may lengthen the columns beyond kCalcRows; the excess rows are cut so that
        // rows and channels still match.
        for (int c = 0; c < m_pCalcSettings->GetSize(); ++c)
            if (CDataTankObject* column = m_pCalcSettings->GetObjectAt(c); column && column->GetDataCount() > kCalcRows)
                column->SetSize(kCalcRows, true);
        // Rows before first did not move, so their op data can stay.
        ReloadCalcOpData(first);
        // Formulas name channels by number, so each text is adjusted for the move and written back
        // only when the shift reports success.
        for (int row = 0; row < functions->GetDataCount(); ++row) {
            fw::CString text;
            functions->GetValueText(row, text, false);
            if (!text.IsEmpty() && ShiftFormulaChannels(text, false, first, n))
                functions->SetValueText(row, text);
        }
        RebuildChannels();
        std::vector<int32_t>& monitored = m_panelMonitor.m_channels;
        // With first = 2 and n = 3, channel kFirstCalcChannel + 5 becomes kFirstCalcChannel + 8,
        // while kFirstCalcChannel + 1 stays.
        for (int32_t& c : monitored)
            if (c >= kFirstCalcChannel + first)
                c += n;
        // Runs after the shift, since only then do numbers above 1499 mark the channels that were
        // pushed out.
        monitored.erase(std::remove_if(monitored.begin(), monitored.end(), [](int32_t c) { return c > kLastChannel; }),
                        monitored.end());
        NotifyCalcChannelsMoved(kHintChannelsInserted, first, last);
        if (!dropped.IsEmpty())
            fw::Prompt().MessageBox(fw::FormatString(prjstr::kMsgCalcChannelsDropped, dropped),
                                    fw::MB_OK | fw::MB_ICONEXCLAMATION, prjstr::kMsgCalcChannelsDropped);
    }
    SetModifiedFlag(true);
    return true;
}

// Copies the three op data columns of the settings into the op data tanks from firstRow on; a
// negative firstRow counts as 0.
void CKIV5980Doc::ReloadCalcOpData(int firstRow)
{
    CDataTankList* ops = GetOpDataTanks();
    if (!ops || !m_pCalcSettings)
        return;
    for (int k = 0; k < 3; ++k) {
        CDataTankObject* target = ops->GetObjectAt(k);
        CDataTankObject* column = m_pCalcSettings->GetObjectAt(kColOpData1 + k);
        if (!target || !column)
            continue;
        // The longer of both lengths is used so that old values behind the column's end are
        // overwritten. With 10 column rows and kFirstCalcChannel + 30 target values, end is 30 and
        // rows 10 to 29 become HUGE_VAL.
        const int end = std::min(kCalcRows, std::max(column->GetDataCount(), target->GetDataCount() - kFirstCalcChannel));
        for (int row = std::max(firstRow, 0); row < end; ++row)
            target->SetValue(kFirstCalcChannel + row, row < column->GetDataCount() ? column->GetValue(row) : HUGE_VAL);
    }
}

// Takes rows but sends channel numbers, together with the document and tank list the move belongs
// to.
void CKIV5980Doc::NotifyCalcChannelsMoved(intptr_t hint, int first, int last)
{
    CUpdateGraphInsertDelete update;
    update.m_doc = GetDocIdent();
    update.m_first = kFirstCalcChannel + first;
    update.m_second = kFirstCalcChannel + last;
    update.m_object = &m_boxArray.GetTankList();
    ProjectHost().UpdateAllGraphDocs(hint, &update);
}

bool CKIV5980Doc::DeleteCalcChannels(int first, int last)
{
    CPollingPause pause;
    CKivSPTankData& channels = m_boxArray.GetTankList();
    last = std::min(last, kCalcRows - 1);
    // An empty or negative range counts as done and leaves the project unmodified.
    if (first < 0 || last < first)
        return true;
    const int n = last - first + 1;
    // A list that ends before the first deleted channel has nothing to remove; the loop below
    // still fills it to full length.
    if (kFirstCalcChannel + first < channels.GetSize())
        channels.RemoveTanks(kFirstCalcChannel + first, n);
    // The list keeps its slots up to the last calculated channel.
    while (channels.GetSize() < kLastChannel + 1)
        channels.AddTank(nullptr, false);
    m_pCalcSettings->DeleteRows(0, first, m_pCalcSettings->GetSize() - 1, last);
    // Reloading after the deletion also sets op data to HUGE_VAL where the shortened columns no
    // longer reach.
    ReloadCalcOpData(first);
    RebuildChannels();
    CDataTankObject* functions = m_pCalcSettings->GetObjectAt(kColFunction);
    // The negative count moves formula references down, the reverse of the insertion.
    for (int row = 0; row < functions->GetDataCount(); ++row) {
        fw::CString text;
        functions->GetValueText(row, text, false);
        if (!text.IsEmpty() && ShiftFormulaChannels(text, false, first, -n))
            functions->SetValueText(row, text);
    }
    for (int32_t& c : m_panelMonitor.m_channels)
        if (c >= kFirstCalcChannel + last + 1)
            c -= n;
    NotifyCalcChannelsMoved(kHintChannelsDeleted, first, last);
    SetModifiedFlag(true);
    return true;
}

// Settings equal to the current ones return early, without marking the project modified or
// refreshing views.
void CKIV5980Doc::ApplyAdSettings(const CADSetPrf& settings)
{
    if (settings.IsEqual(m_boxArray.GetADSet()))
        return;
    fw::CWaitCursor wait;
    m_boxArray.ApplyAdSetting(settings);
    if (m_tables[kTabChannelData])
        m_tables[kTabChannelData]->SetRowCount(std::max(settings.m_nNum, 1));
    m_boxArray.SetDataCount(-1, true);
    RebuildGraphList();
    SetModifiedFlag(true);
    NotifyColumnsChanged(nullptr, 0, -1, 0x60, true);
    UpdateAllViews(nullptr, kHintFrameTextsChanged);
}

// Rebuilds the measuring system from a new connection profile, then brings tables, calculated
// channels and the panel's channel list into line with the new units.
void CKIV5980Doc::ApplyMeterSettings(const CMeterInterfacePrf& profile)
{
    if (profile.IsEqual(m_boxArray.GetProfile()))
        return;
    fw::CWaitCursor wait;
    // A failed build leaves before the tables, the host's profile and the modified flag are
    // touched.
    if (!m_boxArray.BuildFromProfile(profile))
        return;
    const int k = std::max(GetChannelCount(), 1);
    m_tables[kTabChannel]->SetRowCount(k);
    m_tables[kTabDataTrigger]->SetRowCount(k);
    m_tables[kTabOutput]->SetRowCount(std::max(m_boxArray.GetOutputCount(), 1));
    // The existing A/D settings are applied again because the units beneath them are new.
    if (!m_boxArray.ApplyAdSetting(m_boxArray.GetADSet())) {
        // The message promises the dialog, where the user puts the
        // settings right for the new units.
        fw::AfxMessageBox(prjstr::kMsgAdNotAllowed, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        fw::Required<IAdDialog>("The sampling dialog").Run(m_boxArray, false, 0);
    }
    ProjectHost().MeterProfile() = profile;
    RebuildChannels();
    RefreshFuncColumn();
    // Monitored channels the new system lacks are dropped: with 30 channels, numbers 30 to 499 go
    // and calculated ones stay.
    m_panelMonitor.RemoveChannelsFrom(GetChannelCount());
    SetModifiedFlag(true);
    m_boxArray.SetDataCount(-1, true);
    NotifyColumnsChanged(nullptr, 0, -1, -1, true);
    UpdateAllViews(nullptr, kHintConnectionChanged);
    ProjectHost().UpdateAllGraphDocs(kHintConnectionChanged, nullptr);
}

// Returns 0 when the alarm is off or the value lies within the limits, otherwise 1 for below, 2
// for above and 4 for a value that is not finite. With magnitude set and an upper limit of 10, -12
// is tested as 12 and gives 2.
int CKIV5980Doc::CheckLimits(int channel, double value, bool magnitude, bool sound)
{
    double on = 0, upper = HUGE_VAL, lower = HUGE_VAL;
    if (channel < kFirstCalcChannel) {
        on = m_boxArray.GetChannelValue(channel, kAttrDataAlarm);
        upper = m_boxArray.GetChannelValue(channel, kAttrDataAlarmUpper);
        lower = m_boxArray.GetChannelValue(channel, kAttrDataAlarmLower);
    } else if (m_pCalcSettings) {
        const int row = channel - kFirstCalcChannel;
        on = m_pCalcSettings->GetObjectAt(kColOnOff)->GetValue(row);
        upper = m_pCalcSettings->GetObjectAt(kColUpper)->GetValue(row);
        lower = m_pCalcSettings->GetObjectAt(kColLower)->GetValue(row);
    }
    // Leaves before the sound call, so a channel with its alarm off never reaches RaiseAlarmSound
    // here.
    if (on != 1)
        return 0;
    int result = 4;
    if (std::isfinite(value)) {
        const double v = magnitude ? std::fabs(value) : value;
        result = 0;
        // A limit that is not finite counts as unset, and a value equal to a limit is still
        // inside.
        if (std::isfinite(upper) && upper < v)
            result += 2;
        if (std::isfinite(lower) && lower > v)
            result += 1;
    }
    if (sound)
        ProjectHost().RaiseAlarmSound(static_cast<int16_t>(result));
    return result;
}

// Needs the alarm on and at least one finite limit. CheckLimits needs only the switch, so it can
// return 4 for a channel that yields false here.
bool CKIV5980Doc::HasChannelLimits(int channel)
{
    if (channel < kFirstCalcChannel)
        return m_boxArray.GetChannelValue(channel, kAttrDataAlarm) == 1 &&
               (std::isfinite(m_boxArray.GetChannelValue(channel, kAttrDataAlarmUpper)) ||
                std::isfinite(m_boxArray.GetChannelValue(channel, kAttrDataAlarmLower)));
    if (!m_pCalcSettings)
        return false;
    const int row = channel - kFirstCalcChannel;
    return m_pCalcSettings->GetObjectAt(kColOnOff)->GetValue(row) == 1 &&
           (std::isfinite(m_pCalcSettings->GetObjectAt(kColUpper)->GetValue(row)) ||
            std::isfinite(m_pCalcSettings->GetObjectAt(kColLower)->GetValue(row)));
}

// Checks a tank's latest value, sounds the alarm and updates the latch. Returns the latched state,
// which can differ from the result for this value.
int CKIV5980Doc::CheckChannelAlarm(CDataTankObject* tank, bool magnitude)
{
    if (!tank)
        return 0;
    int channel = -1;
    CKivSPTankData& channels = m_boxArray.GetTankList();
    // Limits and latches go by channel number, so the tank is looked up by address; one outside
    // the list returns 0 and gets no latch.
    for (int i = 0; i < channels.GetSize(); ++i)
        if (channels.GetObjectAt(i) == tank) {
            channel = i;
            break;
        }
    if (channel < 0)
        return 0;
    auto* calc = dynamic_cast<CCalcuDataTank*>(tank);
    const double value = calc ? calc->GetResult() : tank->GetValue(tank->GetDataCount() - 1);
    const int r = CheckLimits(channel, value, magnitude, true);
    // Indexing creates the entry on first use, so a channel that never had an alarm can be in the
    // map with state 0.
    AlarmLatch& latch = m_alarmLatches[channel];
    // Only the step from state 0 into an alarm records time and value, so they describe its start
    // and not the latest reading.
    if (latch.state == 0 && r != 0) {
        latch.time = fw::COleDateTime::GetCurrentTime().m_dt;
        latch.value = value;
    }
    // Without automatic reset the bits accumulate: 2 followed by 1 gives 3, and a reading within
    // limits leaves 3. With it the state follows each reading, so 0 ends the alarm and the next
    // one records a new start.
    latch.state = ProjectHost().AlarmAutoReset() ? r : (latch.state | r);
    return latch.state;
}

int CKIV5980Doc::GetAlarmLatch(int channel) const
{
    const auto it = m_alarmLatches.find(channel);
    return it == m_alarmLatches.end() ? 0 : it->second.state;
}

bool CKIV5980Doc::GetAlarmStart(int channel, fw::COleDateTime& time, double& value) const
{
    const auto it = m_alarmLatches.find(channel);
    // An entry alone proves no alarm, hence the state test; on false, time and value are left
    // untouched.
    if (it == m_alarmLatches.end() || it->second.state == 0)
        return false;
    time = fw::COleDateTime(it->second.time);
    value = it->second.value;
    return true;
}
