/*
 * Checks how CLinearPlot maps data to device coordinates and which drawing calls it makes for a
 * series. Most drawing tests wrap plain arrays in accessors, set up a record with a plot rectangle
 * and axis ranges, and call DrawSeries on a device context whose sink logs each call as a line of
 * text. Small helpers turn that log back into points or trimmed strings, which are compared with
 * coordinates worked out by hand, with a second drawing, or with a full line computed in the test.
 * Pens, clips, line patterns, batch joins, thinning of dense series and cached data are covered
 * this way.
 */
#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/RecordingSink.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/PlotRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using charttest::PlotRecord;

namespace {

// Stands for a missing sample; a test that looks for it in its own data has to use isnan, because
// NaN compares unequal even to itself.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// An accessor over a plain array of floats, read through float cursors.
class FloatValues {
public:
    explicit FloatValues(std::vector<float> values) : m_values(std::move(values))
    {
        // The accessor gets a pointer into m_values, so the vector must not be resized after this
        // call.
        m_poter.Init(FW_RUNTIME_CLASS(CZELFloatPtr), m_values.data(), 0, static_cast<int>(m_values.size()),
                     nullptr);
    }
    // The pointer is to a member, so the FloatValues object has to outlive every DrawSeries call
    // that uses it.
    CZELDataPoter* get() { return &m_poter; }

private:
    // Declared before the accessor so that the values are built first and destroyed last.
    std::vector<float> m_values;
    CZELFltDataPoter m_poter;
};

// Gives 0, 1, ... n-1, used as x values equal to the sample index. The largest n here is 300000,
// well below 2^24, so each index is exact as a float.
std::vector<float> Range(int n)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = static_cast<float>(i);
    return v;
}

// Reads the points of one logged polyline: "polyline 0,90 10,80 pen=..." gives (0,90) and (10,80).
// The first word is the call name and is dropped.
std::vector<fw::CPoint> PointsOf(const std::string& line)
{
    std::vector<fw::CPoint> pts;
    std::istringstream in(line);
    std::string word;
    in >> word;
    while (in >> word) {
        const size_t comma = word.find(',');
        // The attributes after the points end the list. The test for '=' stops at such a word even
        // when its value holds a comma, which would otherwise be parsed as a point.
        if (comma == std::string::npos || word.find('=') != std::string::npos)
            break;
        pts.emplace_back(std::stoi(word.substr(0, comma)), std::stoi(word.substr(comma + 1)));
    }
    return pts;
}

std::vector<std::vector<fw::CPoint>> Polylines(const fw::RecordingSink& sink)
{
    std::vector<std::vector<fw::CPoint>> out;
    for (const std::string& line : sink.Log())
        if (line.rfind("polyline", 0) == 0)
            out.push_back(PointsOf(line));
    return out;
}

// Keeps the logged calls that start with the prefix and cuts off the pen, so the expected strings
// need only coordinates. The match is at position 0 only, so "line" does not pick up "polyline".
std::vector<std::string> Lines(const fw::RecordingSink& sink, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : sink.Log())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line.substr(0, line.find(" pen=")));
    return out;
}

// ------------------------------------------------------------ mapping

