// The polling worker and the poll cycle: one poll per signal, its result
// handled on the interface thread, which releases the next poll at the end
// of the handler. No timer paces the polls; the link does.

#include "measure/model/poll/KeisokuPanel.h"

#include "common/calc/CalcuDataTank.h"
#include "common/resources/UpdateHintIds.h"
#include "docbase/settings/MoniterPrf.h"
#include "framework/core/Services.h"
#include "instrument/system/UnitStep.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/SequenceSupport.h"
#include "common/calc/MoniSPTankData.h"
#include "measure/model/poll/PanelWindow.h"
#include "project/model/KIV5980Doc.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kPollErrorChars = 255;
// Seconds, compared with differences of the clock's `Now()` in `OnMonitorPollDone`.
constexpr int kWritingWaitS = 1500;

// Sorting comes first because `std::unique` drops just adjacent repeats: {5, 2, 5, 2} becomes {2,
// 2, 5, 5} and then {2, 5}.
void SortUnique(std::vector<int16_t>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

} // namespace

// ------------------------------------------------------------ the worker

void CKeisokuPanel::Kick(void (*proc)(const tagWORKERBLOCK&))
{
    // `proc` matters just when a thread is created here. With a worker already running it is
    // ignored and the old procedure gets another go, so a change between monitor and recording
    // polls has to pass through `EndWorker` first. The thread works on a copy of `m_block`, so
    // later changes to that member do not reach it.
    if (!m_worker) {
        m_stop.ResetEvent();
        m_done.ResetEvent();
        m_worker = std::make_unique<fw::CWorkerThread>();
        const tagWORKERBLOCK block = m_block;
        m_worker->Start([proc, block] { proc(block); });
    }
    m_idle.SetEvent();
    m_stop.ResetEvent();
    m_done.ResetEvent();
    // The go comes last, after stop and done are reset, so that the released poll does not meet
    // signals left from an earlier round.
    m_go.SetEvent();
}

void CKeisokuPanel::KickMonitorPoll()
{
    Kick(&MonitorPollProc);
}

void CKeisokuPanel::KickRecordingPoll()
{
    Kick(&RecordingPollProc);
}

// Ends the thread and waits for it, so a caller may change what the polls read once this returns.
// Without a worker it does nothing.
void CKeisokuPanel::EndWorker()
{
    if (!m_worker)
        return;
    fw::CWaitCursor cursor;
    // Stop is set before go: a worker waiting for its next go is woken and finds the stop already
    // there. In the other order it could begin one more poll.
    m_stop.SetEvent();
    m_go.SetEvent();
    m_done.Lock();
    m_worker->Join();
    m_worker.reset();
    // Cleared after the join, so the go used for waking the old thread does not release a poll in
    // the next one.
    m_go.ResetEvent();
    // A result of a poll that ran before the stop belongs to a state that
    // is over.
    for (uint32_t msg : {WM_MONITOR_POLL_DONE, WM_JOIN_MEASUREMENT, WM_RECORDING_POLL_DONE})
        fw::RemoveMessages(m_hwnd, msg);
}

// The result is true on both paths. Without a worker nothing changes and no hint goes out, so
// repeated calls are harmless.
bool CKeisokuPanel::StopPolling()
{
    if (!m_worker)
        return true;
    EndWorker();
    if (m_monitoring)
        SendGraphHint(kHintPollStopped);
    // Values read by the ended worker must not be taken for fresh ones by the next monitor poll's
    // handler.
    m_valuesFetched = false;
    return true;
}

// Rebuilds the lists even when a worker is running, then starts one if there is none. False means
// the lists could not be built and the user has already seen the message; the callers in this file
// answer it with `AbortPanel`.
bool CKeisokuPanel::StartPolling()
{
    if (!RebuildPollLists()) {
        m_monitoring = false;
        return false;
    }
    if (m_worker)
        return true;
    try {
        System().FindFirstActiveBox();
    } catch (const std::exception&) {
        // No box in use: the states are still polled.
    }
    // The kind of poll is fixed here for the life of the thread. Whoever changes `m_measuring`
    // must stop polling before this call, otherwise the old kind goes on.
    if (m_measuring)
        KickRecordingPoll();
    else
        KickMonitorPoll();
    return true;
}

