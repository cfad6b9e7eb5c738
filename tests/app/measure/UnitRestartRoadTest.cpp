// A control unit that goes away while the panel is open and comes back
// switched on anew, as the program meets it against kivsim: its numbering
// starts again, so its next recording bears the name of one fetched before.

#include "tests/app/measure/MeasurementRoadFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include "measure/views/panel/TLimitMessDlg.h"

#include <memory>
#include <string>

namespace shelltest {
namespace {

using UnitRestartRoadTest = MeasurementRoadFixture;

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

    // The unit goes; the continue question is answered once it is back on
    // its port, switched on anew with an empty card.
    int asked = 0;
    dialogs.On(CTLimitMessDlg::kTemplateId, [&](fw::CDialog& d) {
        if (++asked == 1)
            sim = std::make_unique<KivsimProcess>(dir / "sim-again", std::vector<std::string>{std::to_string(port)});
        appuitest::Click(d, fw::IDOK);
        return d.GetResult();
    });
    sim.reset();
    ASSERT_TRUE(Pump([&] { return asked > 0 && sim && sim->Port() == port; }, 20)) << "the loss is asked about";
    ASSERT_TRUE(Pump([&] { return CountOf(*sim, "STA1") > 3; }, 20)) << "the panel polls the unit again";

    ASSERT_TRUE(MeasureOnce(*wnd, *doc, transfers)) << "the record comes into the history";
    EXPECT_EQ(transfers, 2);
    EXPECT_EQ(CountOf(*sim, "DATA0001.DAT"), 1) << "the new recording's data are fetched";
    EXPECT_FALSE(wnd->Panel().IsAborted());

    wnd->OnClose();
    Pump([] { return MeasureCommands()->Panel() == nullptr; }, 10);
}

} // namespace
} // namespace shelltest
