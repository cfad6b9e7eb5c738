// Repaints of the data views: a page of the value list (60 rows of 30
// cached channels) and the graph list while a cursor is dragged over rows
// of 10^7 samples. The value list's floor is a plain QPainter drawing the
// same picture: each pane's background filled, the cell borders drawn, and
// into each cell its box's fill and its text, in its font and colour at the
// point the cell puts it, shaped as it is drawn (nothing kept from the
// paint before); what it draws is taken from one paint of the page, not
// timed. `x_plain` is the page's time over the floor's, both timed in the
// same run, and `floor_differs_px` counts the pixels where the floor's
// picture is not the page's (the goal: none). The graph rows are drawn once into their pictures
// before timing, as the first paint of the window does.

#include "bench/support/BenchMain.h"
#include "bench/support/PlainPage.h"
#include "bench/support/RecordFill.h"
#include "common/base/CommonBaseClasses.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheDataTank.h"
#include "common/calc/CalcClasses.h"
#include "common/calc/KivSPTankData.h"
#include "common/resources/ProgramStrings.h"
#include "common/tank/TankClasses.h"
#include "data/model/ChartGraphLists.h"
#include "data/model/DataClasses.h"
#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataGraphView.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/HostGraphDocumentLookup.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/DC.h"
#include "framework/core/Object.h"
#include "framework/ui/QPainterSink.h"
#include "grid/model/GridClasses.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1900;
constexpr int kHeight = 1200;

fs::path BenchDir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("kiv-dataviewpaint-" + std::to_string(::getpid()));
        fs::create_directories(d / "cache");
        return d;
    }();
    return dir;
}

struct Environment {
    Environment()
    {
        InstallProgramStrings();
        fw::RegisterClasses();
        RegisterCommonBaseClasses();
        RegisterTankClasses();
        RegisterCacheClasses();
        RegisterCalcClasses();
        RegisterGridClasses();
        RegisterDataClasses();
        CCacheDataTank<float>::SetTempFolder(fw::CString((BenchDir() / "cache").string()));
        CCacheDataTank<double>::SetTempFolder(fw::CString((BenchDir() / "cache").string()));
        InstallDataDocHost(&host);
        InstallChartGraphLists();
        fw::Install<IGraphDocumentLookup>(&lookup);
    }
    ~Environment() { fs::remove_all(BenchDir()); }
    CKivDocManager manager;
    CDataDocHost host{&manager};
    CHostGraphDocumentLookup lookup;
};

Environment& Env()
{
    static Environment env;
    return env;
}

std::unique_ptr<CKivDataDoc> FilledDocument(int channels, int rows)
{
    auto doc = std::make_unique<CKivDataDoc>();
    bench::FillRecord(*doc, channels, rows, [](int ch, int i) { return ch + ((i * 7919) % 1000) * 0.001; });
    doc->GetAdSet().m_nNum = rows;
    doc->GetAdSet().m_dClk = 1;
    doc->SetTimeUnit(1);
    doc->RebuildChannels();
    return doc;
}

// A view in a window of its own, painted pane by pane as the window system
// would.
template <class View> struct Window {
    QWidget host;
    View* view = new View;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};

    explicit Window(CKivDataDoc& doc)
    {
        host.resize(kWidth, kHeight);
        view->Create(&host, &doc);
        view->Widget()->resize(kWidth, kHeight);
        view->OnInitialUpdate();
        host.show();
        view->GetGrid()->MoveWindow(fw::CRect(0, 0, kWidth, kHeight), false);
        view->GetGrid()->RecalcLayout(false);
        QApplication::processEvents();
    }
    void Repaint(bool sheetOnly)
    {
        QPainter painter(&image);
        fw::QPainterSink sink(&painter);
        sink.KeepPainterState(); // as the grid's window paints
        Repaint(sink, sheetOnly);
    }
    void Repaint(fw::IDrawSink& sink, bool sheetOnly)
    {
        benchmain::PaintGridPanes(*view->GetGrid(), sink, sheetOnly ? 1 : 4);
    }
};

