// The measurement-history and max/min/average pages of a project with
// 50,000 steps and 16 recorded channels: opening a page (initial update and
// the first paint) and scrolling it a page at a time, each repaint beside
// its floor: the same page painted plainly (bench/support/PlainPage.h),
// to the same pixels. Each should stay under 16 ms a page.

#include "bench/support/BenchMain.h"
#include "bench/support/Clocks.h"
#include "bench/support/PlainPage.h"
#include "common/base/CommonBaseClasses.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheDataTank.h"
#include "common/calc/CalcClasses.h"
#include "common/resources/ProgramStrings.h"
#include "common/tank/TankClasses.h"
#include "framework/core/DC.h"
#include "framework/core/Object.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/QPainterSink.h"
#include "grid/model/GridClasses.h"
#include "grid/views/GridPane.h"
#include "instrument/check/CheckClasses.h"
#include "instrument/meter/MeterClasses.h"
#include "instrument/system/SystemClasses.h"
#include "instrument/unit/UnitClasses.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "project/views/pages/PrjHistoryView.h"
#include "project/views/pages/PrjMMAView.h"
#include "tests/support/project/ProjectHostStub.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kSteps = 50000;
constexpr int kChannels = 16;
// Widget, grid and every image share this size, so the page's picture and the floor's can be
// compared pixel by pixel.
constexpr int kWidth = 1280;
constexpr int kHeight = 1000;

// A project host with a single unit that has type 1 on each of its ports.
class CBenchHost : public kivtest::ProjectHostStub {
public:
    CBenchHost()
    {
        profile.SetCount(1);
        for (int p = 0; p < CKivUnitTypes::kPorts; ++p)
            profile.m_unitTypes[0].SetAt(p, 1);
    }
};

// Both members are built before the constructor body runs, so the service scope is already open
// when the host is installed into it.
struct Environment {
    Environment()
    {
        fw::RegisterClasses();
        RegisterCommonBaseClasses();
        RegisterTankClasses();
        RegisterCacheClasses();
        RegisterCalcClasses();
        RegisterUnitClasses();
        RegisterMeterClasses();
        RegisterSystemClasses();
        RegisterCheckClasses();
        RegisterGridClasses();
        InstallProgramStrings();
        // The process id keeps concurrent runs apart: process 4242 gets the folder
        // kiv-historypage-4242.
        const fs::path dir = fs::temp_directory_path() / ("kiv-historypage-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The float and double tanks are separate template classes, so each is given the folder.
        CCacheDataTank<float>::SetTempFolder(dir.c_str());
        CCacheDataTank<double>::SetTempFolder(dir.c_str());
        fw::Install<IProjectHost>(&host);
    }
    fw::test::ServiceScope services;
    CBenchHost host;
};

Environment& Env()
{
    // Built on the first call and kept until the program ends, so the classes are registered once
    // however many benchmarks run.
    static Environment env;
    return env;
}

// Builds the filled document, which the caller owns; null when the new document cannot be set up,
// and the callers then skip their benchmark.
std::unique_ptr<CKIV5980Doc> BigHistory()
{
    // Must precede the document, so that it is made with the classes registered and the project
    // host installed.
    Env();
    auto doc = std::make_unique<CKIV5980Doc>();
    if (!doc->OnNewDocument())
        return nullptr;
    CMMAObject& history = doc->GetHistory();
    history.RemoveAll();
    history.InitColumns();
    // The argument, 49999, is the highest step index the loop below writes.
    history.Grow(kSteps - 1);
    for (int s = 0; s < kSteps; ++s) {
        // The floating divisor keeps the fraction: step 720 gets 45000.5, where an integer
        // division would leave the first 1440 steps at the same time.
        history.SetStepTime(s, 45000 + s / 1440.0);
        history.SetDataFileName(s, fw::CString("D" + std::to_string(s)));
        history.SetTitle(s, fw::CString("試験"));
        history.SetDuration(s, 10);
        history.SetDurationUnit(s, 155);
    }
    for (int c = 0; c < kChannels; ++c) {
        CMMAObject::ChannelRecord record;
        record.channel = c;
        record.name = fw::CString("CH" + std::to_string(c + 1));
        int at = 0;
        for (int s = 0; s < kSteps; ++s) {
            // The values differ from step to step but not between channels: step 100 holds 50, -25
            // and 12.5 in all of them.
            CMMAObject::ValuesRecord values{s * 0.5, -s * 0.25, s * 0.125, fw::CString("V")};
            at = history.MergeChannelValues(s, record, values, c) - 1;
        }
        (void)at;
    }
    return doc;
}

// One page in a host widget that is never shown, painted into an image. The view gets a pointer to
// the document, so the document must be declared before the window and outlive it.
template <class View> struct Window {
    QWidget host;
    View* view = new View;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};

