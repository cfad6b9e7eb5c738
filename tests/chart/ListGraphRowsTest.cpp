/*
 * Exercises a list of graph rows in memory: making and reshaping rows, passing fonts on, drawing
 * one row into a cell and rescaling on update hints. Rows are either drawers or null, and a null
 * row keeps its place in the numbering. The fixture shapes three rows with an empty one in the
 * middle, so loops that stop at the first null or renumber the rows are caught. Drawing goes to a
 * recording sink, whose log shows whether anything was put out.
 */
#include "chart/model/GraphClasses.h"
#include "chart/model/GraphListObj.h"
#include "chart/model/ListGraphClasses.h"
#include "chart/model/PlotText.h"
#include "common/resources/UpdateHintIds.h"
#include "common/tank/FltDataTank.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"
#include "framework/core/RecordingSink.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Adds one series of five points with y = x squared, so the data end at 16. The row must have a
// drawer.
void AddLine(CListGraphDraw& row, const char* name)
{
    CGraphParamArray* series = row.AddSeries(true);
    auto* x = new CFltDataTank;
    auto* y = new CFltDataTank;
    x->SetName("time");
    y->SetName(name);
    y->SetUnit("V");
    for (int i = 0; i < 5; ++i) {
        x->SetValue(i, i);
        y->SetValue(i, i * i);
    }
    series->AppendItem(0, 0, x);
    series->AppendItem(0, 1, y);
    // The series keeps the tanks from here on; the local pointers are not used again.
    ReleaseTank(x);
    ReleaseTank(y);
    // Both ends are included: 0 to 4 covers the five samples.
    series->SetDrawRange(0, 4);
}

// Three rows, the middle one empty.
class ListGraphRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
        RegisterListGraphClasses();
        list.ShapeRows({true, false, true});
        AddLine(*list.GetRow(0), "CH1");
        AddLine(*list.GetRow(2), "CH3");
    }
    CGraphListObj list;
};

TEST_F(ListGraphRows, NewRowsTakeTheListsFrameAndRowDefaults)
{
    // The list's frame has to be changed before `CreateRow`, which takes the frame as it stands at
    // that moment.
    list.m_frame.m_frameWidth = 3;
    // The row is not appended to the list, so the test owns it and must delete it.
    std::unique_ptr<CListGraphDraw> row(list.CreateRow());
    EXPECT_EQ(row->Frame().m_frameWidth, 3);
    EXPECT_EQ(row->Frame().m_xTickSide, GrFrameRec::kSideNone);
    EXPECT_TRUE(row->TestOption(0));
    EXPECT_EQ(row->Scale().m_x.subdivisions, 1);
    EXPECT_EQ(row->Scale().m_y.subdivisions, 1);
    EXPECT_EQ(row->Record().m_xLabelWidth, 7);
    EXPECT_EQ(row->Record().m_yLabelWidth, 7);
}

TEST_F(ListGraphRows, ShapingKeepsDrawersOfRowsThatStillHaveChannels)
{
    // Going from {yes, no, yes} to {yes, yes}, row 0 must keep the very same drawer, row 1 gets a
    // new one and row 2 is dropped.
    CListGraphDraw* first = list.GetRow(0);
    list.ShapeRows({true, true});
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.GetRow(0), first);
    EXPECT_NE(list.GetRow(1), nullptr);
    list.ShapeRows({false});
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetRow(0), nullptr);
    // Null and an exception mean different things: an empty row within the list returns null, an
    // index outside it throws.
    EXPECT_THROW(list.GetRow(1), fw::CInvalidArgException);
    EXPECT_THROW(list.GetRow(-1), fw::CInvalidArgException);
}

TEST_F(ListGraphRows, FontsReachEveryRowPastAnEmptyOne)
{
    // Three different heights, so a font sent to the wrong text is noticed. `Recalculate` is what
    // carries them from the list to the rows.
    list.m_xTitleFont.lfHeight = 111;
    list.m_yTitleFont.lfHeight = 122;
    list.m_yTickFont.lfHeight = 133;
    list.Recalculate(true);
    for (int r : {0, 2}) {
        CListGraphDraw* row = list.GetRow(r);
        tTextAttributes text;
        row->GetAxisTitle('X')->GetTextAttributes(text);
        EXPECT_EQ(text.font.lfHeight, 111) << r;
        EXPECT_EQ(text.align, 14) << r;
        row->GetAxisTitle('Y')->GetTextAttributes(text);
        EXPECT_EQ(text.font.lfHeight, 122) << r;
        row->GetTickLabels('Y')->GetTextAttributes(text);
        EXPECT_EQ(text.font.lfHeight, 133) << r;
    }
    fw::CString title, unit;
    tTextAttributes text;
    int16_t side = 0;
    int colour = 0;
    list.GetRow(2)->GetAxisTitle('Y')->GetLabel(title, unit, text, side, colour);
    EXPECT_EQ(title, "CH3") << "the title follows the row's channel";
}

TEST_F(ListGraphRows, RowsDrawByMode)
{
    list.Recalculate(true);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    // Put in order this is 0, 0, 300, 80; taking one unit off each side gives the graph rectangle
    // 1, 1, 299, 79 expected below.
    const fw::CRect cell(300, 80, 0, 0);  // given the wrong way round

    list.DrawRowPart(dc, cell, 1, CGraphListObj::kFitAndDraw);
    EXPECT_TRUE(sink.Log().empty()) << "an empty row draws nothing";

    list.DrawRowPart(dc, cell, 0, CGraphListObj::kFitOnly);
    EXPECT_TRUE(sink.Log().empty()) << "fitting draws nothing";
    fw::CRect graphRect;
    list.GetRow(0)->GetGraphRect(graphRect);
    EXPECT_EQ(graphRect, fw::CRect(1, 1, 299, 79)) << "one unit inside the cell, normalised";

    list.DrawRowPart(dc, cell, 0, CGraphListObj::kFitAndDraw);
    const size_t whole = sink.Log().size();
    EXPECT_GT(whole, 10u);

    // The log grows with every call, so it is emptied before the next check that nothing is drawn.
    sink.Clear();
    list.DrawRowPart(dc, cell, 0, 3);
    EXPECT_TRUE(sink.Log().empty()) << "an unknown mode draws nothing";
    EXPECT_THROW(list.DrawRowPart(dc, cell, 5, CGraphListObj::kFitAndDraw), fw::CInvalidArgException);

    CGraphListObj empty;
    // The same row number 5 that throws above is accepted here: a list without rows returns before
    // the index is looked at.
    empty.DrawRowPart(dc, cell, 5, CGraphListObj::kFitAndDraw);
    EXPECT_TRUE(sink.Log().empty()) << "a list without rows draws nothing";
}

TEST_F(ListGraphRows, DataHintsRescaleTheRows)
{
    // The data reach 16 at most, so a fresh scale lies far below 1000. A repaint hint must leave
    // the value alone, and a data hint must replace it.
    list.GetRow(0)->Scale().m_y.maximum = 1000;
    list.OnUpdate(kHintRepaint, nullptr);
    EXPECT_EQ(list.GetRow(0)->Scale().m_y.maximum, 1000);
    list.OnUpdate(kHintDataChanged, nullptr);
    EXPECT_LT(list.GetRow(0)->Scale().m_y.maximum, 1000);
}

} // namespace
