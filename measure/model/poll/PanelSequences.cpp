// Starting, ending and retrieving a measurement, and what follows a record.

#include "measure/model/poll/KeisokuPanel.h"

#include "common/resources/UpdateHintIds.h"
#include "docbase/settings/MoniterPrf.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/core/ValueGuard.h"
#include "instrument/system/UnitStep.h"
#include "instrument/meter/Kiv406FileInfo.h"
#include "instrument/system/BoxPropaty.h"
#include "common/calc/MoniSPTankData.h"
#include "measure/model/poll/PanelQuestions.h"
#include "measure/model/poll/PanelWindow.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kFreqRunning1 = 3, kFreqRunning2 = 5;
constexpr int kTransferUnitMemory = 0, kTransferCard = 1;

// Low and no room count alike: in either mode EndRecord chooses a halt, and WaitCardReady keeps
// waiting.
bool CardNoRoom(int mode)
{
    return mode == unitstate::kCardLow || mode == unitstate::kCardNoRoom;
}

} // namespace

// Compares each listed file with the current entry of its box and stops at the first one that
// sorts after it. It uses the lists as they stand; FindNewCardFiles reads them afresh.
bool CKeisokuPanel::HasNewCardFiles(int which)
{
    CBoxArray& sys = System();
    for (int16_t b : sys.GetBoxesInUse()) {
        CBoxPropaty* box = sys.GetBox(b);
        const CKiv406FileInfo& current = box->CurrentFile(which);
        for (const CKiv406FileInfo& entry : box->FileList(which)) {
            if (current < entry)
                return true;
        }
    }
    return false;
}

// The "?" lets ReleaseOwedRecord build its message even when no valid start was read.
fw::CString CKeisokuPanel::StartTimeText() const
{
    return m_startTime.GetStatus() == fw::COleDateTime::valid ? m_startTime.Format("%Y/%m/%d %H:%M:%S")
                                                               : fw::CString("?");
}

// The debt is set when StartMeasurement has a record running, and ends in ReleaseOwedRecord or
// after a completed transfer in TransferRecord.
void CKeisokuPanel::OweRecord()
{
    m_recordOwed = true;
}

// The one end of a record that did not reach the project: the user learns
// which record (by its start) and why, and where the card still holds it,
// how to fetch it. A transfer that told the user itself only settles it.
void CKeisokuPanel::ReleaseOwedRecord(RecordLoss why)
{
    if (!m_recordOwed)
        return;
    // Cleared ahead of the message box, so a call that arrives while the box is open returns at
    // once and the loss is told once.
    m_recordOwed = false;
    // With the start no longer seen, ListMemoryRecord makes no entry for this record until
    // TakeStartTime reads a valid start again.
    m_startSeen = false;
    const bool card = m_cardRecording;
    unsigned text = 0;
    switch (why) {
    case RecordLoss::NotFound: text = card ? kMsgRecordNotFetched : kMsgMemoryRecordLost; break;
    case RecordLoss::TransferIncomplete: text = card ? kMsgCardRecordNotFetched : kMsgMemoryRecordNotFetched; break;
    // These three reasons settle the debt silently; the others choose their text by whether the
    // record lay on the card or in unit memory.
    case RecordLoss::TransferTold:
    case RecordLoss::Empty:
    case RecordLoss::KeptOnUnits: return;
    case RecordLoss::GivenUp: text = card ? kMsgCardRecordGivenUp : kMsgMemoryRecordGivenUp; break;
    case RecordLoss::PanelClosed: text = card ? kMsgCardRecordPanelClosed : kMsgMemoryRecordPanelClosed; break;
    }
    fw::Prompt().MessageBox(fw::Format(fw::LoadStringText(text).c_str(), StartTimeText().c_str()),
                            fw::MB_OK | fw::MB_ICONEXCLAMATION, text);
}

