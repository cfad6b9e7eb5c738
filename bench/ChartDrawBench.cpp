// A channel of 10^6, 10^7 and 10^8 samples drawn as a line into 1,000 pixel
// columns, against a plain per-column scan for the minimum and maximum of
// the same values, the floor of what any drawing that reads them must cost.
// X is the channel's time axis, Y a float tank. Measured:
// - the redraw through the tank's block summary (the channel drawn or
//   loaded before), over the whole channel and over a tenth of it scrolled
//   off the block grid;
// - the first draw of a fresh channel, which builds the summary;
// - the same line read point by point (accessors without a tank), as every
//   draw cost before the summary.
// The cached channel (its file in KIV_BENCH_DIR, default the system's
// temporary folder) is drawn at 10^6 and 10^7.

#include "bench/support/BenchMain.h"
#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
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

namespace {

constexpr int kColumns = 1000;

struct Channel {
    CTimeDataTank time;
    CFltDataTank values;
    explicit Channel(int n)
    {
        time.SetInterval(0.001);
        time.SetDataCount(n);
        values.SetSize(n, false);
        std::span<float> v = values.Values();
        for (int i = 0; i < n; ++i)
            v[size_t(i)] = static_cast<float>(std::sin(i * 1e-4) * 5.0 + (i % 7) * 0.01);
    }
    std::span<const float> Ys() const { return static_cast<const CFltDataTank&>(values).Values(); }
};

Channel& SharedChannel(int n)
{
    static std::map<int, std::unique_ptr<Channel>> channels;
    auto it = channels.find(n);
    if (it == channels.end()) {
        channels.clear(); // one long channel in memory at a time
        it = channels.emplace(n, std::make_unique<Channel>(n)).first;
    }
    return *it->second;
}

CCacheFltDataTank& SharedCachedTank(int n)
{
    static std::map<int, std::unique_ptr<CCacheFltDataTank>> tanks;
    auto& t = tanks[n];
    if (!t) {
        if (const char* folder = std::getenv("KIV_BENCH_DIR"))
            SetCacheTankFolder(folder);
        const std::span<const float> ys = SharedChannel(n).Ys();
        t = std::make_unique<CCacheFltDataTank>();
        t->CreateCacheFile();
        for (int i = 0; i < n; ++i)
            t->SetValue(i, ys[size_t(i)]);
        t->CloseCacheFile();
    }
    return *t;
}

// Takes the drawing and does nothing with it, so that the plot is measured.
class NullSink final : public fw::IDrawSink {
public:
    void Line(const fw::CDC&, fw::CPoint, fw::CPoint) override { ++vertices; }
    void Polyline(const fw::CDC&, const std::vector<fw::CPoint>& p) override { vertices += p.size(); }
    void Polygon(const fw::CDC&, const std::vector<fw::CPoint>&, int) override {}
    void Rectangle(const fw::CDC&, const fw::CRect&) override {}
    void Ellipse(const fw::CDC&, const fw::CRect&) override {}
    void FillRect(const fw::CDC&, const fw::CRect&, const fw::CBrush&) override {}
    void Text(const fw::CDC&, fw::CPoint, const fw::CString&, const fw::CRect*, const fw::CRect*) override {}
    void SetPixel(const fw::CDC&, fw::CPoint, fw::COLORREF) override {}
    fw::CSize TextExtent(const fw::CDC&, const fw::CString&) override { return {}; }
    fw::TEXTMETRIC TextMetrics(const fw::CDC&) override { return {}; }
    int DeviceCaps(int) const override { return 96; }
    size_t vertices = 0;
};

struct Visible {
    int start, count;
};

Visible WholeChannel(int n) { return {0, n}; }
// A tenth of the channel, scrolled to a start off every block boundary.
Visible ScrolledTenth(int n) { return {n / 3 + 12'345, n / 10}; }

// The channel lengths every drawing is timed at, in milliseconds; the
// cached channel's file stops at 10^7.
void LongChannels(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1'000'000, 100'000'000)->Unit(benchmark::kMillisecond);
}

void CachedChannels(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1'000'000, 10'000'000)->Unit(benchmark::kMillisecond);
}

void Draw(benchmark::State& state, CZELDataPoter* xs, CZELDataPoter* ys, Visible v, Channel& c,
          bool freshEachTime = false)
{
    OGPRecord rec;
    GrInitRecord(&rec);
    GrSetPlotRect(0, 0, kColumns - 1, 600, &rec);
    GrSetXRange(c.time.GetValue(v.start), c.time.GetValue(v.start + v.count - 1), &rec);
    GrSetYRange(-6, 6, &rec);
    NullSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    for (auto _ : state) {
        if (freshEachTime) {
            state.PauseTiming();
            // A write at the first value: the summary starts over.
            c.values.SetValue(0, c.Ys()[0]);
            state.ResumeTiming();
        }
        plot.DrawSeries(dc, xs, ys, &rec, 1);
        benchmark::DoNotOptimize(sink.vertices);
    }
    state.counters["vertices"] = static_cast<double>(sink.vertices) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * v.count);
}