void CKeisokuPanel::ToggleMonitoring()
{
    const bool ran = m_worker != nullptr;
    // Stopped before the flag flips, because `StopPolling` sends its hint according to the
    // monitoring state that is ending.
    StopPolling();
    m_monitoring = !m_monitoring;
    // The trend's count is zeroed on switching on, not on switching off, so the count stays as it
    // was while monitoring is off.
    if (m_monitoring) {
        m_doc.GetMonitorChannelSet().SetDataCount(0, 0);
    }
    // Polling resumes only if it ran before. `RebuildPollLists` may switch monitoring off again
    // when no box has a watched channel.
    if (ran && !StartPolling())
        AbortPanel();
}

// ------------------------------------------------------------ the lists

void CKeisokuPanel::CollectWatchedChannels(std::vector<int16_t>& out)
{
    CKivSPTankData& tanks = System().GetTankList();
    std::vector<int16_t> deps;
    for (int i = 0; i < tanks.GetSize(); ++i) {
        // The cast also yields null for an empty place in the list, which is skipped like a tank
        // of another type.
        auto* calc = dynamic_cast<CCalcuDataTank*>(tanks.GetObjectAt(i));
        if (!calc || calc->GetUseCount() <= 0)
            continue;
        out.push_back(static_cast<int16_t>(i));
        deps.clear();
        tanks.CollectDependencies(static_cast<int16_t>(i), deps);
        out.insert(out.end(), deps.begin(), deps.end());
    }
}

// Turns the watched channels into the boxes that must be read for them. If channels 3 and 5 map to
// box 0 and channel 12 to box 2, the result is {0, 2}: each box once, in the order first met.
void CKeisokuPanel::BuildPollLists()
{
    CBoxArray& sys = System();
    std::vector<int16_t> boxes;
    std::vector<std::pair<int16_t, int16_t>> refs;
    auto addChannel = [&](int ch) {
        // Indexes outside the measuring channels have no map entry to look up here and add no box.
        if (ch < 0 || ch >= sys.GetMeasuringCount())
            return;
        const int box = sys.GetMapEntry(ch).box;
        if (std::find(boxes.begin(), boxes.end(), box) == boxes.end())
            boxes.push_back(static_cast<int16_t>(box));
    };
    for (int16_t ch : m_watched) {
        // Indexes below this product are looked up directly. Higher ones are resolved through the
        // channels they refer to, and the boxes of those are added.
        if (ch < CBoxArray::kMaxBoxes * CBoxArray::kChannelsPerBox) {
            addChannel(ch);
            continue;
        }
        refs.clear();
        sys.GetTankList().CollectReferencedChannels(ch, refs);
        for (const auto& r : refs)
            addChannel(r.first);
    }
    m_polledBoxes = std::move(boxes);
}

// Gathers the watched channels from three sources, the calculations in use, the comparator and the
// alarm limits, then derives the boxes from them. `BuildPollLists` must run last, since it reads
// the finished `m_watched`. An exception is shown to the user and returned as false, with the
// lists possibly half built.
bool CKeisokuPanel::RebuildPollLists()
{
    try {
        // The channels may have been rebuilt since the last poll; the trend
        // follows them, and with them their watchers.
        m_doc.GetMonitorChannelSet().LinkSources(System().GetTankList());
        m_freqChannels.clear();
        if (System().GetSaveMode() != 1)
            m_freqChannels = HistogramChannels();
        m_watched.clear();
        m_polledBoxes.clear();
        CollectWatchedChannels(m_watched);
        SortUnique(m_watched);
        if (m_comparator) {
            for (int16_t ch : m_doc.GetComparatorChannels()) {
                m_watched.push_back(ch);
                System().GetTankList().CollectDependencies(ch, m_watched);
            }
            SortUnique(m_watched);
        }
        if (m_alarmWatch) {
            CKivSPTankData& tanks = System().GetTankList();
            const int measuring = System().GetMeasuringCount();
            for (int i = 0; i < tanks.GetSize(); ++i) {
                // The elapsed time and the outputs carry no limits.
                const bool limited = i < measuring || i >= CBoxArray::kFirstCalcChannel;
                if (limited && tanks.GetObjectAt(i) && m_doc.HasChannelLimits(i))
                    m_watched.push_back(static_cast<int16_t>(i));
            }
            SortUnique(m_watched);
        }
        BuildPollLists();
    } catch (const std::exception& e) {
        fw::AfxMessageBox(sequence::ErrorText(e));
        return false;
    }
    // With no box to read there are no current values, so monitoring goes off. The result is still
    // true, because the unit states are polled regardless.
    if (!m_polledBoxes.empty())
        SendGraphHint(m_measuring ? kHintPollListsMeasuring : kHintPollListsIdle);
    else
        m_monitoring = false;
    return true;
}

