// The measurement panel open and idle, as the program composes it against
// kivsim: what the panel sent stays as it is (the project's unit set-up,
// A/D settings and channel ranges), no dialog takes the link the panel
// polls through, and the commands that need the link alone wait for the
// panel to close. The firmware update reads the active project's own
// connection.

#include "tests/app/measure/MeasurementRoadFixture.h"

#include "app/shell/ShellIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docview/instrumentdlg/InstrumentLinkHost.h"
#include "docview/instrumentdlg/MeterVerupDlg.h"
#include "docview/instrumentdlg/SelectMeterDlg.h"
#include "project/model/ProjectHost.h"
#include "project/views/PrjChView.h"

#include <random>
#include <thread>

namespace shelltest {
namespace {

class PanelLinkRoadTest : public MeasurementRoadFixture {
protected:
    // The units' lines in kivsim's log grow while the panel polls.
    static bool Polls(const KivsimProcess& sim)
    {
        const size_t before = sim.Lines().size();
        return Pump([&] { return sim.Lines().size() > before + 5; }, 10);
    }
};

// Column 1 is the channel's name; column 9 one of the settings the panel
// has sent to the unit.
constexpr int kNameColumn = 1;
constexpr int kSentColumn = 9;

// The update state of `id` as the main frame routes it to the active window.
bool Enabled(CKIV5980App& app, unsigned id)
{
    fw::CCmdUI ui(id);
    ui.DoUpdate(app.GetMainWnd());
    return ui.m_bEnabled;
}

CPrjChView* ChannelPage(CKIV5980App& app)
{
    auto* main = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    auto* frame = main ? main->MDIGetActive() : nullptr;
    return frame ? dynamic_cast<CPrjChView*>(frame->GetActiveView()) : nullptr;
}

TEST_F(PanelLinkRoadTest, AnIdlePanelKeepsTheProjectsSetUpAndRangesAsItSentThem)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim);
    ASSERT_NE(doc, nullptr);
    struct Row {
        const char* name;
        std::function<bool()> open;   // the state of the command or cell
    };
    const Row rows[] = {
        {"測定器設定...", [&] { return Enabled(app, prjcmd::kMeterSetup); }},
        {"A/D設定...", [&] { return Enabled(app, prjcmd::kAdSetup); }},
        {"a channel's sent setting", [&] { return ChannelPage(app) && ChannelPage(app)->CanEditCell(kSentColumn, kSentColumn); }},
        {"KIV-406バージョンアップ...", [&] { return Enabled(app, ID_METER_VERUP); }},
        {"the project as the panel's", [&] { return !doc->IsMeasuringProject(); }},
    };
    for (const Row& row : rows)
        EXPECT_TRUE(row.open()) << row.name << " before the panel opens";

    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    ASSERT_FALSE(wnd->KeisokuPanel().IsMeasuring()) << "the panel is idle";
    for (const Row& row : rows)
        EXPECT_FALSE(row.open()) << row.name << " with the idle panel open";
    ASSERT_NE(ChannelPage(app), nullptr);
    EXPECT_TRUE(ChannelPage(app)->CanEditCell(kNameColumn, kNameColumn)) << "the name stays the user's";

    wnd->OnClose();
    ASSERT_TRUE(Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10));
    for (const Row& row : rows)
        EXPECT_TRUE(row.open()) << row.name << " after the panel closed";
    EXPECT_EQ(services.prompt.Problems(), "");
}

// The card status button serves a panel whose project has several control
// units, and only while that panel is open.
class CardStatusRoadTest : public MeasurementRoadFixture, public ::testing::WithParamInterface<size_t> {};

TEST_P(CardStatusRoadTest, TheButtonServesAPanelOfSeveralControlUnits)
{
    const size_t units = GetParam();
    KivsimProcess sim(dir / "sim", std::vector<std::string>(units, "0"));
    ASSERT_EQ(sim.UnitCount(), units);
    CKIV5980Doc* doc = StartWithProject(sim);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(static_cast<size_t>(doc->GetBoxArray().GetBoxCount()), units);
    EXPECT_FALSE(Enabled(app, ID_CF_STATUS)) << "no panel";
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(Enabled(app, ID_CF_STATUS), units > 1) << "the panel open";
    wnd->OnClose();
    ASSERT_TRUE(Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10));
    EXPECT_FALSE(Enabled(app, ID_CF_STATUS)) << "the panel closed";
}

INSTANTIATE_TEST_SUITE_P(Units, CardStatusRoadTest, ::testing::Values(size_t{1}, size_t{2}));

