// The project's data list: columns are the used channel tanks, edits go
// into the tanks and renew the column's statistics, a transfer of recorded
// data blanks the page until it ends, and the text export cuts the sheet
// into block files named from the chosen file name.

#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "common/resources/UpdateHintIds.h"
#include "common/tank/DataTankList.h"
#include "common/tank/UseTankList.h"
#include "data/model/TextConvParam.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StandardCommands.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "project/views/DataTextOptions.h"
#include "project/views/PrjChDataView.h"

#include <filesystem>
#include <memory>

namespace prjview {
namespace {

namespace fs = std::filesystem;

// Drives the data list page of a fresh project through its grid, its view calls and the frame's
// commands, then reads the results back from the column tanks, the header texts or the exported
// files. The fixture's pointers are null until OpenPage has run, so each page test starts with it.
// Fill then puts known numbers into the tanks, and Select places the range that the commands work
// on. The export names are tested without a window, since they come from static functions. For the
// full export a prepared options sheet and a queued save answer take the place of the user.
class DataListPageTest : public ProjectWindowFixture {
protected:
    // Returns void because the ASSERT macros leave the function with a bare return.
    void OpenPage()
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        frame = FrameOf(doc);
        // The page command has to come before the view is fetched: the cast gives null when the
        // active view is of another class.
        frame->OnPageCommand(prjcmd::kPageDataList);
        page = dynamic_cast<CPrjChDataView*>(frame->GetActiveView());
        ASSERT_NE(page, nullptr);
        // Tests here edit column 1 as well as column 0, so two columns are the least that will do.
        ASSERT_GT(doc->GetUseTanks().GetSize(), 1);
    }
    // `count` values 1, 2, 3, ... in the first `cols` columns.
    void Fill(int cols, int count)
    {
        for (int c = 0; c < cols; ++c) {
            CDataTankObject* tank = page->GetColumnTank(c);
            ASSERT_TRUE(tank->SetSize(count, true));
            // Row i of column c gets i + 1 + 10 * c, so column 1 starts 11, 12, 13 and a value
            // tells which cell it came from.
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(tank->SetValue(i, i + 1 + 10 * c));
        }
        // The values went straight into the tanks and not through the grid, so the page has to be
        // told to recalculate.
        page->RecalcScale(0, cols);
    }
    void Select(int top, int col, int bottom, int right)
    {
        // The range is given as top, left, bottom, right; the two cells after it are both the top
        // left corner of the range.
        page->GetGrid()->SetSelection({top, col, bottom, right}, {top, col}, {top, col}, false);
    }
    fw::CString Header(int col, int row)
    {
        fw::CString text;
        // The page takes the column before the row in its text calls, while the grid's
        // SetSheetText takes the row first.
        page->GetColumnHeaderText(text, col, row, 1);
        return text;
    }

