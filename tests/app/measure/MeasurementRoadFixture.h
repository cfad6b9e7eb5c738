#pragma once

// The program as a user runs it against kivsim: the started application
// (its own composition), a project whose connection names kivsim on
// loopback, F9 through the main frame with the access dialog answered, and
// measurements to their end with their data brought home. What the units
// were told is read from kivsim's wire log.

#include "tests/app/measure/KivsimProcess.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/project/ShortRecord.h"
#include "tests/support/ui/DialogFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include "app/shell/MainFrame.h"
#include "framework/core/Message.h"
#include "instrument/system/BoxArray.h"
#include "measure/views/dialogs/MeterAccessDlg.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "measure/views/transfer/CFUpdateDlg.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "project/views/ProjectFrame.h"

#include <QCoreApplication>

#include <chrono>
#include <fstream>
#include <functional>

namespace shelltest {

using measureroad::IndexOf;
using measureroad::KivsimProcess;

inline constexpr uint32_t kLoopback = 0x7F000001;

class MeasurementRoadFixture : public ShellTest {
protected:
    void TearDown() override
    {
        // A test that stopped early leaves no panel behind for the next.
        if (CKeisokuPanelWnd* panel = MeasureCommands().PanelWindow()) {
            panel->KeisokuPanel().StopPolling();
            panel->OnClose();
            Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
        }
        ShellTest::TearDown();
    }

    // The profile names the emulator's units (the default unit types of
    // both: a 4-gauge and a voltage-output unit).
    void SeedMeterProfile(const KivsimProcess& sim)
    {
        std::filesystem::create_directories(ProfileFile().parent_path());
        std::ofstream ini(ProfileFile());
        ini << "[METER]\n406=" << sim.UnitCount() << "\nINTERFACE=0\n";
        for (size_t i = 0; i < sim.UnitCount(); ++i) {
            const std::string n = i ? std::to_string(i) : std::string();
            ini << "IPADDRESS" << n << "=" << kLoopback << "\nPORT" << n << "=" << sim.Port(i) << "\nSERLIALNO" << n
                << "=" << (i + 1) << "\n";
        }
    }

    CKIV5980Doc* NewSavedProject()
    {
        app.CloseAllDocuments(false);
        app.OnFileNew();
        auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
        auto* frame = main ? dynamic_cast<CProjectFrame*>(main->MDIGetActive()) : nullptr;
        fw::CView* view = frame ? frame->GetActiveView() : nullptr;
        auto* doc = view ? dynamic_cast<CKIV5980Doc*>(view->GetDocument()) : nullptr;
        if (!doc)
            return nullptr;
        std::filesystem::create_directories(dir / "work");
        return doc->DoSave(fw::CString((dir / "work" / "road.kivp").string()), true) ? doc : nullptr;
    }

    static bool Pump(const std::function<bool()>& done, int seconds = 60)
    {
        return uitest::PumpEventsUntil(done, std::chrono::seconds(seconds));
    }

    // The dialog's own loop, as the shown dialog runs it.
    static int RunLoop(fw::CDialog& d)
    {
        Pump([&] { return d.IsEnded(); });
        return d.GetResult();
    }

    // A started program with a saved project of `samples` samples at 10 ms.
    CKIV5980Doc* StartWithProject(const KivsimProcess& sim, int samples = 300)
    {
        SeedMeterProfile(sim);
        if (!Start())
            return nullptr;
        CKIV5980Doc* doc = NewSavedProject();
        return doc && kivtest::ApplyShortRecord(*doc, samples) ? doc : nullptr;
    }

    // F9 through the main frame with the access dialog answered as `mode`
    // (0 send the settings, 1 read them back).
    CKeisokuPanelWnd* OpenPanel(int mode = CMeterAccessDlg::kSendSettings)
    {
        dialogs.On(CMeterAccessDlg::kTemplateId, [mode](fw::CDialog& d) {
            appuitest::Click(d, mode == CMeterAccessDlg::kSendSettings ? CMeterAccessDlg::kIdSend
                                                                       : CMeterAccessDlg::kIdRead);
            appuitest::Click(d, fw::IDOK);
            return d.GetResult();
        });
        app.GetMainWnd()->OnCmdMsg(ID_KEISOKU_PANEL, fw::CN_COMMAND, nullptr);
        return MeasureCommands().PanelWindow();
    }

    // Each transfer window runs its own loop and is counted: the next one,
    // or every one from now on.
    void CountTransfers(int& transfers, bool every = false)
    {
        auto run = [&transfers](fw::CDialog& d) {
            ++transfers;
            return RunLoop(d);
        };
        if (every)
            dialogs.Every(CCFUpdateDlg::kTemplateId, run);
        else
            dialogs.On(CCFUpdateDlg::kTemplateId, run);
    }

    // One measurement from the start button to its data at home.
    bool MeasureOnce(CKeisokuPanelWnd& wnd, CKIV5980Doc& doc, int& transfers)
    {
        CountTransfers(transfers);
        const int before = doc.GetHistory().GetLastIndex();
        wnd.ExecuteCommand(ID_START);
        return Pump([&] { return doc.GetHistory().GetLastIndex() > before && !wnd.KeisokuPanel().IsMeasuring(); });
    }
};

} // namespace shelltest