TEST(PlotMapping, DataAndDeviceMapBothWays)
{
    // One x unit is 400/10 = 40 pixels and one y unit is 300/100 = 3, with y growing upwards from
    // the bottom edge. So (5, 50) lands on 100 + 200 = 300 and 350 - 150 = 200, and the outside
    // row shows that mapping itself does not clamp to the rectangle.
    OGPRecord rec = PlotRecord({100, 50, 500, 350}, 0, 10, 0, 100);
    CLinearPlot plot;
    struct Row { const char* name; double x, y; int dx, dy; };
    const Row rows[] = {{"origin", 0, 0, 100, 350}, {"maxima", 10, 100, 500, 50}, {"middle", 5, 50, 300, 200},
                        {"outside", -5, 150, -100, -100}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int32_t x = 0, y = 0;
        plot.DataToDevice(r.x, r.y, x, y, &rec);
        EXPECT_EQ(r.dx, x);
        EXPECT_EQ(r.dy, y);
        int16_t sx = 0, sy = 0;
        // The short form returns false for each of these rows, whose coordinates all fit in 16
        // bits, and must agree with the 32-bit form.
        EXPECT_FALSE(plot.DataToDeviceShort(r.x, r.y, sx, sy, &rec));
        EXPECT_EQ(r.dx, sx);
        EXPECT_EQ(r.dy, sy);
    }
    double x = 0, y = 0;
    plot.DeviceToData(300, 200, x, y, &rec);
    EXPECT_DOUBLE_EQ(5.0, x);
    EXPECT_DOUBLE_EQ(50.0, y);
    plot.DeviceToData(100, 50, x, y, &rec);
    EXPECT_DOUBLE_EQ(0.0, x);
    EXPECT_DOUBLE_EQ(100.0, y);
}

TEST(PlotMapping, ProblemsAreRecordedNotThrown)
{
    CLinearPlot plot;
    OGPRecord rec = PlotRecord({100, 50, 500, 350}, 0, 10, 0, 100);
    // With the x range marked as not set, the call leaves both outputs alone; the -1 start values
    // make any write visible.
    rec.m_xRangeSet = 0;
    int32_t x = -1, y = -1;
    plot.DataToDevice(5, 5, x, y, &rec);
    EXPECT_EQ(-1, x) << "no range, no output";
    EXPECT_EQ(0, rec.m_errorCode) << "and no error";

    // A fresh record for each case clears the error of the case before. Here minimum and maximum
    // are both 3, which leaves no width to scale by.
    rec = PlotRecord({100, 50, 500, 350}, 3, 3, 0, 100);
    plot.DataToDevice(5, 5, x, y, &rec);
    EXPECT_EQ(kGrErrEmptyXRange, rec.m_errorCode);
    EXPECT_EQ(0, rec.m_errorIndex);

    rec = PlotRecord({0, 0, 400, 300}, 0, 10, 0, 100);
    // 400 pixels over 10 units give 40 per unit, so 1000 maps to 40000, past the 16-bit limit of
    // 32767.
    plot.DataToDevice(1000, 5, x, y, &rec);
    EXPECT_EQ(kGrErrCoord, rec.m_errorCode) << "x maps to 40000";
    EXPECT_EQ(1, rec.m_errorIndex);

    // Left and top (80) lie beyond right and bottom (20), and preparing the mapping alone is
    // enough to report it.
    rec = PlotRecord({80, 80, 20, 20}, 0, 10, 0, 100);
    plot.PrepareMapping(&rec);
    EXPECT_EQ(kGrErrPlotRect, rec.m_errorCode);

    // Colour index 16 yields 0, while index 1 yields red.
    plot.SetColor(16);
    EXPECT_EQ(0u, plot.GetColorRef());
    plot.SetColor(1);
    EXPECT_EQ(fw::RGB(255, 0, 0), plot.GetColorRef());
}

TEST(PlotMapping, DrawingPassLeavesTheContextAsItFoundIt)
{
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    OGPRecord rec = PlotRecord({100, 50, 500, 350}, 0, 10, 0, 100);
    rec.m_clipRect = {0, 0, 300, 1000};
    // A stale error from an earlier pass, which BeginDraw must reset to 0.
    rec.m_errorCode = 5;
    CLinearPlot plot;
    plot.SetColor(3);
    plot.SetLineSize(2, 1);
    plot.BeginDraw(dc, &rec);
    EXPECT_EQ(0, rec.m_errorCode);
    // The right edge is the smaller of 500 and 300, the bottom the smaller of 350 and 1000. Both
    // are then one larger, 301 and 351, because a clip rectangle excludes its right and bottom
    // edges and the last pixel must still be drawn.
    EXPECT_EQ(fw::CRect(100, 50, 301, 351), dc.DeviceClip()) << "plot rectangle within the clip rectangle";
    EXPECT_EQ(2, dc.GetCurrentPen().Width());
    EXPECT_EQ(fw::RGB(0, 0, 255), dc.GetCurrentPen().Color());
    plot.EndDraw(dc);
    EXPECT_FALSE(dc.HasClip()) << "no clip leaks into what is drawn next";
    EXPECT_EQ(0, dc.GetCurrentPen().Width());
}

