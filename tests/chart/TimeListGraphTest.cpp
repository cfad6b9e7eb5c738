/*
 * Checks how a time list graph turns times into samples and back, how its selection follows the
 * mouse, and what it draws of it. The first fixture builds one row over a sine channel, and its
 * tests call the list without drawing. The second fixture derives from it, draws the row once into
 * a recording sink so that the plot rectangle is known, and clears the log before each test body.
 * The tests then read the logged commands or compare pixels against that rectangle.
 */
#include "chart/model/GraphClasses.h"
#include "chart/model/GraphTimeListObj.h"
#include "chart/model/ListGraphClasses.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "framework/core/DC.h"
#include "framework/core/Exceptions.h"
#include "framework/core/RecordingSink.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/TimeListRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A time list of one row: a channel sampled every 0.1 s, 21 samples.
class TimeListGraph : public ::testing::Test {
protected:
    // The last sample has index 20 and stands at 2.0 s, which is where the clipped results below
    // come from.
    static constexpr int kSamples = 21;

    void SetUp() override
    {
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
        RegisterListGraphClasses();
        auto* time = new CTimeDataTank;
        time->SetInterval(0.1);
        time->SetDataCount(kSamples);
        charttest::AppendTimeListRow(list, time, kSamples, [](int i) { return std::sin(i * 0.3); });
    }

    // The cast is dereferenced unchecked, so this may be called only once SetUp has appended a row
    // of this class.
    CTimeListGraphDraw& Row() { return *dynamic_cast<CTimeListGraphDraw*>(list.GetRow(0)); }
    // The time in the middle of a sample's interval.
    static double Mid(int sample) { return sample * 0.1 + 0.05; }

    CGraphTimeListObj list;
};

// The window reaches out to the samples on either side of the limits: 0.25 s lies between samples
// 2 and 3 and gives 2, 0.95 s lies between 9 and 10 and gives 10.
TEST_F(TimeListGraph, FixedXScaleDrawsTheSamplesItShows)
{
    Row().Scale().m_x.autoMode = 0;
    Row().Scale().m_x.minimum = 0.25;
    Row().Scale().m_x.maximum = 0.95;
    list.ApplyScaleToSampleWindows();
    EXPECT_EQ(Row().GetSeries(0)->GetSampleIndex(0), 2);
    EXPECT_EQ(Row().GetSeries(0)->GetSampleIndex(1), 10);

    // 50 s would be sample 500 at this interval.
    Row().Scale().m_x.maximum = 50;
    list.ApplyScaleToSampleWindows();
    EXPECT_EQ(Row().GetSeries(0)->GetSampleIndex(1), kSamples - 1) << "cut to the last sample";

    // The limits 0.25 and 50 are still in the scale, so getting 0 and 20 shows that this mode
    // ignores them and goes back to the whole record.
    Row().Scale().m_x.autoMode = 2;
    list.ApplyScaleToSampleWindows();
    EXPECT_EQ(Row().GetSeries(0)->GetSampleIndex(0), 0);
    EXPECT_EQ(Row().GetSeries(0)->GetSampleIndex(1), kSamples - 1);
}

// Limits typed the other way round show the same samples, drawn from right
// to left; a limit far beyond the record keeps the window inside it.
TEST_F(TimeListGraph, FixedXScaleShowsItsSamplesWhicheverWayItRuns)
{
    struct Case {
        const char* name;
        double minimum, maximum;
        int first, last;
    };
    // The huge limits matter because 1e30 s divided by 0.1 s does not fit an int32_t; such a limit
    // has to be cut to the record before it becomes an index.
    const Case cases[] = {
        {"in order", 0.25, 0.95, 2, 10},
        {"reversed", 0.95, 0.25, 2, 10},
        {"reversed over the whole record", 2.0, 0.0, 0, kSamples - 1},
        {"a huge maximum", 0.25, 1e30, 2, kSamples - 1},
        {"a huge reversed minimum", 1e30, 0.25, 2, kSamples - 1},
    };
    Row().Scale().m_x.autoMode = 0;
    for (const Case& c : cases) {
        Row().Scale().m_x.minimum = c.minimum;
        Row().Scale().m_x.maximum = c.maximum;
        list.ApplyScaleToSampleWindows();
        EXPECT_EQ(Row().GetSeries(0)->GetSampleIndex(0), c.first) << c.name;
        EXPECT_EQ(Row().GetSeries(0)->GetSampleIndex(1), c.last) << c.name;
    }
}