// ------------------------------------------------------------ worker side

void CKeisokuPanel::SetPollError(const char* text)
{
    std::lock_guard lock(m_errorMutex);
    m_pollError = text ? text : "";
    if (m_pollError.size() > kPollErrorChars)
        m_pollError.resize(kPollErrorChars);
}

std::string CKeisokuPanel::GetPollError() const
{
    std::lock_guard lock(m_errorMutex);
    return m_pollError;
}

// Takes a snapshot of the unit states into members for the handlers. A link error leaves as an
// exception, and the members assigned before it keep their new values; callers must catch it.
void CKeisokuPanel::CopyStates()
{
    CBoxArray& sys = System();
    sys.CollectBoxStates();
    m_unitsState = sys.GetState();
    m_unitsMode = sys.GetCardMode();
    m_freqState = sys.CheckMeters();
    m_statusWord = sys.GetProgramValue();
    m_filesChanged = sys.HasNewFiles();
}

// Reads the states, posts the changes it sees to the panel window and reads values if monitoring
// is on. Exceptions are caught here and become a stored text and false, which `OnMonitorPollDone`
// puts to the user.
bool CKeisokuPanel::MonitorPoll()
{
    try {
        CopyStates();
        // A state change seen while a modal dialog is up is posted by a
        // later poll instead.
        if (fw::ModalDepth() == 0) {
            const int status = m_statusWord;
            if (status == unitstate::kStatusProgram) {
                // With `m_program` at 1 the message is posted again only while the units record;
                // at 0 it is posted whatever their state.
                if (m_program == 0 || m_unitsState == unitstate::kRecording)
                    fw::PostMessage(m_hwnd, WM_PROGRAM_RUNS, 0, 0);
            } else {
                if (m_program == 1)
                    fw::PostMessage(m_hwnd, WM_PROGRAM_ENDED, 0, 0);
                if (m_unitsState == unitstate::kRecording) {
                    if (status == unitstate::kStatusFreeRun || m_freeRun == 1) {
                        fw::PostMessage(m_hwnd, WM_FREE_RUN_SEEN, 0, 0);
                    } else {
                        // The flag is set before the join is posted, so the handler of that
                        // message already finds the data trigger on.
                        if (status == unitstate::kStatusDataTrigger && !m_dataTrigger)
                            m_dataTrigger = true;
                        fw::PostMessage(m_hwnd, WM_JOIN_MEASUREMENT, 0, 0);
                    }
                }
            }
        }
        if (m_monitoring) {
            System().ReadCurrentValues(m_polledBoxes);
            m_doc.GetMonitorChannelSet().StampTime();
            // Set after the read and the time stamp have succeeded; `OnMonitorPollDone` stores
            // values only when it finds this flag.
            m_valuesFetched = true;
        } else {
            m_valuesFetched = false;
        }
        if (m_freqPolling)
            System().ReadHistCountList(m_freqChannels);
        return true;
    } catch (const std::exception& e) {
        m_valuesFetched = false;
        SetPollError(sequence::ErrorText(e).c_str());
        return false;
    }
}

bool CKeisokuPanel::RecordingPoll()
{
    try {
        CBoxArray& sys = System();
        CopyStates();
        if (m_freqPolling)
            sys.ReadHistCountList(m_freqChannels);
        if (sys.GetADSet().UsesExternalClock() && sys.GetSaveMode() != 2)
            sys.ReadEndOfMeasure(false);
        else
            sys.ReadElapsedTime();
        // Values are read here whether or not monitoring is on; the box list alone decides, and
        // `OnRecordingPollDone` makes the same test.
        if (!m_polledBoxes.empty()) {
            sys.ReadCurrentValues(m_polledBoxes);
            m_doc.GetMonitorChannelSet().StampTime();
        }
        return true;
    } catch (const std::exception& e) {
        SetPollError(sequence::ErrorText(e).c_str());
        return false;
    }
}

// ------------------------------------------------------------ handlers

bool CKeisokuPanel::AskContinue(const std::string& text)
{
    return System().AskContinue(text.c_str(), nullptr);
}

