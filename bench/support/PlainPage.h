#pragma once

// The floor of a page's paint: a plain QPainter drawing of the same
// picture. A grid's panes: each pane's background filled, the cell borders
// drawn, and into each cell its box's fill and its text, in its font and
// colour at the point the cell puts it, shaped as it is drawn (nothing kept
// from the paint before). A graph page: its graph's picture copied, its
// boxes filled and framed, its texts drawn. What it draws is taken from one
// paint of the page (not timed), so that the floor's picture is the page's
// to the pixel.

#include "framework/core/DrawSink.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class CZELGrid;

namespace benchmain {

struct PlainText {
    QFont font;
    QColor color;
    QPointF at;
    QString text;
    QRect box;
    bool filled = false;
    QColor fill;
};

// A line or a polyline, joined where the page joins it.
struct PlainLine {
    QPen pen;
    QPolygon points;
    QRect clip;
};

// A rectangle outlined and filled as the page draws it: the outline over
// [left, right - 1] and [top, bottom - 1] of the page's rectangle.
struct PlainBox {
    QPen pen;
    QBrush brush;
    QRectF rect;
    QRect clip;
};

// A picture the page copies in whole, as its graphs are.
struct PlainImage {
    QImage image;
    QPoint at;
};

// A pane's background: the cells' area and what lies beyond its cells.
struct PlainFill {
    QRect area;
    QColor color;
};

// What one part of a page draws (a grid's panes, a graph page's object),
// painted in this order: fills, boxes, lines, texts. A later part paints
// over an earlier one where they overlap, as the page does.
struct PlainLayer {
    std::vector<PlainFill> fills;
    std::vector<PlainBox> boxes;
    std::vector<PlainLine> lines;
    std::vector<PlainText> texts;
};

// The images first, then the layers in turn.
struct PlainPage {
    std::vector<PlainImage> images;
    std::vector<PlainLayer> layers;

    // How many of a kind the layers hold together.
    template <class T> size_t Count(std::vector<T> PlainLayer::*kind) const
    {
        size_t n = 0;
        for (const PlainLayer& layer : layers)
            n += (layer.*kind).size();
        return n;
    }
};

// Paints the grid's first `panes` panes (the sheet first) into `sink` as
// its window paints them, each where it lies; `eachPane` hears of each
// pane's area before it is painted.
void PaintGridPanes(CZELGrid& grid, fw::IDrawSink& sink, int panes, const std::function<void(QRect)>& eachPane = {});

// What the floor draws, from one paint of the grid's panes measured as the
// program's painter measures (`measure`).
PlainPage RecordPlainPage(CZELGrid& grid, int panes, fw::IDrawSink& measure);

// What the floor draws, from `drawLayer` drawing each of `layers` parts
// in turn on a device context over `area` (device units), measured as the
// program's painter measures.
PlainPage RecordPlainLayers(int layers, const std::function<void(fw::CDC&, int)>& drawLayer, QRect area,
                            fw::IDrawSink& measure);

void PaintPlainly(QImage& image, const PlainPage& page);

// The pixels where two pictures of the same size differ.
int DifferingPixels(const QImage& a, const QImage& b);

} // namespace benchmain
