/*
 * Sets the panel up, joins it to whatever the units are already doing, tracks its phase and takes
 * it down again. InitPanelState reads the units' states, picks the program, join, data-trigger or
 * free-run path, and starts polling. Poll results then arrive in OnMessage, whose handlers change
 * the mode flags, and Settle turns those flags into a phase. SetPhase reports each change, and
 * Closing cannot be left. A failed step ends in AbortPanel, which asks the window to close, while
 * Close stops polling and detaches the panel from the project.
 */
#include "measure/model/poll/KeisokuPanel.h"

#include "docbase/doc/UpdateHints.h"
#include "docbase/settings/MoniterPrf.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/core/WorkInProgress.h"
#include "instrument/system/UnitStep.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/SequenceSupport.h"
#include "measure/model/poll/PanelQuestions.h"
#include "measure/model/poll/PanelWindow.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"

namespace {

constexpr unsigned kIdsWaveAndFreq = 647, kIdsWave = 645, kIdsFreq = 646, kIdsStop = 443, kIdsStart = 442;

} // namespace

CKeisokuPanel::CKeisokuPanel(CKIV5980Doc& doc, IPanelWindow& window, IPanelQuestions& questions)
    : m_doc(doc), m_window(window), m_questions(questions)
{
    // The handle comes first because the worker block carries it. The block also points at the
    // panel and its four events, so the panel must outlive the worker.
    m_hwnd = fw::RegisterWindow(this);
    m_block.object = this;
    m_block.window = m_hwnd;
    m_block.go = &m_go;
    m_block.idle = &m_idle;
    m_block.stop = &m_stop;
    m_block.done = &m_done;
    m_lastPeakReset.SetStatus(fw::COleDateTime::null);
    m_doc.AttachPanel(*this);
    SetOpenPanel(*this);
}

CKeisokuPanel::~CKeisokuPanel()
{
    // The phase is written directly instead of through SetPhase, so neither the window nor the
    // project is called back from a panel being destroyed.
    m_phase = EPanelPhase::Closing;
    ClearOpenPanel(*this);
    m_doc.DetachPanel(*this);
    // The worker must end while the events it waits on and the handle still exist, so this comes
    // before unregistering and before the members go.
    EndWorker();
    fw::UnregisterWindow(m_hwnd);
}

void CKeisokuPanel::SetPhase(EPanelPhase phase)
{
    // Setting the same phase again notifies nobody, and nothing leaves Closing. The window hears
    // of the move to Closing, but the project does not.
    const EPanelPhase was = m_phase;
    if (was == phase || was == EPanelPhase::Closing)
        return;
    m_phase = phase;
    m_window.PhaseChanged();
    if (phase == EPanelPhase::Closing)
        return;
    m_doc.PanelPhaseChanged();
}

// A measurement whose units still wait for their trigger is armed, as is
// a mode that waits for the units to record.
EPanelPhase CKeisokuPanel::SteadyPhase() const
{
    // A running record outranks the modes: with a data trigger on and a record being written the
    // phase is Recording, and it returns to Armed once m_measuring falls while the mode stays on.
    if (m_measuring)
        return m_unitsState == unitstate::kWaiting ? EPanelPhase::Armed : EPanelPhase::Recording;
    return IsAutoMeasuring() || IsTriggerMeasuring() ? EPanelPhase::Armed : EPanelPhase::Idle;
}

void CKeisokuPanel::Settle()
{
    const EPanelPhase now = m_phase;
    // Fetching is left alone, so a call made in the middle of a fetch cannot end that phase early.
    if (now != EPanelPhase::Closing && now != EPanelPhase::Fetching)
        SetPhase(SteadyPhase());
}

bool CKeisokuPanel::OnUnits(unsigned what, const std::function<bool()>& step)
{
    return unitstep::Run(System(), what, step);
}

void CKeisokuPanel::ResumePolling()
{
    if (IsClosing())
        return;
    if (!StartPolling())
        AbortPanel();
}

CBoxArray& CKeisokuPanel::System()
{
    return m_doc.GetBoxArray();
}

void CKeisokuPanel::SendGraphHint(int hint)
{
    CUpdateDataDoc sender(&m_doc);
    ProjectHost().UpdateAllGraphDocs(hint, &sender);
}

