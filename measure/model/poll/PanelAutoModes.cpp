// The automatic modes: the three the units run by themselves (data
// trigger, free run, program measurement), which the panel only follows,
// and the two the panel drives at each poll (interval, data comparator).

#include "measure/model/poll/KeisokuPanel.h"

#include "docbase/settings/MoniterPrf.h"
#include "framework/core/Services.h"
#include "instrument/system/UnitStep.h"
#include "measure/model/poll/PanelQuestions.h"
#include "measure/model/poll/PanelWindow.h"
#include "project/model/KIV5980Doc.h"

namespace {

constexpr int kFreqRunning1 = 3, kFreqRunning2 = 5;
constexpr unsigned kMsgProgramFarAhead = 717;
constexpr double kFarAheadDays = 180;
constexpr int kSettingMonth = 111, kSettingDay = 112, kSettingHour = 113, kSettingMinute = 114;

// The second button, No, is the default, so pressing Enter by reflex does not end a running mode.
bool AskYes(unsigned id)
{
    return fw::AfxMessageBox(id, fw::MB_YESNO | fw::MB_DEFBUTTON2) == fw::IDYES;
}

} // namespace

void CKeisokuPanel::RebuildAndKick()
{
    // A failed rebuild turns monitoring off but does not stop the cycle: a poll is still kicked,
    // of the kind that m_measuring calls for.
    if (!RebuildPollLists())
        m_monitoring = false;
    if (m_measuring)
        KickRecordingPoll();
    else
        KickMonitorPoll();
}

// ------------------------------------------------------------ data trigger

void CKeisokuPanel::OnDataTrigger()
{
    if (m_dataTrigger) {
        if (AskYes(kMsgEndDataTrigger))
            EndDataTrigger();
        return;
    }
    StartDataTrigger();
}

void CKeisokuPanel::StartDataTrigger()
{
    // Polling stops before the question, which leaves the links free for the commands that follow.
    // Answer 0 changes nothing and goes straight to RebuildAndKick, so polling resumes.
    StopPolling();
    const int answer = m_questions.AskDataTriggerStart(m_continuousTrigger);
    if (answer != 0) {
        // Answer 2 arms the trigger again after each record; another non-zero answer leaves repeat
        // off.
        m_repeat = answer == 2;
        fw::CWaitCursor cursor;
        m_dataTrigger = true;
        if (!SendTriggerMode() || !System().SendDtg()) {
            m_dataTrigger = false;
            AbortPanel();
            return;
        }
        m_window.ShowWaitingText(true);
        if (m_doc.GetPanelMonitor().m_bPeakTrgRes)
            ResetPeaks();
    }
    RebuildAndKick();
}

bool CKeisokuPanel::RearmDataTrigger(bool sendAgain)
{
    // With sendAgain false nothing is sent to the units, and only the waiting text and the peaks
    // are renewed. A false result means one of the two commands failed.
    if (sendAgain && (!SendTriggerMode() || !System().SendDtg()))
        return false;
    m_window.ShowWaitingText(true);
    if (m_doc.GetPanelMonitor().m_bPeakTrgRes)
        ResetPeaks();
    return true;
}

void CKeisokuPanel::EndDataTrigger()
{
    ClearMeasureStatus();
    m_dataTrigger = false;
    fw::CWaitCursor cursor;
    StopPolling();
    CBoxArray& sys = System();
    // A halt the user stops leaves the units as they are; the poll shows
    // their state.
    OnUnits(unitstep::kWaitHalt, [&sys] { return sys.HaltAndFinish(); });
    // The state is read back whether or not the halt succeeded, so the panel goes on from what the
    // units report instead of assuming they stopped.
    m_unitsState = sys.GetState();
    m_repeat = false;
    RebuildAndKick();
}

// ------------------------------------------------------------ interval

