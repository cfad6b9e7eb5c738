// The voltage-output page: rows are the output channels after every input
// channel; channel commands assign consecutive input channels, signed
// commands the same number, all through the document.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "grid/model/DrawCell.h"
#include "grid/views/GridPane.h"
#include "grid/views/SpredView.h"
#include "project/views/PrjAmpOutView.h"

#include <string>

namespace prjview {
namespace {

// Opens the output page of a fresh project and checks its cells, its commands and the drawing of
// its corner against the measuring system. OpenPage sets the shared pointers and n, the number of
// measuring channels. Output channels follow those in the system, so page row r is channel n + r
// in the checks. Commands go through the frame and act on the range set by Select, which must
// therefore come before them.
class OutputPageTest : public ProjectWindowFixture {
protected:
    void OpenPage()
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        CProjectFrame* frame = FrameOf(doc);
        ASSERT_NE(frame, nullptr);
        frame->OnPageCommand(prjcmd::kPageOutput);
        page = dynamic_cast<CPrjAmpOutView*>(frame->GetActiveView());
        ASSERT_NE(page, nullptr);
        system = &doc->GetBoxArray();
        // Two output rows are needed to see whether numbers run on from row to row.
        ASSERT_GT(system->GetOutputCount(), 1);
        n = system->GetMeasuringCount();
    }
    void Select(int top, int left, int bottom, int right)
    {
        page->GetGrid()->SetSelection({top, left, bottom, right}, {top, left}, {top, left}, false);
    }

    CKIV5980Doc* doc = nullptr;
    CPrjAmpOutView* page = nullptr;
    CBoxArray* system = nullptr;
    int n = 0;
};

// The corner's upper row shows "測定器" once over its three columns, not
// squeezed into each narrow cell.
TEST_F(OutputPageTest, TheCornerShowsItsCaptionOnceOverItsThreeColumns)
{
    OpenPage();
    const CZELGridPane* corner = page->GetGrid()->GetPane(kIndexCorner);
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->ColumnCount(), 3);
    // Left edges of the three columns, with the right end of the last as fourth: widths of 10, 20
    // and 30 would give 0, 10, 30, 60.
    int x[4] = {0};
    for (int c = 0; c < 3; ++c)
        x[c + 1] = x[c] + corner->GetColumnWidth(c);
    // The whole upper row of the corner as left, top, right, bottom, written the way the sink logs
    // a rectangle.
    const std::string merged =
        "0,0," + std::to_string(x[3]) + "," + std::to_string(corner->GetRowHeight(0));
    // The sink logs the drawing calls as text, so they can be searched instead of comparing
    // pixels.
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(col);
        // Without this, the caption drawn for an earlier column would let the later ones pass.
        sink.Clear();
        CZELDrawCell cell;
        cell.m_pDC = &dc;
        cell.m_nCol = col;
        cell.m_nRow = 0;
        // The cell is given its own narrow rectangle, so the wide one must be worked out by the
        // grid.
        cell.m_rcCell = fw::CRect(x[col], 0, x[col + 1], corner->GetRowHeight(0));
        cell.m_rcText = cell.m_rcCell;
        page->GetGrid()->DrawTagCell(cell);
        bool over = false;
        // Text and rectangle must occur in the same log line; a caption drawn elsewhere does not
        // count.
        for (const std::string& line : sink.Log())
            over = over || (line.find("\"測定器\"") != std::string::npos && line.find(merged) != std::string::npos);
        EXPECT_TRUE(over) << "drawn over " << merged;
    }
}

TEST_F(OutputPageTest, CellsAreTheOutputChannelsSettings)
{
    OpenPage();
    EXPECT_EQ(page->RowOffset(), n);
    for (int col = 0; col < 8; ++col) {
        fw::CString expected, shown;
        // Page row 1 is the second output channel, hence n + 1.
        system->GetChannelDisplayText(CPrjAmpOutView::ColumnCode(col), n + 1, expected);
        ASSERT_TRUE(page->GetSheetText(shown, col, 1, 1));
        EXPECT_EQ(shown, expected) << col;
    }
    fw::CString text;
    EXPECT_FALSE(page->GetSheetText(text, 0, system->GetOutputCount(), 1));
    ASSERT_TRUE(page->GetColumnHeaderText(text, 6, 1, 0));
    EXPECT_EQ(text.str(), "定格出力\n(V)");
    // A column without a caption in this row still returns true, with an empty text.
    ASSERT_TRUE(page->GetColumnHeaderText(text, 4, 1, 0));
    EXPECT_EQ(text.str(), "");
}

TEST_F(OutputPageTest, InputChannelCommandsNumberTheRowsOnAndUndo)
{
    OpenPage();
    Select(0, 0, 1, 0);
    const int stops = projectHost.stops;
    // The command's distance from kChannelOff is the channel for the first selected row; the next
    // row gets the following one, so the two rows become 2 and 3.
    FrameOf(doc)->ExecuteCommand(prjcmd::kChannelOff + 2);
    EXPECT_EQ(system->GetChannelValue(n, 23), 2);
    EXPECT_EQ(system->GetChannelValue(n + 1, 23), 3);
    EXPECT_GT(projectHost.stops, stops);
    EXPECT_EQ(projectHost.stops, projectHost.restarts);
    // Subtracting channel 1 in IN2 and IN3: the same number in every row.
    Select(0, 1, 1, 2);
    // Two rows by two columns are selected, so four values change, stored under codes 44 and 45.
    // The minus sign marks the subtraction.
    FrameOf(doc)->ExecuteCommand(prjcmd::kMinusChannelFirst);
    for (int row = 0; row < 2; ++row)
        for (int code : {44, 45})
            EXPECT_EQ(system->GetChannelValue(n + row, code), -1) << row << " " << code;
    FrameOf(doc)->ExecuteCommand(fw::ID_EDIT_UNDO);
    EXPECT_NE(system->GetChannelValue(n, 44), -1);
    // While measuring nothing here is editable.
    panel.Attach(*doc, EPanelPhase::Recording);
    Select(0, 0, 1, 0);
    FrameOf(doc)->ExecuteCommand(prjcmd::kChannelOff + 5);
    // Still the 2 from the first command: the undo took back only the subtraction, and the last
    // command had no effect.
    EXPECT_EQ(system->GetChannelValue(n, 23), 2);
}

TEST_F(OutputPageTest, TypedSensitivityReachesTheOutputChannel)
{
    OpenPage();
    Select(0, 5, 0, 5);
    // Recorded before the text is set, so that Undo has the old sensitivity to return to.
    page->GetGrid()->RecordUndo(page->GetGrid()->GetSheetPane(), kChangeEdit, nullptr);
    ASSERT_TRUE(page->GetGrid()->SetSheetText(0, 5, "2000", 1));
    // Column 5 is stored under code 47, and row 0 is channel n.
    EXPECT_DOUBLE_EQ(system->GetChannelValue(n, 47), 2000);
    page->Undo();
    EXPECT_NE(system->GetChannelValue(n, 47), 2000);
}

} // namespace
} // namespace prjview
