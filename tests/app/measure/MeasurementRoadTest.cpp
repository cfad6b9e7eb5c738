// The measurement road as the program runs it: the settings on the wire
// before the panel opens, a measurement to its end and its data brought
// home with the units' clock.

#include "tests/app/measure/MeasurementRoadFixture.h"

#include "common/tank/UseTankList.h"
#include "common/calc/KivSPTankData.h"
#include "data/model/KivDataBoxArray.h"
#include "data/model/KivDataDoc.h"
#include "framework/ui/ControlBar.h"

#include <algorithm>
#include <cmath>

namespace shelltest {
namespace {

using MeasurementRoadTest = MeasurementRoadFixture;

TEST_F(MeasurementRoadTest, TheSettingsGoOutBeforeThePanelOpensAndTheDataTakeTheUnitsClock)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim);
    ASSERT_NE(doc, nullptr);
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
    fw::CWnd* autoMenu = bar->GetDlgItem(static_cast<int>(ID_AUTO_MENU));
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
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

// What a user reads as a channel's maximum, minimum and mean, worked out
// from the values themselves.
struct Statistics {
    double max = -HUGE_VAL;
    double min = HUGE_VAL;
    double mean = 0;
    int count = 0;
};

Statistics StatisticsOf(CDataTankObject& tank)
{
    Statistics s;
    double sum = 0;
    for (int i = 0; i < tank.GetDataCount(); ++i) {
        const double v = tank.GetValue(i);
        if (!std::isfinite(v))
            continue;
        s.max = std::max(s.max, v);
        s.min = std::min(s.min, v);
        sum += v;
        ++s.count;
    }
    s.mean = s.count ? sum / s.count : HUGE_VAL;
    return s;
}

TEST_F(MeasurementRoadTest, TheDataOfAMeasurementShowEachChannelsMaximumMinimumAndMeanOfItsValues)
{
    KivsimProcess sim(dir / "sim");
    ASSERT_GT(sim.Port(), 0);
    CKIV5980Doc* doc = StartWithProject(sim, 200);
    ASSERT_NE(doc, nullptr);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    int transfers = 0;
    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers));
    wnd->OnClose();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);

    const fw::CString name = doc->GetHistory().GetDataFileName(doc->GetHistory().GetLastIndex());
    ASSERT_FALSE(name.IsEmpty());
    CKivDataDoc data;
    ASSERT_TRUE(data.OnOpenDocument(fw::CString(
        (std::filesystem::path(doc->GetDataFolder().str()) / name.str() / (name.str() + ".kivd")).string())));
    CUseTankList& used = data.GetUseTanks();
    ASSERT_GT(used.GetSize(), 0);
    int checked = 0;
    for (int c = 0; c < used.GetSize(); ++c) {
        CDataTankObject* tank = used.GetObjectAt(c);
        if (!tank)
            continue;
        const Statistics s = StatisticsOf(*tank);
        ASSERT_GT(s.count, 0) << tank->GetName().str();
        EXPECT_EQ(tank->GetMax(), s.max) << tank->GetName().str();
        EXPECT_EQ(tank->GetMin(), s.min) << tank->GetName().str();
        EXPECT_NEAR(tank->GetAverage(), s.mean, std::fabs(s.mean) * 1e-6 + 1e-9) << tank->GetName().str();
        ++checked;
    }
    EXPECT_GT(checked, 0);

    // The project's maximum/minimum/average page shows the same three
    // values for the measurement's step.
    const CMMAObject& history = doc->GetHistory();
    const int step = history.GetLastIndex();
    const std::vector<int16_t>& channels = history.GetChannelNumbers();
    ASSERT_GT(channels.size(), 0u);
    for (size_t k = 0; k < channels.size(); ++k) {
        CDataTankObject* tank = data.GetBoxArray().GetTankList().GetObjectAt(channels[k]);
        ASSERT_NE(tank, nullptr) << channels[k];
        const Statistics s = StatisticsOf(*tank);
        const int column = static_cast<int>(k) * 3;
        EXPECT_EQ(history.GetChannelTank(column)->GetValue(step), s.max) << tank->GetName().str();
        EXPECT_EQ(history.GetChannelTank(column + 1)->GetValue(step), s.min) << tank->GetName().str();
        EXPECT_NEAR(history.GetChannelTank(column + 2)->GetValue(step), s.mean, std::fabs(s.mean) * 1e-6 + 1e-9)
            << tank->GetName().str();
    }
}

} // namespace
} // namespace shelltest
