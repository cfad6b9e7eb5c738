// Channel values and texts of a box by attribute code: where each attribute
// lives (control unit, channel data, frequency-analysis arrays) and the
// raw values derived from engineering values.

#include "instrument/system/BoxPropaty.h"

#include "common/base/ValueParse.h"
#include "common/tank/DataTankObject.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/DataPropaty.h"
#include "instrument/system/SystemTables.h"

#include <cmath>

using systables::FindFormatCode;

namespace {

// Empty text is a failure here, so callers that read it as "unset" must test for it first. The
// number counts only when the result is true.
bool ParseNumber(const fw::CString& text, double& value)
{
    return !text.IsEmpty() && TextToDouble(text.c_str(), &value);
}

// HUGE_VAL stands for "unset" and becomes empty text. %g keeps six significant digits, so 1234567
// reads 1.23457e+06.
fw::CString NumberText(double value)
{
    return value == HUGE_VAL ? fw::CString() : fw::Format("%g", value);
}

// "value [raw]" as the display texts show it: the part before the bracket.
fw::CString CutBracket(fw::CString text)
{
    // Expects one blank before the bracket and drops it too: in "12.5 [500]" the bracket is at 5,
    // and Left(4) leaves "12.5". Text without a bracket, or starting with one, stays whole.
    const int p = text.Find('[');
    if (p > 0)
        text = text.Left(p - 1);
    return text;
}

// Lets unset settings be compared as integers: HUGE_VAL turns into the fallback, as converting an
// infinite double to int is undefined.
int ToIntOr(double value, int fallback)
{
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : fallback;
}

} // namespace

// ------------------------------------------------------------- addressing

int CBoxPropaty::MeterChannelOf(int ref, int attr) const
{
    // The meaning of ref depends on the attribute: for an analysis code it is the analysis number
    // and goes to the meter unchanged, otherwise it names a channel that must first be mapped to
    // the control unit's channel.
    if (IsAnalysisCode(attr))
        return ref;
    return GetChannelRef(Index(ref)).ch;
}

// Sensor modes 20 to 22 count as having no transducer; an unset mode becomes 0 and so counts as
// having one. For such channels rated output and capacity read as unset and cannot be written.
bool CBoxPropaty::HasNoTransducer(int boxChannel) const
{
    const int mode = ToIntOr(Meter().GetValue(GetUnitChannel(boxChannel), kAttrSensorMode), 0);
    return mode >= 20 && mode <= 22;
}

// A value code and its Ok code lead to the same array, because each entry holds both the value and
// the flag of whether the unit took it. Any other code throws.
fw::CArray<FLG_VALUE>& CBoxPropaty::AnalysisArray(int attr)
{
    switch (attr) {
    case kAttrFullScale:
    case kAttrFullScaleOk:
        return m_fullScale;
    case kAttrHysteresis:
    case kAttrHysteresisOk:
        return m_hysteresis;
    case kAttrCrossLevel:
    case kAttrCrossLevelOk:
        return m_crossLevel;
    default:
        fw::ThrowInvalidArgException();
    }
}

const fw::CArray<FLG_VALUE>& CBoxPropaty::AnalysisArray(int attr) const
{
    // The cast only reuses the selection above, which changes nothing; the const return type keeps
    // callers from writing to the entry.
    return const_cast<CBoxPropaty*>(this)->AnalysisArray(attr);
}

const FLG_VALUE& CBoxPropaty::GetAnalysisEntry(int code, int analysis) const
{
    return AnalysisArray(code).GetAt(analysis);
}

// ------------------------------------------------------------ conversion

double CBoxPropaty::ToRawValue(int boxChannel, double x, bool withOffset, bool absolute) const
{
    // Solves engineering = k * (raw + offset) for raw. With scale 0.5, coefficient 4 and offset 1,
    // k is 2 and the value 10 gives 10 / 2 - 1 = 4. An unset coefficient makes k infinite.
    const int ch = GetUnitChannel(boxChannel);
    const double k = Meter().GetScaleFactor(ch) * Meter().GetValue(ch, kAttrCoefficient);
    // An unset or zero coefficient has no raw equivalent.
    if (x == HUGE_VAL || !std::isfinite(k) || k == 0.0)
        return HUGE_VAL;
    // The offset form keeps the sign of k and ignores absolute. Without offset, absolute drops the
    // sign: 10 with k = -2 gives 5 instead of -5.
    if (withOffset)
        return x / k - GetDataPropaty(boxChannel)->GetValue(CDataPropaty::kOffset);
    return x / (absolute ? std::fabs(k) : k);
}

