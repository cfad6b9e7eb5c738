// The measurement road as the program runs it: the started application
// (its own composition), a project whose connection names kivsim on
// loopback, F9 through the main frame, the access dialog answered OK, a
// measurement to its end and its data brought home. What the units were
// told is read from kivsim's wire log.

#include "tests/app/measure/KivsimProcess.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ui/DialogFixture.h"

#include "app/shell/MainFrame.h"
#include "data/model/KivDataDoc.h"
#include "framework/core/Message.h"
#include "framework/ui/ControlBar.h"
#include "instrument/system/BoxArray.h"
#include "measure/views/dialogs/MeterAccessDlg.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "measure/views/transfer/CFUpdateDlg.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "project/views/ProjectFrame.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>

namespace shelltest {
namespace {

using measureroad::IndexOf;
using measureroad::KivsimProcess;

constexpr uint32_t kLoopback = 0x7F000001;

class MeasurementRoadTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        UnregisterProjectType();
    }
    void TearDown() override
    {
        if (CMeasureCommands* commands = MeasureCommands())
            if (commands->Panel())
                commands->Panel()->Panel().StopPolling();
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
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < limit) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            fw::PumpPosted();
            if (done())
                return true;
        }
        return false;
    }

    // The dialog's own loop, as the shown dialog runs it.
    static int RunLoop(fw::CDialog& d)
    {
        Pump([&] { return d.IsEnded(); });
        return d.GetResult();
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
        app.GetMainWnd()->OnCmdMsg(CMeasureCommands::ID_KEISOKU_PANEL, fw::CN_COMMAND, nullptr);
        return MeasureCommands() ? MeasureCommands()->Panel() : nullptr;
    }

    // One measurement from the start button to its data at home.
    bool MeasureOnce(CKeisokuPanelWnd& wnd, CKIV5980Doc& doc, int& transfers)
    {
        dialogs.On(CCFUpdateDlg::kTemplateId, [&](fw::CDialog& d) {
            ++transfers;
            return RunLoop(d);
        });
        const int before = doc.GetHistory().GetLastIndex();
        wnd.ExecuteCommand(CKeisokuPanelWnd::ID_START);
        return Pump([&] { return doc.GetHistory().GetLastIndex() > before && !wnd.Panel().IsMeasuring(); });
    }
};

TEST_F(MeasurementRoadTest, TheSettingsGoOutBeforeThePanelOpensAndTheDataTakeTheUnitsClock)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    SeedMeterProfile(sim);
    ASSERT_TRUE(Start());
    CKIV5980Doc* doc = NewSavedProject();
    ASSERT_NE(doc, nullptr);
    CADSetPrf ad = doc->GetBoxArray().GetADSet();
    ad.m_dClk = 10.0;
    ad.m_nNum = 300;
    ad.m_nPreNum = 0;
    ad.m_nUnit = CADSetPrf::unitS;
    ASSERT_TRUE(doc->GetBoxArray().ApplyAdSetting(ad));
    sim.ClearLog();

    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    const std::vector<std::string> lines = sim.Lines();
    // The clock first, then every setting of the selected channels; the
    // recorded-data mode and the card's lists after them; no start.
    const int date = IndexOf(lines, "DTE");
    ASSERT_GE(date, 0) << "the unit's clock is set";
    for (const char* word : {"RES", "SET", "CLK", "MRY", "MEM", "WSY"})
        EXPECT_GT(IndexOf(lines, word, date), date) << word;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CLK10"), lines.end()) << "CLK as the project sets it";
    EXPECT_LT(IndexOf(lines, "CLK", date), IndexOf(lines, "WSY", date)) << "the recording mode after the settings";
    EXPECT_EQ(IndexOf(lines, "TRG"), -1) << "nothing starts before the user does";

    int transfers = 0;
    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers));
    EXPECT_EQ(transfers, 1);
    EXPECT_GE(IndexOf(sim.Lines(), "TRG"), 0);
    // The panel's bar follows the end of the record at the next idle.
    app.OnIdle(0);
    fw::CControlBar* bar = wnd->GetControlBar(CKeisokuPanelWnd::kBarId);
    ASSERT_NE(bar, nullptr);
    fw::CWnd* autoMenu = bar->GetDlgItem(static_cast<int>(CKeisokuPanelWnd::ID_AUTO_MENU));
    ASSERT_TRUE(autoMenu && autoMenu->Widget());
    EXPECT_TRUE(autoMenu->Widget()->isEnabled()) << "自動計測 again after the record";

    const fw::CString name = doc->GetHistory().GetDataFileName(doc->GetHistory().GetLastIndex());
    ASSERT_FALSE(name.IsEmpty());
    const std::filesystem::path file =
        std::filesystem::path(doc->GetDataFolder().str()) / name.str() / (name.str() + ".kivd");
    CKivDataDoc data;
    ASSERT_TRUE(data.OnOpenDocument(fw::CString(file.string())));
    EXPECT_DOUBLE_EQ(data.GetAdSet().m_dClk, 10.0) << "the unit's clock";
    EXPECT_EQ(data.GetAdSet().m_nNum, 300) << "the count the unit was told";

    wnd->OnClose();
    Pump([] { return MeasureCommands()->Panel() == nullptr; }, 10);
}

} // namespace
} // namespace shelltest
