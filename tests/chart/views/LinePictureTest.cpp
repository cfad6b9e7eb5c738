// A long line drawn through the tanks' summaries, thinned to four vertices a
// pixel column, must paint the pixels that drawing every sample paints:
// painted by Qt into images and compared pixel for pixel. Qt's one-pixel pen
// draws the end pixel of a line, and clips a long segment, by the direction
// it comes from: where a dense column ends a line before a gap or at its
// end, or a thinned segment reaches far beyond the plot, a single pixel may
// differ.
//
// Qt paints the lowest pixel a line turns back up at inside one polyline,
// but not where one polyline ends there coming down and the next starts
// there going up. A line of sparse points goes out in batches of 500 points
// and is compared with every sample drawn in the same batches; a line of
// thinned columns goes out in one piece, and is compared with every sample
// drawn as one line (its batches would end at samples of its own, on a
// column's lowest point now and then).

#include "chart/model/DrawnSegments.h"
#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "common/base/ZelException.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CashTimeTank.h"
#include "common/tank/DblDataTank.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/ui/QPainterSink.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/PlotRecord.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kHeight = 300;

struct View {
    double x0, x1, y0, y1;
    int width;
};

OGPRecord Record(const View& v)
{
    return charttest::PlotRecord({0, 0, v.width - 1, kHeight - 1}, v.x0, v.x1, v.y0, v.y1);
}

QImage Blank(const View& v)
{
    QImage image(v.width, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Every sample a vertex: polylines of `batch` points joined end to start,
// broken where a point is missing or beyond the device range, a lone point
// a pixel.
constexpr int kOneLine = std::numeric_limits<int>::max();
QImage EverySample(const std::vector<double>& xs, const std::vector<double>& ys, int start, int count,
                   const View& view, int batch = CLinearPlot::kBatch)
{
    QImage image = Blank(view);
    fw::CImageDC dc(image);
    OGPRecord rec = Record(view);
    CLinearPlot plot;
    plot.BeginDraw(dc, &rec);
    plot.ComputeFactors(&rec);
    std::vector<fw::CPoint> piece;
    bool joined = false;
    auto flush = [&] {
        if (piece.size() == 1)
            dc.SetPixel(piece[0].x, piece[0].y, plot.GetColorRef());
        else if (piece.size() > 1)
            dc.Polyline(piece.data(), static_cast<int>(piece.size()));
        joined = !piece.empty();
        const fw::CPoint end = joined ? piece.back() : fw::CPoint();
        piece.clear();
        if (joined)
            piece.push_back(end);
    };
    for (int i = start; i < start + count; ++i) {
        const double x = xs[size_t(i)], y = ys[size_t(i)];
        int16_t dx = 0, dy = 0;
        bool usable = std::isfinite(x) && std::isfinite(y);
        if (usable) {
            try {
                plot.MapDataPoint(x, y, dx, dy, &rec);
            } catch (const CZelException&) {
                usable = false;
            }
        }
        if (!usable) {
            flush();
            piece.clear();
            continue;
        }
        piece.emplace_back(dx, dy);
        if ((i - start + 1) % batch == 0)
            flush();
    }
    flush();
    plot.EndDraw(dc);
    return image;
}

// `reading`: Y through the accessor a graph reads a long record with.
// `threads`: those a line that goes over itself may be drawn on (0 every core).
QImage ThroughTheTanks(CDataTankObject& xs, CDataTankObject& ys, int start, int count, const View& view,
                       bool reading = false, unsigned threads = 0)
{
    QImage out = Blank(view);
    fw::CImageDC dc(out);
    std::unique_ptr<CZELDataPoter> px(xs.CreatePoter(start, count));
    std::unique_ptr<CZELDataPoter> py(reading ? ys.CreateReadingPoter(start, count) : ys.CreatePoter(start, count));
    OGPRecord rec = Record(view);
    CLinearPlot plot;
    plot.SetSpreadThreads(threads);
    plot.DrawSeries(dc, px.get(), py.get(), &rec, 1);
    return out;
}

// The pixels that differ, the first few named; those in the pixel columns
// `ends` (a line's first and last) counted apart.
struct Difference {
    int count = 0;
    int atEnds = 0;
    std::string first;
};

Difference Compare(const QImage& a, const QImage& b, std::pair<int, int> ends = {-1, -1})
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            ++(x == ends.first || x == ends.second ? d.atEnds : d.count);
            if (d.count + d.atEnds <= 4)
                d.first += " " + std::to_string(x) + "," + std::to_string(y);
        }
    return d;
}