void CKeisokuPanel::OnInterval()
{
    // Ending the mode only prevents further starts; a record already running is left to finish.
    if (m_interval) {
        if (AskYes(kMsgEndInterval))
            m_interval = false;
        return;
    }
    if (!m_doc.CheckIntervalProgram())
        return;
    const bool ran = m_worker != nullptr;
    StopPolling();
    fw::COleDateTime reference;
    // An empty table starts a record at once and counts from that record's start time. Otherwise
    // the current time is the reference and no record starts here.
    if (m_doc.IsIntervalTableEmpty()) {
        if (!StartMeasurement(kStartInterval)) {
            AbortPanel();
            return;
        }
        reference = m_startTime;
    } else {
        reference = fw::COleDateTime::GetCurrentTime();
    }
    m_nextInterval = reference;
    if (m_doc.StartInterval(m_nextInterval))
        m_interval = true;
    // Polling is restarted only if it ran before and nothing has brought a worker back in the
    // meantime.
    if (ran && !m_worker && !StartPolling())
        AbortPanel();
}

bool CKeisokuPanel::IntervalStep(bool& started)
{
    // True means that nothing failed, not that a record began; `started` tells the caller that.
    if (m_measuring || !m_interval)
        return true;
    // Year-first, fixed-width digits sort as text in time order, to the whole second. A due time
    // ending in 093000 waits while the clock shows 092959 on the same day and starts at 093000. A
    // start missed during a long record is still taken, late.
    const fw::CString due = m_nextInterval.Format("%Y%m%d%H%M%S");
    const fw::CString now = fw::COleDateTime::GetCurrentTime().Format("%Y%m%d%H%M%S");
    if (due.str() > now.str())
        return true;
    StopPolling();
    if (!StartMeasurement(kStartInterval)) {
        m_interval = false;
        AbortPanel();
        return false;
    }
    // With no further start to schedule the mode ends, but the record just started goes on.
    if (!m_doc.ScheduleNextInterval(m_nextInterval))
        m_interval = false;
    started = true;
    return true;
}

// ------------------------------------------------------------ comparator

void CKeisokuPanel::OnDataComparator()
{
    const bool ran = m_worker != nullptr;
    if (m_comparator) {
        if (!AskYes(kMsgEndComparator))
            return;
        m_comparator = false;
        StopPolling();
        if (ran && !StartPolling())
            AbortPanel();
        return;
    }
    if (!m_doc.StartComparator())
        return;
    // The question is asked while polling still runs, so the panel may have begun to close by the
    // time it is answered. A negative answer leaves everything as it was.
    const int reference = m_questions.AskComparatorReference();
    if (reference < 0 || IsClosing())
        return;
    StopPolling();
    // Reference 0 takes a fresh reading first; other values go to ResetComparator without one.
    // Monitoring is forced on for that reading and then put back, so the user's own setting
    // survives.
    if (reference == 0) {
        const bool monitoring = m_monitoring;
        m_monitoring = true;
        // The reference is the comparator channel's own value: the poll
        // fetches it even when nothing else watches that channel, or the
        // comparator would start on no value and quietly stay off.
        m_comparator = true;
        RebuildPollLists();
        m_comparator = false;
        m_monitoring = true;
        // MonitorPoll normally belongs to the worker. It may run on this thread only because
        // StopPolling has already ended polling.
        const bool ok = MonitorPoll();
        m_monitoring = monitoring;
        if (!ok) {
            fw::AfxMessageBox(fw::CString(GetPollError().c_str()));
            AbortPanel();
            return;
        }
        // The values just read must be handled before ResetComparator, which takes its reference
        // next.
        HandleValues();
    }
    m_comparator = m_doc.ResetComparator(reference);
    if (!m_monitoring)
        ToggleMonitoring();
    if (ran && !StartPolling())
        AbortPanel();
}

