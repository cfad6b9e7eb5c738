// A channel of 10^6, 10^7 and 10^8 samples drawn as a line into 1,000 pixel
// columns, against a plain per-column scan for the minimum and maximum of
// the same values, the floor of what any drawing that reads them must cost.
// X is the channel's time axis, Y a float tank. Measured:
// - the redraw through the tank's block summary (the channel drawn or
//   loaded before), over the whole channel and scrolled off the block grid
//   at about 100 to 100,000 samples a pixel column; each reports
//   `x_scan`, its processor time over the floor's for the same samples,
//   timed in the same run;
// - the first draw of a fresh channel, which builds the summary;
// - the same line read point by point (accessors without a tank), as every
//   draw cost before the summary.
// The cached channel (its file in KIV_BENCH_DIR, default the system's
// temporary folder), as an opened data document holds it, is drawn at 10^6
// to 10^8 samples: the whole channel, views of 10 to 100,000 samples a
// column, views panned by one pixel column to and fro, and runs of views
// each one or a hundred pixel columns on from the last; zoomed, each drawing at a new
// scale, and scrolled by a part of a column at a time, at 100 to 10,000
// samples a column; each against the floor's scan of the same samples held
// in memory. The first draw of a fresh channel reports `x_scan` too.

#include "bench/support/BenchMain.h"
#include "bench/support/ColumnScan.h"
#include "bench/support/NullSink.h"
#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheFile.h"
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
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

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

using benchmain::NullSink;

struct Visible {
    int start, count;
};

Visible WholeChannel(int n) { return {0, n}; }
// About `perColumn` samples a pixel column, scrolled to a start off every
// block boundary (as far as the channel reaches).
constexpr int kScrolledStart = 12'345;
Visible Scrolled(int n, int perColumn)
{
    return {kScrolledStart, static_cast<int>(std::min<int64_t>(int64_t(perColumn) * kColumns, n - 2 * kScrolledStart))};
}

// The channel lengths every drawing is timed at, in milliseconds; the
// cached channel's file stops at 10^7.
void LongChannels(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1'000'000, 100'000'000)->Unit(benchmark::kMillisecond);
}

void CachedChannels(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1'000'000, 100'000'000)->Unit(benchmark::kMillisecond);
}

// The cached channel's views: channel length and samples a column.
void CachedViews(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "perColumn"});
    for (int n : {10'000'000, 100'000'000})
        for (int perColumn : {10, 100, 1'000, 10'000, 100'000})
            if (int64_t(perColumn) * kColumns / 10 < n)
                b->Args({n, perColumn});
    b->Unit(benchmark::kMicrosecond);
}

// The cached channel's views zoomed in to 1,000 samples a column or less.
void CloseCachedViews(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "perColumn"});
    for (int n : {10'000'000, 100'000'000})
        for (int perColumn : {10, 100, 1'000})
            b->Args({n, perColumn});
    b->Unit(benchmark::kMicrosecond);
}

// Channel length and samples a column of the scrolled views.
void ScrolledViews(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "perColumn"});
    for (int n : {1'000'000, 10'000'000, 100'000'000})
        for (int perColumn : {100, 300, 1'000, 3'000, 10'000, 100'000})
            if (int64_t(perColumn) * kColumns / 10 < n)
                b->Args({n, perColumn});
    b->Unit(benchmark::kMicrosecond);
}

// The floor: the lowest and highest value of every pixel column, in eight
// lanes as the tank's own scans run, so that the compiler keeps them in
// vector registers.
[[gnu::always_inline]] inline void ScanColumnsPlainly(std::span<const float> ys, std::vector<float>& low,
                                                      std::vector<float>& high)
{
    constexpr int kLanes = 8;
    const size_t count = ys.size();
    for (int col = 0; col < kColumns; ++col) {
        const size_t from = size_t(int64_t(count) * col / kColumns);
        const size_t to = size_t(int64_t(count) * (col + 1) / kColumns);
        float lo[kLanes], hi[kLanes];
        for (int j = 0; j < kLanes; ++j)
            lo[j] = hi[j] = ys[from];
        size_t i = from;
        for (; i + kLanes <= to; i += kLanes) {
            for (int j = 0; j < kLanes; ++j) {
                const float y = ys[i + size_t(j)];
                lo[j] = y < lo[j] ? y : lo[j];
                hi[j] = y > hi[j] ? y : hi[j];
            }
        }
        for (; i < to; ++i) {
            lo[0] = ys[i] < lo[0] ? ys[i] : lo[0];
            hi[0] = ys[i] > hi[0] ? ys[i] : hi[0];
        }
        for (int j = 1; j < kLanes; ++j) {
            lo[0] = lo[j] < lo[0] ? lo[j] : lo[0];
            hi[0] = hi[j] > hi[0] ? hi[j] : hi[0];
        }
        low[size_t(col)] = lo[0];
        high[size_t(col)] = hi[0];
    }
    benchmark::DoNotOptimize(low.data());
    benchmark::DoNotOptimize(high.data());
}

