// Building the boxes from the connection profile, carrying the settings of
// the previous configuration over, and connecting the control units.

#include "instrument/system/BoxArray.h"

#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "instrument/AttrCodes.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/meter/MeterVersion.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/CanUnitClass.h"
#include "instrument/unit/Unit463Services.h"
#include "instrument/system/DataPropaty.h"
#include "instrument/system/HistCount.h"
#include "instrument/system/SequenceSupport.h"
#include "instrument/unit/KivUnit.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Attribute codes carried over, in the order they are set again: the order
// matters, as later codes re-derive raw values from earlier ones.
constexpr int kMeasuringCodes[] = {0,    7,    20,   24,   25, 33, 1002, 1003, 1001, 2,    34,  49,
                                   50,   29,   1008, 1009, 1010, 11, 1006, 13,   1011, 1012, 1013};
constexpr int kOutputCodes[] = {23, 22, 44, 45, 46, 47, 48, 35};
constexpr int kSystemCodes[] = {111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121};
constexpr int kAnalysisCodes[] = {103, 106, 104, 105, 2003, 2005, 107, 108, 2007, 109, 110};


// The next box channel of a kind when walking the boxes in map order.
struct ChannelWalk {
    // Held by reference, so the list must outlive the walk.
    const CBoxArray::BoxList& boxes;
    // Chooses the kind that is counted. The channel member starts at 0 in each box for outputs
    // too; Next adds the offset.
    bool outputs;
    size_t box = 0;
    int channel = 0;

    int CountOf(size_t b) const
    {
        return outputs ? boxes[b]->GetOutputCount() : boxes[b]->GetInputCount();
    }
    // False when no box has a channel left.
    bool Next(CBoxPropaty*& target, int& boxChannel)
    {
        // A loop and not a single step, because a box may have no channel of this kind: with
        // output counts 0, 0 and 4 the first call passes over two boxes and lands on box 2.
        while (box < boxes.size() && channel >= CountOf(box)) {
            ++box;
            channel = 0;
        }
        if (box >= boxes.size())
            return false;
        target = boxes[box].get();
        // Outputs are numbered behind the inputs of their own box: in a box with 8 inputs the
        // third output, channel 2 of the walk, becomes box channel 10. The increment leaves the
        // walk on the following channel.
        boxChannel = (outputs ? target->GetInputCount() : 0) + channel++;
        return true;
    }
};

} // namespace

// ---------------------------------------------------------------- building

void CBoxArray::CarrySettingsOver(BoxList& boxes, int newMeasuring, int newOutputs)
{
    // The old boxes, the old map and the old counts are still installed here, and the getters
    // below read through them, while the new values go straight into the boxes passed in. This
    // must therefore run before the new list is moved into m_boxes.
    const int oldBoxes = GetBoxCount();
    ChannelWalk inputs{boxes, false};
    // Channels are paired by their position in the system and not by box, so old input 10 goes to
    // new input 10 even when that now lies in another box. From 16 to 24 inputs, 0 to 15 are
    // carried over and the rest keep the values of a new box.
    for (int s = 0; s < std::min(m_measuring, newMeasuring); ++s) {
        CBoxPropaty* target = nullptr;
        int channel = 0;
        if (!inputs.Next(target, channel))
            break;
        for (int code : kMeasuringCodes) {
            fw::CString text;
            GetChannelText(s, code, text);
            target->SetChannelText(channel, code, text.c_str());
        }
    }
    ChannelWalk outputs{boxes, true};
    for (int s = 0; s < std::min(m_outputs, newOutputs); ++s) {
        CBoxPropaty* target = nullptr;
        int channel = 0;
        if (!outputs.Next(target, channel))
            break;
        for (int code : kOutputCodes) {
            fw::CString text;
            // m_measuring is still the old input count, and the old outputs follow the old inputs
            // in the map: with 16 old inputs, output 0 is read at index 16.
            GetChannelText(m_measuring + s, code, text);
            target->SetChannelText(channel, code, text.c_str());
        }
    }
    // A box beyond the shorter of the two lists has no counterpart, so nothing is carried over for
    // it.
    const int common = std::min(static_cast<int>(boxes.size()), oldBoxes);
    for (int o = 0; o < common; ++o) {
        for (int code : kSystemCodes)
            boxes[static_cast<size_t>(o)]->SetChannelValue(0, code, GetBox(0)->GetChannelValue(0, code));
    }
    // The analysis channels come in fixed blocks of kChannelsPerBox for each box, whatever inputs
    // it has. The quotient gives the box and the remainder the channel inside it, the same split
    // that Route makes for system channel codes.
    for (int t = 0; t < kChannelsPerBox * common; ++t) {
        for (int code : kAnalysisCodes)
            boxes[static_cast<size_t>(t / kChannelsPerBox)]->SetChannelValue(t % kChannelsPerBox, code,
                                                                              GetChannelValue(t, code));
    }
    IUnit463Services& can = Unit463Services();
    for (int b = 0; b < common; ++b) {
        for (int port = 0; port < CBoxPropaty::kUnitPorts; ++port) {
            CKivUnit* target = boxes[static_cast<size_t>(b)]->GetMeter()->GetUnit(port);
            const CKivUnit* source = GetBox(b)->GetMeter()->GetUnit(port);
            // The settings are copied only when the same port of the same box holds such a unit
            // both before and after. Otherwise the new unit keeps its own.
            if (IsCanVoiceGpsUnit(target) && IsCanVoiceGpsUnit(source))
                can.CopyUnitSettings(*target, *source);
        }
    }
}