bool CKeisokuPanel::ComparatorStep(bool& started)
{
    // A record already started in this poll cycle, for instance by the interval, takes precedence,
    // and the limits are not checked until a later poll.
    if (m_measuring || !m_comparator || started)
        return true;
    switch (m_doc.CheckComparatorLimits()) {
    case 0:
        m_comparator = false;
        StopPolling();
        // Polling starts again in the handler, as after a start.
        started = true;
        return true;
    case 1:
        StopPolling();
        if (!StartMeasurement(kStartComparator)) {
            m_comparator = false;
            AbortPanel();
            return false;
        }
        // When no further comparison follows, the mode ends but the record it triggered keeps
        // running.
        if (!m_doc.AdvanceComparator())
            m_comparator = false;
        started = true;
        return true;
    default:
        return true;
    }
}

// ------------------------------------------------------------ free run

void CKeisokuPanel::OnFreeRun()
{
    const bool ran = m_worker != nullptr;
    StopPolling();
    if (m_freeRun == 0) {
        const int answer = m_questions.AskFreeRunStart();
        if (answer != 0) {
            // The answer is stored as the mode itself: 1 arms the panel to wait for the unit, 2
            // starts following a run at once in FreeRunStep.
            m_freeRun = answer;
            fw::CWaitCursor cursor;
            if (!SendTriggerMode() || !FreeRunStep()) {
                AbortPanel();
                return;
            }
        }
    } else if (AskYes(kMsgEndFreeRun)) {
        if (!EndFreeRun()) {
            AbortPanel();
            return;
        }
    }
    // A declined question also ends up here, so polling that was stopped for it resumes.
    if (ran && !m_worker)
        (void)StartPolling();
}

bool CKeisokuPanel::FreeRunStep()
{
    if (m_freeRun == 2) {
        if (!StartMeasurement(kStartFreeRun)) {
            // The mode is cleared on failure, and the callers in this class then abort the panel.
            m_freeRun = 0;
            return false;
        }
        m_repeat = true;
        return true;
    }
    if (m_freeRun == 1) {
        m_cardRecording = true;
        // No record has begun yet, so the trigger status is given a null time instead of an old
        // start time.
        fw::COleDateTime none;
        none.SetStatus(fw::COleDateTime::null);
        m_window.UpdateTriggerStatus(none, 0, 2);
        m_window.ShowWaitingText(true);
    }
    return true;
}

void CKeisokuPanel::OnFreeRunDetected()
{
    // An armed free run (1) becomes a running one (2) here, and repeat is set only after the start
    // has succeeded.
    m_freeRun = 2;
    if (!StartMeasurement(kStartFreeRun)) {
        AbortPanel();
        return;
    }
    m_repeat = true;
}

bool CKeisokuPanel::EndFreeRun()
{
    ClearMeasureStatus();
    {
        fw::CWaitCursor cursor;
        // Only a negative result is a failure. Zero means the units had nothing to fetch, and the
        // mode still ends normally.
        if (EndMeasurement(kEndHalt) < 0)
            return false;
    }
    m_repeat = false;
    // m_freeRun stays set during the fetch and is cleared after it. Repeat is cleared on both
    // sides, so it ends up false whatever the fetch does.
    FetchRecordedData(kStartFreeRun);
    m_freeRun = 0;
    m_repeat = false;
    return true;
}

// ------------------------------------------------------------ program

