// The channel attributes of the CAN/voice/GPS unit: what the measuring
// system and the project pages read and write through the unit interface.

#include "canvoicegps/Kiv463Unit.h"

#include "canvoicegps/GpsItems.h"
#include "common/base/ValueParse.h"
#include "instrument/unit/EngUnitTable.h"
#include "instrument/unit/UnitTexts.h"
#include "instrument/unit/UnitValues.h"

#include <cmath>

namespace {

constexpr int kLevelMax = 32767;
constexpr int kMaxFreeDecimals = 5;
// Indexed by the slope attribute's value: 0 none, 1 'U', 2 'L'. SetTriggerValue stores the
// character and ConditionIndex turns it back, so the order here fixes the numbers callers see.
constexpr char kConditionChars[] = {0, 'U', 'L'};

int ConditionIndex(char condition)
{
    for (int i = 0; i < 3; ++i)
        if (kConditionChars[i] == condition)
            return i;
    return 0;
}

} // namespace

// Only two attributes can pass. The proposed value takes no part: any bits-per-sample value is
// accepted, and the memory check looks at the split the unit already holds.
bool CKiv463Unit::CheckValue(int channel, int attribute, int) const
{
    CheckChannel(channel);
    if (attribute == kAttrBitsPerSample)
        return true;
    if (attribute == kAttrMemoryCheck)
        return IsMemorySplitValid();
    return false;
}

// A false answer does not make SetValue refuse: it still takes coefficient, unit, decimals and
// slot code.
bool CKiv463Unit::IsAttrEditable(int channel, int attribute) const
{
    CheckChannel(channel);
    switch (attribute) {
    case kAttrTriggerOn:
    case kAttrTriggerLevelRaw:
    case kAttrTriggerSlope:
    case kAttrBitsPerSample:
        return true;
    case kAttrBalance:
        // Only the distance can be zeroed.
        return m_slotCode[static_cast<size_t>(channel)] == gpsitem::kRoadDistance;
    default:
        return false;
    }
}

// The slot code picks where the scaling comes from: 1..15 the GPS item, kFirstSignalCode and up
// the CAN signal, anything else the channel's own stored values. HUGE_VAL stands for no value, as
// when a signal code finds no signal. Attributes not handled here go to CKivUnit.
double CKiv463Unit::GetValue(int channel, int attribute) const
{
    CheckChannel(channel);
    const auto c = static_cast<size_t>(channel);
    const int16_t code = m_slotCode[c];
    const C463CanMesSignal* signal = SlotSignal(channel);
    const bool canSource = code >= kFirstSignalCode;
    switch (attribute) {
    case kAttrTriggerOn:
        return m_triggerOn.GetAt(channel) ? 1.0 : 0.0;
    case kAttrTriggerLevelRaw:
        return m_triggerLevel.GetAt(channel);
    case kAttrTriggerSlope:
        return ConditionIndex(m_triggerCondition.GetAt(channel));
    case kAttrBalance:
        return HUGE_VAL;
    case kAttrCoefficient:
        if (gpsitem::IsItem(code))
            return std::pow(10.0, -GetGpsItemDecimals(code));
        if (canSource)
            return signal ? signal->GetFactor() : HUGE_VAL;
        return m_coefficient[c];
    // Reads as kNone whatever the source; the real unit is answered as text, by EngUnitText.
    case kAttrEngUnit:
        return engunit::kNone;
    case kAttrDecimals:
        if (gpsitem::IsItem(code))
            return GetGpsItemDecimals(code);
        if (canSource)
            return signal ? signal->GetDecimals() : HUGE_VAL;
        return m_decimals[c];
    case kAttrBitsPerSample:
        return m_bitsPerSample[c];
    case kAttrSlotCode:
        return code;
    case kAttrOffsetCounts:
        // Dividing by the factor expresses the offset in raw counts: factor 0.5 and offset -40
        // give -80.
        if (canSource)
            return signal ? signal->GetOffset() / signal->GetFactor() : HUGE_VAL;
        return 0.0;
    case kAttrUnitType:
        return kTypeCode;
    default:
        return CKivUnit::GetValue(channel, attribute);
    }
}

// Chooses the source by slot code as GetValue does, but only code 0 uses the stored unit. The
// channel is not checked here; GetText checks it before calling.
const char* CKiv463Unit::EngUnitText(int channel, fw::CString& text) const
{
    const auto c = static_cast<size_t>(channel);
    const int16_t code = m_slotCode[c];
    if (code == 0)
        return unitvalue::SetText(engunit::DisplayText(m_unitIndex[c]), text);
    if (gpsitem::IsItem(code))
        return unitvalue::SetText(engunit::DisplayText(gpsitem::UnitIndex(code)), text);
    const C463CanMesSignal* signal = SlotSignal(channel);
    // A signal carries its unit as free text, matched against the ASCII spellings, while SetText
    // searches the display spellings. No signal, or a unit that is not in the table, passes a
    // negative index on.
    const int index =
        signal ? FindTextInTable(engunit::kAsciiTexts, engunit::kCount, signal->GetUnit().c_str()) : -1;
    return unitvalue::SetText(engunit::DisplayText(index), text);
}

