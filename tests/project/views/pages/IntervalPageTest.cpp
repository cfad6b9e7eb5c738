// The interval-measurement page: date, time and interval typed in parts
// with their ranges, the control word by menu, and rows inserted or
// deleted across the whole program so every step stays together.

#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "grid/views/GridPane.h"
#include "project/views/pages/PrjIntervalView.h"

namespace prjview {
namespace {

class IntervalPageTest : public ProjectWindowFixture {
protected:
    void Open()
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        FrameOf(doc)->OnPageCommand(prjcmd::kPageInterval);
        page = dynamic_cast<CPrjIntervalView*>(FrameOf(doc)->GetActiveView());
        ASSERT_NE(page, nullptr);
    }
    void Select(int top, int left, int bottom, int right)
    {
        page->GetGrid()->SetSelection({top, left, bottom, right}, {top, left}, {top, left}, false);
    }
    // Returns whether the page accepted the text. SetSheetText takes the row before the column,
    // while GetSheetText in Cell takes the column first.
    bool Type(int row, int col, const std::string& text)
    {
        return page->SetSheetText(row, col, fw::CString(text), 1);
    }
    std::string Cell(int row, int col)
    {
        fw::CString text;
        page->GetSheetText(text, col, row, 1);
        return text.str();
    }
    // Joins a step's cells with "|" so that a whole row compares as one string. Empty cells keep
    // their place: a blank row of eleven columns is ten bars.
    std::string Row(int row)
    {
        std::string out;
        for (int col = 0; col < CPrjIntervalView::kColumns; ++col)
            out += (col ? "|" : "") + Cell(row, col);
        return out;
    }
    void Run(unsigned id) { FrameOf(doc)->ExecuteCommand(id); }

    CKIV5980Doc* doc = nullptr;
    CPrjIntervalView* page = nullptr;
};

TEST_F(IntervalPageTest, PartsAreCheckedAndKeepTheOtherParts)
{
    Open();
    // The cases run in order on row 0 and build on each other. Day 31 is refused because the case
    // before it set the month to April, and 30 then passes. A refused text must leave the cell
    // alone, so hour 24 leaves 13 in place and 1001 leaves 1000.
    struct Case {
        const char* what;
        int col;
        const char* text;
        bool accepted;
    } cases[] = {
        {"year before 2001", 0, "2000", false},
        {"year", 0, "2025", true},
        {"month", 1, "4", true},
        {"day past a 30-day month", 2, "31", false},
        {"day", 2, "30", true},
        {"hour", 3, "13", true},
        {"hour out of range", 3, "24", false},
        {"second", 5, "5", true},
        {"not a number", 4, "x", false},
        {"interval hours", 6, "1000", true},
        {"interval hours too many", 6, "1001", false},
        {"interval minutes zero", 7, "0", false},
        {"interval minutes", 7, "59", true},
        {"interval seconds cleared", 8, "", true},
        {"control is chosen, not typed", 9, "GOTO", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Type(0, c.col, c.text), c.accepted) << c.what;
    // The minute, column 4, reads 0 though its only input, "x", was refused, while the cleared
    // interval seconds read empty.
    EXPECT_EQ(Row(0), "2025|4|30|13|0|5|1000|59||GOTO|");
    // Sheet columns and list columns are numbered apart: sheet column 4 belongs to list column 1,
    // and column 10 to list column 6.
    EXPECT_EQ(page->ListColumn(4), 1);
    EXPECT_EQ(page->ListColumn(10), 6);
}

TEST_F(IntervalPageTest, RepeatIsHiddenAndLockedForEndlessSteps)
{
    Open();
    // Selects the control cells of steps 0 and 1, and the selection stays for both menu commands
    // below.
    Select(0, 9, 1, 9);
    Run(prjcmd::kEndless);
    fw::CString text;
    EXPECT_FALSE(page->GetSheetEditText(0, CPrjIntervalView::kColRepeat, text));
    EXPECT_FALSE(page->GetSheetEditText(0, CPrjIntervalView::kColControl, text));
    Run(prjcmd::kRepeat);
    EXPECT_TRUE(Type(1, 10, "3"));
    EXPECT_EQ(Cell(1, 10), "3");
    EXPECT_EQ(Cell(1, 9), "繰り返し");
    // One Undo must take step 1 back past both the typed 3 and the change to repeat, to endless
    // with a blank count.
    page->Undo();
    EXPECT_EQ(Cell(1, 9), "無限回");
    EXPECT_EQ(Cell(1, 10), "");
}

TEST_F(IntervalPageTest, DeletingWithOnlyTheTimeSelectedRemovesWholeSteps)
{
    Open();
    // Day, hour and interval minutes differ from step to step (step 1 has day 2, hour 11 and 2
    // minutes), so a row put together from two steps would show.
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(Type(row, 0, "2025"));
        ASSERT_TRUE(Type(row, 1, "1"));
        ASSERT_TRUE(Type(row, 2, std::to_string(row + 1)));
        ASSERT_TRUE(Type(row, 3, std::to_string(row + 10)));
        ASSERT_TRUE(Type(row, 7, std::to_string(row + 1)));
    }
    const std::string third = Row(2);
    // Only the hour to second cells of step 1 are selected, yet its date and interval must go with
    // them.
    Select(1, 3, 1, 5);
    Run(tablecmd::kDeleteRows);
    EXPECT_EQ(Row(1), third) << "the step below moved up whole";
    page->Undo();
    EXPECT_EQ(Cell(1, 2), "2");
    EXPECT_EQ(Cell(1, 3), "11");
    EXPECT_EQ(Row(2), third);
    // One cell is enough to insert a whole blank step above step 0, whose hour 10 then reads from
    // row 1.
    Select(0, 0, 0, 0);
    Run(tablecmd::kInsertRows);
    EXPECT_EQ(Row(0), "||||||||||");
    EXPECT_EQ(Cell(1, 3), "10");
}

} // namespace
} // namespace prjview