class LinePicture : public ::testing::Test {
protected:
    static constexpr int kCount = 400'000;
    void SetUp() override
    {
        const double hole = HUGE_VAL; // the tanks' empty marker
        for (int i = 0; i < kCount; ++i) {
            xs.push_back(i);
            ys.push_back(std::sin(i * 2e-4) * 4.0 + ((int64_t(i) * 7919) % 101) * 0.01);
        }
        ys[1000] = std::numeric_limits<double>::quiet_NaN();
        for (int i = 150'000; i < 150'700; ++i)
            ys[size_t(i)] = hole;
        ys[250'001] = 1e30; // beyond the device range
        xTank.SetSize(kCount, false);
        yTank.SetSize(kCount, false);
        std::span<float> x = xTank.Values(), y = yTank.Values();
        for (size_t i = 0; i < xs.size(); ++i) {
            x[i] = static_cast<float>(xs[i]);
            y[i] = static_cast<float>(ys[i]);
            // What the float tank holds is what every sample reads.
            ys[i] = std::isfinite(ys[i]) ? double(y[i]) : ys[i];
        }
    }
    std::vector<double> xs, ys;
    CFltDataTank xTank, yTank;
};

TEST_F(LinePicture, PaintsWhatEverySamplePaints)
{
    struct Case {
        const char* name;
        int start, count;
        View view;
        int batch; // the points of a polyline of the line the program puts out
        int endPixels; // pixels where Qt caps or clips a thinned column its own way
    };
    const Case cases[] = {
        {"whole channel", 0, kCount, {0, kCount - 1.0, -6, 6, 1000}, kOneLine, 0},
        {"scrolled off the block grid", 33'345, 40'001, {33'345, 73'345, -6, 6, 800}, kOneLine, 0},
        {"zoomed into the gaps", 140'000, 120'000, {140'000, 260'000, -5, 5, 600}, kOneLine, 0},
        {"lines leaving the plot", 0, kCount, {0, kCount - 1.0, -2, 2, 700}, kOneLine, 1},
        {"a few samples a column", 20'000, 3'000, {20'000, 23'000, -6, 6, 1000}, CLinearPlot::kBatch, 1},
        {"one sample a column", 90'000, 900, {90'000, 90'899, -6, 6, 900}, CLinearPlot::kBatch, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn twice: the first draw builds the summaries, the second reads them.
        for (int round = 0; round < 2; ++round) {
            const QImage drawn = ThroughTheTanks(xTank, yTank, c.start, c.count, c.view);
            const Difference d = Compare(drawn, EverySample(xs, ys, c.start, c.count, c.view, c.batch));
            EXPECT_LE(d.count, c.endPixels) << d.first;
        }
    }
}

// A line that goes over its own pixels again and again, put out a segment
// once with the point before it, paints what the whole line paints: random
// walks kept in a small square (most segments come again, round every kind
// of corner) and in a wide one (few do), with steps of one pixel and of
// several, a thin and a one-pixel pen, the line put out in joined pieces as
// the plot puts them out.
TEST(DrawnSegments, PaintTheWholeLinesPixels)
{
    struct Case {
        const char* name;
        int area, step, penWidth;
        bool mostlyRepeated;
        // The walk's points, put out in pieces of `piece` segments: a
        // piece longer than the window of points looked up at a time goes
        // on across windows.
        int points = 4'000;
        size_t piece = 500;
    };
    const Case cases[] = {
        {"small square, pixel steps, thin pen", 6, 1, 0, true},
        {"small square, pixel steps, one-pixel pen", 8, 1, 1, true},
        {"small square, long steps", 10, 3, 0, false},
        {"wide square, pixel steps", 60, 1, 0, false},
        {"wide square, long steps, one-pixel pen", 90, 4, 1, false},
        {"small square, pixel steps, one piece over many windows", 6, 1, 0, true, 12'000, 12'000},
        {"wide square, long steps, one piece over many windows", 90, 4, 1, false, 12'000, 12'000},
    };
    const View view{0, 1, 0, 1, 120};
    for (const Case& c : cases)
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", walk " + std::to_string(seed));
            std::mt19937 random(seed);
            std::vector<fw::CPoint> line;
            int x = c.area / 2, y = c.area / 2;
            for (int i = 0; i < c.points; ++i) {
                if (random() % 300 == 0) {
                    x = int(random() % unsigned(c.area));
                    y = int(random() % unsigned(c.area));
                } else {
                    x = std::clamp(x + int(random() % unsigned(2 * c.step + 1)) - c.step, 0, c.area - 1);
                    y = std::clamp(y + int(random() % unsigned(2 * c.step + 1)) - c.step, 0, c.area - 1);
                }
                line.push_back({10 + x, 10 + y});
            }
            auto paint = [&](bool once) {
                QImage image = Blank(view);
                fw::CImageDC dc(image);
                fw::CPen pen(fw::PS_SOLID, c.penWidth, fw::RGB(0, 0, 0));
                dc.SelectObject(&pen);
                CDrawnSegments segments;
                segments.Clear(size_t(1) << 20);
                EXPECT_TRUE(CDrawnSegments::Applies(dc));
                // Pieces, each starting where the last ended.
                for (size_t from = 0; from + 1 < line.size(); from += c.piece) {
                    const std::span<const fw::CPoint> piece(line.data() + from,
                                                            std::min<size_t>(c.piece + 1, line.size() - from));
                    if (once)
                        segments.Put(dc, piece);
                    else
                        dc.Polyline(piece.data(), static_cast<int>(piece.size()));
                }
                if (once && c.mostlyRepeated) {
                    EXPECT_LT(segments.Count(), line.size() / 2);
                }
                return image;
            };
            const Difference d = Compare(paint(true), paint(false));
            ASSERT_EQ(d.count, 0) << d.first;
        }
}

