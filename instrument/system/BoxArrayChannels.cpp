// The system channel map and the routing of channel attributes to boxes.

#include "instrument/system/BoxArray.h"

#include "common/calc/CashCalcuDataTank.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "instrument/AttrCodes.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/DataPropaty.h"
#include "instrument/unit/KivUnit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kKindOff = -1000;
constexpr int kKindFloat = -1;
constexpr int kKindDouble = 22;

// Converting a NaN or a value outside the int range is undefined in C++, so such values give the
// fallback. Others are cut toward zero: 3.9 becomes 3.
int ToIntOr(double value, int fallback)
{
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : fallback;
}

} // namespace

// An index means two different things, depending on the code. For system channel codes it counts
// fixed blocks, so kChannelsPerBox + 2 is channel 2 of box 1; for other codes it is a position in
// m_map, with all inputs before all outputs. A negative index throws. Callers must use the index
// that fits the code.
std::pair<CBoxPropaty*, int> CBoxArray::Route(int index, int code) const
{
    if (index < 0)
        fw::ThrowInvalidArgException();
    if (IsSystemChannelCode(code))
        return {GetBox(index / kChannelsPerBox), index % kChannelsPerBox};
    const tagBOXCH entry = m_map.GetAt(index);
    return {GetBox(entry.box), entry.ch};
}

double CBoxArray::GetChannelValue(int index, int code) const
{
    const auto [box, ref] = Route(index, code);
    return box->GetChannelValue(ref, code);
}

// The name is made from the index alone, without routing: index 0 gives DN_1. The pointer returned
// then points into text and is valid only as long as text is left unchanged.
const char* CBoxArray::GetChannelText(int index, int code, fw::CString& text) const
{
    if (code == kAttrChannelName) {
        text.Format("DN_%d", index + 1);
        return text.c_str();
    }
    const auto [box, ref] = Route(index, code);
    return box->GetChannelText(ref, code, text);
}

// Takes the code before the index, the reverse of the other accessors, and returns 0 on both
// paths.
int CBoxArray::GetChannelDisplayText(int code, int index, fw::CString& text) const
{
    if (code == kAttrChannelName) {
        text.Format("DN_%d", index + 1);
        return 0;
    }
    const auto [box, ref] = Route(index, code);
    box->GetDisplayText(code, ref, text);
    return 0;
}

bool CBoxArray::SetChannelValue(int index, int code, double value)
{
    const auto [box, ref] = Route(index, code);
    return box->SetChannelValue(ref, code, value);
}

bool CBoxArray::SetChannelText(int index, int code, const char* text)
{
    const auto [box, ref] = Route(index, code);
    return box->SetChannelText(ref, code, text);
}

bool CBoxArray::IsChannelAttrEditable(int index, int code) const
{
    const auto [box, ref] = Route(index, code);
    return box->IsAttrEditable(ref, code);
}

bool CBoxArray::IsChannelValueAllowed(int index, int code, int value) const
{
    const auto [box, ref] = Route(index, code);
    return box->IsValueAllowed(ref, code, value);
}

// Lays out the system order, the inputs of all boxes first and then all outputs. Two boxes with 8
// inputs and 4 outputs each give inputs 0 to 15 and outputs 16 to 23, and index 20 is box 1,
// channel 8. The boxes must be installed and m_tanks must already cover the inputs.
void CBoxArray::BuildChannelMap()
{
    int measuring = 0;
    int outputs = 0;
    for (int b = 0; b < GetBoxCount(); ++b) {
        measuring += GetBox(b)->GetInputCount();
        outputs += GetBox(b)->GetOutputCount();
    }
    m_measuring = measuring;
    m_outputs = outputs;
    m_map.SetSize(measuring + outputs);
    int j = 0;
    int o = measuring;
    for (int b = 0; b < GetBoxCount(); ++b) {
        CBoxPropaty* box = GetBox(b);
        const CKivMeter* meter = box->GetMeter();
        int k = 0;
        // Inside a box the outputs are numbered behind its inputs, the same numbering that
        // ChannelWalk hands out.
        int q = box->GetInputCount();
        for (int port = 0; port < CBoxPropaty::kUnitPorts; ++port) {
            const CKivUnit* unit = meter->GetUnit(port);
            if (!unit)
                continue;
            if (unit->HasInputs()) {
                for (int c = 0; c < unit->GetChannelCount(); ++c) {
                    // The map was sized from the input counts of the boxes, but this loop follows
                    // the units. If the units had more inputs, they would run into the output
                    // part, so it throws, and BuildFromProfile then restores the old boxes.
                    if (j >= measuring)
                        fw::ThrowInvalidArgException();
                    m_map.SetAt(j, tagBOXCH{static_cast<int16_t>(b), static_cast<int16_t>(k)});
                    // Ties the box channel to the tank of its system position, so data of box 1
                    // lands behind that of box 0.
                    box->SetChannelTank(k, m_tanks.GetObjectAt(j));
                    ++j;
                    ++k;
                }
            } else if (unit->IsOutput()) {
                for (int c = 0; c < unit->GetChannelCount(); ++c) {
                    m_map.SetAt(o++, tagBOXCH{static_cast<int16_t>(b), static_cast<int16_t>(q++)});
                }
            }
        }
    }
}

