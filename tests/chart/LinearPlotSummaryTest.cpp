// A line drawn from the block summaries of its tanks must give the picture
// of the same line drawn from every point: the same vertices, in order,
// with the same breaks, whatever the zoom, scroll position and the values.

#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CashTimeTank.h"
#include "common/tank/DblDataTank.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/LongDataTank.h"
#include "common/tank/ShortDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/UnLongDataTank.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "framework/core/Archive.h"
#include "framework/core/DC.h"
#include "framework/core/DrawSink.h"
#include "framework/core/File.h"
#include "framework/core/VectorWidth.h"
#include "framework/core/testing/ServiceScope.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/PlotRecord.h"
#include "tests/support/DrawSinkStub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr fw::CPoint kBreak{INT_MIN, INT_MIN};

// The line as one vertex list: pieces that go on from where the last one
// ended are joined, a piece that starts elsewhere is marked as a break, and
// repeated vertices count once.
class VertexSink final : public kivtest::DrawSinkStub {
public:
    void Line(const fw::CDC&, fw::CPoint a, fw::CPoint b) override
    {
        const fw::CPoint ends[] = {a, b};
        Add(ends);
    }
    void Polyline(const fw::CDC&, std::span<const fw::CPoint> p) override
    {
        Add(p);
        ++pieces;
        vertices += p.size();
    }
    void SetPixel(const fw::CDC&, fw::CPoint p, fw::COLORREF) override { Add(std::span<const fw::CPoint>(&p, 1)); }

    std::vector<fw::CPoint> line;
    size_t pieces = 0;
    size_t vertices = 0;
    int64_t fromSummaries = 0;

private:
    void Add(std::span<const fw::CPoint> p)
    {
        if (p.empty())
            return;
        if (!line.empty() && line.back() != p.front())
            line.push_back(kBreak);
        for (const fw::CPoint& q : p)
            if (line.empty() || line.back() != q)
                line.push_back(q);
    }
};

// Empty when both lines are the same, else where they part.
std::string Difference(const std::vector<fw::CPoint>& a, const std::vector<fw::CPoint>& b)
{
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return {};
    auto at = [](const std::vector<fw::CPoint>& v, size_t k) {
        return k < v.size() ? std::to_string(v[k].x) + "," + std::to_string(v[k].y) : std::string("end");
    };
    std::string out = "vertex " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
                      std::to_string(b.size()) + ":";
    for (size_t k = i > 2 ? i - 2 : 0; k < i + 3; ++k)
        out += " [" + at(a, k) + " | " + at(b, k) + "]";
    return out;
}

std::vector<float> Wave(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = static_cast<float>(std::sin(i * 3e-4) * 4.0) + noise(gen);
    return v;
}

struct View {
    double x0, x1, y0, y1;
    int width;
};

OGPRecord Record(const View& v)
{
    return charttest::PlotRecord({0, 0, v.width - 1, 400}, v.x0, v.x1, v.y0, v.y1);
}

// An accessor over a plain array of floats or doubles, which has no tank.
void Over(CZELFltDataPoter& p, const std::vector<float>& v, int start, int count)
{
    p.Init(FW_RUNTIME_CLASS(CZELFloatPtr), const_cast<float*>(v.data()) + start, start, count, nullptr);
}

void Over(CZELDblDataPoter& p, const std::vector<double>& v, int start, int count)
{
    p.Init(FW_RUNTIME_CLASS(CZELDoublePtr), const_cast<double*>(v.data()) + start, start, count, nullptr);
}

template <class T> using PoterOver = std::conditional_t<std::is_same_v<T, float>, CZELFltDataPoter, CZELDblDataPoter>;

// Every point read.
template <class X, class Y>
std::vector<fw::CPoint> DrawnFromPoints(const std::vector<X>& xs, const std::vector<Y>& ys, int start, int count,
                                        const View& view, double xFactor = 0, double xOrigin = 0)
{
    PoterOver<X> px;
    PoterOver<Y> py;
    Over(px, xs, start, count);
    Over(py, ys, start, count);
    VertexSink sink;
    fw::CDC dc(&sink);
    OGPRecord rec = Record(view);
    CLinearPlot plot;
    plot.SetXTransform(xFactor, xOrigin);
    plot.DrawSeries(dc, &px, &py, &rec, 1);
    return sink.line;
}

std::vector<fw::CPoint> DrawnFromTanks(CDataTankObject& xs, CDataTankObject& ys, int start, int count,
                                       const View& view, VertexSink& sink, double xFactor = 0, double xOrigin = 0)
{
    std::unique_ptr<CZELDataPoter> px(xs.CreatePoter(start, count));
    std::unique_ptr<CZELDataPoter> py(ys.CreatePoter(start, count));
    fw::CDC dc(&sink);
    OGPRecord rec = Record(view);
    CLinearPlot plot;
    plot.SetXTransform(xFactor, xOrigin);
    plot.DrawSeries(dc, px.get(), py.get(), &rec, 1);
    sink.fromSummaries = plot.GetPointsFromSummaries();
    return sink.line;
}

void Fill(CFltDataTank& tank, const std::vector<float>& values)
{
    tank.SetSize(static_cast<int>(values.size()), false);
    for (size_t i = 0; i < values.size(); ++i)
        tank.SetValue(static_cast<int>(i), values[i]);
}

std::vector<float> Index(int n, double step = 1.0)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = static_cast<float>(i * step);
    return v;
}

class SummarisedLine : public ::testing::Test {
protected:
    static constexpr int kCount = 300'000;
    void SetUp() override
    {
        xs = Index(kCount);
        ys = Wave(kCount, 7);
        Fill(xTank, xs);
        Fill(yTank, ys);
    }
    // A time axis of kCount samples a millisecond apart from `start`, and
    // its times as plain doubles for the drawing of every point.
    static std::vector<double> MillisecondAxis(CTimeDataTank& time, double start)
    {
        time.SetStartTime(start);
        time.SetInterval(0.001);
        time.SetDataCount(kCount);
        std::vector<double> tx(static_cast<size_t>(kCount));
        for (int i = 0; i < kCount; ++i)
            tx[size_t(i)] = time.GetValue(i);
        return tx;
    }
    std::vector<float> xs, ys;
    CFltDataTank xTank, yTank;
};

