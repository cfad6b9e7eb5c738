// Appending one poll's samples to a live graph: the new samples are drawn
// onto a series that already shows 10^4 or 10^7 samples, and the live
// regression line takes them in. The cost must be that of the new samples,
// not of the record. Each is timed beside its floor in the same iterations:
// the same 100 samples mapped plainly to their pixels and kept as vertices
// (`x_plain`), and the sums of a cubic fit taken over them and its normal
// equations solved plainly (`x_plain` of the regression).

#include "bench/support/BenchMain.h"
#include "bench/support/Clocks.h"
#include "bench/support/PlainPoints.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/KivGraphDraw.h"
#include "common/tank/FltDataTank.h"
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include <time.h>

namespace {

using benchmain::ThreadSeconds;

constexpr int kPoll = 100;
const fw::CRect kRect(0, 0, 1000, 800);

// A graph with one series of `count` samples (plus one poll) over time.
std::unique_ptr<CKivGraphDraw> MakeGraph(int count)
{
    auto graph = std::make_unique<CKivGraphDraw>();
    CGraphParamArray* series = graph->AddSeries(true);
    auto* x = new CFltDataTank;
    auto* y = new CFltDataTank;
    x->SetSize(count, true);
    y->SetSize(count, true);
    for (int i = 0; i < count; ++i) {
        x->SetValue(i, static_cast<float>(i));
        y->SetValue(i, static_cast<float>(std::sin(i * 1e-3)));
    }
    series->AppendItem(0, 0, x);
    series->AppendItem(0, 1, y);
    ReleaseTank(x);
    ReleaseTank(y);
    series->SetDrawRange(0, count - 1);
    graph->SetAxisRange('X', 0, count, count / 5.0, 5);
    graph->SetAxisRange('Y', -1, 1, 0.5, 5);
    graph->CreatePlot();
    graph->SetPlotRect(kRect);
    return graph;
}

// The poll's samples as the graph's tanks hold them.
struct PollSamples {
    std::vector<float> xs, ys;
    explicit PollSamples(int first)
    {
        for (int i = first; i < first + kPoll; ++i) {
            xs.push_back(static_cast<float>(i));
            ys.push_back(static_cast<float>(std::sin(i * 1e-3)));
        }
    }
};

// The record is drawn once; each iteration draws the newest poll onto it,
// then the floor maps the same samples.
void BM_AppendPoll(benchmark::State& state)
{
    const int drawn = static_cast<int>(state.range(0));
    auto graph = MakeGraph(drawn + kPoll);
    CGraphParamArray* series = graph->GetSeries(0);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    series->SetDrawRange(0, drawn - 1);
    graph->DrawAllSeries(dc, kRect);
    const PollSamples poll(drawn);
    const benchmain::PlainRect pixels{kRect.left, kRect.top, kRect.right, kRect.bottom};
    const benchmain::PlainMapping mapping{0, double(drawn + kPoll), -1, 1, pixels};
    std::vector<benchmain::PlainPoint> points;
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const double begin = ThreadSeconds();
        series->SetLastDrawnIndex(drawn - 1);
        series->SetSampleIndex(1, drawn + kPoll - 1);
        graph->DrawNewData(dc, kRect, false);
        sink.Clear();
        const double middle = ThreadSeconds();
        benchmain::MapPointsPlainly(poll.xs, poll.ys, mapping, points);
        benchmark::DoNotOptimize(points.data());
        points.clear();
        const double end = ThreadSeconds();
        state.SetIterationTime(middle - begin);
        ours += middle - begin;
        plain += end - middle;
    }
    state.counters["x_plain"] = ours / plain;
    state.SetItemsProcessed(state.iterations() * kPoll);
}
BENCHMARK(BM_AppendPoll)->Arg(10'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The floor of the regression: the sums of a cubic fit over the poll's
// points, added to those kept, and its normal equations solved by plain
// elimination.
struct PlainCubicFit {
    double sums[7] = {}, moments[4] = {};
    double coefficients[4] = {};
    void Take(std::span<const float> xs, std::span<const float> ys)
    {
        for (size_t i = 0; i < xs.size(); ++i) {
            double power = 1;
            for (int k = 0; k < 7; ++k) {
                sums[k] += power;
                if (k < 4)
                    moments[k] += power * ys[i];
                power *= xs[i];
            }
        }
        double a[4][5];
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                a[r][c] = sums[r + c];
            a[r][4] = moments[r];
        }
        for (int p = 0; p < 4; ++p)
            for (int r = p + 1; r < 4; ++r) {
                const double f = a[r][p] / a[p][p];
                for (int c = p; c < 5; ++c)
                    a[r][c] -= f * a[p][c];
            }
        for (int r = 3; r >= 0; --r) {
            double v = a[r][4];
            for (int c = r + 1; c < 4; ++c)
                v -= a[r][c] * coefficients[c];
            coefficients[r] = v / a[r][r];
        }
    }
};

// The live regression line brought up to date with one poll, then the
// floor takes the same poll.
void BM_AppendPollRegression(benchmark::State& state)
{
    const int drawn = static_cast<int>(state.range(0));
    auto graph = MakeGraph(drawn + kPoll);
    CGraphParamArray* series = graph->GetSeries(0);
    series->SetDrawRange(0, drawn - 1);
    tRegressionSettings settings;
    settings.degree = 3;
    graph->SetRegression(settings);
    graph->ComputeRegression();
    series->SetSampleIndex(1, drawn + kPoll - 1);
    const PollSamples poll(drawn);
    PlainCubicFit fit;
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const double begin = ThreadSeconds();
        series->SetLastFedIndex(drawn - 1);
        graph->UpdateRegression();
        const double middle = ThreadSeconds();
        fit.Take(poll.xs, poll.ys);
        benchmark::DoNotOptimize(fit.coefficients);
        const double end = ThreadSeconds();
        state.SetIterationTime(middle - begin);
        ours += middle - begin;
        plain += end - middle;
    }
    state.counters["x_plain"] = ours / plain;
    state.SetItemsProcessed(state.iterations() * kPoll);
}
BENCHMARK(BM_AppendPollRegression)->Arg(10'000)->Arg(10'000'000)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    RegisterGraphClasses();
    return benchmain::Run(argc, argv);
}