// The same loop in the vector width the tank's and the plot's scans use
// where the processor has it (AVX2): the program would otherwise outrun its
// floor by the width alone.
[[gnu::target("avx2")]] void ScanColumnsWide(std::span<const float> ys, std::vector<float>& low,
                                             std::vector<float>& high)
{
    ScanColumnsPlainly(ys, low, high);
}

void ScanColumns(std::span<const float> ys, std::vector<float>& low, std::vector<float>& high)
{
    if (benchmain::Avx2Usable())
        ScanColumnsWide(ys, low, high);
    else
        ScanColumnsPlainly(ys, low, high);
}

// The processor time of this thread, in seconds: on a machine that other
// work keeps busy, the drawing and its floor are compared by the time they
// ran, not by the time they waited.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The floor's median time over `v`, in seconds.
double ScanSeconds(Channel& c, Visible v)
{
    const std::span<const float> ys = c.Ys().subspan(size_t(v.start), size_t(v.count));
    std::vector<float> low(kColumns), high(kColumns);
    std::vector<double> times;
    for (int round = 0; round < 7; ++round) {
        const double begin = ThreadSeconds();
        ScanColumns(ys, low, high);
        times.push_back(ThreadSeconds() - begin);
    }
    std::nth_element(times.begin(), times.begin() + 3, times.end());
    return times[3];
}

// Answers the processor time of the drawings alone.
double Draw(benchmark::State& state, CZELDataPoter* xs, CZELDataPoter* ys, Visible v, Channel& c,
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
    double drawing = 0;
    for (auto _ : state) {
        if (freshEachTime) {
            state.PauseTiming();
            // A write at the first value: the summary starts over.
            c.values.SetValue(0, c.Ys()[0]);
            state.ResumeTiming();
        }
        const double begin = ThreadSeconds();
        plot.DrawSeries(dc, xs, ys, &rec, 1);
        drawing += ThreadSeconds() - begin;
        benchmark::DoNotOptimize(sink.vertices);
    }
    state.counters["vertices"] = static_cast<double>(sink.vertices) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * v.count);
    return drawing;
}

// Times against the floor over the same samples, measured after the
// drawing so that both read warm values.
void ReportAgainstScan(benchmark::State& state, Channel& c, Visible v, double seconds)
{
    const double perDraw = seconds / static_cast<double>(state.iterations());
    state.counters["x_scan"] = perDraw / ScanSeconds(c, v);
}

void RedrawThroughSummary(benchmark::State& state, Channel& c, Visible v)
{
    std::unique_ptr<CZELDataPoter> xs(c.time.CreatePoter(v.start, v.count));
    std::unique_ptr<CZELDataPoter> ys(c.values.CreatePoter(v.start, v.count));
    c.values.GetValueSummary(); // drawn before
    const double begin = ThreadSeconds();
    Draw(state, xs.get(), ys.get(), v, c);
    ReportAgainstScan(state, c, v, ThreadSeconds() - begin);
}

void BM_RedrawWholeChannel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RedrawThroughSummary(state, SharedChannel(n), WholeChannel(n));
}
BENCHMARK(BM_RedrawWholeChannel)->Apply(LongChannels);

void BM_RedrawScrolled(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RedrawThroughSummary(state, SharedChannel(n), Scrolled(n, static_cast<int>(state.range(1))));
}
BENCHMARK(BM_RedrawScrolled)->Apply(ScrolledViews);

