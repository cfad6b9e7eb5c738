// Setting words of the control unit. A setting is never sent per channel:
// the channels that share one parameter text are selected ("RES", then one
// "SET" per run) and the word goes once with that text. Reading back is the
// reverse: "SET?" lists the selected channels and the query word answers one
// item per listed channel.

#include "instrument/meter/KivMeter.h"

#include "common/base/ValueParse.h"
#include "common/base/ZelException.h"
#include "framework/core/Format.h"
#include "framework/core/Numbers.h"
#include "instrument/Kiv406ErrStr.h"
#include "instrument/meter/MeterVersion.h"
#include "instrument/meter/SettingGroups.h"
#include "instrument/unit/Unit463Services.h"
#include "instrument/unit/ChannelScaling.h"
#include "instrument/unit/Kiv465Unit.h"
#include "instrument/unit/KivInputUnit.h"
#include "instrument/unit/KivVoltOutUnit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// One setting code with its command words. A null write word makes WriteSettingText return false,
// and a null query word does the same in QuerySetting.
struct Word {
    int code;
    const char* write;
    const char* query;
};

// Codes 4, 5, 6, 15 and 36 are sent by WriteSettingText itself.
constexpr Word kWords[] = {
    {kAttrClockCommand, "CLK", nullptr},
    {kAttrLowPass, "LPF", "LPF?"},
    {kAttrOutputFilter, "RNG", "RNG?"},
    {kAttrSensorMode, "SSM", "SSM?"},
    {kAttrSamplingInterval, "CLK", "CLK?"},
    {kAttrDataCount, "MRY", "MRY?"},
    {kAttrPreTrigger, "MRY-", "MRY-?"},
    {kAttrTriggerLevelRaw, "TGL", "TGL?"},
    {kAttrLastSample, "ADR", nullptr},
    {kAttrCheck0, nullptr, "CHK0"},
    {kAttrCheck1, nullptr, "CHK1"},
    {kAttrStrainCheck5, nullptr, "CHK5"},
    {kAttrStrainCheck2, nullptr, "CHK2"},
    {kAttrStrainCheck4, nullptr, "CHK4"},
    {kAttrStrainCheck3, nullptr, "CHK3"},
    {kAttrAttenuation, "ATT", "ATT?"},
    {kAttrSensitivity, "SEN", "SEN?"},
    {kAttrOutputMode, "VMD", "VMD?"},
    {kAttrOutputSource, "EQU", "EQU?"},
    {kAttrCoefficient, "CFF", "CFF?"},
    {kAttrEngUnit, "UNT", "UNT?"},
    {kAttrVersion, nullptr, "VER"},
    {kAttrReferenceJunction, "RJC", "RJC?"},
    {kAttrCapacity, "CAP", "CAP?"},
    {kAttrRatedOutput, "R_O", "R_O?"},
    {kAttrDecimals, "PNT", "PNT?"},
    {kAttrFilterKind, "FPS", "FPS?"},
    {kAttrOutputValue, "CDWF", "CDWF?"},
    {CKiv465Unit::kThresholdMode, "THD", "THDM?"},
    {CKiv465Unit::kUpperThreshold, "THD", "THDH?"},
    {CKiv465Unit::kLowerThreshold, "THD", "THDL?"},
    {CKiv465Unit::kBitFunctions, "BFS", "BFS?"},
    {kAttrOutputLevel, "OUTF", "OUTF?"},
    {kAttrOutputVoltage, "OUTF", "OUTF?"},
    {kAttrHighPass, "HPF", "HPF?"},
    {kAttrDmc, "DMC", "DMC?"},
    {kAttrAnalysisInput, "OPH", nullptr},
    {kAttrFullScaleRaw, "FUL", nullptr},
    {kAttrHysteresisRaw, "HYS", nullptr},
    {kAttrOperation, "OPR", nullptr},
    {kAttrCrossLevelRaw, "MCL", nullptr},
    {kAttrPlusSlice, "SLX", nullptr},
};

constexpr int kSensor4G05 = 146;
constexpr int kSensor4G20 = 16;
// The one unit error that QuerySetting accepts for a strain check; the reply is then evaluated
// like a normal one.
constexpr int kErrStrainCheckSkipped = kZelErrorUnitReply + 11;
// A channel in the "SET?" list takes seven characters and a separator. The last one has no
// separator, hence the +1 in the field count: 23 characters give (23 + 1) / 8 = 3 fields.
constexpr int kSetFieldPitch = 8;

