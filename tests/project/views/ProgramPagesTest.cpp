// The cycle-trigger and data-comparator program pages: cells are the
// program tanks' values by row, the control word decides whether the repeat
// cell means anything, rows are inserted and deleted with undo, and the
// comparator's channel is typed by number or chosen from the data selection.

#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "common/tank/DataTankList.h"
#include "docview/naming/NameSelectDlg.h"
#include "framework/core/Services.h"
#include "project/views/PrjCycleTrgView.h"
#include "project/views/PrjDataCompView.h"
#include "project/views/ProjectMenus.h"

namespace prjview {
namespace {

// OpenPage has to run first in a test: it fills `doc`, `frame` and `view`, and the other helpers
// go straight through `view`. Rows and columns are counted from 0 throughout.
class ProgramPageTest : public ProjectWindowFixture {
protected:
    // Reaches the page through the frame's page command and then takes whichever view became
    // active. The cast gives null if that view is of another class. An EXPECT does not end the
    // test, so callers assert the returned pointer before going on.
    template <class Page> Page* OpenPage(unsigned id)
    {
        doc = NewProject();
        EXPECT_NE(doc, nullptr);
        frame = FrameOf(doc);
        frame->OnPageCommand(id);
        auto* page = dynamic_cast<Page*>(frame->GetActiveView());
        EXPECT_NE(page, nullptr);
        view = page;
        return page;
    }
    void Select(int top, int col, int bottom, int right)
    {
        view->GetGrid()->SetSelection({top, col, bottom, right}, {top, col}, {top, col}, false);
    }
    fw::CString Shown(int row, int col)
    {
        // GetSheetText takes the column before the row, the reverse of this helper's own order.
        fw::CString text;
        view->GetSheetText(text, col, row, 1);
        return text;
    }
    bool Type(int row, int col, const char* text)
    {
        // The typed cell stays selected afterwards, so a test that next runs a command on another
        // cell has to select that cell again.
        Select(row, col, row, col);
        // SetSheetText is called directly here, so the undo record is made by hand, and before the
        // text goes in, while the cell still holds its old contents.
        view->GetGrid()->RecordUndo(view->GetGrid()->GetSheetPane(), kChangeEdit, nullptr);
        return view->GetGrid()->SetSheetText(row, col, fw::CString(text), 1);
    }
    // Asks for the edit text and drops it; the answer is whether the page gives one out at all.
    bool Editable(int row, int col)
    {
        fw::CString text;
        return view->GetSheetEditText(row, col, text);
    }

