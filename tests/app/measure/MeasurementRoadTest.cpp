// The measurement road as the program runs it: the settings on the wire
// before the panel opens, a measurement to its end and its data brought
// home with the units' clock.

#include "tests/app/measure/MeasurementRoadFixture.h"

#include "data/model/KivDataDoc.h"
#include "framework/ui/ControlBar.h"

#include <algorithm>

namespace shelltest {
namespace {

using MeasurementRoadTest = MeasurementRoadFixture;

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
    // A full send opens with "CLK1" and gives the unit its own clock last,
    // after every setting the clock limits.
    const int firstClock = IndexOf(lines, "CLK", date);
    ASSERT_GE(firstClock, 0);
    EXPECT_EQ(lines[static_cast<size_t>(firstClock)], "CLK1");
    const auto lastClock = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
        return l.rfind("CLK", 0) == 0;
    });
    ASSERT_NE(lastClock, lines.rend());
    EXPECT_EQ(*lastClock, "CLK10") << "CLK as the project sets it";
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
