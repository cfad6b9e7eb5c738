// Repainting and paging a large table answered by callbacks. The grid must
// repaint a visible page, and page down to the next one, well inside one
// frame (16 ms), and neither cost may grow with the number of rows. A page
// scroll is timed as the program does it: the key's scroll on a shown
// window, whose panes paint what scrolled in before it returns. The
// baselines draw the same cells straight onto the device, without the grid:
// the page's own texts again, and a page of new texts as a page scroll
// brings them.

#include "bench/support/BenchMain.h"
#include "framework/core/DC.h"
#include "framework/ui/QPainterSink.h"
#include "framework/ui/Wnd.h"
#include "grid/model/DrawCell.h"
#include "grid/model/GridStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kCols = 3240;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

class CallbackGrid : public CZELGrid {
public:
    bool GetSheetText(fw::CString& text, int32_t col, int32_t row, int) override
    {
        text.Format("%d.%03d", row, col);
        return true;
    }
    bool GetRowHeaderText(fw::CString& text, int32_t, int32_t row, int) override
    {
        text.Format("%d", row + 1);
        return true;
    }
    bool GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int) override
    {
        text.Format("CH%d", col + 1);
        return true;
    }
};

struct Table {
    fw::CWnd host;
    std::unique_ptr<CZELGridStyle> style = std::make_unique<CZELGridStyle>();
    CallbackGrid grid;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};

    explicit Table(int rows)
    {
        host.Attach(new QWidget);
        host.Widget()->resize(kWidth, kHeight);
        style->SetDimensions(1, 1, 1, 1, kCols, rows);
        style->SetDefaultSizes(60, 20, 60, -20, 64, -20);
        style->ApplySizes();
        grid.Create(fw::CRect(0, 0, kWidth, kHeight), &host, 1);
        grid.SetStyle(style.get());
        grid.ScrollTo(kCols / 2, rows / 2);
    }
    ~Table() { grid.SetStyle(nullptr); }

    // Paints the four panes as the window system would.
    void Repaint()
    {
        QPainter painter(&image);
        fw::QPainterSink sink(&painter);
        fw::CDC dc(&sink);
        for (int i = 0; i < 4; ++i) {
            CZELGridPane* pane = grid.GetPane(i);
            const QRect r = pane->Widget()->geometry();
            const int saved = dc.SaveDC();
            dc.SetViewportOrg(r.left(), r.top());
            dc.IntersectClipRect(0, 0, r.width(), r.height());
            pane->PaintArea(dc, fw::CRect(0, 0, r.width(), r.height()));
            dc.RestoreDC(saved);
        }
    }
};

void BM_RepaintPage(benchmark::State& state)
{
    Table table(static_cast<int>(state.range(0)));
    for (auto _ : state)
        table.Repaint();
}
BENCHMARK(BM_RepaintPage)->Arg(1000)->Arg(50000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The table in a shown window: scrolling paints through the window system.
struct ShownTable : Table {
    explicit ShownTable(int rows) : Table(rows)
    {
        host.Widget()->show();
        QApplication::processEvents();
    }
    // Scrolls by the key's step, as the program does, back to the top at
    // the end.
    void Scroll(unsigned code)
    {
        if (!grid.OnScroll(code, 0, true)) {
            grid.ScrollTo(kCols / 2, 0);
            QApplication::processEvents();
        }
    }
};

void BM_PageScroll(benchmark::State& state)
{
    ShownTable table(static_cast<int>(state.range(0)));
    for (auto _ : state)
        table.Scroll(SB_NONE | (SB_PAGEDOWN << 8));
}
BENCHMARK(BM_PageScroll)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One step of the wheel: three lines, each scrolled and painted.
void BM_WheelScroll(benchmark::State& state)
{
    ShownTable table(100000);
    for (auto _ : state)
        table.grid.OnMouseWheel(0, -120, fw::CPoint());
}
BENCHMARK(BM_WheelScroll)->Unit(benchmark::kMillisecond);

// The font of the grid's sheet as a painter takes it.
QFont SheetFont()
{
    CZELPaneStyle pane;
    fw::CFont font;
    font.CreatePointFontIndirect(pane.m_format.lf);
    return fw::QPainterSink::FontOf(font.Info());
}

// The floor: the same visible cells, lines and texts drawn straight on the
// device with a painter, as plain Qt code draws them: the page filled, the
// lines, and each cell's text over its filled box, clipped to the cell.
void BM_BaselineDirectDraw(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const QFont font = SheetFont();
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(font);
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(Qt::black);
        for (int y = 0; y < kHeight; y += 20)
            painter.drawLine(0, y, kWidth, y);
        for (int x = 0; x < kWidth; x += 64)
            painter.drawLine(x, 0, x, kHeight);
        const QFontMetricsF metrics(font);
        for (int y = 0; y < kHeight; y += 20)
            for (int x = 0; x < kWidth; x += 64) {
                const QRect cell(x + 1, y + 1, 63, 19);
                painter.setClipRect(cell);
                painter.fillRect(cell, Qt::white);
                painter.drawText(QPointF(x + 2, y + 1 + metrics.ascent()), QString::asprintf("%d.%03d", y, x));
            }
    }
}
BENCHMARK(BM_BaselineDirectDraw)->Unit(benchmark::kMillisecond);

// The floor of a page scroll: a page of texts not drawn before, with its
// lines, drawn straight with a painter as plain Qt code draws texts.
void BM_BaselineNewPage(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const QFont font = SheetFont();
    int firstRow = 0;
    for (auto _ : state) {
        firstRow += kHeight / 20;
        QPainter painter(&image);
        painter.setFont(font);
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(QColor(192, 192, 192));
        for (int y = 0; y < kHeight; y += 20)
            painter.drawLine(0, y, kWidth, y);
        for (int x = 0; x < kWidth; x += 64)
            painter.drawLine(x, 0, x, kHeight);
        painter.setPen(Qt::black);
        const QFontMetrics metrics(font);
        for (int y = 0; y < kHeight; y += 20)
            for (int x = 0; x < kWidth; x += 64) {
                const QString text = QString::asprintf("%d.%03d", firstRow + y / 20, kCols / 2 + x / 64);
                painter.drawText(x + 2, y + 1 + metrics.ascent(), text);
            }
    }
}
BENCHMARK(BM_BaselineNewPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv, benchmain::Options(benchmain::App::Widgets));
}