void CBoxArray::NameNewChannels(int oldMeasuring)
{
    // Runs after BuildChannelMap, which sets m_measuring. Channels that existed before keep the
    // names carried over: going from 16 to 24 inputs names only CH17 to CH24, and a smaller system
    // names none.
    for (int k = std::max(oldMeasuring, 0); k < m_measuring; ++k) {
        SetChannelText(k, CDataPropaty::kName, fw::Format("CH%d", k + 1).c_str());
        fw::CString unit;
        GetChannelText(k, kAttrEngUnit, unit);
        // A unit text of one blank is stored as an empty text.
        if (unit == " ")
            unit.Empty();
        SetChannelText(k, kAttrEngUnit, unit.c_str());
        SetChannelText(k, CDataPropaty::kFormat, "0");
        // As loading a project does, so that a new system stores what it
        // will read back.
        const auto [box, channel] = Route(k, CDataPropaty::kTriggerLevel);
        box->RecalcChannelTank(channel);
    }
}

void CBoxArray::ApplyCanUnitChannels()
{
    // Needs the new map, since each access goes through Route. Channels whose unit type is not 8
    // keep the format and offset they already have.
    for (int k = 0; k < m_measuring; ++k) {
        if (GetChannelValue(k, kAttrUnitType) != 8.0)
            continue;
        // Replaces the format "0" that NameNewChannels may have set just before, so the two steps
        // cannot be swapped.
        SetChannelValue(k, CDataPropaty::kFormat, GetChannelValue(k, kAttrDecimals));
        SetChannelValue(k, CDataPropaty::kOffset, GetChannelValue(k, kAttrOffsetCounts));
        fw::CString unit;
        GetChannelText(k, kAttrEngUnit, unit);
        SetChannelText(k, kAttrEngUnit, unit.c_str());
        SetChannelValue(k, kAttrSlotCode, GetChannelValue(k, kAttrSlotCode));
    }
}

// The new boxes are put together in a local list and installed in one move; the steps after that
// work on the installed system, because they go through GetBox and Route. A standard exception on
// the way is reported and answered with false. On success the old boxes are destroyed, so box and
// meter pointers taken before the call must not be used after it.
bool CBoxArray::BuildFromProfile(const CMeterInterfacePrf& profile)
{
    // Everything of the old configuration is kept until the new one stands,
    // so that a failure leaves the system as it was.
    const CMeterInterfacePrf oldProfile(m_profile);
    const std::array<bool, kMaxBoxes> oldCanFlags = m_canFlags;
    const int oldMeasuring = m_measuring;
    const int oldOutputs = m_outputs;
    // Only the count is remembered and not the tanks, because until success they are added to and
    // never taken away.
    const int oldTankChannels = m_tanks.GetMeasuredCount();
    fw::CArray<tagBOXCH> oldMap;
    oldMap.Copy(m_map);
    std::unique_ptr<BoxList> oldBoxes;
    std::unique_ptr<CHistCountArray> oldHist;
    // Tells the handler whether m_boxes was already replaced. Without it, a failure while the new
    // boxes are still being built would overwrite the running boxes with the empty oldBoxes.
    bool installed = false;
    try {
        m_profile = profile;
        std::vector<int> types;
        profile.GetMeterTypes(types);
        auto boxes = std::make_unique<BoxList>();
        int newMeasuring = 0;
        int newOutputs = 0;
        // Meter types beyond kMaxBoxes are left out without a message.
        for (size_t j = 0; j < types.size() && j < static_cast<size_t>(kMaxBoxes); ++j) {
            auto box = std::make_unique<CBoxPropaty>();
            auto meter = std::make_unique<CKivMeter>();
            meter->InstallUnits(profile.m_unitTypes[j]);
            // The address is the position in the profile counted from 0, while the box name shows
            // it counted from 1. BuildInUseList later collects these addresses.
            meter->SetAddress(static_cast<int16_t>(j));
            meter->SetIpPort(profile.m_ipAddress[j], profile.m_port[j]);
            // The channels are counted before the meter is handed over, since the local pointer is
            // null after the move into the box.
            newMeasuring += meter->GetInputChannels();
            newOutputs += meter->GetOutputChannels();
            box->AttachMeter(std::move(meter));
            box->SetName(fw::Format(fw::LoadStringText(kMsgBoxName), CMeterInterfacePrf::GetModelName(types[j]),
                                    static_cast<int>(j) + 1));
            boxes->push_back(std::move(box));
        }
        // Grown only: the old channels' tanks stay until the new system stands.
        m_tanks.SetChannelCount(std::max(newMeasuring, oldTankChannels));
        // On the first build there is no previous configuration to carry over.
        if (m_boxes)
            CarrySettingsOver(*boxes, newMeasuring, newOutputs);
        oldBoxes = std::move(m_boxes);
        m_boxes = std::move(boxes);
        installed = true;
        // Has to come first after the installation: it sets m_measuring and m_outputs, fills the
        // map and gives the boxes their tanks, and the steps below rely on these.
        BuildChannelMap();
        NameNewChannels(oldMeasuring);
        UpdateCanUnitFlags();
        ApplyCanUnitChannels();
        oldHist = std::move(m_hist);
        BuildHistCounts();
    } catch (const std::exception& e) {
        if (installed) {
            m_boxes = std::move(oldBoxes);
            m_hist = std::move(oldHist);
        }
        // These members are restored in either case. If the failure came before the installation,
        // the map and the counts still hold the same values and the copy changes nothing.
        m_map.Copy(oldMap);
        m_measuring = oldMeasuring;
        m_outputs = oldOutputs;
        m_profile = oldProfile;
        m_canFlags = oldCanFlags;
        if (m_tanks.GetMeasuredCount() != oldTankChannels)
            m_tanks.SetChannelCount(oldTankChannels);
        fw::ReportException(e);
        return false;
    }
    // The old boxes go before the tanks are cut, because BuildChannelMap gave their channels tanks
    // from m_tanks. When 24 inputs shrink to 16, no box is left that refers to the last 8.
    oldBoxes.reset();
    oldHist.reset();
    if (m_tanks.GetMeasuredCount() != m_measuring)
        m_tanks.SetChannelCount(m_measuring);
    return true;
}

