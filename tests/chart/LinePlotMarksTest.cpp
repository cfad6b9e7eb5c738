/*
 * Checks what CLinearPlot draws for symbols, array lines, filled areas, polynomials, text,
 * segments and boxes, by comparing the text that a recording sink logs for each drawing call. An
 * OGPRecord holds the mapping from data to device units and also receives the error code and index
 * when a point cannot be mapped. Series calls read their values through accessors made by
 * FloatValues, while array calls take plain pointers. The sink gathers entries until it is
 * cleared, so a test that draws more than once clears it in between. The zone functions for points
 * around a rectangle are tested on their own, without drawing.
 */
#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "chart/model/PlotZones.h"
#include "chart/model/TextEnvirons.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/RecordingSink.h"
#include "tests/support/chart/PlotRecord.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

using charttest::PlotRecord;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Float values read through float cursors; `start` is the tank index of
// the first of them.
class FloatValues {
public:
    explicit FloatValues(std::vector<float> values, int start = 0) : m_values(std::move(values))
    {
        // The accessor points into m_values, so the object must outlive every drawing that uses
        // it. The accessor of a copy would still point into the first object's vector.
        m_poter.Init(FW_RUNTIME_CLASS(CZELFloatPtr), m_values.data(), start, static_cast<int>(m_values.size()),
                     nullptr);
    }
    CZELDataPoter* get() { return &m_poter; }

private:
    std::vector<float> m_values;
    CZELFltDataPoter m_poter;
};

// The log lines that start with `prefix`, cut before the pen and brush.
std::vector<std::string> Lines(const fw::RecordingSink& sink, const std::string& prefix)
{
    std::vector<std::string> out;
    // An entry without a pen part, such as a pixel, is kept whole because find then gives npos.
    // That is why the pixel expectations include colour and clip.
    for (const std::string& line : sink.Log())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line.substr(0, line.find(" pen=")));
    return out;
}

// Data and device coincide in x; device y = 100 - data y.
struct PlotFixture : ::testing::Test {
    fw::RecordingSink sink;
    fw::CDC dc{&sink};
    OGPRecord rec = PlotRecord({0, 0, 1000, 100}, 0, 1000, 0, 100);
    CLinearPlot plot;
};

// ------------------------------------------------------------ symbols

using LinePlotSymbols = PlotFixture;

TEST_F(LinePlotSymbols, IntervalCountsTankIndicesNotDrawnPositions)
{
    struct Row {
        const char* name;
        int16_t interval;
        std::vector<std::string> rects;
    };
    // Samples 95..124 at x = their index; symbol 5 is a rectangle of twice the half size.
    std::vector<std::string> every;
    for (int i = 95; i < 125; ++i)
        every.push_back("rect " + std::to_string(i - 2) + ",48," + std::to_string(i + 2) + ",52");
    // With interval 10 the symbols fall on indices 100, 110 and 120, so the first rectangle is 100
    // plus and minus 2. Counting from the first drawn sample would give 95, 105 and 115. An
    // interval of 0 acts as 1.
    const Row rows[] = {
        {"every tenth", 10, {"rect 98,48,102,52", "rect 108,48,112,52", "rect 118,48,122,52"}},
        {"interval 0", 0, every},
        {"interval 1", 1, every},
    };
    std::vector<float> xs, ys;
    for (int i = 95; i < 125; ++i) {
        xs.push_back(static_cast<float>(i));
        ys.push_back(50.0f);
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both accessors start at tank index 95, which is what lets the plot know the true index
        // of the first value.
        FloatValues x(xs, 95), y(ys, 95);
        plot.SetSymbolType(5);
        plot.SetSymbolSize(2);
        plot.SetSymbolInterval(r.interval);
        sink.Clear();
        plot.DrawSymbols(dc, x.get(), y.get(), &rec);
        EXPECT_EQ(r.rects, Lines(sink, "rect"));
    }
}

TEST_F(LinePlotSymbols, SeriesSymbolsScaleWithTheLineWidthFactorArraySymbolsDoNot)
{
    plot.SetSymbolType(5);
    plot.SetSymbolSize(3);
    rec.m_lineWidthFactor = 4;
    FloatValues x({100}), y({50});
    plot.DrawSymbols(dc, x.get(), y.get(), &rec);
    // The half size is 3 times the factor 4, so 12 units around 100,50. The array call below uses
    // the plain 3.
    EXPECT_EQ(std::vector<std::string>{"rect 88,38,112,62"}, Lines(sink, "rect"));

    sink.Clear();
    // The right edge lies outside; a point that is not finite is skipped.
    const float ax[] = {100, 1000, kNaN, 200};
    const float ay[] = {50, 50, 50, 100};
    plot.DrawSymbolArray(dc, 4, ax, ay, &rec);
    // The point at y 100 maps to device y 0. The top edge counts as inside, and the test is on the
    // centre, so the symbol may reach up to -3.
    EXPECT_EQ((std::vector<std::string>{"rect 97,47,103,53", "rect 197,-3,203,3"}), Lines(sink, "rect"));
}