const char* CKiv463Unit::GetText(int channel, int attribute, fw::CString& text) const
{
    CheckChannel(channel);
    switch (attribute) {
    case kAttrTriggerOn:
        return unitvalue::SetText(m_triggerOn.GetAt(channel) ? "ON" : "OFF", text);
    case kAttrTriggerLevelRaw: {
        const int32_t level = m_triggerLevel.GetAt(channel);
        // SetTriggerValue accepts nothing above 32767 except HUGE_VAL, which it stores as
        // kLevelNotSet; a level above that limit shows as blank.
        if (level > kLevelMax)
            return unitvalue::SetText("", text);
        return unitvalue::FormatInt(level, text);
    }
    case kAttrTriggerSlope:
        return unitvalue::SetText(GetLimitKindText(m_triggerCondition.GetAt(channel)), text);
    case kAttrCoefficient:
        return unitvalue::FormatReal(GetValue(channel, attribute), text);
    case kAttrEngUnit:
        return EngUnitText(channel, text);
    case kAttrDecimals: {
        const double decimals = GetValue(channel, attribute);
        // A signal code without a signal gives HUGE_VAL, and converting that to int is undefined,
        // so it is caught first.
        if (!std::isfinite(decimals))
            return unitvalue::SetText("", text);
        return unitvalue::FormatInt(static_cast<int>(decimals), text);
    }
    case kAttrOnOff:
        return CKivUnit::GetText(channel, attribute, text);
    default:
        return unitvalue::SetText("", text);
    }
}

bool CKiv463Unit::SetTriggerValue(int channel, int attribute, double value)
{
    int v = 0;
    switch (attribute) {
    case kAttrTriggerOn:
        if (value != 0.0 && value != 1.0)
            return false;
        m_triggerOn.SetAt(channel, value == 1.0 ? 1 : 0);
        return true;
    case kAttrTriggerLevelRaw:
        // HUGE_VAL is the request to clear the level and must be tested before the range check,
        // which would refuse it.
        if (value == HUGE_VAL) {
            m_triggerLevel.SetAt(channel, kLevelNotSet);
            return true;
        }
        if (!unitvalue::ToIntegerIn(value, -kLevelMax, kLevelMax, v))
            return false;
        m_triggerLevel.SetAt(channel, v);
        return true;
    case kAttrTriggerSlope:
        // The exact comparisons also turn away NaN and fractions, so the cast below always gives
        // an index from 0 to 2.
        if (value != 0.0 && value != 1.0 && value != 2.0)
            return false;
        m_triggerCondition.SetAt(channel, kConditionChars[static_cast<int>(value)]);
        return true;
    default:
        return false;
    }
}

// Coefficient, unit and decimals belong to a channel only while it has no
// source; for one with a source they are accepted and ignored.
bool CKiv463Unit::SetFreeChannelValue(int channel, int attribute, double value)
{
    const auto c = static_cast<size_t>(channel);
    const bool free = m_slotCode[c] == 0;
    int v = 0;
    switch (attribute) {
    case kAttrCoefficient:
        // Checked before `free` is looked at, so a bad coefficient is refused even for a channel
        // with a source.
        if (!unitvalue::IsScaleMagnitude(value))
            return false;
        if (free)
            m_coefficient[c] = static_cast<float>(value);
        return true;
    case kAttrEngUnit:
        // A fraction is cut, not refused: 3.7 stores 3. NaN is turned away by isfinite, as the
        // cast needs.
        if (!std::isfinite(value) || value < 0.0 || value >= engunit::kCount)
            return false;
        if (free)
            m_unitIndex[c] = static_cast<int16_t>(value);
        return true;
    case kAttrDecimals:
        // Answers true for a number outside 0..5 as well; the stored decimals then stay.
        if (free && unitvalue::ToIntegerIn(value, 0, kMaxFreeDecimals, v))
            m_decimals[c] = static_cast<int16_t>(v);
        return true;
    default:
        return false;
    }
}

bool CKiv463Unit::SetValue(int channel, int attribute, double value)
{
    CheckChannel(channel);
    switch (attribute) {
    case kAttrOnOff:
        return CKivUnit::SetValue(channel, attribute, value);
    case kAttrTriggerOn:
    case kAttrTriggerLevelRaw:
    case kAttrTriggerSlope:
        return SetTriggerValue(channel, attribute, value);
    case kAttrCoefficient:
    case kAttrEngUnit:
    case kAttrDecimals:
        return SetFreeChannelValue(channel, attribute, value);
    case kAttrBitsPerSample: {
        int16_t bits = 0;
        if (!unitvalue::ToInteger(value, bits))
            return false;
        m_bitsPerSample[static_cast<size_t>(channel)] = bits;
        return true;
    }
    case kAttrSlotCode: {
        int16_t code = 0;
        if (!unitvalue::ToInteger(value, code))
            return false;
        // Goes through SetSlotCode rather than writing m_slotCode here. The code comes first and
        // the channel second; both are int16_t, so a swap would compile.
        SetSlotCode(code, static_cast<int16_t>(channel));
        return true;
    }
    default:
        return false;
    }
}

bool CKiv463Unit::SetText(int channel, int attribute, const char* text)
{
    CheckChannel(channel);
    if (attribute == kAttrCoefficient) {
        float value = 0.0f;
        return TextToFloat(text, &value) && SetValue(channel, attribute, value);
    }
    if (attribute == kAttrEngUnit) {
        int index = FindTextInTable(engunit::kDisplayTexts, engunit::kCount, text);
        // An unknown unit text is not refused: it sets the blank unit.
        if (index < 0)
            index = engunit::kNone;
        return SetValue(channel, attribute, index);
    }
    return CKivUnit::SetText(channel, attribute, text);
}
