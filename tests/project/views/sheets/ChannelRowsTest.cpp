// The pages with a row per system channel: a heavier black line closes
// each control unit's rows in the sheet, and the data-trigger page labels its
// rows as the input page does.

#include "tests/project/views/ProjectWindowFixture.h"

#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "grid/model/DrawCell.h"
#include "grid/views/GridPane.h"
#include "instrument/system/BoxPropaty.h"
#include "project/views/Prj465View.h"
#include "project/views/PrjChView.h"
#include "project/views/PrjDataTrgView.h"
#include "tests/support/link/SystemTestSupport.h"

#include <string>

namespace prjview {
namespace {

class ChannelRowsTest : public ProjectWindowFixture {
protected:
    // Chooses which of the page's two cell-drawing methods Draw calls.
    enum Pane { kRowHeader, kSheet };
    // Draws one cell into an emptied log, at the same place whichever row is asked for. The cell
    // is 20 high with its top at 100, so a group starting n rows earlier must begin at 100 - 20 *
    // n, and the expected rectangles below follow from that.
    void Draw(CProjectBaseView* page, Pane pane, int col, int row)
    {
        sink.Clear();
        CZELDrawCell cell;
        cell.m_pDC = &dc;
        cell.m_nCol = col;
        cell.m_nRow = row;
        cell.m_rcCell = fw::CRect(0, 100, 60, 120);
        cell.m_rcText = cell.m_rcCell;
        if (pane == kSheet)
            page->DrawSheetCell(cell);
        else
            page->DrawRowHeaderCell(cell);
    }
    // Both fragments must stand in the same log line, which ties a shape to its colour or a text
    // to its angle. An empty second fragment is found in every line and so asks for nothing more.
    bool Logged(const std::string& a, const std::string& b = "") const
    {
        for (const std::string& line : sink.Log())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos)
                return true;
        return false;
    }

    // Declared before the device context, which takes its address on construction; members are
    // built in declaration order and destroyed in reverse.
    fw::RecordingSink sink;
    fw::CDC dc{&sink};
};

TEST_F(ChannelRowsTest, AControlUnitsLastChannelIsClosedByABlackLine)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    CProjectFrame* frame = FrameOf(doc);
    // The page command comes first because the view is then fetched as the frame's active one.
    frame->OnPageCommand(prjcmd::kPageDataTrigger);
    auto* trigger = dynamic_cast<CPrjDataTrgView*>(frame->GetActiveView());
    ASSERT_NE(trigger, nullptr);
    const CBoxPropaty* box = doc->GetBoxArray().GetBox(0);
    const int last = box->GetInputCount() - 1;
    // The test draws row last - 1 as well as row 2 of the header, so the control unit needs at
    // least three channels.
    ASSERT_GE(last, 2);

    for (CProjectBaseView* page : {static_cast<CProjectBaseView*>(ChannelPage(doc)),
                                   static_cast<CProjectBaseView*>(trigger)}) {
        SCOPED_TRACE(page->GetRuntimeClass()->name);
        Draw(page, kSheet, 1, last);
        // The cell's bottom edge is 120, and the closing line is a filled strip two units high
        // lying across it, from 119 to 121.
        EXPECT_TRUE(Logged("fill 0,119,60,121", "brush=solid #000000"));
        // Draw empties the log, so the black strip of the last row cannot be found again here.
        Draw(page, kSheet, 1, last - 1);
        EXPECT_FALSE(Logged("brush=solid #000000"));
    }
    Draw(trigger, kRowHeader, 1, 2);
    // Row 2 lies two rows below the group's start: 100 - 2 * 20 = 60. The fill begins one unit
    // inside that edge, at 61, and ends at 60 + 20 * rows, which is 380 for sixteen inputs.
    EXPECT_TRUE(Logged("fill 1,61,60," + std::to_string(60 + 20 * box->GetInputCount())))
        << "the control unit over all its rows";
    // The angle is in tenths of a degree, as font escapement is given, so 900 is a quarter turn.
    EXPECT_TRUE(Logged("\"" + box->GetName().str() + "\"", "esc=900"));
}

TEST_F(ChannelRowsTest, TheSheetDrawsTheColoursItsCellsAreGiven)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    CPrjChView* page = ChannelPage(doc);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(doc->GetBoxArray().SetChannelValue(0, 0, 1));
    // As the sheet pane draws a cell: the pane's format with the system's
    // text colour, then the page's own format of the cell.
    const auto drawn = [&](int col, int row, bool printing) {
        // A sink of its own for each call, because whether the target counts as a printer is fixed
        // when the sink is built.
        fw::RecordingSink printer(fw::kDisplayWidthPx, fw::kDisplayHeightPx, fw::kDisplayDpi, printing);
        fw::CDC target{&printer};
        CZELDrawCell cell;
        cell.m_pDC = &target;
        cell.m_nCol = col;
        cell.m_nRow = row;
        cell.m_rcCell = fw::CRect(0, 100, 60, 120);
        cell.m_rcText = cell.m_rcCell;
        cell.m_format.bSysTextColor = 1;
        // The format must be filled in before drawing, since the drawing call receives the colour
        // only through the cell. Starting from bSysTextColor = 1 shows that the page's own colour
        // wins over the system's on the screen.
        page->GetSheetCellFormat(cell.m_format, col, row);
        page->DrawSheetCell(cell);
        // Returns the first line that begins with "text "; rfind with position 0 tests the start
        // of the line only.
        for (const std::string& line : printer.Log())
            if (line.rfind("text ", 0) == 0)
                return line;
        return std::string();
    };
    EXPECT_NE(drawn(0, 0, false).find("\"SET\""), std::string::npos);
    EXPECT_NE(drawn(0, 0, false).find("#0000FF"), std::string::npos) << drawn(0, 0, false);
    EXPECT_EQ(drawn(0, 0, true).find("#0000FF"), std::string::npos) << "a printed page keeps plain text";
}