// Answers 1 for new files, 0 for none and -1 when the lists could not be read. The lists at hand
// are tried first, so the units are read again only when those show nothing new.
int CKeisokuPanel::FindNewCardFiles(int which)
{
    if (HasNewCardFiles(which))
        return 1;
    // The lists keep the header of every file they listed before. A unit
    // that started its numbering again writes its new recording under one
    // of those names, and only a fresh reading shows that file's own
    // header; without it the recording would never be fetched.
    if (!System().ReadFileLists(true, true))
        return -1;
    return HasNewCardFiles(which) ? 1 : 0;
}

// Sets the start time that the messages, the trigger display and the entries of ListMemoryRecord
// use. An invalid time leaves m_startSeen false, and then no memory record is listed.
void CKeisokuPanel::TakeStartTime(bool dataTrigger)
{
    CBoxArray& sys = System();
    m_startTime = sys.GetStartTime();
    m_startSeen = m_startTime.GetStatus() == fw::COleDateTime::valid;
    // The units report when the trigger came; a data-trigger record began
    // the pre-trigger time earlier.
    if (dataTrigger && m_startTime.GetStatus() == fw::COleDateTime::valid) {
        const CADSetPrf& ad = sys.GetADSet();
        // The divisor is the milliseconds of a day, as the span is given in days: 1000 pre-trigger
        // samples at a clock of 100 ms make 100000 ms, so the start moves back 100 seconds.
        const double ms = static_cast<double>(ad.m_nPreNum) * ad.m_dClk;
        m_startTime -= fw::COleDateTimeSpan(ms / 86400000.0);
    }
}

// The last argument is the state code shown: 3 for a program, 8 in save mode 2, otherwise the
// start kind itself. Hours become days, so 36 hours show as 1.5; with an external clock the length
// cannot be told from time and 0 is passed.
void CKeisokuPanel::ShowTriggerStatusForStart(int kind)
{
    CADSetPrf& ad = System().GetADSet();
    const double days = ad.GetMeasureHours() / 24.0;
    if (m_statusWord == unitstate::kStatusProgram)
        m_window.UpdateTriggerStatus(m_startTime, 0, 3);
    else if (System().GetSaveMode() == 2)
        m_window.UpdateTriggerStatus(m_startTime, kind == kStartButton ? days : 0, 8);
    else
        m_window.UpdateTriggerStatus(m_startTime, ad.UsesExternalClock() ? 0 : days, kind);
}

