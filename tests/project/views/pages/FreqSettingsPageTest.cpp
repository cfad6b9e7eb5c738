// The frequency-number and program-measurement pages: cells are the
// measuring system's attributes, the operation decides what the clock
// column takes, and the program's seconds stay fixed.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "framework/ui/Menu.h"
#include "instrument/system/BoxPropaty.h"
#include "project/views/pages/PrjHistSetView.h"

namespace prjview {
namespace {

// Open creates a project and shows the page a test asks for. Commands and menu choices are applied
// to the selected cells, and the tests then read the values from the project's box array by row
// and attribute number, or as text from the page.
class FreqSettingsPageTest : public ProjectWindowFixture {
protected:
    template <class Page> Page* Open(unsigned id)
    {
        doc = NewProject();
        if (!doc)
            return nullptr;
        FrameOf(doc)->OnPageCommand(id);
        // The cast gives null if another kind of page is active, so the caller's one null check
        // covers both a missing project and a wrong page.
        return dynamic_cast<Page*>(FrameOf(doc)->GetActiveView());
    }
    template <class Page> void Select(Page* page, int top, int left, int bottom, int right)
    {
        page->GetGrid()->SetSelection({top, left, bottom, right}, {top, left}, {top, left}, false);
    }
    CKIV5980Doc* doc = nullptr;
};

TEST_F(FreqSettingsPageTest, OperationsAreSetOverTheSelectionAndDecideTheClockColumn)
{
    auto* page = Open<CPrjHistSetView>(prjcmd::kPageFreqNo);
    ASSERT_NE(page, nullptr);
    fw::CString text;
    ASSERT_TRUE(page->GetColumnHeaderText(text, 4, 0, 1));
    EXPECT_EQ(text.str(), "ｻﾝﾌﾟﾘﾝｸﾞ/\nｸﾛｽﾚﾍﾞﾙ");
    // Selects the operation column for the first two rows, so a single command has to change both.
    Select(page, 0, 1, 1, 1);
    // Noted beforehand because only the increase counts: setting an operation has to raise the
    // host's number of stops.
    const int stops = projectHost.stops;
    FrameOf(doc)->ExecuteCommand(prjcmd::kHistOperationFirst + 4);
    EXPECT_GT(projectHost.stops, stops);
    CBoxArray& system = doc->GetBoxArray();
    // Whether the system accepts operation 4 is asked first, and the value, the check mark and the
    // undo are tested only if it does.
    const bool timeAllowed = system.IsChannelValueAllowed(0, 106, 4);
    if (timeAllowed) {
        EXPECT_EQ(system.GetChannelValue(0, 106), 4);
        EXPECT_EQ(system.GetChannelValue(1, 106), 4);
        fw::CCmdUI ui(prjcmd::kHistOperationFirst + 4);
        page->OnCmdMsg(ui.m_nID, fw::CN_UPDATE_COMMAND_UI, &ui);
        EXPECT_EQ(ui.m_nCheck, 1);
        page->Undo();
        EXPECT_NE(system.GetChannelValue(0, 106), 4);
    }
    // The clock commands need column 4 in the selection.
    fw::CCmdUI clock(prjcmd::kHistClockFirst);
    page->OnCmdMsg(clock.m_nID, fw::CN_UPDATE_COMMAND_UI, &clock);
    // Column 1 is still the only one selected, so the clock command stays off.
    EXPECT_FALSE(clock.m_bEnabled);
    // While the panel measures nothing is edited.
    panel.Attach(*doc, EPanelPhase::Recording);
    EXPECT_FALSE(page->CanEditCell(0, 6));
    page->OnCmdMsg(prjcmd::kHistOperationFirst + 1, fw::CN_UPDATE_COMMAND_UI, &clock);
    EXPECT_FALSE(clock.m_bEnabled);
}

// What a cell's drop-down button offers, and that the choice lands in the row.
TEST_F(FreqSettingsPageTest, CellButtonsOfferChannelsOperationsAndTimedClocks)
{
    auto* page = Open<CPrjHistSetView>(prjcmd::kPageFreqNo);
    ASSERT_NE(page, nullptr);
    CBoxArray& system = doc->GetBoxArray();
    ASSERT_TRUE(system.SetChannelText(1, 1000, "STRAIN-B"));
    std::vector<std::string> top, firstSlot;
    // Empties both caption lists first, so it can be called repeatedly, and selects the cell
    // before pressing its button. A menu that does not open leaves the lists empty.
    auto open = [&](int32_t col, int32_t row, unsigned pick) {
        top.clear();
        firstSlot.clear();
        Select(page, row, col, row, col);
        fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
            for (int i = 0; i < popup.GetMenuItemCount(); ++i)
                top.push_back(popup.GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str());
            if (fw::CMenu* slot = popup.GetSubMenu(1))
                for (int i = 0; i < slot->GetMenuItemCount(); ++i)
                    firstSlot.push_back(slot->GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str());
            return pick;
        });
        page->OnDropDown(col, row, {});
        // Removes the static hook, whose lambda refers to the locals of this call.
        fw::CMenu::SetTrackHook(nullptr);
    };

    open(0, 2, prjcmd::kChannelOff + 2);
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top[0], "OFF");
    ASSERT_EQ(firstSlot.size(), 8u) << "the first unit's eight channels";
    EXPECT_EQ(firstSlot[1], "STRAIN-B");
    // Row 2 is the third analysis. The channel command's distance from kChannelOff is the stored
    // number, so + 2 stores channel 2, the one named STRAIN-B under index 1.
    EXPECT_EQ(system.GetChannelValue(2, 103), 2) << "the second channel feeds analysis 3";

    // Returns 0, so nothing is chosen and only the captions are read.
    open(1, 2, 0);
    EXPECT_EQ(top, (std::vector<std::string>{"PEAK/V", "MAX/MIN", "AMP", "TIME", "LEVEL", "RAIN"}));

    // The test has not set this row's operation, so it reads it and expects accordingly.
    // Operations count from 1 in menu order, which makes TIME, the fourth caption, value 4.
    const bool timed = system.GetChannelValue(3, 106) == 4;
    open(4, 3, 0);
    EXPECT_EQ(top.empty(), !timed) << "the clock column has a menu only for a timed analysis";
}

TEST_F(FreqSettingsPageTest, ProgramPageRowsAreControlUnitsWithFixedSeconds)
{
    auto* page = Open<CPrjHistProgView>(prjcmd::kPageProgram);
    ASSERT_NE(page, nullptr);
    fw::CString text;
    ASSERT_TRUE(page->GetRowHeaderText(text, 0, 0, 1));
    EXPECT_EQ(text, doc->GetBoxArray().GetBox(0)->GetName());
    // The box count is one past the last row, so no header is given there.
    EXPECT_FALSE(page->GetRowHeaderText(text, 0, doc->GetBoxArray().GetBoxCount(), 1));
    page->GetColumnHeaderText(text, 10, 1, 0);
    EXPECT_EQ(text.str(), "") << "the count's caption spans both rows";
    page->GetColumnHeaderText(text, 7, 0, 1);
    EXPECT_EQ(text.str(), "休止時間");
    EXPECT_FALSE(page->m_bRowHeaderInText);
    // Writing takes the row first, while GetSheetText below takes the column first. Both address
    // row 0, column 1.
    ASSERT_TRUE(page->SetSheetText(0, 1, "15", 1));
    page->GetSheetText(text, 1, 0, 1);
    EXPECT_EQ(text.str(), "15");
}

} // namespace
} // namespace prjview