// A second project's 測定器設定 stays offered while the panel polls the
// first one's units; its check may not take the link from under the
// panel: the dialog says so and the panel polls on.
TEST_F(PanelLinkRoadTest, AConnectionCheckLeavesTheLinkThePanelPollsThrough)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* measured = StartWithProject(sim);
    ASSERT_NE(measured, nullptr);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    CMeterInterface* link = app.GetMeterInterface();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(Polls(sim));

    app.OnFileNew();
    ASSERT_TRUE(Enabled(app, prjcmd::kMeterSetup)) << "the second project is no panel's";
    services.prompt.Expect(kMsgLinkHeldByPanel, fw::IDOK);
    bool checked = false;
    dialogs.On(CSelectMeterDlg::kTemplateId, [&](fw::CDialog& d) {
        static_cast<CSelectMeterDlg&>(d).OnCheck();
        checked = true;
        d.EndDialog(fw::IDCANCEL);
        return fw::IDCANCEL;
    });
    app.GetMainWnd()->OnCmdMsg(prjcmd::kMeterSetup, fw::CN_COMMAND, nullptr);
    ASSERT_TRUE(checked);
    EXPECT_EQ(services.prompt.Problems(), "");
    EXPECT_EQ(app.GetMeterInterface(), link) << "the panel's link is neither replaced nor freed";

    // Nor does the application's own release take it.
    IInstrumentLinkHost* host = InstrumentLinkHost();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->LinkHeld());
    EXPECT_EQ(host->CreateLink(measured->GetBoxArray().GetProfile()), nullptr);
    host->ReleaseLink();
    EXPECT_EQ(app.GetMeterInterface(), link);

    EXPECT_TRUE(Polls(sim)) << "the panel polls on";
    EXPECT_EQ(MeasureCommands().PanelWindow(), wnd);
    wnd->OnClose();
    ASSERT_TRUE(Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10));
    EXPECT_FALSE(host->LinkHeld()) << "the closed panel lets the link go";
}

// The firmware update as the program offers it: the check asks the unit
// of the active project (on the firmware port, whatever port the project
// names) for its file, and the start rewrites it.
TEST_F(PanelLinkRoadTest, TheFirmwareUpdateAsksTheActiveProjectsUnitOnTheWire)
{
    // The firmware port is fixed, so the unit listens on a loopback
    // address of this test's own.
    std::mt19937 random(std::random_device{}());
    const uint32_t address = 0x7F000000u | (2u + random() % 0xFFFF00u);
    const std::string dotted = std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
                               std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
    KivsimProcess sim(dir / "sim", {std::to_string(CMeterVerupDlg::kFirmwarePort)}, {"--bind", dotted});
    ASSERT_EQ(sim.Port(), CMeterVerupDlg::kFirmwarePort);
    std::filesystem::create_directories(ProfileFile().parent_path());
    std::ofstream(ProfileFile()) << "[METER]\n406=1\nINTERFACE=0\nIPADDRESS=" << address << "\nPORT=4001\nSERLIALNO=1\n";
    ASSERT_TRUE(Start());
    ASSERT_NE(NewSavedProject(), nullptr);
    ASSERT_TRUE(Enabled(app, ID_METER_VERUP));

    fw::CString shown;
    bool startOffered = false;
    dialogs.On(CMeterVerupDlg::kTemplateId, [&](fw::CDialog& d) {
        appuitest::Click(d, CMeterVerupDlg::kIdCheck);
        shown = d.GetDlgItemText(CMeterVerupDlg::kIdFile);
        startOffered = appuitest::Enabled(d, fw::IDOK);
        if (startOffered)
            appuitest::Click(d, fw::IDOK);
        return d.GetResult();
    });
    services.prompt.Expect(CMeterVerupDlg::kMsgUpdated, fw::IDOK);
    app.GetMainWnd()->OnCmdMsg(ID_METER_VERUP, fw::CN_COMMAND, nullptr);

    EXPECT_EQ(shown, fw::CString("KIV406_2_2B.BIN")) << "the unit's firmware file";
    EXPECT_TRUE(startOffered);
    const std::vector<std::string> lines = sim.Lines();
    const int asked = IndexOf(lines, "PWE?");
    EXPECT_GE(asked, 0) << "the check asks the unit";
    EXPECT_GT(IndexOf(lines, "PWE", asked + 1), asked) << "the start orders the update";
    EXPECT_EQ(services.prompt.Problems(), "");
}

} // namespace
} // namespace shelltest
