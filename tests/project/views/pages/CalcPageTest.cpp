// The calculated-channel page: formulas filled down with their channel
// references renumbered, naming, the function picker, on/off and format
// commands, and insertion and deletion undone through the document.

#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "framework/ui/Controls.h"
#include "grid/views/GridPane.h"
#include "project/views/FuncDlg.h"
#include "project/views/pages/PrjExChView.h"
#include "docview/naming/NameSetDlg.h"
#include "tests/support/ui/DialogFixture.h"

namespace prjview {
namespace {

// Tests call Open first, since page is null until then. Set writes a cell through the document,
// Select and Run act through the grid and the frame, and Cell and Formula read the result back
// from the page. Mind the argument order: Set takes the row first, Cell the column first.
class CalcPageTest : public ProjectWindowFixture {
protected:
    void Open()
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        FrameOf(doc)->OnPageCommand(prjcmd::kPageCalc);
        page = dynamic_cast<CPrjExChView*>(FrameOf(doc)->GetActiveView());
        ASSERT_NE(page, nullptr);
    }
    void Select(int top, int left, int bottom, int right)
    {
        // The top left cell is passed for both single-cell arguments, so the selection starts from
        // there.
        page->GetGrid()->SetSelection({top, left, bottom, right}, {top, left}, {top, left}, false);
    }
    void Set(int row, int col, const std::string& text)
    {
        ASSERT_TRUE(doc->SetCalcChannelText(col, row, fw::CString(text), nullptr)) << row << "," << col;
    }
    std::string Cell(int col, int row)
    {
        fw::CString text;
        page->GetSheetText(text, col, row, 1);
        return text.str();
    }
    std::string Formula(int row)
    {
        fw::CString text;
        // Reads the text offered for editing, not the displayed one, because the sheet puts an
        // error message in front of a formula that does not compile.
        page->GetSheetEditText(row, CPrjExChView::kColFunction, text);
        return text.str();
    }
    void Run(unsigned id) { FrameOf(doc)->ExecuteCommand(id); }
    bool Enabled(unsigned id)
    {
        fw::CCmdUI ui(id);
        page->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }

    CKIV5980Doc* doc = nullptr;
    CPrjExChView* page = nullptr;
};

TEST_F(CalcPageTest, FillDownRenumbersChannelAndNumberReferences)
{
    Open();
    Set(0, 0, "合計");
    Set(0, 1, "CH(1)+NO(1)");
    Set(0, 5, "10");
    // The first selected row is the source and the two below are filled. References grow by the
    // distance from it, so CH(1) becomes CH(2) in row 1 and CH(3) in row 2, while the name is
    // copied as it is.
    Select(0, 0, 2, 5);
    Run(tablecmd::kFillDown);
    // Filled formulas read back with a leading equals sign, unlike one set directly, such as CH1*2
    // in the deletion test.
    EXPECT_EQ(Formula(1), "=CH(2)+NO(2)");
    EXPECT_EQ(Formula(2), "=CH(3)+NO(3)");
    EXPECT_EQ(Cell(0, 2), "合計");
    // Compared with the source cell instead of a literal, so the check does not depend on how the
    // number is formatted.
    EXPECT_EQ(Cell(5, 1), Cell(5, 0));
    // A single Undo takes back the whole filled block, formulas and names alike.
    page->Undo();
    EXPECT_EQ(Formula(1), "");
    EXPECT_EQ(Cell(0, 2), "");
}

TEST_F(CalcPageTest, DeletionUndoneRestoresRowsAndUndoneAgainDeletesThem)
{
    Open();
    Set(0, 0, "A");
    Set(1, 0, "B");
    Set(1, 1, "CH1*2");
    Set(2, 0, "C");
    // Deleting needs the selection to span every column, from 0 to kColumns - 1.
    Select(1, 0, 1, CPrjExChView::kColumns - 1);
    ASSERT_TRUE(Enabled(tablecmd::kDeleteRows));
    Run(tablecmd::kDeleteRows);
    EXPECT_EQ(Cell(0, 1), "C");
    page->Undo();
    EXPECT_EQ(Cell(0, 1), "B");
    EXPECT_EQ(Formula(1), "CH1*2");
    EXPECT_EQ(Cell(0, 2), "C");
    // Undo swaps the two states, so calling it again repeats the deletion and C moves back up to
    // row 1.
    page->Undo();
    EXPECT_EQ(Cell(0, 1), "C");
    // Part of a row cannot be deleted.
    Select(0, 0, 0, 3);
    EXPECT_FALSE(Enabled(tablecmd::kDeleteRows));
}

TEST_F(CalcPageTest, InsertionKeepsRoomForTheLastRow)
{
    Open();
    // Index 998 is the 999th row. Inserting one row moves it to index 999, as checked below. The
    // command inserts as many rows as are selected, so a selection of two is refused.
    Set(998, 0, "last");
    Select(0, 0, 0, CPrjExChView::kColumns - 1);
    EXPECT_TRUE(Enabled(tablecmd::kInsertRows)) << "999 rows in use, one more fits";
    Select(0, 0, 1, CPrjExChView::kColumns - 1);
    EXPECT_FALSE(Enabled(tablecmd::kInsertRows));
    Select(0, 0, 0, CPrjExChView::kColumns - 1);
    Run(tablecmd::kInsertRows);
    EXPECT_EQ(Cell(0, 999), "last");
    page->Undo();
    EXPECT_EQ(Cell(0, 998), "last");
}

TEST_F(CalcPageTest, WhileMeasuringFormulasAndRowsAreFixedButNamesAreNot)
{
    Open();
    panel.Attach(*doc, EPanelPhase::Recording);
    fw::CString text;
    // A false result means that the cell refuses to be edited. The format column is refused as
    // well, while the name and kColUpper cells still open.
    EXPECT_FALSE(page->GetSheetEditText(0, CPrjExChView::kColFunction, text));
    EXPECT_TRUE(page->GetSheetEditText(0, CPrjExChView::kColName, text));
    EXPECT_TRUE(page->GetSheetEditText(0, CPrjExChView::kColUpper, text));
    Select(0, 0, 0, CPrjExChView::kColumns - 1);
    EXPECT_FALSE(Enabled(tablecmd::kInsertRows));
    EXPECT_FALSE(Enabled(tablecmd::kDeleteRows));
    EXPECT_FALSE(page->CanEditCell(0, 1));
    EXPECT_TRUE(page->CanEditCell(2, 6));
    EXPECT_FALSE(page->GetSheetEditText(0, CPrjExChView::kColFormat, text));
}

TEST_F(CalcPageTest, DoubleClickOnOnFollowsTheCurrentCellForEverySelectedRow)
{
    Open();
    // Row 1 is left at its default, OFF, so the selection is mixed. The double-click turns the
    // current cell from ON to OFF and gives that value to all three rows. Toggling each row by
    // itself would have turned row 1 ON.
    Set(0, 4, "ON");
    Set(2, 4, "ON");
    page->GetGrid()->SetSelection({0, 4, 2, 4}, {0, 4}, {0, 4}, false);
    page->OnSheetDoubleClick(0, 4, 0, fw::CPoint());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Cell(4, row), "OFF") << row;
    page->Undo();
    EXPECT_EQ(Cell(4, 1), "OFF");
    EXPECT_EQ(Cell(4, 2), "ON");
    Run(prjcmd::kOn);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Cell(4, row), "ON") << row;
    fw::CCmdUI ui(prjcmd::kOn);
    page->OnCmdMsg(ui.m_nID, fw::CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_EQ(ui.m_nCheck, 1);
}