// Stops polling, brings the units to a running record by the way its kind needs, then resets
// counts and display for it. On false the sequence broke off before the display was updated and
// polling resumed; OnStart and OnJoinMeasurement then abort the panel.
bool CKeisokuPanel::StartMeasurement(int kind)
{
    CBoxArray& sys = System();
    // Taken before StopPolling, because polling is started again at the end only if it was running
    // on entry.
    const bool ran = m_worker != nullptr;
    StopPolling();
    if (!m_cycleTrigger)
        m_cycleCount = -1;
    // Cleared first, since a program start sets it again only when the units are recording;
    // without that no record becomes owed below.
    m_measuring = false;
    const auto waitForStart = [this, &sys] {
        return OnUnits(unitstep::kWaitStart, [&sys] { return sys.WaitTriggerAndReadStart(false, true); });
    };
    const auto startAndWait = [this, &sys] { return OnUnits(unitstep::kWaitStart, [&sys] { return sys.StartAndWait(); }); };
    // A record still owed from before is told now, while its start time
    // still names it.
    ReleaseOwedRecord(RecordLoss::NotFound);
    switch (kind) {
    case kStartDataTrigger:
    case kStartJoin:
        if (!waitForStart())
            return false;
        TakeStartTime(m_dataTrigger);
        m_measuring = true;
        break;
    case kStartFreeRun:
        // Units in standby have to be started; in another state they are only waited on for their
        // start.
        if (m_unitsState == unitstate::kStandby ? !startAndWait() : !waitForStart())
            return false;
        TakeStartTime(false);
        m_measuring = true;
        break;
    case kStartProgram:
        if (m_unitsState == unitstate::kRecording) {
            m_measuring = true;
            m_repeat = true;
        }
        // A frequency run is polled even when no normal record is running, so either of the two is
        // enough to wait for a start.
        if (m_freqState == kFreqRunning1 || m_freqState == kFreqRunning2)
            m_freqPolling = true;
        if (m_measuring || m_freqPolling) {
            if (!waitForStart())
                return false;
            TakeStartTime(false);
        }
        break;
    default:
        // A trigger measurement still running must be halted and finished before the units are
        // started by the button.
        if (IsTriggerMeasuring() && !OnUnits(unitstep::kWaitHalt, [&sys] { return sys.HaltAndFinish(); }))
            return false;
        if (!startAndWait())
            return false;
        TakeStartTime(false);
        m_measuring = true;
        // The mode is read again here because the next step decides from it whether this record
        // goes to the card.
        if (!RefreshStates())
            return false;
        break;
    }
    // Settles where this record lies. Finishing, fetching and the loss messages all go by this
    // flag and not by the mode of a later moment.
    m_cardRecording = m_unitsMode != unitstate::kUnitMemory;
    if (m_doc.GetPanelMonitor().m_bPeakTrgRes)
        ResetPeaks();
    ShowTriggerStatusForStart(kind);
    m_window.UpdateStartButton();
    m_doc.GetMonitorChannelSet().SetDataCount(0, false);
    {
        fw::CWaitCursor cursor;
        sys.SetDataCount(-1, false);
        SendGraphHint(kHintMeasureStarted);
    }
    // Kept for the end of the record, when FetchRecordedData hands it on as the trigger type of
    // the files.
    m_lastStartKind = kind;
    // Belongs to the new record only; SettleEmptyRecord reads it to tell a record with samples
    // from an empty one.
    m_recordSeen = false;
    if (m_measuring)
        OweRecord();
    Settle();
    if (ran)
        return StartPolling();
    return true;
}

// A memory record that holds no sample leaves nothing to store; any other
// record that neither the card shows nor the unit's memory counts is told.
void CKeisokuPanel::SettleEmptyRecord()
{
    // Empty ends the debt without a word, while NotFound shows a message.
    ReleaseOwedRecord(m_cardRecording || m_recordSeen ? RecordLoss::NotFound : RecordLoss::Empty);
}

// Gives a negative value on failure, 0 when there is nothing to fetch and a positive value when
// there is. The step writes the number through its capture, since OnUnits is told only whether it
// went well. A result of 0 also settles the owed record here, so callers need not.
int CKeisokuPanel::FinishOnUnits(bool halt)
{
    CBoxArray& sys = System();
    int result = 0;
    OnUnits(unitstep::kWaitEnd, [&] {
        result = halt ? sys.StopMeasurement(m_cardRecording) : sys.FinishRecording(m_cardRecording);
        // The current entry is the last file fetched; a record on a card
        // that held none, or whose last fetched file was deleted, is still
        // there to fetch.
        if (result == 0 && m_cardRecording)
            result = FindNewCardFiles();
        return result >= 0;
    });
    if (result == 0)
        SettleEmptyRecord();
    return result;
}