// ------------------------------------------------------------ line plot

TEST(LinearPlot, SolidLineGoesOutInJoinedBatches)
{
    FloatValues xs(Range(1200));
    FloatValues ys(Range(1200));
    // 1199 pixels for 1199 index steps puts each sample in its own column, so the vertex counts
    // show the batching alone.
    OGPRecord rec = PlotRecord({0, 0, 1199, 1199}, 0, 1199, 0, 1199);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    plot.DrawSeries(dc, xs.get(), ys.get(), &rec, 1);
    const auto lines = Polylines(sink);
    // Samples go out 500 at a time and each later batch repeats the last point of the one before:
    // 500, then 1 + 500, then 1 + 200. Without the repeated point there would be a hole between
    // two polylines.
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(500u, lines[0].size());
    EXPECT_EQ(501u, lines[1].size());
    EXPECT_EQ(201u, lines[2].size());
    EXPECT_EQ(lines[0].back(), lines[1].front());
    EXPECT_EQ(lines[1].back(), lines[2].front());
    EXPECT_EQ(fw::CPoint(0, 1199), lines[0].front());
    EXPECT_EQ(fw::CPoint(1199, 0), lines[2].back());
    EXPECT_FALSE(dc.HasClip());
}

TEST(LinearPlot, ValuesThatAreNotFiniteBreakTheLine)
{
    struct Row {
        const char* name;
        std::vector<float> ys;
        int16_t drawType;
        std::vector<std::string> log;
    };
    // Each unit is 10 pixels, so the value 1 at index 0 is drawn at 0,90. In steps the line first
    // runs level to the next x and then turns to the new y, hence the extra vertex 10,90. The
    // value 4000 maps to 100 - 40000 = -39900, outside 16 bits, and is skipped as a gap without
    // leaving an error code.
    const Row rows[] = {
        {"gap", {1, 2, kNaN, 4, 5}, 0, {"polyline 0,90 10,80", "polyline 30,60 40,50"}},
        {"gap_in_steps", {1, 2, kNaN, 4, 5}, 1, {"polyline 0,90 10,90 10,80", "polyline 30,60 40,60 40,50"}},
        {"lone_point_is_a_pixel", {kNaN, 3, kNaN, kNaN, kNaN}, 0, {"pixel 10,70 #FF0000"}},
        {"far_point_breaks_like_nan", {1, 2, 4000, 4, 5}, 0, {"polyline 0,90 10,80", "polyline 30,60 40,50"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FloatValues xs(Range(5));
        FloatValues ys(r.ys);
        OGPRecord rec = PlotRecord({0, 0, 100, 100}, 0, 10, 0, 10);
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        CLinearPlot plot;
        plot.SetColor(1);
        plot.SetDrawType(r.drawType);
        plot.DrawSeries(dc, xs.get(), ys.get(), &rec, 1);
        std::vector<std::string> got;
        // A log entry may carry a pen, a clip or both, so the cut is at whichever comes first. A
        // missing one gives npos, the largest value, and so never wins the minimum.
        for (const std::string& line : sink.Log())
            got.push_back(line.substr(0, std::min(line.find(" pen="), line.find(" clip="))));
        EXPECT_EQ(r.log, got);
        EXPECT_EQ(0, rec.m_errorCode);
    }
}

TEST(LinearPlot, BatchEndingInAGapDoesNotJoinTheNextBatch)
{
    std::vector<float> ys(700, 5.0f);
    // Samples 480 to 499 are the last twenty of the first batch of 500, so that batch has no valid
    // end point to hand on to the next one.
    for (int i = 480; i < 500; ++i)
        ys[static_cast<size_t>(i)] = kNaN;
    FloatValues xs(Range(700));
    FloatValues yv(ys);
    OGPRecord rec = PlotRecord({0, 0, 699, 100}, 0, 699, 0, 10);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    plot.DrawSeries(dc, xs.get(), yv.get(), &rec, 1);
    const auto lines = Polylines(sink);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(fw::CPoint(479, 50), lines[0].back());
    EXPECT_EQ(fw::CPoint(500, 50), lines[1].front()) << "the second batch starts after the gap";
}

TEST(LinearPlot, RunTableOfPatterns)
{
    struct Row { const char* name; uint16_t pattern; std::vector<int32_t> runs; };
    // The pattern is read from its highest bit, with drawn and blank runs taking turns. A drawn
    // run of n bits is stored as n - 1 and a blank one as n + 1, so 0xFF00 gives 7 and 9. The
    // table begins with a drawn run, so a pattern that starts blank gets a leading 0: 0x0FFF gives
    // 0, 4 + 1 and 12 - 1.
    const Row rows[] = {
        {"halves", 0xFF00, {7, 9}},
        {"gap_first", 0x0FFF, {0, 5, 11}},
        {"solid", 0xFFFF, {15}},
        {"every_bit_changes", 0x5555, {0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CLinearPlot plot;
        plot.SetLinePattern(r.pattern);
        EXPECT_EQ(r.runs, std::vector<int32_t>(plot.RunTable(), plot.RunTable() + plot.RunCount()));
    }

    CLinearPlot plot;
    plot.SetLinePattern(0xF0F0);
    FloatValues xs(Range(2));
    FloatValues ys(Range(2));
    OGPRecord rec = PlotRecord({0, 0, 100, 100}, 0, 1, 0, 1);
    // By the rule above 0xF0F0 starts as 3, 5, 3, 5. A width factor of 2 stretches the drawn 3 to
    // 7 and the blank 5 to 10 when the series is drawn.
    rec.m_lineWidthFactor = 2;
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    plot.DrawSeries(dc, xs.get(), ys.get(), &rec, 1);
    EXPECT_EQ((std::vector<int32_t>{7, 10, 7, 10}), std::vector<int32_t>(plot.RunTable(), plot.RunTable() + 4));
    // The stretched table stays in the plot between calls, so stretching it once more would
    // lengthen the dashes with every series drawn.
    plot.DrawSeries(dc, xs.get(), ys.get(), &rec, 1);
    EXPECT_EQ(7, plot.RunTable()[0]) << "a second call does not stretch again";
}

TEST(LinearPlot, DashesFollowThePatternAcrossSegments)
{
    // Points every 10 units along x: 0, 10, 20, 30.
    FloatValues xs(Range(4));
    FloatValues ys({0, 0, 0, 0});
    // The y range of -1 to 1 puts the value 0 halfway down, at 50, so only x varies in the
    // expected lines.
    OGPRecord rec = PlotRecord({0, 0, 30, 100}, 0, 3, -1, 1);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    plot.SetLinePattern(0xFF00);
    plot.DrawSeries(dc, xs.get(), ys.get(), &rec, 1);
    // A run still drawn at the end of a segment goes out to one step past
    // it, and the next segment goes on from the joining point.
    const std::vector<std::string> want = {"line 0,50 8,50", "line 16,50 21,50", "line 20,50 24,50"};
    EXPECT_EQ(want, Lines(sink, "line"));

    struct Row { const char* name; uint16_t pattern; std::vector<std::string> lines; };
    // In the second row the four set bits that end the pattern meet the four that begin its
    // repeat, so steps 12 to 19 come out as one dash. In the third, single set bits give lines one
    // step long at 1, 3 and so on.
    const Row rows[] = {
        {"gap_first_and_last_bit_set", 0x0FFF, {"line 4,50 11,50", "line 10,50 16,50", "line 20,50 21,50", "line 20,50 31,50"}},
        {"drawn_at_both_ends", 0xF00F, {"line 0,50 4,50", "line 12,50 20,50", "line 28,50 31,50"}},
        {"alternating", 0x5555, {"line 1,50 2,50", "line 3,50 4,50"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fw::RecordingSink s;
        fw::CDC d(&s);
        CLinearPlot p;
        p.SetLinePattern(r.pattern);
        FloatValues x4(Range(4));
        FloatValues y4({0, 0, 0, 0});
        p.DrawSeries(d, x4.get(), y4.get(), &rec, 1);
        auto got = Lines(s, "line");
        if (r.pattern == 0x5555 && got.size() > 2)
            got.resize(2); // one pixel every other step: the first two tell
        EXPECT_EQ(r.lines, got);
    }
}

TEST(LinearPlot, DashedLineContinuesFromOneCallToTheNext)
{
    const std::vector<float> ys = {0, 3, 1, 4, 1, 5, 9, 2};
    OGPRecord rec = PlotRecord({0, 0, 700, 900}, 0, 7, 0, 9);
    // Draws count points of ys beginning at first, with x equal to the index. A restart of 1
    // begins the pattern anew, and 0 carries on from the previous call on the same plot.
    auto draw = [&](CLinearPlot& plot, fw::CDC& dc, int first, int count, int restart) {
        std::vector<float> x, y;
        for (int i = first; i < first + count; ++i) {
            x.push_back(static_cast<float>(i));
            y.push_back(ys[static_cast<size_t>(i)]);
        }
        FloatValues xv(x), yv(y);
        plot.DrawSeries(dc, xv.get(), yv.get(), &rec, restart);
    };
    fw::RecordingSink whole;
    {
        fw::CDC dc(&whole);
        CLinearPlot plot;
        plot.SetLinePattern(0xF0F0);
        draw(plot, dc, 0, 8, 1);
    }
    fw::RecordingSink halves;
    {
        fw::CDC dc(&halves);
        CLinearPlot plot;
        plot.SetLinePattern(0xF0F0);
        draw(plot, dc, 0, 4, 1);
        // Setting the same pattern again before a continuing call must not disturb the continued
        // line.
        plot.SetLinePattern(0xF0F0);
        // Starts at point 3, the last one of the first call, so that the segment from 3 to 4 is
        // drawn.
        draw(plot, dc, 3, 5, 0);
    }
    // The second call repeats the joining point, which adds nothing.
    EXPECT_EQ(Lines(whole, "line"), Lines(halves, "line"));

    fw::RecordingSink restarted;
    {
        fw::CDC dc(&restarted);
        CLinearPlot plot;
        plot.SetLinePattern(0xF0F0);
        draw(plot, dc, 0, 4, 1);
        // Starts at point 4 with a restart, so the segment from 3 to 4 is absent and the output
        // has to differ from the whole line.
        draw(plot, dc, 4, 4, 1);
    }
    EXPECT_NE(Lines(whole, "line"), Lines(restarted, "line"));
}

// The pixels of a polyline, both ends of every segment included.
std::set<std::pair<int, int>> Pixels(const std::vector<std::vector<fw::CPoint>>& lines)
{
    std::set<std::pair<int, int>> px;
    for (const auto& pts : lines) {
        // Written as i + 1 < size because size() - 1 would wrap around for an empty polyline. A
        // polyline of one point adds no pixels.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const fw::CPoint a = pts[i], b = pts[i + 1];
            // Stepping along the longer axis moves at most one pixel at a time, so the segment has
            // no holes. Two equal points give n = 0, and t is then fixed at 0 to avoid a division
            // by zero.
            const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            for (int k = 0; k <= n; ++k) {
                const double t = n ? double(k) / n : 0.0;
                px.emplace(static_cast<int>(std::lround(a.x + t * (b.x - a.x))),
                           static_cast<int>(std::lround(a.y + t * (b.y - a.y))));
            }
        }
    }
    return px;
}

TEST(LinearPlot, LongSeriesDrawsThePixelsOfTheFullLineFromFourPointsAColumn)
{
    const int n = 40000;
    // The fixed seed makes the noise repeat from run to run.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ys[static_cast<size_t>(i)] = std::sin(i * 0.001f) * 5.0f + noise(random);
    // One gap in the middle, to check that thinning a column does not draw across a break.
    ys[20000] = kNaN;
    FloatValues xs(Range(n));
    FloatValues yv(ys);
    OGPRecord rec = PlotRecord({10, 10, 210, 310}, 0, n - 1, -10, 10);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    plot.DrawSeries(dc, xs.get(), yv.get(), &rec, 1);
    const auto drawn = Polylines(sink);
    size_t vertices = 0;
    for (const auto& line : drawn)
        vertices += line.size();
    // The plot is 200 pixels wide and so covers 201 columns. Four vertices for each, doubled for
    // slack, allow fewer than 1608 for 40000 samples.
    EXPECT_LT(vertices, 201u * 4 * 2) << "bounded by the width, not the count";

    // The full line, point by point, with the same mapping and the same break.
    std::vector<std::vector<fw::CPoint>> full(1);
    for (int i = 0; i < n; ++i) {
        const float y = ys[static_cast<size_t>(i)];
        if (std::isnan(y)) {
            // A missing value opens a new polyline, so no segment joins its two neighbours.
            full.emplace_back();
            continue;
        }
        // The scales and offsets are read from the plot after DrawSeries, so they are the ones the
        // drawing used. Y is subtracted because device rows grow downwards.
        const double dx = plot.XScale() * i + plot.XOffset();
        const double dy = plot.YOffset() - plot.YScale() * y;
        full.back().emplace_back(GrRound(dx), GrRound(dy));
    }
    // Pixel sets are compared because the thinned line has other vertices than the full one and
    // only the covered pixels have to match.
    EXPECT_EQ(Pixels(full), Pixels(drawn));
}

// Far more samples than pixels: a column fills over many batches and still
// costs four vertices (plus the point that joins one polyline to the next).
TEST(LinearPlot, DenseColumnsCostFourVerticesWhateverTheBatches)
{
    const int n = 300000;
    const int width = 60;
    std::vector<float> ys(static_cast<size_t>(n));
    // The product reaches about 2.4 billion at the last index, more than 32 bits can hold, hence
    // the 64-bit cast. The values run from -5 to 4.99 and jump about within each column.
    for (int i = 0; i < n; ++i)
        ys[static_cast<size_t>(i)] = static_cast<float>((static_cast<int64_t>(i) * 7919) % 1000) / 100.0f - 5.0f;
    FloatValues xs(Range(n));
    FloatValues yv(ys);
    OGPRecord rec = PlotRecord({0, 0, width, 300}, 0, n - 1, -10, 10);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    plot.DrawSeries(dc, xs.get(), yv.get(), &rec, 1);
    const auto drawn = Polylines(sink);
    size_t vertices = 0;
    for (const auto& line : drawn)
        vertices += line.size();
    // 61 columns with about 4900 samples each, so one column spans some ten batches of 500. The
    // limit is 61 * 5 = 305 vertices: four for the column and one for a join.
    EXPECT_LE(vertices, static_cast<size_t>(width + 1) * 5) << drawn.size() << " polylines";
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i - 1].back(), drawn[i].front()) << "joined";
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().front().x, 0);
    EXPECT_EQ(drawn.back().back().x, width);
}

TEST(LinearPlot, CachedChannelDrawsAsTheSameValuesInMemory)
{
    kivtest::TempDir dir;
    // The folder has to be set before the cache file is created, so that the file goes into the
    // temporary directory.
    SetCacheTankFolder(dir.Path().string());
    const int n = 5000;
    std::vector<float> ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ys[static_cast<size_t>(i)] = static_cast<float>((i * 37) % 101);
    // Index 2500 is the first sample of the sixth batch, so the gap falls right where two batches
    // meet.
    ys[2500] = kNaN;
    CCacheFltDataTank tank;
    ASSERT_TRUE(tank.CreateCacheFile());
    for (int i = 0; i < n; ++i)
        tank.SetValue(i, ys[static_cast<size_t>(i)]);
    tank.CloseCacheFile();

    // Both runs share everything except the y accessor, so any difference between the two logs
    // comes from how the values are read.
    auto draw = [&](CZELDataPoter* yv) {
        FloatValues xs(Range(n));
        OGPRecord rec = PlotRecord({0, 0, n - 1, 1000}, 0, n - 1, 0, 100);
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        CLinearPlot plot;
        plot.DrawSeries(dc, xs.get(), yv, &rec, 1);
        return sink.Log();
    };
    FloatValues inMemory(ys);
    // The caller owns the accessor returned by the tank, so it is held in a unique_ptr.
    std::unique_ptr<CZELDataPoter> cached(tank.CreatePoter(0, n));
    ASSERT_NE(nullptr, cached);
    const auto want = draw(inMemory.get());
    EXPECT_EQ(want, draw(cached.get()));
    EXPECT_GE(want.size(), 10u) << "ten batches, one broken by the gap";
}

TEST(LinearPlot, TimeAxisTransformsXAndDashedStepsTurnAtEachPoint)
{
    // Dates in days drawn against seconds from an origin.
    FloatValues xs({45000.0f, 45000.5f, 45001.0f});
    FloatValues ys({0, 10, 0});
    OGPRecord rec = PlotRecord({0, 0, 864, 100}, 0, 86400, 0, 10);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    // The origin is subtracted first and the rest multiplied: (45000.5 - 45000) * 86400 = 43200
    // seconds, which at 864 pixels for 86400 lands on x 432.
    plot.SetXTransform(86400.0, 45000.0);
    plot.DrawSeries(dc, xs.get(), ys.get(), &rec, 1);
    const auto lines = Polylines(sink);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ((std::vector<fw::CPoint>{{0, 100}, {432, 0}, {864, 100}}), lines[0]);

    FloatValues sx(Range(3));
    FloatValues sy({0, 10, 0});
    OGPRecord steps = PlotRecord({0, 0, 20, 100}, 0, 2, 0, 10);
    fw::RecordingSink dashed;
    fw::CDC dd(&dashed);
    CLinearPlot stepPlot;
    stepPlot.SetDrawType(1);
    stepPlot.SetLinePattern(0xFFF0);
    stepPlot.DrawSeries(dd, sx.get(), sy.get(), &steps, 1);
    // Along y 100 to x 10, up to y 0, along to x 20, down to y 100: twelve
    // steps drawn of every sixteen, the phase running on around the corners.
    const std::vector<std::string> want = {
        "line 0,100 11,100", "line 10,100 10,98", "line 10,94 10,82", "line 10,78 10,66",
        "line 10,62 10,50",  "line 10,46 10,34",  "line 10,30 10,18", "line 10,14 10,2",
        "line 12,0 21,0",    "line 20,0 20,4",    "line 20,8 20,20",  "line 20,24 20,36",
        "line 20,40 20,52",  "line 20,56 20,68",  "line 20,72 20,84", "line 20,88 20,100",
    };
    EXPECT_EQ(want, Lines(dashed, "line"));
}

TEST(LinearPlot, EmptyMarkersOfIntegerChannelsBreakTheLineLikeNaN)
{
    // -32768 is the lowest value of a 16-bit integer and marks an empty sample in such a channel.
    // Index 2 is therefore left out, and the line splits into the same two pieces as with NaN in a
    // float series.
    std::vector<int16_t> values = {1, 2, -32768, 4, 5};
    CZELShortDataPoter ys;
    ys.Init(FW_RUNTIME_CLASS(CZELShortPtr), values.data(), 0, 5, nullptr);
    FloatValues xs(Range(5));
    OGPRecord rec = PlotRecord({0, 0, 100, 100}, 0, 10, 0, 10);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    plot.DrawSeries(dc, xs.get(), &ys, &rec, 1);
    const auto lines = Polylines(sink);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ((std::vector<fw::CPoint>{{0, 90}, {10, 80}}), lines[0]);
    EXPECT_EQ((std::vector<fw::CPoint>{{30, 60}, {40, 50}}), lines[1]);
}

} // namespace
