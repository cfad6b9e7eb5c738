/*
 * Ties one control unit to the per-channel data, channel map, analysis values and file lists kept
 * beside it. AttachMeter comes first: it takes the control unit, then builds the map and the
 * analysis values from it, and nearly everything else goes through Meter(), which raises while no
 * control unit is attached. Calls on a channel translate the box channel through the map to the
 * unit's own channel. Loading an archive runs through AttachMeter as well, then lays the archived
 * values over the ones it derived.
 */
#include "instrument/system/BoxPropaty.h"

#include "common/base/ArchiveTags.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "instrument/KivUnitTypes.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/DataPropaty.h"
#include "instrument/meter/UnitStates.h"
#include "instrument/unit/KivUnit.h"

#include <algorithm>

// Serialize tells older archives apart by the tags it finds in them and doesn't consult this
// schema number.
FW_IMPLEMENT_SERIAL(CBoxPropaty, fw::CObject, fw::VERSIONABLE_SCHEMA | 1)

namespace {


// A box channel outside the map is left to GetAt to reject; there is no range check here.
int SafeUnitChannel(const fw::CArray<tagBOXCH>& map, int boxChannel)
{
    return map.GetAt(boxChannel).ch;
}

} // namespace

CBoxPropaty::CBoxPropaty() = default;

// Defined here because the header only forward-declares CKivMeter and CDataPropaty, and unique_ptr
// needs the complete types to delete them.
CBoxPropaty::~CBoxPropaty() = default;

CKivMeter& CBoxPropaty::Meter() const
{
    if (!m_meter)
        fw::ThrowInvalidArgException();
    return *m_meter;
}

// Gives 0 without a control unit where Meter() would raise, so the counts can be asked for before
// AttachMeter.
int CBoxPropaty::GetInputCount() const { return m_meter ? m_meter->GetInputChannels() : 0; }

int CBoxPropaty::GetOutputCount() const { return m_meter ? m_meter->GetOutputChannels() : 0; }

// ------------------------------------------------------------ control unit

void CBoxPropaty::AttachMeter(std::unique_ptr<CKivMeter> meter)
{
    if (!meter)
        fw::ThrowInvalidArgException();
    // The working copy is made first, so that nothing of the box changes
    // when the control unit's class cannot be created.
    std::unique_ptr<CKivMeter> work(dynamic_cast<CKivMeter*>(meter->GetRuntimeClass()->CreateObject()));
    if (!work)
        fw::ThrowInvalidArgException();
    m_meter = std::move(meter);
    // Pointers handed out by GetDataPropaty end here, since the channel data is built anew for the
    // new control unit.
    m_props.clear();
    const int inputs = GetInputCount();
    for (int i = 0; i < inputs; ++i)
        m_props.push_back(std::make_unique<CDataPropaty>());
    // The map, the channel data and the array sizes must all be in place before
    // TakeAnalysisValuesFromMeter, which looks up source channels and writes each of the kAnalyses
    // entries.
    BuildChannelMap();
    m_fullScale.SetSize(kAnalyses);
    m_hysteresis.SetSize(kAnalyses);
    m_crossLevel.SetSize(kAnalyses);
    TakeAnalysisValuesFromMeter();
    m_work = std::move(work);
}

void CBoxPropaty::BuildChannelMap()
{
    const int inputs = GetInputCount();
    m_map.SetSize(inputs + GetOutputCount());
    // Two cursors fill the map in port order, whichever way the units are mixed. With 16 inputs,
    // measuring channels take entries 0 to 15 and the first output lands in entry 16, even if its
    // unit sits in a lower port.
    int nextInput = 0;
    int nextOutput = inputs;
    for (int port = 0; port < kUnitPorts; ++port) {
        const CKivUnit* unit = Meter().GetUnit(port);
        if (!unit || !(unit->HasInputs() || unit->IsOutput()))
            continue;
        // A reference, so that the shared cursor itself moves on from unit to unit. A unit that
        // has inputs counts as measuring even if it is an output too.
        int& next = unit->HasInputs() ? nextInput : nextOutput;
        // Measuring entries must not run into the outputs' part of the map.
        const int limit = unit->HasInputs() ? inputs : m_map.GetSize();
        for (int m = 0; m < unit->GetChannelCount(); ++m) {
            if (next >= limit)
                fw::ThrowInvalidArgException();
            // GetFirstChannel counts from 1, the map from 0: a unit of 8 channels starting at 9
            // gives channels 8 to 15.
            m_map.SetAt(next++, tagBOXCH{static_cast<int16_t>(port), static_cast<int16_t>(unit->GetFirstChannel() + m - 1)});
        }
    }
}

