#pragma once

// The measurement panel without its window: the state of the measurement
// of one project, the polling worker and the poll cycle, the start, end and
// retrieval sequences and the automatic modes. It works on its project
// document directly and shows and asks through its window. It receives its worker's
// results as posted messages on its own handle, so it runs the same
// whether a window shows it or a test pumps the queue. Everything runs on
// the interface thread except MonitorPoll and RecordingPoll, which the
// worker runs while the interface thread leaves the links alone, and the
// steps that wait on the units, which run beside the interface thread
// while it keeps the windows painting (OnUnits).
//
// The panel keeps its phase (idle, armed, recording, fetching, closing) in
// one member, changed only by SetPhase, which tells the window and the
// project. Closing is final: from then on no posted result is handled and
// no sequence starts, so nothing the panel does reaches a window or a
// document that is going away.
//
// A record the panel saw start is owed to the project until it is stored;
// every road that ends it otherwise (not on the card, a transfer that did
// not finish, a link given up, the panel closed) leaves through
// ReleaseOwedRecord, which tells the user which record and why.
//
// Sources: KeisokuPanel.cpp (state, commands, closing), PanelPolling.cpp
// (worker and poll cycle), PanelSequences.cpp (start, end, retrieval),
// PanelAutoModes.cpp (automatic modes), PanelCycleTrigger.cpp (the cycle
// trigger), PanelFrequency.cpp (frequency results).

#include "framework/core/DateTime.h"
#include "framework/core/Message.h"
#include "framework/core/Thread.h"
#include "instrument/meter/UnitStates.h"
#include "instrument/system/BoxArray.h"
#include "measure/model/poll/WorkerBlock.h"
#include "project/model/ProjectPanel.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CKIV5980Doc;
struct IPanelQuestions;
struct IPanelWindow;

class CKeisokuPanel : public fw::IMessageTarget, public IProjectPanel {
public:
    // Start kinds.
    enum StartKind : int {
        kStartButton = 0, kStartDataTrigger = 1, kStartFreeRun = 2, kStartProgram = 3,
        kStartCycle = 4, kStartComparator = 5, kStartInterval = 6, kStartJoin = 7
    };
    // End kinds.
    enum EndKind : int { kEndComplete = 1, kEndHalt = 2, kEndOneRecord = 5 };
    static constexpr int kCardWaitS = 5;
    // Free-run values: armed and waiting for the unit, or running.
    static constexpr int kFreeRunArmed = 1, kFreeRunRunning = 2;
    static constexpr uint32_t kContinuousFirmware = 0x322E3240;  // above: 2.2A and later
    // Messages.
    static constexpr unsigned kMsgHighSpeedTitle = 432;
    static constexpr unsigned kMsgEndAutoModes = 494;
    static constexpr unsigned kMsgAutoModesEnd = 565;
    static constexpr unsigned kMsgCardFull = 630;
    static constexpr unsigned kMsgRecordNotFetched = 39540;
    static constexpr unsigned kMsgMemoryRecordLost = 39541;
    static constexpr unsigned kMsgCardRecordNotFetched = 39545;
    static constexpr unsigned kMsgMemoryRecordNotFetched = 39546;
    static constexpr unsigned kMsgCardRecordGivenUp = 39547;
    static constexpr unsigned kMsgMemoryRecordGivenUp = 39548;
    static constexpr unsigned kMsgCardRecordPanelClosed = 39549;
    static constexpr unsigned kMsgMemoryRecordPanelClosed = 39550;
    // Why an owed record was not stored. Told: not on the card or in the
    // unit's memory, a transfer that did not finish, the units given up
    // after a failed step, the panel closed. Settled without a word: a
    // transfer that told the user itself, a memory record without a
    // sample, a record the user's option leaves on the units.
    enum class RecordLoss { NotFound, TransferIncomplete, GivenUp, PanelClosed, TransferTold, Empty, KeptOnUnits };
    static constexpr unsigned kMsgEndInterval = 224;
    static constexpr unsigned kMsgEndComparator = 231;
    static constexpr unsigned kMsgEndCycleTrigger = 240;
    static constexpr unsigned kMsgEndDataTrigger = 241;
    static constexpr unsigned kMsgEndFreeRun = 621;
    static constexpr unsigned kMsgEndProgram = 714;

    CKeisokuPanel(CKIV5980Doc& doc, IPanelWindow& window, IPanelQuestions& questions);
    ~CKeisokuPanel() override;
    CKeisokuPanel(const CKeisokuPanel&) = delete;
    CKeisokuPanel& operator=(const CKeisokuPanel&) = delete;

    fw::HWND GetSafeHwnd() const { return m_hwnd; }
    CKIV5980Doc& Document() { return m_doc; }
    CBoxArray& System();