// Stores the polled values and updates what depends on them. False means that an error came up and
// the user chose not to continue.
bool CKeisokuPanel::HandleValues()
{
    CBoxArray& sys = System();
    // A poll error the user has already chosen to pass over would otherwise be asked about a
    // second time below.
    SetPollError("");
    try {
        // The order matters: measured values go in first, the watched channels are then worked out
        // from them, and the trend and the peaks take the results.
        sys.StoreCurrentValues(m_polledBoxes);
        sys.GetTankList().ApplyToChannels(m_watched);
        m_doc.GetMonitorChannelSet().StoreValues(sys.GetTankList(), m_watched);
        UpdatePeakValues();
    } catch (const std::exception& e) {
        // A full disk under the trend's cache files and the like: asked
        // like a link error, never escaping the handler.
        SetPollError(sequence::ErrorText(e).c_str());
    }
    try {
        // The pending level is reset before `RefreshAlarms` raises it and played afterwards, so an
        // alarm of an earlier poll does not sound again. This has its own try block, so a failed
        // store does not keep the alarms from being refreshed.
        m_window.ResetAlarmSound();
        if (m_alarmWatch)
            m_window.RefreshAlarms(true);
        m_window.PlayAlarmSound();
    } catch (const std::exception& e) {
        SetPollError(sequence::ErrorText(e).c_str());
    }
    const std::string error = GetPollError();
    if (!error.empty() && !AskContinue(error))
        return false;
    m_window.RedrawMonitor();
    return true;
}

// Handles values, then new files, then the analysis state, and lets the automatic modes start a
// record last. Every path that goes on must end by kicking a poll or starting polling, or the
// cycle stands still.
void CKeisokuPanel::OnMonitorPollDone(bool ok)
{
    if (IsClosing())
        return;
    CBoxArray& sys = System();
    if (!ok && !AskContinue(GetPollError())) {
        ClearTriggerModes();
        AbortPanel();
        return;
    }
    if (m_valuesFetched) {
        if (!HandleValues()) {
            ClearTriggerModes();
            AbortPanel();
            return;
        }
        SendGraphHint(kHintCurrentValues);
    }
    m_window.UpdateCfStatus(m_unitsMode);
    if (m_statusWord == unitstate::kStatusDataTrigger && !m_dataTrigger) {
        m_dataTrigger = true;
        m_window.ShowWaitingText(true);
        if (m_doc.GetPanelMonitor().m_bPeakTrgRes)
            ResetPeaks();
    }
    const bool leftUnitMemory = sys.GetChangeFlag() == 2;
    if (m_filesChanged || leftUnitMemory) {
        if (!OnUnits(unitstep::kWaitFileLists, [&sys, leftUnitMemory] { return sys.ReadFileLists(leftUnitMemory, true); })) {
            ClearTriggerModes();
            AbortPanel();
            return;
        }
        if (leftUnitMemory)
            sys.SelectLatestFiles(3);
        if (m_filesChanged && sys.HaveCurrentFiles()) {
            // The record's file is complete once the units leave "writing";
            // the wait is bounded like the halt wait.
            if (m_unitsState == unitstate::kWriting)
                OnUnits(unitstep::kWaitWriting, [this] {
                    const time_t t0 = fw::Clock().Now();
                    while (m_unitsState == unitstate::kWriting && fw::Clock().Now() - t0 <= kWritingWaitS) {
                        // No poll runs during this handler, so the states must be refreshed here
                        // or the loop would not see the writing end.
                        if (!RefreshStates())
                            return false;
                        if (m_unitsState == unitstate::kWriting)
                            fw::Clock().SleepMs(CBoxArray::kWaitPauseMs);
                    }
                    return true;
                });
            // Files the units wrote by themselves are card files, whatever
            // this panel's last start recorded on.
            m_cardRecording = m_unitsMode != unitstate::kUnitMemory;
            FetchRecordedData(m_dataTrigger ? kStartDataTrigger : kStartJoin);
            if (IsClosing())
                return;
        }
    }
    if (!FollowFrequencyState())
        return;
    // Beyond waiting the units are busy, so the automatic modes are not asked and the next poll is
    // released at once.
    if (m_unitsState > unitstate::kWaiting) {
        if (m_worker)
            KickMonitorPoll();
        return;
    }
    // The three steps share `started`, and `CycleStep` leaves its trigger alone once an earlier
    // step has set it. A false result ends the handler without another poll.
    bool started = false;
    if (!IntervalStep(started))
        return;
    if (!CycleStep(started))
        return;
    if (!ComparatorStep(started))
        return;
    if (!started) {
        if (m_worker)
            KickMonitorPoll();
        return;
    }
    // A started record needs the recording procedure; `CycleStep` has stopped the old worker, so a
    // new one is created according to `m_measuring`.
    if (!StartPolling())
        AbortPanel();
}

