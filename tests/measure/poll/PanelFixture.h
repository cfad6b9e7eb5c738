#pragma once

// The measurement panel over emulated control units and a real project
// made from their profile: a window and questions that record what the
// panel shows and asks and that fetch recorded data through the program's
// transfer session, as the transfer dialog runs it but on the test's
// thread; the panel's worker runs on a real thread and the test pumps the
// posted results.

#include "tests/measure/TransferFixture.h"

#include "common/calc/CalcuDataTank.h"
#include "common/calc/MoniSPTankData.h"
#include "common/tank/DataTank.h"
#include "docbase/settings/MoniterPrf.h"
#include "framework/core/Message.h"
#include "instrument/meter/Kiv406FileInfo.h"
#include "measure/model/poll/KeisokuPanel.h"
#include "measure/model/TransferProgress.h"
#include "measure/model/TransferSession.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "tests/support/measure/PanelWindowStub.h"
#include "tests/support/project/SmallProject.h"
#include "tests/support/EventPump.h"

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace paneltest {

// No bars to move.
class NoProgress final : public ITransferProgress {
public:
    void ShowProgress(unsigned, unsigned) override {}
    void ShowItem(const fw::CString&) override {}
    void ShowFileSetsDone(int) override {}
};

// The panel's window and questions in one: what it shows is counted, its
// questions have scripted answers, and the transfer dialog's session
// fetches the records into the project as history steps.
class FakePanelHost final : public kivtest::PanelWindowStub, public kivtest::PanelQuestionsStub {
public:
    void ShowWaitingText(bool on) override { waiting = on; }
    void UpdateTriggerStatus(const fw::COleDateTime& start, double, int code) override
    {
        triggerCodes.push_back(code);
        lastStart = start;
    }
    void ClearTriggerStatus() override { triggerCodes.push_back(-1); }
    void RedrawMonitor() override { ++redraws; }
    void RefreshAlarms(bool) override { ++alarmRefreshes; }
    void PlayAlarmSound() override { ++alarmPlays; }
    void ClosePanel() override { ++closes; }
    void ClosePanelNow() override { ++closes; }
    void CancelOpenDialog() override { ++cancels; }

    bool SelectDeleteCardFiles() override
    {
        ++selectDeleteRuns;
        return true;
    }
    // As the transfer dialog answers the panel.
    int RunTransfer(CBoxArray::FileVectors& lists, int mode, bool deleteAfter) override
    {
        transferModes.push_back(mode);
        ++steps;
        NoProgress progress;
        CTransferSession session(*project, progress, mode, lists);
        session.SetDeleteAfterTransfer(deleteAfter);
        const int result = session.PrepareFirst() ? session.Run() : CTransferSession::kStopped;
        session.Finish();
        return session.PanelAnswer(result);
    }
    int AskDataTriggerStart(bool) override { return dataTriggerAnswer; }
    int AskComparatorReference() override { return comparatorReference; }
    int AskFreeRunStart() override { return freeRunAnswer; }
    int AskCycleCount(int& count) override
    {
        shownCounts.push_back(count);
        if (cycleAnswer == 1)
            count = enteredCount;
        return cycleAnswer;
    }

    CKIV5980Doc* project = nullptr;
    int selectDeleteRuns = 0;
    int steps = 0;
    std::vector<int> triggerCodes;
    fw::COleDateTime lastStart;
    bool waiting = false;
    int redraws = 0;
    int alarmRefreshes = 0;
    int alarmPlays = 0;
    int closes = 0;
    int cancels = 0;
    std::vector<int> transferModes;
    int dataTriggerAnswer = 0;
    int freeRunAnswer = 0;
    int comparatorReference = 1;
    int cycleAnswer = 1;
    int enteredCount = 0;
    std::vector<int> shownCounts;
};

class PanelTest : public seqtest::SequenceTest {
protected:
    void TearDown() override
    {
        panel.reset();
        seqtest::SequenceTest::TearDown();
    }

    // The units' project, made when they are connected.
    CBoxArray* MakeSystem(const CMeterInterfacePrf& profile) override
    {
        project = std::make_unique<kivtest::SmallProject>(profile);
        if (!project->Get())
            return nullptr;
        host.project = project->Get();
        return &project->Doc().GetBoxArray();
    }

    CBoxArray& System() { return *connected; }
    CKIV5980Doc& Doc() { return project->Doc(); }
    std::vector<int>& Hints() { return project->host.graphHints; }

    // Opens the panel over the project with monitoring as asked.
    void OpenPanel(bool monitoring)
    {
        panel = std::make_unique<CKeisokuPanel>(Doc(), host, host);
        panel->SetMonitoring(monitoring);
        ASSERT_TRUE(panel->InitPanelState());
    }

    // Connects the units, makes channel `watched` (map index) watched and
    // opens the panel with monitoring on.
    void Open(int units = 2, int watched = 0, bool monitoring = true)
    {
        Connect(units);
        System().SetTankDisplayModes();
        if (watched >= 0)
            Watch(watched);
        OpenPanel(monitoring);
    }

    // One unit that records `samples` a record to its card, channel 0
    // watched, the panel open with monitoring on, the wire log empty.
    void OpenOnCard(int samples = 300)
    {
        Connect(1);
        Dev(0).With([&](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState&) {
            m.dataCount = samples;
            m.writesRecordings = true;
        });
        System().SetTankDisplayModes();
        Watch(0);
        OpenPanel(true);
        ClearLines();
    }

    // Row `row` of one of the project's automatic-mode programs, its cells
    // from column 0 on; a NaN leaves its cell empty.
    void SetProgramRow(CKIV5980Doc::Program program, int row, std::initializer_list<double> cells)
    {
        int column = 0;
        for (double value : cells) {
            CDataTankObject* tank = Doc().GetProgram(program)->GetObjectAt(column++);
            ASSERT_NE(tank, nullptr);
            if (!std::isnan(value)) {
                ASSERT_TRUE(tank->SetValue(row, value)) << "column " << column - 1;
            }
        }
    }

    void Watch(int mapIndex)
    {
        auto* calc = dynamic_cast<CCalcuDataTank*>(System().GetTankList().GetObjectAt(mapIndex));
        ASSERT_NE(calc, nullptr);
        calc->AddUse();
    }

    // Polls handled while pumping: every poll repaints the monitor once.
    bool PumpPolls(int polls)
    {
        const int target = host.redraws + polls;
        return kivtest::PumpPostedUntil([&] { return host.redraws >= target; });
    }

    std::unique_ptr<kivtest::SmallProject> project;
    FakePanelHost host;
    std::unique_ptr<CKeisokuPanel> panel;
};

} // namespace paneltest
