// Graph pages: an A4 page with a data graph of 4 series x 10^6 points in
// float tanks (as a page keeps its series), 50 boxed texts (the numeric
// monitors' stand-ins), a legend box and a text, redrawn in full (the graph
// rendered into its kept picture, with nothing kept from the drawing
// before) and repainted from the picture; the metafile writer taking a polyline of 10^6 points;
// a ".kivg" page holding 8 x 10^6 floats of embedded bytes saved and
// loaded, and a page whose data graph keeps a series of 8 x 10^6 floats in
// its own tanks saved and loaded; one poll of a monitor graph of 4 channels x 10^6 samples that
// appends the poll's new samples to its kept picture. Each beside its
// floor: a plain column scan of the same points (each pixel column's
// extremes, AVX2 where the processor has it), the same page painted
// plainly with QPainter (the repaint, timed in turns with it in the same
// run), copying the points to 16-bit pairs, writing and reading the same
// bytes raw, and the poll's new points mapped plainly to their pixels.

#include "bench/support/BenchMain.h"
#include "bench/support/Clocks.h"
#include "bench/support/ColumnScan.h"
#include "bench/support/ForgetDrawings.h"
#include "bench/support/Median.h"
#include "bench/support/PlainPage.h"
#include "bench/support/PlainPoints.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/GrRecord.h"
#include "chart/model/LinearPlot.h"
#include "chart/model/OGPRecord.h"
#include "common/tank/DataTankList.h"
#include "common/tank/FltDataTank.h"
#include "common/tank/TankClasses.h"
#include "common/tank/ZELDataPoter.h"
#include "common/tank/ZELDataPtr.h"
#include "docbase/graphpage/DrawOleObj.h"
#include "docbase/graphpage/ZELBitmap.h"
#include "docview/graphpage/QtBitmap.h"
#include "framework/core/Archive.h"
#include "framework/core/DC.h"
#include "framework/core/DrawSink.h"
#include "framework/core/File.h"
#include "framework/core/ServiceSlot.h"
#include "framework/ui/QPainterSink.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/EmfWriter.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/GraphObjectClasses.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "docbase/doc/KivDocBase.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr int kPoints = 1'000'000;
constexpr int kSeries = 4;
constexpr int kMonitors = 50;
const fw::CSize kA4(794, 1123);

class NullSink final : public fw::IDrawSink {
public:
    void Line(const fw::CDC&, fw::CPoint, fw::CPoint) override { ++calls; }
    void Polyline(const fw::CDC&, std::span<const fw::CPoint> p) override { calls += p.size(); }
    void Polygon(const fw::CDC&, std::span<const fw::CPoint>, int) override {}
    void Rectangle(const fw::CDC&, const fw::CRect&) override { ++calls; }
    void Ellipse(const fw::CDC&, const fw::CRect&) override {}
    void FillRect(const fw::CDC&, const fw::CRect&, const fw::CBrush&) override { ++calls; }
    void Text(const fw::CDC&, fw::CPoint, const fw::CString&, const fw::CRect*, const fw::CRect*) override { ++calls; }
    void SetPixel(const fw::CDC&, fw::CPoint, fw::COLORREF) override {}
    fw::CSize TextExtent(const fw::CDC&, const fw::CString& t) override { return {t.GetLength() * 6, 12}; }
    fw::TEXTMETRIC TextMetrics(const fw::CDC&) override { fw::TEXTMETRIC tm; tm.tmHeight = 12; return tm; }
    int DeviceCaps(int) const override { return 96; }
    size_t calls = 0;
};

NullSink g_sink;

// A picture kept in memory; copying it out costs nothing here.
class NullBitmap final : public CZELBitmap {
public:
    NullBitmap(int w, int h) : m_w(w), m_h(h) {}
    int GetWidth() const override { return m_w; }
    int GetHeight() const override { return m_h; }
    std::unique_ptr<fw::CDC> CreateMemoryDC() override { return std::make_unique<fw::CDC>(&g_sink); }
    fw::PixelBuffer GetPixels() const override { return {}; }
    bool CopyTo(fw::CDC&, fw::CPoint) const override { return true; }

private:
    int m_w, m_h;
};

