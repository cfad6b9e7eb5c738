/*
 * Draws axis elements into a recording sink and compares the ticks, lines and rectangles that come
 * out. A plot record gives the pixel rectangle and the value ranges; an element gets its walk
 * (start, step, end) and its lattice of major ticks, then Draw maps each tick to a pixel and hands
 * it to a minor or major hook. Walks are checked through a logging element, while grid lines, tick
 * marks and the frame are checked by the text the sink noted. Draw also leaves its error code in
 * the record, so several tests read that back.
 */
#include "chart/model/GrRecord.h"
#include "chart/model/GridLine.h"
#include "chart/model/OGPRecord.h"
#include "chart/model/PlotFrame.h"
#include "chart/model/TickMark.h"
#include "framework/core/RecordingSink.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/chart/PlotRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

using charttest::PlotRecord;

namespace {

// Notes every tick it is handed.
class TickLog : public CPlotXYGrid {
public:
    // The base class takes the two flags in the opposite order.
    explicit TickLog(bool logarithmic = false, bool xAxis = true) : CPlotXYGrid(xAxis, logarithmic) {}
    void DrawMinor(fw::CDC&, double value, int coord, OGPRecord*) override { Add(value, coord, false); }

    std::vector<double> values, majors;
    std::vector<int> coords;

protected:
    void DrawMajorTick(fw::CDC&, double value, int coord, OGPRecord*) override { Add(value, coord, true); }

private:
    // A major tick goes into both lists, so `values` is the whole walk and `majors` the part of it
    // on the lattice.
    void Add(double value, int coord, bool major)
    {
        values.push_back(value);
        coords.push_back(coord);
        if (major)
            majors.push_back(value);
    }
};

// The tolerance grows with the value but stays at 1e-9 for values below 1. A wrong count leaves
// just this function, which also keeps the loop inside both vectors.
void ExpectValues(const std::vector<double>& want, const std::vector<double>& got)
{
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(want[i], got[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << "tick " << i;
}

TEST(AxisWalk, LinearWalksAndTheirMajors)
{
    struct Row {
        const char* name;
        double start, step, end, majorStep;
        std::vector<double> ticks, majors;
    };
    // An end off the step becomes a tick of its own, and a major one because the lattice ends
    // there too. Adding 0.1 ten times does not give exactly 1, and still the end must appear once.
    // A walk given from 10 down to 0 comes out upward.
    const Row rows[] = {
        {"zero_to_ten", 0, 1, 10, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 5, 10}},
        {"end_off_the_step", 0, 2, 9.5, 4, {0, 2, 4, 6, 8, 9.5}, {0, 4, 8, 9.5}},
        {"last_tick_once_after_rounding", 0, 0.1, 1, 0.5,
         {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}, {0, 0.5, 1.0}},
        {"given_downward", 10, -5, 0, 10, {0, 5, 10}, {0, 10}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The record and the lattice need their lower bound first, so the downward row is turned
        // round here while the walk keeps its own direction.
        OGPRecord rec = PlotRecord({0, 0, 1000, 100}, std::min(r.start, r.end), std::max(r.start, r.end), 0, 1);
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        TickLog log;
        log.SetWalk(r.start, r.step, r.end);
        log.SetMajorLattice(std::min(r.start, r.end), r.majorStep, std::max(r.start, r.end));
        log.Draw(dc, &rec);
        ExpectValues(r.ticks, log.values);
        ExpectValues(r.majors, log.majors);
        EXPECT_EQ(0, rec.m_errorCode);
    }
}

TEST(AxisWalk, WithoutEndTickTheWalkStopsAtTheLastStep)
{
    OGPRecord rec = PlotRecord({0, 0, 1000, 100}, 0, 9.5, 0, 1);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    TickLog log;
    log.SetWalk(0, 2, 9.5);
    // Without the end tick, 9.5 is left out and the walk closes at 8, its last full step.
    log.DisableEndTick();
    log.Draw(dc, &rec);
    ExpectValues({0, 2, 4, 6, 8}, log.values);
}

TEST(AxisWalk, AlignedWalkStartsAtAMultipleOfTheStep)
{
    OGPRecord rec = PlotRecord({0, 0, 1000, 100}, 0, 20, 0, 1);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    TickLog log;
    // The start 3.5 moves up to 4, the next multiple of 2. The majors follow multiples of 4 as
    // well, and not 3.5, 7.5 and 11.5 as counted from the lattice start.
    log.SetAlignToStep(true);
    log.DisableEndTick();
    log.SetWalk(3.5, 2, 12);
    log.SetMajorLattice(3.5, 4, 12);
    log.Draw(dc, &rec);
    ExpectValues({4, 6, 8, 10, 12}, log.values);
    ExpectValues({4, 8, 12}, log.majors);
}

TEST(AxisWalk, LogarithmicAxesCountThroughEachDecade)
{
    struct Row { const char* name; double low, high; std::vector<double> ticks; std::vector<double> majors; };
    std::vector<double> oneToThousand;
    for (double decade : {1.0, 10.0, 100.0})
        for (int k = 1; k <= 9; ++k)
            oneToThousand.push_back(k * decade);
    // Each decade gives nine ticks, 1 to 9 times its power of ten; the closing 1000 belongs to the
    // next decade and is added by hand.
    oneToThousand.push_back(1000);
    // The step is the power of ten at or below the tick: from 5 it counts by 1 up to 10, then by
    // 10 up to 100, then by 100. Majors are the powers of ten alone, so the ends 5 and 200 are
    // minor.
    const Row rows[] = {
        {"one_to_thousand", 1, 1000, oneToThousand, {1, 10, 100, 1000}},
        {"off_a_decade_finds_its_decade", 5, 200, {5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200},
         {10, 100}},
        {"below_one", 0.01, 1, {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6,
                                0.7, 0.8, 0.9, 1.0},
         {0.01, 0.1, 1.0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        OGPRecord rec = PlotRecord({0, 0, 1000, 100}, r.low, r.high, 0, 1);
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        TickLog log(true);
        log.SetLogRange(r.low, r.high);
        log.Draw(dc, &rec);
        ExpectValues(r.ticks, log.values);
        ExpectValues(r.majors, log.majors);
        // The ends of the range fall exactly on the edges of the plot, 0 and 1000.
        EXPECT_EQ(0, log.coords.front());
        EXPECT_EQ(1000, log.coords.back());
    }
}

TEST(AxisWalk, WalkEndsAfterAThousandTicksAndOnErrors)
{
    OGPRecord rec = PlotRecord({0, 0, 30000, 100}, 0, 5000, 0, 1);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    TickLog log;
    // This walk has 5001 ticks, and the limit ends it after 1000.
    log.SetWalk(0, 1, 5000);
    log.Draw(dc, &rec);
    EXPECT_EQ(1000u, log.values.size());

    OGPRecord far = PlotRecord({0, 0, 1000, 100}, 0, 10, 0, 1);
    TickLog beyond;
    // At 100 pixels a unit the ticks 0, 100, 200 and 300 reach up to 30000 and are drawn. The next
    // one, at 40000, ends the walk, so four values are logged and the error index is 4.
    beyond.SetWalk(0, 100, 1000);
    beyond.Draw(dc, &far);
    EXPECT_EQ(kGrErrCoord, far.m_errorCode);
    EXPECT_EQ(4, far.m_errorIndex) << "400 maps to 40000: the index of that tick";
    EXPECT_EQ(4u, beyond.values.size());

    OGPRecord none = PlotRecord({0, 0, 1000, 100}, 0, 10, 0, 1);
    // A Y element needs the Y range: without it Draw sets the error and returns before the first
    // tick, leaving no clip behind on the device.
    none.m_yRangeSet = 0;
    TickLog y(false, false);
    y.SetWalk(0, 1, 10);
    y.Draw(dc, &none);
    EXPECT_EQ(kGrErrNoYRange, none.m_errorCode);
    EXPECT_TRUE(y.values.empty());
    EXPECT_FALSE(dc.HasClip());
}

// Keeps just the entries that start with "line", so clips and other notes in the log do not matter
// to the comparison.
std::vector<std::string> Lines(const fw::RecordingSink& sink)
{
    std::vector<std::string> out;
    for (const std::string& line : sink.Log())
        if (line.rfind("line", 0) == 0)
            out.push_back(line);
    return out;
}

TEST(GridLines, LinesAcrossThePlotButNotOnItsEdges)
{
    OGPRecord rec = PlotRecord({100, 50, 500, 350}, 0, 10, -50, 100);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    CXGridLine x;
    // One unit is 40 pixels, so 2.5, 5 and 7.5 fall on 200, 300 and 400. The ticks 0 and 10 would
    // lie on the edges 100 and 500 and are left out.
    x.SetWalk(0, 2.5, 10);
    x.SetMajorLattice(0, 5, 10);
    x.SetMinorStyle(2);
    x.SetMajorColour(1);
    x.Draw(dc, &rec);
    const std::vector<std::string> want = {
        "line 200,50 200,350 pen=user 1 #000000 [2,2]",
        "line 300,50 300,350 pen=solid 2 #FF0000",
        "line 400,50 400,350 pen=user 1 #000000 [2,2]",
    };
    EXPECT_EQ(want, Lines(sink));

    sink.Clear();
    CYGridLine y;
    // The range of 150 over 300 pixels makes two pixels a unit, so zero lies 100 pixels above the
    // bottom edge, at 250. With minor and major lines off, this is the one line left.
    y.SetWalk(-50, 50, 100);
    y.SetMinorStyle(CGridLine::kNoLine);
    y.SetMajorStyle(CGridLine::kNoLine);
    y.SetZeroLine(1);
    y.Draw(dc, &rec);
    EXPECT_EQ((std::vector<std::string>{"line 100,250 500,250 pen=solid 2 #000000"}), Lines(sink))
        << "only the zero line, solid even under style 5";

    sink.Clear();
    CXGridLine none;
    none.SetWalk(0, 5, 10);
    none.SetMajorStyle(CGridLine::kNoLine);
    none.SetMinorStyle(CGridLine::kNoLine);
    none.SetZeroLine(1);
    none.Draw(dc, &rec);
    EXPECT_TRUE(Lines(sink).empty()) << "the X zero line keeps style 5";
}

TEST(TickMarks, MarksOnTheChosenSidesWithTheirLengths)
{
    // 254 dpi: ten hundredths of a millimetre make a pixel.
    fw::RecordingSink sink(1000, 1000, 254);
    fw::CDC dc(&sink);
    OGPRecord rec = PlotRecord({100, 50, 500, 350}, 0, 10, 0, 100);
    CTickXMark x;
    // The ticks 0 and 10 are majors but lie on the plot's edges, so just the minor tick 5 gets a
    // mark. Its length of 500 is 5 mm or 50 pixels, which runs from the bottom edge at 350 up to
    // 300.
    x.SetWalk(0, 5, 10);
    x.SetMajorLattice(0, 10, 10);
    x.SetMinorLength(500);
    x.SetMajorLength(1000);
    x.SetSide(3);
    x.SetMinorColour(2);
    x.Draw(dc, &rec);
    EXPECT_EQ((std::vector<std::string>{"line 300,350 300,300 pen=solid 1 #00FF00"}), Lines(sink));

    sink.Clear();
    // No walk is set here; the record's range 0 to 100 gives steps of 20. At three pixels a unit
    // the ticks 20, 40, 60 and 80 fall on 290, 230, 170 and 110, and the lattice of 40 makes 40
    // and 80 the long, wide ones. Without a chosen side each tick is marked at the left and at the
    // right edge.
    CTickYMark y(rec);
    y.SetMajorLattice(0, 40, 100);
    y.SetMajorLength(1000);
    y.SetMinorLength(500);
    y.SetMajorWidth(2);
    y.Draw(dc, &rec);
    const std::vector<std::string> want = {
        "line 100,290 150,290 pen=solid 1 #000000", "line 500,290 450,290 pen=solid 1 #000000",
        "line 100,230 200,230 pen=solid 2 #000000", "line 500,230 400,230 pen=solid 2 #000000",
        "line 100,170 150,170 pen=solid 1 #000000", "line 500,170 450,170 pen=solid 1 #000000",
        "line 100,110 200,110 pen=solid 2 #000000", "line 500,110 400,110 pen=solid 2 #000000",
    };
    EXPECT_EQ(want, Lines(sink)) << "from the record: fifths of its range, both sides";
}

// The coordinates of the lines an element drew, along its axis.
std::vector<int> LineCoords(const fw::RecordingSink& sink, bool xAxis)
{
    std::vector<int> out;
    for (const std::string& line : Lines(sink)) {
        // The start point is enough: a line that marks an X tick has its tick in x, one for a Y
        // tick has it in y.
        int x1 = 0, y1 = 0;
        if (std::sscanf(line.c_str(), "line %d,%d", &x1, &y1) == 2)
            out.push_back(xAxis ? x1 : y1);
    }
    return out;
}

// Whatever step the user types, ticks and grid lines stand at least the
// legible spacing apart (a step of 5 over 0..40000 would be a band of
// 8000 ticks), yet no more than a few times that; a step that already
// spaces them well is kept.
TEST(AxisElements, TicksAndLinesNeverCrowdWhateverTheStep)
{
    struct Row {
        const char* name;
        double step;
    };
    // Over 300 pixels a step of 5 is about 0.04 pixels. 1e-320 is below the normal range of a
    // double, where dividing by the step can overflow. 8000 gives 60 or 80 pixels and needs no
    // thinning.
    const Row rows[] = {
        {"five_over_forty_thousand", 5},
        {"seven", 7},
        {"tiny", 1e-12},
        {"too_small_to_measure", 1e-320},
        {"already_legible", 8000},
    };
    const fw::CRect plot(100, 50, 500, 350);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        OGPRecord rec = PlotRecord(plot, 0, 40000, 0, 40000);
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        CTickYMark marks(rec);
        marks.SetWalk(0, r.step, 40000);
        marks.SetMajorLattice(0, r.step * 5, 40000);
        // Marks on one side give one line for each tick. On both sides every tick would give two
        // lines at the same coordinate, and the gap between them would be 0.
        marks.SetSide(2);
        CYGridLine lines;
        lines.SetWalk(0, r.step, 40000);
        CXGridLine across;
        across.SetWalk(0, r.step, 40000);
        for (CPlotXYGrid* element : std::initializer_list<CPlotXYGrid*>{&marks, &lines, &across}) {
            sink.Clear();
            element->Draw(dc, &rec);
            const std::vector<int> at = LineCoords(sink, element->IsXAxis());
            const double length = element->IsXAxis() ? plot.Width() : plot.Height();
            // At the legible spacing this many lines fit on the axis, with one more for the far
            // end. It is an assertion so that a crowded axis stops the test instead of reporting
            // thousands of gaps.
            ASSERT_LE(at.size(), static_cast<size_t>(length / CPlotXYGrid::kLegibleTickSpacing) + 1);
            for (size_t i = 1; i < at.size(); ++i) {
                const int gap = std::abs(at[i] - at[i - 1]);
                EXPECT_GE(gap, CPlotXYGrid::kLegibleTickSpacing) << "line " << i;
                // The upper bound holds just where the typed step was too dense and had to be
                // widened; a step that was already legible may be as wide as it likes. The extra
                // pixel allows for rounding.
                if (r.step * length / 40000 < CPlotXYGrid::kLegibleTickSpacing) {
                    EXPECT_LE(gap, 5 * CPlotXYGrid::kLegibleTickSpacing + 1) << "not thinned more than needed";
                }
            }
            if (r.step == 8000 && at.size() >= 2) {
                // The typed step must survive unchanged: 60 pixels on the 300-pixel Y axis and 80
                // on the 400-pixel X axis.
                EXPECT_EQ(std::abs(at[1] - at[0]), static_cast<int>(8000 * length / 40000)) << "kept";
            }
        }
    }
}

TEST(PlotFrame, FrameGrowsOutwardFromThePlotEdges)
{
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    OGPRecord rec = PlotRecord({100, 50, 500, 350}, 0, 10, 0, 100);
    // An old error is put into the record to show that Draw clears it.
    rec.m_errorCode = 3;
    CPlotFrame frame;
    frame.SetColor(3);
    frame.SetFrameWidth(3);
    frame.Draw(dc, &rec);
    EXPECT_EQ(0, rec.m_errorCode);
    // Width 3 moves the left and top edges out by two and the right and bottom edges by three. The
    // pen stays inside the rectangle, whose right and bottom are exclusive, so the frame covers 98
    // to 100 and 500 to 502: its inner pixels lie on the plot's edges.
    EXPECT_EQ((std::vector<std::string>{"rect 98,48,503,353 pen=insideframe 3 #0000FF brush=null"}), sink.Log());
    // Width 0 means no frame at all, not the thinnest pen.
    frame.SetFrameWidth(0);
    sink.Clear();
    frame.Draw(dc, &rec);
    EXPECT_TRUE(sink.Log().empty());
}

TEST(AxisElements, ArchiveFormIsTheColoursAndTheLogarithmicFlag)
{
    CXLogGridLine grid;
    const int16_t colours[2] = {3, 9};
    grid.SetColours(colours);
    kivtest::ByteBuilder want;
    // Three 16-bit numbers: the two colours in their order, then 1 for logarithmic.
    want.I16(3).I16(9).I16(1);
    EXPECT_EQ(kivtest::Hex(want), kivtest::Hex(kivtest::StoreBody(grid)));
    // The bytes of a logarithmic grid are loaded into a plain X grid on purpose: the flag comes
    // from the archive and not from the class that reads it.
    CXGridLine back;
    kivtest::LoadBody(back, want);
    int16_t got[2] = {};
    back.GetColours(got);
    EXPECT_EQ(3, got[0]);
    EXPECT_EQ(9, got[1]);
    EXPECT_TRUE(back.IsLogarithmic());
}

} // namespace