// -------------------------------------------------------------- connecting

bool CBoxArray::ConnectMeters(CMeterInterface* link)
{
    fw::CWaitCursor wait;
    m_seq->linksReopened = false;
    const int boxes = GetBoxCount();
    // Every meter gets its serial number and the link before the first one is opened.
    for (int i = 0; i < boxes; ++i) {
        CKivMeter* meter = GetBox(i)->GetMeter();
        // A single box gets serial number 0 whatever the profile says; with two or more, each gets
        // its own number from the profile.
        meter->SetSerialNumber(boxes == 1 ? 0 : m_profile.m_serialNo[static_cast<size_t>(i)]);
        meter->SetInterface(link);
    }
    for (int i = 0; i < boxes; ++i) {
        CKivMeter* meter = GetBox(i)->GetMeter();
        // Meters opened before a failing one are left open here; CloseMeters goes over all of
        // them.
        if (!meter->Open(false))
            return false;
        meter->ClearLastSampleIndexes();
    }
    // A single box is accepted with any firmware at this point. From two boxes on each needs at
    // least k12C, and the old ones are collected first so that one message names them all.
    if (boxes >= 2) {
        fw::CString names;
        for (int i = 0; i < boxes; ++i) {
            if (GetBox(i)->GetMeter()->GetFirmwareVersion() < meterversion::k12C)
                names += " " + GetBox(i)->GetName();
        }
        if (!names.IsEmpty()) {
            fw::AfxMessageBox(fw::FormatString(kMsgOldFirmwareForSeveral, names), fw::MB_OK | fw::MB_ICONSTOP);
            return false;
        }
    }
    return BuildInUseList();
}

bool CBoxArray::BuildInUseList()
{
    // Both lists are filled in the same order: m_unitList holds the meter addresses, m_inUse the
    // box indexes. After a true return m_inUse has at least one entry.
    m_unitList.RemoveAll();
    m_inUse.clear();
    if (GetBoxCount() == 0) {
        fw::AfxMessageBox(kMsgNoChannelOn, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return false;
    }
    for (int i = 0; i < GetBoxCount(); ++i) {
        const CKivMeter* meter = GetBox(i)->GetMeter();
        // One box without a channel switched on refuses the whole system and not just that box.
        if (!meter->HasChannelsOn()) {
            fw::AfxMessageBox(kMsgNoChannelOn, fw::MB_OK | fw::MB_ICONEXCLAMATION);
            return false;
        }
        m_unitList.Add(meter->GetAddress());
        m_inUse.push_back(static_cast<int16_t>(i));
    }
    return true;
}

void CBoxArray::CloseMeters()
{
    // Goes over all boxes and not over m_inUse, so it also reaches the meters when ConnectMeters
    // stopped before the list of boxes in use was built.
    for (int i = 0; i < GetBoxCount(); ++i)
        GetBox(i)->GetMeter()->Close();
}
