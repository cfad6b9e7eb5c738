/*
 * Represents one control unit with its plug-in units: it identifies the instrument over a shared
 * link, keeps its measuring settings and converts its current readings. Identify runs its steps in
 * a fixed order, because the firmware version found early decides what is asked later. Settings
 * are addressed by channel index and attribute code; codes that IsMeterCode accepts go to the
 * meter's own settings, while the others go to the unit in the channel's port. Units have to be
 * installed before Identify, since their span sizes the per-channel arrays.
 */
#include "instrument/meter/KivMeter.h"

#include "common/base/ValueParse.h"
#include "common/base/ZelException.h"
#include "framework/core/Cp932.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/Numbers.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "instrument/Kiv406UsbInterface.h"
#include "instrument/KivUnitTypes.h"
#include "instrument/MeterSocket.h"
#include "instrument/meter/MeterVersion.h"
#include "instrument/unit/KivVoltOutUnit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

FW_IMPLEMENT_SERIAL(CKivMeter, CZELMeter, 1)

namespace {

// RoundInterval keeps the periods of these rates exactly: 512 Hz is 1.953125 ms, which would
// otherwise be cut to 1 ms.
constexpr double kSamplingRatesHz[] = {10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000,
                                       512, 1024, 2048, 4096, 8192};
// Readings whose size reaches the limit are stored as no value.
constexpr int kCurrentValueLimit16 = 32767;
constexpr int kCurrentValueLimit32 = 2147483647;
// Passed to the source checks in place of a channel to ask about the value already stored.
constexpr int kSourceCurrentValue = 0x8000;

// Restores the link's reply time-out on every way out, so that a failed
// identification does not leave the short identification time-out behind.
class ReplyTimeoutScope {
public:
    explicit ReplyTimeoutScope(CMeterInterface& link) : m_link(link)
    {
        // The old time-out can be read only from a LAN link; with another link the default is what
        // gets restored.
        if (const auto* lan = dynamic_cast<const CMeterSocket*>(&link))
            m_previous = static_cast<int>(lan->GetReplyTimeout());
    }
    ~ReplyTimeoutScope() { m_link.SetReplyTimeout(m_previous); }
    ReplyTimeoutScope(const ReplyTimeoutScope&) = delete;
    ReplyTimeoutScope& operator=(const ReplyTimeoutScope&) = delete;

private:
    CMeterInterface& m_link;
    int m_previous = CKivMeter::kDefaultTimeoutS;
};

// Cuts toward zero, so 2.9 gives 2, and leaves out untouched when it returns false. The size test
// must precede the cast, because converting a double outside the int range is undefined.
bool ToInt(double value, int& out)
{
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

// Clock sources 1 and 2 fix the class. Otherwise the interval is held against the limit of the
// first step that has room for the channels: 20 channels use the 24-channel step, so 0.2 ms gives
// 2 and 0.3 ms, which equals the limit, gives 0.
int SpeedClassOf(double intervalMs, int clockSource, int channelsOn)
{
    if (clockSource == 1)
        return 2;
    if (clockSource == 2)
        return 0;
    struct Step {
        int channels;
        double ms;
    };
    // Has to stay in ascending channel order, because the first fitting step wins.
    static constexpr Step kSteps[] = {{1, 0.02}, {2, 0.03}, {4, 0.05}, {8, 0.1},        {16, 0.2},
                                      {24, 0.3}, {32, 0.4}, {40, 0.48828125}, {48, 0.6}, {56, 0.7},
                                      {64, 0.8}, {72, 0.9}};
    // Stays in force above 72 channels; it is the period of 1024 Hz.
    double threshold = 0.9765625;
    for (const Step& step : kSteps) {
        if (channelsOn <= step.channels) {
            threshold = step.ms;
            break;
        }
    }
    return threshold > intervalMs ? 2 : 0;
}

CKivMeter::CKivMeter()
{
    for (auto& array : m_analysis)
        array.SetSize(kAnalyses);
    ResetFrequencySettings();
}

CKivMeter::~CKivMeter() = default;

// ------------------------------------------------------------ link and identity

void CKivMeter::SetInterface(CMeterInterface* link)
{
    CZELMeter::SetInterface(link);
    if (auto* lan = dynamic_cast<CMeterSocket*>(link))
        lan->SetSlot(m_address, m_ipAddress, m_port);
}

void CKivMeter::SetIpPort(uint32_t ipAddress, int port)
{
    m_ipAddress = ipAddress;
    m_port = port;
    Disconnect();
}

void CKivMeter::Disconnect()
{
    // The link is shared by every control unit: only this one lets go.
    m_connected = false;
}

void CKivMeter::CheckPresent()
{
    // Over USB the slot is mapped from the serial number, and this has to happen before the base
    // class looks for the unit.
    if (auto* usb = dynamic_cast<CKiv406UsbInterface*>(m_link))
        usb->MapSlot(m_serialNumber, m_address);
    CZELMeter::CheckPresent();
}

// Exceptions of other types than CZelException pass through even when raise is false. For a
// CZelException with raise false, the message is shown here unless it is empty, and the result is
// false.
bool CKivMeter::Open(bool raise)
{
    try {
        ConnectIfNeeded();
        return true;
    } catch (CZelException& e) {
        if (e.m_nErrorCode == kErrUnitAbsent) {
            const fw::CString text = m_serialNumber != 0
                                         ? fw::FormatString(kMsgSerialNotFound, fw::Format("SERIAL No. %0.4d", m_serialNumber))
                                         : fw::LoadStringText(kMsgNotFound);
            e.SetMessage(text.c_str());
        }
        if (raise)
            throw;
        fw::CString text;
        e.GetErrorMessage(text);
        if (!text.IsEmpty())
            fw::AfxMessageBox(fw::CString(fw::cp932::Truncate(text.view(), kMaxShownMessage)), fw::MB_ICONSTOP);
        return false;
    }
}

// RefreshUnitInfo reads m_firmware, so it can't move ahead of CheckVersion. An exception leaving
// any step ends the sequence.
void CKivMeter::Identify()
{
    CheckPresent();
    CheckVersion();
    InitArrays();
    ResetLink();
    RefreshUnitInfo();
    QueryAnalysisSupport();
}

// Sends VER up to twice and looks for the model name in the reply. A reply without it leads to the
// second attempt, but old firmware ends the loop at once. The unit is marked connected only after
// success, and on a CZelException the connection is dropped before the error goes on.
void CKivMeter::CheckVersion()
{
    try {
        CMeterInterface& link = Link();
        bool identified = false;
        {
            // Lives in its own block so that the former time-out is back before the result is
            // judged.
            ReplyTimeoutScope timeout(link);
            for (int attempt = 0; attempt < 2 && !identified; ++attempt) {
                link.SetReplyTimeout(kIdentifyTimeoutS);
                // Without a fresh reply the line still holds an older one,
                // which must not identify this unit.
                if (!link.IsOk())
                    continue;
                Command("VER");
                if (link.GetReply().Find("KIV-406") < 0)
                    continue;
                ParseVersion();
                // A reply without a readable version leaves m_firmware at 0, which counts as too
                // old.
                if (m_firmware < meterversion::k11B)
                    throw CZelException(kErrOldFirmware, kMsgOldFirmware);
                identified = true;
            }
        }
        if (!identified)
            throw CZelException(kErrWrongInstrument, kMsgWrongInstrument);
        SetConnected();
    } catch (CZelException& e) {
        Disconnect();
        if (e.m_nErrorCode == kErrWrongInstrument)
            e.SetMessageId(kMsgWrongInstrument);
        else if (e.m_nErrorCode == kErrOldFirmware)
            e.SetMessageId(kMsgOldFirmware);
        throw;
    }
}

// Takes the four characters after VER or Ver, skipping one blank or dot. With VER at index 8 and a
// blank at 11, characters 12 to 15 are packed. If they are missing, the version stays 0.
void CKivMeter::ParseVersion()
{
    m_firmware = 0;
    const fw::CString& reply = Link().GetReply();
    int at = reply.Find("VER");
    if (at < 0)
        at = reply.Find("Ver");
    if (at < 0)
        return;
    int from = at + 3;
    if (from >= reply.GetLength() || reply[from] == ' ' || reply[from] == '.')
        ++from;
    if (from + 4 <= reply.GetLength())
        m_firmware = meterversion::Pack(reply.view().substr(static_cast<size_t>(from), 4));
}

void CKivMeter::InitArrays()
{
    RecountChannelsOn();
    const size_t span = static_cast<size_t>(std::max<int16_t>(m_channelSpan, 0));
    // HUGE_VAL stands for no reading.
    m_currentValues.assign(span, HUGE_VAL);
    m_lastSampleIndexes.assign(span, 0);
    m_intB.assign(span, 0);
}

void CKivMeter::RefreshUnitInfo()
{
    RefreshHook();
    m_lowestChannelOn = FindFirstChannelOn();
    // Firmware before 22A isn't asked for unit versions; its units get version 0.
    if (m_firmware < meterversion::k22A) {
        for (auto& unit : m_units) {
            if (unit)
                unit->SetFirmwareVersion(0);
        }
        return;
    }
    fw::CString reply;
    Query("STA4", reply);
    // Each port has four characters and one separator in the reply, so port 3 starts at 15.
    for (int port = 0; port < kPorts; ++port) {
        CKivUnit* unit = m_units[static_cast<size_t>(port)].get();
        if (!unit)
            continue;
        // A short reply gives the ports it does not reach no version.
        fw::CString field = port * 5 < reply.GetLength() ? reply.Mid(port * 5, 4) : fw::CString();
        // A four-character field with dashes becomes too short and gives version 0.
        field.Remove('-');
        unit->SetFirmwareVersion(field.GetLength() == 4 ? meterversion::Pack(field.view()) : 0u);
    }
}

void CKivMeter::QueryAnalysisSupport()
{
    try {
        fw::CString reply;
        Query("STA10", reply);
        // 99 means no analysis; a reply that isn't a number reads as 0 and counts as available.
        m_analysisAvailable = std::atoi(reply.c_str()) != 99;
    } catch (const std::exception&) {
        // A failed query is taken as no support, so it doesn't make the identification fail.
        m_analysisAvailable = false;
    }
}

// ------------------------------------------------------------------- units

void CKivMeter::InstallUnits(const CKivUnitTypes& types)
{
    static_assert(kPorts == kUnitPorts);
    // Unit pointers got earlier from GetUnit no longer refer to the installed units. The
    // per-channel arrays keep their length until InitArrays runs.
    m_units = CreateUnitsForTypes(types);
    RecountUnitTotals();
}

// The span is the highest channel number in use, not a count: 8-channel units starting at 1 and 17
// give 16 channels but a span of 17 + 8 - 1 = 24. A unit with both inputs and outputs is counted
// in both totals.
void CKivMeter::RecountUnitTotals()
{
    int inputs = 0;
    int outputs = 0;
    int span = 0;
    for (const auto& unit : m_units) {
        if (!unit)
            continue;
        if (unit->HasInputs())
            inputs += unit->GetChannelCount();
        if (unit->IsOutput())
            outputs += unit->GetChannelCount();
        span = std::max(span, unit->GetFirstChannel() + unit->GetChannelCount() - 1);
    }
    m_inputChannels = static_cast<int16_t>(inputs);
    m_outputChannels = static_cast<int16_t>(outputs);
    m_channelSpan = static_cast<int16_t>(std::min(span, static_cast<int>(kChannels)));
}

// Throws on a port outside the range and returns null for an empty port, so callers have to test
// the result.
CKivUnit* CKivMeter::GetUnit(int port) const
{
    if (port < 0 || port >= kPorts)
        fw::ThrowInvalidArgException();
    return m_units[static_cast<size_t>(port)].get();
}

int CKivMeter::GetUnitType(int port) const
{
    const CKivUnit* unit = GetUnit(port);
    return unit ? unit->GetTypeCode() : 0;
}

// Compares with the channel numbers the units themselves report, while UnitOfChannel divides an
// index counted from 0 by the port size.
CKivUnit* CKivMeter::FindUnitOfChannel(int channelNumber) const
{
    for (const auto& unit : m_units) {
        if (unit && channelNumber >= unit->GetFirstChannel() &&
            channelNumber < unit->GetFirstChannel() + unit->GetChannelCount())
            return unit.get();
    }
    return nullptr;
}

CKivUnit* CKivMeter::UnitOfChannel(int ch) const
{
    return GetUnit(ch / kChannelsPerPort);
}

int CKivMeter::GetSampleBytes() const
{
    int bits = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        const CKivUnit* unit = m_units[static_cast<size_t>(ch / kChannelsPerPort)].get();
        if (unit && unit->IsChannelOn(ch % kChannelsPerPort)) {
            const double b = unit->GetValue(ch % kChannelsPerPort, kAttrBitsPerSample);
            if (std::isfinite(b))
                bits += static_cast<int>(b);
        }
    }
    // Divided once at the end, so the bits of the channels add up first: three of 16 and one of 32
    // give 80 bits, 10 bytes.
    return bits / 8;
}

std::vector<uint32_t> CKivMeter::GetUnitVersions() const
{
    std::vector<uint32_t> versions(kPorts, 0);
    for (int port = 0; port < kPorts; ++port) {
        if (const CKivUnit* unit = m_units[static_cast<size_t>(port)].get())
            versions[static_cast<size_t>(port)] = unit->GetFirmwareVersion();
    }
    return versions;
}

void CKivMeter::SetUnitsOutputMode(bool on)
{
    for (auto& unit : m_units) {
        if (unit && unit->IsOutput())
            unit->SetAllOnOff(on ? 1 : 0);
    }
    RecountChannelsOn();
}

void CKivMeter::RecountChannelsOn()
{
    int on = 0;
    for (int ch = kChannels - 1; ch >= 0; --ch) {
        const CKivUnit* unit = m_units[static_cast<size_t>(ch / kChannelsPerPort)].get();
        if (unit && unit->IsChannelOn(ch % kChannelsPerPort))
            ++on;
    }
    m_channelsOn = static_cast<int16_t>(on);
}

// With no channel on it returns the span, which is above every index within it; TrackLowestChannel
// then accepts the first channel switched on.
int16_t CKivMeter::FindFirstChannelOn() const
{
    for (int ch = 0; ch < kChannels; ++ch) {
        const CKivUnit* unit = m_units[static_cast<size_t>(ch / kChannelsPerPort)].get();
        if (unit && unit->IsChannelOn(ch % kChannelsPerPort))
            return static_cast<int16_t>(ch);
    }
    return m_channelSpan;
}

// Has to run after the unit has changed, because the search reads the units. With channels 3 and 5
// on, switching 3 off moves the lowest to 5, and switching 5 off changes nothing.
void CKivMeter::TrackLowestChannel(int ch, bool on)
{
    if (on && ch < m_lowestChannelOn)
        m_lowestChannelOn = static_cast<int16_t>(ch);
    else if (!on && ch == m_lowestChannelOn)
        m_lowestChannelOn = FindFirstChannelOn();
}

int CKivMeter::GetRawUpperLimit(int ch) const
{
    const CKivUnit* unit = UnitOfChannel(ch);
    return unit && unit->HasInputs() ? unit->GetRawMax() : 0;
}

int CKivMeter::GetOutputLimit(int ch) const
{
    const auto* out = dynamic_cast<const CKivVoltOutUnit*>(UnitOfChannel(ch));
    return out ? out->GetOutputLimit() : 0;
}

double CKivMeter::GetScaleFactor(int ch) const
{
    const CKivUnit* unit = UnitOfChannel(ch);
    return unit ? unit->GetScaleFactor(ch % kChannelsPerPort) : 1.0;
}

bool CKivMeter::IsAttrEditable(int ch, int code) const
{
    const CKivUnit* unit = UnitOfChannel(ch);
    return unit && unit->IsAttrEditable(ch % kChannelsPerPort, code);
}

// -------------------------------------------------------- per-channel arrays

double CKivMeter::GetCurrentValue(int ch) const
{
    // An index outside the array gives 0.0, whereas HUGE_VAL marks a channel without a reading.
    if (ch < 0 || static_cast<size_t>(ch) >= m_currentValues.size())
        return 0.0;
    return m_currentValues[static_cast<size_t>(ch)];
}

// Rows are 8 values wide: row 2 with count 8 writes elements 16 to 23. A larger count runs on into
// the following rows, so the buffer has to hold row * 8 + count values.
void CKivMeter::FillValueRows(double* values, int row, int count, double value)
{
    if (!values || row < 0 || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        values[row * 8 + i] = value;
}

int CKivMeter::GetLastSampleIndex(int ch) const
{
    return ch >= 0 && static_cast<size_t>(ch) < m_lastSampleIndexes.size() ? m_lastSampleIndexes[static_cast<size_t>(ch)] : 0;
}

void CKivMeter::SetLastSampleIndex(int ch, int value)
{
    if (ch >= 0 && static_cast<size_t>(ch) < m_lastSampleIndexes.size())
        m_lastSampleIndexes[static_cast<size_t>(ch)] = value;
}

int CKivMeter::GetIntB(int ch) const
{
    return ch >= 0 && static_cast<size_t>(ch) < m_intB.size() ? m_intB[static_cast<size_t>(ch)] : 0;
}

void CKivMeter::SetIntB(int ch, int value)
{
    if (ch >= 0 && static_cast<size_t>(ch) < m_intB.size())
        m_intB[static_cast<size_t>(ch)] = value;
}

void CKivMeter::ClearLastSampleIndexes()
{
    std::fill(m_lastSampleIndexes.begin(), m_lastSampleIndexes.end(), 0);
}

// The reply is read as holding values only for channels that are on, in channel order, so a
// channel that is off takes nothing from it. With channels 0 and 4 on, the second number belongs
// to channel 4.
void CKivMeter::ReadCurrentValues(bool wide)
{
    if (!HasChannelsOn()) {
        std::fill(m_currentValues.begin(), m_currentValues.end(), HUGE_VAL);
        return;
    }
    fw::CString reply;
    ReadReplyText(reply);
    // Wide readings need firmware 14B; before it the 16-bit limit applies even when wide is set.
    const double limit = wide && m_firmware >= meterversion::k14B ? kCurrentValueLimit32 : kCurrentValueLimit16;
    const char* p = reply.c_str();
    const char* end = p + reply.GetLength();
    for (size_t ch = 0; ch < m_currentValues.size(); ++ch) {
        const CKivUnit* unit = m_units[ch / kChannelsPerPort].get();
        if (!unit || !unit->IsChannelOn(static_cast<int>(ch % kChannelsPerPort))) {
            m_currentValues[ch] = HUGE_VAL;
            continue;
        }
        const char* stop = p;
        const double v = p < end ? fw::StrToD(p, &stop) : 0.0;
        const bool read = p < end && stop != p;
        if (read)
            p = stop;
        // Skipped even when no number was found, so that the next channel keeps its place: in
        // 12,,7 the middle channel gets no value and the third gets 7.
        if (p < end)
            ++p;  // the separator
        // The limit applies to the raw number, before scaling.
        m_currentValues[ch] = !read || std::fabs(v) >= limit ? HUGE_VAL : v * GetScaleFactor(static_cast<int>(ch));
    }
}

// ---------------------------------------------------------------- interval

double CKivMeter::RoundInterval(double ms) const
{
    for (double hz : kSamplingRatesHz) {
        if (ms == 1000.0 / hz)
            return ms;
    }
    // The rounding step grows with the interval and the result is rounded down: 0.056 gives 0.05,
    // 0.37 gives 0.3 and 12.8 gives 12.
    if (ms < 0.1)
        return std::floor(ms * 100.0) / 100.0;
    if (ms < 1.0)
        return std::floor(ms * 10.0) / 10.0;
    return std::floor(ms);
}

bool CKivMeter::IsIntervalValid(double ms) const
{
    return ms >= kMinInterval && ms <= kMaxInterval;
}

int CKivMeter::GetSpeedClass() const
{
    if (m_firmware < meterversion::k22A)
        return m_interval < 1.0 ? 2 : 0;
    return SpeedClassOf(m_interval, m_clockSource, m_channelsOn);
}

// -------------------------------------------------------------- attributes

bool CKivMeter::IsMeterCode(int code) const
{
    switch (code) {
    case kAttrClockCommand:
    case kAttrSamplingInterval:
    case kAttrDataCount:
    case kAttrPreTrigger:
    case kAttrLastSample:
    case kAttrClockSource:
    case kAttrChannelName:
        return true;
    default:
        // Relies on the frequency and program codes lying together between these two.
        return code >= kAttrMemoryMode && code <= kAttrMeasureSeconds;
    }
}

// notify matters only for the on/off attribute, where it keeps the lowest channel up to date after
// the unit accepts the value.
bool CKivMeter::SetValue(int ch, int code, double value, bool notify)
{
    if (IsMeterCode(code))
        return SetMeterValue(ch, code, value, notify);
    CKivUnit* unit = UnitOfChannel(ch);
    if (!unit || !unit->SetValue(ch % kChannelsPerPort, code, value))
        return false;
    if (notify && code == kAttrOnOff)
        TrackLowestChannel(ch, value == 1.0);
    return true;
}

bool CKivMeter::SetMeterValue(int ch, int code, double value, bool)
{
    int v = 0;
    switch (code) {
    case kAttrSamplingInterval: {
        if (!std::isfinite(value))
            return false;
        const double rounded = RoundInterval(value);
        // Checked after rounding, since rounding down can reach 0: 0.005 ms becomes 0.
        if (!IsIntervalValid(rounded))
            return false;
        m_interval = rounded;
        return true;
    }
    case kAttrDataCount:
        // Together with the pre-trigger check below, this keeps the pre-trigger within the data
        // count, so the order of changes matters: going from 1000 with pre-trigger 200 to 100 with
        // 50, the pre-trigger has to be set first.
        if (!ToInt(value, v) || v < std::max(m_preTrigger, 0) || v > kMaxDataCount)
            return false;
        m_dataCount = v;
        return true;
    case kAttrPreTrigger:
        if (!ToInt(value, v) || v < 0 || v > m_dataCount)
            return false;
        m_preTrigger = v;
        return true;
    case kAttrClockSource:
        if (!ToInt(value, v) || v < 0 || v > 2)
            return false;
        m_clockSource = static_cast<int16_t>(v);
        return true;
    case kAttrClockCommand:
    case kAttrLastSample:
    case kAttrChannelName:
        return false;
    default:
        break;
    }
    if (code >= kAttrMemoryMode && code <= kAttrMinusSlice)
        return SetFrequencyValue(ch, code, value);
    return SetProgramValue(code, value);
}

// HUGE_VAL is the answer for the channel name, which has no number, and for a unit attribute of an
// empty port.
double CKivMeter::GetValue(int ch, int code) const
{
    switch (code) {
    case kAttrClockCommand:
        return 1.0;
    case kAttrSamplingInterval:
        return m_interval;
    case kAttrDataCount:
        return m_dataCount;
    case kAttrPreTrigger:
        return m_preTrigger;
    case kAttrLastSample:
        return GetLastSampleIndex(ch);
    case kAttrClockSource:
        return m_clockSource;
    case kAttrChannelName:
        return HUGE_VAL;
    default:
        break;
    }
    if (code >= kAttrMemoryMode && code <= kAttrMinusSlice)
        return GetFrequencyValue(ch, code);
    if (code >= kAttrStartMonth && code <= kAttrMeasureSeconds)
        return GetProgramValue(code);
    const CKivUnit* unit = UnitOfChannel(ch);
    return unit ? unit->GetValue(ch % kChannelsPerPort, code) : HUGE_VAL;
}

// The returned pointer belongs to text and holds only as long as text isn't changed.
const char* CKivMeter::GetText(int ch, int code, fw::CString& text) const
{
    text.Empty();
    switch (code) {
    case kAttrSamplingInterval:
        text.Format("%g", m_interval);
        return text.c_str();
    case kAttrDataCount:
    case kAttrPreTrigger:
    case kAttrLastSample:
    case kAttrClockSource:
        text.Format("%d", static_cast<int>(GetValue(ch, code)));
        return text.c_str();
    case kAttrChannelName:
        text.Format("DN_%d", ch + 1);
        return text.c_str();
    case kAttrClockCommand:
        return text.c_str();
    default:
        break;
    }
    if (code >= kAttrMemoryMode && code <= kAttrMeasureSeconds)
        return GetFrequencyText(ch, code, text);
    if (const CKivUnit* unit = UnitOfChannel(ch))
        unit->GetText(ch % kChannelsPerPort, code, text);
    return text.c_str();
}

bool CKivMeter::ConvertText(int ch, int code, const char* text, double& value) const
{
    if (code == kAttrOperation) {
        const int index = FindOperationIndex(text);
        value = index;
        return index >= 0;
    }
    if (code == kAttrTimeBase) {
        for (int tb = 4; tb >= 1; --tb) {
            if (std::strcmp(TimeBaseName(tb), text ? text : "") == 0) {
                value = tb;
                return true;
            }
        }
        return false;
    }
    // A blank start field is a valid entry and becomes -1.
    if (code >= kAttrStartMonth && code <= kAttrStartMinute && (!text || !*text)) {
        value = -1;
        return true;
    }
    int32_t v = 0;
    if (!TextToInt(text, &v))
        return false;
    value = v;
    return true;
}

bool CKivMeter::SetText(int ch, int code, const char* text, bool notify)
{
    // Codes 23 and 44 to 46 belong to the units but, like the frequency and program codes, are
    // converted to a number here first.
    const bool meterInteger = code == 23 || (code >= 44 && code <= 46) || (code >= kAttrMemoryMode && code <= kAttrMeasureSeconds);
    if (!meterInteger) {
        if (IsMeterCode(code)) {
            double value = 0;
            return TextToDouble(text, &value) && SetValue(ch, code, value, notify);
        }
        CKivUnit* unit = UnitOfChannel(ch);
        if (!unit || !unit->SetText(ch % kChannelsPerPort, code, text))
            return false;
        // Asks the unit for its new state, because the text has been interpreted there.
        if (notify && code == kAttrOnOff)
            TrackLowestChannel(ch, unit->IsChannelOn(ch % kChannelsPerPort));
        return true;
    }
    double value = 0;
    return ConvertText(ch, code, text, value) && SetValue(ch, code, value, notify);
}

// Turns the position in a choice list into the attribute's value; for the codes with a table, a
// position outside it gives 0. PASS has no digits, so atoi makes it 0 as well.
int CKivMeter::ValueOfIndex(int code, int index) const
{
    static const char* const kLowPass[] = {"PASS", "30", "100", "300", "1000"};
    static const char* const kOutFilter[] = {"10", "20", "50", "100", "200", "500", "1000", "2000", "5000", "PASS"};
    static const int kSensor[] = {146, 16, 33, 21, 22, 20};
    static const char* const kRanges[] = {"600", "1000", "1300", "5000", "10000", "20000", "2500", "250"};
    static const int kOutputModes[] = {3, 4, 13};
    static const int kFunctions[] = {100, 101, 102, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static const char* const kFreqRanges[] = {"100", "500", "1000", "5000", "10000", "50000", "100000"};
    static const double kHighPass[] = {0.0, 0.2, 1.0};
    auto at = [index](const auto& table) { return index >= 0 && index < static_cast<int>(std::size(table)); };
    switch (code) {
    case 2:
        return index == 0 || !at(kLowPass) ? 0 : std::atoi(kLowPass[index]);
    case 3:
        return at(kOutFilter) ? std::atoi(kOutFilter[index]) : 0;
    case 7:
        return at(kSensor) ? kSensor[index] : 0;
    case 20:
        return at(kRanges) ? std::atoi(kRanges[index]) : 0;
    case 22:
        return at(kOutputModes) ? kOutputModes[index] : 0;
    case 37:
        return at(kFunctions) ? kFunctions[index] : 0;
    case 38:
        return at(kFreqRanges) ? std::atoi(kFreqRanges[index]) : 0;
    case 39:
        return index;
    case 49:
        // Given in hundredths, so 0.2 becomes 20; lround guards against a product just below the
        // whole number.
        return index == 0 || !at(kHighPass) ? 0 : static_cast<int>(std::lround(kHighPass[index] * 100.0));
    case 50:
        return index == 0 ? 1 : 0;
    default:
        return index;
    }
}

bool CKivMeter::IsSourceChannelAllowed(int ch, int code, int value) const
{
    const CKivUnit* unit = UnitOfChannel(ch);
    if (!unit || !unit->CheckValue(ch % kChannelsPerPort, code, value))
        return false;
    // The stored value must name a channel with inputs as well: the check
    // before writing asks with it.
    if (value == kSourceCurrentValue && !ToInt(GetValue(ch, code), value))
        return true;
    if (value == 0)
        return true;
    // Sources count from 1 and the sign is ignored here: 5 and -5 both mean index 4.
    const int source = std::abs(value) - 1;
    if (source < 0 || source >= kChannels)
        return false;
    const CKivUnit* sourceUnit = UnitOfChannel(source);
    return sourceUnit && sourceUnit->HasInputs();
}

// Several codes are judged by the settings already stored and ignore value, so for them the answer
// concerns a new value only once it has been set. The source channels and the unit attributes are
// judged by value itself.
bool CKivMeter::IsValueAllowed(int ch, int code, double value) const
{
    int v = 0;
    if (code == 23 || (code >= 44 && code <= 46))
        return ToInt(value, v) && IsSourceChannelAllowed(ch, code, v);
    if (code == kAttrAnalysisInput) {
        if (!ToInt(value, v))
            return false;
        if (v == kSourceCurrentValue)
            v = static_cast<int>(GetFrequencyValue(ch, code));
        if (v == 0)
            return true;
        if (v < 1 || v > kChannels)
            return false;
        const CKivUnit* unit = UnitOfChannel(v - 1);
        return unit && unit->IsRecordable();
    }
    if (code == kAttrOperation || (code >= kAttrStartMonth && code <= kAttrStartMinute))
        return StartFieldsConsistent();
    // The time base applies only to operation 4.
    if (code == kAttrTimeBase)
        return GetFrequencyValue(ch, kAttrOperation) == 4;
    // One non-zero part is enough, so 0 seconds is allowed when minutes are set.
    if (code >= kAttrIntervalHours && code <= kAttrIntervalSeconds)
        return GetProgramValue(kAttrIntervalHours) != 0 || GetProgramValue(kAttrIntervalMinutes) != 0 ||
               GetProgramValue(kAttrIntervalSeconds) != 0;
    if (code >= kAttrMeasureHours && code <= kAttrMeasureSeconds)
        return GetProgramValue(kAttrMeasureHours) != 0 || GetProgramValue(kAttrMeasureMinutes) != 0 ||
               GetProgramValue(kAttrMeasureSeconds) != 0;
    if ((code >= 8 && code <= 10) || (code >= 14 && code <= 19) || (code >= 26 && code <= 28) ||
        code == kAttrMemoryMode || code == kAttrFullScaleRaw || code == kAttrHysteresisRaw ||
        (code >= kAttrCrossLevelRaw && code <= kAttrMinusSlice) || code == kAttrCycleCount || code == kAttrClockCommand)
        return true;
    const CKivUnit* unit = UnitOfChannel(ch);
    return unit && ToInt(value, v) && unit->CheckValue(ch % kChannelsPerPort, code, v);
}
