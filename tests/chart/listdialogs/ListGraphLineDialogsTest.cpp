// The grid and plot-line dialogs of a list graph: what the dialog is given,
// and what the list does with its answer, row by row.

#include "chart/model/GraphClasses.h"
#include "chart/model/GraphListObj.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/ListGraphClasses.h"
#include "chart/model/ListGraphDialogs.h"
#include "chart/model/PlotFrame.h"
#include "common/tank/FltDataTank.h"
#include "framework/core/Format.h"
#include "framework/core/ServiceSlot.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/ListGraphDialogsStub.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Records what the dialogs are shown and answers as told, after letting
// the "user" change the record.
class RecordingDialogs : public IListGraphDialogs {
public:
    bool EditLabels(CGraphListObj&) override { return false; }
    bool EditScales(CGraphListObj&) override { return false; }
    bool EditDrawTypes(CGraphListObj&) override { return false; }
    // Copies the record before the edit, so shownFrame keeps what the list passed in. The edit is
    // applied even when the answer will be a cancel, which lets a test see whether the list drops
    // a changed record.
    bool EditGridLines(GrFrameRec& frame) override
    {
        ++gridRuns;
        shownFrame = frame;
        if (editFrame)
            editFrame(frame);
        return confirm;
    }
    // Works like EditGridLines, for the style.
    bool EditPlotLines(tSeriesStyle& style) override
    {
        ++plotRuns;
        shownStyle = style;
        if (editStyle)
            editStyle(style);
        return confirm;
    }

    bool confirm = true;
    int gridRuns = 0;
    int plotRuns = 0;
    GrFrameRec shownFrame;
    tSeriesStyle shownStyle;
    // Left empty, the record is returned as it came; the check before the call is needed because
    // calling an empty std::function throws.
    std::function<void(GrFrameRec&)> editFrame;
    std::function<void(tSeriesStyle&)> editStyle;
};

// Appends a series of three points, (0, 0), (1, 2) and (2, 4). The local references are released
// once both tanks are in the series, which keeps them alive from then on.
void AddSeries(CListGraphDraw& row, int channel)
{
    CGraphParamArray* series = row.AddSeries(true);
    auto* x = new CFltDataTank;
    auto* y = new CFltDataTank;
    y->SetName(fw::Format("ch%d", channel));
    for (int i = 0; i < 3; ++i) {
        x->SetValue(i, i);
        y->SetValue(i, i * 2.0);
    }
    series->AppendItem(0, 0, x);
    series->AppendItem(0, channel, y);
    ReleaseTank(x);
    ReleaseTank(y);
}

// Compares the whole struct byte by byte, so a field added later is covered without a change here,
// but any padding bytes would count as well.
bool SameStyle(const tSeriesStyle& a, const tSeriesStyle& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every one of the twelve values differs from the defaults.
tSeriesStyle ChosenStyle()
{
    // A value equal to its default would hide a field that was not copied.
    tSeriesStyle s;
    s.lineWidth = 3;
    s.lineHeight = 3;
    s.fill = 5;
    s.symbolSize = 7;
    s.symbolType = 9;
    s.reserved = 11;
    s.linePattern = 0xCCCC;
    s.symbolInterval = 13;
    s.lineColor = 4;
    s.symbolColor = 6;
    s.fillColor = 8;
    s.drawType = 1;
    return s;
}

class ListGraphLineDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
        RegisterListGraphClasses();
        // Row 1 is empty; row 2 has two series, of which only the first
        // takes the list's style.
        list.ShapeRows({true, false, true});
        AddSeries(*list.GetRow(0), 0);
        AddSeries(*list.GetRow(2), 500);
        AddSeries(*list.GetRow(2), 501);
        // Comes after the series are added, so that the axes are built for rows that already have
        // their data.
        list.RebuildAxes();
        // A copy taken before any edit, to compare against afterwards.
        secondSeries = list.GetRow(2)->GetSeries(1)->GetStyle();
    }

    RecordingDialogs dialogs;
    // Declared after dialogs, so the service is uninstalled before the object it points to is
    // destroyed.
    fw::ScopedInstall<IListGraphDialogs> installed{dialogs};
    CGraphListObj list;
    tSeriesStyle secondSeries;
};

