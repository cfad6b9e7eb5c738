/*
 * Records what a page draws by standing in as the drawing target for one paint, then replays the
 * record with plain QPainter calls. The recorder converts coordinates to device units as they
 * arrive and resolves pen, brush, font and clip, so the replay needs no device context. The pane's
 * area must be set before anything is drawn, since it bounds each recorded clip. Text measuring
 * goes to the sink passed in, so that the page lays itself out as it does for the program's
 * painter.
 */
#include "bench/support/PlainPage.h"

#include "framework/core/DC.h"
#include "framework/ui/QPainterSink.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <span>

namespace benchmain {

namespace {

QColor ColorOf(fw::COLORREF c)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Takes down the page's texts, lines and rectangles as a plain painter
// places them (a text's alignment against its width, its top or baseline)
// and each pane's background; measures as the program's painter does,
// draws nothing.
class PageRecorder final : public fw::IDrawSink {
public:
    explicit PageRecorder(fw::IDrawSink& measure) : m_measure(measure) {}
    void BeginPane(QRect area) { m_pane = area; }
    void BeginLayer() { page.layers.emplace_back(); }
    void Line(const fw::CDC& dc, fw::CPoint from, fw::CPoint to) override
    {
        const fw::CPoint ends[] = {from, to};
        Polyline(dc, ends);
    }
    void Polyline(const fw::CDC& dc, std::span<const fw::CPoint> points) override
    {
        QPolygon device;
        device.reserve(static_cast<qsizetype>(points.size()));
        for (fw::CPoint p : points) {
            // The loop variable is a copy, so the caller's points stay in logical units.
            dc.LPtoDP(&p);
            device.append(QPoint(p.x, p.y));
        }
        Layer().lines.push_back({fw::QPainterSink::PenOf(dc.GetCurrentPen()), device, ClipOf(dc)});
    }
    // Polygons, ellipses and single pixels leave nothing in the record.
    void Polygon(const fw::CDC&, std::span<const fw::CPoint>, int) override {}
    void Rectangle(const fw::CDC& dc, const fw::CRect& rect) override
    {
        fw::CRect device = rect;
        dc.LPtoDP(&device);
        // One less in width and height: a rectangle from 10 to 20 is outlined from 10 to 19, as
        // its right and bottom edges lie outside it.
        Layer().boxes.push_back({fw::QPainterSink::PenOf(dc.GetCurrentPen()),
                                 fw::QPainterSink::BrushOf(dc.GetCurrentBrush()),
                                 QRectF(device.left, device.top, device.Width() - 1, device.Height() - 1),
                                 ClipOf(dc)});
    }
    void Ellipse(const fw::CDC&, const fw::CRect&) override {}
    void FillRect(const fw::CDC& dc, const fw::CRect& rect, const fw::CBrush& brush) override
    {
        fw::CRect device = rect;
        dc.LPtoDP(&device);
        // Cut here, because a recorded fill carries no clip of its own.
        const QRect area = QRect(device.left, device.top, device.Width(), device.Height()).intersected(ClipOf(dc));
        Layer().fills.push_back({area, ColorOf(brush.Info().lbColor)});
    }
    void SetPixel(const fw::CDC&, fw::CPoint, fw::COLORREF) override {}
    void Text(const fw::CDC& dc, fw::CPoint ref, const fw::CString& text, const fw::CRect* opaque,
              const fw::CRect* clip) override
    {
        PlainText placed;
        placed.font = fw::QPainterSink::FontOf(dc.GetCurrentFont().Info());
        placed.color = ColorOf(dc.GetTextColor());
        placed.text = QString::fromUtf8(text.c_str(), text.GetLength());
        const QFontMetricsF fm(placed.font);
        const unsigned align = dc.GetTextAlign();
        double x = 0;
        // Centre is compared as a whole mask and before right, because in GDI's values its bits
        // include those of right alignment.
        if ((align & fw::TA_CENTER) == fw::TA_CENTER)
            x = -fm.horizontalAdvance(placed.text) / 2;
        else if (align & fw::TA_RIGHT)
            x = -fm.horizontalAdvance(placed.text);
        // QPainter places text by its baseline, so the reference point is shifted to it: with
        // ascent 12 and descent 3, a reference at y 100 gives 112 for top, 100 for baseline and 97
        // for bottom.
        double baseline = fm.ascent();
        if ((align & fw::TA_BASELINE) == fw::TA_BASELINE)
            baseline = 0;
        else if (align & fw::TA_BOTTOM)
            baseline = -fm.descent();
        fw::CPoint device = ref;
        dc.LPtoDP(&device);
        placed.at = QPointF(device.x + x, device.y + baseline);
        const fw::CRect* boxed = clip ? clip : opaque;
        if (boxed) {
            fw::CRect box = *boxed;
            dc.LPtoDP(&box);
            placed.box = QRect(box.left, box.top, box.Width(), box.Height()).intersected(ClipOf(dc));
        } else {
            placed.box = ClipOf(dc);
        }
        if (opaque) {
            placed.filled = true;
            placed.fill = ColorOf(dc.GetBkColor());
        }
        // An empty text is kept when it has a background to fill.
        if (!placed.text.isEmpty() || placed.filled)
            Layer().texts.push_back(placed);
    }
    fw::CSize TextExtent(const fw::CDC& dc, const fw::CString& text) override { return m_measure.TextExtent(dc, text); }
    fw::TEXTMETRIC TextMetrics(const fw::CDC& dc) override { return m_measure.TextMetrics(dc); }
    int DeviceCaps(int index) const override { return m_measure.DeviceCaps(index); }

