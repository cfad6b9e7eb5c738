// The commands that talk to the units between measurements, as the main
// frame offers them against kivsim: with the panel idle, with units that
// hold no card, and with a data trigger armed on units that wait for it.

#include "tests/app/measure/MeasurementRoadFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include "docbase/resources/MeasureCommandIds.h"
#include "docview/dialogs/DtgStartDlg.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxPropaty.h"
#include "measure/model/poll/KeisokuPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace shelltest {
namespace {

struct Expected {
    unsigned id;
    const char* name;
    bool idleWithCard, idleWithoutCard, armed;
};

const Expected kRules[] = {
    {ID_BALANCE, "バランス", true, true, false},
    {ID_METER_CHECK, "測定器チェック", true, true, false},
    {ID_READ_CARD, "CFデータの読込", true, false, false},
    {ID_DELETE_CARD, "CFデータ選択削除", true, false, false},
    {ID_RECORD_DATA, "記録データの設定", true, true, false},
    {ID_CAL_OUTPUT, "キャル出力", true, true, false},
    {ID_READ_UNIT_DATA, "KIV-406データ読み込み", true, true, false},
};

class PanelCommandRulesRoadTest : public MeasurementRoadFixture {
protected:
    bool Enabled(unsigned id)
    {
        fw::CCmdUI ui;
        ui.m_nID = id;
        app.GetMainWnd()->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    }

    // The project counts one frequency analysis, so that there is a choice
    // of recorded data to offer.
    CKeisokuPanelWnd* OpenOn(const std::vector<std::string>& options)
    {
        sim = std::make_unique<KivsimProcess>(dir / "sim", std::vector<std::string>{"0"}, options);
        CKIV5980Doc* doc = sim->Port() > 0 ? StartWithProject(*sim) : nullptr;
        if (!doc || !doc->GetBoxArray().GetBox(0)->GetMeter()->SetValue(0, kAttrAnalysisInput, 1, false))
            return nullptr;
        return OpenPanel();
    }

    std::unique_ptr<KivsimProcess> sim;
};

TEST_F(PanelCommandRulesRoadTest, UnitCommandsWaitForAnIdlePanelAndTheCardCommandsForACard)
{
    CKeisokuPanelWnd* wnd = OpenOn({"--hold-trigger"});
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(wnd->KeisokuPanel().IsIdle());
    for (const Expected& rule : kRules)
        EXPECT_EQ(Enabled(rule.id), rule.idleWithCard) << rule.name << ", idle";

    dialogs.On(CDtgStartDlg::kTemplateId, [](fw::CDialog& d) {
        appuitest::Click(d, fw::IDOK);
        return d.GetResult();
    });
    wnd->ExecuteCommand(ID_DATA_TRIGGER);
    ASSERT_TRUE(Pump([&] { return wnd->KeisokuPanel().IsDataTrigger() && !wnd->KeisokuPanel().IsIdle(); }, 20));
    const size_t sent = sim->Lines().size();
    for (const Expected& rule : kRules) {
        EXPECT_EQ(Enabled(rule.id), rule.armed) << rule.name << ", data trigger armed";
        // A key that reaches a disabled command is turned away too.
        if (rule.id != ID_READ_UNIT_DATA)
            wnd->ExecuteCommand(rule.id);
    }
    Pump([] { return false; }, 1);
    EXPECT_TRUE(wnd->KeisokuPanel().IsDataTrigger()) << "the trigger is still armed";
    const std::vector<std::string> lines = sim->Lines();
    for (size_t i = sent; i < lines.size(); ++i)
        for (const char* word : {"HLT", "WSY", "BAL", "DEL"})
            EXPECT_NE(lines[i].rfind(word, 0), 0u) << "the armed unit was sent " << lines[i];
    // The panel goes without its closing question, the trigger left to the
    // unit.
    wnd->KeisokuPanel().AbortPanel();
    Pump([] { return MeasureCommands().PanelWindow() == nullptr; }, 10);
}

TEST_F(PanelCommandRulesRoadTest, UnitsWithoutACardOfferNoCardCommands)
{
    CKeisokuPanelWnd* wnd = OpenOn({"--no-card"});
    ASSERT_NE(wnd, nullptr);
    ASSERT_FALSE(wnd->KeisokuPanel().HasCard());
    for (const Expected& rule : kRules)
        EXPECT_EQ(Enabled(rule.id), rule.idleWithoutCard) << rule.name << ", no card";
}

} // namespace
} // namespace shelltest