// Ending one record of a series keeps m_measuring set and the display running for the next one;
// the other kinds end the measurement as a whole. The result is that of FinishOnUnits.
int CKeisokuPanel::EndMeasurement(int endKind)
{
    fw::CWaitCursor cursor;
    CBoxArray& sys = System();
    EndWorker();
    int result = 0;
    if (endKind == kEndOneRecord) {
        SendGraphHint(kHintPollListsIdle);
        result = FinishOnUnits(false);
        // With the card stopped or low no new trigger times are shown, only the waiting text goes.
        if (m_unitsState == unitstate::kCardStop || m_unitsMode == unitstate::kCardLow) {
            m_window.ShowWaitingText(false);
        } else {
            CADSetPrf& ad = sys.GetADSet();
            m_window.UpdateTriggerStatus(m_startTime, ad.UsesExternalClock() ? 0 : ad.GetMeasureHours() / 24.0,
                                       m_lastStartKind);
        }
        return result;
    }
    SendGraphHint(kHintMeasureEnded);
    m_measuring = false;
    m_window.UpdateStartButton();
    ClearMeasureStatus();
    result = FinishOnUnits(endKind != kEndComplete);
    // A halt changes the units' state, so state and status word are taken again; SendTriggerMode
    // and ContinueAfterMeasurement decide by them.
    if (endKind != kEndComplete) {
        m_unitsState = sys.GetState();
        m_statusWord = sys.GetProgramValue();
    }
    return result;
}

// Ends a record that the units finished by themselves, then fetches it or goes straight on. A
// failure in either step leads to FailureEnd.
void CKeisokuPanel::EndRecord()
{
    CBoxArray& sys = System();
    int endKind = CardNoRoom(m_unitsMode) ? kEndHalt : kEndComplete;
    // In a running free run or program the next record follows on its own, so its start is awaited
    // before the finished one is closed.
    if (m_freeRun == 2 || m_program == 1) {
        if (!OnUnits(unitstep::kWaitStart, [&sys] { return sys.WaitTriggerAndReadStart(false, true); })) {
            FailureEnd();
            return;
        }
        TakeStartTime(false);
        // Units in standby have no further record, so the series ends as complete, even where the
        // full card had chosen a halt. If they are not in standby, a halt stays a halt and a
        // complete end becomes the end of one record.
        if (m_unitsState == unitstate::kStandby) {
            m_repeat = false;
            endKind = kEndComplete;
        } else if (endKind == kEndComplete) {
            endKind = kEndOneRecord;
        }
    }
    const int result = EndMeasurement(endKind);
    if (result < 0) {
        FailureEnd();
        return;
    }
    if (result > 0)
        FetchRecordedData(m_lastStartKind);
    else
        ContinueAfterMeasurement();
}

// One button both starts and ends: while measuring or in a program it ends or hands over to the
// program and free-run handlers, otherwise it starts.
void CKeisokuPanel::OnStart()
{
    const bool ran = m_worker != nullptr;
    StopPolling();
    if (m_measuring || m_program != 0) {
        if (m_program == 1) {
            OnProgramMeasure();
        } else if (m_freeRun == 2) {
            OnFreeRun();
        } else {
            const int result = EndMeasurement(kEndHalt);
            if (result < 0) {
                AbortPanel();
                return;
            }
            if (result > 0) {
                // Asked before the fetch, because ContinueAfterMeasurement, reached at the end of
                // it, decides by m_repeat whether to go on.
                ConfirmEndAutoModes();
                FetchRecordedData(m_lastStartKind);
            } else {
                ContinueAfterMeasurement();
            }
        }
    } else {
        bool ok = false;
        if (m_freeRun == 1) {
            // Moves the free run from 1 to 2, the value that EndRecord and the button test for a
            // running one, before its first step is taken.
            m_freeRun = 2;
            ok = FreeRunStep();
        } else {
            ok = StartMeasurement(kStartButton);
        }
        if (!ok) {
            AbortPanel();
            return;
        }
    }
    // The steps above may have aborted the panel, and polling must not start again on a closing
    // one.
    if (IsClosing())
        return;
    if (ran && !StartPolling())
        AbortPanel();
}

void CKeisokuPanel::OnJoinMeasurement()
{
    if (!StartMeasurement(m_dataTrigger ? kStartDataTrigger : kStartJoin))
        AbortPanel();
}