// Counterpart of ToRawValue: with k = 2 and offset 1, raw 4 gives 2 * (4 + 1) = 10. Without offset
// it multiplies by the magnitude of k, so it reverses ToRawValue only when that was called with
// absolute set.
double CBoxPropaty::ToEngValue(int boxChannel, double raw, bool withOffset) const
{
    const int ch = GetUnitChannel(boxChannel);
    const double k = Meter().GetScaleFactor(ch) * Meter().GetValue(ch, kAttrCoefficient);
    // A zero k needs no test here, since nothing is divided by it.
    if (raw == HUGE_VAL || !std::isfinite(k))
        return HUGE_VAL;
    if (withOffset)
        return k * (raw + GetDataPropaty(boxChannel)->GetValue(CDataPropaty::kOffset));
    return raw * std::fabs(k);
}

// ----------------------------------------------------------------- reading

double CBoxPropaty::GetChannelValue(int ref, int attr) const
{
    // Tested before everything else, because for these codes ref is an analysis number and must
    // not be mapped to a channel.
    if (IsAnalysisCode(attr))
        return Meter().GetValue(ref, attr);
    switch (attr) {
    case kAttrFullScale:
    case kAttrHysteresis:
    case kAttrCrossLevel:
        // Comes from the box's own array, not from the unit, so the value reads back as it was
        // entered even when the unit refused the raw value made from it.
        return AnalysisArray(attr).GetAt(Index(ref)).value;
    case kAttrFullScaleOk:
    case kAttrHysteresisOk:
    case kAttrCrossLevelOk:
        return AnalysisArray(attr).GetAt(Index(ref)).flag ? 1.0 : 0.0;
    case CDataPropaty::kRatedOutput:
    case CDataPropaty::kCapacity:
        // Hides whatever the channel data still holds for a channel without a transducer; other
        // channels go on to the data lookup below.
        if (HasNoTransducer(Index(ref)))
            return HUGE_VAL;
        break;
    default:
        break;
    }
    if (attr >= CDataPropaty::kFirstId)
        return GetDataPropaty(Index(ref))->GetValue(attr);
    return Meter().GetValue(MeterChannelOf(ref, attr), attr);
}

const char* CBoxPropaty::GetChannelText(int ref, int attr, fw::CString& text) const
{
    switch (attr) {
    case kAttrHighPass: {
        // Hundredths again, but without the captions of GetDisplayText: 0 reads 0.0 here and PASS
        // there.
        const double v = GetChannelValue(ref, attr);
        text = v == HUGE_VAL ? fw::CString() : fw::Format("%.1f", v / 100.0);
        return text.c_str();
    }
    case CDataPropaty::kRatedOutput:
    case CDataPropaty::kCapacity:
    case kAttrFullScale:
    case kAttrHysteresis:
    case kAttrCrossLevel:
        // An unset value gives empty text, by which GetDisplayText decides to leave out the
        // bracket.
        text = NumberText(GetChannelValue(ref, attr));
        return text.c_str();
    case kAttrFullScaleOk:
    case kAttrHysteresisOk:
    case kAttrCrossLevelOk:
        // Flags of analysis numbers, which no channel data stands behind.
        text.Empty();
        return text.c_str();
    default:
        break;
    }
    if (attr >= CDataPropaty::kFirstId)
        return GetDataPropaty(Index(ref))->GetText(attr, text);
    return Meter().GetText(MeterChannelOf(ref, attr), attr, text);
}

const char* CBoxPropaty::GetChannelName(int number, fw::CString& text) const
{
    // The number counts from 1. A channel that this box does not have, or whose data has no tank,
    // gets a made-up name: 12 becomes ch12.
    const int boxChannel = FindBoxChannel(number);
    const CDataPropaty* prop = boxChannel >= 0 ? GetDataPropaty(boxChannel) : nullptr;
    if (prop && prop->GetTank())
        return prop->GetText(CDataPropaty::kName, text);
    text.Format("ch%d", number);
    return text.c_str();
}

// ----------------------------------------------------------------- writing

bool CBoxPropaty::SetUnitValue(int ref, int attr, double value)
{
    return Meter().SetValue(MeterChannelOf(ref, attr), attr, value, true);
}

bool CBoxPropaty::SetUnitText(int ref, int attr, const char* text)
{
    return Meter().SetText(MeterChannelOf(ref, attr), attr, text, true);
}