TEST_F(TimeListGraph, TimesBecomeSamplesWithinTheRecord)
{
    struct Case {
        const char* name;
        double time;
        int sample;
    };
    // HUGE_VAL stands for "no time" and pairs with sample -1, so it must not be clipped to the
    // last sample as 99.0 is.
    const Case cases[] = {
        {"before the first", -3.0, 0},
        {"inside", Mid(7), 7},
        {"beyond the last", 99.0, kSamples - 1},
        {"no time", HUGE_VAL, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.TimeToSample(0, c.time), c.sample) << c.name;
        // Snapping returns the time of the sample itself: 0.75 s becomes 0.7 s, 99.0 s becomes 2.0
        // s and -3.0 s becomes 0.
        const double snapped = list.SnapTime(0, c.time);
        if (c.sample < 0)
            EXPECT_EQ(snapped, HUGE_VAL) << c.name;
        else
            EXPECT_DOUBLE_EQ(snapped, c.sample * 0.1) << c.name;
    }
    EXPECT_DOUBLE_EQ(list.SampleToTime(4), 0.4);
    fw::CString text;
    // The expected text is fetched from the tank, so the test does not depend on a time format;
    // the check that it is not empty keeps two empty strings from passing as a match.
    list.RowTimeTank(0)->GetValueText(4, text, true);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(list.GetSampleText(4), text) << "the time tank's own text";
    // Index -1 means no sample to the two lookups, which answer with an empty text and HUGE_VAL,
    // whereas ClampSample pulls a negative index up to 0.
    EXPECT_EQ(list.GetSampleText(-1), fw::CString());
    EXPECT_EQ(list.SampleToTime(-1), HUGE_VAL);
    EXPECT_EQ(list.ClampSample(-5), 0);
    EXPECT_EQ(list.ClampSample(500), kSamples - 1);
    EXPECT_THROW(list.TimeToSample(1, 0.0), fw::CInvalidArgException);
    // Without rows there is no sample range to clamp into, so ClampSample throws, while the
    // lookups still answer with their "nothing" values.
    CGraphTimeListObj none;
    EXPECT_THROW(none.ClampSample(3), fw::CInvalidArgException);
    EXPECT_EQ(none.SampleToTime(3), HUGE_VAL);
    EXPECT_EQ(none.GetSampleText(3), fw::CString());
}

// With 10 to 20 selected the middle is 15. A sample below it moves the start and returns 1; the
// middle itself or a later one moves the end and returns 2. Sample 25 is cut to 20 before it
// becomes the end.
TEST_F(TimeListGraph, NearerEdgeMovesTheStartOrTheEnd)
{
    struct Case {
        const char* name;
        int sample;
        int edge;
        int32_t start;
        int32_t end;
    };
    const Case cases[] = {
        {"before the middle", 14, 1, 14, 20},
        {"at the middle", 15, 2, 10, 15},
        {"after the end", 25, 2, 10, kSamples - 1},
        {"before the start", 8, 1, 8, 20},
    };
    for (const Case& c : cases) {
        // Set again for each case, because the call under test moves an edge.
        list.SetSelection(10, 20);
        EXPECT_EQ(list.SetSelectionEdge(CGraphTimeListObj::kNearerEdge, Mid(c.sample)), c.edge) << c.name;
        int32_t start = 0, end = 0;
        list.GetSelection(start, end);
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }
}

