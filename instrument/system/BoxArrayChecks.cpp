// The checks before the settings are written into the control units, and
// taking an A/D setting into the system.

#include "instrument/system/BoxArray.h"

#include "common/base/ValueFormat.h"
#include "common/tank/TimeDataTank.h"
#include "framework/core/Document.h"
#include "framework/core/Format.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "instrument/meter/MeterVersion.h"
#include "instrument/meter/UnitStates.h"
#include "instrument/unit/Unit463Services.h"
#include "instrument/system/SequenceSupport.h"
#include "instrument/unit/Kiv465Unit.h"
#include "instrument/unit/KivUnit.h"
#include "instrument/unit/UnitTexts.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

namespace {

constexpr unsigned kMsgNotSettable = 161;
constexpr unsigned kMsgNoAnalysis = 643;
constexpr unsigned kMsgNoSampleClock = 844;
constexpr unsigned kMsgClockNeeds22A = 859;
constexpr unsigned kMsgEighthOrderNeeds22A = 864;
constexpr unsigned kMsgOldUnits = 865;
constexpr unsigned kMsgOldUnitLine = 866;
constexpr unsigned kMsgLowerQuestion = 872;
constexpr unsigned kMsgHighPassNeeds22A = 871;
constexpr unsigned kMsgBalanceOffNeeds22A = 876;
constexpr unsigned kMsgCanNotSettable = 815;

constexpr int kAllowStored = 0x8000;  // "the value stored now"
constexpr int kPreTriggerLimit = 64000000;
constexpr int kSpeedHigh = 2;
constexpr int kSampleClock = 3;        // DIGITAL IN input set to SCLK
constexpr int kFilterKind = 34;
constexpr int kHighPass = 49;
constexpr int kBalanceOff = 50;
constexpr int kOperation = 106;
constexpr int kCrossLevel = 2007;

constexpr int kMeasuringCodes[] = {7, 2, 20, 1006, 25, 1004, 34};
constexpr int kOutputCodes[] = {23, 44, 45, 46};
constexpr int kFrequencyCodes[] = {103, 2003, 2005, 111, 112, 113, 114, 115, 116, 117, 119, 120, 121};
constexpr int kFastRatesHz[] = {512, 1024, 2048, 4096, 8192};

// The bound itself is excluded and NaN and infinity give false, so a filter kind of exactly 1 does
// not pass a bound of 1.
bool IsFinitePositive(double v, double above)
{
    return std::isfinite(v) && v > above;
}

} // namespace

// ------------------------------------------------------------ settings