// Chooses 'F' for free run, 'C' for a repeating continuous trigger and 'S' otherwise. Outside
// standby nothing is sent, nor is 'F' or 'C' sent to units that record in their own memory; both
// cases count as success.
bool CKeisokuPanel::SendTriggerMode()
{
    const char letter = m_freeRun != 0 ? 'F' : (m_continuousTrigger && m_repeat) ? 'C' : 'S';
    if (m_unitsState != unitstate::kStandby)
        return true;
    if (m_unitsMode == unitstate::kUnitMemory && letter != 'S')
        return true;
    return System().SendCfm(letter);
}

// Polls the units until the card has room or the time is up. True covers both, so a caller that
// needs room must test CardNoRoom again; false means that the states could not be read.
bool CKeisokuPanel::WaitCardReady()
{
    return OnUnits(unitstep::kWaitCard, [this] {
        const int64_t t0 = fw::Clock().SteadyMs();
        for (;;) {
            if (!RefreshStates())
                return false;
            if (!CardNoRoom(m_unitsMode))
                return true;
            // The time is rounded to whole seconds, so the wait runs about half a second past the
            // limit: were it 10, 10.4 s would round to 10 and wait on, and 10.5 s would round to
            // 11 and end.
            if (std::lround((fw::Clock().SteadyMs() - t0) / 1000.0) > kCardWaitS)
                return true;
            fw::Clock().SleepMs(CBoxArray::kWaitPauseMs);
        }
    });
}

// No is the default answer and changes nothing. Yes leaves the data trigger, free run and program
// flags alone; with m_repeat cleared, ContinueAfterMeasurement ends those modes itself.
void CKeisokuPanel::ConfirmEndAutoModes()
{
    if (!(m_comparator || m_interval || m_cycleTrigger || m_repeat))
        return;
    if (fw::AfxMessageBox(kMsgEndAutoModes, fw::MB_YESNO | fw::MB_DEFBUTTON2) == fw::IDYES) {
        m_interval = false;
        m_comparator = false;
        m_cycleTrigger = false;
        m_repeat = false;
    }
}

void CKeisokuPanel::ClearMeasureStatus()
{
    m_window.ClearTriggerStatus();
    m_window.ShowWaitingText(false);
}

// The comparator, interval and cycle trigger are not touched here; callers that end them too clear
// them separately.
void CKeisokuPanel::ClearTriggerModes()
{
    m_dataTrigger = false;
    m_freeRun = 0;
    m_repeat = false;
    m_program = 0;
    m_window.UpdateStartButton();
}

// Owns the lists of the boxes in use; the boxes left out have none.
struct CKeisokuPanel::RecordFileLists {
    // Both vectors share the box index, and each pointer in lists refers to the vector owned at
    // that place. Holding them by unique_ptr keeps those addresses fixed while this vector grows,
    // and the struct must outlive every use of lists.
    std::vector<std::unique_ptr<std::vector<CKiv406FileInfo>>> owned;
    CBoxArray::FileVectors lists;
};

// Makes one place per box, used or not, so that the index stays the box number: with three boxes
// and 0 and 2 in use, lists holds a vector, null, a vector.
void CKeisokuPanel::MakeRecordFileLists(RecordFileLists& files)
{
    CBoxArray& sys = System();
    const auto& inUse = sys.GetBoxesInUse();
    for (int b = 0; b < sys.GetBoxCount(); ++b) {
        const bool used = std::find(inUse.begin(), inUse.end(), b) != inUse.end();
        files.owned.push_back(used ? std::make_unique<std::vector<CKiv406FileInfo>>() : nullptr);
        files.lists.push_back(files.owned.back().get());
    }
}