bool IsStrainCheck(int code)
{
    return code == kAttrStrainCheck5 || code == kAttrStrainCheck2 || code == kAttrStrainCheck4 || code == kAttrStrainCheck3;
}

// "%d" of a value cut to an integer; false for no value or one beyond int.
bool IntText(double value, fw::CString& text)
{
    // The range is tested before the cast, since converting a double beyond int is undefined. NaN
    // and infinity are refused here as well.
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return false;
    text.Format("%d", static_cast<int>(value));
    return true;
}

bool ParseNumber(const fw::CString& text, double& value)
{
    return TextToDouble(text.c_str(), &value);
}

// The result is a double because SetValue takes its values in that form; on failure the caller's
// value stays untouched.
bool ParseInteger(const fw::CString& text, double& value)
{
    int32_t v = 0;
    if (!TextToInt(text.c_str(), &v))
        return false;
    value = v;
    return true;
}

// The items of a comma-separated reply.
std::vector<fw::CString> SplitItems(const fw::CString& reply)
{
    // Empty items are kept, so "1,,3" gives three items and an empty reply gives one.
    // ReadBackSetting pairs items with channels by position and would slip if they were dropped.
    std::vector<fw::CString> items;
    int start = 0;
    for (;;) {
        const int comma = reply.Find(',', start);
        if (comma < 0) {
            items.push_back(reply.Mid(start));
            return items;
        }
        items.push_back(reply.Mid(start, comma - start));
        start = comma + 1;
    }
}

} // namespace

// Returns nullptr both for a code that is not in the table and for one that can only be queried.
const char* CKivMeter::WriteWord(int code) const
{
    for (const Word& w : kWords) {
        if (w.code == code)
            return w.write;
    }
    return nullptr;
}

const char* CKivMeter::QueryWord(int code) const
{
    for (const Word& w : kWords) {
        if (w.code == code)
            return w.query;
    }
    return nullptr;
}

// ------------------------------------------------------- parameter texts