    // ---- the panel (creation, state, commands)
    // Joins what the units do and starts polling; false when the panel
    // aborted.
    bool InitPanelState();
    bool IsTriggerMeasuring() const;
    bool IsAutoMeasuring() const;
    // What the panel does now, which every command's enable rule reads.
    CPanelState State() const override;
    EPanelPhase Phase() const { return m_phase; }
    bool IsClosing() const { return m_phase == EPanelPhase::Closing; }
    // The phase the modes and the units' state put the panel in, once a
    // sequence has ended (a fetch and the closing are set where they begin).
    void Settle();
    void EndModes() override;
    void CloseNow() override;
    bool IsIdle() const { return m_phase == EPanelPhase::Idle; }
    bool CanStart();
    void ResetPeaks();
    void AbortPanel();
    // False when the panel stays open: `ask` asks the project whether it
    // may close while it measures (the project asked already when it is
    // the one closing).
    bool Close(bool ask);
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // The caption of the start button.
    fw::CString StartButtonText() const;

    // ---- polling
    bool StartPolling();
    bool StopPolling();
    void PausePolling() override { StopPolling(); }
    void ResumePolling() override;
    void ToggleMonitoring();
    bool RefreshStates();
    bool RebuildPollLists();
    bool MonitorPoll();    // worker thread
    bool RecordingPoll();  // worker thread
    void OnMonitorPollDone(bool ok);
    void OnRecordingPollDone(bool ok);
    void UpdatePeakValues();
    bool HasWorker() const { return m_worker != nullptr; }

    // ---- sequences
    bool StartMeasurement(int kind);
    int EndMeasurement(int endKind);
    void FetchRecordedData(int kind);
    // The steps of FetchRecordedData: a file list for each box in use, the
    // record's files on the card or its samples in the units' memory, the
    // transfer (false when the card did not come back after its files were
    // deleted), and the question a full card asks (false when it ended the
    // panel's run).
    struct RecordFileLists;
    void MakeRecordFileLists(RecordFileLists& files);
    void ListCardRecordFiles(CBoxArray::FileVectors& lists, int kind);
    void ListMemoryRecord(CBoxArray::FileVectors& lists, int kind);
    bool TransferRecord(CBoxArray::FileVectors& lists);
    bool HandleFullCardAfterRecord();
    bool ContinueAfterMeasurement();
    void OnStart();
    void OnJoinMeasurement();
    bool SendTriggerMode();
    bool WaitCardReady();
    // The frequency results newer than the current ones come into the
    // project (deleted from the card when the application asks).
    bool FetchFrequencyData();
    bool DeleteFetchedFiles(const CBoxArray::FileVectors& lists);
    bool FollowFrequencyState();
    void ConfirmEndAutoModes();
    void ClearMeasureStatus();
    void ClearTriggerModes();

    // ---- automatic modes
    void OnDataTrigger();
    void OnInterval();
    void OnDataComparator();
    void OnCycleTrigger();
    void OnFreeRun();
    void OnProgramMeasure();
    void OnFreeRunDetected();
    void OnProgramRuns();
    void OnProgramEnded();
    bool IntervalStep(bool& started);
    bool ComparatorStep(bool& started);
    bool CycleStep(bool& started);
    bool FreeRunStep();
    bool ProgramStep();
    bool RearmDataTrigger(bool sendAgain);
    void StartDataTrigger();
    void EndDataTrigger();
    bool EndFreeRun();
    bool EndProgram();

