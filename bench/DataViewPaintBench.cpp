// Repaints of the data views: a page of the value list (60 rows of 30
// cached channels) and the graph list while a cursor is dragged over rows
// of 10^7 samples. The value list's floor is a plain painter drawing the
// same picture: each pane's area filled once, the grid lines, and exactly
// the texts the page shows, each in its font and colour where the page puts
// it, their glyphs laid out once and kept as the program keeps them;
// `x_plain` is the page's time over the floor's, both timed in the same
// run, and `floor_differs_px` counts the pixels where the floor's picture
// is not the page's. The graph rows are drawn once into their pictures
// before timing, as the first paint of the window does.

#include "bench/support/BenchMain.h"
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
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <span>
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
        fw::CDC dc(&sink);
        for (int i = 0; i < (sheetOnly ? 1 : 4); ++i) {
            CZELGridPane* pane = view->GetGrid()->GetPane(i);
            const QRect r = pane->Widget()->geometry();
            const int saved = dc.SaveDC();
            dc.SetViewportOrg(r.left(), r.top());
            dc.IntersectClipRect(0, 0, r.width(), r.height());
            pane->PaintArea(dc, fw::CRect(0, 0, r.width(), r.height()));
            dc.RestoreDC(saved);
        }
    }
};

// A text of the page as a plain painter draws it: its font, colour and
// baseline point on the device, and its glyphs laid out once and kept, as
// the program keeps the texts it drew (a page repainted shapes nothing
// anew there either).
struct PlacedText {
    QFont font;
    QColor color;
    QPointF at;
    QString text;
    QStaticText glyphs;
    // Where the glyphs' top left goes: the baseline point less the ascent.
    QPointF topLeft;
};

// A line or an area fill of the page on the device, inside its pane.
struct PlacedShape {
    QRect clip;
    QColor color;
    QLine line;
    QRect fill;
};