bool CKivMeter::GetSettingText(int code, int ch, fw::CString& text) const
{
    // The text starts empty, so a case without a usable value can simply break; the function then
    // returns false.
    text.Empty();
    const bool from12A = m_firmware >= meterversion::k12A;
    const double value = GetValue(ch, code);
    switch (code) {
    case 5:
    case 6:
        // From 12A on, the two codes differ only by a fixed digit. Older firmware gets the value
        // itself, formatted as for code 35.
        if (from12A) {
            text = code == 5 ? "1" : "2";
            break;
        }
        [[fallthrough]];
    case 35:
        if (std::isfinite(value))
            text.Format("%f", value);
        break;
    case 8:
        // Clock source 1 is sent as "E0" and 2 as "E1"; ParseSettingText adds the 1 back. With
        // another source the interval goes out with up to 15 significant digits.
        if (m_clockSource == 1 || m_clockSource == 2)
            text.Format("E%d", m_clockSource - 1);
        else if (std::isfinite(value))
            text.Format("%.*g", 15, value);
        break;
    case 12: {
        const double on = GetValue(ch, ChannelScaling::kTriggerOn);
        // The comparison is negated on purpose: a NaN level fails it and gives "0" too, as do a
        // trigger that is off and a level above the raw upper limit.
        if (on == 0 || !(value <= GetRawUpperLimit(ch))) {
            text = "0";
            break;
        }
        if (!IntText(value, text))
            break;
        const double slope = GetValue(ch, ChannelScaling::kTriggerSlope);
        if (slope == 1)
            text += 'U';
        else if (slope == 2)
            text += 'L';
        break;
    }
    case 21:
        // The value travels in thousandths, so 1.2346 becomes "1235". ParseSettingText divides by
        // 1000 again.
        if (std::isfinite(value))
            IntText(std::trunc(value * 1000.0 + 0.5), text);
        break;
    case 23: {
        fw::CString source;
        if (!IntText(value, source))
            break;
        text = " CH" + source;
        // The sign of each added source tells whether it is added or subtracted, and 0 leaves it
        // out. Source 3 with 5, -2 and 0 gives " CH3+CH5-CH2".
        for (int added : {44, 45, 46}) {
            int v = 0;
            const double a = GetValue(ch, added);
            if (std::isfinite(a) && (v = static_cast<int>(a)) != 0)
                text.AppendFormat("%cCH%d", v > 0 ? '+' : '-', std::abs(v));
        }
        break;
    }
    case 24:
    case 31:
    case 32:
        if (std::isfinite(value))
            text.Format("%.7g", value);
        break;
    case 39:
        if (!std::isfinite(value))
            break;
        // A mode other than 0 is sent alone. Mode 0 takes both thresholds along, upper before
        // lower, as in "0;80;20".
        if (static_cast<int>(value) != 0)
            IntText(value, text);
        else
            text.Format("%d;%d;%d", 0, static_cast<int>(GetValue(ch, CKiv465Unit::kUpperThreshold)), static_cast<int>(GetValue(ch, CKiv465Unit::kLowerThreshold)));
        break;
    case 42:
        GetText(ch, 42, text);
        break;
    case 47:
    case 48: {
        // Codes 47 and 48 share one text, because the command carries both values together. A
        // physical input of 12.5 with an output voltage of 2 gives "12.5;2000"; if either is
        // missing, no text is made.
        const double physical = GetValue(ch, CKivVoltOutUnit::kPhysicalInput);
        const double voltage = GetValue(ch, CKivVoltOutUnit::kOutputVoltage);
        if (std::isfinite(physical) && std::isfinite(voltage))
            text.Format("%.7g;%.0f", physical, voltage * 1000.0);
        break;
    }
    case 49: {
        // This depends on the firmware of the channel's own unit, not on that of the control unit.
        // The value is held in hundredths, so 250 is sent as "2.50".
        const CKivUnit* unit = UnitOfChannel(ch);
        if (unit && unit->GetFirmwareVersion() >= meterversion::k12A && std::isfinite(value))
            text.Format("%.2f", value / 100.0);
        break;
    }
    case kAttrOperation:
        if (!IntText(value, text))
            break;
        // Operation 4 needs its time base as a second field: with a time base of 10 the text is
        // "4,10".
        if (static_cast<int>(value) == 4)
            text.Format("%d,%d", 4, static_cast<int>(GetValue(ch, kAttrTimeBase)));
        break;
    case kAttrPlusSlice:
        text.Format("%d,%d", static_cast<int>(value), static_cast<int>(GetValue(ch, kAttrMinusSlice)));
        break;
    default:
        IntText(value, text);
        break;
    }
    return !text.IsEmpty();
}