using benchmain::PaintPlainly;
using benchmain::PlainPage;

// The processor time of this thread, in seconds: on a busy machine the
// paint and its floor are compared by the time they ran.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The floor's median time over a few rounds, in seconds.
double PlainSeconds(QImage& image, const PlainPage& page)
{
    std::vector<double> times;
    for (int round = 0; round < 15; ++round) {
        const double begin = ThreadSeconds();
        PaintPlainly(image, page);
        times.push_back(ThreadSeconds() - begin);
    }
    std::nth_element(times.begin(), times.begin() + 7, times.end());
    return times[7];
}

// The value list scrolled into a long record, and the texts its page shows.
struct ValueListPage {
    std::unique_ptr<CKivDataDoc> doc = FilledDocument(30, 100000);
    Window<CKivDataChDataView> window{*doc};
    PlainPage plain;
    ValueListPage()
    {
        window.view->GetGrid()->ScrollTo(0, 50000);
        window.Repaint(false); // laid out and measured as a shown page is
        QImage scratch(kWidth, kHeight, QImage::Format_RGB32);
        QPainter painter(&scratch);
        fw::QPainterSink measure(&painter);
        plain = benchmain::RecordPlainPage(*window.view->GetGrid(), 4, measure);
    }
    // The pixels where the floor's picture is not the page's.
    int FloorDifferences()
    {
        window.image.fill(Qt::white);
        window.Repaint(false);
        QImage floor(kWidth, kHeight, QImage::Format_RGB32);
        floor.fill(Qt::white);
        PaintPlainly(floor, plain);
        return benchmain::DifferingPixels(floor, window.image);
    }
};

void BM_ValueListPage(benchmark::State& state)
{
    Env();
    ValueListPage page;
    const double begin = ThreadSeconds();
    for (auto _ : state)
        page.window.Repaint(false);
    const double perPaint = (ThreadSeconds() - begin) / static_cast<double>(state.iterations());
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    state.counters["x_plain"] = perPaint / PlainSeconds(image, page.plain);
    state.counters["texts"] = static_cast<double>(page.plain.Count(&benchmain::PlainLayer::texts));
    state.counters["fills"] = static_cast<double>(page.plain.Count(&benchmain::PlainLayer::fills));
    state.counters["lines"] = static_cast<double>(page.plain.Count(&benchmain::PlainLayer::lines));
    state.counters["floor_differs_px"] = page.FloorDifferences();
    int32_t cols = 0;
    int32_t rows = 0;
    page.window.view->GetGrid()->GetVisibleCellCount(cols, rows);
    const CCellIndices last = page.window.view->GetGrid()->GetBottomRightCell();
    const CCellIndices first = page.window.view->GetGrid()->GetTopLeftCell();
    state.counters["rows"] = last.row - first.row + 1;
    state.counters["cols"] = last.col - first.col + 1;
}
BENCHMARK(BM_ValueListPage)->Unit(benchmark::kMillisecond);

void BM_GraphListCursorDrag(benchmark::State& state)
{
    Env();
    auto doc = FilledDocument(4, 10000000);
    Window<CKivDataGraphView> window(*doc);
    CGraphTimeListObj* graph = window.view->GetGraphList();
    if (!graph) {
        state.SkipWithError("no graph");
        return;
    }
    window.Repaint(true);
    int32_t cursor = 1000;
    for (auto _ : state) {
        cursor += 12345;
        graph->SetSelection(1000, cursor);
        window.Repaint(true);
    }
}
BENCHMARK(BM_GraphListCursorDrag)->Unit(benchmark::kMillisecond);

// The floor alone, over the texts of the value list's page.
void BM_BaselinePlainPage(benchmark::State& state)
{
    Env();
    ValueListPage page;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state)
        PaintPlainly(image, page.plain);
    state.counters["texts"] = static_cast<double>(page.plain.Count(&benchmain::PlainLayer::texts));
}
BENCHMARK(BM_BaselinePlainPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv, benchmain::Options(benchmain::App::Widgets, true));
}