// Stores the engineering value, derives the raw one and offers it to the unit. The result is false
// only for a negative full scale or hysteresis; a refusal by the unit still gives true and shows
// in the Ok flag instead.
bool CBoxPropaty::SetAnalysisValue(int ref, int attr, double value)
{
    const int u = Index(ref);
    const int rawAttr = attr == kAttrFullScale ? kAttrFullScaleRaw
                      : attr == kAttrHysteresis ? kAttrHysteresisRaw : kAttrCrossLevelRaw;
    if (attr != kAttrCrossLevel && value < 0.0)
        return false;
    // Stored before the unit is asked, so that the entered value survives a refusal and can be
    // tried again when the scaling changes.
    AnalysisArray(attr).ElementAt(u).value = value;
    double engineering = value;
    // The hysteresis is a percentage of the full scale: 5 with a full scale of 200 means 10
    // engineering units.
    if (attr == kAttrHysteresis)
        engineering = value * 0.01 * m_fullScale.GetAt(u).value;
    const int source = FindBoxChannel(ToIntOr(Meter().GetValue(ref, kAttrAnalysisInput), 0));
    // Only the cross level is a position on the signal's axis and takes the offset; the other two
    // are magnitudes and use the absolute scale. Without a source channel in this box the value
    // goes to the unit unscaled.
    const double raw = source >= 0 ? ToRawValue(source, engineering, attr == kAttrCrossLevel, true) : engineering;
    const bool accepted = Meter().SetValue(ref, rawAttr, raw, true);
    // Relies on each Ok code following its value code directly, so these ids must keep their
    // order.
    SetChannelValue(ref, attr + 1, accepted ? 1.0 : 0.0);
    // The hysteresis was derived from the old full scale and must be derived again. This does not
    // loop, as setting the hysteresis triggers nothing further.
    if (attr == kAttrFullScale && accepted)
        SetChannelValue(ref, kAttrHysteresis, m_hysteresis.GetAt(u).value);
    return true;
}

// Writes one attribute and whatever depends on it. Mostly the unit comes first, so that a refusal
// leaves the channel data untouched; the trigger level and the analysis values are stored first
// and keep a flag for the unit's answer.
bool CBoxPropaty::SetChannelValue(int ref, int attr, double value)
{
    const int bc = Index(ref);
    switch (attr) {
    case kAttrSensorMode:
    case kAttrAttenuation:
    case kAttrCoefficient:
        // These three bear on the channel's scaling or sensor, so the raw levels derived from it
        // are worked out again.
        if (!SetUnitValue(ref, attr, value))
            return false;
        RecalcChannelTank(bc);
        return true;
    case kAttrDataCount:
    case CDataPropaty::kValueCount:
        // The two ids name one setting, held both in the unit and in the channel data; either id
        // updates both.
        if (!SetUnitValue(ref, kAttrDataCount, value))
            return false;
        return GetDataPropaty(bc)->SetValue(CDataPropaty::kValueCount, value);
    case kAttrTriggerSlope:
        if (!SetUnitValue(ref, attr, value))
            return false;
        // The slope decides whether the offset enters the raw trigger level, so the same level is
        // set again to convert it anew.
        return SetChannelValue(ref, CDataPropaty::kTriggerLevel,
                               GetDataPropaty(bc)->GetValue(CDataPropaty::kTriggerLevel));
    case kAttrAnalysisInput:
        if (!SetUnitValue(ref, attr, value))
            return false;
        // The raw values follow the new source channel's scaling.
        SetChannelValue(ref, kAttrFullScale, m_fullScale.GetAt(bc).value);
        SetChannelValue(ref, kAttrHysteresis, m_hysteresis.GetAt(bc).value);
        SetChannelValue(ref, kAttrCrossLevel, m_crossLevel.GetAt(bc).value);
        return true;
    case CDataPropaty::kOffset: {
        const int ch = GetUnitChannel(bc);
        const int type = ToIntOr(Meter().GetValue(ch, kAttrUnitType), 0);
        if ((type == 9 && ch % 8 >= 4) || (type == 7 && ch % 8 == 7))
            return false;
        if (!GetDataPropaty(bc)->SetValue(attr, value))
            return false;
        // The offset enters the raw trigger level and the raw cross level, so both must follow it.
        RecalcChannelTank(bc);
        return true;
    }
    case CDataPropaty::kRatedOutput:
    case CDataPropaty::kCapacity:
        if (HasNoTransducer(bc))
            return false;
        if (!SetUnitValue(ref, attr == CDataPropaty::kRatedOutput ? kAttrRatedOutput : kAttrCapacity, value))
            return false;
        return GetDataPropaty(bc)->SetValue(attr, value);
    case CDataPropaty::kFormat:
        if (!SetUnitValue(ref, kAttrDecimals, value))
            return false;
        return GetDataPropaty(bc)->SetValue(attr, value);
    case CDataPropaty::kTriggerLevel: {
        if (!IsAttrEditable(ref, attr))
            return false;
        CDataPropaty* prop = GetDataPropaty(bc);
        prop->SetValue(attr, value);
        // Slope 0 converts by magnitude without the offset; any other slope uses the offset form.
        const bool withOffset = Meter().GetValue(GetUnitChannel(bc), kAttrTriggerSlope) != 0.0;
        const bool accepted = SetUnitValue(ref, kAttrTriggerLevelRaw, ToRawValue(bc, value, withOffset, true));
        // The level is stored even if the unit refuses it, and the result stays true;
        // IsValueAllowed reads this mark to tell the two cases apart.
        prop->SetValue(CDataPropaty::kTriggerAccepted, accepted ? 1.0 : 0.0);
        return true;
    }
    case kAttrFullScale:
    case kAttrHysteresis:
    case kAttrCrossLevel:
        return SetAnalysisValue(ref, attr, value);
    case kAttrFullScaleOk:
    case kAttrHysteresisOk:
    case kAttrCrossLevelOk:
        AnalysisArray(attr).ElementAt(bc).flag = value != 0.0 ? 1 : 0;
        return true;
    default:
        break;
    }
    if (attr >= CDataPropaty::kFirstId)
        return GetDataPropaty(bc)->SetValue(attr, value);
    return SetUnitValue(ref, attr, value);
}