// The reverse of GetSettingText for one item of a reply. The && chains keep SetValue from running
// on a number that could not be read. A code without a case returns false and changes nothing.
bool CKivMeter::ParseSettingText(int code, int ch, const fw::CString& text)
{
    double v = 0;
    switch (code) {
    case 2: case 3: case 7: case 9: case 10: case 20: case 22: case 25:
    case 29: case 33: case 34: case 39: case 40: case 41: case 50:
        return ParseInteger(text, v) && SetValue(ch, code, v, false);
    case 8:
        // An external clock reply such as "E1" sets clock source 2 and an interval of 1.0. A plain
        // number is an interval and puts the clock source back to 0.
        if (text.GetLength() > 0 && text[0] == 'E') {
            return ParseInteger(text.Mid(1), v) && SetValue(ch, kAttrClockSource, v + 1, false) &&
                   SetValue(ch, kAttrSamplingInterval, 1.0, false);
        }
        return ParseNumber(text, v) && SetValue(ch, kAttrClockSource, 0, false) && SetValue(ch, kAttrSamplingInterval,
                                                                                            v, false);
    case 12: {
        const char first = text.GetLength() > 0 ? text[0] : '\0';
        if (first == 'L' || first == 'U') {
            // The letter comes first in a reply: "L250" sets slope 2, level 250 and switches the
            // trigger on.
            if (!SetValue(ch, ChannelScaling::kTriggerSlope, first == 'L' ? 2 : 1, false))
                return false;
            return ParseInteger(text.Mid(1), v) && SetValue(ch, ChannelScaling::kTriggerLevel, v, false) && SetValue(ch, ChannelScaling::kTriggerOn, 1, false);
        }
        if (!SetValue(ch, ChannelScaling::kTriggerSlope, 0, false) || !ParseInteger(text, v))
            return false;
        // Without a letter the slope is 0. A number other than 0 is a level with the trigger on,
        // while 0 means off and sets the level to HUGE_VAL, the mark for no value.
        if (v != 0)
            return SetValue(ch, ChannelScaling::kTriggerLevel, v, false) && SetValue(ch, ChannelScaling::kTriggerOn, 1, false);
        return SetValue(ch, ChannelScaling::kTriggerOn, 0, false) && SetValue(ch, ChannelScaling::kTriggerLevel, HUGE_VAL, false);
    }
    case 21:
        return ParseInteger(text, v) && SetValue(ch, code, v / 1000.0, false);
    case 23: {
        fw::CString rest = text;
        // Without the "CH" marks the text is a row of signed numbers that strtol can read one
        // after the other. "CH3+CH5-CH2" becomes "3+5-2" and gives 3, 5 and -2; the fourth code
        // finds nothing and is set to 0, which clears a source left from before.
        rest.Replace("CH", "");
        const char* p = rest.c_str();
        const int codes[] = {23, 44, 45, 46};
        for (int c : codes) {
            char* end = nullptr;
            const long n = std::strtol(p, &end, 10);
            const bool read = end != p;
            SetValue(ch, c, read ? static_cast<double>(n) : 0.0, false);
            if (read)
                p = end;
        }
        return true;
    }
    case 24:
    case 35:
        return ParseNumber(text, v) && SetValue(ch, code, v, false);
    case 31:
    case 32: {
        fw::CString trimmed = text;
        trimmed.Trim();
        // A blank item means no value. HUGE_VAL stands for that, and GetSettingText makes no text
        // from it when the settings are sent.
        if (trimmed.IsEmpty())
            return SetValue(ch, code, HUGE_VAL, false);
        return ParseNumber(trimmed, v) && SetValue(ch, code, v, false);
    }
    case 42:
        return SetText(ch, 42, text.c_str(), true);
    case 47:
    case 48: {
        const char* p = text.c_str();
        const char* end = p;
        const double physical = fw::StrToD(p, &end);
        if (end == p)
            return false;
        bool ok = SetValue(ch, CKivVoltOutUnit::kPhysicalInput, physical, false);
        // Exactly one separator character is skipped, whichever it is. If no second number
        // follows, the output voltage keeps its old value and the result depends on the physical
        // input alone.
        if (*end) {
            p = end + 1;
            const double voltage = fw::StrToD(p, &end);
            // SetValue stands in front of "&& ok", so the voltage is stored even when the first
            // value was refused.
            if (end != p)
                ok = SetValue(ch, CKivVoltOutUnit::kOutputVoltage, voltage, false) && ok;
        }
        return ok;
    }
    case 49:
        return ParseNumber(text, v) && SetValue(ch, code, std::floor(v * 100.0), false);
    default:
        return false;
    }
}

// ---------------------------------------------------------- plain words

void CKivMeter::CommandWithText(const char* word, const fw::CString& text)
{
    // The link refuses a line too long for it; nothing is cut here.
    Command(fw::Format("%s%s", word, text));
}

// Channel numbers are 1-based here. A last of -1 selects a single channel: (5, -1) sends "SET5",
// while (1, 8) sends "SET1;8".
void CKivMeter::SelectChannels(int first, int last)
{
    if (last == -1)
        Command(fw::Format("SET%d", first));
    else
        Command(fw::Format("SET%d;%d", first, last));
}

void CKivMeter::ResetChannels()
{
    Command("RES");
}

void CKivMeter::CalibrationCommand(char ch, const fw::CString& text)
{
    Command(fw::Format("CAL%c%s", ch, text));
}

// Sends the word to whichever channels are selected at that moment, so the selection must be made
// first. Codes with firmware-dependent or fixed commands are handled before the table lookup;
// false means that the code has no write word.
bool CKivMeter::WriteSettingText(int code, const fw::CString& text)
{
    const bool from12A = m_firmware >= meterversion::k12A;
    switch (code) {
    case 4:
        Command(from12A ? "CDO0" : "CALOFF");
        return true;
    case 5:
    case 6:
        if (from12A)
            CommandWithText("CDO", text);
        else
            CalibrationCommand(code == 5 ? '+' : '-', text);
        return true;
    case 15:
        Command("BAL");
        return true;
    case 36:
        // The command changes at 12C, not at 12A as for the codes above. WriteCalibrationOutput
        // deals with the versions in between.
        Command(m_firmware >= meterversion::k12C ? "CDO3" : "CAL0");
        return true;
    default:
        break;
    }
    const char* word = WriteWord(code);
    if (!word)
        return false;
    CommandWithText(word, text);
    return true;
}

