// The digital input/output page: eleven rows per unit found in the
// measuring system, each row a function entry of its unit; which cells are
// typed, chosen or fixed follows the row's input mode and threshold mode.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "framework/ui/Menu.h"
#include "grid/model/GridStyle.h"
#include "instrument/unit/KivUnit.h"
#include "project/views/Prj465View.h"
#include "project/views/ProjectMenus.h"
#include "tests/support/link/SystemTestSupport.h"

namespace prjview {
namespace {

// Builds a project whose simulated system contains one unit of the kind this page lists, then
// compares the page with that unit's own values. OpenPage sets the profile and the pointers, and
// the other helpers rely on them. Choose selects a cell and sends the command of a menu item;
// Typed then tells whether a cell accepts typing in the resulting mode. Values are read back
// through GetRowUnit, which finds the unit behind a row.
class DigitalIOPageTest : public ProjectWindowFixture {
protected:
    void OpenPage()
    {
        // The unit sits in slot 3 of the second control unit only.
        projectHost.profile = systest::Profile({systest::Types({1, 2, 3}), systest::Types({1, 2, 7})});
        // The profile has to be in place by now, because the project is built from the system it
        // describes.
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        frame = FrameOf(doc);
        ASSERT_NE(frame, nullptr);
        frame->OnPageCommand(prjcmd::kPageDigitalIO);
        page = dynamic_cast<CPrj465View*>(frame->GetActiveView());
        ASSERT_NE(page, nullptr);
    }
    void Select(int top, int col, int bottom, int right)
    {
        page->GetGrid()->SetSelection({top, col, bottom, right}, {top, col}, {top, col}, false);
    }
    fw::CString RowHeader(int row, int col)
    {
        fw::CString text;
        // Helper arguments are row, then column; the page wants them the other way round.
        EXPECT_TRUE(page->GetRowHeaderText(text, col, row, 1));
        return text;
    }
    bool Typed(int row, int col)
    {
        fw::CString text;
        // The page returns false for a cell that is not edited by typing, so the text itself is of
        // no interest.
        return page->GetSheetEditText(row, col, text);
    }
    // Chooses a menu item on a row as the menu under the cell does.
    void Choose(int row, int col, unsigned id)
    {
        // The command acts on the selection, so the cell has to be selected first.
        Select(row, col, row, col);
        frame->ExecuteCommand(id);
    }