bool CBoxArray::CheckSettings()
{
    // The checks stop at the first refusal with a single message. An external clock is refused
    // unless some digital unit has an input set up for it.
    if (m_adSet.m_nExtClk > 0 && !HasSampleClockInput()) {
        fw::AfxMessageBox(kMsgNoSampleClock);
        return false;
    }
    // An attribute that cannot be edited is never refused. kAllowStored takes the place of a value
    // and makes the box judge what it holds now.
    auto refused = [this](int index, int code) {
        return IsChannelAttrEditable(index, code) && !IsChannelValueAllowed(index, code, kAllowStored);
    };
    // The outputs follow the inputs in the map, hence the range from m_measuring on. The check
    // runs twice, before the firmware limits for outputs that are on and after them for all
    // outputs.
    auto outputsRefuse = [&](bool onlyOn) {
        for (int code : kOutputCodes) {
            for (int i = m_measuring; i < m_measuring + m_outputs; ++i) {
                if ((!onlyOn || GetChannelValue(i, kAttrOnOff) == 1.0) && refused(i, code))
                    return true;
            }
        }
        return false;
    };
    for (int code : kMeasuringCodes) {
        for (int i = 0; i < m_measuring; ++i) {
            // A channel that is off may hold a value that would be refused; it does not stop the
            // measurement.
            if (GetChannelValue(i, kAttrOnOff) == 1.0 && refused(i, code)) {
                fw::AfxMessageBox(kMsgNotSettable);
                return false;
            }
        }
    }
    if (outputsRefuse(true)) {
        fw::AfxMessageBox(kMsgNotSettable);
        return false;
    }
    // No message here, since the firmware check shows its own. It may also lower filter settings
    // after asking, so settings can differ after this call.
    if (!CheckFirmwareLimits())
        return false;
    if (outputsRefuse(false)) {
        fw::AfxMessageBox(kMsgNotSettable);
        return false;
    }
    // Informs only; the checks go on whatever it finds.
    WarnUnusedFrequencySettings();
    for (int b = 0; b < GetBoxCount(); ++b) {
        if (!sequence::MeterOf(*this, b).IsAnalysisAvailable())
            continue;
        for (int k = 0; k < kChannelsPerBox; ++k) {
            // Counts kChannelsPerBox channels for each box, the numbering that CarrySettingsOver
            // uses for the analysis codes, and not positions in the channel map.
            const int n = b * kChannelsPerBox + k;
            bool bad = false;
            for (int code : kFrequencyCodes)
                bad = bad || refused(n, code);
            // The level is asked about only for operation 2, and only if the codes before it were
            // accepted.
            if (!bad && GetChannelValue(n, kOperation) == 2.0)
                bad = refused(n, kCrossLevel);
            if (bad) {
                fw::AfxMessageBox(kMsgNotSettable);
                return false;
            }
        }
    }
    {
        IUnit463Services& can = Unit463Services();
        for (int b = 0; b < GetBoxCount(); ++b) {
            const CKivMeter& meter = sequence::MeterOf(*this, b);
            for (int p = 0; p < CKivMeter::kPorts; ++p) {
                const CKivUnit* unit = meter.GetUnit(p);
                // These units are judged as a whole by their own service and not attribute by
                // attribute.
                if (unit && meter.GetUnitType(p) == unitcode::kCanVoiceGps && !can.SettingsAllowed(*unit)) {
                    fw::AfxMessageBox(kMsgCanNotSettable);
                    return false;
                }
            }
        }
    }
    return true;
}

void CBoxArray::MarkDuplicateCanIds()
{
    IUnit463Services& can = Unit463Services();
    for (int b = 0; b < GetBoxCount(); ++b) {
        CKivMeter& meter = sequence::MeterOf(*this, b);
        // The marks of the box are cleared before its units are looked at, so an identifier that
        // has become unique loses its old mark.
        meter.ClearCanDuplicateFlags();
        for (int p = 0; p < CKivMeter::kPorts; ++p) {
            CKivUnit* unit = meter.GetUnit(p);
            if (unit && meter.GetUnitType(p) == unitcode::kCanVoiceGps)
                can.MarkDuplicateIds(*unit);
        }
    }
}

// One matching input anywhere is enough. All boxes are searched and not only those in m_inUse, so
// this also works before the list of boxes in use is built.
bool CBoxArray::HasSampleClockInput() const
{
    for (int b = 0; b < GetBoxCount(); ++b) {
        const CKivMeter& meter = sequence::MeterOf(*this, b);
        for (int p = 0; p < CKivMeter::kPorts; ++p) {
            const CKivUnit* unit = meter.GetUnit(p);
            if (!unit || meter.GetUnitType(p) != unitcode::kDigitalIo)
                continue;
            for (int entry = 7; entry <= 10; ++entry) {
                if (unit->GetValue(entry, CKiv465Unit::kFunctionEntry) == kSampleClock)
                    return true;
            }
        }
    }
    return false;
}

void CBoxArray::WarnUnusedFrequencySettings()
{
    fw::CString names;
    for (int b = 0; b < GetBoxCount(); ++b) {
        const CKivMeter& meter = sequence::MeterOf(*this, b);
        // A box is named only if it has a load class above 0 but no analysis available. The names
        // are gathered so that one message covers all boxes.
        if (!meter.IsAnalysisAvailable() && meter.GetLoadClass() > 0)
            names += " " + GetBox(b)->GetName();
    }
    if (!names.IsEmpty())
        fw::AfxMessageBox(fw::LoadStringText(kMsgNoAnalysis) + "\n" + names);
}

// ------------------------------------------------------------ firmware