QColor ColorOf(fw::COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Takes down the texts, lines and area fills a paint draws, placed as the
// program's painter places them (a text's alignment against its width, its
// top or baseline); measures as the program's painter does, draws nothing.
class TextRecorder final : public fw::IDrawSink {
public:
    explicit TextRecorder(fw::IDrawSink& measure) : m_measure(measure) {}
    void Line(const fw::CDC& dc, fw::CPoint from, fw::CPoint to) override
    {
        dc.LPtoDP(&from);
        dc.LPtoDP(&to);
        PlacedShape shape = Placed(dc, ColorOf(dc.GetCurrentPen().Color()));
        shape.line = QLine(from.x, from.y, to.x, to.y);
        shapes.push_back(shape);
    }
    void Polyline(const fw::CDC&, std::span<const fw::CPoint>) override {}
    void Polygon(const fw::CDC&, std::span<const fw::CPoint>, int) override {}
    void Rectangle(const fw::CDC&, const fw::CRect&) override {}
    void Ellipse(const fw::CDC&, const fw::CRect&) override {}
    void FillRect(const fw::CDC& dc, const fw::CRect& rect, const fw::CBrush& brush) override
    {
        fw::CRect device = rect;
        dc.LPtoDP(&device);
        PlacedShape shape = Placed(dc, ColorOf(brush.Info().lbColor));
        shape.fill = QRect(device.left, device.top, device.Width(), device.Height());
        shapes.push_back(shape);
    }
    void SetPixel(const fw::CDC&, fw::CPoint, fw::COLORREF) override {}
    void Text(const fw::CDC& dc, fw::CPoint ref, const fw::CString& text, const fw::CRect*, const fw::CRect*) override
    {
        if (text.IsEmpty())
            return;
        PlacedText placed;
        placed.font = fw::QPainterSink::FontOf(dc.GetCurrentFont().Info());
        placed.color = ColorOf(dc.GetTextColor());
        placed.text = QString::fromUtf8(text.c_str(), text.GetLength());
        const QFontMetricsF fm(placed.font);
        const unsigned align = dc.GetTextAlign();
        double x = 0;
        if ((align & fw::TA_CENTER) == fw::TA_CENTER)
            x = -fm.horizontalAdvance(placed.text) / 2;
        else if (align & fw::TA_RIGHT)
            x = -fm.horizontalAdvance(placed.text);
        double baseline = fm.ascent();
        if ((align & fw::TA_BASELINE) == fw::TA_BASELINE)
            baseline = 0;
        else if (align & fw::TA_BOTTOM)
            baseline = -fm.descent();
        fw::CPoint device = ref;
        dc.LPtoDP(&device);
        placed.at = QPointF(device.x + x, device.y + baseline);
        placed.glyphs.setText(placed.text);
        placed.glyphs.setTextFormat(Qt::PlainText);
        placed.glyphs.prepare(QTransform(), placed.font);
        placed.topLeft = placed.at - QPointF(0, fm.ascent());
        texts.push_back(placed);
    }
    fw::CSize TextExtent(const fw::CDC& dc, const fw::CString& text) override { return m_measure.TextExtent(dc, text); }
    fw::TEXTMETRIC TextMetrics(const fw::CDC& dc) override { return m_measure.TextMetrics(dc); }
    int DeviceCaps(int index) const override { return m_measure.DeviceCaps(index); }

    std::vector<PlacedText> texts;
    std::vector<PlacedShape> shapes;

private:
    static PlacedShape Placed(const fw::CDC& dc, QColor color)
    {
        PlacedShape shape;
        const fw::CRect& c = dc.DeviceClip();
        shape.clip = dc.HasClip() ? QRect(c.left, c.top, c.Width(), c.Height()) : QRect(0, 0, kWidth, kHeight);
        shape.color = color;
        return shape;
    }

    fw::IDrawSink& m_measure;
};

struct PlainPage {
    std::vector<PlacedText> texts;
    std::vector<PlacedShape> shapes;
};

// The floor: each pane's area filled once, its lines, and every text's
// kept glyphs drawn straight on the device.
void PaintPlainly(QImage& image, const PlainPage& page, bool textsOnly = false)
{
    QPainter painter(&image);
    if (textsOnly)
        painter.fillRect(image.rect(), Qt::white);
    for (const PlacedShape& shape : textsOnly ? std::span<const PlacedShape>() : std::span(page.shapes)) {
        painter.setClipRect(shape.clip);
        if (shape.fill.isNull()) {
            painter.setPen(shape.color);
            painter.drawLine(shape.line);
        } else {
            painter.fillRect(shape.fill, shape.color);
        }
    }
    painter.setClipping(false);
    const std::vector<PlacedText>& texts = page.texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        const PlacedText& t = texts[i];
        if (i == 0 || t.font != texts[i - 1].font)
            painter.setFont(t.font);
        if (i == 0 || t.color != texts[i - 1].color)
            painter.setPen(t.color);
        painter.drawStaticText(t.topLeft, t.glyphs);
    }
}

// The processor time of this thread, in seconds: on a busy machine the
// paint and its floor are compared by the time they ran.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The floor's median time over a few rounds, in seconds.
double PlainSeconds(QImage& image, const PlainPage& page, bool textsOnly = false)
{
    std::vector<double> times;
    for (int round = 0; round < 15; ++round) {
        const double begin = ThreadSeconds();
        PaintPlainly(image, page, textsOnly);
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
        TextRecorder recorder(measure);
        window.Repaint(recorder, false);
        plain.texts = std::move(recorder.texts);
        plain.shapes = std::move(recorder.shapes);
    }
    // The pixels where the floor's picture is not the page's.
    int FloorDifferences()
    {
        window.image.fill(Qt::white);
        window.Repaint(false);
        QImage floor(kWidth, kHeight, QImage::Format_RGB32);
        floor.fill(Qt::white);
        PaintPlainly(floor, plain);
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += floor.pixel(x, y) != window.image.pixel(x, y);
        return count;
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
    // Against the texts alone on one white fill, as the floor was before it
    // drew the page's lines and fills.
    state.counters["x_texts_only"] = perPaint / PlainSeconds(image, page.plain, true);
    state.counters["texts"] = static_cast<double>(page.plain.texts.size());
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
    state.counters["texts"] = static_cast<double>(page.plain.texts.size());
}
BENCHMARK(BM_BaselinePlainPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv, benchmain::Options(benchmain::App::Widgets, true));
}