TEST_F(LinePlotSymbols, UnusablePointsAreSkippedAndTheContextIsRestored)
{
    plot.SetSymbolType(5);
    plot.SetSymbolSize(1);
    // Not finite, then beyond the 16-bit device range.
    FloatValues x({10, kNaN, 1e7f, 30}), y({50, 50, 50, 50});
    // Notes the save level, so that the SaveDC at the end can show that drawing undid its own
    // saves: one left open would make the result level + 2.
    const int level = dc.SaveDC();
    plot.DrawSymbols(dc, x.get(), y.get(), &rec);
    EXPECT_EQ((std::vector<std::string>{"rect 9,49,11,51", "rect 29,49,31,51"}), Lines(sink, "rect"));
    // The clip ends one unit past the plot rectangle of 1000 by 100, so that its right and bottom
    // edges can still be drawn on.
    for (const std::string& line : sink.Log())
        EXPECT_NE(std::string::npos, line.find("clip=0,0,1001,101")) << line;
    EXPECT_FALSE(dc.HasClip());
    EXPECT_EQ(level + 1, dc.SaveDC());
}

// ------------------------------------------------------------ array lines

using LinePlotArrayLine = PlotFixture;

TEST_F(LinePlotArrayLine, SegmentsAreClippedToThePlotRectangle)
{
    OGPRecord small = PlotRecord({0, 0, 100, 100}, 0, 100, 0, 100);
    struct Row {
        const char* name;
        std::vector<float> xs, ys;
        std::vector<std::string> lines;
    };
    // From above: (0,110) and (5,90) map to 0,-10 and 5,10, which cross the top at x 2.5, rounded
    // to 3. The piece is logged from its inner end outwards whichever way the line runs. A segment
    // that starts on the right edge is dropped, as that edge counts as outside.
    const Row rows[] = {
        {"both inside", {10, 20}, {50, 60}, {"line 10,50 20,40"}},
        {"from above into the box", {0, 5}, {110, 90}, {"line 5,10 3,0"}},
        {"out through the top", {5, 0}, {90, 110}, {"line 5,10 3,0"}},
        {"across from left to right", {-10, 110}, {50, 50}, {"line 0,50 100,50"}},
        {"both above", {10, 20}, {120, 130}, {}},
        {"on the right edge", {100, 50}, {50, 50}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sink.Clear();
        plot.DrawLineArray(dc, static_cast<int>(r.xs.size()), r.xs.data(), r.ys.data(), &small);
        EXPECT_EQ(r.lines, Lines(sink, "line"));
        // Cutting a segment at the rectangle, or dropping it, is normal and must not set an error
        // in the record.
        EXPECT_FALSE(GrHasError(&small));
    }
}

TEST_F(LinePlotArrayLine, WideLinesShiftByHalfTheirSizeAndAMappingErrorStopsAtItsIndex)
{
    OGPRecord small = PlotRecord({0, 0, 100, 100}, 0, 100, 0, 100);
    plot.SetLineSize(3, 5);
    const float xs[] = {10, 20, 1e9f, 40};
    const float ys[] = {50, 50, 50, 50};
    plot.DrawLineArray(dc, 4, xs, ys, &small);
    // The shift is half the size in whole numbers: 3 / 2 = 1 to the left and 5 / 2 = 2 up, so
    // 10,50 becomes 9,48. Index 2 fails to map, and the valid point after it is not drawn either.
    EXPECT_EQ(std::vector<std::string>{"line 9,48 19,48"}, Lines(sink, "line"));
    EXPECT_EQ(8, small.m_errorCode);
    EXPECT_EQ(2, small.m_errorIndex);

    sink.Clear();
    plot.DrawLineArray(dc, 0, xs, ys, &small);
    EXPECT_TRUE(sink.Log().empty()) << "an empty array draws nothing and reads nothing";
}

TEST_F(LinePlotArrayLine, RangesComeFromTheDataWhenNoneIsSet)
{
    OGPRecord bare;
    GrInitRecord(&bare);
    // Sets a plot rectangle but no axis ranges, so the drawing has to take them from the arrays
    // and store them in the record.
    GrSetPlotRect(0, 0, 100, 100, &bare);
    const float xs[] = {2, 4};
    const float ys[] = {10, 20};
    plot.DrawLineArray(dc, 2, xs, ys, &bare);
    EXPECT_DOUBLE_EQ(2.0, bare.m_xMin);
    EXPECT_DOUBLE_EQ(4.0, bare.m_xMax);
    EXPECT_DOUBLE_EQ(20.0, bare.m_yMax);
    // The last point lands on the excluded right edge.
    EXPECT_TRUE(Lines(sink, "line").empty());
}

TEST(PlotZones, ZonesCrossingsAndClampedPoints)
{
    const fw::CRect box(0, 0, 100, 100);
    struct Row {
        const char* name;
        fw::CPoint p;
        int zone;
        fw::CPoint clamp;
    };
    // Zones run clockwise from 1 above the box to 8 above left: odd numbers lie beside one edge,
    // even ones beyond a corner and clamp to it. All edges belong to zone 0, unlike in the array
    // drawing, where the right edge is outside.
    const Row rows[] = {
        {"inside", {50, 50}, 0, {50, 50}},     {"on the corner", {100, 100}, 0, {100, 100}},
        {"above", {50, -5}, 1, {50, 0}},       {"above right", {105, -5}, 2, {100, 0}},
        {"right", {105, 50}, 3, {100, 50}},    {"below right", {105, 105}, 4, {100, 100}},
        {"below", {50, 105}, 5, {50, 100}},    {"below left", {-5, 105}, 6, {0, 100}},
        {"left", {-5, 50}, 7, {0, 50}},        {"above left", {-5, -5}, 8, {0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.zone, PlotZoneOf(box, r.p));
        EXPECT_EQ(r.clamp, PlotZoneClamp(box, r.zone, r.p));
    }
    fw::CPoint out;
    // Above right: the top edge is tried first, then the right edge.
    ASSERT_TRUE(PlotZoneCrossing(box, 2, {110, -10}, {50, 50}, out));
    EXPECT_EQ(fw::CPoint(100, 0), out);
    // Here y reaches 0 after 2 of 50 units, 0.04 of the way, so x is 120 - 4 = 116.
    ASSERT_TRUE(PlotZoneCrossing(box, 2, {120, -2}, {20, 48}, out));
    EXPECT_EQ(fw::CPoint(116, 0), out) << "the first edge line crossed is taken, even beside the box";
    // The zone passed in decides which edges are tried and is not checked against the point:
    // (120,10) lies in zone 3. The right edge is met after a fifth of the way, at y 10 + 10 = 20.
    ASSERT_TRUE(PlotZoneCrossing(box, 2, {120, 10}, {20, 60}, out));
    EXPECT_EQ(fw::CPoint(100, 20), out) << "no top crossing: the right edge";
    EXPECT_FALSE(PlotZoneCrossing(box, 1, {50, -10}, {60, 0}, out)) << "an end on the edge is no crossing";
    EXPECT_FALSE(PlotZoneCrossing(box, 0, {50, 50}, {60, 60}, out));
}

// ------------------------------------------------------------ filled areas

using LinePlotFilledArea = PlotFixture;

TEST_F(LinePlotFilledArea, OnePolygonDownToTheBottomWithNoClipLeftBehind)
{
    // The curve, then down to the bottom edge at y 100 below the last point, back to below the
    // first, and closed at the start.
    const std::string expected = "polygon 10,50 20,40 30,50 30,100 10,100 10,50 alternate";
    struct Row {
        const char* name;
        std::vector<float> xs;
        double factor, origin;
    };
    // The ends of a time axis map as the line does.
    const Row rows[] = {{"plain", {10, 20, 30}, 0.0, 0.0}, {"time axis", {1010, 1020, 1030}, 1.0, 1000.0}};
    // A factor of 0 leaves x as it is. In the second row 1010 less the origin 1000, times 1, gives
    // 10, so both rows must produce the same polygon.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CLinearPlot area;
        area.SetColor(1);
        area.SetLineSize(3, 3);
        area.SetLinePattern(0xF0F0);
        area.SetXTransform(r.factor, r.origin);
        FloatValues x(r.xs), y({50, 60, 50});
        sink.Clear();
        area.DrawFilledArea(dc, x.get(), y.get(), &rec);
        const auto polygons = Lines(sink, "polygon");
        // Must stop the test on failure, as the lines below read the first polygon and the first
        // log entry.
        ASSERT_EQ(1u, polygons.size());
        EXPECT_EQ(expected, polygons[0]);
        EXPECT_NE(std::string::npos, sink.Log()[0].find("pen=null"));
        EXPECT_NE(std::string::npos, sink.Log()[0].find("brush=solid #FF0000 clip=0,0,1001,101"));
        EXPECT_EQ(1u, sink.Log().size()) << "no line of its own";
        EXPECT_FALSE(dc.HasClip());
        // The fill is drawn without a pen, but the line size and pattern set on the plot must
        // still be there afterwards.
        int16_t w = 0, h = 0;
        area.GetLineSize(w, h);
        EXPECT_EQ(3, w);
        uint16_t pattern = 0;
        area.GetLinePattern(pattern);
        EXPECT_EQ(0xF0F0, pattern);
    }
}

TEST_F(LinePlotFilledArea, AnUnmappableRecordOrLastPoint)
{
    FloatValues x({10, 20, 30}), y({50, 60, 50});
    OGPRecord empty = PlotRecord({0, 0, 0, 0}, 0, 1000, 0, 100);
    plot.DrawFilledArea(dc, x.get(), y.get(), &empty);
    EXPECT_TRUE(sink.Log().empty());
    // A rectangle without extent cannot map anything, so the drawing stops with an error in the
    // record before it reaches the sink.
    EXPECT_EQ(12, empty.m_errorCode);

    // A last value that is not finite only loses its line to the bottom.
    FloatValues x2({10, 20, 30}), y2({50, 60, kNaN});
    sink.Clear();
    plot.DrawFilledArea(dc, x2.get(), y2.get(), &rec);
    // The outline goes from 20,40 straight to the bottom below the first point, as no corner can
    // be placed below the last one.
    EXPECT_EQ(std::vector<std::string>{"polygon 10,50 20,40 10,100 10,50 alternate"}, Lines(sink, "polygon"));
    EXPECT_FALSE(GrHasError(&rec));
}

TEST_F(LinePlotFilledArea, ArrayOutlineIsClampedToThePlotAndFilledWithTheCallersBrush)
{
    OGPRecord small = PlotRecord({0, 0, 100, 100}, 0, 100, 0, 100);
    fw::CBrush blue(fw::RGB(0, 0, 255));
    dc.SelectObject(&blue);
    // Up through the top edge, along above it, and down again.
    const float xs[] = {10, 30, 50, 70};
    const float ys[] = {50, 120, 120, 50};
    plot.DrawFilledArray(dc, 4, xs, ys, &small);
    // The points map to 10,50 30,-20 50,-20 and 70,50. The top is crossed at 10 + 20 * 50/70 = 24
    // going up and at 50 + 20 * 20/70 = 56 coming down, and the two points above it are pulled
    // down to y 0.
    EXPECT_EQ(std::vector<std::string>{"polygon 10,100 10,50 24,0 30,0 50,0 56,0 70,50 70,100 10,100 alternate"},
              Lines(sink, "polygon"));
    EXPECT_NE(std::string::npos, sink.Log().back().find("pen=null"));
    EXPECT_NE(std::string::npos, sink.Log().back().find("brush=solid #0000FF"));
    // The outline is already cut to the plot rectangle, so no clip is set.
    EXPECT_EQ(std::string::npos, sink.Log().back().find("clip="));

    // A point that cannot be mapped ends the outline unfilled.
    sink.Clear();
    // The first two points map, but the outline is filled as one polygon at the end, so the
    // failure at index 2 leaves nothing drawn.
    const float bad[] = {10, 30, 1e9f};
    plot.DrawFilledArray(dc, 3, bad, ys, &small);
    EXPECT_TRUE(sink.Log().empty());
    EXPECT_EQ(2, small.m_errorIndex);
}

// ------------------------------------------------------------ curves and annotations

using LinePlotCurves = PlotFixture;

TEST_F(LinePlotCurves, PolynomialRunsThroughStepsPlusOnePoints)
{
    OGPRecord unit = PlotRecord({0, 0, 100, 100}, 0, 1, 0, 4);
    // Coefficients start with the constant: y = 1 + 2x. Four steps give five points; at x 0.25, y
    // is 1.5 and the device y 62.5, rounded to 63.
    const double c[] = {1, 2};
    plot.DrawPolynomial(dc, 1, c, 4, 0.0, 1.0, &unit);
    // The first point is also set as a pixel, so a point with no neighbour to join still shows.
    EXPECT_EQ(std::vector<std::string>{"pixel 0,75 #000000 clip=0,0,101,101"}, Lines(sink, "pixel"));
    EXPECT_EQ((std::vector<std::string>{"line 0,75 25,63", "line 25,63 50,50", "line 50,50 75,38",
                                        "line 75,38 100,25"}),
              Lines(sink, "line"));

    sink.Clear();
    plot.DrawPolynomial(dc, 0, c, 4, 0.0, 1.0, &unit);
    EXPECT_TRUE(sink.Log().empty()) << "degree 0 draws nothing";
}

TEST_F(LinePlotCurves, PolynomialBreaksWhereItLeavesTheDeviceRange)
{
    OGPRecord unit = PlotRecord({0, 0, 100, 100}, 0, 4, 0, 4);
    // y = 1e6 x^2: x = 0 maps, x = 1 to 4 lie far beyond 32767 device units.
    const double c[] = {0, 0, 1e6};
    plot.DrawPolynomial(dc, 2, c, 4, 0.0, 4.0, &unit);
    EXPECT_EQ(1u, Lines(sink, "pixel").size());
    EXPECT_TRUE(Lines(sink, "line").empty());
    // Two steps put the points at x -10000, 0 and 10000. At 25 device units per unit of x the ends
    // lie 250,000 units away from the middle.
    const double d[] = {0, 0, 1e-3};
    sink.Clear();
    plot.DrawPolynomial(dc, 2, d, 2, -1e4, 1e4, &unit);
    // Only the middle point maps: each end stands alone as a break.
    EXPECT_EQ(1u, Lines(sink, "pixel").size());
}

TEST_F(LinePlotCurves, TextSitsTwoUnitsRightAndAboveItsPoint)
{
    tTextAttributes attributes;
    attributes.font.lfHeight = 90;
    attributes.bkMode = fw::TRANSPARENT;
    attributes.align = fw::TA_BOTTOM | fw::TA_LEFT;
    plot.DrawTextAt(dc, 100, 50, fw::CString("peak"), attributes, &rec);
    const auto texts = Lines(sink, "text");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(0u, texts[0].rfind("text 102,48 \"peak\" bottom|left", 0)) << texts[0];
    EXPECT_EQ(std::string::npos, texts[0].find("bk=")) << "transparent background";
    // The background mode and alignment asked for by the attributes must not stay in the context
    // after the text is drawn.
    EXPECT_EQ(fw::OPAQUE, dc.GetBkMode());
    EXPECT_EQ(unsigned(fw::TA_TOP | fw::TA_LEFT), dc.GetTextAlign());

    sink.Clear();
    plot.DrawTextAt(dc, HUGE_VAL, 50, fw::CString("x"), attributes, &rec);
    EXPECT_TRUE(sink.Log().empty());
}

TEST_F(LinePlotCurves, SegmentAndBoxBetweenDataPoints)
{
    plot.SetColor(1);
    // Takes its ends as x, y, x, y, whereas DrawBox below takes both x values and then both y
    // values.
    plot.DrawSegment(dc, 10, 90, 30, 70, &rec, 1);
    ASSERT_EQ(1u, Lines(sink, "line").size());
    EXPECT_EQ("line 10,10 30,30", Lines(sink, "line")[0]);
    // The segment ignores the series colour 1 set above, which the box does use.
    EXPECT_NE(std::string::npos, sink.Log().back().find("#000000")) << "a black pen";
    EXPECT_NE(std::string::npos, sink.Log().back().find("[1,1]")) << "dashed by the pen type";

    sink.Clear();
    plot.DrawBox(dc, 10, 30, 90, 70, &rec);
    // The corners map to 10,10 and 30,30. The box is drawn one unit further out on the left, right
    // and top, while the bottom stays at 30.
    EXPECT_EQ((std::vector<std::string>{"line 9,9 9,30", "line 9,30 31,30", "line 31,30 31,9", "line 31,9 9,9"}),
              Lines(sink, "line"));
    EXPECT_NE(std::string::npos, sink.Log().back().find("#FF0000")) << "the series pen";

    sink.Clear();
    // One coordinate that is not finite, NaN for the box and infinity for the segment, is enough
    // to drop the whole figure.
    plot.DrawBox(dc, 10, 30, kNaN, 70, &rec);
    plot.DrawSegment(dc, 10, 90, HUGE_VAL, 70, &rec, 1);
    EXPECT_TRUE(sink.Log().empty());
}

} // namespace
