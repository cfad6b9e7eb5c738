// The measurement-history page: its columns come from the history, empty
// values stay empty, and its commands work on the selected steps only.

#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/pages/HistoryPageFixture.h"

#include "project/views/pages/PrjHistoryView.h"
#include "tests/support/ui/CutTexts.h"

namespace prjview {
namespace {

class HistoryPageTest : public HistoryPageFixture {
protected:
    void Open(int steps, const std::vector<std::string>& files)
    {
        MakeHistory(steps, files);
        page = Show<CPrjHistoryView>(prjcmd::kPageHistory);
        ASSERT_NE(page, nullptr);
    }
    // Takes the column first, then the row, in the order GetSheetText has them. The text starts
    // out empty, so a cell for which the page writes nothing reads as "".
    std::string Cell(int col, int row)
    {
        fw::CString text;
        page->GetSheetText(text, col, row, 1);
        return text.str();
    }
    CPrjHistoryView* page = nullptr;
};

TEST_F(HistoryPageTest, RowsShowTheStepsAndLeaveNoValuesEmpty)
{
    Open(3, {"D1", "", "D3"});
    fw::CString text;
    ASSERT_TRUE(page->GetTagText(text, 0, 0, 1));
    EXPECT_EQ(text.str(), "ステップ");
    ASSERT_TRUE(page->GetColumnHeaderText(text, 0, 0, 1));
    EXPECT_EQ(text.str(), "ファイル名");
    ASSERT_TRUE(page->GetColumnHeaderText(text, 2, 0, 1));
    EXPECT_EQ(text.str(), "計測日時");
    ASSERT_TRUE(page->GetColumnHeaderText(text, 7, 0, 1));
    EXPECT_EQ(text.str(), "サイクル数");

    // `row` is the step's index. Step 1 has no data file, duration or unit, step 0 has the cycle
    // count -1, and row 3 lies one past the last step; these cells must all read empty. A cycle
    // count of 1234.4 shows without its fraction.
    struct Row {
        const char* what;
        int col, row;
        const char* expected;
    } rows[] = {
        {"data file", 0, 0, "D1"},
        {"no data file", 0, 1, ""},
        {"card file", 1, 2, "CF2"},
        {"time", 2, 2, "2024/05/03 10:20:30"},
        {"title", 4, 0, "試験1"},
        {"duration", 5, 0, "2.5"},
        {"duration unset", 5, 1, ""},
        {"unit", 6, 0, "秒間"},
        {"unit unset", 6, 1, ""},
        {"no cycle count", 7, 0, ""},
        {"cycle count", 7, 2, "1234"},
        {"past the last step", 0, 3, ""},
    };
    // EXPECT keeps the loop going after a mismatch, and `what` names the row that failed.
    for (const Row& r : rows)
        EXPECT_EQ(Cell(r.col, r.row), r.expected) << r.what;
    EXPECT_FALSE(page->CanEditCell(0, 7));
}

// Each header and each step's texts show whole in their cells, the step
// time with its century and its seconds.
TEST_F(HistoryPageTest, TheHeadersAndTheStepTimesShowWhole)
{
    Open(3, {"D1", "", "D3"});
    uitest::ExpectPanesWhole(*page->GetGrid(), {kIndexColumnHeader, kIndexSheet});
}

TEST_F(HistoryPageTest, DeleteNeedsWholeRowsWithAnUnsavedStep)
{
    Open(3, {"D1", "", "D3"});
    const int lastCol = page->GetGrid()->GetSheetPane()->ColumnCount() - 1;
    // One column short of the last: the rows count as partly selected although step 1, which has
    // no data file, is among them.
    Select(page, 0, 0, 1, lastCol - 1);
    EXPECT_FALSE(Enabled(page, tablecmd::kDeleteRows)) << "part of the rows";
    Select(page, 2, 0, 2, lastCol);
    EXPECT_FALSE(Enabled(page, tablecmd::kDeleteRows)) << "every step saved";
    // Steps 0 and 2 have data files, but step 1 does not, and one such step in the selection is
    // enough to enable the command.
    Select(page, 0, 0, 2, lastCol);
    EXPECT_TRUE(Enabled(page, tablecmd::kDeleteRows));

    // Each answer must be queued before the command that asks. After No the history still ends at
    // index 2 and the selection stands, so the second command runs without selecting again. After
    // Yes only step 1 goes, the last index drops to 1 and D3 moves up into row 1.
    services.prompt.Expect(520, fw::IDNO);
    FrameOf(doc)->ExecuteCommand(tablecmd::kDeleteRows);
    EXPECT_EQ(doc->GetHistory().GetLastIndex(), 2);
    services.prompt.Expect(520, fw::IDYES);
    FrameOf(doc)->ExecuteCommand(tablecmd::kDeleteRows);
    ASSERT_EQ(doc->GetHistory().GetLastIndex(), 1);
    EXPECT_EQ(Cell(0, 1), "D3");
}

TEST_F(HistoryPageTest, ConversionSkipsStepsWithoutDataAndStopsAtTheLastStep)
{
    Open(3, {"D1", "", "D3"});
    // Rows 5 to 9 all lie past the last step, index 2, so there is nothing to convert.
    Select(page, 5, 0, 9, 0);
    EXPECT_FALSE(Enabled(page, prjcmd::kConvertDataFiles));
    // This range also runs past the end, but it covers steps 0 to 2, so the command is enabled and
    // must stop at the last step.
    Select(page, 0, 0, 40, 0);
    EXPECT_TRUE(Enabled(page, prjcmd::kConvertDataFiles));
    FrameOf(doc)->ExecuteCommand(prjcmd::kConvertDataFiles);
    EXPECT_EQ(fake.proposed, doc->GetDataFolder().str());
    const std::string folder = doc->GetDataFolder().str();
    EXPECT_EQ(fake.converted, (std::vector<std::string>{folder + "/D1/D1.kivd", folder + "/D3/D3.kivd"}));
    fake.converted.clear();
    // Refusing the options must end the command before its first file. The list was cleared above,
    // so it shows the second run alone.
    fake.accept = false;
    FrameOf(doc)->ExecuteCommand(prjcmd::kConvertDataFiles);
    EXPECT_TRUE(fake.converted.empty());
}

TEST_F(HistoryPageTest, AnEmptyHistoryDisablesTheDataFileCommands)
{
    Open(0, {});
    Select(page, 0, 0, 0, 0);
    EXPECT_FALSE(Enabled(page, prjcmd::kConvertDataFiles));
    EXPECT_FALSE(Enabled(page, prjcmd::kShowDataFile));
    EXPECT_FALSE(Enabled(page, prjcmd::kRenameDataFile));
    // With no steps there is no used row, which reads as -1 and not as row 0.
    EXPECT_EQ(page->GetLastUsedRow(0, -1), -1);
}

} // namespace
} // namespace prjview

namespace prjview {
namespace {

TEST_F(HistoryPageTest, PrintingCoversThePagesOwnColumns)
{
    Open(3, {"D1", "", "D3"});
    AddChannel(0, "A", "V");
    AddChannel(1, "B", "V");
    AddChannel(2, "C", "V");
    // Nine channel columns in the history, but this page has its own few.
    EXPECT_EQ(page->PrintLastColumn(), page->GetGrid()->GetSheetPane()->ColumnCount() - 1);
    // Nine channel columns alone would put the last index at 8, so a smaller index shows that they
    // are not counted.
    EXPECT_LT(page->PrintLastColumn(), 8);
}

} // namespace
} // namespace prjview
