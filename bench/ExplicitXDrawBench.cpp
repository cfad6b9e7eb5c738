// A series drawn over an X of its own, as the CAN graph list draws a
// signal over its time stamps: a cached float channel of 10^7 and 10^8
// samples over a cached time-stamp channel (milliseconds, shown in
// seconds), drawn as a line into 1,000 pixel columns. The stamps are
// either even (2 ms apart) or uneven as a bus's frames come (1, 2 or 3 ms
// apart in no order, the same mean).
//
// Each case is timed in the same run against the program's own time axis
// and against the floor, in alternating order, by processor time:
//   `x_time`  the explicit X over the same plot drawing the same Y along a
//             time axis of the same interval and the same views (the
//             program against itself, not a floor);
//   `x_scan`  the explicit X over a plain column scan of the same samples
//             in memory: each column's index range located in the stamps by
//             a binary search, its Y extremes taken eight lanes at a time
//             (AVX2 where the processor has it);
//   `x_plain` the explicit X over the floor of a drawing from a summary,
//             plain code over the same samples in memory: each column's
//             index range located in the stamps by the same binary search,
//             its Y extremes taken from plain block extremes (64 and 4,096
//             values a block, made before timing, as the document's
//             summaries are read when it opens) wherever a whole block lies
//             in the column, and from the values at its ends. The goals of
//             the first draw and the zoom are set against this floor.
// The cases: the first draw of the whole record (as after the document
// opened: the summaries read, nothing kept from an earlier drawing), a
// zoom through 16 views at about 100, 1,000 and 10,000 samples a column
// (where the record is at least twice as long as a view),
// and a pan by exactly 100 pixel columns at one scale (1,000 samples a
// column on average), 8 views to the right and back, each drawing moved
// from the last, against the scan of the whole new view; and the zoom over
// an X that is a plain float array in memory (a float tank), against the
// scan alone.

#include "bench/support/BenchMain.h"
#include "bench/support/Clocks.h"
#include "bench/support/ColumnScan.h"
#include "bench/support/ForgetDrawings.h"
#include "bench/support/Median.h"
#include "bench/support/NullSink.h"
#include "bench/support/SummaryScan.h"
#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CashTimeTank.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ValueSummary.h"
#include "common/tank/ZELDataPoter.h"
#include "framework/core/DC.h"
#include "framework/core/DrawSink.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <time.h>