void CKeisokuPanel::FailureEnd()
{
    m_dataTrigger = false;
    m_repeat = false;
    m_freeRun = 0;
    m_program = 0;
    m_window.UpdateStartButton();
    AbortPanel();
}

void CKeisokuPanel::OnRecordingPollDone(bool ok)
{
    if (IsClosing())
        return;
    CBoxArray& sys = System();
    // Only a successful poll counts, since after a failed one the states may still be those of an
    // earlier poll.
    if (ok && (m_unitsState == unitstate::kRecording || m_unitsState == unitstate::kWriting)) {
        // A record the panel joined after its start is owed as well.
        m_recordSeen = true;
        OweRecord();
    }
    if (!ok) {
        if (!AskContinue(GetPollError())) {
            AbortPanel();
            return;
        }
        // The user chose to continue, so the test below treats the poll as good and judges by the
        // last known states.
        ok = true;
    }
    if (!m_polledBoxes.empty()) {
        if (!HandleValues()) {
            FailureEnd();
            return;
        }
        SendGraphHint(kHintCurrentValues);
    } else if (m_freqPolling) {
        SendGraphHint(kHintCurrentValues);
    }
    if (sys.GetADSet().UsesExternalClock())
        m_window.ShowRecordCount(sys.GetPollChannelCount() + 1);
    else
        m_window.ShowElapsedTime(fw::COleDateTime::GetCurrentTime() - m_startTime);
    if (!FollowFrequencyState())
        return;
    m_window.UpdateCfStatus(m_unitsMode);
    const int state = m_unitsState;
    // In these two modes a new file marks the end of a record even while the units go on
    // recording. With `m_freeRun` and `m_program` both 0, the same file change leaves the record
    // running.
    const bool ownRecords = m_freeRun == 2 || m_program == 1;
    const bool recording = state >= unitstate::kWaiting && state <= unitstate::kCardLowState;
    // A rearmed data trigger reports waiting, which lies inside the recording range; without this
    // test the finished record would not be ended.
    const bool rearmed = m_dataTrigger && m_statusWord == unitstate::kStatusRearmed && state == unitstate::kWaiting;
    if (recording && m_worker && ok && !(ownRecords && m_filesChanged) && !rearmed) {
        KickRecordingPoll();
        return;
    }
    // Ending a record can close the panel, so this is checked before polling starts again.
    EndRecord();
    if (IsClosing())
        return;
    if (!StartPolling())
        AbortPanel();
}

// Repeats until the states are read or the user declines. It asks directly, so it belongs on the
// interface thread while no poll is running.
bool CKeisokuPanel::RefreshStates()
{
    for (;;) {
        try {
            CopyStates();
            return true;
        } catch (const std::exception& e) {
            if (!AskContinue(sequence::ErrorText(e).str()))
                return false;
        }
    }
}

void CKeisokuPanel::UpdatePeakValues()
{
    const CMoniterPrf& prf = m_doc.GetPanelMonitor();
    if (!prf.m_bPeakMoni)
        return;
    CKivSPTankData& tanks = System().GetTankList();
    if (!prf.m_bPeakRes) {
        tanks.UpdatePeaks(m_watched, false);
        return;
    }
    const fw::COleDateTime now = fw::COleDateTime::GetCurrentTime();
    // Without a valid last reset the peaks restart at once. Otherwise the elapsed time is rounded
    // to whole seconds: with a period of 10, 9.6 s counts as due and 9.4 s does not.
    const bool due = m_lastPeakReset.GetStatus() != fw::COleDateTime::valid ||
                     std::lround((now - m_lastPeakReset).GetTotalSeconds()) >= prf.m_nPeakResTime;
    if (due) {
        tanks.UpdatePeaks(m_watched, true);
        m_lastPeakReset = now;
    } else {
        tanks.UpdatePeaks(m_watched, false);
    }
}