struct Data {
    std::vector<float> xs, ys[kSeries];
    Data() : xs(kPoints)
    {
        for (int i = 0; i < kPoints; ++i)
            xs[size_t(i)] = static_cast<float>(i);
        for (int s = 0; s < kSeries; ++s) {
            ys[s].resize(kPoints);
            for (int i = 0; i < kPoints; ++i)
                ys[s][size_t(i)] = static_cast<float>(std::sin(i * 1e-4 + s) * 5.0);
        }
    }
};

const Data& SharedData()
{
    static const Data data;
    return data;
}

// The same points in the tanks a graph page's series are read from, their
// summaries made as a page's are when it is loaded.
struct SeriesTanks {
    CFltDataTank x, ys[kSeries];
    SeriesTanks()
    {
        const Data& d = SharedData();
        Fill(x, d.xs);
        for (int s = 0; s < kSeries; ++s)
            Fill(ys[s], d.ys[s]);
    }
    static void Fill(CFltDataTank& tank, const std::vector<float>& values)
    {
        tank.SetSize(static_cast<int>(values.size()), false);
        for (size_t i = 0; i < values.size(); ++i)
            tank.SetValue(static_cast<int>(i), values[i]);
        tank.GetValueSummary();
    }
    // What the summaries keep from the drawing before forgotten, so that a
    // redraw reads the series again rather than taking the lines it drew.
    void ForgetDrawings()
    {
        benchmain::ForgetDrawings(x);
        for (CFltDataTank& y : ys)
            benchmain::ForgetDrawings(y);
    }
};

SeriesTanks& SharedTanks()
{
    static SeriesTanks tanks;
    return tanks;
}

// Draws the four series from their tanks with the line plot the drawers use.
void DrawSeries(fw::CDC& dc, const fw::CRect& rect)
{
    SeriesTanks& tanks = SharedTanks();
    OGPRecord rec;
    GrInitRecord(&rec);
    GrSetPlotRect(rect.left, rect.top, rect.right - 1, rect.bottom - 1, &rec);
    GrSetXRange(0, kPoints - 1, &rec);
    GrSetYRange(-6, 6, &rec);
    CLinearPlot plot;
    for (int s = 0; s < kSeries; ++s) {
        const std::unique_ptr<CZELDataPoter> xs(tanks.x.CreatePoter(0, kPoints));
        const std::unique_ptr<CZELDataPoter> ys(tanks.ys[s].CreatePoter(0, kPoints));
        plot.DrawSeries(dc, xs.get(), ys.get(), &rec, 1);
    }
}

class BenchGraph final : public CDrawGraphObj {
public:
    explicit BenchGraph(const fw::CRect& area) : CDrawGraphObj(area) {}
    void Draw(fw::CDC* dc) override { DrawThroughPicture(dc); }

protected:
    void RenderGraph(fw::CDC& dc, const fw::CRect& rect) override { DrawSeries(dc, rect); }
};

struct Page {
    CGraphViewDoc doc;
    BenchGraph* graph = nullptr;
    Page()
    {
        RegisterGraphDocClasses();
        doc.m_bAutoDelete = false;
        doc.m_pageSize = kA4;
        graph = new BenchGraph(doc.GetPageRect());
        doc.AddObject(graph);
        for (int i = 0; i < kMonitors; ++i) {
            auto* monitor = new CDrawTextObj(fw::CRect(10 + (i % 5) * 150, 800 + (i / 5) * 30, 0, 0), "-123.456");
            doc.AddObject(monitor);
        }
        doc.AddObject(new CDrawTextObj(fw::CRect(600, 60, 0, 0), "CH1\nCH2\nCH3\nCH4"));
        doc.AddObject(new CDrawTextObj(fw::CRect(20, 10, 0, 0), "台上試験 A"));
    }
    void Paint()
    {
        fw::CDC dc(&g_sink);
        PaintOn(dc);
    }
    void PaintOn(fw::CDC& dc)
    {
        for (CDrawObj* object : doc.GetObjects())
            object->Draw(&dc);
    }
};

// The page whose graph keeps its picture in memory, drawn into the sink
// that only counts.
Page& SharedPage()
{
    static Page& page = []() -> Page& {
        CZELBitmap::InstallFactory([](const fw::CDC*, int w, int h) { return std::make_unique<NullBitmap>(w, h); });
        static Page made;
        return made;
    }();
    return page;
}

void BM_PageFullRedraw(benchmark::State& state)
{
    Page& page = SharedPage();
    SeriesTanks& tanks = SharedTanks();
    for (auto _ : state) {
        tanks.ForgetDrawings();
        page.graph->MarkRedraw();
        page.Paint();
    }
}
BENCHMARK(BM_PageFullRedraw)->Unit(benchmark::kMillisecond);