int CBoxPropaty::FindBoxChannel(int number) const
{
    // Outputs are left out of the search, so an output's channel number yields -1. The smaller of
    // the two sizes keeps the loop inside a map that hasn't been built yet.
    const int inputs = std::min(GetInputCount(), m_map.GetSize());
    for (int i = 0; i < inputs; ++i) {
        // Number 9 matches the entry whose channel is 8.
        if (m_map.GetAt(i).ch + 1 == number)
            return i;
    }
    return -1;
}

tagBOXCH CBoxPropaty::GetChannelRef(int boxChannel) const { return m_map.GetAt(boxChannel); }

// The box keeps ownership of the returned object.
CDataPropaty* CBoxPropaty::GetDataPropaty(int boxChannel) const
{
    if (boxChannel < 0 || static_cast<size_t>(boxChannel) >= m_props.size())
        fw::ThrowInvalidArgException();
    return m_props[static_cast<size_t>(boxChannel)].get();
}

CDataTankObject* CBoxPropaty::GetChannelTank(int boxChannel) const { return GetDataPropaty(boxChannel)->GetTank(); }

void CBoxPropaty::SetChannelTank(int boxChannel, CDataTankObject* tank) { GetDataPropaty(boxChannel)->SetTank(tank); }

int CBoxPropaty::GetUnitChannelValue(int boxChannel) const
{
    return Meter().GetLastSampleIndex(SafeUnitChannel(m_map, boxChannel));
}

void CBoxPropaty::LatchUnitChannelValues()
{
    CKivMeter& meter = Meter();
    for (int i = 0; i < static_cast<int>(m_props.size()); ++i) {
        const int ch = SafeUnitChannel(m_map, i);
        // Channels that are not on keep the value they had.
        if (meter.GetValue(ch, kAttrOnOff) == 1.0)
            meter.SetIntB(ch, meter.GetLastSampleIndex(ch));
    }
}

void CBoxPropaty::CopyToWorkMeter()
{
    // This reference stays with the original control unit; the swap at the end exchanges only the
    // pointers.
    CKivMeter& meter = Meter();
    if (!m_work)
        fw::ThrowInvalidArgException();
    m_work->SetAddress(meter.GetAddress());
    // Only the pointer: the working copy must not take the LAN slot over.
    m_work->CZELMeter::SetInterface(meter.GetInterface());
    CKivUnitTypes types;
    for (int port = 0; port < kUnitPorts; ++port)
        types.SetAt(port, meter.GetUnitType(port));
    // The same unit types in the same ports keep m_map valid for both control units, as it isn't
    // rebuilt when they change places.
    m_work->InstallUnits(types);
    m_work->SetFirmwareVersion(meter.GetFirmwareVersion());
    // From here Meter() is the working copy and m_work holds the original, until SwapWorkMeter
    // puts them back.
    std::swap(m_meter, m_work);
}

void CBoxPropaty::SwapWorkMeter() { std::swap(m_meter, m_work); }

void CBoxPropaty::ApplyWorkMeter()
{
    static constexpr int kCodes[] = {kAttrCoefficient, kAttrEngUnit, kAttrCapacity, kAttrRatedOutput, kAttrDecimals};
    CKivMeter& meter = Meter();
    if (!m_work)
        fw::ThrowInvalidArgException();
    // Copies from m_work into m_meter, so after CopyToWorkMeter the two must be swapped back
    // first, or the original's settings would overwrite those of the copy. Only measuring channels
    // are covered.
    for (int i = 0; i < static_cast<int>(m_props.size()); ++i) {
        const int ch = SafeUnitChannel(m_map, i);
        for (int code : kCodes)
            meter.SetValue(ch, code, m_work->GetValue(ch, code), true);
    }
}

// ---------------------------------------------------------- recorded files

std::vector<CKiv406FileInfo>& CBoxPropaty::FileList(int which)
{
    // Takes exactly one flag: a combination such as 3 raises, which is why the methods taking flag
    // words test and pass the flags singly.
    switch (which) {
    case kWaveList:
        return m_waveFiles;
    case kHistList:
        return m_histFiles;
    case kVoiceList:
        return m_voiceFiles;
    default:
        fw::ThrowInvalidArgException();
    }
}

CKiv406FileInfo& CBoxPropaty::CurrentFile(int which)
{
    switch (which) {
    case kWaveList:
        return m_currentWave;
    case kHistList:
        return m_currentHist;
    case kVoiceList:
        return m_currentVoice;
    default:
        fw::ThrowInvalidArgException();
    }
}

void CBoxPropaty::RefreshFileLists() { Meter().ReadMemoryFileList(m_waveFiles, m_histFiles, m_voiceFiles); }

