// Starting a measurement: manual trigger, data trigger and program
// measurement, the wait while the units wait for their trigger, and the
// start time the master reports.

#include "instrument/system/BoxArray.h"

#include "common/base/ValueParse.h"
#include "framework/core/Services.h"
#include "instrument/meter/UnitStates.h"
#include "instrument/system/SequenceSupport.h"

#include <string>

namespace {

// Starts a measurement by manual trigger, data trigger or program, and obtains the start time from
// the master. Each start first restores the settings if the links were re-opened. The waits share
// one polling loop that refreshes the boxes' combined state and stops on the shared cancel flag.
// Most errors are put to the user, who decides whether the step is repeated.
constexpr int kTriggerSetting = 12;  // the data-trigger levels
// The unit's own error 52, moved into the range that exceptions use for unit replies.
constexpr int kUnitErrProgramRefused = kZelErrorUnitReply + 52;
constexpr int kFirstYear = 2000;

// The two digits at `at`; -1 when they are no number.
int Field(const fw::CString& reply, int at)
{
    // Both digits must lie within the reply; a start position beyond its end would make substr
    // throw.
    if (at + 2 > reply.GetLength())
        return -1;
    const std::string digits(reply.view().substr(static_cast<size_t>(at), 2));
    int32_t value = -1;
    return TextToInt(digits.c_str(), &value) ? value : -1;
}

// Before a start after re-opened links: the clock, the settings, the
// frequency settings and the recorded-data mode, as the panel's opening
// sends them, so that no record runs with a restarted unit's defaults.
bool RestoreSettingsAfterReopen(CBoxArray& system, bool& reopened)
{
    if (!reopened)
        return true;
    if (!system.SetMeterClocks() || !system.WriteAllSettings() || !system.WriteHistSettings() ||
        !system.SendSaveMode())
        return false;
    // Cleared only after all four steps succeeded, so that a failed restore is repeated at the
    // next start.
    reopened = false;
    return true;
}

} // namespace

// Returns false only for a cancel. True means that the poll asked for no more or that the time
// limit passed, so a caller that needs to know which must look at the state members. The poll runs
// at least once unless cancelled before it.
bool CBoxArray::WaitWhile(int limitS, bool (*poll)(CBoxArray&))
{
    const time_t t0 = fw::Clock().Now();
    for (bool first = true;; first = false) {
        if (!first) {
            // The exchange uses up the cancel, so it ends one wait and not the next as well. It is
            // tested on both sides of the pause to catch a cancel that arrives during it.
            if (m_seq->cancelled.exchange(false))
                return false;
            fw::Clock().SleepMs(kWaitPauseMs);
        }
        if (m_seq->cancelled.exchange(false))
            return false;
        bool more = false;
        {
            fw::CWaitCursor cursor;
            more = poll(*this);
        }
        // Time is checked after the poll and must exceed the limit: with a limit of 10, a poll
        // ending at 10 seconds still leads to another.
        if (fw::Clock().Now() - t0 > limitS || !more)
            return true;
    }
}

bool CBoxArray::AskAfter(const std::exception& e)
{
    return AskContinue(sequence::ErrorText(e).c_str(), nullptr);
}

void CBoxArray::ClearRecordedCounts(bool master)
{
    if (master) {
        sequence::Master(*this).ClearLastSampleIndexes();
        return;
    }
    // Runs backwards and leaves out index 0: four boxes are cleared in the order 3, 2, 1. With an
    // empty list the test fails at once.
    for (size_t i = m_inUse.size(); i-- > 1;)
        sequence::MeterOf(*this, m_inUse[i]).ClearLastSampleIndexes();
}

void CBoxArray::SetStartTimeFromReply(const fw::CString& reply, bool subtract)
{
    int f[6];
    // Skips one leading character, then takes two digits every three places, at 1, 4, 7, 10, 13
    // and 16. A reply like "x24/05/17 08:30:00" gives 24, 5, 17, 8, 30, 0, hence the year 2024.
    for (int i = 0; i < 6; ++i)
        f[i] = Field(reply, 1 + 3 * i);
    fw::COleDateTime start;
    if (start.SetDateTime(kFirstYear + f[0], f[1], f[2], f[3], f[4], f[5]) != 0)
        start.SetStatus(fw::COleDateTime::invalid);
    // The span counts in days, so 36 measuring hours move the time back by 1.5. An invalid time is
    // left alone.
    if (subtract && start.GetStatus() == fw::COleDateTime::valid)
        start -= fw::COleDateTimeSpan(m_adSet.GetMeasureHours() / 24.0);
    m_startTime = start;
}