    PlainPage page;

private:
    PlainLayer& Layer()
    {
        // A grid recording opens no layer itself, so all its panes share the one made here.
        if (page.layers.empty())
            BeginLayer();
        return page.layers.back();
    }
    QRect ClipOf(const fw::CDC& dc) const
    {
        const fw::CRect& c = dc.DeviceClip();
        return dc.HasClip() ? QRect(c.left, c.top, c.Width(), c.Height()).intersected(m_pane) : m_pane;
    }

    fw::IDrawSink& m_measure;
    QRect m_pane;
};

void PaintLayer(QPainter& painter, const PlainLayer& layer)
{
    for (const PlainFill& fill : layer.fills)
        painter.fillRect(fill.area, fill.color);
    for (const PlainBox& box : layer.boxes) {
        painter.setClipRect(box.clip);
        painter.setPen(box.pen);
        painter.setBrush(box.brush);
        painter.drawRect(box.rect);
    }
    for (const PlainLine& line : layer.lines) {
        painter.setClipRect(line.clip);
        painter.setPen(line.pen);
        painter.drawPolyline(line.points);
    }
    for (const PlainText& t : layer.texts) {
        painter.setClipRect(t.box);
        if (t.filled)
            painter.fillRect(t.box, t.fill);
        if (t.text.isEmpty())
            continue;
        painter.setFont(t.font);
        painter.setPen(t.color);
        painter.drawText(t.at, t.text);
    }
}

} // namespace

void PaintPlainly(QImage& image, const PlainPage& page)
{
    QPainter painter(&image);
    // Neither recording function fills the images; a caller adds them, and they go under all
    // layers.
    for (const PlainImage& picture : page.images)
        painter.drawImage(picture.at, picture.image);
    for (const PlainLayer& layer : page.layers)
        PaintLayer(painter, layer);
}

void PaintGridPanes(CZELGrid& grid, fw::IDrawSink& sink, int panes, const std::function<void(QRect)>& eachPane)
{
    fw::CDC dc(&sink);
    for (int i = 0; i < panes; ++i) {
        CZELGridPane* pane = grid.GetPane(i);
        const QRect r = pane->Widget()->geometry();
        if (eachPane)
            eachPane(r);
        // Saved and restored for each pane, so that origin and clip do not carry into the next.
        // The origin comes first because the clip is given in the pane's own coordinates: for a
        // pane at (50, 20), the clip's (0, 0) lands there.
        const int saved = dc.SaveDC();
        dc.SetViewportOrg(r.left(), r.top());
        dc.IntersectClipRect(0, 0, r.width(), r.height());
        pane->PaintArea(dc, fw::CRect(0, 0, r.width(), r.height()));
        dc.RestoreDC(saved);
    }
}

PlainPage RecordPlainPage(CZELGrid& grid, int panes, fw::IDrawSink& measure)
{
    PageRecorder recorder(measure);
    PaintGridPanes(grid, recorder, panes, [&recorder](QRect pane) { recorder.BeginPane(pane); });
    // A member is not moved implicitly on return; without the move the page would be copied.
    return std::move(recorder.page);
}

PlainPage RecordPlainLayers(int layers, const std::function<void(fw::CDC&, int)>& drawLayer, QRect area,
                            fw::IDrawSink& measure)
{
    PageRecorder recorder(measure);
    recorder.BeginPane(area);
    // One context serves all layers, so what one drawing call leaves selected in it reaches the
    // next.
    fw::CDC dc(&recorder);
    for (int i = 0; i < layers; ++i) {
        recorder.BeginLayer();
        drawLayer(dc, i);
    }
    return std::move(recorder.page);
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    // The bounds come from the first image, so the second must be at least as large.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace benchmain