    CKIV5980Doc* doc = nullptr;
    CProjectFrame* frame = nullptr;
    CProjectBaseView* view = nullptr;
};

TEST_F(ProgramPageTest, CycleColumnsKeepTheirRanges)
{
    auto* page = OpenPage<CPrjCycleTrgView>(prjcmd::kPageCycle);
    ASSERT_NE(page, nullptr);
    fw::CString text;
    ASSERT_TRUE(page->GetColumnHeaderText(text, 1, 0, 0));
    EXPECT_EQ(text.str(), "ｽﾃｯﾌﾟ\nｻｲｸﾙ");
    ASSERT_TRUE(page->GetColumnHeaderText(text, 1, 1, 0));
    EXPECT_EQ(text.str(), "");
    ASSERT_TRUE(page->GetColumnHeaderText(text, 3, 0, 0));
    EXPECT_EQ(text.str(), "条件");
    ASSERT_TRUE(page->GetColumnHeaderText(text, 3, 1, 0));
    EXPECT_EQ(text.str(), "ﾘﾋﾟｰﾄ");
    EXPECT_TRUE(Type(0, 0, "0"));
    EXPECT_EQ(Shown(0, 0).str(), "0");
    // The expected message is registered before the typing because the prompt comes up inside
    // Type. Without it, the fixture's handler would report the prompt as a failure.
    services.prompt.ExpectText("999999999", fw::IDOK);
    // Zero is refused as a cycle count although the step column has just taken it, and the refused
    // cell stays empty.
    EXPECT_FALSE(Type(0, 1, "0"));
    EXPECT_EQ(Shown(0, 1).str(), "");
    EXPECT_TRUE(Type(0, 1, "25"));
    EXPECT_EQ(Shown(0, 1).str(), "25");
    // The page's columns run from 0 to 3, so 4 is the first index past the end and must throw, not
    // return null.
    EXPECT_THROW(page->GetColumnTank(4), fw::CInvalidArgException);
}

TEST_F(ProgramPageTest, EndlessStepHidesItsRepeatUntilGotoAgain)
{
    auto* page = OpenPage<CPrjCycleTrgView>(prjcmd::kPageCycle);
    ASSERT_NE(page, nullptr);
    // The control word in column 2 cannot be typed. The menu commands put it into the selected
    // cell.
    Select(0, 2, 0, 2);
    frame->ExecuteCommand(prjcmd::kGoto);
    EXPECT_EQ(Shown(0, 2).str(), "GOTO");
    ASSERT_TRUE(Type(0, 3, "3"));
    EXPECT_EQ(Shown(0, 3).str(), "3");
    // Typing the repeat count moved the selection to column 3; the next command needs the control
    // cell again.
    Select(0, 2, 0, 2);
    frame->ExecuteCommand(prjcmd::kEndless);
    EXPECT_EQ(Shown(0, 2).str(), "無限回");
    // The count is hidden, not erased: the 3 shows again below once the step is back to GOTO.
    EXPECT_EQ(Shown(0, 3).str(), "");
    EXPECT_FALSE(Editable(0, 3));
    EXPECT_FALSE(Editable(0, 2));
    // The page is asked for the command's state as a menu would ask. A check of 1 marks the word
    // that the selected step now has.
    fw::CCmdUI ui(prjcmd::kEndless);
    page->OnCmdMsg(ui.m_nID, fw::CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_EQ(ui.m_nCheck, 1);
    EXPECT_TRUE(ui.m_bEnabled);
    frame->ExecuteCommand(prjcmd::kGoto);
    EXPECT_EQ(Shown(0, 3).str(), "3");
    EXPECT_TRUE(Editable(0, 3));
    // Locked: the control commands are disabled and change nothing.
    doc->ToggleEditLock();
    fw::CCmdUI locked(prjcmd::kEndless);
    page->OnCmdMsg(locked.m_nID, fw::CN_UPDATE_COMMAND_UI, &locked);
    EXPECT_FALSE(locked.m_bEnabled);
    // The command is sent although it is disabled, so the cell's unchanged GOTO shows that the
    // lock also holds when the command itself arrives.
    frame->ExecuteCommand(prjcmd::kEndless);
    EXPECT_EQ(Shown(0, 2).str(), "GOTO");
}

TEST_F(ProgramPageTest, InsertedAndDeletedRowsUndoAndRedo)
{
    auto* page = OpenPage<CPrjCycleTrgView>(prjcmd::kPageCycle);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Type(0, 0, "10"));
    ASSERT_TRUE(Type(1, 0, "20"));
    ASSERT_TRUE(Type(1, 1, "5"));
    // One selected row inserts one row above it: 10, 20 in rows 0 and 1 become blank, 10, 20.
    Select(0, 0, 0, 3);
    frame->ExecuteCommand(tablecmd::kInsertRows);
    EXPECT_EQ(Shown(0, 0).str(), "");
    EXPECT_EQ(Shown(1, 0).str(), "10");
    EXPECT_EQ(Shown(2, 0).str(), "20");
    frame->ExecuteCommand(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Shown(0, 0).str(), "10");
    EXPECT_EQ(Shown(1, 0).str(), "20");
    // Deleting row 1 and undoing brings its cells back.
    Select(1, 0, 1, 3);
    frame->ExecuteCommand(tablecmd::kDeleteRows);
    EXPECT_EQ(Shown(1, 0).str(), "");
    EXPECT_EQ(Shown(1, 1).str(), "");
    frame->ExecuteCommand(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Shown(1, 0).str(), "20");
    EXPECT_EQ(Shown(1, 1).str(), "5");
    // ... and undoing that deletes the row again.
    frame->ExecuteCommand(fw::ID_EDIT_UNDO);
    EXPECT_EQ(Shown(1, 0).str(), "");
    // Insert stops fitting when the rows would push used rows off the end
    // (row 0 is used).
    Select(0, 0, 99, 0);
    EXPECT_FALSE(page->CanInsertRows());
    Select(0, 0, 98, 0);
    EXPECT_TRUE(page->CanInsertRows());
}

TEST_F(ProgramPageTest, ComparatorChannelIsTypedByNumber)
{
    auto* page = OpenPage<CPrjDataCompView>(prjcmd::kPageComparator);
    ASSERT_NE(page, nullptr);
    CDataTankObject* tank = page->GetColumnTank(0);
    ASSERT_TRUE(Type(0, 0, "12"));
    // The tank holds the channel's index from 0, one less than the typed number: 12 is stored as
    // 11.
    EXPECT_EQ(tank->GetValue(0), 11);
    const std::string shown = Shown(0, 0).str();
    // The suffix " (CH12)" is seven characters long; what stands before it is left unchecked.
    EXPECT_EQ(shown.substr(shown.size() - 7), " (CH12)") << shown;
    // The shown form is accepted back, as a paste or undo hands it in.
    ASSERT_TRUE(page->SetSheetText(1, 0, fw::CString(shown), 0));
    EXPECT_EQ(tank->GetValue(1), 11);
    // Text that is no number is refused without a prompt, and the earlier channel stays in the
    // tank.
    EXPECT_FALSE(Type(0, 0, "abc"));
    EXPECT_EQ(tank->GetValue(0), 11);
    // A number that names no channel says which numbers do.
    services.prompt.ExpectText("1 から 320", fw::IDOK);
    // 400 lies in the gap between the two ranges and 1600 lies above both. The two refusals check
    // one range of the message each.
    EXPECT_FALSE(Type(0, 0, "400"));
    services.prompt.ExpectText("501 から 1500", fw::IDOK);
    EXPECT_FALSE(Type(0, 0, "1600"));
    EXPECT_TRUE(Type(0, 0, "501"));
    // The gap is not closed up in the stored index: 501 becomes 500, not 320.
    EXPECT_EQ(tank->GetValue(0), 500);
    // Empty text is accepted and clears the channel.
    ASSERT_TRUE(Type(0, 0, ""));
    EXPECT_EQ(Shown(0, 0).str(), "");
}

TEST_F(ProgramPageTest, ComparatorChannelFromTheDataSelectionGoesIntoEverySelectedStep)
{
    auto* page = OpenPage<CPrjDataCompView>(prjcmd::kPageComparator);
    ASSERT_NE(page, nullptr);
    CDataTankObject* tank = page->GetColumnTank(0);
    ASSERT_TRUE(Type(1, 0, "3"));
    // Starts at a value that the dialog is not expected to be given, so the check for 2 also
    // proves that the handler ran. The 2 is the index of channel 3, typed into the double-clicked
    // row.
    int preset = -100;
    uiDialogs.On(CNameSelectDlg::kTemplateId, [&](fw::CDialog& d) {
        auto& dlg = dynamic_cast<CNameSelectDlg&>(d);
        preset = dlg.m_nTankIndex;
        dlg.m_nTankIndex = 4;
        d.EndDialog(fw::IDOK);
        return fw::IDOK;
    });
    // The double click falls on the first of three selected rows, and the chosen index 4 has to
    // reach rows 1 to 3.
    Select(1, 0, 3, 0);
    page->OnSheetDoubleClick(1, 0, 0, {});
    EXPECT_EQ(preset, 2);
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(tank->GetValue(row), 4) << row;
    frame->ExecuteCommand(fw::ID_EDIT_UNDO);
    EXPECT_EQ(tank->GetValue(1), 2);
    // Edit-locked: nothing opens.
    doc->ToggleEditLock();
    page->OnSheetDoubleClick(1, 0, 0, {});
    // The count is still the one dialog from the first double click.
    EXPECT_EQ(uiDialogs.Shown().size(), 1u);
}

} // namespace
} // namespace prjview

#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "grid/views/WHsetDlg.h"

namespace prjview {
namespace {

TEST_F(ProgramPageTest, ColumnWidthCommandSizesTheSelectedColumns)
{
    auto* page = OpenPage<CPrjCycleTrgView>(prjcmd::kPageCycle);
    ASSERT_NE(page, nullptr);
    // Cleared so that the modified flag checked at the end can only come from the width command.
    doc->SetModifiedFlag(false);
    CZELGridPane* sheet = page->GetGrid()->GetSheetPane();
    const int32_t before = sheet->GetColumnWidth(1);
    Select(0, 1, 0, 1);
    uiDialogs.On(CWHsetDlg::kTemplateId, [](fw::CDialog& d) {
        d.SetDlgItemText(CWHsetDlg::kIdValue, "30");
        d.OnOK();
        return fw::IDOK;
    });
    frame->ExecuteCommand(tablecmd::kColumnWidth);
    EXPECT_NE(sheet->GetColumnWidth(1), before);
    // The dialog's 30 is in millimetres, so the conversion is given 30 x 100 = 3000 hundredths.
    EXPECT_EQ(sheet->GetColumnWidth(1), CWHsetDlg::HundredthsMmToPixels(3000));
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
} // namespace prjview