void CKivMeter::QueryTolerant(const fw::CString& command, fw::CString& reply)
{
    try {
        Query(command, reply);
    } catch (const CZelException&) {
        // "ERRCH" marks single channels that cannot answer, not a failure
        // of the exchange.
        if (Link().GetReply().Find("ERRCH") < 0)
            throw;
        reply = Link().GetReply();
    }
}

// False means only that the code cannot be queried, and the reply is then left alone. Failures of
// the exchange leave as exceptions.
bool CKivMeter::QuerySetting(int code, fw::CString& reply)
{
    const char* word = QueryWord(code);
    if (!word)
        return false;
    try {
        QueryTolerant(word, reply);
    } catch (const CZelException& e) {
        if (!IsStrainCheck(code) || e.m_nErrorCode != kErrStrainCheckSkipped)
            throw;
        reply = Link().GetReply();
    }
    return true;
}

// ------------------------------------------------------------- grouping

void CKivMeter::SendRuns(const std::vector<bool>& member, int span, void (CKivMeter::*select)(int, int))
{
    // Joins neighbouring members into runs to save commands. With indices 0, 1, 2 and 5 set, it
    // calls select(1, 3) and select(6, 6). After the inner loop k is one past the run, which is
    // also the 1-based number of its last channel.
    int k = 0;
    while (k < span) {
        if (!member[static_cast<size_t>(k)]) {
            ++k;
            continue;
        }
        const int first = k;
        while (k < span && member[static_cast<size_t>(k)])
            ++k;
        (this->*select)(first + 1, k);
    }
}

// Leaves the channels of the last group selected, not all that are on. A sequence of these calls
// therefore ends with SendChannelSet to restore the normal selection.
void CKivMeter::WriteSetting(int code)
{
    // The span sizes the vectors and bounds each index into them, so it is held between 0 and
    // kChannels.
    const int span = std::clamp<int>(m_channelSpan, 0, kChannels);
    std::vector<fw::CString> texts(static_cast<size_t>(span));
    for (int ch = 0; ch < span; ++ch) {
        // A channel that is off keeps an empty text, just like one whose setting has no usable
        // value.
        if (GetValue(ch, kAttrOnOff) == 1)
            GetSettingText(code, ch, texts[static_cast<size_t>(ch)]);
    }
    for (const SettingGroup& group : GroupSettingTexts(texts)) {
        ResetChannels();
        SendRuns(group.member, span, &CKivMeter::SelectChannels);
        WriteSettingText(code, group.text);
    }
}

// Makes the selection on the unit match the on/off state held here. The reset comes first because
// each SET is meant to add to an empty selection.
void CKivMeter::SendChannelSet()
{
    const int span = std::clamp<int>(m_channelSpan, 0, kChannels);
    std::vector<bool> on(static_cast<size_t>(span));
    for (int ch = 0; ch < span; ++ch)
        on[static_cast<size_t>(ch)] = GetValue(ch, kAttrOnOff) == 1;
    ResetChannels();
    SendRuns(on, span, &CKivMeter::SelectChannels);
}

void CKivMeter::SelectAllChannels()
{
    try {
        ResetChannels();
        SelectChannels(1, m_channelSpan);
    } catch (const CZelException&) {
        // Selecting everything only prepares a read-back; its replies say
        // which channels answer.
    }
}

// Channel 0 stands for all channels that are on; other numbers are 1-based. With report set, a
// failure is shown and gives false, otherwise the exception goes on to the caller.
bool CKivMeter::SelectChannelsGuarded(int channel, bool report)
{
    try {
        if (channel == 0) {
            SendChannelSet();
        } else {
            ResetChannels();
            SelectChannels(channel, -1);
        }
        return true;
    } catch (const CZelException& e) {
        if (!report)
            throw;
        ReportFailure(e);
        return false;
    }
}

// ------------------------------------------------------------ read-back

