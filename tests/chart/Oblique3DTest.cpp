// The oblique box of the frequency column charts and its axis elements.

#include "chart/model/GrRecord.h"
#include "chart/model/OGPRecord.h"
#include "chart/model/Oblique3D.h"
#include "framework/core/RecordingSink.h"
#include "tests/support/chart/PlotRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using charttest::PlotRecord;

namespace {

// Keeps the log entries that begin with "line" and cuts each one off before " pen", so the
// expectations hold coordinates only. A "polyline" entry does not match, since the search is tied
// to position 0.
std::vector<std::string> Lines(const fw::RecordingSink& sink)
{
    std::vector<std::string> out;
    for (const std::string& line : sink.Log())
        if (line.rfind("line", 0) == 0)
            out.push_back(line.substr(0, line.find(" pen")));
    return out;
}

TEST(Oblique3D, FrameIsOnePolylineOfTheBox)
{
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    OGPRecord rec = PlotRecord({0, 0, 400, 300}, 0, 1, 0, 1);
    CPlotFrame3D frame;
    frame.SetFrameWidth(4);
    frame.Draw(dc, &rec);
    ASSERT_EQ(sink.Log().size(), 1u);
    // The first five points close the back wall, whose left edge lies a quarter of the width in
    // and whose bottom is at 200; the rest trace the left wall and the floor. Half of the frame
    // width of 4 shifts the edges: 100 - 2 = 98 on the left and 200 + 2 = 202 at the bottom.
    EXPECT_EQ(sink.Log()[0].substr(0, sink.Log()[0].find(" pen")),
              "polyline 98,-2 400,-2 400,202 98,202 98,-2 -2,102 -2,302 300,302 400,202 98,202 -2,302");
}

TEST(Oblique3D, GridLinesFollowTheirFace)
{
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    OGPRecord rec = PlotRecord({0, 0, 400, 300}, 0, 4, 0, 3);
    CXGridLine3D x;
    x.SetWalk(0, 2, 4);
    x.SetMajorLattice(0, 2, 4);
    x.SetZeroLine(1);
    struct Row {
        const char* name;
        int16_t mode, shift;
        std::vector<std::string> lines;
    };
    // The shift is added to the x of the far end alone: 200 + 25 = 225. On the left wall value 2
    // gives 300 - 2/3 * 300 + 1 = 101, and value 4 gives -99, so a line past the Y range of 3 is
    // still drawn.
    const Row rows[] = {
        // Mode 0: vertical from the bottom edge up, no zero line.
        {"flat", 0, 0, {"line 200,300 200,0"}},
        {"flat_shifted", 0, 25, {"line 200,300 225,0"}},
        // The floor: Y 0..3 maps onto 300..200; up and back by 2/3 of the height.
        {"floor", oblique::kFloor, 10, {"line 200,233 210,33"}},
        // The left wall: X 0..4 onto its quarter 0..100, Y over the full
        // height; across by 3/4 of the width, one pixel below the value.
        {"left_wall", oblique::kLeftWall, 0, {"line 50,101 350,101", "line 100,-99 400,-99"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sink.Clear();
        x.SetMode(r.mode);
        x.SetShift(r.shift);
        x.Draw(dc, &rec);
        EXPECT_EQ(r.lines, Lines(sink));
    }

    sink.Clear();
    CYGridLine3D y;
    y.SetWalk(0, 1, 3);
    y.SetMajorLattice(0, 3, 3);
    // Values 1 and 2 of 0..3 lie at 200 and 100; the shift is added to the y of the right end
    // only, giving 100 and 0.
    y.SetShift(-100);
    y.Draw(dc, &rec);
    EXPECT_EQ((std::vector<std::string>{"line 0,200 400,100", "line 0,100 400,0"}), Lines(sink));
}

TEST(Oblique3D, MarksAndLabelsInModeZeroAreTheFlatOnes)
{
    fw::RecordingSink flatSink, obliqueSink;
    fw::CDC flatDc(&flatSink), obliqueDc(&obliqueSink);
    OGPRecord a = PlotRecord({100, 50, 500, 350}, 0, 10, 0, 100);
    OGPRecord b = a;
    CTickXMark flat;
    CTickXMark3D tilted;
    // The cast gives both list elements one type; without it the type of the braced list could not
    // be deduced.
    for (CTickXMark* mark : {&flat, static_cast<CTickXMark*>(&tilted)}) {
        mark->SetWalk(0, 5, 10);
        mark->SetMajorLattice(0, 10, 10);
    }
    flat.Draw(flatDc, &a);
    tilted.Draw(obliqueDc, &b);
    EXPECT_EQ(flatSink.Log(), obliqueSink.Log());

    flatSink.Clear();
    obliqueSink.Clear();
    CTickXLabel flatLabel;
    CTickXLabel3D label;
    label.SetRange(0, 2, 10);
    flatLabel.SetRange(0, 2, 10);
    flatLabel.Draw(flatDc, &a);
    label.Draw(obliqueDc, &b);
    EXPECT_EQ(flatSink.Log(), obliqueSink.Log());
    // Two empty logs would also compare equal, so the label must have drawn something.
    EXPECT_FALSE(obliqueSink.Log().empty());
}

} // namespace