void RedrawThroughSummary(benchmark::State& state, Visible (*visible)(int))
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    const Visible v = visible(n);
    std::unique_ptr<CZELDataPoter> xs(c.time.CreatePoter(v.start, v.count));
    std::unique_ptr<CZELDataPoter> ys(c.values.CreatePoter(v.start, v.count));
    c.values.GetValueSummary(); // drawn before
    Draw(state, xs.get(), ys.get(), v, c);
}

BENCHMARK_CAPTURE(RedrawThroughSummary, WholeChannel, WholeChannel)->Apply(LongChannels);
BENCHMARK_CAPTURE(RedrawThroughSummary, ScrolledTenth, ScrolledTenth)->Apply(LongChannels);

void BM_FirstDrawOfFreshChannel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    std::unique_ptr<CZELDataPoter> xs(c.time.CreatePoter(0, n));
    std::unique_ptr<CZELDataPoter> ys(c.values.CreatePoter(0, n));
    Draw(state, xs.get(), ys.get(), WholeChannel(n), c, true);
}
BENCHMARK(BM_FirstDrawOfFreshChannel)->Apply(LongChannels);

// The summary alone, built afresh from the tank's values.
void BM_BuildSummary(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    for (auto _ : state) {
        state.PauseTiming();
        c.values.SetValue(0, c.Ys()[0]);
        state.ResumeTiming();
        benchmark::DoNotOptimize(c.values.GetValueSummary());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildSummary)->Apply(LongChannels);

void BM_DrawEveryPoint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    std::unique_ptr<CZELDataPoter> xs(c.time.CreatePoter(0, n));
    CZELFltDataPoter ys;
    ys.Init(FW_RUNTIME_CLASS(CZELFloatPtr), const_cast<float*>(c.Ys().data()), 0, n, nullptr);
    Draw(state, xs.get(), &ys, WholeChannel(n), c);
}
BENCHMARK(BM_DrawEveryPoint)->Apply(LongChannels);

// The baseline: the lowest and highest value of every pixel column.
void PerColumnScan(benchmark::State& state, Visible (*visible)(int))
{
    const int n = static_cast<int>(state.range(0));
    const Visible v = visible(n);
    const std::span<const float> ys = SharedChannel(n).Ys().subspan(size_t(v.start), size_t(v.count));
    std::vector<float> low(kColumns), high(kColumns);
    for (auto _ : state) {
        for (int col = 0; col < kColumns; ++col) {
            const size_t from = size_t(int64_t(v.count) * col / kColumns);
            const size_t to = size_t(int64_t(v.count) * (col + 1) / kColumns);
            float lo = ys[from], hi = ys[from];
            for (size_t i = from; i < to; ++i) {
                lo = ys[i] < lo ? ys[i] : lo;
                hi = ys[i] > hi ? ys[i] : hi;
            }
            low[size_t(col)] = lo;
            high[size_t(col)] = hi;
        }
        benchmark::DoNotOptimize(low.data());
        benchmark::DoNotOptimize(high.data());
    }
    state.SetItemsProcessed(state.iterations() * v.count);
}

BENCHMARK_CAPTURE(PerColumnScan, WholeChannel, WholeChannel)->Apply(LongChannels);
BENCHMARK_CAPTURE(PerColumnScan, ScrolledTenth, ScrolledTenth)->Apply(LongChannels);

void BM_RedrawCachedChannel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    CCacheFltDataTank& tank = SharedCachedTank(n);
    std::unique_ptr<CZELDataPoter> xs(c.time.CreatePoter(0, n));
    std::unique_ptr<CZELDataPoter> ys(tank.CreatePoter(0, n));
    tank.GetValueSummary();
    Draw(state, xs.get(), ys.get(), WholeChannel(n), c);
}
BENCHMARK(BM_RedrawCachedChannel)->Apply(CachedChannels);

// The cached channel's baseline: its values through the tank's cursor.
void BM_MinMaxScanOfTheCachedValues(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CCacheFltDataTank& tank = SharedCachedTank(n);
    for (auto _ : state) {
        double max = 0, min = 0;
        benchmark::DoNotOptimize(GetTankMaxMin(&tank, max, min, 0, n));
        benchmark::DoNotOptimize(max + min);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MinMaxScanOfTheCachedValues)->Apply(CachedChannels);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