void CKivMeter::ReadBackSetting(int code, bool keepErrors)
{
    // The list has to be fetched before the setting, since the reply to the query word carries no
    // channel numbers. Each listed channel without an error takes the next item of that reply.
    fw::CString listed;
    QueryTolerant("SET?", listed);
    fw::CString reply;
    if (!QuerySetting(code, reply))
        return;
    const std::vector<fw::CString> items = SplitItems(reply);
    size_t next = 0;
    const int fields = (listed.GetLength() + 1) / kSetFieldPitch;
    for (int f = 0; f < fields; ++f) {
        const fw::CString field = listed.Mid(f * kSetFieldPitch, 7);
        // A field with an error has no item in the reply, so it must not use one up. If the second
        // of three fields is in error, the third takes the second item.
        if (field.Find("ERR") >= 0)
            continue;
        // With fewer items than channels, the remaining channels keep their values.
        if (next >= items.size())
            break;
        const fw::CString& item = items[next++];
        // The channel number stands in the last three of the seven characters, so "012" there
        // means channel 12, index 11. The item has already been taken at this point, so skipping a
        // bad number does not shift the following ones.
        const int channel = std::atoi(field.Mid(4, 3).c_str());
        // A channel number the unit cannot have names no setting here.
        if (channel < 1 || channel > kChannels)
            continue;
        if (keepErrors || item.Find("ERR") < 0)
            ParseSettingText(code, channel - 1, item);
    }
}

void CKivMeter::ReadBackChannelOnOff()
{
    fw::CString listed;
    QueryTolerant("SET?", listed);
    // The old states are cleared only after the query has succeeded, so a link failure leaves them
    // alone. Channels that the list does not name end up off.
    for (int ch = 0; ch < m_channelSpan; ++ch) {
        if (UnitOfChannel(ch))
            SetValue(ch, kAttrOnOff, 0, true);
    }
    const int fields = (listed.GetLength() + 1) / kSetFieldPitch;
    for (int f = 0; f < fields; ++f) {
        const fw::CString field = listed.Mid(f * kSetFieldPitch, 7);
        if (field.Find("ERR") >= 0)
            continue;
        const int channel = std::atoi(field.Mid(4, 3).c_str());
        if (channel >= 1 && channel <= kChannels && UnitOfChannel(channel - 1))
            SetValue(channel - 1, kAttrOnOff, 1, true);
    }
    // The count depends on the on/off states, so it follows once all of them are set.
    RecountChannelsOn();
    RefreshUnitInfo();
}

// Strain checks are asked only of channels that are on and in one of the two 4-gauge sensor modes;
// other codes are read with the selection as it stands.
void CKivMeter::WriteCheckSetting(int code)
{
    if (!IsStrainCheck(code)) {
        ReadBackSetting(code, true);
        return;
    }
    const int span = std::clamp<int>(m_channelSpan, 0, kChannels);
    std::vector<bool> strain(static_cast<size_t>(span));
    bool any = false;
    for (int ch = 0; ch < span; ++ch) {
        const double mode = GetValue(ch, CKivInputUnit::kSensorMode);
        strain[static_cast<size_t>(ch)] = GetValue(ch, kAttrOnOff) == 1 && (mode == kSensor4G20 || mode == kSensor4G05);
        any = any || strain[static_cast<size_t>(ch)];
    }
    ResetChannels();
    SendRuns(strain, span, &CKivMeter::SelectChannels);
    // With no matching channel nothing is selected after the reset, so the query is left out.
    if (any)
        ReadBackSetting(code, true);
    // The selection was narrowed for the check and is widened again to all channels that are on.
    SendChannelSet();
}

// ------------------------------------------------------------ sequences

void CKivMeter::ReportFailure(const std::exception& e)
{
    CKiv406ErrStr texts;
    texts.ReportException(e);
}

// Turns a CZelException into a report and a false result, so that a caller can still carry out its
// closing steps. Other exceptions pass through.
bool CKivMeter::WriteSettingGuarded(int code)
{
    try {
        WriteSetting(code);
        return true;
    } catch (const CZelException& e) {
        ReportFailure(e);
        return false;
    }
}