int CBoxArray::FindMapIndexOfChannel(int n) const
{
    // The stored number counts from 1 and 0 means no input: 3 looks for the map entry of the same
    // box whose channel reference has ch 2. The first match wins, and -1 is returned when there is
    // none.
    const int x = ToIntOr(GetChannelValue(n, kAttrAnalysisInput), 0);
    if (x == 0)
        return -1;
    const int b = n / kChannelsPerBox;
    const CBoxPropaty* box = GetBox(b);
    for (int m = 0; m < m_map.GetSize(); ++m) {
        const tagBOXCH entry = m_map.GetAt(m);
        if (entry.box == b && box->GetChannelRef(entry.ch).ch == x - 1)
            return m;
    }
    return -1;
}

void CBoxArray::SetTankDisplayModes()
{
    for (int i = 0; i < m_measuring; ++i) {
        CDataTankObject* tank = m_tanks.GetObjectAt(i);
        if (!tank)
            continue;
        // An attribute that is not exactly 1 counts as off. For channels that are on, 16 bits per
        // sample select the float kind and other widths the double kind.
        if (GetChannelValue(i, kAttrOnOff) != 1.0)
            tank->SetKind(kKindOff);
        else
            tank->SetKind(GetChannelValue(i, kAttrBitsPerSample) == 16.0 ? kKindFloat : kKindDouble);
    }
}

bool CBoxArray::SetMeasuringChannelsValue(int code, double value)
{
    // Stops at the first refusal, and the channels before it keep the new value. Without measuring
    // channels the answer is true.
    for (int i = 0; i < m_measuring; ++i) {
        if (!SetChannelValue(i, code, value))
            return false;
    }
    return true;
}

bool CBoxArray::SetDataCount(int count, bool resizeTanks)
{
    // A negative count stands for the count in m_adSet, but only when the tanks are resized too;
    // otherwise it is used as given.
    if (resizeTanks && count < 0)
        count = m_adSet.m_nNum;
    for (int b = 0; b < GetBoxCount(); ++b) {
        CKivMeter* meter = GetBox(b)->GetMeter();
        // The last index is one below the count, so a count of 0 gives -1.
        for (int ch = 0; ch < CKivMeter::kChannels; ++ch)
            meter->SetLastSampleIndex(ch, count - 1);
    }
    if (!resizeTanks)
        return true;
    m_tanks.SetDataCount(count, true);
    for (int i = 0; i < m_measuring; ++i) {
        if (CDataTankObject* tank = m_tanks.GetObjectAt(i))
            tank->SetSize(count, true);
    }
    // The calculated channels have a fixed first index, independent of the number of inputs, and
    // so need a loop of their own.
    for (int i = kFirstCalcChannel; i < m_tanks.GetSize(); ++i) {
        if (CDataTankObject* tank = m_tanks.GetObjectAt(i))
            tank->SetSize(count, true);
    }
    return true;
}

void CBoxArray::BeginMeterEdit()
{
    // An edit starts by copying each box to its work meter. ApplyWorkMeters may follow and leaves
    // the edit open; EndMeterEdit swaps the work meters and clears the flag.
    for (int b = 0; b < GetBoxCount(); ++b)
        GetBox(b)->CopyToWorkMeter();
    m_meterEdit = true;
}

void CBoxArray::ApplyWorkMeters()
{
    for (int b = 0; b < GetBoxCount(); ++b)
        GetBox(b)->ApplyWorkMeter();
    m_meterEdit = true;
}

void CBoxArray::EndMeterEdit()
{
    for (int b = 0; b < GetBoxCount(); ++b)
        GetBox(b)->SwapWorkMeter();
    m_meterEdit = false;
}

bool CBoxArray::CanBalanceChannel(int mapIndex)
{
    // Despite its name this may change a setting: where balancing is not editable, the offset is
    // set to 0, and the answer is whether the box accepted that.
    if (IsChannelAttrEditable(mapIndex, kAttrBalance))
        return true;
    return SetChannelValue(mapIndex, CDataPropaty::kOffset, 0.0);
}

int CBoxArray::GetMaxUnitValue() const
{
    // The highest speed class among the boxes, and 0 for a system without boxes.
    int speed = 0;
    for (int b = 0; b < GetBoxCount(); ++b)
        speed = std::max(speed, GetBox(b)->GetMeter()->GetSpeedClass());
    return speed;
}
