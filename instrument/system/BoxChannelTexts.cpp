// What the project tables show for each attribute of a box channel, and
// which attributes and values a channel accepts.

#include "instrument/system/BoxPropaty.h"

#include "framework/core/Format.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/CanUnitClass.h"
#include "instrument/system/DataPropaty.h"
#include "instrument/system/SystemTables.h"
#include "instrument/unit/KivUnit.h"

#include <cmath>
#include <cstdlib>

using systables::FormatCodeText;
using systables::kNoFormat;

namespace {

// Cuts toward zero, so 12.9 gives 12. NaN, the infinite HUGE_VAL that marks an unset value, and
// magnitudes from 2147483647 up give the fallback.
int ToIntOr(double value, int fallback)
{
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : fallback;
}

} // namespace

// Builds the table text, which can differ from the plain one of GetChannelText by captions,
// channel names and raw values in brackets. Where the result is text.c_str(), it holds only as
// long as the caller leaves text unchanged.
const char* CBoxPropaty::GetDisplayText(int attr, int ref, fw::CString& text) const
{
    const CKivMeter& meter = Meter();
    switch (attr) {
    case kAttrLowPass:
        // SetChannelText takes PASS(0) back as 0, so the two spellings must stay the same.
        meter.GetText(MeterChannelOf(ref, attr), attr, text);
        if (text == "0")
            text = "PASS(0)";
        return text.c_str();
    case kAttrOutputSource:
    case kAttrAnalysisInput: {
        // Zero means that no channel is chosen, and the unit's own text is shown; other numbers
        // count the channels from 1.
        const int v = ToIntOr(GetChannelValue(ref, attr), 0);
        if (v == 0)
            return meter.GetText(MeterChannelOf(ref, attr), attr, text);
        return GetChannelName(v, text);
    }
    case kAttrDecimals:
        text = FormatCodeText(ToIntOr(GetChannelValue(ref, attr), kNoFormat));
        return text.c_str();
    case kAttrFilterKind: {
        const double v = GetChannelValue(ref, attr);
        text = v == HUGE_VAL ? fw::CString() : systables::FilterCaption(ToIntOr(v, -1));
        return text.c_str();
    }
    case kAttrOutputValue:
    case kAttrOutputLevel: {
        const int ch = MeterChannelOf(ref, attr);
        const int source = ToIntOr(meter.GetValue(ch, kAttrOutputSource), 0);
        // With an added source the output depends on more than one channel, so no single scale
        // leads back to a raw value and the unit's own text is used.
        const bool plain = meter.GetValue(ch, kAttrAddSource1) == 0.0 && meter.GetValue(ch, kAttrAddSource2) == 0.0 &&
                           meter.GetValue(ch, kAttrAddSource3) == 0.0;
        if (source == 0 || !plain)
            return meter.GetText(ch, attr, text);
        // The source number starts at 1, the meter's channel index at 0. The bracket holds the
        // value divided by the scale times the coefficient's magnitude: 10 with scale 0.01 and
        // coefficient 2 is 10 / 0.02, shown as 10 [500].
        const float x = static_cast<float>(meter.GetValue(ch, attr));
        const float s = static_cast<float>(meter.GetScaleFactor(source - 1));
        const float c = static_cast<float>(meter.GetValue(source - 1, kAttrCoefficient));
        text.Format("%g [%.0f]", x, x / (s * std::fabs(c)));
        return text.c_str();
    }
    case kAttrAddSource1:
    case kAttrAddSource2:
    case kAttrAddSource3: {
        const int ch = MeterChannelOf(ref, attr);
        // The sign of the number becomes the sign in front of the name: -3 shows as "- ch3" when
        // channel 3 has no name of its own to offer.
        const int v = ToIntOr(meter.GetValue(ch, attr), 0);
        if (v == 0)
            return meter.GetText(ch, attr, text);
        fw::CString name;
        GetChannelName(std::abs(v), name);
        text.Format("%c %s", v > 0 ? '+' : '-', name);
        return text.c_str();
    }
    case kAttrHighPass: {
        // The value is held in hundredths: 50 shows as 0.5, 0 as PASS and an unset value as blank.
        const double v = GetChannelValue(ref, attr);
        if (v == HUGE_VAL)
            text.Empty();
        else if (v == 0.0)
            text = "PASS";
        else
            text.Format("%.1f", v / 100.0);
        return text.c_str();
    }
    case CDataPropaty::kFormat:
        text = FormatCodeText(ToIntOr(GetChannelValue(ref, attr), kNoFormat));
        return text.c_str();
    case CDataPropaty::kTriggerLevel: {
        fw::CString value;
        GetChannelText(ref, attr, value);
        // Without a level the bracket is left out too, so that an unset level shows as a blank
        // cell.
        if (value.IsEmpty()) {
            text.Empty();
            return text.c_str();
        }
        fw::CString raw;
        meter.GetText(MeterChannelOf(ref, kAttrTriggerLevelRaw), kAttrTriggerLevelRaw, raw);
        text.Format("%s [%s]", value, raw);
        return text.c_str();
    }
    case kAttrFullScale:
    case kAttrHysteresis:
    case kAttrCrossLevel: {
        fw::CString value;
        GetChannelText(ref, attr, value);
        if (value.IsEmpty()) {
            text.Empty();
            return text.c_str();
        }
        const int rawAttr = attr == kAttrFullScale ? kAttrFullScaleRaw
                          : attr == kAttrHysteresis ? kAttrHysteresisRaw : kAttrCrossLevelRaw;
        // Read with ref itself, not through MeterChannelOf: here ref is the number of an analysis,
        // not of a channel.
        fw::CString raw;
        meter.GetText(ref, rawAttr, raw);
        text.Format("%s [%s]", value, raw);
        return text.c_str();
    }
    default:
        break;
    }
    // Both tests rest on the numeric order of the ids in CDataPropaty: an id placed between the
    // ends is read through GetChannelText as well.
    const bool dataText = (attr >= CDataPropaty::kName && attr <= CDataPropaty::kCapacity) ||
                          (attr >= CDataPropaty::kAlarm && attr <= CDataPropaty::kMonitor3);
    if (dataText)
        return GetChannelText(ref, attr, text);
    return meter.GetText(MeterChannelOf(ref, attr), attr, text);
}