    CKIV5980Doc* doc = nullptr;
    CProjectFrame* frame = nullptr;
    CPrj465View* page = nullptr;
};

TEST_F(DigitalIOPageTest, OneUnitInTheSecondControlUnitGivesElevenRows)
{
    OpenPage();
    ASSERT_EQ(page->GetUnitCount(), 1);
    EXPECT_EQ(page->GetGrid()->GetStyle()->GetPane(kPaneSheet).m_nRows, 11);
    // Position of the unit's first channel in the whole system, counted from zero; the headers
    // show it plus one.
    const int first = page->GetFirstChannels().at(0);
    // Code -2 returns the 7 that the profile put into the third slot.
    EXPECT_EQ(static_cast<int>(doc->GetBoxArray().GetChannelValue(first, -2)), 7);
    // Boxes count from zero, so 1 is the second control unit.
    EXPECT_EQ(doc->GetBoxArray().GetMapEntry(first).box, 1);
    EXPECT_EQ(page->GetBoxRows(), (std::vector<int16_t>{11}));
    // The first seven rows have a channel each, numbered first + 1 to first + 7.
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(RowHeader(row, 0).str(), std::to_string(first + row + 1)) << row;
    // The last four rows share the eighth channel and differ by a sub-number: row 7 shows 8:1 and
    // row 10 shows 8:4.
    for (int row = 7; row < 11; ++row) {
        EXPECT_EQ(RowHeader(row, 0).str(), std::to_string(first + 8)) << row;
        EXPECT_EQ(RowHeader(row, 3).str(), "8:" + std::to_string(row - 6));
    }
    EXPECT_EQ(RowHeader(2, 4).str(), "FREQ/PULSE3");
    EXPECT_EQ(RowHeader(6, 4).str(), "PULSE1(A)+2(B)+3(Z)");
    EXPECT_EQ(RowHeader(10, 4).str(), "DIGITAL IN4");
    fw::CString text;
    EXPECT_FALSE(page->GetSheetText(text, 0, 11, 1));
    // Cells are the unit's texts of the row's entry.
    for (int row : {0, 5, 9}) {
        fw::CString expected;
        // With a single unit the page row is also the entry number within the unit.
        page->GetRowUnit(row)->GetText(row, 37, expected);
        ASSERT_TRUE(page->GetSheetText(text, 0, row, 1));
        EXPECT_EQ(text, expected) << row;
    }
    // Row 11 is one past the end. Asking for its unit throws, while asking for its text merely
    // returned false above.
    EXPECT_THROW(page->GetRowUnit(11), fw::CInvalidArgException);
}

TEST_F(DigitalIOPageTest, RangeIsTypedOnlyForUnsignedCountsAndChosenOnPulseRows)
{
    OpenPage();
    Choose(4, 0, prjcmd::k465InputFirst + 1);  // COUNT(Unsigned)
    ASSERT_EQ(page->GetRowUnit(4)->GetValue(4, 37), 101);
    EXPECT_TRUE(Typed(4, 1));
    // Same row, other count mode: the range cell must stop accepting text as soon as the mode
    // changes.
    Choose(4, 0, prjcmd::k465InputFirst + 2);  // COUNT(Singed)
    EXPECT_FALSE(Typed(4, 1));
    EXPECT_FALSE(Typed(0, 1));
    EXPECT_FALSE(Typed(8, 1));
    // Pulse rows choose the range from the menu; the digital inputs do not.
    unsigned opened = 0;
    // Counts the menus and chooses nothing, so the double clicks leave the settings as they are.
    fw::CMenu::SetTrackHook([&](fw::CMenu&) -> unsigned {
        ++opened;
        return 0;
    });
    page->OnSheetDoubleClick(0, 1, 0, {});
    page->OnSheetDoubleClick(8, 1, 0, {});
    page->OnSheetDoubleClick(8, 0, 0, {});
    page->OnSheetDoubleClick(0, 3, 0, {});
    fw::CMenu::SetTrackHook(nullptr);
    // Four double clicks, two menus.
    EXPECT_EQ(opened, 2u);
}

TEST_F(DigitalIOPageTest, ThresholdLevelsAreTypedOnlyInFreeMode)
{
    OpenPage();
    Choose(1, 2, prjcmd::k465LevelFirst);  // 任意
    // The first item stores 0 under code 39, the free mode, in which both level cells accept text.
    ASSERT_EQ(page->GetRowUnit(1)->GetValue(1, 39), 0);
    EXPECT_TRUE(Typed(1, 3));
    EXPECT_TRUE(Typed(1, 4));
    Choose(1, 2, prjcmd::k465LevelFirst + 4);  // TTL
    // The item's distance from k465LevelFirst is the stored value, here 4; a fixed level leaves
    // nothing to type.
    EXPECT_EQ(page->GetRowUnit(1)->GetValue(1, 39), 4);
    EXPECT_FALSE(Typed(1, 3));
    EXPECT_FALSE(Typed(5, 3));
}

TEST_F(DigitalIOPageTest, ChoiceOverSeveralRowsUndoesAsOneColumn)
{
    OpenPage();
    CKivUnit* unit = page->GetRowUnit(0);
    // Both rows are remembered separately, since they need not start with the same mode.
    const double before0 = unit->GetValue(0, 37), before1 = unit->GetValue(1, 37);
    Select(0, 0, 1, 0);
    const int stops = projectHost.stops;
    frame->ExecuteCommand(prjcmd::k465InputFirst + 1);
    // Item 1 of the input menu is stored as 101, so this value is not simply the item's position.
    EXPECT_EQ(unit->GetValue(0, 37), 101);
    EXPECT_EQ(unit->GetValue(1, 37), 101);
    EXPECT_GT(projectHost.stops, stops);
    EXPECT_EQ(projectHost.stops, projectHost.restarts);
    fw::CCmdUI ui(prjcmd::k465InputFirst + 1);
    page->OnCmdMsg(ui.m_nID, fw::CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_EQ(ui.m_nCheck, 1);
    // A single undo must restore both rows.
    frame->ExecuteCommand(fw::ID_EDIT_UNDO);
    EXPECT_EQ(unit->GetValue(0, 37), before0);
    EXPECT_EQ(unit->GetValue(1, 37), before1);
}

} // namespace
} // namespace prjview