TEST_F(ChannelRowsTest, EveryUnitIsLabelledOverItsOwnRowsOnTheInputAndOutputPages)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    const CBoxPropaty* box = doc->GetBoxArray().GetBox(0);
    // Sixteen inputs make sure that rows 8 to 15, the second unit's, all exist.
    ASSERT_GE(box->GetInputCount(), 16);
    // Row 10 is the third channel of the control unit's second unit.
    Draw(ChannelPage(doc), kRowHeader, 2, 10);
    // Row 10 is two rows below row 8, so the group's top is 100 - 40 = 60 and its bottom 60 + 8 *
    // 20 = 220. Counting from the control unit's first row would put the top at -100 instead.
    EXPECT_TRUE(Logged("fill 1,61,60,220")) << "over the second unit's eight rows";

    ASSERT_GE(box->GetOutputCount(), 3);
    CZELGridSplitter* window = FrameOf(doc)->PageWindow(prjcmd::kPageOutput);
    ASSERT_NE(window, nullptr);
    auto* output = dynamic_cast<CProjectBaseView*>(window->GetPane(0, 0));
    ASSERT_NE(output, nullptr);
    // The output page's header starts with the control unit.
    Draw(output, kRowHeader, 0, 2);
    EXPECT_TRUE(Logged("fill 1,61,60," + std::to_string(60 + 20 * box->GetOutputCount())))
        << "the control unit over all its outputs";
    EXPECT_TRUE(Logged("\"" + box->GetName().str() + "\"", "esc=900"));
    Draw(output, kRowHeader, 1, 2);
    // The same rectangle as for row 10 of the input page, because row 2 too is the third row of
    // its unit.
    EXPECT_TRUE(Logged("fill 1,61,60,220")) << "the output unit over its eight rows";
    EXPECT_TRUE(Logged("esc=900"));
    Draw(output, kRowHeader, 2, 2);
    EXPECT_FALSE(Logged("esc=900")) << "channel numbers stand in their own rows";
    // The last output is taken from the box's count, so the check follows the system's size.
    Draw(output, kSheet, 4, box->GetOutputCount() - 1);
    EXPECT_TRUE(Logged("fill 0,119,60,121", "brush=solid #000000")) << "the control unit's last output";
    Draw(output, kSheet, 4, 0);
    EXPECT_FALSE(Logged("brush=solid #000000"));
}

TEST_F(ChannelRowsTest, TheDigitalPageGroupsItsElevenRowsPerUnit)
{
    // The profile is put in place before the project is created, so that the new project finds it.
    projectHost.profile = systest::Profile({systest::Types({1, 2, 7})});
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    CProjectFrame* frame = FrameOf(doc);
    frame->OnPageCommand(prjcmd::kPageDigitalIO);
    auto* page = dynamic_cast<CPrj465View*>(frame->GetActiveView());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetUnitCount(), 1);
    const std::string box = doc->GetBoxArray().GetBox(0)->GetName().str();

    // Row 3 is the fourth of the unit's eleven rows.
    Draw(page, kRowHeader, 1, 3);
    // Row 3 has three rows above it: 100 - 3 * 20 = 40 is the group's top, and 40 + 11 * 20 = 260
    // its bottom. With a single unit, the control unit and the unit cover the same rectangle,
    // hence the equal fills for columns 1 and 2.
    EXPECT_TRUE(Logged("fill 1,41,60,260")) << "the control unit over its one unit";
    EXPECT_TRUE(Logged("\"" + box + "\"", "esc=900"));
    Draw(page, kRowHeader, 2, 3);
    EXPECT_TRUE(Logged("fill 1,41,60,260", "")) << "the unit over its eleven rows";
    EXPECT_TRUE(Logged("esc=900"));
    // Rows 7-10 are the digital inputs of one channel: one number.
    Draw(page, kRowHeader, 0, 9);
    fw::CString number;
    // The expected number is asked of the page itself, so the test fixes where it is drawn and not
    // what it says.
    ASSERT_TRUE(page->GetRowHeaderText(number, 0, 9, 1));
    // Row 9 has rows 7 and 8 above it in its group and row 10 below. The cut rectangle therefore
    // runs from 100 - 2 * h to 120 + h; a height of 20 would give 60 to 140, four rows.
    const int h = page->GetGrid()->GetPane(kIndexRowHeader)->GetRowHeight(8);
    EXPECT_TRUE(Logged("\"" + number.str() + "\"",
                       "cut=0," + std::to_string(100 - 2 * h) + ",60," + std::to_string(120 + h)))
        << "over rows 7 to 10";
    Draw(page, kRowHeader, 4, 10);
    EXPECT_TRUE(Logged("fill 0,119,60,121", "brush=solid #000000")) << "the control unit's last row";
    Draw(page, kRowHeader, 4, 5);
    // Row 5 is inside the control unit, so its bottom edge at 120 gets the thin grey line instead
    // of the black strip.
    EXPECT_TRUE(Logged("line 1,120 60,120", "pen=solid 0 #808080"));
}

} // namespace
} // namespace prjview