TEST_F(ListGraphLineDialogs, GridLinesGoToEveryRowAndRebuildItsFrame)
{
    dialogs.editFrame = [](GrFrameRec& f) {
        f.m_frameWidth = 5;
        f.m_gridMajorColor = 3;
        f.m_yTickSide = GrFrameRec::kSideBoth;
    };
    // Saved first, because a confirmed edit overwrites the list's own record.
    const int16_t majorColorBefore = list.m_frame.m_gridMajorColor;
    ASSERT_TRUE(list.EditGridLines());
    EXPECT_EQ(dialogs.shownFrame.m_gridMajorColor, majorColorBefore) << "the dialog starts from the list's record";
    EXPECT_EQ(list.m_frame.m_frameWidth, 5);
    // Row 1 is left out because GetRow returns null for it.
    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        CListGraphDraw* draw = list.GetRow(row);
        EXPECT_EQ(draw->Frame().m_frameWidth, 5);
        EXPECT_EQ(draw->Frame().m_gridMajorColor, 3);
        EXPECT_EQ(draw->Frame().m_yTickSide, GrFrameRec::kSideBoth);
        // The row's record and its built plot frame are separate: copying the record alone would
        // leave the old width of the plot frame on show.
        ASSERT_NE(draw->GetPlotFrame(), nullptr);
        EXPECT_EQ(draw->GetPlotFrame()->GetFrameWidth(), 5) << "the axes are built from the new record";
    }
    EXPECT_EQ(list.GetRow(1), nullptr) << "an empty row stays empty";
}

TEST_F(ListGraphLineDialogs, RowsAddedLaterTakeTheEditedFrame)
{
    dialogs.editFrame = [](GrFrameRec& f) { f.m_tickColor = 9; };
    ASSERT_TRUE(list.EditGridLines());
    // Row 3 did not exist when the dialog ran, so it can have the colour only from the record the
    // list kept.
    list.ShapeRows({true, true, true, true});
    EXPECT_EQ(list.GetRow(3)->Frame().m_tickColor, 9);
}

TEST_F(ListGraphLineDialogs, PlotLinesCopyAllTwelveValuesIntoEachRowsFirstSeries)
{
    const tSeriesStyle chosen = ChosenStyle();
    // A copy and not a reference, since the confirmed edit replaces the list's style.
    const tSeriesStyle before = list.m_style;
    dialogs.editStyle = [&](tSeriesStyle& s) { s = chosen; };
    ASSERT_TRUE(list.EditPlotLines());
    EXPECT_TRUE(SameStyle(dialogs.shownStyle, before)) << "the dialog starts from the list's style";
    EXPECT_TRUE(SameStyle(list.m_style, chosen));
    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        const tSeriesStyle& got = list.GetRow(row)->GetSeries(0)->GetStyle();
        EXPECT_TRUE(SameStyle(got, chosen));
        // Already covered by the byte comparison; checked by name so that a failure tells which
        // field was lost.
        EXPECT_EQ(got.drawType, 1) << "the draw type comes along";
        EXPECT_EQ(got.reserved, 11);
    }
    EXPECT_TRUE(SameStyle(list.GetRow(2)->GetSeries(1)->GetStyle(), secondSeries)) << "only the first series";
}

// Both edits do change the record handed to the dialog, so the list has to keep that record apart
// from its own until the answer is yes.
TEST_F(ListGraphLineDialogs, ACancelledDialogChangesNothing)
{
    dialogs.confirm = false;
    dialogs.editFrame = [](GrFrameRec& f) { f.m_frameWidth = 7; };
    dialogs.editStyle = [](tSeriesStyle& s) { s.lineColor = 12; };
    const tSeriesStyle rowStyle = list.GetRow(0)->GetSeries(0)->GetStyle();
    const int16_t width = list.m_frame.m_frameWidth;
    EXPECT_FALSE(list.EditGridLines());
    EXPECT_FALSE(list.EditPlotLines());
    // Shows that the dialogs were really run, and that the false above is their answer and not an
    // early return.
    EXPECT_EQ(dialogs.gridRuns, 1);
    EXPECT_EQ(dialogs.plotRuns, 1);
    EXPECT_EQ(list.m_frame.m_frameWidth, width);
    EXPECT_EQ(list.GetRow(0)->Frame().m_frameWidth, width);
    EXPECT_NE(list.m_style.lineColor, 12);
    EXPECT_TRUE(SameStyle(list.GetRow(0)->GetSeries(0)->GetStyle(), rowStyle));
}

TEST(ListGraphLineDialogsCancelled, NothingIsConfirmed)
{
    kivtest::ListGraphDialogsStub cancelling;
    fw::ScopedInstall<IListGraphDialogs> installed{cancelling};
    // A list without rows still asks the installed dialogs and passes their refusal on.
    CGraphListObj list;
    EXPECT_FALSE(list.EditGridLines());
    EXPECT_FALSE(list.EditPlotLines());
}

} // namespace