// Sets one of the pair and derives the coefficient as capacity / rated output: 100 and 2 give 50.
// Empty text unsets the value, and as long as either is unset the coefficient stays as it was.
bool CBoxPropaty::SetRatedOrCapacityText(int ref, int attr, const fw::CString& text)
{
    const int bc = Index(ref);
    CDataPropaty* prop = GetDataPropaty(bc);
    const double remembered = prop->GetValue(attr);
    double value = HUGE_VAL;
    if (!text.IsEmpty() && !ParseNumber(text, value))
        return false;
    if (!SetChannelValue(ref, attr, value))
        return false;
    const double rated = GetChannelValue(ref, CDataPropaty::kRatedOutput);
    const double capacity = GetChannelValue(ref, CDataPropaty::kCapacity);
    if (rated == HUGE_VAL || capacity == HUGE_VAL)
        return true;
    if (SetChannelValue(ref, kAttrCoefficient, capacity / rated))
        return true;
    // The pair must not stay with a coefficient the unit refused.
    if (!SetChannelValue(ref, attr, remembered))
        prop->SetValue(attr, remembered);
    return false;
}

// Takes back the texts that GetDisplayText shows, such as PASS, captions and values with a
// bracket, as well as plain input. A null pointer is treated as empty text.
bool CBoxPropaty::SetChannelText(int ref, int attr, const char* rawText)
{
    const fw::CString original(rawText ? rawText : "");
    fw::CString text = original;
    double value = 0.0;
    const int bc = Index(ref);
    switch (attr) {
    case kAttrLowPass:
        if (text == "PASS(0)")
            return SetChannelValue(ref, attr, 0.0);
        return SetUnitText(ref, attr, text.c_str());
    case kAttrSensorMode:
        if (!SetUnitText(ref, attr, text.c_str()))
            return false;
        RecalcChannelTank(bc);
        return true;
    case kAttrSamplingInterval:
    case kAttrCoefficient:
        if (text.IsEmpty())
            return false;
        if (ParseNumber(text, value) && !SetChannelValue(ref, attr, value))
            return false;
        SetChannelValue(ref, CDataPropaty::kRatedOutput, HUGE_VAL);
        SetChannelValue(ref, CDataPropaty::kCapacity, HUGE_VAL);
        return true;
    case kAttrDataCount:
    case CDataPropaty::kValueCount:
        if (!SetUnitText(ref, kAttrDataCount, text.c_str()))
            return false;
        return GetDataPropaty(bc)->SetText(CDataPropaty::kValueCount, text.c_str());
    case kAttrTriggerSlope:
        if (!SetUnitText(ref, attr, text.c_str()))
            return false;
        return SetChannelValue(ref, CDataPropaty::kTriggerLevel,
                               GetDataPropaty(bc)->GetValue(CDataPropaty::kTriggerLevel));
    case kAttrEngUnit: {
        if (!SetUnitText(ref, attr, text.c_str()))
            return false;
        // The unit gets the text as typed, but a single blank is stored in the tank as an empty
        // unit name. A channel may have no tank.
        if (CDataTankObject* tank = GetChannelTank(bc))
            tank->SetUnit(text == " " ? fw::CString() : text);
        return true;
    }
    case kAttrFilterKind: {
        // A known caption is stored as its position in the table; any other text is left to the
        // unit to interpret.
        const int position = systables::FindFilterCaption(text);
        if (position >= 0)
            return SetChannelValue(ref, attr, position);
        return SetUnitText(ref, attr, text.c_str());
    }
    case kAttrOutputValue:
    case kAttrOutputLevel:
    case CDataPropaty::kTriggerLevel:
    case CDataPropaty::kAlarmUpper:
    case CDataPropaty::kAlarmLower:
        text.Trim();
        // Empty text means 0 for the output value and "unset" for the other attributes of this
        // group.
        if (text.IsEmpty())
            return SetChannelValue(ref, attr, attr == kAttrOutputValue ? 0.0 : HUGE_VAL);
        return ParseNumber(CutBracket(text), value) && SetChannelValue(ref, attr, value);
    case kAttrHighPass:
        if (text == "PASS")
            return SetChannelValue(ref, attr, 0.0);
        if (text.IsEmpty())
            return false;
        if (ParseNumber(text, value))
            return SetChannelValue(ref, attr, value * 100.0);
        return SetUnitText(ref, attr, text.c_str());
    case CDataPropaty::kOffset:
        if (text.IsEmpty())
            return SetChannelValue(ref, attr, HUGE_VAL);
        return ParseNumber(text, value) && SetChannelValue(ref, attr, value);
    case CDataPropaty::kRatedOutput:
    case CDataPropaty::kCapacity:
        return SetRatedOrCapacityText(ref, attr, text);
    case CDataPropaty::kFormat:
        return SetChannelValue(ref, attr, FindFormatCode(text));
    case CDataPropaty::kMonitor1:
    case CDataPropaty::kMonitor2:
    case CDataPropaty::kMonitor3:
        text.Trim();
        if (text.IsEmpty())
            return SetChannelValue(ref, attr, HUGE_VAL);
        return ParseNumber(text, value) && SetChannelValue(ref, attr, value);
    case kAttrFullScale:
    case kAttrHysteresis:
    case kAttrCrossLevel:
        text.Trim();
        // Unlike the trigger level, these cannot be unset by clearing the text.
        if (text.IsEmpty())
            return false;
        return ParseNumber(CutBracket(text), value) && SetChannelValue(ref, attr, value);
    case kAttrFullScaleOk:
    case kAttrHysteresisOk:
    case kAttrCrossLevelOk:
        return ParseNumber(text, value) && SetChannelValue(ref, attr, value);
    default:
        break;
    }
    // Analysis codes of the box are kept out of the channel data even if their number lies in its
    // range; they go to the unit.
    if (attr >= CDataPropaty::kFirstId && !IsBoxAnalysisCode(attr))
        return GetDataPropaty(bc)->SetText(attr, original.c_str());
    return SetUnitText(ref, attr, original.c_str());
}