void BM_FirstDrawOfFreshChannel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    std::unique_ptr<CZELDataPoter> xs(c.time.CreatePoter(0, n));
    std::unique_ptr<CZELDataPoter> ys(c.values.CreatePoter(0, n));
    const double seconds = Draw(state, xs.get(), ys.get(), WholeChannel(n), c, true);
    ReportAgainstScan(state, c, WholeChannel(n), seconds);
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

// The floor alone.
void BM_PerColumnScanWhole(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::span<const float> ys = SharedChannel(n).Ys();
    std::vector<float> low(kColumns), high(kColumns);
    for (auto _ : state)
        ScanColumns(ys, low, high);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PerColumnScanWhole)->Apply(LongChannels);

void BM_PerColumnScanScrolled(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Visible v = Scrolled(n, static_cast<int>(state.range(1)));
    const std::span<const float> ys = SharedChannel(n).Ys().subspan(size_t(v.start), size_t(v.count));
    std::vector<float> low(kColumns), high(kColumns);
    for (auto _ : state)
        ScanColumns(ys, low, high);
    state.SetItemsProcessed(state.iterations() * v.count);
}
BENCHMARK(BM_PerColumnScanScrolled)->Apply(ScrolledViews);

// A view of the cached channel as the graph shows it: the time range of
// its samples and accessors over them made for each drawing.
struct CachedView {
    Visible v;
    double xFrom, xTo;
};

CachedView ViewOf(Channel& c, Visible v)
{
    return {v, c.time.GetValue(v.start), c.time.GetValue(v.start + v.count - 1)};
}

// The view moved right by `columns` pixel columns (a part of one, or
// several): its time range shifted by as many columns' width, its samples
// those inside.
CachedView PannedBy(Channel& c, const CachedView& from, double columns)
{
    const double width = (from.xTo - from.xFrom) / (kColumns - 1) * columns;
    CachedView to{from.v, from.xFrom + width, from.xTo + width};
    const int n = c.time.GetDataCount();
    int first = from.v.start, last = from.v.start + from.v.count - 1;
    while (first < n && c.time.GetValue(first) < to.xFrom)
        ++first;
    while (last + 1 < n && c.time.GetValue(last + 1) <= to.xTo)
        ++last;
    to.v = {first, last - first + 1};
    return to;
}

CachedView PannedByOneColumn(Channel& c, const CachedView& from) { return PannedBy(c, from, 1.0); }

// Draws the views in turn, each with accessors made for it as a repaint
// makes them; answers the processor time of the drawings alone.
double DrawCachedViews(benchmark::State& state, Channel& c, CCacheFltDataTank& tank,
                       const std::vector<CachedView>& views)
{
    NullSink sink;
    fw::CDC dc(&sink);
    CLinearPlot plot;
    std::vector<OGPRecord> recs(views.size());
    for (size_t i = 0; i < views.size(); ++i) {
        GrInitRecord(&recs[i]);
        GrSetPlotRect(0, 0, kColumns - 1, 600, &recs[i]);
        GrSetXRange(views[i].xFrom, views[i].xTo, &recs[i]);
        GrSetYRange(-6, 6, &recs[i]);
    }
    size_t turn = 0;
    // The clock is read around the whole loop: read around each drawing, it
    // would cost a good part of a drawing that finds its line kept.
    const double begin = ThreadSeconds();
    for (auto _ : state) {
        const CachedView& view = views[turn];
        std::unique_ptr<CZELDataPoter> xs(c.time.CreatePoter(view.v.start, view.v.count));
        // As a graph's series makes its accessors.
        std::unique_ptr<CZELDataPoter> ys(tank.CreateReadingPoter(view.v.start, view.v.count));
        plot.DrawSeries(dc, xs.get(), ys.get(), &recs[turn], 1);
        ys.reset();
        xs.reset();
        benchmark::DoNotOptimize(sink.vertices);
        turn = turn + 1 == views.size() ? 0 : turn + 1;
    }
    const double seconds = ThreadSeconds() - begin;
    state.counters["vertices"] = static_cast<double>(sink.vertices) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * views[0].v.count);
    return seconds;
}