void CKeisokuPanel::ListCardRecordFiles(CBoxArray::FileVectors& lists, int kind)
{
    CBoxArray& sys = System();
    // The record's files are the first ones after the last fetched.
    int found = 0;
    OnUnits(unitstep::kWaitFileLists, [&] {
        found = FindNewCardFiles();
        return found >= 0;
    });
    // When the search fails or finds nothing, the current entries stay where they are and the
    // lists stay empty, so TransferRecord runs no transfer.
    if (found > 0) {
        for (int16_t b : sys.GetBoxesInUse())
            sys.GetBox(b)->AdvanceCurrentFiles(1);
        sys.GatherFileLists(lists);
    }
    for (auto* list : lists) {
        if (!list)
            continue;
        for (CKiv406FileInfo& entry : *list) {
            // Only an unknown trigger type is filled in from the start kind; a type the file
            // brought with it is kept.
            if (entry.m_triggerType == CKiv406FileInfo::triggerUnknown)
                entry.m_triggerType = kind;
        }
    }
}

// Unit memory has no files to list, so one entry per used box is made up from the start time,
// sample count and clock settings at hand.
void CKeisokuPanel::ListMemoryRecord(CBoxArray::FileVectors& lists, int kind)
{
    CBoxArray& sys = System();
    if (!m_startSeen)
        return;
    // The seen start is used up here, so the same memory record is not listed a second time.
    m_startSeen = false;
    CADSetPrf& ad = sys.GetADSet();
    for (auto* list : lists) {
        if (!list)
            continue;
        CKiv406FileInfo info;
        info.m_sampleCount = sys.GetTankList().GetDataCount();
        info.m_firstSampleTime = m_startTime;
        info.m_interval = ad.m_dClk;
        info.m_triggerType = kind;
        info.m_clockKind = ad.UsesExternalClock() ? CKiv406FileInfo::clockSamples : CKiv406FileInfo::clockInterval;
        list->push_back(info);
    }
}

// Stores the listed record if the settings allow it and settles the debt. A transfer that did not
// complete still returns true, as the sequence may go on; false comes only from the wait for the
// card.
bool CKeisokuPanel::TransferRecord(CBoxArray::FileVectors& lists)
{
    CBoxArray& sys = System();
    int result = fw::IDOK;
    bool ran = false;
    const auto first = std::find_if(lists.begin(), lists.end(), [](auto* list) { return list != nullptr; });
    // The first used box stands for all when testing for an empty list. With automatic saving off,
    // the transfer still runs if the history is to be recorded.
    if (first != lists.end() && !(*first)->empty() && m_doc.CanAddStep() &&
        (!ProjectHost().DontSaveDataAutomatically() || ProjectHost().RecordHistoryWithoutSave())) {
        result = m_questions.RunTransfer(lists, m_cardRecording ? kTransferCard : kTransferUnitMemory,
                                         ProjectHost().DeleteCardFilesAfterFetch());
        ran = true;
    }
    sys.GetTankList().ApplyToChannels(m_watched);
    if (ran && result != fw::IDOK) {
        // IDABORT means the transfer has told the user already. Returning here also skips the
        // dropping of the current files below.
        ReleaseOwedRecord(result == fw::IDABORT ? RecordLoss::TransferTold : RecordLoss::TransferIncomplete);
        return true;
    }
    if (ran)
        m_recordOwed = false;
    else if (ProjectHost().DontSaveDataAutomatically() && !ProjectHost().RecordHistoryWithoutSave())
        ReleaseOwedRecord(RecordLoss::KeptOnUnits);
    else
        SettleEmptyRecord();
    if (m_cardRecording && ProjectHost().DeleteCardFilesAfterFetch()) {
        sys.DropCurrentFiles(1);
        return WaitCardReady();
    }
    sys.SelectLatestFiles(1);
    return true;
}