// -------------------------------------------------------- re-derivations

void CBoxPropaty::RecalcChannelTank(int boxChannel)
{
    if (!m_recalc)
        return;
    SetChannelValue(boxChannel, CDataPropaty::kTriggerLevel,
                    GetDataPropaty(boxChannel)->GetValue(CDataPropaty::kTriggerLevel));
    // An analysis stores its input as a number from 1: unit channel 4 is matched as 5. Analyses
    // fed by other channels are passed over.
    const int number = GetUnitChannel(boxChannel) + 1;
    for (int u = 0; u < kAnalyses; ++u) {
        if (ToIntOr(Meter().GetValue(u, kAttrAnalysisInput), 0) != number)
            continue;
        SetChannelValue(u, kAttrFullScale, m_fullScale.GetAt(u).value);
        SetChannelValue(u, kAttrHysteresis, m_hysteresis.GetAt(u).value);
        SetChannelValue(u, kAttrCrossLevel, m_crossLevel.GetAt(u).value);
    }
}

// Where the balance can be edited the offset is kept. Otherwise it becomes 0 through
// SetChannelValue, which also renews the raw levels; on channels where that refuses an offset the
// result is false.
bool CBoxPropaty::ResetOffsetIfNoBalance(int boxChannel)
{
    if (Meter().IsAttrEditable(GetUnitChannel(boxChannel), kAttrBalance))
        return true;
    return SetChannelValue(boxChannel, CDataPropaty::kOffset, 0.0);
}