// Floor of the full redraw: the four series' extremes in each pixel column
// of the graph's frame, scanned plainly.
void BM_PlainColumnScanOfTheSamePoints(benchmark::State& state)
{
    const Data& d = SharedData();
    const fw::CRect rect = SharedPage().graph->GetFrameRect();
    const int columns = std::max(rect.Width(), 1);
    std::vector<size_t> ends(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        ends[size_t(c)] = size_t(int64_t(kPoints) * (c + 1) / columns);
    std::vector<float> low, high;
    for (auto _ : state)
        for (int s = 0; s < kSeries; ++s) {
            benchmain::ScanColumnExtremes(d.ys[s], ends, low, high);
            benchmark::DoNotOptimize(low.data());
            benchmark::DoNotOptimize(high.data());
        }
    state.SetItemsProcessed(state.iterations() * kSeries * kPoints);
}
BENCHMARK(BM_PlainColumnScanOfTheSamePoints)->Unit(benchmark::kMillisecond);

// The page as its window shows it: its graph's picture an image, the page
// painted into an A4 image through the program's painter; and the floor,
// the same picture painted plainly (the graph's picture copied, the boxes
// filled and framed, the texts drawn with QPainter), taken down from one
// paint of the page, not timed.
struct PaintedPage {
    CQtBitmapMaker maker;
    Page page;
    benchmain::PlainPage plain;

    // The pictures are images from the page's first paint on.
    PaintedPage()
    {
        fw::Install<IBitmapMaker>(&maker);
        CZELBitmap::InstallFactory({});
        QImage first = Blank();
        Paint(first); // the graph rendered into its picture
        QImage scratch = Blank();
        QPainter painter(&scratch);
        fw::QPainterSink measure(&painter);
        // Each object a layer of its own: a later one covers an earlier
        // one where their boxes overlap.
        std::vector<CDrawObj*> drawn;
        for (CDrawObj* object : page.doc.GetObjects())
            if (object != page.graph)
                drawn.push_back(object);
        plain = benchmain::RecordPlainLayers(
            static_cast<int>(drawn.size()), [&drawn](fw::CDC& dc, int i) { drawn[size_t(i)]->Draw(&dc); },
            QRect(0, 0, kA4.cx, kA4.cy), measure);
        // The graph's picture, as the page copies it: its pixels where the
        // graph alone lands.
        QImage alone = Blank();
        {
            fw::CImageDC dc(alone);
            page.graph->Draw(&dc);
        }
        const fw::CRect frame = page.graph->GetFrameRect();
        const QRect area(frame.left, frame.top, frame.Width(), frame.Height());
        plain.images.insert(plain.images.begin(), {alone.copy(area), area.topLeft()});
    }
    static QImage Blank()
    {
        QImage image(kA4.cx, kA4.cy, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    void Paint(QImage& image)
    {
        fw::CImageDC dc(image);
        page.PaintOn(dc);
    }
    // The pixels where the floor's picture is not the page's.
    int FloorDifferences()
    {
        QImage ours = Blank(), floor = Blank();
        Paint(ours);
        benchmain::PaintPlainly(floor, plain);
        return benchmain::DifferingPixels(floor, ours);
    }
};

// The page repainted with its graph from the picture, against the floor,
// in turns, each by this thread's processor time. Counters: repaint_ms and
// plain_ms (medians), x_plain (the median of their ratios) and
// floor_differs_px (the goal: none). Should stay under 5 ms.
void BM_PageCachedRepaint(benchmark::State& state)
{
    static PaintedPage painted;
    QImage ours = PaintedPage::Blank(), floor = PaintedPage::Blank();
    std::vector<double> repaints, plains, over;
    for (auto _ : state) {
        double repaint = 0, plain = 0;
        const bool pageFirst = repaints.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const double begin = benchmain::ThreadSeconds();
            if ((k == 0) == pageFirst) {
                painted.Paint(ours);
                repaint = benchmain::ThreadSeconds() - begin;
            } else {
                benchmain::PaintPlainly(floor, painted.plain);
                plain = benchmain::ThreadSeconds() - begin;
            }
        }
        state.SetIterationTime(repaint);
        repaints.push_back(repaint);
        plains.push_back(plain);
        over.push_back(repaint / plain);
    }
    state.counters["repaint_ms"] = benchmain::Median(repaints) * 1e3;
    state.counters["plain_ms"] = benchmain::Median(plains) * 1e3;
    state.counters["x_plain"] = benchmain::Median(over);
    state.counters["texts"] = static_cast<double>(painted.plain.Count(&benchmain::PlainLayer::texts));
    state.counters["boxes"] = static_cast<double>(painted.plain.Count(&benchmain::PlainLayer::boxes));
    state.counters["lines"] = static_cast<double>(painted.plain.Count(&benchmain::PlainLayer::lines));
    state.counters["floor_differs_px"] = painted.FloorDifferences();
}
BENCHMARK(BM_PageCachedRepaint)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The program's own texts of the page drawn alone (not a floor): what the
// repaint takes beyond them is the graph's picture.
void BM_TextObjectsAlone(benchmark::State& state)
{
    Page& page = SharedPage();
    fw::CDC dc(&g_sink);
    for (auto _ : state) {
        for (CDrawObj* object : page.doc.GetObjects()) {
            if (object != page.graph)
                object->Draw(&dc);
        }
    }
}
BENCHMARK(BM_TextObjectsAlone)->Unit(benchmark::kMicrosecond);

std::vector<fw::CPoint> Polyline()
{
    std::vector<fw::CPoint> points(kPoints);
    for (int i = 0; i < kPoints; ++i)
        points[size_t(i)] = fw::CPoint(i % 2000, (i * 7) % 1000);
    return points;
}

void BM_MetafileOfAMillionPoints(benchmark::State& state)
{
    const std::vector<fw::CPoint> points = Polyline();
    for (auto _ : state) {
        CEmfWriter writer(g_sink, fw::CRect(0, 0, 52000, 26000), fw::CSize(2000, 1000), u"KIV-5400\0p\0");
        fw::CDC dc(&writer);
        dc.Polyline(points.data(), kPoints);
        benchmark::DoNotOptimize(writer.Finish());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_MetafileOfAMillionPoints)->Unit(benchmark::kMillisecond);

void BM_PointsTo16BitPairs(benchmark::State& state)
{
    const std::vector<fw::CPoint> points = Polyline();
    std::vector<int16_t> out(points.size() * 2);
    for (auto _ : state) {
        for (size_t i = 0; i < points.size(); ++i) {
            out[2 * i] = static_cast<int16_t>(points[i].x);
            out[2 * i + 1] = static_cast<int16_t>(points[i].y);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PointsTo16BitPairs)->Unit(benchmark::kMillisecond);

constexpr size_t kFloatBytes = 8u * 1'000'000u * sizeof(float);

// 8 x 10^6 floats embedded in the page, saved and loaded through the archive.
void BM_KivgSaveAndLoad(benchmark::State& state)
{
    RegisterGraphDocClasses();
    CGraphViewDoc doc;
    doc.m_bAutoDelete = false;
    doc.m_pageSize = kA4;
    auto* ole = new CDrawOleObj(fw::CRect(0, 0, 100, 100));
    doc.AddObject(ole);
    ole->m_pClientItem = new CDrawItem(ole);
    ole->m_pClientItem->m_bytes.assign(kFloatBytes, 0x3F);
    for (auto _ : state) {
        fw::CMemFile file(kFloatBytes + 4096);
        {
            fw::CArchive ar(&file, fw::CArchive::store, 1 << 20);
            ar.m_pDocument = &doc;
            doc.Serialize(ar);
            ar.Close();
        }
        CGraphViewDoc copy;
        copy.m_bAutoDelete = false;
        fw::CMemFile in;
        in.Attach(file.Detach());
        fw::CArchive ar(&in, fw::CArchive::load, 1 << 20);
        ar.m_pDocument = &copy;
        copy.Serialize(ar);
        benchmark::DoNotOptimize(copy.GetObjects().size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * kFloatBytes));
}
BENCHMARK(BM_KivgSaveAndLoad)->Unit(benchmark::kMillisecond);

// The same page saved to and loaded from a file, as "File > Save" and
// "File > Open" do (the file stays in the page cache).
void BM_KivgFileSaveAndLoad(benchmark::State& state)
{
    RegisterGraphDocClasses();
    CGraphViewDoc doc;
    doc.m_bAutoDelete = false;
    doc.m_pageSize = kA4;
    auto* ole = new CDrawOleObj(fw::CRect(0, 0, 100, 100));
    doc.AddObject(ole);
    ole->m_pClientItem = new CDrawItem(ole);
    ole->m_pClientItem->m_bytes.assign(kFloatBytes, 0x3F);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kiv-bench-page.kivg";
    for (auto _ : state) {
        {
            fw::CFile file(path.string(), fw::CFile::modeCreate | fw::CFile::modeWrite);
            fw::CArchive ar(&file, fw::CArchive::store, 1 << 20);
            ar.m_pDocument = &doc;
            doc.Serialize(ar);
            ar.Close();
        }
        CGraphViewDoc copy;
        copy.m_bAutoDelete = false;
        fw::CFile file(path.string(), fw::CFile::modeRead);
        fw::CArchive ar(&file, fw::CArchive::load, 1 << 20);
        ar.m_pDocument = &copy;
        copy.Serialize(ar);
        benchmark::DoNotOptimize(copy.GetObjects().size());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * kFloatBytes));
}
BENCHMARK(BM_KivgFileSaveAndLoad)->Unit(benchmark::kMillisecond);

// A page whose data graph keeps one series of 2 x 4 x 10^6 floats in its
// own tanks, as a page does for a document that is not open.
void MakeSeriesPage(CGraphViewDoc& doc)
{
    RegisterTankClasses();
    RegisterGraphClasses();
    RegisterGraphDocClasses();
    RegisterGraphObjectClasses();
    doc.m_bAutoDelete = false;
    doc.m_pageSize = kA4;
    auto* graph = new CSimpleGraphObj(doc.GetPageRect(), 0, 1);
    doc.AddObject(graph);
    CGraphParamArray* series = graph->GraphDraw().AddSeries(true);
    constexpr int kHalf = static_cast<int>(kFloatBytes / sizeof(float) / 2);
    for (int item = 0; item < 2; ++item) {
        auto* tank = new CFltDataTank;
        tank->SetName(item == 0 ? "T" : "V");
        tank->SetSize(kHalf, false);
        std::span<float> values = tank->Values();
        for (int i = 0; i < kHalf; ++i)
            values[size_t(i)] = item == 0 ? float(i) : std::sin(float(i) * 1e-4f);
        series->SetItem(item, 2, item == 0 ? 499 : 0, tank, false);
    }
}

void BM_KivgFloatSeriesSaveAndLoad(benchmark::State& state)
{
    RegisterGraphDocClasses();
    CGraphViewDoc doc;
    MakeSeriesPage(doc);
    for (auto _ : state) {
        fw::CMemFile file(kFloatBytes + 4096);
        {
            fw::CArchive ar(&file, fw::CArchive::store, 1 << 20);
            ar.m_pDocument = &doc;
            doc.Serialize(ar);
            ar.Close();
        }
        file.SeekToBegin();
        CGraphViewDoc copy;
        copy.m_bAutoDelete = false;
        fw::CArchive ar(&file, fw::CArchive::load, 1 << 20);
        ar.m_pDocument = &copy;
        copy.Serialize(ar);
        benchmark::DoNotOptimize(copy.GetObjects().size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * kFloatBytes));
}
BENCHMARK(BM_KivgFloatSeriesSaveAndLoad)->Unit(benchmark::kMillisecond);

void BM_KivgFloatSeriesFileSaveAndLoad(benchmark::State& state)
{
    RegisterGraphDocClasses();
    CGraphViewDoc doc;
    MakeSeriesPage(doc);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kiv-bench-series.kivg";
    for (auto _ : state) {
        {
            fw::CFile file(path.string(), fw::CFile::modeCreate | fw::CFile::modeWrite);
            fw::CArchive ar(&file, fw::CArchive::store, 1 << 20);
            ar.m_pDocument = &doc;
            doc.Serialize(ar);
            ar.Close();
        }
        CGraphViewDoc copy;
        copy.m_bAutoDelete = false;
        fw::CFile file(path.string(), fw::CFile::modeRead);
        fw::CArchive ar(&file, fw::CArchive::load, 1 << 20);
        ar.m_pDocument = &copy;
        copy.Serialize(ar);
        benchmark::DoNotOptimize(copy.GetObjects().size());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * kFloatBytes));
}
BENCHMARK(BM_KivgFloatSeriesFileSaveAndLoad)->Unit(benchmark::kMillisecond);

void BM_RawCopyOfTheSameBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(kFloatBytes, 0x3F);
    for (auto _ : state) {
        std::vector<uint8_t> stored(source);
        std::vector<uint8_t> loaded(stored);
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * kFloatBytes));
}
BENCHMARK(BM_RawCopyOfTheSameBytes)->Unit(benchmark::kMillisecond);

// --- one poll of a monitor graph -------------------------------------------------------

constexpr int kPollSamples = 100;

// A project whose channel 0 counts time and channels 1-4 hold the series.
class PolledProject final : public CKivDocBase {
public:
    PolledProject()
    {
        m_docIdent = CDocIdent(8, 88);
        const Data& d = SharedData();
        for (int c = 0; c <= kSeries; ++c) {
            auto* tank = new CFltDataTank;
            tank->SetName(c == 0 ? "T" : "V");
            for (int i = 0; i < kPoints; ++i)
                tank->SetValue(i, c == 0 ? d.xs[size_t(i)] : d.ys[c - 1][size_t(i)]);
            m_list.AddTank(tank, false);
        }
    }
    CDataTankList* GetChannelTankList() override { return &m_list; }
    // The poll's new samples at the end of every channel.
    void Poll()
    {
        const int count = m_list.GetObjectAt(0)->GetDataCount();
        for (int c = 0; c <= kSeries; ++c)
            for (int i = 0; i < kPollSamples; ++i)
                m_list.GetObjectAt(c)->SetValue(count + i, c == 0 ? count + i : std::sin((count + i) * 1e-4 + c));
    }
    CDataTankList m_list;
};

class OneProject final : public IGraphDocumentLookup {
public:
    const fw::CDocument* FindDocument(const CDocIdent& ident) const override
    {
        return ident == doc->GetDocIdent() ? doc : nullptr;
    }
    const CKivDocBase* doc = nullptr;
};

void BM_MonitorGraphPollAppend(benchmark::State& state)
{
    RegisterGraphDocClasses();
    CZELBitmap::InstallFactory([](const fw::CDC*, int w, int h) { return std::make_unique<NullBitmap>(w, h); });
    PolledProject project;
    OneProject lookup;
    lookup.doc = &project;
    fw::ScopedInstall<IGraphDocumentLookup> installed(lookup);
    CSimpleGraphObj graph(fw::CRect(0, 0, kA4.cx, kA4.cy), 0, 1);
    CSimpleGraphPrfList list;
    list.m_creationKind = 9;
    list.Add(new CGraphPrf);
    for (int c = 1; c <= kSeries; ++c) {
        auto* profile = new CGraphPrf;
        profile->m_docIdent = project.GetDocIdent();
        profile->m_xChannels = {0};
        profile->m_xListKinds = {2};
        profile->m_yChannels = {c};
        profile->m_yListKinds = {2};
        list.Add(profile);
    }
    graph.SetPrfList(list);
    graph.GraphDraw().m_dataMode = 1;
    fw::CDC dc(&g_sink);
    graph.OnUpdate(19, nullptr);
    graph.Draw(&dc);
    for (auto _ : state) {
        state.PauseTiming();
        project.Poll();
        state.ResumeTiming();
        graph.OnUpdate(20, nullptr);
        graph.Draw(&dc);
    }
    state.SetItemsProcessed(state.iterations() * kSeries * kPollSamples);
}
BENCHMARK(BM_MonitorGraphPollAppend)->Unit(benchmark::kMicrosecond);

// Floor of the poll: its new points of the four series mapped plainly to
// their pixels and kept as vertices.
void BM_PlainPollPoints(benchmark::State& state)
{
    const Data& d = SharedData();
    const benchmain::PlainMapping mapping{0, kPoints - 1, -6, 6, {0, 0, kA4.cx - 1, kA4.cy - 1}};
    std::vector<benchmain::PlainPoint> points;
    for (auto _ : state) {
        for (int s = 0; s < kSeries; ++s)
            benchmain::MapPointsPlainly(std::span<const float>(d.xs).first(kPollSamples),
                                        std::span<const float>(d.ys[s]).first(kPollSamples), mapping, points);
        benchmark::DoNotOptimize(points.data());
        points.clear();
    }
    state.SetItemsProcessed(state.iterations() * kSeries * kPollSamples);
}
BENCHMARK(BM_PlainPollPoints)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv, benchmain::Options(benchmain::App::Gui));
}