bool CBoxArray::StartAndWait()
{
    if (!RestoreSettingsAfterReopen(*this, m_seq->linksReopened))
        return false;
    // The other boxes are cleared in a loop of their own, so a failing trigger repeats only the
    // master's part.
    for (;;) {
        try {
            ClearRecordedCounts(false);
            break;
        } catch (const std::exception& e) {
            if (!AskAfter(e))
                return false;
        }
    }
    for (;;) {
        try {
            ClearRecordedCounts(true);
            sequence::Master(*this).SendTrigger();
            break;
        } catch (const std::exception& e) {
            if (!AskAfter(e))
                return false;
        }
    }
    return WaitTriggerAndReadStart(false, true);
}

// With askOnError false, errors go to the caller as exceptions; false is then returned only for a
// cancel.
bool CBoxArray::WaitTriggerAndReadStart(bool subtractMeasuringTime, bool askOnError)
{
    m_seq->cancelled = false;
    for (;;) {
        try {
            // The limit bounds one round of waiting. If the units still wait afterwards and the
            // master reports no time, the outer loop begins another round.
            if (!WaitWhile(kTriggerWaitS, [](CBoxArray& s) {
                    s.CollectBoxStates();
                    return s.m_state == unitstate::kWaiting;
                }))
                return false;
            fw::CString reply;
            sequence::Master(*this).Query("TTM", reply);
            if (!reply.IsEmpty()) {
                SetStartTimeFromReply(reply, subtractMeasuringTime);
                return true;
            }
            // Without a start time the wait goes on only while the units
            // still wait for their trigger; units that never started would
            // otherwise be asked for ever.
            if (m_state != unitstate::kWaiting)
                throw CZelException(-1, kMsgInvalidReply);
        } catch (const std::exception& e) {
            if (!askOnError)
                throw;
            if (!AskAfter(e))
                return false;
        }
    }
}

bool CBoxArray::SendDtg()
{
    if (!RestoreSettingsAfterReopen(*this, m_seq->linksReopened))
        return false;
    for (;;) {
        try {
            // Every box in use gets its trigger levels and channel set before the master's
            // command; a retry sends them all again.
            for (int16_t b : m_inUse) {
                CKivMeter& meter = sequence::MeterOf(*this, b);
                meter.WriteSetting(kTriggerSetting);
                meter.SendChannelSet();
            }
            sequence::Master(*this).Command("DTG");
            return true;
        } catch (const std::exception& e) {
            if (!AskAfter(e))
                return false;
        }
    }
}

bool CBoxArray::StartProgramMeasurement()
{
    // Cleared once, before the loop, so a cancel given while an error question is open still ends
    // the next wait.
    m_seq->cancelled = false;
    if (!RestoreSettingsAfterReopen(*this, m_seq->linksReopened))
        return false;
    ClearRecordedCounts(false);
    for (;;) {
        try {
            CKivMeter& master = sequence::Master(*this);
            master.SendProgram();
            master.ClearLastSampleIndexes();
            master.Command("PRN");
            // Here the wait lasts while no box reports a program value, the reverse of the halt,
            // which waits for it to return to 0.
            return WaitWhile(kTriggerWaitS, [](CBoxArray& s) {
                s.CollectBoxStates();
                return s.m_programValue == 0;
            });
        } catch (const CZelException& e) {
            // A refused program is reported to the user and not retried. The result is still true,
            // so true does not prove that the program runs.
            if (e.m_nErrorCode == kUnitErrProgramRefused) {
                fw::AfxMessageBox(kMsgProgramNotStarted);
                return true;
            }
            if (!AskAfter(e))
                return false;
        } catch (const std::exception& e) {
            if (!AskAfter(e))
                return false;
        }
    }
}