bool CBoxPropaty::IsAttrEditable(int ref, int attr) const
{
    const CKivMeter& meter = Meter();
    switch (attr) {
    case CDataPropaty::kName:
    case CDataPropaty::kAlarm:
    case CDataPropaty::kAlarmUpper:
    case CDataPropaty::kAlarmLower:
    case CDataPropaty::kMonitor1:
    case CDataPropaty::kMonitor2:
    case CDataPropaty::kMonitor3:
    case kAttrFullScale:
    case kAttrHysteresis:
    case kAttrCrossLevel:
        return true;
    case CDataPropaty::kOffset:
    case CDataPropaty::kRatedOutput:
    case CDataPropaty::kCapacity:
    case CDataPropaty::kFormat:
    case CDataPropaty::kTriggerLevel: {
        const int ch = GetUnitChannel(Index(ref));
        // The unit lookup takes a number from 1, while ch counts from 0. On these units the offset
        // is the one data attribute of this group that can be edited, and only where the balance
        // can.
        if (IsCanVoiceGpsUnit(meter.FindUnitOfChannel(ch + 1)))
            return attr == CDataPropaty::kOffset && meter.IsAttrEditable(ch, kAttrBalance);
        const int type = ToIntOr(meter.GetValue(ch, kAttrUnitType), 0);
        // On type 7 the last of each eight channels is closed, for example ch 15, since 15 % 8 is
        // 7. On the other seven the offset follows the balance.
        if (type == 7) {
            if (ch % 8 == 7)
                return false;
            if (attr == CDataPropaty::kOffset)
                return meter.IsAttrEditable(ch, kAttrBalance);
        }
        // On type 9 the first four of each eight are open: ch 11 gives 3 and passes, ch 12 gives 4
        // and is refused. SetChannelValue refuses an offset on the same channels, so both places
        // must change together.
        if (type == 9 && ch % 8 >= 4)
            return false;
        return true;
    }
    default:
        break;
    }
    return meter.IsAttrEditable(MeterChannelOf(ref, attr), attr);
}

bool CBoxPropaty::IsValueAllowed(int ref, int attr, int value) const
{
    const CKivMeter& meter = Meter();
    switch (attr) {
    case CDataPropaty::kName:
    case CDataPropaty::kOffset:
    case CDataPropaty::kRatedOutput:
    case CDataPropaty::kCapacity:
    case CDataPropaty::kAlarmUpper:
    case CDataPropaty::kAlarmLower:
    case CDataPropaty::kMonitor1:
    case CDataPropaty::kMonitor2:
    case CDataPropaty::kMonitor3:
        return true;
    case CDataPropaty::kFormat:
        // The format is stored in the unit as its decimals, so the unit's rule for those decides.
        return meter.IsValueAllowed(MeterChannelOf(ref, kAttrDecimals), kAttrDecimals, value);
    case CDataPropaty::kTriggerLevel:
        // The value passed in plays no part: the answer is whether the unit took the level last
        // set, as SetChannelValue recorded it.
        return GetDataPropaty(Index(ref))->GetValue(CDataPropaty::kTriggerAccepted) == 1.0;
    case kAttrFullScale:
    case kAttrHysteresis:
    case kAttrCrossLevel: {
        const int rawAttr = attr == kAttrFullScale ? kAttrFullScaleRaw
                          : attr == kAttrHysteresis ? kAttrHysteresisRaw : kAttrCrossLevelRaw;
        // Two conditions: the raw attribute admits the number, and the unit accepted the last
        // value written, which SetAnalysisValue records in the flag.
        return meter.IsValueAllowed(ref, rawAttr, value) && AnalysisArray(attr).GetAt(Index(ref)).flag == 1;
    }
    default:
        break;
    }
    return meter.IsValueAllowed(MeterChannelOf(ref, attr), attr, value);
}