bool CBoxArray::CheckFirmwareLimits()
{
    // Both flags span all boxes. The user is asked once, at the first box that needs lowering, and
    // a Yes holds for the boxes after it as well.
    bool asked = false;
    bool lowered = false;
    for (int b = 0; b < GetBoxCount(); ++b) {
        CKivMeter& meter = sequence::MeterOf(*this, b);
        const CBoxPropaty* box = GetBox(b);
        // Below k22A the settings are refused and not lowered, and the versions of the units play
        // no part, so the rest of the loop is skipped.
        if (meter.GetFirmwareVersion() < meterversion::k22A) {
            if (!CheckOldFirmware(b))
                return false;
            continue;
        }
        std::vector<uint32_t> versions;
        try {
            // The unit information is refreshed before the versions are taken from it. The vector
            // is indexed by port further down, so it needs an entry for each port. A failure here
            // is reported and ends the check with false.
            meter.RefreshUnitInfo();
            versions = meter.GetUnitVersions();
        } catch (const std::exception& e) {
            CKiv406ErrStr texts;
            texts.ReportException(e);
            return false;
        }
        // Only these two strain unit types with a version below k12A are listed in the question
        // and lowered afterwards.
        auto isOld = [&](int port) {
            const int type = meter.GetUnitType(port);
            return (type == unitcode::kStrain4G || type == unitcode::kStrain123G) &&
                   versions[static_cast<size_t>(port)] < meterversion::k12A;
        };
        bool needsLowering = false;
        for (int ch = 0; ch < box->GetInputCount() && !needsLowering; ++ch) {
            // A channel matters only when its filter kind is above 1 or its high pass is above 0.
            if (!IsFinitePositive(box->GetChannelValue(ch, kFilterKind), 1.0) &&
                !IsFinitePositive(box->GetChannelValue(ch, kHighPass), 0.0))
                continue;
            // In this reference the box member holds the port of the unit inside the meter, not a
            // box number. It is checked against the port range before it indexes the versions.
            const int port = box->GetChannelRef(ch).box;
            needsLowering = port >= 0 && port < CKivMeter::kPorts &&
                            versions[static_cast<size_t>(port)] < meterversion::k12A;
        }
        if (!needsLowering)
            continue;
        if (!asked) {
            asked = true;
            fw::CString text = fw::LoadStringText(kMsgOldUnits);
            for (int p = 0; p < CKivMeter::kPorts; ++p) {
                if (isOld(p)) {
                    const char* model = GetUnitTypeName(meter.GetUnitType(p));
                    // Ports are shown counted from 1. A type without a name gives an empty text,
                    // because a null pointer must not reach the format.
                    text += fw::Format(fw::LoadStringText(kMsgOldUnitLine), p + 1, model ? model : "");
                }
            }
            text += fw::LoadStringText(kMsgLowerQuestion);
            // Nothing has been lowered yet when this is asked, so any answer but Yes leaves the
            // filter settings as they were.
            if (fw::AfxMessageBox(text, fw::MB_YESNO) != fw::IDYES)
                return false;
        }
        for (int p = 0; p < CKivMeter::kPorts; ++p) {
            if (!isOld(p))
                continue;
            const CKivUnit* unit = meter.GetUnit(p);
            // All channels of an old unit are gone through, including those that did not cause the
            // question.
            for (int c = 0; c < unit->GetChannelCount(); ++c) {
                // Meter channels are numbered in fixed blocks for each port, so channel 2 on port
                // 1 is kChannelsPerPort + 2 even if port 0 has fewer channels.
                const int ch = p * CKivMeter::kChannelsPerPort + c;
                const double kind = meter.GetValue(ch, kFilterKind);
                if (IsFinitePositive(kind, 1.0))
                    meter.SetValue(ch, kFilterKind, kind - 2, true);
                meter.SetValue(ch, kHighPass, 0, true);
            }
            lowered = true;
        }
    }
    // The document is marked and its views are redrawn once, after all boxes, and only if units
    // were lowered. A system without an owner skips this.
    if (lowered && m_owner) {
        m_owner->SetModifiedFlag();
        m_owner->UpdateAllViews(nullptr);
    }
    return true;
}