// The return value tells which edge moved: 1 the start, 2 the end, -1 both at once, and 0 when the
// selection was cleared.
TEST_F(TimeListGraph, BothEdgesOnOneSampleAndNoTimeClears)
{
    int32_t start = 0, end = 0;
    list.ClearSelection();
    // With nothing selected there is no nearer edge, so both land on sample 6.
    EXPECT_EQ(list.SetSelectionEdge(CGraphTimeListObj::kNearerEdge, Mid(6)), -1);
    list.GetSelection(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 6);

    list.SetSelection(2, 12);
    EXPECT_EQ(list.SetSelectionEdge(CGraphTimeListObj::kBothEdges, Mid(9)), -1);
    list.GetSelection(start, end);
    EXPECT_EQ(start, 9);
    EXPECT_EQ(end, 9);

    // The end goes to sample 3, left of the start at 9; normalizing swaps the two into 3 to 9.
    EXPECT_EQ(list.SetSelectionEdge(CGraphTimeListObj::kEndEdge, Mid(3)), 2);
    list.NormalizeSelection();
    list.GetSelection(start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 9);

    // Having no time clears both edges, although just the start was asked for.
    EXPECT_EQ(list.SetSelectionEdge(CGraphTimeListObj::kStartEdge, HUGE_VAL), 0);
    list.GetSelection(start, end);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
}