bool CKeisokuPanel::InitPanelState()
{
    // Every mode starts cleared, because the flags set below must come from what the units report.
    // m_program is the exception: it gets its value in one of the two branches further down.
    m_alarmWatch = false;
    m_dataTrigger = false;
    m_freeRun = 0;
    m_repeat = false;
    m_cardRecording = false;
    m_interval = false;
    m_comparator = false;
    m_cycleTrigger = false;
    m_measuring = false;
    m_cycleCount = -1;
    m_lastStartKind = 0;
    CBoxArray& sys = System();
    m_speedClass = sys.GetMaxUnitValue();
    bool ok = RefreshStates();
    // What the cards already hold counts as fetched.
    if (ok && m_unitsMode != unitstate::kUnitMemory) {
        ok = OnUnits(unitstep::kWaitFileLists, [&sys] { return sys.ReadFileLists(true, true); });
        if (ok)
            sys.SelectLatestFiles(1);
    }
    if (ok) {
        // Continuous triggering needs a card and newer firmware in each box in use. A single box
        // at 0x322E3240 or below turns it off for the whole system, while 0x322E3241 passes.
        m_continuousTrigger = m_unitsMode != unitstate::kUnitMemory;
        for (int16_t b : sys.GetBoxesInUse()) {
            if (sys.GetBox(b)->GetMeter()->GetFirmwareVersion() <= kContinuousFirmware)
                m_continuousTrigger = false;
        }
        m_lastPeakReset.SetStatus(fw::COleDateTime::null);
        m_freqPolling = false;
        // A program outranks the units' state. m_program is set to 1 before ProgramStep, so that
        // step follows the running program instead of starting one.
        if (m_statusWord == unitstate::kStatusProgram) {
            m_program = 1;
            ok = ProgramStep();
        } else {
            m_program = 0;
            m_repeat = false;
            const int state = m_unitsState;
            if (state == unitstate::kWaiting || state == unitstate::kRecording) {
                // With save mode 2 the panel joins the measurement as it stands and polls for
                // frequency results. In the other modes the card mode of the first box decides
                // what is being joined.
                if (sys.GetSaveMode() == 2) {
                    ok = StartMeasurement(kStartJoin);
                    if (ok)
                        m_freqPolling = true;
                } else {
                    char letter = 'S';
                    // The query repeats until it succeeds or the user declines to go on. The
                    // initial 'S' is therefore not acted on: the loop ends with a fresh answer or
                    // with ok false.
                    for (;;) {
                        try {
                            letter = sys.GetBox(sys.GetBoxesInUse().front())->GetMeter()->QueryCardMode();
                            break;
                        } catch (const std::exception& e) {
                            if (!AskContinue(sequence::ErrorText(e).str())) {
                                ok = false;
                                break;
                            }
                        }
                    }
                    // 'F' means a free run. Other letters are taken as an armed data trigger,
                    // which repeats when the letter is 'C'.
                    if (ok && letter != 'F') {
                        m_dataTrigger = true;
                        m_repeat = letter == 'C';
                        m_window.ShowWaitingText(true);
                        if (m_doc.GetPanelMonitor().m_bPeakTrgRes)
                            ResetPeaks();
                    } else if (ok) {
                        m_freeRun = 2;
                        ok = FreeRunStep();
                    }
                }
            } else {
                ok = SendTriggerMode();
            }
        }
    }
    if (ok) {
        m_window.UpdateStartButton();
        m_storageUnit = false;
        for (int16_t b : sys.GetBoxesInUse()) {
            if (sys.HasCanUnit(b))
                m_storageUnit = true;
        }
        if (StartPolling()) {
            // The phase is settled only once polling has started; a failure falls through to
            // AbortPanel instead.
            Settle();
            return true;
        }
        m_monitoring = false;
    }
    AbortPanel();
    return false;
}

bool CKeisokuPanel::IsTriggerMeasuring() const
{
    // A free run that is armed (1) counts here but not in IsAutoMeasuring, which takes only a
    // running one (2). SteadyPhase accepts either answer.
    return m_dataTrigger || m_freeRun != 0 || m_program == 1;
}

bool CKeisokuPanel::IsAutoMeasuring() const
{
    return m_comparator || m_interval || m_dataTrigger || m_cycleTrigger || m_freeRun == 2 || m_program == 1;
}

CPanelState CKeisokuPanel::State() const
{
    CPanelState state;
    state.phase = m_phase;
    state.triggerMode = IsTriggerMeasuring();
    return state;
}