// The calibration output is set while the units are in output mode. The guarded writes return
// instead of throwing a CZelException, so the mode is switched off again after a failed write too.
bool CKivMeter::WriteCalibrationOutput(int code)
{
    SetUnitsOutputMode(true);
    bool ok = WriteSettingGuarded(code);
    // Firmware from 12A up to, but not including, 12C gets the value of code 35 as well after code
    // 36.
    if (ok && code == 36 && m_firmware >= meterversion::k12A && m_firmware < meterversion::k12C)
        ok = WriteSettingGuarded(35);
    SetUnitsOutputMode(false);
    return ok && SelectChannelsGuarded(0, true);
}

// Each group of settings is sent only to firmware that has reached its version. WriteSetting
// changes the selection each time, so SendChannelSet must stay last.
bool CKivMeter::SendAllSettings()
{
    try {
        for (int code : {-1, 9, 10, 12})
            WriteSetting(code);
        SendProgram();
        for (int code : {7, 20, 2, 34, 29, 24, 31, 32, 25, 33})
            WriteSetting(code);
        if (m_firmware >= meterversion::k22A) {
            WriteSetting(49);
            WriteSetting(50);
        }
        // Codes 22, 23, 47 and 35 are sent between the two mode switches; moving one of them
        // outside would send it in the wrong mode.
        SetUnitsOutputMode(true);
        for (int code : {22, 23, 47})
            WriteSetting(code);
        if (m_firmware >= meterversion::k12A)
            WriteSetting(35);
        SetUnitsOutputMode(false);
        if (m_firmware >= meterversion::k14B)
            SendUnit463Settings();
        if (m_firmware >= meterversion::k14A)
            SendUnit465Settings();
        WriteSetting(8);
        SendChannelSet();
        return true;
    } catch (const CZelException& e) {
        // The exception may have come from inside the output mode section, so the mode is switched
        // off here as well.
        SetUnitsOutputMode(false);
        ReportFailure(e);
        return false;
    }
}

bool CKivMeter::ReadAllSettings()
{
    try {
        // This must come first: the on/off state is read from the unit's present selection, which
        // SelectAllChannels further down replaces.
        ReadBackChannelOnOff();
        for (int code : {8, 9, 10, 12, 7, 20, 2, 34, 29, 24, 31, 32, 25, 33})
            ReadBackSetting(code, false);
        if (m_firmware >= meterversion::k22A) {
            ReadBackSetting(49, false);
            ReadBackSetting(50, false);
        }
        SetUnitsOutputMode(true);
        // The output settings are read for the whole span and not just for the channels that are
        // on. SendChannelSet at the end undoes this selection.
        SelectAllChannels();
        for (int code : {22, 23, 47})
            ReadBackSetting(code, false);
        if (m_firmware >= meterversion::k12A)
            ReadBackSetting(35, false);
        SetUnitsOutputMode(false);
        if (m_firmware >= meterversion::k14B)
            ReceiveUnit463Settings();
        if (m_firmware >= meterversion::k14A)
            QueryUnit465Settings();
        SendChannelSet();
        return true;
    } catch (const CZelException& e) {
        SetUnitsOutputMode(false);
        ReportFailure(e);
        return false;
    }
}

void CKivMeter::WriteTriggerLevels()
{
    WriteSetting(12);
    SendChannelSet();
}

void CKivMeter::SendUnit465Settings()
{
    for (const auto& unit : m_units) {
        // The runtime class is compared for equality, so a derived class would not match. One such
        // unit is enough, because WriteSetting goes through all channels itself; hence the return
        // after the first hit.
        if (unit && unit->GetRuntimeClass() == FW_RUNTIME_CLASS(CKiv465Unit)) {
            WriteSetting(39);
            WriteSetting(42);
            return;
        }
    }
}

void CKivMeter::QueryUnit465Settings()
{
    for (const auto& unit : m_units) {
        if (unit && unit->GetRuntimeClass() == FW_RUNTIME_CLASS(CKiv465Unit)) {
            // Sending needs only codes 39 and 42, as the text of 39 can carry both thresholds. For
            // reading, each threshold has its own query word, so 40 and 41 are asked separately.
            for (int code : {39, 40, 41, 42})
                ReadBackSetting(code, false);
            return;
        }
    }
}

void CKivMeter::SendUnit463Settings()
{
    Unit463Services().SendSettings(*this);
}

void CKivMeter::ReceiveUnit463Settings()
{
    Unit463Services().ReceiveSettings(*this);
}

void CKivMeter::ClearCanDuplicateFlags()
{
    Unit463Services().ClearCanDuplicateFlags(*this);
}
