// A series drawn over an X of its own, as the CAN graph list draws a
// signal over its time stamps: a cached float channel of 10^7 and 10^8
// samples over a cached time-stamp channel (milliseconds, shown in
// seconds), drawn as a line into 1,000 pixel columns, repainted over and
// over, and zoomed in turns through 16 views of about 1,000 samples a
// column. The floor is the same channel drawn along a time axis of the
// same interval by the same plot, the same views, timed the same way in
// the same run: `x_time` is the explicit X's processor time over the time
// axis', `x_scan` over a plain per-column scan of the same samples.

#include "bench/support/BenchMain.h"
#include "bench/support/Median.h"
#include "bench/support/NullSink.h"
#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CashTimeTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ZELDataPoter.h"
#include "framework/core/DC.h"
#include "framework/core/DrawSink.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include <time.h>

namespace {

constexpr int kColumns = 1000;
constexpr double kStepMs = 2.0;

float SampleValue(int i) { return static_cast<float>(std::sin(i * 1e-4) * 5.0 + (i % 7) * 0.01); }

// The channel: its values in memory (the floor's scan), its cached file
// over its cached stamps, and a copy of that file over the time axis of the
// same interval (each tank keeps the line drawn last beside its values).
struct Channel {
    std::vector<float> ys;
    CCacheFltDataTank values, axisValues;
    CCashTimeTank stamps;
    CTimeDataTank time;
    explicit Channel(int n) : ys(size_t(n))
    {
        if (const char* folder = std::getenv("KIV_BENCH_DIR"))
            SetCacheTankFolder(folder);
        values.CreateCacheFile();
        axisValues.CreateCacheFile();
        stamps.CreateCacheFile();
        stamps.SetTimeUnit(CCashTimeTank::kUnitSec);
        for (int i = 0; i < n; ++i) {
            ys[size_t(i)] = SampleValue(i);
            values.SetValue(i, ys[size_t(i)]);
            axisValues.SetValue(i, ys[size_t(i)]);
            // Stored in milliseconds, set in seconds.
            stamps.SetValue(i, kStepMs * i / 1000.0);
        }
        values.CloseCacheFile();
        axisValues.CloseCacheFile();
        stamps.CloseCacheFile();
        time.SetInterval(kStepMs / 1000.0);
        time.SetDataCount(n);
        // Read when the document was opened.
        values.GetValueSummary();
        axisValues.GetValueSummary();
        stamps.GetValueSummary();
    }
};

Channel& SharedChannel(int n)
{
    static std::map<int, std::unique_ptr<Channel>> channels;
    auto it = channels.find(n);
    if (it == channels.end()) {
        channels.clear(); // one long channel at a time
        it = channels.emplace(n, std::make_unique<Channel>(n)).first;
    }
    return *it->second;
}

using benchmain::NullSink;

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct View {
    int start, count;
};

// Draws `rounds` rounds of the views, each with accessors made for it as a
// repaint makes them, over the stamps or the time axis; answers the
// processor time a drawing.
double DrawViews(Channel& c, const std::vector<View>& views, bool explicitX, int rounds, size_t& vertices)
{
    NullSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    std::vector<OGPRecord> recs(views.size());
    for (size_t i = 0; i < views.size(); ++i) {
        GrInitRecord(&recs[i]);
        GrSetPlotRect(0, 0, kColumns - 1, 600, &recs[i]);
        GrSetXRange(c.time.GetValue(views[i].start), c.time.GetValue(views[i].start + views[i].count - 1), &recs[i]);
        GrSetYRange(-6, 6, &recs[i]);
    }
    const double begin = ThreadSeconds();
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < views.size(); ++i) {
            CDataTankObject& x = explicitX ? static_cast<CDataTankObject&>(c.stamps) : c.time;
            std::unique_ptr<CZELDataPoter> xs(x.CreatePoter(views[i].start, views[i].count));
            CDataTankObject& y = explicitX ? c.values : c.axisValues;
            std::unique_ptr<CZELDataPoter> ys(y.CreateReadingPoter(views[i].start, views[i].count));
            plot.DrawSeries(dc, xs.get(), ys.get(), &recs[i], 1);
        }
    }
    vertices = sink.vertices / (size_t(rounds) * views.size());
    return (ThreadSeconds() - begin) / (double(rounds) * double(views.size()));
}

double ScanViews(Channel& c, const std::vector<View>& views)
{
    std::vector<float> low(kColumns), high(kColumns);
    const double begin = ThreadSeconds();
    for (const View& v : views) {
        const std::span<const float> ys = std::span<const float>(c.ys).subspan(size_t(v.start), size_t(v.count));
        for (int col = 0; col < kColumns; ++col) {
            const size_t from = size_t(int64_t(ys.size()) * col / kColumns);
            const size_t to = size_t(int64_t(ys.size()) * (col + 1) / kColumns);
            const auto [lo, hi] = std::minmax_element(ys.begin() + long(from), ys.begin() + long(to));
            low[size_t(col)] = *lo;
            high[size_t(col)] = *hi;
        }
        benchmark::DoNotOptimize(low.data());
        benchmark::DoNotOptimize(high.data());
    }
    return (ThreadSeconds() - begin) / double(views.size());
}

using benchmain::Median;

// Each turn draws a round over the stamps and a round over the time axis,
// in alternating order; the iteration time is the explicit X's.
void Measure(benchmark::State& state, Channel& c, const std::vector<View>& views)
{
    size_t vertices = 0, axisVertices = 0;
    // Drawn once before, as the first paint of the window does.
    DrawViews(c, views, true, 1, vertices);
    DrawViews(c, views, false, 1, axisVertices);
    std::vector<double> stamped, axis, ratio;
    for (auto _ : state) {
        const bool stampsFirst = stamped.size() % 2 == 0;
        double s = 0, a = 0;
        if (stampsFirst)
            s = DrawViews(c, views, true, 1, vertices);
        a = DrawViews(c, views, false, 1, axisVertices);
        if (!stampsFirst)
            s = DrawViews(c, views, true, 1, vertices);
        state.SetIterationTime(s);
        stamped.push_back(s);
        axis.push_back(a);
        ratio.push_back(s / a);
    }
    state.counters["explicit_ms"] = Median(stamped) * 1e3;
    state.counters["time_axis_ms"] = Median(axis) * 1e3;
    state.counters["x_time"] = Median(ratio);
    state.counters["x_scan"] = Median(stamped) / ScanViews(c, views);
    state.counters["vertices"] = double(vertices);
    state.counters["axis_vertices"] = double(axisVertices);
}

void BM_RepaintOverStamps(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    Measure(state, c, {{0, n}});
}
BENCHMARK(BM_RepaintOverStamps)
    ->ArgName("n")
    ->Arg(10'000'000)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

void BM_ZoomOverStamps(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    std::vector<View> views;
    const int centre = n / 3;
    for (int k = 0; k < 16; ++k) {
        // 1.0, 1.013, 1.026 ... times the samples, back and forth.
        const int step = k < 8 ? k : 15 - k;
        const int count = static_cast<int>(1000.0 * kColumns * (1.0 + 0.013 * step + 0.0007 * k));
        views.push_back({centre - count / 2, count});
    }
    Measure(state, c, views);
}
BENCHMARK(BM_ZoomOverStamps)
    ->ArgName("n")
    ->Arg(10'000'000)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

} // namespace

int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