TEST_F(CalcPageTest, NamingAndFunctionPasteFillTheSelectedRows)
{
    Open();
    // Covers the name and the formula column over three rows, so both commands below can use the
    // same selection.
    Select(0, 0, 2, 1);
    uiDialogs.On(CNameSetDlg::kTemplateId, [](fw::CDialog& d) {
        d.GetDlgItemAs<fw::CComboBox>(CNameSetDlg::kIdMode)->UserSelect(CNameSetParam::kModeSerial);
        // Prefix K and start number 1 give K1, K2 and K3 down the three rows.
        d.SetDlgItemText(CNameSetDlg::kIdLeading, "K");
        d.SetDlgItemText(CNameSetDlg::kIdStartNumber, "1");
        appuitest::Click(d, fw::IDOK);
        return -1;
    });
    Run(prjcmd::kNames);
    EXPECT_EQ(Cell(0, 0), "K1");
    EXPECT_EQ(Cell(0, 2), "K3");
    uiDialogs.On(CFuncDlg::kTemplateId, [](fw::CDialog& d) {
        // Picks the third list entry. It is pasted with empty brackets, which is why the cell
        // shows an error afterwards.
        d.GetDlgItemAs<fw::CListBox>(CFuncDlg::kIdList)->UserSelect(2);
        d.OnOK();
        return fw::IDOK;
    });
    ASSERT_TRUE(Enabled(prjcmd::kFunctionPaste));
    Run(prjcmd::kFunctionPaste);
    EXPECT_EQ(Formula(0), "SQRT()");
    EXPECT_EQ(Formula(2), "SQRT()");
    // A formula that does not compile shows its error in front.
    EXPECT_EQ(Cell(1, 1).rfind("Error", 0), 0u) << Cell(1, 1);
    // The displayed text is the error, then a colon, then the formula itself.
    EXPECT_NE(Cell(1, 1).find(":SQRT()"), std::string::npos) << Cell(1, 1);
}

TEST_F(CalcPageTest, UnitAndFormatCommandsSetTheirColumnOverTheSelection)
{
    Open();
    // Column 2 takes the unit and column 3 the format, so each command finds its column in the
    // selection and leaves the other alone.
    Select(0, 2, 1, 3);
    Run(tablecmd::kFirstUnit + 1);
    EXPECT_FALSE(Cell(2, 0).empty());
    EXPECT_EQ(Cell(2, 0), Cell(2, 1));
    Run(32800);
    EXPECT_EQ(Cell(3, 0), Cell(3, 1));
    EXPECT_FALSE(Cell(3, 0).empty());
    // Without column 2 in the selection the unit command has nothing to set and is disabled.
    Select(0, 5, 1, 6);
    EXPECT_FALSE(Enabled(tablecmd::kFirstUnit + 1));
}

} // namespace
} // namespace prjview