// Times the drawings against the floor of the same views, timed the same
// way: whole rounds of the views in the order drawn, the clock read around
// them all, for about as long as the drawings ran (at least a round), so
// that both see this machine's load alike.
void ReportAgainstScans(benchmark::State& state, Channel& c, const std::vector<CachedView>& views, double seconds)
{
    std::vector<float> low(kColumns), high(kColumns);
    const std::span<const float> ys = c.Ys();
    int64_t scans = 0;
    const double begin = ThreadSeconds();
    double spent = 0;
    do {
        for (const CachedView& view : views)
            ScanColumns(ys.subspan(size_t(view.v.start), size_t(view.v.count)), low, high);
        scans += static_cast<int64_t>(views.size());
        spent = ThreadSeconds() - begin;
    } while (spent < std::min(seconds, 0.5));
    state.counters["x_scan"] = seconds / static_cast<double>(state.iterations()) / (spent / static_cast<double>(scans));
}

void BM_RedrawCachedChannel(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    CCacheFltDataTank& tank = SharedCachedTank(n);
    tank.GetValueSummary(); // read when the document was opened
    const std::vector<CachedView> views{ViewOf(c, WholeChannel(n))};
    ReportAgainstScans(state, c, views, DrawCachedViews(state, c, tank, views));
}
BENCHMARK(BM_RedrawCachedChannel)->Apply(CachedChannels);

void BM_RedrawCachedView(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    CCacheFltDataTank& tank = SharedCachedTank(n);
    tank.GetValueSummary();
    const Visible v = Scrolled(n, static_cast<int>(state.range(1)));
    const std::vector<CachedView> views{ViewOf(c, v)};
    ReportAgainstScans(state, c, views, DrawCachedViews(state, c, tank, views));
}
BENCHMARK(BM_RedrawCachedView)->Apply(CachedViews);

// Each drawing one pixel column to the right of the last or back.
void BM_PanCachedViewByOneColumn(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    CCacheFltDataTank& tank = SharedCachedTank(n);
    tank.GetValueSummary();
    const CachedView from = ViewOf(c, Scrolled(n, static_cast<int>(state.range(1))));
    const CachedView to = PannedByOneColumn(c, from);
    const std::vector<CachedView> views{from, to};
    ReportAgainstScans(state, c, views, DrawCachedViews(state, c, tank, views));
}
BENCHMARK(BM_PanCachedViewByOneColumn)->Apply(CachedViews);

// Panning on: each drawing one pixel column on from the last, a run of
// them to the right and back, as a user drags the view along the record.
void BM_PanCachedViewOnward(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    CCacheFltDataTank& tank = SharedCachedTank(n);
    tank.GetValueSummary();
    constexpr int kSteps = 512;
    std::vector<CachedView> views{ViewOf(c, Scrolled(n, static_cast<int>(state.range(1))))};
    while (views.size() < kSteps)
        views.push_back(PannedByOneColumn(c, views.back()));
    for (int i = kSteps - 2; i > 0; --i)
        views.push_back(views[size_t(i)]);
    ReportAgainstScans(state, c, views, DrawCachedViews(state, c, tank, views));
}
BENCHMARK(BM_PanCachedViewOnward)->Apply(CloseCachedViews);

// Panned on by a hundred pixel columns each drawing, a tenth of the view
// new, to the right and back, as a user pages along the record: a drawing
// that moves the columns it shares with the last costs about a tenth of
// the view's floor.
void BM_PanCachedViewByHundredColumns(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    CCacheFltDataTank& tank = SharedCachedTank(n);
    tank.GetValueSummary();
    constexpr int kSteps = 8;
    std::vector<CachedView> views{ViewOf(c, Scrolled(n, static_cast<int>(state.range(1))))};
    while (views.size() < kSteps)
        views.push_back(PannedBy(c, views.back(), 100.0));
    for (int i = kSteps - 2; i > 0; --i)
        views.push_back(views[size_t(i)]);
    ReportAgainstScans(state, c, views, DrawCachedViews(state, c, tank, views));
}
BENCHMARK(BM_PanCachedViewByHundredColumns)->Apply(CloseCachedViews);