    CKIV5980Doc* doc = nullptr;
    CProjectFrame* frame = nullptr;
    CPrjChDataView* page = nullptr;
};

TEST_F(DataListPageTest, WithoutMeasuredDataSelectAllTakesRowZero)
{
    OpenPage();
    // With no data the last used row is 0 and not -1, so a range built from it still holds one
    // row.
    EXPECT_EQ(page->GetLastUsedRow(0, -1), 0);
    frame->ExecuteCommand(fw::ID_EDIT_SELECT_ALL);
    const CCellRange sel = page->GetGrid()->GetSelection();
    EXPECT_EQ(sel.top, 0);
    EXPECT_EQ(sel.bottom, 0);
    fw::CString text;
    ASSERT_TRUE(page->GetTagText(text, 0, 3, 0));
    EXPECT_EQ(text.str(), "最小値");
    EXPECT_FALSE(page->CanInsertRows());
    EXPECT_FALSE(page->CanDeleteRows());
}

TEST_F(DataListPageTest, EditedValueRenewsTheColumnsStatistics)
{
    OpenPage();
    // Four values per column: column 1 now holds 11, 12, 13, 14 and its last used row is index 3.
    Fill(2, 4);
    EXPECT_EQ(page->GetLastUsedRow(0, -1), 3);
    EXPECT_EQ(page->GetLastUsedRow(0, 700), 3);
    // Kept as a copy, because the header is compared again after the edit.
    const fw::CString before = Header(1, 2);
    Select(2, 1, 2, 1);
    // The undo step must be recorded before the text is set, otherwise the old value 13 is no
    // longer there to be restored.
    page->GetGrid()->RecordUndo(page->GetGrid()->GetSheetPane(), kChangeEdit, nullptr);
    ASSERT_TRUE(page->GetGrid()->SetSheetText(2, 1, "100", 1));
    // No editor window was opened, so the test itself makes the call that follows the end of an
    // edit before it looks at the statistics.
    page->OnEditorClosed();
    EXPECT_DOUBLE_EQ(page->GetColumnTank(1)->GetMax(), 100);
    // 13 has become 100, so the sum is 137 and the average 34.25.
    EXPECT_DOUBLE_EQ(page->GetColumnTank(1)->GetAverage(), (11 + 12 + 100 + 14) / 4.0);
    EXPECT_NE(Header(1, 2), before);
    // Undo must bring back the statistics along with the value: the maximum falls from 100 to 14,
    // the largest of the old numbers.
    frame->ExecuteCommand(fw::ID_EDIT_UNDO);
    EXPECT_DOUBLE_EQ(page->GetColumnTank(1)->GetValue(2), 13);
    EXPECT_DOUBLE_EQ(page->GetColumnTank(1)->GetMax(), 14);
    // While measuring nothing is edited.
    panel.Attach(*doc, EPanelPhase::Recording);
    fw::CString text;
    EXPECT_FALSE(page->GetSheetEditText(0, 0, text));
    fw::CCmdUI ui(fw::ID_EDIT_CLEAR);
    // The page answers an update request by writing into ui; the command itself is not carried
    // out.
    page->OnCmdMsg(ui.m_nID, fw::CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_FALSE(ui.m_bEnabled);
}

TEST_F(DataListPageTest, TypedLowerCaseEStartsNoEditor)
{
    OpenPage();
    Fill(1, 2);
    Select(0, 0, 0, 0);
    CZELGridPane* sheet = page->GetGrid()->GetSheetPane();
    // The last two arguments are the typed character and the key. The key is 'E' in both calls, so
    // the character alone makes the difference.
    std::unique_ptr<CZELGridRichWnd> lower(page->CreateCellEditorForKey(sheet, {0, 0, 50, 20}, "", 'e', 'E'));
    EXPECT_EQ(lower, nullptr);
    std::unique_ptr<CZELGridRichWnd> upper(page->CreateCellEditorForKey(sheet, {0, 0, 50, 20}, "", 'E', 'E'));
    ASSERT_NE(dynamic_cast<CZELDegitEditWnd*>(upper.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CZELDegitEditWnd*>(upper.get())->GetAllowedChars().str(), "+-.E");
    upper.reset();
    // An editor opened without a typed character accepts both cases of the exponent letter, unlike
    // the one started by a key.
    std::unique_ptr<CZELGridRichWnd> clicked(page->CreateCellEditor(sheet, {0, 0, 50, 20}, "", {}));
    ASSERT_NE(dynamic_cast<CZELDegitEditWnd*>(clicked.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CZELDegitEditWnd*>(clicked.get())->GetAllowedChars().str(), "+-.eE");
}

TEST_F(DataListPageTest, TransferBlanksThePageAndRepaintsOnceAfter)
{
    OpenPage();
    Fill(1, 2);
    // The tank still holds 1 and 2 here; the hint alone makes the cell and header texts empty.
    page->OnUpdate(nullptr, kHintTransferBegins, nullptr);
    fw::CString text;
    page->GetSheetText(text, 0, 0, 1);
    EXPECT_EQ(text.str(), "");
    EXPECT_EQ(Header(0, 0).str(), "");
    EXPECT_TRUE(page->IsRepaintPending());
    // Row numbers do not depend on the recorded data and stay readable during the transfer: row
    // index 1 shows 2.
    ASSERT_TRUE(page->GetRowHeaderText(text, 0, 1, 1));
    EXPECT_EQ(text.str(), "2");
    // The end of the transfer lifts the suspension and also settles the repaint that was held
    // back, so both flags must be clear.
    page->OnUpdate(nullptr, kHintTransferEnds, nullptr);
    EXPECT_FALSE(page->IsSuspended());
    EXPECT_FALSE(page->IsRepaintPending());
    page->GetSheetText(text, 0, 0, 1);
    EXPECT_FALSE(text.IsEmpty());
}

TEST(DataListNames, OnlyTheFileNamesOwnExtensionIsReplaced)
{
    // A known extension is swapped for .KIVD in the base name, and the block name then swaps that
    // for the block numbers and the format's extension. A base without .KIVD just gets them
    // appended, as in run.Csv_1_2.TXT.
    struct Case {
        const char* name;
        const char* path;
        int32_t format;
        const char* base;
        const char* block;
    } cases[] = {
        {"csv", "/d/run.csv", tTextConvParam::kCsv, "/d/run.KIVD", "/d/run_1_2.CSV"},
        {"upper txt", "/d/run.TXT", tTextConvParam::kTxt, "/d/run.KIVD", "/d/run_1_2.TXT"},
        {"folder that looks like one", "/d.csv/run.hed", tTextConvParam::kHed, "/d.csv/run.KIVD", "/d.csv/run_1_2.HED"},
        {"inner part kept", "/d/a.csv.txt", tTextConvParam::kTxt, "/d/a.csv.KIVD", "/d/a.csv_1_2.TXT"},
        {"mixed case not recognised", "/d/run.Csv", tTextConvParam::kTxt, "/d/run.Csv", "/d/run.Csv_1_2.TXT"},
        {"no extension", "/d/run", tTextConvParam::kTxt, "/d/run", "/d/run_1_2.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The format is passed in and out: a name without a known extension leaves it as it was,
        // which is why the last two cases expect text.
        int32_t format = tTextConvParam::kTxt;
        const fw::CString base = CPrjChDataView::TakeExportName(fw::CString(c.path), format);
        EXPECT_EQ(base.str(), c.base);
        EXPECT_EQ(format, c.format);
        // Block indexes count from zero and the names from one, so 0 and 1 give _1_2.
        EXPECT_EQ(CPrjChDataView::BlockFileName(base, format, 0, 1).str(), c.block);
    }
}

class ChoosingSheet : public IDataListTextSheet {
public:
    bool Run(tTextConvParam& options, const CCellRange&, CKIV5980Doc&, fw::CWnd*) override
    {
        // Hands over the prepared settings as if the user had entered them; returning true lets
        // the export go on.
        options = chosen;
        return true;
    }
    tTextConvParam chosen;
};

TEST_F(DataListPageTest, SplitExportWritesOneFilePerColumnAndRowBlock)
{
    OpenPage();
    const int cols = page->GetGrid()->GetSheetPane()->ColumnCount();
    // With three or more columns the limit of cols - 1 still leaves at least two in the first
    // block.
    ASSERT_GE(cols, 3);
    Fill(cols, 5);
    // Fill changes the tanks without telling the document's views; after this notice the sheet has
    // the five rows that the next line demands.
    doc->NotifyColumnsChanged(nullptr, 0, cols - 1, 0x20, false);
    ASSERT_EQ(page->GetGrid()->GetSheetPane()->RowCount(), 5);
    ChoosingSheet sheet;
    sheet.chosen.page = tTextConvParam::kPageList;
    // One column less than the sheet has, and four of its five rows, so both directions split in
    // two and four files result.
    sheet.chosen.columnLimit = cols - 1;
    sheet.chosen.rowLimit = 4;
    sheet.chosen.bTitle = false;
    // The sheet is declared first and so outlives the installation, which ends with this scope.
    fw::ScopedInstall<IDataListTextSheet> install(sheet);
    // The answer has to be waiting before the command runs, because the save dialog is asked
    // within it.
    dialogs.AnswerSave(fw::CString(PathOf("out.csv")));
    frame->ExecuteCommand(tablecmd::kTextSave);
    for (const char* name : {"out_1_1.CSV", "out_1_2.CSV", "out_2_1.CSV", "out_2_2.CSV"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    // The chosen name serves only as the pattern for the block names and is not written itself.
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
    // Block (2, 2): the last column, the last row.
    const std::string text = ReadAll(PathOf("out_2_2.CSV"));
    // The fifth value of the last column; with four columns it is 5 + 30 = 35.
    const std::string last = std::to_string(5 + 10 * (cols - 1));
    // A line starting with 5 shows that rows keep their number in the whole sheet instead of
    // counting from 1 in each block.
    EXPECT_NE(text.find("\n5,"), std::string::npos) << text;
    EXPECT_NE(text.find("," + last + "\r\n"), std::string::npos) << text;
    // 1 is the first value of the first column; a line ending in it would mean that data of
    // another block got in.
    EXPECT_EQ(text.find(",1\r\n"), std::string::npos) << text;
    // The test sets no format itself; after the save the shared settings hold CSV, in keeping with
    // the chosen name.
    EXPECT_EQ(AppTextConvParam().format, tTextConvParam::kCsv);
}

} // namespace
} // namespace prjview
