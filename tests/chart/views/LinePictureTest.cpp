// A long line drawn through the tanks' summaries, thinned to four vertices a
// pixel column, must paint the pixels that drawing every sample paints:
// painted by Qt into images and compared pixel for pixel. Qt's one-pixel pen
// draws the end pixel of a line, and clips a long segment, by the direction
// it comes from: where a dense column ends a line before a gap or at its
// end, or a thinned segment reaches far beyond the plot, a single pixel may
// differ.

#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "common/base/ZelException.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/ui/QPainterSink.h"
#include "tests/support/chart/PlotRecord.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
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

// Every sample a vertex: polylines of 500 points joined end to start, broken
// where a point is missing or beyond the device range, a lone point a pixel.
QImage EverySample(const std::vector<double>& xs, const std::vector<double>& ys, int start, int count,
                   const View& view)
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
        if ((i - start + 1) % CLinearPlot::kBatch == 0)
            flush();
    }
    flush();
    plot.EndDraw(dc);
    return image;
}

QImage ThroughTheTanks(CDataTankObject& xs, CDataTankObject& ys, int start, int count, const View& view)
{
    QImage out = Blank(view);
    fw::CImageDC dc(out);
    std::unique_ptr<CZELDataPoter> px(xs.CreatePoter(start, count));
    std::unique_ptr<CZELDataPoter> py(ys.CreatePoter(start, count));
    OGPRecord rec = Record(view);
    CLinearPlot plot;
    plot.DrawSeries(dc, px.get(), py.get(), &rec, 1);
    return out;
}

// The pixels that differ, the first few named.
struct Difference {
    int count = 0;
    std::string first;
};

Difference Compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && ++d.count <= 4)
                d.first += " " + std::to_string(x) + "," + std::to_string(y);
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
        int endPixels; // pixels where Qt caps or clips a thinned column its own way
    };
    const Case cases[] = {
        {"whole channel", 0, kCount, {0, kCount - 1.0, -6, 6, 1000}, 0},
        {"scrolled off the block grid", 33'345, 40'001, {33'345, 73'345, -6, 6, 800}, 0},
        {"zoomed into the gaps", 140'000, 120'000, {140'000, 260'000, -5, 5, 600}, 1},
        {"lines leaving the plot", 0, kCount, {0, kCount - 1.0, -2, 2, 700}, 2},
        {"a few samples a column", 20'000, 3'000, {20'000, 23'000, -6, 6, 1000}, 1},
        {"one sample a column", 90'000, 900, {90'000, 90'899, -6, 6, 900}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn twice: the first draw builds the summaries, the second reads them.
        for (int round = 0; round < 2; ++round) {
            const QImage drawn = ThroughTheTanks(xTank, yTank, c.start, c.count, c.view);
            const Difference d = Compare(drawn, EverySample(xs, ys, c.start, c.count, c.view));
            EXPECT_LE(d.count, c.endPixels) << d.first;
        }
    }
}

} // namespace