    // ---- state read by the windows and the main frame
    bool IsMonitoring() const { return m_monitoring; }
    void SetMonitoring(bool on) { m_monitoring = on; }
    bool IsMeasuring() const { return m_measuring; }
    bool IsDataTrigger() const { return m_dataTrigger; }
    bool IsInterval() const { return m_interval; }
    bool IsComparator() const { return m_comparator; }
    bool IsCycleTrigger() const { return m_cycleTrigger; }
    bool IsRepeat() const { return m_repeat; }
    int GetFreeRun() const { return m_freeRun; }
    int GetProgram() const { return m_program; }
    int GetCycleCount() const { return m_cycleCount; }
    int GetUnitsState() const { return m_unitsState; }
    int GetUnitsMode() const { return m_unitsMode; }
    int GetStatusWord() const { return m_statusWord; }
    int GetFrequencyState() const { return m_freqState; }
    int GetLastStartKind() const { return m_lastStartKind; }
    bool IsCardRecording() const { return m_cardRecording; }
    // The units hold a card (they record in their own memory without one).
    bool HasCard() const { return m_unitsMode != unitstate::kUnitMemory; }
    bool IsContinuousTrigger() const { return m_continuousTrigger; }
    bool HasStorageUnit() const { return m_storageUnit; }
    int GetUnitSpeedClass() const { return m_speedClass; }
    void SetAlarmWatch(bool on) { m_alarmWatch = on; }
    bool IsAlarmWatch() const { return m_alarmWatch; }
    const fw::COleDateTime& GetStartTime() const { return m_startTime; }
    const fw::COleDateTime& GetNextIntervalStart() const { return m_nextInterval; }
    const std::vector<int16_t>& GetWatchedChannels() const { return m_watched; }
    const std::vector<int16_t>& GetPolledBoxes() const { return m_polledBoxes; }
    std::string GetPollError() const;

private:
    void KickMonitorPoll();
    void KickRecordingPoll();
    void Kick(void (*proc)(const tagWORKERBLOCK&));
    void SetPhase(EPanelPhase phase);
    // Runs `step` on the units beside the interface thread; the window
    // names `what` and offers to stop it, which makes the step fail as a
    // declined continue question does.
    bool OnUnits(unsigned what, const std::function<bool()>& step);
    void OweRecord();
    void ReleaseOwedRecord(RecordLoss why);
    void SettleEmptyRecord();
    // The units finish (or, with `halt`, stop) the record, beside the
    // window: 0 nothing to fetch, -1 a failed step, above 0 a record.
    int FinishOnUnits(bool halt);
    EPanelPhase SteadyPhase() const;
    // Ends the worker without the bookkeeping of StopPolling.
    void EndWorker();
    void CopyStates();
    void SetPollError(const char* text);
    void CollectWatchedChannels(std::vector<int16_t>& out);
    void BuildPollLists();
    // Stores, calculates, trends and shows the values of a poll; false when
    // an alarm error was declined.
    bool HandleValues();
    bool AskContinue(const std::string& text);
    void FailureEnd();
    // Runs the end the recording poll chose after a record ended.
    void EndRecord();
    // The panel's start time: the units' own, moved back by the
    // pre-trigger time for a data-trigger record.
    void TakeStartTime(bool dataTrigger);
    void ShowTriggerStatusForStart(int kind);
    void RebuildAndKick();
    // Measurement hint `hint` to every graph document, from this project.
    void SendGraphHint(int hint);
    // (channel map index, analysis index) of the frequency analyses in use
    // whose input is a measured channel.
    std::vector<std::pair<int16_t, int16_t>> HistogramChannels();
    void HaltForFullHistory();
    // Some box in use lists a file of list `which` (a box list kind)
    // recorded after its current one.
    bool HasNewCardFiles(int which = 1);
    // As HasNewCardFiles, reading the lists afresh once when nothing new
    // shows: 1 new files, 0 none, -1 the lists could not be read.
    int FindNewCardFiles(int which = 1);
    fw::CString StartTimeText() const;

    static constexpr int kFrequencyRunning1 = 3, kFrequencyRunning2 = 5;

    CKIV5980Doc& m_doc;
    IPanelWindow& m_window;
    IPanelQuestions& m_questions;
    fw::HWND m_hwnd = 0;
    std::atomic<EPanelPhase> m_phase{EPanelPhase::Idle};
    tagWORKERBLOCK m_block;
    fw::CEvent m_go{false, false};
    fw::CEvent m_idle{true, true};
    fw::CEvent m_stop{false, false};
    fw::CEvent m_done{false, false};
    std::unique_ptr<fw::CWorkerThread> m_worker;

    fw::COleDateTime m_lastPeakReset;
    fw::COleDateTime m_startTime;
    fw::COleDateTime m_nextInterval;
    // Read by the worker or written by it.
    std::atomic<bool> m_monitoring{false};
    std::atomic<bool> m_valuesFetched{false};
    std::atomic<bool> m_measuring{false};
    std::atomic<int32_t> m_unitsState{1};
    std::atomic<int32_t> m_unitsMode{0};
    std::atomic<bool> m_dataTrigger{false};
    std::atomic<bool> m_alarmWatch{false};
    std::atomic<int32_t> m_freeRun{0};
    std::atomic<bool> m_filesChanged{false};
    std::atomic<int32_t> m_freqState{1};
    std::atomic<bool> m_freqPolling{false};
    std::atomic<int32_t> m_program{0};
    std::atomic<int32_t> m_statusWord{0};
    std::atomic<bool> m_recordingPollOk{true};
    mutable std::mutex m_errorMutex;
    std::string m_pollError;
    // Interface thread only.
    int32_t m_speedClass = 0;
    int32_t m_lastStartKind = 0;
    bool m_interval = false;
    bool m_comparator = false;
    bool m_cycleTrigger = false;
    int32_t m_cycleCount = -1;
    bool m_repeat = false;
    bool m_cardRecording = false;
    // A record began under this panel (its start, or a poll that saw the
    // units record or write) and is not stored yet.
    bool m_recordOwed = false;
    // A poll saw the units record or write since the last start.
    bool m_recordSeen = false;
    // The units reported when the record now in their memory began, to a
    // start or join of this panel. Unit memory names no record of its own:
    // without this, what it holds is whatever an idle or restarted unit
    // keeps, and no history step is made of it.
    bool m_startSeen = false;
    bool m_storageUnit = false;
    bool m_continuousTrigger = false;
    // Changed only while no poll runs (the worker waits on go).
    std::vector<int16_t> m_watched;
    std::vector<std::pair<int16_t, int16_t>> m_freqChannels;
    std::vector<int16_t> m_polledBoxes;
};