void CKeisokuPanel::EndModes()
{
    // The panel's own commands end each mode, with their questions.
    if (IsDataTrigger())
        OnDataTrigger();
    // These commands are toggles that would start a mode that is off, hence the test before each
    // call. The user may also answer no, so a mode can still be on afterwards.
    if (GetFreeRun() == kFreeRunRunning)
        OnFreeRun();
    if (GetProgram() != 0)
        OnProgramMeasure();
    Settle();
}

void CKeisokuPanel::CloseNow()
{
    m_window.ClosePanelNow();
}

bool CKeisokuPanel::CanStart()
{
    if (!m_doc.CanAddStep())
        return false;
    const int mode = m_unitsMode;
    // Save mode 1 needs only that the card is neither low nor out of room, so units recording in
    // their own memory pass. The other save modes insist on a ready card.
    if (System().GetSaveMode() == 1)
        return mode != unitstate::kCardLow && mode != unitstate::kCardNoRoom;
    return mode == unitstate::kCardReady;
}

void CKeisokuPanel::ResetPeaks()
{
    if (!m_doc.GetPanelMonitor().m_bPeakMoni)
        return;
    System().GetTankList().UpdatePeaks(m_watched, true);
    m_lastPeakReset = fw::COleDateTime::GetCurrentTime();
}

fw::CString CKeisokuPanel::StartButtonText() const
{
    // The cast is needed because System() is not const; only the save mode is read. A program
    // still waiting for its start already shows the stop caption, since m_program is then 1.
    const int mode = const_cast<CKeisokuPanel*>(this)->System().GetSaveMode();
    const unsigned prefix = mode == 0 ? kIdsWaveAndFreq : mode == 1 ? kIdsWave : kIdsFreq;
    fw::CString text = fw::LoadStringText(prefix);
    text += fw::LoadStringText(m_measuring || m_program != 0 ? kIdsStop : kIdsStart);
    return text;
}

void CKeisokuPanel::AbortPanel()
{
    if (IsClosing())
        return;
    // Closing comes first so that results still in the queue are dropped and a second abort
    // returns at once. The owed record is released before the flags are cleared.
    SetPhase(EPanelPhase::Closing);
    ReleaseOwedRecord(RecordLoss::GivenUp);
    m_measuring = false;
    m_dataTrigger = false;
    m_interval = false;
    m_comparator = false;
    m_cycleTrigger = false;
    m_freeRun = 0;
    m_freqPolling = false;
    m_monitoring = false;
    m_cycleCount = -1;
    m_window.CancelOpenDialog();
    m_window.ClosePanel();
}

// A panel that is already closing, for example after AbortPanel, skips the question, so the close
// cannot be refused halfway.
bool CKeisokuPanel::Close(bool ask)
{
    // The project asks once, and ends the modes that run through their
    // own commands, each with its question.
    if (ask && !IsClosing() && !m_doc.ConfirmStopMeasurement())
        return false;
    SetPhase(EPanelPhase::Closing);
    // Polling stops before the meters are closed, because the worker uses the same links.
    StopPolling();
    ReleaseOwedRecord(RecordLoss::PanelClosed);
    m_window.ResetAlarmSound();
    System().CloseMeters();
    ClearOpenPanel(*this);
    m_doc.DetachPanel(*this);
    return true;
}

// A result posted before the panel began to close belongs to a panel that
// is going: it is dropped, never handled against a window or a project
// that may be gone.
intptr_t CKeisokuPanel::OnMessage(uint32_t message, uintptr_t wParam, intptr_t)
{
    if (IsClosing())
        return 0;
    const fw::WorkInProgress working;
    switch (message) {
    case WM_MONITOR_POLL_DONE:
        OnMonitorPollDone(wParam != 0);
        break;
    case WM_RECORDING_POLL_DONE:
        OnRecordingPollDone(wParam != 0);
        break;
    case WM_JOIN_MEASUREMENT:
        OnJoinMeasurement();
        break;
    case WM_FREE_RUN_SEEN:
        OnFreeRunDetected();
        break;
    case WM_PROGRAM_RUNS:
        OnProgramRuns();
        break;
    case WM_PROGRAM_ENDED:
        OnProgramEnded();
        break;
    default:
        break;
    }
    // Handlers change flags without setting the steady phase themselves, so it is worked out here
    // once for all of them. If a handler aborted the panel, Settle leaves Closing in place.
    Settle();
    return 0;
}