// A GPS track driven round its circuit many times has more vertices than
// its plot has pixels: its segments are put out once each, and its picture
// is still that of every sample, whether the line is drawn on one thread
// or the rest of it in parts on several (the parts ending and starting
// inside turns, where the track stands still for a while, and in gaps).
TEST(LinePictureOfATrack, ManyLapsPaintWhatEverySamplePaints)
{
    constexpr int n = 600'000;
    constexpr double kLap = 2 * M_PI / 2'500.0;
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    CDblDataTank east, north;
    east.SetSize(n, false);
    north.SetSize(n, false);
    for (int i = 0; i < n; ++i) {
        xs[size_t(i)] = 135.5 + 0.02 * std::cos(i * kLap) + 1e-4 * std::sin(i * 1e-4) + 3e-5 * std::sin(i * 0.77);
        ys[size_t(i)] = 34.7 + 0.015 * std::sin(i * kLap) + 3e-5 * std::cos(i * 0.91);
    }
    // Stops (one position held for hundreds of samples) and a few gaps.
    for (int stop = 150'000; stop < n; stop += 97'000)
        for (int i = stop; i < stop + 700; ++i) {
            xs[size_t(i)] = xs[size_t(stop)];
            ys[size_t(i)] = ys[size_t(stop)];
        }
    for (int gap = 200'321; gap < n; gap += 131'000)
        xs[size_t(gap)] = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < n; ++i) {
        east.SetValue(i, xs[size_t(i)]);
        north.SetValue(i, ys[size_t(i)]);
    }
    for (const View& view : {View{135.47, 135.53, 34.67, 34.73, 300}, View{135.49, 135.51, 34.68, 34.72, 250}})
        for (const unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const Difference d = Compare(ThroughTheTanks(east, north, 0, n, view, false, threads),
                                         EverySample(xs, ys, 0, n, view));
            EXPECT_EQ(d.count, 0) << d.first;
        }
}