void CKeisokuPanel::OnProgramMeasure()
{
    const bool ran = m_worker != nullptr;
    StopPolling();
    if (m_program == 0) {
        CBoxArray& sys = System();
        bool go = true;
        const int month = static_cast<int>(sys.GetChannelValue(0, kSettingMonth));
        // A month of -1 skips the check on how far ahead the start lies, and the program starts
        // without that question.
        if (month != -1) {
            const fw::COleDateTime now = fw::COleDateTime::GetCurrentTime();
            int year = now.GetYear();
            // The settings hold no year, so this year is tried first and then the next. On 20
            // November a start set for 10 January has passed this year and falls 51 days ahead, so
            // no question comes. On 1 March a start set for 1 February falls 337 days ahead, over
            // the limit of 180, and the user is asked.
            for (int tries = 0; tries < 2; ++tries, ++year) {
                fw::COleDateTime start(year, month, static_cast<int>(sys.GetChannelValue(0, kSettingDay)),
                                       static_cast<int>(sys.GetChannelValue(0, kSettingHour)),
                                       static_cast<int>(sys.GetChannelValue(0, kSettingMinute)), 0);
                if (start.GetStatus() == fw::COleDateTime::valid && start < now)
                    continue;
                if ((start - now).GetTotalDays() > kFarAheadDays)
                    go = AskYes(kMsgProgramFarAhead);
                break;
            }
        }
        if (go) {
            fw::CWaitCursor cursor;
            if (!ProgramStep()) {
                AbortPanel();
                return;
            }
        }
    } else if (AskYes(kMsgEndProgram)) {
        if (!EndProgram()) {
            AbortPanel();
            return;
        }
    }
    if (ran && !m_worker)
        (void)StartPolling();
}

bool CKeisokuPanel::ProgramStep()
{
    CBoxArray& sys = System();
    // Only a program not yet followed (0) is started on the units. Callers that found one running
    // set m_program to 1 first, so it is not started twice.
    if (m_program == 0 && !OnUnits(unitstep::kWaitProgram, [&sys] { return sys.StartProgramMeasurement(); }))
        return false;
    if (!RefreshStates())
        return false;
    // Units that report no program are not an error: the step succeeds and m_program keeps its
    // value.
    if (m_statusWord != unitstate::kStatusProgram)
        return true;
    m_program = 1;
    // The program is still waiting for its start when neither a waveform nor a frequency
    // measurement runs. The panel then shows the waiting text, and a record is joined only once
    // one of them does.
    if (m_unitsState != unitstate::kRecording && m_freqState != kFreqRunning1 && m_freqState != kFreqRunning2) {
        m_cardRecording = true;
        m_window.UpdateStartButton();
        fw::COleDateTime none;
        none.SetStatus(fw::COleDateTime::null);
        m_window.UpdateTriggerStatus(none, 0, 3);
        m_window.ShowWaitingText(true);
        return true;
    }
    if (!StartMeasurement(kStartProgram)) {
        m_program = 0;
        return false;
    }
    return true;
}

void CKeisokuPanel::OnProgramRuns()
{
    const bool ran = m_worker != nullptr;
    StopPolling();
    // Set before ProgramStep so that it follows the program the units already run.
    m_program = 1;
    if (!ProgramStep()) {
        AbortPanel();
        return;
    }
    if (ran && !m_worker && !StartPolling())
        AbortPanel();
}

void CKeisokuPanel::OnProgramEnded()
{
    const bool ran = m_worker != nullptr;
    StopPolling();
    // This is the same end as the user's command, but without the question, since the program is
    // already over.
    if (!EndProgram()) {
        AbortPanel();
        return;
    }
    if (ran && !m_worker && !StartPolling())
        AbortPanel();
}

bool CKeisokuPanel::EndProgram()
{
    ClearMeasureStatus();
    {
        fw::CWaitCursor cursor;
        if (EndMeasurement(kEndHalt) < 0)
            return false;
    }
    m_repeat = false;
    // Save mode 2 has no waveform to fetch and save mode 1 no frequency results; mode 0 passes
    // both tests and fetches both, waveform first.
    if (System().GetSaveMode() != 2) {
        FetchRecordedData(kStartProgram);
        m_repeat = false;
    }
    if (System().GetSaveMode() != 1 && !FetchFrequencyData()) {
        ClearTriggerModes();
        return false;
    }
    // The mode is cleared only after the fetches, and before the button is updated, because the
    // caption shows stop while m_program is not 0.
    m_program = 0;
    m_window.UpdateStartButton();
    return true;
}