TEST_F(SummarisedLine, GivesThePictureOfEveryPointAtAnyZoomAndScroll)
{
    struct Case {
        const char* name;
        int start, count;
        View view;
        bool dense; // columns hold whole blocks
    };
    const Case cases[] = {
        {"whole channel", 0, kCount, {0, kCount - 1.0, -6, 6, 1000}, true},
        {"narrow plot", 0, kCount, {0, kCount - 1.0, -6, 6, 37}, true},
        {"scrolled off the block grid", 12'345, 200'001, {12'345, 212'345, -6, 6, 640}, true},
        {"zoomed into the middle", 0, kCount, {100'000, 200'000, -5, 5, 500}, true},
        {"zoomed so far the ends leave the device range", 0, kCount, {149'000, 151'000, -5, 5, 800}, false},
        {"values beyond the device range", 0, kCount, {0, kCount - 1.0, -0.001, 0.001, 300}, false},
        {"columns narrower than a block", 0, kCount, {0, kCount - 1.0, -6, 6, 30'000}, false},
        {"short tail after the last whole block", 0, kCount - 17, {0, kCount + 100.0, -6, 6, 333}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VertexSink sink;
        const auto summarised = DrawnFromTanks(xTank, yTank, c.start, c.count, c.view, sink);
        EXPECT_EQ(Difference(summarised, DrawnFromPoints(xs, ys, c.start, c.count, c.view)), "");
        EXPECT_FALSE(summarised.empty());
        EXPECT_EQ(sink.fromSummaries > c.count / 4, c.dense) << sink.fromSummaries;
    }
}

TEST_F(SummarisedLine, BreaksWhereValuesAreMissingOrOutOfRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i : {5, 70'000, 70'001, 150'000, 299'990}) {
        ys[size_t(i)] = nan;
        yTank.SetValue(i, HUGE_VAL);
    }
    // HUGE_VAL is the tank's empty marker; the plain array holds a NaN:
    // both are unusable points.
    ys[200'000] = 1e30f;
    yTank.SetValue(200'000, 1e30);
    const View view{0, kCount - 1.0, -6, 6, 700};
    VertexSink sink;
    const auto summarised = DrawnFromTanks(xTank, yTank, 0, kCount, view, sink);
    EXPECT_EQ(Difference(summarised, DrawnFromPoints(xs, ys, 0, kCount, view)), "");
    EXPECT_GE(std::count(summarised.begin(), summarised.end(), kBreak), 4);
    EXPECT_GT(sink.fromSummaries, kCount / 2);
}

TEST_F(SummarisedLine, FollowsEditsAndAppendsAfterTheFirstDraw)
{
    const View view{0, 2.0 * kCount, -60, 60, 900};
    VertexSink first;
    DrawnFromTanks(xTank, yTank, 0, kCount, view, first);
    // An edit inside a block already summarised, then values appended.
    ys[123'456] = 50.0f;
    yTank.SetValue(123'456, 50.0);
    const std::vector<float> more = Wave(70'000, 9);
    for (size_t i = 0; i < more.size(); ++i) {
        xs.push_back(static_cast<float>(xs.size()));
        ys.push_back(more[i] - 40.0f);
        xTank.SetValue(static_cast<int>(xs.size() - 1), xs.back());
        yTank.SetValue(static_cast<int>(ys.size() - 1), ys.back());
    }
    const int n = static_cast<int>(ys.size());
    VertexSink again;
    EXPECT_EQ(Difference(DrawnFromTanks(xTank, yTank, 0, n, view, again), DrawnFromPoints(xs, ys, 0, n, view)), "");
    EXPECT_GT(again.fromSummaries, n / 2);
}

TEST_F(SummarisedLine, TakesXFromATimeAxisAndItsTransform)
{
    CTimeDataTank time;
    const std::vector<double> tx = MillisecondAxis(time, 1000.0);
    // The reference reads the same doubles through a plain double accessor.
    const View view{0, 300, -6, 6, 1000};
    for (int start : {0, 4'000, 99'999}) {
        SCOPED_TRACE(start);
        const int count = kCount - start;
        const auto plain = DrawnFromPoints(tx, ys, start, count, view, 1.0, 1000.0);
        VertexSink sink;
        EXPECT_EQ(Difference(DrawnFromTanks(time, yTank, start, count, view, sink, 1.0, 1000.0), plain), "");
        EXPECT_GT(sink.fromSummaries, count / 2);
    }
}

// Along a time axis a dense column is found by index and taken at once: its
// whole blocks from the summary, the parts of blocks at its ends read only
// where they may hold an extreme. Gaps, values beyond the device range and
// a falling X must still give the picture of every point.
TEST_F(SummarisedLine, FindsTheColumnsOfATimeAxisByIndexAsEveryPointWouldFallInThem)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i : {70'000, 70'001, 150'000}) {
        ys[size_t(i)] = nan;
        yTank.SetValue(i, HUGE_VAL);
    }
    ys[200'000] = 1e30f;
    yTank.SetValue(200'000, 1e30);
    CTimeDataTank time;
    const std::vector<double> tx = MillisecondAxis(time, 0.0);
    struct Case {
        const char* name;
        int start, count;
        View view;
        bool dense; // most points taken from the summary
    };
    const Case cases[] = {
        {"whole channel", 0, kCount, {0, 300, -6, 6, 1000}, true},
        {"many blocks a column", 0, kCount, {0, 300, -6, 6, 9}, true},
        {"scrolled off the block grid", 12'345, 200'001, {12.345, 212.345, -6, 6, 700}, true},
        {"X falling to the right", 0, kCount, {300, 0, -6, 6, 640}, true},
        {"zoomed into Y beyond the device range", 0, kCount, {0, 300, -0.01, 0.01, 800}, false},
        {"the view past the last point", 0, kCount - 7, {-20, 330, -6, 6, 500}, true},
        {"about 40 points a column", 5, 299'990, {0.005, 299.995, -6, 6, 7'500}, true},
        {"about 150 points a column", 1'234, 298'000, {1.234, 299.234, -6, 6, 2'000}, true},
        {"about 1,000 points a column", 12'345, 287'000, {12.345, 299.345, -6, 6, 287}, true},
        {"about 5,000 points a column, Y zoomed beyond the plot", 3, 290'000, {0.003, 290.003, -1, 1, 58}, true},
        {"about 1,000 points a column, Y zoomed so that most leaves are read", 777, 250'000,
         {0.777, 250.777, -4.5, 4.5, 250}, true},
    };
    // The dense pass comes in a 128-bit and a wide build; both draw the same.
    for (const bool wide : {true, false}) {
        fw::AllowWideVectors(wide);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (wide ? ", wide vectors" : ", 128-bit vectors"));
            const auto plain = DrawnFromPoints(tx, ys, c.start, c.count, c.view);
            VertexSink sink;
            EXPECT_EQ(Difference(DrawnFromTanks(time, yTank, c.start, c.count, c.view, sink), plain), "");
            EXPECT_FALSE(plain.empty());
            EXPECT_EQ(sink.fromSummaries > c.count / 2, c.dense) << sink.fromSummaries;
        }
    }
    fw::AllowWideVectors(true);
}

// The dense columns of a time axis read their end leaves in vectors of the
// tank's own value type.
TEST_F(SummarisedLine, TakesTheDenseColumnsOfEveryValueType)
{
    CTimeDataTank time;
    const std::vector<double> tx = MillisecondAxis(time, 0.0);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDataTankObject>()> make;
        double offset; // keeps unsigned values above zero
    };
    const Case cases[] = {
        {"16-bit", [] { return std::make_unique<CShortDataTank>(); }, 0.0},
        {"32-bit", [] { return std::make_unique<CLongDataTank>(); }, 0.0},
        {"unsigned 32-bit", [] { return std::make_unique<CUnLongDataTank>(); }, 10'000.0},
        {"double", [] { return std::make_unique<CDblDataTank>(); }, 0.5},
    };
    constexpr int start = 12'345, count = 287'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> values(static_cast<size_t>(kCount));
        std::unique_ptr<CDataTankObject> tank = c.make();
        tank->SetSize(kCount, false);
        for (int i = 0; i < kCount; ++i) {
            values[size_t(i)] = std::round(ys[size_t(i)] * 1000.0) + c.offset;
            tank->SetValue(i, values[size_t(i)]);
        }
        // About 1,000 points a column.
        const View view{12.345, 299.345, c.offset - 6'000.0, c.offset + 6'000.0, 287};
        const auto plain = DrawnFromPoints(tx, values, start, count, view);
        VertexSink sink;
        EXPECT_EQ(Difference(DrawnFromTanks(time, *tank, start, count, view, sink), plain), "");
        EXPECT_FALSE(plain.empty());
        EXPECT_GT(sink.fromSummaries, count / 2);
    }
}

TEST_F(SummarisedLine, CostsAtMostFourVerticesAPixelColumn)
{
    const View view{0, kCount - 1.0, -6, 6, 250};
    VertexSink sink;
    DrawnFromTanks(xTank, yTank, 0, kCount, view, sink);
    // Joins included: a line of thinned columns goes out in one piece.
    EXPECT_LE(sink.vertices, size_t(4 * 250));
}

TEST(SummarisedCachedLine, GivesThePictureOfEveryPoint)
{
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = 200'000;
    const std::vector<float> xs = Index(n), ys = Wave(n, 3);
    CFltDataTank xTank;
    Fill(xTank, xs);
    CCacheFltDataTank yTank;
    ASSERT_TRUE(yTank.CreateCacheFile());
    for (int i = 0; i < n; ++i)
        yTank.SetValue(i, ys[size_t(i)]);
    const View view{0, n - 1.0, -6, 6, 512};
    for (int round = 0; round < 2; ++round) {
        VertexSink sink;
        EXPECT_EQ(Difference(DrawnFromTanks(xTank, yTank, 0, n, view, sink), DrawnFromPoints(xs, ys, 0, n, view)), "");
        EXPECT_GT(sink.fromSummaries, n / 2);
    }
    // Along a time axis whole columns are taken from the window in memory
    // and the drawing goes on across the windows' ends.
    CTimeDataTank time;
    time.SetInterval(1.0);
    time.SetDataCount(n);
    VertexSink sink;
    EXPECT_EQ(Difference(DrawnFromTanks(time, yTank, 0, n, view, sink), DrawnFromPoints(xs, ys, 0, n, view)), "");
    EXPECT_GT(sink.fromSummaries, n / 2);
}

// A channel longer than any window is read through the tank's file. Its
// columns are remembered beside the summary, so that a repaint, a view
// moved by whole columns or one at a new vertical scale reads no value
// again; the picture stays that of every point, also after values are
// changed or appended.
TEST(SummarisedCachedLine, RedrawsAndPansFromRememberedColumnsAsEveryPointWouldDraw)
{
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = CCacheFltDataTank::kMaxAccessWindow + 200'000;
    std::vector<float> ys = Wave(n, 11);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CCacheFltDataTank yTank;
    ASSERT_TRUE(yTank.CreateCacheFile());
    for (int i = 0; i < n; ++i)
        yTank.SetValue(i, ys[size_t(i)]);
    // Missing values inside a column, at a column's ends and in a run of
    // columns.
    for (int i : {300'007, 650'000, 650'001, 1'000'003}) {
        ys[size_t(i)] = nan;
        yTank.SetValue(i, HUGE_VAL);
    }
    CTimeDataTank time;
    time.SetInterval(0.001);
    time.SetDataCount(n);
    std::vector<double> tx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        tx[size_t(i)] = time.GetValue(i);
    const double last = tx.back();
    struct Case {
        const char* name;
        View view;
    };
    // One pixel column of each view to the right, as a pan moves it.
    auto panned = [](View v) {
        const double column = (v.x1 - v.x0) / (v.width - 1);
        return View{v.x0 + column, v.x1 + column, v.y0, v.y1, v.width};
    };
    const View whole{0, last, -6, 6, 1000};
    const View hundred{200.0, 300.0, -6, 6, 1001};
    const View thousand{17.3, 1017.3, -5, 5, 1000};
    const Case cases[] = {
        {"whole channel", whole},
        {"panned", panned(whole)},
        {"about 100 points a column", hundred},
        // The same columns at another vertical scale: their ranges are
        // remembered, the line drawn before is not.
        {"rescaled", View{hundred.x0, hundred.x1, -3, 3, hundred.width}},
        {"panned", panned(hundred)},
        {"about 1,000 points a column", thousand},
        {"panned", panned(thousand)},
        {"and back", thousand},
    };
    auto expectPictureOfEveryPoint = [&](const View& view) {
        VertexSink sink;
        EXPECT_EQ(Difference(DrawnFromTanks(time, yTank, 0, n, view, sink), DrawnFromPoints(tx, ys, 0, n, view)), "");
        EXPECT_GT(sink.fromSummaries, 0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPictureOfEveryPoint(c.view);
        EXPECT_GT(yTank.GetValueSummary()->RangesRemembered(), 100u) << "columns remembered";
        expectPictureOfEveryPoint(c.view);
    }

    SCOPED_TRACE("after edits and appends");
    // A first value, a last value and a value inside remembered columns.
    for (const int i : {400'000, 400'099, 123'457}) {
        SCOPED_TRACE(i);
        ys[size_t(i)] = 5.5f;
        yTank.SetValue(i, 5.5);
        expectPictureOfEveryPoint(thousand);
        expectPictureOfEveryPoint(whole);
    }
    const int longer = n + 70'000;
    const std::vector<float> more = Wave(longer - n, 13);
    for (int i = n; i < longer; ++i) {
        ys.push_back(more[size_t(i - n)] - 3.0f);
        yTank.SetValue(i, ys.back());
    }
    time.SetDataCount(longer);
    tx.resize(size_t(longer));
    for (int i = n; i < longer; ++i)
        tx[size_t(i)] = time.GetValue(i);
    const View grown{0, tx.back(), -6, 6, 1000};
    VertexSink sink;
    EXPECT_EQ(Difference(DrawnFromTanks(time, yTank, 0, longer, grown, sink), DrawnFromPoints(tx, ys, 0, longer, grown)),
              "");
}

// A graph draws the samples its view shows, through the accessor it reads
// long records with. Zoomed in to a few samples a column, a repaint puts
// out the line drawn before and a pan by whole columns moves it; the
// picture stays that of every point, whatever the zoom, the direction of
// the pan, a pan by part of a column, and edits inside and beside the view.
TEST(SummarisedCachedLine, RepaintsAndPansOfTheVisibleSamplesGiveThePictureOfEveryPoint)
{
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = 1'200'000;
    std::vector<float> ys = Wave(n, 17);
    CCacheFltDataTank yTank;
    ASSERT_TRUE(yTank.CreateCacheFile());
    for (int i = 0; i < n; ++i)
        yTank.SetValue(i, ys[size_t(i)]);
    CTimeDataTank time;
    time.SetInterval(0.001);
    time.SetDataCount(n);
    std::vector<double> tx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        tx[size_t(i)] = time.GetValue(i);

    // The samples whose times the view shows, drawn from the tanks and
    // from every point; answers the points the drawing did not read.
    auto expectPictureOfEveryPoint = [&](const View& view) {
        const int first = static_cast<int>(std::lower_bound(tx.begin(), tx.end(), view.x0) - tx.begin());
        const int end = static_cast<int>(std::upper_bound(tx.begin(), tx.end(), view.x1) - tx.begin());
        std::unique_ptr<CZELDataPoter> px(time.CreatePoter(first, end - first));
        std::unique_ptr<CZELDataPoter> py(yTank.CreateReadingPoter(first, end - first));
        VertexSink sink;
        fw::CDC dc(&sink);
        OGPRecord rec = Record(view);
        CLinearPlot plot;
        plot.DrawSeries(dc, px.get(), py.get(), &rec, 1);
        EXPECT_EQ(Difference(sink.line, DrawnFromPoints(tx, ys, first, end - first, view)), "");
        return std::pair{plot.GetPointsFromSummaries(), end - first};
    };
    auto moved = [](const View& v, double columns) {
        const double column = (v.x1 - v.x0) / (v.width - 1);
        return View{v.x0 + columns * column, v.x1 + columns * column, v.y0, v.y1, v.width};
    };
    // `drag`: one-column pans in a row, enough to run the kept line out of
    // the room beside it.
    struct Zoom {
        int perColumn, width, drag;
    };
    for (const Zoom zoom : {Zoom{10, 1000, 600}, Zoom{100, 1000, 20}, Zoom{1'000, 300, 0}}) {
        SCOPED_TRACE(zoom.perColumn);
        const double width = zoom.width;
        View view{200.1234, 200.1234 + 0.001 * zoom.perColumn * (width - 1), -6, 6, zoom.width};
        expectPictureOfEveryPoint(view);
        struct Step {
            const char* name;
            double columns; // the view moved by
            bool fromMemory;
            int times = 1;
        };
        const Step steps[] = {
            {"repaint", 0, true},
            {"right", 1, true},
            {"right", 1, true},
            {"left", -1, true},
            {"three right", 3, true},
            {"a hundred right", 100, true},
            {"half a column", 0.5, false},
            {"repaint", 0, true},
            {"dragged right", 1, true, zoom.drag},
            {"dragged left", -1, true, zoom.drag},
            {"far left", -0.7 * width, true},
            {"beyond the line", 2 * width, false},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            for (int i = 0; i < step.times; ++i) {
                view = moved(view, step.columns);
                const auto [unread, count] = expectPictureOfEveryPoint(view);
                if (step.fromMemory) {
                    EXPECT_GT(unread, count / 4);
                }
            }
        }
        // Edits inside the line drawn, at its first sample and beside it,
        // then a pan onto the sample beside it.
        const int first = static_cast<int>(std::lower_bound(tx.begin(), tx.end(), view.x0) - tx.begin());
        const int count = zoom.perColumn * (zoom.width - 1);
        for (const int i : {first + count / 3, first, first + count + zoom.perColumn / 2}) {
            SCOPED_TRACE(i);
            ys[size_t(i)] = -5.5f;
            yTank.SetValue(i, -5.5);
            expectPictureOfEveryPoint(view);
        }
        view = moved(view, 1);
        expectPictureOfEveryPoint(view);
        // A missing value breaks the line; the drawing after it is still
        // that of every point.
        const int missing = first + count / 2;
        ys[size_t(missing)] = std::numeric_limits<float>::quiet_NaN();
        yTank.SetValue(missing, HUGE_VAL);
        expectPictureOfEveryPoint(view);
        expectPictureOfEveryPoint(moved(view, 1));
    }
}

// Zoomed, each drawing at a new scale, and scrolled by parts of a column,
// a cached channel's columns are taken from its values where they lie in
// the file: the picture stays that of every point, with missing values
// inside columns and at their ends, and after a value changes between two
// drawings.
TEST(SummarisedCachedLine, ZoomsAndPartColumnScrollsGiveThePictureOfEveryPoint)
{
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = 1'200'000;
    std::vector<float> ys = Wave(n, 23);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i : {150'007, 400'000, 400'001, 420'017, 700'033, 1'000'063}) {
        ys[size_t(i)] = nan;
    }
    CCacheFltDataTank yTank;
    ASSERT_TRUE(yTank.CreateCacheFile());
    // Missing values as the tank's empty marker, and one as a NaN, which a
    // column's extremes alone would not tell.
    for (int i = 0; i < n; ++i)
        yTank.SetValue(i, std::isnan(ys[size_t(i)]) && i != 420'017 ? HUGE_VAL : ys[size_t(i)]);
    ASSERT_TRUE(yTank.CloseCacheFile());
    CTimeDataTank time;
    time.SetInterval(0.001);
    time.SetDataCount(n);
    std::vector<double> tx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        tx[size_t(i)] = time.GetValue(i);
    auto expectPictureOfEveryPoint = [&](const View& view) {
        const int first = static_cast<int>(std::lower_bound(tx.begin(), tx.end(), view.x0) - tx.begin());
        const int end = static_cast<int>(std::upper_bound(tx.begin(), tx.end(), view.x1) - tx.begin());
        std::unique_ptr<CZELDataPoter> px(time.CreatePoter(first, end - first));
        std::unique_ptr<CZELDataPoter> py(yTank.CreateReadingPoter(first, end - first));
        VertexSink sink;
        fw::CDC dc(&sink);
        OGPRecord rec = Record(view);
        CLinearPlot plot;
        plot.DrawSeries(dc, px.get(), py.get(), &rec, 1);
        EXPECT_EQ(Difference(sink.line, DrawnFromPoints(tx, ys, first, end - first, view)), "");
    };
    struct Zoom {
        int perColumn, width;
        double centre;
        bool wide;
    };
    // Both builds of the dense pass: the 128-bit one runs where a
    // processor lacks AVX2.
    struct WidthChoice {
        ~WidthChoice() { fw::AllowWideVectors(true); }
    } restoreWidth;
    for (const Zoom zoom : {Zoom{100, 1000, 400.0, true}, Zoom{1'000, 1000, 700.0, true},
                            Zoom{10'000, 100, 600.0, true}, Zoom{100, 1000, 400.0, false},
                            Zoom{1'000, 1000, 700.0, false}, Zoom{10'000, 100, 600.0, false}}) {
        SCOPED_TRACE(zoom.wide ? "wide" : "narrow");
        SCOPED_TRACE(zoom.perColumn);
        fw::AllowWideVectors(zoom.wide);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            const double half = 0.0005 * zoom.perColumn * (zoom.width - 1) * (1.0 + 0.031 * k);
            expectPictureOfEveryPoint(View{zoom.centre - half, zoom.centre + half, -6, 6, zoom.width});
        }
        {
            SCOPED_TRACE("columns beyond the device range among those inside it");
            const double half = 0.0005 * zoom.perColumn * (zoom.width - 1);
            expectPictureOfEveryPoint(View{zoom.centre - half, zoom.centre + half, -0.02, 0.02, zoom.width});
        }
        View view{zoom.centre - 0.0004 * zoom.perColumn * zoom.width, 0, -6, 6, zoom.width};
        view.x1 = view.x0 + 0.001 * zoom.perColumn * (zoom.width - 1);
        const double column = (view.x1 - view.x0) / (zoom.width - 1);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            view.x0 += 0.37 * column;
            view.x1 += 0.37 * column;
            expectPictureOfEveryPoint(view);
        }
        const int changed = static_cast<int>(view.x0 * 1000) + zoom.perColumn * zoom.width / 3;
        ys[size_t(changed)] = 5.5f;
        yTank.SetValue(changed, 5.5);
        view.x0 -= 0.37 * column;
        view.x1 -= 0.37 * column;
        expectPictureOfEveryPoint(view);
    }
}


// `file` as a document stores a tank of `n` values (`value` of each
// index), and `tank` loaded from it to read its values where they lie.
template <class Tank, class Value>
void StoreAndLoadInPlace(const std::filesystem::path& file, int n, Value value, Tank& tank)
{
    {
        Tank written;
        ASSERT_TRUE(written.CreateCacheFile());
        for (int i = 0; i < n; ++i)
            written.SetValue(i, value(i));
        fw::CFile out(fw::CString(file.string()), fw::CFile::modeCreate | fw::CFile::modeWrite);
        fw::CArchive ar(&out, fw::CArchive::store);
        written.SerializeCacheFile(ar, false);
        ar.Close();
    }
    ASSERT_TRUE(tank.CreateCacheFile());
    fw::CFile in(fw::CString(file.string()), fw::CFile::modeRead);
    fw::CArchive ar(&in, fw::CArchive::load);
    tank.LoadCacheFileInPlace(ar);
    ar.Close();
}

// A channel read where it lies in its document's file, the file then cut
// under the drawing by another program (a copy written over the folder):
// the pages gone from under the mapping do not end the program; each
// drawing reads what is left, and the first that meets the cut tells which
// file failed, once for the file, not at every drawing.
TEST(SummarisedCachedLine, ChannelFileCutUnderTheDrawingIsToldAndTheProgramGoesOn)
{
    fw::test::ServiceScope services;
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = 400'000;
    const std::vector<float> ys = Wave(n, 5);
    const std::filesystem::path channel = dir.Path() / "CH1";
    CCacheFltDataTank yTank;
    ASSERT_NO_FATAL_FAILURE(StoreAndLoadInPlace(channel, n, [&](int i) { return ys[size_t(i)]; }, yTank));
    ASSERT_TRUE(yTank.ReadsInPlace());
    double high = 0, low = 0, average = 0;
    ASSERT_TRUE(yTank.ReadStatistics(high, low, average));
    CTimeDataTank time;
    time.SetInterval(1.0);
    time.SetDataCount(n);
    // Each drawing a new scale, a hundred values a column: read where
    // they lie in the file.
    const std::vector<float> xs = Index(n);
    auto draw = [&](int first, int count) {
        std::unique_ptr<CZELDataPoter> px(time.CreatePoter(first, count));
        std::unique_ptr<CZELDataPoter> py(yTank.CreateReadingPoter(first, count));
        VertexSink sink;
        fw::CDC dc(&sink);
        const View view{double(first), double(first + count - 1), -6, 6, 1000};
        OGPRecord rec = Record(view);
        CLinearPlot plot;
        plot.DrawSeries(dc, px.get(), py.get(), &rec, 1);
        return Difference(sink.line, DrawnFromPoints(xs, ys, first, count, view));
    };
    EXPECT_EQ(draw(100'000, 99'901), "");
    EXPECT_EQ(draw(150'000, 98'001), "");
    EXPECT_TRUE(services.prompt.Prompts().empty());

    // Cut inside the drawn values: their first pages are still there.
    std::filesystem::resize_file(channel, 8 + 110'000 * sizeof(float));
    draw(100'000, 97'001);
    draw(120'000, 99'901);
    // Once, naming the document's file.
    const auto told = services.prompt.Prompts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.front().text.str().find(channel.string()), std::string::npos) << told.front().text.str();
}

// Stamps read where they lie in their document's file, the file then cut
// under the drawing: the search for the pixel columns' ends over them does
// not end the program, and the failure is told naming the file. Columns of
// thousands of stamps read them where they lie; wider ones copy the few
// each end reads.
TEST(SummarisedCachedLine, StampFileCutUnderTheDrawingIsTold)
{
    struct Columns {
        const char* name;
        int width;
    };
    for (const Columns columns : {Columns{"2,000 stamps a column", 100}, Columns{"5,000 stamps a column", 40}}) {
        SCOPED_TRACE(columns.name);
        fw::test::ServiceScope services;
        kivtest::TempDir dir;
        SetCacheTankFolder(dir.Path().string());
        constexpr int n = 400'000;
        const std::filesystem::path file = dir.Path() / "STAMPS";
        CCashTimeTank stamps;
        ASSERT_NO_FATAL_FAILURE(StoreAndLoadInPlace(file, n, [](int i) { return 2.0 * i; }, stamps));
        ASSERT_TRUE(stamps.ReadsInPlace());
        stamps.SetTimeUnit(CCashTimeTank::kUnitSec);
        CCacheFltDataTank wave;
        ASSERT_TRUE(wave.CreateCacheFile());
        const std::vector<float> ys = Wave(n, 3);
        std::vector<double> xs(size_t{n});
        for (int i = 0; i < n; ++i) {
            wave.SetValue(i, ys[size_t(i)]);
            xs[size_t(i)] = stamps.GetValue(i);
        }
        auto draw = [&](double from, double to) {
            VertexSink sink;
            const View view{from, to, -6, 6, columns.width};
            return Difference(DrawnFromTanks(stamps, wave, 0, n, view, sink), DrawnFromPoints(xs, ys, 0, n, view));
        };
        EXPECT_EQ(draw(200, 600), "");
        EXPECT_EQ(draw(201, 599), "");
        EXPECT_TRUE(services.prompt.Prompts().empty());

        // Cut inside the drawn stamps, whose leaves were learnt before.
        std::filesystem::resize_file(file, 8 + 200'000 * sizeof(uint32_t));
        draw(202, 598);
        const auto told = services.prompt.Prompts();
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told.front().text.str().find(file.string()), std::string::npos) << told.front().text.str();
    }
}

} // namespace

// A line over an X tank of its own (stamps that rise unevenly, stamps that
// come as a bus's frames do, in a cached file and in memory, stamps in
// runs of equal values, stamps that go back and forth in one stretch, an X that
// falls back now and then, a track whose X wanders both ways) gives the
// picture of every point at its first drawing, at a repaint, which puts out
// the line drawn before without reading a value, at another zoom (columns
// of a few points, of tens and of more than a thousand), and after an edit
// of either tank or a new unit of the stamps.
TEST(SummarisedCachedLine, LinesOverAnXOfTheirOwnGiveThePictureOfEveryPoint)
{
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = 60'000;
    CCashTimeTank stamps, equalRuns, fallingStretch, stepsBack, gaps, even, jittered;
    CCacheDblDataTank sawtooth, east, north;
    CCacheFltDataTank wave;
    // Stamps as the bus brings frames, and the same in memory: seconds in
    // a float tank, milliseconds in an unsigned one.
    CFltDataTank secondsInMemory;
    CUnLongDataTank millisecondsInMemory;
    secondsInMemory.SetSize(n, false);
    millisecondsInMemory.SetSize(n, false);
    // Every float one after another, negative and over a power of two
    // where their step halves, so that every column's edge falls between
    // two of them; and doubles on whole 1/8192ths, where the edges of
    // columns 1/128 wide fall on the values themselves.
    CFltDataTank floatSteps;
    CDblDataTank doubleEdges;
    floatSteps.SetSize(n, false);
    doubleEdges.SetSize(n, false);
    // Whole milliseconds as floats at one step, then at another, with late
    // ones among them: leaves whose first two values step evenly and whose
    // others need not.
    CFltDataTank wholeFloats;
    wholeFloats.SetSize(n, false);
    float step = -0.5f;
    for (int i = 0; i < n / 2; ++i)
        step = std::nextafter(step, -1.0f);
    for (int i = 0; i < n; ++i) {
        floatSteps.SetValue(i, step);
        step = std::nextafter(step, 0.0f);
        doubleEdges.SetValue(i, (i + i / 7) / 8192.0);
    }
    const double stepsFirst = floatSteps.GetValue(0), stepsLast = floatSteps.GetValue(n - 1);
    const double stepsMiddle = floatSteps.GetValue(n / 2);
    ASSERT_TRUE(stamps.CreateCacheFile() && equalRuns.CreateCacheFile() && fallingStretch.CreateCacheFile() &&
                stepsBack.CreateCacheFile() && gaps.CreateCacheFile() && even.CreateCacheFile() &&
                jittered.CreateCacheFile() && sawtooth.CreateCacheFile() && east.CreateCacheFile() &&
                north.CreateCacheFile() && wave.CreateCacheFile());
    for (CCashTimeTank* t : {&stamps, &equalRuns, &fallingStretch, &stepsBack, &gaps, &even, &jittered})
        t->SetTimeUnit(CCashTimeTank::kUnitSec);
    const std::vector<float> ys = Wave(n, 17);
    std::mt19937 frames(5);
    uint32_t frameMs = 0;
    for (int i = 0; i < n; ++i) {
        frameMs += i == 0 ? 0 : 1 + frames() % 3;
        jittered.SetValue(i, frameMs / 1000.0);
        secondsInMemory.SetValue(i, frameMs / 1000.0);
        millisecondsInMemory.SetValue(i, frameMs);
        stamps.SetValue(i, (2.0 * i + (i % 3)) / 1000.0);
        equalRuns.SetValue(i, (i / 37) * 74 / 1000.0);
        // Three stamps back by a column and more in every 50 of one stretch.
        const bool back = i >= 30'000 && i < 33'000 && i % 50 >= 40 && i % 50 < 43;
        fallingStretch.SetValue(i, (2 * i - (back ? 1'500 : 0)) / 1000.0);
        // A clock set 0.8 s back every 640 stamps: leaves that never fall,
        // with a fall over a column's edge from one to the next.
        stepsBack.SetValue(i, (2 * i - i / 640 * 800) / 1000.0);
        // 20 s without a stamp after every 3,000: columns with none.
        gaps.SetValue(i, (2 * i + i / 3'000 * 20'000) / 1000.0);
        // Whole milliseconds at one step, then at another, with a stretch
        // where every hundredth stamp is late: columns found from the index
        // alone, and where that cannot be, from the stamps.
        const double ms = i < 40'000 ? 20.0 * i : 800'000 + 30.0 * (i - 40'000);
        const bool late = i >= 10'000 && i < 30'000 && i % 100 == 50;
        even.SetValue(i, (ms + (late ? 19.25 : 0.25)) / 1000.0);
        wholeFloats.SetValue(i, ms + (late ? 19 : 0));
        sawtooth.SetValue(i, (i % 20'001) * 0.01 + std::sin(i * 0.37));
        east.SetValue(i, 135.5 + 0.02 * std::cos(i * 2e-5) + 1e-4 * std::sin(i * 0.01));
        north.SetValue(i, 34.7 + 0.02 * std::sin(i * 3e-5) + 1e-4 * std::cos(i * 0.013));
        wave.SetValue(i, ys[size_t(i)]);
    }
    auto valuesOf = [](CDataTankObject& tank) {
        std::vector<double> v(static_cast<size_t>(tank.GetDataCount()));
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = tank.GetValue(static_cast<int>(i));
        return v;
    };
    struct Case {
        const char* name;
        CDataTankObject& x;
        CDataTankObject& y;
        View whole, zoomed, narrow;
    };
    const Case cases[] = {
        {"stamps", stamps, wave, {0, 120, -6, 6, 1000}, {30, 40, -5, 5, 800}, {-1, 121, -6, 6, 70}},
        {"equal runs", equalRuns, wave, {0, 120, -6, 6, 1000}, {30, 40, -5, 5, 800}, {0.5, 119.5, -6, 6, 45}},
        {"back and forth", fallingStretch, wave, {0, 120, -6, 6, 1000}, {59, 67, -5, 5, 800}, {0, 120, -6, 6, 90}},
        {"steps back", stepsBack, wave, {0, 45, -6, 6, 1000}, {20, 25, -5, 5, 800}, {0, 45, -6, 6, 30}},
        {"gaps", gaps, wave, {0, 520, -6, 6, 1000}, {100, 160, -5, 5, 800}, {0, 520, -6, 6, 100}},
        {"even", even, wave, {0, 1400, -6, 6, 1000}, {300, 400, -5, 5, 800}, {-10, 1410, -6, 6, 70}},
        // Drawn right to left at the narrowest view.
        {"jittered", jittered, wave, {0, 120, -6, 6, 1000}, {30, 40, -5, 5, 800}, {121, -1, -6, 6, 70}},
        {"seconds in memory", secondsInMemory, wave, {0, 120, -6, 6, 1000}, {30, 40, -5, 5, 800}, {-1, 121, -6, 6, 70}},
        {"milliseconds in memory", millisecondsInMemory, wave, {0, 120'000, -6, 6, 1000}, {30'000, 40'000, -5, 5, 800},
         {121'000, -1'000, -6, 6, 45}},
        {"whole floats, some late", wholeFloats, wave, {0, 1'400'000, -6, 6, 1000}, {300'000, 400'000, -5, 5, 800},
         {-10'000, 1'410'000, -6, 6, 70}},
        {"floats a step apart", floatSteps, wave, {stepsFirst, stepsLast, -6, 6, 1000},
         {stepsMiddle - 1e-4, stepsMiddle + 1e-4, -5, 5, 800}, {stepsLast, stepsFirst, -6, 6, 70}},
        {"doubles on column edges", doubleEdges, wave, {0, 999.0 / 128, -6, 6, 1000}, {2, 2 + 799.0 / 128, -5, 5, 800},
         {999.0 / 128, 0, -6, 6, 1000}},
        {"falling back", sawtooth, wave, {-2, 202, -6, 6, 900}, {100, 110, -5, 5, 700}, {-2, 202, -6, 6, 60}},
        {"track", east, north, {135.47, 135.53, 34.67, 34.73, 400}, {135.505, 135.515, 34.705, 34.715, 400},
         {135.47, 135.53, 34.67, 34.73, 150}},
    };
    // The stretches' pass comes in a 128-bit and a wide build; both draw
    // the same.
    for (const bool wide : {true, false}) {
        fw::AllowWideVectors(wide);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (wide ? ", wide vectors" : ", 128-bit vectors"));
            auto expectPictureOfEveryPoint = [&](const View& view) {
                const std::vector<double> xs = valuesOf(c.x), ys = valuesOf(c.y);
                for (int round = 0; round < 2; ++round) {
                    VertexSink sink;
                    const auto drawn = DrawnFromTanks(c.x, c.y, 0, n, view, sink);
                    EXPECT_EQ(Difference(drawn, DrawnFromPoints(xs, ys, 0, n, view)), "") << round;
                    EXPECT_GT(drawn.size(), 100u);
                    if (round == 1) {
                        EXPECT_EQ(sink.fromSummaries, n) << "the repaint puts out the line drawn before";
                    }
                }
            };
            expectPictureOfEveryPoint(c.whole);
            expectPictureOfEveryPoint(c.zoomed);
            expectPictureOfEveryPoint(c.narrow);
            c.x.SetValue(n / 2, c.x.GetValue(n / 2 + 1));
            expectPictureOfEveryPoint(c.narrow);
            expectPictureOfEveryPoint(c.zoomed);
            c.y.SetValue(n / 3, c.y.GetValue(n / 3) + 0.5);
            expectPictureOfEveryPoint(c.whole);
        }
    }
    fw::AllowWideVectors(true);
    SCOPED_TRACE("the stamps in milliseconds");
    stamps.SetTimeUnit(CCashTimeTank::kUnitMsec);
    const std::vector<double> xs = valuesOf(stamps);
    const std::vector<double> yv = valuesOf(wave);
    const View milliseconds{0, 120'000, -6, 6, 1000};
    VertexSink sink;
    EXPECT_EQ(Difference(DrawnFromTanks(stamps, wave, 0, n, milliseconds, sink),
                         DrawnFromPoints(xs, yv, 0, n, milliseconds)),
              "");
}

// Panned by whole pixel columns many times in a row, right and back, a
// line over stamps of its own moves the columns it shares with the view
// before: over even stamps and over jittered ones, with stamps lying
// exactly on column edges (half-second columns, stamps on whole
// milliseconds), drawn left to right and right to left, every drawing is
// that of every point, and the last pans still move what they share
// rather than reading it again.
TEST(SummarisedCachedLine, ManyPansOverStampsOnColumnEdgesGiveThePictureOfEveryPoint)
{
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = 700'000;
    CCashTimeTank even, jittered;
    CCacheFltDataTank wave;
    ASSERT_TRUE(even.CreateCacheFile() && jittered.CreateCacheFile() && wave.CreateCacheFile());
    even.SetTimeUnit(CCashTimeTank::kUnitSec);
    jittered.SetTimeUnit(CCashTimeTank::kUnitSec);
    const std::vector<float> ys = Wave(n, 29);
    std::mt19937 frames(3);
    uint32_t frameMs = 0;
    for (int i = 0; i < n; ++i) {
        frameMs += i == 0 ? 0 : 1 + frames() % 3;
        even.SetValue(i, 2.0 * i / 1000.0);
        jittered.SetValue(i, frameMs / 1000.0);
        wave.SetValue(i, ys[size_t(i)]);
    }
    const std::vector<double> yv(ys.begin(), ys.end());
    // A column stays in the view for more pans than its margin holds
    // pans' slack where each pan took it anew.
    constexpr int kWidth = 800;
    constexpr double kColumn = 0.5;
    for (const auto& [stamps, leftwards] : {std::pair{&even, false}, std::pair{&jittered, false},
                                            std::pair{&even, true}, std::pair{&jittered, true}}) {
        SCOPED_TRACE(std::string(stamps == &even ? "even" : "jittered") + (leftwards ? ", leftwards" : ""));
        std::vector<double> xs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            xs[size_t(i)] = stamps->GetValue(i);
        wave.GetValueSummary()->RememberWork(nullptr);
        // The samples whose stamps the view shows; answers the points the
        // drawing did not read.
        auto expectPictureOfEveryPoint = [&](const View& view) {
            const double low = std::min(view.x0, view.x1), high = std::max(view.x0, view.x1);
            const int first = int(std::lower_bound(xs.begin(), xs.end(), low) - xs.begin());
            const int count = int(std::upper_bound(xs.begin(), xs.end(), high) - xs.begin()) - first;
            std::unique_ptr<CZELDataPoter> px(stamps->CreatePoter(first, count));
            std::unique_ptr<CZELDataPoter> py(wave.CreateReadingPoter(first, count));
            VertexSink sink;
            fw::CDC dc(&sink);
            OGPRecord rec = Record(view);
            CLinearPlot plot;
            plot.DrawSeries(dc, px.get(), py.get(), &rec, 1);
            EXPECT_EQ(Difference(sink.line, DrawnFromPoints(xs, yv, first, count, view)), "");
            return std::pair{plot.GetPointsFromSummaries(), count};
        };
        View view{20.0, 20.0 + kColumn * (kWidth - 1), -6, 6, kWidth};
        if (leftwards)
            std::swap(view.x0, view.x1);
        expectPictureOfEveryPoint(view);
        for (const int columns : {50, -50}) {
            SCOPED_TRACE(columns);
            for (int pan = 0; pan < 20; ++pan) {
                SCOPED_TRACE(pan);
                view.x0 += columns * kColumn;
                view.x1 += columns * kColumn;
                // Fifteen sixteenths of the view are shared with the one before.
                const auto [unread, count] = expectPictureOfEveryPoint(view);
                EXPECT_GT(unread, count * 9 / 10);
                EXPECT_LT(unread, count * 24 / 25) << "the new columns are read";
            }
        }
        // A repaint puts the moved line out where it now lies, and pans
        // that keep all but a few columns, or only a few, give the same
        // picture as every point (0: the view drawn before).
        for (const int columns : {0, 790, 0, -793, 3, 0}) {
            SCOPED_TRACE(columns);
            view.x0 += columns * kColumn;
            view.x1 += columns * kColumn;
            const auto [unread, count] = expectPictureOfEveryPoint(view);
            if (columns == 0) {
                EXPECT_EQ(unread, count);
            }
        }
        // Zoomed by a hair: the points move by less than half a column, so
        // that the kept columns near one end still line up with the new
        // ones and those further on do not.
        for (const double wider : {0.3, -0.45, 0.2}) {
            SCOPED_TRACE(wider);
            view.x1 += wider * kColumn;
            expectPictureOfEveryPoint(view);
        }
    }
}

// A track that goes round its circuit many times needs more vertices than
// its plot has pixels: its line is drawn as every point would draw it, at
// the first drawing and again at a repaint, and is not kept beside the
// summary, so that what the drawing holds does not grow with the samples
// (a track of fewer vertices is kept, as the test above shows).
TEST(SummarisedCachedLine, ATrackOfManyLapsGivesThePictureOfEveryPointAndIsNotKept)
{
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = 600'000;
    constexpr double kLap = 2 * M_PI / 2'500.0;
    CCacheDblDataTank east, north;
    ASSERT_TRUE(east.CreateCacheFile() && north.CreateCacheFile());
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        xs[size_t(i)] = 135.5 + 0.02 * std::cos(i * kLap) + 1e-4 * std::sin(i * 1e-4) + 3e-5 * std::sin(i * 0.77);
        ys[size_t(i)] = 34.7 + 0.015 * std::sin(i * kLap) + 3e-5 * std::cos(i * 0.91);
        east.SetValue(i, xs[size_t(i)]);
        north.SetValue(i, ys[size_t(i)]);
    }
    const View view{135.47, 135.53, 34.67, 34.73, 40};
    const auto everyPoint = DrawnFromPoints(xs, ys, 0, n, view);
    ASSERT_GT(everyPoint.size(), size_t(41 * 402)) << "more vertices than the plot has pixels";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first drawing" : "repaint");
        VertexSink sink;
        EXPECT_EQ(Difference(DrawnFromTanks(east, north, 0, n, view, sink), everyPoint), "");
        EXPECT_LT(sink.fromSummaries, n) << "no kept line put out again";
        EXPECT_EQ(north.GetValueSummary()->RememberedWork(), nullptr);
    }
}

// Columns of thousands of stamps each, as a long record of a bus drawn
// whole: each column's end is searched for in the leaf it lies in, and the
// block of that leaf is learnt and kept beside the stamps' summary, so that
// a later drawing whose column ends in an even block computes its end. The
// picture is that of every point at each of a row of zooms, each new, over
// even and over jittered stamps in a cached file, left to right and right
// to left.
//
// The stamps' summary tells where they rise, and where by one step, so
// that the columns over such stretches are found as along a time axis: a
// third record mixes stretches at two steps, jittered ones with a pause of
// seconds and a clock set back, whose columns are found from the stamps'
// order runs in turn. Narrower columns over uneven stamps, from a hundred
// to a few thousand stamps each, are found a few at a time from guesses
// that may miss, and where a pause leaves columns without a stamp.
TEST(SummarisedCachedLine, WideColumnsOverStampsGiveThePictureOfEveryPointAsTheirBlocksAreLearnt)
{
    kivtest::TempDir dir;
    SetCacheTankFolder(dir.Path().string());
    constexpr int n = 400'000;
    CCashTimeTank even, jittered, mixed;
    CCacheFltDataTank wave;
    ASSERT_TRUE(even.CreateCacheFile() && jittered.CreateCacheFile() && mixed.CreateCacheFile() &&
                wave.CreateCacheFile());
    for (CCashTimeTank* stamps : {&even, &jittered, &mixed})
        stamps->SetTimeUnit(CCashTimeTank::kUnitSec);
    const std::vector<float> ys = Wave(n, 23);
    std::mt19937 frames(11), mixedFrames(13);
    uint32_t frameMs = 0, mixedMs = 0;
    for (int i = 0; i < n; ++i) {
        frameMs += i == 0 ? 0 : 1 + frames() % 3;
        even.SetValue(i, 2.0 * i / 1000.0);
        jittered.SetValue(i, frameMs / 1000.0);
        if (i > 0)
            mixedMs += i < 100'000 ? 2 : i < 150'000 ? 3 : i < 250'000 ? 1 + mixedFrames() % 3 : 2;
        if (i == 300'000)
            mixedMs -= 5'000;
        if (i == 200'000)
            mixedMs += 4'000;
        mixed.SetValue(i, mixedMs / 1000.0);
        wave.SetValue(i, ys[size_t(i)]);
    }
    std::vector<double> yv(ys.begin(), ys.end());
    for (CCashTimeTank* stamps : {&even, &jittered, &mixed}) {
        SCOPED_TRACE(stamps == &even ? "even" : stamps == &jittered ? "jittered" : "mixed");
        std::vector<double> xs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            xs[size_t(i)] = stamps->GetValue(i);
        const double end = xs.back();
        // From 5,000 to 13,000 stamps a column, then from 130 to 600, each
        // view new.
        const View views[] = {
            {0, end, -6, 6, 60},
            {end * 0.1, end * 0.9, -6, 6, 55},
            {end * 0.05, end * 0.95, -6, 6, 70},
            {end * 0.2, end * 0.7, -6, 6, 40},
            {end * 0.9, end * 0.1, -6, 6, 64},
            {end, 0, -6, 6, 31},
            {end * 0.3, end * 0.6, -6, 6, 900},
            {end * 0.62, end * 0.35, -6, 6, 400},
            {end * 0.4, end * 0.55, -6, 6, 100},
        };
        for (const View& view : views) {
            SCOPED_TRACE(std::to_string(view.x0) + " to " + std::to_string(view.x1) + " over " +
                         std::to_string(view.width));
            VertexSink sink;
            const auto drawn = DrawnFromTanks(*stamps, wave, 0, n, view, sink);
            EXPECT_EQ(Difference(drawn, DrawnFromPoints(xs, yv, 0, n, view)), "");
            EXPECT_GT(drawn.size(), size_t(view.width));
        }
    }
}
