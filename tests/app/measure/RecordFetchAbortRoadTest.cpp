// A fetch that cannot end: the unit goes in the middle of the record's data
// and the user stops the transfer at the continue question. The record is
// not stored, and the user learns which one and where it still is.

#include "tests/app/measure/MeasurementRoadFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include "measure/model/poll/KeisokuPanel.h"
#include "measure/views/panel/TLimitMessDlg.h"

#include <algorithm>
#include <memory>
#include <string>

namespace shelltest {
namespace {

class RecordFetchAbortRoadTest : public MeasurementRoadFixture {};

TEST_F(RecordFetchAbortRoadTest, AFetchStoppedAfterTheUnitWentNamesTheRecordAndHowToFetchIt)
{
    // The data replies leave late, so that the unit can go mid-fetch.
    auto sim = std::make_unique<KivsimProcess>(dir / "sim", std::vector<std::string>{"0"},
                                               std::vector<std::string>{"--delay", "DAT:300"});
    ASSERT_GT(sim->Port(), 0);
    CKIV5980Doc* doc = StartWithProject(*sim);
    ASSERT_NE(doc, nullptr);
    CKeisokuPanelWnd* wnd = OpenPanel();
    ASSERT_NE(wnd, nullptr);
    services.prompt.Reset();

    int questions = 0;
    dialogs.On(CTLimitMessDlg::kTemplateId, [&](fw::CDialog& d) {
        ++questions;
        appuitest::Click(d, fw::IDCANCEL);
        return d.GetResult();
    });
    bool unitGone = false;
    dialogs.On(CCFUpdateDlg::kTemplateId, [&](fw::CDialog& d) {
        unitGone = Pump([&] { return IndexOf(sim->Lines(), "DAT") >= 0; }, 30);
        sim.reset();
        return RunLoop(d);
    });
    const int before = doc->GetHistory().GetLastIndex();
    wnd->ExecuteCommand(ID_START);
    const auto toldNotFetched = [this] {
        for (const auto& p : services.prompt.Prompts())
            if (p.msgId == CKeisokuPanel::kMsgCardRecordNotFetched)
                return true;
        return false;
    };
    ASSERT_TRUE(Pump([&] { return unitGone && toldNotFetched(); }, 60)) << "the unit went mid-fetch";
    EXPECT_GT(questions, 0) << "the lost unit was asked about";

    EXPECT_EQ(doc->GetHistory().GetLastIndex(), before) << "no step without its data";
    const auto told = services.prompt.Prompts();
    const auto notFetched = std::find_if(told.begin(), told.end(), [](const auto& p) {
        return p.msgId == CKeisokuPanel::kMsgCardRecordNotFetched;
    });
    ASSERT_NE(notFetched, told.end()) << "the user is told the record was not fetched";
    const std::string text = notFetched->text.str();
    EXPECT_NE(text.find("に開始した記録"), std::string::npos) << text;
    EXPECT_NE(text.find("CFデータの読込"), std::string::npos) << "how to fetch it: " << text;
    services.prompt.Reset();
}

} // namespace
} // namespace shelltest