void CBoxPropaty::ClearFileLists()
{
    // The current entries stay, so AdvanceCurrentFiles can go on from them once the lists are read
    // again.
    m_waveFiles.clear();
    m_histFiles.clear();
    m_voiceFiles.clear();
}

void CBoxPropaty::SelectLastFiles(int flags)
{
    for (int which : {kWaveList, kHistList, kVoiceList}) {
        if (!(flags & which))
            continue;
        const auto& list = FileList(which);
        // An empty list resets the entry, so that it doesn't go on naming a file of an earlier
        // list.
        if (list.empty())
            CurrentFile(which).Reset();
        else
            CurrentFile(which) = list.back();
    }
}

void CBoxPropaty::AdvanceCurrentFiles(int flags)
{
    for (int which : {kWaveList, kHistList, kVoiceList}) {
        if (!(flags & which))
            continue;
        CKiv406FileInfo& current = CurrentFile(which);
        for (const CKiv406FileInfo& entry : FileList(which)) {
            // Takes the first later entry in list order, which is the next file only if the list
            // ascends: from 3 in 1, 3, 5, 7 it moves to 5. With no later entry the current one
            // stays.
            if (current < entry) {
                current = entry;
                break;
            }
        }
    }
}

void CBoxPropaty::DropCurrentFiles(int flags)
{
    for (int which : {kWaveList, kHistList, kVoiceList}) {
        if (!(flags & which))
            continue;
        auto& list = FileList(which);
        CKiv406FileInfo& current = CurrentFile(which);
        for (size_t i = 0; i < list.size();) {
            if (current < list[i]) {
                current = list[i];
                // Erasing moves the following entry into place i, so the index advances only past
                // entries that stay.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
}

// ------------------------------------------------------------------ status

void CBoxPropaty::PollStatus()
{
    Meter().SendStatusQuery();
    ReadPolledStatus();
}

void CBoxPropaty::ReadPolledStatus()
{
    CKivMeter& meter = Meter();
    // Must be taken before ReadStatus, which brings in the new status. The change is 1 when the
    // card status becomes kUnitMemory and 2 when it leaves it; a move between two other states
    // counts as 0.
    const int before = meter.GetCardStatus();
    meter.ReadStatus();
    const int after = meter.GetCardStatus();
    if (after == before)
        m_statusChange = 0;
    else if (after == unitstate::kUnitMemory)
        m_statusChange = 1;
    else if (before == unitstate::kUnitMemory)
        m_statusChange = 2;
    else
        m_statusChange = 0;
}

// ----------------------------------------------------------------- archive

void CBoxPropaty::SerializeAnalysisArrays(fw::CArchive& ar)
{
    // Serves both storing and loading, so this order is part of the archive format.
    m_fullScale.Serialize(ar);
    m_hysteresis.Serialize(ar);
    m_crossLevel.Serialize(ar);
}

void CBoxPropaty::LoadOldCalibration(fw::CArchive& ar)
{
    fw::CArray<FLG_VALUE> calibration;
    calibration.Serialize(ar);
    const int inputs = GetInputCount();
    for (int i = 0; i < calibration.GetSize(); ++i) {
        // GetAt raises for a value without its output channel.
        const int ch = m_map.GetAt(inputs + i).ch;
        Meter().SetValue(ch, kAttrCalibration, calibration.GetAt(i).value, true);
    }
}

void CBoxPropaty::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_name;
        // The working copy isn't archived; AttachMeter creates a new one on loading.
        ar.WriteObject(m_meter.get());
        WriteArchiveTag(ar, kHistTag);
        SerializeAnalysisArrays(ar);
        WriteArchiveTag(ar, kCalTag);
        for (const auto& prop : m_props)
            prop->Serialize(ar);
        return;
    }
    ar >> m_name;
    fw::CObject* object = ar.ReadOwnedObject(FW_RUNTIME_CLASS(CKivMeter));
    // Caught here so that a missing control unit is reported as an archive error, not as
    // AttachMeter's invalid argument.
    if (!object)
        fw::ThrowArchiveException(fw::CArchiveException::badClass);
    AttachMeter(std::unique_ptr<CKivMeter>(static_cast<CKivMeter*>(object)));
    // Without this section the analysis values that AttachMeter derived from the control unit
    // stand.
    if (PeekArchiveTag(ar, kHistTag))
        SerializeAnalysisArrays(ar);
    if (!PeekArchiveTag(ar, kCalTag))
        LoadOldCalibration(ar);
    // No count is archived: the loaded control unit's inputs decided how many entries m_props has,
    // and as many are read.
    for (size_t i = 0; i < m_props.size(); ++i) {
        m_props[i]->Serialize(ar);
        RecalcChannelTank(static_cast<int>(i));
    }
}
