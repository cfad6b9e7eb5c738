// A control unit that goes away while the panel is open and comes back
// switched on anew, as the program meets it against kivsim: its numbering
// starts again, so its next recording bears the name of one fetched before.

#include "tests/app/measure/MeasurementRoadFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include "data/model/KivDataDoc.h"
#include "framework/core/DateTime.h"
#include "measure/views/panel/TLimitMessDlg.h"

#include <memory>
#include <string>

namespace shelltest {
namespace {

class UnitRestartRoadTest : public MeasurementRoadFixture {
protected:
    // The unit goes; the continue question is answered once it is back on
    // its port, switched on anew with an empty card. The program's clock is
    // virtual and stands still while nobody waits: the unit comes back a
    // minute later, as a real one would, so that the clock the panel sets
    // again puts its next record after the last one. True once it is back.
    bool RestartTheUnitAndContinue(std::unique_ptr<KivsimProcess>& sim, int port)
    {
        lossesAsked = 0;
        dialogs.On(CTLimitMessDlg::kTemplateId, [this, &sim, port](fw::CDialog& d) {
            if (++lossesAsked == 1) {
                services.clock.Advance(60000);
                sim = std::make_unique<KivsimProcess>(dir / "sim-again", std::vector<std::string>{std::to_string(port)});
            }
            appuitest::Click(d, fw::IDOK);
            return d.GetResult();
        });
        sim.reset();
        return Pump([&] { return lossesAsked > 0 && sim && sim->Port() == port; }, 20);
    }

    int lossesAsked = 0;
};

int CountOf(const KivsimProcess& sim, const std::string& line)
{
    int n = 0;
    for (const std::string& l : sim.Lines())
        n += l == line ? 1 : 0;
    return n;
}

TEST_F(UnitRestartRoadTest, TheFirstRecordAfterTheUnitStartedAgainIsFetchedUnderItsReusedName)
{
    auto sim = std::make_unique<KivsimProcess>(dir / "sim");
    const int port = sim->Port();
    ASSERT_GT(port, 0);
    CKIV5980Doc* doc = StartWithProject(*sim);
    ASSERT_NE(doc, nullptr);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    int transfers = 0;
    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers));
    ASSERT_EQ(CountOf(*sim, "DATA0001.DAT"), 1);

    ASSERT_TRUE(RestartTheUnitAndContinue(sim, port)) << "the loss is asked about";
    ASSERT_TRUE(Pump([&] { return CountOf(*sim, "STA1") > 3; }, 20)) << "the panel polls the unit again";

    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers)) << "the record comes into the history";
    EXPECT_EQ(transfers, 2);
    EXPECT_EQ(CountOf(*sim, "DATA0001.DAT"), 1) << "the new recording's data are fetched";
    EXPECT_FALSE(wnd->KeisokuPanel().IsClosing());

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

// The last "CLK" line before line `before`; empty when none.
std::string LastClockBefore(const std::vector<std::string>& lines, int before)
{
    std::string clock;
    for (int i = 0; i < before && i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)].rfind("CLK", 0) == 0)
            clock = lines[static_cast<size_t>(i)];
    return clock;
}

TEST_F(UnitRestartRoadTest, AUnitSwitchedOnAnewGetsTheProjectsSettingsBeforeItsNextRecordAndNoRecordIsInvented)
{
    auto sim = std::make_unique<KivsimProcess>(dir / "sim");
    const int port = sim->Port();
    ASSERT_GT(port, 0);
    CKIV5980Doc* doc = StartWithProject(*sim);
    ASSERT_NE(doc, nullptr);
    // A record of an earlier panel stays on the card; the panel opened
    // again has started nothing of its own.
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    int transfers = 0;
    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers));
    wnd->OnClose();
    ASSERT_TRUE(Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10));
    wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);

    // The panel stands idle; the unit goes and comes back with its own
    // defaults and an empty card, and the user answers 続行.
    ASSERT_TRUE(RestartTheUnitAndContinue(sim, port)) << "the loss is asked about";
    ASSERT_TRUE(Pump([&] { return CountOf(*sim, "STA1") > 20; }, 20)) << "the panel polls the unit again";
    // A transfer nobody scripted would be one the user did not start.
    EXPECT_EQ(dialogs.Problems().find("unexpected dialog"), std::string::npos) << "no transfer of a record nobody started";
    EXPECT_EQ(doc->GetHistory().GetLastIndex(), 0) << "a record nobody started is no step of the history";
    EXPECT_EQ(IndexOf(sim->Lines(), "BDT"), -1) << "the idle unit's memory is not fetched";

    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers));
    const std::vector<std::string> lines = sim->Lines();
    const int start = IndexOf(lines, "TRG");
    ASSERT_GE(start, 0);
    const int date = IndexOf(lines, "DTE");
    EXPECT_TRUE(date >= 0 && date < start) << "the unit's clock is set again before the start";
    for (const char* word : {"SET", "MRY", "MEM", "WSY"}) {
        const int at = IndexOf(lines, word);
        EXPECT_TRUE(at >= 0 && at < start) << word << " before the start";
    }
    EXPECT_EQ(LastClockBefore(lines, start), "CLK10") << "the record runs at the project's clock";

    const CMMAObject& history = doc->GetHistory();
    ASSERT_EQ(history.GetLastIndex(), 1) << "one step more: the record the user started";
    EXPECT_GT(history.GetStepTime(1).m_dt, fw::COleDateTime(2020, 1, 1, 0, 0, 0).m_dt) << "a real start time";
    const fw::CString name = history.GetDataFileName(1);
    ASSERT_FALSE(name.IsEmpty());
    CKivDataDoc data;
    ASSERT_TRUE(data.OnOpenDocument(fw::CString(
        (std::filesystem::path(doc->GetDataFolder().str()) / name.str() / (name.str() + ".kivd")).string())));
    EXPECT_EQ(data.GetAdSet().m_nNum, 300) << "the project's sample count";
    EXPECT_DOUBLE_EQ(data.GetAdSet().m_dClk, 10.0) << "the project's clock";
    EXPECT_FALSE(wnd->KeisokuPanel().IsClosing());

    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

} // namespace
} // namespace shelltest