// Equal limits would leave an axis of zero length. With 0 as the second argument, 0 to 0 becomes
// -1 to 1 in a single step of 2; with 1, 3 to 3 becomes the decade from 1 to 10.
TEST_F(TimeListGraph, ConstantDataGetAWidenedRange)
{
    Row().ApplyNiceRange('Y', 0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(Row().Scale().m_y.minimum, -1);
    EXPECT_DOUBLE_EQ(Row().Scale().m_y.maximum, 1);
    EXPECT_DOUBLE_EQ(Row().Scale().m_y.step, 2);
    Row().ApplyNiceRange('Y', 1, 3.0, 3.0);
    EXPECT_DOUBLE_EQ(Row().Scale().m_y.minimum, 1);
    EXPECT_DOUBLE_EQ(Row().Scale().m_y.maximum, 10);
}

TEST(RectTimeTracker, HandlesBeyondThePlotAreTakenAway)
{
    struct Case {
        const char* name;
        fw::CRect rect;
        unsigned mask;
    };
    // Bits 1 and 8 are the left handles, 2 and 4 the right ones, and 15 is all four. A right edge
    // of 101 still passes with a limit of 100 because a rectangle's right side is exclusive, so
    // its last pixel is 100.
    const Case cases[] = {
        {"inside", {20, 0, 60, 10}, 15},
        {"left edge outside", {5, 0, 60, 10}, 2 | 4},
        {"right edge outside", {20, 0, 200, 10}, 1 | 8},
        {"right edge one past the plot", {20, 0, 101, 10}, 15},
    };
    for (const Case& c : cases) {
        CRectTimeTracker tracker(c.rect);
        tracker.LimitHandles(10, 100);
        EXPECT_EQ(tracker.GetHandleMask(), c.mask) << c.name;
    }
}

class TimeListDrawing : public TimeListGraph {
protected:
    void SetUp() override
    {
        TimeListGraph::SetUp();
        // The row's plot rectangle is read after this call, since the fitting done while drawing
        // sets it.
        list.DrawRowPart(dc, fw::CRect(0, 0, 400, 120), 0, CGraphListObj::kFitAndDraw);
        sink.Clear();
        plot = Row().Record().m_plotRect;
    }
    // Returns the logged commands that begin with the given word; rfind from position 0 matches at
    // the start of the line alone.
    std::vector<std::string> Lines(const std::string& start) const
    {
        std::vector<std::string> out;
        for (const std::string& line : sink.Log())
            if (line.rfind(start, 0) == 0)
                out.push_back(line);
        return out;
    }

    // Must stay above dc, which keeps a pointer to it and so has to be constructed later and
    // destroyed earlier.
    fw::RecordingSink sink;
    fw::CDC dc{&sink};
    fw::CRect plot;
};

TEST_F(TimeListDrawing, SelectionIsABandWithItsTrackerFrame)
{
    ASSERT_GT(plot.Width(), 50);
    list.SetSelection(5, 10);
    list.DrawSelection(dc, 0, false);
    const auto rects = Lines("rect ");
    ASSERT_EQ(rects.size(), 2u) << "the band and the tracker frame";
    EXPECT_EQ(Lines("fill ").size(), 4u) << "the four corner handles";

    sink.Clear();
    list.SetSelection(-1, 10);
    list.DrawSelection(dc, 0, false);
    EXPECT_TRUE(sink.Log().empty()) << "a negative start draws no band";

    // The selection is the one that drew a band on the screen above, so an empty log here comes
    // from the device.
    fw::RecordingSink printer(2000, 2000, 600, true);
    fw::CDC paper(&printer);
    list.SetSelection(5, 10);
    list.DrawSelection(paper, 0, false);
    EXPECT_TRUE(printer.Log().empty()) << "the band is never printed";
}

TEST_F(TimeListDrawing, CursorMarksFollowTheBandWhenAsked)
{
    list.SetSelection(5, 10);
    list.DrawSelection(dc, 0, false);
    const size_t bandOnly = sink.Log().size();
    sink.Clear();
    list.DrawSelection(dc, 0, true);
    EXPECT_GT(sink.Log().size(), bandOnly) << "a mark at each cursor";
    sink.Clear();
    list.SetSelection(-1, -1);
    list.DrawSelection(dc, 0, true);
    EXPECT_TRUE(sink.Log().empty()) << "no cursor, no mark";
}

// The selection runs from 0.1 s to 1.0 s while the axis starts at 0.5 s, so the band's left edge
// lies outside and two of its four handles are dropped.
TEST_F(TimeListDrawing, BandStartingLeftOfThePlotShowsOnlyItsRightHandles)
{
    Row().Scale().m_x.autoMode = 0;
    Row().SetAxisRange('X', 0.5, 1.5, 0.5, 2);
    // The plot is built again so that the selection is mapped with the new range.
    Row().CreatePlot();
    list.SetSelection(1, 10);
    list.DrawSelection(dc, 0, false);
    EXPECT_EQ(Lines("fill ").size(), 2u);
}

TEST_F(TimeListDrawing, HitTestAgainstTheBand)
{
    const fw::CPoint inside((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
    const fw::CPoint outside(plot.right + 30, plot.bottom + 30);
    list.ClearSelection();
    EXPECT_EQ(list.HitTestSelection(0, inside), TrackerHit::kInside) << "nothing selected";
    EXPECT_EQ(list.HitTestSelection(0, outside), TrackerHit::kNothing);

    list.SetSelection(2, 4);
    fw::CRect band;
    ASSERT_TRUE(Row().TimeRangeToRect(band, 0.2, 0.4));
    const fw::CPoint farFromBand(plot.right - 2, (plot.top + plot.bottom) / 2);
    // Keeps the point well clear of the handles, so that kInside cannot come from the band's edge.
    ASSERT_GT(farFromBand.x, band.right + 10);
    EXPECT_EQ(list.HitTestSelection(0, farFromBand), TrackerHit::kInside);
    // The corner handles reach at least 3 pixels outside the band.
    EXPECT_EQ(list.HitTestSelection(0, fw::CPoint(band.left - 3, band.top - 3)), TrackerHit::kTopLeft);
    EXPECT_EQ(list.HitTestSelection(0, fw::CPoint(band.right + 3, band.bottom + 3)), TrackerHit::kBottomRight);
    EXPECT_THROW(list.HitTestSelection(3, inside), fw::CInvalidArgException);
}

TEST_F(TimeListDrawing, PointsMapToTheSampleUnderThem)
{
    int32_t x = 0, y = 0;
    // The pixel position is rounded, so getting exactly 0.7 back shows that the time is snapped to
    // sample 7.
    Row().GetSeriesPlot()->DataToDevice(0.7, 0.0, x, y, &Row().Record());
    EXPECT_DOUBLE_EQ(list.TimeAtPoint(0, x, y), 0.7);
    EXPECT_DOUBLE_EQ(list.TimeAtPoint(0, plot.left - 50, y), 0.0) << "kept within the plot";
}

} // namespace