// False means the panel is ending and the caller must not go on. A card with room, or units out of
// standby during a frequency run, need nothing here and give true.
bool CKeisokuPanel::HandleFullCardAfterRecord()
{
    if (!CardNoRoom(m_unitsMode) ||
        !(m_unitsState == unitstate::kStandby || (m_freqState != kFreqRunning1 && m_freqState != kFreqRunning2)))
        return true;
    if (fw::AfxMessageBox(kMsgCardFull, fw::MB_YESNO | fw::MB_DEFBUTTON2) == fw::IDYES) {
        if (!m_questions.SelectDeleteCardFiles()) {
            FailureEnd();
            return false;
        }
        if (!WaitCardReady()) {
            ClearTriggerModes();
            AbortPanel();
            return false;
        }
        // Once there is room again only a running free run goes on repeating.
        if (!CardNoRoom(m_unitsMode))
            m_repeat = m_freeRun == 2;
    } else if (!RefreshStates()) {
        ClearTriggerModes();
        AbortPanel();
        return false;
    }
    if (CardNoRoom(m_unitsMode) && IsAutoMeasuring()) {
        fw::AfxMessageBox(kMsgAutoModesEnd);
        ClearTriggerModes();
        m_comparator = false;
        m_interval = false;
        m_cycleTrigger = false;
    }
    return true;
}

// Lists the record from card or memory, transfers it, then deals with a full card and goes on to
// the next measurement. The inner block frees the lists and the wait cursor before the later steps
// can open a message box.
void CKeisokuPanel::FetchRecordedData(int kind)
{
    bool fetched = false;
    SetPhase(EPanelPhase::Fetching);
    {
        fw::CWaitCursor cursor;
        RecordFileLists files;
        MakeRecordFileLists(files);
        if (m_cardRecording)
            ListCardRecordFiles(files.lists, kind);
        else
            ListMemoryRecord(files.lists, kind);
        fetched = TransferRecord(files.lists);
        if (m_monitoring)
            m_doc.GetMonitorChannelSet().SetDataCount(0, false);
        m_doc.UpdateAllViews(nullptr);
    }
    // A closing panel keeps its phase, which must not fall back to a steady one.
    if (!IsClosing())
        SetPhase(SteadyPhase());
    if (!fetched) {
        ClearTriggerModes();
        return;
    }
    if (HandleFullCardAfterRecord())
        ContinueAfterMeasurement();
}

void CKeisokuPanel::HaltForFullHistory()
{
    CBoxArray& sys = System();
    // The halt comes before ClearTriggerModes, which clears the m_repeat tested here. Only a
    // repeating record on the card is halted.
    if (m_repeat && m_unitsMode != unitstate::kUnitMemory &&
        !OnUnits(unitstep::kWaitHalt, [&sys] { return sys.HaltMeasurement(true); })) {
        ClearTriggerModes();
        AbortPanel();
        return;
    }
    ClearTriggerModes();
    m_measuring = false;
    m_window.UpdateStartButton();
    ClearMeasureStatus();
}

// Decides what follows a finished record: another round of the repeating mode, the end of that
// mode, or nothing. False means the panel is closing or was aborted.
bool CKeisokuPanel::ContinueAfterMeasurement()
{
    if (IsClosing())
        return false;
    if (m_dataTrigger || m_freeRun != 0 || m_program == 1) {
        if (!m_doc.CanAddStep()) {
            HaltForFullHistory();
            return !IsClosing();
        }
        if (m_repeat) {
            bool ok = true;
            // The argument is true only for units in standby whose status word does not already
            // say rearmed.
            if (m_dataTrigger)
                ok = RearmDataTrigger(m_unitsState == unitstate::kStandby && m_statusWord != unitstate::kStatusRearmed);
            else if (m_program == 1)
                ok = ProgramStep();
            else
                ok = FreeRunStep();
            if (!ok) {
                ClearTriggerModes();
                AbortPanel();
                return false;
            }
            return true;
        }
        // Cleared before the mode is sent: with m_freeRun 0 and m_repeat false, SendTriggerMode
        // arrives at 'S'.
        ClearTriggerModes();
        if (!SendTriggerMode()) {
            AbortPanel();
            return false;
        }
        return true;
    }
    // Interval, comparator and cycle trigger would each start further records, so they end when
    // the document takes no more steps.
    if (!m_doc.CanAddStep()) {
        m_interval = false;
        m_comparator = false;
        m_cycleTrigger = false;
    }
    return true;
}