bool CBoxArray::CheckOldFirmware(int b)
{
    for (int rate : kFastRatesHz) {
        // The exact comparison works because the rates are powers of two and the quotients have
        // exact binary values: 512 gives 1.953125 and 8192 gives 0.1220703125.
        if (m_adSet.m_dClk == 1000.0 / rate) {
            fw::AfxMessageBox(kMsgClockNeeds22A);
            return false;
        }
    }
    const CBoxPropaty* box = GetBox(b);
    for (int ch = 0; ch < box->GetInputCount(); ++ch) {
        // Only the first reason found is shown, in the order filter kind, high pass, balance.
        // Channels that are off are checked as well.
        unsigned refusal = 0;
        if (IsFinitePositive(box->GetChannelValue(ch, kFilterKind), 1.0))
            refusal = kMsgEighthOrderNeeds22A;
        else if (IsFinitePositive(box->GetChannelValue(ch, kHighPass), 0.0))
            refusal = kMsgHighPassNeeds22A;
        else if (box->GetChannelValue(ch, kBalanceOff) == 1.0)
            refusal = kMsgBalanceOffNeeds22A;
        if (refusal) {
            fw::AfxMessageBox(refusal);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------- data counts

bool CBoxArray::CheckDataCounts()
{
    int channels = 0;
    for (int16_t b : m_inUse) {
        const CKivMeter& meter = sequence::MeterOf(*this, b);
        // Only fast boxes and boxes using the unit memory count toward the limit. The one with the
        // most channels on decides for all, and if there is none, the limit is asked for 0
        // channels.
        if (meter.GetSpeedClass() == kSpeedHigh || meter.GetCardStatus() == unitstate::kUnitMemory)
            channels = std::max<int>(channels, meter.GetChannelsOn());
    }
    const int limit = GetMemorySamples(channels);
    if (m_adSet.m_nNum > limit && !AskForAdSetting(kMsgDataCountLimit, kMsgDataCountAsk, false, limit))
        return false;

    // Starting at the full limit means that no box needs less; the question below is asked only if
    // a box brought it down.
    int preLimit = kPreTriggerLimit;
    for (int16_t b : m_inUse) {
        const CKivMeter& meter = sequence::MeterOf(*this, b);
        const int d = meter.GetChannelsOn();
        const bool fast = meter.GetSpeedClass() == kSpeedHigh;
        // The number of channel places a sample takes up. A fast box uses 1 or 2 places for 1 or 2
        // channels and 4 for 3 or 4; otherwise the count is rounded up to a multiple of 8, so 9
        // channels take 16 and 2 channels of a slower box take 8.
        const int width = d <= 2 && fast ? d : d <= 4 && fast ? 4 : (d + 7) / 8 * 8;
        // Multiplied in 64 bits, as the product can exceed an int. With 16 places and 5000000
        // samples it is 80000000, above 64000000, so the limit becomes 4000000. A width of 0 gives
        // a product of 0, and the division is not reached.
        if (static_cast<int64_t>(width) * m_adSet.m_nPreNum > kPreTriggerLimit && kPreTriggerLimit / width < preLimit)
            preLimit = kPreTriggerLimit / width;
    }
    if (preLimit < kPreTriggerLimit && !AskForAdSetting(kMsgPreTriggerLimit, kMsgPreTriggerAsk, true, preLimit))
        return false;
    return true;
}

// The message joins two texts that both contain the count. True needs a Yes and then a true result
// of the sampling dialog, so a No makes CheckDataCounts fail.
bool CBoxArray::AskForAdSetting(unsigned limitId, unsigned askId, bool preTrigger, int32_t count)
{
    const long n = count;
    const fw::CString text = fw::Format(fw::LoadStringText(limitId), n) + fw::Format(fw::LoadStringText(askId), n);
    if (fw::AfxMessageBox(text, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES)
        return false;
    return fw::Required<IAdDialog>("The sampling dialog").Run(*this, preTrigger, count);
}

// ------------------------------------------------------------ read-back

bool CBoxArray::CheckSameClock()
{
    for (int b = 0; b < GetBoxCount(); ++b) {
        if (!GetBox(b)->ReadSettingsFromMeter())
            return false;
    }
    // The list is built only after the settings were read back, since those decide which channels
    // are on. A true result also means that there is a box for Master to return.
    if (!BuildInUseList())
        return false;
    const CKivMeter& first = sequence::Master(*this);
    // Starts from the current setting, so the time unit, which is not read from the meter, is
    // kept.
    CADSetPrf setting = m_adSet;
    setting.m_dClk = first.GetInterval();
    setting.m_nNum = static_cast<int>(first.GetValue(0, kAttrDataCount));
    setting.m_nPreNum = static_cast<int>(first.GetValue(0, kAttrPreTrigger));
    setting.m_nExtClk = static_cast<int>(first.GetValue(0, kAttrClockSource));
    for (int16_t b : m_inUse) {
        const CKivMeter& meter = sequence::MeterOf(*this, b);
        // Each box is compared with the values of the master, without a tolerance for the
        // interval. The master may be among them and matches itself.
        if (meter.GetInterval() != setting.m_dClk ||
            static_cast<int>(meter.GetValue(0, kAttrDataCount)) != setting.m_nNum ||
            static_cast<int>(meter.GetValue(0, kAttrPreTrigger)) != setting.m_nPreNum ||
            static_cast<int>(meter.GetValue(0, kAttrClockSource)) != setting.m_nExtClk) {
            fw::AfxMessageBox(kMsgDifferentClock);
            // The setting of the master is taken over even when the boxes differ, so afterwards
            // the system shows those values although the answer is false.
            ApplyAdSetting(setting);
            return false;
        }
    }
    ApplyAdSetting(setting);
    return true;
}

bool CBoxArray::ApplyAdSetting(const CADSetPrf& setting)
{
    // Copied member by member, so anything else in m_adSet stays as it is.
    m_adSet.m_nNum = setting.m_nNum;
    m_adSet.m_nPreNum = setting.m_nPreNum;
    m_adSet.m_dClk = setting.m_dClk;
    m_adSet.m_nUnit = setting.m_nUnit;
    m_adSet.m_nExtClk = setting.m_nExtClk;

    bool ok = SetMeasuringChannelsValue(kAttrSamplingInterval, m_adSet.m_dClk);
    // The call stands before ok, so it runs even after an earlier refusal; in the other order the
    // remaining attributes would be skipped.
    ok = SetMeasuringChannelsValue(kAttrClockSource, m_adSet.m_nExtClk) && ok;
    // The pre-trigger count goes to 0 first, so that no data count is
    // refused for lying below the old pre-trigger count.
    SetMeasuringChannelsValue(kAttrPreTrigger, 0);
    ok = SetMeasuringChannelsValue(kAttrDataCount, m_adSet.m_nNum) && ok;
    ok = SetMeasuringChannelsValue(kAttrPreTrigger, m_adSet.m_nPreNum) && ok;

    if (auto* time = dynamic_cast<CTimeDataTank*>(m_tanks.GetTimeTank())) {
        // With the external clock the unit factor is 1: the decimals are
        // those of CLK itself, the axis counts samples from 1.
        const double step = m_adSet.m_dClk / m_adSet.GetUnitFactor(m_adSet.m_nUnit);
        // Interval and unit are set for the internal clock first. With an external clock the
        // branch below replaces both, while the number format taken from the step stays.
        time->SetInterval(step);
        time->SetUnitIndex(m_adSet.m_nUnit);
        time->SetFormat(CountDecimalPlaces(step, 15));
        if (m_adSet.m_nExtClk < 1) {
            time->SetName(fw::LoadStringText(kMsgMeasuringTime));
            time->SetStartTime(0.0);
        } else {
            time->SetName(fw::LoadStringText(kMsgCount));
            // Start 1 and interval 1 make the axis read 1, 2, 3 and so on, one for each clock
            // pulse.
            time->SetInterval(1.0);
            time->SetStartTime(1.0);
            time->SetUnitIndex(CTimeDataTank::kUnitSamples);
        }
        fw::CString unit;
        // The text is fetched only after the unit index is final, otherwise it would belong to the
        // unit replaced above.
        time->GetUnitText(unit);
        time->SetUnit(unit);
    }
    m_tanks.SetDataCount(m_adSet.m_nNum, true);
    MarkModified();
    return ok;
}