namespace {

using benchmain::ThreadSeconds;

constexpr int kColumns = 1000;
constexpr double kStepMs = 2.0;
constexpr int kViews = 16;

using benchmain::NullSink;

enum class Stamps { Even, Uneven };

const char* NameOf(Stamps kind) { return kind == Stamps::Even ? "even" : "uneven"; }

float SampleValue(int i) { return static_cast<float>(std::sin(i * 1e-4) * 5.0 + (i % 7) * 0.01); }

// The milliseconds from stamp i - 1 to stamp i.
uint32_t Gap(Stamps kind, int i)
{
    if (kind == Stamps::Even)
        return static_cast<uint32_t>(kStepMs);
    const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    return 1 + (h >> 16) % 3;
}

// The channel: its values and stamps in memory (the floor's), its cached
// file over its cached stamps, and a copy of that file over the time axis
// of the same interval (each Y tank keeps what its drawings learn beside
// its values, so each axis has its own).
struct Channel {
    int n;
    Stamps kind;
    std::vector<float> ys;
    std::vector<uint32_t> ms;
    CCacheFltDataTank values, axisValues;
    CCashTimeTank stamps;
    CTimeDataTank time;
    std::unique_ptr<benchmain::BlockExtremes> blocks;
    Channel(int count, Stamps stampKind) : n(count), kind(stampKind), ys(size_t(count)), ms(size_t(count))
    {
        if (const char* folder = std::getenv("KIV_BENCH_DIR"))
            SetCacheTankFolder(folder);
        values.CreateCacheFile();
        axisValues.CreateCacheFile();
        stamps.CreateCacheFile();
        stamps.SetTimeUnit(CCashTimeTank::kUnitSec);
        uint32_t at = 0;
        for (int i = 0; i < n; ++i) {
            at += i == 0 ? 0 : Gap(kind, i);
            ms[size_t(i)] = at;
            ys[size_t(i)] = SampleValue(i);
            values.SetValue(i, ys[size_t(i)]);
            axisValues.SetValue(i, ys[size_t(i)]);
            // Stored in milliseconds, set in seconds.
            stamps.SetValue(i, at / 1000.0);
        }
        values.CloseCacheFile();
        axisValues.CloseCacheFile();
        stamps.CloseCacheFile();
        time.SetInterval(kStepMs / 1000.0);
        time.SetDataCount(n);
        // Read when the document was opened.
        blocks = std::make_unique<benchmain::BlockExtremes>(ys);
        values.GetValueSummary();
        axisValues.GetValueSummary();
        stamps.GetValueSummary();
    }
};

std::unique_ptr<Channel> g_channel;

Channel& SharedChannel(int n, Stamps kind)
{
    // One long channel at a time.
    if (!g_channel || g_channel->n != n || g_channel->kind != kind) {
        g_channel.reset();
        g_channel = std::make_unique<Channel>(n, kind);
    }
    return *g_channel;
}

// The samples drawn and the X range shown (in seconds); a view given by
// its samples alone shows the range of its first and last sample's X on
// each axis.
struct View {
    int start, count;
    double xFrom = NAN, xTo = NAN;
};

enum class Axis { Stamps, Time };

// The record of a view of the X range [xFrom, xTo] over the plot's columns.
OGPRecord ViewRecord(double xFrom, double xTo)
{
    OGPRecord rec;
    GrInitRecord(&rec);
    GrSetPlotRect(0, 0, kColumns - 1, 600, &rec);
    GrSetXRange(xFrom, xTo, &rec);
    GrSetYRange(-6, 6, &rec);
    return rec;
}

// Draws view `v` of `y` over `x` with accessors made for it as a repaint
// makes them.
void DrawView(CLinearPlot& plot, fw::CDC& dc, CDataTankObject& x, CDataTankObject& y, const View& v, OGPRecord& rec)
{
    std::unique_ptr<CZELDataPoter> xs(x.CreatePoter(v.start, v.count));
    std::unique_ptr<CZELDataPoter> ys(y.CreateReadingPoter(v.start, v.count));
    plot.DrawSeries(dc, xs.get(), ys.get(), &rec, 1);
}

// Draws the views in turn; answers the processor time of the drawings and
// adds the vertices. The views are timed as one batch, as the floors are:
// on a virtual machine the thread's clock can be a system call of more
// than a microsecond, some hundredths of a pan, and it leaves the caches
// colder for the drawing after it. A first drawing forgets what the
// summaries kept before each view, outside the time.
double DrawViews(Channel& c, const std::vector<View>& views, Axis axis, bool first, size_t& vertices)
{
    NullSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    CDataTankObject& x = axis == Axis::Stamps ? static_cast<CDataTankObject&>(c.stamps) : c.time;
    CDataTankObject& y = axis == Axis::Stamps ? c.values : c.axisValues;
    std::vector<OGPRecord> records;
    for (const View& v : views)
        records.push_back(std::isnan(v.xFrom) ? ViewRecord(x.GetValue(v.start), x.GetValue(v.start + v.count - 1))
                                              : ViewRecord(v.xFrom, v.xTo));
    double spent = 0;
    if (first) {
        for (size_t k = 0; k < views.size(); ++k) {
            benchmain::ForgetDrawings(x);
            benchmain::ForgetDrawings(y);
            const double begin = ThreadSeconds();
            DrawView(plot, dc, x, y, views[k], records[k]);
            spent += ThreadSeconds() - begin;
        }
    } else {
        const double begin = ThreadSeconds();
        for (size_t k = 0; k < views.size(); ++k)
            DrawView(plot, dc, x, y, views[k], records[k]);
        spent = ThreadSeconds() - begin;
    }
    vertices = sink.vertices;
    return spent;
}

// Where each pixel column of the view ends among the samples `xs` holds
// from v.start on: a binary search for each column's right edge in X
// (`perSecond` X units a second, where the view gives its X range).
template <class X> void ColumnEnds(const X* xs, View v, double perSecond, std::vector<size_t>& ends)
{
    const bool ranged = !std::isnan(v.xFrom);
    const double x0 = ranged ? v.xFrom * perSecond : double(xs[v.start]);
    const double span = ranged ? (v.xTo - v.xFrom) * perSecond : double(xs[v.start + v.count - 1]) - x0;
    const X* from = xs + v.start;
    const X* to = from + v.count;
    ends.resize(kColumns);
    for (int col = 0; col < kColumns; ++col) {
        const double edge = x0 + span * (col + 0.5) / (kColumns - 1);
        const X* end = col + 1 == kColumns ? to : std::upper_bound(from, to, X(edge));
        ends[size_t(col)] = size_t(end - (xs + v.start));
        from = end;
    }
}

template <class X>
double ScanViews(const std::vector<float>& ys, const X* xs, const std::vector<View>& views, double perSecond)
{
    std::vector<size_t> ends;
    std::vector<float> low, high;
    const double begin = ThreadSeconds();
    for (const View& v : views) {
        ColumnEnds(xs, v, perSecond, ends);
        benchmain::ScanColumnExtremes(std::span<const float>(ys).subspan(size_t(v.start), size_t(v.count)), ends, low,
                                      high);
        benchmark::DoNotOptimize(low.data());
        benchmark::DoNotOptimize(high.data());
    }
    return ThreadSeconds() - begin;
}

double PlainViews(const Channel& c, const std::vector<View>& views)
{
    std::vector<size_t> ends;
    std::vector<float> low, high;
    const double begin = ThreadSeconds();
    for (const View& v : views) {
        ColumnEnds(c.ms.data(), v, 1000.0, ends);
        c.blocks->ColumnExtremes(size_t(v.start), ends, low, high);
        benchmark::DoNotOptimize(low.data());
        benchmark::DoNotOptimize(high.data());
    }
    return ThreadSeconds() - begin;
}

// Whether the summary's floor finds the extremes the plain scan finds.
bool FloorsAgree(const Channel& c, const std::vector<View>& views)
{
    std::vector<size_t> ends;
    std::vector<float> low, high, blockLow, blockHigh;
    for (const View& v : views) {
        ColumnEnds(c.ms.data(), v, 1000.0, ends);
        benchmain::ScanColumnExtremes(std::span<const float>(c.ys).subspan(size_t(v.start), size_t(v.count)), ends,
                                      low, high);
        c.blocks->ColumnExtremes(size_t(v.start), ends, blockLow, blockHigh);
        if (low != blockLow || high != blockHigh)
            return false;
    }
    return true;
}

using benchmain::Median;

// The views as drawn over `axis`: those given by their X range hold the
// samples whose X lies in it.
std::vector<View> OnAxis(const Channel& c, const std::vector<View>& views, Axis axis)
{
    std::vector<View> out;
    for (View v : views) {
        if (!std::isnan(v.xFrom)) {
            const auto ms = [&](int i) { return axis == Axis::Stamps ? double(c.ms[size_t(i)]) : i * kStepMs; };
            int first = 0, end = c.n;
            for (int half = end; half > 0;) {
                const int step = half / 2;
                if (ms(first + step) < v.xFrom * 1000.0) {
                    first += step + 1;
                    half -= step + 1;
                } else {
                    half = step;
                }
            }
            end = first;
            for (int half = c.n - first; half > 0;) {
                const int step = half / 2;
                if (ms(end + step) <= v.xTo * 1000.0) {
                    end += step + 1;
                    half -= step + 1;
                } else {
                    half = step;
                }
            }
            v.start = first;
            v.count = end - first;
        }
        out.push_back(v);
    }
    return out;
}

// Each turn draws the views over the stamps, along the time axis and
// scans them, in an order that turns round each time; the iteration time
// is the explicit X's.
void Measure(benchmark::State& state, Channel& c, const std::vector<View>& views, bool first)
{
    const std::vector<View> stampViews = OnAxis(c, views, Axis::Stamps);
    const std::vector<View> timeViews = OnAxis(c, views, Axis::Time);
    size_t vertices = 0, axisVertices = 0;
    if (!FloorsAgree(c, stampViews)) {
        state.SkipWithError("the summary's floor and the scan disagree");
        return;
    }
    // Drawn once before: the zooms and pans follow a first drawing.
    DrawViews(c, {{0, c.n}}, Axis::Stamps, true, vertices);
    DrawViews(c, {{0, c.n}}, Axis::Time, true, axisVertices);
    std::vector<double> stamped, axis, scan, plain, overTime, overScan, overPlain;
    for (auto _ : state) {
        double s = 0, a = 0, f = 0, p = 0;
        const int turn = static_cast<int>(stamped.size()) % 4;
        for (int k = 0; k < 4; ++k) {
            switch ((turn + k) % 4) {
            case 0:
                s = DrawViews(c, stampViews, Axis::Stamps, first, vertices);
                break;
            case 1:
                a = DrawViews(c, timeViews, Axis::Time, first, axisVertices);
                break;
            case 2:
                f = ScanViews(c.ys, c.ms.data(), stampViews, 1000.0);
                break;
            default:
                p = PlainViews(c, stampViews);
                break;
            }
        }
        state.SetIterationTime(s / double(views.size()));
        stamped.push_back(s);
        axis.push_back(a);
        scan.push_back(f);
        plain.push_back(p);
        overTime.push_back(s / a);
        overScan.push_back(s / f);
        overPlain.push_back(s / p);
    }
    const double perView = 1e3 / double(views.size());
    state.counters["explicit_ms"] = Median(stamped) * perView;
    state.counters["time_axis_ms"] = Median(axis) * perView;
    state.counters["scan_ms"] = Median(scan) * perView;
    state.counters["plain_ms"] = Median(plain) * perView;
    state.counters["x_time"] = Median(overTime);
    state.counters["x_scan"] = Median(overScan);
    state.counters["x_plain"] = Median(overPlain);
    state.counters["vertices"] = double(vertices) / double(views.size());
    state.counters["axis_vertices"] = double(axisVertices) / double(views.size());
}

// 16 views of about `perColumn` samples a column around a third of the
// record, wider and narrower by turns, each new.
std::vector<View> ZoomViews(int n, int perColumn)
{
    std::vector<View> views;
    const int centre = n / 3;
    for (int k = 0; k < kViews; ++k) {
        const int step = k < kViews / 2 ? k : kViews - 1 - k;
        const double wanted = double(perColumn) * kColumns * (1.0 + 0.013 * step + 0.0007 * k);
        const int count = static_cast<int>(std::min(wanted, double(n)));
        views.push_back({std::clamp(centre - count / 2, 0, n - count), count});
    }
    return views;
}

// Steps of exactly 100 pixel columns at 1,000 samples a column (2 s a
// column, a power of two that every sum of columns keeps exact), 8 to the
// right and back, so that each drawing is a pan of the one before, the
// last of the first; each view's samples those whose X it shows.
std::vector<View> PanViews(int n)
{
    constexpr double kColumnSeconds = 1000 * kStepMs / 1000.0;
    const double from = std::floor(n / 3 * kStepMs / 1000.0);
    std::vector<View> views;
    for (int k = 0; k < kViews; ++k) {
        const int step = k < kViews / 2 ? k : kViews - k;
        const double x0 = from + step * 100 * kColumnSeconds;
        views.push_back({0, 0, x0, x0 + (kColumns - 1) * kColumnSeconds});
    }
    return views;
}

void FirstDraw(benchmark::State& state, int n, Stamps kind)
{
    Measure(state, SharedChannel(n, kind), {{0, n}}, true);
}

void Zoom(benchmark::State& state, int n, Stamps kind, int perColumn)
{
    Measure(state, SharedChannel(n, kind), ZoomViews(n, perColumn), false);
}

void Pan(benchmark::State& state, int n, Stamps kind)
{
    Measure(state, SharedChannel(n, kind), PanViews(n), false);
}

// The X a float tank in memory (seconds, as a computed channel holds
// them), the Y the cached channel; the floor scans the same floats.
void ZoomOverFloatX(benchmark::State& state, int n)
{
    Channel& c = SharedChannel(n, Stamps::Uneven);
    CFltDataTank x;
    x.SetSize(n, false);
    std::vector<float> seconds(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        seconds[size_t(i)] = static_cast<float>(c.ms[size_t(i)] / 1000.0);
        x.SetValue(i, seconds[size_t(i)]);
    }
    x.GetValueSummary();
    const std::vector<View> views = ZoomViews(n, 1000);
    NullSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    // Each drawing's records made anew, then the views timed as one batch,
    // as the scan is.
    const auto draw = [&] {
        std::vector<OGPRecord> records;
        for (const View& v : views)
            records.push_back(ViewRecord(seconds[size_t(v.start)], seconds[size_t(v.start + v.count - 1)]));
        const double begin = ThreadSeconds();
        for (size_t k = 0; k < views.size(); ++k)
            DrawView(plot, dc, x, c.values, views[k], records[k]);
        return ThreadSeconds() - begin;
    };
    draw();
    std::vector<double> drawn, scan, overScan;
    for (auto _ : state) {
        const bool drawFirst = drawn.size() % 2 == 0;
        double s = 0, f = 0;
        if (drawFirst)
            s = draw();
        f = ScanViews(c.ys, seconds.data(), views, 1.0);
        if (!drawFirst)
            s = draw();
        state.SetIterationTime(s / double(views.size()));
        drawn.push_back(s);
        scan.push_back(f);
        overScan.push_back(s / f);
    }
    state.counters["explicit_ms"] = Median(drawn) * 1e3 / double(views.size());
    state.counters["scan_ms"] = Median(scan) * 1e3 / double(views.size());
    state.counters["x_scan"] = Median(overScan);
}

// Registered channel by channel, so that each long channel is made once.
void RegisterAll()
{
    for (const int n : {10'000'000, 100'000'000}) {
        const std::string size = n == 10'000'000 ? "1e7" : "1e8";
        for (const Stamps kind : {Stamps::Even, Stamps::Uneven}) {
            const std::string tail = "/n:" + size + "/" + NameOf(kind);
            const auto set = [](benchmark::internal::Benchmark* b) {
                b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
            };
            set(benchmark::RegisterBenchmark(("BM_FirstDraw" + tail).c_str(),
                                             [n, kind](benchmark::State& s) { FirstDraw(s, n, kind); }));
            // A zoom needs views shorter than the record: each view new to the plot.
            for (const int perColumn : {100, 1'000, 10'000})
                if (int64_t(perColumn) * kColumns * 2 <= n)
                    set(benchmark::RegisterBenchmark(
                        ("BM_Zoom" + tail + "/per_column:" + std::to_string(perColumn)).c_str(),
                        [n, kind, perColumn](benchmark::State& s) { Zoom(s, n, kind, perColumn); }));
            set(benchmark::RegisterBenchmark(("BM_Pan100Columns" + tail).c_str(),
                                             [n, kind](benchmark::State& s) { Pan(s, n, kind); }));
            if (n == 10'000'000 && kind == Stamps::Uneven)
                set(benchmark::RegisterBenchmark(("BM_ZoomOverFloatX" + tail).c_str(),
                                                 [n](benchmark::State& s) { ZoomOverFloatX(s, n); }));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmain::Options options;
    options.tearDown = [] { g_channel.reset(); };
    return benchmain::Run(argc, argv, options);
}