// The cached channel's views zoomed about one point, each drawing at a new
// scale: about 100 to 10,000 samples a column, no two drawings in a row
// with the same columns, so that nothing drawn before is put out again.
// `inPlace` 0: the tank's file read a few places a column, as before the
// values were seen where they lie, for the comparison.
void ZoomedCachedViews(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "perColumn", "inPlace"});
    for (int inPlace : {1, 0})
        for (int perColumn : {100, 1'000, 10'000})
            b->Args({100'000'000, perColumn, inPlace});
    b->Unit(benchmark::kMicrosecond);
}

// Sets whether the cached channel's file is read in place for a row.
struct MappingChoice {
    explicit MappingChoice(bool allow) { CCacheFile::AllowMapping(allow); }
    ~MappingChoice() { CCacheFile::AllowMapping(true); }
};

void BM_ZoomCachedView(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int perColumn = static_cast<int>(state.range(1));
    Channel& c = SharedChannel(n);
    CCacheFltDataTank& tank = SharedCachedTank(n);
    tank.GetValueSummary();
    const MappingChoice mapping(state.range(2) != 0);
    const int64_t centre = n / 3;
    std::vector<CachedView> views;
    for (int k = 0; k < 16; ++k) {
        // 1.0, 1.013, 1.026 ... times the samples, back and forth.
        const int step = k < 8 ? k : 15 - k;
        const int count = static_cast<int>(double(perColumn) * kColumns * (1.0 + 0.013 * step + 0.0007 * k));
        views.push_back(ViewOf(c, {static_cast<int>(centre - count / 2), count}));
    }
    ReportAgainstScans(state, c, views, DrawCachedViews(state, c, tank, views));
}
BENCHMARK(BM_ZoomCachedView)->Apply(ZoomedCachedViews);

// Scrolled on by a part of a pixel column each drawing (0.37 of one), to
// the right and back: no drawing's columns are those of the one before.
void BM_ScrollCachedViewByPartColumn(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Channel& c = SharedChannel(n);
    CCacheFltDataTank& tank = SharedCachedTank(n);
    tank.GetValueSummary();
    const MappingChoice mapping(state.range(2) != 0);
    constexpr int kSteps = 64;
    std::vector<CachedView> views{ViewOf(c, Scrolled(n, static_cast<int>(state.range(1))))};
    while (views.size() < kSteps)
        views.push_back(PannedBy(c, views.back(), 0.37));
    for (int i = kSteps - 2; i > 0; --i)
        views.push_back(views[size_t(i)]);
    ReportAgainstScans(state, c, views, DrawCachedViews(state, c, tank, views));
}
BENCHMARK(BM_ScrollCachedViewByPartColumn)->Apply(ZoomedCachedViews);

// The cached channel's floor: its file read plainly a MiB at a time (the
// values are its last 4n bytes) and each block's extremes scanned.
void BM_PlainScanOfTheCachedFile(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CCacheFltDataTank& tank = SharedCachedTank(n);
    const std::string path = tank.GetFilePath().str();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        state.SkipWithError("the channel's file does not open");
        return;
    }
    const off_t values = ::lseek(fd, 0, SEEK_END) - off_t(n) * off_t(sizeof(float));
    std::vector<float> block(1 << 18);
    std::vector<float> low, high;
    float lo = HUGE_VALF, hi = -HUGE_VALF;
    for (auto _ : state) {
        lo = HUGE_VALF;
        hi = -HUGE_VALF;
        for (off_t at = 0; at < off_t(n) * off_t(sizeof(float));) {
            const ssize_t got = ::pread(fd, block.data(), block.size() * sizeof(float), values + at);
            if (got <= 0)
                break;
            const size_t count[] = {size_t(got) / sizeof(float)};
            benchmain::ScanColumnExtremes(std::span<const float>(block.data(), count[0]), count, low, high);
            lo = std::min(lo, low[0]);
            hi = std::max(hi, high[0]);
            at += got;
        }
        benchmark::DoNotOptimize(lo + hi);
    }
    ::close(fd);
    const std::span<const float> ys = SharedChannel(n).Ys();
    const auto [least, most] = std::minmax_element(ys.begin(), ys.end());
    if (lo != *least || hi != *most)
        state.SkipWithError("the channel's file holds other values than its last 4n bytes read");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainScanOfTheCachedFile)->Apply(CachedChannels);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
