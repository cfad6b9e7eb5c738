// What the measurement panel and the recorded-data transfer ask of the
// project: saving before a measurement, the question before the panel
// closes, the panel's monitored channels, a temporary measuring system for
// data recorded with another set-up, and a history step per measurement.

#include "project/model/KIV5980Doc.h"

#include "common/calc/CalcuDataTank.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Services.h"
#include "instrument/AttrCodes.h"
#include "project/model/ProjectHost.h"
#include "project/model/ProjectStrings.h"

namespace {

// Channel settings carried into a temporary measuring system, as text.
constexpr int kCarriedCodes[] = {0,  7,  20, 24, 25, 33,   1002, 1003, 1001, 2,    34,  49,
                                 50, 29, 1008, 1009, 1010, 11, 1006, 13, 1011, 1012, 1013};

// Returns null for a number outside the list, an empty place or a tank of another kind, so callers
// can pass monitor channels unchecked.
CCalcuDataTank* CalcTankOf(CDataTankList& list, int channel)
{
    return channel >= 0 && channel < list.GetSize() ? dynamic_cast<CCalcuDataTank*>(list.GetObjectAt(channel))
                                                    : nullptr;
}

} // namespace

// True means the caller may go on. When a measurement runs, m_panel must be set, since its modes
// are ended through it.
bool CKIV5980Doc::ConfirmStopMeasurement()
{
    if (!IsMeasuringNow())
        return true;
    if (fw::AfxMessageBox(prjstr::kMsgStopMeasuring, fw::MB_YESNO | fw::MB_DEFBUTTON2) != fw::IDYES)
        return false;
    m_panel->EndModes();
    return true;
}

// A project that has a path and no changes is not saved again. The undo buffer is released in both
// cases, but stays when saving fails or is cancelled.
bool CKIV5980Doc::SaveForMeasurement()
{
    if ((GetPathName().IsEmpty() || IsModified()) && !DoFileSave())
        return false;
    GetUndoBuffer().Release(0);
    return true;
}

// The use counts must balance: the old channels are released while the old settings are still
// here, then the new ones are counted. A channel in both sets goes down and up by one.
void CKIV5980Doc::SetPanelMonitorPrf(const CPanelMoniterPrf& settings)
{
    CDataTankList& channels = GetActiveBoxArray().GetTankList();
    for (int32_t n : m_panelMonitor.m_channels)
        if (CCalcuDataTank* tank = CalcTankOf(channels, n))
            tank->RemoveUse();
    m_panelMonitor = settings;
    for (int32_t n : m_panelMonitor.m_channels)
        if (CCalcuDataTank* tank = CalcTankOf(channels, n))
            tank->AddUse();
    SetModifiedFlag(true);
}

// Does nothing when an import is already active. The new system is built aside and becomes active
// only at the end, so a profile that cannot be built leaves the project's own system in use.
bool CKIV5980Doc::BeginImportBoxArray(const CMeterInterfacePrf& profile, const CADSetPrf& adSettings)
{
    if (m_pActiveSystem != &m_boxArray)
        return true;
    auto system = std::make_unique<CBoxArray>();
    system->SetOwner(this);
    if (!system->BuildFromProfile(profile))
        return false;
    system->ApplyAdSetting(adSettings);
    // The list stays the document's property; EndImportBoxArray takes it away again before the
    // temporary system is destroyed.
    system->GetTankList().SetSettingsList(m_pCalcSettings.get());
    // Settings are copied only for channels both systems have: with 16 here and 8 in the
    // recording, the first 8.
    const int count = std::min(GetChannelCount(), system->GetTankList().GetMeasuredCount());
    for (int i = 0; i < count; ++i) {
        for (int code : kCarriedCodes) {
            fw::CString text;
            m_boxArray.GetChannelText(i, code, text);
            system->SetChannelText(i, code, text.c_str());
        }
        fw::CString name;
        m_boxArray.GetChannelText(i, kAttrDataName, name);
        system->SetChannelText(i, kAttrDataName, name.c_str());
    }
    CKivSPTankData& own = m_boxArray.GetTankList();
    CKivSPTankData& other = system->GetTankList();
    CDataTankObject* onOff = m_pCalcSettings ? m_pCalcSettings->GetObjectAt(4) : nullptr;
    for (int row = 0; row < kCalcRows && kFirstCalcChannel + row < own.GetSize(); ++row) {
        CDataTankObject* tank = own.GetObjectAt(kFirstCalcChannel + row);
        if (!tank || !onOff || onOff->GetValue(row) != 1)
            continue;
        // Fills the gap with empty places, so that the index exists before the tank is set there.
        while (other.GetSize() <= kFirstCalcChannel + row)
            other.AddTank(nullptr, false);
        // Passes the project's own tank, not a copy made here.
        other.SetTankAt(kFirstCalcChannel + row, tank, true);
    }
    system->BeginMeterEdit();
    m_importSystem = std::move(system);
    m_pActiveSystem = m_importSystem.get();
    return true;
}

void CKIV5980Doc::EndImportBoxArray()
{
    // The pointer is turned back first, so that it never refers to the destroyed system. This also
    // works when no import was begun.
    m_pActiveSystem = &m_boxArray;
    if (m_importSystem) {
        m_importSystem->GetTankList().SetSettingsList(nullptr);
        m_importSystem.reset();
    }
    RefreshFuncColumn();
}

// Must run before EndImportBoxArray when the data came through a temporary system, because the A/D
// settings, value count and channels are taken from the active one.
void CKIV5980Doc::AppendHistoryStep(const ImportRecord& record)
{
    const int n = m_history.GetLastIndex() + 1;
    const CADSetPrf& ad = GetActiveBoxArray().GetADSet();
    m_history.SetStepTime(n, record.startTime);
    m_history.SetMeasureMethod(n, record.method);
    m_history.SetCycleCount(n, record.cycleCount);
    m_history.SetTitle(n, GetTestTitle());
    const int values = GetActiveBoxArray().GetTankList().GetDataCount();
    // N values span N - 1 intervals: 11 values at an interval of 0.5 and a unit factor of 1 last
    // 5. A record that only counts has the number of values as its duration.
    const double duration =
        record.countOnly ? values : record.interval / ad.GetUnitFactor(-1) * (values - 1);
    m_history.SetDuration(n, duration);
    m_history.SetDurationUnit(n, static_cast<int16_t>(ad.GetUnitCaptionId()));
    m_history.SetCardFileName(n, fw::fs::FileNameOf(record.path));
    // Writes into the last step, so it relies on the setters above having extended the history to
    // n.
    RefreshHistoryChannels(true);
    NotifyHistoryChanged();
}
