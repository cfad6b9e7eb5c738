// A strip-graph list of 320 rows during a measurement: each poll brings
// 100 new samples to every row, and only those are drawn onto the rows'
// pictures. The per-poll cost must not grow with the record (10^4 against
// 10^7 samples already shown). Its floor, timed in the same iterations
// (`x_plain`): the same 100 samples of every row mapped plainly to the
// row's pixels and kept as vertices.

#include "bench/support/BenchMain.h"
#include "bench/support/Clocks.h"
#include "bench/support/PlainPoints.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/GraphTimeListObj.h"
#include "chart/model/ListGraphClasses.h"
#include "common/tank/FltDataTank.h"
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <time.h>

namespace {

using benchmain::ThreadSeconds;

constexpr int kRows = 320;
constexpr int kPoll = 100;
const fw::CRect kRowRect(0, 0, 800, 60);

// 320 rows over one pair of tanks of `count` samples (the rows share the
// channel, so the record is held once), each drawn once in full.
std::unique_ptr<CGraphTimeListObj> MakeList(int count, int drawn)
{
    auto list = std::make_unique<CGraphTimeListObj>();
    auto* x = new CFltDataTank;
    auto* y = new CFltDataTank;
    x->SetSize(count, true);
    y->SetSize(count, true);
    for (int i = 0; i < count; ++i) {
        x->SetValue(i, static_cast<float>(i));
        y->SetValue(i, static_cast<float>(std::sin(i * 1e-3)));
    }
    for (int r = 0; r < kRows; ++r) {
        CListGraphDraw* row = list->CreateRow();
        list->AppendRow(row);
        CGraphParamArray* series = row->AddSeries(true);
        series->AppendItem(0, 0, x);
        series->AppendItem(0, 1, y);
        series->SetDrawRange(0, drawn - 1);
        row->SetAxisRange('X', 0, count, count / 5.0, 5);
        row->SetAxisRange('Y', -1, 1, 0.5, 5);
        row->CreatePlot();
    }
    ReleaseTank(x);
    ReleaseTank(y);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    for (int r = 0; r < kRows; ++r)
        list->DrawRowPart(dc, kRowRect, r, CGraphListObj::kFitAndDraw);
    return list;
}

// One poll: every row draws its 100 new samples onto what it shows; then
// the floor maps the same samples of every row.
void BM_ListGraphPoll(benchmark::State& state)
{
    const int drawn = static_cast<int>(state.range(0));
    auto list = MakeList(drawn + kPoll, drawn);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    std::vector<float> xs, ys;
    for (int i = drawn; i < drawn + kPoll; ++i) {
        xs.push_back(static_cast<float>(i));
        ys.push_back(static_cast<float>(std::sin(i * 1e-3)));
    }
    const benchmain::PlainRect pixels{kRowRect.left, kRowRect.top, kRowRect.right, kRowRect.bottom};
    const benchmain::PlainMapping mapping{0, double(drawn + kPoll), -1, 1, pixels};
    std::vector<benchmain::PlainPoint> points;
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const double begin = ThreadSeconds();
        for (int r = 0; r < kRows; ++r) {
            CGraphParamArray* series = list->GetRow(r)->GetSeries(0);
            series->SetLastDrawnIndex(drawn - 1);
            series->SetSampleIndex(1, drawn + kPoll - 1);
            list->DrawRowPart(dc, kRowRect, r, CGraphListObj::kSeriesOnly);
        }
        sink.Clear();
        const double middle = ThreadSeconds();
        for (int r = 0; r < kRows; ++r)
            benchmain::MapPointsPlainly(xs, ys, mapping, points);
        benchmark::DoNotOptimize(points.data());
        points.clear();
        const double end = ThreadSeconds();
        state.SetIterationTime(middle - begin);
        ours += middle - begin;
        plain += end - middle;
    }
    state.counters["x_plain"] = ours / plain;
    state.SetItemsProcessed(state.iterations() * kRows * kPoll);
}
BENCHMARK(BM_ListGraphPoll)->Arg(10'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    RegisterGraphClasses();
    RegisterListGraphClasses();
    return benchmain::Run(argc, argv);
}