// A graph panned along a long record, its channel in a cache file: by
// whole pixel columns at one scale it moves the columns it shares with the
// view before and finds only the new ones; by a part of a column it draws
// anew. Left or right, over even stamps, uneven ones (as a bus's frames
// come) or a time axis, the picture is that of every sample, and that of
// the same view drawn afresh.
TEST(PannedLinePicture, PaintsWhatEverySamplePaints)
{
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = 600'000;
    std::vector<double> ys(static_cast<size_t>(n));
    CCacheFltDataTank yTank;
    ASSERT_TRUE(yTank.CreateCacheFile());
    for (int i = 0; i < n; ++i) {
        const float v = static_cast<float>(std::sin(i * 3e-4) * 4.0 + ((int64_t(i) * 7919) % 101) * 0.01);
        ys[size_t(i)] = v;
        yTank.SetValue(i, v);
    }
    // A missing value inside a column the pans move.
    ys[170'003] = HUGE_VAL;
    yTank.SetValue(170'003, HUGE_VAL);
    ASSERT_TRUE(yTank.CloseCacheFile());

    struct Axis {
        const char* name;
        // The milliseconds from sample i - 1 to sample i; none: a time axis.
        int (*gap)(int);
    };
    const Axis axes[] = {
        {"even stamps", [](int) { return 2; }},
        {"uneven stamps", [](int i) { return 1 + int((uint32_t(i) * 2654435761u >> 16) % 3); }},
        {"time axis", nullptr},
    };
    for (const Axis& axis : axes) {
        SCOPED_TRACE(axis.name);
        CCashTimeTank stamps;
        CTimeDataTank time;
        CDataTankObject* x = &time;
        if (axis.gap) {
            ASSERT_TRUE(stamps.CreateCacheFile());
            stamps.SetTimeUnit(CCashTimeTank::kUnitSec);
            int ms = 0;
            for (int i = 0; i < n; ++i) {
                ms += i == 0 ? 0 : axis.gap(i);
                stamps.SetValue(i, ms / 1000.0);
            }
            ASSERT_TRUE(stamps.CloseCacheFile());
            x = &stamps;
        } else {
            time.SetInterval(0.002);
            time.SetDataCount(n);
        }
        // X as the drawing's cursor hands it out.
        std::vector<double> xs(static_cast<size_t>(n));
        {
            std::unique_ptr<CZELDataPoter> all(x->CreatePoter(0, n));
            std::unique_ptr<CZELDataPtr> cursor(all->CreateCursor());
            for (double& v : xs)
                ASSERT_TRUE(cursor->ReadNext(v));
        }
        // About 150 samples a pixel column, 0.3 s, no stamp on an edge of
        // one (where the drawing of every point rounds its own way).
        constexpr int kWidth = 700;
        const double column = 0.3;
        // The samples whose X the view shows, drawn after the views before
        // it, afresh (unless `chained`: each moved drawing then follows the
        // moved one before, and takes what that one kept) and point by
        // point. Where the line starts or ends on
        // its column's lowest point, a sample inside the column may lie on
        // that pixel too, which Qt paints where the line turns there and a
        // thinned column cannot know of: a pixel at either end may differ.
        auto expectPictureOfEveryPoint = [&](const View& view, bool chained) {
            const int first = int(std::lower_bound(xs.begin(), xs.end(), view.x0) - xs.begin());
            const int count = int(std::upper_bound(xs.begin(), xs.end(), view.x1) - xs.begin()) - first;
            const auto columnOf = [&](int i) { return int(std::lround((xs[size_t(i)] - view.x0) / column)); };
            const QImage panned = ThroughTheTanks(*x, yTank, first, count, view, true);
            const Difference d = Compare(panned, EverySample(xs, ys, first, count, view, kOneLine),
                                         {columnOf(first), columnOf(first + count - 1)});
            EXPECT_EQ(d.count, 0) << d.first;
            EXPECT_LE(d.atEnds, 2) << d.first;
            if (chained)
                return;
            yTank.GetValueSummary()->RememberWork(nullptr);
            const Difference afresh = Compare(panned, ThroughTheTanks(*x, yTank, first, count, view, true));
            EXPECT_EQ(afresh.count, 0) << afresh.first;
        };
        struct Step {
            const char* name;
            double columns;
        };
        const Step steps[] = {
            {"right", 100},   {"right again", 100}, {"left", -1},         {"far left", -250},
            {"a part right", 0.37}, {"right", 100},  {"left", -100},      {"a part left", -0.5},
            {"one right", 1}, {"beyond the view", 2.0 * kWidth},
        };
        for (const bool chained : {false, true}) {
            SCOPED_TRACE(chained ? "each from the moved one before" : "each after one drawn afresh");
            yTank.GetValueSummary()->RememberWork(nullptr);
            View view{250.0007, 250.0007 + column * (kWidth - 1), -6, 6, kWidth};
            expectPictureOfEveryPoint(view, chained);
            for (const Step& step : steps) {
                SCOPED_TRACE(step.name);
                view.x0 += step.columns * column;
                view.x1 += step.columns * column;
                expectPictureOfEveryPoint(view, chained);
            }
        }
    }
}

} // namespace