    explicit Window(CKIV5980Doc& doc)
    {
        host.resize(kWidth, kHeight);
        view->Create(&host, &doc);
        view->Widget()->resize(kWidth, kHeight);
        view->OnInitialUpdate();
        // The grid is fetched only after the initial update, then stretched over the whole image
        // and laid out again, so the visible cell count matches what is painted.
        view->GetGrid()->MoveWindow(fw::CRect(0, 0, kWidth, kHeight), false);
        view->GetGrid()->RecalcLayout(false);
    }
    // The picture stays in `image` after the call. The sink is declared after the painter it
    // points to and so is destroyed first.
    void Repaint()
    {
        QPainter painter(&image);
        fw::QPainterSink sink(&painter);
        benchmain::PaintGridPanes(*view->GetGrid(), sink, 4);
    }
};

template <class View> void OpenPage(benchmark::State& state)
{
    // Made once, outside the loop, so filling the history is not timed.
    auto doc = BigHistory();
    if (!doc) {
        state.SkipWithError("no project");
        return;
    }
    for (auto _ : state) {
        // The window also dies inside the iteration, so the time covers tearing the page down as
        // well as opening it.
        Window<View> window(*doc);
        window.Repaint();
    }
}

// Each page scrolled to is painted by the page and, beside it, by the
// plain floor (benchmain::PaintPlainly) from what that page shows, taken
// down apart and not timed: `x_plain` is the page's processor time over
// the floor's, `floor_differs_px` the pixels where the last floor's picture
// is not the page's.
template <class View> void ScrollPages(benchmark::State& state)
{
    auto doc = BigHistory();
    if (!doc) {
        state.SkipWithError("no project");
        return;
    }
    Window<View> window(*doc);
    int32_t cols = 0, rows = 0;
    // Read once before the loop; the page step and the wrap below both rest on this count.
    window.view->GetGrid()->GetVisibleCellCount(cols, rows);
    int32_t top = 0;
    QImage scratch(kWidth, kHeight, QImage::Format_RGB32);
    QImage floor(kWidth, kHeight, QImage::Format_RGB32);
    double ours = 0, plain = 0;
    benchmain::PlainPage page;
    for (auto _ : state) {
        // With 40 visible rows the modulus is 49960: 49920 + 40 wraps to 0, and the top row never
        // passes 49959, which leaves a full page below it. The max() keeps the page moving when no
        // row is visible.
        top = (top + std::max(rows, 1)) % (kSteps - rows);
        const double begin = benchmain::ThreadSeconds();
        window.view->GetGrid()->ScrollTo(0, top);
        window.Repaint();
        const double painted = benchmain::ThreadSeconds();
        // Only the scroll and the repaint count; recording the page and painting the floor stay
        // outside the reported time.
        state.SetIterationTime(painted - begin);
        ours += painted - begin;
        {
            // Recording draws on the scratch image, so the page's own picture survives for the
            // comparison. It must follow the scroll, since it takes what the grid shows now, and
            // the block ends this painter before the floor is timed.
            QPainter painter(&scratch);
            fw::QPainterSink measure(&painter);
            page = benchmain::RecordPlainPage(*window.view->GetGrid(), 4, measure);
        }
        const double floorBegin = benchmain::ThreadSeconds();
        benchmain::PaintPlainly(floor, page);
        plain += benchmain::ThreadSeconds() - floorBegin;
    }
    // A ratio of totals, not a mean of ratios: 0.3 s against 0.2 s gives 1.5.
    state.counters["x_plain"] = ours / plain;
    state.counters["floor_differs_px"] = benchmain::DifferingPixels(floor, window.image);
    // KIV_BENCH_FLOOR_PNG=base: the last page and its floor, for a look at where they differ.
    if (const char* base = std::getenv("KIV_BENCH_FLOOR_PNG")) {
        // Both scroll benchmarks write the same two names, so after a full run the files show the
        // statistics page.
        window.image.save(QString::fromUtf8(base) + "-page.png");
        floor.save(QString::fromUtf8(base) + "-floor.png");
    }
    // The visible counts, not the size of the table.
    state.counters["rows"] = rows;
    state.counters["cols"] = cols;
}

void BM_HistoryPageOpen(benchmark::State& state) { OpenPage<CPrjHistoryView>(state); }
BENCHMARK(BM_HistoryPageOpen)->Unit(benchmark::kMillisecond);

void BM_HistoryPageScroll(benchmark::State& state) { ScrollPages<CPrjHistoryView>(state); }
// UseManualTime() belongs with SetIterationTime() in ScrollPages; without it the untimed work
// would be reported too.
BENCHMARK(BM_HistoryPageScroll)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StatisticsPageOpen(benchmark::State& state) { OpenPage<CPrjMMAView>(state); }
BENCHMARK(BM_StatisticsPageOpen)->Unit(benchmark::kMillisecond);

void BM_StatisticsPageScroll(benchmark::State& state) { ScrollPages<CPrjMMAView>(state); }
BENCHMARK(BM_StatisticsPageScroll)->Unit(benchmark::kMillisecond)->UseManualTime();


} // namespace

int main(int argc, char** argv)
{
    // Qt allows widgets only once a QApplication exists, so windows are made inside the benchmarks
    // and not as globals.
    return benchmain::Run(argc, argv, benchmain::Options(benchmain::App::Widgets, true));
}
